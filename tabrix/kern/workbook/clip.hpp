#pragma once
// Copy and paste of cells: the clip a copy or cut makes, pasting a clip in
// four modes, clipboard text to a grid of fields and back.
//
// Copy text joins display texts with tabs and line feeds. A field that itself
// holds a tab, a line break or a double quote is written in double quotes
// with its quotes doubled, so that parse_tsv (and other spreadsheet
// programs) read it back as one cell.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/workbook/area_values.hpp"  // quote_field
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

struct ClipEntry {
  std::uint32_t row_offset = 0;  // in the pasted block
  std::uint32_t col_offset = 0;
  SheetCell cell;
  std::uint32_t source_row_offset = 0;  // in the copied area: more where filtered rows were left out
};

// A note of the copied area, with the author and runs its file gave it.
struct ClipNote {
  std::uint32_t row_offset = 0;  // in the pasted block
  std::uint32_t col_offset = 0;
  SharedText text;
  std::optional<SharedText> author;
  std::optional<Sheet::NoteAsRead> as_read;
};

struct ClipSize {
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  friend bool operator==(const ClipSize&, const ClipSize&) = default;
};

struct CellClip {
  std::vector<ClipEntry> cells;  // stored cells of the area, by row then column
  std::vector<ClipNote> notes;   // the area's notes, by row then column
  std::string text;              // the copy text
  Pos origin;                    // top-left cell of the copied area
  ClipSize size;                 // of the copied area
  std::uint32_t rows_left_out = 0;  // rows a filter hid, not in the clip
  std::uint8_t cut = 0;          // set by the caller after a cut
  // The block a paste lays down: the area's rows without those left out.
  ClipSize pasted_size() const { return {size.rows - rows_left_out, size.cols}; }
};

enum class PasteMode : std::uint8_t { All = 0, Values = 1, Formats = 2, Transposed = 3 };

// A text grid: rows of fields; rows may differ in length.
using TextGrid = std::vector<std::vector<std::string>>;

// A cell's display text: its value (computed result or constant) formatted
// with the cell's number-format code; "" for an empty value.
std::string cell_display_text(const Workbook& workbook, std::size_t sheet, std::uint32_t row, std::uint32_t col,
                              const ComputedValues& computed);

// The clip of the area's stored cells and its copy text, which holds the
// display texts of the area's values (stored and, given the areas arrays
// spill into on that sheet, spilled): a row without a value is an empty
// line, a line ends at its last value and the text at the last row that
// holds one. Copying costs what the area holds, whatever its size.
// With `skip_filtered` the rows the sheet's filter hides are left out of
// cells and text alike, those below moving up into their place, so that
// what is pasted is what the filtered list shows (a cut, which empties the
// whole area, keeps them).
CellClip copy_cells(const Workbook& workbook, std::size_t sheet, const Area& area, const ComputedValues& computed,
                    const std::vector<Area>* spills = nullptr, bool skip_filtered = false);

// The copy text of one row of the area, fields quoted when needed, up to
// its last value.
std::string copy_row_text(const Workbook& workbook, std::size_t sheet, const Area& area, std::uint32_t row,
                          const ComputedValues& computed, const std::vector<Area>* spills = nullptr);

// What a paste could not do: the clip's cells that lay beyond the sheet's
// last row or column, or, when the paste was refused and changed nothing,
// the message that says why.
struct PasteReport {
  std::uint64_t left_out = 0;
  std::optional<std::string> refused;
};

// Writes the clip into the target and returns the area written. Pasted
// whole or transposed, the clip's notes go with their cells (over the
// target's; a note of the target where the clip has none stays), and a cut
// takes them from the source. A cut in
// mode All or Values clears the source and redirects every reference to the
// moved cells; a cut pasted as formats or transposed leaves the source and
// the references alone, so no content is lost. A block repeated over more
// than kMaxAreaEditCells cells is refused.
Area paste_cells(Workbook& workbook, std::size_t target_sheet, const Area& target, const CellClip& clip,
                 PasteMode mode, const ComputedValues& computed, std::size_t source_sheet,
                 PasteReport* report = nullptr);

// Tab-separated rows; fields in double quotes may hold tabs, line breaks and
// doubled quotes. Always at least one row with one field.
TextGrid parse_tsv(std::string_view text);

// Types every field into its cell (set_cell_input); a refused field is stored
// as text. Returns the area written (the start cell when nothing was);
// `left_out` counts the fields with a text beyond the sheet's edge.
Area paste_grid(Workbook& workbook, std::size_t sheet, std::uint32_t start_row, std::uint32_t start_col,
                const TextGrid& grid, std::int32_t default_year, std::uint64_t* left_out = nullptr);
Area paste_text(Workbook& workbook, std::size_t sheet, std::uint32_t start_row, std::uint32_t start_col,
                std::string_view text, std::int32_t default_year, std::uint64_t* left_out = nullptr);

// The notice of a paste that left cells out beyond the sheet's edge, in the
// kernel language.
std::string paste_left_out_message(std::uint64_t cells);


}  // namespace tabrix_kern
