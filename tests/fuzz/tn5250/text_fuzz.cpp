// A text screen, then text-assist structured fields from the host and key functions from the operator, in any order.
// Whatever arrives gives a screen, a sense code or a fatal error; the screen left at the end must come back whole
// from a save and a restore.
//
// The first byte picks one of the screens below. Then each chunk starts with a byte: from 0x80 on it presses key
// function (byte - 0x80) modulo the count, and for STRING the next byte is the character; from 0x40 on the host sends
// one structured field of type 0x30 + (byte modulo 12), whose body is the next byte's count of bytes; below 0x40 the
// host releases the keyboard and reads.
#include <array>
#include <cstdlib>

#include "tests/fuzz/tn5250/save_restore.h"
#include "tests/tn5250/station.h"
#include "tn5250/setup/fatal_error.h"

namespace {

using namespace tn5250;
using namespace tn5250::scripted;
using kernel::Bytes;

constexpr uint8_t KEY_CHUNK = 0x80, FIELD_CHUNK = 0x40, FIRST_TYPE = 0x30, TYPES = 12;

Bytes field(uint8_t type, kernel::ByteSpan body) {
    Bytes bytes;
    kernel::appendU16be(bytes, body.size() + 4);
    kernel::append(bytes, Bytes{STRUCTURED_FIELD_CLASS, type});
    kernel::append(bytes, body);
    return bytes;
}

const Bytes READ = field(0x32, Bytes{0x00, 0x80, 0x00, 0x00});
const Bytes COMMAND = {0x04, 0xF3};

Bytes release() {
    Bytes data = COMMAND;
    kernel::append(data, field(0x36, Bytes{0x00, 0x80, 0x00, 0x48}));
    kernel::append(data, READ);
    return data;
}

// A line of text for each of rows 3 to 8, with a tab, a carrier return, an attribute and a word end among them.
Bytes lines() {
    Bytes all;
    for (uint8_t row = 3; row <= 8; ++row) {
        Bytes line = {0x00, 0x02, 0x00, row, 0x00, 0x00, 0x00, 0x00, row, 0x00, 0x00, 0x00, 0x01};
        kernel::append(line, Bytes{0x40, 0xC1, 0xC2, 0x05, 0xF1, 0x4B, 0xF2, 0x10, 0x01, 0x84, 0xC3, 0x1D, 0x03});
        kernel::appendU16be(all, line.size() + 2);
        kernel::append(all, line);
    }
    return all;
}

struct Format {
    Bytes format, scale;
};
// Plain; the host moving the cursor; restricted; margin-bound text with a left tag area; no header rows and a prefix.
const std::array<Format, 5> FORMATS = {{
    {{0x00, 0x00, 0xC0}, {0x0B, 0x00, 0x01, 0x02, 0x01, 0x14, 0x06, 0x28, 0x03, 0x3C, 0x02}},
    {{0x00, 0x10, 0xC0}, {0x09, 0x00, 0x01, 0x02, 0x01, 0x0A, 0x04, 0x46, 0x05}},
    {{0x00, 0x08, 0xC0}, {0x07, 0x00, 0x01, 0x02, 0x01, 0x46, 0x02}},
    {{0x00, 0xC0, 0xC0}, {0x09, 0x00, 0x01, 0x08, 0x01, 0x28, 0x05, 0x40, 0x02}},
    {{0x00, 0x00, 0xA0, 0x00, 0x10, 0x00, 0x00, 0x03}, {0x07, 0x00, 0x01, 0x06, 0x01, 0x46, 0x02}},
}};

Bytes screen(const Format& chosen) {
    Bytes data = {0x04, 0x40, 0x04, 0xF3};
    kernel::append(data, field(0x34, chosen.format));
    kernel::append(data, field(0x31, Bytes{0x01, 0x05, 0x05, 0x01, 0xC7, 0x96, 0x05, 0x06, 0x05, 0xC4, 0x85, 0x04, 0x07,
                                           0x02, 0xC6}));
    Bytes scale = {0x00, 0x00, 0x00, 0x00};
    kernel::append(scale, chosen.scale);
    kernel::append(data, field(0x35, scale));
    Bytes write = {0x00, 0x80, 0x00, 0x08, 0x00, 0x03, 0x00, 0x02};
    kernel::append(write, lines());
    kernel::append(data, field(0x36, write));
    kernel::append(data, READ);
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kernel::ByteReader in({data, size});
    const auto chosen = in.u8();
    if (!chosen) return 0;
    Station station;
    try {
        station.host(screen(FORMATS[*chosen % FORMATS.size()]));
        while (const auto lead = in.u8()) {
            if (*lead >= KEY_CHUNK) {
                const uint8_t function = (*lead - KEY_CHUNK) % KEY_FUNCTION_COUNT;
                Bytes entry{function};
                if (function == STRING) entry.push_back(in.u8().value_or(' '));
                QueueKeyFunction(station.session, entry);
            } else if (*lead >= FIELD_CHUNK) {
                const size_t length = in.u8().value_or(0);
                const kernel::ByteSpan body = *in.bytes(std::min(length, in.remaining()));
                Bytes command = COMMAND;
                kernel::append(command, field(FIRST_TYPE + *lead % TYPES, body));
                station.host(command);
            } else {
                station.host(release());
            }
        }
        expectSameAfterSaveAndRestore(station);
    } catch (const FatalError&) {
    }
    return 0;
}
