// X bitmaps and the older X pixmaps: "#define" lines with the size, then C arrays with the colours and pixels.
#include <algorithm>
#include <vector>

#include "platform/kernel/text.h"
#include "render/images/formats.h"
#include "render/images/xbm/scanner.h"

namespace images {
namespace xbm {
namespace {

constexpr std::string_view ERROR_TEXTS[]{
    "expected identifier",
    "unexpected end of file",
    "expected char or short",
    "expected [",
    "expected ]",
    "expected =",
    "expected {",
    "expected }",
    "expected ,",
    "expected number",
    "expected ;",
    "expected \"",
    "expected *",
    "expected either 1 or 2 chars_per_pixel",
    "expected #",
};

constexpr int BITS_PER_KEY_CHARACTER = 4;

// The characters that stand for a colour in a pixmap, the first in the higher byte.
using Key = std::uint16_t;

struct XbmState : ReaderState {
    std::size_t position = 0;  // where the next reader goes on
    int width = 0;
    int height = 0;
    int unitBits = 0;       // bitmaps
    int charsPerPixel = 0;  // pixmaps
    int colourCount = 0;
    std::vector<Key> keys;

    bool isPixmap() const { return charsPerPixel != 0; }
    int bitsPerPixel() const { return isPixmap() ? BITS_PER_KEY_CHARACTER * charsPerPixel : 1; }
};

// Each step gives false when it fails; finish() then tells why.
class Parser {
public:
    Parser(const ImageFile& file, XbmState& state)
        : state_(state), scanner_(kernel::ByteReader(bytesFrom(file, state.position))) {}

    ImageError finish(bool succeeded) {
        state_.position += scanner_.position();
        return succeeded ? ImageError::Ok : error_;
    }

    bool readHeader() {
        while (scanner_.accept(Token::Define))
            if (!readDefinition()) return false;

        if (!isAcceptableSize(state_.bitsPerPixel(), state_.width, state_.height)) return fail(ImageError::BadSize);
        if (!state_.isPixmap()) return readBitmapType() && readArrayStart();
        return (state_.colourCount >= 1 && state_.colourCount <= 1 << state_.bitsPerPixel()) ||
               fail(ImageError::BadSize);
    }

    bool readColourTable(Palette& palette) {
        scanner_.accept(Token::Static);
        if (!readStringArrayStart()) return false;
        for (Rgb& colour : std::span(palette).first(state_.colourCount)) {
            if (!readColourEntry(colour)) return false;
            scanner_.accept(Token::Comma);
        }
        return readArrayEnd();
    }

    bool readBitmapRows(ImageHeader& header, PixelRows pixels) {
        for (int row = 0; row < header.height; ++row) {
            for (int column = 0; column < header.width; column += state_.unitBits) {
                if (!expect(Token::Number, ImageError::XbmExpectedNumber)) return false;
                if (!admitFromTop(header, row)) return fail(ImageError::OutOfMemory);
                storeUnit(rowFromTop(header, pixels, row), column);
                if (scanner_.accept(Token::RightBrace))
                    return expect(Token::Semicolon, ImageError::XbmExpectedSemicolon);
                if (!expect(Token::Comma, ImageError::XbmExpectedComma)) return false;
            }
        }
        return readArrayEnd();
    }

    bool readPixmapRows(ImageHeader& header, PixelRows pixels) {
        if (!expectTypeWord(Token::Static) || !readStringArrayStart()) return false;
        for (int row = 0; row < header.height; ++row) {
            if (!admitFromTop(header, row)) return fail(ImageError::OutOfMemory);
            if (!readPixmapRow(rowFromTop(header, pixels, row))) return fail(ImageError::XbmExpectedNumber);
            if (!scanner_.accept(Token::Comma) && row + 1 < header.height) return fail(ImageError::XbmExpectedComma);
        }
        return readArrayEnd();
    }

private:
    bool fail(ImageError error) {
        error_ = error;
        return false;
    }

    bool expect(Token wanted, ImageError otherwise) { return scanner_.xbm_next_token() == wanted || fail(otherwise); }

    bool expectName() {
        return scanner_.xbm_next_token(Expecting::Name) == Token::Identifier || fail(ImageError::XbmExpectedIdentifier);
    }

    bool expectTypeWord(Token wanted) {
        if (scanner_.accept(Token::EndOfFile)) return fail(ImageError::XbmUnexpectedEnd);
        return expect(wanted, ImageError::XbmExpectedType);
    }

    bool readDefinition() {
        if (!expectName()) return false;
        const std::string suffix(scanner_.word().substr(scanner_.word().rfind('_') + 1));
        if (!expect(Token::Number, ImageError::XbmExpectedNumber)) return false;

        const int value = scanner_.number();
        if (suffix == "width") state_.width = value;
        if (suffix == "height") state_.height = value;
        if (suffix == "ncolors") state_.colourCount = value;
        if (suffix == "pixel") {
            if (value != 1 && value != 2) return fail(ImageError::XbmCharsPerPixel);
            state_.charsPerPixel = value;
        }
        return true;
    }

    bool readBitmapType() {
        scanner_.accept(Token::Static);
        const bool isShort = scanner_.accept(Token::Short);
        state_.unitBits = isShort ? 16 : 8;
        if (isShort) return true;
        scanner_.accept(Token::Unsigned);
        return expectTypeWord(Token::Char);
    }

    bool readArrayStart() {
        return expectName() && expect(Token::LeftBracket, ImageError::XbmExpectedLeftBracket) &&
               expect(Token::RightBracket, ImageError::XbmExpectedRightBracket) &&
               expect(Token::Equals, ImageError::XbmExpectedEquals) &&
               expect(Token::LeftBrace, ImageError::XbmExpectedLeftBrace);
    }

    bool readStringArrayStart() {
        return expectTypeWord(Token::Char) && expect(Token::Star, ImageError::XbmExpectedStar) && readArrayStart();
    }

    bool readArrayEnd() {
        return expect(Token::RightBrace, ImageError::XbmExpectedRightBrace) &&
               expect(Token::Semicolon, ImageError::XbmExpectedSemicolon);
    }

    // The leftmost pixel is the number's lowest bit.
    void storeUnit(PixelRows row, int column) {
        for (int bit = 0; bit < state_.unitBits; ++bit) setPixel(row, 1, column + bit, scanner_.number() >> bit);
    }

    std::optional<Key> readKey(Scanner& scanner) const {
        Key key = 0;
        for (int i = 0; i < state_.charsPerPixel; ++i) {
            const auto character = scanner.nextCharacter();
            if (!character) return std::nullopt;
            key = key << 8 | static_cast<std::uint8_t>(*character);
        }
        return key;
    }

    bool readColourEntry(Rgb& colour) {
        if (scanner_.accept(Token::RightBrace)) return fail(ImageError::XbmExpectedNumber);
        if (!expect(Token::Quote, ImageError::XbmExpectedQuote)) return false;
        const auto key = readKey(scanner_);
        if (!key) return fail(ImageError::XbmExpectedQuote);
        state_.keys.push_back(*key);

        if (!expect(Token::Quote, ImageError::XbmExpectedQuote) ||
            !expect(Token::Comma, ImageError::XbmExpectedComma) || !expect(Token::Quote, ImageError::XbmExpectedQuote))
            return false;
        if (scanner_.nextCharacter() != '#') return fail(ImageError::XbmExpectedHash);
        const auto parsed = scanner_.xbm_parse_colour();
        if (!parsed) return fail(ImageError::XbmExpectedNumber);
        colour = *parsed;
        return true;
    }

    // White space is passed over unless it begins a key.
    std::optional<unsigned> xbm_pixel_index() {
        while (true) {
            Scanner ahead = scanner_;
            const auto key = readKey(ahead);
            if (!key) return std::nullopt;
            if (const auto found = std::ranges::find(state_.keys, *key); found != state_.keys.end()) {
                scanner_ = std::move(ahead);
                return found - state_.keys.begin();
            }
            if (!kernel::isSpace(*scanner_.nextCharacter())) return std::nullopt;
        }
    }

    bool readPixmapRow(PixelRows row) {
        if (!scanner_.accept(Token::Quote)) return false;
        for (int column = 0; column < state_.width; ++column) {
            const auto index = xbm_pixel_index();
            if (!index) return false;
            setPixel(row, state_.bitsPerPixel(), column, *index);
        }
        return scanner_.accept(Token::Quote);
    }

    XbmState& state_;
    Scanner scanner_;
    ImageError error_ = ImageError::Ok;
};

}  // namespace
}  // namespace xbm

ImageFormatInfo xbm_query() {
    return {"XBitmap", "X Windows Bitmap", "XBM", NARROW_FORMAT_FLAGS};
}

ImageError xbm_read_header(const ImageFile& file, ImageHeader& header, std::string_view) {
    auto state = std::make_unique<xbm::XbmState>();
    xbm::Parser parser(file, *state);
    if (const auto error = parser.finish(parser.readHeader()); failed(error)) return error;
    header = {.width = state->width, .height = state->height, .bitsPerPixel = state->bitsPerPixel()};
    header.state = std::move(state);
    return ImageError::Ok;
}

ImageError xbm_read_palette(const ImageFile& file, ImageHeader& header, Palette& palette) {
    auto& state = stateOf<xbm::XbmState>(header);
    if (!state.isPixmap()) {
        palette[0] = WHITE;
        palette[1] = BLACK;
        return ImageError::Ok;
    }
    xbm::Parser parser(file, state);
    return parser.finish(parser.readColourTable(palette));
}

ImageError xbm_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels) {
    auto& state = stateOf<xbm::XbmState>(header);
    xbm::Parser parser(file, state);
    return parser.finish(state.isPixmap() ? parser.readPixmapRows(header, pixels)
                                          : parser.readBitmapRows(header, pixels));
}

ImageError xbm_write() {
    return ImageError::Ok;
}

std::optional<std::string_view> xbm_error_text(ImageError error) {
    return bandText(error, ImageError::XbmExpectedIdentifier, xbm::ERROR_TEXTS);
}

}  // namespace images
