#pragma once
// What one save of a workbook file collects while the parts are written: the
// parts themselves in packing order, the distinct cell styles, the
// conditional-format styles, the shared-string table, and the losses the
// caller must be told about. Also the namespaces, relationship lists and the
// escaping rules every part writer shares.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/shared_text.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// Namespaces
// ---------------------------------------------------------------------------

inline constexpr std::string_view kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kNsOfficeRels =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kNsPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kNsContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view kNsExtendedProps =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
inline constexpr std::string_view kNsDrawingMain = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view kNsChart = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr std::string_view kNsSheetDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr std::string_view kNsDynamicArray =
    "http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray";

inline constexpr std::string_view kLayoutPartName = "tabrix/layout.json";

// Peers call a file damaged when a literal list validation is longer than this.
inline constexpr std::size_t kMaxListFormulaChars = 255;

// ---------------------------------------------------------------------------
// Inputs and results
// ---------------------------------------------------------------------------

// What the writer needs of a recalculation: computed values (formula cells
// and spilled cells) and the spill area of an array formula's anchor.
struct RecalcView {
  ComputedValues computed;
  std::function<std::optional<Area>(const CellKey&)> spill_area;
  // Formula cells whose result needs the dynamic-array meaning although it
  // does not spill; none when absent.
  std::function<bool(const CellKey&)> dynamic_mark;
};

struct RecalcResult;
// The view of an evaluator's results; it borrows `results`, which must
// outlive it.
RecalcView recalc_view(const RecalcResult& results);

enum class SaveLossKind : std::uint8_t {
  TextCut,        // a cell text longer than the cell limit was cut to it
  ListTooLong,    // a literal list validation too long for the file was left out
};

struct SaveLoss {
  SaveLossKind kind = SaveLossKind::TextCut;
  std::size_t sheet = 0;
  Pos pos;  // the cell, or the top-left cell of the validation's area
  friend bool operator==(const SaveLoss&, const SaveLoss&) = default;
};

// ---------------------------------------------------------------------------
// Package pieces
// ---------------------------------------------------------------------------

// content_type: a suffix of "application/vnd.openxmlformats-officedocument."
// (no "/"), a full type (holds "/"), or empty for relationship parts.
struct PackagePart {
  std::string name;  // without a leading "/"
  std::string content_type;
  std::string content;
};

struct RelEntry {
  std::string type;  // full URI
  std::string target;
  bool external = false;
};
using RelList = std::vector<RelEntry>;

// Appends an entry and returns its id "rId<n>". A type without ":" is a word
// of the office-document relationships namespace.
std::string add_relationship(RelList& list, std::string_view type, std::string target);
std::string write_relationships_part(const RelList& list);

// ---------------------------------------------------------------------------
// Escaping
// ---------------------------------------------------------------------------

// xml_escape (workbook/sheet_objects.hpp) is the rule for attribute values
// and element text. Shared strings and notes also protect a literal "_xHHHH_".
// xml_escape of the text made well-formed first (ill-formed UTF-8 as U+FFFD):
// one bad byte would make a peer refuse the whole file.
std::string xml_text(std::string_view text);
// An element kept as read, written back as it was.
void write_kept(std::string& out, const KeptElement& element);
bool is_hex_escape_at(std::string_view text, std::size_t at);
std::string escape_shared_string(std::string_view text);
// "ab""c": double quotes doubled, for formula string literals.
std::string double_quotes(std::string_view text);
// A number in the file's form (decimal point, shortest exact digits).
std::string number_text(double x);
// Rounded to four decimals, halves away from zero, in the file's form.
std::string four_decimals_text(double x);
// "FF" + RRGGBB in upper-case hexadecimal.
std::string color_argb_text(const Rgb& color);
// The A1 text of a cell, or both corners joined by ":".
std::string range_ref_text(const Area& area);

// ---------------------------------------------------------------------------
// SaveContext
// ---------------------------------------------------------------------------

struct CellStyleHash {
  std::size_t operator()(const CellStyle& style) const;
};

struct SaveContext {
  SaveContext(const Workbook& wb, const RecalcView& rv);

  std::vector<PackagePart> parts;
  std::vector<CellStyle> styles;               // entry 0 is the default style
  std::vector<std::string> dxfs;
  std::vector<SharedText> shared_strings;
  std::vector<std::string> used_table_names;   // lower-cased
  const Workbook& workbook;
  const RecalcView& results;
  std::unordered_map<std::string, std::uint32_t> shared_index;  // by the full, uncut text
  std::unordered_map<CellStyle, std::uint32_t, CellStyleHash> style_index;
  std::uint64_t string_cells = 0;
  bool dynamic_arrays = false;
  std::vector<SaveLoss> losses;

  void add_part(std::string name, std::string content_type, std::string content);
  // The position of the style in `styles`, appended on first use.
  std::uint32_t style_id(const CellStyle& style);
  // Counts one shared-string cell and returns the text's index; a text past
  // the cell limit is stored cut and the loss recorded for (sheet, pos).
  std::uint32_t shared_string_id(const SharedText& text, std::size_t sheet, Pos pos);
  Value value_at(std::size_t sheet, std::uint32_t row, std::uint32_t col) const;
  std::optional<Area> spill_area_at(std::size_t sheet, std::uint32_t row, std::uint32_t col) const;
};

// The sheet a saved workbook opens on: the first that a file did not keep
// hidden (0 when all are). It is saved shown, whatever it was read as.
std::size_t first_shown_sheet(const Workbook& workbook);

// The shared-strings part; call only when the table is not empty.
std::string write_shared_strings_part(const SaveContext& ctx);

}  // namespace tabrix_kern
