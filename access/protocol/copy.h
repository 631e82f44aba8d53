// The loops that move a document from a socket or a file into a stream, on the thread of the load. A read error or a
// halt ends a copy like the end of the data, except that the stream is told of it.
#pragma once

#include <cstdint>
#include <span>

#include "access/core/request.h"
#include "platform/kernel/file.h"
#include "platform/net/socket.h"

namespace www {

// Gives the number of bytes.
int64_t HTCopy(ProgressKey key, net::Socket& socket, HTStream& sink);
void HTFileCopy(ProgressKey key, kernel::File& file, HTStream& sink);
// Drops the carriage returns.
void HTCopyNoCR(net::Socket& socket, HTStream& sink);
// Nothing in the suite calls HTSocketToFile.
// False after an error on either side.
bool HTSocketToFile(std::span<char> buffer, net::Socket& socket, kernel::File& file);

// These choose the stream for the format, copy into it and end it. They give a load status.
int HTParseSocket(Atom format, net::Socket& socket, HTRequest& request);
int HTParseFile(Atom format, kernel::File& file, HTRequest& request);

// Fails a load for whose format there is no stream; gives the load status.
int failWithoutStream(HTRequest& request, int messageId = MSG_NOT_IMPLEMENTED);

// Passes everything on to the sink, with LF for each CR LF.
StreamPtr NetToText(StreamPtr sink);

}  // namespace www
