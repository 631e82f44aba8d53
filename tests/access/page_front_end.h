// A front end that writes the page down as markup, with its tokens and pictures, and cancels every question; the
// tests, the probe and the benchmarks build on it. It runs on the thread that loads.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "access/sgml/parser.h"
#include "platform/kernel/format.h"
#include "tests/access/markup_recorder.h"
#include "tests/access/silent_front_end.h"

namespace www {

class PageFrontEnd : public SilentFrontEnd {
public:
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

    std::string page;

protected:
    // The next of the prepared answers, or Cancel once they are used up.
    template <class Answer>
    static std::optional<Answer> next(std::deque<Answer>& answers) {
        if (answers.empty()) return std::nullopt;
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace www
