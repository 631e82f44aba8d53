#include "browser/dialogs/config_dialogs.h"

#include "browser/dialogs/prompts.h"
#include "browser/frame/notices.h"
#include "browser/frame/resource_ids.h"

namespace browser {
namespace {

using namespace ui::layout;

constexpr int CACHE_LIMIT = 256;
constexpr int NUMBER_WIDTH = 6;
constexpr int TEXT_WIDTH = 48;

ui::Item settingEntry(ui::Id id) {
    return entry(id).chars(TEXT_WIDTH).limit(MAX_ENTRY_LENGTH);
}

// The id of the control that a command or a control's notice comes from, with the notice when there is one.
struct Origin {
    ui::Id id = 0;
    std::optional<ui::Notice> notice;
};

std::optional<Origin> originOf(const ui::Message& message) {
    if (message.id == ui::WM_COMMAND) return Origin{message.get(ui::WM_COMMAND).id};
    if (message.id == ui::WM_CONTROL) {
        const ui::Control control = message.get(ui::WM_CONTROL);
        return Origin{control.id, control.notice};
    }
    return std::nullopt;
}

std::optional<std::string> textOrNone(ui::Window dialog, ui::Id entry) {
    std::string text = entryText(dialog, entry);
    if (text.empty()) return std::nullopt;
    return text;
}

// ---- Caching

void enableCacheControls(ui::Window dialog, bool on) {
    for (const ui::Id id : {IDC_CACHE_DOCUMENTS, IDC_CACHE_IMAGES, IDC_CACHE_IN_MEMORY}) dialog.item(id).enable(on);
}

ui::Reply CachingDialogProc(Configuration& config, ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_INITDLG) {
        const IniSettings settings = config.settings();
        const ui::SpinButton documents(dialog, IDC_CACHE_DOCUMENTS), images(dialog, IDC_CACHE_IMAGES);
        documents.setRange(0, CACHE_LIMIT);
        images.setRange(0, CACHE_LIMIT);
        documents.setValue(settings.cachedocs);
        images.setValue(settings.cacheimages);
        ui::Button(dialog, IDC_CACHE_IN_MEMORY).check(settings.CacheMem);
        ui::Button(dialog, IDC_CACHE_DISABLE).check(!settings.CacheOn);
        enableCacheControls(dialog, settings.CacheOn);
        return 0;
    }
    const auto origin = originOf(message);
    if (!origin) return ui::defaultProc(dialog, message);
    switch (origin->id) {
        case IDC_CACHE_IN_MEMORY:
            if (origin->notice == ui::BN_CLICKED) config.toggle(&IniSettings::CacheMem);
            return 0;
        case IDC_CACHE_DISABLE:
            if (origin->notice == ui::BN_CLICKED) enableCacheControls(dialog, config.toggle(&IniSettings::CacheOn));
            return 0;
        case ui::DID_OK:
            config.set(&IniSettings::cachedocs, ui::SpinButton(dialog, IDC_CACHE_DOCUMENTS).value());
            config.set(&IniSettings::cacheimages, ui::SpinButton(dialog, IDC_CACHE_IMAGES).value());
            return ui::defaultProc(dialog, message);
        default: return ui::defaultProc(dialog, message);
    }
}

// ---- Servers

ui::Reply ServersDialogProc(Configuration& config, ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_INITDLG) {
        const IniSettings settings = config.settings();
        for (const ui::Id id :
             {IDC_SERVERS_HOME, IDC_SERVERS_EMAIL, IDC_SERVERS_NEWS, IDC_SERVERS_PROXY, IDC_SERVERS_SOCKS})
            ui::Entry(dialog, id).setLimit(MAX_ENTRY_LENGTH);
        dialog.item(IDC_SERVERS_HOME).setText(settings.HomePage);
        ui::Button(dialog, IDC_SERVERS_AUTOLOAD).check(settings.AutoLoad);
        dialog.item(IDC_SERVERS_EMAIL).setText(settings.Email);
        dialog.item(IDC_SERVERS_PROXY).setText(settings.Proxy);
        dialog.item(IDC_SERVERS_NEWS).setText(settings.News);
        dialog.item(IDC_SERVERS_SOCKS).setText(settings.Socks);
        return 0;
    }
    const auto origin = originOf(message);
    if (origin && origin->id == ui::DID_OK && !origin->notice) {
        std::string home = entryText(dialog, IDC_SERVERS_HOME);
        if (!isAcceptableHomePage(home)) {
            WarningBox(formatMessage(MSG_BAD_HOME_DOCUMENT, home));
            home.clear();
        }
        config.set(&IniSettings::HomePage, home);
        config.set(&IniSettings::AutoLoad, ui::Button(dialog, IDC_SERVERS_AUTOLOAD).isChecked());
        config.set(&IniSettings::Email, entryText(dialog, IDC_SERVERS_EMAIL));
        config.set(&IniSettings::Proxy, textOrNone(dialog, IDC_SERVERS_PROXY).value_or(""));
        config.set(&IniSettings::News, textOrNone(dialog, IDC_SERVERS_NEWS).value_or(""));
        config.set(&IniSettings::Socks, textOrNone(dialog, IDC_SERVERS_SOCKS).value_or(""));
    }
    return ui::defaultProc(dialog, message);
}

// ---- Viewers

// The row chosen last, kept from one use of the dialog to the next.
std::size_t viewerRow = 0;

struct ViewersState {
    ViewerTable copy;
    bool ready = false;
};

void storeProgram(ViewersState& state, ui::Window dialog) {
    state.copy.setProgram(viewerRow, entryText(dialog, IDC_VIEWERS_PROGRAM));
}

ui::Reply ViewersDialogProc(ViewersState& state, ui::Window dialog, ui::Message& message) {
    if (message.id == ui::WM_INITDLG) {
        state.ready = false;
        ui::Entry(dialog, IDC_VIEWERS_PROGRAM).setLimit(MAX_ENTRY_LENGTH);
        std::vector<std::string> descriptions;
        for (const ViewerEntry& row : state.copy.rows()) descriptions.emplace_back(row.description);
        if (viewerRow >= descriptions.size()) viewerRow = 0;
        const ui::List types(dialog, IDC_VIEWERS_TYPE);
        types.setItems(std::move(descriptions));
        types.select(static_cast<int>(viewerRow));
        dialog.item(IDC_VIEWERS_PROGRAM).setText(state.copy.rows()[viewerRow].program);
        state.ready = true;
        return 0;
    }
    const auto origin = originOf(message);
    if (!origin) return ui::defaultProc(dialog, message);
    switch (origin->id) {
        case IDC_VIEWERS_TYPE: {
            const int chosen = ui::List(dialog, IDC_VIEWERS_TYPE).selection();
            if (!state.ready || origin->notice != ui::CBN_LBSELECT || chosen == ui::LIT_NONE) return 0;
            storeProgram(state, dialog);
            viewerRow = static_cast<std::size_t>(chosen);
            dialog.item(IDC_VIEWERS_PROGRAM).setText(state.copy.rows()[viewerRow].program);
            return 0;
        }
        case IDC_VIEWERS_CLEAR: clearEntry(dialog, IDC_VIEWERS_PROGRAM); return 0;
        case IDC_VIEWERS_BROWSE:
            if (const auto program = FileDialog("Select Viewer Program", "*.EXE")) {
                dialog.item(IDC_VIEWERS_PROGRAM).setText(*program);
                state.copy.setProgram(viewerRow, *program);
            }
            return 0;
        case ui::DID_OK:
            if (!origin->notice) storeProgram(state, dialog);
            return ui::defaultProc(dialog, message);
        default: return ui::defaultProc(dialog, message);
    }
}

}  // namespace

// clang-format off
bool CachingDialog(Configuration& config) {
    const ui::Item table = dialog(IDD_CACHING, "Configure Caching", {
        grid(2, {
            label("Number of documents to cache"), spinButton(IDC_CACHE_DOCUMENTS).chars(NUMBER_WIDTH),
            label("Number of images to cache"),    spinButton(IDC_CACHE_IMAGES).chars(NUMBER_WIDTH),
        }),
        checkBox(IDC_CACHE_IN_MEMORY, "Keep cached images in memory?"),
        checkBox(IDC_CACHE_DISABLE, "Disable all caching"),
        okCancelHelp(IDC_CACHE_HELP),
    });
    return runCentredDialog(table, std::bind_front(CachingDialogProc, std::ref(config)));
}

bool ServersDialog(Configuration& config) {
    const ui::Item table = dialog(IDD_SERVERS, "Configure Servers", {
        label("Home document URL"), settingEntry(IDC_SERVERS_HOME),
        checkBox(IDC_SERVERS_AUTOLOAD, " Load at startup ?"),
        label("Email Address"),     settingEntry(IDC_SERVERS_EMAIL),
        label("News Server"),       settingEntry(IDC_SERVERS_NEWS),
        label("Proxy Gateway"),     settingEntry(IDC_SERVERS_PROXY),
        label("Socks Server"),      settingEntry(IDC_SERVERS_SOCKS),
        okCancelHelp(IDC_SERVERS_HELP),
    });
    return runCentredDialog(table, std::bind_front(ServersDialogProc, std::ref(config)));
}

bool ViewersDialog(Configuration& config) {
    const ui::Item table = dialog(IDD_VIEWERS, "Configure Viewers", {
        label("Type"),    dropDownList(IDC_VIEWERS_TYPE).chars(TEXT_WIDTH),
        label("Program"), settingEntry(IDC_VIEWERS_PROGRAM),
        buttons({button(IDC_VIEWERS_CLEAR, "~Clear"), button(IDC_VIEWERS_BROWSE, "~Browse...")}),
        okCancelHelp(IDC_VIEWERS_HELP),
    });
    ViewersState state{config.viewerTable()};
    if (!runCentredDialog(table, std::bind_front(ViewersDialogProc, std::ref(state)))) return false;
    config.setViewerTable(std::move(state.copy));
    return true;
}
// clang-format on

}  // namespace browser
