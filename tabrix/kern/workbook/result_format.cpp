/*
 * Infers a number format for a formula's result from the cells and functions the formula reads,
 * without calculating anything. A cell's own format that is not General comes first; otherwise the
 * walk goes from the cell into its formula tree, from there to referenced cells, and so on into
 * their formulas. The walk shares one piece of state, the frame of the formula being read, which
 * has to be restored after each nested cell. A depth count passed along ends long chains and
 * circular references.
 */
#include "tabrix/kern/workbook/result_format.hpp"

#include <algorithm>
#include <string_view>

#include "tabrix/kern/formula/node.hpp"
#include "tabrix/kern/numfmt/dates.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_kern {
namespace {

// Formula cells followed through references, one inside the other: a chain
// of references to references ends here with no format.
constexpr int kMaxDepth = 16;
// Stored cells looked at for the format of a range.
constexpr int kRangeCells = 256;

// A format found by the walk. The kind is kept beside the code so that sums and differences can
// tell dates from other formats.
struct Implied {
  std::string code;
  NumberFormatKind kind = NumberFormatKind::General;
};

bool is_date(const std::optional<Implied>& f) {
  return f && (f->kind == NumberFormatKind::Date || f->kind == NumberFormatKind::DateTime);
}

std::optional<Implied> implied(std::string code) {
  // The kind has to be read before the code is moved from on the next line.
  const NumberFormatKind kind = number_format_kind(code);
  return Implied{std::move(code), kind};
}

// Keeps a reference to the workbook, which must outlive it. The walk changes frame_, so one object
// cannot serve two walks at the same time.
class Inference {
 public:
  explicit Inference(const Workbook& wb) : wb_(wb) {}

  // Tries the cell's own format, then its formula. The style is asked before the cell map, so a
  // formatted position with no stored cell still gives its format. A plain value without a format
  // gives none. With =A1 in A1 and no format set, the depth rises by one per round until of_node
  // refuses depth 17.
  std::optional<Implied> of_cell(std::size_t sheet, std::uint32_t row, std::uint32_t col, int depth) {
    if (sheet >= wb_.sheets.size() || depth > kMaxDepth) return std::nullopt;
    const Sheet& s = wb_.sheets[sheet];
    const auto& code = s.style_at(row, col).number_format;
    if (code && !is_general_code(code->view())) return implied(std::string(code->view()));
    const SheetCell* cell = s.cells.get(Pos{row, col});
    if (!cell) return std::nullopt;
    const Formula* f = cell->content.formula();
    if (!f || !f->has_tree()) return std::nullopt;
    // References in the tree are resolved against frame_, so it must describe this formula during
    // the walk and the caller's afterwards. Without the restore, the right side of a sum would be
    // read with the shifts of a cell visited on the left.
    const Frame saved = frame_;
    frame_ = Frame{sheet, f->row_shift, f->col_shift};
    auto out = of_node(*f->shared_tree, depth + 1);
    frame_ = saved;
    return out;
  }

 private:
  // The formula being read: its sheet and the offsets of its shared tree.
  struct Frame {
    std::size_t sheet = 0;
    std::int64_t row_shift = 0;
    std::int64_t col_shift = 0;
  };

  std::optional<std::size_t> sheet_of(const RefCorner& corner) const {
    if (!corner.sheet) return frame_.sheet;
    return wb_.sheet_index_by_name(corner.sheet->view());
  }

  // Shifts move only the relative parts: row 1 with a row shift of 3 becomes row 4, while an
  // absolute row 1 stays. The signed 64-bit sum lets a negative result be seen and refused instead
  // of wrapping.
  std::optional<Pos> at(const RefCorner& corner) const {
    const std::int64_t r = std::int64_t(corner.row) + (corner.row_abs ? 0 : frame_.row_shift);
    const std::int64_t c = std::int64_t(corner.col) + (corner.col_abs ? 0 : frame_.col_shift);
    if (r < 0 || r > std::int64_t(kLastRow) || c < 0 || c > std::int64_t(kLastCol)) return std::nullopt;
    return Pos{std::uint32_t(r), std::uint32_t(c)};
  }

  // The format of the first cell of the area that holds a number or a
  // formula (a heading above a column of dates does not count).
  std::optional<Implied> of_area(std::size_t sheet, const Area& area, int depth) {
    if (sheet >= wb_.sheets.size()) return std::nullopt;
    const CellMap& cells = wb_.sheets[sheet].cells;
    int looked = 0;
    for (auto it = cells.lower_bound(Pos{area.r0, area.c0}); it != cells.end() && it->first.row <= area.r1;) {
      const Pos p = it->first;
      // The map runs row by row, so cells beside the area turn up between its rows. For B2:C100, a
      // cell in A5 leads to a jump to B5 and one in F5 to a jump to B6. Cells skipped this way do
      // not count towards kRangeCells.
      if (p.col < area.c0) {
        it = cells.lower_bound(Pos{p.row, area.c0});
        continue;
      }
      if (p.col > area.c1) {
        if (p.row >= area.r1) break;
        it = cells.lower_bound(Pos{p.row + 1, area.c0});
        continue;
      }
      if (++looked > kRangeCells) break;
      const CellContent& content = it->second.content;
      // This cell settles the answer even when it has no format; the search does not go on to the
      // next one.
      if (content.is_formula() || content.value().is_number()) return of_cell(sheet, p.row, p.col, depth);
      ++it;
    }
    return std::nullopt;
  }

  // The area a reference node names.
  std::optional<std::pair<std::size_t, Area>> area_of(const Node& node) const {
    if (const auto* ref = node.as<node::CellRef>()) {
      auto sheet = sheet_of(ref->at);
      auto p = at(ref->at);
      if (!sheet || !p) return std::nullopt;
      return std::pair{*sheet, Area::cell(p->row, p->col)};
    }
    if (const auto* range = node.as<node::Range>()) {
      // The sheet is taken from the first corner alone.
      auto sheet = sheet_of(range->from);
      auto a = at(range->from), b = at(range->to);
      if (!sheet || !a || !b) return std::nullopt;
      return std::pair{*sheet, Area::make(a->row, a->col, b->row, b->col)};
    }
    return std::nullopt;
  }

  // The format of what an argument gives: a reference's cells, else the
  // expression's own.
  std::optional<Implied> of_values(const Node& node, int depth) {
    // Parentheses are removed first so that a range inside them is still searched as an area;
    // of_node would look only at its top-left cell.
    const Node* n = &node;
    while (const auto* p = n->as<node::Paren>()) n = &*p->inner;
    if (auto area = area_of(*n)) return of_area(area->first, area->second, depth);
    return of_node(*n, depth);
  }

  static std::optional<std::int64_t> literal_index(const std::vector<Node>& args, std::size_t i) {
    if (i >= args.size()) return std::nullopt;
    const auto* n = args[i].as<node::Number>();
    // Written as a negated comparison so that NaN is refused too. The bounds also keep the cast in
    // range, and a fraction is cut off: 2.9 gives 2.
    if (!n || !(n->value >= 1) || n->value > 16384) return std::nullopt;
    return std::int64_t(n->value);
  }

  // A lookup's format: that of the column (or row) it returns from.
  std::optional<Implied> of_line(const std::vector<Node>& args, std::size_t table, std::size_t index, bool rows,
                                 int depth) {
    if (table >= args.size()) return std::nullopt;
    auto area = area_of(args[table]);
    if (!area) return of_values(args[table], depth);
    Area a = area->second;
    if (auto k = literal_index(args, index)) {
      // For the table B2:D9 and index 3 the line is 1 + 2 = 3, column D. Index 4 gives 4, past the
      // last column, so there is no format. Without a usable literal index the whole table is
      // searched.
      const std::uint64_t line = std::uint64_t(rows ? a.r0 : a.c0) + std::uint64_t(*k - 1);
      if (line > (rows ? a.r1 : a.c1)) return std::nullopt;
      if (rows)
        a.r0 = a.r1 = std::uint32_t(line);
      else
        a.c0 = a.c1 = std::uint32_t(line);
    }
    return of_area(area->first, a, depth);
  }

  std::optional<Implied> of_call(const node::Call& call, int depth) {
    const std::string_view n = call.name.view();
    const auto& args = call.args;
    if (n == "DATE" || n == "TODAY" || n == "EDATE" || n == "EOMONTH" || n == "WORKDAY" || n == "WORKDAY.INTL")
      return implied(std::string(default_date_format()));
    if (n == "NOW") return implied(std::string(default_date_format()) + " hh:mm");
    if (n == "TIME") return implied("hh:mm:ss");
    // The value of one of the arguments passes through.
    auto first_of = [&](std::initializer_list<std::size_t> indexes) -> std::optional<Implied> {
      for (std::size_t i : indexes)
        if (i < args.size())
          if (auto f = of_values(args[i], depth)) return f;
      return std::nullopt;
    };
    // The condition is not evaluated: the first branch that has a format gives it, whichever one
    // the result comes from.
    if (n == "IF") return first_of({1, 2});
    if (n == "IFERROR" || n == "IFNA") return first_of({0, 1});
    if (n == "MIN" || n == "MAX" || n == "SUM" || n == "AVERAGE" || n == "MEDIAN") return first_of({0});
    if (n == "XLOOKUP") return first_of({2, 3});
    if (n == "VLOOKUP") return of_line(args, 1, 2, false, depth);
    if (n == "HLOOKUP") return of_line(args, 1, 2, true, depth);
    // With three arguments the column index picks the column, and the row index plays no part.
    // With fewer, the whole first argument is searched.
    if (n == "INDEX") return args.size() > 2 ? of_line(args, 0, 2, false, depth) : first_of({0});
    if (n == "LOOKUP") return first_of({args.size() > 2 ? std::size_t(2) : std::size_t(1)});
    return std::nullopt;
  }

  std::optional<Implied> of_node(const Node& node, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    switch (node.kind()) {
      case NodeKind::CellRef:
      case NodeKind::Range: {
        auto area = area_of(node);
        if (!area) return std::nullopt;
        const Area& a = area->second;
        // A bare range takes the format of its top-left cell, unlike a range passed as an
        // argument, which is searched.
        return of_cell(area->first, a.r0, a.c0, depth);
      }
      case NodeKind::Paren: return of_node(*node.as<node::Paren>()->inner, depth);
      case NodeKind::Call: return of_call(*node.as<node::Call>(), depth);
      case NodeKind::Binary: {
        const auto& b = *node.as<node::Binary>();
        if (b.op != BinaryOp::Add && b.op != BinaryOp::Sub) return std::nullopt;
        auto left = of_node(*b.left, depth + 1);
        auto right = of_node(*b.right, depth + 1);
        // Two dates give a count of days (or a number that is no date).
        if (is_date(left) && is_date(right)) return std::nullopt;
        // With a date in A1, A1+7 and 7+A1 keep its format, but 7-A1 has none. When both sides
        // have a format and are not both dates, the left one wins.
        if (left) return left;
        if (b.op == BinaryOp::Add) return right;
        return std::nullopt;
      }
      default: return std::nullopt;
    }
  }

  const Workbook& wb_;
  Frame frame_;
};

}  // namespace

// The sheet index must be valid, since it is used here unchecked. Gives none for a cell that is
// missing, holds no formula, or has a formula without a tree.
std::optional<std::string> formula_result_format(const Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                                 std::uint32_t col) {
  const SheetCell* cell = workbook.sheets[sheet].cells.get(Pos{row, col});
  if (!cell || !cell->content.is_formula()) return std::nullopt;
  Inference inference(workbook);
  // The cell's own format counts only through its formula here.
  const Formula* f = cell->content.formula();
  if (!f->has_tree()) return std::nullopt;
  auto out = inference.of_cell(sheet, row, col, 0);
  if (!out) return std::nullopt;
  return std::move(out->code);
}

// The cell's own format wins unless it is General. Only a number takes the inferred format, so a
// text result does not get a date format from the cells it reads. A General code set on the cell
// is returned only when nothing was inferred.
std::optional<std::string> shown_number_format(const Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                               std::uint32_t col, const Value& value) {
  const auto& code = workbook.sheets[sheet].style_at(row, col).number_format;
  if (code && !is_general_code(code->view())) return std::string(code->view());
  if (value.is_number())
    if (auto implied = formula_result_format(workbook, sheet, row, col)) return implied;
  if (code) return std::string(code->view());
  return std::nullopt;
}

}  // namespace tabrix_kern
