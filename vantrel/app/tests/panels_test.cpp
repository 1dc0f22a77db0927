// The panel bodies: the navigation pane and the template gallery's choices.

#include <gtest/gtest.h>

#include "vantrel/app/cloud.hpp"
#include "vantrel/app/frame.hpp"
#include "vantrel/app/tests/harness.hpp"
#include "vantrel/ui/ribbon.hpp"

namespace vantrel_app {
namespace {

namespace vd = vantrel_doc;
using test::Window;

// Takes the queued window requests and returns the argument list of each one that opens a window;
// requests without open_args are dropped. Since taking empties the queue, a call whose result is
// ignored clears it, and a second call shows just what was asked for in between.
std::vector<std::vector<std::string>> window_requests() {
  std::vector<std::vector<std::string>> out;
  for (auto& r : talvo_fenster::take_window_requests())
    if (auto* a = r.open_args()) out.push_back(*a);
  return out;
}

// Lines with their styles.
vd::Document outline() {
  // The eight lines become paragraphs 0 to 7, paired by index with the styles below. Paragraph 4
  // holds blanks alone yet is styled Heading 2, which gives the heading collector an entry to
  // skip.
  vd::Document doc = vd::Document::from_plain_text("Intro\nReport\nFirst\nbody\n   \nSecond\nDeep\nend");
  const vd::ParagraphStyle styles[] = {vd::ParagraphStyle::Normal,   vd::ParagraphStyle::Title,
                                       vd::ParagraphStyle::Heading1, vd::ParagraphStyle::Normal,
                                       vd::ParagraphStyle::Heading2, vd::ParagraphStyle::Heading2,
                                       vd::ParagraphStyle::Heading3, vd::ParagraphStyle::Normal};
  // Bounded by both lengths, so a different split of the text cannot index past either one; the
  // tests that need all eight paragraphs depend on that count.
  for (std::size_t i = 0; i < doc.body.size() && i < std::size(styles); ++i) doc.body[i].style = styles[i];
  return doc;
}

TEST(VantrelNavigation, HeadingsLevelsAndTheCurrentOne) {
  const vd::Document doc = outline();
  ASSERT_GE(doc.body.size(), 8u);
  const auto headings = collect_headings(doc.body);
  std::vector<std::pair<std::size_t, int>> got;
  for (const auto& h : headings) got.emplace_back(h.paragraph, h.level);
  // Each pair is a paragraph index and a level, with Title as 0 and Heading 1 to 3 as 1 to 3.
  // Paragraph 4 is absent, so the third entry is paragraph 5.
  EXPECT_EQ(got, (std::vector<std::pair<std::size_t, int>>{{1, 0}, {2, 1}, {5, 2}, {6, 3}}))
      << "the Heading 2 of blanks is skipped";
  EXPECT_EQ(headings[1].text, "First");
  EXPECT_EQ(current_heading(headings, 0), std::nullopt) << "the caret above the first heading";
  EXPECT_EQ(current_heading(headings, 1), 0u);
  // The argument is a paragraph index, the result a position in the headings list. Paragraph 4
  // lies between the headings at 2 and 5, so the answer is entry 1; an index past the end gives
  // the last entry.
  EXPECT_EQ(current_heading(headings, 4), 1u);
  EXPECT_EQ(current_heading(headings, 99), 3u);
  EXPECT_FLOAT_EQ(heading_indent(0), heading_indent(1));
  // Title shares Heading 1's indent, and the two steps from level 1 to level 3 add 28 together.
  EXPECT_FLOAT_EQ(heading_indent(3) - heading_indent(1), 28);
}

TEST(VantrelNavigation, ThePaneMarksTheCurrentHeadingAndAClickMovesTheCaret) {
  Window w;
  w.app->replace_document(outline(), std::nullopt);
  w.app->settings.nav = true;
  // Head and anchor are set alike so that nothing is selected. Paragraph 3 is the body text under
  // "First", which makes that heading the current one.
  w.app->editor.selection.head = w.app->editor.selection.anchor = {3, 0};
  w.frames(3);
  // The role carries the mark: the current heading is found as a Tab, the others as Buttons.
  auto first = w.find(gui::Role::Tab, "First");
  ASSERT_TRUE(first && first->rect) << "the current heading";
  auto title = w.find(gui::Role::Button, "Report");
  auto deep = w.find(gui::Role::Button, "Deep");
  ASSERT_TRUE(title && title->rect && deep && deep->rect);
  EXPECT_FLOAT_EQ(title->rect->min.x, first->rect->min.x);
  EXPECT_FLOAT_EQ(deep->rect->min.x - first->rect->min.x, 28);
  EXPECT_FALSE(w.find(gui::Role::Button, "   "));

  ASSERT_TRUE(w.click_on(gui::Role::Button, "Deep"));
  w.frames(1);
  EXPECT_EQ(w.app->editor.selection.head, (vd::DocPos{6, 0}));
  // The anchor has to move along with the head, or the click would leave text selected and the
  // typed letter would replace it.
  EXPECT_EQ(w.app->editor.selection.anchor, (vd::DocPos{6, 0}));
  EXPECT_TRUE(w.find(gui::Role::Tab, "Deep"));
  w.type("x");
  EXPECT_EQ(w.app->editor.document.body[6].text(), "xDeep") << "the page has the keys";
}

TEST(VantrelNavigation, NoHeadingsShowsTheHint) {
  Window w;
  w.app->settings.nav = true;
  w.frames(3);
  EXPECT_FALSE(w.find(gui::Role::Tab, "Intro"));
  EXPECT_TRUE(collect_headings(w.app->editor.document.body).empty());
}

TEST(VantrelGallery, TemplateReplacesAnUntouchedDocumentInPlace) {
  Window w;
  // Clears requests left in the queue, so the emptiness checked below concerns this choice alone.
  window_requests();
  w.app->gallery_open = true;
  // Both are filled in beforehand so that the checks after the choice can see them cleared.
  w.app->cloud_link = CloudLink{"f1", 3};
  w.app->shared = ShareInfo{"Ana", true};
  const std::uint64_t before = w.app->editor.instance;
  apply_gallery_choice(*w.app, *w.ctx, std::uint64_t{2});
  EXPECT_TRUE(window_requests().empty());
  EXPECT_FALSE(w.app->gallery_open);
  EXPECT_GT(w.app->editor.document.body.size(), 1u);
  // A new instance number tells the replaced document from the old one, though the window stays
  // the same.
  EXPECT_NE(w.app->editor.instance, before);
  EXPECT_FALSE(w.app->editor.dirty);
  EXPECT_TRUE(w.app->editor.history.undo_steps.empty());
  EXPECT_FALSE(w.app->cloud_link) << "the template is no cloud file";
  EXPECT_FALSE(w.app->shared);

  // One typed letter makes the document touched. The next template is then requested as a window
  // of its own through --vorlage, and the gallery closes here all the same.
  w.type("x");
  w.app->gallery_open = true;
  apply_gallery_choice(*w.app, *w.ctx, std::uint64_t{3});
  EXPECT_EQ(window_requests(), (std::vector<std::vector<std::string>>{{"--vorlage", "3"}}));
  EXPECT_FALSE(w.app->gallery_open);
}

TEST(VantrelGallery, ADocumentFromAFileIsNotPristine) {
  Window w;
  window_requests();
  const auto empty = w.dir / "empty.txt";
  test::write_text(empty, "");
  // The file has no text, so the content alone looks like a new document; its path is what keeps
  // the template from replacing it.
  w.app->open_path(*w.ctx, empty);
  ASSERT_EQ(w.app->editor.path, empty);
  apply_gallery_choice(*w.app, *w.ctx, std::uint64_t{1});
  EXPECT_EQ(window_requests(), (std::vector<std::vector<std::string>>{{"--vorlage", "1"}}));
  EXPECT_EQ(w.app->editor.path, empty);

  w.app->gallery_open = true;
  apply_gallery_choice(*w.app, *w.ctx, GalleryClose{});
  EXPECT_FALSE(w.app->gallery_open);
  w.open_answer.reset();
  apply_gallery_choice(*w.app, *w.ctx, GalleryOpen{});  // cancelled: nothing
  EXPECT_TRUE(window_requests().empty());
}

// A cloud download started from the start screen whose connection breaks
// off: the start screen says so, in the interface language, as the status
// bar of a document does.
TEST(VantrelGallery, AFailedCloudDownloadIsSaidOnTheStartScreen) {
  const struct {
    const char* language;
    const char* said;
  } rows[] = {{"de", "Keine Verbindung zu Talvo."}, {"en", "No connection to Talvo."}};
  test::Language restore(0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    // A fresh window for each language, so a message shown for the first row cannot satisfy the
    // second.
    Window w;
    w.app->settings.language = row.language;
    auto cloud = w.with_cloud();
    w.app->gallery_open = true;
    w.app->cloud_open = true;
    w.frames(2);
    // What the download's worker answers when no answer came.
    cloud->arrived.push_back(cloud_msg::FileListError{text_cloud_error_text(talvo_konto::HttpResponse{})});
    // The queued message is handled while frames run, so the label can be looked for only after
    // them.
    w.frames(2);
    EXPECT_TRUE(w.app->gallery_open);
    EXPECT_TRUE(w.find(gui::Role::Label, row.said)) << "the start screen says nothing";
  }
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

TEST(VantrelRibbonTab, TheHeaderAndFooterTabRule) {
  struct Row {
    bool editing, leave;
    std::uint8_t before, after;
    bool leave_after;
    std::uint8_t frame_tab;  // the next frame's tab
  };
  // before and after are the tabs on either side of the strip within one frame. In the fourth row
  // 9 becomes 2 while editing, which sets the flag, and the next frame keeps 2 instead of going
  // back to 9.
  const Row rows[] = {
      {false, false, 1, 3, false, 3},  // no header or footer: the picked tab
      {false, true, 9, 1, false, 1},   // the flag is false outside a header or footer
      {true, false, 9, 9, false, 9},   // editing: the Header & Footer tab
      {true, false, 9, 2, true, 2},    // a tab picked while editing stays
      {true, true, 2, 2, true, 2},     // and keeps staying while the editing goes on
  };
  for (const auto& r : rows) {
    const bool leave = header_footer_leave(r.editing, r.leave, r.before, r.after);
    EXPECT_EQ(leave, r.leave_after) << int(r.before) << "->" << int(r.after);
    EXPECT_EQ(frame_ribbon_tab(r.after, r.editing, leave), r.frame_tab);
  }
}

TEST(VantrelRibbonTab, HeaderEditingSequence) {
  using vantrel_ui::kHomeTab;
  using vantrel_ui::RibbonTabId;
  // The frame's steps: force, strip (maybe a click), new leave flag.
  RibbonTabId tab = vantrel_ui::kInsertTab;
  bool flag = false;
  auto frame = [&](bool editing, std::optional<RibbonTabId> click) {
    // Without this reset, a tab picked during one editing session would still hold back the Header
    // & Footer tab in the next.
    if (!editing) flag = false;
    tab = frame_ribbon_tab(tab, editing, flag);
    // Read after the forced switch and ahead of the strip, so that going from Insert to Header &
    // Footer does not count as the user's pick.
    const RibbonTabId before = tab;
    tab = vantrel_ui::strip_tab(tab, false, editing);
    if (click) tab = *click;
    flag = header_footer_leave(editing, flag, before, tab);
  };
  frame(true, std::nullopt);
  EXPECT_EQ(tab, kHeaderFooterTab);
  // The click lands after the forcing step, so this frame ends on Home with the flag set, and the
  // frames that follow leave Home alone.
  frame(true, kHomeTab);
  for (int i = 0; i < 3; ++i) {
    frame(true, std::nullopt);
    EXPECT_EQ(tab, kHomeTab);
  }
  frame(false, std::nullopt);
  EXPECT_EQ(tab, kHomeTab);
  // Editing starts anew with the flag cleared by the frame before, so the tab is forced once more.
  frame(true, std::nullopt);
  EXPECT_EQ(tab, kHeaderFooterTab);
}

}  // namespace
}  // namespace vantrel_app
