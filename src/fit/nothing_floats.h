// The fit and the statistics of the floating parameters have nothing to do when none floats;
// each says so once instead of returning without a word.
#pragma once

namespace platform {
class Window;
}

// Text of the box shown when no parameter floats.
inline constexpr const char* kNoParameterFloats = "no parameter is floating - nothing to do";

// True, after the box above (caption given), when no parameter of the active fit problem floats.
bool NoParameterFloats(platform::Window* owner, const char* caption);
