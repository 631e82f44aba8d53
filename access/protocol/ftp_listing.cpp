#include "access/protocol/ftp_listing.h"

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <utility>

#include "access/core/address.h"
#include "access/core/btree.h"
#include "access/core/icons.h"
#include "access/core/strings.h"
#include "access/core/suffix.h"
#include "access/protocol/load.h"
#include "access/protocol/page.h"
#include "platform/kernel/format.h"
#include "platform/kernel/lookup.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr size_t NARROWEST_NAME = 15;
constexpr size_t WIDEST_NAME = 22;
constexpr size_t DATE_WIDTH = 16;
constexpr size_t SIZE_FIELD_WIDTH = 7;
constexpr size_t LINK_WIDTH = 5;
constexpr size_t NAME_COLUMN_WIDTH = 9;  // owner and group
constexpr size_t UNIX_DATE_LENGTH = 12;
constexpr int FIRST_VMS_SEPARATOR_DISTANCE = 4;
constexpr size_t VMS_DATE_AFTER_SEPARATOR = 9;
constexpr size_t OTHER_ATTRIBUTE_COLUMN = 34;
constexpr size_t OTHER_DIRECTORY_COLUMN = 29;
constexpr uint64_t VMS_BLOCK = 512;
constexpr int DOTS_SKIPPED = 2;
constexpr size_t MOST_LISTING_LINE = 4096;
constexpr int TWO_DIGIT_YEARS_FROM = 1900;
constexpr int TM_YEAR_BASE = 1900;

constexpr size_t MONTH_NAME_SIZE = 3;
constexpr std::array<std::string_view, 12> MONTHS = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The display's columns, each shown when the server's lines carry its fact.
struct Column {
    unsigned listingBit;  // 0: always
    std::string_view header;
    size_t width;  // with its separating blank
    bool alignRight;
};

constexpr Column DATE_COLUMN = {listing::DATE, "Last modified", DATE_WIDTH, false};
constexpr Column SIZE_COLUMN = {listing::SIZE, "Size", SIZE_FIELD_WIDTH, true};
constexpr Column MODE_COLUMN = {0, "Permission", 11, false};
constexpr Column LINKS_COLUMN = {listing::LINKS, "Link", LINK_WIDTH, false};
constexpr Column OWNER_COLUMN = {listing::OWNER, "Owner", NAME_COLUMN_WIDTH, false};
constexpr Column GROUP_COLUMN = {listing::GROUP, "Group", NAME_COLUMN_WIDTH, false};
constexpr std::array<Column, 6> COLUMNS = {DATE_COLUMN,  SIZE_COLUMN,  MODE_COLUMN,
                                           LINKS_COLUMN, OWNER_COLUMN, GROUP_COLUMN};

bool shows(const Column& column, unsigned mask) {
    return column.listingBit == 0 || (mask & column.listingBit) != 0;
}

// n-1 characters: the text, cut to fit.
std::string HTDirFillLeft(std::string_view text, size_t n) {
    std::string field(text.substr(0, n - 1));
    field.resize(n - 1, ' ');
    return field;
}

std::string HTDirFillRight(std::string_view text, size_t n) {
    text = text.substr(0, n - 1);
    return std::string(n - 1 - text.size(), ' ') + std::string(text);
}

// Right-aligned, the last digit in the field's last place.
std::string HTDirNumber(int number, size_t width) {
    return HTDirFillRight(std::to_string(number), width + 1);
}

std::string InitBody(unsigned mask) {
    std::string header = " ";
    for (const Column& column : COLUMNS) {
        if (!shows(column, mask)) continue;
        header += column.alignRight ? HTDirFillRight(column.header, column.width)
                                    : HTDirFillLeft(column.header, column.width);
        header += ' ';
    }
    return header;
}

std::string columnText(const HTDirEntry& entry, const ListingFormat& format, bool isDirectory) {
    std::vector<std::string> columns;
    if (shows(DATE_COLUMN, format.mask)) {
        columns.push_back(
            HTDirFillLeft(entry.date ? kernel::formatTime("%d-%b-%y %H:%M", entry.date) : "-", DATE_COLUMN.width));
    }
    if (format.useList) {
        if (shows(SIZE_COLUMN, format.mask)) {
            columns.push_back(isDirectory ? HTDirFillRight("-", SIZE_FIELD_WIDTH) : HTDirSizeString(entry.size));
        }
        columns.push_back(HTDirModeString(entry.mode, format.mask));
        if (shows(LINKS_COLUMN, format.mask)) {
            columns.push_back(entry.links ? HTDirNumber(entry.links, LINK_WIDTH - 1) : HTDirFillRight("-", LINK_WIDTH));
        }
        if (shows(OWNER_COLUMN, format.mask)) {
            columns.push_back(HTDirFillLeft(entry.owner.value_or("-"), NAME_COLUMN_WIDTH));
        }
        if (shows(GROUP_COLUMN, format.mask)) {
            columns.push_back(HTDirFillLeft(entry.group.value_or("-"), NAME_COLUMN_WIDTH));
        }
    }
    return kernel::join(columns, " ");
}

// Blank-separated words, and the text that follows them.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}

    std::optional<std::string_view> next() {
        skipBlanks();
        if (rest_.empty()) return std::nullopt;
        return takeUntil(rest_, " ");
    }
    void skipBlanks() { rest_ = kernel::trimLeft(rest_, " "); }
    std::string_view& rest() { return rest_; }

private:
    std::string_view rest_;
};

std::optional<int> leadingNumber(std::string_view text) {
    text = kernel::trimLeft(text, " ");
    return kernel::parseNumber<int>(text.substr(0, text.find_first_not_of("0123456789")));
}

// Seconds since the epoch of the fields read as UTC; nothing for a day that the calendar lacks.
std::optional<int64_t> utcSeconds(const std::tm& fields) {
    using namespace std::chrono;
    const year_month_day date{year(fields.tm_year + TM_YEAR_BASE), month(static_cast<unsigned>(fields.tm_mon + 1)),
                              day(static_cast<unsigned>(fields.tm_mday))};
    if (fields.tm_mon < 0 || fields.tm_mday < 1 || !date.ok()) return std::nullopt;
    const seconds sinceMidnight = hours(fields.tm_hour) + minutes(fields.tm_min) + seconds(fields.tm_sec);
    return (duration_cast<seconds>(sys_days(date).time_since_epoch()) + sinceMidnight).count();
}

// The calendar time of local fields, or 0. The C library's conversion rereads the time zone's file on every call,
// which a long listing would feel, so the zone's offset is looked up from the time instead.
std::time_t makeTime(const std::tm& fields) {
    auto wanted = utcSeconds(fields);
    if (!wanted) return 0;
    auto offsetAt = [](std::time_t time) { return utcSeconds(kernel::localTime(time)).value_or(0) - time; };
    std::time_t time = *wanted - offsetAt(*wanted);
    // Near a change of the offset the first guess lies on its other side.
    time = *wanted - offsetAt(time);
    return time > 0 ? time : 0;
}

bool isValidClock(int hours, int minutes) {
    constexpr int HOURS_PER_DAY = 24;
    constexpr int MINUTES_PER_HOUR = 60;
    return hours >= 0 && hours < HOURS_PER_DAY && minutes >= 0 && minutes < MINUTES_PER_HOUR;
}

// Takes the text up to the delimiter, and the delimiter.
std::string_view cut(std::string_view& text, std::string_view delimiters) {
    std::string_view taken = takeUntil(text, delimiters);
    if (!text.empty()) text.remove_prefix(1);
    return taken;
}

std::time_t unixDate(std::string_view text, std::time_t now) {
    std::tm fields = kernel::localTime(now);
    int month = HTStrpMonth(kernel::toUpper(text.substr(0, MONTH_NAME_SIZE)));
    if (month < 0) return 0;
    text.remove_prefix(std::min(MONTH_NAME_SIZE, text.size()));
    text = kernel::trimLeft(text, " ");
    auto day = leadingNumber(cut(text, " "));
    text = kernel::trimLeft(text, " ");
    if (!day) return 0;
    fields.tm_mon = month;
    fields.tm_mday = *day;
    fields.tm_sec = 0;
    if (kernel::contains(text, ':')) {
        auto hours = leadingNumber(cut(text, ":"));
        auto minutes = leadingNumber(text);
        if (!hours || !minutes || !isValidClock(*hours, *minutes)) return 0;
        fields.tm_hour = *hours;
        fields.tm_min = *minutes;
        std::tm lastYear = fields;
        std::time_t time = makeTime(fields);
        if (time <= now) return time;
        --lastYear.tm_year;
        return makeTime(lastYear);
    }
    auto year = leadingNumber(text);
    if (!year || *year < TM_YEAR_BASE) return 0;
    fields.tm_year = *year - TM_YEAR_BASE;
    fields.tm_hour = fields.tm_min = 0;
    return makeTime(fields);
}

void clearTime(std::tm& fields) {
    fields = {};
}

}  // namespace

unsigned HTDirParseMode(std::string_view text) {
    auto at = [&](size_t position, char wanted) { return position < text.size() && text[position] == wanted; };
    unsigned bits = at(0, 'd') ? mode::DIRECTORY : at(0, 'l') ? mode::LINK : mode::FILE;
    struct Permission {
        size_t position;
        char letter;
        unsigned bits;
    };
    static constexpr Permission PERMISSIONS[] = {
        {1, 'r', 0x0100}, {2, 'w', 0x0080}, {3, 'x', 0x0040}, {3, 's', 0x0840}, {3, 'S', 0x0800},
        {4, 'r', 0x0020}, {5, 'w', 0x0010}, {6, 'x', 0x0008}, {6, 's', 0x0408}, {6, 'S', 0x0400},
        {7, 'r', 0x0004}, {8, 'w', 0x0002}, {9, 'x', 0x0001}, {9, 't', 0x0201}, {9, 'T', 0x0200},
    };
    for (const Permission& permission : PERMISSIONS) {
        if (at(permission.position, permission.letter)) bits |= permission.bits;
    }
    return bits;
}

std::string HTDirModeString(unsigned bits, unsigned listingMask) {
    std::string text;
    switch (bits & mode::TYPE) {
        case mode::FILE: text = "-"; break;
        case mode::DIRECTORY: text = "d"; break;
        case mode::LINK: text = "l"; break;
        default: text = "?";
    }
    struct Triplet {
        unsigned maskBit;
        int shift;
        unsigned special;
        char both;
        char specialOnly;
    };
    static constexpr Triplet TRIPLETS[] = {
        {listing::OWNER_PERMISSIONS, 6, 0x0800, 's', 'S'},
        {listing::GROUP_PERMISSIONS, 3, 0x0400, 's', 'S'},
        {listing::OTHER_PERMISSIONS, 0, 0x0200, 't', 'T'},
    };
    for (const Triplet& triplet : TRIPLETS) {
        if (!(listingMask & triplet.maskBit)) {
            text += "   ";
            continue;
        }
        unsigned permissions = bits >> triplet.shift;
        bool special = (bits & triplet.special) != 0;
        bool execute = (permissions & 1) != 0;
        text += permissions & 4 ? 'r' : '-';
        text += permissions & 2 ? 'w' : '-';
        text += special ? (execute ? triplet.both : triplet.specialOnly) : (execute ? 'x' : '-');
    }
    return text;
}

std::string HTDirSizeString(uint64_t size) {
    constexpr float UNIT = 1024;
    constexpr float MOST = 1000;
    constexpr float ONE_DECIMAL_BELOW = 9.9F;
    constexpr double HALF_TENTH = 0.05;
    float kilobytes = static_cast<float>(size) / UNIT;
    if (static_cast<float>(size) < MOST) return kernel::format("%5dK", size == 0 ? 0 : 1);
    if (kilobytes + 0.999F < MOST) return kernel::format("%5dK", std::lround(kilobytes));
    float megabytes = kilobytes / UNIT;
    if (megabytes < ONE_DECIMAL_BELOW) return kernel::format("%5.1fM", static_cast<double>(megabytes) + HALF_TENTH);
    if (megabytes < MOST) return kernel::format("%5dM", std::lround(megabytes));
    float gigabytes = megabytes / UNIT;
    if (gigabytes < ONE_DECIMAL_BELOW) return kernel::format("%5.1fG", static_cast<double>(gigabytes) + HALF_TENTH);
    return kernel::format("%5dG", std::lround(gigabytes));
}

int HTStrpMonth(std::string_view text) {
    const auto found = kernel::indexOfEntry(MONTHS, text.substr(0, MONTH_NAME_SIZE));
    return found ? static_cast<int>(*found) : -1;
}

std::time_t HTStrpTime(std::string_view text, std::time_t now) {
    return unixDate(text, now);
}

std::time_t HTVMSStrpTime(std::string_view text) {
    auto day = leadingNumber(cut(text, "-"));
    int month = HTStrpMonth(cut(text, "-"));
    auto year = leadingNumber(cut(text, " "));
    auto hours = leadingNumber(cut(text, ":"));
    auto minutes = leadingNumber(cut(text, " "));
    if (!day || month < 0 || !year || !hours || !minutes || !isValidClock(*hours, *minutes)) return 0;
    if (*year < TM_YEAR_BASE) return 0;
    std::tm fields;
    clearTime(fields);
    fields.tm_mday = *day;
    fields.tm_mon = month;
    fields.tm_year = *year - TM_YEAR_BASE;
    fields.tm_hour = *hours;
    fields.tm_min = *minutes;
    return makeTime(fields);
}

std::time_t HTStrpTimeGeneric(std::string_view text) {
    constexpr int LAST_TWO_DIGIT_YEAR = 99;
    auto month = leadingNumber(cut(text, "-"));
    auto day = leadingNumber(cut(text, "-"));
    auto year = leadingNumber(cut(text, " "));
    auto hours = leadingNumber(cut(text, ":"));
    auto minutes = leadingNumber(cut(text, " \n"));
    if (!month || *month < 1 || *month > std::ssize(MONTHS) || !day || !year || !hours || !minutes) return 0;
    if (!isValidClock(*hours, *minutes)) return 0;
    int fullYear = *year <= LAST_TWO_DIGIT_YEAR ? TWO_DIGIT_YEARS_FROM + *year : *year;
    if (fullYear < TM_YEAR_BASE) return 0;
    std::tm fields;
    clearTime(fields);
    fields.tm_mon = *month - 1;
    fields.tm_mday = *day;
    fields.tm_year = fullYear - TM_YEAR_BASE;
    fields.tm_hour = *hours;
    fields.tm_min = *minutes;
    return makeTime(fields);
}

bool HTFTPParseUnixLine(std::string_view line, HTDirEntry& entry, std::time_t now) {
    Fields fields(line);
    auto permissions = fields.next();
    auto links = fields.next();
    auto owner = fields.next();
    auto fourth = fields.next();
    if (!permissions || !links || !owner || !fourth) return false;
    entry.mode = HTDirParseMode(*permissions);
    entry.links = kernel::parseNumber<int>(*links).value_or(0);
    entry.owner = std::string(*owner);

    std::optional<std::string_view> size = fourth;
    if (!kernel::parseNumber<uint64_t>(*fourth)) {
        entry.group = std::string(*fourth);
        size = fields.next();
    } else {
        fields.skipBlanks();
        if (!fields.rest().empty() && kernel::isDigit(fields.rest().front())) {
            entry.group = std::string(*fourth);
            size = fields.next();
        } else {
            entry.group = "";
        }
    }
    if (!size) return false;
    entry.size = kernel::parseNumber<uint64_t>(*size).value_or(0);

    fields.skipBlanks();
    std::string_view& rest = fields.rest();
    if (rest.size() < UNIX_DATE_LENGTH) return false;
    entry.date = HTStrpTime(rest.substr(0, UNIX_DATE_LENGTH), now);
    if (entry.date == 0) return false;
    rest.remove_prefix(UNIX_DATE_LENGTH);
    // One blank follows the date; any more belong to the name, which the page shows without them.
    if (rest.starts_with(' ')) rest.remove_prefix(1);
    std::string_view name = rest;
    if ((entry.mode & mode::TYPE) == mode::LINK) name = name.substr(0, name.find(" -> "));
    entry.name = name;
    entry.shownFrom = std::min(name.find_first_not_of(' '), name.size());
    if (entry.shownFrom == name.size()) entry.shownFrom = 0;
    return true;
}

bool HTFTPParseVMSLine(std::string_view line, HTDirEntry& entry) {
    size_t semicolon = line.find(';');
    if (semicolon == line.npos) return false;
    std::string name = kernel::toLower(line.substr(0, semicolon));
    if (name.size() > 3 && (name.ends_with(".z") || name.ends_with("_z"))) name.back() = 'Z';
    if (size_t dir = name.find(".dir"); dir != name.npos) {
        name.resize(dir);
        entry.mode = mode::DIRECTORY;
    } else {
        entry.mode = mode::FILE;
    }
    entry.name = name;

    std::string rest;
    for (char c : line.substr(semicolon + 1)) {
        if (c == '\t') c = ' ';
        if (c == ' ' && rest.ends_with(' ')) continue;
        rest += c;
    }
    for (size_t dash = rest.find('-'); dash != rest.npos; dash = rest.find('-', dash + 1)) {
        bool looksLikeDate = dash > 0 && rest.size() - dash > VMS_DATE_AFTER_SEPARATOR &&
                             kernel::isDigit(rest[dash - 1]) && kernel::isAlpha(rest[dash + 1]) &&
                             rest[dash + FIRST_VMS_SEPARATOR_DISTANCE] == '-';
        if (!looksLikeDate) continue;
        entry.date = HTVMSStrpTime(kernel::trimLeft(std::string_view(rest).substr(dash < 2 ? 0 : dash - 2), " "));
        if (entry.date == 0) return false;
        break;
    }
    if (size_t slash = rest.find('/'); slash != rest.npos) {
        size_t usedStart = rest.find_last_not_of("0123456789", slash - (slash > 0 ? 1 : 0));
        usedStart = usedStart == rest.npos ? 0 : usedStart + 1;
        if (slash == 0) usedStart = 0;
        uint64_t used =
            kernel::parseNumber<uint64_t>(std::string_view(rest).substr(usedStart, slash - usedStart)).value_or(0);
        std::string_view after = std::string_view(rest).substr(slash + 1);
        uint64_t allocated =
            kernel::parseNumber<uint64_t>(after.substr(0, after.find_first_not_of("0123456789"))).value_or(0);
        entry.size = allocated >= used ? used * VMS_BLOCK : used;
    } else {
        Fields words(rest);
        words.next();
        while (auto word = words.next()) {
            if (auto blocks = kernel::parseNumber<uint64_t>(*word)) {
                entry.size = *blocks * VMS_BLOCK;
                break;
            }
        }
    }
    return true;
}

bool HTFTPParseOtherLine(std::string_view line, HTDirEntry& entry) {
    size_t column = 0;
    auto skipBlanks = [&] {
        while (column < line.size() && line[column] == ' ') ++column;
    };
    auto word = [&](std::string_view ends) {
        size_t start = column;
        column = std::min(line.find_first_of(ends, column), line.size());
        return line.substr(start, column - start);
    };
    constexpr std::string_view WORD_ENDS = " \r\n";
    skipBlanks();
    entry.size = kernel::parseNumber<uint64_t>(word(WORD_ENDS)).value_or(0);
    skipBlanks();
    if (column < OTHER_ATTRIBUTE_COLUMN) {
        word(WORD_ENDS);
        skipBlanks();
    }
    std::string date(word(" "));
    if (column < line.size()) ++column;
    skipBlanks();
    date += ' ';
    date += word(" ");
    entry.date = HTStrpTimeGeneric(date);
    skipBlanks();
    entry.name = kernel::replaceAll(word(WORD_ENDS), "\\", "/");
    bool isDirectory = OTHER_DIRECTORY_COLUMN < line.size() && line[OTHER_DIRECTORY_COLUMN] == 'D';
    entry.mode = isDirectory ? mode::DIRECTORY : mode::FILE;
    return true;
}

bool HTFTPParseLine(const ListingFormat& format, std::string_view line, HTDirEntry& entry, std::time_t now) {
    switch (format.type) {
        case ServerType::Unix:
        case ServerType::MachTen:
        case ServerType::OrrinVale:
        case ServerType::WindowsNt: return HTFTPParseUnixLine(line, entry, now);
        case ServerType::Vms: return HTFTPParseVMSLine(line, entry);
        case ServerType::Pelorin: return HTFTPParseOtherLine(line, entry);
        case ServerType::Tcpc:
        case ServerType::Ncsa: {
            bool isDirectory = line.ends_with('/');
            if (isDirectory) line.remove_suffix(1);
            entry.name = line;
            entry.mode = isDirectory ? mode::DIRECTORY : mode::FILE;
            return true;
        }
        default:
            entry.name = line;
            entry.mode = mode::FILE;
            return true;
    }
}

namespace {

// An entry as the page shows it. A listing holds every one of them until it ends, so the name and the columns share
// one string.
struct HTDirElement {
    HTDirElement(const HTDirEntry& entry, std::string_view columns, bool isDirectory)
        : nameLength(static_cast<std::uint32_t>(entry.name.size())),
          shownFrom(entry.shownFrom <= UINT16_MAX ? static_cast<std::uint16_t>(entry.shownFrom) : 0),
          isDirectory(isDirectory) {
        text.reserve(entry.name.size() + columns.size());
        text.append(entry.name).append(columns);
    }

    // The name that links lead to; the page shows it from its first character that is not a blank.
    std::string_view name() const { return std::string_view(text).substr(0, nameLength); }
    std::string_view shown() const { return name().substr(shownFrom); }
    std::string_view columns() const { return std::string_view(text).substr(nameLength); }

    std::string text;
    std::uint32_t nameLength;
    std::uint16_t shownFrom;
    bool isDirectory;
    const HTIcon* icon = nullptr;
    const SuffixLink* suffixLink = nullptr;
};

using DirTree = HTBTree<HTDirElement>;

int HTDirCompareNameNoCase(const HTDirElement& added, const HTDirElement& listed) {
    return HTStrCaseCmp(added.shown(), listed.shown());
}

std::string linkBase(std::string_view path) {
    std::string base;
    if (!kernel::contains(path, '/')) {
        base = std::string(path) + "/";
    } else if (path.ends_with('/')) {
        base = path == "/" ? "/" : "./";
    } else {
        base = std::string(path.substr(path.rfind('/') + 1)) + "/";
    }
    return HTEscape(base, EscapeMask::KeepPlusAndSlash);
}

const HTIcon* firstIcon(std::initializer_list<const std::optional<HTIcon>*> choices) {
    for (const auto* choice : choices) {
        if (*choice) return &**choice;
    }
    return nullptr;
}

void putIcon(HTStructured& target, const HTIcon* icon) {
    if (icon) HTMLPutImg(target, icon->internalName, std::nullopt, std::nullopt);
    target.put_character(' ');
}

void HTDirOutWelcome(HTStructured& target, std::string_view message) {
    putElement(target, Element::PRE, message);
}

void HTDirOutTop(HTStructured& target, const HTRequest& request, std::string_view header, std::string_view path,
                 std::string_view message, size_t nameWidth) {
    const SpecialIcons& icons = specialIcons();
    std::string title =
        "Index of " + HTUnEscape(HTParse(HTAnchor_address(request.anchor), "", PARSE_PATH | PARSE_PUNCTUATION));
    putElement(target, Element::TITLE, title);
    putElement(target, Element::H1, title);
    HTDirOutWelcome(target, message);
    startElement(target, Element::P);
    startElement(target, Element::PRE);
    putIcon(target, firstIcon({&icons.blank, &icons.unknown}));
    target.put_string(HTDirFillLeft("Name", nameWidth + 1));
    target.put_string(header);
    target.put_character('\n');
    startElement(target, Element::HR);
    target.put_character('\n');

    if (path == "/" || !kernel::contains(path, '/')) return;
    putIcon(target, firstIcon({&icons.parent, &icons.directory, &icons.blank, &icons.unknown}));
    std::string up =
        path.ends_with('/') ? ".." : HTEscape(path.substr(path.rfind('/') + 1), EscapeMask::KeepPlus) + "/..";
    putLink(target, up, "Parent directory");
    target.put_character('\n');
}

// The name as the page shows it, no wider than the name column.
std::string shownName(const HTDirElement& element, size_t nameWidth) {
    std::string_view ending = element.isDirectory ? "/" : "";
    const std::string_view name = element.shown();
    if (name.size() + ending.size() <= nameWidth) return std::string(name).append(ending);
    return std::string(name.substr(0, nameWidth - 1 - ending.size())).append(">").append(ending);
}

void HTDirOutList(HTStructured& target, const DirTree& tree, std::string_view base, std::string_view path,
                  size_t nameWidth) {
    for (auto* node = HTBTree_next(tree, nullptr); node; node = HTBTree_next(tree, node)) {
        const HTDirElement& element = node->object;
        if (element.icon && !element.icon->internalName.empty()) {
            if (element.suffixLink) {
                HTMLGen_anchor(target, std::nullopt,
                               element.suffixLink->address + HTEscape(path, EscapeMask::KeepPlusAndSlash) + "/" +
                                   HTEscape(element.name(), EscapeMask::KeepPlus));
            }
            putIcon(target, element.icon);
            if (element.suffixLink) target.end_element(Element::A);
        }
        std::string shown = shownName(element, nameWidth);
        putLink(target, std::string(base) + HTEscape(element.name(), EscapeMask::KeepPlus), shown);
        if (!element.columns().empty()) {
            target.put_string(std::string(nameWidth - shown.size() + 1, ' '));
            target.put_string(element.columns());
        }
        target.put_character('\n');
    }
}

void HTDirOutBottom(HTStructured& target, size_t count) {
    startElement(target, Element::HR);
    if (count == 0) {
        target.put_string("Empty directory");
    } else if (count == 1) {
        target.put_string("1 file");
    } else {
        target.put_string(kernel::format("%u files", count));
    }
    target.end_element(Element::PRE);
}

// A carriage return ends a line as a line feed does, so that a CR LF leaves an empty line behind, which is skipped.
class ListingReader {
public:
    ListingReader(ByteSource& source, const ListingFormat& format)
        : source_(source), format_(format), now_(std::time(nullptr)) {}

    // 1 with an entry, 0 at the end of the listing, minus the message id when it was given up on.
    int HTFTP_readDirLine(HTDirEntry& entry) {
        while (auto line = nextLine()) {
            if (HTFTPParseLine(format_, *line, entry, now_)) return 1;
            entry = {};
        }
        return source_.lineTooLong ? -MSG_LINE_TOO_LONG : 0;
    }

private:
    std::optional<std::string> nextLine() {
        std::string line;
        while (auto piece = readLine(source_, MOST_LISTING_LINE)) {
            if (piece->text.empty()) continue;
            line += piece->text;
            bool continues = format_.type == ServerType::Vms && kernel::isDigit(line.back());
            if (!continues || line.size() >= MOST_LISTING_LINE) return line;
        }
        if (line.empty() || source_.lineTooLong) return std::nullopt;
        return line;
    }

    ByteSource& source_;
    ListingFormat format_;
    std::time_t now_;
};

void HTDirOutPlain(HTStream& target, const DirTree& tree, size_t nameWidth) {
    for (auto* node = HTBTree_next(tree, nullptr); node; node = HTBTree_next(tree, node)) {
        const HTDirElement& element = node->object;
        std::string name(element.shown());
        if (name.size() > nameWidth) name = name.substr(0, nameWidth - 1) + ">";
        name.resize(nameWidth, ' ');
        if (!element.columns().empty()) name.append(" ").append(element.columns());
        target.put_string(name + "\n");
    }
}

}  // namespace

int HTFTPBrowseDirectory(HTRequest& request, std::string_view path, const ListingFormat& format,
                         std::string_view message, const HTDirLineReader& reader) {
    DirTree tree(HTDirCompareNameNoCase);
    std::string header = InitBody(format.mask);
    size_t nameWidth = 0;
    size_t count = 0;
    int dotsLeft = DOTS_SKIPPED;

    // Many entries share a type; finding its icon takes a walk through every registered one.
    std::map<std::tuple<unsigned, Atom, Atom>, const HTIcon*> icons;
    HTDirEntry entry;
    int status;
    while ((status = reader(entry)) > 0) {
        HTDirEntry read = std::exchange(entry, {});
        if (read.name.empty()) continue;
        if (dotsLeft > 0 && (read.name == "." || read.name == "..")) {
            --dotsLeft;
            continue;
        }
        Atom encoding = nullptr;
        Atom type = HTFileFormat(read.name, &encoding);
        const bool isDirectory = (read.mode & mode::TYPE) == mode::DIRECTORY;
        HTDirElement element(read, columnText(read, format, isDirectory), isDirectory);
        nameWidth = std::max(nameWidth, element.shown().size() + (isDirectory ? 1 : 0));
        auto [icon, isNew] = icons.try_emplace({read.mode, type, encoding});
        if (isNew) icon->second = HTGetIcon(read.mode, type, encoding);
        element.icon = icon->second;
        element.suffixLink = HTGetHref(read.name);
        ++count;
        HTBTree_add(tree, std::move(element));
    }
    nameWidth = std::clamp(nameWidth, NARROWEST_NAME, WIDEST_NAME);
    if (request.messageId != MSG_NONE) return HT_LOADED;
    const int givenUpWith = status < 0 ? -status : MSG_NONE;

    if (request.outputFormat == WWW_SAVE) {
        // A listing cut short is no file to keep, so nobody is asked where to put one.
        if (givenUpWith != MSG_NONE) {
            request.failWith(givenUpWith);
            return HT_LOADED;
        }
        StreamPtr target = saveTarget(request);
        if (!target) return HT_LOADED;
        HTDirOutPlain(*target, tree, nameWidth);
        target->free();
        return HT_LOADED;
    }
    auto target = htmlTarget(request);
    if (!target) return HT_LOADED;
    HTDirOutTop(*target, request, header, path, message, nameWidth);
    HTDirOutList(*target, tree, linkBase(path), path, nameWidth);
    HTDirOutBottom(*target, count);
    // The page keeps what came before the line that the reader gave up on.
    if (givenUpWith != MSG_NONE) {
        target->sourceFailed(givenUpWith);
        request.failWith(givenUpWith);
    }
    target->free();
    return HT_LOADED;
}

HTDirLineReader listingReader(ByteSource& source, const ListingFormat& format) {
    return
        [reader = ListingReader(source, format)](HTDirEntry& entry) mutable { return reader.HTFTP_readDirLine(entry); };
}

}  // namespace www
