#include "tabrix/kern/functions/lifting.hpp"

#include <array>
#include <vector>

namespace tabrix_kern::functions {
namespace {

// Calls with more arguments than this take the general path of lift().
constexpr std::size_t kInline = 9;

Value to_value(KernelResult r) { return r ? std::move(*r) : Value::error(r.error()); }

}  // namespace

Operand lift_values(EvalContext& ctx, std::span<const Node> args, Kernel rule) {
  if (args.size() > kInline) return lift(ctx, args, rule);
  std::array<Operand, kInline> operands;
  bool single = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    operands[i] = evaluate(ctx, args[i]);
    single = single && operands[i].is_single();
  }
  if (!single) return lift_operands(ctx, std::span(operands.data(), args.size()), rule);
  std::array<Value, kInline> values;
  for (std::size_t i = 0; i < args.size(); ++i) values[i] = to_scalar(ctx, operands[i]);
  return to_value(rule(std::span<const Value>(values.data(), args.size())));
}

Operand lift_numeric_unary(EvalContext& ctx, std::span<const Node> args, UnaryRule rule) {
  return lift_values(ctx, args, [rule](std::span<const Value> v) -> KernelResult {
    auto x = read_number(v[0]);
    if (!x) return std::unexpected(x.error());
    auto r = rule(*x);
    if (!r) return std::unexpected(r.error());
    return finite_or_num(*r);
  });
}

Operand lift_numeric_binary(EvalContext& ctx, std::span<const Node> args, BinaryRule rule, double fallback) {
  return lift_values(ctx, args, [rule, fallback](std::span<const Value> v) -> KernelResult {
    auto x = read_number(v[0]);
    if (!x) return std::unexpected(x.error());
    auto y = read_optional(v, 1, fallback);
    if (!y) return std::unexpected(y.error());
    auto r = rule(*x, *y);
    if (!r) return std::unexpected(r.error());
    return finite_or_num(*r);
  });
}

Operand lift_numeric_n(EvalContext& ctx, std::span<const Node> args, std::span<const double> defaults, NaryRule rule) {
  return lift_values(ctx, args, [rule, defaults](std::span<const Value> v) -> KernelResult {
    std::array<double, kInline> numbers{};
    const std::size_t n = std::min(defaults.size(), kInline);
    for (std::size_t i = 0; i < n; ++i) {
      auto x = read_optional(v, i, defaults[i]);
      if (!x) return std::unexpected(x.error());
      numbers[i] = *x;
    }
    auto r = rule(std::span<const double>(numbers.data(), n));
    if (!r) return std::unexpected(r.error());
    return finite_or_num(*r);
  });
}

}  // namespace tabrix_kern::functions

namespace tabrix_kern::detail {

std::span<const HandlerBinding> library_handlers() {
  static const std::vector<HandlerBinding> all = [] {
    std::vector<HandlerBinding> list;
    using namespace functions;
    for (auto family : {aggregate_handlers(), statistics_handlers(), logical_handlers(), information_handlers(),
                        text_handlers(), math_handlers(), date_handlers(), finance_handlers(), lookup_handlers(),
                        array_handlers(), complex_handlers(), engineering_handlers(),
                        lambda_handlers(), shaping_handlers(), regex_handlers(), grouping_handlers(),
                        conversion_handlers(), daycount_handlers(), depreciation_handlers(),
                        securities_handlers()})
      list.insert(list.end(), family.begin(), family.end());
    return list;
  }();
  return all;
}

}  // namespace tabrix_kern::detail
