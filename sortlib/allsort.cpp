// Ostrelle: sorts an array of strings for 16-bit callers, on the caller's thread.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/kernel/text.h"
#include "platform/kernel/tiled_memory.h"

namespace {

using kernel::FarPointer;

struct Element {
    kernel::FlatAddress address;
    std::string_view key;
};

// A string's first character is a marker that takes no part in the order. Outside tiled memory a string is empty.
Element elementAt(FarPointer pointer) {
    auto address = kernel::flatAddress(pointer);
    auto bytes = kernel::tiledBytes(address);
    std::string_view text(bytes.begin(), std::ranges::find(bytes, '\0'));
    return {address, text.empty() ? text : text.substr(1)};
}

}  // namespace

// Elements that would lie beyond the array's tile are left alone. The result is always 0.
extern "C" int16_t _allsort(FarPointer array, int16_t count) {
    auto storage = kernel::tiledBytes(kernel::flatAddress(array));
    // A copy, because 16-bit callers do not align their arrays.
    std::vector<FarPointer> pointers(std::clamp<int>(count, 0, static_cast<int>(storage.size() / sizeof(FarPointer))));
    if (pointers.empty()) return 0;
    std::memcpy(pointers.data(), storage.data(), std::span(pointers).size_bytes());

    std::vector<Element> elements(pointers.size());
    std::ranges::transform(pointers, elements.begin(), elementAt);
    std::ranges::sort(
        elements, [](auto a, auto b) { return kernel::compareIgnoreCase(a, b) < 0; }, &Element::key);
    std::ranges::transform(elements, pointers.begin(), kernel::farPointer, &Element::address);

    std::memcpy(storage.data(), pointers.data(), std::span(pointers).size_bytes());
    return 0;
}
