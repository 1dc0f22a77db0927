#pragma once
// JSON helpers over nlohmann::json: a writer with exact control over bytes
// (layout, key order, shortest round-trip floats, string escapes) and a
// strict reader on nlohmann's SAX interface (positions, duplicate keys,
// depth limit, a choice for invalid UTF-8). Reading and the whole-value
// `write` functions never throw; the streaming Writer only on memory
// exhaustion.
//
// Writer output: strings escape the quotation mark, the backslash, \b \t \n
// \f \r, and other control characters as \u00xx (lower-case hex); every
// other character is written as its UTF-8 bytes, '/' included. Floats are
// written in the shortest form that reads back to the same value, keeping
// ".0" on whole numbers (960.0); a float that is not finite is written as
// null.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/platform/error.hpp"

namespace platform::json {

// Appends `text` as a JSON string with the escapes described above; ill-formed
// UTF-8 becomes U+FFFD. Answers false when something had to be replaced.
bool append_string(std::string& out, std::string_view text);

using Value = nlohmann::json;                 // objects keep keys in ascending byte order
using OrderedValue = nlohmann::ordered_json;  // objects keep keys in insertion order

enum class Layout {
  Compact,   // no white space at all
  TwoSpace,  // one member per line, two spaces per level, ": " after keys
};

enum class InvalidUtf8 {
  Replace,  // each invalid sequence becomes U+FFFD
  Refuse,   // the write or read fails
};

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

struct WriteOptions {
  Layout layout = Layout::Compact;
  bool sort_keys = false;       // object members in ascending byte order of keys
  bool floats_as_f32 = false;   // floats of values are 32-bit: shortest f32 form
  InvalidUtf8 invalid_utf8 = InvalidUtf8::Replace;
};

// The shortest decimal text that reads back as exactly this value, with
// ".0" on whole numbers; "null" when not finite.
std::string format_double(double v);
std::string format_float(float v);

// A streaming writer. Calls must nest properly (a key before each member
// value of an object); finish() reports misuse and refused UTF-8.
class Writer {
 public:
  explicit Writer(WriteOptions options = {});

  Writer& begin_object();
  Writer& end_object();
  Writer& begin_array();
  Writer& end_array();
  Writer& key(std::string_view k);
  Writer& string(std::string_view s);
  Writer& boolean(bool b);
  Writer& null();
  Writer& integer(std::int64_t v);
  Writer& unsigned_integer(std::uint64_t v);
  Writer& number(double v);
  Writer& number(float v);
  Writer& value(const Value& v);
  Writer& value(const OrderedValue& v);

  // The text; Invalid when the calls did not form one complete value or a
  // string held invalid UTF-8 under InvalidUtf8::Refuse.
  Result<std::string> finish();

 private:
  struct Level {
    bool object;
    std::size_t count = 0;
    bool after_key = false;
  };
  void before_value();
  void close_level(char bracket);  // the innermost level, already checked
  void newline_indent();
  void write_escaped(std::string_view s);
  template <class J>
  void write_value(const J& v);

  WriteOptions options_;
  std::string out_;
  std::vector<Level> levels_;
  bool done_ = false;  // a top-level value is complete
  bool misuse_ = false;
  bool bad_utf8_ = false;
};

Result<std::string> write(const Value& v, const WriteOptions& options = {});
Result<std::string> write(const OrderedValue& v, const WriteOptions& options = {});

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

enum class DuplicateKeys {
  Refuse,    // a repeated key in one object fails
  KeepLast,  // the last value wins
};

struct ReadOptions {
  std::size_t max_depth = 128;  // arrays and objects open at once; one more fails
  DuplicateKeys duplicates = DuplicateKeys::Refuse;
  // Objects nested deeper than this many levels keep the last value of a
  // repeated key even under Refuse (1 = only the top-level object is strict).
  std::size_t strict_levels = static_cast<std::size_t>(-1);
  InvalidUtf8 invalid_utf8 = InvalidUtf8::Refuse;
};

enum class Problem {
  Syntax,        // not JSON (nlohmann's reason in `detail`)
  DuplicateKey,  // `detail` holds the key
  TooDeep,
  InvalidUtf8,
};

struct ReadError {
  ErrorKind kind = ErrorKind::Damaged;
  Problem problem = Problem::Syntax;
  std::string message;  // a sentence for the user, with the position
  std::string detail;
  std::size_t line = 1;    // counted from 1
  std::size_t column = 0;  // bytes since the start of the line
  std::size_t offset = 0;  // bytes read when the error was found
};

template <class T>
using ReadResult = std::expected<T, ReadError>;

// Reads exactly one JSON value; white space may follow it, nothing else.
ReadResult<Value> read(std::string_view text, const ReadOptions& options = {});
ReadResult<OrderedValue> read_ordered(std::string_view text, const ReadOptions& options = {});

// ---------------------------------------------------------------------------
// Members of a value read: each answers only for its own JSON type, and
// none where the value is no object or has no such member.
// ---------------------------------------------------------------------------

const Value* member(const Value& object, std::string_view key);
std::optional<std::string> string_member(const Value& object, std::string_view key);
std::optional<bool> bool_member(const Value& object, std::string_view key);
// A non-negative integer; a float, even 3.0, is none.
std::optional<std::uint64_t> count_member(const Value& object, std::string_view key);
// Any number, as a double.
std::optional<double> number_member(const Value& object, std::string_view key);
const Value* array_member(const Value& object, std::string_view key);

// Replaces each invalid UTF-8 sequence with U+FFFD; returns the text as is
// when it is valid.
std::string repair_utf8(std::string_view text);
bool is_valid_utf8(std::string_view text);

}  // namespace platform::json
