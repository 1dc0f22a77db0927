/*
 * Drives the selection pane of a test window: its order of entries, hiding and showing, selecting,
 * layer arrows and renaming. The fixture replaces the first slide's shapes with known ones, opens
 * the pane and runs frames so that its rows can be found by name. The tests then click those rows
 * and read the result from the document, the selection and the undo stack.
 */
#include "lumivo/app/pane.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/edit/walkers.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
using test::Window;

// All rectangles share the same place and size, which does no harm because the tests click rows in
// the pane and not shapes on the canvas.
lumivo_model::Shape rect(std::uint64_t id, std::string name) {
  return lumivo_edit::new_shape(std::move(name), id, {10, 10, 100, 50},
                                lumivo_model::Kind{lumivo_model::Kind::Geom{"rect", {}}});
}

// A window showing the pane over a slide with two rectangles and a group.
struct PaneWindow : Window {
  PaneWindow() : Window({}, std::nullopt, false) {
    frames(1);
    // Shapes are stored from back to front, so the one added last, 104, is the pane's first entry.
    // Shape 103 lies inside the group and gets no entry of its own: four shapes give three
    // entries.
    auto& shapes = app->doc.deck.slides[0].shapes;
    shapes.clear();
    shapes.push_back(rect(101, "Rechteck 3"));
    auto group = lumivo_edit::new_shape("Gruppe 1", 102, {}, lumivo_model::Kind{lumivo_model::Kind::Group{{rect(103, "Innen")}}});
    shapes.push_back(std::move(group));
    shapes.push_back(rect(104, "Titel"));
    app->selection_pane_open = true;
    frames(2);
  }
  std::string name_of(std::uint64_t id) { return app->doc.deck.slides[0].find_shape(id)->name; }
};

TEST(LumivoSelectionPane, EntriesTopmostFirstGroupsOnceAndTheLastSlideForAnIndexPastTheEnd) {
  PaneWindow w;
  const auto entries = pane_entries(*w.app);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].id, 104u);
  EXPECT_EQ(entries[1].name, "Gruppe 1");
  EXPECT_EQ(entries[2].id, 101u);
  w.app->current_slide = 7;
  EXPECT_EQ(pane_entries(*w.app), entries);
  EXPECT_TRUE(w.find(gui::Role::Button, "Rechteck 3"));
  EXPECT_TRUE(w.find(gui::Role::Label, "Auswahl"));
}

TEST(LumivoSelectionPane, HideAllIsOneUndoStepAndEndsEditing) {
  PaneWindow w;
  // Shape 104 is both selected and in text editing, so hiding it has to end both states.
  w.app->selection = {104};
  lumivo_edit::TextEditState edit;
  edit.shape_id = 104;
  w.app->text_edit = edit;
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Alle ausblenden"));
  w.frames(3);
  for (const auto& s : w.app->doc.deck.slides[0].shapes) EXPECT_TRUE(s.hidden);
  EXPECT_TRUE(w.app->selection.empty());
  EXPECT_FALSE(w.app->text_edit);
  // Three shapes were hidden, yet a single undo has to bring them all back.
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  for (const auto& s : w.app->doc.deck.slides[0].shapes) EXPECT_FALSE(s.hidden);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Alle ausblenden"));
  w.frames(3);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Alle anzeigen"));
  w.frames(3);
  for (const auto& s : w.app->doc.deck.slides[0].shapes) EXPECT_FALSE(s.hidden);
}

TEST(LumivoSelectionPane, EyeTogglesAndClicksSelect) {
  PaneWindow w;
  w.app->selection = {101};
  // The eye's accessible name is the action followed by the shape's name, which keeps it apart
  // from the button that selects the row.
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Ausblenden Rechteck 3"));
  w.frames(3);
  EXPECT_TRUE(w.app->doc.deck.slides[0].find_shape(101)->hidden);
  EXPECT_TRUE(w.app->selection.empty());
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Rechteck 3"));
  w.frames(3);
  EXPECT_TRUE(w.app->selection.empty()) << "a hidden shape's name selects nothing";
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Titel"));
  w.frames(3);
  EXPECT_EQ(w.app->selection, lumivo_edit::ShapeSelection{104});
}

// The arrows move the selection a layer back and forth, each its own
// command; "Schließen" closes the pane.
TEST(LumivoSelectionPane, ArrowsQueueTheLayerCommandsAndCloseCloses) {
  PaneWindow w;
  std::vector<lumivo_edit::Command> seen;
  for (const char* arrow : {"▲", "▼"}) {
    auto node = w.find(gui::Role::Button, arrow);
    ASSERT_TRUE(node && node->rect) << arrow;
    w.app->pending.clear();
    w.hb->click(gui::kRootViewport, node->rect->center());
    for (int i = 0; i < 3; ++i) {
      w.frames(1);
      // Takes the commands out after each single frame, before the next one can run them. The
      // layers therefore stay as they are and only the queued commands are compared.
      for (auto& c : std::exchange(w.app->pending, {})) seen.push_back(c);
    }
  }
  EXPECT_EQ(seen, (std::vector<lumivo_edit::Command>{lumivo_edit::Command::plain(code::kForward),
                                                     lumivo_edit::Command::plain(code::kBackward)}));
  // The pane's, beside its arrows (the window's own button has the name too).
  const auto up = w.find(gui::Role::Button, "▲");
  // Two buttons share this name. The pane's own is the one whose centre is less than 20 from the
  // arrows in height.
  std::optional<gui::Rect> close;
  for (const auto& n : w.access().nodes())
    if (n.role == gui::Role::Button && n.name == "Schließen" && n.rect &&
        std::abs(n.rect->center().y - up->rect->center().y) < 20)
      close = n.rect;
  ASSERT_TRUE(close);
  w.hb->click(gui::kRootViewport, close->center());
  w.frames(2);
  EXPECT_FALSE(w.app->selection_pane_open);
}

TEST(LumivoSelectionPane, RenamingToSpacesOrWithEscapeKeepsTheName) {
  struct Case {
    std::string typed;
    gui::Key end;
    std::string expect;
  } cases[] = {{"   ", gui::Key::Enter, "Titel"}, {"Neu", gui::Key::Escape, "Titel"}, {"  Logo ", gui::Key::Enter, "Logo"}};
  for (const auto& c : cases) {
    // A new window for each case, since a successful rename would change the name the next case
    // looks for.
    PaneWindow w;
    ASSERT_TRUE(w.click_on(gui::Role::Button, "Titel"));
    w.frames(3);
    // The last argument is the click count: a double click on the row starts renaming.
    ASSERT_TRUE(w.click_on(gui::Role::Button, "Titel", 2));
    w.frames(3);
    ASSERT_TRUE(w.app->pane_rename) << c.typed;
    // Writes straight into the rename buffer in place of typing. Spaces at the ends are cut on
    // Enter, so "  Logo " becomes "Logo", while "   " leaves nothing and the old name stays.
    // Escape drops the text whatever it is.
    w.app->pane_rename->second = c.typed;
    w.key(c.end);
    w.frames(2);
    EXPECT_FALSE(w.app->pane_rename);
    EXPECT_EQ(w.name_of(104), c.expect) << "typed '" << c.typed << "'";
  }
}

TEST(LumivoSelectionPane, DefaultNamesAreTranslatedWithTheirNumber) {
  PaneWindow w;
  // Switched after the pane is already open, so the names have to be translated as it is drawn.
  // German must be set again at the end, because the language outlives the window.
  set_ui_language(kEnglish);
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Button, "Rectangle 3"));
  EXPECT_TRUE(w.find(gui::Role::Button, "Show All"));
  set_ui_language(kGerman);
}

}  // namespace
}  // namespace lumivo_app
