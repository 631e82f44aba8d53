#include "platform/window/frame.h"
#include "platform/window/system.h"

int main() {
    ui::initialize("first_frame");
    const ui::MenuTable menu = {{1, "~File", {{2, "E~xit"}}}};
    // WM_PAINT comes before the window is on the screen; the focus comes after.
    const ui::Frame frame = ui::createFrame({.menu = menu}, [](ui::Window client, ui::Message& message) {
        if (message.id == ui::WM_SETFOCUS) std::_Exit(0);
        return ui::defaultProc(client, message);
    });
    frame.show();
    ui::runMessageLoop();
}
