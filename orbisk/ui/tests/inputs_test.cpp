/*
 * Draws the search box and the text field in a headless window and checks their size, focus and
 * typed text. The body stores the latest response on each frame, so the tests draw first and then
 * aim their clicks by its rectangle.
 */
#include "orbisk/ui/inputs.hpp"

#include <gtest/gtest.h>

#include "harness.hpp"

namespace orbisk_ui {
namespace {

TEST(SearchBox, AnEmojiTypedInSurvivesAndTheTextStaysClearOfTheMagnifier) {
  test::Harness h;
  std::string text;
  gui::TextInputResponse r;
  h.body = [&](gui::Frame& f) { r = search_box(f, text, "Suchen", 360, "mail-search"); };
  h.frames(2);
  EXPECT_FLOAT_EQ(r.rect.width(), 320) << "360 less 32 at the left and 8 at the right";
  EXPECT_FLOAT_EQ(r.rect.height(), 32);
  // The response covers only the text area, so the 32 points at the left are taken off again to
  // find the box itself.
  float box_left = r.rect.min.x - 32;
  EXPECT_FALSE(gui::text_input_has_focus(*h.ctx, "mail-search"));
  h.click({box_left + 100, r.rect.center().y});
  EXPECT_TRUE(gui::text_input_has_focus(*h.ctx, "mail-search"));
  h.type("Rechnung \xF0\x9F\x93\x8E");
  EXPECT_EQ(text, "Rechnung \xF0\x9F\x93\x8E");
}

TEST(SearchBox, LightsOnlyWithTheFocus) {
  test::Harness h;
  std::string text;
  gui::TextInputResponse r;
  h.body = [&](gui::Frame& f) { r = search_box(f, text, "Suchen", 300, "s"); };
  h.frames(2);
  // Hovering first, without a click, shows that the pointer alone does not give the field the
  // focus.
  h.move(r.rect.center());
  EXPECT_FALSE(r.has_focus);
  gui::focus_text_input(*h.ctx, "s");
  h.frames(1);
  EXPECT_TRUE(r.has_focus) << "the caller may hand it the focus";
}

TEST(TextField, HintMarginsAndFocusRing) {
  test::Harness h;
  std::string text;
  gui::TextInputResponse r;
  int vertices_unfocused = 0, vertices_focused = 0;
  // The body writes through this pointer, so redirecting it later sends the counts of the
  // following frames to the other variable without a new body.
  int* count = &vertices_unfocused;
  h.body = [&](gui::Frame& f) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    int before = dl->VtxBuffer.Size;
    r = text_field(f, "email", text, "name@firma.de", 352);
    *count = dl->VtxBuffer.Size - before;
  };
  h.frames(2);
  EXPECT_FLOAT_EQ(r.rect.width(), 352);
  EXPECT_GT(r.rect.height(), 14 + 14) << "7 px above and below the text";
  EXPECT_TRUE(h.find(gui::Role::TextInput, "name@firma.de"));
  h.click(r.rect.center());
  count = &vertices_focused;
  h.advance(0.2, 2);
  EXPECT_GT(vertices_focused, vertices_unfocused) << "the ring is drawn while focused";
  h.type("  anna@nord.example ");
  // The field keeps blanks at both ends as typed; cutting them is left to whoever uses the text.
  EXPECT_EQ(text, "  anna@nord.example ");
}

}  // namespace
}  // namespace orbisk_ui
