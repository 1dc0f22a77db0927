/*
 * Builds the filtered list of shortcuts and shows it in a modal dialog. shortcuts_window calls
 * shortcut_rows anew in each frame while it is open; the search text and the open flag belong to
 * the caller.
 */
#include "vantrel/ui/shortcuts_dialog.hpp"

#include <imgui.h>

#include "shared/platform/unicode.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

// Keeps the order of `commands`. The search is a substring match on the translated name, so "SAV"
// finds "Save"; an empty search keeps all rows that have a shortcut.
std::vector<ShortcutRowText> shortcut_rows(std::span<const CommandName> commands, const ShortcutText& shortcut,
                                           std::string_view search) {
  const std::string needle = platform::to_lower(search);
  std::vector<ShortcutRowText> rows;
  for (const CommandName& c : commands) {
    auto keys = shortcut(c.id);
    if (!keys) continue;
    const std::string name(tr(c.name));
    if (!needle.empty() && platform::to_lower(name).find(needle) == std::string::npos) continue;
    rows.push_back({std::string(c.id), name, std::move(*keys)});
  }
  return rows;
}

void shortcuts_window(gui::Frame& frame, const ChromePalette& pal, bool& open, std::string& search,
                      std::span<const CommandName> commands, const ShortcutText& shortcut) {
  if (!open) return;
  bool close = false;
  const DialogEvents ev = modal_dialog(frame, pal, "shortcuts", tr("Keyboard Shortcuts"), 360, [&] {
    gap(12);
    text_field(frame, pal, "shortcut-search", search, 360, tr("Search"));
    gap(8);
    // Built after the search field has run, so a typed character filters the list in the same
    // frame.
    const auto rows = shortcut_rows(commands, shortcut, search);
    ImGui::BeginChild("##shortcut-list", ImVec2(360, 380), false);
    gui::TextFormat mono = ui_format(12.5f, pal.text());
    mono.family = std::string(gui::FontDefinitions::kMonospace);
    float name_w = 0;
    // The widest name left after filtering sets where the shortcut column starts, so the column
    // can move while the user types. The format has to be the one the names are drawn with.
    for (const auto& r : rows) name_w = std::max(name_w, text_size(frame.context(), r.name, ui_format(13, pal.text())).x);
    for (const auto& r : rows) {
      const ImVec2 p = ImGui::GetCursorScreenPos();
      text_item(frame, r.name, ui_format(13, pal.text()));
      ImGui::SetCursorScreenPos(ImVec2(p.x + name_w + 24, p.y));
      text_item(frame, r.keys, mono);
      ImGui::SetCursorScreenPos(ImVec2(p.x, ImGui::GetCursorScreenPos().y));
      gap(6);
    }
    ImGui::EndChild();
    gap(12);
    const RowButton ok[] = {{tr("OK"), true}};
    if (button_row_right_to_left(frame, pal, 360, ok)) close = true;
  });
  if (close || ev.escape) open = false;
}

}  // namespace vantrel_ui
