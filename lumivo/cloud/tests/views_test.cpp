/*
 * Checks how an open deck is described in text: as compact JSON for the document, a slide or a
 * shape, and as one German context line. The tests build a deck in a fake Window, change it
 * directly in the model or through tool calls, and then read the description back. Exact text is
 * compared where JSON equality would hide a difference, such as the form of a number or the order
 * of keys. One test has Python parse and print the same JSON again, and skips when Python cannot
 * be run.
 */
#include "lumivo/cloud/views.hpp"

#include <gtest/gtest.h>

#include "lumivo/cloud/tests/fake_window.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_cloud {
namespace {

using namespace lumivo_model;
using test::Window;
using nlohmann::json;

// Returns the shape stored in the first slide, not a copy, so later changes to it show in the
// views. It is the slide's last shape, which is why the tests read back(). Adding another shape
// may invalidate the reference.
Shape& add_box(Window& w, std::string text, Rect frame) {
  Shape box = w.deck().new_text_box(frame, text);
  w.slide(0).shapes.push_back(std::move(box));
  return w.slide(0).shapes.back();
}

TEST(LumivoCloudViews, DocumentView) {
  Window w(2);
  // No layout has this id, so the view must give an empty name rather than fail.
  w.slide(1).layout = 424242;
  w.slide(0).shapes[0].placeholder = Placeholder{PhKind::CenterTitle, 0};
  json doc = ai_document_json(w.s);
  std::string text = compact_json(doc);
  // Searched in the text because a JSON comparison treats 960 and 960.0 as equal; only the text
  // shows that the size is written with a decimal.
  EXPECT_NE(text.find(R"("width":960.0)"), std::string::npos);
  EXPECT_NE(text.find(R"("height":540.0)"), std::string::npos);
  EXPECT_EQ(doc["current"], 1);
  EXPECT_EQ(doc["design"], "Talvo");
  EXPECT_EQ(doc["layouts"].size(), 9u);
  EXPECT_EQ(doc["slides"][1]["layout"], "") << "a layout id that is gone";
  EXPECT_EQ(doc["slides"][1]["title"], "");
  EXPECT_EQ(doc["slides"][0]["shapes"][0]["placeholder"], "centertitle");
  EXPECT_EQ(text.substr(0, 11), R"({"current":)");
}

TEST(LumivoCloudViews, DetailedAndSummaryShapes) {
  Window w;
  std::string long_text(200, 'a');
  long_text += "ü";
  // Position and size are rounded to whole points: 100.5 becomes 101, 33.3 becomes 33 and 200.49
  // becomes 200.
  Shape& box = add_box(w, long_text, Rect{100.5f, 33.3f, 200.49f, 40});
  box.rot = 90;
  const std::uint64_t id = box.id;
  json detail = ai_slide_json(w.s, 0, true)["shapes"].back();
  json summary = ai_slide_json(w.s, 0, false)["shapes"].back();
  EXPECT_EQ(detail["id"], id);
  EXPECT_EQ(detail["kind"], "rect");
  EXPECT_EQ(compact_json(detail["x"]), "101.0") << "halves away from zero";
  EXPECT_EQ(compact_json(detail["y"]), "33.0");
  EXPECT_EQ(compact_json(detail["w"]), "200.0");
  EXPECT_EQ(compact_json(detail["rotation"]), "90.0");
  // The detailed view keeps the whole text: 200 letters plus two bytes for the "ü".
  EXPECT_EQ(detail["text"].get<std::string>().size(), 202u);
  EXPECT_EQ(summary["text"], std::string(160, 'a')) << "cut without a mark";
  EXPECT_FALSE(summary.contains("x"));
  EXPECT_FALSE(summary.contains("rotation"));
  box.rot = 0;
  // A rotation of zero is left out even in the detailed view.
  EXPECT_FALSE(ai_slide_json(w.s, 0, true)["shapes"].back().contains("rotation"));
  w.slide(0).shapes.back().rot = 33.3f;
  // Unlike the frame, the rotation is not rounded, so the float's exact value shows once it is
  // widened to a double.
  EXPECT_EQ(compact_json(ai_slide_json(w.s, 0, true)["shapes"].back()["rotation"]), "33.29999923706055");
}

TEST(LumivoCloudViews, TableText) {
  Window w;
  ASSERT_TRUE(w.call("insert_table", R"({"slide":1,"rows":[["A","B"],["C","D"]]})"));
  EXPECT_EQ(ai_shape_json(w.slide(0).shapes.back(), false)["text"], "A | B\nC | D");
  EXPECT_EQ(ai_shape_json(w.slide(0).shapes.back(), false)["kind"], "table");
}

TEST(LumivoCloudViews, ContextLine) {
  Window w(2);
  // The title has 61 letters and the line keeps 60 of them, without a mark for the cut.
  ASSERT_TRUE(w.call("set_text", R"({"slide":1,"placeholder":"title","text":")" + std::string(61, 'T') + "\"}"));
  const std::string line = ai_context_line(w.s, w.host);
  EXPECT_EQ(line, "Offen: „Ohne Titel“, Design Talvo, 2 Folien, Folie 1 ist ausgewählt. 1: " + std::string(60, 'T') +
                      ". 2: (ohne Titel). ");
}

TEST(LumivoCloudViews, ContextLineStopsAfter2800Bytes) {
  // Far more slides than fit: an entry takes about 37 bytes, so the limit is passed after some
  // seventy of them.
  Window w(300);
  for (std::size_t i = 0; i < 300; ++i)
    ASSERT_TRUE(w.call("set_text", R"({"slide":)" + std::to_string(i + 1) +
                                       R"(,"placeholder":"title","text":"Folie mit einem längeren Titel"})"));
  const std::string line = ai_context_line(w.s, w.host);
  ASSERT_GT(line.size(), kContextLineBytes);
  // The ellipsis takes three bytes in UTF-8, hence the 3 here and in the cut below.
  EXPECT_EQ(line.substr(line.size() - 3), "…");
  const std::string before = line.substr(0, line.size() - 3);
  EXPECT_EQ(before.back(), ' ');
  // Cuts out the last entry. The crossing falls at a two-digit slide number, so three characters
  // before the colon is the space in front of that number. What remains without the entry must
  // still fit the limit, give or take four bytes.
  const std::string entry = before.substr(before.rfind(": Folie") - 3);
  EXPECT_LE(before.size() - entry.size() + 4, kContextLineBytes + 4) << "the crossing entry is the last one";
}

// Keys as Python's json.dumps(sort_keys=True) orders them, numbers as its
// repr of the f32 widened to a double.
TEST(LumivoCloudViews, MatchesPythonsSortedDump) {
  Window w(2);
  Shape& box = add_box(w, "Größe", Rect{10, 20, 30, 40});
  box.rot = 33.3f;
  // No newline at the end: the script splits at newlines, and an empty last piece would make
  // json.loads fail.
  const std::string ours = compact_json(ai_document_json(w.s)) + "\n" + compact_json(ai_slide_json(w.s, 0, true));
  auto tmp = platform::make_temp_folder("lumivo-views");
  ASSERT_TRUE(tmp);
  const std::string file = (tmp->path() / "views.txt").string();
  ASSERT_TRUE(platform::replace_file(file, ours));
  const std::string script =
      "import json,sys,struct\n"
      "lines=open(sys.argv[1],encoding='utf-8').read().split('\\n')\n"
      "for l in lines:\n"
      " v=json.loads(l)\n"
      " print(json.dumps(v,sort_keys=True,separators=(',',':'),ensure_ascii=False))\n"
      "print(repr(struct.unpack('f',struct.pack('f',33.3))[0]))\n";
  auto run = platform::run_program({"/usr/bin/python3", "-c", script, file});
  if (!run) GTEST_SKIP() << "python3 is not available";
  ASSERT_EQ(run->exit_code, 0) << run->err;
  // Equal output proves key order, separators, number format and unescaped umlauts at once. The
  // extra last line is Python's own form of 33.3 as a 32-bit float.
  EXPECT_EQ(run->out, ours + "\n" + "33.29999923706055\n");
  EXPECT_NE(ours.find("\"rotation\":33.29999923706055"), std::string::npos);
}

// Counts characters, not bytes: two of "äöü" are four bytes, and the emoji's four bytes count as
// one. A text shorter than the limit stays as it is.
TEST(LumivoCloudViews, TruncateChars) {
  EXPECT_EQ(truncate_chars("äöü", 2), "äö");
  EXPECT_EQ(truncate_chars("ab", 5), "ab");
  EXPECT_EQ(truncate_chars("😀x", 1), "😀");
}

}  // namespace
}  // namespace lumivo_cloud
