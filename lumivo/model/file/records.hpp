#pragma once
// The JSON form of every presentation model record, in one mapping used for
// writing and reading alike.
//
// Writing appends compact text: keys in the record's declaration order, no
// white space, enums as their variant forms (a variant without data as the
// string of its name, one with data as an object with the single key of its
// name). Only a shape leaves keys out: `hidden` when false, `adjust` when
// neutral.
//
// Reading takes a JSON tree (objects visited in ascending byte order of their
// keys) and accepts more than the writer makes: records also as arrays of
// their values, integers for floats, variants without data as an object with
// a null value. Unknown keys are skipped. The first fault ends the read with
// its message; such messages carry no position.
//
// The tree form (to_json_value) holds the same keys, values and skip rules as
// the text; its objects sort their keys, non-negative integers are unsigned,
// 32-bit floats are widened exactly (0.1f prints 0.10000000149011612). Floats
// that are not finite get append_f32's and append_f64's substitutes, except
// series values, whose NaN (a gap) is null in both forms and reads back as NaN.
//
// Instantiated for every record and enum of deck.hpp from Deck down, for
// std::vector<Shape>, and for the list elements of lists.hpp: std::string,
// double, float, gradient stops and media pairs.

#include <expected>
#include <string>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/file/json_core.hpp"

namespace lumivo_model {

template <class T>
using JsonRead = std::expected<T, std::string>;

// Appends the compact JSON text of `value` to `out`. Cannot fail.
template <class T>
void write_json(std::string& out, const T& value);

template <class T>
std::string to_json_text(const T& value) {
  std::string out;
  write_json(out, value);
  return out;
}

// The record or enum as a new JSON tree. Cannot fail.
template <class T>
JsonValue to_json_value(const T& value);

// Reads a record or enum from a JSON tree.
template <class T>
JsonRead<T> from_json_value(const JsonValue& value);

}  // namespace lumivo_model
