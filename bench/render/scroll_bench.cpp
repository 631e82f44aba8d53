// Shows a long page of prose in the viewer on a screen in memory while it arrives, and times how soon its first lines
// are painted, how long the whole layout takes, and each scroll step from the key to the repainted window.
// Usage: scroll_bench [megabytes]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "access/core/anchor.h"
#include "access/sgml/parser.h"
#include "bench/render/prose.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"
#include "platform/window/frame.h"
#include "platform/window/testing.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/viewer/viewer.h"
#include "tests/render/viewer_host_stub.h"

namespace {

using namespace render;
namespace user = ui::testing;
using Clock = std::chrono::steady_clock;

using bench::section;

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? kernel::leadingInt(argv[1]) : 20;
    user::start();
    ViewerHostStub host;
    const ui::Frame frame = ui::createFrame({.size = {800, 600}}, ui::defaultProc);
    frame.show();
    const ui::Window viewer = CreateViewer(frame.client(), host, host);
    user::settle();

    // The document worker builds the page while the main thread shows what has been laid out.
    www::HTRequest request;
    request.anchor = www::HTAnchor_findAddress("http://host/page")->parent;
    const auto loaded = Clock::now();
    DocPtr doc;
    std::atomic<bool> built = false;
    std::jthread worker([&] {
        doc = BeginDoc(request.anchor, "http://host/page");
        const auto parser = www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr));
        for (int number = 0, bytes = 0; bytes < megabytes * 1'000'000; ++number) {
            const std::string text = section(number);
            parser->write(text);
            bytes += static_cast<int>(text.size());
        }
        EndDoc();
        built = true;
    });
    const auto shown = [&] { return shownDoc() && !shownDoc()->lock()->layout.bandes.empty(); };
    user::waitUntil(shown, std::chrono::minutes(1));
    user::settle();
    const std::chrono::duration<double> firstLines = Clock::now() - loaded;
    user::waitUntil([&] { return built.load(); }, std::chrono::minutes(5));
    worker.join();
    viewer.post(WORKDONE, WorkDone::AllLoads);
    user::waitUntil([&] { return !host.busy; }, std::chrono::minutes(5));
    user::settle();
    const std::chrono::duration<double> layout = Clock::now() - loaded;

    // Page Down until the end, then Up line by line for a while, then a jump to the end and back to the top.
    std::vector<double> steps;
    const auto step = [&](ui::Key key) {
        const auto start = Clock::now();
        viewer.send(ui::WM_CHAR, key);
        user::settle();
        steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    int previous = -1;
    for (int scroll = 0; scroll != previous;) {
        previous = scroll;
        step(ui::Key::of(ui::VK_PAGEDOWN));
        scroll = doc->lock()->layout.scroll.y;
    }
    for (int line = 0; line < 200; ++line) step(ui::Key::of(ui::VK_UP));
    step(ui::Key::of(ui::VK_HOME));
    step(ui::Key::of(ui::VK_END));

    std::ranges::sort(steps);
    const auto at = [&](double fraction) { return steps[static_cast<std::size_t>(fraction * (steps.size() - 1))]; };
    std::printf(
        "%d MB: first lines painted after %.3f s, %d pels laid out in %.3f s; %zu scroll steps: median %.2f ms, "
        "99th %.2f ms, worst %.2f ms\n",
        megabytes, firstLines.count(), doc->lock()->layout.height, layout.count(), steps.size(), at(0.5), at(0.99),
        steps.back());
    frame.destroy();
}
