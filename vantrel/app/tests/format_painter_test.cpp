// The format painter as the window runs it: armed by the ribbon's button,
// applied when a drag over text ends, as one undo step, and used once.

#include <gtest/gtest.h>

#include "vantrel/app/tests/harness.hpp"
#include "vantrel/layout/view.hpp"

namespace vantrel_app {
namespace {

using test::Window;

constexpr std::string_view kPainter = "Format Painter: copies the format to the next selection";
constexpr std::string_view kText = "Bold words and plain words";
constexpr std::size_t kPlain = 15, kPlainEnd = 20;  // "plain"
constexpr std::size_t kLast = 21, kLastEnd = 26;    // the second "words"

// Where the caret before character `offset` of the first paragraph stands on the screen.
gui::Vec2 text_point(const Window& w, std::size_t offset) {
  const PageLayout& l = *w.app->layout_cache.pages;
  auto caret = l.caret_rect(0, offset);
  if (!caret) return {};
  const gui::Vec2 page = vantrel_layout::page_origin(l, w.app->view.area, caret->page);
  return {page.x + caret->rect.min.x, page.y + caret->rect.center().y};
}

void press(Window& w, gui::Vec2 at, bool down) {
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{at, gui::PointerButton::Primary, down, 1, {}});
  w.frames(1);
}

// A hand's drag: onto the first character, press, move over the text in
// two steps, release at its end.
void drag_over(Window& w, std::size_t from, std::size_t to) {
  const gui::Vec2 a = text_point(w, from), b = text_point(w, to);
  w.hb->move_pointer(gui::kRootViewport, a);
  w.frames(1);
  press(w, a, true);
  w.hb->move_pointer(gui::kRootViewport, {(a.x + b.x) / 2, a.y});
  w.frames(1);
  w.hb->move_pointer(gui::kRootViewport, b);
  w.frames(1);
  press(w, b, false);
  w.frames(1);
}

bool bold_at(const Window& w, std::size_t i) { return w.app->editor.document.body[0].format_at(i + 1).bold; }
bool all_bold(const Window& w, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (!bold_at(w, i)) return false;
  return true;
}
bool none_bold(const Window& w, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (bold_at(w, i)) return false;
  return true;
}
bool button_active(const Window& w) {
  auto n = w.find(gui::Role::Button, kPainter);
  return n && n->selected;
}

// The painter picks the format up from the selected bold word, or from the
// caret inside it.
struct Source {
  const char* name;
  bool select_word;
};

TEST(FormatPainter, ADragOverTextTakesTheFormatOnReleaseAsOneUndoStep) {
  for (const Source source : {Source{"the selected word", true}, Source{"the caret in the word", false}}) {
    SCOPED_TRACE(source.name);
    Window w;
    w.frames(2);
    w.type(kText);
    ASSERT_EQ(w.app->editor.document.body[0].text(), kText);
    w.key(gui::Key::Home);
    for (int i = 0; i < 4; ++i) w.key(gui::Key::ArrowRight, gui::Modifiers::from_keys(false, false, true));
    w.key(gui::Key::B, Window::ctrl());
    ASSERT_TRUE(all_bold(w, 0, 4));
    ASSERT_TRUE(none_bold(w, 4, kText.size()));
    if (!source.select_word) {
      w.key(gui::Key::ArrowLeft);
      w.key(gui::Key::ArrowRight);
      w.key(gui::Key::ArrowRight);
      ASSERT_TRUE(w.app->editor.selection.empty());
    }

    ASSERT_TRUE(w.click_on(gui::Role::Button, kPainter));
    w.frames(1);
    EXPECT_TRUE(w.app->painter_format) << "the painter is armed";
    EXPECT_TRUE(button_active(w));
    EXPECT_TRUE(all_bold(w, 0, 4));
    EXPECT_TRUE(none_bold(w, 4, kText.size())) << "arming paints nothing";

    // A click that selects nothing leaves it armed.
    const gui::Vec2 inside = text_point(w, kPlain + 2);
    w.hb->move_pointer(gui::kRootViewport, inside);
    w.frames(1);
    press(w, inside, true);
    press(w, inside, false);
    w.frames(1);
    ASSERT_TRUE(w.app->editor.selection.empty());
    EXPECT_TRUE(w.app->painter_format) << "a click without a selection keeps the painter";
    EXPECT_TRUE(none_bold(w, 4, kText.size()));

    const std::size_t steps = w.app->editor.history.undo_steps.size();
    drag_over(w, kPlain, kPlainEnd);
    auto [s, e] = w.app->editor.ordered_selection();
    EXPECT_EQ(s.offset, kPlain);
    EXPECT_EQ(e.offset, kPlainEnd);
    EXPECT_TRUE(all_bold(w, kPlain, kPlainEnd)) << "the dragged text takes the format on release";
    EXPECT_TRUE(none_bold(w, 4, kPlain));
    EXPECT_TRUE(none_bold(w, kPlainEnd, kText.size()));
    EXPECT_EQ(w.app->editor.history.undo_steps.size(), steps + 1) << "the paint is one undo step";
    EXPECT_FALSE(w.app->painter_format) << "the painter is used once";
    EXPECT_FALSE(button_active(w));

    // Used up: the next drag selects and paints nothing.
    drag_over(w, kLast, kLastEnd);
    EXPECT_TRUE(none_bold(w, kLast, kLastEnd));
    EXPECT_EQ(w.app->editor.history.undo_steps.size(), steps + 1);

    // One undo takes the whole paint back, and only it.
    w.key(gui::Key::Z, Window::ctrl());
    EXPECT_EQ(w.app->editor.document.body[0].text(), kText);
    EXPECT_TRUE(all_bold(w, 0, 4));
    EXPECT_TRUE(none_bold(w, 4, kText.size()));
  }
}

}  // namespace
}  // namespace vantrel_app
