#include "render/viewer/dialogs.h"

#include <functional>

#include "platform/kernel/format.h"
#include "platform/window/dialog.h"
#include "render/device/device.h"

namespace render {
namespace {

using namespace ui::layout;

ui::Item closingButtons(ui::Id defaults) {
    return buttons({defaultButton(ui::DID_OK, "~OK"), button(defaults, "~Defaults"), button(ui::DID_CANCEL, "Cancel"),
                    helpButton(IDC_HELP)});
}

FontSettings chosenFonts(ui::Window dialog) {
    return {ui::SpinButton(dialog, IDC_FAMILY).value(), ui::SpinButton(dialog, IDC_SIZE).value()};
}

std::string FontSampleName(const FontSettings& fonts) {
    return kernel::format("%d.%s", fonts.scale().pointSizes[FontFlags::NORMAL_SIZE - 1], fonts.family().bitmapFaceName);
}

void SetSampleFont(ui::Window dialog) {
    dialog.item(IDC_FONT_SAMPLE).setFont(FontSampleName(chosenFonts(dialog)));
}

void fill(ui::SpinButton spin, const auto& table, int chosen) {
    std::vector<std::string> names;
    names.reserve(std::size(table));
    for (const auto& row : table) names.emplace_back(row.name);
    spin.setTexts(names);
    spin.setValue(chosen);
}

void showFonts(ui::Window dialog, const FontSettings& fonts) {
    fill({dialog, IDC_FAMILY}, FONT_FAMILIES, fonts.fontFaceChoice);
    fill({dialog, IDC_SIZE}, FONT_SCALES, fonts.fontSizeChoice);
    SetSampleFont(dialog);
}

ui::Reply fontsProc(FontNames& names, ui::Window dialog, ui::Message& message) {
    const ui::Id command = message.id == ui::WM_COMMAND ? message.get(ui::WM_COMMAND).id : 0;
    if (message.id == ui::WM_INITDLG) showFonts(dialog, fontSettings());
    if (message.id == ui::WM_CONTROL) SetSampleFont(dialog);
    if (command == IDC_FONT_DEFAULTS) {
        showFonts(dialog, {});
        return 0;
    }
    if (command == ui::DID_OK) {
        const FontSettings chosen = chosenFonts(dialog);
        ApplyFontChoice(chosen.family().choice, names);
        ApplyFontChoice(chosen.scale().choice, names);
    }
    return ui::defaultProc(dialog, message);
}

ui::Item colourButtons() {
    constexpr Size PATCH{28, 20};
    constexpr int PER_ROW = 8;
    Items patches;
    for (int index = 0; index < COLOUR_INDEX_COUNT; ++index) {
        patches.push_back(iconButton(IDC_FIRST_COLOR + index, gfx::Bitmap::drawn(PATCH, [=](auto& ps) {
                                         ps.fillRect(gfx::Rect::at({}, PATCH), colourOfIndex(index));
                                     })));
    }
    return grid(PER_ROW, std::move(patches));
}

struct ColourChooser {
    PageColours colours;
    int PageColours::*component = &PageColours::text;
    int PageColours::*sampled = &PageColours::text;

    void show(ui::Window dialog) {
        if (component != &PageColours::background) sampled = component;
        dialog.item(IDC_COLOR_SAMPLE).setForeground(colourOfIndex(colours.*sampled));
        dialog.item(IDC_COLOR_SAMPLE).setBackground(colourOfIndex(colours.background));
        for (int index = 0; index < COLOUR_INDEX_COUNT; ++index) {
            MarkColorButton(dialog.item(IDC_FIRST_COLOR + index), index == colours.*component);
        }
    }

    static void MarkColorButton(ui::Window button, bool framed) {
        button.setBorderColour(framed ? std::optional(gfx::CLR_BLACK) : std::nullopt);
    }

    // False for the commands that close the dialog.
    bool act(ui::Id id) {
        switch (id) {
            case IDC_TEXT: component = &PageColours::text; return true;
            case IDC_LINKS: component = &PageColours::link; return true;
            case IDC_VISITED_LINKS: component = &PageColours::visitedLink; return true;
            case IDC_BACKGROUND: component = &PageColours::background; return true;
            case IDC_COLOR_DEFAULTS: colours = {}; return true;
            default:
                if (id >= IDC_FIRST_COLOR) colours.*component = id - IDC_FIRST_COLOR;
                return id >= IDC_FIRST_COLOR;
        }
    }

    ui::Reply handle(ui::Window dialog, ui::Message& message) {
        if (message.id == ui::WM_INITDLG) {
            ui::Button(dialog, IDC_TEXT).check();
        } else if (message.id == ui::WM_CONTROL) {
            act(message.get(ui::WM_CONTROL).id);
        } else if (message.id != ui::WM_COMMAND || !act(message.get(ui::WM_COMMAND).id)) {
            return ui::defaultProc(dialog, message);
        }
        show(dialog);
        return 0;
    }
};

constexpr int SAMPLE_CHARS = 24;
constexpr int SAMPLE_LINES = 2;
constexpr int CHOOSER_CHARS = 14;

ui::Item sample(ui::Id id) {
    return group(
        "Sample",
        {text(id, "Sample Text").with(ui::Style::Centre | ui::Style::Grow).chars(SAMPLE_CHARS).lines(SAMPLE_LINES)});
}

}  // namespace

bool FontsDialog(ui::Window owner, FontNames& names) {
    const auto chooser = [](std::string title, ui::Id id) {
        return group(std::move(title), {spinButton(id).with(ui::Style::ReadOnly).chars(CHOOSER_CHARS)});
    };
    const ui::Item table = dialog(IDD_FONTS, "Configure Fonts",
                                  {row({chooser("Font Name", IDC_FAMILY), chooser("Font Size", IDC_SIZE)}),
                                   sample(IDC_FONT_SAMPLE), closingButtons(IDC_FONT_DEFAULTS)});
    return ui::runDialog(owner, table, std::bind_front(fontsProc, std::ref(names))) == ui::DID_OK;
}

std::optional<PageColours> ColorsDialog(ui::Window owner, PageColours colours) {
    const ui::Item components = group(
        "Component", {radioButton(IDC_TEXT, " ~Text"), radioButton(IDC_LINKS, " ~Links"),
                      radioButton(IDC_VISITED_LINKS, " ~Visited Links"), radioButton(IDC_BACKGROUND, " ~Background")});
    const ui::Item table = dialog(IDD_COLORS, "Configure Colors",
                                  {row({components, sample(IDC_COLOR_SAMPLE)}), group("Colors", {colourButtons()}),
                                   closingButtons(IDC_COLOR_DEFAULTS)});
    ColourChooser chooser{colours};
    if (ui::runDialog(owner, table, std::bind_front(&ColourChooser::handle, &chooser)) != ui::DID_OK)
        return std::nullopt;
    return chooser.colours;
}

}  // namespace render
