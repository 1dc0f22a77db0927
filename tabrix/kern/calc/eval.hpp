#pragma once
// Expression evaluation and the coercions through which the evaluator and
// every function handler turn operands into what they need.
//
// [SECTION] evaluation
// [SECTION] coercions
// [SECTION] visiting values

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/calc/operand.hpp"
#include "tabrix/kern/formula/node.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] evaluation
// ---------------------------------------------------------------------------

Operand evaluate(EvalContext& ctx, const Node& node);
Value apply_binary_op(BinaryOp op, const Value& left, const Value& right);
Operand apply_lambda(EvalContext& ctx, const LambdaPtr& lambda, std::vector<Operand> arguments);
std::optional<std::uint64_t> sheet_index_by_name(const EvalContext& ctx, std::string_view name);
// What a name stands for where the formula being evaluated stands: a LET or
// LAMBDA binding, else the workbook's defined name (its relative references
// taken from the calling cell); none when the name is not defined.
std::optional<Operand> resolve_name(EvalContext& ctx, std::string_view name);

// ---------------------------------------------------------------------------
// [SECTION] coercions
// ---------------------------------------------------------------------------

Value to_scalar(EvalContext& ctx, const Operand& operand);
// An operand where an operator or a scalar parameter takes it: under the
// older meaning a range of several cells meets the formula's cell (as
// to_scalar does); under dynamic arrays it stays whole and is counted.
Operand take_single(EvalContext& ctx, Operand operand);
ArrayPtr to_array(EvalContext& ctx, const Operand& operand);
ArrayPtr collect_range_materialise(EvalContext& ctx, std::uint64_t sheet, Area area);
Area clip_to_used_extent(EvalContext& ctx, std::uint64_t sheet, Area area);

Value eval_scalar(EvalContext& ctx, const Node& node);
ArrayPtr eval_array(EvalContext& ctx, const Node& node);
std::expected<double, ErrorCode> eval_number(EvalContext& ctx, const Node& node);
std::expected<bool, ErrorCode> eval_bool(EvalContext& ctx, const Node& node);
std::expected<SharedText, ErrorCode> eval_text(EvalContext& ctx, const Node& node);

// Double to integer without undefined behaviour: truncation toward zero,
// saturating at the limits, NaN as 0.
std::int64_t saturating_integer(double x);

// ---------------------------------------------------------------------------
// [SECTION] visiting values
// ---------------------------------------------------------------------------

// A non-owning callable reference, so visitors need no allocation.
template <class Signature>
class FunctionRef;
template <class R, class... A>
class FunctionRef<R(A...)> {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>)
  FunctionRef(F&& f)
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, A... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<A>(a)...); }) {}
  R operator()(A... a) const { return call_(object_, std::forward<A>(a)...); }

 private:
  void* object_;
  R (*call_)(void*, A...);
};

// Called with one value and whether it came from a reference or an array;
// an error code ends the visit.
using ValueVisitor = FunctionRef<std::optional<ErrorCode>(const Value&, bool)>;

std::optional<ErrorCode> visit_operand_values(EvalContext& ctx, const Operand& operand, ValueVisitor visitor);
std::optional<ErrorCode> visit_arguments(EvalContext& ctx, std::span<const Node> args, ValueVisitor visitor);
std::expected<std::vector<double>, ErrorCode> collect_numbers(EvalContext& ctx, std::span<const Node> args);
std::expected<std::vector<double>, ErrorCode> collect_numbers_a(EvalContext& ctx, std::span<const Node> args);

// The non-empty values of a large reference: stored cells and spilled cells
// inside the area, in row-major order, each once. Walks the sheet row by row
// so that other columns are skipped; constants are read straight from the
// walk, formulas and spilled cells through the context.
void for_each_filled_value(EvalContext& ctx, std::uint64_t sheet, const Area& area,
                           FunctionRef<bool(std::uint32_t, std::uint32_t, const Value&)> fn);  // false stops

}  // namespace tabrix_kern
