#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace vantrel_doc {

// A run's UTF-8 text with its number of characters, kept as it changes,
// and the last place looked up in both characters and bytes. A caret deep
// in a paragraph of megabytes costs what lies between it and the place
// found before, not what lies before it; the count costs nothing.
// Reads go through the text as a constant string; every change goes
// through the members below, which keep the count.
class RunText {
 public:
  RunText() = default;
  RunText(std::string s);
  RunText(std::string_view s) : RunText(std::string(s)) {}
  RunText(const char* s) : RunText(std::string(s)) {}
  RunText(const RunText& o) : s_(o.s_), n_(o.n_), mark_(o.mark_.load(std::memory_order_relaxed)) {}
  RunText(RunText&& o) noexcept;
  RunText& operator=(const RunText& o);
  RunText& operator=(RunText&& o) noexcept;
  RunText& operator=(std::string s);
  RunText& operator=(std::string_view s) { return *this = std::string(s); }
  RunText& operator=(const char* s) { return *this = std::string(s); }

  RunText& operator+=(std::string_view s);
  // Bytes [pos, pos + n) become `with`, as std::string::replace.
  void replace(std::size_t pos, std::size_t n, std::string_view with);
  void insert(std::size_t pos, std::string_view s) { replace(pos, 0, s); }
  void erase(std::size_t pos, std::size_t n) { replace(pos, n, {}); }
  // Keeps the first `n` bytes (n no more than the size).
  void truncate(std::size_t n);
  void clear();
  void reserve(std::size_t n) { s_.reserve(n); }

  std::size_t chars() const { return n_; }  // characters, invalid bytes as U+FFFD
  // The byte where character `index` starts (the size at or past the end).
  std::size_t byte_of_char(std::size_t index) const;

  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }
  operator std::string_view() const { return s_; }
  std::size_t size() const { return s_.size(); }
  std::size_t capacity() const { return s_.capacity(); }
  bool empty() const { return s_.empty(); }
  const char* data() const { return s_.data(); }
  const char* c_str() const { return s_.c_str(); }
  std::string::const_iterator begin() const { return s_.begin(); }
  std::string::const_iterator end() const { return s_.end(); }
  char operator[](std::size_t i) const { return s_[i]; }
  char front() const { return s_.front(); }
  char back() const { return s_.back(); }
  std::string substr(std::size_t pos, std::size_t n = std::string::npos) const { return s_.substr(pos, n); }
  std::size_t find(std::string_view what, std::size_t pos = 0) const { return s_.find(what, pos); }
  std::size_t find(char c, std::size_t pos = 0) const { return s_.find(c, pos); }
  std::size_t find_first_of(std::string_view what, std::size_t pos = 0) const { return s_.find_first_of(what, pos); }
  std::size_t find_first_not_of(std::string_view what, std::size_t pos = 0) const {
    return s_.find_first_not_of(what, pos);
  }
  int compare(std::string_view o) const { return std::string_view(s_).compare(o); }

  bool operator==(const RunText& o) const { return s_ == o.s_; }
  friend bool operator==(const RunText& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const RunText& a, const std::string& b) { return a.s_ == b; }
  friend bool operator==(const RunText& a, const char* b) { return a.s_ == b; }
  friend std::ostream& operator<<(std::ostream& os, const RunText& t) { return os << t.s_; }
  friend std::string operator+(const RunText& a, std::string_view b) { return a.s_ + std::string(b); }
  friend std::string operator+(std::string_view a, const RunText& b) { return std::string(a) + b.s_; }

 private:
  std::string s_;
  std::size_t n_ = 0;
  // The place last looked up: characters in the high half, bytes in the
  // low; 0 where none. One word, so that readers on several threads of a
  // shared paragraph each see a whole place.
  mutable std::atomic<std::uint64_t> mark_{0};
};

}  // namespace vantrel_doc
