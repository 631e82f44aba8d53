// The news client: newsgroup lists, article lists and articles over NNTP from the one configured news server. Each
// worker thread keeps its own connection open between loads while the server stays the same. The readers take the
// server's lines and write a page, so they also run on a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "access/protocol/line_reader.h"
#include "access/sgml/structured.h"

namespace www {

struct HTRequest;

inline constexpr uint16_t NEWS_PORT = 119;

// Gives a load status.
int HTLoadNews(HTRequest& request);

std::string HTGetNewsHost();
// Nothing in the suite calls HTSetNewsHost: the front end sets HTNewsHost.
void HTSetNewsHost(std::string_view host);

// Each gives false when the data ended before the closing line; the page then says so.
bool HTNews_readArticle(ByteSource& source, HTStructured& target, bool withHeader);
bool HTNews_readNewsgroups(ByteSource& source, HTStructured& target);
// The reply of one HEAD command, without its status line: the subject, the author and the message id.
struct ArticleSummary {
    std::string subject;
    std::string author;
    std::string messageId;
};
bool HTNews_readHead(ByteSource& source, ArticleSummary& summary);

std::string HTNews_authorName(std::string_view from);

// Article numbers are summed and compared as 64-bit numbers, so that a group at either end of the server's range
// cannot make the count overflow.
using ArticleNumber = int64_t;
struct ArticleRange {
    ArticleNumber first = 0;
    ArticleNumber last = 0;

    bool operator==(const ArticleRange&) const = default;
};
// The articles of the group that one page lists, at most one chunk of them, from the wanted range (a last of 0 means
// up to the newest); nothing when that range holds none.
std::optional<ArticleRange> HTNews_chunk(ArticleRange group, ArticleRange wanted);

}  // namespace www
