/*
 * Runs the assistant's tools by name on a small deck and checks the German reply, the changed
 * document and the undo history. Window::call parses the argument text as JSON and passes it to
 * ai_execute_tool, whose outcome holds either the reply or an error text. A table covers replies
 * and undo depth for many calls, and single tests then look at what the tools leave in the deck.
 * Arguments count slides from 1, while w.slide() and current_slide count from 0. A refused call
 * must leave no undo step, and a change to several slides takes one.
 */
#include "lumivo/cloud/executor.hpp"

#include <gtest/gtest.h>

#include "lumivo/cloud/tests/fake_window.hpp"
#include "lumivo/edit/undo.hpp"
#include "shared/platform/json.hpp"

namespace lumivo_cloud {
namespace {

using namespace lumivo_model;
using test::Window;
using nlohmann::json;

// One call on a fresh window of `slides` slides and what it must leave.
struct Case {
  // Matched with its case: Add_slide is an unknown tool.
  const char* tool;
  const char* args;
  std::size_t slides;
  // Picks the side of the outcome that `reply` is compared with: the value when true, the error
  // when false.
  bool ok;
  const char* reply;
  std::size_t undo_depth;  // also the dirty flag: dirty exactly when a step was taken
};

class LumivoCloudExecutorTable : public ::testing::TestWithParam<Case> {};

TEST_P(LumivoCloudExecutorTable, ReplyUndoAndDirty) {
  const Case& c = GetParam();
  Window w(c.slides);
  auto out = w.call(c.tool, c.args);
  // Prints the tool's text on a mismatch, because the assertion ends the test before the reply is
  // compared.
  ASSERT_EQ(out.has_value(), c.ok) << (out ? *out : out.error());
  EXPECT_EQ(out ? *out : out.error(), c.reply);
  EXPECT_EQ(w.undo_depth(), c.undo_depth);
  EXPECT_EQ(w.s.doc.dirty, c.undo_depth > 0);
}

// A slide given as 2.0, "2" or -1 is no whole count and reads as missing, while 0 and 4 are counts
// outside 1 to 3 and get the range error. For set_transition and set_background, 0 stands for all
// slides. The target of move_slide is clamped instead: 0 becomes 1 and 99 becomes 3. 1e39 is valid
// JSON but too large for a float. The background row with slide 9 and an unknown colour shows that
// the colour is checked first. go_to_slide succeeds without an undo step, as it changes just the
// view.
INSTANTIATE_TEST_SUITE_P(
    Calls, LumivoCloudExecutorTable,
    ::testing::Values(
        Case{"Add_slide", "{}", 1, false, "Unbekanntes Werkzeug Add_slide", 0},
        Case{"delete_slide", R"({"slide":2.0})", 3, false, "slide fehlt", 0},
        Case{"delete_slide", R"({"slide":"2"})", 3, false, "slide fehlt", 0},
        Case{"delete_slide", R"({"slide":-1})", 3, false, "slide fehlt", 0},
        Case{"delete_slide", R"({"slide":0})", 3, false, "Folie 0 gibt es nicht (1 bis 3)", 0},
        Case{"inspect_slide", R"({"slide":4})", 3, false, "Folie 4 gibt es nicht (1 bis 3)", 0},
        Case{"delete_slide", R"({"slide":1})", 1, false, "Die letzte Folie bleibt.", 0},
        Case{"delete_slide", R"({"slide":3})", 3, true, "Folie 3 gelöscht.", 1},
        Case{"move_slide", R"({"slide":3})", 3, false, "to fehlt", 0},
        Case{"move_slide", R"({"slide":3,"to":0})", 3, true, "Folie 3 steht jetzt an Stelle 1.", 1},
        Case{"move_slide", R"({"slide":1,"to":99})", 3, true, "Folie 1 steht jetzt an Stelle 3.", 1},
        Case{"go_to_slide", R"({"slide":2})", 3, true, "Folie 2 ist jetzt zu sehen.", 0},
        Case{"set_notes", R"({"slide":1})", 1, true, "Notizen gesetzt.", 1},
        Case{"set_design", R"({"name":"KLAR"})", 1, true, "Design Klar angewendet.", 1},
        Case{"set_design", R"({"name":"Neon"})", 1, false, "Design „Neon“ gibt es nicht", 0},
        Case{"set_transition", R"({"slide":0,"type":"push"})", 3, true, "Übergang gesetzt.", 1},
        Case{"set_transition", R"({"slide":4})", 3, false, "Folie 4 gibt es nicht (1 bis 3)", 0},
        Case{"set_transition", R"({"slide":1,"duration":1e39})", 1, false, "duration ist keine gültige Zahl", 0},
        Case{"set_background", R"({"slide":9,"color":"lila"})", 1, false, "Farbe nicht erkannt", 0},
        Case{"set_background", R"({"slide":0,"color":"Weiß"})", 2, true, "Hintergrund gesetzt.", 1},
        Case{"set_text", R"({"slide":1})", 1, false, "text fehlt", 0},
        Case{"set_text", R"({"slide":1,"text":"x","placeholder":"body"})", 1, false,
             "Diese Folie hat keinen solchen Platzhalter.", 0},
        Case{"set_text", R"({"slide":1,"text":"x","shape":999})", 1, false, "Form nicht gefunden", 0},
        Case{"update_shape", R"({"slide":1,"shape":999,"x":3})", 1, false, "Form nicht gefunden", 0},
        Case{"update_shape", R"({"slide":1})", 1, false, "shape (id) fehlt", 0},
        Case{"update_shape", R"({"slide":1,"shape":1.0})", 1, false, "shape (id) fehlt", 0},
        Case{"format_text", R"({"slide":1,"shape":999})", 1, false, "Form nicht gefunden", 0},
        Case{"delete_shape", R"({"slide":1,"shape":999})", 1, false, "Form nicht gefunden", 0},
        Case{"add_animation", R"({"slide":1,"shape":999})", 1, false, "Form nicht gefunden", 0},
        Case{"add_text_box", R"({"slide":1,"x":1e39})", 1, false, "x ist keine gültige Zahl", 0},
        Case{"insert_table", R"({"slide":1,"rows":[[],[]]})", 1, false, "rows ist leer", 0},
        Case{"insert_table", R"({"slide":1})", 1, false, "rows ist leer", 0},
        Case{"insert_chart", R"({"slide":1,"series":[]})", 1, false, "series ist leer", 0}));

// An array or null has no members, so a tool that needs a slide reports it missing and one that
// needs nothing still works.
TEST(LumivoCloudExecutor, ArgumentsThatAreNoObjectCountAsAbsent) {
  Window w;
  EXPECT_EQ(w.call("delete_slide", "[1]").error(), "slide fehlt");
  EXPECT_TRUE(w.call("inspect_document", "null").has_value());
}

// Layout names match without regard to case, "titel" is enough for Titelfolie, and an unknown name
// falls back to Titel und Inhalt. `at` counts from 1 and is clamped: 0 gives index 0, and 99 in a
// deck of three gives index 3, the end. 2.0 is not a whole count, so it is ignored and the slide
// goes behind the current one, at index 1.
TEST(LumivoCloudExecutor, AddSlideChoosesLayoutAndPlace) {
  struct Row {
    const char* args;
    std::size_t index;
    const char* layout;
  };
  for (const Row& r : {Row{R"({"layout":"titel"})", 1, "Titelfolie"},
                       Row{R"({"layout":"TITEL UND INHALT"})", 1, "Titel und Inhalt"},
                       Row{R"({"layout":"gibt es nicht","at":0})", 0, "Titel und Inhalt"},
                       Row{R"({"at":99})", 3, "Titel und Inhalt"},
                       Row{R"({"at":2.0})", 1, "Titel und Inhalt"}}) {
    Window w(3);
    auto out = w.call("add_slide", r.args);
    ASSERT_TRUE(out) << r.args;
    EXPECT_EQ(*out, "Folie " + std::to_string(r.index + 1) + " angelegt.") << r.args;
    EXPECT_EQ(w.s.current_slide, r.index);
    const Slide& made = w.slide(r.index);
    std::string name;
    // A slide stores its layout's id, so the name has to be looked up in the deck.
    for (const Layout& l : w.deck().layouts)
      if (l.id == made.layout) name = l.name;
    EXPECT_EQ(name, r.layout) << r.args;
    EXPECT_EQ(w.undo_depth(), 1u);
  }
}

TEST(LumivoCloudExecutor, AddSlideFillsTitleBodyAndNotes) {
  Window w;
  // Ids selected on the old slide mean nothing on the new one. The selection is filled here so
  // that finding it empty later proves that it was cleared.
  w.s.selection = {1, 2};
  ASSERT_TRUE(w.call("add_slide", R"({"title":"Plan","body":"eins\r\nzwei\r\n","notes":"N"})"));
  const Slide& s = w.slide(1);
  EXPECT_EQ(s.title_text(), "Plan");
  EXPECT_EQ(s.notes, "N");
  EXPECT_TRUE(w.s.selection.empty());
  const Shape* body = nullptr;
  for (const Shape& sh : s.shapes)
    if (sh.placeholder && sh.placeholder->kind == PhKind::Body) body = &sh;
  ASSERT_TRUE(body && body->text);
  ASSERT_EQ(body->text->paras.size(), 2u) << "CR LF lines, no empty line after the last break";
  EXPECT_EQ(body->text->plain_text(), "eins\nzwei");
}

// Index 2 no longer exists once the third slide is gone, so the view has to step back to 1.
// Keeping it would point past the end of the deck.
TEST(LumivoCloudExecutor, DeletingTheCurrentLastSlideShowsTheOneBefore) {
  Window w(3);
  w.s.current_slide = 2;
  ASSERT_TRUE(w.call("delete_slide", R"({"slide":3})"));
  EXPECT_EQ(w.s.current_slide, 1u);
}

TEST(LumivoCloudExecutor, MoveSlideMovesAndShowsIt) {
  Window w(3);
  // Slides are renumbered by the move, so the id is what shows that the same slide arrived at the
  // front.
  const std::uint64_t id = w.slide(2).id;
  ASSERT_TRUE(w.call("move_slide", R"({"slide":3,"to":0})"));
  EXPECT_EQ(w.slide(0).id, id);
  EXPECT_EQ(w.s.current_slide, 0u);
}

// Durations are held between 0.1 and 10 seconds: 30 becomes 10 and 0 becomes 0.1. Without one the
// value is 0.7. An unknown word such as sparkle gives a fade instead of an error.
TEST(LumivoCloudExecutor, TransitionWordsAndDurations) {
  struct Row {
    const char* args;
    TransitionKind kind;
    float duration;
  };
  for (const Row& r : {Row{R"({"slide":1,"type":"Fade","duration":30})", TransitionKind::Fade, 10.0f},
                       Row{R"({"slide":1,"type":"gallery","duration":0})", TransitionKind::Gallery, 0.1f},
                       Row{R"({"slide":1,"type":"sparkle"})", TransitionKind::Fade, 0.7f},
                       Row{R"({"slide":1,"type":"none","duration":2.5})", TransitionKind::None, 2.5f}}) {
    Window w;
    ASSERT_TRUE(w.call("set_transition", r.args)) << r.args;
    EXPECT_EQ(w.slide(0).transition.kind, r.kind) << r.args;
    EXPECT_FLOAT_EQ(w.slide(0).transition.duration, r.duration) << r.args;
  }
  Window all(3);
  ASSERT_TRUE(all.call("set_transition", R"({"slide":0,"type":"zoom"})"));
  for (const Slide& s : all.deck().slides) EXPECT_EQ(s.transition.kind, TransitionKind::Zoom);
  EXPECT_EQ(all.undo_depth(), 1u) << "one step for every slide";
}

// Words are trimmed and compared without case. Text, background and accent words give theme slots,
// so they follow a later change of design, while white, black and hex values are fixed colours. An
// unknown word or a number gives no colour, and the calling tool decides what that means.
TEST(LumivoCloudExecutor, ColourWords) {
  struct Row {
    json value;
    std::optional<Color> color;
  };
  for (const Row& r : {Row{"Weiß", Color::rgb(255, 255, 255)}, Row{" white ", Color::rgb(255, 255, 255)},
                       Row{"SCHWARZ", Color::rgb(0, 0, 0)}, Row{"Text", Color::theme(Slot::Dk1)},
                       Row{"background", Color::theme(Slot::Lt1)}, Row{"accent6", Color::theme(Slot::Accent6)},
                       Row{"#3b6e9c", Color::rgb(0x3b, 0x6e, 0x9c)}, Row{"#3B6E9C", Color::rgb(0x3b, 0x6e, 0x9c)},
                       Row{"lila", std::nullopt}, Row{12, std::nullopt}})
    EXPECT_EQ(ai_color(r.value), r.color) << r.value.dump();
}

// Cached pictures were drawn with the old theme colours, so a design change has to drop them. The
// last call names a design that does not exist and must fail.
TEST(LumivoCloudExecutor, DesignEmptiesThePictureCache) {
  Window w;
  ASSERT_TRUE(w.call("set_design", R"({"name":"nacht"})"));
  EXPECT_EQ(w.deck().theme.name, "Nacht");
  EXPECT_EQ(w.host.pictures_forgotten, 1);
  EXPECT_FALSE(w.call("set_design", R"({"name":"TalvoTalvoTalvoTalvo"})"));
}

// The two-digit hex pairs become the red, green and blue values, and the three slides share one
// undo step.
TEST(LumivoCloudExecutor, BackgroundOfAllSlides) {
  Window w(3);
  ASSERT_TRUE(w.call("set_background", R"({"slide":0,"color":"#102030"})"));
  for (const Slide& s : w.deck().slides) EXPECT_EQ(s.background, Fill::solid(Color::rgb(0x10, 0x20, 0x30)));
  EXPECT_EQ(w.undo_depth(), 1u);
}

// An open text edit and a selection belong to the slide being left, so both must end when the view
// changes.
TEST(LumivoCloudExecutor, GoToSlideEndsTextEditing) {
  Window w(2);
  w.s.text_edit = lumivo_edit::TextEditState{};
  w.s.selection = {5};
  ASSERT_TRUE(w.call("go_to_slide", R"({"slide":2})"));
  EXPECT_EQ(w.s.current_slide, 1u);
  EXPECT_FALSE(w.s.text_edit);
  EXPECT_TRUE(w.s.selection.empty());
}

// Keyed snapshots with the same key normally join into one step, as when a slider is dragged. The
// tool call in between has to break that chain in both directions, so the depth goes 1, 2, 3.
// Otherwise one undo would take back the user's change and the tool's together.
TEST(LumivoCloudExecutor, AnAiEditNeverMergesIntoAKeyedEdit) {
  Window w;
  lumivo_edit::push_undo_snapshot_keyed(w.s, lumivo_edit::undo_key("slider"));
  ASSERT_TRUE(w.call("set_notes", R"({"slide":1,"text":"a"})"));
  EXPECT_EQ(w.undo_depth(), 2u);
  lumivo_edit::push_undo_snapshot_keyed(w.s, lumivo_edit::undo_key("slider"));
  EXPECT_EQ(w.undo_depth(), 3u) << "the user's next keyed edit starts its own step";
}

// clamp_position() counts from 1, so 0 becomes 1 and 9 of 5 becomes 5. number_arg() takes negative
// numbers but no numeric strings.
TEST(LumivoCloudExecutor, Readers) {
  EXPECT_EQ(clamp_position(0, 5), 1u);
  EXPECT_EQ(clamp_position(9, 5), 5u);
  EXPECT_TRUE(is_line_preset("straightConnector1"));
  EXPECT_FALSE(is_line_preset("Line"));
  EXPECT_EQ(number_arg(json::parse(R"({"x":-3})"), "x"), -3.0f);
  EXPECT_EQ(number_arg(json::parse(R"({"x":"3"})"), "x"), std::nullopt);
  // The largest 64-bit unsigned value must come through unchanged. A detour through a signed
  // integer or a double would alter it.
  EXPECT_EQ(*platform::json::count_member(json::parse(R"({"slide":18446744073709551615})"), "slide"),
            18446744073709551615ull);
}

}  // namespace
}  // namespace lumivo_cloud
