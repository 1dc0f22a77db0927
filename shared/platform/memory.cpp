/*
 * Works out how many bytes the process may still take from two figures: the room left under its
 * address-space limit and the memory the kernel reports as available. The overload without
 * arguments gathers the raw figures from getrlimit and /proc, then hands them to the other one,
 * which computes from its arguments alone. A limit or an available figure that cannot be had drops
 * out, and the smaller of what remains is the answer.
 */
#include "shared/platform/memory.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

// "MemAvailable:   123456 kB" in bytes.
std::optional<std::uint64_t> available_of(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  const std::size_t at = meminfo.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = meminfo.substr(at + kKey.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  std::uint64_t kb = 0;
  const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), kb);
  // A key with no digits after it makes from_chars report an error, so it gives none and not 0.
  // The bound keeps the product below from wrapping.
  if (r.ec != std::errc() || r.ptr == rest.data() || kb > UINT64_MAX / 1024) return std::nullopt;
  return kb * 1024;
}

std::optional<std::string> file_text(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::optional<std::uint64_t> memory_headroom(std::optional<std::uint64_t> address_limit, std::uint64_t address_used,
                                             std::optional<std::string_view> meminfo) {
  std::optional<std::uint64_t> room;
  // 0 says that a known limit is used up, which is not the same as none. Comparing first keeps the
  // unsigned subtraction from wrapping, as it would with a limit of 100 and 120 in use.
  if (address_limit) room = *address_limit > address_used ? *address_limit - address_used : 0;
  if (meminfo)
    if (auto available = available_of(*meminfo)) room = room ? std::min(*room, *available) : *available;
  return room;
}

std::optional<std::uint64_t> memory_headroom() {
  std::optional<std::uint64_t> limit;
  if (rlimit rl{}; ::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) limit = rl.rlim_cur;
  // /proc/self/statm: the address space in pages first.
  std::uint64_t used = 0;
  if (auto statm = file_text("/proc/self/statm")) {
    std::uint64_t pages = 0;
    std::from_chars(statm->data(), statm->data() + statm->size(), pages);
    used = pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
  }
  const auto meminfo = file_text("/proc/meminfo");
  // The view points into the local string, which outlives the call.
  return memory_headroom(limit, used, meminfo ? std::optional<std::string_view>(*meminfo) : std::nullopt);
}

}  // namespace platform
