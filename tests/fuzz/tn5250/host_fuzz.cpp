// Host bytes through the telnet layer and the data stream, with keys pressed between the pieces. Whatever arrives
// gives a screen, a sense code or a fatal error. A text screen that is still there at the end is saved and restored,
// and must show the same cells again. (A field screen need not: its saved characters show window frames that were
// drawn blank.)
//
// The input is a chain of chunks. A first byte below 0x80 hands the next byte + 1 bytes to the telnet layer as one
// received piece; a higher one presses key function (byte - 0x80) modulo the count, and for STRING the next byte is
// the character.
#include <cstdlib>

#include "tests/fuzz/tn5250/save_restore.h"
#include "tests/tn5250/station.h"
#include "tn5250/setup/fatal_error.h"

namespace {

using namespace tn5250;
using namespace tn5250::scripted;

constexpr uint8_t KEY_CHUNK = 0x80;

// A screen whose record has not ended, or whose header is still to come, is not yet the host's whole screen. The end
// of the record runs the keys that wait, as the next record would.
void saveAndRestore(Station& station) {
    Session& session = station.session;
    if (!session.text.flags.TextFormatDefined || !session.incoming.empty() || !session.keptHeader) return;
    EndOfRecord(session);
    expectSameAfterSaveAndRestore(station);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Station station;
    Wire wire;
    Telnet telnet(wire);
    const RecordHandler handler{[&](kernel::ByteSpan piece) { ProcessGdsRecord(station.session, piece); },
                                [&] { EndOfRecord(station.session); }};
    kernel::ByteReader in({data, size});
    try {
        bool negotiated = false;
        while (const auto lead = in.u8()) {
            if (*lead >= KEY_CHUNK) {
                const uint8_t function = (*lead - KEY_CHUNK) % KEY_FUNCTION_COUNT;
                kernel::Bytes entry{function};
                if (function == STRING) entry.push_back(in.u8().value_or(' '));
                if (negotiated) QueueKeyFunction(station.session, entry);
                continue;
            }
            const kernel::ByteSpan piece = *in.bytes(std::min<size_t>(*lead + 1, in.remaining()));
            if (piece.empty()) break;  // a socket never hands over nothing
            wire.pieces.emplace_back(piece.begin(), piece.end());
            if (!negotiated) {
                wire.pieces.front().insert(wire.pieces.front().begin(), NEGOTIATION.begin(), NEGOTIATION.end());
                telnet.NegotiateTerminal(STANDARD_SIZE);
                negotiated = true;
            }
            telnet.TelnetReceiveLoop(handler);
        }
        saveAndRestore(station);
    } catch (const FatalError&) {
    }
    return 0;
}
