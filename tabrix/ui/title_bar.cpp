#include "tabrix/ui/title_bar.hpp"

#include <imgui.h>

#include <cmath>

#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_layout.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/chart/menu.hpp"
#include "tabrix/grid/draw_list.hpp"
#include "tabrix/ui/command_search.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/menus.hpp"

namespace tabrix_ui {
namespace {

using tabrix_app::translate_ui;

tabrix_grid::Color premul(gui::Color32 c) {
  auto m = [&](std::uint8_t v) { return std::uint8_t((int(v) * int(c.a) + 127) / 255); };
  return {m(c.r), m(c.g), m(c.b), c.a};
}

void paint_icon(gui::Frame& frame, std::uint8_t icon, const gui::Rect& r, gui::Color32 c) {
  tabrix_grid::DrawList dl;
  tabrix_grid::paint_view_icon(dl, tabrix_grid::ViewIcon(icon), r, premul(c));
  dl.replay(ImGui::GetWindowDrawList(), gui::text_engine(frame.context()));
}

// The width of the menu bar's buttons as ImGui lays them out.
float menu_bar_width(const std::vector<std::string_view>& titles) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float w = style.ItemSpacing.x;
  for (std::string_view t : titles)
    w += ImGui::CalcTextSize(t.data(), t.data() + t.size()).x + 2 * style.ItemSpacing.x;
  return w;
}

const gui::Id kMenuBarWidthId = gui::Id::from_text("tabrix-menu-bar-width");

// The menu bar's width: the estimate serves the first frame; then the width
// ImGui laid out.
float menu_bar_extent(gui::Context& ctx) {
  if (const float* measured = ctx.store().get<float>(kMenuBarWidthId)) return *measured;
  std::vector<std::string_view> titles;
  for (const SheetMenu& m : build_sheet_menus()) titles.push_back(m.title);
  titles.push_back(translate_ui("Hilfe"));
  return menu_bar_width(titles);
}

void menu_bar(SheetApp& app, gui::Frame& frame, gui::Vec2 at, float height) {
  const gui::Id measured_id = kMenuBarWidthId;
  const float* measured = frame.context().store().get<float>(measured_id);
  const float width = menu_bar_extent(frame.context());
  ImGui::SetCursorScreenPos({at.x, at.y});
  const float pad_y = std::max(0.0f, (height - ImGui::GetFontSize()) / 2);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, pad_y});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  // A rounded child clips its menu bar short of the corner radius: the last
  // title would lose its end.
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_MenuBarBg, IM_COL32(0, 0, 0, 0));
  ImGui::BeginChild("menu-bar", {width, height}, false,
                    ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                        ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
  if (ImGui::BeginMenuBar()) {
    sheet_menu_bar(app, frame);
    const float used = ImGui::GetItemRectMax().x - at.x + ImGui::GetStyle().ItemSpacing.x;
    if (!measured || std::abs(*measured - used) > 0.5f) {
      frame.context().store().insert(measured_id, used);
      frame.context().request_repaint();
    }
    ImGui::EndMenuBar();
  }
  ImGui::EndChild();
  frame.add_hit_region({at, {at.x + width, at.y + height}}, gui::HitRegion::Normal);
  ImGui::SetCursorScreenPos({at.x + width, at.y});
}

void view_switch(SheetApp& app, gui::Frame& frame, const SheetPalette& p, gui::Vec2 at) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Rect box{at, {at.x + 64, at.y + 24}};
  dl->AddRectFilled({box.min.x, box.min.y}, {box.max.x, box.max.y}, colour(p, hover).to_imgui(), 7);
  static constexpr std::string_view kTips[] = {"Raster", "Blatt"};
  for (int seg = 0; seg < 2; ++seg) {
    const float x = at.x + 2 + 32.0f * float(seg);
    const gui::Rect r{{x, at.y + 2}, {x + 28, at.y + 22}};
    ImGui::SetCursorScreenPos({r.min.x, r.min.y});
    ImGui::PushID(seg);
    const bool clicked = ImGui::InvisibleButton("seg", {r.width(), r.height()});
    ImGui::PopID();
    const std::string_view tip = translate_ui(kTips[seg]);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(tip).c_str());
    frame.access().record(gui::Role::Button, std::string(tip), true, r);
    const bool current = (app.view_mode == tabrix_app::ViewMode::Sheet) == (seg == 1);
    if (current) {
      dl->AddRectFilled({r.min.x, r.min.y}, {r.max.x, r.max.y}, colour(p, raised).to_imgui(), 5);
      dl->AddRect({r.min.x, r.min.y}, {r.max.x, r.max.y}, colour(p, border).to_imgui(), 5, 0, 0.5f);
    }
    const gui::Color32 ink = colour(p, current ? text : text_secondary);
    if (seg == 0) {
      paint_icon(frame, 6, r, ink);
    } else {
      // Two overlapping sheets, drawn a little larger than the toolbar icon.
      const gui::Vec2 c = r.center();
      dl->AddRect({c.x - 6, c.y - 5}, {c.x + 3, c.y + 4}, ink.to_imgui(), 2, 0, 1.4f);
      dl->AddRect({c.x - 3, c.y - 2}, {c.x + 6, c.y + 7}, ink.to_imgui(), 2, 0, 1.4f);
    }
    if (clicked) {
      // Segment 0 showed the old choice in this frame.
      app.view_mode = seg == 1 ? tabrix_app::ViewMode::Sheet : tabrix_app::ViewMode::Grid;
      frame.context().request_repaint();
    }
  }
  ImGui::SetCursorScreenPos({box.max.x, at.y});
}

// The document's name, with "Bearbeitet" while modified, centred as a pair
// on the window. Where the controls cover the middle, the pair moves into the
// room between them (`room`: the left controls' end and the quick toolbar's
// start). When that is too narrow the marker goes first, then the name ends
// in "…", so no glyph is ever cut at the room's edge.
struct TitleTexts {
  std::string title;
  gui::TextFormat title_format;
  gui::TextFormat marker_format;
  std::string_view marker;
  float title_w = 0;
  float marker_w = 0;  // with its gap; 0 when the document is unmodified
};

TitleTexts title_texts(SheetApp& app, gui::Context& ctx, const SheetPalette& p) {
  TitleTexts t;
  t.title = app.document_title();
  t.title_format = text_format("semibold", 13, colour(p, text));
  t.marker_format = text_format("proportional", 11.5f, colour(p, text_faint));
  t.marker = translate_ui("Bearbeitet");
  t.title_w = text_width(ctx, t.title, t.title_format);
  t.marker_w = app.doc.modified ? text_width(ctx, t.marker, t.marker_format) + 8 : 0;
  return t;
}

// `text` cut to `width` with a closing "…" (whole when it fits).
std::string elided(gui::Context& ctx, const std::string& text, const gui::TextFormat& format, float width) {
  gui::LayoutJob job;
  job.text = text;
  job.default_format = format;
  job.wrap_width = std::max(width, 1.0f);
  job.elide = true;
  return gui::text_engine(ctx).layout(job)->text;
}

void title_text(gui::Frame& frame, TitleTexts t, const gui::Rect& panel, std::pair<float, float> room) {
  gui::Context& ctx = frame.context();
  const float x0 = panel.min.x, y0 = panel.min.y, x1 = panel.max.x;
  const auto [room_l, room_r] = room;
  const float room_w = room_r - room_l;
  if (room_w < 24) return;  // not even one letter and the ellipsis
  const std::string full = t.title;
  if (t.title_w + t.marker_w > room_w) t.marker_w = 0;
  if (t.title_w > room_w) {
    t.title = elided(ctx, t.title, t.title_format, room_w);
    t.title_w = std::min(text_width(ctx, t.title, t.title_format), room_w);
  }
  const float pair_w = t.title_w + t.marker_w;
  float left = (x0 + x1) / 2 - pair_w / 2;
  if (left < room_l || left + pair_w > room_r) left = (room_l + room_r) / 2 - pair_w / 2;
  const float cy = y0 + 20;
  ImGui::GetWindowDrawList()->PushClipRect({room_l, y0}, {room_r, y0 + kCaptionHeight}, true);
  paint_text(frame, {left, cy}, gui::Align::Left, gui::VAlign::Center, t.title, t.title_format);
  if (t.marker_w > 0)
    paint_text(frame, {left + t.title_w + 8, cy}, gui::Align::Left, gui::VAlign::Center, t.marker, t.marker_format);
  ImGui::GetWindowDrawList()->PopClipRect();
  frame.access().record(gui::Role::Label, full, true, gui::Rect{{left, y0}, {left + t.title_w, y0 + kCaptionHeight}});
  if (t.title != full && ImGui::IsMouseHoveringRect({left, y0}, {left + t.title_w, y0 + kCaptionHeight}))
    ImGui::SetTooltip("%s", full.c_str());
}

}  // namespace

std::string zoom_text(float zoom) {
  return tabrix_app::translate_ui_fmt("{} %", long(std::lround(double(zoom) * 100.0)));
}

bool toolbar_icon_button(gui::Frame& frame, std::uint8_t icon, std::string_view tooltip, bool selected) {
  frame.ui();
  const SheetPalette& p = sheet_palette(frame.context());
  ImGui::PushID(int(icon));
  ImGui::PushID(std::string(tooltip).c_str());
  const bool clicked = ImGui::InvisibleButton("icon", {30, 24});
  ImGui::PopID();
  ImGui::PopID();
  const bool hovered = ImGui::IsItemHovered();
  const gui::Rect r = last_item_rect();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  gui::Color32 ink = colour(p, text_secondary);
  if (selected) {
    dl->AddRectFilled({r.min.x, r.min.y}, {r.max.x, r.max.y}, at_opacity(p, accent, 0.16f).to_imgui(), 6);
    ink = colour(p, accent);
  } else if (hovered) {
    dl->AddRectFilled({r.min.x, r.min.y}, {r.max.x, r.max.y}, colour(p, hover).to_imgui(), 6);
  }
  paint_icon(frame, icon, r, ink);
  if (hovered && !tooltip.empty()) ImGui::SetTooltip("%s", std::string(tooltip).c_str());
  frame.access().record(gui::Role::Button, std::string(tooltip), true, r);
  return clicked;
}

void title_bar(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  const float x0 = panel.min.x, y0 = panel.min.y, x1 = panel.max.x;
  const bool own = talvo_konto_ui::use_own_title_bar();

  // Drag area (its bare space moves and maximises the window, asked at the
  // end), then the buttons on top.
  const ImGuiID drag_area = talvo_konto_ui::title_row_drag_area("title-drag", panel);
  float buttons = 0;
  if (own) {
    const gui::Color32 first = p.dark() ? gui::Color32{255, 255, 255, 22} : gui::Color32{0, 0, 0, 15};
    const gui::Color32 second = p.dark() ? gui::Color32{255, 255, 255, 14} : gui::Color32{0, 0, 0, 26};
    std::uint8_t language = 1;
    switch (tabrix_app::ui_language_byte()) {
      case 1: language = 0; break;
      case 2: language = 2; break;
      case 3: language = 3; break;
      default: language = 1; break;
    }
    buttons = talvo_konto_ui::window_buttons(frame, {{x0, y0}, {x1, y0 + kCaptionHeight}},
                                             {colour(p, text), first, second}, language);
  }

  // The control row, 26 points high, centred in the caption.
  const float row_top = y0 + 7, row_h = 26;
  const float row_right = x1 - kCaptionInset - buttons;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {2, 2});

  // What the controls at the left need at the least (the search field 80
  // points of its 210).
  ButtonLook zoom_look;
  zoom_look.format = text_format("proportional", 12, colour(p, text));
  zoom_look.min_size = {62, 22};
  zoom_look.frameless = true;
  const std::string zoom_label = zoom_text(app.zoom);
  // The document's name keeps up to 100 points beside them: the quick
  // toolbar's buttons go first, as the menus carry their commands too.
  const TitleTexts title = title_texts(app, ctx, p);
  const float left_needed = x0 + kCaptionInset + menu_bar_extent(ctx) + 10 + 64 + 8 +
                            std::max(62.0f, button_width(frame, zoom_label, zoom_look.format)) + 8 + 80 + 8 +
                            std::min(title.title_w, 100.0f) + 16;

  // The quick toolbar from the right end, first: the search field and the
  // name take what room it leaves. In a narrow window the buttons that would run into
  // the left controls stay away (the menus carry their commands too).
  float right = row_right;
  const float icon_y = row_top + 1;
  auto place = [&](float width) {
    if (right - width < left_needed) return false;
    right -= width;
    ImGui::SetCursorScreenPos({right, icon_y});
    frame.add_hit_region({{right, row_top}, {right + width, row_top + row_h}}, gui::HitRegion::Normal);
    right -= 2;
    return true;
  };
  const UiHost& host = ui_host(ctx);
  if (host.cloud_sign_in_button) {
    const float before = right;
    ImGui::SetCursorScreenPos({right, icon_y});
    host.cloud_sign_in_button(app, frame);
    right = std::min(before, ImGui::GetItemRectMin().x) - 2;
  }
  if (host.ai_toolbar_button) {
    ImGui::SetCursorScreenPos({right, icon_y});
    host.ai_toolbar_button(app, frame);
    right = std::min(right, ImGui::GetItemRectMin().x) - 2;
  }
  right -= 6;
  if (place(30) && toolbar_icon_button(frame, 5, translate_ui("Format (Seitenleiste)"), app.inspector_visible))
    app.inspector_visible = !app.inspector_visible;
  if (place(30) && toolbar_icon_button(frame, 4, translate_ui("Präsentieren"), false))
    run_command(app, ctx, "view.present");
  right -= 10;
  if (place(30) && toolbar_icon_button(frame, 3, translate_ui("AutoSumme"), false))
    run_command(app, ctx, "formula.autosum");
  if (place(30) && toolbar_icon_button(frame, 2, translate_ui("Textfeld"), false))
    run_command(app, ctx, "insert.text");
  if (place(30)) {
    if (toolbar_icon_button(frame, 1, translate_ui("Diagramm"), false)) ImGui::OpenPopup("chart-menu");
    place_popup_below(last_item_rect());
  }
  if (ImGui::BeginPopup("chart-menu")) {
    keep_popup_on_screen(frame);
    tabrix_grid::chart_type_menu(app, frame);
    ImGui::EndPopup();
  }
  if (place(30) && toolbar_icon_button(frame, 0, translate_ui("Tabelle"), false))
    run_command(app, ctx, "insert.table");

  menu_bar(app, frame, {x0 + kCaptionInset, row_top}, row_h);
  float x = ImGui::GetCursorScreenPos().x + 10;

  view_switch(app, frame, p, {x, row_top + 1});
  frame.add_hit_region({{x, row_top}, {x + 64, row_top + row_h}}, gui::HitRegion::Normal);
  x += 64 + 8;

  // Zoom button and its menu.
  ImGui::SetCursorScreenPos({x, row_top + 2});
  const ButtonResponse zoom = text_button(frame, "zoom", zoom_label, zoom_look);
  frame.add_hit_region(zoom.rect, gui::HitRegion::Normal);
  if (zoom.clicked) ImGui::OpenPopup("zoom-menu");
  place_popup_below(zoom.rect);
  if (ImGui::BeginPopup("zoom-menu")) {
    keep_popup_on_screen(frame);
    sheet_zoom_menu(app.zoom, frame);
    ImGui::EndPopup();
  }
  x = zoom.rect.max.x + 8;

  // The command search, narrower in a narrow window so that the document's
  // name keeps its room (never under 80 points, or nothing could be read in
  // it).
  const float title_room = std::min(title.title_w + title.marker_w, 240.0f) + 16;
  const float search_w = std::clamp(right - 8 - x - title_room, 80.0f, 210.0f);
  ImGui::SetCursorScreenPos({x, row_top + 1});
  command_search_box(app, frame, search_w);
  const gui::Rect search = last_item_rect();
  frame.add_hit_region({{x, row_top}, {x + search_w, row_top + row_h}}, gui::HitRegion::Normal);
  x = std::max(search.max.x, x + search_w);

  ImGui::PopStyleVar();

  title_text(frame, title, panel, {x + 8, right - 8});

  talvo_konto_ui::title_row_handle(frame, panel, drag_area);
}

}  // namespace tabrix_ui
