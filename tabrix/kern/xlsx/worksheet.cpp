#include "tabrix/kern/xlsx/worksheet.hpp"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_set>

#include "shared/platform/threads.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/xlsx/cell_scanner.hpp"
#include "tabrix/kern/xlsx/drawing.hpp"
#include "tabrix/kern/xlsx/messages.hpp"

namespace tabrix_kern::xlsx {

// [SECTION] context and formulas
// [SECTION] streaming sheetData
// [SECTION] rows, columns, view, merges
// [SECTION] features reported as lost
// [SECTION] validations and conditional formats
// [SECTION] auto filter
// [SECTION] hyperlinks, tables, notes
// [SECTION] read_worksheet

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
enum class CellType : std::uint8_t { Number, Text, Bool, Error, Shared };

CellType cell_type_of(std::string_view t) {
  if (t == "s") return CellType::Shared;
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
    if (value.is_number() && context_.date1904 && raw.style_index < context_.date_formats.size() &&
        context_.date_formats[raw.style_index])
      value = Value::number(value.as_number() + 1462);
    bool is_formula = false;
    if (raw.has_formula) {
      RawFormula f{piece(raw.formula), piece(raw.formula_type), piece(raw.formula_ref), piece(raw.formula_si),
                   raw.dynamic};
      if (auto read = read_cell_formula(formulas_, f, row, col)) {
        cell.content = CellContent(std::move(*read));
        formulas_.cached.emplace_back(Pos{row, col}, std::move(value));
        is_formula = true;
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
    if (after_last && building_) {
      if (!cell.content.is_empty() || !cell.style.is_default()) built_.append(pos, std::move(cell));
      last_pos_ = pos;
      return;
    }
    take_built_cells();  // out of order: the map takes the rest
    if (cell.content.is_empty() && cell.style.is_default()) {
      if (!after_last) sheet_.cells.erase(pos);
    } else {
      sheet_.cells.insert_or_assign(pos, std::move(cell));
    }
    if (after_last) last_pos_ = pos;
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
  CellMap::Builder built_;  // the cells while they come in ascending order
  bool building_ = sheet_.cells.empty();
  bool formats_lost_ = false;
  std::uint64_t cut_texts_ = 0;
  std::optional<Pos> last_pos_;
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
    std::optional<std::string_view> r, ht, custom_height, hidden, outline_level;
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

// ---------------------------------------------------------------------------
// [SECTION] rows, columns, view, merges
// ---------------------------------------------------------------------------

bool outline_level_set(const XmlElement& e) {
  auto v = e.attr("outlineLevel");
  if (!v) return false;
  auto l = parse_u8(*v);
  return l && *l != 0;
}

// Later col elements win where they overlap. Ranges are painted last to
// first, each column once (a "next unpainted column" chain), so the work
// stays bounded however many elements repeat wide ranges.
class ColumnPainter {
 public:
  ColumnPainter() : next_(kMaxCols + 2) { std::iota(next_.begin(), next_.end(), 0u); }
  template <class Fn>
  void paint(std::uint32_t first, std::uint32_t last, Fn&& fn) {
    for (std::uint32_t i = find(first); i <= last; i = find(i + 1)) {
      fn(i);
      next_[i] = i + 1;
    }
  }

 private:
  std::uint32_t find(std::uint32_t i) {
    while (next_[i] != i) {
      next_[i] = next_[next_[i]];
      i = next_[i];
    }
    return i;
  }
  std::vector<std::uint32_t> next_;
};

void read_columns(const XmlElement& root, Sheet& sheet, LossList& losses) {
  const XmlElement* cols = root.child("cols");
  if (!cols) return;
  struct Span {
    std::uint32_t first, last;  // column numbers from 1
    std::optional<float> px;
    bool hidden;
  };
  std::vector<Span> spans;
  for (const XmlElement* col : cols->children_named("col")) {
    auto min = attr_u32(col->attr("min"));
    auto max = attr_u32(col->attr("max"));
    // An element without a usable range is skipped whole, its outline level too.
    if (!min || !max) continue;
    if (outline_level_set(*col)) add_loss(losses, ImportLoss::Outlines);
    std::optional<float> px;
    if (auto w = attr_f32(col->attr("width")); w && *w > 0 && std::isfinite(*w) && attr_is_true(col->attr("customWidth")))
      if (float x = round_hundredths(*w * 7.0f + 5.0f); std::isfinite(x)) px = x;
    bool hidden = attr_is_true(col->attr("hidden"));
    std::uint32_t first = std::max<std::uint32_t>(*min, 1);
    std::uint32_t last = std::min<std::uint32_t>(*max, kMaxCols);
    if (first <= last && (px || hidden)) spans.push_back({first, last, px, hidden});
  }
  if (spans.empty()) return;
  std::vector<float> widths(kMaxCols + 1, 0.0f);
  std::vector<bool> hidden(kMaxCols + 1, false);
  ColumnPainter width_painter, hidden_painter;
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    if (it->px) width_painter.paint(it->first, it->last, [&](std::uint32_t n) { widths[n] = *it->px; });
    if (it->hidden) hidden_painter.paint(it->first, it->last, [&](std::uint32_t n) { hidden[n] = true; });
  }
  for (std::uint32_t n = 1; n <= kMaxCols; ++n) {
    if (widths[n] > 0) sheet.col_widths.insert_or_assign(n - 1, widths[n]);
    if (hidden[n]) sheet.hidden_cols.insert(n - 1);
  }
}

std::uint32_t split_count(std::optional<std::string_view> v) {
  if (!v) return 0;
  auto x = parse_f64(*v);
  if (!x || std::isnan(*x) || *x <= 0) return 0;
  if (*x >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(*x);
}

std::optional<Pos> cell_attr(std::optional<std::string_view> text) {
  auto ref = text ? parse_cell_ref(*text) : std::nullopt;
  if (!ref) return std::nullopt;
  return Pos{ref->row, ref->col};
}

void read_sheet_view(const XmlElement& root, const SheetReadContext& context, Sheet& sheet) {
  // What the program does not show of the sheet's look is kept to be written
  // back: the tab colour, the first cell shown, a split window, the default
  // sizes (none of them when the file has none).
  SheetFileSettings& kept = sheet.file_settings;
  if (const XmlElement* pr = root.child("sheetPr"))
    if (const XmlElement* tab = pr->child("tabColor")) kept.tab_color = read_color(*tab, context.theme);
  SheetDefaults defaults;
  if (const XmlElement* format = root.child("sheetFormatPr")) {
    defaults.base_col_width = attr_f64(format->attr("baseColWidth"));
    defaults.col_width = attr_f64(format->attr("defaultColWidth"));
    defaults.row_height = attr_f64(format->attr("defaultRowHeight"));
    defaults.custom_height = attr_is_true(format->attr("customHeight"));
    auto usable = [](std::optional<double>& v) {
      if (v && !(std::isfinite(*v) && *v >= 0 && *v < 1e6)) v.reset();
    };
    usable(defaults.base_col_width);
    usable(defaults.col_width);
    usable(defaults.row_height);
  }
  kept.defaults = defaults;

  const XmlElement* views = root.child("sheetViews");
  const XmlElement* view = views ? views->child("sheetView") : nullptr;
  if (!view) return;
  auto grid = view->attr("showGridLines");
  sheet.show_gridlines = !(grid && (*grid == "false" || *grid == "0"));
  kept.top_left = cell_attr(view->attr("topLeftCell"));
  const XmlElement* pane = view->child("pane");
  if (!pane) return;
  auto state = pane->attr("state");
  if (!state || (*state != "frozen" && *state != "frozenSplit")) {
    SplitPane split;
    split.x_split = attr_f64(pane->attr("xSplit")).value_or(0);
    split.y_split = attr_f64(pane->attr("ySplit")).value_or(0);
    split.top_left = cell_attr(pane->attr("topLeftCell"));
    auto active = pane->attr("activePane").value_or("");
    for (std::string_view known : {"bottomRight", "topRight", "bottomLeft", "topLeft"})
      if (active == known) split.active_pane = std::string(known);
    const bool usable = std::isfinite(split.x_split) && std::isfinite(split.y_split) && split.x_split >= 0 &&
                        split.y_split >= 0 && split.x_split < 1e9 && split.y_split < 1e9;
    if (usable && (split.x_split > 0 || split.y_split > 0)) kept.split = split;
    return;
  }
  // The model limits frozen panes to the sheet.
  sheet.frozen_rows = std::min(split_count(pane->attr("ySplit")), kMaxRows);
  sheet.frozen_cols = std::min(split_count(pane->attr("xSplit")), kMaxCols);
}

void read_merges(const XmlElement& root, Sheet& sheet) {
  const XmlElement* merges = root.child("mergeCells");
  if (!merges) return;
  for (const XmlElement* m : merges->children_named("mergeCell")) {
    auto ref = m->attr("ref");
    if (!ref) continue;
    if (auto area = parse_area(*ref)) sheet.merges.push_back(*area);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] features reported as lost
// ---------------------------------------------------------------------------

bool header_footer_has_text(std::string_view text) {
  std::string stripped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      stripped.push_back(text[i]);
      continue;
    }
    if (i + 1 >= text.size()) break;
    if (text[i + 1] == '"') {
      auto close = text.find('"', i + 2);
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    // "&" and the next character (a whole UTF-8 sequence).
    std::size_t len = 0;
    decode_utf8(text, i + 1, len);
    i += len;
  }
  static constexpr std::string_view kAllowed[] = {"of", "von", "Page", "Seite", "Sheet", "Blatt", "Tabelle"};
  std::string word;
  auto check = [&] {
    if (word.empty()) return false;
    bool allowed = std::find(std::begin(kAllowed), std::end(kAllowed), word) != std::end(kAllowed);
    word.clear();
    return !allowed;
  };
  for (std::size_t i = 0; i < stripped.size();) {
    std::size_t len = 0;
    char32_t c = decode_utf8(stripped, i, len);
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c > 0xA9 && platform::is_alphabetic(c));
    if (letter) {
      word.append(stripped, i, len);
    } else if (check()) {
      return true;
    }
    i += len;
  }
  return check();
}

bool page_setup_lost(const XmlElement& root) {
  if (const XmlElement* hf = root.child("headerFooter")) {
    for (const auto& part : hf->children)
      if (header_footer_has_text(part.text)) return true;
  }
  if (const XmlElement* rb = root.child("rowBreaks"); rb && !rb->children.empty()) return true;
  if (const XmlElement* cb = root.child("colBreaks"); cb && !cb->children.empty()) return true;
  if (const XmlElement* ps = root.child("pageSetup"))
    if (auto scale = ps->attr("scale"); scale && *scale != "100") return true;
  for (const auto& child : root.children) {
    if (const XmlElement* pr = child.find("pageSetUpPr")) return attr_is_true(pr->attr("fitToPage"));
  }
  return false;
}

void check_losses(const XmlElement& root, LossList& losses) {
  if (const XmlElement* p = root.child("sheetProtection"); p && attr_is_true(p->attr("sheet")))
    add_loss(losses, ImportLoss::Protection);
  for (const XmlElement* v : collect_named(root, "dataValidation")) {
    auto type = v->attr("type");
    if (v->attrs.empty() || !type || *type != "list") {
      add_loss(losses, ImportLoss::Validations);
      break;
    }
  }
  if (const XmlElement* ext = root.child("extLst")) {
    for (const XmlElement* rule : collect_named(*ext, "cfRule")) {
      auto type = rule->attr("type");
      if (rule->attrs.empty() || !type || *type != "dataBar") {
        add_loss(losses, ImportLoss::ConditionalFormats);
        break;
      }
    }
  }
  for (const auto& child : root.children) {
    if (child.find("sparklineGroup")) {
      add_loss(losses, ImportLoss::Sparklines);
      break;
    }
  }
  if (page_setup_lost(root)) add_loss(losses, ImportLoss::PageSetup);
}

// ---------------------------------------------------------------------------
// [SECTION] validations and conditional formats
// ---------------------------------------------------------------------------

// Validations and conditional formats kept per sheet at most.
constexpr std::size_t kMaxSheetRules = 100'000;

std::vector<Area> areas_of(std::string_view text) {
  std::vector<Area> out;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < text.size() && !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n' || text[end] == '\r'))
      ++end;
    if (end > at)
      if (auto a = parse_area(text.substr(at, end - at))) out.push_back(*a);
    at = end;
  }
  return out;
}

void read_validations(const XmlElement& root, Sheet& sheet, LossList& losses) {
  for (const XmlElement* v : collect_named(root, "dataValidation")) {
    if (v->attr("type") != std::optional<std::string_view>("list")) continue;
    // A list keeps its choices; its input prompt and error message it does not.
    for (std::string_view text : {"prompt", "promptTitle", "error", "errorTitle"})
      if (!v->attr(text).value_or("").empty()) add_loss(losses, ImportLoss::Validations);
    const XmlElement* f1 = v->child("formula1");
    if (!f1) continue;
    const XmlElement* f = f1->child("f");
    std::string_view text = trim_unicode(f ? f->text : f1->text);
    std::vector<std::string> items;
    std::optional<std::string> source;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
      std::string inner(text.substr(1, text.size() - 2));
      std::string unquoted;
      for (std::size_t i = 0; i < inner.size(); ++i) {
        unquoted.push_back(inner[i]);
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
      }
      std::size_t at = 0;
      while (true) {
        auto comma = unquoted.find(',', at);
        items.push_back(unquoted.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    } else {
      source = "=" + std::string(text);
    }
    std::string_view sqref;
    if (auto s = v->attr("sqref")) sqref = *s;
    else if (const XmlElement* s2 = v->child("sqref")) sqref = s2->text;
    for (const Area& area : areas_of(sqref)) {
      if (sheet.validations.size() >= kMaxSheetRules) return;
      sheet.validations.push_back(ListValidation{items, source, area});
    }
  }
}

std::optional<CondKind> read_rule_kind(const XmlElement& rule, const ThemeColors& theme) {
  auto type = rule.attr("type");
  if (!type) return std::nullopt;
  std::vector<double> numbers;
  for (const XmlElement* f : rule.children_named("formula")) {
    if (auto x = parse_f64(f->text); x && std::isfinite(*x)) numbers.push_back(*x);
  }
  if (*type == "cellIs") {
    static constexpr std::pair<std::string_view, std::string_view> kOps[] = {
        {"equal", "="},      {"notEqual", "<>"},        {"lessThan", "<"},
        {"greaterThan", ">"}, {"lessThanOrEqual", "<="}, {"greaterThanOrEqual", ">="},
        {"between", "between"}};
    auto op = rule.attr("operator");
    if (!op) return std::nullopt;
    for (const auto& [file, ours] : kOps) {
      if (*op != file) continue;
      if (ours == "between" ? numbers.size() != 2 : numbers.empty()) return std::nullopt;
      return cond::CellIs{std::string(ours), numbers[0], numbers.size() > 1 ? numbers[1] : 0.0};
    }
    return std::nullopt;
  }
  if (*type == "containsText") return cond::ContainsText{std::string(rule.attr("text").value_or(""))};
  if (*type == "duplicateValues") return cond::DuplicateValues{};
  if (*type == "top10") {
    if (attr_is_true(rule.attr("percent"))) return std::nullopt;
    return cond::Top10{attr_u32(rule.attr("rank")).value_or(10), attr_is_true(rule.attr("bottom"))};
  }
  if (*type == "colorScale") {
    const XmlElement* scale = rule.child("colorScale");
    if (!scale) return std::nullopt;
    std::vector<Rgb> colors;
    for (const XmlElement* c : scale->children_named("color"))
      if (auto rgb = read_color(*c, theme)) colors.push_back(*rgb);
    if (colors.size() == 2) return cond::ColorScale{colors[0], std::nullopt, colors[1]};
    if (colors.size() == 3) return cond::ColorScale{colors[0], colors[1], colors[2]};
    return std::nullopt;
  }
  if (*type == "dataBar") {
    const XmlElement* bar = rule.child("dataBar");
    if (!bar) return std::nullopt;
    if (auto c = first_color_child(*bar, theme)) return cond::DataBar{*c};
    return std::nullopt;
  }
  return std::nullopt;
}

void read_conditional_formats(const XmlElement& root, const SheetReadContext& context, Sheet& sheet,
                              LossList& losses) {
  struct Collected {
    std::uint32_t priority;
    CondFormat format;
  };
  std::vector<Collected> rules;
  bool dropped = false;
  for (const XmlElement* cf : root.children_named("conditionalFormatting")) {
    std::vector<Area> areas = areas_of(cf->attr("sqref").value_or(""));
    for (const XmlElement* rule : cf->children_named("cfRule")) {
      DiffFormat style;
      bool unheld_style = false;
      if (auto dxf = attr_usize(rule->attr("dxfId")); dxf && *dxf < context.styles.diff_formats.size()) {
        style = context.styles.diff_formats[*dxf];
        unheld_style = *dxf < context.styles.unheld_diff_formats.size() && context.styles.unheld_diff_formats[*dxf];
      }
      auto kind = read_rule_kind(*rule, context.theme);
      if (!kind) {
        dropped = true;
        continue;
      }
      // Kept with the parts of its format the model holds; the rest is named.
      if (unheld_style) dropped = true;
      std::uint32_t priority = attr_u32(rule->attr("priority")).value_or(4294967295u);
      // Rules times areas could multiply past any use; the list is capped.
      for (const Area& area : areas) {
        if (rules.size() >= kMaxSheetRules) break;
        rules.push_back({priority, CondFormat{*kind, style, area}});
      }
    }
  }
  std::stable_sort(rules.begin(), rules.end(),
                   [](const Collected& a, const Collected& b) { return a.priority < b.priority; });
  for (auto& r : rules) sheet.conditional_formats.push_back(std::move(r.format));
  if (dropped) add_loss(losses, ImportLoss::ConditionalFormats);
}

// ---------------------------------------------------------------------------
// [SECTION] auto filter
// ---------------------------------------------------------------------------

// One pass over the stored cells of the data rows, so the work grows with the
// cells and rows, never with rows times filter columns. A row without a
// stored cell in a filter column shows the empty text there.
std::string fold_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void read_auto_filter(const XmlElement& root, Sheet& sheet, const FormulaReadState& state) {
  const XmlElement* af = root.child("autoFilter");
  if (!af) return;
  auto ref = af->attr("ref");
  if (!ref) return;
  auto area = parse_area(*ref);
  if (!area) return;
  std::uint32_t last = area->r0;
  if (auto used = sheet.used_area(); used && used->r1 >= area->r0) last = used->r1;
  last = std::min(last, area->r1);
  AutoFilter filter;
  filter.area = *area;

  struct Work {
    std::uint32_t col_id = 0;
    std::uint32_t abs_col = 0;
    std::unordered_set<std::string> kept;  // folded to lower case (ASCII)
    bool blank = false;
    std::vector<std::string> distinct;
    std::unordered_set<std::string> seen;
    std::uint32_t expect_row = 0;
    void add(const std::string& text) {
      if (seen.insert(text).second) distinct.push_back(text);
    }
  };
  std::vector<Work> works;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> by_col;
  for (const XmlElement* fc : af->children_named("filterColumn")) {
    auto col = attr_u32(fc->attr("colId"));
    const XmlElement* filters = fc->child("filters");
    if (!col || !filters || filters->child("dateGroupItem")) continue;
    std::uint64_t abs_col = std::uint64_t(area->c0) + *col;
    if (abs_col > kLastCol) continue;
    Work w;
    w.col_id = *col;
    w.abs_col = static_cast<std::uint32_t>(abs_col);
    for (const XmlElement* f : filters->children_named("filter"))
      // Writers escape control characters in val as in any text (_x0001_).
      if (auto v = f->attr("val")) w.kept.insert(fold_ascii(decode_x_escapes(*v)));
    w.blank = attr_is_true(filters->attr("blank"));
    w.expect_row = area->r0 + 1;
    by_col[w.abs_col].push_back(works.size());
    works.push_back(std::move(w));
  }

  // Display texts of the stored cells in filter columns, by row then column.
  struct Shown {
    std::uint32_t row, col;
    std::string text;
  };
  std::vector<Shown> shown;
  bool has_rows = last > area->r0;
  if (has_rows && !works.empty()) {
    for (auto it = sheet.cells.lower_bound(Pos{area->r0 + 1, 0}); it != sheet.cells.end() && it->first.row <= last;
         ++it) {
      auto found = by_col.find(it->first.col);
      if (found == by_col.end()) continue;
      std::string text = filter_display_text(sheet, state, it->first.row, it->first.col);
      for (std::size_t i : found->second) {
        Work& w = works[i];
        if (it->first.row > w.expect_row) w.add(std::string());
        w.expect_row = it->first.row + 1;
        w.add(text);
      }
      shown.push_back({it->first.row, it->first.col, std::move(text)});
    }
  }
  std::vector<std::unordered_set<std::string>> hidden_sets;
  std::vector<std::uint32_t> hidden_cols_of;  // absolute column of each kept filter column
  for (Work& w : works) {
    if (has_rows && w.expect_row <= last) w.add(std::string());
    std::vector<std::string> hidden;
    for (auto& text : w.distinct) {
      bool keep = text.empty() ? w.blank : w.kept.contains(fold_ascii(text));
      if (!keep) hidden.push_back(text);
    }
    if (hidden.empty()) continue;
    hidden_sets.emplace_back(hidden.begin(), hidden.end());
    hidden_cols_of.push_back(w.abs_col);
    filter.columns.push_back(FilterColumn{w.col_id, std::move(hidden)});
  }

  // Rows to hide: a shown text in a hidden list, or a missing cell in a
  // column whose hidden list holds the empty text.
  if (!filter.columns.empty() && has_rows) {
    std::vector<std::uint32_t> gap_cols;
    for (std::size_t i = 0; i < hidden_sets.size(); ++i)
      if (hidden_sets[i].count(std::string())) gap_cols.push_back(hidden_cols_of[i]);
    std::sort(gap_cols.begin(), gap_cols.end());
    gap_cols.erase(std::unique(gap_cols.begin(), gap_cols.end()), gap_cols.end());
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> hidden_by_col;
    for (std::size_t i = 0; i < hidden_cols_of.size(); ++i) hidden_by_col[hidden_cols_of[i]].push_back(i);
    std::size_t at = 0;
    for (std::uint32_t r = area->r0 + 1; r <= last; ++r) {
      bool hide = false;
      std::size_t present_gap_cols = 0;
      for (; at < shown.size() && shown[at].row == r; ++at) {
        const Shown& cell = shown[at];
        if (std::binary_search(gap_cols.begin(), gap_cols.end(), cell.col)) ++present_gap_cols;
        if (auto found = hidden_by_col.find(cell.col); found != hidden_by_col.end() && !hide)
          for (std::size_t i : found->second)
            if (hidden_sets[i].count(cell.text)) hide = true;
      }
      if (present_gap_cols < gap_cols.size()) hide = true;
      if (hide) sheet.hidden_rows.insert(r);
      if (r == kLastRow) break;
    }
  }
  sheet.filter = std::move(filter);
}

// ---------------------------------------------------------------------------
// [SECTION] hyperlinks, tables, notes
// ---------------------------------------------------------------------------

constexpr std::uint64_t kMaxLinkCells = 10'000;
// A sheet may link every cell of a long list; the bound only stops files whose
// hyperlink elements repeat large areas.
constexpr std::uint64_t kMaxSheetLinkCells = 2'000'000;

void read_hyperlinks(const XmlElement& root, const std::vector<Relationship>& rels, Sheet& sheet) {
  const XmlElement* links = root.child("hyperlinks");
  if (!links) return;
  std::uint64_t total = 0;
  std::optional<Area> last_area;
  std::string last_address;
  for (const XmlElement* link : links->children_named("hyperlink")) {
    std::string address;
    auto location = link->attr("location");
    const Relationship* rel = rel_by_id(rels, *link);
    if (rel) {
      address = rel->target;
      if (location) address.append("#").append(*location);
    } else if (location) {
      address = "#" + std::string(*location);
    } else {
      continue;
    }
    auto ref = link->attr("ref");
    if (!ref) continue;
    auto area = parse_area(*ref);
    if (!area) continue;
    // The same link repeated changes nothing.
    if (last_area == area && last_address == address) continue;
    last_area = area;
    last_address = address;
    // Kept as data only: the address is never opened here.
    SharedText shared(address);
    std::uint64_t done = 0;
    for (std::uint32_t r = area->r0; r <= area->r1 && done < kMaxLinkCells; ++r) {
      for (std::uint32_t c = area->c0; c <= area->c1 && done < kMaxLinkCells; ++c, ++done)
        sheet.links.insert_or_assign(Pos{r, c}, shared);
    }
    // However many hyperlink elements there are, the sheet's work is bounded.
    total += done;
    if (total >= kMaxSheetLinkCells) return;
  }
}

Read<void> read_tables(Package& package, const XmlElement& root, const std::vector<Relationship>& rels,
                       Sheet& sheet) {
  const XmlElement* parts = root.child("tableParts");
  if (!parts) return {};
  for (const XmlElement* part : parts->children_named("tablePart")) {
    const Relationship* rel = rel_by_id(rels, *part);
    if (!rel) continue;
    auto bytes = read_zip_part(package, rel->target, kTreePartBytes);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    if (!*bytes) continue;
    auto table_root = parse_xml(as_text(**bytes));
    if (!table_root) return std::unexpected(std::move(table_root.error()));
    auto name = table_root->attr("displayName");
    if (!name) name = table_root->attr("name");
    if (!name) continue;
    auto ref = table_root->attr("ref");
    auto area = ref ? parse_area(*ref) : std::nullopt;
    if (!area) continue;
    Table t;
    t.name = std::string(*name);
    t.area = *area;
    t.header_rows = attr_u32(table_root->attr("headerRowCount")).value_or(1);
    t.footer_rows = attr_u32(table_root->attr("totalsRowCount")).value_or(0);
    t.banded = true;
    t.title = true;
    sheet.tables.push_back(std::move(t));
  }
  return {};
}

void append_run_text(const XmlElement& e, std::string& out) {
  if (e.name == "rPh") return;
  if (e.name == "t") {
    out.append(e.text);
    return;
  }
  for (const auto& c : e.children) append_run_text(c, out);
}

Read<void> read_notes(Package& package, const std::vector<Relationship>& rels, const SheetReadContext& context,
                      Sheet& sheet, LossList& losses) {
  for (std::string_view suffix : {std::string_view("/comments"), std::string_view("/threadedComment")}) {
    bool threaded = suffix == "/threadedComment";
    for (const Relationship& rel : rels) {
      if (!rel.rel_type.ends_with(suffix)) continue;
      auto bytes = read_zip_part(package, rel.target, kTreePartBytes);
      if (!bytes) return std::unexpected(std::move(bytes.error()));
      if (!*bytes) continue;
      auto root = parse_xml(as_text(**bytes));
      if (!root) return std::unexpected(std::move(root.error()));
      if (threaded) {
        // A thread becomes one note, by its first comment's author: the
        // thread as such is named as lost.
        std::map<Pos, std::pair<std::string, std::string>> texts;  // text, author
        for (const XmlElement* tc : collect_named(*root, "threadedComment")) {
          auto ref = tc->attr("ref");
          auto pos = ref ? parse_cell_ref(*ref) : std::nullopt;
          if (!pos) continue;
          const XmlElement* text = tc->child("text");
          if (!text) continue;
          auto [it, fresh] = texts.try_emplace(Pos{pos->row, pos->col});
          if (!fresh) it->second.first.push_back('\n');
          it->second.first.append(text->text);
          if (fresh)
            if (auto person = context.persons.find(std::string(tc->attr("personId").value_or("")));
                person != context.persons.end())
              it->second.second = person->second;
        }
        if (!texts.empty()) add_loss(losses, ImportLoss::Objects);
        for (auto& [pos, note] : texts) {
          sheet.notes.insert_or_assign(pos, SharedText(note.first));
          if (note.second.empty()) sheet.note_authors.erase(pos);
          else sheet.note_authors.insert_or_assign(pos, SharedText(note.second));
        }
        continue;
      }
      std::vector<std::string_view> authors;
      if (const XmlElement* a = root->child("authors"))
        for (const XmlElement* author : a->children_named("author")) authors.push_back(author->text);
      const XmlElement* list = root->child("commentList");
      if (!list) continue;
      for (const XmlElement* comment : list->children_named("comment")) {
        auto ref = comment->attr("ref");
        auto pos = ref ? parse_cell_ref(*ref) : std::nullopt;
        if (!pos) continue;
        const XmlElement* text = comment->child("text");
        if (!text) continue;
        std::string note;
        for (const auto& c : text->children) append_run_text(c, note);
        const Pos at{pos->row, pos->col};
        sheet.note_authors.erase(at);
        if (auto id = attr_usize(comment->attr("authorId")); id && *id < authors.size() && !authors[*id].empty()) {
          std::string prefix = std::string(authors[*id]) + ":";
          if (note.starts_with(prefix)) {
            note.erase(0, prefix.size());
            if (!note.empty() && note.front() == '\n') note.erase(0, 1);
          }
          // Kept to be saved under its author again.
          sheet.note_authors.insert_or_assign(at, SharedText(decode_x_escapes(authors[*id])));
        }
        sheet.notes.insert_or_assign(at, SharedText(decode_x_escapes(note)));
      }
    }
  }
  return {};
}

// Whether the sheet's VML drawings hold anything but notes: form controls
// (buttons, check boxes, drop-downs) and shapes older files keep there. VML
// is often not well-formed XML, so its object types are looked up as text;
// a drawing that cannot be read holds nothing.
bool holds_controls(Package& package, const std::vector<Relationship>& rels) {
  for (const Relationship& rel : rels) {
    if (!rel.rel_type.ends_with("/vmlDrawing")) continue;
    auto bytes = read_zip_part(package, rel.target, kTreePartBytes);
    if (!bytes || !*bytes) continue;
    const std::string_view text = as_text(**bytes);
    constexpr std::string_view kKey = "ObjectType=";
    for (std::size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, at + 1)) {
      std::string_view rest = text.substr(at + kKey.size());
      if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) continue;
      const char quote = rest.front();
      rest.remove_prefix(1);
      if (rest.substr(0, rest.find(quote)) != "Note") return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] auto filter tests shared with the writer
// ---------------------------------------------------------------------------

std::string filter_display_text(const Sheet& sheet, const FormulaReadState& state, std::uint32_t row,
                                std::uint32_t col) {
  const SheetCell* cell = sheet.cell_at(row, col);
  if (!cell) return format_value(Value(), std::nullopt).text;
  Value v = cell->content.is_formula() ? state.cached_at(Pos{row, col}) : cell->content.value();
  const auto& code = cell->style->number_format;
  return format_value(v, code ? std::optional<std::string_view>(code->view()) : std::nullopt).text;
}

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

  read_columns(*root, sheet, losses);
  if (formulas.formula_lost) add_loss(losses, ImportLoss::Formulas);
  if (lost_cells) *lost_cells = formulas.lost_cells;
  check_losses(*root, losses);
  read_sheet_view(*root, context, sheet);
  read_merges(*root, sheet);
  read_validations(*root, sheet, losses);
  read_conditional_formats(*root, context, sheet, losses);
  read_auto_filter(*root, sheet, formulas);

  auto rels = read_relationships(package, part_name);
  if (!rels) return std::unexpected(std::move(rels.error()));
  read_hyperlinks(*root, *rels, sheet);
  if (auto r = read_tables(package, *root, *rels, sheet); !r) return std::unexpected(std::move(r.error()));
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
  if (auto r = read_notes(package, *rels, context, sheet, losses); !r) return std::unexpected(std::move(r.error()));
  if (holds_controls(package, *rels)) add_loss(losses, ImportLoss::Objects);
  if (cached) *cached = std::move(formulas.cached);
  return sheet;
}

}  // namespace tabrix_kern::xlsx
