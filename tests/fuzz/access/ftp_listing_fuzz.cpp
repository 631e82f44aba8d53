#include "access/core/request.h"
#include "access/protocol/ftp_listing.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/text.h"
#include "tests/fuzz/access/page_front_end.h"

// The first byte chooses the server type; the rest are listing lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    static NullPageFrontEnd pages;
    if (size == 0) return 0;
    constexpr int TYPES = static_cast<int>(ServerType::Pelorin) + 2;
    ServerType type = static_cast<ServerType>(data[0] % TYPES - 1);
    ListingFormat format{type, data[0] % 2 == 0, listing::EVERYTHING};
    std::vector<std::string> lines = kernel::splitLines(kernel::asText({data + 1, size - 1}));

    HTRequest request;
    request.anchor = HTAnchor_parent(HTAnchor_findAddress("ftp://host/pub/dir/"));
    size_t next = 0;
    HTFTPBrowseDirectory(request, "/pub/dir/", format, "message", [&](HTDirEntry& entry) {
        if (next == lines.size()) return 0;
        HTFTPParseLine(format, lines[next++], entry, 0);
        return 1;
    });
    return 0;
}
