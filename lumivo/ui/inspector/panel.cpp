// The inspector panel and its tabs.
//
// [SECTION] panel and tabs
// [SECTION] Format: pages by selection kind
// [SECTION] Format: text, style, arrange and slide pages
// [SECTION] Animate and Document

#include "lumivo/ui/inspector/panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/canvas/icons.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/inspector/text_pickers.hpp"
#include "lumivo/ui/ribbon/tabs.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/panels.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
namespace ic = lumivo_canvas;
using lumivo_edit::Command;
using lumivo_edit::InspectorTab;

struct Ctx {
  lumivo_app::App& app;
  gui::Frame& f;
  Colors c;
};

// A row: the caption cell, then the control on the same line.
void caption(Ctx& x, std::string_view text) {
  row_caption(x.f, x.c, text);
  ImGui::SameLine(0, 4);
}

bool drag(Ctx& x, std::string_view id, float& value, float speed, float lo, float hi, const char* format,
          float width = 0) {
  ImGui::SetNextItemWidth(width > 0 ? width : ImGui::GetContentRegionAvail().x);
  const bool changed = ImGui::DragFloat(("##" + std::string(id)).c_str(), &value, speed, lo, hi, format,
                                        lo < hi ? ImGuiSliderFlags_AlwaysClamp : 0);
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  x.f.access().record(gui::Role::Slider, std::string(tr(id)), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
  return changed && std::isfinite(value);
}

// ============================================================================
// [SECTION] Format: text, style, arrange and slide pages
// ============================================================================

void text_page(Ctx& x) {
  auto& app = x.app;
  const lumivo_model::RunStyle style = shown_run_style(app);
  const lumivo_model::Theme theme = app.doc.deck.theme;
  section_heading(x.f, x.c, "Schrift");
  font_picker(x.f, app, ImGui::GetContentRegionAvail().x, style.font);
  float size = style.size.value_or(18);
  if (drag(x, "Schriftgrad", size, 0.2f, 1, 400, "%.1f pt", 120))
    lumivo_edit::set_run_property(app, lumivo_edit::size_change(size));
  ImGui::SameLine(0, 8);
  if (const ColorChoice tc = theme_color_swatch(x.f, x.c, "textcolor", style.color, theme, false); tc.chosen && tc.color)
    lumivo_edit::set_run_property(app, lumivo_edit::color_change(tc.color));
  const std::int16_t baseline = style.baseline.value_or(0);
  struct Toggle {
    Glyph glyph;
    std::string_view tip;
    bool on;
    lumivo_edit::RunChange change;
  };
  const Toggle toggles[] = {
      {{"F|Fett", 13, true}, "Fett", style.bold.value_or(false), lumivo_edit::bold_change(style.bold.value_or(false))},
      {{"K|Kursiv", 13, false, true}, "Kursiv", style.italic.value_or(false),
       lumivo_edit::italic_change(style.italic.value_or(false))},
      {{"U|Unterstrichen", 13, false, false, true}, "Unterstrichen", style.underline.value_or(false),
       lumivo_edit::underline_change(style.underline.value_or(false))},
      {{"ab", 13, false, false, false, true}, "Durchgestrichen", style.strike.value_or(false),
       lumivo_edit::strike_change(style.strike.value_or(false))},
      {{"x²", 13}, "Hochgestellt", baseline > 0, lumivo_edit::superscript_change(baseline)},
      {{"x₂", 13}, "Tiefgestellt", baseline < 0, lumivo_edit::subscript_change(baseline)}};
  bool first = true;
  for (const auto& t : toggles) {
    if (!first) ImGui::SameLine(0, 4);
    first = false;
    if (icon_button_with_shape(x.f, x.c, t.glyph, t.on, t.tip).clicked) lumivo_edit::set_run_property(app, t.change);
  }
  caption(x, "Abstand");
  character_spacing_picker(x.f, app, style.spacing, "");
  caption(x, "Markieren");
  if (const ColorChoice hl = theme_color_swatch(x.f, x.c, "highlight", style.highlight, theme, true); hl.chosen)
    lumivo_edit::set_run_property(app, lumivo_edit::highlight_change(hl.color));

  const std::optional<lumivo_model::Para> para = shown_paragraph(app);
  section_heading(x.f, x.c, "Absatz");
  const auto align = para ? para->align : lumivo_model::Align::Left;
  static constexpr std::tuple<IconPainter, std::string_view, lumivo_model::Align> kAligns[] = {
      {ic::paint_align_left_icon, "Links", lumivo_model::Align::Left},
      {ic::paint_align_center_icon, "Zentriert", lumivo_model::Align::Center},
      {ic::paint_align_right_icon, "Rechts", lumivo_model::Align::Right},
      {ic::paint_justify_icon, "Blocksatz", lumivo_model::Align::Justify}};
  first = true;
  for (const auto& [icon, tip, value] : kAligns) {
    if (!first) ImGui::SameLine(0, 4);
    first = false;
    if (icon_button(x.f, x.c, icon, align == value, tip).clicked)
      app.pending.push_back(Command::choice(code::kAlign, std::uint8_t(value)));
  }
  const auto shapes = lumivo_edit::selected_shapes(app);
  if (!shapes.empty() && shapes.front()->text) {
    const auto anchor = shapes.front()->text->anchor;
    static constexpr std::tuple<IconPainter, std::string_view, lumivo_model::Anchor> kAnchors[] = {
        {ic::paint_align_top_icon, "Oben", lumivo_model::Anchor::Top},
        {ic::paint_align_middle_icon, "Mitte", lumivo_model::Anchor::Middle},
        {ic::paint_align_bottom_icon, "Unten", lumivo_model::Anchor::Bottom}};
    first = true;
    for (const auto& [icon, tip, value] : kAnchors) {
      if (!first) ImGui::SameLine(0, 4);
      first = false;
      if (icon_button(x.f, x.c, icon, anchor == value, tip).clicked) lumivo_edit::set_text_anchor(app, value);
    }
  }
  caption(x, "Zeilenabstand");
  float spacing = para ? para->line_spacing : 1;
  if (drag(x, "Zeilenabstand", spacing, 0.02f, 0.5f, 4, "%.2f x")) lumivo_edit::set_line_spacing(app, spacing);
}

void style_page(Ctx& x, const lumivo_model::Shape& first) {
  auto& app = x.app;
  const lumivo_model::Theme theme = app.doc.deck.theme;
  if (!first.is_line_like()) {
    section_heading(x.f, x.c, "Füllung");
    std::optional<lumivo_model::Color> fill;
    if (const auto* solid = std::get_if<lumivo_model::FillSolid>(&first.fill.v)) fill = solid->color;
    caption(x, "Farbe");
    if (const ColorChoice pick = theme_color_swatch(x.f, x.c, "fill", fill, theme, true); pick.chosen)
      lumivo_edit::set_fill_from_ribbon(app, pick.color);
  }
  section_heading(x.f, x.c, "Rahmen|Linie");
  caption(x, "Farbe");
  const auto line = first.line.width > 0 ? first.line.color : std::nullopt;
  if (const ColorChoice pick = theme_color_swatch(x.f, x.c, "line", line, theme, true); pick.chosen)
    lumivo_edit::set_outline_from_ribbon(app, pick.color);
  if (line) {
    caption(x, "Stärke");
    float width = first.line.width;
    if (drag(x, "Stärke", width, 0.1f, 0, 50, "%.1f pt")) lumivo_edit::set_line_width_keyed(app, width);
  }
  section_heading(x.f, x.c, "Schatten");
  bool shadow = first.shadow.has_value();
  if (gui::checkbox(x.f, tr("Schattenwurf"), shadow).clicked) lumivo_edit::toggle_shadow(app, shadow);
  section_heading(x.f, x.c, "Deckkraft");
  float percent = first.opacity * 100;
  // The slider's text is ours: ImGui would read the percent sign as a format.
  std::string shown;
  for (char ch : opacity_text(first.opacity)) shown += ch == '%' ? std::string("%%") : std::string(1, ch);
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  if (ImGui::SliderFloat("##deckkraft", &percent, 0, 100, shown.c_str(),
                         ImGuiSliderFlags_AlwaysClamp) &&
      std::isfinite(percent))
    lumivo_edit::set_opacity_keyed(app, percent);
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  x.f.access().record(gui::Role::Slider, std::string(tr("Deckkraft")), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
}

void arrange_page(Ctx& x, const std::vector<const lumivo_model::Shape*>& shapes) {
  auto& app = x.app;
  section_heading(x.f, x.c, "Ebene");
  static constexpr std::tuple<IconPainter, std::string_view, std::uint8_t> kOrder[] = {
      {ic::paint_bring_to_front_icon, "In den Vordergrund", code::kToFront},
      {ic::paint_chevron_up_icon, "Eine Ebene nach vorne", code::kForward},
      {ic::paint_chevron_down_icon, "Eine Ebene nach hinten", code::kBackward},
      {ic::paint_send_to_back_icon, "In den Hintergrund", code::kToBack}};
  bool first_button = true;
  for (const auto& [icon, tip, c] : kOrder) {
    if (!first_button) ImGui::SameLine(0, 4);
    first_button = false;
    if (icon_button(x.f, x.c, icon, false, tip).clicked) app.pending.push_back(Command::plain(c));
  }
  if (shapes.size() > 1) {
    if (gui::button(x.f, tr("Gruppieren")).clicked) app.pending.push_back(Command::plain(code::kGroup));
    return;
  }
  const lumivo_model::Shape& s = *shapes.front();
  if (std::holds_alternative<lumivo_model::KindGroup>(s.kind.v) && gui::button(x.f, tr("Gruppierung aufheben")).clicked)
    app.pending.push_back(Command::plain(code::kUngroup));
  section_heading(x.f, x.c, "Größe");
  float w = s.frame.w, h = s.frame.h;
  caption(x, "Breite");
  // Zero or negative sizes are refused: content scaled by nothing cannot be
  // scaled back.
  if (drag(x, "Breite", w, 0.5f, 1, 100000, "%.1f pt")) lumivo_edit::set_shape_size_keyed(app, w, s.frame.h);
  caption(x, "Höhe");
  if (drag(x, "Höhe", h, 0.5f, 1, 100000, "%.1f pt")) lumivo_edit::set_shape_size_keyed(app, s.frame.w, h);
  section_heading(x.f, x.c, "Position");
  float px = s.frame.x, py = s.frame.y;
  caption(x, "X");
  if (drag(x, "X", px, 0.5f, 0, 0, "%.1f pt")) lumivo_edit::set_shape_position_keyed(app, px, s.frame.y);
  caption(x, "Y");
  if (drag(x, "Y", py, 0.5f, 0, 0, "%.1f pt")) lumivo_edit::set_shape_position_keyed(app, s.frame.x, py);
  section_heading(x.f, x.c, "Drehen");
  float rot = s.rot;
  caption(x, "Winkel");
  if (drag(x, "Winkel", rot, 0.5f, 0, 359.9f, "%.1f°")) lumivo_edit::set_rotation_keyed(app, rot);
  if (icon_button(x.f, x.c, ic::paint_flip_horizontal_icon, s.flip_h, "Horizontal kippen").clicked)
    lumivo_edit::toggle_flip_h(app);
  ImGui::SameLine(0, 4);
  if (icon_button(x.f, x.c, ic::paint_flip_vertical_icon, s.flip_v, "Vertikal kippen").clicked)
    lumivo_edit::toggle_flip_v(app);
  ImGui::SameLine(0, 4);
  if (icon_button(x.f, x.c, ic::paint_lock_icon, s.locked, "Sperren").clicked) lumivo_edit::toggle_shape_lock(app);
}

void slide_page(Ctx& x) {
  auto& app = x.app;
  const auto& slide = lumivo_edit::current_slide(app);
  text_label(x.f, tr("Folienlayout"), text_format(x.c.text, 14, true));
  std::string current;
  for (const auto& l : app.doc.deck.layouts)
    if (l.id == slide.layout) current = std::string(tr(l.name));
  const WidgetResponse face = combo_face(x.f, x.c, "layout", current, ImGui::GetContentRegionAvail().x);
  if (begin_dropdown("layout", face.rect)) {
    for (std::size_t i = 0; i < app.doc.deck.layouts.size(); ++i) {
      const auto& l = app.doc.deck.layouts[i];
      ImGui::PushID(int(i));
      if (menu_entry(x.f, x.c, tr(l.name), l.id == slide.layout, face.rect.width()).clicked) {
        app.pending.push_back(Command::index(code::kApplyLayout, l.id));
        close_dropdown();
      }
      ImGui::PopID();
    }
    end_dropdown();
  }
  section_heading(x.f, x.c, "Folie");
  bool hidden = slide.hidden;
  if (gui::checkbox(x.f, tr("Folie überspringen"), hidden).clicked)
    app.pending.push_back(Command::plain(code::kHideSlide));
}

// Two rows of seven swatches in Accent 1 to 6 and Dk 2: a body tinted 85 %
// towards white under a 7 px band in the slot colour (60 % in the second
// row); a click queues the table style of that number.
void table_style_gallery(Ctx& x) {
  static constexpr lumivo_model::Slot kSlots[] = {
      lumivo_model::Slot::Accent1, lumivo_model::Slot::Accent2, lumivo_model::Slot::Accent3, lumivo_model::Slot::Accent4,
      lumivo_model::Slot::Accent5, lumivo_model::Slot::Accent6, lumivo_model::Slot::Dk2};
  const auto& theme = x.app.doc.deck.theme;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const auto toward_white = [](std::uint8_t v, float f) {
    return std::uint8_t(std::lround(float(v) + (255 - float(v)) * f));
  };
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  for (int n = 0; n < 14; ++n) {
    if (n % 7) ImGui::SameLine();
    ImGui::PushID(n);
    const bool clicked = ImGui::InvisibleButton("##tblstyle", ImVec2(30, 22));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const auto& slot = theme.colors[std::size_t(kSlots[n % 7])];
    const gui::Color32 band = n < 7 ? gui::Color32{slot[0], slot[1], slot[2], 255}
                                    : gui::Color32{toward_white(slot[0], 0.6f), toward_white(slot[1], 0.6f),
                                                   toward_white(slot[2], 0.6f), 255};
    const gui::Color32 body{toward_white(slot[0], 0.85f), toward_white(slot[1], 0.85f), toward_white(slot[2], 0.85f),
                            255};
    dl->AddRectFilled(a, b, body.to_imgui());
    dl->AddRectFilled(a, ImVec2(b.x, a.y + 7), band.to_imgui());
    if (hovered) dl->AddRect(a, b, x.c.highlight.to_imgui(), 0, 0, 1.5f);
    x.f.access().record(gui::Role::Button, "tblstyle" + std::to_string(n), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
    if (clicked) x.app.pending.push_back(Command::index(code::kTableStyle, std::uint64_t(n)));
  }
  ImGui::PopStyleVar();
}

// ============================================================================
// [SECTION] Format: pages by selection kind
// ============================================================================

void format_tab(Ctx& x) {
  auto& app = x.app;
  const auto found = lumivo_edit::selected_shapes(app);
  if (found.empty()) return slide_page(x);
  const lumivo_model::Shape first = *found.front();
  const FormatPages pages = format_pages(first);
  auto& store = x.f.context().store();
  const gui::Id key = gui::Id::from_text(std::string("inspector-sub-") + std::string(pages.key));
  std::size_t& page = store.get_or_default<std::size_t>(key);
  page = std::min(page, pages.pages.size() - 1);
  if (const auto clicked = segmented_choice(x.f, x.c, pages.pages, page))
    page = *clicked;
  else
    ImGui::Dummy(ImVec2(1, 4));
  std::string_view chosen = pages.pages[page];
  if (app.text_edit && (chosen == "Stil" || chosen == "Tabelle")) chosen = "Text";
  if (chosen == "Text")
    text_page(x);
  else if (chosen == "Stil")
    style_page(x, first);
  else if (chosen == "Anordnen")
    arrange_page(x, found);
  else if (chosen == "Tabelle") {
    section_heading(x.f, x.c, "Tabellenformatvorlagen");
    table_style_gallery(x);
    section_heading(x.f, x.c, "Zeilen und Spalten");
    if (const auto* t = std::get_if<lumivo_model::Table>(&first.kind.v))
      text_label(x.f, tr_fill("{} Zeilen, {} Spalten", {std::to_string(t->rows.size()), std::to_string(t->cols.size())}),
                 text_format(x.c.text_muted, 12));
  } else if (chosen == "Diagramm") {
    if (gui::button(x.f, tr("Daten bearbeiten")).clicked) app.pending.push_back(Command::plain(code::kChartData));
  } else if (chosen == "Bild") {
    if (gui::button(x.f, tr("Zuschnitt zurücksetzen")).clicked) lumivo_edit::clear_picture_crop(app);
  }
}

// ============================================================================
// [SECTION] Animate and Document
// ============================================================================

void animate_tab(Ctx& x) {
  auto& app = x.app;
  section_heading(x.f, x.c, "Übergang");
  const lumivo_model::Transition read = lumivo_edit::current_slide(app).transition;
  static constexpr std::pair<std::string_view, lumivo_model::TransitionKind> kKinds[] = {
      {"Ohne", lumivo_model::TransitionKind::None},     {"Verblassen", lumivo_model::TransitionKind::Fade},
      {"Schieben", lumivo_model::TransitionKind::Push}, {"Wischen", lumivo_model::TransitionKind::Wipe},
      {"Zoom", lumivo_model::TransitionKind::Zoom},     {"Auflösen", lumivo_model::TransitionKind::Dissolve}};
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    ImGui::PushID(int(i));
    const bool clicked = menu_entry(x.f, x.c, kKinds[i].first, read.kind == kKinds[i].second, 112).clicked;
    ImGui::PopID();
    if (clicked) {
      lumivo_edit::push_undo_snapshot_plain(app);
      lumivo_edit::current_slide(app).transition.kind = kKinds[i].second;
    }
  }
  caption(x, "Dauer");
  float duration = read.duration;
  if (drag(x, "Dauer", duration, 0.05f, 0.1f, 10, "%.2f s")) {
    // The same key as the ribbon's timing: edits in both places merge.
    lumivo_edit::push_undo_snapshot_keyed(app, lumivo_edit::UndoKey(std::int64_t{-5}));
    lumivo_edit::current_slide(app).transition.duration = duration;
  }
}

void document_tab(Ctx& x) {
  auto& app = x.app;
  section_heading(x.f, x.c, "Design");
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::string current = app.doc.deck.theme.name;
  for (std::size_t i = 0; i < std::size(lumivo_edit::kDesignNames); ++i) {
    if (i % 2) ImGui::SameLine(0, 8);
    const std::string_view name = lumivo_edit::kDesignNames[i];
    ImGui::PushID(int(i));
    ImGui::BeginGroup();
    const bool clicked = ImGui::InvisibleButton("##design", ImVec2(112, 63 + 16));
    const ImVec2 a = ImGui::GetItemRectMin();
    const gui::Rect thumb{{a.x, a.y}, {a.x + 112, a.y + 63}};
    lumivo_canvas::paint_slide_thumbnail(dl, x.f.context(), app, app.pictures, design_samples()[i], 0, thumb,
                                         x.f.info().pixels_per_point);
    draw_text(x.f, {thumb.center().x, thumb.max.y + 2}, gui::Align::Center, gui::VAlign::Top, tr(name),
              text_format(x.c.text, 11));
    dl->AddRect(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y),
                (name == current ? x.c.highlight : x.c.border).to_imgui(), 3, 0, name == current ? 3 : 0.6f);
    ImGui::EndGroup();
    ImGui::PopID();
    x.f.access().record(gui::Role::Button, std::string(tr(name)), true, thumb);
    if (clicked && name != current) app.pending.push_back(Command::text(code::kApplyDesign, std::string(name)));
  }
}

}  // namespace

FormatPages format_pages(const lumivo_model::Shape& first) {
  switch (first.kind.v.index()) {
    case 2: return {"pic", {"Bild", "Stil", "Anordnen"}};
    case 3: return {"tbl", {"Tabelle", "Text", "Anordnen"}};
    case 4: return {"chart", {"Diagramm", "Anordnen"}};
    default:
      if (!first.text || first.is_line_like()) return {"line", {"Stil", "Anordnen"}};
      return {"shape", {"Stil", "Text", "Anordnen"}};
  }
}

std::string opacity_text(float opacity) {
  const auto [before, after] = lumivo_app::percent_text();
  return std::string(before) + std::to_string(std::lround(double(opacity) * 100)) + std::string(after);
}

// ============================================================================
// [SECTION] panel and tabs
// ============================================================================

void inspector_panel(lumivo_app::App& app, gui::Frame& f) {
  if (!app.prefs.inspector) return;
  const InspectorTab tab = *app.prefs.inspector;
  gui::Panel::right("inspector")
      .exact_size(268)
      .fill(app.palette.panel())
      .inner_margin({14, 14, 12, 12})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        ImGui::GetWindowDrawList()->AddLine(ImVec2(area.min.x - 14, area.min.y - 12),
                                            ImVec2(area.min.x - 14, area.max.y + 12),
                                            app.palette.outline().to_imgui(), 0.7f);
        const Colors c = colors_of(app.palette);
        static const std::vector<std::string_view> kTabs = {"Format", "Animieren", "Dokument"};
        if (const auto clicked = segmented_choice(f, c, kTabs, std::size_t(tab)))
          app.pending.push_back(Command::choice(code::kShowInspectorTab, std::uint8_t(*clicked)));
        ImGui::Dummy(ImVec2(1, 4));
        ImGui::BeginChild("##inspector", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground);
        inspector_tab_content(tab, app, f);
        ImGui::EndChild();
      });
}

void inspector_tab_content(InspectorTab tab, lumivo_app::App& app, gui::Frame& f) {
  Ctx x{app, f, colors_of(app.palette)};
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 7));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.7f);
  ImGui::PushStyleColor(ImGuiCol_SliderGrab, x.c.highlight.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, x.c.highlight_strong.to_imgui());
  switch (tab) {
    case InspectorTab::Format: format_tab(x); break;
    case InspectorTab::Animate: animate_tab(x); break;
    case InspectorTab::Document: document_tab(x); break;
  }
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
}

}  // namespace lumivo_ui
