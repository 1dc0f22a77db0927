// The ribbon in the window's frame: its clicks reach the dispatcher after
// the ribbon is drawn, and the contextual tabs follow the caret and the
// edited story.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "vantrel/app/tests/harness.hpp"

namespace vantrel_app {
namespace {

using test::Window;

bool tab_selected(const Window& w, std::string_view label) {
  auto n = w.find(gui::Role::Tab, label);
  return n && n->selected;
}

// The glyphs a hovered button's tooltip draws: how many, and how many of
// them are the interface font's stand-in for a character it lacks.
std::pair<int, int> tooltip_glyphs(Window& w, gui::Role role, std::string_view name) {
  auto n = w.find(role, name);
  if (!n || !n->rect) return {0, 0};
  w.hb->move_pointer(gui::kRootViewport, n->rect->center());
  w.frames(3);
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(w.ctx->imgui_context(gui::kRootViewport));
  const ImFontGlyph* stand_in = ImGui::GetIO().Fonts->Fonts[0]->FallbackGlyph;
  const ImDrawData* data = w.ctx->last_draw_data(gui::kRootViewport);
  int glyphs = 0, missing = 0;
  for (int l = 0; data && l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    if (!list->_OwnerName || !std::string_view(list->_OwnerName).starts_with("##Tooltip")) continue;
    // Every glyph is a quad of four vertices; its first one holds U0, V0.
    for (int v = 0; v + 3 < list->VtxBuffer.Size; v += 4) {
      const ImVec2 uv = list->VtxBuffer[v].uv;
      if (uv.x == list->VtxBuffer[v + 2].uv.x) continue;  // a plain fill, not a glyph
      ++glyphs;
      if (stand_in && uv.x == stand_in->U0 && uv.y == stand_in->V0) ++missing;
    }
  }
  ImGui::SetCurrentContext(before);
  return {glyphs, missing};
}

// Shortcuts in the ribbon's tooltips are drawn with glyphs the interface
// font has: the key names of this platform, not ⌘.
TEST(RibbonFrame, TooltipsDrawEveryCharacterOfTheirShortcut) {
  Window w;
  w.frames(2);
  ASSERT_TRUE(w.click_on(gui::Role::Tab, "Insert"));
  const auto [glyphs, missing] = tooltip_glyphs(w, gui::Role::Button, "Page Break");
  EXPECT_GT(glyphs, 10) << "the tooltip shows";
  EXPECT_EQ(missing, 0);
}

TEST(RibbonFrame, TablePickerInsertsAndTheTableTabFollowsTheCaret) {
  Window w;
  w.frames(2);
  EXPECT_TRUE(tab_selected(w, "Home"));
  EXPECT_FALSE(w.find(gui::Role::Tab, "Table"));
  ASSERT_TRUE(w.click_on(gui::Role::Tab, "Insert"));
  EXPECT_EQ(w.app->ribbon_tab, 2);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Table"));
  auto picker = w.find(gui::Role::Button, "Insert Table");
  ASSERT_TRUE(picker);
  const gui::Vec2 at{picker->rect->min.x + 17 * 2 + 5, picker->rect->min.y + 22 + 17 + 5};
  w.hb->move_pointer(gui::kRootViewport, at);
  w.frames(1);
  w.hb->click(gui::kRootViewport, at);
  w.frames(3);
  ASSERT_EQ(w.app->editor.document.tables.size(), 1u);
  ASSERT_TRUE(w.find(gui::Role::Tab, "Table"));
  ASSERT_TRUE(w.click_on(gui::Role::Tab, "Table"));
  EXPECT_EQ(w.app->ribbon_tab, 8);
  // Out of the table: Home in the same frame.
  w.app->editor.set_caret(w.app->editor.document.body.size() - 1, 0);
  w.frames(1);
  EXPECT_FALSE(w.find(gui::Role::Tab, "Table"));
  EXPECT_TRUE(tab_selected(w, "Home"));
}

TEST(RibbonFrame, HeaderEditingShowsItsTabUntilTheUserLeavesIt) {
  Window w;
  w.frames(2);
  ASSERT_TRUE(w.click_on(gui::Role::Tab, "Insert"));
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Header"));
  w.frames(1);
  EXPECT_TRUE(tab_selected(w, "Header & Footer"));
  ASSERT_TRUE(w.click_on(gui::Role::Tab, "Home"));
  w.frames(3);
  EXPECT_TRUE(tab_selected(w, "Home"));
  ASSERT_TRUE(w.click_on(gui::Role::Tab, "Header & Footer"));
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Close Header and Footer"));
  w.frames(1);
  EXPECT_FALSE(w.find(gui::Role::Tab, "Header & Footer"));
  ASSERT_TRUE(w.click_on(gui::Role::Tab, "Insert"));
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Footer"));
  w.frames(1);
  EXPECT_TRUE(tab_selected(w, "Header & Footer"));
}

TEST(RibbonFrame, AStyleTileRunsThroughTheDispatcher) {
  Window w;
  w.frames(2);
  w.type("Plan");
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Heading 1"));
  EXPECT_EQ(w.app->editor.document.body[0].style, vantrel_doc::ParagraphStyle::Heading1);
  w.frames(1);
  int marked = 0;
  for (const auto& n : w.access().nodes())
    if (n.role == gui::Role::Button && n.name == "Heading 1") marked += n.selected ? 1 : 100;
  EXPECT_EQ(marked, 1);
}

}  // namespace
}  // namespace vantrel_app
