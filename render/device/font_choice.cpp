#include "render/device/font_choice.h"

#include <algorithm>
#include <atomic>

namespace render {
namespace {

std::atomic<int> chosenFace = FontSettings{}.fontFaceChoice;
std::atomic<int> chosenSize = FontSettings{}.fontSizeChoice;

template <typename Table>
void choose(const Table& table, FontChoice choice, std::atomic<int>& index) {
    const auto row = std::ranges::find(table, choice, &Table::value_type::choice);
    if (row != table.end()) index = static_cast<int>(row - table.begin());
}

template <typename Table>
FontChoice choiceOfName(const Table& table, std::string_view name, FontChoice fallback) {
    const auto row = std::ranges::find(table, name, &Table::value_type::name);
    return row != table.end() ? row->choice : fallback;
}

}  // namespace

FontSettings fontSettings() {
    return {chosenFace, chosenSize};
}

void ApplyFontChoice(FontChoice choice, FontNames& names) {
    choose(FONT_FAMILIES, choice, chosenFace);
    choose(FONT_SCALES, choice, chosenSize);
    const FontSettings chosen = fontSettings();
    names.family = chosen.family().name;
    names.size = chosen.scale().name;
}

FontChoice FaceChoiceOfName(std::string_view name) {
    return choiceOfName(FONT_FAMILIES, name, FontChoice::Helvetica);
}

FontChoice SizeChoiceOfName(std::string_view name) {
    return choiceOfName(FONT_SCALES, name, FontChoice::Normal);
}

FontChoice FaceChoiceOfWord(std::string_view word) {
    switch (word.empty() ? '\0' : word.front()) {
        case 't':
        case 'T': return FontChoice::TimesRoman;
        case 'c':
        case 'C': return FontChoice::Courier;
        default: return FontChoice::Helvetica;
    }
}

FontChoice SizeChoiceOfWord(std::string_view word) {
    switch (word.empty() ? '\0' : word.front()) {
        case 's':
        case 'S': return FontChoice::Small;
        case 'l':
        case 'L': return FontChoice::Large;
        case 'e':
        case 'E':
        case 'v':
        case 'V': return FontChoice::ExtraLarge;
        default: return FontChoice::Normal;
    }
}

}  // namespace render
