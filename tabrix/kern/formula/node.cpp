/*
 * Compares formula trees and lets formulas that differ only by relative offsets share one tree. A
 * formula built from a node stores its printed text and an unshifted tree; moving it normally adds
 * to the offsets and leaves the text unprinted. The text and the formula's own tree are then
 * derived from the shared tree and the offsets on request, so the shared tree must stay unchanged.
 */
#include "tabrix/kern/formula/node.hpp"

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {

// The table follows the order of BinaryOp, so a new operator needs its text at the same index: Ne
// is 7 and gives "<>". An index past the table reads as "+".
std::string_view binary_op_text(BinaryOp op) {
  static constexpr std::string_view kTexts[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", "<=", ">", ">="};
  auto index = static_cast<std::size_t>(op);
  return index < std::size(kTexts) ? kTexts[index] : "+";
}

int binary_op_power(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: return 30;
    case BinaryOp::Mul:
    case BinaryOp::Div: return 40;
    case BinaryOp::Pow: return 50;
    case BinaryOp::Concat: return 20;
    // All six comparisons share the lowest power, below the 20 of Concat.
    default: return 10;
  }
}

bool is_whole_column_range(const node::Range& range) { return range.from.row == 0 && range.to.row == kLastRow; }

// A range over the whole sheet meets both descriptions and counts as whole columns, so at most one
// of the two tests holds.
bool is_whole_row_range(const node::Range& range) {
  return range.from.col == 0 && range.to.col == kLastCol && !is_whole_column_range(range);
}

namespace {

bool equal_nodes(const Node& a, const Node& b, int depth);

bool equal_lists(const std::vector<Node>& a, const std::vector<Node>& b, int depth) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!equal_nodes(a[i], b[i], depth + 1)) return false;
  }
  return true;
}

// The kind check comes first, so the casts below yield non-null pointers on both sides. Nodes
// nested past kMaxFormulaDepth compare as unequal, which bounds the recursion.
bool equal_nodes(const Node& a, const Node& b, int depth) {
  if (a.kind() != b.kind()) return false;
  if (depth > kMaxFormulaDepth) return false;
  switch (a.kind()) {
    case NodeKind::Number: return a.as<node::Number>()->value == b.as<node::Number>()->value;
    case NodeKind::Text: return a.as<node::Text>()->text == b.as<node::Text>()->text;
    case NodeKind::Bool: return a.as<node::Bool>()->value == b.as<node::Bool>()->value;
    case NodeKind::Error: return a.as<node::Error>()->code == b.as<node::Error>()->code;
    case NodeKind::CellRef: return a.as<node::CellRef>()->at == b.as<node::CellRef>()->at;
    case NodeKind::Range:
      return a.as<node::Range>()->from == b.as<node::Range>()->from && a.as<node::Range>()->to == b.as<node::Range>()->to;
    case NodeKind::Name: return a.as<node::Name>()->text == b.as<node::Name>()->text;
    // The depth is passed on as it is because equal_lists adds the level for the arguments.
    case NodeKind::Call:
      return a.as<node::Call>()->name == b.as<node::Call>()->name &&
             equal_lists(a.as<node::Call>()->args, b.as<node::Call>()->args, depth);
    case NodeKind::Neg: return equal_nodes(*a.as<node::Neg>()->operand, *b.as<node::Neg>()->operand, depth + 1);
    case NodeKind::Percent:
      return equal_nodes(*a.as<node::Percent>()->operand, *b.as<node::Percent>()->operand, depth + 1);
    case NodeKind::Paren: return equal_nodes(*a.as<node::Paren>()->inner, *b.as<node::Paren>()->inner, depth + 1);
    case NodeKind::Binary: {
      const auto* x = a.as<node::Binary>();
      const auto* y = b.as<node::Binary>();
      return x->op == y->op && equal_nodes(*x->left, *y->left, depth + 1) && equal_nodes(*x->right, *y->right, depth + 1);
    }
    case NodeKind::Array: {
      const auto& x = a.as<node::Array>()->rows;
      const auto& y = b.as<node::Array>()->rows;
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!equal_lists(x[i], y[i], depth)) return false;
      }
      return true;
    }
    case NodeKind::Missing: return true;
  }
  return false;
}

}  // namespace

bool operator==(const Node& a, const Node& b) { return equal_nodes(a, b, 1); }

// Printing happens only for a shifted formula without stored text, and the result is not kept, so
// each call prints again. An unshifted formula must therefore have its text stored.
SharedText Formula::text() const {
  if (stored_text.size() > 0 || !shared_tree || !shifted()) return stored_text;
  std::string printed;
  write_moved_formula(*shared_tree, row_shift, col_shift, printed);
  return SharedText(printed);
}

bool Formula::same_text(const Formula& other) const {
  // The same tree under the same offsets prints the same text. Different trees prove nothing, as
  // two of them may still print alike, so the texts decide below.
  if (shared_tree && shared_tree == other.shared_tree && row_shift == other.row_shift && col_shift == other.col_shift)
    return true;
  if (stored_text.size() > 0 && other.stored_text.size() > 0) return stored_text == other.stored_text;
  return text() == other.text();
}

Formula Formula::from_node(Node tree) {
  Formula f;
  // The text has to be printed before the next line moves the tree away.
  f.stored_text = SharedText(write_formula(tree, false, false));
  f.shared_tree = std::make_shared<const Node>(std::move(tree));
  return f;
}

// Without a tree there is nothing to shift, and the formula comes back unchanged, text included.
Formula Formula::moved(std::int64_t drow, std::int64_t dcol) const {
  if (!shared_tree) return *this;
  // Offsets add up in 64 bits: a row shift of 3 moved by 2 gives 5, and moved by -3 returns to the
  // shared tree itself. The range test below comes before the narrowing to 32 and 16 bits.
  const std::int64_t row = row_shift + drow, col = col_shift + dcol;
  // A reference that left the sheet holds #REF! in this formula for good:
  // moving it further is not moving the shared tree further.
  const bool composable = !shifted() || text().view().find("#REF!") == std::string_view::npos;
  Formula out;
  if (composable && row >= -std::int64_t(kMaxRows) && row <= std::int64_t(kMaxRows) &&
      col >= -std::int64_t(kMaxCols) && col <= std::int64_t(kMaxCols)) {
    // The text is printed when asked for; unmoved, it is the shared tree's.
    if (row == 0 && col == 0) out.stored_text = SharedText(write_formula(*shared_tree, false, false));
    out.shared_tree = shared_tree;
    out.row_shift = std::int32_t(row);
    out.col_shift = std::int16_t(col);
  } else {
    // tree() already applies the present offsets, so only the new distance is added here; the
    // result owns a separate tree with both offsets at 0.
    out = from_node(shift_relative_refs(*tree(), drow, dcol));
  }
  // Both branches start from a fresh Formula, so the marks have to be copied over here.
  out.legacy = legacy;
  out.array = array;
  return out;
}

// Unshifted, this hands out the shared tree itself; otherwise each call builds a new moved copy,
// so a caller that needs it repeatedly should hold on to the result.
std::shared_ptr<const Node> Formula::tree() const {
  if (!shared_tree || !shifted()) return shared_tree;
  return std::make_shared<const Node>(shift_relative_refs(*shared_tree, row_shift, col_shift));
}

}  // namespace tabrix_kern
