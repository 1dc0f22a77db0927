/*
 * Draws the status bar in one pass and builds the texts it shows. status_bar_left runs first and
 * returns where its texts end; the controls are then placed from the right edge leftwards with a
 * shared `x`, and that end decides whether the last two buttons still fit. A clicked button fills
 * the local command slot, which is moved to `app.pending` at the end, while the slider changes
 * `app.view_state` at once.
 */
#include "lumivo/ui/status_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "lumivo/edit/text_edit.hpp"
#include "lumivo/ui/ribbon/frame.hpp"
#include "lumivo/ui/texts.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

}  // namespace

float shown_zoom(const lumivo_edit::ViewState& view) { return view.zoom.value_or(view.fit_zoom); }

// The factor is rounded to the nearest whole percent, so 0.666 reads "67 %".
std::string zoom_percent_text(float zoom) {
  return tr_fill("{} %", {std::to_string(std::lround(double(zoom) * 100))});
}

float snap_zoom_percent(float percent) {
  if (!std::isfinite(percent)) return 100;
  float step = 1;
  // The steps ascend, so the last one that passes is the largest not above a twentieth of the
  // value. 137 / 20 is 6.85, which picks 5 and gives 135; 398 picks 10 and gives 400. Below 40 the
  // step stays 1.
  for (const float s : {1.f, 2.f, 5.f, 10.f, 20.f, 50.f})
    if (s <= percent / 20) step = s;
  return std::round(percent / step) * step;
}

std::string text_language_name(std::string_view tag) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"de-DE", "Deutsch (Deutschland)"},  {"de-AT", "Deutsch (Österreich)"},
      {"de-CH", "Deutsch (Schweiz)"},      {"en-GB", "Englisch (Vereinigtes Königreich)"},
      {"en-US", "Englisch (Vereinigte Staaten)"}, {"fr-FR", "Französisch (Frankreich)"},
      {"es-ES", "Spanisch (Spanien)"},     {"it-IT", "Italienisch (Italien)"},
      {"nl-NL", "Niederländisch (Niederlande)"}, {"tr-TR", "Türkisch (Türkei)"},
      {"pl-PL", "Polnisch (Polen)"},
  };
  // The whole tag must match apart from case: "DE-at" finds the Austrian entry, while a bare "de"
  // falls through and is shown as it is.
  for (const auto& [t, name] : kNames)
    if (platform::equal_ignoring_ascii_case(t, tag)) return std::string(tr(name));
  return std::string(tag);  // a language without a name here shows its tag
}

std::string slide_position_text(std::size_t current, std::size_t count) {
  return tr_fill("Folie {} von {}", {std::to_string(current + 1), std::to_string(count)});
}

float status_bar_left(lumivo_app::App& app, gui::Frame& f, const gui::Rect& row) {
  const gui::TextFormat fmt = text_format(colors_of(app.palette).text_muted, 11.5f);
  const auto label = [&](float x, const std::string& text) {
    const gui::Rect r = draw_text(f, {x, row.center().y}, gui::Align::Left, gui::VAlign::Center, text, fmt);
    f.access().record(gui::Role::Label, text, true, r);
    return r.max.x;
  };
  const float end = label(row.min.x, slide_position_text(lumivo_edit::current_slide_index(app),
                                                         app.doc.deck.slides.size()));
  // The language of the text at the caret; text made here is written in the
  // interface language, text the file gave none has none.
  const auto lang = lumivo_edit::current_run_style(app).lang;
  // Returning the first text's end leaves the language's room to the controls at the right.
  if (lang && lang->empty()) return end;
  return label(end + 14, text_language_name(lang ? std::string_view(*lang)
                                                 : lumivo_app::text_language_tag(lumivo_app::current_language_byte())));
}

void status_bar_content(lumivo_app::App& app, gui::Frame& f, const gui::Rect& bar) {
  const Colors c = colors_of(app.palette);
  // The row starts 14 px after the left texts, so its left edge is the limit the controls must
  // respect.
  const gui::Rect row{{status_bar_left(app, f, bar) + 14, bar.min.y}, bar.max};
  RibbonCommandSlot slot;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float cy = row.center().y;
  float x = row.max.x;  // the next item ends here
  const gui::TextFormat label_fmt = text_format(c.text_muted, 11.5f);
  // Claims `w` pixels to the left of `x` and centres the item's height on the bar. It has to run
  // before each item, since it also sets the ImGui cursor.
  const auto place = [&](float w, float h) {
    x -= w;
    ImGui::SetCursorScreenPos(ImVec2(x, cy - h / 2));
  };
  const auto text_button = [&](std::string_view german, std::string_view glyph_text, float size,
                               std::string_view tooltip) {
    // A given glyph is drawn untranslated, and the German text then serves only as the item's ID.
    const std::string_view text = glyph_text.empty() ? tr(german) : glyph_text;
    const gui::TextFormat fmt = text_format(c.text_muted, size);
    const float w = text_size(f, text, fmt).x + 12;
    place(w, 20);
    // The ID comes from the German text, so it is the same in every interface language. Two
    // buttons of this bar must not share that text.
    const bool clicked = ImGui::InvisibleButton(("##sb" + std::string(german)).c_str(), ImVec2(w, 20));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    if (ImGui::IsItemHovered()) dl->AddRectFilled(a, b, c.hover_bg.to_imgui(), 4);
    draw_text(f, {(a.x + b.x) / 2, (a.y + b.y) / 2}, gui::Align::Center, gui::VAlign::Center, text, fmt);
    item_tooltip(f, c, tooltip);
    // The recorded name prefers the tooltip, because a glyph such as the fit arrow says nothing as
    // a name.
    f.access().record(gui::Role::Button, std::string(tooltip.empty() ? text : tooltip_text(tooltip)), true,
                      gui::Rect{{a.x, a.y}, {b.x, b.y}});
    x -= 6;
    return clicked;
  };
  const auto view_button = [&](IconPainter icon, std::string_view tooltip) {
    place(22, 18);
    const bool clicked = ImGui::InvisibleButton(("##sb" + std::string(tooltip)).c_str(), ImVec2(22, 18));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    icon(dl, {{a.x + 2, a.y + 2}, {b.x - 2, b.y - 2}}, ImGui::IsItemHovered() ? c.highlight : c.text_muted);
    item_tooltip(f, c, tooltip);
    f.access().record(gui::Role::Button, std::string(tr(tooltip)), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
    x -= 4;
    return clicked;
  };

  // Added from the right end: fit, percentage, slider, views, panes.
  if (text_button("⤢", "⤢", 13, "Folie an aktuelles Fenster anpassen")) slot.put(Command::plain(code::kZoomFit));
  const float zoom = shown_zoom(app.view_state);
  const std::string percent = zoom_percent_text(zoom);
  // The text's width sets how far `x` moves, so the slider and everything left of it shift when
  // the percentage gains or loses a digit.
  const float pw = text_size(f, percent, label_fmt).x;
  place(pw, 14);
  draw_text(f, {x, cy}, gui::Align::Left, gui::VAlign::Center, percent, label_fmt);
  f.access().record(gui::Role::Label, percent, true, gui::Rect{{x, cy - 7}, {x + pw, cy + 7}});
  x -= 6;

  // The slider writes the zoom only when the user moves it: a zoom outside
  // its range (800 % from the zoom command, a tiny fitted zoom) stays as it
  // is until then.
  place(120, 14);
  // ImGui edits this local copy in percent; the stored factor is touched only through `moved`.
  float value = zoom * 100;
  ImGui::PushStyleColor(ImGuiCol_FrameBg, c.border.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, c.border.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_SliderGrab, c.text_muted.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, c.highlight.to_imgui());
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 8);
  ImGui::SetNextItemWidth(120);
  const bool moved = ImGui::SliderFloat("##zoom", &value, 10, 400, "", ImGuiSliderFlags_AlwaysClamp);
  // The counts must equal the two style variables and four colours pushed above, or the style
  // leaks into later items.
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(4);
  {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    f.access().record(gui::Role::Slider, std::string(tr("Zoom")), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
  }
  // Snapping comes before the clamp, so the stored zoom keeps to the slider's range. A drag to
  // 137.4 becomes 135 and is stored as 1.35, which from then on takes precedence over the fitted
  // zoom. The percentage was already drawn, so it follows on the next frame.
  if (moved) app.view_state.zoom = std::clamp(snap_zoom_percent(value), 10.0f, 400.0f) / 100;
  x -= 8;

  // Because placement runs leftwards, these three appear on screen in the reverse order: normal
  // view, sorter, play.
  if (view_button(lumivo_canvas::paint_play_icon, "Bildschirmpräsentation")) slot.put(Command::choice(code::kPlay, 0));
  if (view_button(lumivo_canvas::paint_slide_sorter_icon, "Foliensortierung"))
    slot.put(Command::plain(code::kToggleSorter));
  if (view_button(lumivo_canvas::paint_normal_view_icon, "Normal")) slot.put(Command::plain(code::kViewNavigator));
  x -= 8;
  // Both text buttons need 200 px of free room together. With `x` at 700 and the row starting at
  // 520 both are left out, so they never run into the left texts.
  if (x - 200 > row.min.x) {
    if (text_button("Kommentare", {}, 11.5f, {})) slot.put(Command::choice(code::kShowInspectorTab, 2));
    if (text_button("Notizen", {}, 11.5f, {})) slot.put(Command::plain(code::kToggleNotes));
  }
  if (slot.command) app.pending.push_back(std::move(*slot.command));
}

}  // namespace lumivo_ui
