// A modem line for the dialer's engine: a pseudo-terminal whose other side a test scripts, a front end that records
// what the engine shows, and the engine with its steps in reach.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dialer/engine/front_end.h"
#include "dialer/engine/session.h"
#include "platform/kernel/system.h"

namespace dialer::testing {

class RecordingFront : public FrontEnd {
public:
    void traceLine(std::string_view line) override {
        std::lock_guard lock(mutex);
        traces.emplace_back(line);
    }
    void showBox(std::string_view text, std::string_view, std::stop_token) override {
        std::lock_guard lock(mutex);
        boxes.emplace_back(text);
    }
    bool askYesNo(std::string_view text, std::stop_token) override {
        std::lock_guard lock(mutex);
        questions.emplace_back(text);
        return yes;
    }
    void showStatusText(std::string_view text) override {
        std::lock_guard lock(mutex);
        statuses.emplace_back(text);
    }
    bool hasLoginDialog() override { return true; }
    void notifyLoginDialog() override {}
    void sendCommand(Command command, int) override {
        std::lock_guard lock(mutex);
        commands.push_back(command);
    }
    void postCommand(Command command) override { sendCommand(command, 0); }
    void stopClock() override {}
    void closeMainWindow() override {}
    void showCounter(Counter counter, std::string_view text) override {
        std::lock_guard lock(mutex);
        counters[counter] = text;
    }
    bool traceHasFocus() override { return false; }
    void FocusFirstEmptyField() override {}
    void enableTraceUpdates(bool) override {}
    void beep(int, int) override {}
    void openTimeoutWarning(int mode) override { warnings.push_back(mode); }
    void closeTimeoutWarning() override { ++warningsClosed; }

    // Copies taken under the lock, since engine threads may still be tracing.
    std::vector<std::string> traceLines() {
        std::lock_guard lock(mutex);
        return traces;
    }
    std::vector<std::string> boxTexts() {
        std::lock_guard lock(mutex);
        return boxes;
    }

    std::string allTraces() {
        std::lock_guard lock(mutex);
        std::string all;
        for (const auto& line : traces) all += line + "\n";
        return all;
    }

    std::mutex mutex;
    std::vector<std::string> traces, boxes, questions, statuses;
    std::vector<Command> commands;
    std::map<Counter, std::string> counters;
    std::vector<int> warnings;
    int warningsClosed = 0;
    bool yes = false;
};

// The engine's steps, which its threads run, for a test to run one at a time.
class StepSession : public Session {
public:
    using Session::Session;

    using Session::CheckTimeouts;
    using Session::CloseCommPort;
    using Session::ConfigureCommPort;
    using Session::connectText;
    using Session::destinationAddress;
    using Session::dialledNumber;
    using Session::DialNumber;
    using Session::DialThread;
    using Session::gatewayId;
    using Session::InfoServerThread;
    using Session::InitializeModem;
    using Session::localAddress;
    using Session::ModemCommand;
    using Session::OpenCommPort;
    using Session::peakThroughput;
    using Session::readSettings;
    using Session::runLoginScript;
    using Session::SampleThroughput;
    using Session::setStartTime;
    using Session::SetStatus;
    using Session::startReadThread;
};

// The other side of COM1. The script gets each command or line that ends in one of the given ends, and answers.
class FakeModem {
public:
    using Script = std::function<std::string(const std::string& received)>;

    FakeModem(std::vector<std::string> ends, Script script) : ends_(std::move(ends)), script_(std::move(script)) {
        std::string slave;
        if (const auto refused = openTerminal(master_, slave)) throw std::runtime_error(*refused);
        slave_ = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        kernel::setEnvironment("PELORIN_COM1", slave);
        thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
    }
    ~FakeModem() {
        thread_.request_stop();
        thread_.join();
        ::close(slave_);
        ::close(master_);
    }

    // Why this machine gives this user no pseudo-terminal (some keep /dev/ptmx for root), or nothing when it does.
    static std::optional<std::string> unavailable() {
        int master = -1;
        std::string slave;
        auto refused = openTerminal(master, slave);
        if (master >= 0) ::close(master);
        return refused;
    }

    std::vector<std::string> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    // Opens a pseudo-terminal into `master` and names its other side in `slave`; else says what was refused.
    static std::optional<std::string> openTerminal(int& master, std::string& slave) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0) return std::string("posix_openpt: ") + std::strerror(errno);
        if (::grantpt(master) != 0 || ::unlockpt(master) != 0) return std::string("grantpt: ") + std::strerror(errno);
        const char* name = ::ptsname(master);
        if (!name) return std::string("ptsname: ") + std::strerror(errno);
        slave = name;
        return std::nullopt;
    }

    void serve(std::stop_token stop) {
        std::string pending;
        while (!stop.stop_requested()) {
            pollfd watched{master_, POLLIN, 0};
            if (::poll(&watched, 1, 20) <= 0 || !(watched.revents & POLLIN)) continue;
            char chunk[512];
            const ssize_t count = ::read(master_, chunk, sizeof chunk);
            if (count <= 0) continue;
            pending.append(chunk, static_cast<size_t>(count));
            for (bool more = true; more;) {
                more = false;
                size_t best = std::string::npos, length = 0;
                // A one-character end, such as the gateway's wake-up "&", stands alone.
                for (const auto& end : ends_)
                    if (const size_t at = pending.find(end);
                        at != std::string::npos && at < best && (end != "&" || at == 0)) {
                        best = at;
                        length = end.size();
                    }
                if (best == std::string::npos) break;
                const std::string piece = pending.substr(0, best + length);
                pending.erase(0, best + length);
                {
                    std::lock_guard lock(mutex_);
                    received_.push_back(piece);
                }
                const std::string answer = script_(piece);
                if (!answer.empty()) (void)::write(master_, answer.data(), answer.size());
                more = true;
            }
        }
    }

    std::vector<std::string> ends_;
    Script script_;
    int master_ = -1, slave_ = -1;
    std::mutex mutex_;
    std::vector<std::string> received_;
    std::jthread thread_;
};

}  // namespace dialer::testing
