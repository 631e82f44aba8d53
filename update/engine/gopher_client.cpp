#include <cstring>

#include "platform/net/resolver.h"
#include "update/engine/updater.h"

namespace update {
namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view LAST_LINE = ".";

}  // namespace

std::optional<net::Socket> Updater::ConnectToServer(std::string_view host, uint16_t port) {
    ShowStatus("Resolving \"%s\"...", host);
    auto address = net::Address::parse(host);
    if (!address) {
        const auto found = net::lookUpHost(host);
        if (!found) {
            UpdateError("Unable to resolve \"%s\".", host);
            return std::nullopt;
        }
        address = found->addresses.front();
    }
    const std::string dotted = address->text();
    LogLine("   connecting to \"%s\"", dotted);

    ShowStatus("Connecting...");
    auto socket = net::Socket::tcp();
    if (!socket) {
        UpdateError("Unable to create a socket, errno = %d.", socket.error());
        return std::nullopt;
    }
    if (auto connected = socket->connect({*address, port}, kernel::FOREVER, frontEnd_.cancelToken()); !connected) {
        if (connected.failedWith(net::Error::Interrupted)) {
            LogLine("User interrupted transfer!");
        } else {
            UpdateError("Unable to connect to \"%s\", errno = %d.", dotted, connected.error());
        }
        return std::nullopt;
    }
    lineStart_ = lineEnd_ = 0;
    return std::move(*socket);
}

bool Updater::SendLine(net::Socket& socket, std::string_view line) {
    return static_cast<bool>(socket.sendAll(std::string(line) + std::string(LINE_END), frontEnd_.cancelToken()));
}

net::Result<size_t> Updater::receive(net::Socket& socket, std::span<char> buffer) {
    if (auto ready = socket.wait(net::Readiness::Readable, kernel::FOREVER, frontEnd_.cancelToken()); !ready) {
        return ready.error();
    }
    return socket.receive(buffer);
}

LineStatus Updater::ReadLine(net::Socket& socket, std::string& line) {
    for (;;) {
        const char* start = lineBuffer_.data() + lineStart_;
        if (const void* feed = std::memchr(start, '\n', lineEnd_ - lineStart_)) {
            size_t length = static_cast<const char*>(feed) - start;
            lineStart_ += length + 1;
            if (length > 0 && start[length - 1] == '\r') --length;
            line.assign(start, length);
            return LineStatus::Line;
        }
        std::memmove(lineBuffer_.data(), start, lineEnd_ - lineStart_);
        lineEnd_ -= lineStart_;
        lineStart_ = 0;
        if (lineEnd_ == lineBuffer_.size()) {
            UpdateError("The server sent a line which is too long!\n");
            return LineStatus::Failed;
        }
        const auto got = receive(socket, std::span(lineBuffer_).subspan(lineEnd_));
        if (!got && got.failedWith(net::Error::Interrupted)) return LineStatus::Cancelled;
        if (!got) {
            UpdateError("recv(%d) failed, errno = %d.", socket.handle().get(), got.error());
            return LineStatus::Failed;
        }
        if (*got == 0) {
            if (lineEnd_ == 0) return LineStatus::End;
            // The last line lacks its line end.
            line.assign(lineBuffer_.data(), lineEnd_);
            lineEnd_ = 0;
            return LineStatus::Line;
        }
        lineEnd_ += *got;
    }
}

std::optional<PackageList> Updater::FetchDirectory(std::string_view host, uint16_t port, std::string_view selector) {
    auto socket = ConnectToServer(host, port);
    if (!socket) return std::nullopt;
    if (!SendLine(*socket, selector)) {
        UpdateError("Unable to send the selector to \"%s\".", host);
        return std::nullopt;
    }

    ShowStatus("Receiving the directory...");
    PackageList list;
    std::string line;
    for (;;) {
        const LineStatus status = ReadLine(*socket, line);
        if (status == LineStatus::Cancelled) {
            LogLine("User interrupted transfer!");
            return std::nullopt;
        }
        // A failed read has been reported; the items before it are still offered.
        if (status != LineStatus::Line || line == LAST_LINE) break;
        if (auto entry = parseDirectoryLine(line)) {
            LogLine("   Accepting : %s", line);
            list.push_back(std::move(*entry));
        } else {
            LogLine("   Discarding: %s", line);
        }
    }
    if (list.empty()) {
        UpdateError(
            "The server didn't send a directory of software to be installed.  Apparently there isn't anything to "
            "retrieve.");
        return std::nullopt;
    }
    return list;
}

}  // namespace update
