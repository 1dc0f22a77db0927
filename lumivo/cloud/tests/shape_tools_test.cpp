/*
 * Checks the tools that add, change, format, animate and delete shapes, tables and charts on a
 * slide. Most tests create a shape through a tool, read its id from the reply and use that id in
 * the next call, just as the assistant does. They then compare the shape in the deck with the
 * expected defaults, limits and styles, and count undo steps to show that failed calls add none.
 */
#include <gtest/gtest.h>

#include "lumivo/cloud/executor.hpp"
#include "lumivo/cloud/tests/fake_window.hpp"

namespace lumivo_cloud {
namespace {

using namespace lumivo_model;
using test::Window;

// The id in a reply such as "Form 12 angelegt.".
std::uint64_t id_in(const std::string& reply) {
  // Reads the first run of digits: "Form 12 angelegt." gives 12, as stoull stops at the space. A
  // reply without digits makes substr throw, which fails the test.
  auto digits = reply.find_first_of("0123456789");
  return std::stoull(reply.substr(digits));
}

// The reference points into the slide's own shapes, so it should not be used after a call that
// adds or removes some.
const Shape& shape_of(Window& w, std::uint64_t id, std::size_t slide = 0) {
  const Shape* s = w.slide(slide).find_shape(id);
  // Throwing ends the test with a clear failure, where returning would mean dereferencing null.
  if (!s) throw std::runtime_error("no shape");
  return *s;
}

// With the text removed there is no style to carry over, so set_text has to build one from
// defaults. The open text edit must end too, since it would refer to text that has been replaced.
TEST(LumivoCloudShapeTools, SetTextOnARectangleWithoutText) {
  Window w;
  auto made = w.call("add_shape", R"({"slide":1,"shape":"line"})");
  ASSERT_TRUE(made);
  auto id = id_in(*made);
  const_cast<Shape&>(shape_of(w, id)).text.reset();
  w.s.text_edit = lumivo_edit::TextEditState{};
  // Inside the raw string, \n reaches the JSON parser as an escape and becomes a line break, hence
  // two paragraphs.
  ASSERT_EQ(*w.call("set_text", R"({"slide":1,"text":"eins\ntwo","shape":)" + std::to_string(id) + "}"),
            "Text gesetzt.");
  const Shape& s = shape_of(w, id);
  ASSERT_TRUE(s.text);
  ASSERT_EQ(s.text->paras.size(), 2u);
  // The second paragraph is checked because a default given to the first line alone would go
  // unnoticed otherwise.
  const RunStyle& style = s.text->paras[1].runs.at(0).style;
  EXPECT_EQ(style.font, "+mn-lt");
  EXPECT_EQ(style.size, 18.0f);
  EXPECT_EQ(style.color, Color::theme(Slot::Dk1));
  EXPECT_FALSE(w.s.text_edit);
  // One step for add_shape and one for set_text; removing the text by hand added none.
  EXPECT_EQ(w.undo_depth(), 2u);
}

// The title slide has a title and a subtitle but no body, which is why the misspelt role finds
// nothing. That refused call leaves the depth at 2.
TEST(LumivoCloudShapeTools, SetTextByPlaceholderRole) {
  Window w;  // a title slide: centred title and subtitle
  ASSERT_TRUE(w.call("set_text", R"({"slide":1,"placeholder":"title","text":"Hallo"})"));
  EXPECT_EQ(w.slide(0).title_text(), "Hallo");
  ASSERT_TRUE(w.call("set_text", R"({"slide":1,"placeholder":"subtitle","text":"Welt"})"));
  EXPECT_EQ(w.call("set_text", R"({"slide":1,"placeholder":"Title","text":"x"})").error(),
            "Diese Folie hat keinen solchen Platzhalter.")
      << "the role word is case-sensitive, Title looks for a body";
  EXPECT_EQ(w.undo_depth(), 2u);
}

// Out-of-range values are clamped, not refused: a size of 1e6 becomes the largest font size and x
// stops at the negative coordinate limit.
TEST(LumivoCloudShapeTools, TextBoxDefaultsAndSize) {
  Window w;
  auto a = w.call("add_text_box", R"({"slide":1,"text":"A"})");
  auto b = w.call("add_text_box", R"({"slide":1,"text":"B","size":1e6,"x":-1e9})");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(id_in(*b), id_in(*a) + 1) << "consecutive ids";
  EXPECT_EQ(shape_of(w, id_in(*a)).frame, (Rect{96, 216, 480, 40}));
  const Shape& big = shape_of(w, id_in(*b));
  EXPECT_EQ(big.frame.x, -kMaxCoordinate);
  EXPECT_EQ(big.text->paras[0].runs[0].style.size, kMaxFontSize);
  EXPECT_EQ(w.undo_depth(), 2u);
  EXPECT_EQ(w.s.current_slide, 0u);
}

// The default frame is centred on (480, 270): 400 + 160 / 2 and 210 + 120 / 2.
TEST(LumivoCloudShapeTools, AddShapeDefaults) {
  Window w;
  const Shape& rect = shape_of(w, id_in(*w.call("add_shape", R"({"slide":1,"color":"accent2"})")));
  EXPECT_EQ(rect.frame, (Rect{400, 210, 160, 120}));
  EXPECT_EQ(rect.geom()->preset, "rect");
  EXPECT_EQ(rect.fill, Fill::solid(Color::theme(Slot::Accent2)));
  // Adding another shape may move the ones already on the slide, so the checks on `rect` have to
  // come before this call.
  const Shape& line = shape_of(w, id_in(*w.call("add_shape", R"({"slide":1,"shape":"line","color":"#ff0000"})")));
  // A line has no height and no area to fill, so the given colour goes to its stroke.
  EXPECT_EQ(line.frame.h, 0);
  EXPECT_EQ(line.line.color, Color::rgb(255, 0, 0));
  EXPECT_NE(line.fill, Fill::solid(Color::rgb(255, 0, 0)));
}

// Rotation is brought into the range from 0 up to 360, so -90 becomes 270 and 720 becomes 0.
// Opacity is clamped to 0 through 1.
TEST(LumivoCloudShapeTools, UpdateShape) {
  struct Row {
    const char* args;
    float rot;
    float opacity;
  };
  for (const Row& r : {Row{R"("rotation":-90)", 270, 1}, Row{R"("rotation":720)", 0, 1},
                       Row{R"("opacity":3)", 0, 1}, Row{R"("opacity":-1)", 0, 0}}) {
    Window w;
    auto id = id_in(*w.call("add_shape", R"({"slide":1})"));
    ASSERT_EQ(*w.call("update_shape", R"({"slide":1,"shape":)" + std::to_string(id) + "," + r.args + "}"),
              "Form geändert.");
    EXPECT_EQ(shape_of(w, id).rot, r.rot) << r.args;
    EXPECT_EQ(shape_of(w, id).opacity, r.opacity) << r.args;
  }
  Window w;
  auto id = id_in(*w.call("add_shape", R"({"slide":1})"));
  const Rect before = shape_of(w, id).frame;
  // An unfinished JSON object: each call below appends its own members and the closing brace.
  std::string head = R"({"slide":1,"shape":)" + std::to_string(id);
  ASSERT_TRUE(w.call("update_shape", head + R"(,"fill":"Weiß"})"));
  EXPECT_EQ(shape_of(w, id).fill, Fill::solid(Color::rgb(255, 255, 255)));
  // Members that are not named in the call keep their value.
  EXPECT_EQ(shape_of(w, id).frame, before);
  // An unknown colour is skipped here and the rest of the call still applies, whereas
  // set_background refuses it.
  ASSERT_TRUE(w.call("update_shape", head + R"(,"fill":"lila","line":"black"})"));
  EXPECT_EQ(shape_of(w, id).fill, Fill::solid(Color::rgb(255, 255, 255)));
  EXPECT_EQ(shape_of(w, id).line.color, Color::rgb(0, 0, 0));
  EXPECT_EQ(w.call("update_shape", head + R"(,"w":1e39})").error(), "w ist keine gültige Zahl");
  // One step for adding the shape and two for the updates that worked. The width that is too large
  // for a float was refused before a snapshot was taken.
  EXPECT_EQ(w.undo_depth(), 3u);
}

TEST(LumivoCloudShapeTools, FormatText) {
  Window w;
  auto id = id_in(*w.call("add_text_box", R"({"slide":1,"text":"a\nb"})"));
  std::string head = R"({"slide":1,"shape":)" + std::to_string(id);
  ASSERT_EQ(*w.call("format_text", head + R"(,"bold":true,"size":30,"color":"Weiß","align":"center","font":"Carlito"})"),
            "Text formatiert.");
  // The format has to reach both paragraphs, including the style at each paragraph's end, which
  // holds for text typed there later.
  for (const Para& p : shape_of(w, id).text->paras) {
    EXPECT_EQ(p.align, Align::Center);
    EXPECT_EQ(p.runs.at(0).style.bold, true);
    EXPECT_EQ(p.runs.at(0).style.size, 30.0f);
    EXPECT_EQ(p.runs.at(0).style.font, "Carlito");
    EXPECT_EQ(p.end.color, Color::rgb(255, 255, 255));
  }
  // A table keeps text in its cells and has none of its own, so format_text refuses it.
  auto table = id_in(*w.call("insert_table", R"({"slide":1,"rows":[["a"]]})"));
  const std::size_t depth = w.undo_depth();
  EXPECT_EQ(w.call("format_text", R"({"slide":1,"shape":)" + std::to_string(table) + "}").error(),
            "Die Form hat keinen Text.");
  EXPECT_EQ(w.undo_depth(), depth) << "a failure keeps the undo depth";
}

TEST(LumivoCloudShapeTools, DeleteShapeTakesItsAnimationsAndSelection) {
  Window w;
  auto id = id_in(*w.call("add_shape", R"({"slide":1})"));
  std::string head = R"({"slide":1,"shape":)" + std::to_string(id);
  ASSERT_TRUE(w.call("add_animation", head + R"(,"effect":"fly"})"));
  // The id is selected twice on purpose: both entries must go, while the unrelated 7 stays.
  w.s.selection = {id, 7, id};
  ASSERT_EQ(*w.call("delete_shape", head + "}"), "Form gelöscht.");
  EXPECT_FALSE(w.slide(0).find_shape(id));
  EXPECT_TRUE(w.slide(0).anims.empty());
  EXPECT_EQ(w.s.selection, (lumivo_edit::ShapeSelection{7}));
  // Adding, animating and deleting take one step each. The animation disappears within the delete
  // step, so a single undo brings back both.
  EXPECT_EQ(w.undo_depth(), 3u);
  EXPECT_EQ(w.call("delete_shape", head + "}").error(), "Form nicht gefunden");
  EXPECT_EQ(w.undo_depth(), 3u);
}

// delete_shape looks at the slide's top level alone, while update_shape also searches inside
// groups.
TEST(LumivoCloudShapeTools, ShapesInsideAGroupAreNotDeleted) {
  Window w;
  auto a = id_in(*w.call("add_shape", R"({"slide":1})"));
  auto b = id_in(*w.call("add_shape", R"({"slide":1})"));
  // The group is put together directly in the deck: the last two shapes are copied, erased and put
  // back as one. This takes no undo step, so the depth is read afterwards.
  auto& shapes = w.slide(0).shapes;
  std::vector<Shape> members(shapes.end() - 2, shapes.end());
  shapes.erase(shapes.end() - 2, shapes.end());
  shapes.push_back(*w.deck().group_shapes(std::move(members)));
  const std::size_t depth = w.undo_depth();
  EXPECT_EQ(w.call("delete_shape", R"({"slide":1,"shape":)" + std::to_string(a) + "}").error(), "Form nicht gefunden");
  EXPECT_EQ(w.undo_depth(), depth);
  ASSERT_TRUE(w.call("update_shape", R"({"slide":1,"shape":)" + std::to_string(b) + R"(,"x":10})"))
      << "groups are searched for changes";
}

// The longest row sets the number of columns and shorter rows are filled with empty cells. Numbers
// and booleans become their JSON text. The height of 136 is four rows of 34.
TEST(LumivoCloudShapeTools, TableRowsAndStyles) {
  Window w;
  auto reply = w.call("insert_table", R"({"slide":1,"rows":[["A","B","C"],[12],["x"],[true]]})");
  ASSERT_TRUE(reply);
  const Shape& s = shape_of(w, id_in(*reply));
  EXPECT_EQ(s.name, "Tabelle " + std::to_string(s.id));
  const auto& t = std::get<Table>(s.kind.v);
  ASSERT_EQ(t.rows.size(), 4u);
  ASSERT_EQ(t.cols.size(), 3u);
  EXPECT_EQ(s.frame, (Rect{240, 162, 480, 136}));
  EXPECT_EQ(t.rows[1].cells[0].text.plain_text(), "12");
  EXPECT_EQ(t.rows[1].cells[2].text.plain_text(), "");
  EXPECT_EQ(t.rows[3].cells[0].text.plain_text(), "true");
  EXPECT_EQ(t.rows[0].cells[0].fill, Fill::solid(Color::theme(Slot::Accent1, 0)));
  // Body rows alternate between two tints of the accent, 0.85 and 0.93, starting with the first
  // row below the header.
  EXPECT_EQ(t.rows[1].cells[0].fill, Fill::solid(Color::theme(Slot::Accent1, 0.85f)));
  EXPECT_EQ(t.rows[2].cells[0].fill, Fill::solid(Color::theme(Slot::Accent1, 0.93f)));
  EXPECT_EQ(t.rows[3].cells[0].fill, Fill::solid(Color::theme(Slot::Accent1, 0.85f)));
  const RunStyle& head = t.rows[0].cells[0].text.paras[0].runs.at(0).style;
  EXPECT_EQ(head.bold, true);
  // The design's text colour that reads on the accent (Talvo's orange takes
  // the dark one).
  const auto& theme = w.deck().theme;
  // 4.5 is the WCAG minimum contrast for normal text. Testing the ratio and not a fixed colour
  // keeps the check valid if the accent changes.
  EXPECT_GE(lumivo_model::contrast_ratio(head.color->resolve(theme), Color::theme(Slot::Accent1, 0).resolve(theme)), 4.5);
  EXPECT_TRUE(t.header && t.banded && !t.first_col);
}

// Input that does not fit is tolerated: "x" is left out of the values, and the bare 3 still
// becomes a series with a numbered name and no values.
TEST(LumivoCloudShapeTools, ChartSeries) {
  Window w;
  auto reply = w.call("insert_chart",
                      R"({"slide":1,"type":"Pie","categories":["a",2],"series":[{"values":[1,"x",2]},3]})");
  ASSERT_TRUE(reply);
  const Shape& s = shape_of(w, id_in(*reply));
  EXPECT_EQ(s.name, "Diagramm " + std::to_string(s.id));
  const auto& c = std::get<Chart>(s.kind.v);
  EXPECT_EQ(c.kind, ChartKind::Column) << "word lists are lower case";
  EXPECT_EQ(c.categories, (std::vector<std::string>{"a", "2"}));
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].name, "Reihe 1");
  EXPECT_EQ(c.series[0].values, (std::vector<double>{1, 2}));
  EXPECT_EQ(c.series[1].name, "Reihe 2");
  EXPECT_TRUE(c.series[1].values.empty());
  EXPECT_TRUE(c.legend);
  EXPECT_EQ(s.frame, (Rect{144, 135, 672, 324}));
}

TEST(LumivoCloudShapeTools, AnimationWords) {
  struct Row {
    const char* args;
    Effect effect;
    AnimClass cls;
    Start start;
    Dir dir;
  };
  for (const Row& r : {Row{R"("effect":"spin")", Effect::Spin, AnimClass::Emphasis, Start::OnClick, Dir::Down},
                       Row{R"("effect":"Spin")", Effect::Fade, AnimClass::Entrance, Start::OnClick, Dir::Down},
                       Row{R"("effect":"fly","class":"exit","start":"after","direction":"left")", Effect::Fly,
                           AnimClass::Exit, Start::AfterPrevious, Dir::Left},
                       Row{R"("effect":"grow","class":"entrance","start":"with")", Effect::Grow, AnimClass::Emphasis,
                           Start::WithPrevious, Dir::Down}}) {
    Window w;
    auto id = id_in(*w.call("add_shape", R"({"slide":1})"));
    ASSERT_TRUE(w.call("add_animation", R"({"slide":1,"shape":)" + std::to_string(id) + "," + r.args + "}"));
    const Anim& a = w.slide(0).anims.back();
    EXPECT_EQ(a.effect, r.effect) << r.args;
    EXPECT_EQ(a.cls, r.cls) << r.args;
    EXPECT_EQ(a.start, r.start) << r.args;
    EXPECT_EQ(a.dir, r.dir) << r.args;
    EXPECT_FLOAT_EQ(a.duration, 0.6f);
  }
}

}  // namespace
}  // namespace lumivo_cloud
