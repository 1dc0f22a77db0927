#pragma once
// Lists of model records and plain values as JSON arrays, for the clipboard
// payload, the assistant's answers and every list field of a record.
//
// The writers build one array value, reserved at its final size, with the
// tree writer of each element (records.hpp). The readers take the array over
// and read it element by element; the first failing element ends the read
// with its message, and nothing read so far is returned.
//
// Element types: Shape, Slide, Layout, Row, Cell, Series, Seg, Path, Run, Para, std::string,
// double, float, GradientStop and MediaPair.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/file/records.hpp"

namespace lumivo_model {

// A gradient stop: position 0..1 and its colour; JSON [position, colour].
using GradientStop = std::pair<float, Color>;
// A media entry of the clipboard payload: its name and its bytes as Base64
// text; JSON [name, data].
using MediaPair = std::pair<std::string, std::string>;

// An array with one value per element, in list order. Cannot fail.
template <class T>
JsonValue list_to_json_array(std::span<const T> list);

// The payload's "shapes", and a group's children.
JsonValue shapes_to_json_value(std::span<const Shape> shapes);

// The elements of `array`, which is consumed (its texts are moved into the
// result). A value that is not an array fails expecting "a sequence". Room
// for at most 1 MiB of elements is reserved up front, so a hostile count
// cannot make a large allocation before the elements are there.
template <class T>
JsonRead<std::vector<T>> json_array_to_vec(JsonValue&& array);

}  // namespace lumivo_model
