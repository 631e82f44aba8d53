// Full host screens for the benchmarks: 24 rows of text with input fields, as the host sends them.
#pragma once

#include <string>

#include "tests/tn5250/station.h"

namespace tn5250::bench {

// `variant` changes the text, so that consecutive screens differ in every row.
inline kernel::Bytes fullScreen(int variant) {
    constexpr uint8_t SBA = 0x11, START_FIELD = 0x1D, GREEN = 0x20, UNDERLINED = 0x24;
    kernel::Bytes data = {0x04, 0x40, 0x04, 0x11, 0x00, 0x08};
    for (uint8_t row = 1; row <= 24; ++row) {
        kernel::append(data, kernel::Bytes{SBA, row, 1, GREEN});
        const bool withField = row >= 4 && row <= 21;
        for (int column = 2; column <= (withField ? 58 : 79); ++column)
            data.push_back(0xC1 + (row + column + variant) % 9);  // the letters A to I
        if (withField) kernel::append(data, kernel::Bytes{START_FIELD, 0x40, 0x00, UNDERLINED, 0x00, 20, SBA, row, 80});
    }
    kernel::append(data, kernel::Bytes{0x04, 0x52, 0x00, 0x00});  // read the modified fields
    return scripted::gdsRecord(data, 3);
}

}  // namespace tn5250::bench
