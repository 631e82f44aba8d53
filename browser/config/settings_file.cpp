#include "browser/config/settings_file.h"

#include "browser/strings/messages.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "render/device/font_choice.h"

namespace browser {
namespace {

std::string settingsFilePath(std::string_view path) {
    return path.empty() ? EtcPath("vantrel.ini") : std::string(path);
}

// Empty when no file is named or it cannot be read.
std::string readUserFile(const std::string& path, MessageId failure, std::vector<std::string>& warnings) {
    if (path.empty()) return {};
    const auto text = kernel::readFile(path);
    if (!text) warnings.push_back(formatMessage(failure, path));
    return text.valueOr({});
}

}  // namespace

StartupSettings ReadSettings(std::string_view path, ScreenSize screen) {
    StartupSettings startup;
    IniSettings& settings = startup.contents.settings;
    std::vector<std::string>& warnings = startup.warnings;
    settings = defaultSettings(screen);

    const std::string ini = readUserFile(settingsFilePath(path), MSG_INI_NOT_OPENED, warnings);
    for (std::string& error : ParseIniFile(ini, startup.contents)) warnings.push_back(std::move(error));

    const std::string mailcap = readUserFile(settings.mailcap, MSG_MAILCAP_NOT_OPENED, warnings);
    startup.extraViewers = ReadMailcap(mailcap, startup.contents.viewerTable);
    startup.extraSuffixes = ReadExtMap(readUserFile(settings.extmap, MSG_EXTMAP_NOT_OPENED, warnings));

    keepWindowOnScreen(settings, screen);
    render::FontNames fonts;
    const render::FontChoice face = render::FaceChoiceOfWord(settings.fontfamily);
    const render::FontChoice size = render::SizeChoiceOfWord(settings.fontsize);
    render::ApplyFontChoice(face, fonts);
    render::ApplyFontChoice(size, fonts);
    settings.fontfamily = fonts.family;
    settings.fontsize = fonts.size;
    if (!isAcceptableHomePage(settings.HomePage)) {
        warnings.push_back(formatMessage(MSG_BAD_HOME_DOCUMENT, settings.HomePage));
        settings.HomePage.clear();
    }
    return startup;
}

std::optional<std::string> SaveSettings(std::string_view path, const IniContents& contents) {
    const std::string file = settingsFilePath(path);
    // The drive's ETC folder is made again when it has gone; a file that the user named is not given a folder.
    if (path.empty()) (void)kernel::makeDirectories(kernel::directoryOf(file));
    if (kernel::replaceFile(file, WriteIniFile(contents))) return std::nullopt;
    return formatMessage(MSG_INI_NOT_WRITTEN, file);
}

}  // namespace browser
