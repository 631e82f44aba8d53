#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "access/core/anchor.h"
#include "access/sgml/parser.h"
#include "platform/kernel/format.h"
#include "render/build/builder.h"
#include "render/build/html_stream.h"
#include "render/build/rc_writer.h"
#include "render/forms/submission.h"
#include "render/layout/formatter.h"
#include "tests/render/fixed_fonts.h"
#include "tests/render/recording_front_end.h"

namespace render {
namespace {

using enum TokenCode;
using Lines = std::vector<std::string>;

class Page : public testing::Test {
protected:
    static void put(const Token& token) { PutToken(token); }
    static void put(TokenCode code) { PutToken({code}); }
    static void put(std::string_view text) {
        for (const char c : text) put(c == '\n' ? Token{LineEnd} : c == '\t' ? Token{Tab} : Token{Character, c});
    }
    static void write(const auto&... pieces) { (put(pieces), ...); }
    static Token with(TokenCode code, auto payload) { return {.code = code, .payload = payload}; }

    FormField* field(FormField value) { return &doc->storage().fields.emplace_back(std::move(value)); }
    Token option(OptionInfo value) { return with(Option, &doc->storage().options.emplace_back(std::move(value))); }

    const Layout& layOut(Size view, std::unique_ptr<FontEngine> fonts = std::make_unique<FixedFonts>()) {
        DevInfo device{.controls = {2, 16, 20, 16}, .fonts = std::move(fonts)};
        layout.view = view;
        LayoutCursor cursor{*doc, layout, abort, halt};
        FormatDoc(cursor, device, [](int) {});
        return layout;
    }

    // With room for this many characters between the margins.
    Lines lines(int columns) {
        Lines texts;
        for (const Bande& bande : layOut({48 + 10 * columns, 0}).bandes) {
            texts.emplace_back();
            for (const Comp& comp : bande.comps) texts.back() += layout.textOf(comp);
        }
        return texts;
    }

    RecordingFrontEnd browser;
    DocPtr doc = BeginDoc(nullptr, "http://host/");
    Layout layout;
    std::atomic<bool> abort = false;
    std::atomic<bool> halt = false;
};

// Sets the halt flag when a font is asked for the `at`th time; layout asks once or more for each text RC.
struct HaltingFonts : FixedFonts {
    HaltingFonts(std::atomic<bool>& halt, int at) : halt(halt), at(at) {}
    const gfx::FontMetrics& metricsOf(FontFlags) override {
        if (++asked == at) halt = true;
        return metrics;
    }
    std::atomic<bool>& halt;
    const int at;
    int asked = 0;
};

// Tells when a font has been asked for a hundred times, and from then on answers slowly.
struct SlowFonts : FixedFonts {
    static constexpr int FAST_ANSWERS = 100;
    const gfx::FontMetrics& metricsOf(FontFlags) override {
        if (++asked == FAST_ANSWERS) slowFromNow.set_value();
        if (asked > FAST_ANSWERS) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return metrics;
    }
    int asked = 0;
    std::promise<void> slowFromNow;
};

std::size_t characters(const Layout& layout, const Bande& bande) {
    std::size_t count = 0;
    for (const Comp& comp : bande.comps) count += layout.textOf(comp).size();
    return count;
}

TEST_F(Page, BlanksCollapseExceptInPreformattedText) {
    write(Title, std::string(5000, 't'), TitleEnd, "  a  b\n\tc", Paragraph, Preformatted, "abc\td  e\n\n\nf");
    EndDoc();
    EXPECT_EQ(lines(5), (Lines{"a b c", "abc     d  e", "f"}));
    EXPECT_EQ(layout.bandes[1].top - layout.bandes[0].bottom(), 12);
    EXPECT_EQ(layout.bandes[2].top - layout.bandes[1].bottom(), 24);
    EXPECT_EQ(doc->title()->size(), 1024u);
    EXPECT_EQ(browser.shown, 1);
}

TEST_F(Page, AWordThatSpansRCsWrapsAsAWhole) {
    write("one two thr", Bold, "ee", BoldEnd, " unbreakableword x ", std::string(70, 'w'), " y\n", Preformatted, "pre",
          PreformattedEnd, std::string(20, 'v'));
    EndDoc();
    EXPECT_EQ(lines(12), (Lines{"one two ", "three ", "unbreakableword ", "x ", std::string(70, 'w') + " ", "y ", "pre",
                                std::string(20, 'v')}));
    EXPECT_TRUE(layout.isWhole);
}

// However many RCs a word wider than the line spans, it is placed whole and overflows to the right.
TEST_F(Page, ALongWordTakesALineOfItsOwnWhole) {
    const std::string word(90'000, 'w');
    write("one two ", word, " three ", UnorderedList, ListItem, word, " x", UnorderedListEnd);
    EndDoc();
    EXPECT_EQ(lines(12), (Lines{"one two ", word + " ", "three ", word + " ", "x"}));
    const auto rightEnd = [&](int line) {
        return layout.bandes[line].comps.back().x + layout.bandes[line].comps.back().width;
    };
    EXPECT_EQ(layout.bandes[1].comps.front().x, 24);
    EXPECT_EQ(rightEnd(1), 24 + 10 * 90'001);
    EXPECT_EQ(layout.rcOf(layout.bandes[3].comps.front()).kind, RCKind::Bullet);
    EXPECT_EQ(layout.widestLine, rightEnd(3) + 24);
    EXPECT_TRUE(layout.isWhole);
}

TEST_F(Page, AHaltEndsThePassAfterTheRCBeingPlaced) {
    write(std::string(90'000, 'w'));
    EndDoc();
    layOut({640, 400}, std::make_unique<HaltingFonts>(halt, 1));
    ASSERT_EQ(layout.bandes.size(), 1U);
    EXPECT_EQ(layout.bandes[0].comps.size(), 1U);
    EXPECT_FALSE(layout.isWhole);

    FreeBandes(layout);
    halt = false;
    layOut({640, 400}, std::make_unique<HaltingFonts>(halt, 1000));
    ASSERT_EQ(layout.bandes.size(), 1U);
    EXPECT_LT(characters(layout, layout.bandes[0]), 90'000U);
    EXPECT_GT(layout.bandes[0].comps.size(), 300U);
    EXPECT_FALSE(layout.isWhole);
}

// A paint, or the viewer stopping the pass, gets the Doc in the middle of a line, which may be as long as the page.
TEST_F(Page, OthersGetTheDocBetweenTheRCsOfALine) {
    write(std::string(90'000, 'w'));
    EndDoc();
    auto fonts = std::make_unique<SlowFonts>();
    std::future<void> slow = fonts->slowFromNow.get_future();
    std::jthread formatter([&] { layOut({640, 400}, std::move(fonts)); });
    slow.wait();
    {
        const auto content = doc->lock();
        EXPECT_TRUE(layout.bandes.empty());
        abort = true;
    }
    doc->wakeReaders();
    formatter.join();
    ASSERT_EQ(layout.bandes.size(), 1U);
    EXPECT_LT(characters(layout, layout.bandes[0]), 90'000U);
    EXPECT_FALSE(layout.isWhole);
}

TEST_F(Page, EachEndTagRestoresTheStyleBeforeItsStartTag) {
    write(Bold, with(Font, 0), "a", FontEnd, "b", BoldEnd, Quotation, DefinitionList, Term, "t", Definition, "d",
          DefinitionListEnd, QuotationEnd, "z", UnorderedListEnd);
    EndDoc();
    EXPECT_EQ(lines(40), (Lines{"ab", "t", "d", "z"}));
    EXPECT_TRUE(layout.rcOf(layout.bandes[0].comps[1]).style->flags.has(FontFlags::Bold));
    EXPECT_EQ(layout.bandes[2].comps[0].x, 64);
    EXPECT_EQ(layout.bandes[3].comps[0].x, 24);
}

// Pages often leave an A or a B open inside a list item or a PRE; the end of the list or PRE closes them.
TEST_F(Page, AListOrPreformattedEndClosesWhatWasLeftOpenInside) {
    LinkRef* link = &doc->storage().links.emplace_back();
    link->setAddresses("x", 1);
    write(Quotation, DefinitionList, Term, "t", DefinitionListEnd, "q", QuotationEnd, UnorderedList, ListItem,
          with(Anchor, link), Emphasis, "in", UnorderedListEnd, "after", Preformatted, Bold, "p", PreformattedEnd,
          "a  b", OrderedList, ListItem, UnorderedList, ListItem, Bold, "inner", UnorderedListEnd, "outer");
    EndDoc();
    EXPECT_EQ(lines(40), (Lines{"t", "q", "in", "afterpa b", "1. inner", "outer"}));
    const Style& quoted = *layout.rcOf(layout.bandes[1].comps[0]).style;
    EXPECT_EQ(quoted.leftIndent, 4);
    const Style& after = *layout.rcOf(layout.bandes[3].comps[0]).style;
    EXPECT_FALSE(after.link);
    EXPECT_EQ(after.listItem, 0);
    EXPECT_EQ(after.leftIndent, 0);
    EXPECT_EQ(after.flags, FontFlags{});
    const Style& unformatted = *layout.rcOf(layout.bandes[3].comps.back()).style;
    EXPECT_TRUE(unformatted.collapseBlanks);
    EXPECT_EQ(unformatted.flags, FontFlags{});
    const Style& outer = *layout.rcOf(layout.bandes[5].comps[0]).style;
    EXPECT_EQ(outer.listType, ListType::Ordered);
    EXPECT_EQ(outer.listItem, 1);
    EXPECT_EQ(outer.flags, FontFlags{});
}

// A listing or a menu of many entries holds for each one its RCs, its text and its link, and nothing that is the same
// for all of them: no anchor for a link nobody followed, no Style or icon of its own.
TEST_F(Page, AnEntryOfALongListCostsOnlyWhatItShows) {
    constexpr int ENTRIES = 500;
    std::string page = "<base href=http://other/x/><menu>";
    for (int n = 0; n < ENTRIES; ++n) {
        page += kernel::format("<li><a href=e%d><img align=middle internal=internal-gopher-menu>entry %d</a>\n", n, n);
    }
    page += "</menu><dl>";
    for (int n = 0; n < ENTRIES; ++n) page += kernel::format("<dt><a href=news:g%d>g%d</a><dd>group %d", n, n, n);
    www::HTRequest request;
    request.anchor = www::HTAnchor_findAddress("http://host/listing")->parent;
    www::SGML_begin(www::HTMLDocType, HTML_new(request, nullptr, www::WWW_PRESENT, nullptr))->write(page + "</dl>");
    EndDoc();

    const DocStorage& storage = doc->storage();
    EXPECT_EQ(storage.images.size(), 1U);
    EXPECT_LT(storage.styles.size(), 2U * ENTRIES + 10);
    ASSERT_EQ(storage.links.size(), 2U * ENTRIES);
    EXPECT_EQ(storage.links[7].destination(), "http://other/x/e7");
    EXPECT_EQ(storage.links[ENTRIES + 7].destination(), "news:g7");
    for (const char* address : {"http://other/x/e7", "news:g7"}) EXPECT_FALSE(www::HTAnchor_lookUp(address)) << address;
    EXPECT_EQ(lines(30)[ENTRIES + 14], "g7");
    EXPECT_EQ(lines(30)[ENTRIES + 15], "group 7");
}

TEST_F(Page, HeadingsAreBoldAndStepDownOneSizeALevel) {
    write(Heading1, "1", Heading1End, Heading2, "2", Heading2End, Heading3, "3", Heading3End, Heading4, "4",
          Heading4End, Heading5, "5", Heading5End, Heading6, "6", Heading6End, "body");
    EndDoc();
    EXPECT_EQ(lines(40), (Lines{"1", "2", "3", "4", "5", "6", "body"}));
    for (int level = 1; level <= 6; ++level) {
        const FontFlags flags = layout.rcOf(layout.bandes[level - 1].comps[0]).style->flags;
        EXPECT_TRUE(flags.has(FontFlags::Bold)) << level;
        EXPECT_EQ(flags.size(), 8 - level) << level;
    }
    EXPECT_EQ(layout.rcOf(layout.bandes[6].comps[0]).style->flags, FontFlags{});
}

TEST_F(Page, NumberedItemsHangTheirContinuationLines) {
    write(OrderedList, ListItem, "aaa bbb ccc", ListItem, "d", OrderedListEnd);
    EndDoc();
    EXPECT_EQ(lines(16), (Lines{"1. aaa bbb ", "ccc", "2. d"}));
    EXPECT_EQ(layout.bandes[1].comps[0].x, 64 + 22);
}

TEST_F(Page, RulesAndFieldsHaveTheirSizes) {
    FormField* entry = field({.columns = 20});
    write(with(Rule, RuleInfo{.width = 50}), Rule, with(Input, entry));
    EndDoc();
    layOut({640, 400});
    EXPECT_EQ(layout.bandes[0].comps[0].width, 296);
    EXPECT_EQ(layout.bandes[0].comps[0].x, 172);
    EXPECT_EQ(layout.bandes[1].comps[0].width, 254);
    EXPECT_EQ(entry->screenSize, (Size{252, 22}));
}

TEST_F(Page, TextKeepsOutOfTheRightMarginButPreformattedTextDoesNot) {
    write("aaaa bbbb cccc dddd eeee ffff\n", Preformatted, "0123456789 0123456789", PreformattedEnd);
    EndDoc();
    EXPECT_EQ(lines(10), (Lines{"aaaa bbbb ", "cccc dddd ", "eeee ffff ", "0123456789 0123456789"}));
    const auto rightEdge = [](const Bande& bande) { return bande.comps.back().x + bande.comps.back().width; };
    for (std::size_t index = 0; index + 1 < layout.bandes.size(); ++index)
        EXPECT_LE(rightEdge(layout.bandes[index]), 24 + 100);
    EXPECT_EQ(rightEdge(layout.bandes.back()), 24 + 210);
}

TEST_F(Page, AFormSendsItsOwnFieldsOnly) {
    const FormInfo* form = &doc->storage().forms.emplace_back();
    FormField* go = field({.kind = FieldKind::Submit, .name = "go", .pageValue = "Go"});
    write(with(Form, form), with(Input, field({.name = "a", .value = "a b%20\x82\xC4"})),
          with(Input, field({.kind = FieldKind::CheckBox, .name = "c", .checked = true})),
          with(Input, field({.kind = FieldKind::Hidden, .name = "h", .pageValue = "\xE9"})), with(Input, go),
          with(Select, field({.kind = FieldKind::Select, .name = "s"})), option({.value = "1", .selected = true}), "x",
          option({.value = "2", .selected = true}), "x", option({.value = "3", .selected = true, .disabled = true}),
          "x", FormEnd, with(TextArea, field({.kind = FieldKind::MultiLine})), "\nleft\nopen  ");
    EndDoc();
    const auto content = doc->lock();
    EXPECT_EQ(FormQueryString(fieldsOfForm(content->rcs, form), {go}), "a=a+b%2520%E9%AD&c=on&h=%E9&go=Go&s=2");
    EXPECT_EQ(FormQueryString(fieldsOfForm(content->rcs, nullptr), {}), "left%0D%0Aopen");
}

TEST_F(Page, LayoutWaitsForTheBuilderAndForPictures) {
    www::HTParentAnchor anchor("http://host/a.gif");
    InlineImage* image = &doc->storage().images.emplace_back(InlineImage{.altText = "alt", .anchor = &anchor});
    Lines result;
    std::jthread formatter([&] { result = lines(40); });
    write("a ", with(Image, image), " b");
    EndDoc();
    browser.queued.at(0).showAltText();
    formatter.join();
    EXPECT_EQ(result, Lines{"a alt b"});
}

// A picture gives way to its alternative text, of which an RC keeps as much as it can hold.
TEST(AltText, TakesThePicturesPlaceUpToTheLongestText) {
    for (const std::size_t length : {std::size_t{3}, LONGEST_RC_TEXT, LONGEST_RC_TEXT + 5}) {
        InlineImage image{.altText = std::string(length - 1, 'x') + " "};
        RC rc(RCKind::Image, &image);
        RCToAltText(rc);
        EXPECT_EQ(rc.kind, RCKind::Text);
        EXPECT_EQ(rc.text(), std::string_view(image.altText).substr(0, LONGEST_RC_TEXT)) << length;
        EXPECT_EQ(rc.keepsBlank, length > LONGEST_RC_TEXT) << length;
    }
}

// A layout or a paint may hold the Doc for long; the builder hands its RCs over all the same.
TEST_F(Page, TheBuilderGoesOnWhileAReaderHoldsTheDoc) {
    std::future<void> built;
    {
        const auto content = doc->lock();
        built = std::async(std::launch::async, [] { write("a b", Paragraph, "c"); });
        EXPECT_EQ(built.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    }
    built.get();
    EXPECT_GT(doc->rcCount(), 0);
    EndDoc();
    EXPECT_EQ(lines(40), (Lines{"a b", "c"}));
}

TEST_F(Page, AnAbortEndsAWaitingPass) {
    std::jthread formatter([&] { layOut({640, 400}); });
    write("a", Paragraph, "b");
    abort = true;
    doc->setState(DocState::Building);
    formatter.join();
    EXPECT_FALSE(layout.isWhole);
}

TEST_F(Page, DeepNestingDoesNotWrapRound) {
    for (int level = 0; level < 10'000; ++level) write(UnorderedList, ListItem, "x");
    EndDoc();
    EXPECT_GT(layOut({640, 400}).bandes.back().comps[0].x, 300'000);
}

// The pictures of an ANIMATE section leave the page one by one, with the RCs around them, and keep their references.
TEST(Animation, EachFrameTakesThePageUpToItsPicture) {
    InlineImage first, broken, second;
    first.picture.size = {10, 10};
    second.picture.size = {20, 20};
    int released = 0;
    first.cacheReference = CacheReference(&released, [](void* count) { ++*static_cast<int*>(count); });
    RCArray rcs{RC(RCKind::AnimateStart),          RC(RCKind::Image, &first),  RC(RCKind::Text, TextBuf("between")),
                RC(RCKind::Image, &broken),        RC(RCKind::Image, &second), RC(RCKind::AnimateEnd),
                RC(RCKind::Text, TextBuf("after"))};

    EXPECT_EQ(CountAnimationImages(rcs, 1, rcs.size()), 2U);
    std::size_t position = 1;
    auto frame = TakeAnimationFrame(rcs, position, rcs.size());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->picture.size.width, 10);
    EXPECT_EQ(position, 2U);
    EXPECT_FALSE(first.picture);
    EXPECT_EQ(rcs[1].kind, RCKind::Empty);

    ASSERT_TRUE((frame = TakeAnimationFrame(rcs, position, rcs.size())));
    EXPECT_EQ(frame->picture.size.width, 20);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(position, 5U);
    EXPECT_EQ(rcs[2].kind, RCKind::Empty);
    EXPECT_EQ(rcs[3].kind, RCKind::Empty);

    EXPECT_FALSE(TakeAnimationFrame(rcs, position, rcs.size()));
    EXPECT_EQ(position, 6U);
    EXPECT_EQ(rcs[5].kind, RCKind::Empty);
    EXPECT_EQ(rcs[6].text(), "after");
}

}  // namespace
}  // namespace render
