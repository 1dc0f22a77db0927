#include "vantrel/doc/run_text.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "shared/platform/unicode.hpp"

namespace vantrel_doc {

namespace {

bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether a text cut at byte `at` counts as its two parts do: no
// character is cut there.
bool clean_cut(std::string_view s, std::size_t at) { return at == 0 || at >= s.size() || !continues(s[at]); }

constexpr std::uint64_t kHalf = std::numeric_limits<std::uint32_t>::max();

// Runs shorter than this move their tail on an edit and keep no room
// before them; longer ones keep up to a sixteenth of their size.
constexpr std::size_t kRoomFrom = 4096;
std::size_t room_before(std::size_t size) {
  return size < kRoomFrom ? 0 : std::min<std::size_t>(size / 16 + 64, 1u << 20);
}

// The characters of `after`, which is `before` (of `chars` characters) with
// bytes [pos, pos + n) become `with`: counted from the change alone where
// no character is cut at its ends.
std::size_t chars_after(std::string_view before, std::size_t chars, std::size_t pos, std::size_t n,
                        std::string_view with, std::string_view after) {
  if (clean_cut(before, pos) && clean_cut(before, pos + n) && clean_cut(after, pos) &&
      clean_cut(after, pos + with.size()))
    return chars - platform::char_count(before.substr(pos, n)) + platform::char_count(with);
  return platform::char_count(after);
}

}  // namespace

RunText::RunText(std::string s) : s_(std::move(s)), n_(platform::char_count(s_)) {}

RunText::RunText(const RunText& o)
    : s_(o.str()), n_(o.n_), mark_(o.mark_.load(std::memory_order_relaxed)) {}

RunText::RunText(RunText&& o) noexcept
    : s_(std::move(o.s_)), front_(std::exchange(o.front_, 0)), n_(std::exchange(o.n_, 0)),
      mark_(o.mark_.exchange(0, std::memory_order_relaxed)) {
  o.s_.clear();
}

RunText& RunText::operator=(const RunText& o) {
  if (this != &o) {
    s_.assign(o.str());
    front_ = 0;
    n_ = o.n_;
    mark_.store(o.mark_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return *this;
}

RunText& RunText::operator=(RunText&& o) noexcept {
  if (this != &o) {
    s_ = std::move(o.s_);
    o.s_.clear();
    front_ = std::exchange(o.front_, 0);
    n_ = std::exchange(o.n_, 0);
    mark_.store(o.mark_.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return *this;
}

RunText& RunText::operator=(std::string s) {
  s_ = std::move(s);
  front_ = 0;
  n_ = platform::char_count(s_);
  mark_.store(0, std::memory_order_relaxed);
  return *this;
}

RunText& RunText::operator+=(std::string_view s) {
  const std::size_t at = size();
  s_.append(s);
  n_ = clean_cut(str(), at) ? n_ + platform::char_count(s) : platform::char_count(str());
  return *this;
}

void RunText::replace(std::size_t pos, std::size_t n, std::string_view with) {
  const std::size_t size = this->size();
  pos = std::min(pos, size);
  n = std::min(n, size - pos);
  // Bytes of this text given back to it are copied first.
  std::string own;
  if (with.data() >= s_.data() && with.data() < s_.data() + s_.size()) with = own.assign(with);
  const bool clean = clean_cut(str(), pos) && clean_cut(str(), pos + n);
  // The counted bytes go before the text moves.
  const std::size_t gone = clean ? platform::char_count(str().substr(pos, n)) : 0;
  // Runs of a few kilobytes move their tail; longer ones the shorter side.
  if (size < kRoomFrom || pos >= size - pos - n) {
    s_.replace(front_ + pos, n, with);
  } else if (with.size() <= front_ + n) {
    // The bytes before the change move by what it adds, into the room before them.
    const std::size_t at = front_ + n - with.size();
    char* d = s_.data();
    std::memmove(d + at, d + front_, pos);
    if (!with.empty()) std::memcpy(d + at + pos, with.data(), with.size());
    front_ = at;
  } else {
    // Room before the text again.
    RunText made = replaced(pos, n, with);
    s_ = std::move(made.s_);
    front_ = made.front_;
  }
  if (clean && clean_cut(str(), pos) && clean_cut(str(), pos + with.size()))
    n_ = n_ - gone + platform::char_count(with);
  else
    n_ = platform::char_count(str());
  // A place before the change stays where it was.
  if ((mark_.load(std::memory_order_relaxed) & kHalf) > pos || !clean) mark_.store(0, std::memory_order_relaxed);
}

RunText RunText::replaced(std::size_t pos, std::size_t n, std::string_view with) const {
  const std::size_t size = this->size();
  pos = std::min(pos, size);
  n = std::min(n, size - pos);
  const std::size_t room = room_before(size);
  RunText out;
  out.s_.reserve(room + size - n + with.size() + room);
  out.s_.append(room, '\0').append(str().substr(0, pos)).append(with).append(str().substr(pos + n));
  out.front_ = room;
  out.n_ = chars_after(str(), n_, pos, n, with, out.str());
  return out;
}

void RunText::truncate(std::size_t n) {
  if (n >= size()) return;
  const bool clean = clean_cut(str(), n);
  const std::size_t gone = clean ? platform::char_count(str().substr(n)) : 0;
  s_.resize(front_ + n);
  n_ = clean ? n_ - gone : platform::char_count(str());
  if ((mark_.load(std::memory_order_relaxed) & kHalf) > n || !clean) mark_.store(0, std::memory_order_relaxed);
}

std::size_t RunText::byte_of_char(std::size_t index) const {
  const std::string_view s = str();
  std::size_t found;
  if (index >= n_) {
    index = n_;
    found = s.size();
  } else {
    // From the nearest of the start, the place found before and the end:
    // forward by counting, back by stepping over the bytes that continue a
    // character, then counted forward again to be sure (a text with bytes
    // that form no character counts otherwise).
    const std::uint64_t m = mark_.load(std::memory_order_relaxed);
    std::size_t at_char = 0, at_byte = 0;
    if (m != 0 && (m >> 32) <= index) {
      at_char = std::size_t(m >> 32);
      at_byte = std::size_t(m & kHalf);
    }
    std::size_t back_char = n_, back_byte = s.size();
    if (m != 0 && (m >> 32) > index && (m >> 32) < back_char) {
      back_char = std::size_t(m >> 32);
      back_byte = std::size_t(m & kHalf);
    }
    found = std::string::npos;
    if (back_char - index < index - at_char) {
      std::size_t b = back_byte, k = back_char;
      while (k > index && b > 0)
        if (!continues(s[--b])) --k;
      if (k == index && platform::char_count(s.substr(b, back_byte - b)) == back_char - index) found = b;
    }
    if (found == std::string::npos) found = at_byte + platform::byte_offset_of_char(s.substr(at_byte), index - at_char);
  }
  if (index <= kHalf && found <= kHalf && (index | found) != 0)
    mark_.store((std::uint64_t(index) << 32) | found, std::memory_order_relaxed);
  return found;
}

}  // namespace vantrel_doc
