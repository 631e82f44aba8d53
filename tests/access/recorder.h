// A front end that writes down what the library asks of it and gives prepared answers.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "access/core/load.h"
#include "access/library.h"
#include "access/sgml/parser.h"
#include "platform/kernel/format.h"
#include "tests/access/markup_recorder.h"
#include "tests/access/silent_front_end.h"

namespace www {

class Recorder : public SilentFrontEnd, public testing::Test {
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

    void PutToken(PageToken token, char c) override {
        page += token == PageToken::Character ? std::string(1, c) : kernel::format("[%d]", token);
    }
    std::shared_ptr<HTStructured> HTML_new(HTRequest&, Atom, Atom, StreamPtr) override {
        return std::make_shared<MarkupRecorder>(page);
    }
    StreamPtr HTML_present(HTRequest& asking, Atom input, Atom output, StreamPtr sink) override {
        return SGML_begin(HTMLDocType, HTML_new(asking, input, output, sink));
    }
    void putPagePicture(HTRequest&) override { page += "[picture]"; }
    void pictureSizeKnown(HTParentAnchor& picture, PictureSize size) override {
        shown.push_back(kernel::format("%s %dx%d", picture.address, size.width, size.height));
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
    void writeLog(std::string_view line) override { log += line; }

    bool confirms = true;
    bool haltWhenWaiting = false;
    std::deque<Credentials> logins;
    std::deque<std::string> fileNames;

    std::unique_ptr<HTRequest> request;
    std::string page;
    std::string log;
    std::vector<std::string> shown;

private:
    template <class Answer>
    static std::optional<Answer> next(std::deque<Answer>& answers) {
        if (answers.empty()) return std::nullopt;
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace www
