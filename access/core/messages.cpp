#include "access/core/messages.h"

#include <algorithm>

namespace www {
namespace {

struct Message {
    MessageId id;
    std::string_view text;
};

constexpr Message MESSAGES[] = {
    {MSG_PRODUCT_NAME, "Corvane Vantrel "},
    {MSG_PRODUCT_VERSION, "v1.0 "},
    {MSG_NOT_OWNER, "Socket error: Not owner."},
    {MSG_NO_SUCH_PROCESS, "Socket error: No such process."},
    {MSG_CALL_INTERRUPTED, "Socket error: Interrupted system call."},
    {MSG_NO_SUCH_DEVICE, "Socket error: No such device or address."},
    {MSG_BAD_FILE_NUMBER, "Socket error: Bad file number."},
    {MSG_ACCESS_DENIED, "The server won't let us look at that file."},
    {MSG_BAD_ADDRESS, "Socket error: Bad address."},
    {MSG_TOO_MANY_OPEN_FILES, "We've reached the open file limit in your CONFIG.SYS."},
    {MSG_BROKEN_PIPE, "The server stopped sending data in the middle of a conversation."},
    {MSG_WOULD_BLOCK, "The network would hang if we continued."},
    {MSG_IN_PROGRESS, "The server is not responding; its either unavailable or too busy."},
    {MSG_ALREADY_IN_PROGRESS, "The server is busy fulfilling an earlier request."},
    {MSG_NOT_A_SOCKET, "Socket error: Socket operation on non-socket."},
    {MSG_DESTINATION_REQUIRED, "Socket error: Destination address required."},
    {MSG_MESSAGE_TOO_LONG, "Socket error: Message too long."},
    {MSG_WRONG_PROTOCOL_TYPE, "Socket error: Protocol wrong type for socket."},
    {MSG_PROTOCOL_NOT_AVAILABLE, "Socket error: Protocol not available."},
    {MSG_PROTOCOL_NOT_SUPPORTED, "Socket error: Protocol not supported."},
    {MSG_SOCKET_TYPE_NOT_SUPPORTED, "Socket error: Socket type not supported."},
    {MSG_OPERATION_NOT_SUPPORTED, "Socket error: Operation not supported."},
    {MSG_PROTOCOL_FAMILY_NOT_SUPPORTED, "Socket error: Protocol family not supported."},
    {MSG_ADDRESS_FAMILY_NOT_SUPPORTED, "Socket error: Address family not supported."},
    {MSG_ADDRESS_IN_USE, "Socket error: Address already in use."},
    {MSG_ADDRESS_NOT_AVAILABLE, "Socket error: Can't assign requested address."},
    {MSG_NETWORK_DOWN, "Your connection to the internet has gone down."},
    {MSG_NETWORK_UNREACHABLE, "The server couldn't be reached; perhaps its address has changed."},
    {MSG_NETWORK_RESET, "The internet service provider has reset your network connection."},
    {MSG_CONNECTION_ABORTED, "The Vantrel has dropped the network connection by accident."},
    {MSG_CONNECTION_RESET, "Socket error: Connection reset by peer."},
    {MSG_NO_BUFFER_SPACE, "Socket error: No buffer space available."},
    {MSG_ALREADY_CONNECTED, "Socket error: Socket is already connected."},
    {MSG_NOT_CONNECTED, "Socket error: Socket is not connected."},
    {MSG_SOCKET_SHUT_DOWN, "Socket error: Can't send after socket shutdown."},
    {MSG_TOO_MANY_REFERENCES, "Socket error: Too many references: can't splice."},
    {MSG_TIMED_OUT, "The server is not responding; its either unavailable or too busy."},
    {MSG_CONNECTION_REFUSED, "The server is refusing connections, probably because its too busy."},
    {MSG_TOO_MANY_LINKS, "Socket error: Too many levels of symbolic links."},
    {MSG_NAME_TOO_LONG, "Socket error: File name is too long."},
    {MSG_HOST_DOWN, "The server is not connected to the Internet at this time."},
    {MSG_HOST_UNREACHABLE, "The Vantrel can't find a path to the host on the Internet."},
    {MSG_DIRECTORY_NOT_EMPTY, "Socket error: Directory not empty."},
    {MSG_SYSTEM_ERROR, "Socket error: Pelorin error."},
    {MSG_USER_HALT, "We've stopped transferring the document per your request."},
    {MSG_UNKNOWN_SOCKET_ERROR, "Socket error: Unknown error."},
    {MSG_INVALID_ARGUMENT, "Socket error: Invalid argument."},
    {MSG_LOOKUP_FAILED, "The URL you specified can not be found."},
    {MSG_HOST_NOT_FOUND, "The server is not registered with your name server."},
    {MSG_NAME_SERVER_BUSY, "The nameserver is busy; please try again later."},
    {MSG_NAME_SERVER_GARBAGE, "The nameserver gave us garbage."},
    {MSG_HOST_HAS_NO_ADDRESS, "The nameserver couldn't find an address for a host."},
    {MSG_BAD_REQUEST, "HTTP Server error: Request has bad syntax."},
    {MSG_NOT_AUTHORIZED, "The server says that you are not authorized to view that document."},
    {MSG_PAYMENT_REQUIRED, "The server insists that pre-payment is needed to view that document."},
    {MSG_FORBIDDEN, "The server is not allowing you to view that document."},
    {MSG_NOT_FOUND, "The server cannot find the URL you requested."},
    {MSG_STRANGE_REPLY, "The server is sending back strange error messages."},
    {MSG_URL_WITHOUT_NAME, "The server seems to think that the URL is missing a name."},
    {MSG_EMPTY_URL, "The server cannot find the URL you requested."},
    {MSG_BAD_REDIRECTION, "The server redirected us to another location which does not exist."},
    {MSG_SERVER_INTERNAL_ERROR, "The server had an internal error."},
    {MSG_NOT_IMPLEMENTED, "The server does not support the given request."},
    {MSG_OTHER_SERVER_ERROR, "The server had an internal 5xx error"},
    {MSG_OTHER_CLIENT_ERROR, "The server had an internal 4xx error"},
    {MSG_NO_ANCHOR, "Error: Couldn't find an anchor in the URL."},
    {MSG_NO_PHYSICAL_ADDRESS, "Error: Couldn't resolve the physical address."},
    {MSG_CLOSED_WITHOUT_DOCUMENT, "The server was about to send the document, but it closed the connection instead."},
    {MSG_NO_DIRECTORY_BROWSING, "Directory browsing is not supported."},
    {MSG_NO_FILE_NAME, "Error: Can't find a suitable file name."},
    {MSG_CANNOT_OPEN_TEMPORARY, "Error: Can't open temporary file."},
    {MSG_WRITE_ERROR, "Error: Can't write the file; the disk may be full."},
    {MSG_READ_ERROR, "Error: Can't read the file."},
    {MSG_SAVE_CANCELED, "No file name specified, transfer canceled."},
    {MSG_NO_VIEWER_NOT_SAVED, "Transfer canceled, no viewer available and file not saved."},
    {MSG_NO_TEMPORARY_NAME, "Error: Can't find a suitable temporary file name."},
    {MSG_NO_HTML_TO_C, "HTML error: can't convert HTML to C."},
    {MSG_NO_HTML_TO_PLAIN, "HTML error: can't convert HTML to plain text."},
    {MSG_NO_TELNET_SESSION, "Unable to start a telnet session."},
    {MSG_NO_MAILTO, "Mailto protocol is not supported by Vantrel at this time."},
    {MSG_NO_NEWSPOST, "NewsPost protocol is not supported by Vantrel at this time."},
    {MSG_VIEWER_NOT_FOUND,
     "Cannot find viewer %s. Please check the viewer configuration. Would you like to copy the file to your local "
     "disk?"},
    {MSG_NO_VIEWER_REGISTERED,
     "There is no viewer registered for this type of file. Would you like to copy the file to your local disk?"},
    {MSG_CANNOT_OPEN_FILE, "Cannot open %s. Do you want to select a different filename?"},
    {MSG_LAUNCHING, "Launching '%s'..."},
    {MSG_PROGRAM_NOT_FOUND, "Sorry. I can't find '%s' on your system."},
    {MSG_CANNOT_START_PROGRAM, "Unable to start '%s %s'"},
    {MSG_BAD_PASSWORD_DIALOG, "Password Dialog called with a bad parameter."},
    {MSG_RETRYING_WITH_AUTHORIZATION, "Access without authorization denied -- retrying."},
};

}  // namespace

std::string_view messageText(int id) {
    auto found = std::ranges::find(MESSAGES, id, &Message::id);
    return found == std::end(MESSAGES) ? std::string_view() : found->text;
}

}  // namespace www
