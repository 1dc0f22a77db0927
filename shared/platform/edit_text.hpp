#pragma once
// Bytes that take an edit anywhere while moving only the shorter side of
// it: a long text keeps room before it as well as after, so that a key
// near the start of megabytes moves the bytes before the key, not the
// megabytes after. Reads see a constant string; every change goes through
// the members below.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

class EditText {
 public:
  EditText() = default;
  EditText(std::string s) : s_(std::move(s)) {}
  EditText(std::string_view s) : s_(s) {}
  EditText(const char* s) : s_(s) {}
  // A copy holds the text alone: room comes with its first edit.
  EditText(const EditText& o) : s_(o.str()) {}
  EditText(EditText&& o) noexcept;
  EditText& operator=(const EditText& o);
  EditText& operator=(EditText&& o) noexcept;
  EditText& operator=(std::string s);
  EditText& operator=(std::string_view s) { return *this = std::string(s); }
  EditText& operator=(const char* s) { return *this = std::string(s); }

  // Bytes [pos, pos + n) become `with`, as std::string::replace (`with`
  // may lie in this text).
  void replace(std::size_t pos, std::size_t n, std::string_view with);
  EditText& operator+=(std::string_view s);
  // Keeps the first `n` bytes (n no more than the size).
  void truncate(std::size_t n);
  // A copy with bytes [pos, pos + n) replaced, and room on both sides for
  // the edits that follow.
  EditText replaced(std::size_t pos, std::size_t n, std::string_view with) const;
  // Room on both sides of a long text now, before the keys come, so that
  // the first of them costs what the others do.
  void make_room();

  std::string_view str() const { return {s_.data() + front_, s_.size() - front_}; }
  operator std::string_view() const { return str(); }
  explicit operator std::string() const { return std::string(str()); }
  std::size_t size() const { return s_.size() - front_; }
  std::size_t capacity() const { return s_.capacity(); }  // with the room around the text
  bool empty() const { return size() == 0; }
  const char* data() const { return s_.data() + front_; }
  std::string_view::const_iterator begin() const { return str().begin(); }
  std::string_view::const_iterator end() const { return str().end(); }
  char operator[](std::size_t i) const { return s_[front_ + i]; }
  char back() const { return s_.back(); }
  std::string substr(std::size_t pos, std::size_t n = std::string::npos) const {
    return std::string(str().substr(pos, n));
  }
  std::size_t find(std::string_view what, std::size_t pos = 0) const { return str().find(what, pos); }
  std::size_t find(char c, std::size_t pos = 0) const { return str().find(c, pos); }
  std::size_t find_first_not_of(std::string_view what, std::size_t pos = 0) const {
    return str().find_first_not_of(what, pos);
  }

  bool operator==(const EditText& o) const { return str() == o.str(); }
  friend bool operator==(const EditText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const EditText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const EditText& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& os, const EditText& t) { return os << t.str(); }

 private:
  // The text is s_ from front_ on.
  std::string s_;
  std::size_t front_ = 0;
};

}  // namespace platform
