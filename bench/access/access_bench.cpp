// Measures the SGML parser, the anchors of a page full of links and, given the port and path of a large file on a
// loopback HTTP server, saving that file against a bare receive-and-write loop. run_download.sh provides the server.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

#include "access/core/temp_file.h"
#include "access/library.h"
#include "access/protocol/load.h"
#include "access/sgml/parser.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/net/socket.h"
#include "tests/access/null_sink.h"
#include "tests/access/silent_front_end.h"

namespace www {
namespace {

constexpr double MEGA = 1e6;
constexpr size_t PLAIN_BUFFER_SIZE = 64 * kernel::KIBIBYTE;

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

double wallSeconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's peak resident size in kB, as the kernel counts it.
long peakMemoryKb() {
    std::string status = kernel::readFile("/proc/self/status").valueOr("");
    size_t at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : kernel::leadingInt(kernel::trimLeft(status.substr(at + 6)));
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
    parser->free();
    kernel::print("SGML parser into a null sink: %.0f MB/s (%.0f MB in %.2f s)\n",
                  PARAGRAPH.size() * ROUNDS / seconds / MEGA, PARAGRAPH.size() * ROUNDS / MEGA, seconds);
}

// Files a child and its destination for each link, as the page builder does.
class LinkSink final : public NullSink {
public:
    explicit LinkSink(HTParentAnchor* page) : page_(page) {}

    void start_element(Element element, const Attributes& attributes) override {
        if (element != Element::A) return;
        if (auto href = attributes.value(attr::a::HREF)) HTAnchor_findChildAndLink(page_, "", *href, nullptr);
    }

private:
    HTParentAnchor* page_;
};

void measureLinks(int count) {
    std::string page;
    for (int i = 0; i < count; ++i) page += kernel::format("<a href=\"/%d/doc%d.html\">link %d</a>\n", count, i, i);
    HTParentAnchor* anchor = HTAnchor_findAddress(kernel::format("http://links.example/%d.html", count))->parent;
    double seconds = cpuSeconds([&] {
        StreamPtr parser = SGML_begin(HTMLDocType, std::make_shared<LinkSink>(anchor));
        parser->write(page);
        parser->free();
    });
    kernel::print("page of %d distinct links: %.3f s, %.2f us a link\n", count, seconds, seconds / count * MEGA);
}

void downloadPlainly(uint16_t port, const std::string& path, const std::string& fileName) {
    net::Socket socket = *net::Socket::tcp();
    kernel::File file = *kernel::File::open(fileName, kernel::OpenMode::Write);
    socket.connect({net::LOOPBACK, port});
    socket.sendAll("GET " + path + " HTTP/1.0\r\n\r\n");
    std::vector<char> buffer(PLAIN_BUFFER_SIZE);
    while (size_t count = *socket.receive(buffer)) file.write(std::string_view(buffer.data(), count));
}

void measureDownload(uint16_t port, const std::string& path) {
    constexpr int ROUNDS = 3;
    Saver saver;
    for (int round = 0; round < ROUNDS; ++round) {
        double plain = wallSeconds([&] { downloadPlainly(port, path, saver.path); });
        int64_t plainSize = kernel::fileInfo(saver.path)->size;
        kernel::removeFile(saver.path);
        long memoryBefore = peakMemoryKb();
        HTRequest request;
        request.outputFormat = WWW_SAVE;
        double saved =
            wallSeconds([&] { HTLoadAbsolute(kernel::format("http://127.0.0.1:%d%s", port, path), request); });
        kernel::print(
            "download of %lld bytes (plain loop %lld): library %.3f s, plain loop %.3f s, ratio %.2f; "
            "peak memory %ld kB before, %ld kB after; message %d\n",
            static_cast<long long>(kernel::fileInfo(saver.path)->size), static_cast<long long>(plainSize), saved, plain,
            saved / plain, memoryBefore, peakMemoryKb(), request.messageId);
        kernel::removeFile(saver.path);
    }
}

}  // namespace
}  // namespace www

int main(int argc, char** argv) try {
    www::HTLibInit();
    // First, so that the peak memory is the download's own.
    if (argc == 3) www::measureDownload(kernel::leadingInt(argv[1]), argv[2]);
    www::measureParser();
    for (int count : {5'000, 50'000, 100'000}) www::measureLinks(count);
} catch (const std::exception& failure) {
    std::fprintf(stderr, "access_bench: %s\n", failure.what());
    return 1;
}
