#include "browser/config/viewer_table.h"

#include <algorithm>

namespace browser {
namespace {

constexpr std::string_view SOURCE_EDITOR = "scrivel";
constexpr std::string_view HELP_VIEWER = "helpview";
// Starts whatever the user's desktop has for pictures, video and sound.
constexpr std::string_view DESKTOP_OPENER = "xdg-open";

struct DefaultRow {
    std::string_view tag;
    std::string_view mimeType;
    std::string_view description;
    std::string_view program = {};
};

constexpr DefaultRow DEFAULT_ROWS[] = {
    {"editor", "application/editor", "Editor for HTML Source", SOURCE_EDITOR},
    {"gif", "image/gif", "GIF Image format", DESKTOP_OPENER},
    {"jpeg", "image/jpeg", "JPEG Image format", DESKTOP_OPENER},
    {"ief", "image/ief", "IEF Image format"},
    {"tiff", "image/tiff", "TIFF Image format", DESKTOP_OPENER},
    {"bmp", "image/bmp", "BMP bitmap format", DESKTOP_OPENER},
    {"ras", "image/cmu-raster", "RAS Raster format"},
    {"pnm", "image/x-portable-anymap", "PNM Portable Anymap"},
    {"pbm", "image/x-portable-bitmap", "PBM Portable Bitmap"},
    {"pgm", "image/x-portable-graymap", "PGM Portable Graymap"},
    {"ppm", "image/x-portable-pixmap", "PGM Portable Pixmap"},
    {"rgb", "image/x-rgb", "RGB Image format"},
    {"xbitmap", "image/x-bitmap", "X-Bitmap image format", DESKTOP_OPENER},
    {"xpm", "image/x-pixmap", "X-Pixmap image format"},
    {"xwd", "image/x-xwindowdump", "X-Window Dump format"},
    {"mpeg", "video/mpeg", "MPEG video format", DESKTOP_OPENER},
    {"quicktime", "video/quicktime", "QT/MOV QuickTime video", DESKTOP_OPENER},
    {"avi", "video/x-msvideo", "AVI video format", DESKTOP_OPENER},
    {"avs", "video/avs-video", "AVS video format", DESKTOP_OPENER},
    {"movie", "video/sgi-movie", "MOVIE SGI Movie"},
    {"au", "audio/basic", "AU and SND audio format", DESKTOP_OPENER},
    {"aif", "audio/x-aiff", "AIF/AIFF/AIFC Audio", DESKTOP_OPENER},
    {"wav", "audio/x-wav", "WAV audio format", DESKTOP_OPENER},
    {"plain", "text/plain", "Plain Text files"},
    {"richtext", "text/richtext", "RTX Rich Text format"},
    {"tab", "text/tab-separated-values", "TSV Tab-Separated Text"},
    {"etx", "text/x-setext", "ETX Enhanced Text"},
    {"postscript", "application/postscript", "PS/EPS/AI Postscript"},
    {"inf", "application/inf", "INF help file format", HELP_VIEWER},
    {"hlp", "application/hlp", "HLP help file format"},
    {"book", "application/book", "BOOK Tambrel format"},
    {"word", "application/msword", "DOC MS-Word format"},
    {"octet", "application/octet-stream", "BIN binary file"},
    {"rtf", "application/x-rtf", "RTF Format"},
    {"compressed", "application/x-compressed", "Z Compressed file"},
    {"csh", "application/x-csh", "CSH C-Shell script"},
    {"shell", "application/x-sh", "SH Shell script"},
    {"dvi", "application/x-dvi", "DVI TeX formatting"},
    {"hdf", "application/x-hdf", "HDF NCSA HDF Data"},
    {"latex", "application/x-latex", "LATEX source files"},
    {"netcdf", "application/x-netcdf", "NC/CDF Unidata netCDF"},
    {"tcl", "application/x-tcl", "TCL script files"},
    {"tex", "application/x-tex", "TEX TeX source files"},
    {"texi", "application/x-texinfo", "TEXI TeX info files"},
    {"troff", "application/x-troff", "TROFF source files"},
    {"man", "application/x-troff-man", "MAN Unix Man Pages"},
    {"troffme", "application/x-troff-me", "TROFF with ME macros"},
    {"troffms", "application/x-troff-ms", "TROFF with MS macros"},
    {"wais", "application/x-wais-source", "SRC WAIS source"},
    {"pkzip", "application/zip", "ZIP PkZip format"},
    {"bcpio", "application/x-bcpio", "Old Binary CPIO"},
    {"cpio", "application/x-cpio", "Posix CPIO"},
    {"sv4cpio", "application/x-sv4cpio", "SVR4 CPIO"},
    {"sv4crc", "application/x-sv4crc", "SVR4 CPIO with CRC"},
    {"gtar", "application/x-gtar", "GNU tar file"},
    {"tar", "application/x-tar", "TAR 4.3BSD tar file"},
    {"ustar", "application/x-ustar", "Posix tar file"},
    {"shar", "application/x-shar", "SHAR Shell archive"},
};

}  // namespace

ViewerTable::ViewerTable() {
    for (const DefaultRow& row : DEFAULT_ROWS) {
        rows_.push_back({row.tag, row.mimeType, row.description, std::string(row.program)});
    }
}

void ViewerTable::setProgram(std::size_t row, std::string_view program) {
    rows_.at(row).program = program.substr(0, MAX_PROGRAM_LENGTH);
}

bool ViewerTable::SetViewerProgram(std::string_view tag, std::string_view program) {
    const auto row = std::ranges::find(rows_, tag, &ViewerEntry::tag);
    if (row == rows_.end()) return false;
    setProgram(row - rows_.begin(), program);
    return true;
}

std::optional<std::size_t> ViewerTable::FindViewerByType(std::string_view mimeType) const {
    const auto row = std::ranges::find(rows_, mimeType, &ViewerEntry::mimeType);
    if (row == rows_.end()) return std::nullopt;
    return row - rows_.begin();
}

}  // namespace browser
