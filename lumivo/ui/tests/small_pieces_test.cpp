// The toast's frame.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "lumivo/ui/pickers/small_pieces.hpp"
#include "lumivo/ui/windows/navigator_rows.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/gui/painter.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_ui {
namespace {

TEST(LumivoToastFrame, FillIsTheBaseAt86PercentOfTheOpacity) {
  // At opacity 0.5 the fill keeps 43 %: 255 x 0.43 = 109.65.
  EXPECT_EQ(toast_fill({255, 255, 255, 255}, 0.5f), (gui::Color32{110, 110, 110, 110}));
  EXPECT_EQ(toast_fill({200, 100, 50, 255}, 1.0f), (gui::Color32{172, 86, 43, 219}));
  EXPECT_EQ(toast_fill({200, 100, 50, 255}, 0.0f), (gui::Color32{0, 0, 0, 0}));
  EXPECT_EQ(toast_text_color({29, 29, 31, 255}, 1.0f), (gui::Color32{29, 29, 31, 255}));
  EXPECT_EQ(toast_text_color({29, 29, 31, 255}, 0.5f).a, 128);
}

TEST(LumivoToastFrame, HalfOpaqueAt19GoneAt23) {
  test::UiWindow w;
  w.hb->set_time(100);
  w.frames(1);
  w.app->show_toast("Gesichert");
  w.frames(1);
  w.hb->set_time(101.9);
  w.frames(1);
  ASSERT_TRUE(w.app->toast);
  EXPECT_NEAR(*lumivo_app::toast_opacity(w.app->toast_elapsed()), 0.5f, 0.01f);
  EXPECT_TRUE(w.find(gui::Role::Label, "Gesichert"));
  w.hb->set_time(102.3);
  w.frames(1);
  EXPECT_FALSE(w.app->toast);
  EXPECT_FALSE(w.find(gui::Role::Label, "Gesichert"));
}

TEST(LumivoToastFrame, CountsFromItsFirstFrameNotFromTheRequest) {
  // A save that blocks for three seconds asks for its notice at the end;
  // the next frame must still show it fully.
  test::UiWindow w;
  w.hb->set_time(100);
  w.frames(1);
  w.app->show_toast("Gesichert");
  w.hb->set_time(103);
  w.frames(1);
  ASSERT_TRUE(w.app->toast);
  EXPECT_EQ(lumivo_app::toast_opacity(w.app->toast_elapsed()), 1.0f);
  EXPECT_TRUE(w.find(gui::Role::Label, "Gesichert"));
  w.hb->set_time(105.3);
  w.frames(1);
  EXPECT_FALSE(w.app->toast);
}

// The toast is drawn after every panel has ended; its text must not land in
// ImGui's implicit "Debug" window, which would then show with the text while
// the toast stayed empty.
TEST(LumivoToastFrame, TheTextOpensNoDebugWindow) {
  test::UiWindow w;
  w.frames(1);
  w.app->show_toast("Das Dateifenster lässt sich nicht öffnen.");
  w.frames(2);
  ASSERT_TRUE(w.app->toast);
  ImGuiContext* imgui = w.ctx->imgui_context(gui::kRootViewport);
  ASSERT_NE(imgui, nullptr);
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui);
  ImGuiWindow* fallback = ImGui::FindWindowByName("Debug##Default");
  const bool shown = fallback && fallback->Active;
  ImGui::SetCurrentContext(before);
  EXPECT_FALSE(shown) << "the implicit Debug window was drawn into";
}

}  // namespace
}  // namespace lumivo_ui

namespace lumivo_ui {
namespace {

using lumivo_edit::Command;

// The outline's text fields edit the slide in place.
TEST(LumivoOutlineRows, FiveCharactersWithinASecondAreOneUndoStep) {
  test::UiWindow w;
  w.app->run_command(Command::optional_index(lumivo_edit::code::kNewSlide, std::nullopt));
  w.app->prefs.outline = true;
  w.frames(3);
  auto field = w.find(gui::Role::TextInput, "outline title 2");
  ASSERT_TRUE(field && field->rect);
  w.hb->click(gui::kRootViewport, field->rect->center());
  w.frames(2);
  const std::size_t steps = w.app->doc.undo_stack.size();
  for (char ch : std::string("Ziele")) {
    w.hb->type_text(gui::kRootViewport, std::string(1, ch));
    w.frames(1);
  }
  w.frames(1);
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps + 1) << "one step for the five characters";
  EXPECT_EQ(navigator_text_items(w.app->doc.deck.slides[1]).front().text, "Ziele");
  EXPECT_EQ(lumivo_edit::current_slide_index(*w.app), 1u) << "the edited slide is the current one";
  EXPECT_TRUE(w.app->doc.dirty);
}

TEST(LumivoOutlineRows, ASlideWithoutTextSaysSo) {
  lumivo_model::Slide empty;
  EXPECT_TRUE(navigator_text_items(empty).empty());
  test::UiWindow w;
  w.app->doc.deck.slides[0].shapes.clear();
  w.app->prefs.outline = true;
  w.frames(3);
  EXPECT_TRUE(w.find(gui::Role::Label, "Folie ohne Text"));
  EXPECT_FALSE(w.find(gui::Role::TextInput, "outline title 1"));
}

}  // namespace
}  // namespace lumivo_ui

namespace lumivo_ui {
namespace {

// The toast's text fades with it: every premultiplied channel of the text
// colour times the opacity, handed to the painter with straight alpha.
TEST(LumivoToastText, ColourAtAnOpacity) {
  struct Case {
    gui::Color32 text;
    float opacity;
    gui::Color32 premultiplied;
  } cases[] = {{{29, 29, 31, 255}, 0.43f, {12, 12, 13, 110}},
               {{255, 255, 255, 255}, 0.5f, {128, 128, 128, 128}},
               {{240, 240, 242, 255}, 1.0f, {240, 240, 242, 255}},
               {{240, 240, 242, 255}, 0.0f, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(scaled(c.text, c.opacity), c.premultiplied) << c.opacity;
    const gui::Color32 p = c.premultiplied;
    EXPECT_EQ(toast_text_color(c.text, c.opacity), gui::from_premultiplied(p.r, p.g, p.b, p.a)) << c.opacity;
  }
  EXPECT_EQ(toast_text_color({255, 255, 255, 255}, 0.5f), (gui::Color32{255, 255, 255, 128}));
}

}  // namespace
}  // namespace lumivo_ui
