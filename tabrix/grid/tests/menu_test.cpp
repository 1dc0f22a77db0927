/*
 * Drives the chart type menu through a real click and checks which command it reports and which
 * chart lands in the sheet, then checks label translation and the bounds of the painted view
 * icons. The menu test has to draw a few frames first, because the position to click comes from
 * the access tree of the last frame. The UI language is shared state, so the tests set it before
 * they compare labels.
 */
#include "tabrix/grid/chart/menu.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "tabrix/app/translate.hpp"
#include "tabrix/grid/tests/view_harness.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::ViewHarness;

TEST(ChartTypeMenu, RingRunsTheDonutCommandAndClosesTheMenu) {
  tabrix_app::set_ui_language_byte(0);
  bool open_asked = false;
  std::optional<std::string_view> ran;
  ViewHarness h([&](tabrix_app::SheetApp& app, gui::Frame& f, const gui::Rect& r) {
    ImGui::SetCursorScreenPos({r.min.x + 10, r.min.y + 10});
    // Opens the popup in the first frame only; asking again in later frames would reopen it after
    // the click and defeat the closed check at the end.
    if (!open_asked) ImGui::OpenPopup("charts"), open_asked = true;
    ImGui::SetNextWindowPos({100, 100});
    if (ImGui::BeginPopup("charts")) {
      if (auto c = chart_type_menu(app, f)) ran = c;
      ImGui::EndPopup();
    }
  });
  h.put("A1", "a");
  h.put("B1", "1");
  h.frame(3);
  // Negative coordinates mean that Ring was not found, which the assertion below turns into a
  // failure before the click.
  gui::Vec2 at{-1, -1};
  for (const auto& n : h.ctx->last_access(gui::kRootViewport)->nodes())
    if (n.role == gui::Role::MenuItem && n.name == "Ring" && n.rect) at = n.rect->center();
  ASSERT_GE(at.x, 0) << "the menu lists Ring";
  h.click(at);
  EXPECT_EQ(ran, "chart.donut");
  ASSERT_EQ(h.sheet().charts.size(), 1u);
  EXPECT_EQ(h.sheet().charts[0].kind, tabrix_kern::ChartKind::Donut);
  h.frame(2);
  EXPECT_FALSE(ImGui::IsPopupOpen("charts", ImGuiPopupFlags_AnyPopupId)) << "closed";
}

TEST(ChartTypeMenu, LabelsAreTranslated) {
  tabrix_app::set_ui_language_byte(1);
  EXPECT_NE(tabrix_app::translate_ui(kChartTypes[6].label), "Ring");
  tabrix_app::set_ui_language_byte(0);
}

TEST(ViewIcons, SixteenSquareCentredInAnyRectangle) {
  for (int kind = 0; kind <= 8; ++kind) {
    DrawList dl;
    // The rectangle is 40 by 24 with its centre at (120, 212), so a centred square of 16 spans
    // 112..128 by 204..220.
    const gui::Rect r{{100, 200}, {140, 224}};
    paint_view_icon(dl, ViewIcon(kind), r, Color{0, 0, 0, 255});
    ASSERT_FALSE(dl.ops.empty()) << kind;
    auto inside = [&](gui::Vec2 p) {
      EXPECT_GE(p.x, 112) << kind;
      EXPECT_LE(p.x, 128) << kind;
      EXPECT_GE(p.y, 204) << kind;
      EXPECT_LE(p.y, 220) << kind;
    };
    for (const auto& op : dl.ops) {
      if (auto* l = std::get_if<op::Line>(&op)) inside(l->a), inside(l->b);
      if (auto* f = std::get_if<op::FillRect>(&op)) inside(f->rect.min), inside(f->rect.max);
      if (auto* s = std::get_if<op::StrokeRect>(&op)) inside(s->rect.min), inside(s->rect.max);
      if (auto* p = std::get_if<op::Polyline>(&op))
        for (auto v : p->points) inside(v);
    }
  }
}

}  // namespace
}  // namespace tabrix_grid
