// Telnet in binary, end-of-record mode, over any transport. The communications thread negotiates and receives;
// either thread may send a record.
#pragma once

#include <array>
#include <functional>
#include <mutex>

#include "tn5250/screen/geometry.h"
#include "tn5250/telnet/outbound.h"

namespace tn5250 {

inline constexpr size_t TELNET_BUFFER_SIZE = 8192;

enum class Received { Closed, Nothing, Data };

class Transport {
public:
    virtual ~Transport() = default;
    // Replaces the buffer's content when there is data. It waits for some until stopBlocking has been called.
    virtual Received receive(kernel::Bytes& buffer) = 0;
    virtual void TelnetSend(const Outbound& data) = 0;
    virtual void stopBlocking() = 0;
};

// Who gets the data between the telnet commands, and the end-of-record marks.
struct RecordHandler {
    std::function<void(kernel::ByteSpan)> data;
    std::function<void()> endOfRecord;
};

class Telnet : public RecordSink {
public:
    explicit Telnet(Transport& transport) : transport_(transport) {}

    // Runs until the host's first data byte and returns the size of the terminal type sent.
    ScreenSize NegotiateTerminal(ScreenSize largest);
    // What is left of the last piece received: after the negotiation, the start of the host's first record.
    size_t unreadBytes() const { return unread_.remaining(); }
    // One pass: handles everything that has arrived.
    Received TelnetReceiveLoop(const RecordHandler& handler);

    void sendRecord(kernel::ByteSpan header, const Outbound& data) override;

private:
    enum class ParserState { Data, Command, Option, FirstParameter, Parameters, ParametersEnd };

    struct Event {
        enum Kind { None, Data, Command, Negotiation, Subnegotiation };
        Kind kind = None;
        uint8_t command = 0;
        uint8_t option = 0;
        uint8_t parameter = 0;
    };

    struct OptionState {
        enum Policy { Refused, Accepted, Required };
        bool isAgreed() const { return sentWill && sentDo; }
        bool isMissing() const { return policy == Required && !isAgreed(); }

        Policy policy = Refused;
        bool sentWill = false;
        bool sentDo = false;
        bool deniedByHost = false;
    };

    Received TelnetReceive();
    Event ParseTelnetCommand();
    Event parseCommandByte(uint8_t byte);
    kernel::ByteSpan takeData();
    void handleCommand(const RecordHandler& handler);
    void NegotiateOption(uint8_t command, uint8_t option);
    ScreenSize sendTerminalType(ScreenSize largest);

    void SendTelnetCommand(uint8_t command, uint8_t option);
    void TelnetWrite(kernel::ByteSpan bytes, bool secret = false);
    void TelnetWriteEscaped(uint8_t byte, bool secret);
    void SendEndOfRecord();
    void TelnetFlush();

    Transport& transport_;
    kernel::Bytes received_;
    kernel::ByteReader unread_;
    bool atData_ = false;
    ParserState parserState_ = ParserState::Data;
    Event parsed_;
    std::array<OptionState, 256> options_;

    // Keeps an option's answer out of the middle of the other thread's record.
    std::mutex sendMutex_;
    Outbound sendBuffer_;
};

}  // namespace tn5250
