// The SLIP driver: brings up the interface "sl0" between the two addresses it is given and relays IPv4 packets between
// it and a serial port. It ends when the line hangs up, when it is asked to, or when the program that started it ends,
// and the interface and its routes go with it.
//
//     slip -comN -speed S -nocfg -p3 -rtscts -ifconfig LOCAL DESTINATION +defaultroute

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <net/route.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/kernel/serial_port.h"
#include "platform/kernel/system.h"
#include "platform/kernel/text.h"
#include "platform/programs/slip/slip_frames.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* INTERFACE = "sl0";
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 1;
constexpr size_t LINE_BUFFER = 4096;

volatile std::sig_atomic_t stopRequested = 0;

struct Options {
    std::string port;
    int speed = 0;
    bool rtsCts = false;
    bool defaultRoute = false;
    std::string local;
    std::string destination;
};

std::optional<Options> parse(const std::vector<std::string>& words) {
    Options options;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (kernel::startsWithIgnoreCase(word, "-com")) {
            options.port = "COM" + word.substr(4);
        } else if (word == "-speed" && i + 1 < words.size()) {
            options.speed = kernel::parseNumber(words[++i]).value_or(0);
        } else if (word == "-ifconfig" && i + 2 < words.size()) {
            options.local = words[++i];
            options.destination = words[++i];
        } else if (word == "-rtscts") {
            options.rtsCts = true;
        } else if (word == "+defaultroute") {
            options.defaultRoute = true;
        } else if (word != "-nocfg" && word != "-p3") {
            return std::nullopt;
        }
    }
    if (options.port.empty() || options.local.empty() || options.destination.empty()) return std::nullopt;
    return options;
}

bool fail(std::string_view what) {
    kernel::printError("slip: %s: %s\n", what, std::strerror(errno));
    return false;
}

std::optional<in_addr> ipv4(const std::string& text) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    return address;
}

void putAddress(sockaddr& target, in_addr address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr = address;
    std::memcpy(&target, &in, sizeof in);
}

// The interface lives as long as the descriptor.
kernel::Handle openTunnel() {
    kernel::Handle tunnel(::open("/dev/net/tun", O_RDWR | O_CLOEXEC));
    if (!tunnel) return tunnel;
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, INTERFACE, IFNAMSIZ - 1);
    if (::ioctl(tunnel.get(), TUNSETIFF, &request) != 0) return kernel::Handle();
    return tunnel;
}

bool configureInterface(in_addr local, in_addr destination) {
    kernel::Handle control(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!control) return fail("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, INTERFACE, IFNAMSIZ - 1);
    putAddress(request.ifr_addr, local);
    if (::ioctl(control.get(), SIOCSIFADDR, &request) != 0) return fail("local address");
    putAddress(request.ifr_dstaddr, destination);
    if (::ioctl(control.get(), SIOCSIFDSTADDR, &request) != 0) return fail("destination address");
    request.ifr_mtu = static_cast<int>(slip::MTU);
    if (::ioctl(control.get(), SIOCSIFMTU, &request) != 0) return fail("MTU");
    if (::ioctl(control.get(), SIOCGIFFLAGS, &request) != 0) return fail("flags");
    request.ifr_flags |= IFF_UP | IFF_RUNNING | IFF_POINTOPOINT;
    if (::ioctl(control.get(), SIOCSIFFLAGS, &request) != 0) return fail("interface up");
    return true;
}

// Routes that exist are kept: the new one only adds a way out.
bool addDefaultRoute(in_addr destination) {
    kernel::Handle control(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!control) return fail("socket");
    rtentry route{};
    putAddress(route.rt_dst, in_addr{INADDR_ANY});
    putAddress(route.rt_genmask, in_addr{INADDR_ANY});
    putAddress(route.rt_gateway, destination);
    route.rt_flags = RTF_UP | RTF_GATEWAY;
    route.rt_dev = const_cast<char*>(INTERFACE);
    if (::ioctl(control.get(), SIOCADDRT, &route) != 0 && errno != EEXIST) return fail("default route");
    return true;
}

int relay(kernel::SerialPort& line, const kernel::Handle& tunnel) {
    slip::FrameDecoder decoder([&](kernel::ByteSpan packet) {
        if (::write(tunnel.get(), packet.data(), packet.size()) < 0) fail("write to the interface");
    });
    std::string fromLine(LINE_BUFFER, '\0');
    uint8_t packet[slip::MTU * 2];
    while (!stopRequested) {
        pollfd watched{tunnel.get(), POLLIN, 0};
        if (::poll(&watched, 1, 0) > 0) {
            const ssize_t size = ::read(tunnel.get(), packet, sizeof packet);
            const kernel::ByteSpan bytes(packet, size > 0 ? static_cast<size_t>(size) : 0);
            if (slip::isIpv4Packet(bytes) && !line.write(slip::encodeFrame(bytes))) return EXIT_SUCCESS;
        }
        auto received = line.read(fromLine, 10ms);
        if (!received) return EXIT_SUCCESS;
        decoder.feed(std::string_view(fromLine).substr(0, *received));
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) return EXIT_FAILED;
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });

    const auto options = parse(kernel::argumentsOf(argc, argv));
    if (!options) {
        kernel::printError("usage: slip -comN -speed S -nocfg -p3 -rtscts -ifconfig LOCAL DESTINATION +defaultroute\n");
        return EXIT_USAGE;
    }
    const auto local = ipv4(options->local);
    const auto destination = ipv4(options->destination);
    if (!local || !destination) {
        kernel::printError("slip: '%s' or '%s' is no address\n", options->local, options->destination);
        return EXIT_USAGE;
    }
    auto line = kernel::SerialPort::open(options->port, kernel::SerialPort::Sharing::Shared);
    if (!line) {
        kernel::printError("slip: %s cannot be opened\n", options->port);
        return EXIT_FAILED;
    }
    // The dialer has set the line up and holds DTR; only the rate is ours to make sure of.
    if (!line->configure()) return EXIT_FAILED;
    if (options->speed > 0) (void)line->setBitRate(options->speed);

    const kernel::Handle tunnel = openTunnel();
    if (!tunnel) return fail("interface sl0") ? EXIT_SUCCESS : EXIT_FAILED;
    if (!configureInterface(*local, *destination)) return EXIT_FAILED;
    if (options->defaultRoute && !addDefaultRoute(*destination)) return EXIT_FAILED;
    return relay(*line, tunnel);
}
