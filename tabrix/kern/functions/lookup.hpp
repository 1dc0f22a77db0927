#pragma once
// The value search shared by the lookups, UNIQUE and the group keys.

#include <cstddef>
#include <optional>
#include <string>

#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/calc/operand.hpp"

namespace tabrix_kern {
struct EvalContext;
}

namespace tabrix_kern::functions {

// A row or column of an array, read in place.
struct ValueVector {
  const ValueArray* array = nullptr;
  bool along_row = false;  // row 0 left to right, else column 0 top down
  bool all_values = false;  // every value in row order
  std::size_t size() const;
  const Value& operator[](std::size_t i) const;
};

// Equal for lookups: no kind clash between numbers, texts and booleans, and
// equal under the value order (texts without case, empty = 0 = "" = FALSE,
// any error equals any error).
bool lookup_equal(const Value& a, const Value& b);

// Appends a key under which two non-empty values are equal exactly when
// lookup_equal finds them equal; false for an empty value, which equals 0,
// "" and FALSE alike and so has no key of its own.
bool append_value_key(std::string& key, const Value& v);

// type 0 exact, 1 exact or next smaller, -1 exact or next larger; the whole
// list is read (forwards or backwards) and the best candidate wins, the
// first visited among equals. Wildcards apply to a text holding *, ? or ~.
// With the context, exact searches of a cached range go through its index.
std::optional<std::size_t> find_in_values(const ValueVector& list, const Value& lookup, int type, bool wildcards,
                                          bool backwards, EvalContext* ctx = nullptr);

// The array of an operand; references of many cells are materialised once per
// pass and kept with their exact-match indexes.
ArrayPtr lookup_array(EvalContext& ctx, const Operand& operand);

}  // namespace tabrix_kern::functions
