// The user's settings, as a plain value.
#pragma once

#include <string>
#include <string_view>

#include "render/device/colour_index.h"

namespace browser {

constexpr std::string_view PROVIDER_HOME_PAGE = "http://www.corvane.example/";

// Until the user sets the sizes of the caches.
constexpr int DEFAULT_CACHED_DOCUMENTS = 16;
constexpr int DEFAULT_CACHED_IMAGES = 32;

// The fields are spelled as the settings file spells its keys. An empty text means "none".
struct IniSettings {
    int xleft = 0;
    int ybottom = 0;
    int width = 0;
    int height = 0;
    std::string fontfamily = "Helvetica";
    std::string fontsize = "Default";
    int textcolor = render::COLOR_BLACK;
    int linkcolor = render::COLOR_BLUE;
    int visitcolor = render::COLOR_DARKPINK;
    int backcolor = render::COLOR_PALEGRAY;

    bool CacheOn = true;
    bool CacheMem = true;
    int cachedocs = DEFAULT_CACHED_DOCUMENTS;
    int cacheimages = DEFAULT_CACHED_IMAGES;

    bool SaveToDisk = false;
    bool InlineImages = true;
    bool UnderlineLinks = false;
    bool InternalViewer = true;
    bool CustomAnimations = true;
    bool ShowURL = false;

    std::string HomePage{PROVIDER_HOME_PAGE};
    bool AutoLoad = false;
    std::string Email;
    std::string Proxy;
    std::string News;
    std::string Socks;

    std::string mailcap;
    std::string extmap;
};

struct ScreenSize {
    int width;
    int height;
};

constexpr ScreenSize MINIMUM_FRAME_SIZE{520, 180};

// The built-in defaults, completed from the active connection of the TCP/IP connection profile.
IniSettings defaultSettings(ScreenSize screen);
void keepWindowOnScreen(IniSettings& settings, ScreenSize screen);
// An empty home page is acceptable; any other must begin with an access method.
bool isAcceptableHomePage(std::string_view address);

// An unknown name is white.
int ColorFromName(std::string_view name);
std::string_view ColorName(int index);

std::string EtcPath(std::string_view fileName);
std::string TempFilePath(std::string_view fileName);

// A file name as the path of a file: address, with the two characters that would end or escape the path escaped.
std::string FileAddress(std::string_view path);

}  // namespace browser
