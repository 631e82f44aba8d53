#include "tn5250/telnet/telnet.h"

#include <algorithm>
#include <utility>

#include "tn5250/setup/fatal_error.h"

namespace tn5250 {
namespace {

enum : uint8_t { EOR = 239, SE = 240, NOP = 241, GA = 249, SB = 250, WILL, WONT, DO, DONT, IAC };
enum : uint8_t { BINARY = 0, SUPPRESS_GO_AHEAD = 3, TERMINAL_TYPE = 24, END_OF_RECORD = 25 };
enum : uint8_t { IS = 0, SEND = 1 };

struct TerminalType {
    ScreenSize size;
    std::string_view name;
};
constexpr TerminalType TERMINAL_TYPES[] = {{ALTERNATE_SIZE, "CORVANE-3180-2"}, {STANDARD_SIZE, "CORVANE-3179-2"}};

const TerminalType& terminalTypeWithin(ScreenSize largest) {
    return *std::find_if(TERMINAL_TYPES, std::end(TERMINAL_TYPES) - 1, [&](const TerminalType& type) {
        return type.size.columns <= largest.columns && type.size.rows <= largest.rows;
    });
}

}  // namespace

ScreenSize Telnet::NegotiateTerminal(ScreenSize largest) {
    options_[TERMINAL_TYPE].policy = options_[SUPPRESS_GO_AHEAD].policy = OptionState::Accepted;
    options_[BINARY].policy = options_[END_OF_RECORD].policy = OptionState::Required;

    std::optional<ScreenSize> sent;
    while (!atData_) {
        if (TelnetReceive() != Received::Data) throw FatalError("No data received");
        switch (const Event event = ParseTelnetCommand(); event.kind) {
            case Event::None: break;
            case Event::Data: atData_ = true; break;
            case Event::Negotiation: NegotiateOption(event.command, event.option); break;
            case Event::Command: throw FatalError("Unexpected telnet command received");
            case Event::Subnegotiation:
                if (event.option != TERMINAL_TYPE || event.parameter != SEND) {
                    throw FatalError("Invalid telnet sub-negotiation command received");
                }
                sent = sendTerminalType(largest);
        }
    }
    if (!sent || std::ranges::any_of(options_, &OptionState::isMissing)) {
        throw FatalError(
            "Cannot switch to transparent mode (this program only works with hosts\nthat use the 5250 protocol)");
    }
    transport_.stopBlocking();
    return *sent;
}

ScreenSize Telnet::sendTerminalType(ScreenSize largest) {
    const TerminalType& type = terminalTypeWithin(largest);
    const std::lock_guard lock(sendMutex_);
    TelnetWrite(kernel::Bytes{IAC, SB, TERMINAL_TYPE, IS});
    TelnetWrite(kernel::asBytes(type.name));
    TelnetWrite(kernel::Bytes{IAC, SE});
    TelnetFlush();
    return type.size;
}

void Telnet::NegotiateOption(uint8_t command, uint8_t option) {
    OptionState& state = options_[option];
    if (command == WONT || command == DONT) {
        if (state.isMissing()) state.deniedByHost = true;
    } else if (state.policy == OptionState::Refused) {
        SendTelnetCommand(command == WILL ? DONT : WONT, option);
    } else if (!state.deniedByHost) {
        bool& answered = command == WILL ? state.sentDo : state.sentWill;
        if (!std::exchange(answered, true)) SendTelnetCommand(command == WILL ? DO : WILL, option);
    }
}

Received Telnet::TelnetReceive() {
    if (!unread_.atEnd()) return Received::Data;
    const Received result = transport_.receive(received_);
    if (result == Received::Data) unread_ = kernel::ByteReader(received_);
    return result;
}

Received Telnet::TelnetReceiveLoop(const RecordHandler& handler) {
    for (Received pass = Received::Nothing;; pass = Received::Data) {
        const Received result = TelnetReceive();
        if (result != Received::Data) return result == Received::Closed ? result : pass;
        if (std::exchange(atData_, false)) {
            handler.data(takeData());
        } else {
            handleCommand(handler);
        }
    }
}

// The first byte is data even when it is 255: the parser has already taken the IAC that doubled it.
kernel::ByteSpan Telnet::takeData() {
    const kernel::ByteSpan rest = unread_.rest();
    return *unread_.bytes(std::find(rest.begin() + 1, rest.end(), IAC) - rest.begin());
}

void Telnet::handleCommand(const RecordHandler& handler) {
    const Event event = ParseTelnetCommand();
    if (event.kind == Event::Data) {
        atData_ = true;
    } else if (event.kind == Event::Negotiation) {
        NegotiateOption(event.command, event.option);
    } else if (event.kind == Event::Command && event.command == EOR) {
        handler.endOfRecord();
    } else if (event.kind != Event::None && event.command != GA) {
        throw FatalError("Unexpected Telnet command received");
    }
}

// Takes one byte, unless it is data.
Telnet::Event Telnet::ParseTelnetCommand() {
    const uint8_t byte = *unread_.peek();
    const ParserState state = std::exchange(parserState_, ParserState::Data);
    const bool isData = (state == ParserState::Data && byte != IAC) || (state == ParserState::Command && byte == IAC) ||
                        (state == ParserState::ParametersEnd && byte != SE);
    if (isData) return {Event::Data};

    unread_.skip(1);
    switch (state) {
        case ParserState::Data: parserState_ = ParserState::Command; break;
        case ParserState::Command: return parseCommandByte(byte);
        case ParserState::Option:
            parsed_.option = byte;
            if (parsed_.kind == Event::Negotiation) return parsed_;
            parserState_ = ParserState::FirstParameter;
            break;
        case ParserState::FirstParameter:
            parsed_.parameter = byte;
            parserState_ = ParserState::Parameters;
            break;
        case ParserState::Parameters:
            parserState_ = byte == IAC ? ParserState::ParametersEnd : ParserState::Parameters;
            break;
        case ParserState::ParametersEnd: return parsed_;
    }
    return {};
}

Telnet::Event Telnet::parseCommandByte(uint8_t byte) {
    if (byte == NOP || byte == 0) return {};
    if (byte < SB) return {Event::Command, byte};
    parsed_ = {byte == SB ? Event::Subnegotiation : Event::Negotiation, byte};
    parserState_ = ParserState::Option;
    return {};
}

void Telnet::sendRecord(kernel::ByteSpan header, const Outbound& data) {
    const std::lock_guard lock(sendMutex_);
    for (const uint8_t byte : header) TelnetWriteEscaped(byte, false);
    for (size_t i = 0; i < data.size(); ++i) TelnetWriteEscaped(data.bytes[i], data.secret[i]);
    SendEndOfRecord();
}

void Telnet::SendTelnetCommand(uint8_t command, uint8_t option) {
    const std::lock_guard lock(sendMutex_);
    TelnetWrite(kernel::Bytes{IAC, command, option});
    TelnetFlush();
}

void Telnet::SendEndOfRecord() {
    TelnetWrite(kernel::Bytes{IAC, EOR});
    TelnetFlush();
}

void Telnet::TelnetWriteEscaped(uint8_t byte, bool secret) {
    const uint8_t doubled[] = {byte, byte};
    TelnetWrite({doubled, byte == IAC ? 2u : 1u}, secret);
}

void Telnet::TelnetWrite(kernel::ByteSpan bytes, bool secret) {
    for (const uint8_t byte : bytes) {
        if (sendBuffer_.size() == TELNET_BUFFER_SIZE) TelnetFlush();
        sendBuffer_.push(byte, secret);
    }
}

void Telnet::TelnetFlush() {
    transport_.TelnetSend(std::exchange(sendBuffer_, {}));
}

}  // namespace tn5250
