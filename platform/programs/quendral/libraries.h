// The page libraries that the configuration notebook shows, in the order of their tabs. The program and its tests
// read the same table.
#pragma once

namespace quendral {

// Durnolk comes first, in writing too: it regenerates SETUP.CMD, which Calderin then only edits.
inline constexpr const char* PAGE_LIBRARIES[] = {"DURNOLK", "CALDERIN"};

}  // namespace quendral
