/*
 * Checks the dialogs at three levels: committing a filled dialog record without drawing it, the
 * find and replace steps and the function filter as plain calls, and finally keys and clicks in a
 * drawn window. commit_dialog_record takes the record by reference, and its outcome says whether
 * the dialog stays open. A refusal is reported either in the record's own status or as a message
 * box in the outcome, depending on the dialog. Most expectations are German texts, so a Language
 * object is set up before the window.
 */
#include "tabrix/ui/dialogs.hpp"

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

namespace dlg = tabrix_app::dialog;
using test::Language;
using test::UiWindow;

TEST(DialogCommit, GoalSeekMessages) {
  Language german(0);
  UiWindow w;
  w.put("A1", "2");
  w.put("B1", "=A1*3");
  w.put("C1", "=A1+1");
  struct Case {
    const char* target;
    const char* value;
    const char* changing;
    bool closes;
    const char* message;
  };
  // The cases share one window, so the refused ones must leave the sheet as it is; the one that
  // succeeds comes last because it changes A1. It also shows that blanks, lower case and dollar
  // signs are accepted in cell addresses.
  const Case cases[] = {
      {"B", "12", "A1", false, "Bitte Zellen wie B7 angeben."},
      {"B1", "zwölf", "A1", false, "Der Zielwert ist keine Zahl."},
      {"B1", "12", "C1", false,
       "Die veränderbare Zelle enthält eine Formel. Bitte geben Sie eine Zelle mit einem Wert an."},
      {" b1 ", "12", "$A$1", true, ""},
  };
  for (const Case& c : cases) {
    SheetDialog d = dlg::GoalSeek{c.target, c.value, c.changing, ""};
    const CommitOutcome out = commit_dialog_record(*w.app, d);
    EXPECT_EQ(out.keep_open, !c.closes) << c.message;
    EXPECT_EQ(std::get<dlg::GoalSeek>(d).status, c.message);
  }
  // B1 is A1*3, so a target of 12 needs A1 = 4. The search is numeric, hence the tolerance.
  EXPECT_NEAR(w.app->doc.value_at(0, 0).as_number(), 4, 1e-9);
  EXPECT_TRUE(w.app->doc.sheet().content_at(0, 2).formula()) << "the formula cell was never overwritten";
}

TEST(DialogCommit, DefinedNames) {
  // Names that read as a cell reference are refused in both notations: A1, but also R1C1, RC, R12
  // and a lone R or C in either case. "Rate" passes, as starting with R is not enough to be
  // refused.
  const std::pair<const char*, bool> names[] = {{"A1", false},         {"a b", false}, {"1abc", false},
                                                {".x", false},         {"R1C1", false}, {"r", false},
                                                {"C", false},          {"RC", false},  {"R12", false},
                                                {"Umsatz_2024", true}, {"x.y", true},  {"Straße", true},
                                                {"Rate", true},        {"", false}};
  for (const auto& [name, ok] : names) EXPECT_EQ(valid_defined_name(name), ok) << name;
  Language german(0);
  UiWindow w;
  SheetDialog d = dlg::DefineName{"Umsatz_2024", "=Blatt1!$A$1:$B$3"};
  EXPECT_FALSE(commit_dialog_record(*w.app, d).keep_open);
  ASSERT_EQ(w.app->doc.workbook.names.size(), 1u);
  d = dlg::DefineName{"A1", "=$A$1"};
  const CommitOutcome refused = commit_dialog_record(*w.app, d);
  EXPECT_TRUE(refused.keep_open);
  ASSERT_TRUE(refused.message_box);
  // The pair holds the message first and the box's title second.
  EXPECT_EQ(refused.message_box->second, "Namen definieren");
  // The name itself is valid here, so the refusal can come only from the reference.
  d = dlg::DefineName{"Gut", "=((("};
  EXPECT_TRUE(commit_dialog_record(*w.app, d).keep_open) << "the reference must parse";
}

TEST(DialogCommit, ValidationLists) {
  Language german(0);
  auto items = [](std::size_t n) {
    std::string s;
    // Letters start again at "a" after 26 items, so the expected count of 128 also shows that
    // repeated items are kept.
    for (std::size_t i = 0; i < n; ++i) s += (i ? ";" : "") + std::string(1, char('a' + i % 26));
    return s;
  };
  struct Case {
    std::string text;
    bool closes;
    std::size_t count;
    const char* why;
  };
  // Each item counts one more than its length: 128 items give 128 * 2 = 256 and pass, 129 give 258
  // and are refused. A range source is stored as a validation with no items of its own.
  const Case cases[] = {
      {items(128), true, 128, "128 one-character items make 256"},
      {items(129), false, 0, "129 make 258"},
      {"Offen;;Erledigt", true, 2, "the empty piece gives no item"},
      {"a,b", false, 0, "a comma"},
      {"=$A$1:$A$9", true, 0, "a range source"},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that the validations found belong to this case alone.
    UiWindow w;
    SheetDialog d = dlg::ValidationList{c.text, ""};
    EXPECT_EQ(commit_dialog_record(*w.app, d).keep_open, !c.closes) << c.why;
    const auto& v = w.app->doc.sheet().validations;
    if (c.closes) {
      ASSERT_EQ(v.size(), 1u) << c.why;
      EXPECT_EQ(v[0].items.size(), c.count) << c.why;
    } else {
      EXPECT_TRUE(v.empty()) << c.why;
      EXPECT_FALSE(std::get<dlg::ValidationList>(d).status.empty()) << c.why;
    }
  }
  // The empty piece still counts one towards the length: 127 items and an
  // empty piece between two of them make 256.
  EXPECT_EQ(list_items_from_text(" a ; ;b").size(), 2u);
}

TEST(DialogCommit, TopNFromZeroNegativeAndFraction) {
  Language german(0);
  // Numbers out of range are raised to 1 instead of being refused, and a fraction is cut off, not
  // rounded: "2,9" gives 2. The comma is the German decimal sign.
  const std::pair<const char*, std::uint32_t> cases[] = {{"0", 1}, {"-3", 1}, {"2,9", 2}};
  for (const auto& [text, n] : cases) {
    UiWindow w;
    dlg::ConditionalRule rule;
    rule.rule = 5;
    rule.first = text;
    SheetDialog d = rule;
    EXPECT_FALSE(commit_dialog_record(*w.app, d).keep_open);
    ASSERT_EQ(w.app->doc.sheet().conditional_formats.size(), 1u);
    const auto* top = std::get_if<tabrix_kern::cond::Top10>(&w.app->doc.sheet().conditional_formats[0].kind);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->rank, n) << text;
  }
  UiWindow w;
  dlg::ConditionalRule rule;
  rule.rule = 0;
  // Text that is no number is refused, in contrast to the numbers below 1 above.
  rule.first = "viel";
  SheetDialog d = rule;
  const CommitOutcome out = commit_dialog_record(*w.app, d);
  EXPECT_TRUE(out.keep_open);
  ASSERT_TRUE(out.message_box);
  EXPECT_EQ(out.message_box->first, "Bitte geben Sie eine Zahl ein.");
}

TEST(DialogCommit, TextToColumnsOnAnEmptySheetsColumn) {
  Language german(0);
  UiWindow w;
  // Column C from the first row to the last, with no content in it. The commit must still succeed
  // and leave exactly one undo step.
  w.app->doc.selection = {0, 2, tabrix_app::kLastRow, 2};
  SheetDialog d = dlg::SplitText{};
  EXPECT_FALSE(commit_dialog_record(*w.app, d).keep_open);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u) << "acts on the top-left cell alone";
}

TEST(DialogCommit, FunctionInsertWithAndWithoutAnOpenEditor) {
  Language german(0);
  UiWindow w;
  dlg::FunctionBrowser f;
  SheetDialog d = f;
  EXPECT_TRUE(commit_dialog_record(*w.app, d).keep_open) << "nothing chosen";
  f.chosen = "SUM";
  d = f;
  EXPECT_FALSE(commit_dialog_record(*w.app, d).keep_open);
  EXPECT_EQ(w.app->cell_edit.text, "=SUMME(");
  // The editor is open from the commit before. Text that starts a formula is continued; the "abc"
  // further down is no formula and is replaced as a whole.
  w.app->cell_edit.text = "=1+";
  f.chosen = "MAX";
  // d holds a copy of f, so a change to f reaches the commit only after this assignment.
  d = f;
  commit_dialog_record(*w.app, d);
  EXPECT_EQ(w.app->cell_edit.text, "=1+MAX(");
  w.app->cell_edit.text = "abc";
  commit_dialog_record(*w.app, d);
  EXPECT_EQ(w.app->cell_edit.text, "=MAX(");
}

TEST(FindReplace, StepsWrapsAndAcrossSheets) {
  Language german(0);
  tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank();
  wb.sheets.push_back(tabrix_kern::Sheet::named("Zwei"));
  UiWindow w(std::move(wb));
  w.put("A1", "Apfel");
  w.put("B2", "apfelbaum");
  w.put("C3", "Apfel", 1);
  dlg::FindReplace d;
  d.search = "apfel";
  // Collects the hits without moving to one: the first step afterwards goes to the first hit, so
  // the third step reaches the third. The search ignores case and also matches inside a longer
  // text, hence "apfelbaum".
  find_again(*w.app, d);
  ASSERT_EQ(d.hits.size(), 3u);
  step_to_next_hit(*w.app, d);
  step_to_next_hit(*w.app, d);
  step_to_next_hit(*w.app, d);
  EXPECT_EQ(w.app->doc.active_sheet, 1u) << "the third hit is on the other sheet";
  EXPECT_EQ(w.app->doc.selection, tabrix_app::SheetSelection::at(2, 2));
  step_to_next_hit(*w.app, d);
  EXPECT_EQ(w.app->doc.active_sheet, 0u) << "wraps to the first";
  // Options keep the position; whole cell narrows.
  d.whole_cell = true;
  find_again(*w.app, d);
  // "apfelbaum" drops out because it only contains the word; the two "Apfel" cells remain, one on
  // each sheet.
  EXPECT_EQ(d.hits.size(), 2u);
  // Four steps were taken, and the index is neither wrapped nor reset by a new search. It can
  // exceed the number of hits, here 4 with two hits, so it must be reduced to the list's size
  // before it is used to pick one.
  EXPECT_EQ(d.hit_index, 4u);
}

TEST(FindReplace, ReplaceOnANonHitOnlyStepsAndWrapsAfterReplacing) {
  Language german(0);
  UiWindow w;
  w.put("A1", "rot");
  w.put("A2", "rot");
  dlg::FindReplace d;
  d.search = "rot";
  d.replacement = "blau";
  find_again(*w.app, d);
  // F6 is empty and no hit, so the first replace only selects a hit and leaves the undo stack
  // empty.
  w.app->doc.selection = tabrix_app::SheetSelection::at(5, 5);
  replace_current(*w.app, d);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 0u) << "the cursor cell was no hit";
  EXPECT_EQ(w.app->doc.selection, tabrix_app::SheetSelection::at(0, 0));
  w.app->doc.selection = tabrix_app::SheetSelection::at(1, 0);
  replace_current(*w.app, d);
  EXPECT_EQ(d.status, "1 Zellen ersetzt.");
  // Replacing A2 rebuilds the list, leaving A1 alone. No hit follows A2, so the selection wraps
  // back to A1.
  ASSERT_EQ(d.hits.size(), 1u);
  EXPECT_EQ(w.app->doc.selection, tabrix_app::SheetSelection::at(0, 0)) << "on to the first hit of the new list";
}

TEST(FindReplace, FormulasFoundByTheirValueAreNotRewritten) {
  Language german(0);
  UiWindow w;
  for (int r = 1; r <= 5; ++r) w.put(("A" + std::to_string(r)).c_str(), "1");
  // Five ones add up to 5, so B1 shows the searched text although no constant in it does.
  w.put("B1", "=SUM(A1:A5)");
  w.put("C1", "5");
  dlg::FindReplace d;
  d.search = "5";
  d.replacement = "6";
  find_again(*w.app, d);
  ASSERT_EQ(d.hits.size(), 2u) << "the formula's result 5 and the constant";
  replace_all_hits(*w.app, d);
  // The stored formula text has no leading equals sign and keeps the English function name.
  EXPECT_EQ(std::string(w.app->doc.sheet().content_at(0, 1).formula()->text().view()), "SUM(A1:A5)");
  EXPECT_EQ(w.app->doc.value_at(0, 2).as_number(), 6);
  EXPECT_EQ(d.status, "1 Zellen ersetzt.");
  // With "In Formeln" the formula text is what is searched and replaced.
  d.in_formulas = true;
  find_again(*w.app, d);
  // Only B1 is left: its text contains "A5", while C1 became 6 in the replacement before.
  ASSERT_EQ(d.hits.size(), 1u);
  replace_all_hits(*w.app, d);
  EXPECT_EQ(std::string(w.app->doc.sheet().content_at(0, 1).formula()->text().view()), "SUM(A1:A6)");
}

TEST(FunctionBrowser, Filter) {
  const auto table = tabrix_kern::function_help_table();
  const auto upper = function_list_filter(table, 0, "SUM", false);
  // The filter expects its search word in upper case already; the caller converts it.
  const auto lower = function_list_filter(table, 0, tabrix_kern::upper_full("sum"), false);
  EXPECT_EQ(upper, lower);
  EXPECT_FALSE(upper.empty());
  // Category 0 stands for all categories, and an empty word matches every entry. The filter does
  // not apply kFunctionListCap, which is smaller than the table.
  EXPECT_EQ(function_list_filter(table, 0, "", true).size(), table.size());
  // A word only in the German descriptions finds nothing in English.
  EXPECT_FALSE(function_list_filter(table, 0, "ABSOLUTWERT", true).empty());
  EXPECT_TRUE(function_list_filter(table, 0, "ABSOLUTWERT", false).empty());
  // Category k holds the entries of code k - 1.
  for (const auto* e : function_list_filter(table, 7, "", true)) EXPECT_EQ(e->category, 6);
  EXPECT_GT(table.size(), kFunctionListCap);
}

TEST(DialogWindow, EscapeAndTheActionInOneFrame) {
  Language german(0);
  UiWindow w;
  // The comma makes the commit refuse this text, which the test needs: an accepted list would
  // close the dialog whatever Escape did.
  w.app->dialog = dlg::ValidationList{"a,b", ""};
  w.frames(3);
  auto confirm = w.node(gui::Role::Button, "Übernehmen");
  ASSERT_TRUE(confirm);
  // Press Escape and click the action in the same frame: the refused input keeps it open.
  w.hb->move_pointer(gui::kRootViewport, confirm->rect->center());
  w.frames();
  // The press gets a frame of its own. The click completes with the release, which is pushed later
  // to fall into the same frame as Escape.
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{confirm->rect->center(), gui::PointerButton::Primary, true, 1, {}});
  w.frames();
  // (The window's queue gives a key and a click frames of their own; the
  // program's own held-back input is put in front of a frame as it is.)
  w.app->deferred_events.push_back(gui::KeyEvent{gui::Key::Escape, std::nullopt, true, false, {}});
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{confirm->rect->center(), gui::PointerButton::Primary, false, 1, {}});
  w.frames();
  EXPECT_TRUE(w.app->dialog) << "refused, so it stays";
  // Enter in a dialog without action does nothing; Escape closes.
  w.app->dialog = dlg::FindReplace{};
  w.frames(2);
  w.key(gui::Key::Enter);
  EXPECT_TRUE(w.app->dialog);
  w.key(gui::Key::Escape);
  EXPECT_FALSE(w.app->dialog);
  // Its field's focus went with it: the sheet's shortcuts work again.
  EXPECT_FALSE(gui::any_text_input_has_focus(*w.ctx));
  // Ctrl+K opens the link dialog, which shows that the closed dialog no longer holds the keyboard.
  w.key(gui::Key::K, gui::Modifiers{.ctrl = true, .command = true});
  w.frames();
  EXPECT_TRUE(w.app->dialog && std::holds_alternative<dlg::Link>(*w.app->dialog));
}

}  // namespace
}  // namespace tabrix_ui
