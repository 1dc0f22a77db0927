// The title row: its geometry as numbers, the save state, and the search
// field driven like a user drives it.

#include "vantrel/app/title_row.hpp"

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/tests/harness.hpp"

namespace vantrel_app {
namespace {

using test::Window;

// Centred means the middle of the row less half the title: 500 - 50 = 450. A box at 500 allows
// only 500 - 12 - 100 = 388. A state of 40 takes its width and 8 more, giving 340. In the fourth
// row the same sum gives 80, so the lower limit of 106 applies.
TEST(VantrelTitleX, CentredUntilTheSearchBoxPushesItLeft) {
  struct Row {
    float left, right, search, title, state, x;
    const char* why;
  };
  const Row rows[] = {
      {0, 1000, 700, 100, 0, 450, "centred"},
      {0, 1000, 500, 100, 0, 388, "ends 12 before the search box"},
      {0, 1000, 500, 100, 40, 340, "title and state end 12 before the box"},
      {0, 1000, 300, 150, 50, 106, "never left of x + 106"},
      {400, 1200, 900, 80, 0, 760, "a row that starts where the menus end"},
  };
  for (const auto& r : rows) EXPECT_FLOAT_EQ(title_x(r.left, r.right, r.search, r.title, r.state), r.x) << r.why;
}

// The flag is whether there is a cloud; with it the box starts 166 further left, at 702 instead of
// 868. The highlight stops at both ends instead of wrapping, and with no rows it is 0, even from a
// position that no longer exists.
TEST(VantrelTitleRowGeometry, SearchBoxAndHighlight) {
  EXPECT_FLOAT_EQ(search_box_left(1182, false), 868);
  EXPECT_FLOAT_EQ(search_box_left(1182, false) - search_box_left(1182, true), 166);
  EXPECT_EQ(move_highlight(0, 4, true), 1u);
  EXPECT_EQ(move_highlight(3, 4, true), 3u) << "Down on the last row stays";
  EXPECT_EQ(move_highlight(0, 4, false), 0u) << "Up on the first row stays";
  EXPECT_EQ(move_highlight(2, 4, false), 1u);
  EXPECT_EQ(move_highlight(5, 0, true), 0u);
}

// Running jobs count only for a linked document with a cloud: three jobs without a link still show
// "Edited", and two jobs without a cloud show "Saved in Talvo". Where they count, "Saving…" comes
// before "Edited".
TEST(VantrelSaveState, Table) {
  struct Row {
    bool linked, cloud;
    std::size_t jobs;
    bool dirty;
    std::string_view key;
  };
  const Row rows[] = {
      {false, false, 0, false, ""},        {false, false, 0, true, "Edited"},
      {false, true, 3, true, "Edited"},    {true, true, 0, false, "Saved in Talvo"},
      {true, true, 1, true, "Saving…"},    {true, true, 0, true, "Edited"},
      {true, false, 2, false, "Saved in Talvo"},
  };
  for (const auto& r : rows) EXPECT_EQ(save_state_key(r.linked, r.cloud, r.jobs, r.dirty), r.key);
  EXPECT_EQ(theme_index("white"), 1) << "white shows as light";
  EXPECT_EQ(theme_index("light"), 1);
  EXPECT_EQ(theme_index("dark"), 2);
  EXPECT_EQ(theme_index("system"), 0);
  // Names are compared with their case, and an unknown one falls back to the index of "system".
  EXPECT_EQ(theme_index("Dark"), 0);
}

// Only the last extension is taken off the name, so "Bericht.final.docx" shows as "Bericht.final".
TEST(VantrelTitleRow, NameAndStateAsShown) {
  Window w;
  w.app->editor.path = w.dir / "Bericht.final.docx";
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "Bericht.final"));
  EXPECT_FALSE(w.find(gui::Role::Label, "Edited"));
  w.type("x");
  EXPECT_TRUE(w.find(gui::Role::Label, "Edited"));

  // The document is still dirty from the typed "x", so this checks that a running job outranks
  // "Edited" on screen as well.
  auto cloud = w.with_cloud();
  w.app->cloud_link = CloudLink{"f1", 1};
  cloud->jobs = 1;
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "Saving…")) << "also when dirty";
}

// Checks on the drawn row what search_box_left gives as a number: the box keeps its width of 300
// and makes room on its right for the share button, which is there only with a cloud.
TEST(VantrelTitleRow, WithoutCloudStateTheSearchBoxMoves166Right) {
  Window w;
  w.frames(2);
  auto plain = w.find(gui::Role::Panel, "search-box");
  ASSERT_TRUE(plain && plain->rect);
  EXPECT_FALSE(w.find(gui::Role::Button, "Share with people or chats in your organisation"));
  w.with_cloud();
  w.frames(2);
  auto with_cloud = w.find(gui::Role::Panel, "search-box");
  ASSERT_TRUE(with_cloud && with_cloud->rect);
  EXPECT_FLOAT_EQ(plain->rect->min.x - with_cloud->rect->min.x, 166);
  EXPECT_FLOAT_EQ(plain->rect->width(), 300);
  auto share = w.find(gui::Role::Button, "Share with people or chats in your organisation");
  ASSERT_TRUE(share && share->rect);
  EXPECT_GT(share->rect->min.x, with_cloud->rect->max.x);
}

// The frames after each click let the queued command run before the text is read. One Undo removes
// all of "abc", so the typed letters form a single step.
TEST(VantrelTitleRow, QuickAccessButtonsQueueTheirCommands) {
  Window w;
  w.type("abc");
  ASSERT_EQ(w.app->editor.document.body[0].text(), "abc");
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Undo (Ctrl+Z)"));
  w.frames(2);
  EXPECT_EQ(w.app->editor.document.body[0].text(), "");
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Redo (Ctrl+Shift+Z)"));
  w.frames(2);
  EXPECT_EQ(w.app->editor.document.body[0].text(), "abc");
}

// The text is chosen for its matches: "bo" occurs twice, in "bob" and "bold", and "b" three times.
// The tests below rely on these counts.
struct SearchWindow : Window {
  SearchWindow() {
    type("bob was bold");
    key(gui::Key::F, ctrl());  // Ctrl+F puts the caret into the search field
  }
  // The field's id depends on the viewport it is drawn in; this asks about the one in the main
  // window.
  bool field_has_focus() { return gui::text_input_has_focus(*ctx, search_field_id(gui::kRootViewport)); }
};

// Row 0 of the popup is the document row with the number of matches and the commands follow it, so
// one Down reaches Bold.
TEST(VantrelSearchField, ChoosingACommandRunsItEmptiesTheFieldAndReturnsToThePage) {
  SearchWindow w;
  ASSERT_TRUE(w.field_has_focus());
  w.type("bo");
  EXPECT_EQ(w.app->editor.find_query, "bo");
  EXPECT_EQ(w.app->editor.find_matches.size(), 2u) << "the page marks the matches at once";
  EXPECT_TRUE(w.find(gui::Role::MenuItem, "2 matches"));
  ASSERT_TRUE(w.find(gui::Role::MenuItem, "Bold"));
  EXPECT_EQ(w.app->search_highlight, 0u);
  w.key(gui::Key::ArrowDown);
  EXPECT_EQ(w.app->search_highlight, 1u) << "the first command row";
  w.key(gui::Key::Enter);
  w.frames(2);
  EXPECT_TRUE(w.app->editor.find_query.empty());
  EXPECT_TRUE(w.app->editor.find_matches.empty());
  EXPECT_FALSE(w.field_has_focus()) << "the page has the keys again";
  EXPECT_TRUE(w.app->editor.current_format().bold) << "Bold ran";
  // Typing shows that the keys really go to the page, not only that the field has lost them.
  w.type("!");
  EXPECT_NE(w.app->editor.document.body[0].text().find('!'), std::string::npos);
}

// With two matches, one more Enter must land on the other one and Shift+Enter back on the first.
TEST(VantrelSearchField, EnterOnTheDocumentRowWalksTheMatches) {
  SearchWindow w;
  w.type("bo");
  w.key(gui::Key::Enter);
  ASSERT_TRUE(w.app->editor.find_current);
  const std::size_t first = *w.app->editor.find_current;
  EXPECT_TRUE(w.field_has_focus()) << "the field keeps the keys";
  w.key(gui::Key::Enter);
  EXPECT_NE(*w.app->editor.find_current, first);
  w.key(gui::Key::Enter, gui::Modifiers::from_keys(false, false, true));
  EXPECT_EQ(*w.app->editor.find_current, first) << "Shift+Enter goes back";
}

// The popup has one document row plus the commands found. Three more Down presses than there are
// rows must still end on the last, rows - 1. Typing changes the list, so the highlight goes back
// to the document row.
TEST(VantrelSearchField, HighlightStaysInsideAndResetsOnTyping) {
  SearchWindow w;
  w.type("bo");
  const std::size_t rows = 1 + search_commands("bo").size();
  for (std::size_t i = 0; i < rows + 3; ++i) w.key(gui::Key::ArrowDown);
  EXPECT_EQ(w.app->search_highlight, rows - 1);
  w.type("l");
  EXPECT_EQ(w.app->search_highlight, 0u);
  w.key(gui::Key::ArrowUp);
  EXPECT_EQ(w.app->search_highlight, 0u);
}

// Commands are offered only from the second character on, so "b" gives the three matches and no
// Bold.
TEST(VantrelSearchField, EscapeEmptiesTheFieldAndTheMatches) {
  SearchWindow w;
  w.type("b");
  EXPECT_EQ(w.app->editor.find_matches.size(), 3u);
  EXPECT_TRUE(w.find(gui::Role::MenuItem, "3 matches")) << "one character: the document row only";
  EXPECT_FALSE(w.find(gui::Role::MenuItem, "Bold"));
  w.key(gui::Key::Escape);
  w.frames(1);
  EXPECT_TRUE(w.app->editor.find_query.empty());
  EXPECT_TRUE(w.app->editor.find_matches.empty());
  EXPECT_FALSE(w.field_has_focus());
  EXPECT_FALSE(w.find(gui::Role::MenuItem, "3 matches")) << "the popup closed";
}

TEST(VantrelSearchField, AClickOnACommandRowRunsIt) {
  SearchWindow w;
  w.type("ital");
  ASSERT_TRUE(w.click_on(gui::Role::MenuItem, "Italic"));
  w.frames(2);
  EXPECT_TRUE(w.app->editor.current_format().italic);
  EXPECT_TRUE(w.app->editor.find_query.empty());
}

// A second document window of the same program beside the first, as the
// window host shows it: its own viewport, drawn in every pass as it is while
// its caret blinks.
struct TwoDocumentWindows : SearchWindow {
  static constexpr gui::ViewportId kSecond = gui::Id::from_text("second-document-window");
  // Created after the base class constructor has run, because it needs that window's context.
  // While that constructor types its text, virtual calls still reach the base versions, so the
  // overrides below never see an empty pointer.
  std::unique_ptr<DocApp> second = DocApp::create(*ctx, StartMode{StartMode::Blank{}}, services());

  // The second window is drawn from a deferred callback that holds this object, so the object must
  // outlive the frames. The repaint request keeps that window being drawn although nothing happens
  // in it.
  void update(gui::Frame& f) override {
    app->update(f);
    gui::ViewportBuilder b;
    b.title = "Second";
    b.inner_size = gui::Vec2{1000, 700};
    f.context().show_viewport_deferred(kSecond, b, [this](gui::Frame& g) { second->update(g); });
    f.context().request_repaint_of(kSecond);
  }
  // Each document gets only the input of its own viewport; otherwise keys typed in the first
  // window would reach the second one too.
  void raw_input_hook(gui::Context&, gui::RawInput& raw) override {
    (raw.viewport == kSecond ? *second : *app).raw_input_hook(raw);
  }
};

// The second window is drawn between the press and the release of a click in the first. If that
// closed the first window's popup, the row would be gone before its command ran. The check on the
// second editor shows that the command went to one document only.
TEST(VantrelSearchField, AnotherWindowLeavesThePopupOfThisOneAlone) {
  TwoDocumentWindows w;
  w.frames(3);
  ASSERT_TRUE(w.ctx->viewport_info(TwoDocumentWindows::kSecond)) << "the second window is there";
  w.type("ital");
  ASSERT_TRUE(w.click_on(gui::Role::MenuItem, "Italic"));
  w.frames(2);
  EXPECT_TRUE(w.app->editor.current_format().italic) << "the click on the popup's row ran its command";
  EXPECT_FALSE(w.second->editor.current_format().italic);
}

}  // namespace
}  // namespace vantrel_app
