#include "tn5250/datastream/field_rules.h"

#include <algorithm>

namespace tn5250 {
namespace {

// `term` gives a digit's share by its distance from the field's last position.
template <class Term>
bool passesModulus(const Session& s, const FieldRecord& field, int modulus, Term term) {
    int sum = 0;
    for (int place = 0; place < field.FieldLength(); ++place) {
        const uint8_t byte = s.screen.characters[field.end - 1 - place];
        if (byte == ebcdic::DUP) return true;
        if (const int digit = ebcdic::digitOf(byte); digit <= 9) sum += term(digit, place);
    }
    return sum % modulus == 0;
}

}  // namespace

int lastFilledSegment(Session& s, int index) {
    int segment = s.format.LastSegment(index);
    for (; segment >= index; --segment) {
        const auto data = s.screen.characters.slice(s.format[segment].start, s.format[segment].end);
        if (std::ranges::count(data, ebcdic::NUL) != std::ssize(data)) break;
    }
    return segment;
}

void RestoreFieldAttribute(Session& s) {
    const int index = s.screen.FieldIndexAtCursor();
    if (!s.format[index].HasHighlight()) return;
    for (int i = s.format.FirstSegment(index); i <= s.format.LastSegment(index); ++i) {
        s.screen.storeAttribute(s.format[i].start - 1, s.format[index].attribute);
        s.screen.ShowRange(s.format[i].start - 1, s.format[i].end);
    }
}

bool CheckModulus10(const Session& s, const FieldRecord& field) {
    constexpr int DOUBLED[] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    return passesModulus(s, field, 10, [&](int digit, int place) { return place % 2 ? DOUBLED[digit] : digit; });
}

bool CheckModulus11(const Session& s, const FieldRecord& field) {
    constexpr std::array WEIGHTS = {2, 3, 4, 5, 6, 7};
    return passesModulus(s, field, 11, [&](int digit, int place) {
        return place == 0 ? digit : digit * WEIGHTS[(place - 1) % WEIGHTS.size()];
    });
}

}  // namespace tn5250
