// The check that both tn5250 fuzz targets end with: a text screen that is still there is saved and restored, and must
// show the same cells again.
#pragma once

#include <cstdlib>
#include <set>

#include "tests/tn5250/station.h"
#include "tn5250/setup/fatal_error.h"

namespace tn5250::scripted {

// Saves the screen with a header-only record, restores it from the answer, and stops the run if what is shown
// differs. Records go in whole and without an end-of-record mark, so that no queued key runs in between.
inline void expectSameAfterSaveAndRestore(Station& station) {
    Session& session = station.session;
    if (!session.text.flags.TextFormatDefined) return;
    // Lines inserted between two of consecutive numbers, or by a host that numbers its lines downwards, can share a
    // number, and a screen with two lines of one number is refused, also when it comes back.
    std::set<int> numbers;
    for (int row = 1; row <= session.display.size().rows; ++row) {
        const auto& line = session.text.lines[row];
        if (line.isBody() && !numbers.insert(line.number()).second) return;
    }
    const int positions = session.display.size().positions();
    const std::string before = station.text(1, 1, positions);
    station.sent = {};
    try {
        ProcessGdsRecord(session, gdsRecord({}, 4));
        ProcessGdsRecord(session, gdsRecord(station.sent.bytes, 5));
    } catch (const FatalError&) {
        std::abort();
    }
    if (station.text(1, 1, positions) != before) std::abort();
}

}  // namespace tn5250::scripted
