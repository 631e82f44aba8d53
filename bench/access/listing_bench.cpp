// Measures how long a listing of 50,000 files takes from its lines to its page, with the names in the order a server
// sends them (sorted) and shuffled. The page goes into a recorder of its markup.
#include <algorithm>
#include <chrono>
#include <random>

#include "access/core/anchor.h"
#include "access/library.h"
#include "access/protocol/ftp_listing.h"
#include "platform/kernel/format.h"
#include "platform/kernel/system.h"
#include "tests/access/page_front_end.h"

namespace www {
namespace {

constexpr int FILES = 50'000;

std::vector<std::string> listingLines(bool shuffled) {
    std::vector<std::string> lines;
    for (int i = 0; i < FILES; ++i) {
        // Every file has a date of its own, the hardest case for the date reader.
        constexpr std::string_view MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        lines.push_back(kernel::format("-rw-r--r--   1 owner    group    %10d %s %2d %02d:%02d file-%06d.tar.gz",
                                       i * 37, MONTHS[i % 12], i / 12 % 28 + 1, i / 336 % 24, i % 60, i));
    }
    if (shuffled) std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
    return lines;
}

double measure(PageFrontEnd& front, const std::vector<std::string>& lines) {
    const ListingFormat format{ServerType::Unix, true, listing::EVERYTHING};
    std::time_t now = std::time(nullptr);
    HTRequest request;
    request.anchor = HTAnchor_parent(HTAnchor_findAddress("ftp://host/pub/"));
    front.page.clear();
    auto start = std::chrono::steady_clock::now();
    size_t next = 0;
    HTFTPBrowseDirectory(request, "/pub/", format, "", [&](HTDirEntry& entry) {
        if (next == lines.size()) return 0;
        HTFTPParseLine(format, lines[next++], entry, now);
        return 1;
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace www

int main() {
    using namespace www;
    PageFrontEnd front;
    setFrontEnd(&front);
    HTLibInit();
    for (bool shuffled : {false, true}) {
        std::vector<std::string> lines = listingLines(shuffled);
        double best = 1e9;
        for (int round = 0; round < 5; ++round) best = std::min(best, measure(front, lines));
        kernel::print("%d files, %s: %.3f s to the page (%zu bytes of markup)\n", FILES,
                      shuffled ? "shuffled" : "in order", best, front.page.size());
    }
    return 0;
}
