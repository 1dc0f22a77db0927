/*
 * Shows one sheet at a time as a slide. present_sheet first applies the slide keys to the sheet
 * index kept in the app, then draws the page in a panel and steps on when the page reports a
 * click, so a click takes effect in the next frame. The page lays out the sheet's objects with the
 * canvas model, scales their common bounding box to fit, collects the drawing in a draw list and
 * replays it clipped to the page.
 */
#include "tabrix/grid/canvas/present.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/gui/panels.hpp"
#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/grid/canvas/view.hpp"
#include "tabrix/grid/grid_view.hpp"

namespace tabrix_grid {

using tabrix_app::SheetApp;

float presentation_scale(gui::Vec2 box, gui::Vec2 page) {
  // The tighter axis decides: a 1000 by 500 box on a 1920 by 1080 page gives min(1.76, 1.84) =
  // 1.76.
  float s = std::min((page.x - kPresentMargin) / box.x, (page.y - kPresentMargin) / box.y);
  if (!std::isfinite(s)) s = kPresentMaxScale;  // an object of no size
  return std::clamp(s, kPresentMinScale, kPresentMaxScale);
}

std::string presentation_footer(const std::string& name, std::size_t index, std::size_t count) {
  return name + "  \xC2\xB7  " + std::to_string(index + 1) + " / " + std::to_string(count);
}

bool presentation_page(const SheetApp& app, gui::Frame& frame, std::size_t shown, const SheetPalette& palette,
                       const gui::Rect& page) {
  gui::TextEngine& engine = gui::text_engine(frame.context());
  ImGui::SetCursorScreenPos({page.min.x, page.min.y});
  // ImGui rejects an invisible button of zero size, hence the least side of 1. The click must be
  // asked for before another item is submitted.
  ImGui::InvisibleButton("presentation-page", {std::max(page.width(), 1.f), std::max(page.height(), 1.f)});
  const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  const auto& wb = app.doc.workbook;
  if (shown >= wb.sheets.size()) return clicked;
  const tabrix_kern::Sheet& sheet = wb.sheets[shown];
  const auto tables = sheet_tables(sheet);
  // The page's pixels serve as canvas units here, because the scale is found from the layout and
  // is not known yet.
  const auto items = canvas_layout(sheet, tables, 0.8f * page.width());
  DrawList dl;
  if (!items.empty()) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    gui::Rect box{{inf, inf}, {-inf, -inf}};
    for (const auto& i : items) {
      box.min.x = std::min(box.min.x, i.frame.min.x);
      box.min.y = std::min(box.min.y, i.frame.min.y);
      box.max.x = std::max(box.max.x, i.frame.max.x);
      box.max.y = std::max(box.max.y, i.frame.max.y);
    }
    const float s = presentation_scale(box.size(), page.size());
    // Puts the box's centre on the page's centre: with centres 960 and 500 and scale 1.5 the
    // origin is 210, and 210 + 500 * 1.5 = 960.
    const gui::Vec2 origin{page.center().x - box.center().x * s, page.center().y - box.center().y * s};
    paint_canvas({wb, app.doc.results, shown, tables, items, origin, s, page, std::nullopt,
                  tabrix_app::SelectedObject::none(), std::nullopt, palette,
                  tabrix_kern::StatsRevision{app.doc.doc_id, app.doc.recalc_count}},
                 engine, dl);
  } else {
    anchored_text(dl, engine, sheet.name, Font{28, "semibold"}, pal(palette, kTertiaryText), page.center(), 1, 1);
  }
  anchored_text(dl, engine, presentation_footer(sheet.name, shown, wb.sheets.size()), Font{12, "proportional"},
                pal(palette, kTertiaryText), {page.center().x, page.max.y - 28}, 1, 1);
  ImDrawList* out = ImGui::GetWindowDrawList();
  out->PushClipRect({page.min.x, page.min.y}, {page.max.x, page.max.y}, true);
  dl.replay(out, engine);
  out->PopClipRect();
  return clicked;
}

void present_sheet(SheetApp& app, gui::Frame& frame) {
  const std::size_t count = app.doc.workbook.sheets.size();
  const SlideKeys keys = slide_keys(frame);
  if (keys.leave) {
    app.presenting = false;
    frame.send(gui::cmd::Fullscreen{false});
    frame.context().request_repaint();
    return;
  }
  auto& shown = app.presentation_sheet;
  if (keys.next) shown = std::min<std::uint64_t>(shown + 1, count ? count - 1 : 0);
  if (keys.previous && shown > 0) --shown;
  // Clamped even without a key, as the stored index may lie past the last sheet; the test of count
  // keeps count - 1 from wrapping at zero.
  shown = std::min<std::uint64_t>(shown, count ? count - 1 : 0);

  frame.ui();
  const SheetPalette& palette = tabrix_app::ui_palette(frame.context());
  gui::CentralPanel().fill(pal(palette, kCard).straight()).inner_margin({}).show(frame, [&](const gui::Rect& page) {
    if (presentation_page(app, frame, std::size_t(shown), palette, page))
      shown = std::min<std::uint64_t>(shown + 1, count ? count - 1 : 0);
  });
}

}  // namespace tabrix_grid
