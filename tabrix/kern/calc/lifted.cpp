// Handlers of lifted functions whose kernels live in this library: text
// search and comparison, VALUE, case mapping, COMPLEX, the radix conversions,
// PERCENTRANK and REGEXEXTRACT.

#include <algorithm>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/handlers.hpp"
#include "tabrix/kern/calc/kernels.hpp"
#include "tabrix/kern/calc/lift.hpp"
#include "tabrix/kern/calc/regex.hpp"
#include "tabrix/kern/calc/sort.hpp"
#include "tabrix/kern/calc/wildcard.hpp"

namespace tabrix_kern::handlers {

Operand find(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return find_kernel(v, false); });
}
Operand search(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return find_kernel(v, true); });
}
Operand exact(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return exact_kernel(v); });
}
Operand concatenate(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return concatenate_kernel(v); });
}
Operand value(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return value_kernel(v); });
}
Operand upper(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return text_unary_kernel(v, upper_full); });
}
Operand lower(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return text_unary_kernel(v, lower_full); });
}
Operand complex(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return complex_kernel(v); });
}

template <int From, int To>
Operand radix(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return radix_kernel(v, From, To); });
}

template <bool Exclusive>
Operand percentrank(EvalContext& ctx, std::span<const Node> args) {
  auto data = collect_numbers(ctx, args.subspan(0, 1));
  if (!data) return Operand::error(data.error());
  std::vector<double> sorted = std::move(*data);
  stable_sort(sorted, total_order_less);
  return lift(ctx, args.subspan(1),
              [&](std::span<const Value> v) { return percentrank_kernel(v, sorted, Exclusive); });
}

Operand regexextract(EvalContext& ctx, std::span<const Node> args) {
  std::int64_t mode = 0;
  if (args.size() > 2) {
    Value m = eval_scalar(ctx, args[2]);
    if (!m.is_empty()) {
      auto n = number_arg(m);
      if (!n) return Operand::error(n.error());
      mode = saturating_integer(*n);
    }
  }
  if (mode == 0) return lift(ctx, args, [](std::span<const Value> v) { return regexextract_kernel(v); });
  if (mode != 1 && mode != 2) return Operand::error(ErrorCode::Value);

  auto text = text_arg(eval_scalar(ctx, args[0]));
  if (!text) return Operand::error(text.error());
  auto pattern = text_arg(eval_scalar(ctx, args[1]));
  if (!pattern) return Operand::error(pattern.error());
  std::int64_t flag = 0;
  if (args.size() > 3) {
    Value f = eval_scalar(ctx, args[3]);
    if (!f.is_empty()) {
      auto n = number_arg(f);
      if (!n) return Operand::error(n.error());
      flag = saturating_integer(*n);
    }
  }
  if (flag != 0 && flag != 1) return Operand::error(ErrorCode::Value);
  std::vector<char32_t> pattern_chars = decode_chars(pattern->view());
  auto compiled = regex_compile(pattern_chars);
  if (!compiled || compiled->stop < pattern_chars.size()) return Operand::error(ErrorCode::Value);
  std::vector<char32_t> chars = decode_chars(text->view());
  const RegexSubject subject = regex_subject(chars);
  std::vector<Value> found;
  for (std::size_t at = 0; at <= chars.size();) {
    auto spans = regex_search(compiled->regex, subject, at, flag == 1);
    if (!spans) break;
    if (mode == 2) {
      if (spans->size() == 1) found.push_back(regex_capture_text(chars, (*spans)[0]));
      for (std::size_t g = 1; g < spans->size(); ++g) found.push_back(regex_capture_text(chars, (*spans)[g]));
      auto count = std::uint32_t(found.size());  // before the move below
      return ValueArray::make(1, count, std::move(found));
    }
    found.push_back(regex_capture_text(chars, (*spans)[0]));
    const RegexSpan& whole = *(*spans)[0];
    at = whole.end > whole.start ? whole.end : whole.start + 1;  // an empty match moves on by one
  }
  if (found.empty()) return Operand::error(ErrorCode::NA);
  auto count = std::uint32_t(found.size());
  return ValueArray::make(count, 1, std::move(found));
}

template Operand radix<2, 10>(EvalContext&, std::span<const Node>);
template Operand radix<2, 8>(EvalContext&, std::span<const Node>);
template Operand radix<2, 16>(EvalContext&, std::span<const Node>);
template Operand radix<8, 2>(EvalContext&, std::span<const Node>);
template Operand radix<8, 10>(EvalContext&, std::span<const Node>);
template Operand radix<8, 16>(EvalContext&, std::span<const Node>);
template Operand radix<10, 2>(EvalContext&, std::span<const Node>);
template Operand radix<10, 8>(EvalContext&, std::span<const Node>);
template Operand radix<10, 16>(EvalContext&, std::span<const Node>);
template Operand radix<16, 2>(EvalContext&, std::span<const Node>);
template Operand radix<16, 8>(EvalContext&, std::span<const Node>);
template Operand radix<16, 10>(EvalContext&, std::span<const Node>);
template Operand percentrank<false>(EvalContext&, std::span<const Node>);
template Operand percentrank<true>(EvalContext&, std::span<const Node>);

}  // namespace tabrix_kern::handlers
