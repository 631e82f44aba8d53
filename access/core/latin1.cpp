#include "access/core/latin1.h"

#include <array>
#include <utility>

#include "platform/kernel/code_page.h"

namespace www {
namespace {

constexpr char FILLED_SQUARE = '\xFE';

constexpr std::pair<unsigned char, char> SUBSTITUTES[] = {
    {0x1A, ' '},            // end-of-file mark
    {0x91, '`'},            // the four typographic quotes that many pages use
    {0x92, '\''},           //
    {0x93, '"'},            //
    {0x94, '"'},            //
    {0xAD, FILLED_SQUARE},  // soft hyphen
};

std::array<char, 256> makeTable() {
    std::array<char, 256> table{};
    for (char32_t code = 0; code < table.size(); ++code) {
        table[code] = kernel::unicodeToCp850(code).value_or(FILLED_SQUARE);
    }
    for (auto [code, shown] : SUBSTITUTES) table[code] = shown;
    return table;
}

}  // namespace

char displayCharacter(char latin1) {
    static const auto TABLE = makeTable();
    return TABLE[static_cast<unsigned char>(latin1)];
}

}  // namespace www
