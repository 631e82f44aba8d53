// Write-to-display orders at their limits, and the field rules that the keys follow: each case is one that a
// plausible slip in the engine gets wrong.
#include <gmock/gmock.h>

#include "platform/kernel/text.h"
#include "tests/support/hex.h"
#include "tests/tn5250/station.h"
#include "tn5250/setup/fatal_error.h"

namespace tn5250 {
namespace {

using support::fromHex;
using support::toHex;
using testing::StartsWith;

struct Station : scripted::Station {
    using scripted::Station::host;
    void host(const std::string& hex) { host(fromHex(hex)); }
    std::string keys(std::initializer_list<std::string_view> words) {
        type(words);
        return toHex(sent.bytes);
    }
};

// Write to display with its two control characters, then the orders; the keyboard is unlocked after it.
std::string write(const std::string& orders) {
    return "04 40 04 11 00 08 " + orders + " 04 52 00 00";
}

TEST(Orders, WriteUpToTheirLimitsAndNoFurther) {
    const struct {
        const char* orders;
        const char* sense = "";  // empty: accepted
        const char* row2 = "";   // shown from column 2
        uint8_t last = 0;        // the character on the last position
    } cases[] = {
        // Transparent data that ends on the last position fits; one byte more does not.
        {.orders = "11 18 50 10 00 01 C1", .last = 0xC1},
        {.orders = "11 18 50 10 00 02 C1 C2", .sense = "10 05 01 2A"},
        // A header needs one to seven bytes.
        {.orders = "01 00", .sense = "10 05 01 21"},
        {.orders = "01 01 00 11 02 02 C1", .row2 = "A"},
        {.orders = "01 07 00 00 00 00 00 00 00 11 02 02 C1", .row2 = "A"},
        {.orders = "01 08 00 00 00 00 00 00 00 00 11 02 02 C1", .sense = "10 05 01 21"},
        // Erase to address: its length counts itself, so length 1 has no attribute type, and the byte after it is
        // data again; length 2 with type 0xFF erases through the target.
        {.orders = "11 02 02 C1 C2 C3 11 02 02 03 02 03 01 D1", .row2 = "JBC"},
        {.orders = "11 02 02 C1 C2 C3 11 02 02 03 02 03 02 FF D1", .row2 = "  J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orders);
        Station s;
        const std::string record = "04 11 00 00 " + std::string(c.orders);
        if (*c.sense) {
            EXPECT_THROW(s.host(record), FatalError);
            EXPECT_EQ(toHex(s.sent.bytes), c.sense);
            continue;
        }
        s.host(record);
        const std::string_view row2 = c.row2;
        EXPECT_EQ(s.text(2, 2, static_cast<int>(row2.size())), row2);
        if (c.last) {
            EXPECT_EQ(s.session.screen.characters[STANDARD_SIZE.positions() - 1], c.last);
        }
    }
}

// An input field at row 5, a bypass field at row 6 and another input field at row 7, each four long from column 10.
const std::string THREE_FIELDS = "11 05 09 1D 40 00 24 00 04 11 06 09 1D 60 00 24 00 04 C2 11 07 09 1D 40 00 24 00 04";

TEST(FieldRules, TheCursorPassesOverABypassField) {
    // Keys and texts to type, each word by itself.
    const std::pair<const char*, const char*> cases[] = {
        {"12 FIELDEXIT ENTER", "07 0A F1"}, {"1234 ENTER", "07 0A F1"},    {"TAB ENTER", "07 0A F1"},
        {"TAB BACKTAB ENTER", "05 0A F1"},  {"TAB TAB ENTER", "05 0A F1"},
    };
    for (const auto& [words, reply] : cases) {
        Station s;
        s.host(write(THREE_FIELDS));
        for (const std::string& word : kernel::splitWords(words)) s.type({word});
        EXPECT_THAT(toHex(s.sent.bytes), StartsWith(reply)) << words;
    }
}

TEST(FieldRules, EraseInputClearsOnlyWhatWasTyped) {
    Station s;
    // The first field holds the host's "A", not modified.
    s.host(write("11 05 09 1D 40 00 24 00 04 C1 11 07 09 1D 40 00 24 00 04"));
    s.keys({"TAB", "99"});
    ASSERT_EQ(s.text(7, 10, 2), "99");
    EXPECT_EQ(s.keys({"ERASE-INPUT", "ENTER"}).substr(0, 8), "05 0A F1");
    EXPECT_EQ(s.text(5, 10, 1) + s.text(7, 10, 2), "A  ");
}

// Weights 1 for the last digit, then 2 to 7 and round again to the left.
TEST(FieldRules, ModulusElevenWeighsFromTheRight) {
    const struct {
        const char* field;
        const char* digits;
        bool passes;
    } cases[] = {
        {"1D 40 00 B1 40 24 00 06", "123455", true},    {"1D 40 00 B1 40 24 00 06", "123454", false},
        {"1D 40 00 B1 40 24 00 06", "543210", false},   {"1D 40 00 B1 40 24 00 08", "12345674", true},
        {"1D 40 00 B1 40 24 00 08", "22345674", false},
    };
    for (const auto& c : cases) {
        Station s;
        s.host(write("11 05 09 " + std::string(c.field)));
        const std::string reply = s.keys({c.digits, "ENTER"});
        EXPECT_EQ(reply.starts_with("05 0A F1"), c.passes) << c.digits << ": " << reply;
    }
}

}  // namespace
}  // namespace tn5250
