#pragma once
// One worksheet part to one Sheet. The cell data streams: sheetData never
// becomes a tree, cells are collected in file order and put into the cell map
// in one ordered build. Everything outside sheetData becomes a small tree for
// the later steps (columns, view, merges, validations, conditional formats,
// auto filter, hyperlinks, tables, drawing, notes, and the losses), each in
// its own file (see detail/worksheet_sections.hpp).
//
// Formula cells carry no value after reading; the caller recalculates. The
// reader itself never evaluates anything, so functions that reach outside the
// workbook (WEBSERVICE, FILTERXML, IMAGE) cannot run on open.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shared/platform/threads.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/losses.hpp"
#include "tabrix/kern/xlsx/package.hpp"
#include "tabrix/kern/xlsx/styles.hpp"

namespace tabrix_kern::xlsx {

struct SheetReadContext {
  Styles styles;
  std::vector<SharedText> shared_strings;
  std::vector<bool> cut_shared_strings;  // SharedStrings::cut
  ThemeColors theme;
  bool date1904 = false;
  // Per cell format: whether its number format shows a date (filled by
  // prepare(), only needed for the 1904 date system).
  std::vector<bool> date_formats;
  // The cell metadata indexes that mark dynamic-array formulas; formulas
  // without one keep the meaning they had before dynamic arrays.
  std::unordered_set<std::uint64_t> dynamic_array_metadata;
  // The cell formats as the cells share them (filled by prepare()).
  std::vector<StyleRef> style_refs;
  // Rows read by the cell scanner (cell_scanner.hpp) instead of expat.
  bool scan_cells = true;
  // Formula cells in General get the code "General" stated, so that a save
  // keeps it instead of the format their formula implies: for files of
  // other programs, where General is what their cells show.
  bool general_formula_formats = false;
  // Bytes of worksheet data read so far, counted for a progress bar; may
  // be null. Several sheets are read at once: added atomically.
  std::atomic<std::uint64_t>* read_bytes = nullptr;
  // The people of the workbook's comment threads: display name by id.
  std::unordered_map<std::string, std::string> persons;
  void prepare();
};

struct SharedAnchor {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  std::shared_ptr<const Node> tree;  // shared, moved by the offsets
  std::int32_t row_shift = 0;
  std::int16_t col_shift = 0;
};

// The array areas of a sheet, indexed by blocks of rows: a sheet with many
// spilling formulas checks each constant against the few areas near its row,
// not against every area met so far.
class ArrayCover {
 public:
  void add(const Area& area);
  // Inside an area but not its top-left cell.
  bool covers(std::uint32_t row, std::uint32_t col) const;

 private:
  static constexpr std::uint32_t kBlockShift = 6;  // 64 rows a block
  static constexpr std::uint32_t kMaxBlocks = 16;  // taller areas go to one list
  std::unordered_map<std::uint32_t, std::vector<Area>> blocks_;
  std::vector<Area> tall_;
  std::optional<Area> last_;
  // Overlapping areas by the hundred thousand exist only in damaged files;
  // past this many comparisons the rule is no longer applied.
  static constexpr std::uint64_t kMaxChecks = 200'000'000;
  mutable std::uint64_t checks_ = 0;
};

// The cells a sheet's legacy array formulas fill together at most: their
// results are computed for every cell, so a damaged file's huge or repeated
// areas must not take the memory.
inline constexpr std::uint64_t kMaxArrayAreaCells = std::uint64_t(1) << 22;

// What the cell reader remembers about formulas while one sheet streams.
// The store's thread writes it for every formula cell while the reading
// thread works beside it: on cache lines of its own.
struct alignas(platform::kCacheLine) FormulaReadState {
  std::vector<Area> array_areas;  // only areas of more than one cell
  ArrayCover array_cover;         // the same areas, indexed
  std::uint64_t array_area_cells = 0;  // cells the legacy array formulas fill so far
  std::unordered_map<std::string, SharedAnchor> shared_anchors;
  std::vector<std::pair<Pos, Value>> cached;  // file order
  bool formula_lost = false;
  std::vector<Pos> lost_cells;  // the first few cells whose formula was dropped
  // The last plain formula read in each column: a formula copied down a
  // column is the one above moved by a row, which is cheaper to check than
  // to parse.
  struct ColumnMemo {
    std::uint32_t row = 0;
    std::shared_ptr<const Node> tree;  // shared, moved by the offsets
    std::int32_t row_shift = 0;
    std::int16_t col_shift = 0;
    bool last_try_hit = true;
    // The text of the last formula matched by a print, and where it shows
    // relative row numbers: the next row's text is checked against it
    // without printing (see RowSpot).
    bool spots_ok = false;
    std::string text;
    std::vector<RowSpot> spots;
  };
  std::string print_buffer;  // reused for the texts of moved formulas
  std::vector<ColumnMemo> column_memo;
  // The cached value of a formula cell; Empty when none.
  Value cached_at(Pos pos) const;
  bool cached_sorted = true;
};

// A parsed formula cell or a constant, from the raw formula of a cell.
struct RawFormula {
  std::string_view text;
  std::string_view type;  // t
  std::string_view ref;
  std::string_view si;
  bool dynamic = false;  // the cell's metadata marks it as a dynamic array
};
// The cell's content: a formula, or none when it cannot be read (the caller
// keeps the cached value then; formula_lost is set).
std::optional<Formula> read_cell_formula(FormulaReadState& state, const RawFormula& raw, std::uint32_t row,
                                         std::uint32_t col);
// LAMBDA and LET parameters lose the file's "_xlpm." prefix.
Formula strip_xlpm_prefixes(const Formula& formula);

// The values a file stores for its formula cells, by position in file order
// (of a repeated position the last counts).
using CachedValues = std::vector<std::pair<Pos, Value>>;

// How many dropped formula cells a sheet names.
inline constexpr std::size_t kNamedLostCells = 4;

// `cached`, when given, receives the sheet's stored formula results;
// `lost_cells`, the first few cells whose formula could not be read;
// `cut_texts`, the number of cells whose text was cut to what a cell holds.
Read<Sheet> read_worksheet(Package& package, std::string_view part_name, std::string sheet_name,
                           const SheetReadContext& context, LossList& losses, CachedValues* cached = nullptr,
                           std::vector<Pos>* lost_cells = nullptr, std::uint64_t* cut_texts = nullptr);

// The display text an auto filter compares: the value (cached for formula
// cells) formatted with the cell's number format.
std::string filter_display_text(const Sheet& sheet, const FormulaReadState& state, std::uint32_t row,
                                std::uint32_t col);

}  // namespace tabrix_kern::xlsx
