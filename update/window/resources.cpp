#include "update/window/resources.h"

#include "platform/graphics/presentation_space.h"

namespace update {
namespace {

using namespace ui::layout;

enum : help::Panel {
    PANEL_PACKAGES = 100,
    PANEL_PACKAGE_LIST = 101,
    PANEL_TARGET = 102,
    PANEL_INSTALL = 103,
    PANEL_CANCEL = 104,
    PANEL_PROGRESS = 200,
    PANEL_CANCEL_TRANSFER = 201,
    PANEL_TARGET_DIRECTORY = 300,
    PANEL_UNPACK = 400,
};

constexpr int LIST_CHARS = 56;
constexpr int LIST_LINES = 8;
constexpr int STATUS_CHARS = 56;
constexpr int NAME_CHARS = 44;
constexpr int PATH_CHARS = 44;
constexpr int BYTES_CHARS = 24;
constexpr gfx::Size ICON_SIZE{32, 32};

ui::Item status() {
    return text(IDC_STATUS).chars(STATUS_CHARS).with(ui::Style::Sunken);
}

ui::Item packageName() {
    return row(
        {label("Package:"), entry(IDC_PACKAGE_NAME).chars(NAME_CHARS).with(ui::Style::ReadOnly | ui::Style::Grow)});
}

constexpr help::ItemHelp PACKAGES_HELP[] = {
    {IDC_PACKAGE_LIST, PANEL_PACKAGE_LIST},
    {IDC_TARGET, PANEL_TARGET},
    {IDC_INSTALL, PANEL_INSTALL},
    {IDC_CANCEL, PANEL_CANCEL},
};
constexpr help::ItemHelp PROGRESS_HELP[] = {{IDC_CANCEL, PANEL_CANCEL_TRANSFER}};

constexpr help::WindowHelp HELP_TABLE[] = {
    {ID_MAIN_FRAME, PANEL_PACKAGES},
    {IDD_PACKAGES, PANEL_PACKAGES, PACKAGES_HELP},
    {IDD_PROGRESS, PANEL_PROGRESS, PROGRESS_HELP},
    {IDD_TARGET_DIRECTORY, PANEL_TARGET_DIRECTORY},
    {IDD_UNPACK, PANEL_UNPACK},
};

}  // namespace

const ui::Item& packageDialog() {
    static const ui::Item table =
        dialog(IDD_PACKAGES, "Retrieve Software Updates v0.0",
               {label("~Packages offered by the server:"),
                list(IDC_PACKAGE_LIST).chars(LIST_CHARS).lines(LIST_LINES).with(ui::Style::Grow),
                // A read-only entry, so that a long path can be scrolled instead of being cut off.
                row({label("Target directory:"),
                     entry(IDC_TARGET).chars(PATH_CHARS).with(ui::Style::ReadOnly | ui::Style::Grow)}),
                status(),
                buttons({defaultButton(IDC_INSTALL, "~Install").with(ui::Style::Disabled), button(IDC_CANCEL, "Cancel"),
                         helpButton(IDC_HELP)})});
    return table;
}

const ui::Item& progressDialog() {
    static const ui::Item table = dialog(IDD_PROGRESS, "Retrieve Software Updates -- Progress",
                                         {packageName(), slider(IDC_PROGRESS).chars(LIST_CHARS),
                                          row({label("Received:"), text(IDC_BYTES_RECEIVED).chars(BYTES_CHARS)}),
                                          status(), buttons({button(IDC_CANCEL, "~Cancel")})});
    return table;
}

const ui::Item& targetDirectoryDialog() {
    static const ui::Item table = dialog(
        IDD_TARGET_DIRECTORY, "Retrieve Software Updates",
        {label("No target directory was given, and none was found beside SLIPWAIT.EXE."),
         label("~Directory to retrieve the package into, such as C:\\TCPIP:"),
         entry(IDC_TARGET_ENTRY).chars(PATH_CHARS).limit(LONGEST_TARGET), buttons({defaultButton(ui::DID_OK, "~OK")})});
    return table;
}

const ui::Item& unpackDialog() {
    static const ui::Item table =
        dialog(IDD_UNPACK, "Retrieve Software Updates -- Unpack",
               {packageName(), label("Files unpacked"),
                list(IDC_UNPACKED_FILES).chars(LIST_CHARS).lines(LIST_LINES).with(ui::Style::Grow),
                // Why an archive did not unpack can name a long path.
                status().with(ui::Style::WordWrap)});
    return table;
}

help::Table helpTable() {
    return HELP_TABLE;
}

// A parcel with an arrow coming down into it.
gfx::Bitmap programIcon() {
    return gfx::Bitmap::drawn(ICON_SIZE, [](gfx::PresentationSpace& ps) {
        ps.fillRect({3, 1, 29, 15}, gfx::CLR_BROWN);
        ps.fillRect({5, 3, 27, 13}, gfx::CLR_YELLOW);
        ps.fillRect({14, 1, 18, 15}, gfx::CLR_BROWN);
        ps.fillRect({13, 18, 19, 31}, gfx::CLR_DARKBLUE);
        const gfx::Point head[] = {{7, 20}, {25, 20}, {16, 11}};
        ps.setColour(gfx::CLR_DARKBLUE);
        ps.drawPolygon(head, gfx::Shape::Fill);
    });
}

}  // namespace update
