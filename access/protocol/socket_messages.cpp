// What the user is told when a socket call or a lookup fails.
#include <algorithm>

#include "access/core/front_end.h"
#include "access/protocol/tcp.h"
#include "platform/kernel/lookup.h"

namespace www {
namespace {

struct SocketMessage {
    net::Error error;
    MessageId id;
};

constexpr SocketMessage SOCKET_MESSAGES[] = {
    {net::Error::NotOwner, MSG_NOT_OWNER},
    {net::Error::NoSuchProcess, MSG_NO_SUCH_PROCESS},
    {net::Error::Interrupted, MSG_CALL_INTERRUPTED},
    {net::Error::NoSuchDevice, MSG_NO_SUCH_DEVICE},
    {net::Error::BadDescriptor, MSG_BAD_FILE_NUMBER},
    {net::Error::AccessDenied, MSG_ACCESS_DENIED},
    {net::Error::BadAddress, MSG_BAD_ADDRESS},
    {net::Error::InvalidArgument, MSG_INVALID_ARGUMENT},
    {net::Error::TooManyOpenFiles, MSG_TOO_MANY_OPEN_FILES},
    {net::Error::BrokenPipe, MSG_BROKEN_PIPE},
    {net::Error::WouldBlock, MSG_WOULD_BLOCK},
    {net::Error::InProgress, MSG_IN_PROGRESS},
    {net::Error::Already, MSG_ALREADY_IN_PROGRESS},
    {net::Error::NotSocket, MSG_NOT_A_SOCKET},
    {net::Error::DestinationRequired, MSG_DESTINATION_REQUIRED},
    {net::Error::MessageTooLong, MSG_MESSAGE_TOO_LONG},
    {net::Error::WrongProtocolType, MSG_WRONG_PROTOCOL_TYPE},
    {net::Error::NoProtocolOption, MSG_PROTOCOL_NOT_AVAILABLE},
    {net::Error::ProtocolNotSupported, MSG_PROTOCOL_NOT_SUPPORTED},
    {net::Error::SocketTypeNotSupported, MSG_SOCKET_TYPE_NOT_SUPPORTED},
    {net::Error::OperationNotSupported, MSG_OPERATION_NOT_SUPPORTED},
    {net::Error::ProtocolFamilyNotSupported, MSG_PROTOCOL_FAMILY_NOT_SUPPORTED},
    {net::Error::AddressFamilyNotSupported, MSG_ADDRESS_FAMILY_NOT_SUPPORTED},
    {net::Error::AddressInUse, MSG_ADDRESS_IN_USE},
    {net::Error::AddressNotAvailable, MSG_ADDRESS_NOT_AVAILABLE},
    {net::Error::NetworkDown, MSG_NETWORK_DOWN},
    {net::Error::NetworkUnreachable, MSG_NETWORK_UNREACHABLE},
    {net::Error::NetworkReset, MSG_NETWORK_RESET},
    {net::Error::ConnectionAborted, MSG_CONNECTION_ABORTED},
    {net::Error::ConnectionReset, MSG_CONNECTION_RESET},
    {net::Error::NoBufferSpace, MSG_NO_BUFFER_SPACE},
    {net::Error::AlreadyConnected, MSG_ALREADY_CONNECTED},
    {net::Error::NotConnected, MSG_NOT_CONNECTED},
    {net::Error::ShutDown, MSG_SOCKET_SHUT_DOWN},
    {net::Error::TooManyReferences, MSG_TOO_MANY_REFERENCES},
    {net::Error::TimedOut, MSG_TIMED_OUT},
    {net::Error::ConnectionRefused, MSG_CONNECTION_REFUSED},
    {net::Error::TooManyLinks, MSG_TOO_MANY_LINKS},
    {net::Error::NameTooLong, MSG_NAME_TOO_LONG},
    {net::Error::HostDown, MSG_HOST_DOWN},
    {net::Error::HostUnreachable, MSG_HOST_UNREACHABLE},
    {net::Error::DirectoryNotEmpty, MSG_DIRECTORY_NOT_EMPTY},
    {net::Error::SystemError, MSG_SYSTEM_ERROR},
};

}  // namespace

MessageId HTSocketErrorMessage(net::Error error) {
    if (userHalt) return MSG_USER_HALT;
    const auto* found = kernel::findEntry(SOCKET_MESSAGES, error, &SocketMessage::error);
    return found ? found->id : MSG_UNKNOWN_SOCKET_ERROR;
}

MessageId HTHostErrorMessage(net::LookupError error) {
    if (userHalt) return MSG_NONE;
    switch (error) {
        case net::LookupError::HostNotFound: return MSG_HOST_NOT_FOUND;
        case net::LookupError::TryAgain: return MSG_NAME_SERVER_BUSY;
        case net::LookupError::NoRecovery: return MSG_NAME_SERVER_GARBAGE;
        case net::LookupError::NoAddress: return MSG_HOST_HAS_NO_ADDRESS;
    }
    return MSG_LOOKUP_FAILED;
}

}  // namespace www
