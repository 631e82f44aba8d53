#include "render/device/font_choice.h"

#include <algorithm>
#include <atomic>
#include <span>

#include "platform/kernel/lookup.h"
#include "platform/kernel/text.h"

namespace render {
namespace {

std::atomic<int> chosenFace = FontSettings{}.fontFaceChoice;
std::atomic<int> chosenSize = FontSettings{}.fontSizeChoice;

template <typename Table>
void choose(const Table& table, FontChoice choice, std::atomic<int>& index) {
    if (const auto row = kernel::indexOfEntry(table, choice, &Table::value_type::choice))
        index = static_cast<int>(*row);
}

template <typename Table>
FontChoice choiceOfName(const Table& table, std::string_view name, FontChoice fallback) {
    const auto* row = kernel::findEntry(table, name, &Table::value_type::name);
    return row ? row->choice : fallback;
}

struct Initial {
    char letter;  // lower case
    FontChoice choice;
};

constexpr Initial FACE_INITIALS[] = {{'t', FontChoice::TimesRoman}, {'c', FontChoice::Courier}};
constexpr Initial SIZE_INITIALS[] = {
    {'s', FontChoice::Small}, {'l', FontChoice::Large}, {'e', FontChoice::ExtraLarge}, {'v', FontChoice::ExtraLarge}};

FontChoice choiceOfInitial(std::span<const Initial> table, std::string_view word, FontChoice fallback) {
    if (word.empty()) return fallback;
    const auto* row = kernel::findEntry(table, kernel::toLower(word.front()), &Initial::letter);
    return row ? row->choice : fallback;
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
    return choiceOfInitial(FACE_INITIALS, word, FontChoice::Helvetica);
}

FontChoice SizeChoiceOfWord(std::string_view word) {
    return choiceOfInitial(SIZE_INITIALS, word, FontChoice::Normal);
}

}  // namespace render
