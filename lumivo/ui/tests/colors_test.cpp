// The colour drop-down: its rows' factors, theme references, the free
// editor's alpha and the table styles.

#include <gtest/gtest.h>
#include <imgui.h>

#include "lumivo/ui/pickers/colors.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

using lumivo_edit::Command;
using lumivo_model::Slot;

// The choice goes by the plain sum of the three channels: below 150 the rows only lighten, from
// 150 to 720 they mix both ways, and from 721 on they only darken. The cases sit on both sides of
// each edge, so a shifted comparison fails here.
TEST(LumivoColorPicker, RowFactorsFollowHowDarkTheColourIs) {
  struct Case {
    std::array<std::uint8_t, 3> rgb;
    std::array<float, 6> factors;
  } cases[] = {
      {{255, 255, 255}, {0, -0.05f, -0.15f, -0.25f, -0.35f, -0.5f}},  // white Lt1: all darker
      {{0, 0, 0}, {0, 0.5f, 0.35f, 0.25f, 0.15f, 0.05f}},             // black Dk1: all lighter
      {{50, 50, 49}, {0, 0.5f, 0.35f, 0.25f, 0.15f, 0.05f}},          // sum 149
      {{50, 50, 50}, {0, 0.8f, 0.6f, 0.4f, -0.25f, -0.5f}},           // sum 150: ordinary
      {{240, 240, 240}, {0, 0.8f, 0.6f, 0.4f, -0.25f, -0.5f}},        // sum 720
      {{241, 240, 240}, {0, -0.05f, -0.15f, -0.25f, -0.35f, -0.5f}},  // sum 721
  };
  for (const auto& c : cases)
    for (int row = 0; row < 6; ++row) EXPECT_FLOAT_EQ(swatch_factor(c.rgb, row), c.factors[row]) << row;
}

TEST(LumivoColorPicker, TintAndShadeRoundEachChannel) {
  // A positive factor moves the channel towards 255: 100 + 155 * 0.5 = 177.5, rounded to 178. A
  // negative one scales it down: 100 * 0.5 = 50.
  EXPECT_EQ(tint_channel(100, 0.5f), 178);
  EXPECT_EQ(tint_channel(100, -0.5f), 50);
  EXPECT_EQ(tint_channel(255, 0.8f), 255);
  EXPECT_EQ(tint_channel(0, -0.25f), 0);
  // Each channel rounds for itself: 218.25, 219.75 and 221.25 become 218, 220 and 221.
  EXPECT_EQ(tinted({10, 20, 30}, 0.85f), (gui::Color32{218, 220, 221, 255}));
}

// The toolkit's editor hands straight alpha: a translucent colour keeps its
// channels; only a premultiplied one is divided by its alpha.
TEST(LumivoColorPicker, TheFreeColourIsDividedOnlyWhenPremultiplied) {
  EXPECT_EQ(editor_color({100, 50, 0, 128}, false), (std::array<std::uint8_t, 4>{100, 50, 0, 128}));
  // 100 * 255 / 128 is 199.2 and 50 * 255 / 128 is 99.6, so both are rounded, not cut off.
  EXPECT_EQ(editor_color({100, 50, 0, 128}, true), (std::array<std::uint8_t, 4>{199, 100, 0, 128}));
  // 200 * 255 / 100 would be 510 and is held at 255.
  EXPECT_EQ(editor_color({200, 50, 0, 100}, true), (std::array<std::uint8_t, 4>{255, 128, 0, 100}));
  // With alpha 0 there is nothing to divide by, so the channels come back as they are.
  EXPECT_EQ(editor_color({10, 20, 30, 0}, true), (std::array<std::uint8_t, 4>{10, 20, 30, 0}));
  EXPECT_EQ(editor_color({10, 20, 30, 255}, true), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
}

TEST(LumivoColorPicker, TableStylesCycleThroughAccentsAndDk2) {
  EXPECT_EQ(table_style_slot(0), Slot::Accent1);
  EXPECT_EQ(table_style_slot(6), Slot::Dk2);
  // The index wraps after seven styles: 7 gives the first slot again, 10 the fourth and 13 the
  // seventh.
  EXPECT_EQ(table_style_slot(7), Slot::Accent1);
  EXPECT_EQ(table_style_slot(10), Slot::Accent4);
  EXPECT_EQ(table_style_slot(13), Slot::Dk2);
}

// The picker drawn in a pop-up of a headless window.
struct PickerWindow : test::UiWindow {
  lumivo_model::Theme theme;
  bool allow_none = false;
  // Overwritten only in a frame that made a choice, so it still holds the pick after the pop-up
  // has gone.
  PickedColor last;
  bool open = true;
  std::vector<Command> table_pending;
  bool styles = false;
  // Keeps the pop-up from being opened again in the frame after a swatch closed it.
  bool opened = false;

  PickerWindow() {
    theme.colors[std::size_t(Slot::Lt1)] = {255, 255, 255};
    theme.colors[std::size_t(Slot::Dk1)] = {0, 0, 0};
    theme.colors[std::size_t(Slot::Lt2)] = {120, 140, 160};
    theme.colors[std::size_t(Slot::Accent4)] = {200, 100, 0};
  }
  void update(gui::Frame& f) override {
    app->update(f);
    if (!open) return;
    ImGui::SetNextWindowPos(ImVec2(300, 200));
    ImGui::Begin("picker-test", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // ImGui ties a pop-up to the window it is opened in, so this has to run between the same Begin
    // and End as BeginPopup.
    if (!opened) ImGui::OpenPopup("colours");
    opened = true;
    if (ImGui::BeginPopup("colours")) {
      if (styles) {
        table_style_swatches(f, colors_of(app->palette), theme, {217, 130, 43, 255}, table_pending);
      } else {
        const PickedColor p = theme_color_picker(f, colors_of(app->palette), theme, std::nullopt, allow_none);
        if (p.chosen) last = p;
      }
      ImGui::EndPopup();
    } else {
      // BeginPopup returns false once the pop-up is closed; the tests read the flag as "the
      // drop-down closed".
      open = false;
    }
    ImGui::End();
  }
  bool press(std::string_view name) {
    frames(2);
    auto n = find(gui::Role::Button, name);
    // "Keine" is a menu item while swatches are buttons, so both roles are tried.
    if (!n) n = find(gui::Role::MenuItem, name);
    if (!n || !n->rect) return false;
    hb->move_pointer(gui::kRootViewport, n->rect->center());
    // A frame with the pointer already in place lets the button become hovered before the click
    // arrives.
    frames(1);
    hb->click(gui::kRootViewport, n->rect->center());
    frames(4);
    return true;
  }
};

TEST(LumivoColorPickerWindow, ASwatchGivesAThemeReferenceAndCloses) {
  PickerWindow w;
  // Lt2 is the third column; row 2 of an ordinary colour is 0.6 lighter.
  ASSERT_TRUE(w.press("swatch 2 2"));
  ASSERT_TRUE(w.last.chosen);
  ASSERT_TRUE(w.last.color);
  const auto* t = std::get_if<lumivo_model::Color::Theme>(&w.last.color->v);
  ASSERT_TRUE(t) << "a theme reference, not RGB";
  // Lt2 is set to 120, 140, 160; the sum 420 is in the ordinary range, hence the factor 0.6 for
  // row 2.
  EXPECT_EQ(t->slot, Slot::Lt2);
  EXPECT_FLOAT_EQ(t->bright, 0.6f);
  EXPECT_EQ(t->alpha, 255);
  EXPECT_FALSE(w.open) << "a swatch closes the drop-down";
}

TEST(LumivoColorPickerWindow, KeineOnlyWhenAllowedAndTheFreeEditorKeepsItOpen) {
  PickerWindow w;
  w.frames(3);
  EXPECT_FALSE(w.find(gui::Role::MenuItem, "Keine"));
  ASSERT_TRUE(w.press("Weitere Farben"));
  EXPECT_TRUE(w.open) << "the free editor keeps the drop-down open";
  PickerWindow none;
  none.allow_none = true;
  ASSERT_TRUE(none.press("Keine"));
  EXPECT_TRUE(none.last.chosen);
  // A choice without a colour is how "Keine" differs from no choice at all, where chosen stays
  // false.
  EXPECT_FALSE(none.last.color);
  EXPECT_FALSE(none.open);
}

TEST(LumivoColorPickerWindow, TableStyleTenQueuesItsCommand) {
  PickerWindow w;
  w.styles = true;
  ASSERT_TRUE(w.press("table style 10"));
  ASSERT_EQ(w.table_pending.size(), 1u);
  // The command carries the style's own index, 10, not the slot index it wraps to.
  EXPECT_EQ(w.table_pending[0], Command::index(lumivo_edit::code::kTableStyle, 10));
}

}  // namespace
}  // namespace lumivo_ui
