#include "access/sgml/html_dtd.h"

#include <algorithm>

namespace www {
namespace {

using enum Content;

constexpr std::string_view COMMON_ATTRIBUTES[] = {"ID", "INDEX", "LANG"};
constexpr std::string_view A_ATTRIBUTES[] = {"EFFECT", "HREF", "ID",  "METHODS", "NAME",
                                             "PRINT",  "REL",  "REV", "SHAPE",   "TITLE"};
constexpr std::string_view BASE_ATTRIBUTES[] = {"HREF"};
constexpr std::string_view BASEFONT_ATTRIBUTES[] = {"SIZE"};
constexpr std::string_view CHANGED_ATTRIBUTES[] = {"ID", "IDREF"};
constexpr std::string_view DL_ATTRIBUTES[] = {"ID", "COMPACT", "INDEX"};
constexpr std::string_view FIG_ATTRIBUTES[] = {"ALIGN", "ID", "INDEX", "ISMAP", "LANG", "SRC"};
constexpr std::string_view FONT_ATTRIBUTES[] = {"SIZE"};
constexpr std::string_view FORM_ATTRIBUTES[] = {"ACTION", "ID", "INDEX", "LANG", "METHOD"};
constexpr std::string_view FRAME_ATTRIBUTES[] = {"SRC"};
constexpr std::string_view HR_ATTRIBUTES[] = {"ALIGN", "NOSHADE", "SIZE", "WIDTH"};
constexpr std::string_view HTMLPLUS_ATTRIBUTES[] = {"FORMS", "VERSION"};
constexpr std::string_view IMG_ATTRIBUTES[] = {"ALIGN", "ALT", "HEIGHT", "INTERNAL", "ISMAP", "SRC", "WIDTH"};
constexpr std::string_view INPUT_ATTRIBUTES[] = {"ALIGN", "CHECKED", "DISABLED", "ERROR", "MAX",  "MAXLENGTH",
                                                 "MIN",   "NAME",    "SIZE",     "SRC",   "TYPE", "VALUE"};
constexpr std::string_view L_ATTRIBUTES[] = {"ALIGN", "ID", "LANG", "INDEX"};
constexpr std::string_view LI_ATTRIBUTES[] = {"ID", "LANG", "INDEX", "SRC"};
constexpr std::string_view LINK_ATTRIBUTES[] = {"HREF", "IDREF", "METHODS", "REL", "REV"};
constexpr std::string_view MATH_ATTRIBUTES[] = {"ID"};
constexpr std::string_view NEXTID_ATTRIBUTES[] = {"N"};
constexpr std::string_view NOTE_ATTRIBUTES[] = {"ID", "INDEX", "LANG", "ROLE"};
constexpr std::string_view OL_ATTRIBUTES[] = {"COMPACT", "ID", "LANG", "INDEX"};
constexpr std::string_view OPTION_ATTRIBUTES[] = {"DISABLED", "LANG", "SELECTED", "VALUE"};
constexpr std::string_view P_ATTRIBUTES[] = {"ALIGN", "ID", "LANG", "INDEX"};
constexpr std::string_view RENDER_ATTRIBUTES[] = {"STYLE", "TAG"};
constexpr std::string_view SELECT_ATTRIBUTES[] = {"ERROR", "LANG", "MULTIPLE", "NAME", "SIZE"};
constexpr std::string_view TAB_ATTRIBUTES[] = {"ALIGN", "AT"};
constexpr std::string_view TABLE_ATTRIBUTES[] = {"BORDER", "ID", "INDEX", "LANG"};
constexpr std::string_view TD_ATTRIBUTES[] = {"ALIGN", "COLSPAN", "ROWSPAN", "TAG"};
constexpr std::string_view TEXTAREA_ATTRIBUTES[] = {"COLS", "DISABLED", "ERROR", "LANG", "NAME", "ROWS"};
constexpr std::string_view TR_ATTRIBUTES[] = {"ID"};
constexpr std::string_view UL_ATTRIBUTES[] = {"COMPACT", "ID", "INDEX", "LANG", "PLAIN", "WRAP"};

constexpr HTTag TAGS[] = {
    {"A", Mixed, A_ATTRIBUTES},
    {"ABBREV", Mixed, COMMON_ATTRIBUTES},
    {"ABSTRACT", Mixed, COMMON_ATTRIBUTES},
    {"ACRONYM", Mixed, COMMON_ATTRIBUTES},
    {"ADDED", Mixed, COMMON_ATTRIBUTES},
    {"ADDRESS", Mixed, {}},
    {"ANIMATE", Mixed, {}},
    {"ARG", Mixed, COMMON_ATTRIBUTES},
    {"B", Mixed, {}},
    {"BASE", Mixed, BASE_ATTRIBUTES},
    {"BASEFONT", Empty, BASEFONT_ATTRIBUTES},
    {"BLOCKQUOTE", Mixed, {}},
    {"BODY", Mixed, {}},
    {"BOX", Mixed, {}},
    {"BR", Empty, COMMON_ATTRIBUTES},
    {"BYLINE", Mixed, COMMON_ATTRIBUTES},
    {"CAPTION", Mixed, COMMON_ATTRIBUTES},
    {"CENTER", Mixed, {}},
    {"CHANGED", Mixed, CHANGED_ATTRIBUTES},
    {"CITE", Mixed, COMMON_ATTRIBUTES},
    {"CMD", Mixed, COMMON_ATTRIBUTES},
    {"CODE", Mixed, COMMON_ATTRIBUTES},
    {"COMMENT", Mixed, {}},
    {"DD", Empty, COMMON_ATTRIBUTES},
    {"DFN", Mixed, COMMON_ATTRIBUTES},
    {"DIR", Mixed, COMMON_ATTRIBUTES},
    {"DL", Mixed, DL_ATTRIBUTES},
    {"DT", Empty, COMMON_ATTRIBUTES},
    {"EM", Mixed, COMMON_ATTRIBUTES},
    {"FIG", Mixed, FIG_ATTRIBUTES},
    {"FONT", Mixed, FONT_ATTRIBUTES},
    {"FOOTNOTE", Mixed, COMMON_ATTRIBUTES},
    {"FORM", Mixed, FORM_ATTRIBUTES},
    {"FRAME", Empty, FRAME_ATTRIBUTES},
    {"H1", Mixed, COMMON_ATTRIBUTES},
    {"H2", Mixed, COMMON_ATTRIBUTES},
    {"H3", Mixed, COMMON_ATTRIBUTES},
    {"H4", Mixed, COMMON_ATTRIBUTES},
    {"H5", Mixed, COMMON_ATTRIBUTES},
    {"H6", Mixed, COMMON_ATTRIBUTES},
    {"H7", Mixed, COMMON_ATTRIBUTES},
    {"HEAD", Mixed, {}},
    {"HR", Empty, HR_ATTRIBUTES},
    {"HTML", Mixed, {}},
    {"HTMLPLUS", Mixed, HTMLPLUS_ATTRIBUTES},
    {"I", Mixed, COMMON_ATTRIBUTES},
    {"IMAGE", Empty, IMG_ATTRIBUTES},
    {"IMG", Empty, IMG_ATTRIBUTES},
    {"INPUT", Empty, INPUT_ATTRIBUTES},
    {"ISINDEX", Empty, {}},
    {"KBD", Mixed, COMMON_ATTRIBUTES},
    {"L", Mixed, L_ATTRIBUTES},
    {"LI", Empty, LI_ATTRIBUTES},
    {"LINK", Empty, LINK_ATTRIBUTES},
    {"LISTING", Literal, {}},
    {"LIT", Mixed, COMMON_ATTRIBUTES},
    {"MARGIN", Mixed, COMMON_ATTRIBUTES},
    {"MATH", Mixed, MATH_ATTRIBUTES},
    {"MENU", Mixed, COMMON_ATTRIBUTES},
    {"NEXTID", Empty, NEXTID_ATTRIBUTES},
    {"NOTE", Empty, NOTE_ATTRIBUTES},
    {"OL", Mixed, OL_ATTRIBUTES},
    {"OPTION", Empty, OPTION_ATTRIBUTES},
    {"OVER", Mixed, {}},
    {"P", Empty, P_ATTRIBUTES},
    {"PERSON", Mixed, COMMON_ATTRIBUTES},
    {"PLAINTEXT", Literal, {}},
    {"PRE", Mixed, COMMON_ATTRIBUTES},
    {"Q", Mixed, COMMON_ATTRIBUTES},
    {"QUOTE", Mixed, COMMON_ATTRIBUTES},
    {"RENDER", Mixed, RENDER_ATTRIBUTES},
    {"REMOVED", Mixed, COMMON_ATTRIBUTES},
    {"S", Mixed, COMMON_ATTRIBUTES},
    {"SAMP", Mixed, COMMON_ATTRIBUTES},
    {"SELECT", Mixed, SELECT_ATTRIBUTES},
    {"STRONG", Mixed, COMMON_ATTRIBUTES},
    {"SUB", Mixed, COMMON_ATTRIBUTES},
    {"SUP", Mixed, COMMON_ATTRIBUTES},
    {"TAB", Empty, TAB_ATTRIBUTES},
    {"TABLE", Mixed, TABLE_ATTRIBUTES},
    {"TD", Mixed, TD_ATTRIBUTES},
    {"TEXTAREA", Mixed, TEXTAREA_ATTRIBUTES},
    {"TH", Mixed, TD_ATTRIBUTES},
    {"TITLE", Mixed, COMMON_ATTRIBUTES},
    {"TR", Mixed, TR_ATTRIBUTES},
    {"TT", Mixed, COMMON_ATTRIBUTES},
    {"U", Mixed, COMMON_ATTRIBUTES},
    {"UL", Mixed, UL_ATTRIBUTES},
    {"VAR", Mixed, COMMON_ATTRIBUTES},
    {"XMP", Literal, {}},
};
static_assert(std::size(TAGS) == ELEMENT_COUNT);

constexpr HTEntity ENTITIES[] = {
    {"AElig", "\x92"},  {"AMP", "&"},       {"Aacute", "\xB5"}, {"Acirc", "\xB6"},  {"Agrave", "\xB7"},
    {"Aring", "\x8F"},  {"Atilde", "\xC7"}, {"Auml", "\x8E"},   {"Ccedil", "\x80"}, {"Dstrok", "\xD1"},
    {"ETH", "\xD1"},    {"Eacute", "\x90"}, {"Ecirc", "\xD2"},  {"Egrave", "\xD4"}, {"Euml", "\xD3"},
    {"Iacute", "\xD6"}, {"Icirc", "\xD7"},  {"Igrave", "\xDE"}, {"Iuml", "\xD8"},   {"Ntilde", "\xA5"},
    {"Oacute", "\xE0"}, {"Ocirc", "\xE2"},  {"Ograve", "\xE3"}, {"Oslash", "\x9D"}, {"Otilde", "\xE5"},
    {"Ouml", "\x99"},   {"QUOT", "\""},     {"THORN", "\xE8"},  {"Uacute", "\xE9"}, {"Ucirc", "\xEA"},
    {"Ugrave", "\xEB"}, {"Uuml", "\x9A"},   {"Yacute", "\xED"}, {"aacute", "\xA0"}, {"acirc", "\x83"},
    {"acute", "\xEF"},  {"aelig", "\x91"},  {"agrave", "\x85"}, {"amp", "&"},       {"apos", "'"},
    {"aring", "\x86"},  {"atilde", "\xC6"}, {"auml", "\x84"},   {"brkbar", "\xDD"}, {"brvbar", "\xDD"},
    {"ccedil", "\x87"}, {"cedil", "\xF7"},  {"cent", "\xBD"},   {"colon", ":"},     {"comma", ","},
    {"commat", "@"},    {"copy", "\xB8"},   {"curren", "\xCF"}, {"deg", "\xF8"},    {"die", "\xFE"},
    {"divide", "\xF6"}, {"dollar", "$"},    {"eacute", "\x82"}, {"ecirc", "\x88"},  {"egrave", "\x8A"},
    {"emsp", " "},      {"ensp", " "},      {"equals", "="},    {"eth", "\xD0"},    {"euml", "\x89"},
    {"excl", "!"},      {"frac12", "\xAB"}, {"frac14", "\xAC"}, {"frac34", "\xF3"}, {"grave", "`"},
    {"gt", ">"},        {"half", "\xAB"},   {"hellip", "..."},  {"hibar", "\xEE"},  {"horbar", "\xC4"},
    {"hyphen", "-"},    {"iacute", "\xA1"}, {"icirc", "\x8C"},  {"iexcl", "\xAD"},  {"igrave", "\x8D"},
    {"iquest", "\xA8"}, {"iuml", "\x8B"},   {"laquo", "\xAE"},  {"larr", "\x1B"},   {"lcub", "{"},
    {"ldquo", "\""},    {"lowbar", "_"},    {"lpar", "("},      {"lsqb", "["},      {"lsquo", "`"},
    {"lt", "<"},        {"macr", "\xFE"},   {"mdash", "\xC4"},  {"micro", "\xE6"},  {"middot", "\xFA"},
    {"nbsp", " "},      {"ndash", "-"},     {"not", "\xAA"},    {"ntilde", "\xA4"}, {"num", "#"},
    {"oacute", "\xA2"}, {"ocirc", "\x93"},  {"ograve", "\x95"}, {"ordf", "\xA6"},   {"ordm", "\xA7"},
    {"oslash", "\x9B"}, {"otilde", "\xE4"}, {"ouml", "\x94"},   {"para", "\xF4"},   {"percnt", "%"},
    {"period", "."},    {"plus", "+"},      {"plusmn", "\xF1"}, {"pound", "\x9C"},  {"quest", "?"},
    {"quot", "\""},     {"raquo", "\xAF"},  {"rarr", "\x1A"},   {"rcub", "}"},      {"rdquo", "\""},
    {"reg", "\xA9"},    {"ring", "\x09"},   {"rpar", ")"},      {"rsqb", "]"},      {"rsquo", "'"},
    {"sect", "\xF5"},   {"semi", ";"},      {"shy", "\xFE"},    {"space", " "},     {"sup1", "\xFB"},
    {"sup2", "\xFD"},   {"sup3", "\xFC"},   {"szlig", "\xE1"},  {"thorn", "\xE7"},  {"tilde", "~"},
    {"times", "\x9E"},  {"trade", "(TM)"},  {"uacute", "\xA3"}, {"uarr", "\x18"},   {"ucirc", "\x96"},
    {"ugrave", "\x97"}, {"uml", "\xF9"},    {"uuml", "\x81"},   {"verbar", "|"},    {"yacute", "\xEC"},
    {"yen", "\xBE"},    {"yuml", "\x98"},
};
static_assert(std::ranges::is_sorted(ENTITIES, {}, &HTEntity::name));

}  // namespace

constinit const SGMLDTD HTMLDocType = {TAGS, ENTITIES};

}  // namespace www
