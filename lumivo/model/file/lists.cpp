/*
 * Converts between lists of model records and JSON arrays, leaving the form of each element to
 * to_json_value and from_json_value. When a list is read, strings and string pairs of exactly the
 * expected form are moved out of the tree, and other elements go through the record reader. The
 * templates are defined here, so the instantiations at the end decide which element types other
 * source files can link.
 */
#include "lumivo/model/file/lists.hpp"

#include <algorithm>

namespace lumivo_model {
namespace {

template <class T>
size_t reserve_count(size_t elements) {
  // The cap is 1 MiB divided by the element size, so 8-byte doubles get at most 131072 slots up
  // front; longer lists grow while they are read.
  return std::min(elements, std::max<size_t>(1, (size_t{1} << 20) / sizeof(T)));
}

JsonValue reserved_array(size_t n) {
  JsonValue arr = JsonValue::array();
  arr.get_ref<JsonValue::array_t&>().reserve(n);
  return arr;
}

// Moves the texts out of the element when it has the expected form; any
// other element goes through the record reader, which words the refusal.
bool take_text(JsonValue& e, std::string& out) {
  if (!e.is_string()) return false;
  out = std::move(e.get_ref<std::string&>());
  return true;
}

bool take_pair(JsonValue& e, MediaPair& out) {
  // Both members are checked before either is moved, so a refused pair reaches from_json_value
  // intact and the message describes the value as it was.
  if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string()) return false;
  out.first = std::move(e[0].get_ref<std::string&>());
  out.second = std::move(e[1].get_ref<std::string&>());
  return true;
}

template <class T>
JsonRead<T> read_element(JsonValue& e) {
  if constexpr (std::is_same_v<T, std::string>) {
    std::string s;
    if (take_text(e, s)) return s;
  } else if constexpr (std::is_same_v<T, MediaPair>) {
    MediaPair p;
    if (take_pair(e, p)) return p;
  }
  return from_json_value<T>(e);
}

}  // namespace

template <class T>
JsonValue list_to_json_array(std::span<const T> list) {
  JsonValue arr = reserved_array(list.size());
  auto& items = arr.get_ref<JsonValue::array_t&>();
  for (const T& e : list) items.push_back(to_json_value(e));
  return arr;
}

JsonValue shapes_to_json_value(std::span<const Shape> shapes) { return list_to_json_array(shapes); }

template <class T>
JsonRead<std::vector<T>> json_array_to_vec(JsonValue&& array) {
  if (!array.is_array()) return std::unexpected(msg_invalid_type(describe_value(array), "a sequence"));
  std::vector<T> out;
  out.reserve(reserve_count<T>(array.size()));
  for (JsonValue& e : array) {
    auto r = read_element<T>(e);
    if (!r) return std::unexpected(std::move(r.error()));
    out.push_back(std::move(*r));
  }
  // Releases the tree once the result is complete; a failed read returns earlier and leaves the
  // array partly moved from.
  array = JsonValue();
  return out;
}

#define INSTANTIATE(T)                                                \
  template JsonValue list_to_json_array<T>(std::span<const T>);      \
  template JsonRead<std::vector<T>> json_array_to_vec<T>(JsonValue&&);

INSTANTIATE(Shape)
INSTANTIATE(Slide)
INSTANTIATE(Layout)
INSTANTIATE(Row)
INSTANTIATE(Cell)
INSTANTIATE(Series)
INSTANTIATE(Seg)
INSTANTIATE(Path)
INSTANTIATE(Run)
INSTANTIATE(Para)
INSTANTIATE(std::string)
INSTANTIATE(double)
INSTANTIATE(float)
INSTANTIATE(GradientStop)
INSTANTIATE(MediaPair)

#undef INSTANTIATE

}  // namespace lumivo_model
