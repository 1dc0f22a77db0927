// Results kept current across edits: the dependency index, the comparison
// of two workbooks and the update.
//
// [SECTION] reading a formula's references
// [SECTION] the dependency index
// [SECTION] comparing workbooks
// [SECTION] update

#include "tabrix/kern/calc/incremental.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shared/platform/threads.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/calc/registry.hpp"

namespace tabrix_kern {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] reading a formula's references
// ---------------------------------------------------------------------------

// Ranges larger than this are cut to the sheet's used extent when read
// (clip_to_used_extent), so their readers depend on that extent too.
constexpr std::uint64_t kClippedRangeCells = 4096;
// An update that would compute more than a kDirtyShare-th of the formulas
// (and more than kMinDirtyLimit) computes them all instead.
constexpr std::size_t kDirtyShare = 16;
constexpr std::size_t kMinDirtyLimit = 4096;

struct SheetRange {
  std::uint64_t sheet = 0;
  Area area;
};

// Everything a formula may read, taken from its tree: a superset of what an
// evaluation reads, except where a function finds its cells while running
// (those functions count as volatile).
struct FormulaReads {
  std::vector<SheetRange> ranges;  // single cells as areas of one cell
  bool is_volatile = false;
  bool random = false;  // draws from the pass's one random sequence
};

enum class CallKind : std::uint8_t { Plain, Volatile, Random, NotAFunction };

CallKind call_kind(std::string_view name) {
  const FunctionEntry* entry = function_by_name(name);
  if (!entry) return CallKind::NotAFunction;
  const std::string_view n = entry->name;
  if (n == "RAND" || n == "RANDBETWEEN" || n == "RANDARRAY") return CallKind::Random;
  if (n == "NOW" || n == "TODAY" || n == "OFFSET" || n == "INDIRECT" || n == "CELL" || n == "INFO")
    return CallKind::Volatile;
  return CallKind::Plain;
}

class ReadCollector {
 public:
  explicit ReadCollector(const Workbook& wb) : wb_(wb) {
    for (std::size_t i = 0; i < wb.sheets.size(); ++i) sheets_.emplace(lower_full(wb.sheets[i].name), i);
    for (std::size_t i = 0; i < wb.names.size(); ++i) names_.emplace(lower_full(wb.names[i].name), i);
  }

  // The reads of the formula of the cell at (row, col) of `sheet`.
  void collect(const Formula& formula, std::uint64_t sheet, std::uint32_t row, std::uint32_t col, FormulaReads& out) {
    out.ranges.clear();
    out.is_volatile = false;
    out.random = false;
    if (!formula.shared_tree) return;
    sheet_ = sheet;
    cell_ = Pos{row, col};
    row_shift_ = formula.row_shift;
    col_shift_ = formula.col_shift;
    out_ = &out;
    names_seen_.clear();
    walk(*formula.shared_tree, 0);
    // A cell read several times is one dependency.
    if (out.ranges.size() > 1) {
      auto key = [](const SheetRange& r) { return std::tuple(r.sheet, r.area.r0, r.area.c0, r.area.r1, r.area.c1); };
      std::sort(out.ranges.begin(), out.ranges.end(),
                [&](const SheetRange& a, const SheetRange& b) { return key(a) < key(b); });
      out.ranges.erase(std::unique(out.ranges.begin(), out.ranges.end(),
                                   [&](const SheetRange& a, const SheetRange& b) { return key(a) == key(b); }),
                       out.ranges.end());
    }
  }

 private:
  std::optional<std::uint64_t> ref_sheet(const RefCorner& corner) const {
    if (!corner.sheet) return sheet_;
    if (sheets_.empty()) return std::nullopt;
    auto it = sheets_.find(lower_full(corner.sheet->view()));
    if (it == sheets_.end()) return std::nullopt;
    return it->second;
  }

  std::optional<Pos> moved(std::uint32_t row, std::uint32_t col, bool row_abs, bool col_abs) const {
    return shift_corner(row, col, row_abs ? 0 : row_shift_, col_abs ? 0 : col_shift_, wraps_);
  }

  void name(std::string_view text, int depth) {
    if (names_.empty()) return;
    auto it = names_.find(lower_full(text));
    if (it == names_.end()) return;
    // A name's tree is read once per formula; its relative references
    // follow the formula's cell, as evaluation takes them.
    if (!names_seen_.insert(it->second).second) return;
    const auto& tree = wb_.names[it->second].formula.shared_tree;
    if (!tree) return;
    const std::int64_t saved_row = std::exchange(row_shift_, cell_.row);
    const std::int64_t saved_col = std::exchange(col_shift_, cell_.col);
    const bool saved_wraps = std::exchange(wraps_, true);
    walk(*tree, depth + 1);
    row_shift_ = saved_row;
    col_shift_ = saved_col;
    wraps_ = saved_wraps;
  }

  // The area a reference node names; none when it names no cells.
  std::optional<SheetRange> reference(const Node& node) const {
    if (const auto* ref = node.as<node::CellRef>()) {
      auto sheet = ref_sheet(ref->at);
      auto p = moved(ref->at.row, ref->at.col, ref->at.row_abs, ref->at.col_abs);
      if (!sheet || !p) return std::nullopt;
      return SheetRange{*sheet, Area::cell(p->row, p->col)};
    }
    const auto* range = node.as<node::Range>();
    if (!range) return std::nullopt;
    auto sheet = ref_sheet(range->from);
    if (!sheet) return std::nullopt;
    const bool whole_column = is_whole_column_range(*range);
    const bool whole_row = !whole_column && is_whole_row_range(*range);
    const bool shifted = row_shift_ != 0 || col_shift_ != 0 || wraps_;
    auto from = moved(range->from.row, range->from.col, range->from.row_abs || whole_column || !shifted,
                      range->from.col_abs || whole_row || !shifted);
    auto to = moved(range->to.row, range->to.col, range->to.row_abs || whole_column || !shifted,
                    range->to.col_abs || whole_row || !shifted);
    if (!from || !to) return std::nullopt;
    return SheetRange{*sheet, Area::make(from->row, from->col, to->row, to->col)};
  }

  // The conditional aggregates read every range in the shape of the first
  // (SUMIF(A1:A9,">2",C1) sums C1:C9): their range arguments are taken at
  // the largest shape among them. Returns false for other functions.
  bool shaped_call(const node::Call& call, int depth) {
    const std::string_view n = call.name.view();
    // Which arguments are ranges: every argument at or past `from` whose
    // index has the parity, and the first.
    std::size_t from = 0;
    std::size_t parity = 0;
    if (n == "SUMIF" || n == "AVERAGEIF") {
      from = 2, parity = 0;
    } else if (n == "COUNTIF" || n == "COUNTIFS") {
      from = 0, parity = 0;
    } else if (n == "SUMIFS" || n == "AVERAGEIFS" || n == "MAXIFS" || n == "MINIFS") {
      from = 1, parity = 1;
    } else {
      return false;
    }
    auto is_range_arg = [&](std::size_t i) { return i == 0 || (i >= from && i % 2 == parity); };
    auto direct = [](const Node* node) {
      while (const auto* p = node->as<node::Paren>()) node = &*p->inner;
      return node;
    };
    std::vector<SheetRange> ranges;
    std::uint64_t rows = 1, cols = 1;
    for (std::size_t i = 0; i < call.args.size(); ++i) {
      if (!is_range_arg(i)) {
        walk(call.args[i], depth + 1);
        continue;
      }
      const Node* arg = direct(&call.args[i]);
      if (arg->kind() != NodeKind::CellRef && arg->kind() != NodeKind::Range) {
        // A range made while evaluating: its shape is not known here.
        out_->is_volatile = true;
        walk(*arg, depth + 1);
        continue;
      }
      if (auto r = reference(*arg)) {
        rows = std::max<std::uint64_t>(rows, std::uint64_t(r->area.r1) - r->area.r0 + 1);
        cols = std::max<std::uint64_t>(cols, std::uint64_t(r->area.c1) - r->area.c0 + 1);
        ranges.push_back(*r);
      }
    }
    for (SheetRange r : ranges) {
      r.area.r1 = std::uint32_t(std::min<std::uint64_t>(r.area.r0 + rows - 1, kLastRow));
      r.area.c1 = std::uint32_t(std::min<std::uint64_t>(r.area.c0 + cols - 1, kLastCol));
      out_->ranges.push_back(r);
    }
    return true;
  }

  void walk(const Node& node, int depth) {
    if (depth > 4 * kMaxFormulaDepth) {
      out_->is_volatile = true;  // not followed further: computed every time
      return;
    }
    switch (node.kind()) {
      case NodeKind::CellRef:
      case NodeKind::Range:
        if (auto r = reference(node)) out_->ranges.push_back(*r);
        return;
      case NodeKind::Name: name(node.as<node::Name>()->text.view(), depth); return;
      case NodeKind::Call: {
        const auto& call = *node.as<node::Call>();
        switch (call_kind(call.name.view())) {
          case CallKind::Random: out_->random = true; [[fallthrough]];
          case CallKind::Volatile: out_->is_volatile = true; break;
          case CallKind::NotAFunction: name(call.name.view(), depth); break;  // a LAMBDA by name
          case CallKind::Plain:
            if (shaped_call(call, depth)) return;
            break;
        }
        for (const Node& arg : call.args) walk(arg, depth + 1);
        return;
      }
      case NodeKind::Neg: walk(*node.as<node::Neg>()->operand, depth + 1); return;
      case NodeKind::Percent: walk(*node.as<node::Percent>()->operand, depth + 1); return;
      case NodeKind::Paren: walk(*node.as<node::Paren>()->inner, depth + 1); return;
      case NodeKind::Binary: {
        const auto& b = *node.as<node::Binary>();
        walk(*b.left, depth + 1);
        walk(*b.right, depth + 1);
        return;
      }
      case NodeKind::Array:
        for (const auto& row : node.as<node::Array>()->rows)
          for (const Node& item : row) walk(item, depth + 1);
        return;
      case NodeKind::Number:
      case NodeKind::Text:
      case NodeKind::Bool:
      case NodeKind::Error:
      case NodeKind::Missing: return;
    }
  }

  const Workbook& wb_;
  std::unordered_map<std::string, std::uint64_t> sheets_;
  std::unordered_map<std::string, std::size_t> names_;  // first index in list order, as evaluation takes it
  std::unordered_set<std::size_t> names_seen_;
  std::uint64_t sheet_ = 0;
  Pos cell_;
  bool wraps_ = false;
  std::int64_t row_shift_ = 0;
  std::int64_t col_shift_ = 0;
  FormulaReads* out_ = nullptr;
};

const Formula* formula_with_tree(const Sheet& sheet, const Pos& pos) {
  const SheetCell* cell = sheet.cells.get(pos);
  if (!cell) return nullptr;
  const Formula* f = cell->content.formula();
  return f && f->has_tree() ? f : nullptr;
}

bool contains(const Area& a, std::uint32_t row, std::uint32_t col) {
  return row >= a.r0 && row <= a.r1 && col >= a.c0 && col <= a.c1;
}

// ---------------------------------------------------------------------------
// [SECTION] the dependency index
// ---------------------------------------------------------------------------

// Reverse dependencies: for a cell, the formulas that may read it. Single
// cells are kept per cell; a range, with every formula that reads it, once
// per column and block of rows it covers, so a column sum costs one entry
// per 4096 rows; ranges wider than that allows are kept in one list that
// every look-up scans. Formulas copied down a column read alike, each what
// the one above reads or that one row lower: such a run of formulas is kept
// as one record whatever its length, so that the index of a sheet of a
// million copied formulas is small beside the sheet.
class DependencyIndex {
 public:
  // A run of formulas (sheet, r0..r1, col) where each reads `fixed` and
  // `moving` moved down by its distance from r0; `moving` as r0 reads it.
  void add_run(std::uint64_t sheet, std::uint32_t col, std::uint32_t r0, std::uint32_t r1,
               std::vector<SheetRange> fixed, std::vector<SheetRange> moving) {
    FormulaRun run{sheet, col, r0, r1, std::move(fixed), std::move(moving), {}};
    const auto id = std::uint32_t(runs_.size());
    const CellKey tag = run_reader(id);
    for (const SheetRange& r : run.fixed) {
      if (r.area.r0 == r.area.r1 && r.area.c0 == r.area.c1)
        add_point(CellKey{r.sheet, r.area.r0, r.area.c0}, tag);
      else
        add_range(r, tag);
    }
    for (const SheetRange& m : run.moving) {
      const auto mid = std::uint32_t(moving_.size());
      moving_.push_back(MovingRead{id, m});
      run.moving_ids.push_back(mid);
      for_buckets(swept(run, m), kMaxMovingBuckets, [&](std::uint64_t bucket) { moving_buckets_[bucket].push_back(mid); },
                  [&] { moving_wide_.push_back(mid); });
    }
    runs_.push_back(std::move(run));
    run_starts_[{sheet, col}][r0] = id;
  }

  void add(const CellKey& reader, const FormulaReads& reads) {
    for (const SheetRange& r : reads.ranges) {
      if (r.area.r0 == r.area.r1 && r.area.c0 == r.area.c1) {
        add_point(CellKey{r.sheet, r.area.r0, r.area.c0}, reader);
      } else {
        add_range(r, reader);
      }
      if (cell_count(r.area) > kClippedRangeCells) ++large_readers_[r.sheet][reader];
    }
    if (reads.is_volatile) volatile_.insert_or_assign(reader, 1);
    if (reads.random) random_.insert_or_assign(reader, 1);
  }

  void remove(const CellKey& reader, const FormulaReads& reads) {
    if (split_run_at(reader)) return;
    for (const SheetRange& r : reads.ranges) {
      if (r.area.r0 == r.area.r1 && r.area.c0 == r.area.c1) {
        remove_point(CellKey{r.sheet, r.area.r0, r.area.c0}, reader);
      } else {
        remove_range(r, reader);
      }
      if (cell_count(r.area) > kClippedRangeCells) {
        auto it = large_readers_.find(r.sheet);
        if (it != large_readers_.end()) {
          auto found = it->second.find(reader);
          if (found != it->second.end() && --found->second == 0) it->second.erase(found);
          if (it->second.empty()) large_readers_.erase(it);
        }
      }
    }
    volatile_.erase(reader);
    random_.erase(reader);
  }

  // Calls fn(reader) for every formula that may read the cell (a reader
  // may come more than once).
  template <class Fn>
  void readers_of(const CellKey& cell, Fn&& fn) const {
    // A reader that stands for a run of formulas gives each of them.
    auto emit = [&](const CellKey& reader) {
      if (reader.sheet != kRunSheet) {
        fn(reader);
        return;
      }
      const FormulaRun& run = runs_[reader.row];
      for (std::uint32_t r = run.r0; r <= run.r1 && run.r0 <= run.r1; ++r) fn(CellKey{run.sheet, r, run.col});
    };
    if (const std::uint32_t* head = points_.find(cell))
      for (std::uint32_t i = *head; i != 0; i = links_[i - 1].next) emit(links_[i - 1].reader);
    auto group_readers = [&](std::uint32_t id) {
      const RangeGroup& g = groups_[id];
      if (g.sheet == cell.sheet && contains(g.area, cell.row, cell.col))
        for (const CellKey& reader : g.readers) emit(reader);
    };
    const std::uint64_t bucket = bucket_key(cell.sheet, cell.col, cell.row >> kRowBlockShift);
    if (!buckets_.empty()) {
      auto it = buckets_.find(bucket);
      if (it != buckets_.end())
        for (std::uint32_t id : it->second) group_readers(id);
    }
    for (std::uint32_t id : wide_) group_readers(id);
    // The formulas of a run whose moving read covers the cell: those
    // between the one whose read ends at the cell and the one whose read
    // starts there.
    auto moving_readers = [&](std::uint32_t mid) {
      const MovingRead& m = moving_[mid];
      const FormulaRun& run = runs_[m.run];
      if (run.r0 > run.r1 || m.first.sheet != cell.sheet || cell.col < m.first.area.c0 || cell.col > m.first.area.c1)
        return;
      const std::int64_t lo = std::max<std::int64_t>(run.r0, std::int64_t(cell.row) - m.first.area.r1 + run.r0);
      const std::int64_t hi = std::min<std::int64_t>(run.r1, std::int64_t(cell.row) - m.first.area.r0 + run.r0);
      for (std::int64_t r = lo; r <= hi; ++r) fn(CellKey{run.sheet, std::uint32_t(r), run.col});
    };
    if (!moving_buckets_.empty()) {
      auto it = moving_buckets_.find(bucket);
      if (it != moving_buckets_.end())
        for (std::uint32_t mid : it->second) moving_readers(mid);
    }
    for (std::uint32_t mid : moving_wide_) moving_readers(mid);
  }

  template <class Fn>
  void for_each_volatile(Fn&& fn) const {
    volatile_.for_each([&](const CellKey& key, char) { fn(key); });
  }
  template <class Fn>
  void for_each_large_reader(std::uint64_t sheet, Fn&& fn) const {
    auto it = large_readers_.find(sheet);
    if (it == large_readers_.end()) return;
    for (const auto& [reader, count] : it->second) fn(reader);
  }
  bool has_large_readers(std::uint64_t sheet) const { return large_readers_.contains(sheet); }
  bool has_random() const { return !random_.empty(); }

  // The records of reads the index holds.
  std::size_t records() const {
    std::size_t n = links_.size() - free_.size() + moving_.size();
    for (const RangeGroup& g : groups_) n += g.readers.size();
    return n;
  }

 private:
  static constexpr std::uint32_t kRowBlockShift = 12;
  static constexpr std::uint64_t kMaxBuckets = 256;
  // A moving read sweeps its run's rows: a run down a whole sheet of a few
  // columns still goes into buckets.
  static constexpr std::uint64_t kMaxMovingBuckets = 4096;
  static constexpr std::size_t kSearchedGroup = 64;
  // The sheet of a reader that stands for the run of its row's number.
  static constexpr std::uint64_t kRunSheet = ~std::uint64_t(0);
  static CellKey run_reader(std::uint32_t id) { return CellKey{kRunSheet, id, 0}; }

  struct FormulaRun {
    std::uint64_t sheet = 0;
    std::uint32_t col = 0, r0 = 0, r1 = 0;  // none once r0 > r1: split up after an edit
    std::vector<SheetRange> fixed;
    std::vector<SheetRange> moving;
    std::vector<std::uint32_t> moving_ids;  // into moving_
  };
  struct MovingRead {
    std::uint32_t run = 0;
    SheetRange first;  // as the run's first formula reads it
  };
  // The rows a moving read covers over the whole run.
  static SheetRange swept(const FormulaRun& run, const SheetRange& m) {
    SheetRange out = m;
    out.area.r1 = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(m.area.r1) + (run.r1 - run.r0), kLastRow));
    return out;
  }

  // An edited formula of a run leaves it: the run is split around it, the
  // parts kept as runs (or as single formulas); the edited formula's reads
  // are its own again. False when the reader is in no run.
  bool split_run_at(const CellKey& reader) {
    auto column = run_starts_.find({reader.sheet, reader.col});
    if (column == run_starts_.end()) return false;
    auto it = column->second.upper_bound(reader.row);
    if (it == column->second.begin()) return false;
    --it;
    const std::uint32_t id = it->second;
    if (reader.row > runs_[id].r1) return false;
    const FormulaRun run = runs_[id];  // copied: adding the parts may move runs_
    column->second.erase(it);
    if (column->second.empty()) run_starts_.erase(column);
    const CellKey tag = run_reader(id);
    for (const SheetRange& r : run.fixed) {
      if (r.area.r0 == r.area.r1 && r.area.c0 == r.area.c1)
        remove_point(CellKey{r.sheet, r.area.r0, r.area.c0}, tag);
      else
        remove_range(r, tag);
    }
    for (std::size_t i = 0; i < run.moving.size(); ++i) {
      const std::uint32_t mid = run.moving_ids[i];
      for_buckets(
          swept(run, run.moving[i]), kMaxMovingBuckets,
          [&](std::uint64_t bucket) {
            auto b = moving_buckets_.find(bucket);
            if (b == moving_buckets_.end()) return;
            std::erase(b->second, mid);
            if (b->second.empty()) moving_buckets_.erase(b);
          },
          [&] { std::erase(moving_wide_, mid); });
    }
    // A reader left behind in a large group finds a run of no formulas.
    runs_[id].r0 = 1;
    runs_[id].r1 = 0;
    auto keep = [&](std::uint32_t first, std::uint32_t last) {
      if (first > last) return;
      std::vector<SheetRange> moving = run.moving;
      for (SheetRange& m : moving) {
        m.area.r0 += first - run.r0;
        m.area.r1 += first - run.r0;
      }
      if (first < last) {
        add_run(run.sheet, run.col, first, last, run.fixed, std::move(moving));
        return;
      }
      FormulaReads reads;
      reads.ranges = run.fixed;
      reads.ranges.insert(reads.ranges.end(), moving.begin(), moving.end());
      add(CellKey{run.sheet, first, run.col}, reads);
    };
    if (reader.row > run.r0) keep(run.r0, reader.row - 1);
    if (reader.row < run.r1) keep(reader.row + 1, run.r1);
    return true;
  }

  struct Link {
    CellKey reader;
    std::uint32_t next = 0;  // index + 1 of the next link, 0 at the end
  };
  // The formulas reading one range: a lookup table or a column that many
  // formulas read is kept once, with all its readers.
  struct RangeGroup {
    std::uint64_t sheet = 0;
    Area area;
    std::vector<CellKey> readers;  // may repeat a reader
  };
  struct RangeKeyHash {
    std::size_t operator()(const std::pair<std::uint64_t, Area>& k) const {
      std::uint64_t h = hash_cell_key(CellKey{k.first, k.second.r0, k.second.c0});
      return std::size_t(h ^ (hash_cell_key(CellKey{0, k.second.r1, k.second.c1}) * 31));
    }
  };

  void add_range(const SheetRange& r, const CellKey& reader) {
    auto [it, fresh] = group_of_.try_emplace({r.sheet, r.area}, 0);
    if (fresh) {
      std::uint32_t id;
      if (!free_groups_.empty()) {
        id = free_groups_.back();
        free_groups_.pop_back();
      } else {
        id = std::uint32_t(groups_.size());
        groups_.emplace_back();
      }
      groups_[id].sheet = r.sheet;
      groups_[id].area = r.area;
      it->second = id;
      for_buckets(r, kMaxBuckets, [&](std::uint64_t bucket) { buckets_[bucket].push_back(id); },
                  [&] { wide_.push_back(id); });
    }
    groups_[it->second].readers.push_back(reader);
  }

  // A reader left behind in a large group only makes its formula computed
  // once more than needed, so large groups are not searched.
  void remove_range(const SheetRange& r, const CellKey& reader) {
    auto it = group_of_.find({r.sheet, r.area});
    if (it == group_of_.end()) return;
    const std::uint32_t id = it->second;
    RangeGroup& g = groups_[id];
    if (g.readers.size() > kSearchedGroup) return;
    std::erase(g.readers, reader);
    if (!g.readers.empty()) return;
    for_buckets(
        r, kMaxBuckets,
        [&](std::uint64_t bucket) {
          auto b = buckets_.find(bucket);
          if (b == buckets_.end()) return;
          std::erase(b->second, id);
          if (b->second.empty()) buckets_.erase(b);
        },
        [&] { std::erase(wide_, id); });
    group_of_.erase(it);
    free_groups_.push_back(id);
  }
  struct KeyHash {
    std::size_t operator()(const CellKey& k) const { return std::size_t(hash_cell_key(k)); }
  };

  static std::uint64_t cell_count(const Area& a) {
    return (std::uint64_t(a.r1) - a.r0 + 1) * (std::uint64_t(a.c1) - a.c0 + 1);
  }
  static std::uint64_t bucket_key(std::uint64_t sheet, std::uint32_t col, std::uint32_t block) {
    return (sheet << 22) | (std::uint64_t(col) << 8) | block;
  }
  template <class Each, class Wide>
  static void for_buckets(const SheetRange& r, std::uint64_t limit, Each&& each, Wide&& wide) {
    const std::uint32_t b0 = r.area.r0 >> kRowBlockShift, b1 = r.area.r1 >> kRowBlockShift;
    const std::uint64_t count = (std::uint64_t(b1) - b0 + 1) * (std::uint64_t(r.area.c1) - r.area.c0 + 1);
    if (count > limit) {
      wide();
      return;
    }
    for (std::uint32_t c = r.area.c0; c <= r.area.c1; ++c)
      for (std::uint32_t b = b0; b <= b1; ++b) each(bucket_key(r.sheet, c, b));
  }

  void add_point(const CellKey& cell, const CellKey& reader) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      links_.push_back({});
      index = std::uint32_t(links_.size());
    }
    if (std::uint32_t* head = points_.find(cell)) {
      links_[index - 1] = Link{reader, *head};
      *head = index;
    } else {
      links_[index - 1] = Link{reader, 0};
      points_.insert_or_assign(cell, index);
    }
  }

  void remove_point(const CellKey& cell, const CellKey& reader) {
    std::uint32_t* head = points_.find(cell);
    if (!head) return;
    std::uint32_t* at = head;
    while (*at != 0) {
      const std::uint32_t i = *at;
      if (links_[i - 1].reader == reader) {
        *at = links_[i - 1].next;
        free_.push_back(i);
      } else {
        at = &links_[i - 1].next;
      }
    }
    if (*head == 0) points_.erase(cell);
  }

  // Cell -> first link; laid out by position, as formulas mostly read
  // cells near them.
  CellTable<std::uint32_t> points_;
  std::vector<Link> links_;
  std::vector<std::uint32_t> free_;
  std::vector<RangeGroup> groups_;
  std::vector<std::uint32_t> free_groups_;
  std::unordered_map<std::pair<std::uint64_t, Area>, std::uint32_t, RangeKeyHash> group_of_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> buckets_;  // group ids by column and block of rows
  std::vector<std::uint32_t> wide_;                                        // groups too large for buckets
  std::unordered_map<std::uint64_t, std::unordered_map<CellKey, std::uint32_t, KeyHash>> large_readers_;
  CellHashMap<char> volatile_;
  CellHashMap<char> random_;
  std::vector<FormulaRun> runs_;
  std::vector<MovingRead> moving_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> moving_buckets_;  // moving reads by column and block
  std::vector<std::uint32_t> moving_wide_;
  std::map<std::pair<std::uint64_t, std::uint32_t>, std::map<std::uint32_t, std::uint32_t>> run_starts_;  // (sheet, col) -> r0 -> run
};

// ---------------------------------------------------------------------------
// [SECTION] comparing workbooks
// ---------------------------------------------------------------------------

bool same_formula(const Formula& a, const Formula& b) {
  return a.legacy == b.legacy && a.array == b.array && a.same_text(b);
}

// Where a shift puts a row or column index; none when it deleted it.
std::optional<std::uint32_t> shifted_index(std::uint32_t x, const StructureShift& shift) {
  const std::int64_t p = shift.position, n = shift.count;
  const std::int64_t limit = shift.axis == Axis::Rows ? kMaxRows : kMaxCols;
  if (x < p) return x;
  if (n < 0 && x < p - n) return std::nullopt;
  if (x + n >= limit) return std::nullopt;
  return std::uint32_t(x + n);
}

// Whether `now` is `was` moved by the shift (none: unchanged).
bool shifted_set_is(const IndexSet& was, const IndexSet& now, const StructureShift* shift) {
  if (!shift) return was.same_tree(now) || was == now;
  std::size_t count = 0;
  for (std::uint32_t x : was) {
    auto moved = shifted_index(x, *shift);
    if (!moved) continue;
    if (!now.contains(*moved)) return false;
    ++count;
  }
  return count == now.size();
}

// Whatever evaluation reads of a workbook besides the cells' contents; the
// hidden rows and columns of a shifted sheet (b's) as the shift moved a's.
bool same_structure(const Workbook& a, const Workbook& b, const StructureShift* shift) {
  if (a.sheets.size() != b.sheets.size() || a.names.size() != b.names.size()) return false;
  for (std::size_t i = 0; i < a.names.size(); ++i)
    if (a.names[i].name != b.names[i].name || !same_formula(a.names[i].formula, b.names[i].formula)) return false;
  for (std::size_t s = 0; s < a.sheets.size(); ++s) {
    const Sheet& x = a.sheets[s];
    const Sheet& y = b.sheets[s];
    if (x.name != y.name || x.tables != y.tables) return false;
    if (shift && shift->sheet == s) {
      if (!shifted_set_is(x.hidden_rows, y.hidden_rows, shift->axis == Axis::Rows ? shift : nullptr) ||
          !shifted_set_is(x.hidden_cols, y.hidden_cols, shift->axis == Axis::Columns ? shift : nullptr))
        return false;
      continue;
    }
    if (!x.hidden_rows.same_tree(y.hidden_rows) && !(x.hidden_rows == y.hidden_rows)) return false;
    if (!x.hidden_cols.same_tree(y.hidden_cols) && !(x.hidden_cols == y.hidden_cols)) return false;
  }
  return true;
}

// The last row and column of a sheet's stored cells, as used_extent takes
// them before spills.
std::pair<std::uint32_t, std::uint32_t> stored_extent(const Sheet& sheet) {
  if (auto area = sheet.used_area()) return {area->r1, area->c1};
  return {0, 0};
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] update
// ---------------------------------------------------------------------------

struct IncrementalRecalc::State {
  Workbook calculated;  // the workbook the results belong to
  std::uint8_t language = 0;  // the kernel language they were computed in
  CellHashMap<Operand> arrays;
  // Arrays that did not spill: a cell entering their area may let them.
  std::vector<std::pair<CellKey, Area>> blocked;
  std::optional<DependencyIndex> index;  // built beside the full computation
  // The stored extent of sheets whose large ranges are read, by sheet, as
  // `calculated` has it.
  std::vector<std::optional<std::pair<std::uint32_t, std::uint32_t>>> extents;
  // After a shift the index of `calculated` is built on a thread of its
  // own, to be taken by the next update; until then `index` is none.
  std::optional<platform::Thread> index_builder;
  std::optional<DependencyIndex> built_index;

  ~State() { take_built_index(); }
  void take_built_index() {
    if (!index_builder) return;
    index_builder->join();
    index_builder.reset();
    index = std::move(built_index);
    built_index.reset();
  }
};

IncrementalRecalc::IncrementalRecalc() = default;
IncrementalRecalc::~IncrementalRecalc() = default;
IncrementalRecalc::IncrementalRecalc(const IncrementalRecalc&) {}
IncrementalRecalc& IncrementalRecalc::operator=(const IncrementalRecalc& other) {
  if (this != &other) reset();
  return *this;
}
IncrementalRecalc::IncrementalRecalc(IncrementalRecalc&&) noexcept = default;
IncrementalRecalc& IncrementalRecalc::operator=(IncrementalRecalc&&) noexcept = default;

void IncrementalRecalc::reset() { state_.reset(); }

std::size_t IncrementalRecalc::index_records() {
  if (!state_) return 0;
  state_->take_built_index();
  return state_->index ? state_->index->records() : 0;
}

namespace {

bool same_range(const SheetRange& a, const SheetRange& b) { return a.sheet == b.sheet && a.area == b.area; }
bool range_less(const SheetRange& a, const SheetRange& b) {
  return std::tuple(a.sheet, a.area.r0, a.area.c0, a.area.r1, a.area.c1) <
         std::tuple(b.sheet, b.area.r0, b.area.c0, b.area.r1, b.area.c1);
}

// A run of formulas being gathered down one column: the reads of its first
// formula, and which of them the next formulas read moved down with them.
struct OpenRun {
  std::uint32_t r0 = 0, last = 0;
  std::vector<SheetRange> first;
  std::vector<bool> moving;  // by read of `first`; known from the run's second formula
};

// What a formula `k` rows below a run's first reads when the run goes on
// there: its fixed reads and its moving ones moved down, in the order the
// collector gives; none past the sheet's end.
std::optional<std::vector<SheetRange>> run_reads_at(const OpenRun& run, std::uint32_t k) {
  std::vector<SheetRange> out = run.first;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!run.moving[i]) continue;
    if (std::uint64_t(out[i].area.r1) + k > kLastRow) return std::nullopt;
    out[i].area.r0 += k;
    out[i].area.r1 += k;
  }
  std::sort(out.begin(), out.end(), range_less);
  out.erase(std::unique(out.begin(), out.end(), same_range), out.end());
  return out;
}

// Whether a formula right below the run reads what the run's next formula
// would; the run's second formula decides which reads move.
bool continues_run(OpenRun& run, const FormulaReads& reads) {
  const std::uint32_t k = run.last + 1 - run.r0;
  if (k == 1) {
    run.moving.assign(run.first.size(), false);
    for (std::size_t i = 0; i < run.first.size(); ++i) {
      SheetRange lower = run.first[i];
      lower.area.r0 += 1;
      lower.area.r1 += 1;
      const auto has = [&](const SheetRange& r) {
        return std::binary_search(reads.ranges.begin(), reads.ranges.end(), r, range_less);
      };
      // A read the next formula makes one row lower moves, also where the
      // same cell is read as it was (=A1+A2, then =A2+A3).
      if (run.first[i].area.r1 < kLastRow && has(lower))
        run.moving[i] = true;
      else if (!has(run.first[i]))
        return false;
    }
  }
  const auto expected = run_reads_at(run, k);
  if (!expected || expected->size() != reads.ranges.size()) return false;
  for (std::size_t i = 0; i < expected->size(); ++i)
    if (!same_range((*expected)[i], reads.ranges[i])) return false;
  return true;
}

// Which formulas read which cells, for every formula of the workbook.
DependencyIndex build_index(const Workbook& workbook, std::size_t /*formulas*/) {
  DependencyIndex index;
  FormulaReads reads;
  ReadCollector collector(workbook);
  for (std::size_t s = 0; s < workbook.sheets.size(); ++s) {
    // Runs are gathered by column while the cells come row by row.
    std::unordered_map<std::uint32_t, OpenRun> open;
    auto close = [&](std::uint32_t col, OpenRun& run) {
      if (run.last == run.r0) {
        FormulaReads single;
        single.ranges = std::move(run.first);
        index.add(CellKey{s, run.r0, col}, single);
        return;
      }
      std::vector<SheetRange> fixed, moving;
      for (std::size_t i = 0; i < run.first.size(); ++i) (run.moving[i] ? moving : fixed).push_back(run.first[i]);
      index.add_run(s, col, run.r0, run.last, std::move(fixed), std::move(moving));
    };
    for (const auto& [pos, cell] : workbook.sheets[s].cells) {
      const Formula* f = cell.content.formula();
      if (!f || !f->has_tree()) continue;
      collector.collect(*f, s, pos.row, pos.col, reads);
      // Volatile formulas, random numbers and large ranges are kept each
      // on its own: the update looks them up by formula.
      bool alike = !reads.is_volatile && !reads.random && !reads.ranges.empty();
      for (const SheetRange& r : reads.ranges)
        alike = alike && (std::uint64_t(r.area.r1) - r.area.r0 + 1) * (std::uint64_t(r.area.c1) - r.area.c0 + 1) <=
                             kClippedRangeCells;
      auto it = open.find(pos.col);
      if (it != open.end()) {
        if (alike && it->second.last + 1 == pos.row && continues_run(it->second, reads)) {
          it->second.last = pos.row;
          continue;
        }
        close(pos.col, it->second);
        open.erase(it);
      }
      if (alike)
        open.emplace(pos.col, OpenRun{pos.row, pos.row, reads.ranges, {}});
      else
        index.add(CellKey{s, pos.row, pos.col}, reads);
    }
    for (auto& [col, run] : open) close(col, run);
  }
  return index;
}

}  // namespace

void IncrementalRecalc::full(const Workbook& workbook, RecalcResult& results, const RecalcClock& clock) {
  stats_.full = true;
  const std::size_t formulas = std::max<std::size_t>(results.values.size(), 1024);
  state_.reset();
  // The dependency index is built beside the computation, on a thread of its
  // own (deep trees need its large stack): the first edit after opening a
  // large workbook then finds it ready instead of building it first.
  std::optional<DependencyIndex> index;
  const auto language = ui_language();
  auto build = [&] {
    ScopedUiLanguage scoped(language);
    try {
      index = build_index(workbook, formulas);
    } catch (...) {
      index.reset();  // the first edit builds it then
    }
  };
  auto builder = platform::start_thread({"tabrix-index", std::size_t(256) << 20}, build);
  RecalcDetails details;
  results = recalculate(workbook, results, clock, &details);
  if (builder) builder->join();
  // A layout that never settled or a cycle depends on the order of the
  // whole pass: the next edit computes everything again.
  if (!details.settled || !results.circular.empty()) return;
  if (!builder) build();  // no thread to be had: built here
  auto state = std::make_unique<State>();
  state->index = std::move(index);
  state->language = std::uint8_t(ui_language());
  state_ = std::move(state);
  keep_arrays(workbook, results, std::move(details.arrays));
}

void IncrementalRecalc::keep_arrays(const Workbook& workbook, const RecalcResult& results,
                                    CellHashMap<Operand> arrays) {
  State& st = *state_;
  st.calculated = workbook;
  st.arrays = std::move(arrays);
  st.blocked.clear();
  st.arrays.for_each([&](const CellKey& key, const Operand& operand) {
    const ValueArray& a = **operand.array();
    const Area* spilled = results.spill_areas.find(key);
    if (spilled) return;
    const std::uint64_t rows = std::max<std::uint64_t>(a.rows, 1), cols = std::max<std::uint64_t>(a.cols, 1);
    Area area{key.row, key.col, std::uint32_t(std::min<std::uint64_t>(key.row + rows - 1, kLastRow)),
              std::uint32_t(std::min<std::uint64_t>(key.col + cols - 1, kLastCol))};
    st.blocked.push_back({key, area});
  });
}

void IncrementalRecalc::full_keeping_index(const Workbook& workbook, RecalcResult& results,
                                           const RecalcClock& clock) {
  stats_.full = true;
  RecalcDetails details;
  results = recalculate(workbook, results, clock, &details);
  if (!details.settled || !results.circular.empty()) {
    state_.reset();  // as after any full computation that did not settle
    return;
  }
  // The index already describes `workbook`; the extents are measured anew.
  state_->extents.assign(workbook.sheets.size(), std::nullopt);
  keep_arrays(workbook, results, std::move(details.arrays));
}

namespace {

template <class Table>
Table shift_keys(const Table& table, const StructureShift& shift) {
  Table out;
  out.reserve(table.size());
  table.for_each([&](const CellKey& key, const auto& value) {
    if (key.sheet != shift.sheet) {
      out.insert_or_assign(key, value);
      return;
    }
    auto x = shifted_index(shift.axis == Axis::Rows ? key.row : key.col, shift);
    if (!x) return;
    CellKey moved = key;
    (shift.axis == Axis::Rows ? moved.row : moved.col) = *x;
    out.insert_or_assign(moved, value);
  });
  return out;
}

}  // namespace

bool IncrementalRecalc::update(const Workbook& workbook, RecalcResult& results, const RecalcClock& clock,
                               const StructureShift* shift) {
  stats_ = Stats{};
  // Texts and formats of results follow the kernel language.
  if (!state_ || state_->language != std::uint8_t(ui_language()) || !same_structure(state_->calculated, workbook, shift) ||
      (shift && shift->sheet >= workbook.sheets.size())) {
    full(workbook, results, clock);
    return false;
  }
  State& st = *state_;
  st.take_built_index();
  const Workbook& before = st.calculated;

  FormulaReads reads;
  // After a shift the results move with the cells and the index is built
  // again for the shifted workbook; arrays and spills on the sheet would
  // move with their areas, which is left to the full recalculation.
  std::vector<CellKey> shift_seeds;
  if (shift) {
    const std::uint64_t s = shift->sheet;
    bool arrays = false;
    results.spill_areas.for_each([&](const CellKey& key, const Area&) { arrays = arrays || key.sheet == s; });
    st.arrays.for_each([&](const CellKey& key, const Operand&) { arrays = arrays || key.sheet == s; });
    for (const auto& [anchor, area] : st.blocked) arrays = arrays || anchor.sheet == s;
    auto cover = results.spill_cover.lower_bound(CellKey{s, 0, 0});
    arrays = arrays || (cover != results.spill_cover.end() && cover->first.sheet == s);
    if (arrays) {
      full(workbook, results, clock);
      return false;
    }
    results.values = shift_keys(results.values, *shift);
    results.dynamic_marks = shift_keys(results.dynamic_marks, *shift);
    st.extents.assign(workbook.sheets.size(), std::nullopt);
    for (const Pos& pos : shift->rewritten) shift_seeds.push_back(CellKey{s, pos.row, pos.col});
  }
  if (!st.index) st.index = build_index(before, results.values.size());
  DependencyIndex& index = *st.index;
  // After a shift the index still describes the workbook before it: every
  // formula not rewritten reads there what it reads now, moved with the
  // cells, and the rewritten ones are computed again anyway. Looks-ups go
  // through the shift both ways; the index of the new workbook is built
  // after the update.
  auto to_new = [&](const CellKey& key) -> std::optional<CellKey> {
    if (!shift || key.sheet != shift->sheet) return key;
    auto x = shifted_index(shift->axis == Axis::Rows ? key.row : key.col, *shift);
    if (!x) return std::nullopt;
    CellKey moved = key;
    (shift->axis == Axis::Rows ? moved.row : moved.col) = *x;
    return moved;
  };
  auto to_old = [&](const CellKey& key) -> std::optional<CellKey> {
    if (!shift || key.sheet != shift->sheet) return key;
    const std::int64_t p = shift->position, n = shift->count;
    std::int64_t x = shift->axis == Axis::Rows ? key.row : key.col;
    if (x >= p) {
      if (n > 0 && x < p + n) return std::nullopt;  // an inserted row or column: nothing read it
      x -= n;
    }
    CellKey back = key;
    (shift->axis == Axis::Rows ? back.row : back.col) = std::uint32_t(x);
    return back;
  };
  auto through_shift = [&](auto&& fn) {
    return [&, fn](const CellKey& old_key) {
      if (auto key = to_new(old_key)) fn(*key);
    };
  };
  if (shift) {
    // The sheet's extent moved: readers of large ranges see it.
    index.for_each_large_reader(shift->sheet, through_shift([&](const CellKey& key) { shift_seeds.push_back(key); }));
  }
  const bool index_replaced = shift != nullptr;
  st.extents.resize(workbook.sheets.size());

  // What changed: contents for the dependencies, any stored cell for the
  // used extent.
  struct Change {
    CellKey key;
    bool was_formula;
    bool is_formula;
  };
  std::vector<Change> changes;
  std::vector<std::uint64_t> extent_sheets;  // sheets whose used extent may have changed
  const std::size_t limit = std::max<std::size_t>(4096, results.values.size() / 4);
  std::size_t seen = 0;
  bool too_many = false;
  for (std::size_t s = 0; s < workbook.sheets.size() && !too_many; ++s) {
    const Sheet& now_sheet = workbook.sheets[s];
    const Sheet& old_sheet = before.sheets[s];
    if (shift && s == shift->sheet) {
      for (const CellKey& key : shift_seeds) changes.push_back({key, true, true});
      continue;
    }
    if (now_sheet.cells.same_tree(old_sheet.cells)) continue;
    // Only readers of large ranges care about the extent; it is measured
    // (a walk over the sheet) only for sheets that have them.
    const bool watch_extent = index.has_large_readers(s);
    if (watch_extent && !st.extents[s]) st.extents[s] = stored_extent(old_sheet);
    bool extent_moved = false;
    now_sheet.cells.for_each_difference(old_sheet.cells, [&](const Pos& pos, const auto* now, const auto* old) {
      if (++seen > limit) {
        too_many = true;
        return false;
      }
      if (watch_extent && !extent_moved) {
        // Inside the old extent and nothing removed: the extent stays.
        if (!now || old_sheet.cells.empty() || pos.row > st.extents[s]->first || pos.col > st.extents[s]->second)
          extent_moved = true;
      }
      const CellContent& a = old ? old->second.content : CellContent::empty_content();
      const CellContent& b = now ? now->second.content : CellContent::empty_content();
      if (a == b && a.is_formula() == b.is_formula()) {
        const Formula* fa = a.formula();
        const Formula* fb = b.formula();
        if (!fa || (fa->legacy == fb->legacy && fa->array == fb->array && fa->has_tree() == fb->has_tree()))
          return true;
      }
      const Formula* fa = a.formula();
      const Formula* fb = b.formula();
      changes.push_back({CellKey{s, pos.row, pos.col}, fa && fa->has_tree(), fb && fb->has_tree()});
      return true;
    });
    if (extent_moved) extent_sheets.push_back(s);
    if (!watch_extent) st.extents[s].reset();  // may be stale once large ranges are read
  }
  if (too_many) {
    full(workbook, results, clock);
    return false;
  }
  stats_.changed_cells = changes.size();

  // A changed cell inside a spill or where an array could not spill moves
  // the layout; so does a changed array formula.
  for (const Change& c : changes) {
    if (results.spill_cover.contains(c.key) || st.arrays.find(c.key)) {
      full(workbook, results, clock);
      return false;
    }
    for (const auto& [anchor, area] : st.blocked)
      if (anchor.sheet == c.key.sheet && contains(area, c.key.row, c.key.col)) {
        full(workbook, results, clock);
        return false;
      }
  }

  if (!index_replaced) {
    ReadCollector old_reads(before);
    ReadCollector new_reads(workbook);
    for (const Change& c : changes) {
      if (c.was_formula) {
        old_reads.collect(*formula_with_tree(before.sheets[c.key.sheet], Pos{c.key.row, c.key.col}), c.key.sheet,
                          c.key.row, c.key.col, reads);
        index.remove(c.key, reads);
      }
      if (c.is_formula) {
        new_reads.collect(*formula_with_tree(workbook.sheets[c.key.sheet], Pos{c.key.row, c.key.col}),
                          c.key.sheet, c.key.row, c.key.col, reads);
        index.add(c.key, reads);
      }
    }
  }
  // The index now describes `workbook` (or, after a shift, the workbook
  // before it); from here on a full recalculation forgets it with the rest
  // of the state.
  if (index.has_random()) {
    full(workbook, results, clock);
    return false;
  }

  // Everything that may read a changed cell, transitively; laid out by
  // position like the cells, which are marked and read in runs.
  CellTable<char> dirty;
  std::vector<CellKey> dirty_list;
  std::vector<CellKey> queue;
  // Past this share of the workbook's formulas the whole pass is cheaper:
  // it runs on several threads and looks nothing up, where the update
  // marks and computes cell by cell on one. Marking stops there, so an edit
  // costs at most a little more than the whole recalculation.
  const std::size_t dirty_limit = std::max<std::size_t>(kMinDirtyLimit, results.values.size() / kDirtyShare);
  bool too_dirty = false;
  auto mark = [&](const CellKey& key) {
    if (too_dirty || dirty.find(key)) return;
    if (dirty_list.size() >= dirty_limit) {
      too_dirty = true;
      return;
    }
    dirty.insert_or_assign(key, 1);
    dirty_list.push_back(key);
    queue.push_back(key);
  };
  for (const Change& c : changes) {
    if (c.is_formula)
      mark(c.key);
    else
      queue.push_back(c.key);
  }
  const auto mark_moved = through_shift(mark);
  auto readers_of = [&](const CellKey& key) {
    if (auto old_key = to_old(key)) index.readers_of(*old_key, mark_moved);
  };
  index.for_each_volatile(mark_moved);
  for (std::uint64_t s : extent_sheets) {
    const auto now_extent = stored_extent(workbook.sheets[s]);
    if (now_extent != *st.extents[s]) index.for_each_large_reader(s, mark_moved);
    st.extents[s] = now_extent;
  }
  while (!queue.empty() || too_dirty) {
    if (too_dirty) {
      if (index_replaced)
        full(workbook, results, clock);
      else
        full_keeping_index(workbook, results, clock);
      return false;
    }
    const CellKey key = queue.back();
    queue.pop_back();
    readers_of(key);
    // An array's other cells change with it.
    if (const Area* area = results.spill_areas.find(key); area && dirty.find(key))
      for (std::uint32_t r = area->r0; r <= area->r1; ++r)
        for (std::uint32_t c = area->c0; c <= area->c1; ++c)
          if (r != key.row || c != key.col) readers_of(CellKey{key.sheet, r, c});
  }

  // Evaluate the dirty formulas; the others give their earlier results.
  EvalContext ctx(workbook, results.spill_cover, clock);
  ctx.prior = &results;
  ctx.dirty = &dirty;
  ctx.prior_arrays = &st.arrays;
  ctx.memo.reserve(dirty_list.size());
  std::sort(dirty_list.begin(), dirty_list.end());
  for (const CellKey& key : dirty_list) {
    if (ctx.memo.find(key)) continue;
    if (const Formula* f = formula_with_tree(workbook.sheets[key.sheet], Pos{key.row, key.col}))
      evaluate_cell(ctx, key, *f);
  }
  stats_.evaluated = dirty_list.size();
  if (!ctx.circular.empty() || ctx.unstable != ctx.postponed) {
    full(workbook, results, clock);
    return false;
  }

  // Arrays must keep their shape: a spill that grows, shrinks or starts
  // moves the layout.
  for (const CellKey& key : dirty_list) {
    const MemoEntry* entry = ctx.memo.find(key);
    if (!entry) continue;
    const Operand* old = st.arrays.find(key);
    const ArrayPtr* now = entry->operand.array();
    if (!old && !now) continue;
    const Area* area = results.spill_areas.find(key);
    if (!old || !now || !area || (*now)->rows != area->r1 - area->r0 + 1 || (*now)->cols != area->c1 - area->c0 + 1) {
      full(workbook, results, clock);
      return false;
    }
  }

  for (const Change& c : changes)
    if (c.was_formula && !c.is_formula) {
      results.values.erase(c.key);
      results.dynamic_marks.erase(c.key);
    }
  for (const CellKey& key : dirty_list) {
    const MemoEntry* entry = ctx.memo.find(key);
    if (!entry) continue;
    if (entry->dynamic_use)
      results.dynamic_marks.insert_or_assign(key, 1);
    else
      results.dynamic_marks.erase(key);
    if (const ArrayPtr* array = entry->operand.array()) {
      const ValueArray& a = **array;
      for (std::uint32_t r = 0; r < a.rows; ++r)
        for (std::uint32_t c = 0; c < a.cols; ++c)
          results.values.insert_or_assign(CellKey{key.sheet, key.row + r, key.col + c}, a.at_ref(r, c));
      st.arrays.insert_or_assign(key, entry->operand);
    } else {
      results.values.insert_or_assign(key, to_scalar(ctx, entry->operand));
    }
  }
  st.calculated = workbook;
  if (shift) {
    // The index of the shifted workbook, for the next update.
    st.index.reset();
    State* state = &st;
    const std::size_t formulas = results.values.size();
    const auto language = ui_language();
    auto started = platform::start_thread({"tabrix-index", std::size_t(256) << 20}, [state, formulas, language] {
      ScopedUiLanguage scoped(language);
      try {
        state->built_index = build_index(state->calculated, formulas);
      } catch (...) {
        state->built_index.reset();  // the next update builds it then
      }
    });
    if (started) st.index_builder.emplace(std::move(*started));
  }
  stats_.full = false;
  return true;
}

}  // namespace tabrix_kern
