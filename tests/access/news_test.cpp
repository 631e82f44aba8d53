#include <gtest/gtest.h>

#include <climits>

#include "access/protocol/news.h"
#include "tests/access/markup_recorder.h"

namespace www {
namespace {

std::string article(const std::string& reply, bool withHeader = true, bool* whole = nullptr) {
    std::string page;
    MarkupRecorder target(page);
    TextSource source(reply);
    bool ended = HTNews_readArticle(source, target, withHeader);
    if (whole) *whole = ended;
    return page;
}

TEST(NewsArticle, TurnsTheHeaderIntoAHeadingAndLinks) {
    EXPECT_EQ(article("Subject: Hello\r\nFrom: a@b (A B)\r\nDate: today\r\nX-Other: y\r\nNewsgroups: g,h\r\n"
                      "References: <r1@x> <r2@x>\r\n\r\nBody\r\n..x\r\nsee <id@h>, <no> and a@b\r\n.\r\nafter\r\n"),
              "<ADDRESS></ADDRESS><TITLE>Hello</TITLE><H1> Hello</H1><ADDRESS><A HREF=mailto:a@b>Reply to  a@b (A B)"
              "</A><BR>today<BR></ADDRESS><HR><DL><DT>Newsgroups:<DD><A HREF=news:g>g,</A><BR><A HREF=news:h>h</A><BR>"
              "<DT>References:<DD><A HREF=news:<r1@x><r1@x> </A><BR><A HREF=news:<r2@x><r2@x></A><BR></DL>\n\n\n"
              "<PRE>Body\n.x\nsee <A HREF=id@h><id@h></A>, <no> and a@b\n</PRE>");
}

// Every news server folds long fields, as the one that adds Injection-Info does.
TEST(NewsArticle, ReadsAFoldedFieldAsOne) {
    EXPECT_EQ(article("Subject: a long\r\n subject\r\nReferences: <r1@x>\r\n\t<r#2@x>\r\n <r%3@x>\r\n"
                      "Injection-Info: news.example.org; posting-host=\"h:127.0.0.1\";\r\n\tlogging-data=\"1\";\r\n"
                      "Xref: news.example.org g:1\r\n\x01odd: x\r\nFrom: late\r\n\r\nbody\r\n.\r\n"),
              "<ADDRESS></ADDRESS><TITLE>a long subject</TITLE><H1> a long subject</H1><ADDRESS>"
              "<A HREF=mailto:late>Reply to  late</A><BR></ADDRESS><HR><DL><DT>References:<DD>"
              "<A HREF=news:<r1@x><r1@x>\t</A><BR><A HREF=news:<r%232@x><r#2@x> </A><BR>"
              "<A HREF=news:<r%253@x><r%3@x></A><BR></DL>\n\n\n<PRE>body\n</PRE>");
}

TEST(NewsArticle, EscapesAnAddressInAnIdOfTheBody) {
    EXPECT_EQ(article("see <a#1@h> <b?c:d%e@h>\r\n.\r\n", false),
              "<PRE>see <A HREF=a%231@h><a#1@h></A> <A HREF=b%3Fc%3Ad%25e@h><b?c:d%e@h></A>\n</PRE>");
}

TEST(NewsArticle, TakesDotsOnlyAtTheStartOfALine) {
    std::string longLine = std::string(512, 'x') + ".\r\n";
    std::string page = article(longLine + "." + std::string(600, 'y') + "\r\n.\r\n", false);
    EXPECT_EQ(page, "<PRE>" + std::string(512, 'x') + ".\n" + std::string(600, 'y') + "\n</PRE>");
    EXPECT_EQ(article("Subject: " + std::string(600, 's') + "\r\n\r\n.\r\n").substr(0, 17), "<ADDRESS></ADDRES");
}

TEST(NewsArticle, SaysWhenTheConnectionWasLost) {
    bool whole = true;
    article("Subject: s\r\n\r\nbody\r\n", true, &whole);
    EXPECT_FALSE(whole);
    article("Subject: s\r\n", true, &whole);
    EXPECT_FALSE(whole);
    article("Subject: s\r\n\r\nbody\r\n.\r\n", true, &whole);
    EXPECT_TRUE(whole);
}

TEST(NewsHead, FindsSubjectAuthorAndMessageId) {
    const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
        {"Subject: S\r\nFrom: x@y (The Name)\r\nMessage-ID: <a@b>\r\n.\r\n", "S", "The Name", "a@b"},
        {"From: The Name <x@y>\r\nMessage-ID:\r\n.\r\n", "", "The Name", ""},
        {"subject:\r\nmessage-id: <>\r\n.\r\n", "", "", ""},
        {"Subject: long\r\n\tfolded\r\nMessage-ID:\r\n <a#b@c>\r\n.\r\n", "long\tfolded", "", "a#b@c"},
    };
    for (const auto& [reply, subject, author, id] : cases) {
        TextSource source(reply);
        ArticleSummary summary;
        EXPECT_TRUE(HTNews_readHead(source, summary));
        EXPECT_EQ(summary.subject, subject);
        EXPECT_EQ(summary.author, author);
        EXPECT_EQ(summary.messageId, id);
    }
}

TEST(NewsGroups, ListsEachGroupWithItsDescription) {
    std::string page;
    MarkupRecorder target(page);
    TextSource source("comp.a First group\r\nalt.b\r\n..dotted\r\n.\r\nlater\r\n");
    EXPECT_TRUE(HTNews_readNewsgroups(source, target));
    EXPECT_EQ(page,
              "<H1>Newsgroups</H1><HR><DL><DT><A HREF=news:comp.a>comp.a</A><DD>First group<DT><A HREF=news:alt.b>"
              "alt.b</A><DT><A HREF=news:.dotted>.dotted</A></DL>");
}

TEST(NewsGroup, ListsOneChunkOfTheWantedRange) {
    const std::tuple<ArticleRange, ArticleRange, std::optional<ArticleRange>> cases[] = {
        {{1, 100}, {}, ArticleRange{81, 100}},
        {{1, 30}, {}, ArticleRange{1, 30}},
        {{1, 100}, {50, 60}, ArticleRange{50, 60}},
        {{1, 100}, {20, 60}, ArticleRange{41, 60}},
        {{1, 100}, {90, 500}, ArticleRange{90, 100}},
        {{7, 7}, {}, ArticleRange{7, 7}},
        {{1, 100}, {60, 50}, std::nullopt},
        {{1, INT_MAX}, {}, ArticleRange{INT_MAX - 19, INT_MAX}},
        {{INT_MAX, INT_MAX}, {}, ArticleRange{INT_MAX, INT_MAX}},
        {{INT_MIN, INT_MAX}, {}, ArticleRange{INT_MAX - 19, INT_MAX}},
        {{INT_MIN, 5}, {}, ArticleRange{0, 5}},
    };
    for (const auto& [group, wanted, chunk] : cases) {
        EXPECT_EQ(HTNews_chunk(group, wanted), chunk) << group.first << " " << group.last << " " << wanted.first;
    }
}

}  // namespace
}  // namespace www
