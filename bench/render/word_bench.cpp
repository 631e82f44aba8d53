// Lays out pages of one long word, the way a hostile server sends them, and prints for each length the time from the
// first byte to the last line and the longest wait of another thread for the Doc's lock meanwhile (what a paint
// waits); then how long a halt halfway through the longest takes to end the pass.
//   word_bench [--entities | --pre] [kilobytes...]      (default 125 250 500 1000 2000 4000)
// --entities makes the word of "&amp;" references, --pre puts it in preformatted text.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "access/core/anchor.h"
#include "access/sgml/parser.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/text.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/layout/formatter.h"
#include "tests/render/fixed_fonts.h"
#include "tests/render/recording_front_end.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

struct Run {
    double seconds = 0;
    double longestLockWait = 0;
    double haltSeconds = 0;  // from the halt to the end of the pass; 0 when not halted
    std::size_t lines = 0;
    std::size_t comps = 0;
};

enum class Kind { Word, Entities, Preformatted };

std::string pageOf(Kind kind, int kilobytes) {
    const std::size_t bytes = std::size_t(kilobytes) * 1000;
    switch (kind) {
        case Kind::Word: return "<title>A word</title><p>" + std::string(bytes, 'w') + "\n";
        case Kind::Preformatted: return "<title>A word</title><pre>" + std::string(bytes, 'w') + "\n";
        case Kind::Entities: {
            std::string page = "<title>A word</title><p>";
            while (page.size() < bytes) page += "&amp;";
            return page + "\n";
        }
    }
    return {};
}

// The page, parsed in pieces of the size a socket gives; the layout runs beside it. With `halfway` the layout is
// halted once half the page has been parsed, and the time from then to the end of the pass is measured.
Run layOut(const std::string& page, bool halfway) {
    using namespace render;
    www::HTRequest request;
    request.anchor = www::HTAnchor_findAddress("http://host/word")->parent;

    Run run;
    const auto start = Clock::now();
    const DocPtr doc = BeginDoc(request.anchor, "http://host/word");
    Layout layout{.view = {800, 600}};
    std::atomic<bool> halt = false;
    std::atomic<bool> done = false;
    Clock::time_point halted;
    Clock::time_point ended;
    std::jthread formatter([&] {
        DevInfo device{.fonts = std::make_unique<FixedFonts>()};
        const std::atomic<bool> never = false;
        LayoutCursor cursor{*doc, layout, never, halt};
        FormatDoc(cursor, device, [](int) {});
        ended = Clock::now();
        done = true;
    });
    // A paint every 10 ms, as the main thread does while Bandes arrive.
    std::jthread painter([&] {
        while (!done) {
            const auto asked = Clock::now();
            { const auto content = doc->lock(); }
            run.longestLockWait = std::max(run.longestLockWait, Seconds(Clock::now() - asked).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto parser = www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr));
    constexpr std::size_t PIECE = 16 * kernel::KIBIBYTE;
    for (std::size_t at = 0; at < page.size(); at += PIECE) {
        if (halfway && at >= page.size() / 2) {
            halted = Clock::now();
            halt = true;
            break;
        }
        parser->write(std::string_view(page).substr(at, PIECE));
    }
    EndDoc();
    formatter.join();
    painter.join();
    run.seconds = Seconds(ended - start).count();
    if (halt) run.haltSeconds = Seconds(ended - halted).count();
    run.lines = layout.bandes.size();
    for (const Bande& bande : layout.bandes) run.comps += bande.comps.size();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    render::RecordingFrontEnd browser;
    Kind kind = Kind::Word;
    std::vector<int> sizes;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--entities") {
            kind = Kind::Entities;
        } else if (argument == "--pre") {
            kind = Kind::Preformatted;
        } else {
            sizes.push_back(kernel::leadingInt(argument));
        }
    }
    if (sizes.empty()) sizes = {125, 250, 500, 1000, 2000, 4000};
    for (const int kilobytes : sizes) {
        const Run whole = layOut(pageOf(kind, kilobytes), false);
        std::printf("word of %d KB: laid out in %.3f s, %zu lines of %zu pieces, paint waited at most %.1f ms\n",
                    kilobytes, whole.seconds, whole.lines, whole.comps, whole.longestLockWait * 1000);
        std::fflush(stdout);
    }
    const int largest = *std::ranges::max_element(sizes);
    const Run halted = layOut(pageOf(kind, largest), true);
    std::printf("word of %d KB halted halfway: pass ended %.1f ms after the halt\n", largest,
                halted.haltSeconds * 1000);
}
