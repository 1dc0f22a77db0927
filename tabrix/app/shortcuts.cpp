/*
 * Turns a frame's input events into commands, cursor moves, pastes and cell edits.
 * SheetApp::handle_shortcuts first repairs and splits the event list, then takes one of two paths:
 * an open cell editor gets its keys through editor_keys, and otherwise the events run in order
 * through closed_key, paste or the start of typing. What was handled is removed from the frame's
 * input so that a text field does not act on it again, and what must wait is deferred to a later
 * frame. The flags drop_shortcut_text and seen_presses carry state between calls, so the stages
 * depend on their order.
 */
#include "tabrix/app/shortcuts.hpp"

#include <cmath>
#include <utility>

#include "shared/gui/input_queue.hpp"
#include "shared/gui/text_edit.hpp"
#include "tabrix/app/cell_edit.hpp"
#include "tabrix/app/commands.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_app {
namespace {

using gui::Key;

// Keys that can end an edit or move the cursor. Their effect depends on whether the text before
// them has been applied, which is why defer_mixed_input separates them from text.
bool is_nav_key(Key k) {
  return k == Key::ArrowDown || k == Key::ArrowUp || k == Key::ArrowLeft || k == Key::ArrowRight ||
         k == Key::Escape || k == Key::Tab || k == Key::Enter;
}

// 0 for neither, 1 text-like, 2 navigation.
int input_class(const gui::Event& e) {
  if (std::holds_alternative<gui::TextEvent>(e) || std::holds_alternative<gui::PasteEvent>(e) ||
      std::holds_alternative<gui::ImeEvent>(e))
    return 1;
  if (const auto* k = std::get_if<gui::KeyEvent>(&e); k && k->pressed && is_nav_key(k->key)) return 2;
  return 0;
}

// One character outside the control ranges is enough: "a" and "\ta" pass, while "\r", the delete
// character and an empty text do not.
bool printable(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    const char32_t c = tabrix_kern::decode_utf8(text, i, len);
    // Steps at least one byte, so a decoded length of zero cannot hold the loop in place.
    i += len ? len : 1;
    if (c >= 32 && !(c >= 127 && c <= 159)) return true;
  }
  return false;
}

// A key may have several rows as long as shift or alt differ; the lookup takes the first row that
// matches.
struct MenuShortcut {
  Key key;
  bool shift, alt;
  std::string_view id;
};

// The shortcuts of the menu model, all with Ctrl.
constexpr MenuShortcut kMenuShortcuts[] = {
    {Key::Z, false, false, "edit.undo"},        {Key::Y, false, false, "edit.redo"},
    {Key::X, false, false, "edit.cut"},         {Key::C, false, false, "edit.copy"},
    {Key::V, false, false, "edit.paste"},       {Key::V, true, true, "edit.paste_values"},
    {Key::D, false, false, "edit.fill_down"},   {Key::R, false, false, "edit.fill_right"},
    {Key::F, false, false, "edit.find"},        {Key::H, true, false, "edit.replace"},
    {Key::N, false, false, "file.new"},         {Key::O, false, false, "file.open"},
    {Key::W, false, false, "file.close"},       {Key::S, false, false, "file.save"},
    {Key::S, true, false, "file.save_as"},      {Key::T, false, false, "insert.table"},
    {Key::K, false, false, "insert.link"},      {Key::N, true, false, "sheet.add"},
    {Key::Num1, false, false, "format.cells"},  {Key::B, false, false, "format.bold"},
    {Key::I, false, false, "format.italic"},    {Key::U, false, false, "format.underline"},
    {Key::X, true, false, "format.strike"},     {Key::F, true, false, "data.filter"},
    {Key::Num1, false, true, "view.grid"},      {Key::Num2, false, true, "view.sheet"},
    {Key::P, false, true, "view.present"},      {Key::R, false, true, "view.ribbon"},
    {Key::I, false, true, "view.inspector"},    {Key::ArrowRight, false, true, "sheet.next"},
    {Key::ArrowLeft, false, true, "sheet.prev"},
};

// The fixed shortcuts; none when the combination has no row.
std::optional<std::string_view> fixed_shortcut(Key key, const gui::Modifiers& m) {
  // The command key counts as Ctrl here, as it does in the menu lookup and in both key handlers.
  const bool ctrl = m.ctrl || m.command, shift = m.shift, alt = m.alt;
  // Function keys act alike with and without Ctrl.
  switch (key) {
    // Without Shift, F2 matches nothing below either, so closed_key gets no id and starts the cell
    // edit itself.
    case Key::F2: if (shift) return "insert.note"; break;
    case Key::F3: if (shift) return "insert.function"; break;
    case Key::F9: return "formula.recalc";
    case Key::F11: return shift ? "sheet.add" : "chart.column";
    default: break;
  }
  if (!ctrl) {
    if (key == Key::Space && shift) return "select.row";
    if (key == Key::Equals && alt) return "formula.sum";
    if (key == Key::Q && alt) return "view.search";
    return std::nullopt;
  }
  // Alt is not tested in this switch, so Ctrl+Alt+G gives the same command as Ctrl+G. A key with
  // its own Ctrl+Alt row in the menu table must fall through here, as the fixed shortcuts are
  // asked first.
  switch (key) {
    case Key::Space: if (!shift) return "select.col"; break;
    case Key::PageUp: return "sheet.prev";
    case Key::PageDown: return "sheet.next";
    case Key::Backtick: return "formula.show";
    case Key::Minus: return "table.delete_rows";
    // "+" is a key of its own on German keyboards, Shift+"=" on others.
    case Key::Plus: return "insert.row_above";
    case Key::Equals: if (shift) return "insert.row_above"; break;
    case Key::Semicolon: return shift ? "insert.time" : "insert.date";
    case Key::Num0: return shift ? "cols.show" : "cols.hide";
    case Key::Num9: return shift ? "rows.show" : "rows.hide";
    // Plain Ctrl+1 and Ctrl+Alt+1 fall through to the menu table, which has format.cells and
    // view.grid for them.
    case Key::Num1: if (shift) return "format.number"; break;
    case Key::Num3: if (shift) return "format.date"; break;
    case Key::Num4: if (shift) return "format.currency"; break;
    case Key::Num5: return shift ? "format.percent" : "format.strike";
    case Key::G: return "edit.goto";
    case Key::H: if (!shift) return "edit.replace"; break;
    case Key::L: if (shift) return "data.filter"; break;
    default: break;
  }
  return std::nullopt;
}

// Commands of keys that act on the selected cells: the clipboard, fills,
// the date and time, formats. While no cell is shown as the cursor (a click
// on blank canvas), they have no target and do nothing, as typing does.
bool acts_on_cells(std::string_view id) {
  // Both lookups in closed_key pass their ids through this test. The prefix takes in format.cells
  // as well as single formats such as format.bold.
  return id == "edit.cut" || id == "edit.copy" || id == "edit.paste" || id == "edit.paste_values" ||
         id == "edit.fill_down" || id == "edit.fill_right" || id == "insert.date" || id == "insert.time" ||
         id.starts_with("format.");
}

}  // namespace

// ---------------------------------------------------------------------------
// Input preparation

void restore_lost_key_presses(std::vector<gui::Event>& events, std::set<Key>& seen) {
  // The set outlives the call, so a press in one frame is matched with its release in a later one.
  // A release of Tab or Enter whose press is not in the set gets a press inserted before it.
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto* k = std::get_if<gui::KeyEvent>(&events[i]);
    if (!k || (k->key != Key::Tab && k->key != Key::Enter)) continue;
    if (k->pressed) {
      // A held key that repeats its press is still one entry, so one release clears it.
      seen.insert(k->key);
    } else if (!seen.erase(k->key)) {
      // The press is copied out before the insertion, which may move the events that k points
      // into.
      gui::KeyEvent press{k->key, std::nullopt, true, false, k->modifiers};
      events.insert(events.begin() + std::ptrdiff_t(i), press);
      // Steps past the release, now one place further on. Without this the loop would meet it
      // again, still find no press in the set, and insert presses without end.
      ++i;
    }
  }
}

// Leaves the frame with text or navigation keys, not both. From the events "5", Enter, "7" the
// frame keeps "5", and Enter and "7" are deferred in their order; the next split then comes
// between those two.
void defer_mixed_input(std::vector<gui::Event>& events, std::vector<gui::Event>& deferred) {
  int previous = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const int cls = input_class(events[i]);
    // Other events, such as key releases, neither cause a split nor reset the class before them,
    // but they are deferred if they follow the split point.
    if (cls == 0) continue;
    if (previous != 0 && cls != previous) {
      deferred.insert(deferred.end(), std::make_move_iterator(events.begin() + std::ptrdiff_t(i)),
                      std::make_move_iterator(events.end()));
      events.erase(events.begin() + std::ptrdiff_t(i), events.end());
      return;
    }
    previous = cls;
  }
}

// Gives two copies of a text the same form for comparison: "a\r\nb\r\n" and "a\nb" both become
// "a\nb". A carriage return without a line feed after it stays, and a text of line feeds alone
// becomes empty.
std::string normalize_clipboard_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Shift and Alt must match the row exactly: V has rows for Ctrl and for Ctrl+Shift+Alt, so
// Ctrl+Alt+V finds none.
std::optional<std::string> menu_command_for_key(Key key, const gui::Modifiers& m) {
  if (!(m.ctrl || m.command)) return std::nullopt;
  for (const MenuShortcut& s : kMenuShortcuts)
    if (s.key == key && s.shift == m.shift && s.alt == m.alt) return std::string(s.id);
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The handler

namespace {

// Decides in editor_keys whether Enter and Tab ask entry_step for their column step or use a fixed
// one.
bool single_cell(const SheetApp& app) {
  const Area a = app.doc.selection.area();
  return a.r0 == a.r1 && a.c0 == a.c1;
}

// Walks the events while the editor is open and removes the keys it acts on; other events stay for
// the text field. The index moves on only past events that stay, because a removal brings the next
// event to the same index.
bool editor_keys(SheetApp& app, gui::Frame& frame) {
  gui::Input& input = frame.input();
  bool handled_any = false;
  for (std::size_t i = 0; i < input.events.size() && app.cell_edit.open();) {
    const auto* k = std::get_if<gui::KeyEvent>(&input.events[i]);
    if (!k || !k->pressed) {
      ++i;
      continue;
    }
    // A copy, because the key is still needed after its event has been erased from the list below.
    const gui::KeyEvent key = *k;
    const bool ctrl = key.modifiers.ctrl || key.modifiers.command;
    bool taken = true;
    CellEditorState& e = app.cell_edit;
    if (key.key == Key::Escape && !ctrl) {
      // The sheet is read before the reset wipes it. Escape drops the text and shows the editor's
      // sheet again, limited to the last sheet of the workbook.
      const std::uint64_t sheet = e.sheet;
      e = CellEditorState{};
      app.doc.active_sheet = std::min<std::uint64_t>(sheet, app.doc.workbook.sheets.size() - 1);
    } else if (key.key == Key::F4 && !ctrl) {
      e.text = toggle_reference_anchor(e.text);
      e.state = CellEditorState::State::Open;
      e.want_focus = true;
    } else if (key.key == Key::Enter && key.modifiers.alt && !ctrl) {
      e.text += "\n";
      e.want_focus = true;
    } else if (key.key == Key::Enter && ctrl) {
      // The Alt branch above excludes Ctrl, so Ctrl+Alt+Enter also ends up here.
      app.commit_edit_to_selection();
    } else if (key.key == Key::Enter) {
      const int dr = key.modifiers.shift ? -1 : 1;
      // In a selection of several cells the column step is 0, so Enter moves only by row; with one
      // cell selected, entry_step supplies it.
      app.commit_cell_edit(dr, single_cell(app) ? app.entry_step(e.row, e.col, dr, 0) : 0);
    } else if (key.key == Key::Tab && !ctrl) {
      const int dc = key.modifiers.shift ? -1 : 1;
      app.commit_cell_edit(0, single_cell(app) ? app.entry_step(e.row, e.col, 0, dc) : dc);
    } else if (!ctrl && e.typing && e.state != CellEditorState::State::Pointing &&
               (key.key == Key::ArrowDown || key.key == Key::ArrowUp || key.key == Key::ArrowLeft ||
                key.key == Key::ArrowRight)) {
      // Arrows end the edit only if it began by typing and no reference is being pointed at. In
      // the other cases the key stays in the input.
      const int dr = key.key == Key::ArrowDown ? 1 : key.key == Key::ArrowUp ? -1 : 0;
      const int dc = key.key == Key::ArrowRight ? 1 : key.key == Key::ArrowLeft ? -1 : 0;
      app.commit_cell_edit(dr, dc);
    } else {
      taken = false;
    }
    if (taken) {
      input.events.erase(input.events.begin() + std::ptrdiff_t(i));
      handled_any = true;
      // A key that closed the editor leaves the rest to the next frame, where
      // typing opens the next cell's editor; its release goes with it, as
      // the next frame would take a release without its press for a lost
      // press.
      if (!app.cell_edit.open()) {
        // After the erase, i is the first event behind the handled key. The search starts there,
        // so removing the release does not shift the point from which the rest is deferred.
        for (std::size_t j = i; j < input.events.size(); ++j)
          if (const auto* r = std::get_if<gui::KeyEvent>(&input.events[j]); r && !r->pressed && r->key == key.key) {
            input.events.erase(input.events.begin() + std::ptrdiff_t(j));
            break;
          }
        gui::defer_input_from(frame, i);
      }
    } else {
      ++i;
    }
  }
  return handled_any;
}

// Pastes the clipboard text at the selection, with the app's own clip attached when the text shows
// that the clipboard still holds it.
void paste(SheetApp& app, gui::Frame& frame, const std::string& text) {
  SheetDoc& doc = app.doc;
  PasteMode mode = PasteMode::All;
  if (app.pending_paste) {
    // The chosen mode counts for one paste and for a limited time. It is cleared even when it came
    // too late, so an old choice cannot affect a later paste.
    if (std::abs(frame.input().time - app.pending_paste->second) < kPasteModeSeconds) mode = app.pending_paste->first;
    app.pending_paste.reset();
  }
  // Line ends are evened out first, since the text may come back from the system clipboard with
  // "\r\n" for "\n" or with another line end at its close.
  const bool own = app.clipboard && normalize_clipboard_text(app.clipboard->text) == normalize_clipboard_text(text);
  // Formats exist only in the app's own clip. The other modes can go on with foreign text, as the
  // order carries it too.
  if (mode == PasteMode::Formats && !own) {
    show_message_box(translate_ui("Die Zwischenablage enthält keine Formate aus Tabrix."),
                     translate_ui("Formate einfügen"));
    return;
  }
  PasteOrder order;
  if (own) order.clip = *app.clipboard;
  order.target = doc.selection.area();
  order.mode = mode;
  order.results = doc.results;
  order.source_sheet = app.clipboard_sheet;
  order.text = text;
  doc.edit_paste(order);
  // A cut clip serves one paste. After that the same text no longer counts as the app's own and is
  // pasted without a clip.
  if (app.clipboard && app.clipboard->cut) app.clipboard.reset();
}

// One key press with the editor closed; true when it ran a shortcut whose
// key text must not reach the cell.
bool closed_key(SheetApp& app, gui::Frame& frame, const gui::KeyEvent& key, bool& taken) {
  // The two results are independent: taken removes the key event from the frame, while the return
  // value makes the caller drop the text event that follows. An arrow key sets the first and
  // returns false.
  gui::Context& ctx = frame.context();
  SheetDoc& doc = app.doc;
  const gui::Modifiers& m = key.modifiers;
  const bool ctrl = m.ctrl || m.command, shift = m.shift;
  // AltGr is Alt here: what it makes without Ctrl is typed ("@" of AltGr+Q
  // on a German keyboard), not Alt's shortcut.
  if (key.character_by_altgr && !ctrl) {
    taken = false;
    return false;
  }
  taken = true;
  // By the key, then by the character it gives: Ctrl+; is Ctrl+Shift+comma
  // on a German keyboard, Ctrl+Shift+; (Ctrl+":") Ctrl+Shift+period.
  auto id = fixed_shortcut(key.key, m);
  if (!id)
    if (const auto named = gui::named_by_character(key)) id = fixed_shortcut(named->key, named->modifiers);
  if (id) {
    // Returns true even when the command is held back for lack of a cursor cell, so the key's text
    // is dropped in that case too.
    if (app.cursor_cell_shown || !acts_on_cells(*id)) app.run_command(ctx, *id);
    return true;
  }
  if (key.key == Key::F2 && !shift) {
    if (app.cursor_cell_shown) app.begin_cell_edit(std::nullopt, false);
    return false;
  }
  SheetSelection& sel = doc.selection;
  // Puts the cursor on a cell, limited to the sheet. The signed 64-bit parameters let a step to -1
  // arrive as -1 and become 0. With Shift the anchor stays, which extends the selection.
  auto place = [&](std::int64_t r, std::int64_t c) {
    r = std::clamp<std::int64_t>(r, 0, kLastRow);
    c = std::clamp<std::int64_t>(c, 0, kLastCol);
    sel.cursor_row = std::uint32_t(r);
    sel.cursor_col = std::uint32_t(c);
    if (!shift) sel.anchor_row = sel.cursor_row, sel.anchor_col = sel.cursor_col;
    doc.selected_object = SelectedObject::none();
    app.scroll_to_cursor = true;
  };
  const Area area = sel.area();
  const bool single = area.r0 == area.r1 && area.c0 == area.c1;
  switch (key.key) {
    case Key::ArrowDown: app.move_cursor(shift, ctrl, 1, 0); return false;
    case Key::ArrowUp: app.move_cursor(shift, ctrl, -1, 0); return false;
    case Key::ArrowLeft: app.move_cursor(shift, ctrl, 0, -1); return false;
    case Key::ArrowRight: app.move_cursor(shift, ctrl, 0, 1); return false;
    case Key::Home:
      place(ctrl ? 0 : sel.cursor_row, 0);
      if (ctrl) app.scroll_home = true;
      return false;
    // End without Ctrl leaves the switch and goes on to the menu lookup.
    case Key::End:
      if (ctrl) {
        const auto used = doc.sheet().used_area();
        // A sheet with no used area sends the cursor to the first cell.
        place(used ? used->r1 : 0, used ? used->c1 : 0);
        return false;
      }
      break;
    case Key::PageDown:
      // The step is 25 rows or none: a cursor 10 rows above the last row stays where it is. The
      // sum is made in 64 bits so that it cannot wrap.
      if (std::uint64_t(sel.cursor_row) + 25 <= kLastRow) place(sel.cursor_row + 25, sel.cursor_col);
      return false;
    case Key::PageUp:
      // Row 25 goes to row 0, and row 24 stays; the test also keeps the unsigned subtraction from
      // wrapping.
      if (sel.cursor_row >= 25) place(sel.cursor_row - 25, sel.cursor_col);
      return false;
    case Key::Tab:
      if (!shift && !ctrl && single) {
        app.move_cursor(false, false, 0, app.entry_step(sel.cursor_row, sel.cursor_col, 0, 1));
        return false;
      }
      app.move_cursor(shift, ctrl, 0, shift ? -1 : 1);
      return false;
    case Key::Enter:
      if (single && !shift && !ctrl) {
        const int dc = app.entry_step(sel.cursor_row, sel.cursor_col, 1, 0);
        // The row is always one down; entry_step gives the column shift, which may be negative and
        // is then limited by place.
        place(std::int64_t(sel.cursor_row) + 1, std::int64_t(sel.cursor_col) + dc);
      } else if (single) {
        app.move_cursor(shift, ctrl, shift ? -1 : 1, 0);
      } else {
        app.step_in_selection(shift ? -1 : 1, 0);
      }
      return false;
    case Key::Delete:
    case Key::Backspace:
      // A selected object goes first, so the cells under it keep their content.
      if (doc.selected_object.kind != SelectedObject::Kind::None) app.run_command(ctx, "obj.delete");
      else if (app.cursor_cell_shown) app.run_command(ctx, "edit.clear");
      return false;
    case Key::Escape:
      if (doc.selected_object.kind != SelectedObject::Kind::None)
        doc.selected_object = SelectedObject::none();
      else if (app.clipboard) {
        // The clip itself is kept, so its text still pastes as the app's own, but no longer as a
        // cut, and paste does not drop it afterwards.
        app.clipboard->cut = 0;
        app.clipboard_shown = false;
      }
      // An open cell pop-up (a filter or list) closes on the same key.
      taken = false;
      return false;
    case Key::A: if (ctrl) { app.run_command(ctx, "edit.select_all"); return false; } break;
    case Key::Z: if (ctrl) { app.run_command(ctx, shift ? "edit.redo" : "edit.undo"); return false; } break;
    case Key::Y: if (ctrl) { app.run_command(ctx, "edit.redo"); return false; } break;
    default: break;
  }
  // The painters' lookup, when set, replaces the built-in table and is not merged with it.
  const auto lookup = app.painters && app.painters->menu_command_for_key ? app.painters->menu_command_for_key(key.key, m)
                                                                         : menu_command_for_key(key.key, m);
  if (!lookup) {
    // An unknown key stays in the frame's input for whatever else reads it.
    taken = false;
    return false;
  }
  if (app.cursor_cell_shown || !acts_on_cells(*lookup)) app.run_command(ctx, *lookup);
  // Ctrl with a digit still makes that digit as text (Ctrl+1 types "1"): it
  // must not open the editor on the cell and replace its value.
  return true;
}

}  // namespace

// Does nothing while presenting or while the share dialog is open; even the event repair is
// skipped then.
void SheetApp::handle_shortcuts(gui::Frame& frame) {
  if (presenting) return;
  if (painters && painters->share_dialog_open && painters->share_dialog_open(*this)) return;
  gui::Context& ctx = frame.context();
  gui::Input& input = frame.input();

  // Has to run before the split: a restored Enter press counts as navigation, while its lone
  // release would not, and text could then share the frame with it.
  restore_lost_key_presses(input.events, seen_presses);
  {
    // What waits goes back to the window's queue, ahead of newer input.
    std::vector<gui::Event> later;
    defer_mixed_input(input.events, later);
    // The waiting events are put back at the end and deferred from this index. With nothing
    // waiting, the index equals the size and no event is deferred.
    const std::size_t from = input.events.size();
    input.events.insert(input.events.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
    gui::defer_input_from(frame, from);
  }
  // Set at the end of an earlier call whose last key press was a shortcut with no text seen after
  // it. The exchange clears it, so it drops one text event at most.
  if (std::exchange(drop_shortcut_text, false)) {
    for (std::size_t i = 0; i < input.events.size(); ++i) {
      if (std::holds_alternative<gui::TextEvent>(input.events[i])) {
        input.events.erase(input.events.begin() + std::ptrdiff_t(i));
        break;
      }
      // A new key press brings its own text.
      if (const auto* k = std::get_if<gui::KeyEvent>(&input.events[i]); k && k->pressed) break;
    }
  }

  if (cell_edit.open()) {
    editor_keys(*this, frame);
    if (!cell_edit.open()) {
      release_editor_focus(ctx);
      return;
    }
    // Typing or Backspace ends pointing, so that the next arrow key is no longer taken as moving
    // the reference. The events themselves stay for the editor's field.
    for (const gui::Event& e : input.events) {
      const auto* k = std::get_if<gui::KeyEvent>(&e);
      if (std::holds_alternative<gui::TextEvent>(e) || (k && k->pressed && k->key == Key::Backspace)) {
        if (cell_edit.state == CellEditorState::State::Pointing) cell_edit.state = CellEditorState::State::Open;
        break;
      }
    }
    return;
  }

  if (gui::any_text_input_has_focus(ctx) || sheet_rename) return;
  // Find and replace is the one dialog that leaves the sheet's shortcuts working, provided none of
  // its fields has the focus.
  if (dialog && !std::holds_alternative<dialog::FindReplace>(*dialog)) return;

  // The loop reads a copy, and its indexes are applied to input.events afterwards. A command run
  // from the loop must therefore not add or remove events there.
  const std::vector<gui::Event> events = input.events;
  std::size_t handled = events.size();
  std::vector<std::size_t> taken_keys;
  bool ran_fixed = false;
  bool opened_by_typing = false;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const gui::Event& e = events[i];
    if (std::holds_alternative<gui::CopyEvent>(e)) {
      if (cursor_cell_shown) copy_selection(ctx, false);
    } else if (std::holds_alternative<gui::CutEvent>(e)) {
      if (cursor_cell_shown) copy_selection(ctx, true);
    } else if (const auto* p = std::get_if<gui::PasteEvent>(&e)) {
      // Without a cursor cell nothing is pasted, and the chosen paste mode is dropped so that it
      // does not wait for another paste.
      if (!cursor_cell_shown) pending_paste.reset();
      else if (!cell_edit.open())
        if (std::string text = paste_text(*p); !text.empty()) within_memory([&] { paste(*this, frame, text); });
    } else if (const auto* t = std::get_if<gui::TextEvent>(&e)) {
      if (ran_fixed) {
        // The shortcut's own text: it must not reach the field the
        // shortcut focused (Alt+Q and the command search).
        ran_fixed = false;
        taken_keys.push_back(i);
        continue;
      }
      if (!printable(t->text)) continue;
      // Text events "1" and "2" in one frame open the editor with "1" and make it "12". If F2
      // opened the editor, the text is left in the input for the field.
      if (cell_edit.open() && opened_by_typing)
        cell_edit.text += t->text;
      else if (!cell_edit.open() && doc.selected_object.kind == SelectedObject::Kind::None && cursor_cell_shown) {
        begin_cell_edit(t->text, false);
        opened_by_typing = true;
      }
    } else if (const auto* k = std::get_if<gui::KeyEvent>(&e); k && k->pressed) {
      if (cell_edit.open()) {
        // The rest belongs to the editor: its frame takes it next, text and all.
        handled = i;
        break;
      }
      bool taken = false;
      // Each key press overwrites the flag, so text is dropped only when it follows directly on a
      // shortcut, with no other press between.
      ran_fixed = closed_key(*this, frame, *k, taken);
      if (taken) taken_keys.push_back(i);
      if (gui::any_text_input_has_focus(ctx)) {
        // The key gave a field the focus (Strg+G, Alt+Q): what follows is
        // typed there, in the next frame, when the field takes its keys.
        handled = i + 1;
        break;
      }
    }
  }

  // The text of a key may arrive a frame after its press, so a shortcut still waiting for it
  // passes the flag on.
  drop_shortcut_text = ran_fixed;
  // Must come before the filter below, which rebuilds the list and would leave handled pointing at
  // a different event.
  gui::defer_input_from(frame, handled);

  // Clipboard events and handled keys must not reach a text field as well;
  // text that opened the editor is in it already.
  std::vector<gui::Event> kept;
  for (std::size_t i = 0, t = 0; i < input.events.size(); ++i) {
    const gui::Event& e = input.events[i];
    // One pass is enough because the loop added the indexes in rising order: with 0 and 2 taken
    // out of four events, 1 and 3 go on to the tests below.
    if (t < taken_keys.size() && taken_keys[t] == i) {
      ++t;
      continue;
    }
    if (std::holds_alternative<gui::CopyEvent>(e) || std::holds_alternative<gui::CutEvent>(e) ||
        std::holds_alternative<gui::PasteEvent>(e))
      continue;
    if (opened_by_typing && std::holds_alternative<gui::TextEvent>(e)) continue;
    kept.push_back(e);
  }
  input.events = std::move(kept);
}

}  // namespace tabrix_app
