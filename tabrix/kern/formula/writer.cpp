/*
 * Turns a formula tree back into text by one recursive walk that appends to the caller's string. A
 * single Writer stands behind the write functions: its flags choose the language of names and the
 * separators, its offsets move relative references while printing, without changing the tree, and
 * an optional list records where relative row numbers landed. Separators, doubled quotes and
 * quoted sheet names match what tokenize reads.
 */
#include "tabrix/kern/formula/writer.hpp"

#include <charconv>
#include <cmath>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/function_names.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern {
namespace {

// Initialised by position in the functions below, so adding or reordering fields here changes what
// they set.
struct Writer {
  std::string& out;
  bool german_names;
  bool german_separators;
  // Relative references are printed moved by these, as shift_relative_refs
  // moves them (a reference leaving the sheet prints as #REF!).
  std::int64_t drow = 0;
  std::int64_t dcol = 0;
  // Filled when given: the relative row numbers printed (see RowSpot).
  std::vector<RowSpot>* spots = nullptr;
  // Only ever cleared: one reference that might print in another form on the next row rules out
  // the whole formula.
  bool spots_safe = true;

  // Rows are stored from 0 and printed from 1. Rows with "$" are not recorded, as they stay put
  // when the formula moves. Rows at the edge clear spots_safe because the form itself may change:
  // A$1:A1048575 becomes A:A one row down, which no replaced number can express.
  void row_digits(const RefCorner& c) {
    const std::size_t at = out.size();
    out += std::to_string(std::uint64_t(c.row) + 1);
    if (!spots || c.row_abs) return;
    // The next row must print the same way: not the first or last row.
    if (c.row == 0 || c.row + 1 >= kLastRow) spots_safe = false;
    spots->push_back(RowSpot{std::uint32_t(at), std::uint32_t(out.size() - at), c.row + 1});
  }

  void cell_ref(const RefCorner& c) {
    if (c.col_abs) out.push_back('$');
    append_column_letters(out, c.col);
    if (c.row_abs) out.push_back('$');
    row_digits(c);
  }

  // Signed 64-bit sums let a move above the first row show as negative instead of wrapping. Both
  // coordinates are checked before either is stored, so c is unchanged on false.
  bool move(RefCorner& c) const {
    std::int64_t r = std::int64_t(c.row) + (c.row_abs ? 0 : drow);
    std::int64_t k = std::int64_t(c.col) + (c.col_abs ? 0 : dcol);
    if (r < 0 || r > std::int64_t(kLastRow) || k < 0 || k > std::int64_t(kLastCol)) return false;
    c.row = std::uint32_t(r);
    c.col = std::uint32_t(k);
    return true;
  }

  void write(const Node& n, int depth) {
    if (depth > kMaxFormulaDepth) {
      // Parsed trees never get here; a tree built by hand that does is cut off
      // rather than allowed to exhaust the stack.
      out += error_name(ErrorCode::Num, german_names);
      return;
    }
    switch (n.kind()) {
      case NodeKind::Number: out += number_literal_text(n.as<node::Number>()->value, german_separators); break;
      case NodeKind::Text: {
        out.push_back('"');
        for (char ch : n.as<node::Text>()->text.view()) {
          if (ch == '"') out.push_back('"');
          out.push_back(ch);
        }
        out.push_back('"');
        break;
      }
      case NodeKind::Bool: out += bool_name(n.as<node::Bool>()->value, german_names); break;
      case NodeKind::Error: out += error_name(n.as<node::Error>()->code, german_names); break;
      case NodeKind::CellRef: {
        const auto& at = n.as<node::CellRef>()->at;
        if (drow != 0 || dcol != 0) {
          RefCorner moved = at;
          // Tried before anything is printed, so a reference that leaves the sheet loses its sheet
          // prefix too: A1 with drow -1 prints just the error name.
          if (!move(moved)) {
            spots_safe = false;
            out += error_name(ErrorCode::Ref, german_names);
            break;
          }
          write_sheet_prefix(moved, out);
          cell_ref(moved);
          break;
        }
        write_sheet_prefix(at, out);
        cell_ref(at);
        break;
      }
      case NodeKind::Range: {
        const auto& range = *n.as<node::Range>();
        if (drow != 0 || dcol != 0) {
          node::Range moved = range;
          if (is_whole_column_range(range)) {
            // Pins the rows so that A:A moved down by 3 stays A:A; otherwise its last row would
            // leave the sheet and the range would print as an error. Its columns still move.
            moved.from.row_abs = moved.to.row_abs = true;
          } else if (is_whole_row_range(range)) {
            moved.from.col_abs = moved.to.col_abs = true;
          }
          if (!move(moved.from) || !move(moved.to)) {
            spots_safe = false;
            out += error_name(ErrorCode::Ref, german_names);
            break;
          }
          write_range(moved);
          break;
        }
        write_range(range);
        break;
      }
      case NodeKind::Name: out += n.as<node::Name>()->text.view(); break;
      case NodeKind::Call: {
        const auto* call = n.as<node::Call>();
        if (german_names) out += german_function_name(call->name.view());
        else out += call->name.view();
        out.push_back('(');
        bool first = true;
        for (const auto& arg : call->args) {
          if (!first) out.push_back(german_separators ? ';' : ',');
          first = false;
          write(arg, depth + 1);
        }
        out.push_back(')');
        break;
      }
      case NodeKind::Neg:
        out.push_back('-');
        write(*n.as<node::Neg>()->operand, depth + 1);
        break;
      case NodeKind::Percent:
        write(*n.as<node::Percent>()->operand, depth + 1);
        out.push_back('%');
        break;
      case NodeKind::Binary: {
        const auto* b = n.as<node::Binary>();
        // No parentheses are added for precedence; they come only from Paren nodes. A tree with a
        // sum placed directly under a product prints as 1+2*3, so whoever builds it must add the
        // Paren.
        write(*b->left, depth + 1);
        out += binary_op_text(b->op);
        write(*b->right, depth + 1);
        break;
      }
      case NodeKind::Paren:
        out.push_back('(');
        write(*n.as<node::Paren>()->inner, depth + 1);
        out.push_back(')');
        break;
      case NodeKind::Array: {
        out.push_back('{');
        bool first_row = true;
        for (const auto& row : n.as<node::Array>()->rows) {
          if (!first_row) out.push_back(';');
          first_row = false;
          bool first = true;
          for (const auto& e : row) {
            // With german_separators "," is the decimal mark, so cells within a row are parted by
            // "."; rows use ";" in both forms.
            if (!first) out.push_back(german_separators ? '.' : ',');
            first = false;
            write(e, depth + 1);
          }
        }
        out.push_back('}');
        break;
      }
      case NodeKind::Missing: break;
    }
  }

  void write_range(const node::Range& r) {
    write_sheet_prefix(r.from, out);
    // Judged on the corners after any move. Columns win when a range covers the whole sheet, and
    // the short form drops the "$" of the axis it leaves out.
    const bool whole_columns = r.from.row == 0 && r.to.row == kLastRow;
    const bool whole_rows = !whole_columns && r.from.col == 0 && r.to.col == kLastCol;
    // Printed whole from relative corners: a move may change the form.
    if ((whole_columns && !(r.from.row_abs && r.to.row_abs)) || whole_rows) spots_safe = false;
    if (whole_columns) {
      if (r.from.col_abs) out.push_back('$');
      append_column_letters(out, r.from.col);
      out.push_back(':');
      if (r.to.col_abs) out.push_back('$');
      append_column_letters(out, r.to.col);
    } else if (whole_rows) {
      if (r.from.row_abs) out.push_back('$');
      // Bypasses row_digits, so no spot is recorded; spots_safe is already false for this form.
      out += std::to_string(std::uint64_t(r.from.row) + 1);
      out.push_back(':');
      if (r.to.row_abs) out.push_back('$');
      out += std::to_string(std::uint64_t(r.to.row) + 1);
    } else {
      cell_ref(r.from);
      out.push_back(':');
      cell_ref(r.to);
    }
  }
};

}  // namespace

void write_formula(const Node& tree, std::string& out, bool german_names, bool german_separators) {
  Writer{out, german_names, german_separators}.write(tree, 1);
}

void write_moved_formula(const Node& tree, std::int64_t drow, std::int64_t dcol, std::string& out) {
  Writer{out, false, false, drow, dcol}.write(tree, 1);
}

// The text is complete even when this returns false, but the spots then must not be used to derive
// the next row's text.
bool write_moved_formula_spots(const Node& tree, std::int64_t drow, std::int64_t dcol, std::string& out,
                               std::vector<RowSpot>& spots) {
  spots.clear();
  const std::size_t start = out.size();
  Writer w{out, false, false, drow, dcol, &spots};
  w.write(tree, 1);
  // Positions were taken in out, which may already hold other text. With "=" there first, the 5 of
  // A5 is recorded at 2 and becomes 1, counted from the formula's own start.
  for (RowSpot& s : spots) s.at -= std::uint32_t(start);
  return w.spots_safe;
}

std::string write_formula(const Node& tree, bool german_names, bool german_separators) {
  std::string out;
  write_formula(tree, out, german_names, german_separators);
  return out;
}

std::string formula_text(const Formula& formula, bool german_names, bool german_separators) {
  std::string out = "=";
  if (!german_names && !german_separators) {
    out += formula.text().view();
  } else if (auto tree = formula.tree()) {
    write_formula(*tree, out, german_names, german_separators);
  }
  return out;
}

std::string number_literal_text(double x, bool decimal_comma) {
  if (std::isnan(x)) return std::string(error_name(ErrorCode::Num, false));
  // 1E+309 lies beyond the range of a double, so read_decimal turns it back into infinity.
  if (std::isinf(x)) return x > 0 ? "1E+309" : "-1E+309";
  // Without this, zero would count as below 1e-9 and print as 0E+0; -0 ends up here too and loses
  // its sign.
  if (x == 0) return "0";
  char buffer[64];
  std::string out;
  double magnitude = std::fabs(x);
  // 1e15 prints as 1E+15 and 2.5e-10 as 2.5E-10, while 1e-9 itself still prints as 0.000000001.
  // The bounds also keep the fixed form well inside the buffer and whole numbers within int64.
  if (magnitude >= 1e15 || magnitude < 1e-9) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    std::string_view s(buffer, std::size_t(end - buffer));
    auto e = s.find('e');
    out.assign(s.substr(0, e));
    out.push_back('E');
    std::string_view exponent = s.substr(e + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
      sign = exponent.front();
      exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out.push_back(sign);
    out += exponent;
  } else if (x == std::trunc(x)) {
    // Whole numbers below 1e15 are exact: their digits are the shortest form.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(x));
    return std::string(buffer, end);
  } else {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
    out.assign(buffer, end);
  }
  if (decimal_comma) {
    for (char& ch : out) {
      if (ch == '.') ch = ',';
    }
  }
  return out;
}

std::string quote_sheet_name(std::string_view name) {
  bool plain = !name.empty();
  if (plain) {
    char first = name.front();
    // tokenize would read a leading digit as a number, and no name token starts with ".", so both
    // need quotes.
    if ((first >= '0' && first <= '9') || first == '.') plain = false;
  }
  for (std::size_t i = 0, len = 0; plain && i < name.size(); i += len) {
    char32_t c = decode_utf8(name, i, len);
    if (!(is_letter_or_digit(c) || c == '.' || c == '_')) plain = false;
  }
  // A sheet called AB12 has only plain characters but would read as a cell, so it is quoted as
  // well.
  if (plain && parse_cell_ref(name)) plain = false;
  if (plain) return std::string(name);
  std::string out = "'";
  for (char ch : name) {
    if (ch == '\'') out.push_back('\'');
    out.push_back(ch);
  }
  out.push_back('\'');
  return out;
}

// Built-in names lose their file prefixes: _xlfn._xlws.SORT becomes SORT if that is built in. An
// unknown name after _xlfn. comes back exactly as written, case and prefix included. Other names
// turn English where a German one matches, else just upper case.
std::string canonical_function_name(std::string_view written) {
  std::string upper = upper_full(written);
  if (upper.starts_with("_XLFN.")) {
    std::string_view rest = std::string_view(upper).substr(6);
    if (rest.size() >= 6 && rest.starts_with("_XLWS.")) rest.remove_prefix(6);
    if (is_builtin_function(rest)) return std::string(rest);
    return std::string(written);
  }
  if (auto english = german_to_english(upper)) return std::string(*english);
  return upper;
}

std::string german_function_name(std::string_view canonical) {
  if (auto german = english_to_german(canonical)) return std::string(*german);
  return std::string(canonical);
}

void write_sheet_prefix(const RefCorner& corner, std::string& out) {
  if (!corner.sheet) return;
  out += quote_sheet_name(corner.sheet->view());
  out.push_back('!');
}

}  // namespace tabrix_kern
