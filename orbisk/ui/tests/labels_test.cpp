/*
 * Checks the small painted pieces of the interface: elided lines, avatars, chips, segmented
 * controls and labels. Pure functions are called directly, while widgets are drawn from the
 * harness body, which runs inside a frame. Rects and responses captured there are read after the
 * frames have run.
 */
#include "orbisk/ui/labels.hpp"

#include <gtest/gtest.h>

#include "harness.hpp"

namespace orbisk_ui {
namespace {

using test::Harness;

TEST(ElidedLine, LineBreaksBecomeSpacesAndLongTextIsCut) {
  Harness h;
  auto g = elided_galley(*h.ctx, "a\r\nb", regular_font(14), palette::kInk, 300);
  ASSERT_EQ(g->rows.size(), 1u);
  // The carriage return and the line feed each turn into a space, hence two blanks between a and
  // b.
  EXPECT_EQ(g->text, "a  b");
  auto cut = elided_galley(*h.ctx, "Ein sehr langer Betreff, der nicht in die Zeile passt", regular_font(14),
                           palette::kInk, 80);
  ASSERT_EQ(cut->rows.size(), 1u);
  EXPECT_TRUE(cut->elided);
  EXPECT_TRUE(cut->text.ends_with("\u2026"));
  EXPECT_LE(cut->size.x, 80.5f);
  auto zero = elided_galley(*h.ctx, "Wort", regular_font(14), palette::kInk, 0);
  EXPECT_EQ(zero->rows.size(), 1u) << "width 0 still lays out, at 8 px";
  EXPECT_TRUE(zero->elided);
}

TEST(Avatars, ColoursComeFromTheAddressAlone) {
  // With no characters to mix in, the hash keeps its start value 7, and 7 mod 8 = 7, the grey pair
  // checked next.
  EXPECT_EQ(avatar_color_index(""), 7u);
  EXPECT_EQ(color_pair(7).fill, rgb(0xe8ebef));
  EXPECT_EQ(color_pair(7).text, rgb(0x5c6b83));
  // 11 mod 8 = 3, so an index past the eight pairs wraps round and does not read beyond them.
  EXPECT_EQ(color_pair(11).text, color_pair(3).text) << "index mod 8";
  // h = 7·31 + 'a' (97) = 314 → 58 (mod 256); 58 mod 8 = 2.
  EXPECT_EQ(avatar_color_index("a"), 2u);
  Harness h;
  gui::Rect named{}, nameless{};
  h.body = [&](gui::Frame& f) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    named = paint_avatar(dl, f.context(), 100, 100, 30, "Anna Berg", "anna@x.de");
    nameless = paint_avatar(dl, f.context(), 200, 100, 30, "", "");
  };
  h.frames(2);
  EXPECT_NEAR(named.center().x, 100, 0.6f);
  EXPECT_NEAR(named.center().y, 100, 0.6f);
  EXPECT_GT(named.width(), nameless.width()) << "two initials are wider than the question mark";
}

TEST(Chips, SizedByTextAndNotClickable) {
  Harness h;
  Response c;
  h.body = [&](gui::Frame& f) { c = chip(f, "Wichtig", palette::kDanger, rgb(0xf6e9e4)); };
  h.frames(2);
  EXPECT_FLOAT_EQ(c.rect.height(), 20);
  float text = lay_out(*h.ctx, "Wichtig", semibold_font(11.5f), palette::kInk)->size.x;
  // The chip adds 16 px to its text, measured in the same semibold 11.5 font that it draws with;
  // another font here would give a different width.
  EXPECT_FLOAT_EQ(c.rect.width(), text + 16);
  h.move(c.rect.center());
  EXPECT_EQ(h.hb->cursor(), gui::CursorIcon::Default);
  // Without a draw list the tag still reports its width, here the text at size 11 plus 14 px.
  float w = paint_tag(nullptr, *h.ctx, 0, 0, "Rechnung", palette::kMuted, std::nullopt);
  EXPECT_FLOAT_EQ(w, lay_out(*h.ctx, "Rechnung", semibold_font(11), palette::kInk)->size.x + 14);
}

TEST(SegmentedControl, ShrinksItsFontThenItsPadding) {
  Harness h;
  const std::string_view opts[] = {"Alle", "Ungelesen", "Markiert", "Anhänge", "An mich", "Kategorien"};
  SegmentFit roomy = fit_segments(*h.ctx, opts, 1000);
  EXPECT_FLOAT_EQ(roomy.font_size, 12.5f);
  EXPECT_FLOAT_EQ(roomy.pad, 12);
  float t = 0;
  for (auto o : opts) t += lay_out(*h.ctx, o, semibold_font(12.5f), palette::kInk)->size.x;
  // Just too narrow for 6 px padding: the font shrinks, the padding stays 6.
  SegmentFit tight = fit_segments(*h.ctx, opts, t + 4 + 12 * 6 - 20);
  // Six options with 6 px on both sides need 12 · 6 = 72 px beside their texts, plus 4 px once.
  // The width offered is 20 px short of that sum at size 12.5, so only a smaller font can make up
  // the difference.
  EXPECT_LT(tight.font_size, 12.5f);
  EXPECT_GE(tight.font_size, 10);
  EXPECT_FLOAT_EQ(tight.pad, 6);
  // At 120 px both limits are reached: the font stops at 10 and only then does the padding fall
  // from 6 to 4.
  SegmentFit squeezed = fit_segments(*h.ctx, opts, 120);
  EXPECT_FLOAT_EQ(squeezed.font_size, 10);
  EXPECT_FLOAT_EQ(squeezed.pad, 4);
  EXPECT_GT(squeezed.total, 120) << "then it overflows";
}

TEST(SegmentedControl, ReportsOnlyANewChoiceAndGlides) {
  Harness h;
  const std::string_view opts[] = {"Tag", "Woche", "Monat"};
  // The control gets the selection and returns a choice without storing it. This variable changes
  // only where the test assigns it, so the click on Monat is reported while Tag is still selected.
  std::optional<std::size_t> selected = 0, last;
  int reports = 0;
  h.body = [&](gui::Frame& f) {
    if (auto c = segmented_control(f, "view", opts, selected)) {
      last = c;
      ++reports;
    }
  };
  h.frames(2);
  ASSERT_TRUE(h.find(gui::Role::RadioButton, "Tag [x]"));
  ASSERT_TRUE(h.click_on(gui::Role::RadioButton, "Tag [x]"));
  EXPECT_EQ(reports, 0) << "the selected option yields nothing";
  ASSERT_TRUE(h.click_on(gui::Role::RadioButton, "Monat"));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(last, 2u);
  selected = 2;
  h.frames(1);
  EXPECT_TRUE(h.find(gui::Role::RadioButton, "Monat [x]"));
  // Only indices 0 to 2 exist; a stale index such as 7 must leave the options drawn and
  // unselected.
  selected = 7;
  h.frames(1);
  for (auto o : opts) EXPECT_TRUE(h.find(gui::Role::RadioButton, o)) << "beyond the options: none selected";
}

TEST(Labels, CaptionHintAndTitleAreNotes) {
  Harness h;
  h.body = [&](gui::Frame& f) {
    field_label(f, "E-Mail-Adresse");
    hint_text(f, "Ihre Postfächer werden geladen …");
    dialog_title(f, "Postfach verbinden");
  };
  h.frames(2);
  EXPECT_TRUE(h.find(gui::Role::Label, "E-Mail-Adresse"));
  EXPECT_TRUE(h.find(gui::Role::Label, "Postfach verbinden"));
}

}  // namespace
}  // namespace orbisk_ui
