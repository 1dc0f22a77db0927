#pragma once
// The values cells hold and formulas produce, shared by the formula language,
// the workbook model and the evaluator. A Value is 16 bytes: a kind and one
// payload word (a number, a shared text pointer, a boolean or an error code);
// copying never copies text.

#include <compare>
#include <cstdint>
#include <string_view>
#include <utility>

#include "tabrix/kern/base/shared_text.hpp"

namespace tabrix_kern {

enum class ErrorCode : std::uint8_t {
  Null = 0,   // #NULL!
  Div0 = 1,   // #DIV/0!
  Value = 2,  // #VALUE! / #WERT!
  Ref = 3,    // #REF! / #BEZUG!
  Name = 4,   // #NAME?
  Num = 5,    // #NUM! / #ZAHL!
  NA = 6,     // #N/A / #NV
  Spill = 7,  // #SPILL! / #ÜBERLAUF!
  Calc = 8,   // #CALC! / #KALK!
  Circ = 9,   // #CIRC! / #ZIRKEL!
};
inline constexpr std::uint8_t kErrorCodeCount = 10;

// The English or German display name of an error code.
std::string_view error_name(ErrorCode code, bool german);

enum class ValueKind : std::uint8_t { Empty = 0, Number = 1, Text = 2, Bool = 3, Error = 4 };

class CellContent;

class Value {
 public:
  Value() : kind_(ValueKind::Empty) { payload_.number = 0; }
  static Value number(double x) { Value v; v.kind_ = ValueKind::Number; v.payload_.number = x; return v; }
  static Value text(SharedText t) { Value v; v.kind_ = ValueKind::Text; v.payload_.text = t.release_rep(); return v; }
  static Value boolean(bool b) { Value v; v.kind_ = ValueKind::Bool; v.payload_.boolean = b; return v; }
  static Value error(ErrorCode e) { Value v; v.kind_ = ValueKind::Error; v.payload_.error = e; return v; }

  Value(const Value& other) : kind_(other.kind_), payload_(other.payload_) {
    if (kind_ == ValueKind::Text) detail::retain(payload_.text);
  }
  Value(Value&& other) noexcept : kind_(other.kind_), payload_(other.payload_) {
    other.kind_ = ValueKind::Empty;
    other.payload_.number = 0;
  }
  Value& operator=(Value other) noexcept {
    std::swap(kind_, other.kind_);
    std::swap(payload_, other.payload_);
    return *this;
  }
  ~Value() {
    if (kind_ == ValueKind::Text) detail::release(payload_.text);
  }

  ValueKind kind() const { return kind_; }
  bool is_empty() const { return kind_ == ValueKind::Empty; }
  bool is_number() const { return kind_ == ValueKind::Number; }
  bool is_text() const { return kind_ == ValueKind::Text; }
  bool is_bool() const { return kind_ == ValueKind::Bool; }
  bool is_error() const { return kind_ == ValueKind::Error; }

  // Accessors are meant for the matching kind; other kinds read as 0, "", false, #VALUE!.
  double as_number() const { return kind_ == ValueKind::Number ? payload_.number : 0.0; }
  std::string_view as_text() const {
    if (kind_ != ValueKind::Text || !payload_.text) return {};
    return {payload_.text->data(), payload_.text->size};
  }
  SharedText shared_text() const {
    if (kind_ != ValueKind::Text) return {};
    detail::retain(payload_.text);
    return SharedText::adopt(payload_.text);
  }
  bool as_bool() const { return kind_ == ValueKind::Bool && payload_.boolean; }
  ErrorCode as_error() const { return kind_ == ValueKind::Error ? payload_.error : ErrorCode::Value; }

  // The one order of workbook values: by kind class (number, text, bool,
  // error) with Empty standing for 0, "" and FALSE; numbers by IEEE total
  // order, texts by full Unicode lower case, all errors equal.
  static std::strong_ordering compare(const Value& a, const Value& b);

 private:
  // A cell's content is a Value or a formula in the same 16 bytes: it uses a
  // kind of its own for the formula, which never leaves it as a Value.
  friend class CellContent;

  ValueKind kind_;
  union Payload {
    double number;
    detail::TextRep* text;
    bool boolean;
    ErrorCode error;
    void* other;
  } payload_;
};
static_assert(sizeof(Value) == 16, "a Value is a kind and one word");

// Equality for lookups: a number, a text and a boolean never equal each
// other; otherwise Value::compare decides.
bool values_equal(const Value& a, const Value& b);

// The address of a cell in a workbook; keys order by sheet, row, column.
struct CellKey {
  std::uint64_t sheet = 0;
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  friend auto operator<=>(const CellKey&, const CellKey&) = default;
};

}  // namespace tabrix_kern
