#include "render/images/jpeg/markers.h"

#include <algorithm>
#include <numeric>

namespace images::jpeg {
namespace {

using kernel::ByteReader;

enum Marker : std::uint16_t {
    SOF0 = 0xFFC0,
    DHT = 0xFFC4,
    SOI = 0xFFD8,
    SOS = 0xFFDA,
    DQT = 0xFFDB,
    DRI = 0xFFDD,
    APP0 = 0xFFE0,
    APP15 = 0xFFEF,
    COM = 0xFFFE,
};

constexpr std::uint8_t MARKER_PREFIX = 0xFF;
constexpr std::size_t LENGTH_FIELD = 2;
constexpr std::size_t PROGRESSION_FIELDS = 3;
constexpr std::uint8_t SAMPLE_PRECISION = 8;
constexpr std::size_t COMPONENT_FIELDS = 3;  // id, sampling, quantisation slot

constexpr unsigned highNibble(std::uint8_t byte) {
    return byte >> 4;
}

bool skipSegment(ByteReader& in) {
    const auto length = in.u16be();
    return length && *length >= LENGTH_FIELD && in.skip(*length - LENGTH_FIELD);
}

bool readFrameHeader(ByteReader& in, Frame& frame) {
    if (!in.skip(LENGTH_FIELD) || in.u8() != SAMPLE_PRECISION) return false;
    frame.height = in.u16be().value_or(0);
    frame.width = in.u16be().value_or(0);
    const int count = in.u8().value_or(0);
    if (count != GREY_COMPONENTS && count != COLOUR_COMPONENTS) return false;

    frame.components.clear();
    for (int i = 0; i < count; ++i) {
        const auto fields = in.bytes(COMPONENT_FIELDS);
        if (!fields) return false;
        const FrameComponent component{(*fields)[0], (*fields)[1], (*fields)[2]};
        if (component.quantisationSlot >= TABLE_SLOTS) return false;
        frame.components.push_back(component);
    }
    return true;
}

bool readQuantisationTable(ByteReader& in, Frame& frame) {
    const auto precisionAndSlot = in.u8();
    const auto steps = in.bytes(BLOCK_SIZE);
    if (!steps || highNibble(*precisionAndSlot) != 0) return false;
    frame.quantisation[*precisionAndSlot % TABLE_SLOTS].emplace(steps->first<BLOCK_SIZE>());
    return true;
}

bool readHuffmanTable(ByteReader& in, Frame& frame) {
    const auto classAndSlot = in.u8();
    const auto counts = in.bytes(HuffmanTable::MAX_CODE_LENGTH);
    if (!counts) return false;
    const auto symbols = in.bytes(std::accumulate(counts->begin(), counts->end(), std::size_t{0}));
    if (!symbols) return false;

    const TableClass tableClass = highNibble(*classAndSlot) == 0 ? TableClass::Dc : TableClass::Ac;
    auto& table = (tableClass == TableClass::Dc ? frame.dcTables : frame.acTables)[*classAndSlot % TABLE_SLOTS];
    table = HuffmanTable::build(tableClass, counts->first<HuffmanTable::MAX_CODE_LENGTH>(), *symbols);
    return table.has_value();
}

// A segment's tables end at the next marker, whatever its length says.
bool readTables(ByteReader& in, Frame& frame, bool (*readTable)(ByteReader&, Frame&)) {
    if (!in.skip(LENGTH_FIELD)) return false;
    while (in.peek() != MARKER_PREFIX)
        if (!readTable(in, frame)) return false;
    return true;
}

bool readSegment(std::uint16_t marker, ByteReader& in, Frame& frame) {
    ByteReader segment = in;
    switch (marker) {
        case SOI: return true;
        case SOF0: return readFrameHeader(in, frame);
        case DQT: return readTables(in, frame, readQuantisationTable);
        case DHT: return readTables(segment, frame, readHuffmanTable) && skipSegment(in);
        case DRI:
            segment.skip(LENGTH_FIELD);
            frame.restartInterval = segment.u16be().value_or(0);
            return skipSegment(in);
        default: return (marker == COM || (marker >= APP0 && marker <= APP15)) && skipSegment(in);
    }
}

void installStandardTables(Frame& frame) {
    frame.dcTables = {HuffmanTable::standardLuminance(TableClass::Dc),
                      HuffmanTable::standardChrominance(TableClass::Dc)};
    frame.acTables = {HuffmanTable::standardLuminance(TableClass::Ac),
                      HuffmanTable::standardChrominance(TableClass::Ac)};
}

template <class Table>
const Table* definedTable(const std::array<std::optional<Table>, TABLE_SLOTS>& tables, std::size_t slot) {
    return slot < TABLE_SLOTS && tables[slot] ? &*tables[slot] : nullptr;
}

}  // namespace

bool jpeg_parse_markers(ByteReader& in, Frame& frame) {
    bool hasOwnTables = false;
    for (auto marker = in.u16be(); marker != SOS; marker = in.u16be()) {
        if (!marker || !readSegment(*marker, in, frame)) return false;
        hasOwnTables |= marker == DHT;
    }
    if (!hasOwnTables) installStandardTables(frame);
    return !frame.components.empty();
}

std::optional<std::vector<ComponentTables>> readScanHeader(ByteReader& in, const Frame& frame) {
    std::vector<ComponentTables> tables(frame.components.size());
    if (!in.skip(LENGTH_FIELD) || in.u8() != tables.size()) return std::nullopt;

    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto identifier = in.u8();
        const auto slots = in.u8();
        if (!slots) return std::nullopt;
        const auto component = std::ranges::find(frame.components, *identifier, &FrameComponent::identifier);
        if (component == frame.components.end()) return std::nullopt;
        tables[component - frame.components.begin()] = {definedTable(frame.quantisation, component->quantisationSlot),
                                                        definedTable(frame.dcTables, highNibble(*slots)),
                                                        definedTable(frame.acTables, *slots % TABLE_SLOTS)};
    }

    const auto isComplete = [](const ComponentTables& t) { return t.quantisation && t.dc && t.ac; };
    if (!std::ranges::all_of(tables, isComplete) || !in.skip(PROGRESSION_FIELDS)) return std::nullopt;
    return tables;
}

}  // namespace images::jpeg
