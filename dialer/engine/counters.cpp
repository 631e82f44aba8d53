// The counter fields, the throughput samples, the interface statistics and the two time limits.
#include "dialer/engine/session.h"
#include "platform/net/interface_statistics.h"

namespace dialer {
namespace {

constexpr std::string_view SLIP_INTERFACE = "sl0";
constexpr int INTERFACE_TABLE_MISSING = 3;
constexpr int INTERFACE_NOT_FOUND = 4;
constexpr size_t SAMPLES = 5;
constexpr int CHECK_PERIOD = 10;
constexpr int HANG_UP_EARLIEST = 1;
constexpr int HANG_UP_LATEST = 5;
constexpr int MODE_DURATION = 1;
constexpr int MODE_INACTIVITY = 2;
constexpr int LIMIT_WARNING = 3;

constexpr int ALARM[] = {1760, 2640, 1760};
constexpr int ALARM_MS = 55;

}  // namespace

InterfaceReading readHostInterface(std::string_view name) {
    auto table = net::interfaceTable();
    if (!table) return {INTERFACE_TABLE_MISSING};
    for (const auto& entry : *table) {
        if (entry.name.find(name) == std::string::npos) continue;
        return {.result = 0,
                .received = entry.bytesReceived,
                .sent = entry.bytesSent,
                .outboundDiscards = entry.outboundDiscards,
                .inboundDiscards = entry.inboundDiscards,
                .outboundErrors = entry.outboundErrors,
                .inboundErrors = entry.inboundErrors};
    }
    return {INTERFACE_NOT_FOUND};
}

InterfaceReading Session::QueryInterfaceBytes(std::string_view name) {
    return readInterface_(name);
}

InterfaceReading Session::QueryInterfaceErrors() {
    return readInterface_(SLIP_INTERFACE);
}

void Session::ShowSentBytes(uint64_t count) {
    if (count == sent_.value && !sent_.force) return;
    sent_ = {count, false};
    front_.showCounter(IDC_SENT, kernel::format("%d \x1E", count));
}

void Session::ShowReceivedBytes(uint64_t count) {
    if (count == received_.value && !received_.force) return;
    received_ = {count, false};
    front_.showCounter(IDC_RECEIVED, kernel::format("%d \x1F", count));
}

void Session::ShowThroughput(uint64_t bytesPerSecond) {
    if (bytesPerSecond == throughput_.value && !throughput_.force) return;
    throughput_ = {bytesPerSecond, false};
    peak_ = std::max(peak_, bytesPerSecond);
    front_.showCounter(IDC_THROUGHPUT, kernel::format("%d  b/s", bytesPerSecond));
}

void Session::SampleThroughput() {
    const InterfaceReading now = QueryInterfaceBytes(SLIP_INTERFACE);
    if (now.result != 0) return;
    samples_[nextSample_] = {now.received + now.sent, connectedSeconds_};
    const Sample& newest = samples_[nextSample_];
    const Sample& oldest = samples_[(nextSample_ + 1) % SAMPLES];
    ShowSentBytes(now.sent);
    ShowReceivedBytes(now.received);
    const int seconds = newest.seconds - oldest.seconds;
    ShowThroughput(seconds == 0 ? 0 : (newest.total - oldest.total) / static_cast<uint64_t>(seconds));
    nextSample_ = (nextSample_ + 1) % SAMPLES;
}

bool Session::clockTick(std::time_t now) {
    connectedSeconds_ = static_cast<int>(now - startTime_);
    const int seconds = connectedSeconds_;
    bool enabled = false;
    if (!hangUpEnabled_ && seconds >= HANG_UP_EARLIEST && seconds <= HANG_UP_LATEST) {
        hangUpEnabled_ = true;
        enabled = true;
    }
    if (status_ == StatusCode::Connected && seconds % 2 == 1) SampleThroughput();
    if (status_ == StatusCode::Connected && seconds % CHECK_PERIOD == 0 && !registrationMode_ &&
        (timeouts_.inactivity > 0 || timeouts_.duration > 0))
        CheckTimeouts(now);
    return enabled;
}

void Session::hangUpForLimit(std::string_view traced, std::string_view shown) {
    TraceLine(traced);
    front_.closeTimeoutWarning();
    if (hangUpEnabled_) front_.sendCommand(IDM_HANGUP);
    for (const int hertz : ALARM) front_.beep(hertz, ALARM_MS);
    showError(std::string(shown));
}

void Session::CheckTimeouts(std::time_t now) {
    if (timeouts_.inactivity > 0) {
        const InterfaceReading reading = QueryInterfaceBytes(SLIP_INTERFACE);
        const uint64_t total = reading.result == 0 ? reading.received + reading.sent : 0;
        if (total == lastTotal_) {
            const std::time_t idle = now - lastTraffic_;
            if (idle >= timeouts_.inactivity) {
                const int minutes = timeouts_.inactivity / 60;
                hangUpForLimit(kernel::format("<Disconnected after %d minutes of inactivity>", minutes),
                               kernel::format("The Corvane Internet Dialer has timed-out and disconnected after %d "
                                              "minutes of inactivity.",
                                              minutes));
                return;
            }
            if (idle >= timeouts_.inactivity - timeouts_.warning && warningMode_ == 0 &&
                !noMoreWarning_[MODE_INACTIVITY]) {
                warningMode_ = MODE_INACTIVITY;
                front_.openTimeoutWarning(MODE_INACTIVITY);
                return;
            }
        } else {
            if (warningMode_ == MODE_INACTIVITY) front_.closeTimeoutWarning();
            lastTraffic_ = now;
            lastTotal_ = total;
        }
    }
    if (timeouts_.duration > 0) {
        const int seconds = connectedSeconds_;
        if (seconds >= allowance_ + timeouts_.duration) {
            const bool hours = seconds >= 3600;
            hangUpForLimit(hours ? kernel::format("<Disconnected after %d hours>", seconds / 3600)
                                 : kernel::format("<Disconnected after %d minutes>", seconds / 60),
                           hours ? kernel::format("The Corvane Internet Dialer has timed-out and disconnected after "
                                                  "being connected for %d hours.",
                                                  seconds / 3600)
                                 : kernel::format("The Corvane Internet Dialer has timed-out and disconnected after "
                                                  "being connected for %d minutes.",
                                                  seconds / 60));
            return;
        }
        if (seconds >= allowance_ + timeouts_.duration - timeouts_.warning && warningMode_ == 0 &&
            !noMoreWarning_[MODE_DURATION]) {
            warningMode_ = MODE_DURATION;
            front_.openTimeoutWarning(MODE_DURATION);
        }
    }
}

void Session::changeLimit(int which, int seconds) {
    if (!statusStored_) return;
    seconds = std::max(0, seconds);
    if (which == MODE_DURATION) {
        timeouts_.duration = seconds;
        TraceDetail("Connection timeout updated to %d minutes", seconds / 60);
    } else if (which == MODE_INACTIVITY) {
        timeouts_.inactivity = seconds;
        TraceDetail("Inactivity timeout updated to %d minutes", seconds / 60);
    } else if (which == LIMIT_WARNING) {
        timeouts_.warning = seconds;
        TraceDetail("Timeout warning updated to %d minutes", seconds / 60);
    }
}

void Session::warningExtend(int mode, std::time_t now) {
    if (mode == MODE_INACTIVITY)
        lastTraffic_ = now;
    else if (mode == MODE_DURATION)
        allowance_ += timeouts_.duration;
}

void Session::warningSwitchOff(int mode) {
    if (mode == MODE_INACTIVITY)
        timeouts_.inactivity = 0;
    else if (mode == MODE_DURATION)
        timeouts_.duration = 0;
}

void Session::warningRefused(int mode) {
    if (mode == MODE_INACTIVITY || mode == MODE_DURATION) noMoreWarning_[mode] = true;
}

}  // namespace dialer
