/*
 * Turns formula text into a tree, or into a finished, localized error message. The text is
 * tokenized first; a recursive parser then moves one shared cursor over the tokens, joining
 * operators by binding power and choosing operands by the kind of their first token. Routines
 * leave tokens they cannot use to their caller, so leftovers are detected once, at the top. Two
 * limits guard against deep input: the nesting level while parsing and the height of the resulting
 * tree.
 */
#include "tabrix/kern/formula/parser.hpp"

#include <charconv>
#include <cmath>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {
namespace {

constexpr Localized4 kEmpty{"Die Formel ist leer.", "The formula is empty.", "Formül boş.", "Formuła jest pusta."};
constexpr Localized4 kTooManyClose{"Eine Klammer „)“ zu viel.", "One “)” too many.", "Bir “)” fazla.",
                                   "O jeden nawias „)” za dużo."};
constexpr Localized4 kContainsError{"Die Formel enthält einen Fehler.", "The formula contains an error.",
                                    "Formülde bir hata var.", "Formuła zawiera błąd."};
constexpr Localized4 kIncomplete{"Die Formel ist unvollständig.", "The formula is incomplete.", "Formül eksik.",
                                 "Formuła jest niekompletna."};
constexpr Localized4 kMissingClose{"Eine Klammer „)“ fehlt.", "A “)” is missing.", "Bir “)” eksik.",
                                   "Brakuje nawiasu „)”."};
constexpr Localized4 kMissingCloseAfter{"Eine Klammer „)“ fehlt nach {}.", "A “)” is missing after {}.",
                                        "{} sonrasında bir “)” eksik.", "Po {} brakuje nawiasu „)”."};
constexpr Localized4 kMissingBrace{"Eine Klammer „}“ fehlt.", "A “}” is missing.", "Bir “}” eksik.",
                                   "Brakuje nawiasu „}”."};
constexpr Localized4 kUnevenRows{"Alle Zeilen einer Matrix brauchen gleich viele Werte.",
                                 "Every array row needs the same number of values.",
                                 "Bir dizinin tüm satırlarında aynı sayıda değer olmalıdır.",
                                 "Wszystkie wiersze tablicy muszą mieć tyle samo wartości."};
constexpr Localized4 kInvalidRef{"Ungültiger Bezug.", "Invalid reference.", "Geçersiz başvuru.",
                                 "Nieprawidłowe odwołanie."};
constexpr Localized4 kInvalidRowRef{"Ungültiger Zeilenbezug.", "Invalid row reference.",
                                    "Geçersiz satır başvurusu.", "Nieprawidłowe odwołanie do wiersza."};
constexpr Localized4 kTooDeep{"Die Formel ist zu tief verschachtelt.", "The formula is nested too deeply.",
                              "Formül çok derin iç içe geçmiş.", "Formuła jest zbyt głęboko zagnieżdżona."};

using Result = std::expected<Node, std::string>;

std::unexpected<std::string> fail(const Localized4& message) { return std::unexpected(pick_localized(message)); }

class Parser {
 public:
  explicit Parser(TokenCursor& cursor) : c_(cursor) {}

  // Operands, brackets, arguments and array elements all come back through here, so counting here
  // bounds the whole recursion. Operators weaker than min_power are left for the caller.
  Result binary(int min_power) {
    if (++c_.level > kMaxFormulaDepth) return fail(kTooDeep);
    auto result = binary_inner(min_power);
    --c_.level;
    return result;
  }

 private:
  // Every builder records the height of the node it returns in last_height_:
  // left chains such as 1+1+...+1 grow one level per operator without any
  // recursion here, so the bound must look at the tree, not only at the calls.
  Result binary_inner(int min_power) {
    auto first = primary();
    if (!first) return first;
    Node left = std::move(*first);
    // Held in a local because parsing the right operand overwrites last_height_. For 1+1+1 it goes
    // 1, 2, 3, while the nesting level does not pass 2.
    int height = last_height_;
    while (const Token* t = c_.peek()) {
      if (t->kind != TokenKind::Operator) break;
      // Tested before any power is compared, so a percent sign binds to the operand on its left
      // whatever min_power is: -5% is the negation of 5%.
      if (t->text == "%") {
        ++c_.pos;
        left = node::Percent{Box<Node>(std::move(left))};
        if (++height > kMaxFormulaDepth) return fail(kTooDeep);
        continue;
      }
      BinaryOp op = op_of(t->text);
      int power = binary_op_power(op);
      if (power < min_power) break;
      ++c_.pos;
      // Asking for one more than the operator's own power makes equal powers group to the left. In
      // 8-3-2 the right side of the first minus stops at the second, giving (8-3)-2; likewise
      // 2^3^2 is (2^3)^2.
      auto right = binary(power + 1);
      if (!right) return right;
      int right_height = last_height_;
      left = node::Binary{Box<Node>(std::move(left)), Box<Node>(std::move(*right)), op};
      height = 1 + std::max(height, right_height);
      if (height > kMaxFormulaDepth) return fail(kTooDeep);
    }
    last_height_ = height;
    return left;
  }

  // Expects any operator except "%". Text not listed falls through to Ge, so a new operator needs
  // its own line here.
  static BinaryOp op_of(std::string_view text) {
    if (text == "+") return BinaryOp::Add;
    if (text == "-") return BinaryOp::Sub;
    if (text == "*") return BinaryOp::Mul;
    if (text == "/") return BinaryOp::Div;
    if (text == "^") return BinaryOp::Pow;
    if (text == "&") return BinaryOp::Concat;
    if (text == "=") return BinaryOp::Eq;
    if (text == "<>") return BinaryOp::Ne;
    if (text == "<") return BinaryOp::Lt;
    if (text == "<=") return BinaryOp::Le;
    if (text == ">") return BinaryOp::Gt;
    return BinaryOp::Ge;
  }

  // Has no bounds check: callers must already know that a token is there.
  Token next() { return (*c_.tokens)[c_.pos++]; }

  Result leaf(Node n) {
    last_height_ = 1;
    return n;
  }

  // A node whose children's heights are known: one more than the highest.
  Result wrap(Node n, int child_height) {
    last_height_ = child_height + 1;
    if (last_height_ > kMaxFormulaDepth) return fail(kTooDeep);
    return n;
  }

  bool is_number_colon_number(std::size_t ahead) const {
    const Token* a = c_.peek(ahead);
    const Token* b = c_.peek(ahead + 1);
    const Token* d = c_.peek(ahead + 2);
    return a && b && d && a->kind == TokenKind::Number && b->kind == TokenKind::Colon && d->kind == TokenKind::Number;
  }

  Result primary() {
    if (c_.at_end()) return fail(kIncomplete);
    Token t = next();
    switch (t.kind) {
      case TokenKind::Number:
        // A row range such as 3:7 begins with a number, so the colon must be looked for before the
        // 3 is taken as a value. The first number is already consumed, hence the look-ahead from
        // 0.
        if (c_.peek(0) && c_.peek(1) && c_.peek(0)->kind == TokenKind::Colon &&
            c_.peek(1)->kind == TokenKind::Number) {
          ++c_.pos;
          double second = next().number;
          return row_ref(std::nullopt, t.number, false, second, false);
        }
        return leaf(Node::number(t.number));
      case TokenKind::String: return leaf(Node::text(SharedText(t.text)));
      case TokenKind::Error: return leaf(Node::error(t.error));
      case TokenKind::Name: return name(t);
      case TokenKind::QuotedSheet: {
        const Token* bang = c_.peek();
        if (!bang || bang->kind != TokenKind::Bang) return fail(kIncomplete);
        ++c_.pos;
        return after_sheet(SharedText(t.text));
      }
      case TokenKind::Operator:
        // A sign takes in operators of power 55 or more; weaker ones apply to the signed value. A
        // plus leaves no node, so +5 gives the same tree as 5.
        if (t.text == "+") return binary(55);
        if (t.text == "-") {
          auto operand = binary(55);
          if (!operand) return operand;
          int h = last_height_;
          return wrap(node::Neg{Box<Node>(std::move(*operand))}, h);
        }
        return fail(kContainsError);
      case TokenKind::OpenParen: {
        auto inner = binary(0);
        if (!inner) return inner;
        int h = last_height_;
        const Token* close = c_.peek();
        if (!close || close->kind != TokenKind::CloseParen) return fail(kMissingClose);
        ++c_.pos;
        return wrap(node::Paren{Box<Node>(std::move(*inner))}, h);
      }
      case TokenKind::OpenBrace: return array();
      default: return fail(kContainsError);
    }
  }

  // The following token decides first: "(" makes a function and "!" a sheet, so TRUE( and TRUE!
  // are not read as the boolean. The boolean words are tried next, in any letter case, and a
  // reference or plain name last.
  Result name(const Token& t) {
    const Token* after = c_.peek();
    if (after && after->kind == TokenKind::OpenParen) {
      ++c_.pos;
      return call_args(t.text);
    }
    if (after && after->kind == TokenKind::Bang) {
      ++c_.pos;
      return after_sheet(SharedText(t.text));
    }
    std::string upper = upper_full(t.text);
    if (upper == "TRUE" || upper == "WAHR") return leaf(Node::boolean(true));
    if (upper == "FALSE" || upper == "FALSCH") return leaf(Node::boolean(false));
    return reference(t.text, std::nullopt);
  }

  // After "sheet!": a whole-row range or a reference on that sheet.
  Result after_sheet(SharedText sheet) {
    if (is_number_colon_number(0)) {
      double first = next().number;
      ++c_.pos;
      double second = next().number;
      return row_ref(sheet, first, false, second, false);
    }
    const Token* t = c_.peek();
    if (t && t->kind == TokenKind::Name) {
      std::string text = next().text;
      return reference(text, sheet);
    }
    return fail(kIncomplete);
  }

  Result call_args(const std::string& written) {
    std::string canonical = canonical_function_name(written);
    node::Call call{SharedText(canonical), {}};
    // Without this branch the loop below would record one missing argument for a call written as
    // F().
    const Token* t = c_.peek();
    if (t && t->kind == TokenKind::CloseParen) {
      ++c_.pos;
      return leaf(std::move(call));
    }
    int h = 0;
    while (true) {
      t = c_.peek();
      // A separator or ")" where an argument should start stands for an omitted one and is not
      // consumed here. F(1,) gets 1 and a missing argument; F(,) gets two missing ones.
      if (t && (t->kind == TokenKind::Separator || t->kind == TokenKind::CloseParen)) {
        call.args.push_back(Node::missing());
        h = std::max(h, 1);
      } else {
        auto arg = binary(0);
        if (!arg) return arg;
        h = std::max(h, last_height_);
        call.args.push_back(std::move(*arg));
      }
      t = c_.peek();
      if (t && t->kind == TokenKind::Separator) {
        ++c_.pos;
        continue;
      }
      if (t && t->kind == TokenKind::CloseParen) {
        ++c_.pos;
        break;
      }
      return std::unexpected(pick_localized(kMissingCloseAfter, canonical));
    }
    return wrap(std::move(call), h);
  }

  // The first row exists before the loop so that back() is valid. An empty {} fails, because the
  // closing brace is no operand.
  Result array() {
    node::Array arr;
    arr.rows.emplace_back();
    int h = 0;
    while (true) {
      auto element = binary(0);
      if (!element) return element;
      h = std::max(h, last_height_);
      arr.rows.back().push_back(std::move(*element));
      const Token* t = c_.peek();
      if (t && t->kind == TokenKind::Separator) {
        ++c_.pos;
        continue;
      }
      if (t && t->kind == TokenKind::RowSeparator) {
        ++c_.pos;
        arr.rows.emplace_back();
        continue;
      }
      if (t && t->kind == TokenKind::CloseBrace) {
        ++c_.pos;
        break;
      }
      return fail(kMissingBrace);
    }
    for (const auto& row : arr.rows) {
      if (row.size() != arr.rows.front().size()) return fail(kUnevenRows);
    }
    return wrap(std::move(arr), h);
  }

  static std::string shortest_number_text(double x) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    if (ec != std::errc()) return {};
    return std::string(buffer, end);
  }

  static std::string_view strip_dollars(std::string_view text) {
    while (!text.empty() && text.front() == '$') text.remove_prefix(1);
    return text;
  }

  // Tries cells, whole columns and whole rows before settling on a name. The caller has consumed
  // the first token; a range takes two more, the colon and its second end. If the second end does
  // not fit, both stay: A1:foo yields the cell A1, and the leftover colon then fails the whole
  // formula. The sheet is stored in a range's first corner only.
  Result reference(const std::string& first, std::optional<SharedText> sheet) {
    std::optional<std::string> second;
    const Token* colon = c_.peek();
    const Token* after = c_.peek(1);
    if (colon && after && colon->kind == TokenKind::Colon) {
      if (after->kind == TokenKind::Name) second = after->text;
      else if (after->kind == TokenKind::Number) second = shortest_number_text(after->number);
    }
    if (auto a = parse_cell_ref(first)) {
      if (second) {
        if (auto b = parse_cell_ref(*second)) {
          c_.pos += 2;
          RefCorner from{sheet, a->row, a->col, a->row_abs, a->col_abs};
          RefCorner to{std::nullopt, b->row, b->col, b->row_abs, b->col_abs};
          return leaf(node::Range{std::move(from), std::move(to)});
        }
      }
      return leaf(node::CellRef{RefCorner{sheet, a->row, a->col, a->row_abs, a->col_abs}});
    }
    if (second) {
      auto ca = parse_column_letters(strip_dollars(first));
      auto cb = parse_column_letters(strip_dollars(*second));
      // Whole columns run from row 0 to kLastRow with both rows absolute. B:$D gives columns 1 to
      // 3, of which just the second is absolute.
      if (ca && cb) {
        c_.pos += 2;
        RefCorner from{sheet, 0, *ca, true, first.starts_with('$')};
        RefCorner to{std::nullopt, kLastRow, *cb, true, second->starts_with('$')};
        return leaf(node::Range{std::move(from), std::move(to)});
      }
      auto ra = read_decimal(strip_dollars(first));
      auto rb = read_decimal(strip_dollars(*second));
      if (ra && rb) {
        c_.pos += 2;
        return row_ref(sheet, *ra, first.starts_with('$'), *rb, second->starts_with('$'));
      }
    }
    // After a sheet, nothing but a reference will do. Without one the text is kept as a name, and
    // whether that name exists is not decided here.
    if (sheet) return fail(kInvalidRef);
    return leaf(node::Name{SharedText(first)});
  }

  // Accepts whole, 1-based row numbers up to kMaxRows, and checks them before the cast, since
  // converting an out-of-range double to an integer is undefined. 3:7 becomes rows 2 to 6 over all
  // columns; 0:4 and 3:7.5 are rejected.
  Result row_ref(std::optional<SharedText> sheet, double first, bool first_abs, double second, bool second_abs) {
    auto usable = [](double x) { return x >= 1 && x <= double(kMaxRows) && std::floor(x) == x; };
    if (!usable(first) || !usable(second)) return fail(kInvalidRowRef);
    RefCorner from{std::move(sheet), std::uint32_t(first) - 1, 0, first_abs, true};
    RefCorner to{std::nullopt, std::uint32_t(second) - 1, kLastCol, second_abs, true};
    return leaf(node::Range{std::move(from), std::move(to)});
  }

  TokenCursor& c_;
  // Meaningful right after a successful parse; read it before parsing anything else.
  int last_height_ = 1;
};

}  // namespace

// Stops without an error at the first token that cannot continue the expression, so the caller
// must check where the cursor ended.
std::expected<Node, std::string> parse_binary(TokenCursor& cursor, int min_power) {
  Parser parser(cursor);
  return parser.binary(min_power);
}

std::expected<Node, std::string> parse_formula_tree(std::string_view text, bool german_separators) {
  auto tokens = tokenize(text, german_separators);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  if (tokens->empty()) return fail(kEmpty);
  TokenCursor cursor{&*tokens, 0, 0};
  auto tree = parse_binary(cursor, 0);
  if (!tree) return tree;
  // Tokens left after a complete expression are an error: 1) has a bracket too many, while two
  // values in a row get the general message.
  if (!cursor.at_end()) {
    if (cursor.peek()->kind == TokenKind::CloseParen) return fail(kTooManyClose);
    return fail(kContainsError);
  }
  return tree;
}

std::expected<Formula, std::string> parse_formula(std::string_view text, bool german_separators) {
  // Just one sign is dropped. In ==1 the second one reaches the parser as an operator without a
  // left side and fails.
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  auto tree = parse_formula_tree(text, german_separators);
  if (!tree) return std::unexpected(std::move(tree.error()));
  return Formula::from_node(std::move(*tree));
}

std::expected<Formula, std::string> parse_stored_formula(std::string_view text, bool german_separators) {
  return parse_formula(text, german_separators);
}

}  // namespace tabrix_kern
