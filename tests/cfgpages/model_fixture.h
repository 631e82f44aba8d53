// What the tests of the readers and writers share: a scripted user and a stack on the scratch drive.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "cfgpages/common/files/owner.h"
#include "cfgpages/services/model/tcpip_data.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "tests/support/scratch_drive.h"

namespace cfgpages {

using support::fileContent;
using support::putFile;

inline const std::string BIN = "C:\\TCPIP\\BIN\\";
inline const std::string ETC = "C:\\TCPIP\\ETC\\";
inline const std::string CONFIG_SYS = "C:\\CONFIG.SYS";
inline const std::string MISSING = "<missing>";

class ScriptedUser : public Owner {
public:
    Answer show(const Box& box) override {
        boxes.push_back(box.text);
        if (box.buttons == Buttons::Ok) return Answer::Ok;
        EXPECT_FALSE(answers.empty()) << "unexpected question: " << box.text;
        if (answers.empty()) return Answer::No;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    int timesShown(std::string_view part) const {
        return static_cast<int>(std::ranges::count_if(boxes, [&](const auto& text) { return contains(text, part); }));
    }

    std::deque<Answer> answers;
    std::vector<std::string> boxes;
};

class ServicesModel : public testing::Test {
protected:
    services::tcpip_data& load() {
        services::get_general_info(user);
        services::cfg_init_tcpip_data(user);
        return *services::tcp_data;
    }

    SaveResult save(std::deque<Answer> answers = {}) {
        user.answers = std::move(answers);
        const SaveResult result = services::cfg_write_tcpip_data(user, "C:\\TCPIP");
        EXPECT_TRUE(user.answers.empty()) << "a question was not asked";
        return result;
    }

    ScriptedUser user;
};

}  // namespace cfgpages
