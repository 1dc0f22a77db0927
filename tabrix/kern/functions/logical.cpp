// Logical functions that choose between their arguments or reduce them to a
// truth value: IFS, SWITCH, CHOOSE, AND, OR, XOR and the lifted NOT. Only
// the arguments a choice needs are evaluated. (IF, IFERROR, IFNA, LET and
// LAMBDA live with the evaluator.)

#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/input/coerce.hpp"

namespace tabrix_kern::functions {
namespace {

Operand fn_ifs(EvalContext& ctx, std::span<const Node> args) {
  for (std::size_t i = 0; i < args.size(); i += 2) {
    auto truth = eval_bool(ctx, args[i]);
    if (!truth) return error_operand(truth.error());
    if (*truth) return i + 1 < args.size() ? evaluate(ctx, args[i + 1]) : Operand(Value());
  }
  return error_operand(ErrorCode::NA);
}

// Equal under the value order, except that numbers, texts and booleans never
// equal one another; an error among the cases matches nothing.
bool switch_matches(const Value& a, const Value& b) {
  if (b.is_error()) return false;
  auto plain = [](ValueKind k) { return k == ValueKind::Number || k == ValueKind::Text || k == ValueKind::Bool; };
  if (plain(a.kind()) && plain(b.kind()) && a.kind() != b.kind()) return false;
  return Value::compare(a, b) == 0;
}

Operand fn_switch(EvalContext& ctx, std::span<const Node> args) {
  Value expression = eval_scalar(ctx, args[0]);
  if (expression.is_error()) return expression;
  std::size_t i = 1;
  for (; i + 1 < args.size(); i += 2)
    if (switch_matches(expression, eval_scalar(ctx, args[i]))) return evaluate(ctx, args[i + 1]);
  if (i < args.size()) return evaluate(ctx, args[i]);
  return error_operand(ErrorCode::NA);
}

Operand fn_choose(EvalContext& ctx, std::span<const Node> args) {
  auto index = eval_number(ctx, args[0]);
  if (!index) return error_operand(index.error());
  std::int64_t k = to_int64(*index);
  if (k < 1 || std::uint64_t(k) >= args.size()) return error_operand(ErrorCode::Value);
  return evaluate(ctx, args[std::size_t(k)]);
}

enum class Reduce { And, Or, Xor };

template <Reduce Kind>
Operand fn_logical(EvalContext& ctx, std::span<const Node> args) {
  std::uint64_t counted = 0, true_count = 0;
  auto stop = visit_arguments(ctx, args, [&](const Value& v, bool from_ref) -> std::optional<ErrorCode> {
    switch (v.kind()) {
      case ValueKind::Empty: return std::nullopt;
      case ValueKind::Error: return v.as_error();
      case ValueKind::Text: {
        if (from_ref) return std::nullopt;
        auto b = value_to_bool(v);
        if (!b) return b.error();
        ++counted;
        true_count += *b;
        return std::nullopt;
      }
      case ValueKind::Number:
        ++counted;
        true_count += v.as_number() != 0;
        return std::nullopt;
      case ValueKind::Bool:
        ++counted;
        true_count += v.as_bool();
        return std::nullopt;
    }
    return std::nullopt;
  });
  if (stop) return error_operand(*stop);
  if (counted == 0) return error_operand(ErrorCode::Value);
  switch (Kind) {
    case Reduce::And: return Value::boolean(true_count == counted);
    case Reduce::Or: return Value::boolean(true_count > 0);
    case Reduce::Xor: return Value::boolean(true_count % 2 == 1);
  }
  return error_operand(ErrorCode::Value);
}

Operand fn_not(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    auto b = value_to_bool(v[0]);
    if (!b) return std::unexpected(b.error());
    return Value::boolean(!*b);
  });
}

constexpr Binding kHandlers[] = {
    {"IFS", fn_ifs},
    {"SWITCH", fn_switch},
    {"CHOOSE", fn_choose},
    {"AND", fn_logical<Reduce::And>},
    {"OR", fn_logical<Reduce::Or>},
    {"XOR", fn_logical<Reduce::Xor>},
    {"NOT", fn_not},
};

}  // namespace

std::span<const Binding> logical_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
