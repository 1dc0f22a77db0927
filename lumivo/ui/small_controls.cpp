/*
 * Moves the editor to the place an accessibility result names and draws the about page's credits.
 * The credits are built in layers: about_credits draws the toggle row and, while
 * `app.credits_open` holds, opens a region in which credits_frame paints the panel and
 * credits_rows fills it from a fixed table. The open state lives in the App, so these functions
 * keep nothing between frames. The table's authors and licences are German keys that are
 * translated as each row is drawn.
 */
#include "lumivo/ui/small_controls.hpp"

#include <imgui.h>

#include <algorithm>
#include <sys/stat.h>

#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

// A button at least `min_size` large and wide enough for its label.
bool sized_button(gui::Frame& f, const std::string& label, gui::Vec2 min_size, gui::Role role) {
  // The measurement skips whatever follows "##", as the button does when it draws its label. A
  // long translation widens the button: 150 px of text with 4 px padding gives 158, even when
  // `min_size.x` is 130.
  const float fits = ImGui::CalcTextSize(label.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2;
  const bool clicked = ImGui::Button(label.c_str(), ImVec2(std::max(min_size.x, fits), min_size.y));
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  f.access().record(role, label, true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
  return clicked;
}

}  // namespace

// The slide index is clamped to the last slide: with four slides left, a result for index 6 lands
// on index 3, and an empty deck gives 0.
void go_to_result(lumivo_edit::EditState& s, const lumivo_edit::AccessibilityIssue& result, bool& open) {
  // The slide may have gone since the check ran.
  s.current_slide = std::min<std::size_t>(result.slide, s.doc.deck.slides.empty() ? 0 : s.doc.deck.slides.size() - 1);
  lumivo_edit::end_text_edit(s);
  s.selection.clear();
  // Results of another kind leave the selection empty.
  if (result.kind == 1) s.selection.push_back(result.shape_id);
  s.prefs.inspector = lumivo_edit::InspectorTab::Format;
  open = false;
}

// ---------------------------------------------------------------------------
// credits

std::span<const Credit> credits_table() {
  // Static storage keeps the returned span valid after the call.
  static constexpr Credit kCredits[] = {
      {"Dear ImGui", "Omar Cornut und Mitwirkende", "MIT-Lizenz"},
      {"SDL", "Sam Lantinga und Mitwirkende", "zlib-Lizenz"},
      {"FreeType", "David Turner, Robert Wilhelm, Werner Lemberg", "FreeType-Lizenz"},
      {"HarfBuzz", "Behdad Esfahbod und Mitwirkende", "MIT-Lizenz"},
      {"Fontconfig", "Keith Packard und Mitwirkende", "MIT-Lizenz"},
      {"ICU", "Unicode, Inc. und Mitwirkende", "Unicode-Lizenz"},
      {"cairo", "Carl Worth, Behdad Esfahbod und Mitwirkende", "LGPL 2.1 oder MPL 1.1"},
      {"libzip", "Dieter Baron, Thomas Klausner", "BSD-Lizenz (3 Klauseln)"},
      {"Expat", "James Clark und Mitwirkende", "MIT-Lizenz"},
      {"libpng", "Mitwirkende von libpng", "libpng-Lizenz"},
      {"libjpeg-turbo", "Mitwirkende von libjpeg-turbo", "BSD-Lizenz (3 Klauseln) und IJG-Lizenz"},
      {"JSON for Modern C++", "Niels Lohmann", "MIT-Lizenz"},
      {"spdlog", "Gabi Melman", "MIT-Lizenz"},
      {"{fmt}", "Victor Zverovich", "MIT-Lizenz"},
      {"Lumivo", "Das Quenloft-Team", ""},
  };
  return kCredits;
}

std::string credit_line(const Credit& credit) {
  std::string line(tr(credit.authors));
  if (!credit.licence.empty()) line += ", " + std::string(tr(credit.licence));
  return line;
}

void credits_toggle(gui::Frame& f, bool& shown) {
  ImGui::Dummy(ImVec2(8, 1));
  ImGui::SameLine(0, 0);
  // The wording is chosen before the click is handled, so a toggle shows its new label one frame
  // later.
  const std::string_view german = shown ? "Danksagungen ausblenden" : "Danksagungen";
  ImGui::PushID("danksagungen");
  if (sized_button(f, std::string(tr(german)), {130, 24}, gui::Role::Button)) shown = !shown;
  ImGui::PopID();
  ImGui::SameLine();
  const std::string address(kMakerAddress);
  if (sized_button(f, address, {100, 24}, gui::Role::Link)) (void)platform::open_web_address(address);
}

void credits_frame(gui::Frame& f, gui::Color32 fill, gui::Color32 stroke, gui::Color32 name, gui::Color32 secondary) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(at, ImVec2(at.x + avail.x, at.y + avail.y), fill.to_imgui(), 10);
  dl->AddRect(at, ImVec2(at.x + avail.x, at.y + avail.y), stroke.to_imgui(), 10, 0, 0.5f);
  ImGui::SetCursorScreenPos(ImVec2(at.x + 8, at.y + 8));
  // The 8 px inset on both sides takes 16 off each dimension. The floor of 64 matters because
  // ImGui reads a zero or negative child size as relative to the space left.
  ImGui::BeginChild("##credits", ImVec2(std::max(avail.x - 16, 64.0f), std::max(avail.y - 16, 64.0f)), false,
                    ImGuiWindowFlags_NoBackground);
  credits_rows(f, name, secondary);
  ImGui::EndChild();
}

void credits_rows(gui::Frame& f, gui::Color32 name, gui::Color32 secondary) {
  for (const Credit& c : credits_table()) {
    gui::TextFormat name_format = text_format(name, 12);
    name_format.family = "ui-semibold";
    text_label(f, c.name, name_format);
    text_label(f, credit_line(c), text_format(secondary, 11));
    ImGui::Dummy(ImVec2(1, 3));
  }
}

void about_credits(lumivo_app::App& app, gui::Frame& f, const gui::Rect& area) {
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
  // The group turns both buttons into one item, so GetItemRectMax below yields the lower edge of
  // the whole row. No other item may come between EndGroup and that call.
  ImGui::BeginGroup();
  credits_toggle(f, app.credits_open);
  ImGui::EndGroup();
  if (!app.credits_open) return;
  const float top = ImGui::GetItemRectMax().y + 12;
  // With less than 40 px left the list is skipped, though it stays marked as open: a top of 270 in
  // an area ending at 300 draws nothing.
  if (top + 40 > area.max.y) return;
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, top));
  ImGui::BeginChild("##danksagungen", ImVec2(area.width(), area.max.y - top), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
  const lumivo_app::UiPalette& p = app.palette;
  credits_frame(f, p.field(), p.outline(), p.text(), p.secondary());
  ImGui::EndChild();
}

}  // namespace lumivo_ui
