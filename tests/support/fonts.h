#pragma once
// Fonts for tests, made as a program makes them.

#include <host/host.h>

namespace test_support {

// A font of family at the logical height (negative: the em height in pixels), regular or
// bold, upright or italic.
host::HFONT MakeFont(const char* family, int height, bool bold = false, bool italic = false);

}  // namespace test_support
