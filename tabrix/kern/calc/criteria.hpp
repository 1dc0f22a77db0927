#pragma once
// Criteria of the conditional aggregates and the database functions: a
// comparison operator, an operand and, for texts with `*` or `?`, a wildcard
// pattern; criteria ranges read in the shape of the first range; criteria
// tables of the database functions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/calc/operand.hpp"

namespace tabrix_kern {

enum class CriterionOp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

struct Criterion {
  std::optional<std::vector<char32_t>> pattern;  // lower-cased operand text with wildcards
  Value operand;
  CriterionOp op = CriterionOp::Eq;

  // The test of "=" (negated for "<>").
  bool equals(const Value& value) const;
  // The full test by the operator.
  bool matches(const Value& value) const;
};

// Never fails: every value gives a criterion.
Criterion parse_criteria(const Value& value);

// The operand's values in exactly rows × cols: a reference from its top-left
// cell (beyond its own extent too), anything else as an array with #N/A
// outside it.
ArrayPtr values_in_shape(EvalContext& ctx, const Operand& operand, std::uint32_t rows, std::uint32_t cols);

struct CriteriaCondition {
  std::optional<std::uint32_t> column;  // database column with the same header
  Criterion criterion;
};
using CriteriaTable = std::vector<std::vector<CriteriaCondition>>;

CriteriaTable build_criteria_table(const ValueArray& criteria, const ValueArray& database);
bool record_matches(const CriteriaTable& table, const ValueArray& database, std::uint32_t row);
// One value per matching record in [first_row, end_row); 0 per record
// without a field column.
std::vector<Value> select_field_values(const ValueArray& database, const CriteriaTable& table,
                                       std::optional<std::uint32_t> field, std::uint32_t first_row,
                                       std::uint32_t end_row);

}  // namespace tabrix_kern
