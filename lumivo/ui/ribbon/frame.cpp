/*
 * Builds and paints the ribbon from scratch on each frame. ribbon_panel fixes the panel's height,
 * then ribbon_tab_bar makes the tab list, bounds the chosen index against it, draws the strip row
 * and passes the same list to ribbon_tab_dispatch, so index and labels cannot drift apart. A click
 * on a tab changes the index while the strip is drawn, so the group row below already shows the
 * new tab in that frame. The group row's overflow is known only after its groups are laid out; it
 * is stored and sets the panel height of the next frame.
 */
#include "lumivo/ui/ribbon/frame.hpp"

#include <imgui.h>

#include <algorithm>

#include "lumivo/edit/state.hpp"
#include "lumivo/ui/ribbon/menus.hpp"
#include "lumivo/ui/ribbon/tabs.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/panels.hpp"

namespace lumivo_ui {
namespace {

ImVec2 iv(gui::Vec2 v) { return ImVec2(v.x, v.y); }

// Works in absolute screen positions: origin is the row's top left corner and x moves right past
// each control. The cursor must be put back at the end, since the controls leave it wherever the
// last one was placed.
void strip_row(TabContext& t, const std::vector<std::string_view>& tabs, std::string_view contextual) {
  auto& app = t.app;
  const Colors& c = t.c;
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float right = origin.x + ImGui::GetContentRegionAvail().x;
  const float row_h = 26;
  ImDrawList* dl = ImGui::GetWindowDrawList();

  // "Datei" and its menu.
  const std::string_view datei = tr("Datei");
  const gui::TextFormat datei_fmt = text_format(c.on_highlight, 13);
  const float dw = text_size(t.f, datei, datei_fmt).x + 22;
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + (row_h - 22) / 2));
  // The source label serves as the id while the translated text is painted over the area, so
  // switching the language leaves the id alone.
  const WidgetResponse file = clickable("Datei", {dw, 22});
  dl->AddRectFilled(iv(file.rect.min), iv(file.rect.max),
                    (file.hovered ? c.highlight_strong : c.highlight).to_imgui(), 4);
  draw_text(t.f, file.rect.center(), gui::Align::Center, gui::VAlign::Center, datei, datei_fmt);
  t.f.access().record(gui::Role::Button, std::string(datei), true, file.rect);
  // Toggle and drop-down find each other by the key "datei", so both calls need the same one.
  // end_dropdown belongs only to a begin_dropdown that answered true.
  dropdown_toggle("datei", file);
  if (begin_dropdown("datei", file.rect)) {
    file_backstage(t);
    end_dropdown();
  }

  // The tabs.
  float x = file.rect.max.x + 14;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const std::string_view label = tr(tabs[i]);
    const bool chosen = i == app.ribbon_tab;
    // The contextual tab takes the highlight colour even while another tab is chosen; the
    // underline further down goes to the chosen tab alone.
    const bool marked = chosen || (!contextual.empty() && tabs[i] == contextual);
    const gui::TextFormat fmt = text_format(marked ? c.highlight : c.text, 13, chosen);
    const gui::Vec2 size = text_size(t.f, label, fmt);
    ImGui::SetCursorScreenPos(ImVec2(x, origin.y));
    // All tabs use the id "tab"; the pushed index keeps them apart.
    ImGui::PushID(int(i));
    const WidgetResponse r = clickable("tab", {size.x + 8, row_h});
    ImGui::PopID();
    const gui::Rect text_rect = draw_text(t.f, {r.rect.center().x, r.rect.center().y}, gui::Align::Center,
                                          gui::VAlign::Center, label, fmt);
    if (chosen)
      dl->AddLine(ImVec2(text_rect.min.x + 4, text_rect.max.y + 1), ImVec2(text_rect.max.x - 4, text_rect.max.y + 1),
                  c.highlight.to_imgui(), 2);
    t.f.access().record(gui::Role::Tab, std::string(label), true, r.rect);
    // The marks of this frame are already painted with the old index, so the underline moves one
    // frame after the groups do.
    if (r.clicked) app.ribbon_tab = i;
    x = r.rect.max.x + 14;
  }

  // The command search at the right end, where there is room for it.
  const std::string_view search = tr("Was möchten Sie tun?");
  const gui::TextFormat search_fmt = text_format(c.text_muted, 12);
  const float sw = std::max(text_size(t.f, search, search_fmt).x + 28, 180.0f);
  // Right-aligned while there is room: with right = 1000 and sw = 180 it starts at 820. If x has
  // reached 900, it starts at 914 and runs past the right edge instead of covering the tabs.
  const float sx = std::max(x + 14, right - sw);
  ImGui::SetCursorScreenPos(ImVec2(sx, origin.y + (row_h - 20) / 2));
  const WidgetResponse s = clickable("search", {sw, 20});
  dl->AddRectFilled(iv(s.rect.min), iv(s.rect.max), (s.hovered ? c.hover_bg : c.sunken_bg).to_imgui(), 5);
  lumivo_canvas::paint_zoom_icon(dl, {{s.rect.min.x + 5, s.rect.min.y + 3}, {s.rect.min.x + 19, s.rect.max.y - 3}},
                                 c.text_muted);
  draw_text(t.f, {s.rect.min.x + 22, s.rect.center().y}, gui::Align::Left, gui::VAlign::Center, search, search_fmt);
  item_tooltip(t.f, c, "⇧⌘P");
  t.f.access().record(gui::Role::Button, std::string(search), true, s.rect);
  if (s.clicked) t.slot.put(Command::plain(lumivo_edit::code::kPalette));

  // Leaves the cursor at the left edge, 28 points below the origin, where the group row starts.
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + row_h + 2));
}

}  // namespace

// The case numbers are positions in the kind variant. Inserting or reordering alternatives there
// would shift the labels without a compile error. The results are source labels, still to be
// translated for display.
std::string_view contextual_label(const lumivo_model::Shape& first) {
  switch (first.kind.v.index()) {
    case 2: return "Bildformat";
    case 3: return "Tabellenentwurf";
    case 4: return "Diagrammentwurf";
    default: return "Formformat";
  }
}

// Only the first selected shape decides the label when several kinds are selected. The contextual
// label must stay last: ribbon_tab_bar takes it from the back of the list, and the fixed tabs keep
// their indices whether it is there or not.
std::vector<std::string_view> ribbon_tabs(const lumivo_app::App& app) {
  std::vector<std::string_view> tabs(std::begin(kFixedTabs), std::end(kFixedTabs));
  const auto shapes = lumivo_edit::selected_shapes(app);
  if (!shapes.empty()) tabs.push_back(contextual_label(*shapes.front()));
  return tabs;
}

namespace {

// Whether the group row was wider than the window in the last frame: its
// scroll bar then gets room of its own below the groups.
bool& row_overflows(gui::Frame& f) {
  // Keyed by viewport, so two windows of different widths keep separate flags; the first frame
  // reads false. The result refers into the context's store, and assigning through it is what
  // keeps the value for the next frame.
  return f.context().store().get_or_default<bool>(gui::Id::from_text("ribbon-overflow").with(f.viewport_id().value));
}

// Used both as the scroll bar's thickness and in the extra panel height, so the two stay in step.
constexpr float kRowScrollbar = 7;

}  // namespace

// The panel is 132 points high, or 132 + 7 + 2 = 141 when the last frame's group row overflowed.
void ribbon_panel(lumivo_app::App& app, gui::Frame& f) {
  gui::Panel::top("toolbar")
      .exact_size(kRibbonPanelHeight + (row_overflows(f) ? kRowScrollbar + 2 : 0))
      .fill(app.palette.panel())
      .inner_margin({10, 10, 3, 0})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        // Reaches 10 points beyond the area on both sides to cross the inner margin, so the line
        // spans the whole panel.
        ImGui::GetWindowDrawList()->AddLine(ImVec2(area.min.x - 10, area.max.y - 0.5f),
                                            ImVec2(area.max.x + 10, area.max.y - 0.5f),
                                            app.palette.outline().to_imgui());
        ribbon_tab_bar(app, f);
      });
}

void ribbon_tab_bar(lumivo_app::App& app, gui::Frame& f) {
  const std::vector<std::string_view> tabs = ribbon_tabs(app);
  // The contextual tab goes away with the selection: index 9 in a list of nine falls back to 0,
  // "Start". While shapes stay selected, index 9 survives a change of their kind and shows the new
  // label.
  if (app.ribbon_tab >= tabs.size()) app.ribbon_tab = 0;
  const std::string_view contextual = tabs.size() > std::size(kFixedTabs) ? tabs.back() : std::string_view{};
  RibbonCommandSlot slot;
  TabContext t{app, f, colors_of(app.palette), slot};

  strip_row(t, tabs, contextual);

  // The group row scrolls sideways in a narrow window; it is never squeezed.
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // Pushed outside the child and popped after EndChild, because the child window itself reads the
  // size. The three style values pushed inside must be popped inside, as ImGui expects balanced
  // stacks at EndChild.
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, kRowScrollbar);
  ImGui::BeginChild("ribbon", ImVec2(avail.x, std::max(avail.y, 60.0f)), false,
                    ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, 2));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.7f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
  ribbon_tab_dispatch(tabs, t);
  ImGui::PopStyleVar(3);
  // The scroll range belongs to the current window, so it must be read before EndChild. This
  // frame's panel height is already settled, hence the repaint when the flag flips.
  if (const bool wide = ImGui::GetScrollMaxX() > 0; wide != row_overflows(f)) {
    row_overflows(f) = wide;
    f.context().request_repaint();
  }
  ImGui::EndChild();
  ImGui::PopStyleVar();

  if (slot.command) app.pending.push_back(std::move(*slot.command));
}

void ribbon_tab_dispatch(const std::vector<std::string_view>& tabs, TabContext& t) {
  // The list must not be empty: size() - 1 would wrap around and the clamp would let a bad index
  // through. ribbon_tabs keeps this, as it starts from the fixed tabs.
  const std::string_view label = tabs[std::min(t.app.ribbon_tab, tabs.size() - 1)];
  // Compares untranslated source labels, including the part after the bar, so these strings must
  // match kFixedTabs exactly. A label that matches none ends in the last branch, which is how the
  // four contextual labels get there.
  if (label == "Start") ribbon_tab_home(t);
  else if (label == "Einfügen|Reiter") ribbon_tab_insert(t);
  else if (label == "Zeichnen") ribbon_tab_draw(t);
  else if (label == "Entwurf") ribbon_tab_design(t);
  else if (label == "Übergänge") ribbon_tab_transitions(t);
  else if (label == "Animationen") ribbon_tab_animations(t);
  else if (label == "Bildschirmpräsentation") ribbon_tab_slide_show(t);
  else if (label == "Überprüfen") ribbon_tab_review(t);
  else if (label == "Ansicht") ribbon_tab_view(t);
  else ribbon_tab_shape_format(t);
}

// The inner group measures the body, the outer one adds the title strip, so to the layout the
// whole is a single item.
void ribbon_group(TabContext& t, std::string_view title, const std::function<void()>& body) {
  const std::string_view text = tr(title);
  ImGui::PushID(std::string(text).c_str());
  const ImVec2 top = ImGui::GetCursorScreenPos();
  ImGui::BeginGroup();
  ImGui::BeginGroup();
  body();
  ImGui::EndGroup();
  gui::Rect r = last_rect();
  r.min = {top.x, top.y};
  // A body 46 points high is treated as 66, which puts the title 72 below the top; a body of 80
  // puts it at 86. Titles of groups up to 66 high therefore share one line.
  r.max.y = std::max(r.max.y, top.y + 66);
  ImGui::SetCursorScreenPos(ImVec2(top.x, r.max.y));
  // The title is painted at a fixed position, so this empty item claims its 22 points in the
  // layout.
  ImGui::Dummy(ImVec2(r.width(), 2 + 6 + 14));
  ImGui::EndGroup();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  draw_text(t.f, {(r.min.x + r.max.x) / 2, r.max.y + 6}, gui::Align::Center, gui::VAlign::Top, text,
            text_format(t.c.text_muted, 10.5f));
  // Sits 5 points right of the body, the middle of the 10 point gap that SameLine leaves before
  // the next group.
  dl->AddLine(ImVec2(r.max.x + 5, r.min.y + 4), ImVec2(r.max.x + 5, r.max.y + 10), t.c.border.to_imgui(), 0.7f);
  t.f.access().record(gui::Role::Panel, std::string(text), true, r);
  ImGui::PopID();
  ImGui::SameLine(0, 10);
}

// The group turns the column into one item, so a following same_row continues beside the whole
// column and not beside its last control.
void ribbon_column(const std::function<void()>& body) {
  ImGui::BeginGroup();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, 2));
  body();
  ImGui::PopStyleVar();
  ImGui::EndGroup();
}

void same_row(float spacing) { ImGui::SameLine(0, spacing); }

// At least 46 wide: a 30 point label gives 46, a 60 point one 72. The label before translation is
// the id, so it must be unique within its group. A null icon leaves the upper part empty.
WidgetResponse ribbon_large_button(TabContext& t, IconPainter icon, std::string_view label) {
  const std::string_view text = tr(label);
  const gui::TextFormat fmt = text_format(t.c.text, 11);
  const float w = std::max(text_size(t.f, text, fmt).x + 12, 46.0f);
  WidgetResponse r = clickable(label, {w, 64});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (r.hovered) dl->AddRectFilled(iv(r.rect.min), iv(r.rect.max), t.c.hover_bg.to_imgui(), 5);
  const float cx = r.rect.center().x, cy = r.rect.min.y + 20;
  if (icon) icon(dl, {{cx - 13, cy - 13}, {cx + 13, cy + 13}}, t.c.text);
  draw_text(t.f, {cx, r.rect.max.y - 8}, gui::Align::Center, gui::VAlign::Center, text, fmt);
  t.f.access().record(gui::Role::Button, std::string(text), true, r.rect);
  return r;
}

WidgetResponse ribbon_small_button(TabContext& t, IconPainter icon, std::string_view label) {
  const std::string_view text = tr(label);
  const gui::TextFormat fmt = text_format(t.c.text, 11.5f);
  // With an icon the text starts at 26 and has 4 points after it, without one it has 6 on both
  // sides: a 50 point label makes 80 or 62.
  const float w = text_size(t.f, text, fmt).x + (icon ? 30 : 12);
  WidgetResponse r = clickable(label, {w, 20});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (r.hovered) dl->AddRectFilled(iv(r.rect.min), iv(r.rect.max), t.c.hover_bg.to_imgui(), 4);
  const float cy = r.rect.center().y;
  if (icon) icon(dl, {{r.rect.min.x + 5.5f, cy - 7.5f}, {r.rect.min.x + 20.5f, cy + 7.5f}}, t.c.text);
  draw_text(t.f, {r.rect.min.x + (icon ? 26 : 6), cy}, gui::Align::Left, gui::VAlign::Center, text, fmt);
  t.f.access().record(gui::Role::Button, std::string(text), true, r.rect);
  return r;
}

}  // namespace lumivo_ui
