// MMULT, MDETERM, MINVERSE and MUNIT, and the elimination the regression
// functions share with them.

#include "tabrix/kern/functions/matrices.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tabrix_kern::functions {

// Turns worksheet arguments into rows of doubles, runs a product or an elimination on them, and
// turns the result back into cell values. Arguments are evaluated to an array, held to the side
// limit and then read number by number, so the arithmetic meets nothing but doubles. MDETERM and
// MINVERSE run the same elimination and each takes one half of its result. Failures travel as
// error codes until a handler turns them into an error operand.
std::expected<Matrix, ErrorCode> numeric_matrix_rows(const ValueArray& array) {
  Matrix rows(array.rows, std::vector<double>(array.cols));
  for (std::uint32_t r = 0; r < array.rows; ++r)
    for (std::uint32_t c = 0; c < array.cols; ++c) {
      const Value& v = array.at_ref(r, c);
      if (v.is_number()) {
        rows[r][c] = v.as_number();
        continue;
      }
      return std::unexpected(v.is_error() ? v.as_error() : ErrorCode::Value);
    }
  return rows;
}

std::expected<Matrix, ErrorCode> square_numeric_matrix(EvalContext& ctx, const Node& node) {
  ArrayPtr array = to_array(ctx, evaluate(ctx, node));
  // Checked before the copy into rows of doubles, so an oversized array is refused without that
  // cost.
  if (array->rows > kMaxMatrixSide || array->cols > kMaxMatrixSide) return std::unexpected(ErrorCode::Value);
  auto rows = numeric_matrix_rows(*array);
  if (!rows) return rows;
  if (rows->empty()) return std::unexpected(ErrorCode::Value);
  // Each row is compared with the number of rows: a 2 by 3 array has rows of 3 and is refused.
  for (const auto& row : *rows)
    if (row.size() != rows->size()) return std::unexpected(ErrorCode::Value);
  return rows;
}

namespace {

// |x| in IEEE total order: a not-a-number ranks above every number.
std::uint64_t magnitude_key(double x) { return std::bit_cast<std::uint64_t>(std::fabs(x)) & ~(1ULL << 63); }

}  // namespace

// Reduces [a | identity] until the left half is the identity; the right half is then the inverse.
// The determinant is the product of the pivots, negated for each row swap. The caller must pass a
// square matrix. For [[0, 2], [1, 3]] the rows swap, the pivots are 1 and 2, the determinant is -2
// and the inverse is [[-1.5, 1], [0.5, 0]].
Elimination gauss_jordan_inverse(const Matrix& a) {
  const std::size_t n = a.size();
  Matrix rows(n, std::vector<double>(2 * n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) rows[i][j] = a[i][j];
    rows[i][n + i] = 1;
  }
  double d = 1;
  for (std::size_t p = 0; p < n; ++p) {
    // Takes the largest magnitude in the column to limit rounding errors, and the last row among
    // equals. A NaN ranks highest and so becomes the pivot instead of being hidden.
    std::size_t pivot = p;
    for (std::size_t k = p + 1; k < n; ++k)
      if (magnitude_key(rows[k][p]) >= magnitude_key(rows[pivot][p])) pivot = k;
    // If even the largest candidate is 0, the column is zero from the diagonal down and the matrix
    // is singular.
    if (rows[pivot][p] == 0) return {0, std::nullopt};
    if (pivot != p) {
      std::swap(rows[pivot], rows[p]);
      d = -d;
    }
    // Copied first, because the division overwrites this very element. The same holds for the
    // factor f below.
    const double v = rows[p][p];
    for (double& x : rows[p]) x /= v;
    for (std::size_t k = 0; k < n; ++k) {
      if (k == p) continue;
      const double f = rows[k][p];
      // Besides saving work, this keeps an infinite element of the pivot row from turning into NaN
      // through 0 * infinity.
      if (f == 0) continue;
      for (std::size_t j = 0; j < 2 * n; ++j) rows[k][j] -= f * rows[p][j];
    }
    d *= v;
  }
  Matrix inverse(n);
  for (std::size_t i = 0; i < n; ++i) inverse[i].assign(rows[i].begin() + std::ptrdiff_t(n), rows[i].end());
  return {d, std::move(inverse)};
}

// Needs at least one row, and takes the width of the first for the rest.
ArrayPtr matrix_array(const Matrix& rows) {
  const std::size_t cols = rows.front().size();
  std::vector<Value> values;
  values.reserve(rows.size() * cols);
  for (const auto& row : rows)
    for (double x : row) values.push_back(finite_or_num(x));
  return ValueArray::make(std::uint32_t(rows.size()), std::uint32_t(cols), std::move(values));
}

namespace {

std::expected<Matrix, ErrorCode> matrix_argument(EvalContext& ctx, const Node& node) {
  ArrayPtr array = to_array(ctx, evaluate(ctx, node));
  if (array->rows > kMaxMatrixSide || array->cols > kMaxMatrixSide) return std::unexpected(ErrorCode::Value);
  return numeric_matrix_rows(*array);
}

Operand fn_mmult(EvalContext& ctx, std::span<const Node> args) {
  auto a = matrix_argument(ctx, args[0]);
  if (!a) return error_operand(a.error());
  auto b = matrix_argument(ctx, args[1]);
  if (!b) return error_operand(b.error());
  const std::size_t inner = a->front().size();
  // The columns of the first must match the rows of the second: 2 by 3 times 3 by 1 gives 2 by 1.
  if (inner != b->size()) return error_operand(ErrorCode::Value);
  const std::size_t cols = b->front().size();
  Matrix product(a->size(), std::vector<double>(cols, -0.0));
  for (std::size_t i = 0; i < a->size(); ++i)
    for (std::size_t j = 0; j < cols; ++j) {
      // Negative zero is the neutral start of a sum: adding -0.0 to it stays -0.0, while starting
      // from 0.0 would lose the sign.
      double sum = -0.0;
      for (std::size_t k = 0; k < inner; ++k) sum += (*a)[i][k] * (*b)[k][j];
      product[i][j] = sum;
    }
  return matrix_array(product);
}

Operand fn_mdeterm(EvalContext& ctx, std::span<const Node> args) {
  auto m = square_numeric_matrix(ctx, args[0]);
  if (!m) return error_operand(m.error());
  // A singular matrix is an ordinary 0 here, while MINVERSE answers it with #NUM!.
  return finite_or_num(gauss_jordan_inverse(*m).determinant);
}

Operand fn_minverse(EvalContext& ctx, std::span<const Node> args) {
  auto m = square_numeric_matrix(ctx, args[0]);
  if (!m) return error_operand(m.error());
  auto result = gauss_jordan_inverse(*m);
  if (!result.inverse) return error_operand(ErrorCode::Num);
  return matrix_array(*result.inverse);
}

Operand fn_munit(EvalContext& ctx, std::span<const Node> args) {
  auto x = eval_number(ctx, args[0]);
  if (!x) return error_operand(x.error());
  double n = std::trunc(*x);
  // The negated form refuses NaN too. Truncation comes first, so 0.5 becomes 0 and is refused,
  // while 2.9 gives side 2.
  if (!(n >= 1 && n <= 2000)) return error_operand(ErrorCode::Value);
  const auto side = std::uint32_t(n);
  std::vector<Value> values(std::size_t(side) * side, Value::number(0));
  // In row order the diagonal sits side + 1 apart: 0, 4 and 8 for side 3.
  for (std::uint32_t i = 0; i < side; ++i) values[std::size_t(i) * side + i] = Value::number(1);
  return ValueArray::make(side, side, std::move(values));
}

constexpr Binding kHandlers[] = {
    {"MMULT", fn_mmult},
    {"MDETERM", fn_mdeterm},
    {"MINVERSE", fn_minverse},
    {"MUNIT", fn_munit},
};

}  // namespace

std::span<const Binding> matrix_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
