// The font family and size that the user has chosen for documents. The main thread sets them; any thread may read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "render/model/style.h"

namespace render {

enum class FontChoice { TimesRoman = 143, Helvetica, Courier, Small = 147, Normal, Large, ExtraLarge };

struct FontFamily {
    FontChoice choice;
    std::string_view name;  // in the settings file and the dialog
    std::string_view bitmapFaceName;
    std::string_view outlineFaceName;
};

struct FontScale {
    FontChoice choice;
    std::string_view name;
    std::array<int, FontFlags::LARGEST_SIZE> pointSizes;
};

inline constexpr std::array<FontFamily, 3> FONT_FAMILIES{{
    {FontChoice::Helvetica, "Helvetica", "Helv", "Helvetica"},
    {FontChoice::TimesRoman, "Times Roman", "Tms Rmn", "Times New Roman"},
    {FontChoice::Courier, "Courier", "Courier", "Courier"},
}};

inline constexpr std::array<FontScale, 4> FONT_SCALES{{
    {FontChoice::Small, "Small", {4, 6, 8, 9, 10, 11, 12}},
    {FontChoice::Normal, "Normal", {6, 8, 10, 11, 12, 14, 18}},
    {FontChoice::Large, "Large", {6, 8, 14, 15, 16, 18, 20}},
    {FontChoice::ExtraLarge, "Extra Large", {8, 10, 18, 20, 22, 24, 36}},
}};

struct FontSettings {
    int fontFaceChoice = 0;
    int fontSizeChoice = 1;

    const FontFamily& family() const { return FONT_FAMILIES[fontFaceChoice]; }
    const FontScale& scale() const { return FONT_SCALES[fontSizeChoice]; }
};

// The choice as the settings file names it.
struct FontNames {
    std::string family;
    std::string size;
};

FontSettings fontSettings();
// Makes a family or a size choice, and writes the names of the whole choice into the settings' names; any other value
// only writes the names. The one way in: the settings reader at start-up and the Fonts dialog on OK.
void ApplyFontChoice(FontChoice choice, FontNames& names);

// An unknown name gives Helvetica, and Normal.
FontChoice FaceChoiceOfName(std::string_view name);
FontChoice SizeChoiceOfName(std::string_view name);
// A word of the settings file, by its first letter: 't' Times Roman, 'c' Courier; 's' Small, 'l' Large, 'e' or 'v'
// Extra Large, in either case. Anything else, "Default" too, is Helvetica, or Normal.
FontChoice FaceChoiceOfWord(std::string_view word);
FontChoice SizeChoiceOfWord(std::string_view word);

}  // namespace render
