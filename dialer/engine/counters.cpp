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

bool Session::Meter::Shown::change(uint64_t to) {
    if (to == value && !force) return false;
    *this = {to, false};
    return true;
}

void Session::showNoTraffic() {
    ShowSentBytes(0);
    ShowReceivedBytes(0);
    ShowThroughput(0);
}

bool Session::bytesCounted() {
    const auto meter = meter_.lock();
    return meter->sent.value > 0 || meter->received.value > 0;
}

int Session::connectedSeconds() {
    return meter_.lock()->connectedSeconds;
}

uint64_t Session::peakThroughput() {
    return meter_.lock()->peak;
}

void Session::setStartTime(std::time_t time) {
    meter_.lock()->startTime = time;
}

account::TimeoutData Session::limits() {
    return meter_.lock()->timeouts;
}

void Session::ShowSentBytes(uint64_t count) {
    if (meter_.lock()->sent.change(count)) front_.showCounter(Counter::Sent, kernel::format("%d %c", count, SENT_MARK));
}

void Session::ShowReceivedBytes(uint64_t count) {
    if (meter_.lock()->received.change(count))
        front_.showCounter(Counter::Received, kernel::format("%d %c", count, RECEIVED_MARK));
}

void Session::ShowThroughput(uint64_t bytesPerSecond) {
    {
        auto meter = meter_.lock();
        if (!meter->throughput.change(bytesPerSecond)) return;
        meter->peak = std::max(meter->peak, bytesPerSecond);
    }
    front_.showCounter(Counter::Throughput, kernel::format("%d  b/s", bytesPerSecond));
}

void Session::SampleThroughput() {
    const InterfaceReading now = QueryInterfaceBytes(SLIP_INTERFACE);
    if (now.result != 0) return;
    uint64_t throughput = 0;
    {
        auto meter = meter_.lock();
        const size_t next = meter->nextSample;
        meter->samples[next] = {now.received + now.sent, meter->connectedSeconds};
        const Meter::Sample& newest = meter->samples[next];
        const Meter::Sample& oldest = meter->samples[(next + 1) % SAMPLES];
        const int seconds = newest.seconds - oldest.seconds;
        throughput = seconds == 0 ? 0 : (newest.total - oldest.total) / static_cast<uint64_t>(seconds);
        meter->nextSample = (next + 1) % SAMPLES;
    }
    ShowSentBytes(now.sent);
    ShowReceivedBytes(now.received);
    ShowThroughput(throughput);
}

bool Session::clockTick(std::time_t now) {
    int seconds = 0;
    bool limited = false;
    {
        auto meter = meter_.lock();
        meter->connectedSeconds = static_cast<int>(now - meter->startTime);
        seconds = meter->connectedSeconds;
        limited = meter->timeouts.inactivity > 0 || meter->timeouts.duration > 0;
    }
    bool enabled = false;
    if (!hangUpEnabled_ && seconds >= HANG_UP_EARLIEST && seconds <= HANG_UP_LATEST) {
        hangUpEnabled_ = true;
        enabled = true;
    }
    if (status_ == StatusCode::Connected && seconds % SAMPLE_PERIOD == 1) SampleThroughput();
    if (status_ == StatusCode::Connected && seconds % CHECK_PERIOD == 0 && !registrationMode_ && limited)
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

// With the meter locked: what the limits call for, with the idle time and the warning that opens noted.
Session::LimitStep Session::checkLimits(Meter& meter, std::time_t now, uint64_t total) const {
    LimitStep step;
    const account::TimeoutData& limits = meter.timeouts;
    if (limits.inactivity > 0) {
        if (total == meter.lastTotal) {
            const std::time_t idle = now - meter.lastTraffic;
            if (idle >= limits.inactivity)
                return {.limit = LIMIT_INACTIVITY, .hangUp = true, .seconds = limits.inactivity};
            if (idle >= limits.inactivity - limits.warning && meter.warningMode == LIMIT_NONE &&
                !meter.noMoreWarning[LIMIT_INACTIVITY]) {
                meter.warningMode = LIMIT_INACTIVITY;
                return {.limit = LIMIT_INACTIVITY};
            }
        } else {
            step.closeInactivityWarning = meter.warningMode == LIMIT_INACTIVITY;
            meter.lastTraffic = now;
            meter.lastTotal = total;
        }
    }
    if (limits.duration > 0) {
        const int seconds = meter.connectedSeconds;
        if (seconds >= meter.allowance + limits.duration) {
            step.limit = LIMIT_DURATION;
            step.hangUp = true;
            step.seconds = seconds;
        } else if (seconds >= meter.allowance + limits.duration - limits.warning && meter.warningMode == LIMIT_NONE &&
                   !meter.noMoreWarning[LIMIT_DURATION]) {
            meter.warningMode = LIMIT_DURATION;
            step.limit = LIMIT_DURATION;
        }
    }
    return step;
}

void Session::CheckTimeouts(std::time_t now) {
    uint64_t total = 0;
    if (limits().inactivity > 0) {
        const InterfaceReading reading = QueryInterfaceBytes(SLIP_INTERFACE);
        total = reading.result == 0 ? reading.received + reading.sent : 0;
    }
    const LimitStep step = [&] {
        auto meter = meter_.lock();
        return checkLimits(*meter, now, total);
    }();
    if (step.closeInactivityWarning) front_.closeTimeoutWarning();
    if (step.limit == LIMIT_NONE) return;
    if (!step.hangUp) return front_.openTimeoutWarning(step.limit);
    if (step.limit == LIMIT_INACTIVITY) {
        const int minutes = step.seconds / SECONDS_PER_MINUTE;
        return hangUpForLimit(kernel::format("<Disconnected after %d minutes of inactivity>", minutes),
                              kernel::format("The Corvane Internet Dialer has timed-out and disconnected after %d "
                                             "minutes of inactivity.",
                                             minutes));
    }
    const int seconds = step.seconds;
    const bool hours = seconds >= SECONDS_PER_HOUR;
    hangUpForLimit(hours ? kernel::format("<Disconnected after %d hours>", seconds / SECONDS_PER_HOUR)
                         : kernel::format("<Disconnected after %d minutes>", seconds / SECONDS_PER_MINUTE),
                   hours ? kernel::format("The Corvane Internet Dialer has timed-out and disconnected after being "
                                          "connected for %d hours.",
                                          seconds / SECONDS_PER_HOUR)
                         : kernel::format("The Corvane Internet Dialer has timed-out and disconnected after being "
                                          "connected for %d minutes.",
                                          seconds / SECONDS_PER_MINUTE));
}

void Session::changeLimit(int which, int seconds) {
    if (!statusStored_) return;
    seconds = std::max(0, seconds);
    std::string_view traced;
    {
        auto meter = meter_.lock();
        account::TimeoutData& limits = meter->timeouts;
        if (which == LIMIT_DURATION) {
            limits.duration = seconds;
            traced = "Connection timeout updated to %d minutes";
        } else if (which == LIMIT_INACTIVITY) {
            limits.inactivity = seconds;
            traced = "Inactivity timeout updated to %d minutes";
        } else if (which == LIMIT_WARNING_LEAD) {
            limits.warning = seconds;
            traced = "Timeout warning updated to %d minutes";
        }
    }
    if (!traced.empty()) TraceDetail(traced, seconds / SECONDS_PER_MINUTE);
}

void Session::warningExtend(int mode, std::time_t now) {
    auto meter = meter_.lock();
    if (mode == LIMIT_INACTIVITY)
        meter->lastTraffic = now;
    else if (mode == LIMIT_DURATION)
        meter->allowance += meter->timeouts.duration;
}

void Session::warningSwitchOff(int mode) {
    auto meter = meter_.lock();
    if (mode == LIMIT_INACTIVITY)
        meter->timeouts.inactivity = 0;
    else if (mode == LIMIT_DURATION)
        meter->timeouts.duration = 0;
}

void Session::warningRefused(int mode) {
    if (mode == LIMIT_INACTIVITY || mode == LIMIT_DURATION) meter_.lock()->noMoreWarning[mode] = true;
}

void Session::setWarningOpen(int mode) {
    meter_.lock()->warningMode = mode;
}

}  // namespace dialer
