// The product information box.
#pragma once

#include <chrono>

#include "platform/window/window.h"

namespace browser {

constexpr std::chrono::milliseconds UNTIL_OK{-1};

// Modal. A positive time closes the box by itself, a negative one keeps it until OK, and zero shows nothing.
void ShowProductInfo(ui::Window owner, std::chrono::milliseconds time);

}  // namespace browser
