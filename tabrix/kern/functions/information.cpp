// Information functions: the kind tests, ISEVEN and ISODD, ISREF,
// ISFORMULA, TYPE, ERROR.TYPE, N and T. The kind tests turn error values
// into answers instead of passing them on.

#include <cmath>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {
namespace {

using KindTest = bool (*)(const Value&);

bool t_blank(const Value& v) { return v.is_empty(); }
bool t_number(const Value& v) { return v.is_number(); }
bool t_text(const Value& v) { return v.is_text(); }
// True for everything but text, so numbers, empty values and errors all qualify.
bool t_nontext(const Value& v) { return !v.is_text(); }
bool t_logical(const Value& v) { return v.is_bool(); }
bool t_error(const Value& v) { return v.is_error(); }
// The kind is tested first because as_error applies only to an error value. Together with t_na
// this splits the errors into two groups without overlap.
bool t_err(const Value& v) { return v.is_error() && v.as_error() != ErrorCode::NA; }
bool t_na(const Value& v) { return v.is_error() && v.as_error() == ErrorCode::NA; }

// One answer for a single value, else one per element of the argument's shape.
template <KindTest Test>
Operand lift_is_predicate(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = evaluate(ctx, args[0]);
  if (operand.is_single()) return Value::boolean(Test(to_scalar(ctx, operand)));
  ArrayPtr array = to_array(ctx, operand);
  std::vector<Value> values;
  values.reserve(array->values.size());
  // Each element goes to Test as it is, errors included, so one bad cell gets its own answer and
  // does not replace the whole result.
  for (const Value& v : array->values) values.push_back(Value::boolean(Test(v)));
  return ValueArray::make(array->rows, array->cols, std::move(values));
}

template <bool Even>
Operand fn_parity(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    auto x = read_number(v[0]);
    if (!x) return std::unexpected(x.error());
    // The fraction is cut off first, so 2.7 is even. fmod keeps the sign of its first operand:
    // -3.5 becomes -3 and leaves -1, which is why the test compares with 0 and not with 1. Staying
    // in doubles avoids a cast that large numbers would overflow.
    bool even = std::fmod(std::trunc(*x), 2.0) == 0;
    return Value::boolean(even == Even);
  });
}

Operand fn_isref(EvalContext& ctx, std::span<const Node> args) {
  // Only the form of the evaluated operand matters; the content of the referenced cells plays no
  // part in the answer.
  return Value::boolean(evaluate(ctx, args[0]).ref() != nullptr);
}

Operand fn_isformula(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = evaluate(ctx, args[0]);
  const RefOperand* ref = operand.ref();
  if (!ref) return error_operand(ErrorCode::NA);
  // A reference can carry a sheet index beyond the workbook's list; it answers false before the
  // index is used.
  if (ref->sheet >= ctx.workbook.sheets.size()) return Value::boolean(false);
  // For a larger area only the top left cell decides.
  return Value::boolean(ctx.workbook.sheets[ref->sheet].content_at(ref->area.r0, ref->area.c0).is_formula());
}

Operand fn_type(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = evaluate(ctx, args[0]);
  // Arrays and areas of several cells must be recognised before to_scalar reduces the operand to
  // one value. A reference to a single cell goes on and reports the type of its content.
  if (operand.array()) return Value::number(64);
  if (const RefOperand* ref = operand.ref(); ref && !ref->single_cell()) return Value::number(64);
  Value v = to_scalar(ctx, operand);
  switch (v.kind()) {
    case ValueKind::Text: return Value::number(2);
    case ValueKind::Bool: return Value::number(4);
    case ValueKind::Error: return Value::number(16);
    default: return Value::number(1);
  }
}

Operand fn_error_type(EvalContext& ctx, std::span<const Node> args) {
  Value v = eval_scalar(ctx, args[0]);
  if (!v.is_error()) return error_operand(ErrorCode::NA);
  // Indexed by the numeric value of ErrorCode, so the entries must stay in the order of that enum.
  // A new code without an entry would read as 0, since missing initialisers are zero. Two
  // positions share the answer 3.
  constexpr double kCodes[kErrorCodeCount] = {1, 2, 3, 4, 5, 6, 7, 9, 14, 3};
  return Value::number(kCodes[std::size_t(v.as_error())]);
}

Operand fn_n(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    // Numbers and errors pass through, truth values become 1 or 0, and text and other kinds become
    // 0 without any attempt to parse them.
    switch (v[0].kind()) {
      case ValueKind::Number: return v[0];
      case ValueKind::Bool: return Value::number(v[0].as_bool() ? 1 : 0);
      case ValueKind::Error: return v[0];
      default: return Value::number(0);
    }
  });
}

Operand fn_t(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    // Errors pass through like text; any other kind turns into an empty text.
    if (v[0].is_text() || v[0].is_error()) return v[0];
    return Value::text(SharedText());
  });
}

constexpr Binding kHandlers[] = {
    {"ISBLANK", lift_is_predicate<t_blank>},
    {"ISNUMBER", lift_is_predicate<t_number>},
    {"ISTEXT", lift_is_predicate<t_text>},
    {"ISNONTEXT", lift_is_predicate<t_nontext>},
    {"ISLOGICAL", lift_is_predicate<t_logical>},
    {"ISERROR", lift_is_predicate<t_error>},
    {"ISERR", lift_is_predicate<t_err>},
    {"ISNA", lift_is_predicate<t_na>},
    {"ISEVEN", fn_parity<true>},
    {"ISODD", fn_parity<false>},
    {"ISREF", fn_isref},
    {"ISFORMULA", fn_isformula},
    {"TYPE", fn_type},
    {"ERROR.TYPE", fn_error_type},
    {"N", fn_n},
    {"T", fn_t},
};

}  // namespace

std::span<const Binding> information_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
