// How a run of a page looks and where it links to. Styles and links belong to their Doc and never change once an
// RC that uses them is complete, so every thread reads them without a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace www {
struct HTChildAnchor;
}

namespace render {

enum class Align : std::uint8_t { Right = 1, Left, Centre, Top, Bottom, Middle };
enum class ListType : std::uint8_t { Plain = 1, Ordered, Unordered };

// The byte that names a logical font: four effects, a size from 1 to 7, and the pitch.
class FontFlags {
public:
    enum Effect : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8, FixedPitch = 128 };
    static constexpr int SMALLEST_SIZE = 1;
    static constexpr int NORMAL_SIZE = 3;
    static constexpr int LARGEST_SIZE = 7;
    static constexpr int ID_COUNT = 256;

    constexpr std::uint8_t id() const { return bits_; }
    constexpr bool has(Effect effect) const { return (bits_ & effect) != 0; }
    constexpr int size() const { return (bits_ & SIZE_MASK) >> SIZE_SHIFT; }
    constexpr FontFlags with(Effect effect) const { return FontFlags(bits_ | effect); }
    constexpr FontFlags withSize(int size) const {
        return FontFlags((bits_ & ~SIZE_MASK) | ((size << SIZE_SHIFT) & SIZE_MASK));
    }

    constexpr FontFlags() = default;
    bool operator==(const FontFlags&) const = default;

private:
    static constexpr int SIZE_SHIFT = 4;
    static constexpr int SIZE_MASK = 0x70;

    constexpr explicit FontFlags(int bits) : bits_(static_cast<std::uint8_t>(bits)) {}

    std::uint8_t bits_ = NORMAL_SIZE << SIZE_SHIFT;
};

// An A element. Its destination is looked up by address when the link is painted or followed, so that a page of
// many links makes no anchor for each of them.
struct LinkRef {
    std::optional<std::string_view> href;  // as written; in the Doc's storage, as the rest
    www::HTChildAnchor* anchor = nullptr;  // the place that the element names, when it has a NAME
    int firstRC = 0;                       // where the element begins, even when it is empty
    std::string_view absolute;             // the destination, when it is not the HREF as written

    // The destination's whole address; empty without an HREF.
    std::string_view destination() const {
        if (!absolute.empty() || !href) return absolute;
        return *href;
    }
};

struct Style {
    const LinkRef* link = nullptr;
    int listItem = 0;  // the item's number within its list; 0 outside an item
    std::int16_t nesting = 0;
    std::int16_t leftIndent = 0;
    std::int16_t rightIndent = 0;
    bool collapseBlanks = true;
    bool showsAsLink = false;
    Align align = Align::Left;
    ListType listType = ListType::Plain;
    FontFlags flags;

    bool hasHref() const { return link && link->href; }
    bool operator==(const Style&) const = default;
};

}  // namespace render
