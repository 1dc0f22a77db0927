#pragma once
// What evaluating an expression yields: a scalar Value, a shared immutable
// array, an unresolved reference or a LAMBDA. Copying an operand copies a
// value or a reference count, never text or array contents.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/formula/node.hpp"

namespace tabrix_kern {

// Arrays bigger than this are refused with #NUM! before they are built: a
// broadcast of a whole column against a whole row, or a huge SEQUENCE, would
// otherwise take all memory.
inline constexpr std::uint64_t kMaxArrayElements = std::uint64_t(1) << 23;

struct ValueArray {
  std::vector<Value> values;  // row-major
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;

  // Element (r, c); #N/A outside the extent (no broadcasting here).
  Value at(std::uint64_t r, std::uint64_t c) const;
  const Value& at_ref(std::size_t r, std::size_t c) const { return values[r * cols + c]; }
  std::span<const Value> row(std::size_t r) const { return {values.data() + r * cols, cols}; }
  std::vector<Value> column(std::size_t c) const;

  static std::shared_ptr<const ValueArray> make(std::uint32_t rows, std::uint32_t cols, std::vector<Value> values);
  static std::shared_ptr<const ValueArray> single(Value value);
  static std::shared_ptr<const ValueArray> transpose(const ValueArray& array);
};
using ArrayPtr = std::shared_ptr<const ValueArray>;

// Whether rows × cols may be built.
inline bool array_size_allowed(std::uint64_t rows, std::uint64_t cols) {
  return rows <= kMaxRows * std::uint64_t(kMaxCols) && cols <= kMaxRows * std::uint64_t(kMaxCols) &&
         rows * cols <= kMaxArrayElements;
}

struct RefOperand {
  std::uint64_t sheet = 0;
  Area area;
  std::uint64_t cell_count() const {
    return std::uint64_t(area.r1 - area.r0 + 1) * std::uint64_t(area.c1 - area.c0 + 1);
  }
  bool single_cell() const { return area.r0 == area.r1 && area.c0 == area.c1; }
};

struct Lambda;
using LambdaPtr = std::shared_ptr<const Lambda>;

enum class OperandKind : std::uint8_t { Scalar = 0, Array = 1, Ref = 2, Lambda = 3 };

struct Operand {
  std::variant<Value, ArrayPtr, RefOperand, LambdaPtr> v;

  Operand() : v(Value()) {}
  Operand(Value value) : v(std::move(value)) {}
  Operand(ArrayPtr array) : v(std::move(array)) {}
  Operand(RefOperand ref) : v(ref) {}
  Operand(LambdaPtr lambda) : v(std::move(lambda)) {}
  static Operand error(ErrorCode code) { return Operand(Value::error(code)); }

  OperandKind kind() const { return static_cast<OperandKind>(v.index()); }
  const Value* scalar() const { return std::get_if<Value>(&v); }
  const ArrayPtr* array() const { return std::get_if<ArrayPtr>(&v); }
  const RefOperand* ref() const { return std::get_if<RefOperand>(&v); }
  const LambdaPtr* lambda() const { return std::get_if<LambdaPtr>(&v); }
  // A scalar, a one-cell reference, a 1 × 1 array or a lambda.
  bool is_single() const;
};

struct Binding {
  SharedText name;
  Operand value;
};

struct Lambda {
  std::vector<SharedText> params;
  std::vector<Binding> captured;
  Node body;
  // The offsets of the shared tree the body was taken from.
  std::int64_t row_shift = 0;
  std::int64_t col_shift = 0;
};

}  // namespace tabrix_kern
