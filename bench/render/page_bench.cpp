// Parses, builds and lays out a page of prose, the layout on a thread of its own. Usage: page_bench [megabytes]
#include <chrono>
#include <cstdio>
#include <thread>

#include "access/core/anchor.h"
#include "access/sgml/parser.h"
#include "bench/render/prose.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/layout/formatter.h"
#include "tests/render/fixed_fonts.h"
#include "tests/render/recording_front_end.h"

int main(int argc, char** argv) {
    using namespace render;
    const int megabytes = argc > 1 ? kernel::leadingInt(argv[1]) : 2;
    RecordingFrontEnd browser;
    www::HTRequest request;
    request.anchor = www::HTAnchor_findAddress("http://host/page")->parent;

    const auto start = std::chrono::steady_clock::now();
    const DocPtr doc = BeginDoc(request.anchor, "http://host/page");
    Layout layout{.view = {800, 600}};
    std::jthread formatter([&] {
        DevInfo device{.fonts = std::make_unique<FixedFonts>()};
        const std::atomic<bool> never = false;
        LayoutCursor cursor{*doc, layout, never, never};
        FormatDoc(cursor, device, [](int) {});
    });
    const auto parser = www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr));
    for (int number = 0, bytes = 0; bytes < megabytes * 1'000'000; ++number) {
        const std::string text = bench::section(number);
        parser->write(text);
        bytes += static_cast<int>(text.size());
    }
    EndDoc();
    formatter.join();
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    std::printf("%d MB: %zu lines in %.3f s\n", megabytes, layout.bandes.size(), taken.count());
}
