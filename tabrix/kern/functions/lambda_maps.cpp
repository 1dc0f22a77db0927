// The functions that apply a LAMBDA over an array: MAP, REDUCE, SCAN,
// BYROW, BYCOL and MAKEARRAY, and ISOMITTED for the parameters a call
// left out.

#include <string>
#include <vector>

#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/functions/callable.hpp"
#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {

std::expected<LambdaPtr, ErrorCode> lambda_argument(EvalContext& ctx, const Node& node, std::size_t parameters) {
  Operand evaluated = evaluate(ctx, node);
  if (const LambdaPtr* lambda = evaluated.lambda()) return *lambda;
  if (const auto* name = node.as<node::Name>()) {
    std::string canonical = canonical_function_name(name->text.view());
    if (const FunctionEntry* entry = function_by_name(canonical)) {
      auto wrapper = std::make_shared<Lambda>();
      node::Call call{SharedText(std::string(entry->name)), {}};
      for (std::size_t i = 0; i < parameters; ++i) {
        SharedText param(std::string("_") + std::to_string(i));
        wrapper->params.push_back(param);
        call.args.push_back(Node(node::Name{param}));
      }
      wrapper->body = Node(std::move(call));
      return LambdaPtr(std::move(wrapper));
    }
  }
  if (const Value* v = evaluated.scalar(); v && v->is_error()) return std::unexpected(v->as_error());
  return std::unexpected(ErrorCode::Value);
}

Value lambda_result_value(EvalContext& ctx, const Operand& result) {
  if (const ArrayPtr* array = result.array(); array && std::uint64_t((*array)->rows) * (*array)->cols != 1)
    return Value::error(ErrorCode::Calc);
  return to_scalar(ctx, result);
}

namespace {

// Arrays built at a requested size are refused past this many values.
constexpr std::uint64_t kMaxBuiltValues = 4000000;

Operand fn_map(EvalContext& ctx, std::span<const Node> args) {
  auto callable = lambda_argument(ctx, args.back(), args.size() - 1);
  if (!callable) return error_operand(callable.error());
  std::vector<ArrayPtr> arrays;
  std::uint32_t rows = 0, cols = 0;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    arrays.push_back(to_array(ctx, evaluate(ctx, args[i])));
    rows = std::max(rows, arrays.back()->rows);
    cols = std::max(cols, arrays.back()->cols);
  }
  if (!array_size_allowed(rows, cols)) return error_operand(ErrorCode::Num);
  std::vector<Value> values;
  values.reserve(std::size_t(rows) * cols);
  for (std::uint32_t r = 0; r < rows; ++r)
    for (std::uint32_t c = 0; c < cols; ++c)
      values.push_back(lambda_result_value(ctx, apply_lambda(ctx, *callable, map_array_elements(arrays, r, c))));
  return ValueArray::make(rows, cols, std::move(values));
}

template <bool Scan>
Operand fn_reduce(EvalContext& ctx, std::span<const Node> args) {
  Operand accumulator = evaluate(ctx, args[0]);
  ArrayPtr array = to_array(ctx, evaluate(ctx, args[1]));
  auto callable = lambda_argument(ctx, args[2], 2);
  if (!callable) return error_operand(callable.error());
  std::vector<Value> recorded;
  if (Scan) recorded.reserve(array->values.size());
  for (const Value& v : array->values) {
    accumulator = apply_lambda(ctx, *callable, {accumulator, Operand(v)});
    if (Scan) recorded.push_back(lambda_result_value(ctx, accumulator));
  }
  if (!Scan) return accumulator;
  return ValueArray::make(array->rows, array->cols, std::move(recorded));
}

template <bool ByRow>
Operand fn_by(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr array = to_array(ctx, evaluate(ctx, args[0]));
  auto callable = lambda_argument(ctx, args[1], 1);
  if (!callable) return error_operand(callable.error());
  const ValueArray& a = *array;
  std::uint32_t count = ByRow ? a.rows : a.cols;
  std::vector<Value> values;
  values.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    ArrayPtr slice = ByRow ? ValueArray::make(1, a.cols, std::vector<Value>(a.row(i).begin(), a.row(i).end()))
                           : ValueArray::make(a.rows, 1, a.column(i));
    values.push_back(lambda_result_value(ctx, apply_lambda(ctx, *callable, {Operand(slice)})));
  }
  return ByRow ? ValueArray::make(count, 1, std::move(values)) : ValueArray::make(1, count, std::move(values));
}

Operand fn_makearray(EvalContext& ctx, std::span<const Node> args) {
  auto rows = eval_number(ctx, args[0]);
  if (!rows) return error_operand(rows.error());
  auto cols = eval_number(ctx, args[1]);
  if (!cols) return error_operand(cols.error());
  std::int64_t r = to_int64(*rows), c = to_int64(*cols);
  if (r < 1 || c < 1 || r > std::int64_t(kMaxBuiltValues) || c > std::int64_t(kMaxBuiltValues) ||
      std::uint64_t(r) * std::uint64_t(c) > kMaxBuiltValues)
    return error_operand(ErrorCode::Value);
  auto callable = lambda_argument(ctx, args[2], 2);
  if (!callable) return error_operand(callable.error());
  const std::uint64_t total = std::uint64_t(r) * std::uint64_t(c);
  std::vector<Value> values;
  values.reserve(total);
  for (std::uint64_t i = 0; i < total; ++i) {
    Operand row = Value::number(double(i / std::uint64_t(c) + 1));
    Operand col = Value::number(double(i % std::uint64_t(c) + 1));
    values.push_back(lambda_result_value(ctx, apply_lambda(ctx, *callable, {row, col})));
  }
  return ValueArray::make(std::uint32_t(r), std::uint32_t(c), std::move(values));
}

Operand fn_isomitted(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = evaluate(ctx, args[0]);
  const Value* v = operand.scalar();
  return Value::boolean(v && v->is_empty());
}

constexpr Binding kHandlers[] = {
    {"MAP", fn_map},           {"REDUCE", fn_reduce<false>},  {"SCAN", fn_reduce<true>},
    {"BYROW", fn_by<true>},    {"BYCOL", fn_by<false>},       {"MAKEARRAY", fn_makearray},
    {"ISOMITTED", fn_isomitted},
};

}  // namespace

std::span<const Binding> lambda_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
