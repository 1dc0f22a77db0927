/*
 * Derives new formula trees from existing ones when cells are copied, transposed, moved, inserted
 * or deleted, when a sheet is renamed or removed, and when names gain or lose their xlsx prefixes.
 * Most functions fill in a local rule and hand it to walk, which leaves the input untouched and
 * returns a changed copy; a reference that cannot be kept becomes #REF! in its place. The
 * collecting functions read the tree through visit instead. Adding prefixes has its own recursion,
 * because it must track which names are in scope.
 */
#include "tabrix/kern/formula/rewrite.hpp"

#include <algorithm>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern {
namespace {

// ---------------------------------------------------------------------------
// The common copying walk. A rule sees every node first; when it returns a
// node that replaces the original, otherwise the walk copies the node and
// goes on into its children.

Node ref_error() { return Node::error(ErrorCode::Ref); }

// A node returned by the rule is final: walk does not descend into it, so a rule that replaces a
// call or an operator must handle the children itself. call_name is resolved at compile time, so a
// rule can hide the version from RuleBase.
template <class Rule>
Node walk(const Node& n, Rule& rule, int depth) {
  if (depth > kMaxFormulaDepth) return Node::error(ErrorCode::Num);  // hand-built trees only
  if (auto replaced = rule(n)) return std::move(*replaced);
  switch (n.kind()) {
    case NodeKind::Call: {
      const auto* call = n.as<node::Call>();
      node::Call out{rule.call_name(*call), {}};
      out.args.reserve(call->args.size());
      for (const auto& arg : call->args) out.args.push_back(walk(arg, rule, depth + 1));
      return out;
    }
    case NodeKind::Neg: return node::Neg{Box<Node>(walk(*n.as<node::Neg>()->operand, rule, depth + 1))};
    case NodeKind::Percent: return node::Percent{Box<Node>(walk(*n.as<node::Percent>()->operand, rule, depth + 1))};
    case NodeKind::Paren: return node::Paren{Box<Node>(walk(*n.as<node::Paren>()->inner, rule, depth + 1))};
    case NodeKind::Binary: {
      const auto* b = n.as<node::Binary>();
      Node left = walk(*b->left, rule, depth + 1);
      Node right = walk(*b->right, rule, depth + 1);
      return node::Binary{Box<Node>(std::move(left)), Box<Node>(std::move(right)), b->op};
    }
    case NodeKind::Array: {
      node::Array out;
      for (const auto& row : n.as<node::Array>()->rows) {
        auto& new_row = out.rows.emplace_back();
        new_row.reserve(row.size());
        for (const auto& e : row) new_row.push_back(walk(e, rule, depth + 1));
      }
      return out;
    }
    default: return n;
  }
}

struct RuleBase {
  SharedText call_name(const node::Call& call) const { return call.name; }
};

// Visits every node in walk order without copying.
template <class F>
void visit(const Node& n, F& f, int depth) {
  if (depth > kMaxFormulaDepth) return;
  // Parents come before their children, and children go left to right, which fixes the order of
  // the collected lists.
  f(n);
  switch (n.kind()) {
    case NodeKind::Call:
      for (const auto& arg : n.as<node::Call>()->args) visit(arg, f, depth + 1);
      break;
    case NodeKind::Neg: visit(*n.as<node::Neg>()->operand, f, depth + 1); break;
    case NodeKind::Percent: visit(*n.as<node::Percent>()->operand, f, depth + 1); break;
    case NodeKind::Paren: visit(*n.as<node::Paren>()->inner, f, depth + 1); break;
    case NodeKind::Binary:
      visit(*n.as<node::Binary>()->left, f, depth + 1);
      visit(*n.as<node::Binary>()->right, f, depth + 1);
      break;
    case NodeKind::Array:
      for (const auto& row : n.as<node::Array>()->rows)
        for (const auto& e : row) visit(e, f, depth + 1);
      break;
    default: break;
  }
}

// Checking signed 64-bit values catches a negative result before the cast to uint32_t would turn
// it into a huge index.
bool valid_row(std::int64_t r) { return r >= 0 && r < std::int64_t(kMaxRows); }
bool valid_col(std::int64_t c) { return c >= 0 && c < std::int64_t(kMaxCols); }

// The sheet a reference points to: its own name, else the formula's sheet.
std::string_view target_sheet(const RefCorner& corner, std::string_view own) {
  return corner.sheet ? corner.sheet->view() : own;
}

// Future functions that the file format spells with "_xlfn.".
constexpr std::string_view kFutureFunctions =
    "ACOT ACOTH AGGREGATE ARABIC ARRAYTOTEXT BASE BETA.DIST BETA.INV BINOM.DIST BINOM.DIST.RANGE "
    "BINOM.INV BITAND BITLSHIFT BITOR BITRSHIFT BITXOR BYCOL BYROW CEILING.MATH CEILING.PRECISE "
    "CHISQ.DIST CHISQ.DIST.RT CHISQ.INV CHISQ.INV.RT CHISQ.TEST CHOOSECOLS CHOOSEROWS COMBINA CONCAT "
    "CONFIDENCE.NORM CONFIDENCE.T COT COTH COVARIANCE.P COVARIANCE.S CSC CSCH DAYS DECIMAL DROP ENCODEURL "
    "ERF.PRECISE ERFC.PRECISE EXPAND EXPON.DIST F.DIST F.DIST.RT F.INV F.INV.RT F.TEST FILTERXML "
    "FLOOR.MATH FLOOR.PRECISE FORECAST.ETS FORECAST.ETS.CONFINT FORECAST.ETS.SEASONALITY "
    "FORECAST.ETS.STAT FORECAST.LINEAR FORMULATEXT GAMMA GAMMA.DIST GAMMA.INV GAMMALN.PRECISE GAUSS "
    "GROUPBY HSTACK HYPGEOM.DIST IFNA IFS IMAGE IMCOSH IMCOT IMCSC IMCSCH IMSEC IMSECH IMSINH IMTAN "
    "ISFORMULA ISOMITTED ISOWEEKNUM LAMBDA LET LOGNORM.DIST LOGNORM.INV MAKEARRAY MAP MAXIFS MINIFS "
    "MODE.MULT MODE.SNGL MUNIT NEGBINOM.DIST NETWORKDAYS.INTL NORM.DIST NORM.INV NORM.S.DIST NORM.S.INV "
    "NUMBERVALUE PDURATION PERCENTILE.EXC PERCENTILE.INC PERCENTOF PERCENTRANK.EXC PERCENTRANK.INC "
    "PERMUTATIONA PHI PIVOTBY POISSON.DIST QUARTILE.EXC QUARTILE.INC RANDARRAY RANK.AVG RANK.EQ REDUCE "
    "REGEXEXTRACT REGEXREPLACE REGEXTEST RRI SCAN SEC SECH SEQUENCE SHEET SHEETS SKEW.P SORTBY STDEV.P "
    "STDEV.S SWITCH T.DIST T.DIST.2T T.DIST.RT T.INV T.INV.2T T.TEST TAKE TEXTAFTER TEXTBEFORE TEXTJOIN "
    "TEXTSPLIT TOCOL TOROW TRIMRANGE UNICHAR UNICODE UNIQUE VALUETOTEXT VAR.P VAR.S VSTACK WEBSERVICE "
    "WEIBULL.DIST WORKDAY.INTL WRAPCOLS WRAPROWS XLOOKUP XMATCH XOR Z.TEST";

// Compares whole words and letter case, so T.DIST does not match T.DIST.2T. The list needs exactly
// one space between entries, also where the string pieces join. At the last word find returns
// npos, and substr takes the rest.
bool is_future_function(std::string_view name) {
  std::string_view list = kFutureFunctions;
  while (!list.empty()) {
    auto space = list.find(' ');
    std::string_view word = list.substr(0, space);
    if (word == name) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
std::vector<CollectedRef> collect_references(const Node& tree) {
  // Yields one entry per reference, repeats included; an empty sheet means the formula's own.
  // Names are not resolved, so cells reached through them do not appear.
  std::vector<CollectedRef> refs;
  auto f = [&](const Node& n) {
    if (const auto* c = n.as<node::CellRef>()) {
      refs.push_back({c->at.sheet, Area{c->at.row, c->at.col, c->at.row, c->at.col}});
    } else if (const auto* r = n.as<node::Range>()) {
      refs.push_back({r->from.sheet, Area{r->from.row, r->from.col, r->to.row, r->to.col}});
    }
  };
  visit(tree, f, 1);
  return refs;
}

// ---------------------------------------------------------------------------
std::optional<AxisRefSpan> own_sheet_ref_span(const Node& tree, Axis axis) {
  // Gathers the lowest and highest row or column, apart for absolute and relative coordinates. On
  // rows, A3+A$7+B5 gives relative 2 to 4 and absolute 6 to 6. One reference that names a sheet,
  // even the formula's own, or spans whole columns or rows means no result.
  AxisRefSpan span;
  bool plain = true;
  auto add = [&](const RefCorner& c) {
    const bool abs = axis == Axis::Rows ? c.row_abs : c.col_abs;
    const std::int64_t x = axis == Axis::Rows ? c.row : c.col;
    bool& any = abs ? span.absolute : span.relative;
    std::int64_t& lo = abs ? span.abs_min : span.rel_min;
    std::int64_t& hi = abs ? span.abs_max : span.rel_max;
    // The first value sets both bounds, so they mean something only when their flag is set.
    lo = any ? std::min(lo, x) : x;
    hi = any ? std::max(hi, x) : x;
    any = true;
  };
  auto f = [&](const Node& n) {
    if (const auto* c = n.as<node::CellRef>()) {
      if (c->at.sheet) plain = false;
      add(c->at);
    } else if (const auto* r = n.as<node::Range>()) {
      if (r->from.sheet || r->to.sheet || is_whole_column_range(*r) || is_whole_row_range(*r)) plain = false;
      add(r->from);
      add(r->to);
    } else if (const auto* call = n.as<node::Call>()) {
      // The result of these functions can depend on a cell's position or on the formula as
      // written, which the bounds do not show, so their use is flagged separately.
      const std::string name = upper_full(call->name.view());
      if (name == "ROW" || name == "COLUMN" || name == "FORMULATEXT" || name == "CELL" || name == "_XLFN.FORMULATEXT")
        span.calls_position = true;
    }
  };
  visit(tree, f, 1);
  if (!plain) return std::nullopt;
  return span;
}

// ---------------------------------------------------------------------------
Node shift_relative_refs(const Node& tree, std::int64_t drow, std::int64_t dcol, bool wrap) {
  // Relative coordinates follow the copied formula, while absolute ones get an offset of 0. With
  // drow 2 and dcol 1, A1 becomes B3 and $A1 becomes $A3.
  struct Rule : RuleBase {
    std::int64_t drow, dcol;
    bool wrap;
    // false when the corner leaves the sheet
    bool move(RefCorner& c) const {
      auto moved = shift_corner(c.row, c.col, c.row_abs ? 0 : drow, c.col_abs ? 0 : dcol, wrap);
      if (!moved) return false;
      c.row = moved->row;
      c.col = moved->col;
      return true;
    }
    std::optional<Node> operator()(const Node& n) const {
      if (const auto* c = n.as<node::CellRef>()) {
        node::CellRef out = *c;
        if (!move(out.at)) return ref_error();
        return Node(std::move(out));
      }
      if (const auto* r = n.as<node::Range>()) {
        node::Range out = *r;
        // A whole column spans row 0 to kLastRow, so a row offset would push one end off the
        // sheet. Marking both rows absolute keeps the span, while A:A can still move sideways.
        // Whole rows get the same treatment for columns.
        if (is_whole_column_range(*r)) {
          out.from.row_abs = out.to.row_abs = true;
        } else if (is_whole_row_range(*r)) {
          out.from.col_abs = out.to.col_abs = true;
        }
        if (!move(out.from) || !move(out.to)) return ref_error();
        return Node(std::move(out));
      }
      return std::nullopt;
    }
  } rule;
  rule.drow = drow;
  rule.dcol = dcol;
  rule.wrap = wrap;
  return walk(tree, rule, 1);
}

// ---------------------------------------------------------------------------
Node transpose_refs(const Node& tree, std::uint32_t sr, std::uint32_t sc, std::uint32_t dr, std::uint32_t dc) {
  // Mirrors references: the column distance from the source origin becomes the row distance from
  // the destination origin, and the reverse. From origin A1 to E5, C1 (row 0, column 2) gets row 4
  // + 2 - 0 = 6 and column 4 + 0 - 0 = 4, which is E7. An absolute coordinate keeps its value.
  struct Rule : RuleBase {
    std::int64_t sr, sc, dr, dc;
    bool move(RefCorner& c) const {
      // Both results are computed before either is stored, since each may need the corner's old
      // row or column.
      std::int64_t r = c.row_abs ? std::int64_t(c.row) : dr + std::int64_t(c.col) - sc;
      std::int64_t k = c.col_abs ? std::int64_t(c.col) : dc + std::int64_t(c.row) - sr;
      if (!valid_row(r) || !valid_col(k)) return false;
      c.row = std::uint32_t(r);
      c.col = std::uint32_t(k);
      return true;
    }
    std::optional<Node> operator()(const Node& n) const {
      if (const auto* c = n.as<node::CellRef>()) {
        node::CellRef out = *c;
        if (!move(out.at)) return ref_error();
        return Node(std::move(out));
      }
      if (const auto* r = n.as<node::Range>()) {
        // Whole columns and rows stay as written; they are not turned into each other.
        if (is_whole_column_range(*r) || is_whole_row_range(*r)) return n;
        node::Range out = *r;
        if (!move(out.from) || !move(out.to)) return ref_error();
        return Node(std::move(out));
      }
      return std::nullopt;
    }
  } rule;
  rule.sr = sr;
  rule.sc = sc;
  rule.dr = dr;
  rule.dc = dc;
  return walk(tree, rule, 1);
}

// ---------------------------------------------------------------------------
Node retarget_sheet_refs(const Node& tree, std::string_view old_name, std::optional<std::string_view> new_name) {
  // Changes only references that name the old sheet; those without a sheet stay. With no new name,
  // as for a removed sheet, they become #REF!.
  struct Rule : RuleBase {
    std::string_view old_name;
    std::optional<SharedText> new_name;
    bool matches(const RefCorner& c) const { return c.sheet && sheet_names_equal(c.sheet->view(), old_name); }
    std::optional<Node> operator()(const Node& n) const {
      if (const auto* c = n.as<node::CellRef>()) {
        if (!matches(c->at)) return std::nullopt;
        if (!new_name) return ref_error();
        node::CellRef out = *c;
        out.at.sheet = *new_name;
        return Node(std::move(out));
      }
      if (const auto* r = n.as<node::Range>()) {
        // The first corner speaks for the whole range, as the parser puts the sheet there and
        // leaves the second corner without one.
        if (!matches(r->from)) return std::nullopt;
        if (!new_name) return ref_error();
        node::Range out = *r;
        out.from.sheet = *new_name;
        return Node(std::move(out));
      }
      return std::nullopt;
    }
  } rule;
  rule.old_name = old_name;
  if (new_name) rule.new_name = SharedText(*new_name);
  return walk(tree, rule, 1);
}

// ---------------------------------------------------------------------------
Node shift_refs_for_insert_delete(const Node& tree, std::string_view own_sheet, std::string_view edited_sheet,
                                  Axis axis, std::uint32_t position, std::int64_t count, std::int64_t limit) {
  // A positive count inserts lines before the position; a negative one deletes that many lines
  // starting at it. Absolute references are adjusted too, because the referenced cells move, not
  // the formula.
  struct Rule : RuleBase {
    std::string_view own, edited;
    Axis axis;
    std::int64_t p, n, limit;

    std::uint32_t& coord(RefCorner& c) const { return axis == Axis::Rows ? c.row : c.col; }
    bool applies(const RefCorner& c) const { return sheet_names_equal(target_sheet(c, own), edited); }

    std::optional<Node> operator()(const Node& node_) const {
      if (const auto* c = node_.as<node::CellRef>()) {
        if (!applies(c->at)) return node_;
        node::CellRef out = *c;
        std::int64_t x = coord(out.at);
        if (x < p) return node_;
        if (n >= 0) {
          x = std::min(x + n, limit - 1);
        } else if (x >= p - n) {
          x = x + n;
        } else {
          return ref_error();
        }
        coord(out.at) = std::uint32_t(x);
        return Node(std::move(out));
      }
      if (const auto* r = node_.as<node::Range>()) {
        if (!applies(r->from)) return node_;
        // A span over the full axis must stay full; otherwise deleting two rows would leave A:A
        // two rows short. The next check does the same for whole rows when columns change.
        if (axis == Axis::Rows && is_whole_column_range(*r)) return node_;
        if (axis == Axis::Columns && r->from.col == 0 && r->to.col == kLastCol) return node_;
        node::Range out = *r;
        std::int64_t a = coord(out.from);
        std::int64_t b = coord(out.to);
        bool a_in_band = false;
        bool b_in_band = false;
        if (a >= p) {
          if (n >= 0) a = std::min(a + n, limit - 1);
          else if (a >= p - n) a = a + n;
          else { a = p; a_in_band = true; }
        }
        if (b >= p) {
          if (n >= 0) b = std::min(b + n, limit - 1);
          else if (b >= p - n) b = b + n;
          else { b = p - 1; b_in_band = true; }
        }
        if (b < 0 || a > b || (a_in_band && b_in_band)) return ref_error();
        coord(out.from) = std::uint32_t(a);
        coord(out.to) = std::uint32_t(b);
        return Node(std::move(out));
      }
      return std::nullopt;
    }
  } rule;
  rule.own = own_sheet;
  rule.edited = edited_sheet;
  rule.axis = axis;
  rule.p = position;
  rule.n = count;
  rule.limit = limit;
  return walk(tree, rule, 1);
}

// ---------------------------------------------------------------------------
Node qualify_refs_with_sheet(const Node& tree, std::string_view sheet) {
  // Spells out the sheet where a reference has none, so that it keeps its target when the formula
  // is used on another sheet. References that already name one are unchanged.
  struct Rule : RuleBase {
    SharedText sheet;
    std::optional<Node> operator()(const Node& n) const {
      if (const auto* c = n.as<node::CellRef>()) {
        if (c->at.sheet) return n;
        node::CellRef out = *c;
        out.at.sheet = sheet;
        return Node(std::move(out));
      }
      if (const auto* r = n.as<node::Range>()) {
        if (r->from.sheet) return n;
        node::Range out = *r;
        out.from.sheet = sheet;
        return Node(std::move(out));
      }
      return std::nullopt;
    }
  } rule;
  rule.sheet = SharedText(sheet);
  return walk(tree, rule, 1);
}

// ---------------------------------------------------------------------------
Node move_refs_into_area(const Node& tree, std::string_view own_sheet, std::string_view source_sheet,
                         const Area& source, std::string_view dest_sheet, std::int64_t drow, std::int64_t dcol) {
  // Makes references follow cells that were moved, whether absolute or relative. A range follows
  // just when both corners lie in the source area: if A1:B2 moves down three rows, A1 becomes A4
  // and A1:B2 becomes A4:B5, while A1:A3 stays.
  struct Rule : RuleBase {
    std::string_view own, src, dest;
    Area area;
    std::int64_t drow, dcol;
    bool same_sheet;       // source and destination are one sheet
    bool own_is_dest;      // the formula lives on the destination sheet
    SharedText dest_text;

    bool inside(const RefCorner& c) const {
      return area.r0 <= c.row && c.row <= area.r1 && area.c0 <= c.col && c.col <= area.c1;
    }
    bool move(RefCorner& c) const {
      std::int64_t r = std::int64_t(c.row) + drow;
      std::int64_t k = std::int64_t(c.col) + dcol;
      if (!valid_row(r) || !valid_col(k)) return false;
      c.row = std::uint32_t(r);
      c.col = std::uint32_t(k);
      return true;
    }
    // Within one sheet the reference keeps its sheet part as written. Otherwise a formula on the
    // destination sheet needs none, and any other must name the destination, or an unqualified
    // reference would still point to the formula's own sheet.
    void rename(RefCorner& c) const {
      if (same_sheet) return;
      if (own_is_dest) c.sheet.reset();
      else c.sheet = dest_text;
    }
    std::optional<Node> operator()(const Node& n) const {
      if (const auto* c = n.as<node::CellRef>()) {
        if (!sheet_names_equal(target_sheet(c->at, own), src) || !inside(c->at)) return n;
        node::CellRef out = *c;
        if (!move(out.at)) return ref_error();
        rename(out.at);
        return Node(std::move(out));
      }
      if (const auto* r = n.as<node::Range>()) {
        if (!sheet_names_equal(target_sheet(r->from, own), src) || !inside(r->from) || !inside(r->to)) return n;
        node::Range out = *r;
        if (!move(out.from) || !move(out.to)) return ref_error();
        rename(out.from);
        return Node(std::move(out));
      }
      return std::nullopt;
    }
  } rule;
  rule.own = own_sheet;
  rule.src = source_sheet;
  rule.dest = dest_sheet;
  rule.area = source;
  rule.drow = drow;
  rule.dcol = dcol;
  rule.same_sheet = sheet_names_equal(source_sheet, dest_sheet);
  rule.own_is_dest = sheet_names_equal(own_sheet, dest_sheet);
  rule.dest_text = SharedText(dest_sheet);
  return walk(tree, rule, 1);
}

// ---------------------------------------------------------------------------
std::vector<SharedText> collect_lambda_params(const Node& tree) {
  // In LAMBDA all arguments but the last are parameters; in LET names and values alternate before
  // the final expression. LET(x,1,y,2,x+y) has last = 4, so positions 0 and 2 give x and y.
  // Arguments that are not plain names are skipped, and repeats are kept.
  std::vector<SharedText> params;
  auto f = [&](const Node& n) {
    const auto* call = n.as<node::Call>();
    if (!call || call->args.empty()) return;
    bool is_lambda = call->name == "LAMBDA";
    bool is_let = call->name == "LET";
    if (!is_lambda && !is_let) return;
    std::size_t last = call->args.size() - 1;
    for (std::size_t i = 0; i < last; i += is_let ? 2 : 1) {
      if (const auto* name = call->args[i].as<node::Name>()) params.push_back(name->text);
    }
  };
  visit(tree, f, 1);
  return params;
}

// ---------------------------------------------------------------------------
namespace {

// The vector bound serves as a stack during the recursion. Its views point into the input tree and
// params is a reference, so both must outlive the writer.
struct PrefixWriter {
  const std::vector<SharedText>& params;
  std::vector<std::string_view> bound;  // names of the enclosing LAMBDA and LET scopes

  // A name must be listed and also in scope here: in LAMBDA(x,x+1)+x the last x stays a plain
  // name.
  bool is_bound_param(std::string_view name) const {
    bool listed = std::any_of(params.begin(), params.end(),
                              [&](const SharedText& p) { return platform::equal_ignoring_ascii_case(p.view(), name); });
    if (!listed) return false;
    return std::any_of(bound.begin(), bound.end(),
                       [&](std::string_view b) { return platform::equal_ignoring_ascii_case(b, name); });
  }

  SharedText prefixed_name(const SharedText& name) const {
    // These two take a longer prefix and are not in the list below. A name that already carries a
    // prefix matches neither test, so it is not prefixed twice.
    if (name == "SORT" || name == "FILTER") return SharedText("_xlfn._xlws." + name.str());
    if (is_future_function(name.view())) return SharedText("_xlfn." + name.str());
    return name;
  }

  Node rewrite(const Node& n, int depth) {
    if (depth > kMaxFormulaDepth) return Node::error(ErrorCode::Num);
    switch (n.kind()) {
      case NodeKind::Name: {
        const auto* name = n.as<node::Name>();
        if (is_bound_param(name->text.view())) return node::Name{SharedText("_xlpm." + name->text.str())};
        return n;
      }
      case NodeKind::Error:
        if (n.as<node::Error>()->code == ErrorCode::Circ) return Node::number(0);
        return n;
      case NodeKind::Call: {
        const auto* call = n.as<node::Call>();
        node::Call out{prefixed_name(call->name), {}};
        bool is_lambda = call->name == "LAMBDA";
        bool is_let = call->name == "LET";
        // Cutting the stack back to this size at the end hides the names bound in this call from
        // its neighbours.
        std::size_t scope_mark = bound.size();
        std::size_t last = call->args.empty() ? 0 : call->args.size() - 1;
        // Parameters enter scope before any argument is rewritten, so their declarations get the
        // prefix as well as the body.
        if (is_lambda) {
          for (std::size_t i = 0; i < last; ++i) {
            if (const auto* name = call->args[i].as<node::Name>()) bound.push_back(name->text.view());
          }
        }
        std::optional<std::string_view> pending;  // the LET name whose value comes next
        for (std::size_t i = 0; i < call->args.size(); ++i) {
          // A LET name is in scope from its own position on, but its value
          // expression still sees only the names bound before it.
          if (is_let && i < last && i % 2 == 0) {
            if (const auto* name = call->args[i].as<node::Name>()) pending = name->text.view();
            // Bound just long enough for the declaration itself to get its prefix.
            if (pending) bound.push_back(*pending);
            out.args.push_back(rewrite(call->args[i], depth + 1));
            if (pending) bound.pop_back();
            continue;
          }
          out.args.push_back(rewrite(call->args[i], depth + 1));
          // The value is done, so the name now joins the scope until the call ends. In
          // LET(x,1,y,x+1,x*y) the value x+1 sees x but not y, and x*y sees both.
          if (pending) {
            bound.push_back(*pending);
            pending.reset();
          }
        }
        bound.resize(scope_mark);
        return out;
      }
      case NodeKind::Neg: return node::Neg{Box<Node>(rewrite(*n.as<node::Neg>()->operand, depth + 1))};
      case NodeKind::Percent: return node::Percent{Box<Node>(rewrite(*n.as<node::Percent>()->operand, depth + 1))};
      case NodeKind::Paren: return node::Paren{Box<Node>(rewrite(*n.as<node::Paren>()->inner, depth + 1))};
      case NodeKind::Binary: {
        const auto* b = n.as<node::Binary>();
        Node left = rewrite(*b->left, depth + 1);
        Node right = rewrite(*b->right, depth + 1);
        return node::Binary{Box<Node>(std::move(left)), Box<Node>(std::move(right)), b->op};
      }
      case NodeKind::Array: {
        node::Array out;
        for (const auto& row : n.as<node::Array>()->rows) {
          auto& new_row = out.rows.emplace_back();
          for (const auto& e : row) new_row.push_back(rewrite(e, depth + 1));
        }
        return out;
      }
      default: return n;
    }
  }
};

}  // namespace

// Names absent from params get no parameter prefix, even inside a LAMBDA; collect_lambda_params on
// the same tree gives the matching list.
Node add_xlsx_prefixes(const Node& tree, const std::vector<SharedText>& params) {
  PrefixWriter writer{params, {}};
  return writer.rewrite(tree, 1);
}

// ---------------------------------------------------------------------------
Node strip_parameter_prefixes(const Node& tree) {
  // Reverses the parameter prefix alone: _xlpm.x becomes x, with 6 being the prefix length.
  // Function names keep theirs, because the rule replaces nothing but Name nodes.
  struct Rule : RuleBase {
    std::optional<Node> operator()(const Node& n) const {
      const auto* name = n.as<node::Name>();
      // A bare "_xlpm." keeps its prefix: an empty name would print as nothing.
      if (!name || name->text.size() <= 6 || !name->text.view().starts_with("_xlpm.")) return std::nullopt;
      return Node(node::Name{SharedText(name->text.view().substr(6))});
    }
  } rule;
  return walk(tree, rule, 1);
}

}  // namespace tabrix_kern
