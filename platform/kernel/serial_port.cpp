#include "platform/kernel/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/kernel/system.h"
#include "platform/kernel/text.h"

namespace kernel {
namespace {

constexpr std::string_view PORT_PREFIX = "COM";
constexpr int HIGHEST_PORT = 9;

struct RateCode {
    int bitsPerSecond;
    speed_t code;
};
constexpr RateCode RATES[] = {{300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
                              {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};

// Reads the device's settings, changes them and writes them back.
template <typename Change>
Status changeSettings(int descriptor, const Change& change) {
    termios settings{};
    if (::tcgetattr(descriptor, &settings) != 0) return errorFromHost(errno);
    change(settings);
    if (::tcsetattr(descriptor, TCSANOW, &settings) != 0) return errorFromHost(errno);
    return {};
}

bool isPseudoTerminal(int descriptor) {
    const char* name = ::ttyname(descriptor);
    return name && std::string_view(name).starts_with("/dev/pts/");
}

// A descriptor that becomes readable when the stop is requested.
struct StopSignal {
    explicit StopSignal(const std::stop_token& stop)
        : handle(stop.stop_possible() ? ::eventfd(0, EFD_CLOEXEC) : -1),
          onStop(stop, [this] { ::eventfd_write(handle.get(), 1); }) {}
    Handle handle;
    std::stop_callback<std::function<void()>> onStop;
};

// Waits for the descriptor; false after the time-out or a stop request, and whether the line hung up.
struct Polled {
    bool ready = false;
    bool hungUp = false;
    bool stopped = false;
};
Polled pollFor(int descriptor, short events, Milliseconds timeout, const std::stop_token& stop) {
    StopSignal signal(stop);
    pollfd watched[2] = {{descriptor, events, 0}, {signal.handle.get(), POLLIN, 0}};
    const int limit = timeout == FOREVER ? -1 : static_cast<int>(timeout.count());
    int count;
    do count = ::poll(watched, signal.handle ? 2 : 1, limit);
    while (count < 0 && errno == EINTR);
    Polled result;
    if (stop.stop_requested()) result.stopped = true;
    if (count <= 0) return result;
    result.hungUp = (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    result.ready = (watched[0].revents & events) != 0;
    return result;
}

}  // namespace

Result<std::string> serialDevice(std::string_view portName) {
    if (!startsWithIgnoreCase(portName, PORT_PREFIX)) return Error::FileNotFound;
    const auto number = parseNumber(portName.substr(PORT_PREFIX.size()));
    if (!number || *number < 1 || *number > HIGHEST_PORT) return Error::FileNotFound;
    if (auto configured = getEnvironment("PELORIN_COM" + std::to_string(*number)); configured && !configured->empty())
        return *configured;
    return "/dev/ttyS" + std::to_string(*number - 1);
}

Result<SerialPort> SerialPort::open(std::string_view portName, Sharing sharing) {
    auto device = serialDevice(portName);
    if (!device) return device.error();
    Handle handle(::open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!handle) return errorFromHost(errno);
    const int lock = (sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(handle.get(), lock) != 0) return errno == EWOULDBLOCK ? Error::SharingViolation : errorFromHost(errno);
    const bool terminal = isPseudoTerminal(handle.get());
    return SerialPort(std::move(handle), std::move(*device), terminal);
}

Status SerialPort::queryControl() const {
    termios settings{};
    if (::tcgetattr(handle_.get(), &settings) != 0) return errorFromHost(errno);
    return {};
}

Status SerialPort::setControl() {
    return changeSettings(handle_.get(), [](termios& settings) {
        ::cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
    });
}

Status SerialPort::setLineControl() {
    return changeSettings(handle_.get(), [](termios& settings) {
        settings.c_cflag &= ~(CSTOPB | PARENB | CSIZE);
        settings.c_cflag |= CS8;
    });
}

Status SerialPort::configure() {
    if (auto control = setControl(); !control) return control;
    return setLineControl();
}

Status SerialPort::setBitRate(int bitsPerSecond) {
    const RateCode* rate = nullptr;
    for (const auto& known : RATES)
        if (known.bitsPerSecond == bitsPerSecond) rate = &known;
    if (!rate) return Error::InvalidParameter;
    return changeSettings(handle_.get(), [rate](termios& settings) {
        ::cfsetispeed(&settings, rate->code);
        ::cfsetospeed(&settings, rate->code);
    });
}

Result<int> SerialPort::bitRate() const {
    termios settings{};
    if (::tcgetattr(handle_.get(), &settings) != 0) return errorFromHost(errno);
    const speed_t code = ::cfgetospeed(&settings);
    for (const auto& known : RATES)
        if (known.code == code) return known.bitsPerSecond;
    return 0;
}

Status SerialPort::setDtr(bool on) {
    if (!handle_) return Error::InvalidHandle;
    if (isPseudoTerminal_) return {};
    int lines = TIOCM_DTR;
    if (::ioctl(handle_.get(), on ? TIOCMBIS : TIOCMBIC, &lines) != 0) return errorFromHost(errno);
    return {};
}

Result<bool> SerialPort::carrierDetect() const {
    if (!handle_) return Error::InvalidHandle;
    if (isPseudoTerminal_) {
        pollfd watched{handle_.get(), 0, 0};
        if (::poll(&watched, 1, 0) < 0) return errorFromHost(errno);
        return (watched.revents & POLLHUP) == 0;
    }
    int lines = 0;
    if (::ioctl(handle_.get(), TIOCMGET, &lines) != 0) return errorFromHost(errno);
    return (lines & TIOCM_CD) != 0;
}

Result<size_t> SerialPort::read(std::span<char> buffer, Milliseconds timeout, std::stop_token stop) {
    if (!handle_) return Error::InvalidHandle;
    const Polled polled = pollFor(handle_.get(), POLLIN, timeout, stop);
    if (polled.stopped) return size_t{0};
    if (!polled.ready) return polled.hungUp ? Result<size_t>(Error::GeneralFailure) : Result<size_t>(size_t{0});
    const ssize_t count = ::read(handle_.get(), buffer.data(), buffer.size());
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return size_t{0};
    if (count <= 0) return Error::GeneralFailure;
    return static_cast<size_t>(count);
}

Status SerialPort::write(std::string_view data, std::stop_token stop) {
    if (!handle_) return Error::InvalidHandle;
    while (!data.empty()) {
        const ssize_t count = ::write(handle_.get(), data.data(), data.size());
        if (count > 0) {
            data.remove_prefix(static_cast<size_t>(count));
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) return errorFromHost(errno);
        const Polled polled = pollFor(handle_.get(), POLLOUT, std::chrono::seconds(10), stop);
        if (polled.stopped || polled.hungUp || !polled.ready) return Error::GeneralFailure;
    }
    return {};
}

Status SerialPort::close() {
    if (!handle_) return {};
    const int descriptor = handle_.release();
    if (::close(descriptor) != 0) return errorFromHost(errno);
    return {};
}

}  // namespace kernel
