#pragma once
// The JSON core shared by the native file and every other place that writes
// or reads model records as JSON (clipboard payload, settings).
//
// [SECTION] writing: numbers and strings in the compact form
// [SECTION] messages: the texts of read errors
// [SECTION] text reader: a strict reader with line and column positions
//
// The text reader exists because the file's error texts and positions are
// part of its contract: each message names what was met and what was
// expected, and errors found in the text carry " at line L column C" (line
// from 1, column = bytes since the line's start). Values come out as
// platform::json::Value trees (objects in ascending byte order of their
// keys, the last of repeated keys kept; non-negative integers unsigned,
// negative ones signed, everything else a 64-bit float).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "shared/platform/json.hpp"

namespace lumivo_model {

using JsonValue = platform::json::Value;

// ============================================================================
// [SECTION] writing
// ============================================================================

// Shortest decimal that reads back as the same 32-bit value; whole numbers
// keep ".0" (also in exponent form: 1.0e+13); plain notation for decimal
// exponents -6..12, else d.ddde+N.
// Not finite: +-1.0e+39 for the infinities (reads back as infinite), 0.0 for NaN,
// so the text always reads back where a number is required.
void append_f32(std::string& out, float v);
// The same for 64-bit values with plain notation for exponents -5..15; the
// infinities become the largest finite value, NaN 0.0.
void append_f64(std::string& out, double v);
std::string format_f64(double v);

void append_u64(std::string& out, uint64_t v);
void append_i64(std::string& out, int64_t v);

// A JSON string: quotation mark and backslash escaped, \b \t \n \f \r, other
// bytes below 0x20 as \u00xx (lower-case hex), everything else as UTF-8
// bytes. Ill-formed UTF-8 is written as U+FFFD, so the output is always valid.
void append_json_string(std::string& out, std::string_view s);
// The text as append_json_string writes it, unescaped: ill-formed UTF-8
// replaced by U+FFFD, one per byte that starts no well-formed sequence.
std::string repair_utf8(std::string_view s);

// ============================================================================
// [SECTION] messages
// ============================================================================

// How a value met is named in messages: null, boolean `true`, integer `5`,
// floating point `2.0`, string "text", sequence, map.
std::string describe_value(const JsonValue& v);
// A string as messages quote it: in double quotation marks, with backslash
// escapes for the quotation mark, the backslash and control characters.
std::string quote_for_message(std::string_view s);

std::string msg_invalid_type(std::string_view met, std::string_view expected);
std::string msg_invalid_value(std::string_view met, std::string_view expected);
std::string msg_invalid_length(size_t n, std::string_view expected);
std::string msg_missing_field(std::string_view key);
std::string msg_duplicate_field(std::string_view key);
// `names` are the enum's variant names in declaration order.
std::string msg_unknown_variant(std::string_view name, const std::string_view* names, size_t count);

// ============================================================================
// [SECTION] text reader
// ============================================================================

// An error met while reading text. `line` is 0 until the position is known.
struct JsonTextError {
  std::string message;
  size_t line = 0;
  size_t column = 0;
  // "message at line L column C".
  std::string text() const;
};

template <class T>
using JsonTextResult = std::expected<T, JsonTextError>;

// A number as the text reader classifies it.
struct JsonNumber {
  enum class Kind : uint8_t { Unsigned, Signed, Float } kind = Kind::Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double f = 0;
  JsonValue to_value() const;
  std::string describe() const;  // as describe_value
};

// A strict reader over one text. Arrays and objects may be open at most
// max_depth - 1 at once (127 by default); the next one fails with
// "recursion limit exceeded". Values skipped with ignore_value are checked
// for syntax only and have no depth limit (they are walked without
// recursion).
class JsonTextReader {
 public:
  explicit JsonTextReader(std::string_view text, size_t max_depth = 128);

  // The next byte that is not white space (space, tab, line feed, carriage
  // return), not consumed; none at the end.
  std::optional<uint8_t> skip_whitespace();
  void eat() { ++index_; }
  size_t index() const { return index_; }

  // One whole value as a tree.
  JsonTextResult<JsonValue> parse_value();
  // One whole value, checked and dropped.
  JsonTextResult<void> ignore_value();
  // A string value (white space first); anything else fails with the
  // invalid-type message expecting "a string".
  JsonTextResult<std::string> parse_string_value();
  // An unsigned integer of at most `max`, named `type_word` in messages.
  JsonTextResult<uint64_t> parse_unsigned_value(uint64_t max, std::string_view type_word);
  // After the value: only white space may follow ("trailing characters").
  JsonTextResult<void> end();

  // Record reading over the text, in the steps of a keyed reader.
  // begin_record: white space, then "{" (object form, true) or "[" (array
  // form, false); anything else fails expecting `expecting`.
  JsonTextResult<bool> begin_record(std::string_view expecting);
  // Next key of an object: none at "}". `first` is true until the first key
  // has been read (the caller keeps one per object).
  JsonTextResult<std::optional<std::string>> next_key(bool& first);
  // The ":" before a member's value.
  JsonTextResult<void> colon();
  // Whether the array has one more element (consumes the separating ",").
  JsonTextResult<bool> next_element(bool& first);
  // Closes the record's object or array. `failure` is the error that ended
  // the record early, if any: it wins over the closing error, and one without
  // a position takes the position after the close.
  JsonTextResult<void> end_record(bool object, std::optional<JsonTextError> failure);

  // Errors at the current position, and at the position just after the
  // next byte.
  JsonTextError error(std::string message) const;
  JsonTextError peek_error(std::string message) const;
  // Gives an error without a position the current one.
  JsonTextError fix_position(JsonTextError e) const;

 private:
  std::optional<uint8_t> peek() const;
  uint8_t peek_or_null() const;
  JsonTextResult<void> parse_ident(std::string_view rest);
  JsonTextResult<JsonNumber> parse_number(bool positive, size_t start);
  JsonTextResult<void> parse_string(std::string& out);  // opening quote consumed
  JsonTextResult<void> ignore_string();                 // opening quote consumed
  JsonTextResult<void> parse_unicode_escape(std::string& out);
  JsonTextResult<uint16_t> decode_hex_escape();
  JsonTextResult<void> ignore_number();
  JsonTextError invalid_type_here(std::string_view expecting);
  JsonTextResult<void> end_seq();
  JsonTextResult<void> end_map();
  bool enter();
  void leave() { ++remaining_depth_; }

  std::string_view text_;
  size_t index_ = 0;
  size_t remaining_depth_;
};

}  // namespace lumivo_model
