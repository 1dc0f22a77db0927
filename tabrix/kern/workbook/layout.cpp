/*
 * Turns the tables, charts and text boxes of a workbook's sheets into JSON text and back. On the
 * way out layout_of copies them from the workbook and write_layout writes them. On the way in
 * read_layout parses the text into a Json tree, reads typed records from it through Record and the
 * as_ helpers, and hands back a Layout that apply_layout puts into a workbook. Sheets are matched
 * by position, not by name. Reading is all or nothing: one bad value refuses the whole text, and
 * the workbook is not touched before apply_layout. Writers and readers share key names, so a
 * change to one side needs the same change on the other.
 */
#include "tabrix/kern/workbook/layout.hpp"

#include "shared/platform/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "shared/platform/unicode.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] writer
// ---------------------------------------------------------------------------

namespace {

// Indexed by the numeric value of ChartKind in both directions, so the order must follow the enum.
// The names are part of the written format: after a rename, text holding the old name is no longer
// read.
constexpr std::string_view kChartKindNames[kChartKindCount] = {"Column", "StackedColumn", "Bar",   "Line",
                                                               "Area",   "Pie",           "Donut", "Scatter"};

void append_uint(std::string& out, std::uint64_t n) { out += std::to_string(n); }

void append_bool(std::string& out, bool b) { out += b ? "true" : "false"; }

void append_area(std::string& out, const Area& a) {
  out += "{\"r0\":";
  append_uint(out, a.r0);
  out += ",\"c0\":";
  append_uint(out, a.c0);
  out += ",\"r1\":";
  append_uint(out, a.r1);
  out += ",\"c1\":";
  append_uint(out, a.c1);
  out += '}';
}

void append_pos(std::string& out, const Pos& p) {
  out += "{\"row\":";
  append_uint(out, p.row);
  out += ",\"col\":";
  append_uint(out, p.col);
  out += '}';
}

void append_pair(std::string& out, const FloatPair& pair) {
  out += '[';
  append_json_float(out, pair.first);
  out += ',';
  append_json_float(out, pair.second);
  out += ']';
}

// An absent pair is written as null, not left out; as_optional_pair reads both forms as absent.
void append_optional_pair(std::string& out, const std::optional<FloatPair>& pair) {
  if (pair) {
    append_pair(out, *pair);
  } else {
    out += "null";
  }
}

template <class T, class Write>
void append_list(std::string& out, const std::vector<T>& items, Write write) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    write(out, items[i]);
  }
  out += ']';
}

}  // namespace

// A value outside the enum falls back to the first name, so the writer does not index past the
// table and the reader still knows the name.
std::string_view chart_kind_name(ChartKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kChartKindCount ? kChartKindNames[i] : kChartKindNames[0];
}

// Writes the shortest digits that read back as the same float, and makes sure there is a decimal
// point: 5 becomes 5.0, 1.5 stays, and 1e+20 becomes 1.0e+20. The exponent is split off first
// because the ".0" belongs before it.
void append_json_float(std::string& out, float x) {
  // JSON has no spelling for NaN or infinity, so they are written as 0.0.
  if (!std::isfinite(x)) x = 0.0f;
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  std::string_view text(buffer, std::size_t(result.ptr - buffer));
  std::size_t exp = text.find('e');
  std::string_view mantissa = text.substr(0, exp);
  out += mantissa;
  if (mantissa.find('.') == std::string_view::npos) out += ".0";
  if (exp != std::string_view::npos) out += text.substr(exp);
}

// Ill-formed UTF-8 is written as U+FFFD, so the part is always JSON.
void append_json_string(std::string& out, std::string_view text) { platform::json::append_string(out, text); }

// The keys stand in the order read_table lists them. For objects the reader goes by name, so there
// the spelling matters and the order does not.
void write_table_json(std::string& out, const Table& t) {
  out += "{\"name\":";
  append_json_string(out, t.name);
  out += ",\"area\":";
  append_area(out, t.area);
  out += ",\"header_rows\":";
  append_uint(out, t.header_rows);
  out += ",\"header_cols\":";
  append_uint(out, t.header_cols);
  out += ",\"footer_rows\":";
  append_uint(out, t.footer_rows);
  out += ",\"style\":";
  // The style is a byte; append_uint writes its digits, where appending it directly would add a
  // single character.
  append_uint(out, t.style);
  out += ",\"banded\":";
  append_bool(out, t.banded);
  out += ",\"title\":";
  append_bool(out, t.title);
  out += ",\"at\":";
  append_optional_pair(out, t.at);
  out += '}';
}

void write_chart_json(std::string& out, const Chart& c) {
  out += "{\"kind\":";
  append_json_string(out, chart_kind_name(c.kind));
  out += ",\"data\":";
  append_area(out, c.data);
  out += ",\"title\":";
  append_json_string(out, c.title);
  out += ",\"legend\":";
  append_bool(out, c.legend);
  out += ",\"by_rows\":";
  append_bool(out, c.by_rows);
  out += ",\"anchor\":";
  append_pos(out, c.anchor);
  out += ",\"at\":";
  append_optional_pair(out, c.at);
  out += ",\"size\":";
  append_pair(out, c.size);
  out += '}';
}

void write_textbox_json(std::string& out, const TextBox& b) {
  out += "{\"text\":";
  append_json_string(out, b.text);
  out += ",\"at\":";
  append_pair(out, b.at);
  out += ",\"width\":";
  append_json_float(out, b.width);
  out += ",\"size\":";
  append_json_float(out, b.size);
  out += ",\"bold\":";
  append_bool(out, b.bold);
  out += '}';
}

void write_layout_sheet(std::string& out, const SheetLayout& sheet) {
  out += "{\"tables\":";
  append_list(out, sheet.tables, write_table_json);
  out += ",\"charts\":";
  append_list(out, sheet.charts, write_chart_json);
  out += ",\"texts\":";
  append_list(out, sheet.texts, write_textbox_json);
  out += '}';
}

std::string write_layout(const Layout& layout) {
  std::string out = "{\"sheets\":";
  append_list(out, layout.sheets, write_layout_sheet);
  out += '}';
  return out;
}

Layout layout_of(const Workbook& workbook) {
  Layout layout;
  layout.sheets.reserve(workbook.sheets.size());
  // The braces fill SheetLayout by member order: tables, charts, texts.
  for (const auto& sheet : workbook.sheets) layout.sheets.push_back({sheet.tables, sheet.charts, sheet.text_boxes});
  return layout;
}

bool apply_layout(Workbook& workbook, const Layout& layout) {
  // Checked before the first assignment, so a layout with another number of sheets leaves the
  // workbook as it was. On a match the three lists of each sheet are replaced, not merged.
  if (layout.sheets.size() != workbook.sheets.size()) return false;
  for (std::size_t i = 0; i < layout.sheets.size(); ++i) {
    workbook.sheets[i].tables = layout.sheets[i].tables;
    workbook.sheets[i].charts = layout.sheets[i].charts;
    workbook.sheets[i].text_boxes = layout.sheets[i].texts;
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] JSON tree of the reader
// ---------------------------------------------------------------------------

namespace {

// One parsed value; kind says which of the other members count. For an object, keys[i] belongs to
// items[i], and both vectors grow together in parse_object.
struct Json {
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;        // array elements, or object values
  std::vector<std::string> keys;  // object keys, one per item
};

using Fail = std::unexpected<std::string>;

// Recursive descent over the text, with at_ as the one cursor. Each parse function starts on the
// first byte of its value and on success leaves at_ just behind it. at_ does not pass the end of
// the text, which the substr calls and the subtraction in hex4 rely on. Strings are copied into
// the tree, so the tree does not depend on the text afterwards.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::expected<Json, std::string> document() {
    auto value = parse_value(0);
    if (!value) return value;
    skip_space();
    // Anything but white space after the value is refused, such as a second document or the rest
    // of a misspelt word like nullx.
    if (at_ != s_.size()) return fail("text after the document");
    return value;
  }

 private:
  std::string_view s_;
  std::size_t at_ = 0;

  // Reports the cursor as it stands at the call, so an error found after a token was consumed
  // points behind that token.
  Fail fail(std::string_view what) const {
    return Fail("layout part: " + std::string(what) + " at byte " + std::to_string(at_));
  }

  void skip_space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }

  // Moves the cursor only on a match, so callers can try one word after another. The end of the
  // word is not checked: leftover letters fail at whatever the caller expects next.
  bool literal(std::string_view word) {
    if (s_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::expected<Json, std::string> parse_value(int depth) {
    // Bounds the recursion, and with it the stack, whatever the input nests. The document is depth
    // 0 and each array or object adds one; a value at exactly kMaxLayoutDepth is still read.
    if (depth > kMaxLayoutDepth) return fail("nesting too deep");
    skip_space();
    if (at_ >= s_.size()) return fail("unexpected end");
    Json v;
    char ch = s_[at_];
    if (ch == '{') return parse_object(depth);
    if (ch == '[') return parse_array(depth);
    if (ch == '"') {
      auto text = parse_string();
      if (!text) return Fail(text.error());
      v.kind = Json::Kind::String;
      v.text = std::move(*text);
      return v;
    }
    if (literal("null")) return v;
    if (literal("true")) {
      v.kind = Json::Kind::Bool;
      v.boolean = true;
      return v;
    }
    if (literal("false")) {
      v.kind = Json::Kind::Bool;
      return v;
    }
    // Whatever matched nothing above is tried as a number, so an unknown word or a stray bracket
    // ends as "bad value".
    return parse_number();
  }

  // Checks the JSON grammar by hand before converting, because from_chars is more lenient: it
  // would also take inf, nan or a number ending in its point.
  std::expected<Json, std::string> parse_number() {
    std::size_t start = at_;
    auto digit = [&](std::size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    if (!digit(at_)) return fail("bad value");
    // A leading zero stands alone. In 012 the number ends after the 0, and the caller then refuses
    // the 1 as an unexpected character.
    if (s_[at_] == '0') {
      ++at_;
    } else {
      while (digit(at_)) ++at_;
    }
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      if (!digit(at_)) return fail("bad number");
      while (digit(at_)) ++at_;
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!digit(at_)) return fail("bad number");
      while (digit(at_)) ++at_;
    }
    Json v;
    v.kind = Json::Kind::Number;
    auto result = std::from_chars(s_.data() + start, s_.data() + at_, v.number);
    // Out of double range reads as infinity here, which no field accepts.
    if (result.ec == std::errc::result_out_of_range) v.number = std::numeric_limits<double>::infinity();
    else if (result.ec != std::errc()) return fail("bad number");
    return v;
  }

  // Reads four hex digits, the first one highest: 20AC gives 0x20AC. The cursor moves only when
  // all four are valid.
  std::optional<std::uint32_t> hex4() {
    if (s_.size() - at_ < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char ch = s_[at_ + i];
      v <<= 4;
      if (ch >= '0' && ch <= '9') v |= std::uint32_t(ch - '0');
      else if (ch >= 'a' && ch <= 'f') v |= std::uint32_t(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') v |= std::uint32_t(ch - 'A' + 10);
      else return std::nullopt;
    }
    at_ += 4;
    return v;
  }

  // Expects the cursor on the opening quote and returns the decoded text with the cursor behind
  // the closing one. Object keys come through here too, so escapes in keys are resolved before
  // they are compared.
  std::expected<std::string, std::string> parse_string() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= s_.size()) return fail("unterminated string");
      char ch = s_[at_];
      if (ch == '"') {
        ++at_;
        return out;
      }
      // The cast matters: where char is signed, the bytes of multi-byte characters are negative
      // and would count as control characters.
      if (static_cast<unsigned char>(ch) < 0x20) return fail("control character in string");
      if (ch != '\\') {
        // Copies one whole UTF-8 character at a time, so malformed input is caught here and a
        // quote or backslash is recognised only at a character boundary.
        std::size_t n = platform::utf8_sequence_length(s_, at_);
        if (n == 0) return fail("invalid UTF-8");
        out.append(s_.substr(at_, n));
        at_ += n;
        continue;
      }
      ++at_;
      if (at_ >= s_.size()) return fail("unterminated string");
      char esc = s_[at_++];
      switch (esc) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto c = hex4();
          if (!c) return fail("bad escape");
          std::uint32_t code = *c;
          // Characters above U+FFFF are escaped as two halves, high then low, and a half without
          // its partner is refused. For D83D DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600.
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (!literal("\\u")) return fail("lone surrogate");
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return fail("lone surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return fail("lone surrogate");
          }
          platform::append_utf8(out, code);
          break;
        }
        default: return fail("bad escape");
      }
    }
  }

  std::expected<Json, std::string> parse_array(int depth) {
    ++at_;
    Json v;
    v.kind = Json::Kind::Array;
    skip_space();
    // The empty array is handled here because the loop below demands a value first. That is also
    // why [1,] fails: after the comma parse_value meets the bracket.
    if (at_ < s_.size() && s_[at_] == ']') {
      ++at_;
      return v;
    }
    while (true) {
      auto item = parse_value(depth + 1);
      if (!item) return item;
      v.items.push_back(std::move(*item));
      skip_space();
      if (at_ >= s_.size()) return fail("unterminated array");
      if (s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (s_[at_] == ']') {
        ++at_;
        return v;
      }
      return fail("expected , or ]");
    }
  }

  std::expected<Json, std::string> parse_object(int depth) {
    ++at_;
    Json v;
    v.kind = Json::Kind::Object;
    // Duplicate keys are an error, so Record::get, which takes the first match, cannot hide a
    // second value.
    std::unordered_set<std::string> seen;
    skip_space();
    if (at_ < s_.size() && s_[at_] == '}') {
      ++at_;
      return v;
    }
    while (true) {
      skip_space();
      // Also reached after a comma, so an object with a trailing comma is refused here.
      if (at_ >= s_.size() || s_[at_] != '"') return fail("expected a key");
      auto key = parse_string();
      if (!key) return Fail(key.error());
      if (!seen.insert(*key).second) return fail("duplicate key");
      skip_space();
      if (at_ >= s_.size() || s_[at_] != ':') return fail("expected :");
      ++at_;
      auto value = parse_value(depth + 1);
      if (!value) return value;
      v.keys.push_back(std::move(*key));
      v.items.push_back(std::move(*value));
      skip_space();
      if (at_ >= s_.size()) return fail("unterminated object");
      if (s_[at_] == ',') {
        ++at_;
        continue;
      }
      if (s_[at_] == '}') {
        ++at_;
        return v;
      }
      return fail("expected , or }");
    }
  }
};

// ---------------------------------------------------------------------------
// [SECTION] records from the tree
// ---------------------------------------------------------------------------

// A record is an object by keys or an array of its values in key order.
// `fields` gives the key order; `lookup` finds a field's value, or null when
// missing.
class Record {
 public:
  // Keeps a reference to the Json value, so a Record must not outlive the tree. The keys are
  // copied into a vector because the array behind an initializer list ends with the call; the key
  // text itself must live on, as string literals do.
  Record(const Json& json, std::initializer_list<std::string_view> keys) : json_(json), keys_(keys) {}

  // An object passes whatever its keys are: unknown ones are ignored, and missing ones show up as
  // null from get. An array must match the key list in length, or may be shorter when
  // trailing_optional is set; a longer one is refused either way.
  bool shape_ok(bool trailing_optional) const {
    if (json_.kind == Json::Kind::Object) return true;
    if (json_.kind != Json::Kind::Array) return false;
    if (json_.items.size() > keys_.size()) return false;
    return trailing_optional || json_.items.size() == keys_.size();
  }

  const Json* get(std::string_view key) const {
    if (json_.kind == Json::Kind::Object) {
      for (std::size_t i = 0; i < json_.keys.size(); ++i) {
        if (json_.keys[i] == key) return &json_.items[i];
      }
      return nullptr;
    }
    std::size_t i = 0;
    // In array form the position of the key gives the value. For the keys r0, c0, r1, c1 the array
    // [1, 2, 8, 4] yields 8 for r1.
    for (auto k : keys_) {
      if (k == key) return i < json_.items.size() ? &json_.items[i] : nullptr;
      ++i;
    }
    return nullptr;
  }

 private:
  const Json& json_;
  std::vector<std::string_view> keys_;
};

// Takes a null pointer as a missing field and refuses it, so callers can pass the result of
// Record::get unchecked; the other as_ helpers do the same, except that as_optional_pair can
// accept it.
std::optional<std::uint64_t> as_uint(const Json* v, std::uint64_t max) {
  if (!v || v->kind != Json::Kind::Number) return std::nullopt;
  double x = v->number;
  // The negated test catches NaN as well, and infinity fails the upper bound. 2.0 counts as an
  // integer, 2.5 does not. Passing all three tests makes the cast below exact.
  if (!(x >= 0) || x > double(max) || std::floor(x) != x) return std::nullopt;
  return static_cast<std::uint64_t>(x);
}

std::optional<float> as_float(const Json* v) {
  if (!v || v->kind != Json::Kind::Number || !std::isfinite(v->number)) return std::nullopt;
  // Converting a double beyond the float range is undefined: refuse it first.
  if (std::fabs(v->number) > double(std::numeric_limits<float>::max())) return std::nullopt;
  float f = static_cast<float>(v->number);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// Accepts true and false only; the numbers 0 and 1 are refused.
std::optional<bool> as_bool(const Json* v) {
  if (!v || v->kind != Json::Kind::Bool) return std::nullopt;
  return v->boolean;
}

std::optional<std::string> as_text(const Json* v) {
  if (!v || v->kind != Json::Kind::String) return std::nullopt;
  return v->text;
}

std::optional<FloatPair> as_pair(const Json* v) {
  if (!v || v->kind != Json::Kind::Array || v->items.size() != 2) return std::nullopt;
  auto x = as_float(&v->items[0]);
  auto y = as_float(&v->items[1]);
  if (!x || !y) return std::nullopt;
  return FloatPair{*x, *y};
}

// Missing or null: absent; otherwise a pair is required.
std::optional<std::optional<FloatPair>> as_optional_pair(const Json* v, bool must_be_present) {
  // The outer optional says whether the field is valid, the inner one whether there is a pair.
  // [10, 20] gives a pair, null an empty inner optional, and a string an empty outer one, which
  // makes the record fail.
  if (!v) {
    if (must_be_present) return std::nullopt;
    return std::optional<FloatPair>();
  }
  if (v->kind == Json::Kind::Null) return std::optional<FloatPair>();
  auto pair = as_pair(v);
  if (!pair) return std::nullopt;
  return std::optional<FloatPair>(*pair);
}

// Reads both record forms, so {"r0":0,"c0":0,"r1":9,"c1":3} and [0,0,9,3] give the same area. One
// with r0 above r1 is refused, not swapped.
std::optional<Area> as_area(const Json* v) {
  if (!v) return std::nullopt;
  Record r(*v, {"r0", "c0", "r1", "c1"});
  if (!r.shape_ok(false)) return std::nullopt;
  // The 32-bit maximum makes the casts at the end lossless; the sheet limits are tested
  // separately.
  auto r0 = as_uint(r.get("r0"), 0xFFFFFFFFu);
  auto c0 = as_uint(r.get("c0"), 0xFFFFFFFFu);
  auto r1 = as_uint(r.get("r1"), 0xFFFFFFFFu);
  auto c1 = as_uint(r.get("c1"), 0xFFFFFFFFu);
  // The model keeps areas normalised and on the sheet.
  if (!r0 || !c0 || !r1 || !c1 || *r0 > *r1 || *c0 > *c1 || *r1 > kLastRow || *c1 > kLastCol) return std::nullopt;
  return Area{std::uint32_t(*r0), std::uint32_t(*c0), std::uint32_t(*r1), std::uint32_t(*c1)};
}

std::optional<Pos> as_pos(const Json* v) {
  if (!v) return std::nullopt;
  Record r(*v, {"row", "col"});
  if (!r.shape_ok(false)) return std::nullopt;
  auto row = as_uint(r.get("row"), 0xFFFFFFFFu);
  auto col = as_uint(r.get("col"), 0xFFFFFFFFu);
  if (!row || !col || *row > kLastRow || *col > kLastCol) return std::nullopt;
  return Pos{std::uint32_t(*row), std::uint32_t(*col)};
}

// Accepts the plain name, "Pie", and an object with that name as its single key and null as its
// value, {"Pie":null}. The match is exact in case. An unknown name refuses the chart, while the
// writer falls back to the first kind.
std::optional<ChartKind> as_chart_kind(const Json* v) {
  if (!v) return std::nullopt;
  const std::string* name = nullptr;
  if (v->kind == Json::Kind::String) {
    name = &v->text;
  } else if (v->kind == Json::Kind::Object && v->keys.size() == 1 && v->items[0].kind == Json::Kind::Null) {
    name = &v->keys[0];
  }
  if (!name) return std::nullopt;
  for (std::uint8_t i = 0; i < kChartKindCount; ++i) {
    if (*name == kChartKindNames[i]) return static_cast<ChartKind>(i);
  }
  return std::nullopt;
}

std::optional<Table> read_table(const Json& json) {
  // This order defines the array form of a table, so inserting or moving a key changes the meaning
  // of arrays already written. The key strings must equal those in write_table_json.
  Record r(json, {"name", "area", "header_rows", "header_cols", "footer_rows", "style", "banded", "title", "at"});
  if (!r.shape_ok(false)) return std::nullopt;
  auto name = as_text(r.get("name"));
  auto area = as_area(r.get("area"));
  auto header_rows = as_uint(r.get("header_rows"), 0xFFFFFFFFu);
  auto header_cols = as_uint(r.get("header_cols"), 0xFFFFFFFFu);
  auto footer_rows = as_uint(r.get("footer_rows"), 0xFFFFFFFFu);
  // The limit is the largest byte value, so the cast to uint8_t below cannot cut anything off.
  auto style = as_uint(r.get("style"), 0xFF);
  auto banded = as_bool(r.get("banded"));
  auto title = as_bool(r.get("title"));
  // In object form the key may be left out; in array form the position has to be there, with null
  // standing for no pair.
  auto at = as_optional_pair(r.get("at"), json.kind == Json::Kind::Array);
  if (!name || !area || !header_rows || !header_cols || !footer_rows || !style || !banded || !title || !at) {
    return std::nullopt;
  }
  Table t;
  t.name = std::move(*name);
  t.area = *area;
  t.header_rows = std::uint32_t(*header_rows);
  t.header_cols = std::uint32_t(*header_cols);
  t.footer_rows = std::uint32_t(*footer_rows);
  t.style = std::uint8_t(*style);
  t.banded = *banded;
  t.title = *title;
  t.at = *at;
  return t;
}

std::optional<Chart> read_chart(const Json& json) {
  // The order is again that of the array form, and the names are those of write_chart_json.
  Record r(json, {"kind", "data", "title", "legend", "by_rows", "anchor", "at", "size"});
  if (!r.shape_ok(false)) return std::nullopt;
  auto kind = as_chart_kind(r.get("kind"));
  auto data = as_area(r.get("data"));
  auto title = as_text(r.get("title"));
  auto legend = as_bool(r.get("legend"));
  auto by_rows = as_bool(r.get("by_rows"));
  auto anchor = as_pos(r.get("anchor"));
  auto at = as_optional_pair(r.get("at"), json.kind == Json::Kind::Array);
  auto size = as_pair(r.get("size"));
  if (!kind || !data || !title || !legend || !by_rows || !anchor || !at || !size) return std::nullopt;
  Chart c;
  c.kind = *kind;
  c.data = *data;
  c.title = std::move(*title);
  c.legend = *legend;
  c.by_rows = *by_rows;
  c.anchor = *anchor;
  c.at = *at;
  c.size = *size;
  return c;
}

std::optional<TextBox> read_textbox(const Json& json) {
  Record r(json, {"text", "at", "width", "size", "bold"});
  if (!r.shape_ok(false)) return std::nullopt;
  auto text = as_text(r.get("text"));
  // Unlike a table or a chart, a text box must have a position: null or a missing key refuses the
  // record.
  auto at = as_pair(r.get("at"));
  auto width = as_float(r.get("width"));
  auto size = as_float(r.get("size"));
  auto bold = as_bool(r.get("bold"));
  if (!text || !at || !width || !size || !bold) return std::nullopt;
  TextBox b;
  b.text = std::move(*text);
  b.at = *at;
  b.width = *width;
  b.size = *size;
  b.bold = *bold;
  return b;
}

// A missing list is empty; a present one must be an array of valid records.
template <class T>
bool read_list(const Json* v, std::optional<T> (*read)(const Json&), std::vector<T>& out) {
  // Leaving the key out is allowed, but an explicit null is a value of the wrong kind and fails
  // below.
  if (!v) return true;
  if (v->kind != Json::Kind::Array) return false;
  for (const auto& item : v->items) {
    auto record = read(item);
    // Records read so far stay in out; read_layout drops the whole sheet entry on failure, so they
    // are not seen.
    if (!record) return false;
    out.push_back(std::move(*record));
  }
  return true;
}

}  // namespace

std::expected<Layout, std::string> read_layout(std::string_view text) {
  // Tested before parsing, so an oversized text costs neither time nor memory for a tree.
  if (text.size() > kMaxLayoutBytes) return std::unexpected("layout part: too large");
  auto json = Parser(text).document();
  if (!json) return std::unexpected(json.error());
  // The document follows the record rules too: {"sheets":[...]} and an array holding just the
  // sheets array are both read.
  Record doc(*json, {"sheets"});
  if (!doc.shape_ok(false)) return std::unexpected("layout part: the document is not a record");
  const Json* sheets = doc.get("sheets");
  if (!sheets || sheets->kind != Json::Kind::Array) return std::unexpected("layout part: no sheets array");
  Layout layout;
  for (std::size_t i = 0; i < sheets->items.size(); ++i) {
    // Sheet entries may be incomplete in both forms: {} and [] give a sheet without objects, and
    // an array of one list fills the tables alone.
    Record entry(sheets->items[i], {"tables", "charts", "texts"});
    SheetLayout sheet;
    if (!entry.shape_ok(true) || !read_list(entry.get("tables"), read_table, sheet.tables) ||
        !read_list(entry.get("charts"), read_chart, sheet.charts) ||
        !read_list(entry.get("texts"), read_textbox, sheet.texts)) {
      return std::unexpected("layout part: sheet entry " + std::to_string(i) + " is not readable");
    }
    // One entry is added per sheet, empty ones included, because apply_layout matches by position.
    // Whether the count fits a workbook is decided there, not here.
    layout.sheets.push_back(std::move(sheet));
  }
  return layout;
}

}  // namespace tabrix_kern
