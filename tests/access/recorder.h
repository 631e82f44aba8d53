// A front end that writes down what the library asks of it and gives prepared answers.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "access/library.h"
#include "access/protocol/load.h"
#include "platform/kernel/format.h"
#include "tests/access/page_front_end.h"

namespace www {

class Recorder : public PageFrontEnd, public testing::Test {
public:
    Recorder() {
        [[maybe_unused]] static const bool STARTED = (HTLibInit(), true);
        userHalt = false;
        HTProxyAddress.set("");
    }

    // Gives the message id, which is 0 exactly when the load succeeded.
    int load(const std::string& address, const std::function<void(HTRequest&)>& prepare = {}) {
        page.clear();
        request = HTRequest_new();
        if (prepare) prepare(*request);
        bool loaded = HTLoadAbsolute(address, *request);
        EXPECT_EQ(loaded, request->messageId == MSG_NONE) << address;
        userHalt = false;
        return request->messageId;
    }

    void pictureSizeKnown(HTParentAnchor& picture, PictureSize size) override {
        shown.push_back(kernel::format("%s %dx%d", HTAnchor_rawAddress(&picture), size.width, size.height));
    }

    void SetSlotWaiting(ProgressKey) override { userHalt = haltWhenWaiting; }

    void WarningBox(std::string_view text) override { shown.emplace_back(text); }
    bool ConfirmBox(std::string_view text) override {
        shown.emplace_back(text);
        return confirms;
    }
    std::optional<Credentials> AuthDialog(std::string_view title, const Credentials&) override {
        shown.emplace_back(title);
        return next(logins);
    }
    std::optional<std::string> FileDialog(std::string_view, std::string_view name) override {
        shown.emplace_back(name);
        return next(fileNames);
    }
    void writeLogLine(std::string_view line) override { log += line; }
    void StatusMessage(std::string_view text) override { statusLines.emplace_back(text); }

    bool confirms = true;
    bool haltWhenWaiting = false;
    std::deque<Credentials> logins;
    std::deque<std::string> fileNames;

    std::unique_ptr<HTRequest> request;
    std::string log;
    std::vector<std::string> shown;
    std::vector<std::string> statusLines;
};

}  // namespace www
