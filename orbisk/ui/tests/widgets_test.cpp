/*
 * Drives the buttons, menu items, checkbox and context menu through a test harness and pins their
 * sizes, colours and click results. A test puts its drawing code into `h.body` or `h.whole`, runs
 * frames, then reads the Responses the lambda wrote into captured locals or looks nodes up by role
 * and text. Each frame overwrites those locals, so they hold the last frame's values, and lookups
 * and clicks come only after `h.frames` has drawn the widgets. The colour test needs no harness,
 * because button_colors is called with nothing but its arguments.
 */
#include "orbisk/ui/widgets.hpp"

#include <gtest/gtest.h>

#include "harness.hpp"
#include "orbisk/ui/labels.hpp"

namespace orbisk_ui {
namespace {

using test::Harness;

TEST(Buttons, WidthsFollowPaddingAndIconRoom) {
  Harness h;
  Response r[5];
  h.body = [&](gui::Frame& f) {
    r[0] = button(f, ButtonKind::primary, icon_byte(Icon::Refresh), "", 32);
    r[1] = button(f, ButtonKind::quiet, icon_byte(Icon::More), "", 28);
    r[2] = button(f, ButtonKind::secondary, kNoIcon, "", 30);
    r[3] = button(f, ButtonKind::quiet, kNoIcon, "", 26);
    r[4] = button(f, ButtonKind::create, icon_byte(Icon::Edit), "New mail", 34);
  };
  h.frames(2);
  // The expected widths share one scheme: 28 px of padding for primary and secondary, 18 px for
  // quiet, plus 15 px for an icon without a label. That gives 28 + 15 = 43 and 18 + 15 = 33, and
  // the bare 28 and 18 below.
  EXPECT_FLOAT_EQ(r[0].rect.width(), 43) << "icon-only primary";
  EXPECT_FLOAT_EQ(r[1].rect.width(), 33) << "icon-only quiet";
  EXPECT_FLOAT_EQ(r[2].rect.width(), 28) << "empty, no icon";
  EXPECT_FLOAT_EQ(r[3].rect.width(), 18);
  EXPECT_FLOAT_EQ(r[0].rect.height(), 32);
  // Taking the 28 px padding off a width measured without an icon leaves the label's own width, so
  // no font metric is hard-coded here.
  float label = button_width(*h.ctx, ButtonKind::create, kNoIcon, "New mail") - 28;
  EXPECT_GT(label, 30);
  EXPECT_FLOAT_EQ(r[4].rect.width(), label + 28 + 22) << "label, padding and 22 px of icon room";
}

TEST(Buttons, ColoursByKindHoverAndPress) {
  using namespace palette;
  // The two numbers are the hover and press amounts, checked at their ends 0 and 1.
  EXPECT_EQ(button_colors(ButtonKind::primary, 0, 0).fill, kInk);
  EXPECT_EQ(button_colors(ButtonKind::primary, 1, 0).fill, kInkHover);
  EXPECT_EQ(button_colors(ButtonKind::create, 1, 0).fill, kAmberHover);
  EXPECT_EQ(button_colors(ButtonKind::secondary, 1, 0).border, kSelection);
  EXPECT_EQ(button_colors(ButtonKind::secondary, 0, 0).text, kInk);
  EXPECT_EQ(button_colors(ButtonKind::danger, 1, 0).text, kWhite);
  EXPECT_EQ(button_colors(ButtonKind::danger, 0, 0).border, kDangerBorder);
  EXPECT_EQ(button_colors(ButtonKind::quiet, 0, 0).fill, kTransparent);
  EXPECT_EQ(button_colors(ButtonKind::quiet, 0, 1).fill, kPressedFill);
  // Fully pressed, the fill goes 14 % of the way to the ink.
  EXPECT_EQ(button_colors(ButtonKind::create, 0, 1).fill, mix(kAmber, kInk, 0.14f));
  EXPECT_EQ(button_colors(ButtonKind::selected, 0, 0).text, kWhite);
}

TEST(Buttons, ClickAndDisabledScope) {
  Harness h;
  int clicks = 0, disabled_clicks = 0;
  Response off;
  h.body = [&](gui::Frame& f) {
    if (button(f, ButtonKind::primary, kNoIcon, "Weiter", 32).clicked) ++clicks;
    ImGui::BeginDisabled();
    off = button(f, ButtonKind::secondary, kNoIcon, "Abbrechen", 32);
    if (off.clicked) ++disabled_clicks;
    ImGui::EndDisabled();
  };
  h.frames(2);
  ASSERT_TRUE(h.click_on(gui::Role::Button, "Weiter"));
  // One simulated click spans press and release, yet `clicked` must hold in a single frame only,
  // or the counter would pass 1.
  EXPECT_EQ(clicks, 1);
  auto node = h.find(gui::Role::Button, "Abbrechen");
  ASSERT_TRUE(node);
  EXPECT_FALSE(node->enabled);
  // Clicks by position on the disabled button itself, so the zero below shows that it ignores the
  // pointer.
  h.click(node->rect->center());
  EXPECT_EQ(disabled_clicks, 0);
  EXPECT_FLOAT_EQ(off.rect.height(), 32) << "a disabled button keeps its place";
}

TEST(IconButtons, NamedByTheirTooltip) {
  Harness h;
  Response r;
  h.body = [&](gui::Frame& f) { r = square_icon_button(f, icon_byte(Icon::Delete), "Löschen", palette::kMuted, 28); };
  h.frames(2);
  // The button draws only an icon, so its tooltip text is what the lookup has to find it by.
  auto n = h.find(gui::Role::Button, "Löschen");
  ASSERT_TRUE(n);
  EXPECT_FLOAT_EQ(r.rect.width(), 28);
  EXPECT_FLOAT_EQ(r.rect.height(), 28);
}

TEST(MenuItems, AtLeast190WideAndCutBeforeTheTick) {
  Harness h;
  Response narrow, wide;
  h.whole = [&](gui::Frame& f) {
    // At 120 px the panel is narrower than the item's minimum, which shows that the 190 px win
    // over the available width.
    gui::Panel::left("narrow").exact_size(120).inner_margin({}).show(f, [&](const gui::Rect&) {
      narrow = menu_item(f, icon_byte(Icon::Pin), "Zu Favoriten hinzufügen und noch viel mehr Text dahinter", true,
                         palette::kInk);
    });
    gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect&) {
      wide = plain_menu_item(f, kNoIcon, "Umbenennen");
    });
  };
  h.frames(2);
  EXPECT_FLOAT_EQ(narrow.rect.width(), 190);
  EXPECT_FLOAT_EQ(narrow.rect.height(), 30);
  EXPECT_GT(wide.rect.width(), 190) << "takes the available width";
  // Lays the label out again with the room a 190 px item leaves: 34 px before the text and 28 px
  // after it make 62, so 128 px remain.
  auto g = elided_galley(*h.ctx, "Zu Favoriten hinzufügen und noch viel mehr Text dahinter", regular_font(14),
                         palette::kInk, 190 - 62);
  EXPECT_TRUE(g->elided);
  EXPECT_LE(34 + g->size.x, 190 - 28 + 0.5f) << "the label ends 28 px before the right edge";
}

TEST(Checkbox, TogglesInTheClicksFrameAndFades) {
  Harness h;
  bool value = false;
  int changed_frames = 0;
  std::vector<bool> seen;
  h.body = [&](gui::Frame& f) {
    Response r = checkbox(f, value, "Bilder immer laden");
    if (r.changed) {
      ++changed_frames;
      seen.push_back(value);
    }
  };
  h.frames(2);
  auto n = h.find(gui::Role::CheckBox, "Bilder immer laden [ ]");
  ASSERT_TRUE(n);
  EXPECT_FLOAT_EQ(n->rect->height(), 24);
  h.click(n->rect->center());
  EXPECT_TRUE(value);
  EXPECT_EQ(changed_frames, 1);
  EXPECT_EQ(seen, std::vector<bool>{true}) << "the value is new in the frame that reports it";
  EXPECT_TRUE(h.find(gui::Role::CheckBox, "Bilder immer laden [x]"));
  // The node's text now ends in [x], so the old name would no longer match; the rectangle saved
  // before the first click still lies over the box.
  h.click(n->rect->center());
  EXPECT_FALSE(value);
}

TEST(Menus, ContextMenuOpensOnASecondaryClick) {
  Harness h;
  int chosen = 0;
  Response anchor;
  h.body = [&](gui::Frame& f) {
    anchor = button(f, ButtonKind::secondary, kNoIcon, "Ordner", 32);
    // The menu is given neither the button nor its Response, so keep this call directly after the
    // button it belongs to.
    context_menu(f, [&] {
      if (plain_menu_item(f, icon_byte(Icon::Add), "Neuer Ordner").clicked) {
        ++chosen;
        close_menu();
      }
    });
  };
  h.frames(2);
  EXPECT_FALSE(h.find(gui::Role::MenuItem, "Neuer Ordner"));
  h.click(anchor.rect.center(), gui::PointerButton::Secondary);
  ASSERT_TRUE(h.find(gui::Role::MenuItem, "Neuer Ordner"));
  ASSERT_TRUE(h.click_on(gui::Role::MenuItem, "Neuer Ordner"));
  EXPECT_EQ(chosen, 1);
  // Closing is requested from inside the menu's own body, so further frames run before the item is
  // expected to be gone.
  h.frames(2);
  EXPECT_FALSE(h.find(gui::Role::MenuItem, "Neuer Ordner"));
}

}  // namespace
}  // namespace orbisk_ui
