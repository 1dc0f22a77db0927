#pragma once
// How long tests wait for the state they check, from one setting:
// QUENLOFT_TEST_PATIENCE multiplies every deadline (default 2, so the
// seconds a test names are what a quiet machine needs with room to spare).
// A wait ends as soon as its state shows; only a failing one waits it out.
// A deadline that must hold while the machine's load comes and goes also
// follows how much slower than its best the machine runs at the moment it
// is checked (slowness()).
// Header-only, for test programs of any folder; window tests reach it
// through shared/gui/tests/xvfb_support.hpp.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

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

// Waits until `done()` holds, asking it every 50 ms, for `seconds` (scaled)
// at the most; whether it held at the end.
template <class Done>
bool wait_until(const Done& done, double seconds) {
  for (const auto deadline = deadline_in(seconds); !done();) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

namespace detail {

// Nanoseconds of a fixed piece of arithmetic, some milliseconds long on a
// quiet machine: a loaded one shares its processors and takes longer. The
// middle of three samples.
inline double pace_sample() {
  double ns[3];
  for (double& sample : ns) {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t x = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < 2'000'000; ++i) x = (x ^ (x >> 29)) * 0xbf58476d1ce4e5b9ull + std::uint64_t(i);
    static volatile std::uint64_t sink;
    sink = sink ^ x;
    sample = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(std::begin(ns), std::end(ns));
  return std::max(ns[1], 1.0);
}

// The machine's best pace, kept beside the display locks so that a test
// that starts inside a burst of load still compares with a quiet moment of
// an earlier one; this process's own samples improve it.
// Builds of other kinds keep apart: their arithmetic runs at other paces.
inline std::filesystem::path pace_file() {
  std::string name = "/tmp/quenloft-displays/pace";
#ifdef __OPTIMIZE__
  name += "-optimised";
#endif
#ifdef __SANITIZE_ADDRESS__
  name += "-sanitized";
#endif
  return name;
}

inline double& best_pace() {
  static double best = [] {
    double kept = 0;
    std::ifstream in(pace_file());
    return in >> kept && kept > 0 ? kept : 0.0;
  }();
  return best;
}

inline void keep_best_pace(double ns) {
  std::error_code ec;
  std::filesystem::create_directories(pace_file().parent_path(), ec);
  const auto temp = pace_file().string() + "." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    out << static_cast<long long>(ns) << "\n";
    if (!out) return;
  }
  std::filesystem::rename(temp, pace_file(), ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace detail

// How many times slower than its best the machine runs now: 1 when quiet,
// more under load, at most 20 (past that a deadline waits for nothing).
// Measured at each call (some milliseconds of work).
inline double slowness() {
  const double now = detail::pace_sample();
  double& best = detail::best_pace();
  if (best <= 0 || now < best) {
    best = now;
    detail::keep_best_pace(now);
  }
  return std::clamp(now / best, 1.0, 20.0);
}

// `seconds` of a deadline, scaled by the patience and by the machine's
// slowness at this moment: for a limit on one wait that a burst of load
// may stretch (a window's answer to one ping).
inline double patient_now(double seconds) { return seconds * patience() * slowness(); }

}  // namespace platform::testing
