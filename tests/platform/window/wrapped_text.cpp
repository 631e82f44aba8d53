// For the end-to-end tests: a wrapping static text in several layouts, each compared with the same text in a window
// that has room to spare. Prints "CASE shown needed" for each: how many rows its letters span, in the layout and in the
// roomy window. A text that the layout cuts off spans fewer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/window/dialog.h"
#include "platform/window/system.h"
#include "platform/window/testing.h"

using namespace ui;
using namespace ui::layout;

namespace {

enum : Id { IDD_CASE = 1, IDD_ROOM, IDC_TEXT, IDC_OTHER };

constexpr std::string_view TEXT =
    "A text that is long enough to take several lines of the dialog, so that each of them must have room: the first, "
    "those in between and the last one.";
// Narrow enough to keep its width, wherever it stands.
constexpr int SHORT_CHARS = 20;
// Wider than the screen, at every scale: the dialog is made narrower to fit.
constexpr int WIDE_CHARS = 200;
constexpr int ROOMY_LINES = 40;
constexpr int WIDER_BY = 120;
constexpr int NARROW_WIDTH = 300;
constexpr int RESIZE_ATTEMPTS = 5;
constexpr std::chrono::milliseconds RESIZE_WAIT{500};

struct Case {
    const char* name;
    Item table;
    // The width that the user then gives the dialog, or how much wider it is made.
    int width = 0;
    int widerBy = 0;
};

const Item OK = buttons({defaultButton(DID_OK, "OK")});

Item wrapped(std::string_view words = TEXT) {
    return text(IDC_TEXT, std::string(words)).chars(SHORT_CHARS).with(Style::WordWrap);
}

Item tooWide(const char* title) {
    // Long enough for more lines, where the dialog is narrow, than a text is given by its wish alone.
    const Item text = wrapped(std::string(TEXT) + " " + std::string(TEXT)).chars(WIDE_CHARS).with(Style::Grow);
    return dialog(IDD_CASE, title,
                  {grid(2, {label("Name:"), text, label("~Other:"), entry(IDC_OTHER).with(Style::Grow)}), OK})
        .with(Style::Resizable);
}

// From the first row of the picture with ink to the last.
int inkHeight(const gfx::Bitmap& picture) {
    int lowest = picture.height(), highest = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pel({x, y}) == gfx::CLR_WHITE) continue;
            lowest = std::min(lowest, y);
            highest = y;
            break;
        }
    }
    return std::max(highest - lowest + 1, 0);
}

// The text's picture, white behind its letters.
gfx::Bitmap pictureOf(Window text) {
    text.setBackground(gfx::CLR_WHITE);
    return testing::screenshot(text);
}

// The same text at the same width, where it has room to spare; the width it would like makes no difference there.
int needed(Window shown) {
    const Window room = openDialog({}, dialog(IDD_ROOM, "Room", {}), defaultProc);
    const Size roomy{shown.size().width, ROOMY_LINES * systemMetrics().characterHeight};
    const int rows = inkHeight(pictureOf(createControl(room, wrapped(shown.text()), Rect::at({}, roomy))));
    room.destroy();
    return rows;
}

void run(const Case& test) {
    const Window dialog = openDialog({}, test.table, defaultProc);
    testing::waitUntil([&] { return dialog.isVisible(); });
    // The window manager may still answer an earlier request with the size it had then.
    const int width = test.width ? test.width : dialog.size().width + test.widerBy;
    for (int attempt = 0; attempt < RESIZE_ATTEMPTS && dialog.size().width != width; ++attempt) {
        dialog.resize({width, dialog.size().height});
        testing::waitUntil([&] { return dialog.size().width == width; }, RESIZE_WAIT);
    }
    testing::settle();
    const Window shown = dialog.item(IDC_TEXT);
    const int rows = inkHeight(pictureOf(shown));
    std::printf("%s %d %d\n", test.name, rows, needed(shown));
    std::fflush(stdout);
    dialog.destroy();
}

}  // namespace

int main() try {
    initialize("window_wrapped_text");
    const Case cases[] = {
        {"grid", dialog(IDD_CASE, "Grid",
                        {grid(2, {label("Name:"), wrapped(), label("~Other:"), entry(IDC_OTHER).chars(40)}), OK})},
        {"spanned",
         dialog(IDD_CASE, "Spanned", {grid(2, {wrapped().span(2), label("~Other:"), entry(IDC_OTHER).chars(40)}), OK})},
        {"column", dialog(IDD_CASE, "Column", {wrapped(), entry(IDC_OTHER).chars(40), OK})},
        {"widened",
         dialog(IDD_CASE, "Widened",
                {grid(2, {label("Name:"), wrapped(), label("~Other:"), entry(IDC_OTHER).with(Style::Grow)}), OK})
             .with(Style::Resizable),
         0, WIDER_BY},
        {"fitted", tooWide("Fitted")},
        {"narrowed", tooWide("Narrowed"), NARROW_WIDTH},
    };
    for (const Case& test : cases) run(test);
    ui::terminate();
} catch (const std::exception& failure) {
    std::fprintf(stderr, "window_wrapped_text: %s\n", failure.what());
    return 1;
}
