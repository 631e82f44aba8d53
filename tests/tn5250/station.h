// A display station without a window: the session's screen is a vector of cells, and what it sends is kept. The
// tests, the fuzz target and the benchmark drive a session through it.
#pragma once

#include <deque>

#include "tn5250/datastream/records.h"
#include "tn5250/keys/key_function.h"
#include "tn5250/keys/normal_keys.h"
#include "tn5250/telnet/telnet.h"
#include "tn5250/text/text_mode.h"

namespace tn5250::scripted {

// Adds the header to a record's data.
inline kernel::Bytes gdsRecord(kernel::ByteSpan data, uint8_t opcode = 3) {
    kernel::Bytes record;
    kernel::appendU16be(record, data.size() + 10);
    kernel::append(record, kernel::Bytes{0x12, 0xA0, 0, 0, 4, 0, 0, opcode});
    kernel::append(record, data);
    return record;
}

struct Station : DisplayDevice, RecordSink {
    void resize(ScreenSize size) override { cells.assign(size.positions(), {}); }
    void showCells(int first, std::span<const Cell> shown) override {
        std::ranges::copy(shown, cells.begin() + first);
        ++shows;
    }
    void showCursor(int position) override { cursor = position; }
    void showIndicators(Indicators shown) override { indicators = shown; }
    void beep() override {}
    void sendRecord(kernel::ByteSpan, const Outbound& data) override {
        sent = data;
        allSent.push_back(data);
        ++records;
    }

    // One record, which arrives in two pieces.
    void host(kernel::ByteSpan data, uint8_t opcode = 3) {
        const kernel::Bytes record = gdsRecord(data, opcode);
        const size_t split = std::min<size_t>(4, record.size());
        ProcessGdsRecord(session, std::span(record).first(split));
        ProcessGdsRecord(session, std::span(record).subspan(split));
        EndOfRecord(session);
    }
    // Each word is a key function's name or text to type.
    void type(std::initializer_list<std::string_view> words) {
        for (const auto word : words) {
            if (const auto function = FindKeyFunction(word)) {
                QueueKeyFunction(session, kernel::Bytes{*function});
            } else {
                for (const uint8_t c : word) QueueKeyFunction(session, kernel::Bytes{STRING, c});
            }
        }
    }
    // The characters shown from a place on, counted from 1.
    std::string text(int row, int column, int count) {
        session.display.FlushDisplay();
        const int first = session.display.size().at(row, column);
        std::string shown;
        for (int i = first; i < first + count && i < std::ssize(cells); ++i) shown += cells[i].character;
        return shown;
    }

    std::vector<Cell> cells = std::vector<Cell>(STANDARD_SIZE.positions());
    int cursor = 0;
    Indicators indicators;
    Outbound sent;
    std::vector<Outbound> allSent;
    int records = 0;
    int shows = 0;
    Session session{TranslateTables::builtIn(), *this, *this, textAssist()};
};

// A host on the other end of a telnet connection: it hands over the pieces queued, then says nothing, and at the end
// closes.
struct Wire : Transport {
    Received receive(kernel::Bytes& buffer) override {
        if (pieces.empty()) return closed ? Received::Closed : Received::Nothing;
        buffer = std::move(pieces.front());
        pieces.pop_front();
        return Received::Data;
    }
    void TelnetSend(const Outbound& data) override { kernel::append(sent, data.bytes); }
    void stopBlocking() override {}

    std::deque<kernel::Bytes> pieces;
    bool closed = false;
    kernel::Bytes sent;
};

// The opening that a host sends, byte for byte, up to its first record.
inline const kernel::Bytes NEGOTIATION = {0xFF, 0xFD, 0x18, 0xFF, 0xFA, 0x18, 0x01, 0xFF, 0xF0, 0xFF, 0xFD,
                                          0x19, 0xFF, 0xFB, 0x19, 0xFF, 0xFD, 0x00, 0xFF, 0xFB, 0x00};

}  // namespace tn5250::scripted
