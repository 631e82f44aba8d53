// What the desktop keeps of an object, and the ways in which its calls fail.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/kernel/result.h"

namespace shell {

enum class Failure { Exists, NoSuchObject, NoSuchClass, NoSuchLocation, NoSuchView, NotATemplate, CannotStart, Store };

template <class T>
using Result = kernel::Result<T, Failure>;
using Status = Result<void>;

std::string_view describe(Failure failure);

inline constexpr std::string_view DESKTOP_ID = "<WP_DESKTOP>";
inline constexpr int STYLE_TEMPLATE = 0x20;

enum class Category { FullScreenText = 1, WindowedText = 2, WindowSystem = 3 };

struct ProgramDetails {
    Category category = Category::WindowSystem;
    std::string executable;
    std::string parameters;
    std::string icon;
};

struct Record {
    int handle = 0;
    std::string id;  // "<NAME>", or empty
    std::string className;
    std::string title;
    std::string location;
    int style = 0;
    ProgramDetails program;
    std::map<std::pair<std::string, int>, std::string> strings;  // by class name and key
};

}  // namespace shell
