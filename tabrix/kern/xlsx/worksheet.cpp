#include "tabrix/kern/xlsx/worksheet.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>

#include "shared/platform/threads.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/dates.hpp"
#include "tabrix/kern/xlsx/cell_scanner.hpp"
#include "tabrix/kern/xlsx/detail/worksheet_sections.hpp"
#include "tabrix/kern/xlsx/drawing.hpp"
#include "tabrix/kern/xlsx/messages.hpp"

namespace tabrix_kern::xlsx {

// [SECTION] context and formulas
// [SECTION] streaming sheetData
// [SECTION] read_worksheet
//
// The steps after the cells are in worksheet_layout.cpp, worksheet_rules.cpp
// and worksheet_objects.cpp.

// ---------------------------------------------------------------------------
// [SECTION] context and formulas
// ---------------------------------------------------------------------------

void SheetReadContext::prepare() {
  style_refs.assign(styles.cell_formats.begin(), styles.cell_formats.end());
  date_formats.assign(styles.cell_formats.size(), false);
  if (!date1904) return;
  for (std::size_t i = 0; i < styles.cell_formats.size(); ++i) {
    const auto& code = styles.cell_formats[i].number_format;
    auto kind = number_format_kind(code ? std::optional<std::string_view>(code->view()) : std::nullopt);
    date_formats[i] = kind == NumberFormatKind::Date || kind == NumberFormatKind::DateTime;
  }
}

void ArrayCover::add(const Area& area) {
  // A cell repeated in the file repeats its area: kept once.
  if (last_ && *last_ == area) return;
  last_ = area;
  std::uint32_t b0 = area.r0 >> kBlockShift, b1 = area.r1 >> kBlockShift;
  if (b1 - b0 >= kMaxBlocks) {
    tall_.push_back(area);
    return;
  }
  for (std::uint32_t b = b0; b <= b1; ++b) blocks_[b].push_back(area);
}

bool ArrayCover::covers(std::uint32_t row, std::uint32_t col) const {
  auto inside = [&](const Area& a) {
    return row >= a.r0 && row <= a.r1 && col >= a.c0 && col <= a.c1 && !(row == a.r0 && col == a.c0);
  };
  auto scan = [&](const std::vector<Area>& list) {
    if (checks_ > kMaxChecks) return false;
    checks_ += list.size();
    return std::any_of(list.begin(), list.end(), inside);
  };
  if (blocks_.empty() && tall_.empty()) return false;
  if (auto it = blocks_.find(row >> kBlockShift); it != blocks_.end() && scan(it->second)) return true;
  return scan(tall_);
}

Value FormulaReadState::cached_at(Pos pos) const {
  auto less = [](const std::pair<Pos, Value>& a, const Pos& b) { return a.first < b; };
  if (cached_sorted) {
    auto it = std::lower_bound(cached.begin(), cached.end(), pos, less);
    // Of repeated positions the last stored wins.
    Value found;
    for (; it != cached.end() && it->first == pos; ++it) found = it->second;
    return found;
  }
  Value found;
  for (const auto& [p, v] : cached)
    if (p == pos) found = v;
  return found;
}

Formula strip_xlpm_prefixes(const Formula& formula) {
  auto tree = formula.tree();
  if (formula.text().view().find("_xlpm.") == std::string_view::npos || !tree) return formula;
  Formula stripped = Formula::from_node(strip_parameter_prefixes(*tree));
  stripped.legacy = formula.legacy;
  stripped.array = formula.array;
  return stripped;
}

namespace {

// A formula of a run: the shared tree moved by the offsets (its text is
// printed when asked for). Offsets past the sheet (a damaged file) make a
// tree of its own.
Formula shared_formula(const std::shared_ptr<const Node>& tree, std::int64_t drow, std::int64_t dcol) {
  if (drow < -std::int64_t(kMaxRows) || drow > std::int64_t(kMaxRows) || dcol < -std::int64_t(kMaxCols) ||
      dcol > std::int64_t(kMaxCols))
    return Formula::from_node(shift_relative_refs(*tree, drow, dcol));
  if (drow == 0 && dcol == 0) return Formula::from_node(Node(*tree));
  Formula f;
  f.shared_tree = tree;
  f.row_shift = std::int32_t(drow);
  f.col_shift = std::int16_t(dcol);
  return f;
}

}  // namespace

namespace {

// Whether `text` is the memo's formula moved one row further down: its text
// with every relative row number one higher. Moves the memo along when so.
bool follows_by_one_row(FormulaReadState::ColumnMemo& memo, std::string_view text) {
  const std::string_view before = memo.text;
  if (text.size() != before.size()) return false;
  std::size_t at = 0;
  char digits[16];
  for (const RowSpot& spot : memo.spots) {
    // The row below must exist and print as a plain reference.
    if (spot.row >= kLastRow) return false;
    if (text.substr(at, spot.at - at) != before.substr(at, spot.at - at)) return false;
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, spot.row + 1);
    const std::string_view next(digits, std::size_t(end - digits));
    if (next.size() != spot.len || text.substr(spot.at, spot.len) != next) return false;
    at = spot.at + spot.len;
  }
  if (text.substr(at) != before.substr(at)) return false;
  memo.text.assign(text);
  for (RowSpot& spot : memo.spots) ++spot.row;
  return true;
}

}  // namespace

std::optional<Formula> read_cell_formula(FormulaReadState& state, const RawFormula& raw, std::uint32_t row,
                                         std::uint32_t col) {
  std::optional<Formula> formula;
  if (raw.type == "shared" && trim_unicode(raw.text).empty()) {
    auto it = state.shared_anchors.find(std::string(raw.si));
    if (it == state.shared_anchors.end()) {
      state.formula_lost = true;
      if (state.lost_cells.size() < kNamedLostCells) state.lost_cells.push_back(Pos{row, col});
      return std::nullopt;
    }
    const SharedAnchor& anchor = it->second;
    // The anchor's tree is shared, moved by the distance to it.
    const std::int64_t drow = std::int64_t(row) - std::int64_t(anchor.row) + anchor.row_shift;
    const std::int64_t dcol = std::int64_t(col) - std::int64_t(anchor.col) + anchor.col_shift;
    formula = shared_formula(anchor.tree, drow, dcol);
  } else {
    std::string_view text = raw.text;
    if (!text.empty() && text.front() == '=') text.remove_prefix(1);
    bool plain = raw.type.empty();
    if (plain && col < kMaxCols) {
      if (state.column_memo.size() <= col) state.column_memo.resize(std::size_t(col) + 1);
      auto& memo = state.column_memo[col];
      // The printer is canonical and reads back to the same tree, so a text
      // equal to the print of the moved formula above is that formula.
      if (memo.tree && memo.row + 1 == row && (memo.last_try_hit || row % 32 == 0)) {
        bool hit = memo.spots_ok && follows_by_one_row(memo, text);
        if (!hit) {
          state.print_buffer.clear();
          memo.spots_ok = write_moved_formula_spots(*memo.tree, std::int64_t(memo.row_shift) + 1, memo.col_shift,
                                                    state.print_buffer, memo.spots);
          hit = state.print_buffer == text;
          if (hit) memo.text = state.print_buffer;
        }
        memo.last_try_hit = hit;
        // The moved formula shares the tree of the first one of the run.
        if (hit) formula = shared_formula(memo.tree, std::int64_t(memo.row_shift) + 1, memo.col_shift);
        else memo.spots_ok = false;
      }
    }
    if (!formula) {
      auto tree = parse_formula_tree(text, false);
      if (!tree) {
        state.formula_lost = true;
        if (state.lost_cells.size() < kNamedLostCells) state.lost_cells.push_back(Pos{row, col});
        return std::nullopt;
      }
      formula = Formula::from_node(std::move(*tree));
    }
    if (plain && col < state.column_memo.size()) {
      auto& memo = state.column_memo[col];
      if (memo.tree != formula->shared_tree) memo.spots_ok = false;
      memo.row = row;
      memo.tree = formula->shared_tree;
      memo.row_shift = formula->row_shift;
      memo.col_shift = formula->col_shift;
    }
    if (raw.type == "shared") {
      // A moved tree that left the sheet somewhere holds #REF! there for
      // good: moving it further is not moving the shared tree further.
      SharedAnchor anchor{row, col, formula->shared_tree, formula->row_shift, formula->col_shift};
      if (formula->shifted() && formula->text().view().find("#REF!") != std::string_view::npos)
        anchor = SharedAnchor{row, col, formula->tree(), 0, 0};
      state.shared_anchors.insert_or_assign(std::string(raw.si), std::move(anchor));
    } else if (raw.type == "array") {
      auto area = parse_area(raw.ref);
      if (area && state.array_cover.covers(row, col)) area.reset();
      if (area && (area->r0 != area->r1 || area->c0 != area->c1)) {
        state.array_areas.push_back(*area);
        state.array_cover.add(*area);
      }
      // A legacy array formula fills the area it was entered over, from its
      // own cell. An area that does not start there, that starts inside an
      // earlier one, or that would take the sheet's areas past their bound
      // (a damaged file) is the cell alone.
      if (!raw.dynamic) {
        bool anchored = area && area->r0 == row && area->c0 == col;
        std::uint64_t cells = 1;
        if (anchored) {
          cells = std::uint64_t(area->r1 - area->r0 + 1) * (area->c1 - area->c0 + 1);
          anchored = cells <= kMaxArrayAreaCells - state.array_area_cells;
        }
        if (anchored) state.array_area_cells += cells;
        formula->array.rows = anchored ? area->r1 - area->r0 + 1 : 1;
        formula->array.cols = anchored ? area->c1 - area->c0 + 1 : 1;
      }
    }
  }
  // Old array formulas (no marking, an area of their own) already compute
  // as arrays and fill that area.
  formula->legacy = !raw.dynamic && raw.type != "array";
  formula->array.dynamic = raw.dynamic;
  // Moved, not copied, when there is nothing to strip (the usual case).
  // A moved formula's text is its tree's: the tree was checked when read.
  if (formula->shifted() || formula->text().view().find("_xlpm.") == std::string_view::npos || !formula->has_tree())
    return formula;
  return strip_xlpm_prefixes(*formula);
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] streaming sheetData
// ---------------------------------------------------------------------------

enum class Target : std::uint8_t { None, Value, Formula };

// The element names the cell reader acts on, told apart by length and first
// letter before a single comparison.
enum class Tag : std::uint8_t { Other, Row, C, F, T, V, RPh, RPr, SheetData };

Tag tag_of(std::string_view n) {
  switch (n.size()) {
    case 1:
      switch (n[0]) {
        case 'c': return Tag::C;
        case 'f': return Tag::F;
        case 't': return Tag::T;
        case 'v': return Tag::V;
        default: return Tag::Other;
      }
    case 3:
      if (n == "row") return Tag::Row;
      if (n == "rPh") return Tag::RPh;
      if (n == "rPr") return Tag::RPr;
      return Tag::Other;
    case 9: return n == "sheetData" ? Tag::SheetData : Tag::Other;
    default: return Tag::Other;
  }
}

// The cell's t attribute as decode_value reads it; any other text reads as
// a number, like "n".
enum class CellType : std::uint8_t { Number, Text, Bool, Error, Shared, Date };

CellType cell_type_of(std::string_view t) {
  if (t == "s") return CellType::Shared;
  if (t == "d") return CellType::Date;
  if (t == "inlineStr" || t == "str") return CellType::Text;
  if (t == "b") return CellType::Bool;
  if (t == "e") return CellType::Error;
  return CellType::Number;
}

using Attrs = std::span<const platform::xml::Attribute>;

// The first attribute whose local name matches. Cell data is almost always
// unprefixed, so the whole name is compared first and split only when longer.
std::optional<std::string_view> find_attr(Attrs attrs, std::string_view local) {
  for (const auto& a : attrs)
    if (a.name == local || (a.name.size() > local.size() && platform::xml::local_name(a.name) == local))
      return a.value;
  return std::nullopt;
}

// Unsigned numbers in the u64 range saturate when added to, so positions
// past the sheet's end are recognised and dropped instead of wrapping.
std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

float points_to_pixels(float points) { return round_hundredths(points * 4.0f / 3.0f); }

// Whether an ISO text that reads as a date or time has a date part.
bool iso_has_date(std::string_view t) { return !t.empty() && t.front() != 'T' && !(t.size() >= 3 && t[2] == ':'); }

// An ISO 8601 date, date and time or time ("2021-01-01", "2021-01-01T10:10:10.5",
// "T10:10", "23:44:51.894", a zone after it ignored) as a serial of the 1900
// date system; a time alone is a fraction of a day.
std::optional<double> iso_date_serial(std::string_view t) {
  auto digits = [&](std::size_t n, std::uint32_t& out) {
    if (t.size() < n) return false;
    out = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + std::uint32_t(t[i] - '0');
    }
    t.remove_prefix(n);
    return true;
  };
  auto skip = [&](char c) {
    if (t.empty() || t.front() != c) return false;
    t.remove_prefix(1);
    return true;
  };
  double serial = 0;
  std::uint32_t y = 0, mo = 0, d = 0;
  const bool has_date = iso_has_date(t);
  const bool time_only = !has_date && !t.empty() && t.front() != 'T';
  if (has_date) {
    if (!digits(4, y) || !skip('-') || !digits(2, mo) || !skip('-') || !digits(2, d)) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1900) return std::nullopt;
    serial = date_to_serial(static_cast<std::int32_t>(y), mo, d);
  }
  if (time_only || skip('T')) {
    std::uint32_t h = 0, mi = 0, s = 0;
    if (!digits(2, h) || !skip(':') || !digits(2, mi)) return std::nullopt;
    double seconds = 0;
    if (skip(':')) {
      if (!digits(2, s)) return std::nullopt;
      seconds = s;
      if (skip('.')) {
        double scale = 0.1;
        while (!t.empty() && t.front() >= '0' && t.front() <= '9') {
          seconds += (t.front() - '0') * scale;
          scale /= 10;
          t.remove_prefix(1);
        }
      }
    }
    if (h > 24 || mi > 59 || seconds >= 61) return std::nullopt;
    serial += (h * 3600.0 + mi * 60.0 + seconds) / 86400.0;
  } else if (!has_date) {
    return std::nullopt;
  }
  return serial;
}

// A piece of a batch's text.
struct TextRef {
  std::uint32_t at = 0, len = 0;
};

// A cell as read from the file, its texts in the batch's text.
struct CellRecord {
  std::uint64_t row = 0, col = 0;
  std::uint64_t style_index = 0;
  TextRef value, formula, formula_type, formula_ref, formula_si;
  CellType type = CellType::Number;
  bool has_formula = false;
  bool dynamic = false;
};

struct CellBatch {
  std::vector<CellRecord> cells;
  std::string text;
  void clear() {
    cells.clear();
    text.clear();
  }
};

// Turns cells into the sheet's content: values decoded, formulas read, the
// cells added to the map in file order.
class CellStore {
 public:
  CellStore(Sheet& sheet, const SheetReadContext& context, FormulaReadState& formulas)
      : sheet_(sheet), context_(context), formulas_(formulas) {
    // One shared style per format: the cells of a format refer to it.
    if (context.style_refs.size() == context.styles.cell_formats.size()) {
      style_refs_ = &context.style_refs;
    } else {
      own_style_refs_.assign(context.styles.cell_formats.begin(), context.styles.cell_formats.end());
      style_refs_ = &own_style_refs_;
    }
  }

  void store(const CellBatch& batch) {
    for (const CellRecord& c : batch.cells) store(c, batch.text);
  }

  void finish() { take_built_cells(); }
  // Whether a cell uses a format with parts the model cannot hold.
  bool formats_lost() const { return formats_lost_; }
  // The positions of cells without content or format, in file order.
  const std::vector<Pos>& unformatted_cells() const { return unformatted_; }
  // Cells whose text was longer than a cell holds, kept cut.
  std::uint64_t cut_texts() const { return cut_texts_; }

 private:
  // `cut` is set when the text was longer than a cell holds and is cut.
  Value decode_value(CellType type, std::string_view text, bool& cut) const {
    if (type == CellType::Text) {
      std::string decoded;
      if (text.find("_x") != std::string_view::npos) {
        decoded = decode_x_escapes(text);
        text = decoded;
      }
      if (auto shortened = cut_to_utf16_units(text, kMaxCellTextUnits)) {
        cut = true;
        return Value::text(SharedText(*shortened));
      }
      return Value::text(SharedText(text));
    }
    std::string_view t = trim_unicode(text);
    if (type == CellType::Bool) return Value::boolean(is_true_text(t));
    if (type == CellType::Error) return Value::error(parse_error_literal(t).value_or(ErrorCode::NA));
    if (type == CellType::Shared) {
      auto index = parse_u64(t);
      if (!index || *index >= context_.shared_strings.size()) return Value();
      cut = *index < context_.cut_shared_strings.size() && context_.cut_shared_strings[*index];
      return Value::text(context_.shared_strings[*index]);
    }
    if (t.empty()) return Value();
    if (type == CellType::Date) {
      if (auto serial = iso_date_serial(t)) return Value::number(*serial);
      return Value::text(SharedText(t));
    }
    if (auto x = parse_f64(t)) {
      if (std::isfinite(*x)) return Value::number(*x);
      return Value::error(ErrorCode::Num);
    }
    return Value::text(SharedText(t));
  }

  void store(const CellRecord& raw, std::string_view text) {
    // Positions past the sheet's last row or column are not kept.
    if (raw.row > kLastRow || raw.col > kLastCol) return;
    auto row = static_cast<std::uint32_t>(raw.row);
    auto col = static_cast<std::uint32_t>(raw.col);
    auto piece = [&](const TextRef& ref) { return text.substr(ref.at, ref.len); };
    const std::string_view value_text = piece(raw.value);
    SheetCell cell;
    if (raw.style_index < style_refs_->size()) cell.style = (*style_refs_)[raw.style_index];
    const auto& unheld = context_.styles.unheld_cell_formats;
    if (raw.style_index < unheld.size() && unheld[raw.style_index]) formats_lost_ = true;
    bool cut = false;
    Value value = decode_value(raw.type, value_text, cut);
    if (raw.type == CellType::Date && value.is_number()) {
      // A date written as a date shows as one, in the format the cell has
      // or else the program's own.
      if (!cell.style.get().number_format) {
        CellStyle dated = cell.style.get();
        const bool time = value.as_number() != std::floor(value.as_number());
        dated.number_format = SharedText(!iso_has_date(trim_unicode(value_text)) ? std::string("hh:mm:ss")
                                         : time ? std::string(default_date_format()) + " hh:mm:ss"
                                                : std::string(default_date_format()));
        cell.style = dated;
      }
    } else if (value.is_number() && context_.date1904 && raw.style_index < context_.date_formats.size() &&
               context_.date_formats[raw.style_index]) {
      value = Value::number(value.as_number() + 1462);
    }
    bool is_formula = false;
    if (raw.has_formula) {
      RawFormula f{piece(raw.formula), piece(raw.formula_type), piece(raw.formula_ref), piece(raw.formula_si),
                   raw.dynamic};
      if (auto read = read_cell_formula(formulas_, f, row, col)) {
        cell.content = CellContent(std::move(*read));
        formulas_.cached.emplace_back(Pos{row, col}, std::move(value));
        is_formula = true;
        if (context_.general_formula_formats && !cell.style.get().number_format)
          cell.style = general_formula_style(raw.style_index, cell.style);
      }
    }
    if (!is_formula) {
      bool in_array = formulas_.array_cover.covers(row, col);
      cell.content = in_array ? CellContent() : CellContent(std::move(value));
      if (cut && !in_array) ++cut_texts_;
    }
    // Into the map as they come: in file order that is ascending, where
    // they are appended to the leaves without a search, and no second list
    // of the cells is held. Of repeated positions the last counts; an
    // entirely default last cell empties the position.
    const Pos pos{row, col};
    const bool after_last = !last_pos_ || *last_pos_ < pos;
    const bool blank = cell.content.is_empty() && cell.style.is_default();
    // Where its row or column has a format, such a cell stands for the
    // default one; that is only known once the whole sheet is read.
    if (blank) unformatted_.push_back(pos);
    if (after_last && building_) {
      if (!blank) built_.append(pos, std::move(cell));
      last_pos_ = pos;
      return;
    }
    take_built_cells();  // out of order: the map takes the rest
    if (blank) {
      if (!after_last) sheet_.cells.erase(pos);
    } else {
      sheet_.cells.insert_or_assign(pos, std::move(cell));
    }
    if (after_last) last_pos_ = pos;
  }

  // The file's General stated on a formula cell: the grid shows the result
  // in the format its formula implies, but a save writes the cell's own
  // format back, as the file had it. One shared style per format.
  StyleRef general_formula_style(std::size_t index, const StyleRef& style) {
    if (index >= style_refs_->size()) index = style_refs_->size();
    if (general_formula_styles_.size() <= index) general_formula_styles_.resize(index + 1);
    auto& slot = general_formula_styles_[index];
    if (!slot) {
      CellStyle general = style.get();
      general.number_format = SharedText("General");
      slot = StyleRef(general);
    }
    return *slot;
  }

  void take_built_cells() {
    if (!building_) return;
    building_ = false;
    sheet_.cells = built_.finish();
  }

  Sheet& sheet_;
  const SheetReadContext& context_;
  FormulaReadState& formulas_;
  const std::vector<StyleRef>* style_refs_ = nullptr;
  std::vector<StyleRef> own_style_refs_;
  std::vector<std::optional<StyleRef>> general_formula_styles_;  // by format index, the last for none
  CellMap::Builder built_;  // the cells while they come in ascending order
  bool building_ = sheet_.cells.empty();
  bool formats_lost_ = false;
  std::uint64_t cut_texts_ = 0;
  std::optional<Pos> last_pos_;
  std::vector<Pos> unformatted_;
};

// The store on a thread of its own, a few batches behind the reader. Only it
// touches the sheet's cells and the formula state until it is finished; what
// it throws is thrown again on the reader's thread.
class StoreThread {
 public:
  explicit StoreThread(CellStore& store) : store_(store) {}
  ~StoreThread() { finish(); }

  bool start() {
    const UiLanguage language = ui_language();
    auto started = platform::start_thread({"tabrix-cells", 0}, [this, language] {
      ScopedUiLanguage scoped(language);
      run();
    });
    if (!started) return false;
    thread_.emplace(std::move(*started));
    return true;
  }

  // Takes the batch's cells; gives back an emptied batch to fill.
  CellBatch hand_over(CellBatch&& batch) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return failed_ || ready_.size() < kWaiting; });
    if (!failed_) ready_.push_back(std::move(batch));
    cv_.notify_all();
    CellBatch spare;
    if (!spare_.empty()) {
      spare = std::move(spare_.back());
      spare_.pop_back();
    }
    spare.clear();
    return spare;
  }

  // Waits until every batch is stored.
  void finish() {
    if (!thread_) return;
    {
      std::lock_guard lock(m_);
      done_ = true;
      cv_.notify_all();
    }
    thread_->join();
    thread_.reset();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  // Room for the batches of a few time slices: on a busy machine a thread
  // that waits for a processor does not hold up the others at once.
  static constexpr std::size_t kWaiting = 32;

  void run() {
    while (true) {
      CellBatch batch;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return done_ || !ready_.empty(); });
        if (ready_.empty()) return;
        batch = std::move(ready_.front());
        ready_.pop_front();
        cv_.notify_all();
      }
      try {
        store_.store(batch);
      } catch (...) {
        std::lock_guard lock(m_);
        failure_ = std::current_exception();
        failed_ = true;
        ready_.clear();
        cv_.notify_all();
        return;
      }
      std::lock_guard lock(m_);
      if (spare_.size() < kWaiting) spare_.push_back(std::move(batch));
    }
  }

  CellStore& store_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<CellBatch> ready_;
  std::vector<CellBatch> spare_;
  bool done_ = false, failed_ = false;
  std::exception_ptr failure_;
  std::optional<platform::Thread> thread_;
};

class alignas(platform::kCacheLine) SheetDataReader final : public XmlEventHandler {
 public:
  SheetDataReader(Sheet& sheet, const SheetReadContext& context, FormulaReadState& formulas, LossList& losses)
      : sheet_(sheet), context_(context), formulas_(formulas), losses_(losses), store_(sheet, context, formulas),
        store_thread_(store_) {}

  XmlTreeBuilder tree;

  Read<void> handle_event(const XmlEvent& e) override {
    if (!in_sheet_data_) {
      if (e.kind == XmlEvent::Kind::Start && e.name == "sheetData") {
        in_sheet_data_ = true;
        return {};
      }
      return tree.push_event(e);
    }
    switch (e.kind) {
      case XmlEvent::Kind::Start: start(e); break;
      case XmlEvent::Kind::End: end(e.name); break;
      case XmlEvent::Kind::Text:
        if (target_ == Target::Value) append_to(raw_.value, e.text);
        else if (target_ == Target::Formula) append_to(raw_.formula, e.text);
        break;
    }
    return {};
  }

  // Stores the last cells and orders the cached results for lookups.
  void finish_cells() {
    if (threaded_) {
      store_thread_.hand_over(std::move(batch_));
      store_thread_.finish();
    } else {
      store_.store(batch_);
    }
    batch_.clear();
    store_.finish();
    if (!std::is_sorted(formulas_.cached.begin(), formulas_.cached.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; })) {
      std::stable_sort(formulas_.cached.begin(), formulas_.cached.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    formulas_.cached_sorted = true;
  }
  bool formats_lost() const { return store_.formats_lost(); }
  const std::vector<Pos>& unformatted_cells() const { return store_.unformatted_cells(); }
  std::uint64_t cut_texts() const { return store_.cut_texts(); }

 private:
  void start(const XmlEvent& e) {
    const Tag tag = tag_of(e.name);
    if (tag == Tag::Row) {
      start_row(e);
    } else if (tag == Tag::C) {
      start_cell(e);
    } else if (!in_cell_) {
      if (tag == Tag::RPh) ++phonetic_depth_;
      return;
    } else if (tag == Tag::F) {
      raw_.has_formula = true;
      raw_.formula = TextRef();
      raw_.formula_type = put_text(find_attr(e.attrs, "t").value_or(""));
      raw_.formula_ref = put_text(find_attr(e.attrs, "ref").value_or(""));
      raw_.formula_si = put_text(find_attr(e.attrs, "si").value_or(""));
      target_ = Target::Formula;
    } else if (tag == Tag::T) {
      if (phonetic_depth_ == 0) target_ = Target::Value;
    } else if (tag == Tag::V) {
      target_ = Target::Value;
    } else if (tag == Tag::RPh) {
      ++phonetic_depth_;
    } else if (tag == Tag::RPr) {
      if (!rich_text_noted_) {
        add_loss(losses_, ImportLoss::RichText);
        rich_text_noted_ = true;
      }
    }
  }

  // Apart from start(): their attributes take a frame the tags met most
  // often inside a cell (v, f) have no use for.
  [[gnu::noinline]] void start_row(const XmlEvent& e) {
    // One pass over the row's attributes (the first of each name counts).
    RowAttrs attrs;
    for (const auto& a : e.attrs) {
      std::string_view local = platform::xml::local_name(a.name);
      std::optional<std::string_view>* slot = nullptr;
      if (local == "r") slot = &attrs.r;
      else if (local == "ht") slot = &attrs.ht;
      else if (local == "customHeight") slot = &attrs.custom_height;
      else if (local == "hidden") slot = &attrs.hidden;
      else if (local == "outlineLevel") slot = &attrs.outline_level;
      else if (local == "s") slot = &attrs.style;
      else if (local == "customFormat") slot = &attrs.custom_format;
      if (slot && !*slot) *slot = a.value;
    }
    auto r = attr_u32(attrs.r);
    std::uint64_t index = r && *r >= 1 ? *r - 1 : next_row_;
    current_row_ = index;
    next_row_ = sat_add(index, 1);
    next_col_ = 0;
    if (index <= kLastRow) read_row_attributes(attrs, static_cast<std::uint32_t>(index));
  }

  [[gnu::noinline]] void start_cell(const XmlEvent& e) {
    in_cell_ = true;
    raw_ = CellRecord();
    // One pass over the cell's attributes (the first of each name counts).
    std::optional<std::string_view> r_attr, t_attr, s_attr, cm_attr;
    for (const auto& a : e.attrs) {
      std::string_view local = a.name.size() == 1 ? a.name : platform::xml::local_name(a.name);
      if (local == "r" && !r_attr) r_attr = a.value;
      else if (local == "t" && !t_attr) t_attr = a.value;
      else if (local == "s" && !s_attr) s_attr = a.value;
      else if (local == "cm" && !cm_attr) cm_attr = a.value;
    }
    raw_.dynamic = cm_attr && context_.dynamic_array_metadata.contains(attr_usize(cm_attr).value_or(0));
    std::optional<CellRefText> ref;
    if (r_attr) ref = parse_cell_ref(*r_attr);
    if (ref) {
      raw_.row = ref->row;
      raw_.col = ref->col;
    } else {
      raw_.row = current_row_;
      raw_.col = next_col_;
    }
    if (t_attr) raw_.type = cell_type_of(*t_attr);
    raw_.style_index = attr_usize(s_attr).value_or(0);
    target_ = Target::None;
  }

  void end(std::string_view n) {
    const Tag tag = tag_of(n);
    if (tag == Tag::SheetData) {
      in_sheet_data_ = false;
    } else if (tag == Tag::RPh) {
      if (phonetic_depth_ > 0) --phonetic_depth_;
    } else if (tag == Tag::F || tag == Tag::T || tag == Tag::V) {
      target_ = Target::None;
    } else if (tag == Tag::C && in_cell_) {
      in_cell_ = false;
      target_ = Target::None;
      next_col_ = sat_add(raw_.col, 1);
      store_cell();
    }
  }

  struct RowAttrs {
    std::optional<std::string_view> r, ht, custom_height, hidden, outline_level, style, custom_format;
  };

  void read_row_attributes(const RowAttrs& attrs, std::uint32_t row) {
    if (auto h = attr_f32(attrs.ht); h && *h > 0 && std::isfinite(*h)) {
      float px = points_to_pixels(*h);
      // A height near the float limit overflows in the conversion.
      if (!std::isfinite(px)) {
      } else if (attr_is_true(attrs.custom_height)) {
        sheet_.row_heights.insert_or_assign(row, px);
      } else if (px > 22.5f) {
        sheet_.row_heights.insert_or_assign(row, px);
        sheet_.auto_height_rows.insert(row);
      }
    }
    // A row of no height shows as hidden does.
    auto h = attr_f32(attrs.ht);
    if (attr_is_true(attrs.hidden) || (h && *h == 0.0f)) sheet_.hidden_rows.insert(row);
    if (auto level = attrs.outline_level) {
      if (auto l = parse_u8(*level); l && *l != 0) add_loss(losses_, ImportLoss::Outlines);
    }
    // The row's own format, for its positions without a cell.
    if (attr_is_true(attrs.custom_format))
      if (auto index = attr_usize(attrs.style); index && *index < context_.styles.cell_formats.size()) {
        StyleRef style = *index < context_.style_refs.size() ? context_.style_refs[*index]
                                                             : StyleRef(context_.styles.cell_formats[*index]);
        if (!style.is_default()) sheet_.row_styles.insert_or_assign(row, std::move(style));
      }
  }

  // Cells go to the store in batches: on a thread of its own once a sheet
  // has more than one batch of them.
  // The cell's texts go straight into the batch's text; a text that comes
  // in pieces with another between them is moved to the end first.
  void append_to(TextRef& ref, std::string_view text) {
    std::string& buf = batch_.text;
    buf.reserve(buf.size() + ref.len + text.size());
    if (ref.len > 0 && ref.at + ref.len != buf.size()) {
      const std::size_t at = buf.size();
      buf.append(buf.data() + ref.at, ref.len);
      ref.at = std::uint32_t(at);
    }
    if (ref.len == 0) ref.at = std::uint32_t(buf.size());
    buf.append(text);
    ref.len += std::uint32_t(text.size());
  }
  TextRef put_text(std::string_view text) {
    TextRef ref;
    append_to(ref, text);
    return ref;
  }

  void store_cell() {
    batch_.cells.push_back(raw_);
    constexpr std::size_t kBatchCells = 2048;
    if (batch_.cells.size() < kBatchCells && batch_.text.size() < (std::size_t(1) << 20)) return;
    if (!threaded_ && !store_thread_failed_) {
      threaded_ = store_thread_.start();
      store_thread_failed_ = !threaded_;
    }
    if (threaded_) {
      batch_ = store_thread_.hand_over(std::move(batch_));
    } else {
      store_.store(batch_);
      batch_.clear();
    }
  }

  Sheet& sheet_;
  const SheetReadContext& context_;
  FormulaReadState& formulas_;
  LossList& losses_;
  // What the store's thread writes and what this thread writes lie on
  // cache lines of their own: sharing one costs both threads a miss per cell.
  alignas(platform::kCacheLine) CellStore store_;
  alignas(platform::kCacheLine) CellBatch batch_;  // the cells read since the last went to the store
  alignas(platform::kCacheLine) StoreThread store_thread_;
  alignas(platform::kCacheLine) bool threaded_ = false, store_thread_failed_ = false;
  bool in_sheet_data_ = false;
  bool in_cell_ = false;
  bool rich_text_noted_ = false;
  std::uint64_t current_row_ = 0, next_row_ = 0, next_col_ = 0;
  std::uint32_t phonetic_depth_ = 0;
  Target target_ = Target::None;
  CellRecord raw_;  // the cell being read
};

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] read_worksheet
// ---------------------------------------------------------------------------

namespace {
// The counter of the worksheet this thread reads (SheetReadContext::read_bytes):
// the loops below are plain functions, handed to the streaming reader.
thread_local std::atomic<std::uint64_t>* t_read_bytes = nullptr;

template <Read<void> (*Loop)(const std::function<std::string_view()>&, XmlEventHandler&)>
Read<void> counted_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler) {
  std::atomic<std::uint64_t>* counter = t_read_bytes;
  if (!counter) return Loop(next, handler);
  const std::function<std::string_view()> counted = [&]() {
    std::string_view piece = next();
    counter->fetch_add(piece.size(), std::memory_order_relaxed);
    return piece;
  };
  return Loop(counted, handler);
}

Read<void> scanned_event_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler) {
  return run_worksheet_event_loop(next, handler);
}
}  // namespace

Read<Sheet> read_worksheet(Package& package, std::string_view part_name, std::string sheet_name,
                           const SheetReadContext& context, LossList& losses, CachedValues* cached,
                           std::vector<Pos>* lost_cells, std::uint64_t* cut_texts) {
  auto index = package.find_part(part_name);
  if (!index) return std::unexpected(damaged_message());
  Sheet sheet = Sheet::named(std::move(sheet_name));
  FormulaReadState formulas;
  SheetDataReader reader(sheet, context, formulas, losses);
  // Read while it is inflated: the whole part is never held in memory.
  t_read_bytes = context.read_bytes;
  auto streamed = stream_zip_part(package, part_name, reader,
                                  context.scan_cells ? counted_loop<scanned_event_loop>
                                                     : counted_loop<run_event_loop_pieces>);
  t_read_bytes = nullptr;
  if (!streamed) return std::unexpected(std::move(streamed.error()));
  if (!*streamed) return std::unexpected(damaged_message());
  reader.finish_cells();
  // Cell formats are kept as far as the model holds them and named beyond.
  if (reader.formats_lost()) add_loss(losses, ImportLoss::RichText);
  if (cut_texts) *cut_texts = reader.cut_texts();
  auto root = reader.tree.finish();
  if (!root) return std::unexpected(std::move(root.error()));

  detail::read_columns(*root, context, sheet, losses);
  // A cell written without a format in a row or column that has one keeps
  // the default look it had.
  if (sheet.has_line_styles())
    for (const Pos& pos : reader.unformatted_cells())
      if (!sheet.cell_at(pos.row, pos.col) && !sheet.base_style(pos.row, pos.col).is_default())
        sheet.cells.insert_or_assign(pos, SheetCell{});
  if (formulas.formula_lost) add_loss(losses, ImportLoss::Formulas);
  if (lost_cells) *lost_cells = formulas.lost_cells;
  detail::check_losses(*root, losses);
  detail::read_sheet_view(*root, context, sheet);
  detail::read_merges(*root, sheet);
  detail::read_validations(*root, sheet, losses);
  detail::read_conditional_formats(*root, context, sheet, losses);
  detail::read_auto_filter(*root, sheet, formulas);

  auto rels = read_relationships(package, part_name);
  if (!rels) return std::unexpected(std::move(rels.error()));
  detail::read_hyperlinks(*root, *rels, sheet);
  if (auto r = detail::read_tables(package, *root, *rels, sheet); !r) return std::unexpected(std::move(r.error()));
  if (const XmlElement* drawing = root->child("drawing")) {
    if (const Relationship* rel = rel_by_id(*rels, *drawing)) {
      // The cells as the file stores them: formula cells by their stored results.
      auto value = [&](std::uint32_t row, std::uint32_t col) {
        const SheetCell* cell = sheet.cell_at(row, col);
        if (!cell) return Value();
        return cell->content.is_formula() ? formulas.cached_at(Pos{row, col}) : cell->content.value();
      };
      if (auto r = read_sheet_drawing(package, rel->target, sheet, losses, value); !r)
        return std::unexpected(std::move(r.error()));
    }
  }
  if (auto r = detail::read_notes(package, *rels, context, sheet, losses); !r)
    return std::unexpected(std::move(r.error()));
  if (detail::holds_controls(package, *rels)) add_loss(losses, ImportLoss::Objects);
  if (cached) *cached = std::move(formulas.cached);
  return sheet;
}

}  // namespace tabrix_kern::xlsx
