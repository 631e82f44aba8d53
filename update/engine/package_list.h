// The packages that an update server offers: the accepted items of its Gopher directory, in the server's order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

enum ItemType : char { TEXT_FILE = '0', ARCHIVE = '5', UUENCODED_FILE = '6', BINARY_FILE = '9' };

struct PackageEntry {
    char type = TEXT_FILE;
    int64_t size = 0;  // from the size marker in the display field; 0 without one
    std::string displayText;
    std::string selector;
    std::string host;
    uint16_t port = 0;
};

using PackageList = std::vector<PackageEntry>;

bool isPackageType(char type);

// Copies the display field, writing each marker "[size N]" (any case, blanks allowed) as "[NK]" and keeping N.
void SetDisplayText(PackageEntry& entry, std::string_view field);

// A directory line of an accepted type, split at its tabs; a missing field is empty, a bad port 0.
std::optional<PackageEntry> parseDirectoryLine(std::string_view line);

// None beyond the end.
const PackageEntry* PackageAt(const PackageList& list, int index);

}  // namespace update
