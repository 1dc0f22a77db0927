/*
 * Builds number-format codes from a kind, a decimal count and a grouping flag, and re-derives a
 * cell's code when its decimals change. The second path classifies the existing code, settles the
 * new decimal count and then goes back through the first, so both spell a kind the same way. No
 * state is kept between calls.
 */
#include "tabrix/kern/numfmt/format_codes.hpp"

#include <algorithm>

#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_kern {
namespace {

// Decimals a value shows in general form with 10 significant digits: the
// characters after the first "," or "." up to the next one.
std::int64_t shown_decimals(const Value& value) {
  // Stays 0 for empty cells, errors and text that doesn't parse as a number, which then count as
  // having no decimals.
  double x = 0;
  if (value.is_number()) {
    x = value.as_number();
  } else if (value.is_text()) {
    if (auto n = parse_number_text(value.as_text())) x = n->value;
  } else if (value.kind() == ValueKind::Bool) {
    x = value.as_bool() ? 1 : 0;
  }
  const std::string text = format_general_number(x, 10);
  // Either separator may appear, because the general form follows the interface language: 2.75
  // shows as "2,75" in German, giving 4 - 1 - 1 = 2.
  const std::size_t dot = text.find_first_of(".,");
  if (dot == std::string::npos) return 0;
  const std::size_t next = text.find_first_of(".,", dot + 1);
  return std::int64_t((next == std::string::npos ? text.size() : next) - dot - 1);
}

}  // namespace

std::optional<std::string> number_format_code(NumberFormatKind kind, std::uint32_t decimals, bool thousands) {
  // With 0 decimals the point is dropped too, giving "0" and not "0.".
  const std::string fraction = decimals > 0 ? "." + std::string(decimals, '0') : std::string();
  switch (kind) {
    case NumberFormatKind::Number: return (thousands ? "#,##0" : "0") + fraction;
    case NumberFormatKind::Currency: return "#,##0" + fraction + " €";
    case NumberFormatKind::Percent: return "0" + fraction + "%";
    case NumberFormatKind::Date: return "DD.MM.YYYY";
    case NumberFormatKind::Time: return "hh:mm";
    case NumberFormatKind::DateTime: return "DD.MM.YYYY hh:mm";
    case NumberFormatKind::Scientific: return "0" + fraction + "E+00";
    case NumberFormatKind::Text: return "@";
    case NumberFormatKind::General: break;
  }
  return std::nullopt;
}

std::optional<std::string> number_format_with_decimals(const std::optional<std::string>& code,
                                                       std::int64_t requested, const Value& value) {
  const std::optional<std::string_view> view = code ? std::optional<std::string_view>(*code) : std::nullopt;
  const NumberFormatKind kind = number_format_kind(view);
  // Only the sign of `requested` counts here: for 2.75, 1 gives 3 decimals and -1 gives 1.
  if (kind == NumberFormatKind::General) requested = shown_decimals(value) + (requested > 0) - (requested < 0);
  const NumberFormatKind effective =
      kind == NumberFormatKind::General && value.is_number() ? NumberFormatKind::Number : kind;
  switch (effective) {
    case NumberFormatKind::Number:
    case NumberFormatKind::Currency:
    case NumberFormatKind::Percent:
    case NumberFormatKind::Scientific:
      // Clamping must come before the unsigned cast, or -1 would wrap to a huge count of zeros.
      // The code is rebuilt from kind, decimals and grouping alone; nothing else in the old one
      // carries over.
      return number_format_code(effective, std::uint32_t(std::clamp<std::int64_t>(requested, 0, 10)),
                                code && code->find(',') != std::string::npos);
    default: return code;
  }
}

}  // namespace tabrix_kern
