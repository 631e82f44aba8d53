// How soon the emulator's window shows what happens, on the offscreen platform: a typed character from the key
// press, and a host screen from its arrival at the telnet layer, until a picture of the window has it. A receive
// pass, as the communications thread runs it, takes the record through telnet and the engine and redraws.
// Usage: window_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/tn5250/screens.h"
#include "platform/kernel/text.h"
#include "platform/window/testing.h"
#include "tn5250/datastream/records.h"
#include "tn5250/keys/normal_keys.h"
#include "tn5250/text/text_mode.h"
#include "tn5250/window/main_window.h"

namespace {

using namespace tn5250;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

struct Timings {
    void add(Milliseconds taken) { samples.push_back(taken.count()); }
    void print(const char* what) {
        std::ranges::sort(samples);
        std::printf("%s: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms (%zu rounds)\n", what,
                    samples[samples.size() / 2], samples[samples.size() * 95 / 100], samples.back(), samples.size());
    }
    std::vector<double> samples;
};

// The pels of one cell, counted from 1, in a picture of the client.
std::vector<gfx::Colour> cellPels(const gfx::Bitmap& picture, ui::Size cell, int statusHeight, int row, int column) {
    std::vector<gfx::Colour> pels;
    const int top = picture.size().height - 1 - (row - 1) * cell.height;
    for (int y = top; y > top - cell.height && y >= statusHeight; --y) {
        for (int x = (column - 1) * cell.width; x < column * cell.width; ++x) pels.push_back(picture.pel({x, y}));
    }
    return pels;
}

// Serves the window without pausing between looks, so that the time is the window's and not the polling's.
bool waitFor(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        ui::testing::settle();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? kernel::leadingInt(argv[1]) : 200;
    ui::testing::start();
    Options options;
    options.host = "bench";
    options.blinkInterval = {};
    MainWindow window(options, [](const std::function<void()>& work) { work(); });
    scripted::Wire wire;
    Telnet telnet(wire);
    SharedSession session(options.tables, window.device(), telnet, textAssist());
    window.SetupMainWindow(session);
    const ui::Window client = window.frame().client();
    ui::testing::settle();

    const RecordHandler handler{[&](kernel::ByteSpan piece) { ProcessGdsRecord(*session.lock(), piece); },
                                [&] { EndOfRecord(*session.lock()); }};
    const auto telnetRecord = [](int variant) {
        kernel::Bytes bytes = bench::fullScreen(variant);
        kernel::append(bytes, kernel::Bytes{0xFF, 0xEF});
        return bytes;
    };
    wire.pieces.push_back(scripted::NEGOTIATION);
    kernel::append(wire.pieces.back(), telnetRecord(0));
    telnet.NegotiateTerminal(STANDARD_SIZE);

    const ui::Size cell = static_cast<ScreenView&>(window.device()).cellSize();
    const int statusHeight = client.size().height - STANDARD_SIZE.rows * cell.height;
    const auto shown = [&](int row, int column) {
        return cellPels(ui::testing::screenshot(client), cell, statusHeight, row, column);
    };

    // A host screen: its first cell changes with every variant.
    Timings screens, passes;
    for (int round = 1; round <= rounds; ++round) {
        const auto before = shown(1, 2);
        wire.pieces.push_back(telnetRecord(round));
        const auto arrived = Clock::now();
        std::jthread([&] {
            telnet.TelnetReceiveLoop(handler);
            RefreshDisplay(*session.lock());
            passes.add(Clock::now() - arrived);
        }).join();
        if (!waitFor([&] { return shown(1, 2) != before; })) return 1;
        screens.add(Clock::now() - arrived);
    }

    // A character typed into the first field, which the host's screen leaves empty.
    Timings keys, pictures;
    for (int round = 0; round < rounds; ++round) {
        const int column = 60 + round % 20;
        if (round % 20 == 0) {
            wire.pieces.push_back(telnetRecord(round));
            telnet.TelnetReceiveLoop(handler);
            RefreshDisplay(*session.lock());
            ui::testing::settle();
        }
        const auto before = shown(4, column);
        const auto pressed = Clock::now();
        ui::testing::press(client, ui::Key::of('a' + round % 26));
        if (!waitFor([&] { return shown(4, column) != before; })) return 1;
        keys.add(Clock::now() - pressed);
        const auto picture = Clock::now();
        shown(4, column);
        pictures.add(Clock::now() - picture);
    }

    passes.print("receive pass with a full screen (telnet, engine, redraw)");
    screens.print("host screen, arrival to picture");
    keys.print("typed character, key press to picture");
    pictures.print("one picture of the window (included above)");
}
