/*
 * Tests the clipboard text that carries shapes together with their media. write_clipboard_payload
 * builds one JSON object from the two lists, and read_clipboard_payload turns text back into them.
 * The reader has no error result: a member it cannot use becomes an empty list while the other
 * member is kept, so the tests check the sizes of both.
 */
#include "lumivo/model/file/payload.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace lumivo_model;

namespace {

// The crop of 0.1f is deliberate test data: it has no exact binary form, so its printed digits
// show whether a float was widened to 64 bits.
Shape picture_shape(uint64_t id, std::string media) {
  Shape s;
  s.id = id;
  s.name = "Bild " + std::to_string(id);
  s.kind.v = KindPicture{std::move(media), {0.1f, 0, 0, 0}};
  return s;
}

}  // namespace

TEST(ClipboardPayload, MediaBeforeShapesAndRoundTrip) {
  // The ids run 3, then 1, so the comparison also proves that the shapes keep their order and are
  // not sorted by id.
  const std::vector<Shape> shapes = {picture_shape(3, "a.png"), picture_shape(1, "b.png")};
  const std::string text = write_clipboard_payload(shapes, std::vector<MediaPair>{{"a.png", "QUJD"}, {"b.png", "REVG"}});
  EXPECT_EQ(text.rfind(R"({"media":[["a.png","QUJD"],["b.png","REVG"]],"shapes":[{"alt":"",)", 0), 0u) << text;
  EXPECT_NE(text.find(R"("crop":[0.10000000149011612,0.0,0.0,0.0])"), std::string::npos);
  const ClipboardPayload back = read_clipboard_payload(text);
  EXPECT_EQ(back.shapes, shapes);
  ASSERT_EQ(back.media.size(), 2u);
  EXPECT_EQ(back.media[1], MediaPair("b.png", "REVG"));
}

// The writer must match, byte for byte, the text of a JsonValue tree built from the same data,
// including control characters, ill-formed UTF-8, quotes and empty strings. The tree receives
// "shapes" first but prints "media" first, because its keys come out sorted.
TEST(ClipboardPayload, TextIsTheTreesText) {
  const std::vector<Shape> shapes = {picture_shape(1, "a\x01\xff"), picture_shape(2, "")};
  const std::vector<MediaPair> media = {{"a\x01\xff", "QUJD"}, {"\"\\", "\n"}, {"", ""}};
  JsonValue root = JsonValue::object();
  root["shapes"] = shapes_to_json_value(shapes);
  root["media"] = JsonValue::array();
  for (const auto& [name, data] : media) root["media"].push_back(JsonValue::array({name, data}));
  EXPECT_EQ(write_clipboard_payload(shapes, media), platform::json::write(root).value());
  EXPECT_EQ(write_clipboard_payload({}, {}), R"({"media":[],"shapes":[]})");
}

TEST(ClipboardPayload, DamagedMembersGiveEmptyLists) {
  const std::string good_shapes = write_clipboard_payload(std::vector<Shape>{picture_shape(1, "a")}, {});
  // Runs from the "shapes" key through the closing brace of the object, so a case needs just an
  // opening brace or a media member in front to form a complete document.
  const std::string shapes_member = good_shapes.substr(good_shapes.find("\"shapes\""));
  struct Case {
    std::string text;
    size_t shapes;
    size_t media;
  };
  const std::vector<Case> cases = {
      {R"({"media":[],"shapes":[]})", 0, 0},
      {"{" + shapes_member, 1, 0},                                       // no "media"
      {R"({"media":[["a","b"]],"shapes":{}})", 0, 1},                    // shapes not an array
      {R"({"media":[["a","b"]],"shapes":"x"})", 0, 1},
      {R"({"media":[["a","b"]],"shapes":null})", 0, 1},
      {R"({"media":[["a","b"]]})", 0, 1},
      {R"({"media":[["a"]],)" + shapes_member, 1, 0},                   // a short media pair
      {R"({"media":"x",)" + shapes_member, 1, 0},
      {R"({"media":[],"shapes":[{"id":1}]})", 0, 0},                     // one bad shape
      {R"({"media":[],"shapes":[{"Group":[]}], "media":[["a","b"]]})", 0, 1},  // the last of repeated keys
      {"[]", 0, 0},
      {"not json", 0, 0},
      {"", 0, 0},
      {std::string(200, '[') + std::string(200, ']'), 0, 0},             // deeper than the limit
  };
  for (const auto& c : cases) {
    const ClipboardPayload p = read_clipboard_payload(c.text);
    EXPECT_EQ(p.shapes.size(), c.shapes) << c.text;
    EXPECT_EQ(p.media.size(), c.media) << c.text;
  }
}

TEST(ClipboardPayload, GroupsNestedToTheModelsLimitFit) {
  Shape s = picture_shape(1, "a");
  // Wraps the picture in kMaxGroupDepth groups, from the inside out. Ids start at 2 because the
  // picture has 1.
  for (size_t i = 0; i < kMaxGroupDepth; ++i) {
    Shape g;
    g.id = i + 2;
    g.kind.v = KindGroup{{s}};
    s = g;
  }
  const std::vector<Shape> one = {s};
  EXPECT_EQ(read_clipboard_payload(write_clipboard_payload(one, {})).shapes, one);
}
