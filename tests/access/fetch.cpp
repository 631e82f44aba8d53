// Loads addresses one after another on one thread, as a worker of the browser does, and prints each page as markup
// with the questions that the load asked. The end-to-end tests run it against real servers.
//
//   access_fetch [--email TEXT] [--answer TEXT]... [--login USER:PASSWORD]... [--save FILE] [--news HOST]
//                [--socks HOST] ADDRESS...
#include <deque>

#include "access/core/load.h"
#include "access/library.h"
#include "access/protocol/socks.h"
#include "access/sgml/parser.h"
#include "platform/kernel/system.h"
#include "tests/access/markup_recorder.h"
#include "tests/access/silent_front_end.h"

namespace www {
namespace {

class PrintingFrontEnd : public SilentFrontEnd {
public:
    void PutToken(PageToken token, char c) override {
        page += token == PageToken::Character ? std::string(1, c) : kernel::format("[%d]", token);
    }
    std::shared_ptr<HTStructured> HTML_new(HTRequest&, Atom, Atom output, StreamPtr) override {
        if (output != WWW_PRESENT) return nullptr;
        return std::make_shared<MarkupRecorder>(page);
    }
    StreamPtr HTML_present(HTRequest& request, Atom input, Atom output, StreamPtr sink) override {
        return SGML_begin(HTMLDocType, HTML_new(request, input, output, sink));
    }
    void StatusMessage(std::string_view text) override { page += kernel::format("\n[status %s]\n", text); }
    std::optional<std::string> InputDialog(std::string_view prompt, std::string_view) override {
        page += kernel::format("\n[asked %s]\n", prompt);
        return next(answers);
    }
    std::optional<Credentials> AuthDialog(std::string_view title, const Credentials&) override {
        page += kernel::format("\n[asked %s]\n", title);
        return next(logins);
    }
    std::optional<std::string> FileDialog(std::string_view, std::string_view) override { return saveAs; }
    bool ConfirmBox(std::string_view) override { return false; }
    std::string emailAddress() override { return email; }

    std::string page;
    std::string email;
    std::deque<std::string> answers;
    std::deque<Credentials> logins;
    std::optional<std::string> saveAs;

private:
    template <class Answer>
    static std::optional<Answer> next(std::deque<Answer>& queue) {
        if (queue.empty()) return std::nullopt;
        Answer answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

int fetch(std::span<char*> arguments) {
    PrintingFrontEnd front;
    HTSocksInit();
    HTLibInit();
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        bool hasValue = i + 1 < arguments.size();
        if (argument == "--email" && hasValue) {
            front.email = arguments[++i];
        } else if (argument == "--answer" && hasValue) {
            front.answers.emplace_back(arguments[++i]);
        } else if (argument == "--login" && hasValue) {
            std::string_view login = arguments[++i];
            size_t colon = login.find(':');
            front.logins.push_back({std::string(login.substr(0, colon)), std::string(login.substr(colon + 1))});
        } else if (argument == "--save" && hasValue) {
            front.saveAs = arguments[++i];
        } else if (argument == "--socks" && hasValue) {
            HTSocksSetServer(arguments[++i]);
        } else if (argument == "--news" && hasValue) {
            HTNewsHost.set(arguments[++i]);
        } else {
            front.page.clear();
            HTRequest request;
            if (front.saveAs) request.outputFormat = WWW_SAVE;
            HTLoadAbsolute(argument, request);
            kernel::print("== %s\n%s\n-- %d %s\n", argument, front.page, request.messageId,
                          messageText(request.messageId));
        }
    }
    return 0;
}

}  // namespace
}  // namespace www

int main(int argc, char** argv) {
    return www::fetch(std::span(argv + 1, static_cast<size_t>(argc - 1)));
}
