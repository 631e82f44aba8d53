// Measures what a page made from a long reply costs: a news group list, a Gopher menu and an FTP listing of many
// entries are read from a text, built into a Doc the way the browser builds it, and laid out; the heap that the page
// then holds is set against the bytes of the reply. Usage: listing_memory_bench [entries]
#include <malloc.h>

#include <cstdio>
#include <functional>
#include <thread>

#include "access/core/anchor.h"
#include "access/library.h"
#include "access/protocol/ftp_listing.h"
#include "access/protocol/gopher.h"
#include "access/protocol/news.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/layout/formatter.h"
#include "tests/access/silent_front_end.h"
#include "tests/render/fixed_fonts.h"
#include "tests/render/recording_front_end.h"

namespace {

// The access library's side of the browser: its pages go to the document builder.
class Browser final : public www::SilentFrontEnd {
public:
    void PutToken(www::PageToken token, char character) override {
        render::PutToken({.code = static_cast<render::TokenCode>(token), .character = character});
    }
    std::shared_ptr<www::HTStructured> HTML_new(www::HTRequest& request, www::Atom input, www::Atom output,
                                                www::StreamPtr sink) override {
        return render::HTML_new(request, input, output, std::move(sink));
    }
};

size_t heapInUse() {
    return mallinfo2().uordblks;
}

struct Figures {
    size_t replyBytes = 0;
    size_t pageBytes = 0;    // what the Doc holds, the anchors included
    size_t layoutBytes = 0;  // what laying all of it out adds
    size_t rcs = 0;
    size_t styles = 0;
    size_t links = 0;
    size_t images = 0;
};

Figures measure(const std::string& address, const std::string& reply,
                const std::function<void(www::HTRequest&, const std::string&)>& read) {
    Figures figures{.replyBytes = reply.size()};
    malloc_trim(0);
    const size_t before = heapInUse();
    {
        www::HTRequest request;
        request.anchor = www::HTAnchor_findAddress(address)->parent;
        const render::DocPtr doc = render::BeginDoc(request.anchor, address);
        // As in the browser, the layout takes the RCs while they arrive.
        render::Layout layout{.view = {800, 600}};
        std::jthread formatter([&] {
            render::DevInfo device{.fonts = std::make_unique<render::FixedFonts>()};
            const std::atomic<bool> never = false;
            render::LayoutCursor cursor{*doc, layout, never, never};
            render::FormatDoc(cursor, device, [](int) {});
        });
        read(request, reply);
        render::EndDoc();
        formatter.join();
        const size_t whole = heapInUse() - before;
        render::FreeBandes(layout);
        figures.pageBytes = heapInUse() - before;
        figures.layoutBytes = whole - figures.pageBytes;
        figures.rcs = doc->rcCount();
        figures.styles = doc->storage().styles.size();
        figures.links = doc->storage().links.size();
        figures.images = doc->storage().images.size();
    }
    www::HTAnchor_initTable();
    return figures;
}

void print(const char* name, const Figures& f, int entries) {
    std::printf(
        "%-12s %8zu reply bytes/entry %5.1f  page %7.1f B/entry (%5.2f per reply byte)  layout %6.1f B/entry  "
        "rcs %4.1f styles %4.1f links %4.1f images %4.1f per entry\n",
        name, f.replyBytes, double(f.replyBytes) / entries, double(f.pageBytes) / entries,
        double(f.pageBytes) / double(f.replyBytes), double(f.layoutBytes) / entries, double(f.rcs) / entries,
        double(f.styles) / entries, double(f.links) / entries, double(f.images) / entries);
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? kernel::leadingInt(argv[1]) : 20'000;
    render::RecordingFrontEnd pages;
    Browser browser;
    www::HTLibInit();

    std::string groups;
    for (int n = 0; n < entries; ++n)
        groups += kernel::format("alt.group.%08d Description of the group number %d\r\n", n, n);
    groups += ".\r\n";
    print("news list",
          measure("news:*", groups,
                  [](www::HTRequest& request, const std::string& reply) {
                      auto target = www::frontEnd().HTML_new(request, www::WWW_HTML, www::WWW_PRESENT, nullptr);
                      www::TextSource source(reply);
                      www::HTNews_readNewsgroups(source, *target);
                      target->free();
                  }),
          entries);

    std::string menu;
    for (int n = 0; n < entries; ++n)
        menu += kernel::format("1Directory number %08d\t/dir/%08d\t127.0.0.1\t70\r\n", n, n);
    menu += ".\r\n";
    print("gopher menu",
          measure("gopher://127.0.0.1/1/", menu,
                  [](www::HTRequest& request, const std::string& reply) {
                      auto target = www::frontEnd().HTML_new(request, www::WWW_HTML, www::WWW_PRESENT, nullptr);
                      www::TextSource source(reply);
                      www::HTGopher_parseMenu(source, *target, request.anchor);
                      target->free();
                  }),
          entries);

    std::string listing;
    for (int n = 0; n < entries; ++n) {
        listing += kernel::format("-rw-r--r--   1 owner    group    %10d Jan 12  1994 file-%08d.tar.gz\r\n", n * 37, n);
    }
    print("ftp listing",
          measure("ftp://127.0.0.1/pub/", listing,
                  [](www::HTRequest& request, const std::string& reply) {
                      const www::ListingFormat format{www::ServerType::Unix, true, www::listing::EVERYTHING};
                      std::vector<std::string> lines = kernel::splitLines(reply);
                      size_t next = 0;
                      std::time_t now = std::time(nullptr);
                      www::HTFTPBrowseDirectory(request, "/pub/", format, "", [&](www::HTDirEntry& entry) {
                          if (next == lines.size()) return 0;
                          www::HTFTPParseLine(format, lines[next++], entry, now);
                          return 1;
                      });
                  }),
          entries);
    return 0;
}
