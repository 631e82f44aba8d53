// The retriever's dialogs, help table and icon, and the ids by which the program and its tests find their parts.
#pragma once

#include <span>

#include "platform/graphics/bitmap.h"
#include "platform/help/help.h"
#include "platform/window/layout.h"

namespace update {

enum : ui::Id {
    ID_MAIN_FRAME = 250,
    IDD_PACKAGES = 300,
    IDC_PACKAGE_LIST = 301,
    IDC_STATUS = 302,
    IDC_HELP = 303,
    IDC_INSTALL = 304,
    IDC_CANCEL = 305,
    IDC_TARGET = 306,
    IDD_PROGRESS = 400,
    IDC_PACKAGE_NAME = 401,
    IDC_BYTES_RECEIVED = 402,
    IDC_PROGRESS = 403,
    IDD_TARGET_DIRECTORY = 500,
    IDC_TARGET_ENTRY = 501,
    IDD_UNPACK = 550,
    IDC_UNPACKED_FILES = 551,
};

inline constexpr int LONGEST_TARGET = 256;
inline constexpr std::string_view HELP_LIBRARY = "UPDATE.HLP";
inline constexpr std::string_view HELP_TITLE = "Update";

const ui::Item& packageDialog();
const ui::Item& progressDialog();
const ui::Item& targetDirectoryDialog();
const ui::Item& unpackDialog();

// For F1 and the Help buttons, with the panels of UPDATE.HLP.
help::Table helpTable();

gfx::Bitmap programIcon();

}  // namespace update
