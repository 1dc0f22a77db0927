/*
 * Writes and reads JSON text: a streaming writer builds one string while a stack of open levels
 * decides commas, indentation and which call may come next, and a parser callback class builds a
 * value tree with its own checks. A wrong call or refused string in the writer sets a flag that
 * stays set until finish() reports it, so calls can be chained without a check after each. The
 * readers settle UTF-8 first and then run nlohmann's SAX parser over the text. The member helpers
 * look up keys in a finished value and answer none on a type mismatch.
 */
#include "shared/platform/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <type_traits>
#include <unordered_map>

#include <fmt/format.h>

#include "shared/platform/unicode.hpp"

namespace platform::json {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";

// The type T picks the to_chars overload, so a float gets the shortest text that tells it from
// other floats, not from other doubles; 64 bytes hold the longest such text.
template <class T>
std::string format_shortest(T v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, end);
  // 960.0 comes out as 960 and gets .0 back, so that a reader still sees a float; 1e+30 has an
  // exponent and is left alone.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

}  // namespace

std::string format_double(double v) { return format_shortest(v); }
std::string format_float(float v) { return format_shortest(v); }

// Without the platform:: the name would find this very function and call itself without end.
bool is_valid_utf8(std::string_view text) { return platform::is_valid_utf8(text); }

std::string repair_utf8(std::string_view text) { return valid_utf8_bytewise(text); }

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------

Writer::Writer(WriteOptions options) : options_(options) {}

void Writer::newline_indent() {
  if (options_.layout != Layout::TwoSpace) return;
  out_ += '\n';
  out_.append(levels_.size() * 2, ' ');
}

// Runs before every value and puts out what must stand ahead of it. In an array that is the comma
// and line break; in an object key() has already written them, so here only the pending key is
// used up. At the top level a second value is misuse.
void Writer::before_value() {
  if (levels_.empty()) {
    if (done_) misuse_ = true;
    return;
  }
  Level& top = levels_.back();
  if (top.object) {
    if (!top.after_key) misuse_ = true;
    top.after_key = false;
    return;
  }
  if (top.count > 0) out_ += ',';
  newline_indent();
  ++top.count;
}

void Writer::write_escaped(std::string_view s) {
  // The replaced text is still appended under Refuse; only the flag makes finish() fail.
  if (!append_string(out_, s) && options_.invalid_utf8 == InvalidUtf8::Refuse) bad_utf8_ = true;
}

bool append_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  bool clean = true;
  out += '"';
  std::size_t run = 0;  // start of the bytes not yet copied
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b != '"' && b != '\\' && b < 0x80) {
      ++i;
      continue;
    }
    if (b >= 0x80) {
      if (std::size_t n = utf8_sequence_length(s, i); n != 0) {
        i += n;
        continue;
      }
      out.append(s.data() + run, i - run);
      out += "\xEF\xBF\xBD";
      clean = false;
      // Only the one bad byte is passed over, so the byte after it is examined afresh.
      run = ++i;
      continue;
    }
    out.append(s.data() + run, i - run);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0a: out += "\\n"; break;
      case 0x0c: out += "\\f"; break;
      case 0x0d: out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    run = ++i;
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
  return clean;
}

Writer& Writer::begin_object() {
  before_value();
  out_ += '{';
  levels_.push_back({true});
  return *this;
}

Writer& Writer::begin_array() {
  before_value();
  out_ += '[';
  levels_.push_back({false});
  return *this;
}

void Writer::close_level(char bracket) {
  // The count must be read before the level is popped, and the pop must come before the line
  // break, so that the bracket lines up with the line that opened it. An empty container gets no
  // break and stays {} or [].
  bool any = levels_.back().count > 0;
  levels_.pop_back();
  if (any) newline_indent();
  out_ += bracket;
  if (levels_.empty()) done_ = true;
}

Writer& Writer::end_object() {
  if (levels_.empty() || !levels_.back().object || levels_.back().after_key) {
    misuse_ = true;
    return *this;
  }
  close_level('}');
  return *this;
}

Writer& Writer::end_array() {
  if (levels_.empty() || levels_.back().object) {
    misuse_ = true;
    return *this;
  }
  close_level(']');
  return *this;
}

Writer& Writer::key(std::string_view k) {
  if (levels_.empty() || !levels_.back().object || levels_.back().after_key) {
    misuse_ = true;
    return *this;
  }
  Level& top = levels_.back();
  if (top.count > 0) out_ += ',';
  newline_indent();
  ++top.count;
  write_escaped(k);
  out_ += options_.layout == Layout::TwoSpace ? ": " : ":";
  levels_.back().after_key = true;
  return *this;
}

// The steps shared by the scalar calls. A scalar with no level open is the whole text, so it
// completes the document just as the last closing bracket does.
#define QUENLOFT_SCALAR(expr)           \
  before_value();                       \
  expr;                                 \
  if (levels_.empty()) done_ = true;    \
  return *this

Writer& Writer::string(std::string_view s) { QUENLOFT_SCALAR(write_escaped(s)); }
Writer& Writer::boolean(bool b) { QUENLOFT_SCALAR(out_ += b ? "true" : "false"); }
Writer& Writer::null() { QUENLOFT_SCALAR(out_ += "null"); }
Writer& Writer::integer(std::int64_t v) { QUENLOFT_SCALAR(out_ += std::to_string(v)); }
Writer& Writer::unsigned_integer(std::uint64_t v) { QUENLOFT_SCALAR(out_ += std::to_string(v)); }
Writer& Writer::number(double v) { QUENLOFT_SCALAR(out_ += format_double(v)); }
Writer& Writer::number(float v) { QUENLOFT_SCALAR(out_ += format_float(v)); }

#undef QUENLOFT_SCALAR

template <class J>
void Writer::write_value(const J& v) {
  using nlohmann::detail::value_t;
  switch (v.type()) {
    case value_t::null:
    case value_t::discarded:
      null();
      break;
    case value_t::boolean:
      boolean(v.template get<bool>());
      break;
    case value_t::number_integer:
      integer(v.template get<std::int64_t>());
      break;
    case value_t::number_unsigned:
      unsigned_integer(v.template get<std::uint64_t>());
      break;
    case value_t::number_float: {
      double d = v.template get<double>();
      // A value that began as 0.1f is held as the double 0.10000000149011612; narrowing it first
      // lets the shortest form be 0.1 again.
      if (options_.floats_as_f32)
        number(static_cast<float>(d));
      else
        number(d);
      break;
    }
    case value_t::string:
      string(v.template get_ref<const typename J::string_t&>());
      break;
    case value_t::binary:
      // JSON has no binary type, so the bytes become an array of numbers: 0x01 0xff is written as
      // [1,255].
      begin_array();
      for (auto byte : v.get_binary()) unsigned_integer(byte);
      end_array();
      break;
    case value_t::array:
      begin_array();
      for (const auto& e : v) write_value(e);
      end_array();
      break;
    case value_t::object: {
      begin_object();
      if (options_.sort_keys) {
        // Sorts pointers to the members, so no key or value is copied and the value itself keeps
        // its order. It changes the output for OrderedValue only, as a Value already iterates in
        // this order.
        std::vector<std::pair<const std::string*, const J*>> members;
        for (auto it = v.begin(); it != v.end(); ++it) members.emplace_back(&it.key(), &it.value());
        std::sort(members.begin(), members.end(),
                  [](const auto& a, const auto& b) { return *a.first < *b.first; });
        for (const auto& [k, m] : members) {
          key(*k);
          write_value(*m);
        }
      } else {
        for (auto it = v.begin(); it != v.end(); ++it) {
          key(it.key());
          write_value(it.value());
        }
      }
      end_object();
      break;
    }
  }
}

Writer& Writer::value(const Value& v) {
  write_value(v);
  return *this;
}

Writer& Writer::value(const OrderedValue& v) {
  write_value(v);
  return *this;
}

// Misuse is reported ahead of bad UTF-8. A successful call moves the text out, so call it once, at
// the end.
Result<std::string> Writer::finish() {
  if (misuse_ || !done_ || !levels_.empty())
    return fail(ErrorKind::Invalid, "The JSON text was not written as one complete value.");
  if (bad_utf8_) return fail(ErrorKind::Invalid, "The JSON text would hold invalid UTF-8.");
  return std::move(out_);
}

Result<std::string> write(const Value& v, const WriteOptions& options) {
  try {
    Writer w(options);
    w.value(v);
    return w.finish();
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::TooLarge, "The JSON text is too large.");
  }
}

Result<std::string> write(const OrderedValue& v, const WriteOptions& options) {
  try {
    Writer w(options);
    w.value(v);
    return w.finish();
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::TooLarge, "The JSON text is too large.");
  }
}

// ---------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------

namespace {

// A byte iterator that remembers how far the parser has read, so that
// errors found in our own callbacks get a position too.
struct Tracked {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  const char** seen = nullptr;

  // Reading a byte, not stepping past it, counts as progress. Copies of the iterator share the
  // same seen pointer, so it does not matter which copy the parser reads through.
  reference operator*() const {
    *seen = p + 1;
    return *p;
  }
  Tracked& operator++() {
    ++p;
    return *this;
  }
  Tracked operator++(int) {
    Tracked t = *this;
    ++p;
    return t;
  }
  bool operator==(const Tracked& o) const { return p == o.p; }
};

// Turns a byte offset into a line and column. For a text of {, a line feed, two spaces and x,
// offset 5 has one line feed before it, at 1, so the line is 2 and the column 5 - 1 - 1 = 3.
void place(ReadError& e, std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  e.offset = offset;
  auto before = text.substr(0, offset);
  e.line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  auto nl = before.rfind('\n');
  e.column = nl == std::string_view::npos ? offset : offset - nl - 1;
}

ReadError make_error(Problem problem, std::string detail, std::string_view text, std::size_t offset) {
  ReadError e;
  e.problem = problem;
  e.detail = std::move(detail);
  place(e, text, offset);
  switch (problem) {
    case Problem::Syntax:
      e.message = fmt::format("The JSON text is damaged at line {}, column {}.", e.line, e.column);
      break;
    case Problem::DuplicateKey:
      e.message = fmt::format("The JSON text repeats a key at line {}, column {}.", e.line, e.column);
      break;
    case Problem::TooDeep:
      e.message = fmt::format("The JSON text is nested too deeply at line {}, column {}.", e.line, e.column);
      break;
    case Problem::InvalidUtf8:
      e.message = fmt::format("The JSON text is not valid UTF-8 at line {}, column {}.", e.line, e.column);
      break;
  }
  return e;
}

// Receives the parser's events and builds the tree in place. stack_ points at the open containers,
// outermost first, and member_ at the slot the last key made; a callback that answers false stops
// the parse with the reason in error_.
template <class J>
class Builder {
 public:
  using number_integer_t = typename J::number_integer_t;
  using number_unsigned_t = typename J::number_unsigned_t;
  using number_float_t = typename J::number_float_t;
  using string_t = typename J::string_t;
  using binary_t = typename J::binary_t;

  Builder(const ReadOptions& options, std::string_view text, const char* const* seen)
      : options_(options), text_(text), seen_(seen) {}

  bool null() { return add(J(nullptr)) != nullptr; }
  bool boolean(bool b) { return add(J(b)) != nullptr; }
  bool number_integer(number_integer_t v) { return add(J(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return add(J(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) { return add(J(v)) != nullptr; }
  bool string(string_t& s) { return add(J(std::move(s))) != nullptr; }
  bool binary(binary_t& b) { return add(J::binary(std::move(b))) != nullptr; }

  bool start_object(std::size_t) { return open(J::object()); }
  bool start_array(std::size_t) { return open(J::array()); }
  bool end_object() {
    stack_.pop_back();
    if constexpr (kOrdered) keys_.pop_back();
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    if constexpr (kOrdered) keys_.pop_back();
    return true;
  }

  bool key(string_t& k) {
    J& obj = *stack_.back();
    // The depth counts open arrays as well as objects. With strict_levels at 1,
    // {"a":{"b":1,"b":2}} passes, as the inner object is at depth 2 and keeps b as 2.
    const bool strict = options_.duplicates == DuplicateKeys::Refuse && stack_.size() <= options_.strict_levels;
    if constexpr (kOrdered) {
      // The insertion-ordered object searches its members one by one; an
      // index per open object keeps a file with many keys from taking
      // quadratic time.
      auto& members = obj.template get_ref<typename J::object_t&>();
      auto& index = keys_.back();
      if (auto it = index.find(k); it != index.end()) {
        if (strict) {
          error_ = make_error(Problem::DuplicateKey, k, text_, offset());
          return false;
        }
        // The repeated key keeps its first place and takes the new value: {"a":1,"b":2,"a":3}
        // becomes a 3, b 2.
        member_ = &(members.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
        return true;
      }
      // The size before the insertion is the new member's index. This line copies k, so it must
      // come before the move on the next.
      index.emplace(k, members.size());
      members.emplace_back(std::move(k), J());
      member_ = &members.back().second;
      return true;
    } else {
      if (strict && obj.contains(k)) {
        error_ = make_error(Problem::DuplicateKey, k, text_, offset());
        return false;
      }
      member_ = &obj[k];
      return true;
    }
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
    // The parser counts characters read, the offending one included. In [1,] it stops at position
    // 4, and offset 3 is the closing bracket.
    error_ = make_error(Problem::Syntax, what, text_, position > 0 ? position - 1 : 0);
    return false;
  }

  J take() { return std::move(root_); }
  const std::optional<ReadError>& error() const { return error_; }

 private:
  // In {"a":1,"a":2} the second key is refused once its closing quotation mark is read, at offset
  // 10.
  std::size_t offset() const { return static_cast<std::size_t>(*seen_ - text_.data()); }

  // Puts a value where the parse now stands and answers its final address. That address stays good
  // while the value is open, because its parent gets no further elements until it is closed.
  J* add(J&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    J* top = stack_.back();
    if (top->is_array()) {
      top->push_back(std::move(v));
      return &top->back();
    }
    *member_ = std::move(v);
    return member_;
  }

  bool open(J&& container) {
    // Checked before the container is stored: with max_depth 2, the third bracket of [[[ finds two
    // open and fails.
    if (stack_.size() >= options_.max_depth) {
      error_ = make_error(Problem::TooDeep, "recursion limit exceeded", text_, offset());
      return false;
    }
    if constexpr (kOrdered) keys_.emplace_back();
    // add runs before the push and takes the parent from the top of stack_; the other way round it
    // would find the new container there.
    stack_.push_back(add(std::move(container)));
    return true;
  }

  const ReadOptions& options_;
  std::string_view text_;
  const char* const* seen_;
  J root_;
  static constexpr bool kOrdered = std::is_same_v<J, nlohmann::ordered_json>;
  std::vector<J*> stack_;
  // For insertion-ordered objects: each open container's keys and where they
  // sit among its members (empty for arrays).
  std::vector<std::unordered_map<std::string, std::size_t>> keys_;
  // Good for one value. A nested container's keys may change it, but only after that container has
  // filled its own slot.
  J* member_ = nullptr;
  std::optional<ReadError> error_;
};

template <class J>
ReadResult<J> read_as(std::string_view text, const ReadOptions& options) {
  // Must outlive the parse, as text becomes a view of it. Error offsets then count bytes of the
  // repaired text, not of the caller's.
  std::string repaired;
  if (!is_valid_utf8(text)) {
    if (options.invalid_utf8 == InvalidUtf8::Refuse) {
      std::size_t i = 0;
      while (i < text.size()) {
        std::size_t n = utf8_sequence_length(text, i);
        if (n == 0) break;
        i += n;
      }
      return std::unexpected(make_error(Problem::InvalidUtf8, "invalid UTF-8", text, i));
    }
    repaired = repair_utf8(text);
    text = repaired;
  }
  // Set only now, because text may have been pointed at the repaired copy; offsets are measured
  // from its start.
  const char* seen = text.data();
  Builder<J> builder(options, text, &seen);
  try {
    Tracked first{text.data(), &seen};
    Tracked last{text.data() + text.size(), &seen};
    // The true demands that nothing but white space follows the value; the false refuses comments.
    bool ok = J::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
    if (!ok || builder.error()) {
      if (builder.error()) return std::unexpected(*builder.error());
      return std::unexpected(make_error(Problem::Syntax, "not JSON", text, text.size()));
    }
  } catch (const std::bad_alloc&) {
    ReadError e;
    e.kind = ErrorKind::TooLarge;
    e.message = "The JSON text is too large.";
    return std::unexpected(e);
  } catch (const std::exception& ex) {
    return std::unexpected(make_error(Problem::Syntax, ex.what(), text, static_cast<std::size_t>(seen - text.data())));
  }
  return builder.take();
}

}  // namespace

ReadResult<Value> read(std::string_view text, const ReadOptions& options) {
  return read_as<Value>(text, options);
}

ReadResult<OrderedValue> read_ordered(std::string_view text, const ReadOptions& options) {
  return read_as<OrderedValue>(text, options);
}

// ---------------------------------------------------------------------------
// Members

const Value* member(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> string_member(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<bool> bool_member(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<std::uint64_t> count_member(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  if (!v) return std::nullopt;
  // Tested first, since is_number_integer also holds for unsigned values and a count above the
  // int64 range would turn negative in the next test. The signed branch takes values built in
  // code, such as Value(5).
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return std::uint64_t(v->get<std::int64_t>());
  return std::nullopt;
}

std::optional<double> number_member(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

const Value* array_member(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  return v && v->is_array() ? v : nullptr;
}

}  // namespace platform::json
