/*
 * Turns the XML of one part into events or a small tree, and reads the texts found there as
 * numbers, flags and decoded strings. The platform parser calls `Adapter`, which strips prefixes
 * from element names and hands each event to an `XmlEventHandler`; for `parse_xml` that handler
 * feeds an `XmlTreeBuilder`, whose stack mirrors the open elements until `finish` gives up the
 * root. A handler's refusal travels back as `false` through the parser while its message waits in
 * the adapter, so the result of a run must be read through `event_loop_result`. The text helpers
 * keep no state and report bad input as an empty optional.
 */
#include "tabrix/kern/xlsx/xml_read.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/messages.hpp"

namespace tabrix_kern::xlsx {

// ---------------------------------------------------------------------------
// Tree lookups
// ---------------------------------------------------------------------------

std::optional<std::string_view> XmlElement::attr(std::string_view local) const {
  // Prefixes are gone by now, so `r:id` and `id` on one element are both stored as `id` and the
  // first one written wins. The view points into this element's own string and lives no longer
  // than it.
  for (const auto& a : attrs)
    if (a.name == local) return std::string_view(a.value);
  return std::nullopt;
}

const XmlElement* XmlElement::child(std::string_view local) const {
  // The pointer leads into the `children` vector; adding to that vector or moving the element's
  // contents away ends its use.
  for (const auto& c : children)
    if (c.name == local) return &c;
  return nullptr;
}

std::vector<const XmlElement*> XmlElement::children_named(std::string_view local) const {
  std::vector<const XmlElement*> out;
  for (const auto& c : children)
    if (c.name == local) out.push_back(&c);
  return out;
}

const XmlElement* XmlElement::find(std::string_view local) const {
  // Iterative: trees from files are deep only up to the reader's limit, but
  // a loop costs nothing.
  std::vector<const XmlElement*> stack{this};
  while (!stack.empty()) {
    const XmlElement* e = stack.back();
    stack.pop_back();
    if (e->name == local) return e;
    // Pushed in reverse so that the first child is on top and popped next. For a(b(c), d) the
    // stack takes d then b, and the visit runs a, b, c, d.
    for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) stack.push_back(&*it);
  }
  return nullptr;
}

std::vector<const XmlElement*> collect_named(const XmlElement& root, std::string_view local) {
  std::vector<const XmlElement*> out;
  std::vector<const XmlElement*> stack;
  // Seeding with the children instead of `root` is what keeps the root itself out of the result.
  for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const XmlElement* e = stack.back();
    stack.pop_back();
    if (e->name == local) {
      out.push_back(e);
      // Skips the push below, so an element of the same name nested inside a match is not listed
      // separately.
      continue;
    }
    for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) stack.push_back(&*it);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Tree building
// ---------------------------------------------------------------------------

Read<void> XmlTreeBuilder::push_event(const XmlEvent& event) {
  switch (event.kind) {
    case XmlEvent::Kind::Start: {
      // Counts every start and never goes down at an end, so the budget limits the whole tree and
      // not its depth. With a budget of 3 the third element is taken and the fourth refused.
      if (++count_ > budget_) return std::unexpected(too_large_message());
      XmlElement e;
      e.name = std::string(event.name);
      e.attrs.reserve(event.attrs.size());
      // Names and values are copied because the event's views die with the call. Attribute names
      // still carry their prefix here, unlike the element name.
      for (const auto& a : event.attrs)
        e.attrs.push_back({std::string(platform::xml::local_name(a.name)), std::string(a.value)});
      stack_.push_back(std::move(e));
      return {};
    }
    case XmlEvent::Kind::Text:
      // Text joins whichever element is open, so `<a>x<b/>y</a>` leaves "xy" on a, and the place
      // of b within it is lost.
      stack_.back().text.append(event.text);
      return {};
    case XmlEvent::Kind::End: {
      // The bottom entry is the document level and must stay, as text and finished elements are
      // added to `stack_.back()` without a check.
      if (stack_.size() <= 1) return std::unexpected(damaged_message());
      // An element joins its parent only when it closes. It has to be moved out before the pop,
      // which destroys the entry and makes the parent the new back.
      XmlElement done = std::move(stack_.back());
      stack_.pop_back();
      stack_.back().children.push_back(std::move(done));
      return {};
    }
  }
  return {};
}

Read<XmlElement> XmlTreeBuilder::finish() {
  // One entry left means every start met its end; no children means there was no root element.
  // Since the root is moved out and the list cleared, a second call also ends here.
  if (stack_.size() != 1 || stack_[0].children.empty()) return std::unexpected(damaged_message());
  XmlElement root = std::move(stack_[0].children.front());
  stack_[0].children.clear();
  return root;
}

// ---------------------------------------------------------------------------
// Event loop
// ---------------------------------------------------------------------------

namespace {

class Adapter final : public platform::xml::Handler {
 public:
  explicit Adapter(XmlEventHandler& inner) : inner_(inner) {}
  // Set only when the handler refused an event; empty after a failure that came from the parser
  // itself.
  std::optional<Message> message;

  bool start(std::string_view name, std::span<const platform::xml::Attribute> attributes) override {
    XmlEvent e;
    e.kind = XmlEvent::Kind::Start;
    e.name = platform::xml::local_name(name);
    e.attrs = attributes;
    return pass(e);
  }
  bool end(std::string_view name) override {
    XmlEvent e;
    e.kind = XmlEvent::Kind::End;
    e.name = platform::xml::local_name(name);
    return pass(e);
  }
  bool text(std::string_view text) override {
    XmlEvent e;
    e.kind = XmlEvent::Kind::Text;
    e.text = text;
    return pass(e);
  }

 private:
  bool pass(const XmlEvent& e) {
    auto r = inner_.handle_event(e);
    if (r) return true;
    message = std::move(r.error());
    return false;
  }
  XmlEventHandler& inner_;
};

class TreeHandler final : public XmlEventHandler {
 public:
  explicit TreeHandler(std::size_t budget) : builder(budget) {}
  Read<void> handle_event(const XmlEvent& event) override { return builder.push_event(event); }
  XmlTreeBuilder builder;
};

}  // namespace

namespace {
Read<void> event_loop_result(const platform::Result<void>& r, Adapter& adapter) {
  if (r) return {};
  // Tested before the parser's own error kind, because a refusal by the handler also makes the
  // parse fail and would otherwise be reported as a damaged file.
  if (adapter.message) return std::unexpected(std::move(*adapter.message));
  if (r.error().kind == platform::ErrorKind::TooLarge) return std::unexpected(too_large_message());
  return std::unexpected(damaged_message());
}
platform::xml::Options event_loop_options() {
  platform::xml::Options options;
  options.max_depth = kXmlMaxDepth;
  return options;
}
}  // namespace

Read<void> run_event_loop(std::string_view bytes, XmlEventHandler& handler) {
  Adapter adapter(handler);
  auto r = platform::xml::parse(bytes, adapter, event_loop_options());
  return event_loop_result(r, adapter);
}

Read<void> run_event_loop_pieces(const std::function<std::string_view()>& next, XmlEventHandler& handler) {
  Adapter adapter(handler);
  auto r = platform::xml::parse_pieces(next, adapter, event_loop_options());
  return event_loop_result(r, adapter);
}

Read<XmlElement> parse_xml(std::string_view bytes, std::size_t budget) {
  TreeHandler handler(budget);
  auto r = run_event_loop(bytes, handler);
  if (!r) return std::unexpected(std::move(r.error()));
  return handler.builder.finish();
}

// ---------------------------------------------------------------------------
// _xHHHH_ escapes
// ---------------------------------------------------------------------------

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Copies plain text up to each "_x" and then tries the seven characters of an escape. In
// "a_x000D_b" the hit is at 1, the digits give 13, and reading goes on at 8. An escaped underscore
// protects what follows: "_x005F_x000D_" becomes the literal "_x000D_", as decoded output is not
// scanned again.
void append_x_decoded(std::string& out, std::string_view text) {
  std::size_t at = 0;
  while (true) {
    std::size_t hit = text.find("_x", at);
    if (hit == std::string_view::npos) {
      out.append(text.substr(at));
      return;
    }
    out.append(text.substr(at, hit - at));
    bool done = false;
    // The length test covers the closing underscore and the four digits, so the loop below needs
    // no bounds check.
    if (hit + 7 <= text.size() && text[hit + 6] == '_') {
      std::uint32_t value = 0;
      bool ok = true;
      for (std::size_t i = 0; i < 4; ++i) {
        int d = hex_digit(text[hit + 2 + i]);
        if (d < 0) {
          ok = false;
          break;
        }
        value = value * 16 + static_cast<std::uint32_t>(d);
      }
      // Surrogate values are not characters on their own and have no UTF-8 form, so such an escape
      // stays as written.
      if (ok && !(value >= 0xD800 && value <= 0xDFFF)) {
        append_utf8(out, static_cast<char32_t>(value));
        at = hit + 7;
        done = true;
      }
    }
    if (!done) {
      // Only two characters are passed over, so an escape starting right after is still found:
      // "_x_x0041_" gives "_xA".
      out.append("_x");
      at = hit + 2;
    }
  }
}

std::string decode_x_escapes(std::string_view text) {
  std::string out;
  // Enough for any input: an escape takes seven bytes and yields at most three.
  out.reserve(text.size());
  append_x_decoded(out, text);
  return out;
}

// ---------------------------------------------------------------------------
// Numbers and texts
// ---------------------------------------------------------------------------

namespace {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point ending at `end` and its byte length (1 for malformed input).
char32_t decode_before(std::string_view text, std::size_t end, std::size_t& length) {
  // Steps back over at most three continuation bytes to the lead byte. `end` must be above 0, or
  // the subtraction wraps.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t len = 0;
  char32_t c = decode_utf8(text, start, len);
  // The character decoded forwards must stop exactly at `end`. If not, the replacement character
  // is returned, which is not a space and so ends the trimming.
  if (start + len != end) {
    length = 1;
    return 0xFFFD;
  }
  length = len;
  return c;
}

}  // namespace

std::string_view trim_unicode(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size()) {
    unsigned char ch = static_cast<unsigned char>(text[b]);
    if (ch < 0x80) {
      if (!is_unicode_space(ch)) break;
      ++b;
      continue;
    }
    std::size_t len = 0;
    char32_t c = decode_utf8(text, b, len);
    if (!is_unicode_space(c)) break;
    b += len;
  }
  std::size_t e = text.size();
  while (e > b) {
    unsigned char ch = static_cast<unsigned char>(text[e - 1]);
    if (ch < 0x80) {
      if (!is_unicode_space(ch)) break;
      --e;
      continue;
    }
    std::size_t len = 0;
    char32_t c = decode_before(text, e, len);
    if (!is_unicode_space(c)) break;
    e -= len;
  }
  return text.substr(b, e - b);
}

bool is_true_text(std::string_view text) { return text == "1" || text == "true"; }
// A missing attribute counts as false, so a caller whose default is true has to test for presence
// first.
bool attr_is_true(std::optional<std::string_view> value) { return value && is_true_text(*value); }

std::optional<std::uint64_t> parse_u64(std::string_view text) {
  std::string_view t = trim_unicode(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since the product could wrap unnoticed. At 1844674407370955161 a
    // further digit 5 just reaches the maximum and is taken, while 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  auto v = parse_u64(text);
  if (!v || *v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<std::uint8_t> parse_u8(std::string_view text) {
  auto v = parse_u64(text);
  // Out of range gives no value instead of a wrapped one: "256" is refused, not read as 0.
  if (!v || *v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*v);
}

namespace {

template <class F>
std::optional<F> parse_float(std::string_view text) {
  std::string_view t = trim_unicode(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  // The words are tested only when the text starts like one: numbers are
  // the common case.
  if (char f = t.front(); f == 'i' || f == 'I' || f == 'n' || f == 'N') {
    if (platform::equal_ignoring_ascii_case(t, "inf") || platform::equal_ignoring_ascii_case(t, "infinity"))
      return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    if (platform::equal_ignoring_ascii_case(t, "nan")) return std::numeric_limits<F>::quiet_NaN();
  }
  // Digits with an optional point, then an optional exponent; nothing else.
  std::size_t i = 0, digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass and "." fails.
  if (digits == 0) return std::nullopt;
  bool negative_exponent = false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative_exponent = t[i++] == '-';
    std::size_t exp_digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  // Refuses leftovers such as the unit in "12px". `from_chars` alone would read the 12 and stop
  // there.
  if (i != t.size()) return std::nullopt;
  F value{};
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    value = negative_exponent ? F(0) : std::numeric_limits<F>::infinity();
  } else if (ec != std::errc() || ptr != t.data() + t.size()) {
    return std::nullopt;
  }
  // The sign was taken off before the scan and returns here, so "-0" gives negative zero.
  return negative ? -value : value;
}

}  // namespace

// A value that is present may still be infinite or NaN, so callers that need a finite number must
// test for it.
std::optional<float> parse_f32(std::string_view text) { return parse_float<float>(text); }
std::optional<double> parse_f64(std::string_view text) { return parse_float<double>(text); }

float round_hundredths(float x) {
  // For example 8.4375 becomes 843.75, rounds to 844 and returns as 8.44.
  float scaled = x * 100.0f;
  return std::round(scaled) / 100.0f;
}

namespace {

constexpr std::size_t kMaxKeptChildren = 1100;

// `levels` drops by one per generation and bounds the recursion. At 0 an element keeps its name,
// attributes and text but loses its children, so 2 keeps children and grandchildren. Children past
// the cap are dropped without a message.
KeptElement keep_element_at(const XmlElement& e, int levels) {
  KeptElement kept{e.name, {}, {}, e.text};
  for (const XmlAttr& a : e.attrs) kept.attrs.emplace_back(a.name, a.value);
  if (levels > 0)
    for (std::size_t i = 0; i < e.children.size() && i < kMaxKeptChildren; ++i)
      kept.children.push_back(keep_element_at(e.children[i], levels - 1));
  return kept;
}

}  // namespace

KeptElement keep_element(const XmlElement& element, int levels) { return keep_element_at(element, levels); }

}  // namespace tabrix_kern::xlsx
