// Shows information documents and help files, with the control objects that their viewports name.

#include <cstdlib>
#include <list>

#include "platform/kernel/exit_list.h"
#include "platform/kernel/system.h"
#include "platform/programs/helpview/viewer.h"
#include "platform/window/system.h"

namespace {

constexpr std::string_view SAMPLE_DOCUMENT = "tcpinfo.inf";
constexpr int EXIT_BAD_DOCUMENT = 2;

}  // namespace

int main(int argc, char** argv) {
    // The drafts of a run that was killed while it replaced a file.
    kernel::removeLeftovers();
    std::vector<std::string> names = kernel::argumentsOf(argc, argv);
    if (names.empty()) names.emplace_back(SAMPLE_DOCUMENT);

    std::vector<helpview::Document> documents;
    for (const auto& name : names) {
        auto document = helpview::readDocument(name);
        if (!document) {
            const auto& error = document.error();
            if (error.line) {
                kernel::printError("helpview: %s, line %d: %s.\n", name, error.line, error.reason);
            } else {
                kernel::printError("helpview: %s: %s.\n", name, error.reason);
            }
            return EXIT_BAD_DOCUMENT;
        }
        documents.push_back(std::move(*document));
    }

    ui::initialize("helpview");
    const ui::Window application = ui::createObjectWindow("HelpViewer", ui::defaultProc);
    size_t open = documents.size();
    std::list<helpview::DocumentView> views;
    for (auto& document : documents) {
        views.emplace_back(std::move(document), [&] {
            if (--open == 0) application.post(ui::WM_QUIT);
        });
        views.back().open();
    }
    ui::runMessageLoop();
    // Closing saves what the viewports hold.
    for (auto& view : views) view.close();
    return EXIT_SUCCESS;
}
