/*
 * Builds the row texts for files shared with the user and draws those rows as an immediate-mode
 * list that reports the index of the clicked one. The text functions nest: the badge goes into the
 * second line and the second line into the accessible name, so a change to the badge shows in all
 * three. Nothing is kept between calls. The save conflict text stands apart and only picks a
 * translation key.
 */
#include "shared/talvo-konto-ui/shared_files.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "shared/platform/bidi.hpp"

namespace talvo_konto_ui {

namespace {

constexpr std::string_view kDot = " \u00B7 ";

}  // namespace

std::string shared_by_badge(const SharedFile& file, Language language) {
  // Names from the service are shown as typed: their bidi controls as "_".
  std::string out = shared_by_text(language, platform::shown_name(file.owner));
  out += kDot;
  out += shared_tr(language, file.can_edit ? "Edit" : "View");
  // For example, via {"Team", "Nord"} becomes "Team, Nord" behind a second dot; with an empty via
  // the badge ends after the right.
  if (!file.via.empty()) {
    std::string titles;
    for (std::size_t i = 0; i < file.via.size(); ++i) {
      if (i) titles += ", ";
      titles += platform::shown_name(file.via[i]);
    }
    out += kDot;
    out += via_text(language, titles);
  }
  return out;
}

std::string shared_file_second_line(const SharedFile& file, Language language) {
  return shared_by_badge(file, language) + std::string(kDot) + file.changed_at;
}

std::string label_info_text(const SharedFile& file, Language language) {
  return fmt::format("{}, {}", platform::shown_name(file.name), shared_file_second_line(file, language));
}

std::optional<std::size_t> shared_with_me_list(gui::Frame& ui, const AccountColors& c, Language language,
                                               std::span<const SharedFile> files) {
  ui.ui();
  gui::Context& ctx = ui.context();
  if (files.empty()) {
    const float wrap = std::max(ImGui::GetContentRegionAvail().x, 100.f);
    text_item(ui, shared_tr(language, "Nothing has been shared with you yet."),
              {account_font(ctx, 12.5f), straight(c.muted()), wrap});
    return std::nullopt;
  }
  std::optional<std::size_t> clicked;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Rows are at least 260 points wide even in a narrower region. The floor also keeps the width
  // above zero, which ImGui::InvisibleButton asserts.
  const float w = std::max(ImGui::GetContentRegionAvail().x, 260.f);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const SharedFile& f = files[i];
    // All rows share one button label, so the index makes their ImGui IDs distinct. That ID
    // belongs to the position, not to the file.
    ImGui::PushID(int(i));
    if (ImGui::InvisibleButton("##geteilt", ImVec2(w, 40))) clicked = i;
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const gui::Rect row{{a.x, a.y}, {b.x, b.y}};
    // Drawn before the texts because the draw list paints in call order; a later fill would cover
    // them.
    if (hovered) {
      dl->AddRectFilled(a, b, straight(c.hover_fill()).to_imgui(), 5);
      ui.set_cursor(gui::CursorIcon::PointingHand);
    }
    const std::string second = shared_file_second_line(f, language);
    auto name = lay_out_text(ctx, platform::shown_name(f.name), {account_semibold_font(ctx, 13), straight(c.text())});
    auto line = lay_out_text(ctx, second, {account_font(ctx, 11.5f), straight(c.muted())});
    // Cuts long texts 6 points before the row's right edge. The last argument intersects with the
    // current clip rectangle, so a scrolling parent still clips the row.
    dl->PushClipRect(a, ImVec2(b.x - 6, b.y), true);
    // Centres the texts at 12 and 28 points of the 40-point row: a name 16 points high starts at
    // 12 - 8 = 4.
    paint_text(ui, *name, {row.min.x + 10, row.min.y + 12 - name->size.y * 0.5f});
    paint_text(ui, *line, {row.min.x + 10, row.min.y + 28 - line->size.y * 0.5f});
    dl->PopClipRect();
    ui.access().record({gui::Role::Button, label_info_text(f, language), true, row, gui::Id::from_text(f.id)});
  }
  return clicked;
}

std::string save_conflict_text(Language language, SaveConflict conflict, bool no_access) {
  std::string_view key;
  switch (conflict.kind) {
    case SaveConflict::NewerVersion:
      key = "Someone saved a newer version in the meantime. Your version was saved as a copy.";
      break;
    case SaveConflict::ViewOnly: key = "You may only view this file now. Your version was saved as a copy."; break;
    case SaveConflict::Gone:
      key = no_access ? "You no longer have access to this file. Your version was saved as a copy."
                      : "This file no longer exists in Talvo. Your version was saved as a new file.";
      break;
  }
  return std::string(shared_tr(language, key));
}

}  // namespace talvo_konto_ui
