#include "access/library.h"

#include "access/core/icons.h"
#include "access/core/suffix.h"
#include "access/protocol/ftp.h"
#include "access/protocol/gopher.h"
#include "access/protocol/http.h"
#include "access/protocol/load.h"
#include "access/protocol/local_file.h"
#include "access/protocol/news.h"
#include "access/protocol/remote_session.h"
#include "access/protocol/wais_source.h"
#include "access/stream/file_writer.h"
#include "access/stream/image.h"
#include "access/stream/mime.h"
#include "access/stream/plain_text.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr HTProtocol PROTOCOLS[] = {
    {"http", HTLoadHTTP},
    {"file", HTLoadFile, HTFileSaveStream},
    {"telnet", HTLoadTelnet},
    {"tn3270", HTLoadTelnet},
    {"rlogin", HTLoadTelnet},
    {"mailto", HTLoadMailto},
    {"newspost", HTLoadNewsPost},
    {.access = "gopher", .load = HTLoadGopher, .sendsAddressInLines = true},
    {.access = "ftp", .load = HTLoadFTP, .sendsAddressInLines = true},
    {.access = "news", .load = HTLoadNews, .sendsAddressInLines = true},
};

StreamPtr presentHtml(HTRequest& request, std::string_view, Atom input, Atom output, StreamPtr sink) {
    return frontEnd().HTML_present(request, input, output, std::move(sink));
}

struct Conversion {
    std::string_view input;
    std::string_view output;
    HTConverter converter;
    float quality = 1;
};

// Among equals the later row wins, and a request names the types it accepts from the last row to the first.
constexpr Conversion CONVERSIONS[] = {
    {"*/*", "www/save", SaveLocally},
    {"www/mime", "*/*", HTMIMEConvert},
    {"image/gif", "www/image", HTPMImageInline},
    {"image/jpeg", "www/image", HTPMImageInline},
    {"image/x-xbitmap", "www/image", HTPMImageInline},
    {"image/tiff", "www/image", HTPMImageInline},
    {"image/bmp", "www/image", HTPMImageInline},
    {"text/html", "www/image", HTPMImageInline},
    {"text/plain", "www/image", HTPMImageInline},
    {"application/x-wais-source", "*/*", HTWSRCConvert},
    {"text/html", "www/present", presentHtml},
    {"text/plain", "www/present", HTPlainPresent},
    {"text/x-vanilla", "www/present", HTPlainPresent},
    {"application/octet-stream", "www/present", SaveLocally, 0.1F},
    {"*/*", "www/present", SaveLocally, 0.3F},
    {"text/html", "www/source", HTViewSrc},
    {"text/plain", "www/source", HTViewSrc},
    {"text/x-vanilla", "www/source", HTViewSrc},
};

struct FileType {
    std::string_view suffixes;  // a temporary file of the type gets the last
    std::string_view type;
    std::string_view encoding;
    float quality;
};

constexpr FileType FILE_TYPES[] = {
    {".mime", "www/mime", "8bit", 1.0F},
    {".bin", "application/octet-stream", "binary", 1.0F},
    {".oda", "application/oda", "binary", 1.0F},
    {".pdf", "application/pdf", "binary", 1.0F},
    {".ai", "application/postscript", "8bit", 0.5F},
    {".PS .eps .ps", "application/postscript", "8bit", 0.8F},
    {".boo .BOO .book .BOOK", "application/book", "binary", 1.0F},
    {".inf .INF", "application/inf", "binary", 1.0F},
    {".hlp .HLP", "application/hlp", "binary", 1.0F},
    {".doc .DOC", "application/msword", "binary", 1.0F},
    {".rtf", "application/x-rtf", "7bit", 1.0F},
    {".Z", "application/x-compressed", "binary", 1.0F},
    {".csh", "application/x-csh", "7bit", 0.5F},
    {".dvi", "application/x-dvi", "binary", 1.0F},
    {".hdf", "application/x-hdf", "binary", 1.0F},
    {".latex", "application/x-latex", "8bit", 1.0F},
    {".nc .cdf", "application/x-netcdf", "binary", 1.0F},
    {".sh", "application/x-sh", "7bit", 0.5F},
    {".tcl", "application/x-tcl", "7bit", 0.5F},
    {".tex", "application/x-tex", "8bit", 1.0F},
    {".texi .texinfo", "application/x-texinfo", "7bit", 1.0F},
    {".t .roff .tr", "application/x-troff", "7bit", 0.5F},
    {".man", "application/x-troff-man", "7bit", 0.5F},
    {".me", "application/x-troff-me", "7bit", 0.5F},
    {".ms", "application/x-troff-ms", "7bit", 0.5F},
    {".src", "application/x-wais-source", "7bit", 1.0F},
    {".zip", "application/zip", "binary", 1.0F},
    {".bcpio", "application/x-bcpio", "binary", 1.0F},
    {".cpio", "application/x-cpio", "binary", 1.0F},
    {".gtar", "application/x-gtar", "binary", 1.0F},
    {".shar", "application/x-shar", "8bit", 1.0F},
    {".sv4cpio", "application/x-sv4cpio", "binary", 1.0F},
    {".sv4crc", "application/x-sv4crc", "binary", 1.0F},
    {".tar", "application/x-tar", "binary", 1.0F},
    {".ustar", "application/x-ustar", "binary", 1.0F},
    {".snd .au", "audio/basic", "binary", 1.0F},
    {".aiff .aifc .aif", "audio/x-aiff", "binary", 1.0F},
    {".wav", "audio/x-wav", "binary", 1.0F},
    {".gif", "image/gif", "binary", 1.0F},
    {".ief", "image/ief", "binary", 1.0F},
    {".jpe .jpeg .jpg", "image/jpeg", "binary", 1.0F},
    {".tif .tiff", "image/tiff", "binary", 1.0F},
    {".bmp", "image/bmp", "binary", 1.0F},
    {".ras", "image/cmu-raster", "binary", 1.0F},
    {".pnm", "image/x-portable-anymap", "binary", 1.0F},
    {".pbm", "image/x-portable-bitmap", "binary", 1.0F},
    {".pgm", "image/x-portable-graymap", "binary", 1.0F},
    {".ppm", "image/x-portable-pixmap", "binary", 1.0F},
    {".rgb", "image/x-rgb", "binary", 1.0F},
    {".xbm", "image/x-xbitmap", "binary", 1.0F},
    {".xpm", "image/x-xpixmap", "binary", 1.0F},
    {".xwd", "image/x-xwindowdump", "binary", 1.0F},
    {".html .htm", "text/html", "8bit", 1.0F},
    {".c .h .C .cc .hh .m .f90 .txt", "text/x-vanilla", "7bit", 0.5F},
    {".rtx", "text/richtext", "7bit", 1.0F},
    {".tsv", "text/tab-separated-values", "7bit", 1.0F},
    {".etx", "text/x-setext", "7bit", 0.9F},
    {".MPG .mpg .MPE .mpe .MPEG .mpeg", "video/mpeg", "binary", 1.0F},
    {".qt .mov", "video/quicktime", "binary", 1.0F},
    {".avi .AVI", "video/x-msvideo", "binary", 1.0F},
    {".avs .AVS", "video/avs-video", "binary", 1.0F},
    {".movie", "video/x-sgi-movie", "binary", 1.0F},
    {"*.*", "text/html", "8bit", 0.1F},
    {"*", "text/html", "8bit", 0.1F},
};

}  // namespace

void HTLibInit() {
    HTFormatInit(HTConversions);
    HTFileInit();
    HTAccessInit();
    HTAnchor_initTable();
    HTStdIconInit();
}

void HTAccessInit() {
    for (const HTProtocol& protocol : PROTOCOLS) HTRegisterProtocol(protocol);
}

void HTFormatInit(Presentations& list) {
    for (const Conversion& row : CONVERSIONS) HTSetConversion(list, row.input, row.output, row.converter, row.quality);
}

void HTFileInit() {
    for (const FileType& row : FILE_TYPES) {
        for (const std::string& suffix : kernel::splitWords(row.suffixes)) {
            HTSetSuffixType(suffix, row.type, row.encoding, row.quality);
        }
    }
}

}  // namespace www
