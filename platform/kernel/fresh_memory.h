// Fresh memory that is about to be written, such as the rows of a picture being decoded. Any thread.
#pragma once

#include <cstdint>
#include <span>

namespace kernel {

// Makes the pages that lie wholly within `memory` present at once, which costs less than a fault for each of them as
// they are first written. Memory that is never written is better left alone, since this costs what writing it does.
// Where the host cannot, nothing happens.
void prepareForWriting(std::span<std::uint8_t> memory);

// Asks that the parts of `memory` that hold whole large pages (2 MiB on most hosts) be backed by them. Zeroing and
// mapping one large page costs far less than doing so for its 512 small ones, so a block of megabytes that is written
// through is made present in a fraction of the time; a block written in part may cost up to a large page more. Memory
// smaller than a large page, or a host without them, is left as it is.
void preferLargePages(std::span<std::uint8_t> memory);

}  // namespace kernel
