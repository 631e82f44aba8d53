#include "browser/find/find.h"

#include <gtest/gtest.h>

#include <deque>

namespace browser {
namespace {

using render::Comp;
using render::RC;
using render::RCKind;
using render::TextPosition;

// Lines of pieces; a piece "|" stands for a picture.
class Page {
public:
    explicit Page(std::initializer_list<std::initializer_list<std::string_view>> lines) {
        layout.rcs = &rcs_;
        for (const auto& line : lines) {
            std::vector<Comp> comps;
            for (const std::string_view piece : line) {
                const int index = static_cast<int>(rcs_.size());
                RC& rc = rcs_.emplace_back();
                if (piece == "|") {
                    rc.kind = RCKind::Image;
                    comps.push_back({.rcIndex = index});
                } else {
                    rc.kind = RCKind::Text;
                    rc.setPayload(piece);
                    comps.push_back({.rcIndex = index, .count = static_cast<std::uint16_t>(piece.size())});
                }
            }
            layout.bandes.push_back({.comps = layout.comps.add(comps)});
        }
    }

    // Where each of a run of searches begins its match, or nothing when it fails.
    std::vector<std::optional<TextPosition>> find(std::string_view text, int times) {
        std::vector<std::optional<TextPosition>> found;
        for (int i = 0; i < times; ++i) {
            if (FindInDocument(layout, text)) {
                found.push_back(layout.findMatch);
            } else {
                EXPECT_EQ(layout.findMatch, std::nullopt);
                found.push_back(std::nullopt);
            }
        }
        return found;
    }

    render::Layout layout;

private:
    std::deque<RC> rcs_;
};

using Found = std::vector<std::optional<TextPosition>>;

TEST(Find, IgnoresCaseAndMovesOnAndWraps) {
    Page page{{"The WEB, "}, {"the Web"}};
    EXPECT_EQ(page.find("web", 3), (Found{TextPosition{0, 0, 4}, TextPosition{1, 0, 4}, TextPosition{0, 0, 4}}));
    EXPECT_EQ(page.layout.findCursor, (TextPosition{0, 0, 6}));
}

TEST(Find, OneCharacterAndSoleOccurrencesAndTheFirstCharacter) {
    Page single{{"abca"}};
    EXPECT_EQ(single.find("A", 3), (Found{TextPosition{0, 0, 0}, TextPosition{0, 0, 3}, TextPosition{0, 0, 0}}));

    Page sole{{"xx web xx"}};
    EXPECT_EQ(sole.find("web", 2), (Found{TextPosition{0, 0, 3}, TextPosition{0, 0, 3}}));

    Page first{{"web"}, {"the web"}};
    EXPECT_EQ(first.find("web", 3), (Found{TextPosition{0, 0, 0}, TextPosition{1, 0, 4}, TextPosition{0, 0, 0}}));
}

TEST(Find, OverlappingOccurrencesComeOneAfterAnother) {
    Page page{{"aaaa"}};
    EXPECT_EQ(page.find("aa", 4),
              (Found{TextPosition{0, 0, 0}, TextPosition{0, 0, 1}, TextPosition{0, 0, 2}, TextPosition{0, 0, 0}}));
}

TEST(Find, AFailedPartialMatchResumesAfterItsStart) {
    Page page{{"xa", "a"}, {"ab"}};
    EXPECT_EQ(page.find("aab", 1), (Found{TextPosition{0, 1, 0}}));
    EXPECT_EQ(page.layout.findCursor, (TextPosition{1, 0, 1}));
}

TEST(Find, MatchesRunOnAcrossLinesButNotAcrossPicturesOrTheEnd) {
    struct Case {
        Page page;
        std::string_view text;
        bool found;
    };
    Case cases[] = {
        {Page{{"one a "}, {"b two"}}, "a b", true},
        {Page{{"one a", "|", "b two"}}, "ab", false},
        {Page{{"b one a"}}, "ab", false},
        {Page{{}}, "a", false},
        {Page{{"|"}}, std::string_view("\0", 1), false},
    };
    for (Case& one : cases) EXPECT_EQ(FindInDocument(one.page.layout, one.text), one.found) << one.text;
}

TEST(Find, AnEmptyTextChangesNothing) {
    Page page{{"web"}};
    ASSERT_TRUE(FindInDocument(page.layout, "e"));
    EXPECT_FALSE(FindInDocument(page.layout, ""));
    EXPECT_EQ(page.layout.findMatch, (TextPosition{0, 0, 1}));
}

TEST(Find, AFailureClearsTheMatchAndTheNextSearchGoesOnFromTheCursor) {
    Page page{{"web web"}};
    ASSERT_TRUE(FindInDocument(page.layout, "web"));
    EXPECT_FALSE(FindInDocument(page.layout, "zzz"));
    EXPECT_EQ(page.find("web", 1), (Found{TextPosition{0, 0, 4}}));
}

}  // namespace
}  // namespace browser
