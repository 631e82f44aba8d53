// A front end that records what the retriever shows and answers as a test tells it to.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "update/engine/front_end.h"

namespace update {

struct ShownBox {
    BoxKind kind;
    std::string caption;
    std::string text;
};

class ScriptedFrontEnd : public FrontEnd {
public:
    void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
    int AskUser(BoxKind kind, std::string_view caption, std::string_view text) override {
        boxes.push_back({kind, std::string(caption), std::string(text)});
        if (kind == BoxKind::Ok || answers.empty()) return ANSWER_OK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> AskTargetDirectory() override {
        ++targetQuestions;
        return enteredTarget;
    }
    void FillPackageList(const PackageList& list) override {
        for (const auto& entry : list) listed.push_back(entry.displayText);
    }
    int WaitForInstall(std::string_view target) override {
        shownTarget = target;
        return choice;
    }
    void OpenProgressDialog(std::string_view displayText) override {
        dialogs.push_back("progress " + std::string(displayText));
    }
    bool ReportProgress(int64_t received, int64_t total) override {
        progress.emplace_back(received, total);
        if (onProgress) onProgress(received);
        return cancel.stop_requested();
    }
    void OpenUnpackDialog(std::string_view displayText) override {
        dialogs.push_back("unpack " + std::string(displayText));
    }
    void ReportUnpackedFile(std::string_view name) override { unpacked.emplace_back(name); }
    std::stop_token cancelToken() override { return cancel.get_token(); }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        texts.reserve(boxes.size());
        for (const auto& box : boxes) texts.push_back(box.text);
        return texts;
    }

    // What the user does.
    std::deque<int> answers;  // for OK/Cancel and Yes/No boxes; OK when empty
    std::optional<std::string> enteredTarget;
    int choice = 0;
    std::function<void(int64_t received)> onProgress;
    std::stop_source cancel;

    // What the user saw.
    std::vector<std::string> statuses;
    std::vector<ShownBox> boxes;
    int targetQuestions = 0;
    std::vector<std::string> listed;
    std::string shownTarget;
    std::vector<std::string> dialogs;
    std::vector<std::pair<int64_t, int64_t>> progress;
    std::vector<std::string> unpacked;
};

}  // namespace update
