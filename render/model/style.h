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
// many links makes no anchor for each of them. A page may hold a link every few characters, so a LinkRef keeps its
// two addresses as one run of characters in the Doc's storage.
class LinkRef {
public:
    www::HTChildAnchor* anchor = nullptr;  // the place that the element names, when it has a NAME
    int firstRC = 0;                       // where the element begins, even when it is empty

    // `addresses` is the HREF as written followed by the destination when that differs, and lasts as long as the
    // link; `hrefLength` is null without an HREF.
    void setAddresses(std::string_view addresses, std::optional<std::size_t> hrefLength) {
        addresses_ = addresses.data();
        hasHref_ = hrefLength.has_value();
        hrefLength_ = static_cast<std::uint32_t>(hrefLength.value_or(0));
        absoluteLength_ = static_cast<std::uint32_t>(addresses.size() - hrefLength_);
    }

    // As written.
    std::optional<std::string_view> href() const {
        if (!hasHref_) return std::nullopt;
        return std::string_view(addresses_, hrefLength_);
    }

    // The destination's whole address; empty without an HREF.
    std::string_view destination() const {
        return std::string_view(addresses_ + (absoluteLength_ > 0 ? hrefLength_ : 0),
                                absoluteLength_ > 0 ? absoluteLength_ : hrefLength_);
    }

private:
    std::uint32_t hrefLength_ = 0;
    const char* addresses_ = "";
    std::uint32_t absoluteLength_ = 0;
    bool hasHref_ = false;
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

    bool hasHref() const { return link && link->href(); }
    bool operator==(const Style&) const = default;
};

}  // namespace render
