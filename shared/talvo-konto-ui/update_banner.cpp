/*
 * Draws one 30-point row of an update notice and reports which of its two buttons was clicked in
 * this frame. The texts run from the left at the cursor while the buttons are placed from the
 * right edge, both measured from a row start taken before anything is drawn. No state is kept
 * between frames, so a click is reported just in the frame it happens.
 */
#include "shared/talvo-konto-ui/update_banner.hpp"

#include <algorithm>

#include <imgui.h>

namespace talvo_konto_ui {

namespace {

// The search resumes behind the inserted text, so a replacement that contains its own placeholder
// is not expanded again. `what` must not be empty, as an empty one matches everywhere and the loop
// would not end.
void replace_all(std::string& s, std::string_view what, std::string_view with) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

}  // namespace

std::string update_version_line(Language language, std::string_view own_version, std::string_view new_version) {
  std::string line(account_tr(language, "Version {new}, you are working with {own}."));
  replace_all(line, "{new}", new_version);
  replace_all(line, "{own}", own_version);
  return line;
}

std::optional<UpdateChoice> update_banner(gui::Frame& ui, const AccountColors& c, Language language,
                                          std::string_view own_version, std::string_view new_version) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, ImGui::GetStyle().ItemSpacing.y));
  const float row_h = 30;
  ImVec2 row = ImGui::GetCursorScreenPos();
  float right = row.x + ImGui::GetContentRegionAvail().x;

  auto centred_text = [&](std::string_view text, const TextStyle& style) {
    auto g = lay_out_text(ctx, text, style);
    ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(p.x, row.y + (row_h - g->size.y) * 0.5f));
    text_item(ui, text, style);
    ImGui::SameLine();
  };
  centred_text(account_tr(language, "A newer Quenloft is available."),
               {account_semibold_font(ctx, 13), straight(c.text())});
  centred_text(update_version_line(language, own_version, new_version), {account_font(ctx, 13), straight(c.muted())});

  // From the right edge leftwards: "Later", then "Download".
  std::string later(account_tr(language, "Later")), download(account_tr(language, "Download"));
  float later_w = button_width(ctx, later, false), download_w = button_width(ctx, download, true);
  // With the right edge at 600 and two buttons of 96, Download starts at 600 - 96 - 8 - 96 = 400;
  // the 8 is the item spacing pushed above. In a narrow row the end of the text wins, so the
  // buttons run past the edge instead of covering it.
  float x = std::max(ImGui::GetCursorScreenPos().x, right - later_w - 8 - download_w);
  std::optional<UpdateChoice> choice;
  ImGui::SetCursorScreenPos(ImVec2(x, row.y));
  if (primary_button(ui, c, download).clicked) choice = UpdateChoice::Download;
  ImGui::SameLine();
  if (secondary_button(ui, c, later).clicked) choice = UpdateChoice::Later;
  ImGui::PopStyleVar();
  return choice;
}

}  // namespace talvo_konto_ui
