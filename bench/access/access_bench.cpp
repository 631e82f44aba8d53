// Measures the SGML parser and the anchor table. Given the port and path of a large file on a loopback HTTP server, it
// also compares saving that file with a bare receive-and-write loop.
#include <ctime>

#include "access/core/load.h"
#include "access/core/temp_file.h"
#include "access/library.h"
#include "access/sgml/parser.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/net/socket.h"
#include "tests/access/null_sink.h"
#include "tests/access/silent_front_end.h"

namespace www {
namespace {

class Saver : public SilentFrontEnd {
public:
    std::optional<std::string> FileDialog(std::string_view, std::string_view) override { return path; }

    const std::string path = HTTempFileName("")->path();
};

double cpuSeconds(const std::function<void()>& work) {
    std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void measureParser() {
    constexpr std::string_view PARAGRAPH =
        "<p>A paragraph of ordinary text, with <b>some emphasis</b>, an entity &amp; a <a "
        "href=\"/docs/next.html\">link "
        "to the next page</a>.\n<img src=\"dot.gif\" alt=\"dot\" width=10 height=10> More words follow the picture.\n";
    constexpr int ROUNDS = 500'000;
    StreamPtr parser = SGML_begin(HTMLDocType, std::make_shared<NullSink>());
    double seconds = cpuSeconds([&] {
        for (int i = 0; i < ROUNDS; ++i) parser->write(PARAGRAPH);
    });
    kernel::print("SGML parser: %.0f MB/s\n", PARAGRAPH.size() * ROUNDS / seconds / 1e6);
}

void measureLinks(int count) {
    HTParentAnchor* page = HTAnchor_findAddress(kernel::format("http://h/%d/", count))->parent;
    double seconds = cpuSeconds([&] {
        for (int i = 0; i < count; ++i) HTAnchor_findChildAndLink(page, std::to_string(i), std::to_string(i), nullptr);
    });
    kernel::print("%d links: %.3f s\n", count, seconds);
}

void downloadPlainly(uint16_t port, const std::string& path, const std::string& fileName) {
    net::Socket socket = *net::Socket::tcp();
    kernel::File file = *kernel::File::open(fileName, kernel::OpenMode::Write);
    socket.connect({net::LOOPBACK, port});
    socket.sendAll("GET " + path + " HTTP/1.0\r\n\r\n");
    std::vector<char> buffer(64 * 1024);
    while (size_t count = *socket.receive(buffer)) file.write(std::string_view(buffer.data(), count));
}

void measureDownload(uint16_t port, const std::string& path) {
    Saver saver;
    double plain = cpuSeconds([&] { downloadPlainly(port, path, saver.path); });
    kernel::removeFile(saver.path);
    HTRequest request;
    request.outputFormat = WWW_SAVE;
    double saved = cpuSeconds([&] { HTLoadAbsolute(kernel::format("http://127.0.0.1:%d%s", port, path), request); });
    kernel::print("download of %d bytes: %.3f s, plain loop %.3f s\n", kernel::fileInfo(saver.path)->size, saved,
                  plain);
    kernel::removeFile(saver.path);
}

}  // namespace
}  // namespace www

int main(int argc, char** argv) {
    www::HTLibInit();
    www::measureParser();
    for (int count : {5'000, 50'000}) www::measureLinks(count);
    if (argc == 3) www::measureDownload(kernel::leadingInt(argv[1]), argv[2]);
}
