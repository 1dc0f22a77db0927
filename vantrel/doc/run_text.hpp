#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "shared/platform/edit_text.hpp"

namespace vantrel_doc {

// A run's UTF-8 text with its number of characters, kept as it changes,
// and the last place looked up in both characters and bytes. A caret deep
// in a paragraph of megabytes costs what lies between it and the place
// found before, not what lies before it; the count costs nothing.
// Reads go through the text as a constant string; every change goes
// through the members below, which keep the count.
class RunText : private platform::EditText {
 public:
  RunText() = default;
  RunText(std::string s);
  RunText(std::string_view s) : RunText(std::string(s)) {}
  RunText(const char* s) : RunText(std::string(s)) {}
  RunText(const RunText& o);
  RunText(RunText&& o) noexcept;
  RunText& operator=(const RunText& o);
  RunText& operator=(RunText&& o) noexcept;
  RunText& operator=(std::string s);
  RunText& operator=(std::string_view s) { return *this = std::string(s); }
  RunText& operator=(const char* s) { return *this = std::string(s); }

  RunText& operator+=(std::string_view s);
  // Bytes [pos, pos + n) become `with`, as std::string::replace. The bytes
  // on the shorter side of the change move: a key at the start of a run of
  // megabytes moves none of them.
  void replace(std::size_t pos, std::size_t n, std::string_view with);
  void insert(std::size_t pos, std::string_view s) { replace(pos, 0, s); }
  void erase(std::size_t pos, std::size_t n) { replace(pos, n, {}); }
  // Keeps the first `n` bytes (n no more than the size).
  void truncate(std::size_t n);
  // A copy with bytes [pos, pos + n) replaced, and room on both sides for
  // the keys that follow.
  RunText replaced(std::size_t pos, std::size_t n, std::string_view with) const;

  std::size_t chars() const { return n_; }  // characters, invalid bytes as U+FFFD
  // The byte where character `index` starts (the size at or past the end).
  std::size_t byte_of_char(std::size_t index) const;

  // Reads as the text's own.
  using EditText::back;
  using EditText::begin;
  using EditText::capacity;  // with the room around the text
  using EditText::data;
  using EditText::empty;
  using EditText::end;
  using EditText::find;
  using EditText::find_first_not_of;
  using EditText::size;
  using EditText::str;
  using EditText::substr;
  using EditText::operator[];
  using EditText::operator std::string_view;
  using EditText::operator std::string;

  bool operator==(const RunText& o) const { return str() == o.str(); }
  friend bool operator==(const RunText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const RunText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const RunText& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& os, const RunText& t) { return os << t.str(); }

 private:
  std::size_t n_ = 0;
  // The place last looked up: characters in the high half, bytes in the
  // low; 0 where none. One word, so that readers on several threads of a
  // shared paragraph each see a whole place.
  mutable std::atomic<std::uint64_t> mark_{0};
};

}  // namespace vantrel_doc
