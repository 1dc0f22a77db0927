/*
 * Keeps the choice of menu lines apart from drawing them. context_facts reduces the editor's state
 * and the spelling hit to plain values, context_menu_lines turns these into an ordered list, and
 * editor_context_menu draws that list anew each frame. Items and submenu entries only append a
 * command id for the caller to carry out, whereas a clicked suggestion edits the document during
 * drawing. Labels stay English keys until they are drawn, and suggestions are shown untranslated.
 */
#include "vantrel/ui/context_menu.hpp"

#include <imgui.h>

#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

using Kind = MenuLine::Kind;

ContextFacts context_facts(const vantrel_editor::Editor& editor, const std::optional<vantrel_layout::SpellTarget>& hit) {
  ContextFacts f;
  // Without a hit `suggestions` stays unset, which is not the same as an empty list: unset drops
  // the spelling part, empty shows "No Suggestions".
  if (hit) {
    f.suggestions = hit->suggestions;
    f.word = hit->word;
  }
  f.picture = editor.selected_picture().has_value();
  f.link = editor.link_at_caret().has_value();
  const auto& body = editor.document.body;
  const std::size_t head = editor.selection.head.para;
  // The bounds test must come first, as it keeps `body[head]` from being read past the end.
  f.table_cell = head < body.size() && body[head].cell.has_value();
  f.header_footer = editor.story != vantrel_editor::Story::Body;
  return f;
}

// The order of the pushes is the order on screen. With no facts set the result is seven lines:
// Cut, Copy, Paste, a separator, Font, Paragraph and Link. A misspelled word with two suggestions
// puts five more in front.
std::vector<MenuLine> context_menu_lines(const ContextFacts& f) {
  std::vector<MenuLine> out;
  auto item = [&](std::string_view label, std::string command) { out.push_back({Kind::Item, std::string(label), std::move(command)}); };
  auto separator = [&] { out.push_back({Kind::Separator, {}, {}}); };
  if (f.suggestions) {
    if (f.suggestions->empty()) out.push_back({Kind::NoSuggestions, "No Suggestions", {}});
    for (const auto& s : *f.suggestions) out.push_back({Kind::Suggestion, s, {}});
    // The word becomes part of the id, so the command carries its own argument: "teh" queues
    // "spell.ignore.teh".
    item("Ignore All", "spell.ignore." + f.word);
    item("Add to Dictionary", "spell.learn." + f.word);
    separator();
  }
  item("Cut", "edit.cut");
  item("Copy", "edit.copy");
  item("Paste", "edit.paste");
  separator();
  if (f.picture) {
    item("Picture: Original Size", "picture.original");
    item("Picture: Text Width", "picture.fit");
    separator();
  }
  item("Font…", "fmt.font_dialog");
  item("Paragraph…", "fmt.paragraph");
  if (f.link) {
    // Queues the same id as "Link…" below; only the label tells editing from inserting.
    item("Edit Link…", "insert.link");
    item("Open Link", "link.open");
    item("Remove Link", "fmt.unlink");
  } else {
    item("Link…", "insert.link");
  }
  if (f.table_cell) {
    separator();
    // Submenu lines have no command; the drawing code selects their entries by kind.
    out.push_back({Kind::InsertSubmenu, "Insert", {}});
    out.push_back({Kind::DeleteSubmenu, "Delete", {}});
  }
  if (f.header_footer) {
    separator();
    item("Close Header and Footer", "story.body");
  }
  return out;
}

// These are ordinary Item lines, so `entry` draws and queues them just like those of the main
// menu.
std::vector<MenuLine> table_insert_lines() {
  return {{Kind::Item, "Insert Rows Above", "table.row_above"},
          {Kind::Item, "Insert Rows Below", "table.row_below"},
          {Kind::Item, "Insert Columns to the Left", "table.col_left"},
          {Kind::Item, "Insert Columns to the Right", "table.col_right"}};
}

std::vector<MenuLine> table_delete_lines() {
  return {{Kind::Item, "Delete Row", "table.delete_row"},
          {Kind::Item, "Delete Column", "table.delete_col"},
          {Kind::Item, "Delete Table", "table.delete"}};
}

namespace {

// A menu entry: queues its id and closes the menu.
void entry(gui::Frame& frame, const ChromePalette& pal, std::vector<std::string>& commands, const MenuLine& line) {
  if (dropdown_row(frame, pal, tr(line.label), false).clicked) {
    commands.push_back(line.command);
    // From inside a submenu ImGui closes the parent menus too, so one click dismisses the whole
    // menu.
    ImGui::CloseCurrentPopup();
  }
}

}  // namespace

void editor_context_menu(gui::Frame& frame, const ChromePalette& pal, std::vector<std::string>& commands,
                         const std::optional<vantrel_layout::SpellTarget>& hit, vantrel_editor::Editor& editor) {
  frame.ui();
  // Gives the popup a width of at least 220 and a little room above the first row.
  ImGui::Dummy(ImVec2(220, 4));
  // The rows of the drop-down lists, whatever padding the page's popup has.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  // Still in force when a submenu opens below, so that window gets the same padding. Both pushes
  // are undone by the PopStyleVar(2) at the end.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 4));
  // Copied before drawing: a replacement below must not disturb the loop.
  const std::optional<vantrel_layout::SpellTarget> target = hit;
  // The loop holds its own list with copied strings, so a suggestion that changes the document
  // leaves the remaining lines intact.
  for (const MenuLine& line : context_menu_lines(context_facts(editor, target))) {
    switch (line.kind) {
      case Kind::Separator:
        ImGui::Dummy(ImVec2(1, 3));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(1, 3));
        break;
      case Kind::NoSuggestions:
        // Matches the label inset of dropdown_row, so this text lines up with the rows around it.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 26);
        // Passed through "%s" so that a percent sign in a translation is not read as a format.
        ImGui::TextDisabled("%s", std::string(tr(line.label)).c_str());
        break;
      case Kind::Suggestion:
        if (dropdown_row(frame, pal, line.label, false).clicked && target) {
          ImGui::CloseCurrentPopup();
          // The replacement acts on the selection, so the misspelled word is selected and clamped
          // first.
          editor.selection = {target->start, target->end};
          editor.clamp_selection();
          editor.replace_selection(line.label);
        }
        break;
      case Kind::InsertSubmenu:
      case Kind::DeleteSubmenu:
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 26);
        // EndMenu may be called only when BeginMenu returned true.
        if (ImGui::BeginMenu(std::string(tr(line.label)).c_str())) {
          for (const MenuLine& sub : line.kind == Kind::InsertSubmenu ? table_insert_lines() : table_delete_lines())
            entry(frame, pal, commands, sub);
          ImGui::EndMenu();
        }
        // Recorded whether or not the submenu is open.
        frame.access().record(gui::Role::Menu, std::string(tr(line.label)), true);
        break;
      case Kind::Item: entry(frame, pal, commands, line); break;
    }
  }
  ImGui::Dummy(ImVec2(1, 4));
  ImGui::PopStyleVar(2);
}

}  // namespace vantrel_ui
