/*
 * Derives a cell's display and input texts and runs find and replace on them. find_in_sheet
 * compares either text and yields positions, which replace_in_cells takes as its work list.
 * Replacing always edits the input text, even for cells found by their display text, and sends the
 * result back through the typed-input rules. When case is ignored, replacing goes through a
 * lower-cased copy with a byte map back to the original, so that the untouched characters keep
 * their case.
 */
#include "tabrix/kern/tools/find_replace.hpp"

#include <algorithm>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_kern {

std::string cell_display_text(const Workbook& workbook, const RecalcResult& results, std::size_t sheet,
                              std::uint32_t row, std::uint32_t col) {
  const ComputedValues computed = [&results](const CellKey& key) { return results.value_at(key); };
  return cell_display_text(workbook, sheet, row, col, computed);
}

namespace {

std::string input_text_of(const SheetCell& cell) {
  if (const Formula* formula = cell.content.formula()) {
    const FormulaConventions conv = formula_conventions();
    return formula_text(*formula, conv.german_names, conv.german_separators);  // with its "="
  }
  const Value& value = cell.content.value();
  // Fifteen digits hide binary rounding: the sum 0.1 + 0.2 reads 0.3 here.
  if (value.is_number()) return format_general_number(value.as_number(), 15);
  return value_to_text(value).str();
}

}  // namespace

std::string cell_input_text(const Workbook& workbook, std::size_t sheet, std::uint32_t row, std::uint32_t col) {
  const SheetCell* cell = workbook.sheets[sheet].cell_at(row, col);
  return cell ? input_text_of(*cell) : std::string();
}

std::vector<FoundCell> find_in_sheet(const Workbook& workbook, const RecalcResult& results, std::string_view search,
                                     bool match_case, bool whole_cell, bool in_formulas) {
  std::vector<FoundCell> found;
  const std::string needle = match_case ? std::string(search) : lower_full(search);
  // An empty needle would be contained in every text and so match every cell.
  if (needle.empty()) return found;
  const ComputedValues computed = [&results](const CellKey& key) { return results.value_at(key); };
  for (std::size_t s = 0; s < workbook.sheets.size(); ++s) {
    // The cell map iterates by row, then column: the order the result needs.
    for (const auto& [pos, cell] : workbook.sheets[s].cells) {
      std::string text = in_formulas ? input_text_of(cell) : cell_display_text(workbook, s, pos.row, pos.col, computed);
      if (!match_case) text = lower_full(text);
      const bool hit = whole_cell ? text == needle : text.find(needle) != std::string::npos;
      if (hit) found.push_back(FoundCell{s, pos.row, pos.col});
    }
  }
  return found;
}

namespace {

// Every occurrence of `needle` in `text`, left to right without overlap.
std::string replace_exact(std::string_view text, std::string_view needle, std::string_view replacement) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // Resuming behind the match keeps replaced text from being searched again: "aa" to "b" turns
    // "aaa" into "ba". The needle must not be empty, or the position would never advance.
    from = at + needle.size();
  }
  out.append(text.substr(from));
  return out;
}

// The lower case of the text character by character, with the byte offset
// in the text where each byte of the lower case begins its character (and
// the text's length at the end); kNoBoundary inside a character's lower case.
constexpr std::size_t kNoBoundary = std::size_t(-1);

// For a two-byte character whose lower case takes three bytes, followed by "x", `source` is 0,
// kNoBoundary, kNoBoundary, 2, 3.
struct LoweredText {
  std::string lower;
  std::vector<std::size_t> source;  // one more entry than `lower` has bytes
};

LoweredText lower_by_character(std::string_view text) {
  LoweredText out;
  out.lower.reserve(text.size());
  out.source.reserve(text.size() + 1);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    // Only the length is used here; it says how many bytes form the next character.
    decode_utf8(text, at, length);
    const std::string_view one = text.substr(at, length);
    // Plain ASCII letters are lowered in place by adding 32, without a call to lower_full for each
    // one.
    const bool ascii = length == 1 && static_cast<unsigned char>(one[0]) < 0x80;
    const std::string lowered = ascii ? std::string(1, char(one[0] >= 'A' && one[0] <= 'Z' ? one[0] + 32 : one[0]))
                                      : lower_full(one);
    for (std::size_t k = 0; k < lowered.size(); ++k) out.source.push_back(k == 0 ? at : kNoBoundary);
    out.lower += lowered;
    at += length;
  }
  // Lets a match that ends with the text look up its end like any other.
  out.source.push_back(text.size());
  return out;
}

// The case-insensitive replacement, or none where a match does not begin and
// end on whole characters of the text.
std::optional<std::string> replace_ignoring_case(std::string_view text, std::string_view needle_lower,
                                                 std::string_view replacement) {
  const LoweredText lowered = lower_by_character(text);
  std::string out;
  std::size_t from_lower = 0;
  std::size_t from_text = 0;
  for (std::size_t at = lowered.lower.find(needle_lower); at != std::string::npos;
       at = lowered.lower.find(needle_lower, from_lower)) {
    // Matches are found in the lowered text but cut from the original, so two cursors advance side
    // by side; the byte counts of the two texts can differ.
    const std::size_t start = lowered.source[at];
    const std::size_t end = lowered.source[at + needle_lower.size()];
    // The match covers only part of one character's lower case, so no stretch of the original
    // corresponds to it. The whole result is given up, including replacements already made.
    if (start == kNoBoundary || end == kNoBoundary) return std::nullopt;
    out.append(text.substr(from_text, start - from_text));
    out.append(replacement);
    from_text = end;
    from_lower = at + needle_lower.size();
  }
  out.append(text.substr(from_text));
  return out;
}

}  // namespace

std::size_t replace_in_cells(Workbook& workbook, const std::vector<FoundCell>& cells, std::string_view search,
                             std::string_view replacement, bool match_case, std::int32_t year, bool in_formulas) {
  if (search.empty()) return 0;
  // Lowered by the same function as the cell texts, so a character's neighbours affect neither
  // side.
  const std::string needle_lower = match_case ? std::string() : lower_by_character(search).lower;
  std::size_t changed = 0;
  for (const FoundCell& at : cells) {
    // The list may be older than the workbook: entries whose sheet or cell is gone are skipped.
    if (at.sheet >= workbook.sheets.size()) continue;
    const SheetCell* cell = workbook.sheets[at.sheet].cell_at(at.row, at.col);
    if (!cell) continue;
    if (cell->content.is_formula() && !in_formulas) continue;
    // Read afresh for each entry, so a cell listed twice is also replaced twice.
    const std::string current = input_text_of(*cell);
    std::string next;
    if (match_case || needle_lower.empty()) {
      next = replace_exact(current, search, replacement);
    } else if (auto mapped = replace_ignoring_case(current, needle_lower, replacement)) {
      next = std::move(*mapped);
    } else {
      // Starts again from the unchanged text, since the attempt above returned nothing.
      next = replace_exact(current, search, replacement);
    }
    // Typing an unchanged text again could still alter the cell, for example a number with more
    // than the 15 digits shown in its input text.
    if (next == current) continue;
    if (set_cell_input(workbook, at.sheet, at.row, at.col, next, year)) ++changed;
  }
  return changed;
}

}  // namespace tabrix_kern
