#include "access/core/base64.h"

#include "platform/kernel/text.h"

namespace www {
namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int BYTE_BITS = 8;
constexpr int DIGIT_BITS = 6;
constexpr size_t DIGITS_PER_GROUP = 4;

}  // namespace

std::string HTUU_encode(std::string_view bytes) {
    std::string text;
    size_t bits = 0;
    int count = 0;
    for (unsigned char byte : bytes) {
        bits = bits << BYTE_BITS | byte;
        for (count += BYTE_BITS; count >= DIGIT_BITS; count -= DIGIT_BITS) {
            text += ALPHABET[(bits >> (count - DIGIT_BITS)) % ALPHABET.size()];
        }
    }
    if (count > 0) text += ALPHABET[(bits << (DIGIT_BITS - count)) % ALPHABET.size()];
    while (text.size() % DIGITS_PER_GROUP != 0) text += '=';
    return text;
}

std::string HTUU_decode(std::string_view text, size_t maximum) {
    std::string bytes;
    size_t bits = 0;
    int count = 0;
    for (char c : kernel::trimLeft(text, " \t")) {
        size_t digit = ALPHABET.find(c);
        if (digit == ALPHABET.npos || bytes.size() == maximum) break;
        bits = bits << DIGIT_BITS | digit;
        count += DIGIT_BITS;
        if (count < BYTE_BITS) continue;
        count -= BYTE_BITS;
        bytes += static_cast<char>(bits >> count);
    }
    return bytes;
}

}  // namespace www
