// A frame whose key D opens a modal dialog while a worker thread raises a box on the same frame, the two at once, as a
// failed load's box may come while the user opens the next address. Prints each as it closes.
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/kernel/sync.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/frame.h"
#include "platform/window/layout.h"
#include "platform/window/system.h"

using namespace ui;

namespace {

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

}  // namespace

int main() try {
    initialize("window_modal_pair");
    Frame frame;
    std::vector<kernel::Thread> workers;
    const auto procedure = [&](Window window, Message& message) -> Reply {
        if (message.id != WM_CHAR || message.get(WM_CHAR).character != 'd' || !message.get(WM_CHAR).down()) {
            return defaultProc(window, message);
        }
        workers.emplace_back([&](std::stop_token) {
            messageBox(frame, {"The server sent a strange reply.", "Pair Box", Buttons::Ok, Icon::Warning});
            say("box closed");
        });
        const Item table = layout::dialog(
            1, "Pair Dialog",
            {layout::label("Address"), layout::entry(2),
             layout::buttons({layout::defaultButton(DID_OK, "~Open"), layout::button(DID_CANCEL, "Cancel")})});
        runDialog(frame.client(), table, defaultProc);
        say("dialog closed");
        return 1;
    };
    frame = createFrame({.id = 1, .title = "Pair", .className = "Pair", .size = {500, 400}}, procedure);
    frame.show();
    frame.client().setFocus();
    runMessageLoop();
} catch (const std::exception& failure) {
    std::fprintf(stderr, "window_modal_pair: %s\n", failure.what());
    return 1;
}
