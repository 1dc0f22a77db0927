#pragma once
// The document of one Tabrix window: the workbook with its undo and redo
// stacks, the active sheet, the cell selection, the selected sheet object,
// the latest recalculation results, where the document came from and its
// flags.
//
// Every change of a workbook goes through one entry, SheetDoc::edit: it
// pushes an undo snapshot, lets one operation change the document in place,
// keeps at most 200 snapshots, empties redo, marks the document modified
// and not yet uploaded, clamps the active sheet and recalculates. Steps are
// never merged. Snapshots are cheap: the cell and size maps are persistent,
// so a step holds only what it changed; the history keeps at most 200 steps
// and at most kUndoBytes of such changes.
//
// Main thread only; a recalculation runs on the one recalculation thread,
// which has a large stack, while the calling thread waits.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/platform/files.hpp"
#include "tabrix/app/format_edits.hpp"
#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/calc/incremental.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_app {

using tabrix_kern::Area;
using tabrix_kern::RecalcResult;
using tabrix_kern::Workbook;

inline constexpr std::uint32_t kLastRow = 1'048'575;
inline constexpr std::uint32_t kLastCol = 16'383;
inline constexpr std::size_t kUndoLimit = 200;

// Anchor and cursor of the cell selection, zero-based.
struct SheetSelection {
  std::uint32_t anchor_row = 0;
  std::uint32_t anchor_col = 0;
  std::uint32_t cursor_row = 0;
  std::uint32_t cursor_col = 0;
  friend bool operator==(const SheetSelection&, const SheetSelection&) = default;

  // The rectangle spanned by anchor and cursor.
  Area area() const;
  // Anchor and cursor on one cell, clamped to the sheet.
  static SheetSelection at(std::uint32_t row, std::uint32_t col);
};

// The chart or text box selected on the active sheet, by index, or none.
struct SelectedObject {
  enum class Kind : std::uint8_t { None, Chart, TextBox };
  Kind kind = Kind::None;
  std::uint64_t index = 0;
  friend bool operator==(const SelectedObject&, const SelectedObject&) = default;

  static SelectedObject none() { return {}; }
  static SelectedObject chart(std::uint64_t i) { return {Kind::Chart, i}; }
  static SelectedObject text_box(std::uint64_t i) { return {Kind::TextBox, i}; }
};

// A whole copy of the document's content at one moment.
struct UndoSnapshot {
  Workbook workbook;
  std::uint64_t active_sheet = 0;
  SheetSelection selection;
  // What the snapshot holds that the state after it does not share, measured
  // when it entered a stack.
  std::size_t bytes = 0;
  // When set, `workbook` is empty: this applied to a copy of the workbook
  // that followed the step gives the step's workbook (an insertion keeps its
  // reversal instead of a whole copy of the shifted sheet).
  std::function<void(Workbook&)> rebuild;
};

// The history is bounded in bytes too: past this, the oldest steps go (the
// newest one always stays).
inline constexpr std::size_t kUndoBytes = std::size_t(512) << 20;

// Bytes of the cell and index trees of the snapshot's workbook that no other
// workbook shares.
std::size_t unshared_bytes(const Workbook& workbook);

// The link of a document to its Talvo cloud file; the cloud-document code
// fills and reads it.
struct CloudFileLink {
  std::string id;
  std::string name;  // the file name in the cloud, shown as the title
  std::uint64_t version = 0;
};

// Set when the cloud file belongs to someone else.
struct SharedOwner {
  std::string name;
  bool may_edit = false;
};

// The conditional-format presets of the rule commands.
enum class RulePreset : std::uint8_t { Duplicates, Scale, Bar };
tabrix_kern::CondFormat rule_preset(RulePreset preset, const Area& area);

// One paste: the program's own copied block (when the clipboard text is
// its text), or the plain text, into the target.
struct PasteOrder {
  std::optional<tabrix_kern::CellClip> clip;
  Area target;
  tabrix_kern::PasteMode mode = tabrix_kern::PasteMode::All;
  RecalcResult results;  // a copy of the results when the paste was asked for
  std::uint64_t source_sheet = 0;
  std::string text;
};

// What an edit operation may change. An operation that cannot do what was
// asked refuses: whatever it changed is taken back, no undo step remains,
// and the window shows why.
struct EditScope {
  Workbook& workbook;
  std::uint64_t& active_sheet;
  SheetSelection& selection;
  std::optional<std::string>& refusal;
  void refuse(std::string why) const { refusal = std::move(why); }
};

struct SheetDoc {
  SelectedObject selected_object;
  Workbook workbook;
  RecalcResult results;
  std::vector<UndoSnapshot> undo_stack;  // oldest first
  std::vector<UndoSnapshot> redo_stack;  // oldest first
  std::optional<CloudFileLink> cloud_file;
  std::optional<SharedOwner> shared_owner;
  std::optional<std::filesystem::path> path;
  // The version of `path` last read or written here: a save over a file
  // another program changed since then asks first.
  std::optional<platform::FileStamp> disk_stamp;
  std::uint64_t doc_id = 0;
  std::uint64_t recalc_count = 0;
  std::uint64_t active_sheet = 0;
  SheetSelection selection;
  bool cloud_pending = false;  // changes not yet uploaded to the cloud file
  bool save_as_copy = false;   // a plain save must not overwrite the origin
  bool modified = false;       // changes not yet saved
  std::string load_notice;     // what the window tells about the opened file (fields beyond the sheet or cut)
  // Set when an edit ran out of memory and was taken back whole; the window
  // says so and clears it.
  bool out_of_memory = false;
  // Set by an edit that did nothing or only part of what was asked, with
  // the sentence that says why; the window shows it and clears it.
  std::optional<std::string> edit_notice;
  // Keeps `results` current across edits, computing only what an edit
  // touches where it can.
  tabrix_kern::IncrementalRecalc incremental;

  // A new document: the next id of the process, empty stacks, first sheet,
  // A1 selected, clean flags, `save_as_copy` when the reader reported
  // content a save would lose or cut texts (with the notice that says so),
  // and the first recalculation.
  explicit SheetDoc(Workbook workbook, std::optional<std::filesystem::path> path = std::nullopt);

  // The edit entry (see the file comment). An operation that runs out of
  // memory ends there: the workbook, the selection and both stacks are as
  // before it, nothing is recalculated, and `out_of_memory` is set.
  void edit(const std::function<void(EditScope)>& operation);
  // An edit that replaces the whole workbook by a prepared copy.
  void commit_workbook(Workbook workbook);
  // A copy of the current workbook, active sheet and selection; nothing is pushed.
  UndoSnapshot snapshot() const;
  // Records an edit already applied directly (a drag that ended): pushes the
  // snapshot taken when it began, empties redo, marks and recalculates. It
  // neither trims the stack nor clamps the active sheet.
  void push_undo(UndoSnapshot before);
  // Restore the newest snapshot of one stack, pushing the current state onto
  // the other; nothing (no recalculation) when the stack is empty.
  void undo();
  void redo();
  // Brings the results up to date with the workbook: what the edits since
  // the last call touched, or every formula where that cannot be said.
  void recalc();

  // ---- format edits (each one undo step, one recalculation)
  // Formats every position of the area on the active sheet (apply_to_range);
  // an area too large for it is refused with `edit_notice`.
  void edit_style(const Area& area, const StyleOp& op);
  // edit_style of the selection.
  void apply_style(const StyleOp& op);
  // The selection area the format edits format.
  Area style_area() const;
  void edit_toggle_style_flag(const Area& area, StyleFlag flag, bool value);
  void edit_change_decimals(const Area& area, std::optional<std::string> code);

  // ---- command edits (command_edits.cpp); each is one undo step
  void edit_clear_contents(const Area& area);
  void edit_clear_all(const Area& area);
  // `source` is the first row or column of `target`; every target cell is
  // written, or, when that is too many, nothing (see edit_notice).
  void edit_fill(const Area& source, const Area& target);
  // As many rows (at most 1,000) or columns (at most 100) as the area has,
  // inserted before `index`.
  void edit_insert_rows_cols(tabrix_kern::Axis axis, std::uint32_t index, const Area& area);
  // Deletes the area's rows or columns and moves the selection to the first
  // one left (column A or row 1 when whole rows or columns were selected).
  void edit_delete_rows_cols(tabrix_kern::Axis axis, const Area& area);
  void edit_sort(const Area& area, std::uint32_t key_col, bool ascending, bool header, const RecalcResult& results);
  void edit_freeze(std::uint32_t rows, std::uint32_t cols);
  // Removes the first merge overlapping the area, else merges the area
  // (more than one cell).
  void edit_merge(const Area& area);
  // A table over the selection, or a new 6 x 4 table below the content for a
  // single cell; the cursor goes to its first data cell.
  void edit_insert_table(std::uint8_t style);
  void edit_insert_text_box(float y);
  void edit_create_chart(tabrix_kern::ChartKind kind, const Area& data);
  // Removes that chart or text box; nothing else for none or a stale index.
  void edit_delete_object(SelectedObject object);
  void edit_set_rows_cols_hidden(tabrix_kern::Axis axis, std::uint32_t first, std::uint32_t last, bool hide);
  void edit_add_sheet();
  void edit_duplicate_sheet();
  void edit_delete_sheet();
  void edit_toggle_filter(const Area& area, const RecalcResult& results);
  void edit_clear_filter(const RecalcResult& results);
  std::size_t edit_remove_duplicates(const Area& area, const RecalcResult& results, bool header);
  void edit_add_rule(tabrix_kern::CondFormat rule);
  void edit_clear_rules(const Area& area);
  void edit_toggle_gridlines();
  // "all", "outside", "bottom"; any other kind removes the four sides.
  void edit_borders(const Area& area, std::string_view kind, tabrix_kern::Border line);
  // Typed input into every cell of the area: formulas with their relative
  // references moved by the cell's offset, constants as they are. False
  // when nothing was stored: the area holds too many cells for it (see
  // edit_notice) or the memory ran out.
  bool edit_set_formula(const Area& area, const tabrix_kern::TypedInput& input);
  // Returns the area written; the selection becomes it.
  Area edit_paste(const PasteOrder& order);
  // The area of a table of the active sheet (the index must be valid).
  Area table_area(std::size_t index) const;

  // Where Ctrl+Arrow moves from (row, col) on the active sheet; the steps
  // are -1, 0 or +1, one of them not 0.
  std::pair<std::uint32_t, std::uint32_t> ctrl_arrow_target(std::uint32_t row, std::uint32_t col, int row_step,
                                                            int col_step) const;
  // The active sheet (clamped).
  const tabrix_kern::Sheet& sheet() const;
  // The value the grid shows: the computed result, else the stored constant.
  tabrix_kern::Value value_at(std::uint32_t row, std::uint32_t col) const;
  // The same through the model's callback form.
  tabrix_kern::ComputedValues computed() const;

  // Measures the newest snapshot of a stack and trims the stack to its bounds.
  void measure_newest(std::vector<UndoSnapshot>& stack);
  // As edit; the undo step then keeps `rebuild` instead of its copy when
  // applying it to the edited workbook gives exactly that copy. `exact`,
  // when set, tells that from (before, after) in place of applying it.
  using UndoneExactly = std::function<bool(const Workbook& before, const Workbook& after)>;
  void edit_keeping_rebuild(const std::function<void(EditScope)>& operation, std::function<void(Workbook&)> rebuild,
                            const UndoneExactly& exact = {});

 private:
  // Work the next recalculation does on the calling thread while it waits.
  std::function<void()> alongside_recalc;
  // The rows or columns the edit being finished inserted or deleted: the
  // next update moves the results with them.
  std::optional<tabrix_kern::StructureShift> pending_shift;
  // shift_cells on the active sheet, noted for the next update.
  void shift_and_note(EditScope s, tabrix_kern::Axis axis, std::uint32_t position, std::int64_t count,
                      bool& shifted, tabrix_kern::ShiftReport* report = nullptr);
  // Pushes the undo step and runs the operation; false, with everything as
  // before, when it ran out of memory.
  bool run_operation(const std::function<void(EditScope)>& operation);
  void finish_edit();
  void settle_edit();  // finish_edit before the newest step is measured
  void clamp_active_sheet();
};

// ---------------------------------------------------------------------------
// Time for the recalculation and for typed input

// (now, today): the local date and time as 1900-system serial numbers.
std::pair<double, double> now_serials();
std::pair<double, double> now_serials(std::chrono::system_clock::time_point now);
// The same for a given local date and seconds since local midnight.
std::pair<double, double> serials_of(int year, unsigned month, unsigned day, std::int64_t seconds_of_day);
// The year of today's local date.
std::int32_t today_local();
// The random seed of a recalculation: nanoseconds since 1970 modulo 2^64,
// 7 for a clock before 1970.
std::uint64_t recalc_seed(std::chrono::system_clock::time_point now);

// The clock the recalculation, now_serials and today_local read. Main
// thread only.
using SystemClock = std::function<std::chrono::system_clock::time_point()>;
// Test seam: lets tests inject the clock; none restores the system clock.
void set_recalc_clock(SystemClock clock);

// Test seam: lets tests run work at the start of every recalculation, on
// the thread that computes it (to see that thread, or to make the
// computation throw there); none removes it.
void set_recalc_probe(std::function<void()> probe);

// Everything a workbook holds, compared; formulas by their texts.
bool same_workbook(const Workbook& a, const Workbook& b);

// ---------------------------------------------------------------------------
// Small document operations

// Removes every validation, or every conditional-format rule, whose area
// overlaps `area` (touching edges count); the rest keep their order.
void remove_overlapping_validations(std::vector<tabrix_kern::ListValidation>& validations, const Area& area);
void remove_overlapping_rules(std::vector<tabrix_kern::CondFormat>& rules, const Area& area);

}  // namespace tabrix_app
