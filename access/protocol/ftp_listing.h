// FTP directory listings: the lines that each kind of server sends, read from the data connection, parsed into entries,
// sorted by name and written as a page, or as plain lines when the listing is saved. It runs on the thread of the FTP
// load.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "access/core/request.h"
#include "access/protocol/line_reader.h"

namespace www {

enum class ServerType : int8_t {
    Unknown = -1,
    Generic,
    MachTen,
    Unix,
    Vms,
    Gastrel,
    Dcts,
    Tcpc,
    OrrinVale,
    Ncsa,
    WindowsNt,
    Pelorin,
};

// The facts that a server's listing lines carry.
namespace listing {
inline constexpr unsigned OWNER_PERMISSIONS = 0x001;
inline constexpr unsigned GROUP_PERMISSIONS = 0x002;
inline constexpr unsigned OTHER_PERMISSIONS = 0x004;
inline constexpr unsigned LINKS = 0x008;
inline constexpr unsigned OWNER = 0x010;
inline constexpr unsigned GROUP = 0x020;
inline constexpr unsigned SIZE = 0x040;
inline constexpr unsigned DATE = 0x080;
inline constexpr unsigned EVERYTHING = 0x1FF;
inline constexpr unsigned SIZE_AND_DATE = SIZE | DATE;
}  // namespace listing

// How a connection's listings read, as its server type decides.
struct ListingFormat {
    ServerType type = ServerType::Unknown;
    bool useList = false;  // LIST rather than NLST
    unsigned mask = 0;
};

namespace mode {
inline constexpr unsigned TYPE = 0xF000;
inline constexpr unsigned FILE = 0x8000;
inline constexpr unsigned DIRECTORY = 0x4000;
inline constexpr unsigned LINK = 0xA000;
}  // namespace mode

struct HTDirEntry {
    std::string name;      // whole, as the server names the file
    size_t shownFrom = 0;  // the blanks that the name begins with, which the page leaves out
    unsigned mode = 0;     // in the UNIX manner
    int links = 0;
    std::optional<std::string> owner;
    std::optional<std::string> group;
    uint64_t size = 0;
    std::time_t date = 0;  // 0 when unknown
};

// The parsers take the current time, against which a date without a year is placed.
bool HTFTPParseLine(const ListingFormat& format, std::string_view line, HTDirEntry& entry, std::time_t now);
bool HTFTPParseUnixLine(std::string_view line, HTDirEntry& entry, std::time_t now);
bool HTFTPParseVMSLine(std::string_view line, HTDirEntry& entry);
bool HTFTPParseOtherLine(std::string_view line, HTDirEntry& entry);

unsigned HTDirParseMode(std::string_view text);
// 0 to 11, or -1.
int HTStrpMonth(std::string_view text);
// These give 0 for a date that does not read.
std::time_t HTStrpTime(std::string_view text, std::time_t now);
std::time_t HTVMSStrpTime(std::string_view text);
std::time_t HTStrpTimeGeneric(std::string_view text);

// Six characters, such as "  1.1M".
std::string HTDirSizeString(uint64_t size);
std::string HTDirModeString(unsigned mode, unsigned listingMask);

// Fills the entry and gives 1, or gives 0 at the end of the listing; a listing that had to be given up gives minus the
// message id that says why.
using HTDirLineReader = std::function<int(HTDirEntry& entry)>;

// Reads the whole listing, then writes its page, with the server's message above it. Gives the load status. A listing
// given up on still shows what came before, and fails the load; as a file it is dropped.
int HTFTPBrowseDirectory(HTRequest& request, std::string_view path, const ListingFormat& format,
                         std::string_view message, const HTDirLineReader& reader);

// The entries of a listing that the source holds, a line at a time. Lines that parse into nothing are skipped. A line
// longer than LONGEST_LINE makes the source give up, and the reader with it.
HTDirLineReader listingReader(ByteSource& source, const ListingFormat& format);

}  // namespace www
