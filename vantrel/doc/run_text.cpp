#include "vantrel/doc/run_text.hpp"

#include <algorithm>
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

// A long run is read to be edited: it gets its room now.
RunText::RunText(std::string s) : EditText(std::move(s)), n_(platform::char_count(str())) { make_room(); }

RunText::RunText(const RunText& o) : EditText(o), n_(o.n_), mark_(o.mark_.load(std::memory_order_relaxed)) {}

RunText::RunText(RunText&& o) noexcept
    : EditText(std::move(o)), n_(std::exchange(o.n_, 0)), mark_(o.mark_.exchange(0, std::memory_order_relaxed)) {}

RunText& RunText::operator=(const RunText& o) {
  if (this != &o) {
    EditText::operator=(o);
    n_ = o.n_;
    mark_.store(o.mark_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return *this;
}

RunText& RunText::operator=(RunText&& o) noexcept {
  if (this != &o) {
    EditText::operator=(std::move(o));
    n_ = std::exchange(o.n_, 0);
    mark_.store(o.mark_.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return *this;
}

RunText& RunText::operator=(std::string s) {
  EditText::operator=(std::move(s));
  make_room();
  n_ = platform::char_count(str());
  mark_.store(0, std::memory_order_relaxed);
  return *this;
}

RunText& RunText::operator+=(std::string_view s) {
  const std::size_t at = size();
  EditText::operator+=(s);
  n_ = clean_cut(str(), at) ? n_ + platform::char_count(s) : platform::char_count(str());
  return *this;
}

void RunText::replace(std::size_t pos, std::size_t n, std::string_view with) {
  const std::size_t size = this->size();
  pos = std::min(pos, size);
  n = std::min(n, size - pos);
  const bool clean = clean_cut(str(), pos) && clean_cut(str(), pos + n);
  // The counted bytes go before the text moves.
  const std::size_t gone = clean ? platform::char_count(str().substr(pos, n)) : 0;
  const std::size_t added = with.size();
  const std::size_t count = platform::char_count(with);
  EditText::replace(pos, n, with);
  if (clean && clean_cut(str(), pos) && clean_cut(str(), pos + added))
    n_ = n_ - gone + count;
  else
    n_ = platform::char_count(str());
  // A place before the change stays where it was.
  if ((mark_.load(std::memory_order_relaxed) & kHalf) > pos || !clean) mark_.store(0, std::memory_order_relaxed);
}

RunText RunText::replaced(std::size_t pos, std::size_t n, std::string_view with) const {
  pos = std::min(pos, size());
  n = std::min(n, size() - pos);
  RunText out;
  static_cast<EditText&>(out) = EditText::replaced(pos, n, with);
  out.n_ = chars_after(str(), n_, pos, n, with, out.str());
  return out;
}

void RunText::truncate(std::size_t n) {
  if (n >= size()) return;
  const bool clean = clean_cut(str(), n);
  const std::size_t gone = clean ? platform::char_count(str().substr(n)) : 0;
  EditText::truncate(n);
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
