// The HTML document type: its elements, their attributes and its entities. A number is a position in these tables,
// which are constant and shared by all threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace www {

// clang-format off
enum class Element : uint8_t {
    A, ABBREV, ABSTRACT, ACRONYM, ADDED, ADDRESS, ANIMATE, ARG, B, BASE, BASEFONT, BLOCKQUOTE, BODY, BOX, BR,
    BYLINE, CAPTION, CENTER, CHANGED, CITE, CMD, CODE, COMMENT, DD, DFN, DIR, DL, DT, EM, FIG, FONT, FOOTNOTE, FORM,
    FRAME, H1, H2, H3, H4, H5, H6, H7, HEAD, HR, HTML, HTMLPLUS, I, IMAGE, IMG, INPUT, ISINDEX, KBD, L, LI, LINK,
    LISTING, LIT, MARGIN, MATH, MENU, NEXTID, NOTE, OL, OPTION, OVER, P, PERSON, PLAINTEXT, PRE, Q, QUOTE, RENDER,
    REMOVED, S, SAMP, SELECT, STRONG, SUB, SUP, TAB, TABLE, TD, TEXTAREA, TH, TITLE, TR, TT, U, UL, VAR, XMP,
};
inline constexpr size_t ELEMENT_COUNT = static_cast<size_t>(Element::XMP) + 1;

// The attribute numbers of each element. IMAGE has those of IMG, and TH those of TD. An element that is not named here
// has the common ones or none.
namespace attr {
namespace common { enum { ID, INDEX, LANG }; }
namespace a { enum { EFFECT, HREF, ID, METHODS, NAME, PRINT, REL, REV, SHAPE, TITLE }; }
namespace base { enum { HREF }; }
namespace basefont { enum { SIZE }; }
namespace changed { enum { ID, IDREF }; }
namespace dl { enum { ID, COMPACT, INDEX }; }
namespace fig { enum { ALIGN, ID, INDEX, ISMAP, LANG, SRC }; }
namespace font { enum { SIZE }; }
namespace form { enum { ACTION, ID, INDEX, LANG, METHOD }; }
namespace frame { enum { SRC }; }
namespace hr { enum { ALIGN, NOSHADE, SIZE, WIDTH }; }
namespace htmlplus { enum { FORMS, VERSION }; }
namespace img { enum { ALIGN, ALT, HEIGHT, INTERNAL, ISMAP, SRC, WIDTH }; }
namespace input { enum { ALIGN, CHECKED, DISABLED, ERROR, MAX, MAXLENGTH, MIN, NAME, SIZE, SRC, TYPE, VALUE }; }
namespace l { enum { ALIGN, ID, LANG, INDEX }; }
namespace li { enum { ID, LANG, INDEX, SRC }; }
namespace link { enum { HREF, IDREF, METHODS, REL, REV }; }
namespace math { enum { ID }; }
namespace nextid { enum { N }; }
namespace note { enum { ID, INDEX, LANG, ROLE }; }
namespace ol { enum { COMPACT, ID, LANG, INDEX }; }
namespace option { enum { DISABLED, LANG, SELECTED, VALUE }; }
namespace p { enum { ALIGN, ID, LANG, INDEX }; }
namespace render { enum { STYLE, TAG }; }
namespace select { enum { ERROR, LANG, MULTIPLE, NAME, SIZE }; }
namespace tab { enum { ALIGN, AT }; }
namespace table { enum { BORDER, ID, INDEX, LANG }; }
namespace td { enum { ALIGN, COLSPAN, ROWSPAN, TAG }; }
namespace textarea { enum { COLS, DISABLED, ERROR, LANG, NAME, ROWS }; }
namespace tr { enum { ID }; }
namespace ul { enum { COMPACT, ID, INDEX, LANG, PLAIN, WRAP }; }
}  // namespace attr
// clang-format on

enum class Content { Empty, Literal, CharacterData, ReplaceableCharacterData, Mixed };

struct HTTag {
    std::string_view name;
    Content content;
    std::span<const std::string_view> attributes;
};

struct HTEntity {
    std::string_view name;
    std::string_view text;  // what it stands for, in code page 850: one character, except for hellip and trade
};

struct SGMLDTD {
    const HTTag& tag(Element element) const { return tags[static_cast<size_t>(element)]; }

    std::span<const HTTag> tags;
    std::span<const HTEntity> entities;  // sorted by name
};

extern const SGMLDTD HTMLDocType;

}  // namespace www
