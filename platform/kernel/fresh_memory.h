// Fresh memory that is about to be written, such as the rows of a picture being decoded. Any thread.
#pragma once

#include <cstdint>
#include <span>

namespace kernel {

// Makes the pages that lie wholly within `memory` present at once, which costs less than a fault for each of them as
// they are first written. Memory that is never written is better left alone, since this costs what writing it does.
// Where the host cannot, nothing happens.
void prepareForWriting(std::span<std::uint8_t> memory);

}  // namespace kernel
