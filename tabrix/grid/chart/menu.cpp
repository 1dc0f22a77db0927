/*
 * Draws two pieces of small chrome that share no state: the list of chart kinds, built from the
 * table kChartTypes, and the vector icons. The menu notes a clicked row while drawing and runs its
 * command after the loop; the icons are plain strokes and fills on a 16 by 16 grid, added to the
 * caller's draw list.
 */
#include "tabrix/grid/chart/menu.hpp"

#include <imgui.h>

#include "tabrix/app/translate.hpp"
#include "tabrix/grid/shell.hpp"

namespace tabrix_grid {

std::optional<std::string_view> chart_type_menu(tabrix_app::SheetApp& app, gui::Frame& frame) {
  frame.ui();
  std::optional<std::string_view> chosen;
  for (const auto& row : kChartTypes) {
    const std::string label(tabrix_app::translate_ui(row.label));
    // The command serves as the ImGui id, so two kinds whose translated labels coincide stay
    // separate buttons. PushID needs a terminated string, which the literals in the table provide.
    ImGui::PushID(row.command.data());
    if (ImGui::Button(label.c_str())) chosen = row.command;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    // Recorded under the translated label, with the rectangle ImGui has just given the button, so
    // this has to follow the button directly.
    frame.access().record(gui::Role::MenuItem, label, true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
    ImGui::PopID();
  }
  if (chosen) {
    app.run_command(frame.context(), *chosen);
    // Outside any pop-up ImGui closes nothing.
    ImGui::CloseCurrentPopup();
  }
  return chosen;
}

void paint_view_icon(DrawList& out, ViewIcon kind, gui::Rect rect, Color c) {
  // The top-left corner of the 16 by 16 box; the helpers below add icon coordinates to it, so the
  // icon keeps its size whatever the size of rect.
  const gui::Vec2 o{rect.center().x - 8, rect.center().y - 8};
  auto at = [&](float x, float y) { return gui::Vec2{o.x + x, o.y + y}; };
  auto outline = [&](float x0, float y0, float x1, float y1) { out.stroke_rect({at(x0, y0), at(x1, y1)}, c, 1.4f, 2); };
  auto line = [&](float xa, float ya, float xb, float yb, float w) { out.line(at(xa, ya), at(xb, yb), c, w); };
  switch (kind) {
    case ViewIcon::Table:
    case ViewIcon::GridView: {
      outline(0.5f, 1.5f, 15.5f, 14.5f);
      const bool band = kind == ViewIcon::Table;
      if (band) out.fill_rect({at(0.5f, 1.5f), at(15.5f, 5.5f)}, c, 2, kTopLeft | kTopRight);
      // Column rules at one and two thirds of the width of 15: x = 5.5 and 10.5.
      for (float f : {1 / 3.f, 2 / 3.f}) line(0.5f + 15 * f, 1.5f, 0.5f + 15 * f, 14.5f, 1);
      // Under a filled band the row rules move down, to about y = 8.7 and 11.6, to divide the
      // space left; without one they stand at thirds, about 5.8 and 10.2.
      for (float f : band ? std::array<float, 2>{0.55f, 0.78f} : std::array<float, 2>{1 / 3.f, 2 / 3.f})
        line(0.5f, 1.5f + 13 * f, 15.5f, 1.5f + 13 * f, 1);
      break;
    }
    case ViewIcon::Chart:
      out.fill_rect({at(2.5f, 8), at(5.5f, 15)}, c, 1);
      out.fill_rect({at(7, 3), at(10, 15)}, c, 1);
      out.fill_rect({at(11.5f, 6), at(14.5f, 15)}, c, 1);
      line(0.5f, 15.5f, 15.5f, 15.5f, 1);
      break;
    case ViewIcon::TextBox:
      line(3, 2.5f, 3, 13.5f, 1.4f);
      line(3, 8, 14, 8, 1.4f);
      line(14, 5.5f, 14, 10.5f, 1);
      break;
    case ViewIcon::Sum:
      out.polyline({at(13, 4), at(13, 2.5f), at(3, 2.5f), at(8.5f, 8), at(3, 13.5f), at(13, 13.5f), at(13, 12)}, c, 1.4f);
      break;
    case ViewIcon::Present:
      out.polyline({at(4, 2.5f), at(14, 8), at(4, 13.5f)}, c, 1.4f, true);
      break;
    case ViewIcon::FormatPanel:
      outline(0.5f, 1.5f, 15.5f, 14.5f);
      line(10, 1.5f, 10, 14.5f, 1.4f);
      break;
    case ViewIcon::TwoSheets:
      outline(0.5f, 2, 9.5f, 9);
      outline(6.5f, 7, 15.5f, 14);
      break;
    case ViewIcon::Add:
      line(8, 3, 8, 13, 1.4f);
      line(3, 8, 13, 8, 1.4f);
      break;
  }
}

}  // namespace tabrix_grid
