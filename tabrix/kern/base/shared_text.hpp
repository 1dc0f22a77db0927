#pragma once
// SharedText: an immutable UTF-8 string shared by reference counting.
// It is one pointer wide so that a Value stays 16 bytes; copies share the
// characters and the count is atomic because values travel between the
// recalculation thread and the interface thread.

#include <atomic>
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace tabrix_kern {

namespace detail {
struct TextRep {
  std::atomic<std::size_t> refs;
  std::size_t size;
  // the characters follow the header, with a terminating zero
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
};
TextRep* make_text_rep(std::string_view text);
inline void retain(TextRep* rep) {
  if (rep) rep->refs.fetch_add(1, std::memory_order_relaxed);
}
void release(TextRep* rep);
}  // namespace detail

class SharedText {
 public:
  SharedText() = default;  // the empty text, no allocation
  explicit SharedText(std::string_view text) : rep_(text.empty() ? nullptr : detail::make_text_rep(text)) {}
  explicit SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  explicit SharedText(const char* text) : SharedText(std::string_view(text)) {}
  SharedText(const SharedText& other) : rep_(other.rep_) { detail::retain(rep_); }
  SharedText(SharedText&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  SharedText& operator=(const SharedText& other) {
    detail::retain(other.rep_);
    detail::release(rep_);
    rep_ = other.rep_;
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      detail::release(rep_);
      rep_ = other.rep_;
      other.rep_ = nullptr;
    }
    return *this;
  }
  ~SharedText() { detail::release(rep_); }

  std::string_view view() const { return rep_ ? std::string_view(rep_->data(), rep_->size) : std::string_view(); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  bool empty() const { return rep_ == nullptr; }
  std::size_t size() const { return rep_ ? rep_->size : 0; }
  // Test seam: whether both share one allocation, which nothing else shows.
  bool shares_with(const SharedText& other) const { return rep_ == other.rep_; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) { return a.view() <=> b.view(); }

  // Raw access for Value, which stores the pointer in its own union.
  detail::TextRep* release_rep() {
    auto* rep = rep_;
    rep_ = nullptr;
    return rep;
  }
  static SharedText adopt(detail::TextRep* rep) {
    SharedText t;
    t.rep_ = rep;
    return t;
  }

 private:
  detail::TextRep* rep_ = nullptr;
};

}  // namespace tabrix_kern
