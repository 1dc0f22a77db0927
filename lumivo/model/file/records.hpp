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
// Instantiated for every record and enum of deck.hpp from Deck down, and for
// std::vector<Shape>.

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

// Reads a record or enum from a JSON tree.
template <class T>
JsonRead<T> from_json_value(const JsonValue& value);

}  // namespace lumivo_model
