/*
 * Runs the page widget and the pages view in a window without a screen, and checks what they draw
 * and what they do to the editor. Pushed events wait for the next frame, which turns them into
 * editor changes and vertices; the tests then read the editor, the view state or the vertex
 * colours. The clock is a fake one that the tests set, so the caret's blinking can be checked at
 * exact moments. Placing the menu and looking up links and pictures are plain functions, tested
 * without a window.
 */
#include "vantrel/layout/view.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/layout/tests/fixture.hpp"

namespace vantrel_layout {
namespace {

using vantrel_doc::Document;
using vantrel_doc::Paragraph;

// The smallest program around the view: it passes no hooks, and commands the view queues stay in
// view.commands.
struct PageApp : gui::App {
  vantrel_editor::Editor editor = vantrel_editor::Editor::create(Document{});
  PageViewState view;
  std::optional<PageLayout> layout;
  const FontSet* fonts = &testing::fonts().set;
  bool installed = false;
  // The documents here are small: laid out afresh for each call.
  const PageLayout& lay_out(gui::Context& ctx) {
    layout = layout_document(gui::text_engine(ctx).fonts, *fonts, editor.document, screen_scale(1), editor.story,
                             editor.story_page);
    return *layout;
  }
  void update(gui::Frame& f) override {
    if (!installed) {
      install_document_fonts(f.context(), *fonts);
      installed = true;
    }
    gui::CentralPanel().show(f, [&](const gui::Rect&) {
      // Laid out once for the events and again for the painting, since the events may have changed
      // the text.
      page_widget(f, editor, lay_out(f.context()), view);
      pages_view(f, editor, lay_out(f.context()), view, {});
    });
  }
};

// The editor keeps a clipboard that refers to the context. app is declared after ctx and so is
// destroyed before it.
struct Headless {
  std::unique_ptr<gui::Context> ctx;
  PageApp app;
  Headless() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1000, 800};
    ctx = std::move(*gui::Context::create(o));
  }
  gui::HeadlessBackend& hb() { return *ctx->headless_backend(); }
  // The request makes sure there is a frame to run. Passing false does not wait, so the fake clock
  // stays where the test put it.
  void frame() {
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  // How many vertices on screen have exactly this straight colour: the last
  // frame's and those drawn over it (the blinking caret).
  std::size_t vertices(gui::Color32 c) {
    // Whole packed colours are compared, alpha included, so a faded or blended shade does not
    // count. With no frame drawn yet the answer is 0.
    ImDrawData* dd = ctx->last_draw_data(gui::kRootViewport);
    std::size_t n = 0;
    if (!dd) return 0;
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const auto& v : dd->CmdLists[l]->VtxBuffer) n += v.col == c.to_imgui();
    for (const auto& v : hb().drawn_over(gui::kRootViewport)) n += v.col == c.to_imgui();
    return n;
  }
};

Document one(std::string text) {
  Document d;
  d.body = vantrel_doc::ParagraphList{Paragraph::from_text(text, {})};
  return d;
}

// The page's menu keeps to the room the screen shows of the window.
TEST(PageView, TheMenuStandsWhereItFits) {
  const gui::Rect room{{0, 0}, {800, 600}};
  // In the second row 500 + 300 passes 600, so y turns to 500 - 300 = 200. In the last, 300 + 400
  // passes 600 and 300 - 400 falls below 0, so y becomes 600 - 400 = 200.
  const struct {
    gui::Vec2 at, size, want;
    const char* why;
  } rows[] = {
      {{100, 100}, {220, 300}, {100, 100}, "below and right of the point"},
      {{100, 500}, {220, 300}, {100, 200}, "above it where it does not fit below"},
      {{700, 100}, {220, 300}, {480, 100}, "left of it where it does not fit right"},
      {{100, 300}, {220, 300}, {100, 300}, "exactly down to the edge"},
      {{100, 300}, {220, 400}, {100, 200}, "neither below nor above: as far in as it goes"},
  };
  for (const auto& r : rows) {
    const gui::Vec2 got = menu_position(r.at, r.size, room);
    EXPECT_EQ(got.x, r.want.x) << r.why;
    EXPECT_EQ(got.y, r.want.y) << r.why;
  }
  // Pushed in from the bottom it would start at 600 - 900 = -300, which is raised to the room's
  // top.
  const gui::Vec2 tall = menu_position({10, 10}, {100, 900}, room);
  EXPECT_EQ(tall.y, 0) << "a menu taller than the room starts at its top";
}

TEST(PageView, CaretBlinksWithAOneSecondPeriod) {
  Headless h;
  h.app.editor = vantrel_editor::Editor::create(one("text"));
  h.app.view.focused = true;
  h.hb().set_time(10);
  h.frame();  // scrolls to the caret: the blink phase starts now
  // Near to the 20, 20, 20 of the body text but not equal to it, so the count sees the caret
  // alone.
  const gui::Color32 caret{10, 10, 10, 255};
  h.hb().set_time(10.5);
  h.frame();
  EXPECT_GT(h.vertices(caret), 0u) << "0.5 s after placing: on";
  h.hb().set_time(10.6);
  h.frame();
  EXPECT_EQ(h.vertices(caret), 0u) << "0.6 s: off";
  // 1.2 s after placing is 0.2 s into the second period, so the caret is on again.
  h.hb().set_time(11.2);
  h.frame();
  EXPECT_GT(h.vertices(caret), 0u);
  // The clock stays at 11.2, where the caret was just seen, so its absence can only come from the
  // focus.
  h.app.view.focused = false;
  h.frame();
  EXPECT_EQ(h.vertices(caret), 0u) << "no caret without the focus";
}

// Waiting for the next wake jumps the fake clock to it: each moment the
// window wakes shows the caret changed, without a frame of the page, and
// after five seconds it stays on and asks for none.
TEST(PageView, TheCaretRepaintsOnlyToBlinkAndThenRests) {
  Headless h;
  h.app.editor = vantrel_editor::Editor::create(one("text"));
  h.app.view.focused = true;
  h.hb().set_time(10);
  h.frame();
  // Compared at the end: a blink that ran a whole frame of the page would raise this number.
  const std::uint64_t frames = h.ctx->frame_nr(gui::kRootViewport);
  const gui::Color32 caret{10, 10, 10, 255};
  std::vector<bool> shown;
  double last = 10;
  // Each pass waits for the next wake. The limit of 60 ends the loop once the resting caret asks
  // for no more wakes and the clock may stop short of 15.
  for (int pass = 0; pass < 60 && h.hb().now() < 15; ++pass) {
    h.ctx->run_once(h.app, true);
    // A repaint request also wakes the loop once at the same moment.
    if (h.hb().now() == last) continue;
    last = h.hb().now();
    shown.push_back(h.vertices(caret) > 0);
  }
  // A change each half second over five seconds makes about ten; the two bounds leave room for the
  // first and last.
  ASSERT_GE(shown.size(), 8u);
  EXPECT_LE(shown.size(), 11u) << "two repaints a second";
  // Neighbours that differ mean that no wake was spent on showing the same thing twice.
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "repaint " << i;
  EXPECT_TRUE(shown.back()) << "on once it rests";
  EXPECT_EQ(h.ctx->frame_nr(gui::kRootViewport), frames) << "the blinks show the kept page: no frame runs";
}

TEST(PageView, CtrlLettersStayWithTheProgram) {
  Headless h;
  h.app.editor = vantrel_editor::Editor::create(one("one two"));
  h.app.view.focused = true;
  h.frame();
  h.app.editor.set_caret(0, 7);
  auto rev = h.app.editor.revision;
  // The widget must drop these, as they are the program's shortcuts. The revision checked below
  // would show an edit even if the text came out the same.
  for (gui::Key k : {gui::Key::A, gui::Key::B, gui::Key::S, gui::Key::Z}) h.hb().press_key(gui::kRootViewport, k, gui::Modifiers::from_keys(false, true, false));
  for (int i = 0; i < 4; ++i) h.frame();  // a shortcut a frame
  EXPECT_EQ(h.app.editor.revision, rev);
  EXPECT_EQ(h.app.editor.document.body[0].text(), "one two");
  // From offset 7, the end of "one two", it takes the word "two" and leaves the space.
  h.hb().press_key(gui::kRootViewport, gui::Key::Backspace, gui::Modifiers::from_keys(false, true, false));
  h.frame();
  EXPECT_EQ(h.app.editor.document.body[0].text(), "one ") << "Ctrl+Backspace reaches the editor";
  // Both arrive in one frame: "x" goes into the document, while "ka" is still being composed and
  // stays apart in ime_text.
  h.hb().type_text(gui::kRootViewport, "x");
  h.hb().push(gui::kRootViewport, gui::ImeEvent{gui::ImeEvent::Kind::Preedit, "ka"});
  h.frame();
  EXPECT_EQ(h.app.editor.ime_text, "ka");
  // The commit ends the composing, so ime_text empties and the final character is typed after the
  // "x".
  h.hb().push(gui::kRootViewport, gui::ImeEvent{gui::ImeEvent::Kind::Commit, "\u304B"});
  h.frame();
  EXPECT_TRUE(h.app.editor.ime_text.empty());
  EXPECT_EQ(h.app.editor.document.body[0].text(), "one x\u304B");
}

// Marks are drawn where the view shows the row: a line of tabs far wider
// than the window costs what a screenful costs.
TEST(PageView, MarksOfALongLineOfTabsStopAtTheView) {
  std::size_t drawn[2] = {};
  for (int k = 0; k < 2; ++k) {
    Headless h;
    // Ten times the tabs on the same single line; only what falls outside the view differs between
    // the two runs.
    h.app.editor = vantrel_editor::Editor::create(one(std::string(k == 0 ? 200 : 2000, '\t') + "x"));
    h.app.view.show_marks = true;
    h.frame();
    drawn[k] = h.vertices({70, 110, 170, 255});
  }
  // Without this, a view that drew no marks at all would pass the comparison of equal counts.
  EXPECT_GT(drawn[0], 0u);
  EXPECT_EQ(drawn[1], drawn[0]);
}

TEST(PageView, MarksAndFadedStories) {
  Headless h;
  h.app.editor = vantrel_editor::Editor::create(one("a b\tc"));
  h.app.view.show_marks = true;
  h.frame();
  EXPECT_GT(h.vertices({70, 110, 170, 255}), 0u) << "the dot, the arrow and the pilcrow";
  h.app.view.show_marks = false;
  h.frame();
  EXPECT_EQ(h.vertices({70, 110, 170, 255}), 0u);
  // While the header is edited the body is drawn at 45 %.
  h.app.editor.document.header = vantrel_doc::ParagraphList{Paragraph::from_text("head", {})};
  h.app.editor.set_story(vantrel_editor::Story::Header, 0);
  h.frame();
  // 255 * 0.45 is 114.75, cut to an alpha of 114. The colour itself stays that of the body text.
  EXPECT_GT(h.vertices({20, 20, 20, std::uint8_t(255 * 0.45f)}), 0u);
  EXPECT_GT(h.vertices({42, 95, 158, 255}), 0u) << "the dashed line and the label box";
}

TEST(PageView, ClicksPlaceTheCaretAndLinksDoNotMoveIt) {
  Headless h;
  Document d = one("plain ");
  auto link = vantrel_doc::TextRun::make("link", {});
  // The link covers offsets 6 to 9. Its address is a local file, which the address check at the
  // end of this test turns down.
  link.format.link = vantrel_doc::SharedText("file:///etc/passwd");
  d.body[0].runs.push_back(link);
  h.app.editor = vantrel_editor::Editor::create(d);
  h.frame();
  // Bound to the app's own layout, which later frames assign anew, so the second caret_rect below
  // reads the layout made after the click.
  const PageLayout& l = *h.app.layout;
  auto caret = l.caret_rect(0, 3);
  ASSERT_TRUE(caret);
  // caret_rect is relative to its page; adding the page's origin gives the window position a click
  // needs.
  gui::Vec2 po = page_origin(l, h.app.view.area, 0);
  h.hb().click(gui::kRootViewport, {po.x + caret->rect.min.x, po.y + caret->rect.center().y});
  h.frame();
  auto at = h.app.editor.selection.head;
  EXPECT_EQ(at.para, 0u);
  // The click lands right on the border between two characters, so either neighbour is accepted.
  EXPECT_NEAR(double(at.offset), 3.0, 1.0);
  EXPECT_TRUE(h.app.view.focused) << "a press gives the page the focus";
  auto before = h.app.editor.selection;
  auto lc = l.caret_rect(0, 8);
  h.hb().push(gui::kRootViewport, gui::PointerMovedEvent{{po.x + lc->rect.min.x, po.y + lc->rect.center().y}});
  h.hb().push(gui::kRootViewport, gui::PointerButtonEvent{{po.x + lc->rect.min.x, po.y + lc->rect.center().y},
                                                          gui::PointerButton::Primary, true, 1,
                                                          gui::Modifiers::from_keys(false, true, false)});
  h.frame();
  EXPECT_EQ(h.app.editor.selection, before) << "Ctrl+click on a link leaves the caret";
  EXPECT_FALSE(platform::check_web_address("file:///etc/passwd")) << "and only web and mail addresses are opened";
  EXPECT_TRUE(platform::check_web_address("https://example.org"));
  EXPECT_TRUE(platform::check_web_address("mailto:a@example.org"));
}

TEST(PageView, LinkAndPictureLookups) {
  Document d = one("ab");
  auto link = vantrel_doc::TextRun::make("cd", {});
  link.format.link = vantrel_doc::SharedText("https://example.org");
  d.body[0].runs.push_back(link);
  // "cd" covers offsets 2 and 3: the start of a run belongs to it, its end does not.
  EXPECT_EQ(link_at(d.body, 0, 2), "https://example.org");
  EXPECT_FALSE(link_at(d.body, 0, 1));
  EXPECT_FALSE(link_at(d.body, 0, 4)) << "past the last run";
  EXPECT_FALSE(link_at(d.body, 5, 0));
  vantrel_doc::TextRun pic;
  pic.text = std::string(vantrel_doc::kObjectReplacement);
  // These bytes need not decode: picture_ends_at asks only whether the run has a picture.
  pic.picture = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, 10, 10);
  d.body[0].runs.insert(d.body[0].runs.begin() + 1, pic);
  // The runs are now "ab", the picture and "cd", so the picture spans 2 to 3 and ends at 3.
  EXPECT_TRUE(picture_ends_at(d.body[0].runs, 3));
  EXPECT_FALSE(picture_ends_at(d.body[0].runs, 2));
}

TEST(PageView, PictureHandlesResizeInOneUndoStep) {
  Headless h;
  platform::picture::Image img;
  img.width = img.height = 4;
  img.rgba.assign(64, 200);
  auto png = platform::picture::encode_png(img);
  ASSERT_TRUE(png);
  Document d = one("x");
  vantrel_doc::TextRun pic;
  pic.text = std::string(vantrel_doc::kObjectReplacement);
  // The size in the document, 100 by 50, is given apart from the 4 by 4 pixels, so the proportion
  // to keep is two to one.
  pic.picture = vantrel_doc::Picture::from_bytes(*png, 100, 50);
  d.body[0].runs.push_back(pic);
  h.app.editor = vantrel_editor::Editor::create(d);
  h.app.editor.selection = {{0, 1}, {0, 2}};
  h.frame();
  h.frame();
  ASSERT_TRUE(h.app.view.selected_picture) << "a picture selected alone";
  EXPECT_GT(h.vertices({66, 133, 244, 255}), 0u) << "its outline and handles";
  gui::Rect r = h.app.view.selected_picture->first;
  auto steps = h.app.editor.history.undo_steps.size();
  // The lower right corner is the centre of the last handle; the upper left corner stays fixed
  // while it is dragged.
  h.hb().move_pointer(gui::kRootViewport, r.max);
  h.frame();
  h.hb().push(gui::kRootViewport, gui::PointerButtonEvent{r.max, gui::PointerButton::Primary, true, 1, {}});
  h.frame();
  h.hb().move_pointer(gui::kRootViewport, {r.max.x + 60, r.max.y + 10});
  h.frame();
  // 80 across and 10 down: the sideways pull gives width + 80, the downward one only width + 20 at
  // two to one, and the larger wins. The drag has two moves but must leave one undo step.
  h.hb().move_pointer(gui::kRootViewport, {r.max.x + 80, r.max.y + 10});
  h.frame();
  h.hb().push(gui::kRootViewport, gui::PointerButtonEvent{{r.max.x + 80, r.max.y + 10}, gui::PointerButton::Primary, false, 1, {}});
  h.frame();
  auto sel = h.app.editor.selected_picture();
  ASSERT_TRUE(sel) << "the press on a handle did not move the caret";
  // The drag is measured on screen and the document keeps its own units, so the width is divided
  // by the scale.
  EXPECT_NEAR(sel->second->width, (r.width() + 80) / h.app.layout->scale, 1.0);
  EXPECT_NEAR(sel->second->height, sel->second->width / 2, 0.01);
  EXPECT_EQ(h.app.editor.history.undo_steps.size(), steps + 1);
}

TEST(PageView, PicturesThatDoNotDecodeAreNotRetried) {
  Headless h;
  PictureTextures t;
  auto bad = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, 10, 10);
  EXPECT_FALSE(picture_texture(t, *h.ctx, *bad));
  // The failure is noted under the picture's hash, and no texture is kept for it.
  EXPECT_TRUE(t.failed.contains(bad->hash));
  EXPECT_TRUE(t.textures.empty());
}

}  // namespace
}  // namespace vantrel_layout
