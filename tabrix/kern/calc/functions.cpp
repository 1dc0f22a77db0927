// The handlers built so far: SUM, the branch functions IF, IFERROR and IFNA,
// LET and LAMBDA, the constants and the volatile functions. Every other
// function of the tables answers #NAME? until its handler arrives.

#include <algorithm>
#include <cmath>

#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/handlers.hpp"
#include "tabrix/kern/calc/registry.hpp"
#include "tabrix/kern/input/coerce.hpp"
#include "tabrix/kern/input/typed_input.hpp"

namespace tabrix_kern {
namespace {

// Overflow surfaces here rather than at each addition: 1e308 + 1e308 becomes infinity, which is
// not finite, so the result is #NUM! instead of a number. NaN takes the same way out.
Operand finite_or_num(double x) {
  return std::isfinite(x) ? Operand(Value::number(x)) : Operand::error(ErrorCode::Num);
}

// ---------------------------------------------------------------------------
// SUM: the plain collection rules, summed in visit order from negative zero.

Operand fn_sum(EvalContext& ctx, std::span<const Node> args) {
  // Negative zero is the true neutral start for addition: -0.0 + -0.0 stays -0.0, while a start at
  // 0.0 would turn it into 0.0.
  double sum = -0.0;
  auto stop = visit_arguments(ctx, args, [&](const Value& v, bool from_ref) -> std::optional<ErrorCode> {
    switch (v.kind()) {
      case ValueKind::Number: sum += v.as_number(); break;
      case ValueKind::Text:
        // Only text given directly is parsed, and text that is no number ends the visit with
        // #VALUE!. Text from a reference or array is skipped: SUM("3",A1) with the text 4 in A1
        // gives 3.
        if (!from_ref) {
          auto n = parse_number_text(v.as_text());
          if (!n) return ErrorCode::Value;
          sum += n->value;
        }
        break;
      case ValueKind::Bool:
        if (!from_ref) sum += v.as_bool() ? 1 : 0;
        break;
      // Returning the code ends the visit, so the first error in visit order is the one SUM
      // reports.
      case ValueKind::Error: return v.as_error();
      case ValueKind::Empty: break;
    }
    return std::nullopt;
  });
  if (stop) return Operand::error(*stop);
  return finite_or_num(sum);
}

// ---------------------------------------------------------------------------
// IF

const Value& broadcast_element(const ValueArray& a, std::uint32_t i, std::uint32_t j, const Value& na) {
  // A single row or column repeats along its axis: in a 2x3 result, element (1,2) of a 1x3 array
  // is read from (0,2).
  std::uint32_t r = a.rows == 1 ? 0 : i;
  std::uint32_t c = a.cols == 1 ? 0 : j;
  // Arrays longer than one do not repeat: a two-row array in a three-row result gives `na` in row
  // 2. The result may refer to `na` itself, so the caller must keep it alive.
  if (r >= a.rows || c >= a.cols) return na;
  return a.at_ref(r, c);
}

// Element-wise IF over a condition of several cells; both branches are evaluated.
Operand lift_if(EvalContext& ctx, std::span<const Node> args) {
  std::vector<ArrayPtr> arrays;
  std::uint32_t rows = 0, cols = 0;
  for (const Node& arg : args) {
    arrays.push_back(eval_array(ctx, arg));
    rows = std::max(rows, arrays.back()->rows);
    cols = std::max(cols, arrays.back()->cols);
  }
  // The result takes the largest row count and the largest column count, so a 3x1 condition with a
  // 1x4 branch gives 3x4. The size is checked before any space is reserved for it.
  if (!array_size_allowed(rows, cols)) return Operand::error(ErrorCode::Num);
  const Value na = Value::error(ErrorCode::NA);
  std::vector<Value> values;
  values.reserve(std::size_t(rows) * cols);
  for (std::uint32_t i = 0; i < rows; ++i)
    for (std::uint32_t j = 0; j < cols; ++j) {
      // A condition element that is an error or cannot be read as a truth value spoils only its
      // own position.
      auto truth = value_to_bool(broadcast_element(*arrays[0], i, j, na));
      if (!truth) {
        values.push_back(Value::error(truth.error()));
      } else if (*truth) {
        values.push_back(arrays.size() > 1 ? broadcast_element(*arrays[1], i, j, na) : Value::boolean(true));
      } else {
        values.push_back(arrays.size() > 2 ? broadcast_element(*arrays[2], i, j, na) : Value::boolean(false));
      }
    }
  return ValueArray::make(rows, cols, std::move(values));
}

// With a single condition only the chosen branch is evaluated, and it is returned as an operand,
// so it can still be a reference or an array. At least one argument is required.
Operand fn_if(EvalContext& ctx, std::span<const Node> args) {
  Operand condition = evaluate(ctx, args[0]);
  if (!condition.is_single()) return lift_if(ctx, args);
  auto truth = value_to_bool(to_scalar(ctx, condition));
  if (!truth) return Operand::error(truth.error());
  if (*truth) {
    if (args.size() < 2 || args[1].kind() == NodeKind::Missing) return Value::number(0);
    return evaluate(ctx, args[1]);
  }
  // An absent third argument and an empty one differ: IF(FALSE,5) gives FALSE, IF(FALSE,5,) gives
  // 0.
  if (args.size() < 3) return Value::boolean(false);
  if (args[2].kind() == NodeKind::Missing) return Value::number(0);
  return evaluate(ctx, args[2]);
}

// ---------------------------------------------------------------------------
// IFERROR and IFNA

template <bool NaOnly>
Operand fn_iferror(EvalContext& ctx, std::span<const Node> args) {
  auto matches = [](const Value& v) { return v.is_error() && (!NaOnly || v.as_error() == ErrorCode::NA); };
  Operand first = evaluate(ctx, args[0]);
  if (const ArrayPtr* array = first.array()) {
    const ValueArray& a = **array;
    // Without a match the array is returned as it is and the replacement is never evaluated.
    if (std::none_of(a.values.begin(), a.values.end(), matches)) return first;
    // Evaluated once and reduced to one value that fills every matching position: {1,#N/A,3} with
    // replacement 0 becomes {1,0,3}.
    Value replacement = eval_scalar(ctx, args[1]);
    std::vector<Value> values;
    values.reserve(a.values.size());
    for (const Value& v : a.values) values.push_back(matches(v) ? replacement : v);
    return ValueArray::make(a.rows, a.cols, std::move(values));
  }
  if (const RefOperand* ref = first.ref(); ref && !ref->single_cell()) return first;
  Value v = to_scalar(ctx, first);
  if (matches(v)) return evaluate(ctx, args[1]);
  return v;
}

// ---------------------------------------------------------------------------
// LET and LAMBDA

Operand fn_let(EvalContext& ctx, std::span<const Node> args) {
  // Name and value pairs plus a body make an odd count. This also turns away an empty list, so
  // args.back() below has an element.
  if (args.size() % 2 == 0) return Operand::error(ErrorCode::Value);
  std::size_t before = ctx.scope.size();
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    const auto* name = args[i].as<node::Name>();
    if (!name) {
      // Bindings of earlier pairs are already on the scope and must go before this early return,
      // or later evaluation would see them.
      ctx.truncate_scope(before);
      return Operand::error(ErrorCode::Value);
    }
    // Evaluated before its own name is bound, so a value sees the earlier names only: in
    // LET(a,2,b,a*3,b+1), b is 6 and the body gives 7.
    Operand value = evaluate(ctx, args[i + 1]);
    ctx.push_binding(name->text, std::move(value));
  }
  Operand body = evaluate(ctx, args.back());
  ctx.truncate_scope(before);
  return body;
}

// Nothing is evaluated here: the parameter names and the unevaluated body, which is the last
// argument, are packed into a value.
Operand fn_lambda(EvalContext& ctx, std::span<const Node> args) {
  auto lambda = std::make_shared<Lambda>();
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    const auto* name = args[i].as<node::Name>();
    if (!name) return Operand::error(ErrorCode::Value);
    lambda->params.push_back(name->text);
  }
  // Taken while the enclosing bindings are still in place. In LET(n,2,LAMBDA(x,x+n)), fn_let drops
  // n as soon as the lambda is returned, yet the body still needs it.
  lambda->captured = ctx.scope;
  lambda->body = args.back();
  // The shift in force at the definition is kept with the body, because a call may come when the
  // context holds another one.
  lambda->row_shift = ctx.row_shift;
  lambda->col_shift = ctx.col_shift;
  return LambdaPtr(std::move(lambda));
}

// ---------------------------------------------------------------------------
// constants and volatile functions

Operand fn_true(EvalContext&, std::span<const Node>) { return Value::boolean(true); }
Operand fn_false(EvalContext&, std::span<const Node>) { return Value::boolean(false); }
Operand fn_na(EvalContext&, std::span<const Node>) { return Operand::error(ErrorCode::NA); }
// Draws advance a sequence shared by the pass, so the value depends on evaluation order. An
// incremental update therefore falls back to a full recalculation while any formula is random.
Operand fn_rand(EvalContext& ctx, std::span<const Node>) { return Value::number(ctx.next_random()); }
Operand fn_now(EvalContext& ctx, std::span<const Node>) { return Value::number(ctx.now); }
// Drops the time of day from the same clock value NOW returns: 45000.75 becomes 45000.
Operand fn_today(EvalContext& ctx, std::span<const Node>) { return Value::number(std::trunc(ctx.now)); }

// Volatility is not recorded here: call_kind in incremental.cpp recognises volatile and random
// functions by name, so a new one must be added there too, or updates would keep its old result.
// The radix and percentrank templates are only declared in handlers.hpp, so each new combination
// of arguments needs an instantiation where they are defined.
constexpr detail::HandlerBinding kHandlers[] = {
    {"SUM", fn_sum},       {"IF", fn_if},         {"IFERROR", fn_iferror<false>}, {"IFNA", fn_iferror<true>},
    {"LET", fn_let},       {"LAMBDA", fn_lambda}, {"TRUE", fn_true},              {"FALSE", fn_false},
    {"NA", fn_na},         {"RAND", fn_rand},     {"NOW", fn_now},                {"TODAY", fn_today},
    {"COUNTIF", handlers::countifs}, {"COUNTIFS", handlers::countifs},
    {"SUMIF", handlers::sumif},      {"SUMIFS", handlers::sumifs},
    {"FIND", handlers::find},        {"SEARCH", handlers::search},
    {"EXACT", handlers::exact},      {"CONCATENATE", handlers::concatenate},
    {"VALUE", handlers::value},      {"UPPER", handlers::upper},
    {"LOWER", handlers::lower},      {"COMPLEX", handlers::complex},
    {"BIN2DEC", handlers::radix<2, 10>},  {"BIN2OCT", handlers::radix<2, 8>},  {"BIN2HEX", handlers::radix<2, 16>},
    {"OCT2BIN", handlers::radix<8, 2>},   {"OCT2DEC", handlers::radix<8, 10>}, {"OCT2HEX", handlers::radix<8, 16>},
    {"DEC2BIN", handlers::radix<10, 2>},  {"DEC2OCT", handlers::radix<10, 8>}, {"DEC2HEX", handlers::radix<10, 16>},
    {"HEX2BIN", handlers::radix<16, 2>},  {"HEX2OCT", handlers::radix<16, 8>}, {"HEX2DEC", handlers::radix<16, 10>},
    {"PERCENTRANK", handlers::percentrank<false>}, {"PERCENTRANK.INC", handlers::percentrank<false>},
    {"PERCENTRANK.EXC", handlers::percentrank<true>},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const detail::HandlerBinding> detail::built_handlers() { return kHandlers; }

}  // namespace tabrix_kern
