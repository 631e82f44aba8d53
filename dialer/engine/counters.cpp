// The counter fields, the throughput samples, the interface statistics and the two time limits.
#include "dialer/engine/session.h"
#include "platform/net/interface_statistics.h"

namespace dialer {
namespace {

constexpr int INTERFACE_TABLE_MISSING = 3;
constexpr int INTERFACE_NOT_FOUND = 4;
constexpr size_t SAMPLES = Session::THROUGHPUT_SAMPLES;
constexpr int CHECK_PERIOD = 10;
constexpr int HANG_UP_EARLIEST = 1;
constexpr int HANG_UP_LATEST = 5;
// Throughput is sampled on every second tick of the clock.
constexpr int SAMPLE_PERIOD = 2;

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
    front_.showCounter(IDC_SENT, kernel::format("%d %c", count, SENT_MARK));
}

void Session::ShowReceivedBytes(uint64_t count) {
    if (count == received_.value && !received_.force) return;
    received_ = {count, false};
    front_.showCounter(IDC_RECEIVED, kernel::format("%d %c", count, RECEIVED_MARK));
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
    if (status_ == StatusCode::Connected && seconds % SAMPLE_PERIOD == 1) SampleThroughput();
    if (status_ == StatusCode::Connected && seconds % CHECK_PERIOD == 0 && !registrationMode_ &&
        (timeouts_.inactivity > 0 || timeouts_.duration > 0))
        CheckTimeouts(now);
    return enabled;
}

void Session::hangUpForLimit(std::string_view traced, std::string_view shown) {
    TraceLine(traced);
    front_.closeTimeoutWarning();
    if (hangUpEnabled_) front_.sendCommand(IDM_HANGUP);
    for (const int hertz : ALARM_HERTZ) front_.beep(hertz, ALARM_MS);
    showError(std::string(shown));
}

void Session::CheckTimeouts(std::time_t now) {
    if (timeouts_.inactivity > 0) {
        const InterfaceReading reading = QueryInterfaceBytes(SLIP_INTERFACE);
        const uint64_t total = reading.result == 0 ? reading.received + reading.sent : 0;
        if (total == lastTotal_) {
            const std::time_t idle = now - lastTraffic_;
            if (idle >= timeouts_.inactivity) {
                const int minutes = timeouts_.inactivity / SECONDS_PER_MINUTE;
                hangUpForLimit(kernel::format("<Disconnected after %d minutes of inactivity>", minutes),
                               kernel::format("The Corvane Internet Dialer has timed-out and disconnected after %d "
                                              "minutes of inactivity.",
                                              minutes));
                return;
            }
            if (idle >= timeouts_.inactivity - timeouts_.warning && warningMode_ == 0 &&
                !noMoreWarning_[LIMIT_INACTIVITY]) {
                warningMode_ = LIMIT_INACTIVITY;
                front_.openTimeoutWarning(LIMIT_INACTIVITY);
                return;
            }
        } else {
            if (warningMode_ == LIMIT_INACTIVITY) front_.closeTimeoutWarning();
            lastTraffic_ = now;
            lastTotal_ = total;
        }
    }
    if (timeouts_.duration > 0) {
        const int seconds = connectedSeconds_;
        if (seconds >= allowance_ + timeouts_.duration) {
            const bool hours = seconds >= SECONDS_PER_HOUR;
            hangUpForLimit(hours ? kernel::format("<Disconnected after %d hours>", seconds / SECONDS_PER_HOUR)
                                 : kernel::format("<Disconnected after %d minutes>", seconds / SECONDS_PER_MINUTE),
                           hours ? kernel::format("The Corvane Internet Dialer has timed-out and disconnected after "
                                                  "being connected for %d hours.",
                                                  seconds / SECONDS_PER_HOUR)
                                 : kernel::format("The Corvane Internet Dialer has timed-out and disconnected after "
                                                  "being connected for %d minutes.",
                                                  seconds / SECONDS_PER_MINUTE));
            return;
        }
        if (seconds >= allowance_ + timeouts_.duration - timeouts_.warning && warningMode_ == 0 &&
            !noMoreWarning_[LIMIT_DURATION]) {
            warningMode_ = LIMIT_DURATION;
            front_.openTimeoutWarning(LIMIT_DURATION);
        }
    }
}

void Session::changeLimit(int which, int seconds) {
    if (!statusStored_) return;
    seconds = std::max(0, seconds);
    if (which == LIMIT_DURATION) {
        timeouts_.duration = seconds;
        TraceDetail("Connection timeout updated to %d minutes", seconds / SECONDS_PER_MINUTE);
    } else if (which == LIMIT_INACTIVITY) {
        timeouts_.inactivity = seconds;
        TraceDetail("Inactivity timeout updated to %d minutes", seconds / SECONDS_PER_MINUTE);
    } else if (which == LIMIT_WARNING_LEAD) {
        timeouts_.warning = seconds;
        TraceDetail("Timeout warning updated to %d minutes", seconds / SECONDS_PER_MINUTE);
    }
}

void Session::warningExtend(int mode, std::time_t now) {
    if (mode == LIMIT_INACTIVITY)
        lastTraffic_ = now;
    else if (mode == LIMIT_DURATION)
        allowance_ += timeouts_.duration;
}

void Session::warningSwitchOff(int mode) {
    if (mode == LIMIT_INACTIVITY)
        timeouts_.inactivity = 0;
    else if (mode == LIMIT_DURATION)
        timeouts_.duration = 0;
}

void Session::warningRefused(int mode) {
    if (mode == LIMIT_INACTIVITY || mode == LIMIT_DURATION) noMoreWarning_[mode] = true;
}

}  // namespace dialer
