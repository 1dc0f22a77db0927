/*
 * random_edit changes the workbook and returns a short text naming the change; difference then
 * checks the caller's updated results against a full set and words the first mismatch. Every
 * choice goes through the caller's Pick, so the caller decides where the randomness comes from.
 * Nothing here recalculates: random_edit reads the results it is given, so the caller passes those
 * from before the edit and brings them up to date afterwards. When the edit shifts rows or
 * columns, the filled `shift` has to go along with that update.
 */
#pragma once
// Random edits of a workbook and an exact comparison of two recalculation
// results, shared by the differential test of the incremental update and its
// fuzz target: after every edit, the updated results must equal a full
// recalculation of the same workbook bit for bit.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/calc/incremental.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/fill.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern::incremental_testing {

// Picks a number below the bound (bound >= 1).
using Pick = std::function<std::uint32_t(std::uint32_t bound)>;

// Values of different kinds never match, so the number 1 and TRUE differ, as do an empty value and
// an empty text.
inline bool same_value(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::Empty: return true;
    case ValueKind::Number: {
      const double x = a.as_number(), y = b.as_number();
      // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different, while two NaNs with
      // the same bits count as equal.
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case ValueKind::Text: return a.as_text() == b.as_text();
    case ValueKind::Bool: return a.as_bool() == b.as_bool();
    case ValueKind::Error: return a.as_error() == b.as_error();
  }
  return false;
}

// Seventeen significant digits tell any two different finite doubles apart, so a mismatch in the
// last bit still shows in the message. The quotes keep an empty text distinct from "(empty)".
inline std::string value_text(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Empty: return "(empty)";
    case ValueKind::Number: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", v.as_number());
      return buf;
    }
    case ValueKind::Text: return "\"" + std::string(v.as_text()) + "\"";
    case ValueKind::Bool: return v.as_bool() ? "TRUE" : "FALSE";
    case ValueKind::Error: return "error " + std::to_string(int(v.as_error()));
  }
  return "?";
}

// The sheet appears as its index, not its name: CellKey{0, 4, 1} gives "0!B5".
inline std::string key_text(const CellKey& k) {
  return std::to_string(k.sheet) + "!" + pos_text(k.row, k.col);
}

// Empty when equal, else the first difference found.
inline std::string difference(const RecalcResult& got, const RecalcResult& want) {
  std::string why;
  // The count check makes the one-way walk below sufficient: with equal counts and every wanted
  // key found, `got` can hold no extra key.
  if (got.values.size() != want.values.size())
    return "value count " + std::to_string(got.values.size()) + " vs " + std::to_string(want.values.size());
  want.values.for_each([&](const CellKey& key, const Value& v) {
    // The return skips only this entry, as the walk itself goes on; the test keeps the first
    // message from being overwritten.
    if (!why.empty()) return;
    const Value* mine = got.values.find(key);
    if (!mine) why = "missing value at " + key_text(key);
    else if (!same_value(*mine, v))
      why = "different value at " + key_text(key) + ": " + value_text(*mine) + " instead of " + value_text(v);
  });
  if (!why.empty()) return why;
  if (got.spill_cover != want.spill_cover) return "different spill layout";
  if (got.spill_areas.size() != want.spill_areas.size()) return "different spill areas";
  want.spill_areas.for_each([&](const CellKey& key, const Area& a) {
    const Area* mine = got.spill_areas.find(key);
    if (why.empty() && (!mine || !(*mine == a))) why = "different spill area at " + key_text(key);
  });
  if (!why.empty()) return why;
  // Only the keys of the marks are compared; the char stored with each is ignored.
  if (got.dynamic_marks.size() != want.dynamic_marks.size()) return "different dynamic marks";
  want.dynamic_marks.for_each([&](const CellKey& key, char) {
    if (why.empty() && !got.dynamic_marks.find(key)) why = "dynamic mark missing at " + key_text(key);
  });
  if (!why.empty()) return why;
  if (got.circular != want.circular) return "different circular references";
  return {};
}

// One random edit of the kinds users make, near the sheet's used cells.
// Returns what it did, for messages.
// An insert or delete of rows or columns sets `shift` (when given) as the
// window hands it to the update.
inline std::string random_edit(Workbook& wb, const RecalcResult& results, const Pick& pick,
                               std::optional<StructureShift>* shift = nullptr) {
  // Clears what an earlier edit left, so that a caller reusing the variable never hands an old
  // shift to the update.
  if (shift) shift->reset();
  // Needs at least one sheet, since the bound of a pick may not be 0.
  const std::size_t sheet = pick(std::uint32_t(wb.sheets.size()));
  Sheet& s = wb.sheets[sheet];
  const auto used = s.used_area();
  // Leaves room for two rows past the last used one: with r1 = 4 the bound is 7, so rows 0 to 6
  // can be picked. The cap of 60 keeps edits and references close together on long sheets, where
  // they are likelier to meet.
  const std::uint32_t rows = std::min<std::uint32_t>(used ? used->r1 + 3 : 8, 60);
  const std::uint32_t cols = std::min<std::uint32_t>(used ? used->c1 + 3 : 6, 12);
  auto row = [&] { return pick(rows); };
  auto col = [&] { return pick(cols); };
  auto cell = [&] { return pos_text(row(), col()); };
  // One to four rows by one to three columns; the far corner may pass the bounds above.
  auto area = [&] {
    const std::uint32_t r = row(), c = col();
    return Area{r, c, r + pick(4), c + pick(3)};
  };
  auto area_text = [&] {
    Area a = area();
    return pos_text(a.r0, a.c0) + ":" + pos_text(a.r1, a.c1);
  };
  // Copy and paste look up values as they stood before this edit.
  const ComputedValues computed = [&results](const CellKey& k) { return results.values.find(k); };
  const std::uint32_t r = row(), c = col();
  switch (pick(16)) {
    case 0:
    case 1:
    case 2: {
      // Gives -50 to 149; the cast comes before the subtraction because the pick is unsigned and
      // would wrap below zero.
      const std::string text = std::to_string(int(pick(200)) - 50);
      (void)set_cell_input(wb, sheet, r, c, text, 2026);
      return "number " + text + " at " + pos_text(r, c);
    }
    case 3: (void)set_cell_input(wb, sheet, r, c, "x" + std::to_string(pick(5)), 2026); return "text";
    case 4:
    case 5:
    case 6: {
      // %c becomes a cell, %a an area and %n a number from 2 to 4, each picked anew. A reference
      // may hit the formula's own cell, so cycles can arise.
      static const char* shapes[] = {"=%c+1",          "=%c*%c",         "=SUM(%a)",          "=IF(%c>3,%c,%c)",
                                     "=COUNT(%a)+%c", "=AVERAGE(%a)",   "=%c&\"-\"&%c",      "=MAX(%a)-MIN(%a)",
                                     "=SEQUENCE(%n)", "=%a*2",          "=NOW()*0+%c",       "=INDIRECT(\"%c\")+1",
                                     "=OFFSET(%c,1,1)", "=SUM(A:A)",    "=ROWS(%a)+COUNTA(B:B)", "=%c/0",
                                     "=IFERROR(VLOOKUP(%c,%a,1,FALSE),0)", "=TRANSPOSE(%a)", "=SUMIF(%a,\">2\")",
                                     "=ISFORMULA(%c)", "=SUMIF(%a,\">2\",%c)", "=COUNTIFS(%a,\">1\",%c,\"<5\")",
                                     "=AVERAGEIFS(%c,%a,\">0\")", "=ROW()+%c", "=COLUMN(%c)*2",
                                     "=FORMULATEXT(%c)", "=$A$1+%c", "=SUM($B$2:%c)"};
      std::string shape = shapes[pick(sizeof shapes / sizeof *shapes)];
      std::string text;
      for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '%' && i + 1 < shape.size()) {
          const char k = shape[++i];
          if (k == 'c') text += cell();
          else if (k == 'a') text += area_text();
          else if (k == 'n') text += std::to_string(2 + pick(3));
        } else {
          text += shape[i];
        }
      }
      (void)set_cell_input(wb, sheet, r, c, text, 2026);
      return "formula " + text + " at " + pos_text(r, c);
    }
    case 7: clear_range(wb, sheet, area(), true, false); return "clear contents";
    case 8: clear_range(wb, sheet, area(), false, true); return "clear formats";
    case 9:
    case 10: {
      const Axis axis = pick(2) ? Axis::Rows : Axis::Columns;
      const std::uint32_t at = pick(rows);
      const std::int64_t count = std::int64_t(1 + pick(2)) * (pick(2) ? 1 : -1);
      ShiftReport report;
      // shift_cells stands first in the condition so that the edit happens even when the caller
      // passes no `shift`. If it fails, `shift` stays empty, though the returned text still names
      // the attempt.
      if (shift_cells(wb, sheet, axis, at, count, &report) && shift)
        *shift = StructureShift{sheet, axis, at, count, std::move(report.rewritten)};
      return count > 0 ? "insert" : "delete";
    }
    case 11: {
      const Area source = Area::cell(r, c);
      // The target includes the source cell and one to five rows below it: r = 2 fills down to a
      // row between 3 and 7.
      fill_series(wb, sheet, source, Area{r, c, r + 1 + pick(5), c});
      return "fill down";
    }
    case 12: {
      const Area source = area();
      CellClip clip = copy_cells(wb, sheet, source, computed);
      const Area target = Area::cell(row(), col());
      paste_cells(wb, sheet, target, clip, PasteMode(pick(4)), computed, sheet);
      return "paste";
    }
    case 13: {
      CellStyle style = s.style_at(r, c);
      style.bold = !style.bold;
      s.set_style(r, c, style);
      return "style";
    }
    case 14: {
      (void)set_cell_input(wb, sheet, r, c, "", 2026);
      return "empty input";
    }
    // While this value stands, later picks on the sheet use the full cap of 60 rows.
    default: {
      // A value far beyond the used cells: the used extent grows.
      (void)set_cell_input(wb, sheet, rows + 4000 + pick(5000), c, "7", 2026);
      return "far value";
    }
  }
}

}  // namespace tabrix_kern::incremental_testing
