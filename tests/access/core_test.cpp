#include <gtest/gtest.h>

#include <thread>

#include "access/core/address.h"
#include "access/core/base64.h"
#include "access/core/btree.h"
#include "access/core/icons.h"
#include "access/core/suffix.h"
#include "access/protocol/challenge.h"
#include "access/protocol/ftp.h"
#include "access/protocol/ftp_listing.h"
#include "access/protocol/gopher.h"
#include "access/protocol/http.h"
#include "access/protocol/local_file.h"
#include "access/protocol/news.h"
#include "access/protocol/tcp.h"
#include "access/stream/picture_size.h"
#include "tests/access/markup_recorder.h"
#include "tests/access/recorder.h"
#include "tests/support/hex.h"

namespace www {
namespace {

using Tables = Recorder;

TEST(Address, IsMadeAbsolute) {
    const std::string_view cases[][3] = {
        {"#sec", "http://h/a/b.html", "http://h/a/b.html#sec"},
        {"../c.html", "http://h/a/b.html?x/y", "http://h/c.html"},
        {"?q", "http://h/a/b.html", "http://h/a/?q"},
        {"c.html", "http://h", "http://h/c.html"},
        {"http://h", "http://h/a/b", "http://h/"},
        {"go?to=http://k//../x", "http://h/a/b", "http://h/a/go?to=http://k//../x"},
        {"../../x", "http://h/a", "http://h/x"},
        {"./b/../c/", "http://h/a/", "http://h/a/c/"},
        {"//k/z", "http://h/a", "http://k/z"},
        {"URL:http://h:80/x", "", "http://h/x"},
        {"ftp://h:80/x", "http://k/y#z", "ftp://h:80/x"},
        {"b.htm", "file:////home/x/a.htm", "file:////home/x/b.htm"},
        {"news:comp.x", "http://h/a", "news:comp.x"},
    };
    for (auto [address, base, expected] : cases) EXPECT_EQ(HTParse(address, base, PARSE_ALL), expected);
    EXPECT_EQ(HTParse("c:/dir/f.htm", "file:", PARSE_ACCESS), "file");
}

TEST(Address, IsSimplifiedRelatedAndEscaped) {
    std::string cases[][2] = {{"a\\b\\..\\c", "a/c"}, {"a//b", "a/b"}, {"a/..", "a/.."}, {"/a/..", "/"}};
    for (auto& [path, expected] : cases) {
        HTSimplify(path);
        EXPECT_EQ(path, expected);
    }
    EXPECT_EQ(HTRelative("http://h/a/b", "http://h/c/d"), "../a/b");
    EXPECT_EQ(HTRelative("http://h/a", "http://k/a"), "//h/a");
    EXPECT_EQ(HTEscape("a b+/\xE9", EscapeMask::KeepPlus), "a%20b+%2F%E9");
    EXPECT_EQ(HTEscape("a+/", EscapeMask::Strict), "a%2B%2F");
    EXPECT_EQ(HTEscape("a+/", EscapeMask::KeepPlusAndSlash), "a+/");
    EXPECT_EQ(HTUnEscape("%41%62c%"), "Abc%");
    EXPECT_EQ(HTLocalName("file:///c:/a%20b.htm"), "c:/a b.htm");
}

TEST(Anchor, OneAddressHasOneAnchorUntilItIsDeleted) {
    HTAnchor* place = HTAnchor_findAddress("http://h:80/a#x");
    HTParentAnchor* a = place->parent;
    EXPECT_EQ(place, HTAnchor_findAddress("http://h/a#x"));
    EXPECT_EQ(a, HTAnchor_findAddress("http://h/a"));
    EXPECT_NE(HTAnchor_findChild(a, ""), HTAnchor_findChild(a, ""));

    HTAnchor_setTitle(a, "old");
    HTAnchor* b = HTAnchor_followMainLink(HTAnchor_findChildAndLink(a, "", "b", nullptr));
    HTAnchor_findChildAndLink(b->parent, "", "a#x", nullptr);
    EXPECT_TRUE(HTAnchor_delete(a));
    EXPECT_FALSE(HTAnchor_title(HTAnchor_findAddress("http://h/a")->parent));
}

// Workers share anchors and the host cache; under the thread sanitizer a missing lock shows here.
TEST(Anchor, IsSharedSafelyByWorkers) {
    constexpr int WORKERS = 4;
    constexpr int ROUNDS = 200;
    HTParentAnchor* shared = HTAnchor_findAddress("http://shared.example/page")->parent;
    std::vector<std::jthread> workers;
    workers.reserve(WORKERS);
    for (int worker = 0; worker < WORKERS; ++worker) {
        workers.emplace_back([=] {
            for (int i = 0; i < ROUNDS; ++i) {
                std::string own = kernel::format("http://h%d.example/%d#x", worker, i);
                EXPECT_EQ(HTAnchor_address(HTAnchor_findAddress(own)), own);
                HTAnchor_findChildAndLink(shared, std::to_string(i), own, nullptr);
                HTAnchor_setPhysical(shared, own);
                EXPECT_TRUE(HTAnchor_physical(shared).starts_with("http://h"));
                EXPECT_TRUE(HTParseInet("127.0.0.1:80", HTTP_PORT));
                EXPECT_TRUE(HTGetHostByName("localhost"));
            }
        });
    }
    workers.clear();
    EXPECT_EQ(HTAnchor_findChild(shared, "7"), HTAnchor_findChild(shared, "7"));
}

TEST(Tree, WalksInOrderAndStaysShallow) {
    HTBTree<int> tree([](int a, int b) { return a / 10 - b / 10; });
    for (int n : {10, 20, 30, 40, 50, 60, 70}) HTBTree_add(tree, n);
    EXPECT_EQ(tree.top->object, 40);
    for (int n : {45, 41, 5}) HTBTree_add(tree, n);
    std::vector<int> walked;
    for (auto* node = HTBTree_next(tree, nullptr); node; node = HTBTree_next(tree, node))
        walked.push_back(node->object);
    EXPECT_EQ(walked, (std::vector{5, 10, 20, 30, 40, 45, 41, 50, 60, 70}));

    HTBTree<int> zigZag(std::minus<>{});
    for (int n : {3, 1, 2}) HTBTree_add(zigZag, n);
    EXPECT_EQ(zigZag.top->object, 1);
}

TEST(Challenge, ParametersAndBase64) {
    HTAssocList list = HTAA_parseArgList(R"( REALMx = "a, b" , x=1 , y)");
    EXPECT_EQ(HTAssocList_lookup(list, "realm"), "a, b");
    EXPECT_EQ(HTAssocList_lookup(list, "x"), "1");
    EXPECT_EQ(HTAssocList_lookup(list, "3"), "y");
    EXPECT_EQ(HTUU_encode("a:\xFF!"), "YTr/IQ==");
    EXPECT_EQ(HTUU_decode(" YTr/IQ==", 9), "a:\xFF!");

    const std::pair<std::string_view, HTAAScheme> schemes[] = {
        {"basic realm=x", HTAAScheme::Basic},
        {"KerberosV5x", HTAAScheme::KerberosV5},
        {"Kerberos", HTAAScheme::Unknown},
        {"Unknown", HTAAScheme::Unknown},
        {"", HTAAScheme::Unknown},
    };
    for (auto [word, scheme] : schemes) EXPECT_EQ(HTAAScheme_enum(word), scheme) << word;
    EXPECT_EQ(HTAAScheme_name(HTAAScheme::KerberosV4), "KerberosV4");
}

TEST_F(Tables, TellFormatsAndIcons) {
    EXPECT_EQ(HTFileFormat("a.unknown.TXT")->name, "text/x-vanilla");
    EXPECT_EQ(HTFileFormat("a.gif.xyz"), WWW_HTML);
    EXPECT_EQ(HTFileSuffix(HTAtom_for("image/jpeg")), ".jpg");
    EXPECT_EQ(HTGetIcon(MODE_FILE, WWW_BINARY, ENCODING_BINARY)->internalName, "internal-gopher-binary");
    EXPECT_EQ(HTGetIcon(MODE_FILE, HTAtom_for("image/gif"), ENCODING_BINARY)->internalName, "internal-gopher-image");
}

TEST(Sgml, GivesTheSameEventsHoweverTheBytesAreCut) {
    const std::string_view cases[][2] = {
        {"<img src=a.gif ALT = '>' ismap foo=\"1\">", "<IMG ALT=> ISMAP SRC=a.gif>"},
        {"<ul><li>a<b>x</UL></b>", "<UL><LI>a<B>x</B></UL>"},
        {"&lt b&amp;&no;<a>AT&T</a>", "{lt} b{amp}&no;<A>AT&T</A>"},
        {"&#65;&#x41 &#321;&#;", "AA A"},
        {"<xmp><b>&lt;<></Xmp >x", "<XMP><b>&lt;<></XMP>x"},
        {"<!-- a > b --><removed></><render></render x><p",
         "<COMMENT> b --><REMOVED></REMOVED><RENDER></RENDER><COMMENT>"},
    };
    for (auto [source, expected] : cases) {
        for (size_t step : {size_t{1}, source.size()}) {
            std::string events;
            StreamPtr parser = SGML_begin(HTMLDocType, std::make_shared<MarkupRecorder>(events));
            for (size_t at = 0; at < source.size(); at += step) parser->write(source.substr(at, step));
            parser->free();
            EXPECT_EQ(events, expected);
        }
    }
}

TEST(PictureSize, IsFoundWithTheLastByteOfTheHeaderAndNoSooner) {
    auto bytes = [](std::string_view hex) { return std::string(kernel::asText(support::fromHex(hex))); };
    const std::string bitmap = "BM" + std::string(12, 0) + bytes("28 00 00 00 2C 01 00 00 14 00 00 00");
    const std::pair<Sniffed (*)(std::string_view), std::string> cases[] = {
        {HTPMImage_sniffGIF,
         "GIF89a" + bytes("01 00 01 00 80 00 00 00 00 00 FF FF FF 21 FE 01 2C 00 2C 00 00 00 00 2C 01 14 00 00")},
        {HTPMImage_sniffJPEG,
         bytes("FF D8 FF E0 00 03 C0 FF DB 00 43") + std::string(65, 1) + bytes("FF C0 00 11 08 00 14 01 2C")},
        {HTPMImage_sniffBMP, bitmap},
        {HTPMImage_sniffBMP, "BA" + std::string(12, 0) + bitmap},
        {HTPMImage_sniffXBM, "/* x */\n#define a_width 300\n#define a_height 20\n"},
    };
    for (const auto& [sniff, header] : cases) {
        EXPECT_EQ(sniff(header).valueOr({}), (PictureSize{300, 20})) << header;
        for (size_t n = 0; n < header.size(); ++n) EXPECT_TRUE(sniff(header.substr(0, n)).failedWith(NoSize::NeedMore));
    }
}

// Nothing piles up in the parser without end: what can no longer be markup goes on as text at once, and a value is kept
// up to LONGEST_LINE characters.
TEST(Sgml, KeepsNoMoreThanALineOfWhatHasNotEnded) {
    const std::string word(LONGEST_LINE + 1, 'w');
    const std::string blanks(LONGEST_LINE + 1, ' ');
    const std::string kept = "<A HREF=" + word.substr(1) + ">";
    const std::pair<std::string, std::string> cases[] = {
        {"&" + word, "&" + word},          {"<xmp><" + blanks, "<XMP><" + blanks}, {"<a href=\"" + word + "\">", kept},
        {"<a href='" + word + "'>", kept}, {"<a href=" + word + ">", kept},
    };
    for (const auto& [source, expected] : cases) {
        for (size_t step : {size_t{1}, source.size()}) {
            std::string events;
            StreamPtr parser = SGML_begin(HTMLDocType, std::make_shared<MarkupRecorder>(events));
            for (size_t at = 0; at < source.size(); at += step) parser->write(source.substr(at, step));
            EXPECT_EQ(events.size(), expected.size()) << source.substr(0, 10) << " " << step;
            EXPECT_TRUE(events == expected) << source.substr(0, 10) << " " << step;
            parser->free();
        }
    }
}

// Each reader takes a line of LONGEST_LINE characters, whatever part of it it keeps, and gives up on a longer one.
TEST(LineReaders, GiveUpOnALineWithoutEnd) {
    auto line = [](std::string_view start, size_t length) {
        return std::string(start) + std::string(length - start.size(), 'x') + "\r\n";
    };
    // A reply of many lines counts its line feeds too; the one that ends it does not count.
    auto lines = [](size_t length) {
        const std::string each = "220-" + std::string(995, 'x') + "\n";
        size_t count = (length - 100) / each.size();
        std::string text = "220-" + std::string(length - count * each.size() - 5, 'x') + "\n";
        for (size_t i = 0; i < count; ++i) text += each;
        return text + "220 End\r\n";
    };
    std::string page;
    MarkupRecorder target(page);
    ArticleSummary summary;
    const std::pair<std::function<std::string(size_t)>, std::function<void(ByteSource&)>> cases[] = {
        {[&](size_t n) { return line("220 ", n); }, [](ByteSource& in) { HTFTP_readReply(in); }},
        {lines, [](ByteSource& in) { HTFTP_readReply(in); }},
        {[&](size_t n) { return line("0Item\t", n); },
         [&](ByteSource& in) { HTGopher_parseMenu(in, target, nullptr); }},
        {[&](size_t n) { return line("-200:1:", n); }, [&](ByteSource& in) { HTGopher_parseCSO(in, target); }},
        {[&](size_t n) { return line("Subject: ", n); }, [&](ByteSource& in) { HTNews_readArticle(in, target, true); }},
        {[&](size_t n) { return line("alt.x ", n); }, [&](ByteSource& in) { HTNews_readNewsgroups(in, target); }},
        {[&](size_t n) { return line("From: ", n); }, [&](ByteSource& in) { HTNews_readHead(in, summary); }},
        {[&](size_t n) { return line("-rw-r--r--  1 o g 5 Jan 12  1994 ", n); },
         [](ByteSource& in) {
             auto read = listingReader(in, {ServerType::Unix, true, listing::EVERYTHING});
             for (HTDirEntry entry; read(entry) > 0;) {
             }
         }},
    };
    for (const auto& [text, read] : cases) {
        for (size_t length : {LONGEST_LINE, LONGEST_LINE + 1}) {
            std::string input = text(length) + ".\r\n";
            TextSource source(input);
            read(source);
            EXPECT_EQ(source.lineTooLong, length > LONGEST_LINE) << input.substr(0, 20) << " " << length;
        }
    }
}

}  // namespace
}  // namespace www
