// The comment card's action row in the inspector's Document tab.

#include <gtest/gtest.h>

#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

namespace lm = lumivo_model;

// Marking a comment done and deleting it right after are two undo steps,
// though both follow a typed word's keyed step within its 1.5 s.
TEST(LumivoCommentActions, DoneThenDeleteAreTwoUndoSteps) {
  test::UiWindow w;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
  w.app->clock = [&] { return now; };
  auto& comments = lumivo_edit::current_slide(*w.app).comments;
  comments.push_back({"Ana", "Bitte prüfen", 0, 0, "2026-03-01T10:00:00Z", {}, false});
  comments.push_back({"Ben", "Zweiter", 0, 0, "2026-03-02T10:00:00Z", {}, false});
  w.app->prefs.inspector = lumivo_edit::InspectorTab::Document;
  w.frames(3);
  w.app->doc.undo_stack.clear();
  // A keyed step just before: the actions must not merge into it.
  lumivo_edit::push_undo_snapshot_keyed(*w.app, lumivo_edit::undo_key("comment"));
  ASSERT_EQ(w.app->doc.undo_stack.size(), 1u);

  ASSERT_TRUE(w.click(gui::Role::Button, "Erledigt"));
  w.frames(1);
  EXPECT_TRUE(lumivo_edit::current_slide(*w.app).comments[0].done);
  EXPECT_TRUE(w.find(gui::Role::Button, "Wieder öffnen"));
  ASSERT_EQ(w.app->doc.undo_stack.size(), 2u);

  ASSERT_TRUE(w.click(gui::Role::Button, "Kommentar löschen"));
  ASSERT_EQ(lumivo_edit::current_slide(*w.app).comments.size(), 1u);
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).comments[0].author, "Ben") << "the next one moved up";
  ASSERT_EQ(w.app->doc.undo_stack.size(), 3u);

  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  ASSERT_EQ(lumivo_edit::current_slide(*w.app).comments.size(), 2u);
  EXPECT_TRUE(lumivo_edit::current_slide(*w.app).comments[0].done) << "back, and still done";
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  EXPECT_FALSE(lumivo_edit::current_slide(*w.app).comments[0].done);
}

}  // namespace
}  // namespace lumivo_ui
