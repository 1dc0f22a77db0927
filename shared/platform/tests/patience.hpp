#pragma once
// How long tests wait for the state they check, from one setting:
// QUENLOFT_TEST_PATIENCE multiplies every deadline (default 2, so the
// seconds a test names are what a quiet machine needs with room to spare).
// A wait ends as soon as its state shows; only a failing one waits it out.
// Header-only, for test programs of any folder; window tests reach it
// through shared/gui/tests/xvfb_support.hpp.

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace platform::testing {

inline double patience() {
  static const double factor = [] {
    const char* v = std::getenv("QUENLOFT_TEST_PATIENCE");
    char* end = nullptr;
    const double f = v ? std::strtod(v, &end) : 0;
    return v && end != v && f > 0 ? std::clamp(f, 0.25, 50.0) : 2.0;
  }();
  return factor;
}

// `seconds` of a deadline, scaled by the patience.
inline std::chrono::milliseconds patient(double seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * patience() * 1000));
}

// The moment a wait of `seconds` (scaled) started now gives up.
inline std::chrono::steady_clock::time_point deadline_in(double seconds) {
  return std::chrono::steady_clock::now() + patient(seconds);
}

}  // namespace platform::testing
