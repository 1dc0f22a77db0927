/*
 * Pins down the sizes, colours and click behaviour of the shared account widgets, along with their
 * text helpers. The widget tests draw into a harness, let it run two frames, and then read the
 * recorded rectangles or the vertices of the last draw data. Clicks go to the centres of those
 * rectangles, and counters or written values show what came of them. The colour, mark and text
 * tests call their functions directly and need no window.
 */
#include "shared/talvo-konto-ui/widgets.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "shared/gui/painter.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"

namespace talvo_konto_ui {
namespace {

using gui::Role;
using test::Harness;

// True when some vertex of the window's last frame has this colour.
bool drawn_with(const Harness& h, gui::Color32 c) {
  // Without draw data the answer is false, so a check that a colour is absent means something only
  // next to one that finds a colour in the same frame.
  ImDrawData* dd = h.ctx->last_draw_data(gui::kRootViewport);
  if (!dd) return false;
  for (int i = 0; i < dd->CmdListsCount; ++i)
    for (const ImDrawVert& v : dd->CmdLists[i]->VtxBuffer)
      if (v.col == c.to_imgui()) return true;
  return false;
}

TEST(Colours, HoveredAccentIsEightyEightPercent) {
  // All four channels are scaled, alpha included, and rounded: 172.48 to 172, 37.84 to 38, 24.64
  // to 25 and 224.4 to 224.
  EXPECT_EQ(scale_channels({196, 43, 28, 255}, 0.88f), (PremulColor{172, 38, 25, 224}));
  EXPECT_EQ(scale_channels({255, 255, 255, 255}, 1.5f), (PremulColor{255, 255, 255, 255})) << "clamped";
  // Premultiplied colours become straight ones once, in the painter.
  EXPECT_EQ(straight({100, 50, 0, 128}), gui::from_premultiplied(100, 50, 0, 128));
  EXPECT_EQ(straight({10, 20, 30, 255}), (gui::Color32{10, 20, 30, 255}));
}

TEST(Buttons, SizesFillsAndClicks) {
  Harness h;
  AccountColors c = AccountColors::light();
  // The accent is set to the colour from the scaling test, so the hovered fill must be the 172,
  // 38, 25, 224 worked out there.
  c.slots[0] = {196, 43, 28, 255};
  int primary = 0, secondary = 0, link = 0;
  h.body = [&](gui::Frame& f) {
    if (primary_button(f, c, "Go").clicked) ++primary;
    // Shares its counter with the button above, so a final count of 1 also shows that the click on
    // "Go" did not reach this one.
    if (primary_button(f, c, "A rather long label for a primary button").clicked) ++primary;
    if (secondary_button(f, c, "").clicked) ++secondary;
    if (text_button(f, c, "Use the browser instead").clicked) ++link;
  };
  h.frames(2);
  auto go = h.find(Role::Button, "Go");
  auto long_one = h.find(Role::Button, "A rather long label for a primary button");
  auto empty = h.find(Role::Button, "");
  auto text = h.find(Role::Link, "Use the browser instead");
  ASSERT_TRUE(go && long_one && empty && text);
  EXPECT_EQ(go->rect->size(), (gui::Vec2{96, 30})) << "the minimum width";
  EXPECT_GT(long_one->rect->width(), 96);
  float label_w = lay_out_text(*h.ctx, "A rather long label for a primary button", {account_semibold_font(*h.ctx, 13), {}})->size.x;
  // Past the minimum width a button is its label plus 44. The label has to be measured in the same
  // semibold 13 font, or the sum does not hold.
  EXPECT_FLOAT_EQ(long_one->rect->width(), label_w + 44);
  EXPECT_EQ(empty->rect->width(), 96);
  EXPECT_LT(text->rect->height(), 30) << "a text button is as large as its text";

  // The plain accent is looked for first: it proves that there is draw data, and with it that the
  // missing hover colour is a real result.
  EXPECT_TRUE(drawn_with(h, straight(c.accent())));
  EXPECT_FALSE(drawn_with(h, straight({172, 38, 25, 224})));
  h.move(go->rect->center());
  EXPECT_TRUE(drawn_with(h, straight({172, 38, 25, 224}))) << "hovered: the accent at 88 %";
  EXPECT_EQ(h.hb->cursor(), gui::CursorIcon::PointingHand);

  h.click(go->rect->center());
  h.click(empty->rect->center());
  h.click(text->rect->center());
  EXPECT_EQ(primary, 1);
  EXPECT_EQ(secondary, 1);
  EXPECT_EQ(link, 1);
}

TEST(MenuRow, AtLeast120Wide) {
  Harness h;
  h.body = [&](gui::Frame& f) {
    // The child is only 80 wide, so the row has to run past it to keep its 120; the second row,
    // outside the child, fills the width.
    ImGui::BeginChild("narrow", ImVec2(80, 200));
    menu_row(f, AccountColors::light(), "Narrow", false);
    ImGui::EndChild();
    menu_row(f, AccountColors::light(), "Wide", true);
  };
  h.frames(2);
  EXPECT_EQ(h.find(Role::MenuItem, "Narrow")->rect->size(), (gui::Vec2{120, 30}));
  EXPECT_GT(h.find(Role::MenuItem, "Wide")->rect->width(), 900);
}

TEST(ChoiceList, WritesTheChosenValueAndClosesThePopup) {
  Harness h;
  std::uint8_t value = 2;
  const std::pair<std::uint8_t, std::string> options[] = {{0, "System"}, {1, "Light"}, {2, "Dark"}};
  h.body = [&](gui::Frame& f) {
    // Opened in one frame only. Opening it in each frame would bring the list back after the
    // choice and hide whether it closed.
    if (f.frame_nr() == 1) ImGui::OpenPopup("list");
    if (ImGui::BeginPopup("list")) {
      choice_list(f, AccountColors::light(), options, value, value);
      ImGui::EndPopup();
    }
  };
  h.frames(2);
  auto rows = h.access().nodes();
  float previous_bottom = -1;
  for (const auto& n : rows) {
    if (n.role != Role::MenuItem) continue;
    // The first row has nothing above it, which the starting value of -1 marks.
    if (previous_bottom >= 0) { EXPECT_FLOAT_EQ(n.rect->min.y, previous_bottom) << "rows touch"; }
    previous_bottom = n.rect->max.y;
  }
  ASSERT_TRUE(h.click_on(Role::MenuItem, "Light"));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(h.find(Role::MenuItem, "Light")) << "the list closed";
}

TEST(Tile, SizeAndIconSquare) {
  Harness h;
  gui::Rect icon;
  int clicks = 0;
  h.body = [&](gui::Frame& f) {
    // The callback hands out the square meant for the icon; it is kept so that it can be compared
    // with the tile's own rectangle.
    if (tile_button(f, AccountColors::light(), "About Lumivo", [&](ImDrawList*, gui::Rect r, gui::Color32) { icon = r; })
            .clicked)
      ++clicks;
  };
  h.frames(2);
  auto t = h.find(Role::Button, "About Lumivo");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->rect->size(), (gui::Vec2{106, 96}));
  EXPECT_EQ(icon.size(), (gui::Vec2{28, 28}));
  EXPECT_FLOAT_EQ(icon.min.y, t->rect->min.y + 18);
  EXPECT_FLOAT_EQ(icon.center().x, t->rect->center().x);
  h.click(t->rect->center());
  EXPECT_EQ(clicks, 1);
}

TEST(TalvoMark, ScalesWithItsSquare) {
  auto big = talvo_mark_geometry({{0, 0}, {100, 100}});
  EXPECT_EQ(big.corner_radius, 14);
  EXPECT_EQ(big.stroke_width, 5);
  // A tenth of the size would give 1.4 and 0.5; both come out as 1, so the stroke does not vanish
  // on a small mark.
  auto small = talvo_mark_geometry({{0, 0}, {10, 10}});
  EXPECT_EQ(small.corner_radius, 1);
  EXPECT_EQ(small.stroke_width, 1);
}

TEST(TextHelpers, FirstCharsKeepIdCharsCollectChars) {
  EXPECT_EQ(first_chars("2026-01-05T10:30:00Z", 16), "2026-01-05T10:30");
  EXPECT_EQ(first_chars("abcde", 16), "abcde");
  // Counts characters, not bytes: these four take ten bytes in UTF-8, and a cut at four bytes
  // would keep only two letters.
  EXPECT_EQ(first_chars("äöü😀x", 4), "äöü😀");
  // ASCII letters, digits, "-" and "_" stay, while the slash, the space and the "ä" are dropped.
  // Text with none of the kept characters ends up empty, as the next check shows.
  EXPECT_EQ(keep_id_chars("a/b c-1_ä"), "abc-1_");
  EXPECT_EQ(keep_id_chars("/// ..."), "");
  std::string out = "x";
  const char32_t chars[] = {U'a', U'ß', U'😀'};
  // Starts at index 1, so the "a" is skipped, and appends to what the string already holds.
  collect_chars(chars, 1, out);
  EXPECT_EQ(out, "xß😀");
}

}  // namespace
}  // namespace talvo_konto_ui
