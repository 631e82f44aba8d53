#pragma once

#include "platform/window/testing.h"

namespace ui::impl {

// The scripted user of a test, while there is one. Toolkit thread only.
extern testing::User* standInUser;

}  // namespace ui::impl
