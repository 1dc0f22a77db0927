/*
 * Checks the command search in two ways. The first tests call search_hits directly and compare
 * ids, labels and order; the later ones type into the field with id "command-search" in a test
 * window and read what the app did. A Language object comes first in each test, because matching
 * and labels depend on the interface language. In the window tests a focus request, typed text or
 * a click takes effect through drawn frames, so frames() runs between the steps.
 */
#include "tabrix/ui/command_search.hpp"

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"

#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;

std::vector<std::string> ids(const std::vector<SearchHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.id);
  return out;
}

bool has(const std::vector<SearchHit>& hits, std::string_view id) {
  for (const auto& h : hits)
    if (h.id == id) return true;
  return false;
}

TEST(CommandSearch, Queries) {
  Language german(0);
  {
    // Blanks around the query are ignored, so this finds the same as "Fett".
    const auto hits = search_hits("  Fett ");
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].id, "format.bold");
    EXPECT_EQ(hits[0].label, "Fett  \u00B7  Format");
  }
  {
    const auto hits = search_hits("werte");
    EXPECT_EQ(hits[0].id, "edit.paste_values");
    EXPECT_EQ(hits[0].label, "Werte  \u00B7  Bearbeiten \u203A Inhalte einfügen");
    for (std::string_view id : {"rule.duplicates", "rule.dialog.5", "rule.dialog.6"}) EXPECT_TRUE(has(hits, id)) << id;
    const std::vector<std::string> all = ids(hits);
    // A command reached both by its label and by a keyword must be listed once, which has() alone
    // could not show.
    EXPECT_EQ(std::count(all.begin(), all.end(), "edit.paste_values"), 1) << "keyword row 18 adds none";
  }
  {
    // An English word finds the command under German too, although the label shown has no "freeze"
    // in it.
    const auto hits = search_hits("freeze");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].id, "view.freeze_here");
    EXPECT_EQ(hits[0].label, "Fenster fixieren  \u00B7  Tabelle");
  }
  {
    const auto hits = search_hits("summe");
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0].id, "formula.sum");
    EXPECT_EQ(hits[0].label, "formula.sum");
    EXPECT_TRUE(has(hits, "fn.SUM"));
    // The position of fn.SUM among the hits is left open, so the loop looks it up; the has() check
    // before it keeps the loop from passing without a match.
    for (const auto& h : hits)
      if (h.id == "fn.SUM") { EXPECT_EQ(h.label, "Funktion SUMME einfügen"); }
  }
  EXPECT_TRUE(search_hits("").empty());
  // A query of blanks counts as empty and gives no hits, not the full list.
  EXPECT_TRUE(search_hits("   ").empty());
}

TEST(CommandSearch, EnglishNamesUnderEnglish) {
  Language english(1);
  const auto hits = search_hits("sum");
  bool found = false;
  for (const auto& h : hits)
    if (h.id == "fn.SUM") {
      found = true;
      EXPECT_EQ(h.label, tabrix_app::translate_ui_fmt("Funktion {} einfügen", "SUM"));
    }
  EXPECT_TRUE(found);
}

TEST(CommandSearch, TwelveHitsAtMostMenusFirst) {
  Language german(0);
  const auto hits = search_hits("e");
  ASSERT_EQ(hits.size(), kMaxSearchHits);
  // Menu commands rank before functions, so the cap cuts off functions first.
  EXPECT_FALSE(hits[0].id.starts_with("fn."));
}

TEST(CommandSearch, EnterRunsTheFirstHitAndClearsTheField) {
  Language german(0);
  test::UiWindow w;
  w.frames(3);
  gui::focus_text_input(*w.ctx, "command-search");
  w.frames();
  w.type("Fett");
  w.frames(2);
  EXPECT_TRUE(w.node(gui::Role::Button, "Fett  \u00B7  Format")) << "the list shows";
  w.key(gui::Key::Enter);
  EXPECT_EQ(w.ran, std::vector<std::string>{"format.bold"});
  EXPECT_TRUE(w.app->command_search.empty());
  // Enter with no hits does nothing; Escape clears.
  gui::focus_text_input(*w.ctx, "command-search");
  w.frames();
  w.type("zzzzqqq");
  w.key(gui::Key::Enter);
  // Still the one entry from the first Enter: ran keeps growing over the whole test.
  EXPECT_EQ(w.ran.size(), 1u);
  gui::focus_text_input(*w.ctx, "command-search");
  w.frames();
  // Enter without a hit leaves the typed text in place, unlike Enter that runs a command.
  EXPECT_EQ(w.app->command_search, "zzzzqqq");
  w.key(gui::Key::Escape);
  EXPECT_TRUE(w.app->command_search.empty());
}

TEST(CommandSearch, AltQFocusesTheFieldWithoutTypingQ) {
  Language german(0);
  test::UiWindow w;
  w.frames(3);
  const gui::Modifiers alt{.alt = true};
  // The key's text in the same frame as the key.
  w.hb->push(gui::kRootViewport, gui::KeyEvent{gui::Key::Q, std::nullopt, true, false, alt});
  w.hb->push(gui::kRootViewport, gui::TextEvent{"q"});
  w.hb->push(gui::kRootViewport, gui::KeyEvent{gui::Key::Q, std::nullopt, false, false, alt});
  w.frames();
  EXPECT_TRUE(gui::text_input_has_focus(*w.ctx, "command-search"));
  w.type("summe");
  EXPECT_EQ(w.app->command_search, "summe");
  // Empties the field so that the second half starts from nothing.
  w.key(gui::Key::Escape);
  // The text a frame later; a new key press after it keeps its own text.
  w.key(gui::Key::Q, alt);
  EXPECT_TRUE(gui::text_input_has_focus(*w.ctx, "command-search"));
  w.type("q");
  EXPECT_EQ(w.app->command_search, "");
  // A fresh key press ends the wait for the late "q", so its text must arrive.
  w.hb->push(gui::kRootViewport, gui::KeyEvent{gui::Key::S, std::nullopt, true, false, {}});
  w.hb->push(gui::kRootViewport, gui::TextEvent{"s"});
  w.frames();
  EXPECT_EQ(w.app->command_search, "s");
}

TEST(CommandSearch, AClickInTheListRunsItsCommand) {
  Language german(0);
  test::UiWindow w;
  w.frames(3);
  gui::focus_text_input(*w.ctx, "command-search");
  w.frames();
  w.type("summe");
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::Button, "Funktion SUMME einfügen"));
  w.frames(2);
  // Function hits bypass the command runner and open the cell editor with the call begun in the
  // interface language.
  EXPECT_TRUE(w.ran.empty()) << "a function starts a formula instead";
  EXPECT_TRUE(w.app->cell_edit.open());
  EXPECT_EQ(w.app->cell_edit.text, "=SUMME(");
}

}  // namespace
}  // namespace tabrix_ui
