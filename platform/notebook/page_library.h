// The contract between the configuration notebook and the libraries that supply its pages. All of it runs on the
// notebook's window thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/help/help.h"
#include "platform/window/layout.h"

namespace notebook {

using DialogProc = ui::Reply (*)(ui::Window, ui::Message&);

// The room, with its NUL, in the text to which each library appends the name of its help file.
inline constexpr std::size_t HELP_LIST_SIZE = 256;

// A library's only export. It is called with 0, then with each of its answers, until it answers 0. An answer is the id
// of the next page, which must be created before the next call. `tab` is set for the first page of a section.
using PageEntry = std::uint32_t(std::uint32_t previousId, const char** tab, DialogProc* procedure, char** helpList,
                                std::uint8_t debug);

struct Closing {
    ui::Window frame;
    // The page sets it to 1 when the user wants to return to the notebook.
    std::uint8_t* final;
};

struct NumberedPage {
    int number;  // within its section, from 1
    ui::Window window;
};

// All are sent, never posted. The libraries write their files when their pages are destroyed.
inline constexpr ui::MessageType<int> WM_USERTURNPAGE{ui::WM_USER + 10};
inline constexpr ui::MessageType<> WM_USERRETAIN{ui::WM_USER + 20};
inline constexpr ui::MessageType<> WM_USERDISCARD{ui::WM_USER + 30};
inline constexpr ui::MessageType<Closing> WM_USERCLOSING{ui::WM_USER + 40};
inline constexpr ui::MessageType<NumberedPage> WM_USERCLOSING_2{ui::WM_USER + 45};

// A library's dialogs and help table. It publishes them under its module name during its first call.
struct Resources {
    std::function<std::optional<ui::Item>(ui::Id)> dialog;
    std::vector<help::WindowHelp> helpTable;
};

const Resources* publishResources(std::string_view module, Resources resources);
// Null for a module that has published none.
const Resources* resourcesOf(std::string_view module);

}  // namespace notebook
