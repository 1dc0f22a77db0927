// Values as text (ARRAYTOTEXT, ENCODEURL, ASC/JIS/DBCS), what the workbook
// tells about cells and sheets (CELL, INFO, SHEET, SHEETS, FORMULATEXT,
// AREAS), and the byte-text names, which count characters like their
// character counterparts. Nothing here reads files or the environment.

#include <cstdio>
#include <string>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_kern::functions {
namespace {

// A position past the end and an argument left blank between separators both count as absent, so
// callers may ask about an optional argument without testing the size first.
bool present(std::span<const Node> args, std::size_t i) { return i < args.size() && args[i].kind() != NodeKind::Missing; }
Value text_value(std::string s) { return Value::text(SharedText(std::move(s))); }

// 0 concise, 1 strict; absent and empty 0.
std::expected<int, ErrorCode> format_mode(const Value& v) {
  // Tested before read_number, so an empty value gives mode 0 without going through number
  // conversion.
  if (v.is_empty()) return 0;
  auto n = read_number(v);
  if (!n) return std::unexpected(n.error());
  std::int64_t mode = to_int64(*n);
  if (mode != 0 && mode != 1) return std::unexpected(ErrorCode::Value);
  return int(mode);
}

// Both arguments are evaluated before the mode is judged, and a bad mode then wins over any text.
// Mode 0 joins the values here; mode 1 hands the whole array to the formula writer.
Operand fn_arraytotext(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr array = to_array(ctx, evaluate(ctx, args[0]));
  // An absent mode becomes an empty Value, which format_mode reads as 0.
  auto mode = format_mode(present(args, 1) ? to_scalar(ctx, evaluate(ctx, args[1])) : Value());
  if (!mode) return error_operand(mode.error());
  const UiLanguage language = ui_language();
  if (*mode == 0) {
    std::string out;
    const char* separator = language == UiLanguage::English ? ", " : "; ";
    for (std::size_t i = 0; i < array->values.size(); ++i) {
      // The separator goes in front of each value except the first, so a single value gets none
      // and three values in English read "a, b, c". Error values are written out like the rest and
      // don't end the function.
      if (i) out += separator;
      out += value_to_text(array->values[i]).view();
    }
    return text_value(std::move(out));
  }
  // Wrapping the rows in an array constant node lets write_formula produce the strict text, so no
  // formula syntax is built here.
  Node constant(node::Array{arraytotext_rows(*array)});
  // The two flags are independent: German sets both, English neither, Turkish and Polish just the
  // second. fn_formulatext passes the same pair, so the two must change together.
  return text_value(write_formula(constant, language == UiLanguage::German, language != UiLanguage::English));
}

// Works byte by byte, so a character stored as several bytes gives several escapes: the bytes C3
// A4 become "%C3%A4", and a space becomes "%20".
std::expected<Value, ErrorCode> encodeurl_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  std::string out;
  // The unsigned type matters: a byte from 80 hex up held in a signed char would turn negative,
  // and its conversion to unsigned would print eight hex digits.
  for (unsigned char b : text->view()) {
    // Spelled out as ASCII ranges, so the C locale has no say in which bytes stay unescaped.
    bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
                b == '_' || b == '~';
    if (keep) {
      out += char(b);
    } else {
      // Room for the percent sign, two hex digits and the terminating null.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", unsigned(b));
      out += buf;
    }
  }
  return text_value(std::move(out));
}

Operand fn_encodeurl(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult { return encodeurl_rule(v); });
}

// No width conversion: the text comes back as it is.
Operand fn_asc(EvalContext& ctx, std::span<const Node> args) {
  // text_arg still runs, so the result is a text value even when the argument was of another kind,
  // and a failed conversion returns its error.
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    auto text = text_arg(v[0]);
    if (!text) return std::unexpected(text.error());
    return Value::text(*text);
  });
}

// Gives the short code for CELL("format"). With two decimals, "#,##0.00" gives ",2" and "0.00"
// gives "F2". The Number case reads through view, so it relies on number_format_kind not answering
// Number when there is no format code.
std::string cell_format_code(const std::optional<SharedText>& code) {
  std::optional<std::string_view> view;
  if (code) view = code->view();
  const std::string d = std::to_string(number_format_decimals(view));
  switch (number_format_kind(view)) {
    case NumberFormatKind::Number: return (view->find(',') != std::string_view::npos ? "," : "F") + d;
    case NumberFormatKind::Currency: return "C" + d;
    case NumberFormatKind::Percent: return "P" + d;
    case NumberFormatKind::Scientific: return "S" + d;
    case NumberFormatKind::Date:
    case NumberFormatKind::DateTime: return "D4";
    case NumberFormatKind::Time: return "D9";
    default: return "G";
  }
}

// The info text is read first and its error wins. Next the cell is settled, then the type is
// matched; an unknown type falls through to #VALUE! at the end.
Operand fn_cell(EvalContext& ctx, std::span<const Node> args) {
  auto info = eval_text(ctx, args[0]);
  if (!info) return error_operand(info.error());
  const std::string type = lower_full(info->view());
  // Without a second argument the answer is about the cell that holds the formula.
  CellKey cell = ctx.calling_cell();
  if (present(args, 1)) {
    Operand operand = evaluate(ctx, args[1]);
    const RefOperand* ref = operand.ref();
    if (!ref) return error_operand(ErrorCode::Value);
    // A larger area is represented by its top left cell, so B2:D9 answers for B2.
    cell = CellKey{ref->sheet, ref->area.r0, ref->area.c0};
  }
  // Must come before the sheet is indexed below, since a reference can carry a sheet number the
  // workbook doesn't have.
  if (cell.sheet >= ctx.workbook.sheets.size()) return error_operand(ErrorCode::Ref);
  const Sheet& sheet = ctx.workbook.sheets[cell.sheet];
  Value value = ctx.cell_value(cell.sheet, cell.row, cell.col);
  // English and German names are accepted whatever the interface language. The input is already
  // lowercased, so a new name has to be written in lower case here.
  auto is = [&](std::string_view en, std::string_view de) { return type == en || type == de; };
  if (is("address", "adresse")) {
    std::string out;
    // The sheet name is put in front just for a cell outside the current sheet.
    if (cell.sheet != ctx.current.sheet) out = quote_sheet_name(sheet.name) + "!";
    // Rows and columns count from 0 internally: row 4, column 1 gives "$B$5".
    out += "$" + column_letters(cell.col) + "$" + std::to_string(cell.row + 1);
    return text_value(std::move(out));
  }
  if (is("col", "spalte")) return Value::number(double(cell.col) + 1);
  if (is("row", "zeile")) return Value::number(double(cell.row) + 1);
  if (is("color", "farbe") || is("parentheses", "klammern")) return Value::number(0);
  if (is("contents", "inhalt")) return value;
  if (is("filename", "dateiname")) return text_value("");
  if (type == "format") return text_value(cell_format_code(sheet.style_at(cell.row, cell.col).number_format));
  // Derived from the kind of the value, not from anything stored about how the cell was typed.
  if (is("prefix", "präfix")) return text_value(value.kind() == ValueKind::Text ? "'" : "");
  if (is("protect", "schutz")) return Value::number(1);
  // Empty gives "b" and text "l"; numbers, booleans and errors share "v".
  if (is("type", "typ"))
    return text_value(value.is_empty() ? "b" : value.kind() == ValueKind::Text ? "l" : "v");
  return error_operand(ErrorCode::Value);
}

Operand fn_info(EvalContext& ctx, std::span<const Node> args) {
  auto info = eval_text(ctx, args[0]);
  if (!info) return error_operand(info.error());
  const std::string type = lower_full(info->view());
  // Same matching as in fn_cell: either language's name, in lower case.
  auto is = [&](std::string_view en, std::string_view de) { return type == en || type == de; };
  if (is("directory", "verzeichnis")) return text_value("");
  if (is("numfile", "dateienanzahl")) return Value::number(double(ctx.workbook.sheets.size()));
  if (is("origin", "ursprung")) return text_value("$A:$A$1");
  if (is("osversion", "betriebssystem")) return text_value("Tabrix");
  if (is("recalc", "neuberechnung")) {
    switch (ui_language()) {
      case UiLanguage::English: return text_value("Automatic");
      case UiLanguage::Turkish: return text_value("Otomatik");
      case UiLanguage::Polish: return text_value("Automatyczne");
      // German leaves the switch for the return below it, which also gives the function a result
      // for a value outside the listed languages.
      case UiLanguage::German: break;
    }
    return text_value("Automatisch");
  }
  if (is("release", "version")) return text_value("16.0");
  if (type == "system") return text_value("pcdos");
  return error_operand(ErrorCode::Value);
}

// A reference is tested before the operand is reduced to a scalar, because the reduction would
// lose the sheet number. SHEET(A1) therefore answers with the sheet of A1 even if that cell holds
// a sheet name.
Operand fn_sheet(EvalContext& ctx, std::span<const Node> args) {
  if (!present(args, 0)) return Value::number(double(ctx.current.sheet) + 1);
  Operand operand = evaluate(ctx, args[0]);
  if (const RefOperand* ref = operand.ref()) return Value::number(double(ref->sheet) + 1);
  Value v = to_scalar(ctx, operand);
  // An error argument passes through unchanged; other values that aren't text give #VALUE!, and a
  // text naming no sheet gives #N/A.
  if (v.is_error()) return v;
  if (v.kind() != ValueKind::Text) return error_operand(ErrorCode::Value);
  auto index = sheet_index_by_name(ctx, v.as_text());
  if (!index) return error_operand(ErrorCode::NA);
  return Value::number(double(*index) + 1);
}

Operand fn_sheets(EvalContext& ctx, std::span<const Node> args) {
  if (!present(args, 0)) return Value::number(double(ctx.workbook.sheets.size()));
  Operand operand = evaluate(ctx, args[0]);
  // A RefOperand carries one sheet number, so any reference spans one sheet.
  return operand.ref() ? Value::number(1) : error_operand(ErrorCode::Value);
}

Operand fn_formulatext(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = evaluate(ctx, args[0]);
  const RefOperand* ref = operand.ref();
  // The sheet number is checked before it is used as an index on the next line.
  if (!ref || ref->sheet >= ctx.workbook.sheets.size()) return error_operand(ErrorCode::NA);
  // Reads the stored content of the top left cell, not its value. A constant or an empty cell has
  // no formula and ends in #N/A.
  const Formula* formula = ctx.workbook.sheets[ref->sheet].content_at(ref->area.r0, ref->area.c0).formula();
  if (!formula) return error_operand(ErrorCode::NA);
  const UiLanguage language = ui_language();
  return text_value(formula_text(*formula, language == UiLanguage::German, language != UiLanguage::English));
}

Operand fn_areas(EvalContext& ctx, std::span<const Node> args) {
  // A RefOperand holds one rectangle, so the count for a reference is 1.
  return evaluate(ctx, args[0]).ref() ? Value::number(1) : error_operand(ErrorCode::Value);
}

// The byte-text names call their character counterparts.
template <const char* Counterpart>
Operand fn_bytes(EvalContext& ctx, std::span<const Node> args) {
  // Looked up by name at each call, so this table needs no access to the other handlers. The
  // arguments are passed on unevaluated, and LENB thus counts exactly as LEN does.
  const FunctionEntry* entry = function_by_name(Counterpart);
  if (!entry || !entry->handler) return error_operand(ErrorCode::Name);
  return entry->handler(ctx, args);
}

// Named arrays, because a string literal can't be a template argument for fn_bytes.
constexpr char kFind[] = "FIND";
constexpr char kSearch[] = "SEARCH";
constexpr char kLeft[] = "LEFT";
constexpr char kRight[] = "RIGHT";
constexpr char kMid[] = "MID";
constexpr char kLen[] = "LEN";
constexpr char kReplace[] = "REPLACE";

constexpr Binding kHandlers[] = {
    {"ARRAYTOTEXT", fn_arraytotext}, {"ENCODEURL", fn_encodeurl},   {"ASC", fn_asc},
    {"JIS", fn_asc},                 {"DBCS", fn_asc},              {"CELL", fn_cell},
    {"INFO", fn_info},               {"SHEET", fn_sheet},           {"SHEETS", fn_sheets},
    {"FORMULATEXT", fn_formulatext}, {"AREAS", fn_areas},           {"FINDB", fn_bytes<kFind>},
    {"SEARCHB", fn_bytes<kSearch>},  {"LEFTB", fn_bytes<kLeft>},    {"RIGHTB", fn_bytes<kRight>},
    {"MIDB", fn_bytes<kMid>},        {"LENB", fn_bytes<kLen>},      {"REPLACEB", fn_bytes<kReplace>},
};

}  // namespace

// The span views a constant with static lifetime, so it stays valid and callers own nothing.
std::span<const Binding> conversion_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
