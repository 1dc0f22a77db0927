/*
 * Copies an area of a sheet into a clip with its cells, notes and display text, and pastes clips
 * or plain text back. A clip stores offsets from the area's first cell, and paste_cells turns them
 * into target positions; for PasteMode::Values it also reads the source sheet again, so the clip's
 * origin must still name the copied cells. Plain text takes another path: parse_tsv splits it into
 * a grid, and paste_grid enters each field as if typed. Both ways return the area they covered and
 * can report how many cells fell beyond the sheet's edge.
 */
#include "tabrix/kern/workbook/clip.hpp"

#include <algorithm>
#include <optional>

#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/area_edits.hpp"
#include "tabrix/kern/workbook/area_values.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/result_format.hpp"
#include "tabrix/kern/workbook/sweep.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] copy
// ---------------------------------------------------------------------------

namespace {

// A whole-column or whole-row selection, or one of more than 1,048,576 cells,
// reaches only as far as the sheet's used cells (its top-left cell alone on
// an empty sheet); other areas stay as they are.
// Whole columns, whole rows or more than a column's worth of cells: what
// copy and paste narrow to the used cells.
bool is_huge(const Area& area) {
  // The product is taken in 64 bits because the cells of a whole sheet do not fit in 32.
  const std::uint64_t cells = (std::uint64_t(area.r1) - area.r0 + 1) * (std::uint64_t(area.c1) - area.c0 + 1);
  const bool whole_cols = area.r0 == 0 && area.r1 == kLastRow;
  const bool whole_rows = area.c0 == 0 && area.c1 == kLastCol;
  return whole_cols || whole_rows || cells > kMaxRows;
}

Area narrowed_to_used(const Sheet& sheet, Area area) {
  if (!is_huge(area)) return area;
  if (auto used = sheet.used_area()) {
    // The max keeps the area from inverting when the used cells end before it starts, and the min
    // keeps it from growing. With used cells down to row index 9, a whole column shrinks to rows 0
    // to 9; a selection starting at row 20 keeps row 20 alone.
    area.r1 = std::min(std::max(used->r1, area.r0), area.r1);
    area.c1 = std::min(std::max(used->c1, area.c0), area.c1);
  } else {
    area.r1 = area.r0;
    area.c1 = area.c0;
  }
  return area;
}

}  // namespace

std::string cell_display_text(const Workbook& workbook, std::size_t sheet, std::uint32_t row, std::uint32_t col,
                              const ComputedValues& computed) {
  Value value = cell_value(computed, workbook, sheet, row, col);
  if (value.is_empty()) return {};
  const auto code = shown_number_format(workbook, sheet, row, col, value);
  return format_value(value, code ? std::optional<std::string_view>(*code) : std::nullopt).text;
}

std::string copy_row_text(const Workbook& workbook, std::size_t sheet, const Area& area, std::uint32_t row,
                          const ComputedValues& computed, const std::vector<Area>* spills) {
  std::string out;
  // The area is one row high, so the callback runs at most once, and a row without values gives an
  // empty text.
  for_each_value_row(workbook.sheets[sheet], Area{row, area.c0, row, area.c1}, spills,
                     [&](std::uint32_t, const std::vector<std::uint32_t>& cols) {
                       out = delimited_row(cols, area.c0, '\t', std::nullopt, [&](std::uint32_t c) {
                         return cell_display_text(workbook, sheet, row, c, computed);
                       });
                     });
  return out;
}

CellClip copy_cells(const Workbook& workbook, std::size_t sheet, const Area& area, const ComputedValues& computed,
                    const std::vector<Area>* spills, bool skip_filtered) {
  CellClip clip;
  clip.origin = Pos{area.r0, area.c0};
  // The size counts filtered rows too; rows_left_out carries their number separately.
  clip.size = ClipSize{area.r1 - area.r0 + 1, area.c1 - area.c0 + 1};
  const std::vector<std::uint32_t> left_out =
      skip_filtered ? workbook.sheets[sheet].filtered_rows(area.r0, area.r1) : std::vector<std::uint32_t>();
  clip.rows_left_out = std::uint32_t(left_out.size());
  // Rows come in order: the rows left out above the current one only grow.
  std::size_t above = 0;
  // Gives a row's offset in the clip, or nothing for a row left out. With an area from row 10 and
  // rows 11 and 12 left out, row 13 gets 13 - 10 - 2 = 1. Since `above` only moves forward, rows
  // must be asked for in ascending order.
  auto kept_offset = [&](std::uint32_t row) -> std::optional<std::uint32_t> {
    while (above < left_out.size() && left_out[above] < row) ++above;
    if (above < left_out.size() && left_out[above] == row) return std::nullopt;
    return row - area.r0 - std::uint32_t(above);
  };
  const Sheet& source = workbook.sheets[sheet];
  for_each_cell_in(source, area, [&](const Pos& pos, const SheetCell& cell) {
    if (const auto offset = kept_offset(pos.row))
      clip.cells.push_back(ClipEntry{*offset, pos.col - area.c0, cell, pos.row - area.r0});
  });
  // Each walk starts again at the top of the area, so the count of rows passed must start again as
  // well; a leftover count would give wrong offsets.
  above = 0;
  for_each_entry_in(source.notes, area, [&](const Pos& pos, const SharedText& text) {
    const auto offset = kept_offset(pos.row);
    if (!offset) return;
    ClipNote note{*offset, pos.col - area.c0, text, std::nullopt, std::nullopt};
    if (const SharedText* author = source.note_authors.get(pos)) note.author = *author;
    if (source.notes_as_read)
      if (auto it = source.notes_as_read->find(pos); it != source.notes_as_read->end()) note.as_read = it->second;
    clip.notes.push_back(std::move(note));
  });
  // Only what holds a value is read: empty rows are empty lines, and each
  // line ends at its last value, so a whole sheet costs what it holds.
  above = 0;
  std::uint64_t line = 0;  // the line the end of the text stands in
  for_each_value_row(workbook.sheets[sheet], area, spills, [&](std::uint32_t row, const std::vector<std::uint32_t>& cols) {
    const auto offset = kept_offset(row);
    if (!offset) return;
    std::string fields = delimited_row(cols, area.c0, '\t', std::nullopt, [&](std::uint32_t c) {
      return cell_display_text(workbook, sheet, row, c, computed);
    });
    // Returning before `line` moves leaves the breaks of a row that shows no text to the next row
    // that does.
    if (fields.empty()) return;
    // Adds one break for each line since the last text: values at offsets 0 and 3 are parted by
    // three breaks, which leaves two empty lines between them. A first value at offset 2 is
    // preceded by two.
    clip.text.append(std::size_t(*offset - line), '\n');
    clip.text += fields;
    line = *offset;
  });
  return clip;
}

// ---------------------------------------------------------------------------
// [SECTION] paste_cells
// ---------------------------------------------------------------------------

namespace {

void remove_notes(Sheet& sheet, const Area& area) {
  std::vector<Pos> gone;
  // The positions are gathered first, so that nothing is erased from the notes while they are
  // being walked.
  for_each_entry_in(sheet.notes, area, [&](const Pos& pos, const SharedText&) { gone.push_back(pos); });
  if (gone.empty()) return;
  // The map sits behind a shared pointer, so a copy is changed and then put in its place; other
  // holders of the old map keep it as it was.
  auto as_read = sheet.notes_as_read ? std::make_shared<std::map<Pos, Sheet::NoteAsRead>>(*sheet.notes_as_read)
                                     : nullptr;
  for (const Pos& pos : gone) {
    sheet.notes.erase(pos);
    sheet.note_authors.erase(pos);
    if (as_read) as_read->erase(pos);
  }
  if (as_read) sheet.notes_as_read = std::move(as_read);
}

// The notes at their places, each under its author and with its runs as
// its file held them; the boxes' drawing as read no longer has them all.
void put_notes(Sheet& sheet, const std::vector<std::pair<Pos, const ClipNote*>>& notes) {
  if (notes.empty()) return;
  auto as_read = sheet.notes_as_read ? std::make_shared<std::map<Pos, Sheet::NoteAsRead>>(*sheet.notes_as_read)
                                     : std::make_shared<std::map<Pos, Sheet::NoteAsRead>>();
  for (const auto& [pos, note] : notes) {
    sheet.notes.insert_or_assign(pos, note->text);
    // A note without an author or without runs as read must also drop what an earlier note left at
    // the position, or it would appear under a stranger's name or with old runs.
    if (note->author) sheet.note_authors.insert_or_assign(pos, *note->author);
    else sheet.note_authors.erase(pos);
    if (note->as_read) (*as_read)[pos] = *note->as_read;
    else as_read->erase(pos);
  }
  sheet.notes_as_read = as_read->empty() ? nullptr : std::move(as_read);
  sheet.notes_drawing_as_read.reset();
}

}  // namespace

// Settles the size of the paste first, then reads the values, clears the source of a cut and the
// target, and writes cells and notes last. That order matters where source and target overlap.
// Returns the covered area cut to the sheet, or the target's first cell when the paste is refused.
Area paste_cells(Workbook& workbook, std::size_t target_sheet, const Area& target_in, const CellClip& clip,
                 PasteMode mode, const ComputedValues& computed, std::size_t source_sheet, PasteReport* report) {
  if (report) *report = PasteReport{};
  const Area target = narrowed_to_used(workbook.sheets[target_sheet], target_in);
  const bool cut = clip.cut != 0;
  const bool transposed = mode == PasteMode::Transposed;
  const ClipSize block = clip.pasted_size();
  // A side of zero counts as one, because R and C are divisors below.
  const std::uint64_t R = std::max<std::uint32_t>(transposed ? block.cols : block.rows, 1);
  const std::uint64_t C = std::max<std::uint32_t>(transposed ? block.rows : block.cols, 1);
  std::uint64_t down = 1, across = 1;
  if (!transposed && !cut) {
    const std::uint64_t rows = std::uint64_t(target.r1) - target.r0 + 1;
    const std::uint64_t cols = std::uint64_t(target.c1) - target.c0 + 1;
    // The block repeats only when it fits the target evenly in both directions. A block of 2 rows
    // by 1 column over 6 by 3 cells repeats 3 times down and 3 across; over 5 by 3 it is pasted
    // once, from the target's first cell.
    if (rows % R == 0 && cols % C == 0) {
      down = rows / R;
      across = cols / C;
    }
  }
  // A block repeated over more cells than one edit writes is not pasted.
  if (down * across > 1 && double(clip.cells.size()) * double(down) * double(across) > double(kMaxAreaEditCells)) {
    // Nothing has been changed up to here, so a refused paste leaves the workbook as it was. A
    // clip of 1,000 cells repeated 3,000 times makes 3,000,000 writes and is refused; a block
    // pasted once is not held to this limit. The product is taken in double, where it cannot wrap.
    if (report) report->refused = area_too_large_message();
    return Area::cell(target.r0, target.c0);
  }
  const Area result{target.r0, target.c0, std::uint32_t(std::min<std::uint64_t>(target.r0 + down * R - 1, kLastRow)),
                    std::uint32_t(std::min<std::uint64_t>(target.c0 + across * C - 1, kLastCol))};

  // Entry i belongs to clip.cells[i]. The values are read before the clears below, which may empty
  // the very cells they come from.
  std::vector<Value> values;
  if (mode == PasteMode::Values) {
    values.reserve(clip.cells.size());
    for (const auto& entry : clip.cells) {
      values.push_back(cell_value(computed, workbook, source_sheet, clip.origin.row + entry.source_row_offset,
                                  clip.origin.col + entry.col_offset));
    }
  }

  const std::string source_name = workbook.sheets[source_sheet].name;
  const std::string target_name = workbook.sheets[target_sheet].name;
  const Area source_area{clip.origin.row, clip.origin.col,
                         std::uint32_t(std::min<std::uint64_t>(std::uint64_t(clip.origin.row) + clip.size.rows - 1, kLastRow)),
                         std::uint32_t(std::min<std::uint64_t>(std::uint64_t(clip.origin.col) + clip.size.cols - 1, kLastCol))};
  // Signed, since a move up or to the left is negative: from row 4, column 3 to row 1, column 5
  // gives -3 and 2.
  const std::int64_t drow = std::int64_t(target.r0) - clip.origin.row;
  const std::int64_t dcol = std::int64_t(target.c0) - clip.origin.col;
  // A cut moves the cells only when the paste carries them; a cut pasted as
  // formats or transposed keeps the source, so nothing is lost.
  const bool moves = cut && (mode == PasteMode::All || mode == PasteMode::Values);
  if (moves) {
    // The source must be emptied before the target is written; with overlapping areas a later
    // clear would wipe cells just pasted. The clip holds its own cells, so they outlast this.
    clear_range(workbook, source_sheet, source_area, true, true);
    if (!clip.notes.empty()) remove_notes(workbook.sheets[source_sheet], source_area);
    // Formulas that refer into the cut area follow it to the target. This runs before the pasted
    // cells are stored, so their own formulas are adjusted just once, in the loop below.
    rewrite_all_formulas(workbook, [&](const Node& tree, std::string_view own) {
      return move_refs_into_area(tree, own, source_name, source_area, target_name, drow, dcol);
    });
  }

  // Formats clears nothing, because the target's contents have to stay.
  switch (mode) {
    case PasteMode::All: clear_range(workbook, target_sheet, result, true, true); break;
    case PasteMode::Values:
    case PasteMode::Transposed: clear_range(workbook, target_sheet, result, true, false); break;
    case PasteMode::Formats: break;
  }

  Sheet& sheet = workbook.sheets[target_sheet];
  // Cells are collected and stored in one go after the loop, so each cell_at lookup below sees the
  // sheet as it was cleared, not half pasted.
  std::vector<std::pair<Pos, SheetCell>> written;
  written.reserve(std::size_t(clip.cells.size() * down * across));
  std::uint64_t left_out = 0;
  for (std::uint64_t rep_r = 0; rep_r < down; ++rep_r) {
    for (std::uint64_t rep_c = 0; rep_c < across; ++rep_c) {
      const std::uint64_t top = target.r0 + rep_r * R;
      const std::uint64_t left = target.c0 + rep_c * C;
      for (std::size_t i = 0; i < clip.cells.size(); ++i) {
        const ClipEntry& entry = clip.cells[i];
        const std::uint64_t tr = top + (transposed ? entry.col_offset : entry.row_offset);
        const std::uint64_t tc = left + (transposed ? entry.row_offset : entry.col_offset);
        // The positions are 64-bit so that this test sees one past the edge instead of a wrapped
        // one. Three rows pasted at the last row but one lose their third, and each clip cell in
        // it is counted.
        if (tr > kLastRow || tc > kLastCol) {
          ++left_out;
          continue;
        }
        // The true source position, filtered rows included, so that formulas shift by the distance
        // their cell really travels.
        const std::uint32_t sr = clip.origin.row + entry.source_row_offset;
        const std::uint32_t sc = clip.origin.col + entry.col_offset;
        const auto row = std::uint32_t(tr);
        const auto col = std::uint32_t(tc);
        // Starting from the present cell lets Values keep its style and Formats keep its content;
        // All and Transposed replace it whole. A position without a cell starts empty, with the
        // style its row or column gives it.
        SheetCell out = sheet.cell_at(row, col) ? *sheet.cell_at(row, col) : SheetCell{CellContent(), sheet.base_style(row, col)};
        switch (mode) {
          case PasteMode::All:
          case PasteMode::Transposed: {
            out = entry.cell;
            const Formula* formula = entry.cell.content.formula();
            // Constants and formulas without a tree go in just as the clip holds them.
            if (!formula || !formula->has_tree()) break;
            const auto own = formula->tree();
            const Node& tree = *own;
            std::optional<Node> moved;
            if (!cut && mode == PasteMode::All) {
              // A formula with the relative reference A1, copied from B1 to B3, shifts by two rows
              // and no columns and then reads A3.
              moved = shift_relative_refs(tree, std::int64_t(tr) - sr, std::int64_t(tc) - sc);
            } else if (!cut) {
              moved = transpose_refs(tree, sr, sc, row, col);
            } else if (mode == PasteMode::All) {
              // On another sheet a reference without a sheet name would come to mean that sheet,
              // so the source's name is written in first. References to cells cut along with the
              // formula are then moved with them.
              Node base = target_sheet != source_sheet ? qualify_refs_with_sheet(tree, source_name) : tree;
              moved = move_refs_into_area(base, target_name, source_name, source_area, target_name,
                                          std::int64_t(tr) - sr, std::int64_t(tc) - sc);
            }
            if (moved) {
              // The formula built from the tree is a new one, so the flags of the source have to
              // be carried over by hand.
              Formula pasted = Formula::from_node(std::move(*moved));
              pasted.legacy = formula->legacy;  // a copy means what its source meant
              pasted.array = formula->array;
              out.content = CellContent(std::move(pasted));
            }
            break;
          }
          case PasteMode::Values: out.content = CellContent(values[i]); break;
          case PasteMode::Formats: out.style = entry.cell.style; break;
        }
        written.emplace_back(Pos{row, col}, std::move(out));
      }
    }
  }
  put_cells(sheet, std::move(written));
  if (mode == PasteMode::All || mode == PasteMode::Transposed) {
    // These pointers lead into clip.notes, which outlives the call to put_notes.
    std::vector<std::pair<Pos, const ClipNote*>> notes;
    for (std::uint64_t rep_r = 0; rep_r < down; ++rep_r)
      for (std::uint64_t rep_c = 0; rep_c < across; ++rep_c)
        for (const ClipNote& note : clip.notes) {
          // Notes are placed by the same repeats and swapped offsets as the cells. Those beyond
          // the edge are dropped and do not enter left_out, which counts cells.
          const std::uint64_t tr = target.r0 + rep_r * R + (transposed ? note.col_offset : note.row_offset);
          const std::uint64_t tc = target.c0 + rep_c * C + (transposed ? note.row_offset : note.col_offset);
          if (tr <= kLastRow && tc <= kLastCol) notes.emplace_back(Pos{std::uint32_t(tr), std::uint32_t(tc)}, &note);
        }
    put_notes(sheet, notes);
  }
  if (report) report->left_out = left_out;
  return result;
}

// ---------------------------------------------------------------------------
// [SECTION] clipboard text
// ---------------------------------------------------------------------------

TextGrid parse_tsv(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  // Trailing line breaks are gone by now, so a final break adds no empty row. Starting with one
  // row keeps grid.back() valid, and an empty text gives one row with one empty field.
  TextGrid grid(1);
  std::size_t at = 0;
  const std::size_t n = text.size();
  auto ends_field = [&](std::size_t i) { return i >= n || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'; };
  while (true) {
    std::string field;
    bool quoted = false;
    // Looks ahead for the closing quote before taking the field as quoted. If none closes it, as
    // in "5" x where text follows the second quote, `at` has not moved and the field is read below
    // as plain text, quotes included.
    if (at < n && text[at] == '"') {
      std::size_t i = at + 1;
      bool closed = false;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            i += 2;
            continue;
          }
          // A single quote closes the field only before a tab, a line break or the end.
          closed = ends_field(i + 1);
          break;
        }
        ++i;
      }
      if (closed) {
        // The scan above stopped at the closing quote, so every quote inside is the first of a
        // pair: a""b gives a"b.
        for (std::size_t j = at + 1; j < i; ++j) {
          field += text[j];
          if (text[j] == '"') ++j;  // a pair stands for one quote
        }
        at = i + 1;
        quoted = true;
      }
    }
    if (!quoted) {
      std::size_t end = at;
      while (!ends_field(end)) ++end;
      field.assign(text.substr(at, end - at));
      at = end;
    }
    grid.back().push_back(std::move(field));
    // The end is tested only after a field is stored, so a text ending in a tab still gets its
    // last, empty field.
    if (at >= n) break;
    if (text[at] == '\t') {
      ++at;
      continue;
    }
    // A carriage return with a line feed counts as one break, not as two with an empty row
    // between.
    if (text[at] == '\r' && at + 1 < n && text[at + 1] == '\n') ++at;
    ++at;
    grid.emplace_back();
  }
  return grid;
}

Area paste_grid(Workbook& workbook, std::size_t sheet, std::uint32_t start_row, std::uint32_t start_col,
                const TextGrid& grid, std::int32_t default_year, std::uint64_t* left_out) {
  std::optional<std::uint32_t> last_row;
  std::uint32_t last_col = start_col;
  // Counts only fields with text, and adds to the caller's number without resetting it.
  auto leave_out = [&](const std::vector<std::string>& row, std::size_t from) {
    if (left_out)
      for (std::size_t j = from; j < row.size(); ++j) *left_out += !row[j].empty();
  };
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const std::uint64_t row = std::uint64_t(start_row) + i;
    if (row > kLastRow) {
      leave_out(grid[i], 0);
      continue;
    }
    if (grid[i].empty()) continue;
    for (std::size_t j = 0; j < grid[i].size(); ++j) {
      const std::uint64_t col = std::uint64_t(start_col) + j;
      if (col > kLastCol) {
        // This field and the rest of its row lie beyond the edge, so they are counted together and
        // the row ends here.
        leave_out(grid[i], j);
        break;
      }
      const auto r = std::uint32_t(row);
      const auto c = std::uint32_t(col);
      const std::string& field = grid[i][j];
      // An empty field over a position without a cell has nothing to clear
      // (the empty lines of a whole sheet's copy text are many).
      const bool nothing_to_clear = field.empty() && !workbook.sheets[sheet].cell_at(r, c);
      // Input that set_cell_input does not accept is kept as plain text in the position's style,
      // so the field is not lost.
      if (!nothing_to_clear && !set_cell_input(workbook, sheet, r, c, field, default_year)) {
        Sheet& s = workbook.sheets[sheet];
        s.put_cell(r, c, SheetCell{CellContent(field.empty() ? Value() : Value::text(SharedText(field))), s.style_at(r, c)});
      }
      // Empty fields that write nothing still count here, so the returned area covers the grid's
      // full extent on the sheet.
      last_row = r;
      last_col = std::max(last_col, c);
    }
  }
  if (!last_row) return Area::cell(start_row, start_col);
  return Area{start_row, start_col, *last_row, last_col};
}

Area paste_text(Workbook& workbook, std::size_t sheet, std::uint32_t start_row, std::uint32_t start_col,
                std::string_view text, std::int32_t default_year, std::uint64_t* left_out) {
  return paste_grid(workbook, sheet, start_row, start_col, parse_tsv(text), default_year, left_out);
}

namespace {

constexpr Localized4 kLeftOutCell{
    "Eine Zelle lag jenseits des Blattrands und wurde nicht eingefügt.",
    "One cell lay beyond the edge of the sheet and was not pasted.",
    "Bir hücre sayfanın kenarının ötesinde kaldı ve yapıştırılmadı.",
    "Nie wklejono jednej komórki leżącej poza krawędzią arkusza.",
};
// {} marks the place of the count. The Polish text puts it after a colon, where the noun need not
// change its form with the number.
constexpr Localized4 kLeftOutCells{
    "{} Zellen lagen jenseits des Blattrands und wurden nicht eingefügt.",
    "{} cells lay beyond the edge of the sheet and were not pasted.",
    "{} hücre sayfanın kenarının ötesinde kaldı ve yapıştırılmadı.",
    "Nie wklejono komórek leżących poza krawędzią arkusza: {}.",
};

}  // namespace

std::string paste_left_out_message(std::uint64_t cells) {
  return pick_localized_count(kLeftOutCell, kLeftOutCells, cells);
}

}  // namespace tabrix_kern
