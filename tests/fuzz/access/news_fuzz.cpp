#include "access/protocol/news.h"
#include "platform/kernel/bytes.h"
#include "tests/access/null_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace www;
    std::string_view input = kernel::asText({data, size});
    NullSink sink;
    for (bool withHeader : {true, false}) {
        TextSource article(input);
        HTNews_readArticle(article, sink, withHeader);
    }
    TextSource groups(input);
    HTNews_readNewsgroups(groups, sink);
    TextSource head(input);
    ArticleSummary summary;
    while (HTNews_readHead(head, summary)) {
    }
    HTNews_authorName(input);
    return 0;
}
