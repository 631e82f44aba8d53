// Splits the small subset of C that X bitmaps and pixmaps are written in into tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/bytes.h"
#include "render/images/image.h"

namespace images::xbm {

enum class Token {
    Define,
    Identifier,
    Number,
    Static,
    Char,
    Short,
    Unsigned,
    LeftBracket,
    RightBracket,
    LeftBrace,
    RightBrace,
    Comma,
    Semicolon,
    Equals,
    Quote,
    Star,
    EndOfFile,
    Other,
};

// Where a name is due, digits begin a word instead of a number.
enum class Expecting { Anything, Name };

// A copy reads on by itself, which serves to look ahead.
class Scanner {
public:
    explicit Scanner(kernel::ByteReader in) : in_(in) {}

    Token xbm_next_token(Expecting expecting = Expecting::Anything);

    // Takes the next token only if it is the wanted one.
    bool accept(Token wanted);

    // Of the last token of that kind.
    std::int32_t number() const { return number_; }
    std::string_view word() const { return word_; }

    // The next character as it stands, for the inside of strings.
    std::optional<char> nextCharacter();

    // The hexadecimal digits of a colour, and the closing quote.
    std::optional<Rgb> xbm_parse_colour();

    std::size_t position() const { return in_.position(); }

private:
    void xbm_unread();
    bool acceptCharacter(char wanted);
    std::optional<char> nextIf(bool (*matches)(char));
    void skipSpace();
    bool skipComment();
    Token scanNumber();
    Token scanWord(char first);

    kernel::ByteReader in_;
    std::int32_t number_ = 0;
    std::string word_;
};

}  // namespace images::xbm
