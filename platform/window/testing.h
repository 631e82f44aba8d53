// Plays the user in tests. Windows are real, on a screen that exists only in memory.
#pragma once

#include <deque>

#include "platform/window/boxes.h"
#include "platform/window/system.h"

namespace ui::testing {

// Starts the window system without a display, with the calling thread as the toolkit thread. Enough for fonts.
void start();

// Dispatches messages until `done` holds; false when the time is up first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Dispatches what is waiting, painting included.
void settle();

// These act as the user does: limits and filters apply, notices are raised, and a greyed control does nothing.
void click(Window button);
void clickAt(Window window, Point at, int button = 1);
void press(Window window, Key key);
void type(Window window, std::string_view text);
void paste(Window field, std::string_view text);
// Selects all of the field's text and types over it.
void retype(Window field, std::string_view text);
// An item of a list or combo box, a value of a spin button, a tab of a notebook.
void choose(Window control, int index);
void doubleClick(Window list, int index);
// False when the item is missing or greyed.
bool chooseMenuItem(Window menu, Id item);

// What the window shows, with its children.
gfx::Bitmap screenshot(Window window);

// How often the item view of a list or combo box asked for the size of one of its items since the last call, which is
// what laying it out costs. The first call starts counting and returns 0.
int itemSizesAsked(Window control);

// While one exists, boxes and file dialogs are answered from it and never shown, and modal dialogs are handed to it.
class User {
public:
    User();
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // What the user will do, in order. When a queue is empty, a box gets its default button, and a file dialog or modal
    // dialog is cancelled.
    std::deque<Answer> answers;
    std::deque<std::string> files;
    // Each is called when a modal dialog has opened, and must see to its end.
    std::deque<std::function<void(Window dialog)>> dialogs;

    // What the user has seen and heard.
    std::vector<Box> boxes;
    std::vector<FileRequest> fileRequests;
    std::vector<Tone> beeps;
};

}  // namespace ui::testing
