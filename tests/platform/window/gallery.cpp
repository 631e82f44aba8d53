#include "platform/kernel/system.h"
#include "platform/window/boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/drag_drop.h"
#include "platform/window/frame.h"
#include "platform/window/system.h"
#include "platform/window/text_cells.h"

namespace {

using namespace ui;
using namespace ui::layout;

enum : Id {
    IDM_FILE = 100,
    IDM_CONTROLS,
    IDM_BOX,
    IDM_OPEN,
    IDM_EXIT,
    IDC_LIST,
    IDC_COMBO,
    IDC_SPIN,
    IDC_SLIDER,
    IDC_BOOK
};

const MenuTable MENU = {{IDM_FILE,
                         "~File",
                         {{IDM_CONTROLS, "~Controls...\tF2"},
                          {IDM_BOX, "~Box\tCtrl+B"},
                          {IDM_OPEN, "~Open...\tCtrl+O"},
                          MENU_SEPARATOR,
                          {IDM_EXIT, "E~xit"}}}};
constexpr Accelerator KEYS[] = {{"F2", IDM_CONTROLS}, {"Ctrl+B", IDM_BOX}, {"Ctrl+O", IDM_OPEN}};

const gfx::Bitmap BALL = gfx::Bitmap::drawn({20, 20}, [](gfx::PresentationSpace& ps) {
    ps.setColour(gfx::CLR_DARKCYAN);
    ps.drawCircle({10, 10}, 8, gfx::Shape::Fill);
});

// clang-format off
const Item CONTROLS = dialog(0, "Controls", {
    grid(2, {
        label("~Name"), entry(0),
        label("~Password"), entry(0).chars(8).with(Style::Masked),
        label("~Type"), dropDownList(IDC_COMBO),
        label("~Size"), row({spinButton(IDC_SPIN), label("Q&A"), picture(0, BALL)}),
    }),
    row({
        group("Choices", {radioButton(0, "~First"), radioButton(0, "S~econd"), checkBox(0, "~Keep")}),
        list(IDC_LIST).chars(20).lines(4),
        column({button(0, "~Add"), button(0, "~Delete"), iconButton(0, BALL, "Ball")}),
    }),
    editor(0).lines(2),
    slider(IDC_SLIDER),
    notebook(IDC_BOOK),
    text(0, "A status line").with(Style::Sunken),
    buttons({defaultButton(DID_OK, "~OK"), button(DID_CANCEL, "Cancel"), helpButton(0)}),
});
const Item PAGE = dialog(0, "", {
    label("A label that is long enough to be wrapped onto a second line of the page.").with(Style::WordWrap),
    row({label("~Host"), comboBox(0)}),
});
// clang-format on

Reply ControlsProc(Window dialog, Message& message) {
    if (message.id != WM_INITDLG) return defaultProc(dialog, message);
    List(dialog, IDC_LIST).setItems({"One", "Two & ~three"});
    List(dialog, IDC_COMBO).setItems({"Text", "Picture"});
    List(dialog, IDC_COMBO).select(1);
    SpinButton(dialog, IDC_SPIN).setTexts({"Small", "Extra Large"});
    Slider(dialog, IDC_SLIDER).setScale({"", "25%", "50%", "75%", ""});
    Slider(dialog, IDC_SLIDER).setProgress(1, 4);
    const Notebook book(dialog, IDC_BOOK);
    book.appendTab("~General");
    book.appendTab("~More");
    book.showPage(embedDialog(book, PAGE, defaultProc));
    return 0;
}

void paint(gfx::PresentationSpace& ps) {
    Point at{10, 50};
    for (const char* face : {"Helvetica", "Times New Roman Italic", "Courier Bold"}) {
        ps.setFont(gfx::Font({face, 15, true}));
        at = ps.drawText({at.x + 10, at.y}, face);
    }
    ps.drawBorder({10, 10, 40, 40}, 3, gfx::Relief::Sunken);
    ps.setPattern(gfx::Pattern::Dense4);
    ps.drawBox({50, 10, 80, 40}, gfx::Shape::OutlineFill);
    ps.drawBitmap(Point{90, 15}, BALL);
}

void command(Window client, Id id) {
    const Box box{"Do you really want to undo your changes? A second sentence makes the text wrap onto more lines.",
                  "Box", Buttons::YesNo, Icon::Question, 1};
    if (id == IDM_CONTROLS) kernel::print("dialog %d\n", int(runDialog(client, CONTROLS, ControlsProc)));
    if (id == IDM_BOX) kernel::print("box %d\n", int(messageBox(client, box)));
    if (id == IDM_OPEN)
        kernel::print("file %s\n", fileDialog(client, {.title = "Open", .start = "*.*", .help = [] {}}).value_or("-"));
    if (id == IDM_EXIT) client.post(WM_QUIT);
}

Reply ClientProc(Window client, Message& message) {
    switch (message.id) {
        case WM_PAINT: paint(message.get(WM_PAINT).ps); break;
        case WM_COMMAND: command(client, message.get(WM_COMMAND).id); break;
        case WM_BEGINDRAG: kernel::print("dragged %d\n", dragFile(client, "/dev/null", BALL)); break;
        case DM_DRAGOVER: return true;
        case DM_DROP: kernel::print("drop %s\n", message.get(DM_DROP).files.at(0)); break;
        case WM_CHAR: {
            const Key& key = message.get(WM_CHAR);
            if (key.down()) kernel::print("key %d scan %d char %d\n", int(key.virtualKey), key.scanCode, key.character);
            break;
        }
        default: return defaultProc(client, message);
    }
    kernel::flushOutput();
    return 0;
}

}  // namespace

int main() {
    initialize("window_gallery");
    const Frame frame = createFrame({.title = "Gallery",
                                     .menu = MENU,
                                     .accelerators = KEYS,
                                     .icon = BALL,
                                     .scrollBars = true,
                                     .clientStyle = Style::AcceptsFiles},
                                    ClientProc);
    frame.setToolBar(embedDialog(frame, bar(0, {iconButton(IDM_BOX, BALL).with(Style::NoFocus)}), defaultProc), 32);
    frame.verticalScrollBar().setRange(0, 100, 20);
    frame.verticalScrollBar().setThumbSize(1, 4);
    frame.setRect({10, 500, 450, 740});

    TextCells cells(createWindow({.parent = frame.client(), .rect = {10, 80, 400, 170}}, defaultProc), 5, 43);
    for (int code = 0; code < 256; ++code) {
        const Cell cell{std::uint8_t(code + 32), 0x0A, code % 50 == 0 ? Cell::REVERSE : std::uint8_t()};
        cells.write(code, {&cell, 1});
    }
    cells.setCursor({1, 1});
    cells.setCursorShape({14, 18, true});
    frame.show();
    runMessageLoop();
    const Rect rect = frame.rect();
    kernel::print("rect %d %d %d %d\n", rect.left, rect.bottom, rect.right, rect.top);
    ui::terminate();
}
