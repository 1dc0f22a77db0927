// The conditional aggregates COUNTIF, COUNTIFS, SUMIF and SUMIFS. Every range
// is read in the shape of the first one. When all ranges are references, only
// the positions that some range stores (or covers by a spill) are examined;
// the other positions hold empty values in every range and are counted in
// one step, so whole columns cost what they store.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "tabrix/kern/calc/criteria.hpp"
#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/handlers.hpp"
#include "tabrix/kern/calc/sort.hpp"

namespace tabrix_kern::handlers {
namespace {

struct Pair {
  Operand range;
  Criterion criterion;
};

struct Shape {
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
};

Shape first_shape(EvalContext& ctx, const Operand& first) {
  if (const RefOperand* ref = first.ref()) {
    Area a = clip_to_used_extent(ctx, ref->sheet, ref->area);
    return {a.r1 - a.r0 + 1, a.c1 - a.c0 + 1};
  }
  ArrayPtr a = to_array(ctx, first);
  return {a->rows, a->cols};
}

// The first range comes already evaluated, so that it is evaluated once.
std::vector<Pair> read_pairs(EvalContext& ctx, std::span<const Node> pair_args, Operand first) {
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < pair_args.size(); i += 2) {
    Pair p;
    p.range = i == 0 ? std::move(first) : evaluate(ctx, pair_args[i]);
    Value criterion = i + 1 < pair_args.size() ? to_scalar(ctx, evaluate(ctx, pair_args[i + 1])) : Value();
    p.criterion = parse_criteria(criterion);
    pairs.push_back(std::move(p));
  }
  return pairs;
}

// Calls `accept(index)` for every position, row-major, where every pair
// matches; returns how many matching positions hold only empty values and
// were not visited (the sparse path), 0 otherwise.
template <class Accept>
std::uint64_t for_each_match(EvalContext& ctx, const std::vector<Pair>& pairs, const Operand* value_range,
                             Shape shape, Accept accept) {
  const std::uint64_t total = std::uint64_t(shape.rows) * shape.cols;
  if (total == 0 || pairs.empty()) return 0;
  bool all_refs = std::all_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.range.ref() != nullptr; }) &&
                  (!value_range || value_range->ref());
  if (all_refs && total > 256) {
    // One sorted list of (position, value) per range, non-empty values only.
    struct Item {
      std::uint64_t index;
      Value value;
    };
    std::vector<std::vector<Item>> lists;
    auto gather = [&](const RefOperand& ref) {
      std::uint64_t r1 = std::min<std::uint64_t>(std::uint64_t(ref.area.r0) + shape.rows - 1, kLastRow);
      std::uint64_t c1 = std::min<std::uint64_t>(std::uint64_t(ref.area.c0) + shape.cols - 1, kLastCol);
      Area area{ref.area.r0, ref.area.c0, std::uint32_t(r1), std::uint32_t(c1)};
      std::vector<Item> items;
      for_each_filled_value(ctx, ref.sheet, area, [&](std::uint32_t r, std::uint32_t c, const Value& v) {
        items.push_back({std::uint64_t(r - area.r0) * shape.cols + (c - area.c0), v});
        return true;
      });
      lists.push_back(std::move(items));
    };
    for (const Pair& p : pairs) gather(*p.range.ref());
    if (value_range) gather(*value_range->ref());
    // Merge the lists by position; a range without an item there is empty.
    const Value empty;
    std::vector<std::size_t> heads(lists.size(), 0);
    std::uint64_t visited = 0;
    for (;;) {
      std::uint64_t next = UINT64_MAX;
      for (std::size_t k = 0; k < lists.size(); ++k)
        if (heads[k] < lists[k].size()) next = std::min(next, lists[k][heads[k]].index);
      if (next == UINT64_MAX) break;
      ++visited;
      bool ok = true;
      for (std::size_t k = 0; k < pairs.size() && ok; ++k) {
        bool here = heads[k] < lists[k].size() && lists[k][heads[k]].index == next;
        ok = pairs[k].criterion.matches(here ? lists[k][heads[k]].value : empty);
      }
      if (ok) accept(next);
      for (std::size_t k = 0; k < lists.size(); ++k)
        if (heads[k] < lists[k].size() && lists[k][heads[k]].index == next) ++heads[k];
    }
    bool empty_matches =
        std::all_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.criterion.matches(Value()); });
    return empty_matches ? total - visited : 0;
  }
  std::vector<char> flags(total, 1);
  for (const Pair& p : pairs) {
    ArrayPtr values = values_in_shape(ctx, p.range, shape.rows, shape.cols);
    for (std::uint64_t k = 0; k < total; ++k)
      if (flags[k] && !p.criterion.matches(values->values[k])) flags[k] = 0;
  }
  for (std::uint64_t k = 0; k < total; ++k)
    if (flags[k]) accept(k);
  return 0;
}

}  // namespace

std::vector<double> matching_numbers(EvalContext& ctx, std::span<const Node> pair_args, const Node* value_node) {
  std::vector<double> numbers;
  Operand first = evaluate(ctx, pair_args[0]);
  Shape shape = first_shape(ctx, first);
  if (!array_size_allowed(shape.rows, shape.cols)) return numbers;
  std::vector<Pair> pairs = read_pairs(ctx, pair_args, first);
  Operand value_range = value_node ? evaluate(ctx, *value_node) : pairs[0].range;
  if (const RefOperand* ref = value_range.ref()) {
    for_each_match(ctx, pairs, &value_range, shape, [&](std::uint64_t index) {
      std::uint64_t r = ref->area.r0 + index / shape.cols, c = ref->area.c0 + index % shape.cols;
      if (r >= kMaxRows || c >= kMaxCols) return;
      Value v = ctx.cell_value(ref->sheet, std::uint32_t(r), std::uint32_t(c));
      if (v.is_number()) numbers.push_back(v.as_number());
    });
  } else {
    ArrayPtr values = values_in_shape(ctx, value_range, shape.rows, shape.cols);
    for_each_match(ctx, pairs, nullptr, shape, [&](std::uint64_t index) {
      const Value& v = values->values[index];
      if (v.is_number()) numbers.push_back(v.as_number());
    });
  }
  return numbers;
}

namespace {

// A sum that is not finite is #NUM!, like every other aggregate.
Operand sum_matching(EvalContext& ctx, std::span<const Node> pair_args, const Node* value_node) {
  double sum = -0.0;
  for (double x : matching_numbers(ctx, pair_args, value_node)) sum += x;
  return std::isfinite(sum) ? Operand(Value::number(sum)) : Operand::error(ErrorCode::Num);
}

}  // namespace

Operand countifs(EvalContext& ctx, std::span<const Node> args) {
  Operand first = evaluate(ctx, args[0]);
  Shape shape = first_shape(ctx, first);
  if (!array_size_allowed(shape.rows, shape.cols)) return Operand::error(ErrorCode::Num);
  std::vector<Pair> pairs = read_pairs(ctx, args, first);
  std::uint64_t count = 0;
  count += for_each_match(ctx, pairs, nullptr, shape, [&](std::uint64_t) { ++count; });
  return Value::number(double(count));
}

Operand sumif(EvalContext& ctx, std::span<const Node> args) {
  return sum_matching(ctx, args.subspan(0, 2), args.size() > 2 ? &args[2] : nullptr);
}

Operand sumifs(EvalContext& ctx, std::span<const Node> args) { return sum_matching(ctx, args.subspan(1), &args[0]); }

}  // namespace tabrix_kern::handlers
