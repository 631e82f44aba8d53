#include "browser/config/settings.h"

#include <algorithm>
#include <array>

#include "platform/kernel/path.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/profile/profile.h"

namespace browser {
namespace {

constexpr std::array<std::string_view, render::COLOUR_INDEX_COUNT> COLOR_NAMES = {
    "white",    "black",    "blue",    "red",      "pink",      "green",    "cyan",  "yellow",
    "darkgray", "darkblue", "darkred", "darkpink", "darkgreen", "darkcyan", "brown", "palegray"};

constexpr std::string_view HOME_PAGE_PREFIXES[] = {"http://", "gopher://", "ftp://", "file:"};
constexpr std::string_view NO_CONNECTION = "Default";
constexpr std::size_t MAX_PROFILE_VALUE_LENGTH = 255;

// The first window, as parts of the screen.
constexpr double FIRST_LEFT = 0.05;
constexpr double FIRST_BOTTOM = 0.03;
constexpr double FIRST_WIDTH = 0.67;
constexpr double FIRST_HEIGHT = 0.94;

void readConnectionProfile(IniSettings& settings) {
    const profile::Profile connections(EtcPath("tcppelorin.ini"));
    const auto connection = connections.text("CONNECTION", "CURRENT_CONNECTION");
    if (!connection || *connection == NO_CONNECTION) return;

    const auto entry = [&](std::string_view key, std::string_view otherKey, const char* fallback) {
        auto value = connections.text(*connection, key);
        if (!value) value = connections.text(*connection, otherKey);
        return value.value_or(fallback).substr(0, MAX_PROFILE_VALUE_LENGTH);
    };
    settings.News = entry("NEWS", "DEFAULT_NEWS", "");
    settings.Email =
        entry("REPLY_ID", "LOGIN_ID", "email_user_id") + '@' + entry("REPLY_DOMAIN", "DOMAIN_NAME", "email_address");
    if (const std::string homePage = entry("WWW", "DEFAULT_WWW", ""); !homePage.empty()) {
        settings.HomePage = homePage;
        settings.AutoLoad = true;
    }
}

void fitToScreen(int& origin, int& length, int screenLength, int minimumLength) {
    if (length <= 0) length = minimumLength;
    if (origin < 0 || length > screenLength - origin) origin = 0;
    length = std::min(length, screenLength);
}

std::string pathIn(std::string directory, std::string_view fileName) {
    if (directory.ends_with(';')) directory.pop_back();
    return kernel::joinPath(directory, fileName);
}

}  // namespace

IniSettings defaultSettings(ScreenSize screen) {
    IniSettings settings;
    settings.xleft = static_cast<int>(screen.width * FIRST_LEFT);
    settings.ybottom = static_cast<int>(screen.height * FIRST_BOTTOM);
    settings.width = static_cast<int>(screen.width * FIRST_WIDTH);
    settings.height = static_cast<int>(screen.height * FIRST_HEIGHT);
    readConnectionProfile(settings);
    return settings;
}

void keepWindowOnScreen(IniSettings& settings, ScreenSize screen) {
    fitToScreen(settings.xleft, settings.width, screen.width, MINIMUM_FRAME_SIZE.width);
    fitToScreen(settings.ybottom, settings.height, screen.height, MINIMUM_FRAME_SIZE.height);
}

bool isAcceptableHomePage(std::string_view address) {
    return address.empty() ||
           std::ranges::any_of(HOME_PAGE_PREFIXES, [address](auto prefix) { return address.starts_with(prefix); });
}

int ColorFromName(std::string_view name) {
    const auto* color =
        std::ranges::find_if(COLOR_NAMES, [name](auto known) { return kernel::equalsIgnoreCase(known, name); });
    return color == COLOR_NAMES.end() ? render::COLOR_WHITE : static_cast<int>(color - COLOR_NAMES.begin());
}

std::string_view ColorName(int index) {
    return COLOR_NAMES.at(index);
}

std::string EtcPath(std::string_view fileName) {
    return pathIn(kernel::getEnvironment("ETC").value_or("c:\\etc"), fileName);
}

std::string TempFilePath(std::string_view fileName) {
    return pathIn(kernel::tempDirectory(), fileName);
}

std::string FileAddress(std::string_view path) {
    const std::string escaped = kernel::replaceAll(kernel::replaceAll(std::string(path), "%", "%25"), "#", "%23");
    return "file:///" + escaped.substr(escaped.starts_with('/') ? 1 : 0);
}

}  // namespace browser
