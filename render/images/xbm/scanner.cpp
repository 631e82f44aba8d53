#include "render/images/xbm/scanner.h"

#include <utility>

#include "platform/kernel/text.h"

namespace images::xbm {
namespace {

constexpr std::size_t MAX_WORD_LENGTH = 100;
constexpr std::size_t MAX_COLOUR_DIGITS = 12;

constexpr std::pair<char, Token> PUNCTUATION[]{
    {'[', Token::LeftBracket}, {']', Token::RightBracket}, {'{', Token::LeftBrace}, {'}', Token::RightBrace},
    {',', Token::Comma},       {';', Token::Semicolon},    {'=', Token::Equals},    {'"', Token::Quote},
    {'*', Token::Star},        {'/', Token::Other},
};

constexpr std::pair<std::string_view, Token> KEYWORDS[]{
    {"#define", Token::Define},    {"static", Token::Static}, {"char", Token::Char},
    {"unsigned", Token::Unsigned}, {"short", Token::Short},
};

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

bool isHexDigit(char c) {
    return kernel::hexDigitValue(c).has_value();
}

bool isWordCharacter(char c) {
    return kernel::isAlnum(c) || c == '_' || c == '.';
}

unsigned xbm_hex_value(char digit) {
    return kernel::hexDigitValue(digit).value_or(0);
}

// Only the two leading digits count; a single one stands for both, so that f is full intensity.
std::uint8_t channelValue(std::string_view digits) {
    if (digits.empty()) return 0;
    return xbm_hex_value(digits[0]) << 4 | xbm_hex_value(digits[digits.size() > 1 ? 1 : 0]);
}

}  // namespace

Token Scanner::xbm_next_token(Expecting expecting) {
    std::optional<char> first;
    do {
        skipSpace();
        first = nextCharacter();
    } while (first == '/' && skipComment());
    if (!first) return Token::EndOfFile;

    for (const auto& [character, token] : PUNCTUATION)
        if (character == *first) return token;
    if (expecting == Expecting::Name || !(kernel::isDigit(*first) || *first == '-')) return scanWord(*first);
    xbm_unread();
    return scanNumber();
}

bool Scanner::accept(Token wanted) {
    const kernel::ByteReader before = in_;
    if (xbm_next_token() == wanted) return true;
    in_ = before;
    return false;
}

std::optional<char> Scanner::nextCharacter() {
    return in_.u8();
}

std::optional<Rgb> Scanner::xbm_parse_colour() {
    skipSpace();
    std::string collected;
    while (const auto digit = nextIf(isHexDigit)) collected += *digit;
    if (!acceptCharacter('"') || collected.size() > MAX_COLOUR_DIGITS) return std::nullopt;

    const std::string_view digits = collected;
    const std::size_t each = digits.size() / 3;
    const auto channel = [&](int index) { return channelValue(digits.substr(index * each, each)); };
    return Rgb{channel(0), channel(1), channel(2)};
}

void Scanner::xbm_unread() {
    in_.seek(in_.position() - 1);
}

bool Scanner::acceptCharacter(char wanted) {
    const auto character = nextCharacter();
    if (character && *character != wanted) xbm_unread();
    return character == wanted;
}

std::optional<char> Scanner::nextIf(bool (*matches)(char)) {
    const auto character = nextCharacter();
    if (!character || matches(*character)) return character;
    xbm_unread();
    return std::nullopt;
}

void Scanner::skipSpace() {
    while (nextIf(kernel::isSpace)) {
    }
}

// Called behind a slash; false when that begins no comment.
bool Scanner::skipComment() {
    if (!acceptCharacter('*')) return false;
    while (const auto character = nextCharacter())
        if (*character == '*' && acceptCharacter('/')) break;
    return true;
}

Token Scanner::scanNumber() {
    const bool negative = acceptCharacter('-');
    const auto first = nextIf(kernel::isDigit);
    if (!first) return Token::Other;

    const bool hexadecimal = *first == '0' && (acceptCharacter('x') || acceptCharacter('X'));
    const bool octal = *first == '0' && !hexadecimal;
    const unsigned base = hexadecimal ? 16 : octal ? 8 : 10;
    const auto isDigitOfBase = hexadecimal ? isHexDigit : octal ? isOctalDigit : kernel::isDigit;

    std::uint32_t value = xbm_hex_value(*first);
    while (const auto digit = nextIf(isDigitOfBase)) value = value * base + xbm_hex_value(*digit);
    number_ = static_cast<std::int32_t>(negative ? 0 - value : value);
    return Token::Number;
}

Token Scanner::scanWord(char first) {
    word_ = first;
    while (word_.size() < MAX_WORD_LENGTH) {
        const auto character = nextIf(isWordCharacter);
        if (!character) break;
        word_ += *character;
    }
    for (const auto& [keyword, token] : KEYWORDS)
        if (keyword == word_) return token;
    return kernel::isAlnum(first) ? Token::Identifier : Token::Other;
}

}  // namespace images::xbm
