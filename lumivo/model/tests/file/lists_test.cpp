/*
 * Checks that lists of shapes, numbers, gradient stops, media pairs and path segments turn into
 * JSON arrays and back without loss, and that a bad list is refused with a fixed message. Input
 * text is first parsed into a tree and the list reader works on that tree, so its errors name
 * types and lengths but no line or column.
 */
#include "lumivo/model/file/lists.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumivo_model;

namespace {

JsonValue tree(std::string_view text) {
  JsonTextReader r(text);
  auto v = r.parse_value();
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns one. On a failed parse the caller gets a null value.
  EXPECT_TRUE(v) << text;
  return v ? *v : JsonValue();
}

std::string text_of(const JsonValue& v) { return platform::json::write(v).value_or("?"); }

template <class T>
std::string error_of(std::string_view text) {
  auto r = json_array_to_vec<T>(tree(text));
  return r ? "ok" : r.error();
}

// A complete shape as JSON text; leaving out "line" makes one that lacks a required field.
std::string shape_text(uint64_t id, bool with_line = true) {
  std::string s = R"({"id":)" + std::to_string(id) +
                  R"(,"name":"s","frame":[0,0,1,1],"rot":0,"flip_h":false,"flip_v":false,)"
                  R"("kind":{"Geom":{"preset":"rect","adj":[]}},"fill":"None",)";
  if (with_line) s += R"("line":[null,1,"Solid","None","None"],)";
  return s + R"("opacity":1,"alt":"","locked":false})";
}

}  // namespace

TEST(JsonLists, Writers) {
  EXPECT_EQ(text_of(shapes_to_json_value({})), "[]");
  std::vector<Shape> three(3);
  // Ids run 10, 9, 8, so an array sorted by id would be noticed: the list's own order must be
  // kept.
  for (size_t i = 0; i < 3; ++i) three[i].id = 10 - i;
  const JsonValue arr = shapes_to_json_value(three);
  ASSERT_EQ(arr.size(), 3u);
  EXPECT_EQ(arr[0]["id"], 10u);
  EXPECT_EQ(arr[2]["id"], 8u);
  const std::vector<double> values = {1.5, std::nan(""), -2};
  // NaN has no JSON form and is written as null, which the reader below turns back into NaN.
  EXPECT_EQ(text_of(list_to_json_array<double>(values)), "[1.5,null,-2.0]");
  const std::vector<float> cols = {0.1f, 960.0f};
  // Floats are widened to double in the tree, so 0.1f shows its full double digits here. Narrowing
  // on reading gives exactly 0.1f again.
  EXPECT_EQ(text_of(list_to_json_array<float>(cols)), "[0.10000000149011612,960.0]");
  const std::vector<GradientStop> stops = {{0.25f, Color::rgb(1, 2, 3)}};
  EXPECT_EQ(text_of(list_to_json_array<GradientStop>(stops)), R"([[0.25,{"Rgb":[1,2,3,255]}]])");
}

TEST(JsonLists, ReadersRoundTrip) {
  auto shapes = json_array_to_vec<Shape>(tree("[" + shape_text(1) + "," + shape_text(2) + "]"));
  ASSERT_TRUE(shapes) << shapes.error();
  ASSERT_EQ(shapes->size(), 2u);
  EXPECT_EQ((*shapes)[1].id, 2u);
  auto back = json_array_to_vec<Shape>(shapes_to_json_value(*shapes));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *shapes);
  EXPECT_TRUE(json_array_to_vec<Shape>(tree("[]"))->empty());
  auto cols = json_array_to_vec<float>(list_to_json_array<float>(std::vector<float>{0.1f}));
  ASSERT_TRUE(cols);
  EXPECT_EQ((*cols)[0], 0.1f);
  auto values = json_array_to_vec<double>(tree("[1,null,2.5]"));
  ASSERT_TRUE(values);
  EXPECT_TRUE(std::isnan((*values)[1]));
  EXPECT_EQ((*values)[2], 2.5);
  auto media = json_array_to_vec<MediaPair>(tree(R"([["a","QUJD"]])"));
  ASSERT_TRUE(media);
  EXPECT_EQ((*media)[0], MediaPair("a", "QUJD"));
}

TEST(JsonLists, ReadErrors) {
  struct Case {
    std::string got;
    std::string expect;
  };
  // Each text is read while this table is built, and the loop only compares strings. One bad
  // element refuses the whole list: two good shapes before the one without "line" do not help. Too
  // few elements are reported with what was expected, too many as "fewer elements in array", and
  // null does not count as an empty list.
  const std::vector<Case> cases = {
      {error_of<MediaPair>(R"([["a"]])"), "invalid length 1, expected a tuple of size 2"},
      {error_of<MediaPair>(R"([[]])"), "invalid length 0, expected a tuple of size 2"},
      {error_of<MediaPair>(R"([["a","b","c"]])"), "invalid length 3, expected fewer elements in array"},
      {error_of<MediaPair>(R"(["a"])"), "invalid type: string \"a\", expected a tuple of size 2"},
      {error_of<MediaPair>(R"([["a",7]])"), "invalid type: integer `7`, expected a string"},
      {error_of<MediaPair>(R"([[7,"a"]])"), "invalid type: integer `7`, expected a string"},
      {error_of<Shape>("[" + shape_text(1) + "," + shape_text(2) + "," + shape_text(3, false) + "]"),
       "missing field `line`"},
      {error_of<Shape>(R"({"a":1})"), "invalid type: map, expected a sequence"},
      {error_of<Shape>("null"), "invalid type: null, expected a sequence"},
      {error_of<std::string>(R"(["a",1])"), "invalid type: integer `1`, expected a string"},
      {error_of<GradientStop>(R"([{}])"), "invalid type: map, expected a tuple of size 2"},
      {error_of<GradientStop>(R"([[0,{"Rgb":[0,0,0,0]},1]])"), "invalid length 3, expected fewer elements in array"},
      {error_of<double>(R"(["1"])"), "invalid type: string \"1\", expected f64"},
      {error_of<Seg>(R"([{"Cubic":[1,2,3,4]}])"), "invalid length 4, expected tuple variant Seg::Cubic with 6 elements"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expect);
}
