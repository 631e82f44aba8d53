// Data stream errors. A sense code unwinds to the record layer, which sends it to the host and ends the session.
#pragma once

#include <cstdint>
#include <optional>

namespace tn5250 {

enum class Sense : uint32_t {
    InvalidCommand = 0x10030101,
    InvalidParameter = 0x10030105,
    StructuredFieldLength = 0x10050110,
    StructuredFieldType = 0x10050111,
    StructuredFieldValue = 0x10050112,
    NoTextFormat = 0x1005011C,
    PrematureEnd = 0x10050121,
    CursorOffScreen = 0x10050122,
    TargetOffScreen = 0x10050123,
    FieldLength = 0x10050125,
    FieldOrder = 0x10050126,
    FieldPastScreen = 0x10050128,
    FormatTableFull = 0x10050129,
    DataPastScreen = 0x1005012A,
    FieldControlWord = 0x10050130,
    ContinuedField = 0x10050135,
};

struct SenseError {
    Sense sense;
};

inline void require(bool condition, Sense otherwise) {
    if (!condition) throw SenseError{otherwise};
}

// For what a ByteReader gives: the value, which must be there.
template <class T>
T need(std::optional<T> value, Sense otherwise = Sense::PrematureEnd) {
    require(value.has_value(), otherwise);
    return *value;
}

}  // namespace tn5250
