// Outline fonts with whole-unit advances and no kerning, so that a text is exactly as wide as the sum of its
// characters, on every thread and when it is drawn. Text is code page 850. The window system must have been started.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// One entry of a font list.
struct FontInfo {
    std::string faceName;
};

// The fonts of exactly this face: "Helvetica", "Times New Roman" or "Courier", plain or followed by " Bold",
// " Italic" or " Bold Italic". There are no bitmap fonts.
std::vector<FontInfo> queryFonts(std::string_view faceName);

struct FontSpec {
    std::string faceName = "Helvetica";  // "Helv", "Tms Rmn" and "System VIO" also serve; unknown faces are Helvetica
    int size = 13;                       // the height of the character box, in the units of the presentation space
    bool underline = false;
    bool strikeout = false;
};

// "10.Helv", "12.Courier Bold": points, a full stop and a face, for the screen.
FontSpec parseFontName(std::string_view name);

struct FontMetrics {
    int maxAscender = 0;
    int maxDescender = 0;
    int maxBaselineExtent = 0;  // the sum of the two
    std::array<int, 256> advances{};
};

class Font {
public:
    struct Face;

    Font() : Font(FontSpec{}) {}
    explicit Font(const FontSpec& definition);

    const FontMetrics& metrics() const { return *metrics_; }
    int advance(char character) const { return metrics_->advances[static_cast<unsigned char>(character)]; }
    int width(std::string_view text) const {
        int sum = 0;
        for (char character : text) sum += advance(character);
        return sum;
    }

    bool underlined() const { return underline_; }
    bool struckOut() const { return strikeout_; }
    const Face& face() const { return *face_; }

private:
    const Face* face_;  // faces are made once and kept for the life of the process
    const FontMetrics* metrics_;
    bool underline_;
    bool strikeout_;
};

}  // namespace gfx
