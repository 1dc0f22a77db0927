#pragma once
// The linear algebra that the matrix and regression functions share: number
// rows from a value array and one Gauss-Jordan elimination that gives the
// determinant and the inverse together.

#include <expected>
#include <optional>
#include <vector>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {

using Matrix = std::vector<std::vector<double>>;

// Elimination costs n^3: larger matrices are refused with #VALUE!.
inline constexpr std::size_t kMaxMatrixSide = 1000;

// Row by row; the first element that is not a number ends it: an error value
// gives its code, anything else #VALUE!.
std::expected<Matrix, ErrorCode> numeric_matrix_rows(const ValueArray& array);
// The argument as a square matrix of at least one row, else #VALUE!.
std::expected<Matrix, ErrorCode> square_numeric_matrix(EvalContext& ctx, const Node& node);

struct Elimination {
  double determinant = 0;
  std::optional<Matrix> inverse;  // absent when singular
};
Elimination gauss_jordan_inverse(const Matrix& a);

// Rows of numbers as an array; a non-finite number becomes #NUM! in its cell.
ArrayPtr matrix_array(const Matrix& rows);

}  // namespace tabrix_kern::functions
