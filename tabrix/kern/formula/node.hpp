#pragma once
// The formula tree. A stored formula is its canonical text and its tree, both
// shared and immutable, so copying cells or whole workbooks copies two
// references. Rewrites build new trees.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tabrix/kern/base/shared_text.hpp"
#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern {

// Formulas come from files and from users: every recursive walk over a tree
// (parsing, printing, rewriting, evaluating) stops at this many levels. The
// parser refuses deeper input, so trees it makes are always within it.
inline constexpr int kMaxFormulaDepth = 512;

// One end of a reference. An absent sheet means the formula's own sheet; a
// Range carries its sheet on `from` only.
struct RefCorner {
  std::optional<SharedText> sheet;
  std::uint32_t row = 0;  // zero-based, 0 to 1,048,575
  std::uint32_t col = 0;  // zero-based, 0 to 16,383
  bool row_abs = false;   // written with "$" before the row
  bool col_abs = false;   // written with "$" before the column
  friend bool operator==(const RefCorner&, const RefCorner&) = default;
};

enum class BinaryOp : std::uint8_t { Add = 0, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge };
std::string_view binary_op_text(BinaryOp op);
int binary_op_power(BinaryOp op);

// An owned child with value semantics (copies are deep).
template <class T>
class Box {
 public:
  Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  const T& operator*() const { return *ptr_; }
  const T* operator->() const { return ptr_.get(); }
  T& operator*() { return *ptr_; }
  T* operator->() { return ptr_.get(); }

 private:
  std::unique_ptr<T> ptr_;
};

struct Node;

namespace node {
struct Number { double value = 0; };
struct Text { SharedText text; };
struct Bool { bool value = false; };
struct Error { ErrorCode code = ErrorCode::Value; };
struct CellRef { RefCorner at; };
struct Range { RefCorner from; RefCorner to; };
struct Name { SharedText text; };
struct Call { SharedText name; std::vector<Node> args; };
struct Neg { Box<Node> operand; };
struct Percent { Box<Node> operand; };
struct Binary { Box<Node> left; Box<Node> right; BinaryOp op; };
struct Paren { Box<Node> inner; };
struct Array { std::vector<std::vector<Node>> rows; };
struct Missing { };
}  // namespace node

// The kinds in the order of their numbers.
enum class NodeKind : std::uint8_t {
  Number = 0, Text, Bool, Error, CellRef, Range, Name, Call, Neg, Percent, Binary, Paren, Array, Missing
};

struct Node {
  using Variant = std::variant<node::Number, node::Text, node::Bool, node::Error, node::CellRef, node::Range,
                               node::Name, node::Call, node::Neg, node::Percent, node::Binary, node::Paren,
                               node::Array, node::Missing>;
  Variant v;

  Node() : v(node::Missing{}) {}
  Node(node::Number x) : v(std::move(x)) {}
  Node(node::Text x) : v(std::move(x)) {}
  Node(node::Bool x) : v(std::move(x)) {}
  Node(node::Error x) : v(std::move(x)) {}
  Node(node::CellRef x) : v(std::move(x)) {}
  Node(node::Range x) : v(std::move(x)) {}
  Node(node::Name x) : v(std::move(x)) {}
  Node(node::Call x) : v(std::move(x)) {}
  Node(node::Neg x) : v(std::move(x)) {}
  Node(node::Percent x) : v(std::move(x)) {}
  Node(node::Binary x) : v(std::move(x)) {}
  Node(node::Paren x) : v(std::move(x)) {}
  Node(node::Array x) : v(std::move(x)) {}
  Node(node::Missing x) : v(std::move(x)) {}

  NodeKind kind() const { return static_cast<NodeKind>(v.index()); }
  template <class T> const T* as() const { return std::get_if<T>(&v); }
  template <class T> T* as() { return std::get_if<T>(&v); }
  // Structural equality (numbers by ==, texts by bytes).
  friend bool operator==(const Node& a, const Node& b);

  static Node number(double x) { return node::Number{x}; }
  static Node text(SharedText t) { return node::Text{std::move(t)}; }
  static Node boolean(bool b) { return node::Bool{b}; }
  static Node error(ErrorCode e) { return node::Error{e}; }
  static Node missing() { return node::Missing{}; }
};

// A whole-column range spans every row; a whole-row range every column.
bool is_whole_column_range(const node::Range& range);
bool is_whole_row_range(const node::Range& range);

// How a file marked a formula as an array formula, kept so that a save marks
// it the same way.
struct ArrayMark {
  // A legacy array formula fills rows × cols cells from its own with its
  // result, over the area its file gave it (0: it is none).
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  // Marked as a dynamic array, whatever the size of its result.
  bool dynamic = false;
  bool fills_area() const { return rows != 0 && cols != 0; }
  friend bool operator==(const ArrayMark&, const ArrayMark&) = default;
};

// The record stored in a formula cell: canonical text (without "=") and tree.
struct Formula {
  // The canonical text as stored; null for a formula moved from a shared
  // tree (a run copied down, a file's shared formula), whose text is printed
  // when asked for: a column of them keeps one text instead of one each.
  SharedText stored_text;
  // The canonical text.
  SharedText text() const;
  // Whether both texts are the same, printing neither where the trees and
  // offsets already say so.
  bool same_text(const Formula& other) const;
  // The tree, possibly shared by the formulas of a run (a column copied down,
  // a file's shared formula) that differ only by relative offsets: this
  // formula's own tree is it with every relative reference moved by
  // (row_shift, col_shift), as shift_relative_refs moves it. Evaluation reads
  // the shared tree with the offsets; everything else asks tree().
  std::shared_ptr<const Node> shared_tree;
  std::int32_t row_shift = 0;
  std::int16_t col_shift = 0;
  // The meaning spreadsheets had before dynamic arrays, kept for formulas
  // read from files that do not mark them as dynamic: a range where one
  // value is taken meets the formula's row or column, and an array result
  // shows its first element instead of spilling.
  bool legacy = false;
  ArrayMark array;

  bool has_tree() const { return shared_tree != nullptr; }
  bool shifted() const { return row_shift != 0 || col_shift != 0; }
  // The formula's own tree (the shared one, or a moved copy of it); null
  // when there is none.
  std::shared_ptr<const Node> tree() const;
  // This formula with its tree moved as shift_relative_refs moves it,
  // sharing the tree where that gives the same formula; keeps `legacy` and
  // `array`.
  Formula moved(std::int64_t drow, std::int64_t dcol) const;
  // The text is the canonical print of the tree.
  static Formula from_node(Node tree);
};

}  // namespace tabrix_kern
