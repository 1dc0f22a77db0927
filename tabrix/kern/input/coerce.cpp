/*
 * Turns a value into a boolean or a number, or into the error code to report instead. Both
 * functions switch on the kind of the value and hand an error value's own code on unchanged.
 */
#include "tabrix/kern/input/coerce.hpp"

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/input/typed_input.hpp"

namespace tabrix_kern {

std::expected<bool, ErrorCode> value_to_bool(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Empty: return false;
    case ValueKind::Number: return value.as_number() != 0;
    case ValueKind::Bool: return value.as_bool();
    case ValueKind::Error: return std::unexpected(value.as_error());
    case ValueKind::Text: {
      std::string upper = upper_full(value.as_text());
      // Digits are not read here: the text "1" gives #VALUE!, although the number 1 is true.
      if (upper == "TRUE" || upper == "WAHR") return true;
      if (upper == "FALSE" || upper == "FALSCH") return false;
      return std::unexpected(ErrorCode::Value);
    }
  }
  return std::unexpected(ErrorCode::Value);
}

std::expected<double, ErrorCode> value_to_number(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Empty: return 0.0;
    case ValueKind::Number: return value.as_number();
    case ValueKind::Bool: return value.as_bool() ? 1.0 : 0.0;
    case ValueKind::Error: return std::unexpected(value.as_error());
    case ValueKind::Text: {
      // The format that the text implies is dropped, so "50%" gives plain 0.5.
      if (auto number = parse_number_text(value.as_text())) return number->value;
      return std::unexpected(ErrorCode::Value);
    }
  }
  return std::unexpected(ErrorCode::Value);
}

}  // namespace tabrix_kern
