// A command-line front end of the access library, for the end-to-end tests: it loads addresses and prints what the
// library asked of it and what came of each load, one line each.
//
//     access_probe [setting | address]...
//
// Settings hold until they change: --proxy URL, --socks HOST, --news HOST, --name-server ADDRESS:PORT, --email TEXT,
// --login USER:PASSWORD, --answer TEXT and --file NAME (answers, used up in order), --refuse (Cancel for every box).
// These count for the next address only: --post DATA, --output present|image|save|source, --view TYPE=COMMAND,
// --reload, --halt-after MILLISECONDS.
#include <chrono>
#include <deque>
#include <thread>

#include "access/core/strings.h"
#include "access/library.h"
#include "access/protocol/load.h"
#include "access/protocol/socks.h"
#include "access/stream/format.h"
#include "platform/kernel/exit_list.h"
#include "platform/kernel/format.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/net/resolver.h"
#include "tests/access/page_front_end.h"

namespace www {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char FIRST_PRINTABLE = ' ';
constexpr unsigned char LAST_PRINTABLE = '~';

std::string escaped(std::string_view text) {
    std::string result;
    for (unsigned char c : text) {
        if (c == '\\') {
            result += "\\\\";
        } else if (c >= FIRST_PRINTABLE && c <= LAST_PRINTABLE) {
            result += static_cast<char>(c);
        } else {
            result += kernel::format("\\x%02x", c);
        }
    }
    return result;
}

void say(std::string_view kind, std::string_view text) {
    kernel::print("%s %s\n", std::string(kind), escaped(text));
}

class Probe final : public PageFrontEnd {
public:
    void pictureSizeKnown(HTParentAnchor& picture, PictureSize size) override {
        say("picture", kernel::format("%s %dx%d after %lld", www::HTAnchor_rawAddress(&picture), size.width,
                                      size.height, static_cast<long long>(bytes)));
    }
    void AddSlotBytes(ProgressKey, int64_t count) override { bytes += count; }

    void StatusMessage(std::string_view text) override { say("status", text); }
    void WarningBox(std::string_view text) override { say("warning", text); }
    bool ConfirmBox(std::string_view text) override {
        say("confirm", text);
        return !refuses;
    }
    std::optional<std::string> InputDialog(std::string_view prompt, std::string_view) override {
        say("input", prompt);
        return next(answers);
    }
    std::optional<Credentials> AuthDialog(std::string_view title, const Credentials&) override {
        say("login", title);
        return next(logins);
    }
    std::optional<std::string> FileDialog(std::string_view title, std::string_view name) override {
        say("file", kernel::format("%s|%s", std::string(title), std::string(name)));
        return next(fileNames);
    }
    void writeLogLine(std::string_view line) override { say("log", kernel::trimRight(line, "\n")); }
    std::string emailAddress() override { return email; }

    bool refuses = false;
    std::string email;
    std::deque<std::string> answers;
    std::deque<Credentials> logins;
    std::deque<std::string> fileNames;
    int64_t bytes = 0;
};

// What the next load asks for.
struct Order {
    HTRequest request;
    std::optional<int> haltAfterMilliseconds;
};

void load(Probe& probe, std::string_view address, Order& order) {
    probe.page.clear();
    probe.bytes = 0;
    userHalt = false;
    std::optional<Clock::time_point> halted;
    std::jthread halter;
    if (order.haltAfterMilliseconds) {
        halter = std::jthread([&halted, wait = std::chrono::milliseconds(*order.haltAfterMilliseconds)] {
            std::this_thread::sleep_for(wait);
            halted = Clock::now();
            userHalt = true;
        });
    }
    bool loaded = HTLoadAbsolute(address, order.request);
    Clock::time_point end = Clock::now();
    if (halter.joinable()) halter.join();
    if (halted && *halted < end) {
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(end - *halted);
        say("halted", kernel::format("%lld ms before the end", static_cast<long long>(waited.count())));
    }
    if (!probe.page.empty()) say("page", probe.page);
    if (!order.request.localFile.empty()) say("local", order.request.localFile);
    say("message", kernel::format("%d %s%s", order.request.messageId, loaded ? "loaded" : "failed",
                                  order.request.messageDetail.empty() ? "" : " " + order.request.messageDetail));
}

Atom outputFormat(std::string_view name) {
    constexpr std::pair<std::string_view, const Atom*> FORMATS[] = {
        {"present", &WWW_PRESENT}, {"image", &WWW_IMAGE}, {"save", &WWW_SAVE}, {"source", &WWW_SOURCE}};
    for (auto [text, atom] : FORMATS) {
        if (text == name) return *atom;
    }
    kernel::printError("access_probe: unknown output %s\n", std::string(name));
    kernel::exitProcess(2);
}

net::Endpoint endpoint(std::string_view text) {
    std::string_view port = text;
    std::string_view host = takeUntil(port, ":");
    auto address = net::Address::parse(host);
    if (!address || port.size() < 2) {
        kernel::printError("access_probe: %s is no address:port\n", std::string(text));
        kernel::exitProcess(2);
    }
    return {*address, static_cast<uint16_t>(kernel::leadingInt(port.substr(1)))};
}

int run(const std::vector<std::string>& arguments) {
    // As the program's start-up does.
    HTSocksInit();
    HTLibInit();
    Probe probe;
    auto order = std::make_unique<Order>();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (!word.starts_with("--")) {
            load(probe, word, *order);
            order = std::make_unique<Order>();
            continue;
        }
        if (word == "--refuse") {
            probe.refuses = true;
            continue;
        }
        if (word == "--reload") {
            order->request.flags.reload = true;
            continue;
        }
        if (i + 1 == arguments.size()) {
            kernel::printError("access_probe: %s needs a value\n", word);
            return 2;
        }
        const std::string& value = arguments[++i];
        if (word == "--proxy") {
            HTProxyAddress.set(value);
        } else if (word == "--socks") {
            HTSocksSetServer(value);
        } else if (word == "--news") {
            HTNewsHost.set(value);
        } else if (word == "--name-server") {
            net::setNameServer(endpoint(value));
        } else if (word == "--login") {
            std::string_view password = value;
            std::string user(takeUntil(password, ":"));
            probe.logins.push_back({user, std::string(password.substr(password.empty() ? 0 : 1))});
        } else if (word == "--email") {
            probe.email = value;
        } else if (word == "--answer") {
            probe.answers.push_back(value);
        } else if (word == "--file") {
            probe.fileNames.push_back(value);
        } else if (word == "--post") {
            order->request.method = HTMethod::Post;
            order->request.postData = value;
        } else if (word == "--output") {
            order->request.outputFormat = outputFormat(value);
        } else if (word == "--view") {
            std::string_view command = value;
            std::string type(takeUntil(command, "="));
            HTSetPresentation(order->request.conversions, type, command.substr(command.empty() ? 0 : 1), 1);
        } else if (word == "--halt-after") {
            order->haltAfterMilliseconds = kernel::leadingInt(value);
        } else {
            kernel::printError("access_probe: unknown setting %s\n", word);
            return 2;
        }
    }
    return 0;
}

}  // namespace
}  // namespace www

int main(int argc, char** argv) {
    return www::run({argv + 1, argv + argc});
}
