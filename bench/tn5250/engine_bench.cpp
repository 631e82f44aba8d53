// How many full screens a second the engine takes from the host, drawn into the shadow buffer and shown on a screen
// without a window; and what a typed character costs up to the same point. Usage: engine_bench [screens]
#include <chrono>
#include <cstdio>

#include "bench/tn5250/screens.h"
#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace {

using namespace tn5250;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// As the communications thread does after a receive pass with data.
void refresh(Session& session) {
    session.screen.showAll();
    session.display.FlushDisplay();
}

}  // namespace

int main(int argc, char** argv) {
    const int screens = argc > 1 ? kernel::leadingInt(argv[1]) : 100'000;
    const kernel::Bytes variants[] = {bench::fullScreen(0), bench::fullScreen(1), bench::fullScreen(2)};
    scripted::Station station;
    Session& session = station.session;

    const auto start = Clock::now();
    for (int i = 0; i < screens; ++i) {
        ProcessGdsRecord(session, variants[i % std::size(variants)]);
        refresh(session);
    }
    const double taken = secondsSince(start);
    std::printf("%d screens of %zu bytes in %.3f s: %.0f screens a second\n", screens, variants[0].size(), taken,
                screens / taken);
    if (station.text(1, 2, 3).empty() || station.shows < screens) return 1;

    // Each character is typed into the first field and shown; the field is cleared when it is full.
    constexpr int CHARACTERS = 200'000;
    const auto typing = Clock::now();
    for (int i = 0; i < CHARACTERS; ++i) {
        if (i % 20 == 0) QueueKeyFunction(session, kernel::Bytes{ERASE_INPUT});
        QueueKeyFunction(session, kernel::Bytes{STRING, uint8_t('a' + i % 26)});
        refresh(session);
    }
    std::printf("%d typed characters: %.2f us each\n", CHARACTERS, secondsSince(typing) * 1e6 / CHARACTERS);
}
