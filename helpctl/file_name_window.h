// The "Enter File Name" window, with which the reader saves the text of the panel being read to a file. There is one
// at a time in the process. It runs on the help viewer's thread.
#pragma once

#include "helpctl/control_object.h"

namespace helpctl {

enum : ui::Id {
    IDD_FILE_NAME = 1002,
    IDC_FILE_NAME = 1003,
    PB_FILE_NAME_OK = 1004,
    PB_FILE_NAME_CANCEL = 1005,
    IDC_FILE_NAME_LABEL = 1007,
};

inline constexpr int FILE_NAME_LIMIT = 256;
inline constexpr int FILE_NAME_READ_LIMIT = 255;

// Opens the window for the instance's cover page, owned by `owner`.
void CopyText(ui::Window owner, OnlineInfoInst& inst);

bool fileNameWindowIsOpen();
ui::Window fileNameWindow();

// The information box of the library, titled "Error Message".
void Error(std::string_view text);

}  // namespace helpctl
