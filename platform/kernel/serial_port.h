// Serial ports by their names "COM1" to "COM9". $PELORIN_COMn names the host device of port n, by default
// /dev/ttyS(n-1). A port is opened raw, never becomes the controlling terminal and ignores the modem lines; sharing is
// a lock on the device, so that a program that holds it exclusively keeps every other out. On a pseudo-terminal, which
// has no modem lines, DTR always succeeds and carrier detect means that the other side is open. Any thread may call.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/kernel/handle.h"
#include "platform/kernel/result.h"
#include "platform/kernel/sync.h"

namespace kernel {

// The host device of "COMn", or nothing for another name.
Result<std::string> serialDevice(std::string_view portName);

class SerialPort {
public:
    enum class Sharing { Exclusive, Shared };

    // SharingViolation while another holder forbids the wanted sharing.
    static Result<SerialPort> open(std::string_view portName, Sharing sharing);

    explicit operator bool() const { return static_cast<bool>(handle_); }
    const std::string& device() const { return device_; }

    // Fails when the device has no line settings, as a file that is no terminal.
    Status queryControl() const;
    // Raw, the modem lines ignored, reads that return what has arrived.
    Status setControl();
    // 8 data bits, no parity, one stop bit.
    Status setLineControl();
    // setControl, then setLineControl.
    Status configure();
    // Rates the host cannot set fail with InvalidParameter.
    Status setBitRate(int bitsPerSecond);
    Result<int> bitRate() const;
    Status setDtr(bool on);
    Result<bool> carrierDetect() const;

    // What has arrived, waiting up to `timeout` for the first byte: 0 bytes after the time-out. When the other side has
    // gone it fails with GeneralFailure.
    Result<size_t> read(std::span<char> buffer, Milliseconds timeout, std::stop_token stop = {});
    // Everything, waiting as the line needs.
    Status write(std::string_view data, std::stop_token stop = {});
    Status close();

private:
    SerialPort(Handle handle, std::string device, bool terminal)
        : handle_(std::move(handle)), device_(std::move(device)), isPseudoTerminal_(terminal) {}

    Handle handle_;
    std::string device_;
    bool isPseudoTerminal_ = false;
};

}  // namespace kernel
