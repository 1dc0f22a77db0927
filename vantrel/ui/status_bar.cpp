/*
 * Draws the bar along the window's bottom and the banners for failures and warnings, and holds the
 * small text and zoom rules they show. status_bar places its labels from the left edge and its
 * zoom group from the right edge, each with a running x position. Changes go out through the
 * caller's pointers: the slider writes the zoom, the buttons append command ids, the word count
 * sets a flag. The height functions measure a banner's wrapped text, so that the caller can size
 * the panel before drawing it.
 */
#include "vantrel/ui/status_bar.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "vantrel/doc/language.hpp"
#include "vantrel/ui/counts.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/icons.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

constexpr float kLabel = 11.5f;


// A 28 x 26 icon button; a click queues `command`.
void icon_button(gui::Frame& frame, const ChromePalette& pal, gui::Rect r, IconPainter glyph, std::string_view tooltip,
                 std::string_view command, bool selected, std::vector<std::string>* commands) {
  ImGui::SetCursorScreenPos(iv(r.min));
  // Takes both ends of the view, which need not end in a null character. The command id keeps
  // apart the buttons that share the name below.
  ImGui::PushID(command.data(), command.data() + command.size());
  const bool clicked = ImGui::InvisibleButton("##status-button", ImVec2(r.width(), r.height()));
  const bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
  ImGui::PopID();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected) dl->AddRectFilled(iv(r.min), iv(r.max), pal.selected().to_imgui(), 5);
  else if (held) dl->AddRectFilled(iv(r.min), iv(r.max), pal.border().to_imgui(), 5);
  else if (hovered) dl->AddRectFilled(iv(r.min), iv(r.max), pal.hover().to_imgui(), 5);
  const gui::Rect icon = gui::Rect::from_min_size({r.center().x - 8, r.center().y - 8}, {16, 16});
  const gui::Color32 c = selected ? pal.accent() : pal.text();
  glyph(icon_canvas(frame), icon, c);
  const std::string tip(tr(tooltip));
  if (hovered) ImGui::SetTooltip("%s", tip.c_str());
  gui::AccessNode n{gui::Role::Button, tip, true, r, gui::Id::from_text(command)};
  n.selected = selected;
  frame.access().record(std::move(n));
  if (clicked && commands) commands->emplace_back(command);
}

}  // namespace

std::string page_position_text(std::size_t page, std::size_t pages, bool counting) {
  return std::string(tr("Page")) + " " + std::to_string(page + 1) + " " + std::string(tr("of")) + " " +
         std::to_string(pages) + (counting ? "\u2026" : "");
}

// Clamps before rounding: 1.256 gives 126 %, 0.1 gives 25 % and 7 gives 500 %.
std::string zoom_percent_text(float zoom) {
  return std::to_string(int(std::lround(std::clamp(zoom, 0.25f, 5.0f) * 100))) + " %";
}

float zoom_from_slider(float value) { return std::clamp(std::round(value * 100), 25.f, 500.f) / 100; }

// The limit itself no longer counts: a notice set at 10.0 shows at 13.9 and is gone at 14.0. Both
// times have to come from the same clock, which is frame.time() for the callers here.
bool notice_visible(double now, double set_at) { return now - set_at < 4.0; }

std::string link_hint_text(std::string_view address) {
  return std::string(address) + "  (" + std::string(tr("⌘-click to open")) + ")";
}

// The table is indexed by the numbers of current_language() and of interface_language_of(), so its
// order has to match both. A tag outside the four, such as "fr-FR", is returned as it stands,
// without `tr`.
std::string proofing_label(std::string_view language) {
  static constexpr std::string_view kProofing[] = {"English (United States)", "German (Germany)", "Turkish (Türkiye)",
                                                   "Polish (Poland)"};
  if (language.empty()) return std::string(tr(kProofing[std::size_t(current_language())]));
  if (auto l = vantrel_doc::interface_language_of(language)) return std::string(tr(kProofing[*l]));
  return std::string(language);
}

namespace {

// A label of the bar at `x`, centred on `mid`; its rectangle.
gui::Rect bar_label(gui::Frame& frame, float x, float mid, std::string_view text, const gui::TextFormat& f) {
  auto g = lay_out(frame.context(), text, f);
  const gui::Rect r = gui::Rect::from_min_size({x, mid - g->size.y / 2}, g->size);
  draw_text(frame, *g, r.min);
  frame.access().record(gui::Role::Label, std::string(text), true, r);
  return r;
}

// The notice at `x` while it is visible; the width it took.
float bar_notice(gui::Frame& frame, float x, float mid, const ChromePalette& pal, const std::string& notice,
                 double set_at) {
  // A notice past its time takes no room and asks for no further frame.
  if (!notice_visible(frame.time(), set_at)) return 0;
  const gui::Rect r = bar_label(frame, x, mid, notice, ui_format(kLabel, pal.accent()));
  // Another frame after half a second, so the notice goes on time.
  frame.context().request_repaint_after(0.5);
  return r.width();
}

}  // namespace

void notice_strip(gui::Frame& frame, gui::Rect row, const ChromePalette& pal, const std::string& notice,
                  double set_at) {
  frame.ui();
  ImGui::GetWindowDrawList()->AddLine(iv(row.min), ImVec2(row.max.x, row.min.y), pal.border().to_imgui());
  bar_notice(frame, row.min.x + 12, row.center().y, pal, notice, set_at);
}

// Returns true only for a slider change in this frame; the zoom buttons merely queue their
// commands. The pointers in `s` may all be null: without a zoom the bar shows 100 % and the slider
// writes nothing.
bool status_bar(gui::Frame& frame, gui::Rect row, const ChromePalette& pal, StatusBar& s) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const float mid = row.center().y;
  const gui::TextFormat secondary = ui_format(kLabel, pal.secondary());
  float x = row.min.x + 12;
  // Draws at `x` and moves `x` to the end of the text. The 14 between labels is added outside, so
  // a label that is left out leaves no gap.
  auto put = [&](std::string_view text, const gui::TextFormat& f) {
    const gui::Rect r = bar_label(frame, x, mid, text, f);
    x += r.width();
    return r;
  };
  put(page_position_text(s.page, s.pages, s.counting), secondary);
  x += 14;
  if (s.words) {
    const gui::Rect words = put(count_label(*s.words, "Words"), secondary);
    // An invisible button over the text already drawn makes the count clickable. ImGui does not
    // accept a button of zero size, hence the minimum of 1.
    ImGui::SetCursorScreenPos(iv(words.min));
    if (ImGui::InvisibleButton("##word-count", ImVec2(std::max(words.width(), 1.f), std::max(words.height(), 1.f))) &&
        s.word_count_request)
      *s.word_count_request = true;
    x += 14;
  }
  put(proofing_label(s.language), secondary);
  // Tested here as well as in bar_notice, because the gap of 14 must not be added for an expired
  // notice.
  if (s.notice && notice_visible(frame.time(), s.notice_time)) {
    x += 14;
    x += bar_notice(frame, x, mid, pal, *s.notice, s.notice_time);
  }
  if (s.hover_link) {
    x += 14;
    put(link_hint_text(*s.hover_link), secondary);
  }

  // The zoom group, from the right edge leftwards.
  bool zoom_changed = false;
  // The left edge of the part placed last. With a row ending at 1000 and a percent text 36 wide,
  // the text starts at 952, Zoom In at 920, the slider at 806, Zoom Out at 774 and Navigation Pane
  // at 740. A wider percent text shifts the whole group left.
  float right = row.max.x - 12;
  const float zoom = s.zoom ? *s.zoom : 1.f;
  auto percent = lay_out(ctx, zoom_percent_text(zoom), secondary);
  right -= percent->size.x;
  draw_text(frame, *percent, {right, mid - percent->size.y / 2});
  frame.access().record(gui::Role::Label, zoom_percent_text(zoom), true,
                        gui::Rect::from_min_size({right, mid - percent->size.y / 2}, percent->size));
  right -= 28 + 4;
  icon_button(frame, pal, gui::Rect::from_min_size({right, mid - 13}, {28, 26}), icon_zoom_in, "Zoom In", "view.zoom_in",
              false, s.commands);
  constexpr float kSlider = 110;
  right -= kSlider + 4;
  ImGui::SetCursorScreenPos(ImVec2(right, mid - 9));
  ImGui::SetNextItemWidth(kSlider);
  // The slider works on a copy, so the caller's zoom stays as it is until the user moves the
  // slider, even where it lies above the slider's end at 3.
  float v = std::clamp(zoom, 0.25f, 5.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
  if (ImGui::SliderFloat("##zoom", &v, 0.25f, 3.0f, "", ImGuiSliderFlags_AlwaysClamp) && s.zoom) {
    *s.zoom = zoom_from_slider(v);
    zoom_changed = true;
  }
  ImGui::PopStyleVar();
  frame.access().record({gui::Role::Slider, "zoom", true,
                         gui::Rect::from_min_size({right, mid - 9}, {kSlider, 18}), gui::Id::from_text("zoom")});
  right -= 28 + 4;
  icon_button(frame, pal, gui::Rect::from_min_size({right, mid - 13}, {28, 26}), icon_zoom_out, "Zoom Out",
              "view.zoom_out", false, s.commands);
  right -= 6 + 28;
  icon_button(frame, pal, gui::Rect::from_min_size({right, mid - 13}, {28, 26}), icon_navigation, "Navigation Pane",
              "view.nav", s.nav, s.commands);
  return zoom_changed;
}

namespace {

constexpr float kBannerMarginX = 16, kBannerMarginY = 8;
constexpr float kCloseSize = 24;

// Has to wrap at the width the banner draws with when its area is the window less the margins. For
// a window 800 wide and the close button of 24 that is 800 - 32 - 24 - 16 = 728; a text 15 high
// then gives max(15, 24) + 16 = 40. The colour plays no part in measuring.
float banner_height(gui::Context& ctx, std::string_view message, float width, float button_w, float button_h) {
  auto g = lay_out(ctx, message, ui_format(12.5f, {0, 0, 0, 255}),
                   std::max(40.f, width - 2 * kBannerMarginX - button_w - 16));
  return std::max(g->size.y, button_h) + 2 * kBannerMarginY;
}

}  // namespace

float failure_banner_height(gui::Context& ctx, std::string_view message, float width) {
  return banner_height(ctx, message, width, dialog_button_width(ctx, tr("OK")), kDialogButtonHeight);
}

float warning_banner_height(gui::Context& ctx, std::string_view message, float width) {
  return banner_height(ctx, message, width, kCloseSize, kCloseSize);
}

bool warning_banner(gui::Frame& frame, gui::Rect area, const ChromePalette& pal, std::string_view message,
                    gui::Color32 text) {
  frame.ui();
  gui::Context& ctx = frame.context();
  auto g = lay_out(ctx, message, ui_format(12.5f, text), std::max(40.f, area.width() - kCloseSize - 16));
  const float h = std::max(g->size.y, kCloseSize);
  ImGui::SetCursorScreenPos(iv(area.min));
  // Claims the banner's room in the layout first; the cursor is then set back to place the button
  // inside it.
  ImGui::Dummy(ImVec2(std::max(area.width(), 1.f), h));
  const float mid = area.min.y + h / 2;
  const gui::Rect close = gui::Rect::from_min_size({area.max.x - kCloseSize, mid - kCloseSize / 2}, {kCloseSize, kCloseSize});
  ImGui::SetCursorScreenPos(iv(close.min));
  const bool clicked = ImGui::InvisibleButton("##close-warning", ImVec2(kCloseSize, kCloseSize));
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (hovered) dl->AddRectFilled(iv(close.min), iv(close.max), pal.hover().to_imgui(), 4);
  const gui::Vec2 c = close.center();
  const ImU32 x = text.to_imgui();
  dl->AddLine({c.x - 5, c.y - 5}, {c.x + 5, c.y + 5}, x, 1.5f);
  dl->AddLine({c.x - 5, c.y + 5}, {c.x + 5, c.y - 5}, x, 1.5f);
  frame.access().record(gui::Role::Button, std::string(tr("Close")), true, close);
  if (hovered) ImGui::SetTooltip("%s", std::string(tr("Close")).c_str());
  const gui::Rect r = gui::Rect::from_min_size({area.min.x, mid - g->size.y / 2}, g->size);
  draw_text(frame, *g, r.min);
  frame.access().record(gui::Role::Label, std::string(message), true, r);
  return clicked;
}

// Unlike warning_banner, this clears the caller's state itself. The reset comes after the drawing,
// so the frame of the click still shows the whole banner. Without a failure it draws an empty text
// beside the button.
void failure_banner(gui::Frame& frame, gui::Rect area, const ChromePalette& pal, std::optional<std::string>& failure,
                    gui::Color32 text) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const std::string message = failure.value_or("");
  const float button_w = dialog_button_width(ctx, tr("OK"));
  auto g = lay_out(ctx, message, ui_format(12.5f, text), std::max(40.f, area.width() - button_w - 16));
  // The panel is as high as the text or the button.
  const float h = std::max(g->size.y, kDialogButtonHeight);
  ImGui::SetCursorScreenPos(iv(area.min));
  ImGui::Dummy(ImVec2(std::max(area.width(), 1.f), h));
  const float mid = area.min.y + h / 2;
  ImGui::SetCursorScreenPos(ImVec2(area.max.x - button_w, mid - kDialogButtonHeight / 2));
  const bool ok = dialog_button(frame, pal, tr("OK"), false).clicked;
  const gui::Rect r = gui::Rect::from_min_size({area.min.x, mid - g->size.y / 2}, g->size);
  draw_text(frame, *g, r.min);
  frame.access().record(gui::Role::Label, message, true, r);
  if (ok) failure.reset();
}

}  // namespace vantrel_ui
