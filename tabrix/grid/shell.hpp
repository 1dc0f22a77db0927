#pragma once
// What the views ask of the application shell and of the document's edit
// entry: opening, committing and pointing the cell editor, running a
// command, and the document edits of the grid and the pop-ups (each one
// undo step followed by a recalculation). They work on SheetApp's and
// SheetDoc's own fields. The shell's dispatcher and its edit instances are
// being built beside this library; until they are there these are the
// grid's own versions, and then they forward to them.
//
// The menus library (cell context menu, name-box jumps) plugs in through
// `ShellHooks`; an empty hook falls back to a plain version here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_grid {

using tabrix_app::Area;
using tabrix_app::CellEditorState;
using tabrix_app::SheetApp;
using tabrix_app::SheetDoc;

// ---- the cell editor

// Opens the editor on the cursor cell of the active sheet (the top-left cell
// of a merged area holding it): with `initial` typed over the cell, else
// with the cell's own edit text; state open, focus request set.
void begin_cell_edit(SheetApp& app, std::optional<std::string> initial, bool in_bar);
// Commits the open editor and moves the cursor by the steps. An unchanged
// text stores nothing. A value the cell's list refuses, or a formula that
// does not read, keeps the editor open with a notice. True when it closed
// (or was closed already).
bool commit_cell_edit(SheetApp& app, int row_step, int col_step);
// Inserts the area's reference at the end of the text, or replaces the one
// inserted last while pointing; prefixed with the quoted sheet name when
// the active sheet is not the editor's.
void insert_reference(SheetApp& app, const Area& area);
// "=" and the formula in the interface language, else the cell's input.
std::string cell_edit_text(const SheetApp& app, std::size_t sheet, std::uint32_t row, std::uint32_t col);
// True once a reference was inserted by pointing, or when a formula ends in
// one of - = * + / ^ & ( ; , < > : (a click then inserts a reference).
bool formula_expects_reference(const CellEditorState& editor);
// The first cell of the reference that pointing inserted last; none when
// none was or it does not read.
std::optional<std::pair<std::uint32_t, std::uint32_t>> editor_reference_anchor(const CellEditorState& editor);

// ---- commands

// The commands the views send: "edit.select_all", the eight "chart." ids
// and "view.present"; others are left to the shell's dispatcher.
void run_command(SheetApp& app, std::string_view id);
// A call of the function into the formula being edited (German name in a
// German interface): opens the editor with "=NAME(" or appends "NAME(".
void insert_function_call(SheetApp& app, std::string_view english_name);
// Moves the selection to a typed reference ("D10", "B2:C5", "Blatt2!A1");
// false and nothing changed when it does not read.
bool goto_reference(SheetApp& app, std::string_view text);

// ---- document edits (one undo step each)

void edit_fill(SheetDoc& doc, const Area& source, const Area& target);
void edit_autofit_column(SheetDoc& doc, std::uint32_t col, float width);
void edit_pick_list_value(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& text);
// Sorts the rows of the area below its header row by a column.
void edit_sort(SheetDoc& doc, const Area& area, std::uint32_t col, bool ascending);
// Replaces the autofilter's condition of a column offset (removed when no
// value is hidden) and applies the filter.
void edit_filter_condition(SheetDoc& doc, std::uint32_t col_offset, const std::vector<std::string>& hidden);

// ---- hooks of the menus library

struct ShellHooks {
  // Draws the cell context menu's items inside the open pop-up.
  std::function<void(SheetApp&, gui::Frame&)> cell_context_menu;
  // The name box's jump; goto_reference above when empty.
  std::function<bool(SheetApp&, std::string_view)> goto_reference;
};

}  // namespace tabrix_grid
