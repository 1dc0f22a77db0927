/*
 * Runs one named spreadsheet tool call with JSON arguments against the open document and returns
 * either a German answer text or a German error text. A call enters through run_tool_in_german,
 * which sets the interface language, then ai_execute_tool, then dispatch, which resolves the
 * target sheet and picks the handler by name. Most handlers check the arguments, rewrite them into
 * a normalised copy and hand that to run_ai_edit, while reading cells, writing cells and dropdown
 * lists are carried out here. Rows and columns are zero-based inside and become one-based only in
 * texts and in the arguments passed on. Handlers return their errors before they touch the
 * document, so a call refused here leaves the workbook as it was.
 */
#include "tabrix/cloud/tool_executor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/platform/json.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/cloud/workbook_context.hpp"
#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/code_convert.hpp"
#include "tabrix/kern/tools/find_replace.hpp"
#include "tabrix/kern/workbook/area_values.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_cloud {

using Json = nlohmann::json;
using tabrix_app::SheetApp;
using tabrix_app::SheetDoc;
using tabrix_kern::Area;

namespace {

// Both limits are zero-based and inclusive: row 1,048,576 has index 1,048,575, and column XFD, the
// 16,384th, has index 16,383. Where a one-based number is compared, one is added first.
constexpr std::uint32_t kLastRow = 1'048'575;
constexpr std::uint32_t kLastCol = 16'383;

std::string fmt1(std::string_view text, const std::string& arg) { return tabrix_app::fill_placeholders(text, {arg}); }

// A missing key and an empty string look the same to callers, so each of them decides whether that
// means a default or an error.
std::string ai_text_arg(const Json& a, const char* key) { return platform::json::string_member(a, key).value_or(""); }

// Without a "blatt" text the active sheet is used. A name that no sheet carries is an error rather
// than a fallback, so that an edit does not land on a different sheet from the one asked for.
std::expected<std::size_t, std::string> ai_sheet_arg(const SheetDoc& doc, const Json& a) {
  const std::string name = ai_text_arg(a, "blatt");
  if (name.empty()) return doc.active_sheet;
  if (auto i = doc.workbook.sheet_index_by_name(name)) return *i;
  return std::unexpected(fmt1("Es gibt kein Blatt „{}“.", name));
}

// Handlers rely on this check: an area it returns ends within the sheet. The error text names the
// argument key, not the text that failed to parse.
std::expected<Area, std::string> ai_range_arg(const Json& a) {
  auto area = tabrix_kern::parse_area(ai_text_arg(a, "bereich"));
  if (!area || area->r1 > kLastRow || area->c1 > kLastCol) return std::unexpected(fmt1("„{}“ ist kein Bereich wie A1:C9.", "bereich"));
  return *area;
}

// Unicode scalar values of UTF-8 text (continuation bytes not counted).
std::size_t scalar_count(std::string_view s) {
  // UTF-8 continuation bytes have the bit pattern 10xxxxxx, so masking with 0xC0 gives 0x80 for
  // them. "Grün" has five bytes, one of them a continuation byte, and counts as 4.
  return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool has_blank(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// A table or defined name: not empty, no blank, not a cell address.
std::optional<std::string> name_fault(std::string_view name) {
  // The empty case must come first because front() below needs at least one character. The result
  // is inverted compared with a validity test: a text is the reason for refusal, nullopt means the
  // name may be used.
  if (name.empty()) return "Der Name fehlt.";
  if (has_blank(name)) return fmt1("Der Name „{}“ darf keine Leerzeichen enthalten.", std::string(name));
  const unsigned char first = static_cast<unsigned char>(name.front());
  // "B2" is refused as a cell address, "1.Quartal" for its leading digit and "Umsatz-2024" for the
  // hyphen, which would read as a minus in a formula. "Umsatz_2024" passes.
  if (tabrix_kern::parse_cell_ref(name) || std::isdigit(first) || name.find_first_of("!:;,()=+-*/&\"'<>[]{}") != std::string_view::npos)
    return fmt1("„{}“ ist als Name nicht erlaubt.", std::string(name));
  return std::nullopt;
}

// All four bounds are inclusive, so areas that share a single cell count as overlapping. For A1:B2
// and B2:C3 the tests are 0 <= 2, 1 <= 1, 0 <= 2 and 1 <= 1, which gives true.
bool intersects(const Area& a, const Area& b) { return a.r0 <= b.r1 && b.r0 <= a.r1 && a.c0 <= b.c1 && b.c0 <= a.c1; }

// "#1E5E34", "1E5E34", "##1E5E34" → "#1E5E34"; a pair that is not hex reads
// as 00; any other length gives "" (removes the colour).
std::string normal_colour(std::string_view s) {
  while (s.starts_with("#")) s.remove_prefix(1);
  if (s.size() != 6) return "";
  auto digit = [](char c) -> int {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  static const char* hex = "0123456789ABCDEF";
  std::string out = "#";
  for (int i = 0; i < 6; i += 2) {
    const int hi = digit(s[i]), lo = digit(s[i + 1]);
    // Either digit being invalid zeroes the whole pair, not just its half: "1G5E34" becomes
    // "#005E34". Lower-case input comes out in upper case because the digits are rebuilt from the
    // table.
    const int byte = hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
    out += hex[byte >> 4];
    out += hex[byte & 15];
  }
  return out;
}

// Reading lists about 2,000 cells of the first 61 columns: the cells that
// hold a value, walked as they are stored, so that a whole column or the
// whole sheet costs what it holds and reaches its later rows. What is left
// out is said at the end, with the cell to read on from.
constexpr std::size_t kReadCells = 2000;
constexpr std::uint32_t kReadColumns = 61;

// Reads through the stored results and changes nothing in the document. Each listed cell takes one
// line with its address and displayed text, followed by the formula in brackets if it has one.
ToolAnswer bereich_lesen(const SheetDoc& doc, std::size_t sheet, const Json& a, const tabrix_kern::RecalcResult& results) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  // For C1:CZ10, c0 is 2 and c1 is 103, so the last column read is 62, which is BK. Values further
  // right are then reported as continuing from BL1.
  const std::uint32_t last_col = std::uint32_t(std::min<std::uint64_t>(area->c1, std::uint64_t(area->c0) + kReadColumns - 1));
  const std::vector<Area> spills = results.spill_areas_of(sheet);
  std::string out;
  std::size_t listed = 0;
  std::optional<tabrix_kern::Pos> next;  // the first cell with a value the answer leaves out
  bool wider = false;                    // values beyond the columns read
  tabrix_kern::for_each_value_row(doc.workbook.sheets[sheet], *area, &spills,
                                  [&](std::uint32_t r, const std::vector<std::uint32_t>& cols) {
    // The callback cannot end the walk, so once the limit has been hit the remaining rows are
    // passed over here. This also keeps next at the first cell left out.
    if (next) return;
    for (const std::uint32_t c : cols) {
      if (c > last_col) {
        wider = true;
        // Leaving the loop at the first column past the limit takes the column list to be in
        // ascending order.
        break;
      }
      const std::string display = tabrix_kern::cell_display_text(doc.workbook, results, sheet, r, c);
      const std::string input = tabrix_kern::cell_input_text(doc.workbook, sheet, r, c);
      // Both texts must be empty for a cell to be skipped. A formula whose result shows as nothing
      // is still listed, because its input text is not empty.
      if (display.empty() && input.empty()) continue;
      // The limit is tested only when another non-empty cell turns up, so exactly 2,000 cells give
      // a complete answer without the shortening note, and the 2,001st becomes the place to read
      // on from.
      if (listed == kReadCells) {
        next = tabrix_kern::Pos{r, c};
        return;
      }
      out += tabrix_kern::pos_text(r, c) + ": " + display;
      if (input.starts_with("=")) out += "  (" + input + ")";
      out += "\n";
      ++listed;
    }
  });
  if (next || wider) {
    // When both limits were hit, the row position wins and the columns to the right are not
    // mentioned separately. The note is also given when nothing was listed but values lie further
    // right, so such a range is not reported as empty.
    const std::string from = next ? tabrix_kern::pos_text(next->row, next->col) : tabrix_kern::pos_text(area->r0, last_col + 1);
    return out + fmt1("… (gekürzt: weiter ab {})", from);
  }
  if (out.empty()) return std::string("Der Bereich ist leer.");
  return out;
}

// Takes single cells from "zellen" and a block from "start" plus "zeilen", and a call may use
// both. Entries are written in the order collected, so a block value replaces a single cell's
// value at the same address, and both count towards the reported number.
ToolAnswer zellen_schreiben(SheetDoc& doc, std::size_t sheet, const Json& a) {
  struct Entry {
    std::uint32_t row, col;
    Json value;
  };
  std::vector<Entry> entries;
  if (const Json* cells = platform::json::member(a, "zellen"); cells && cells->is_array()) {
    for (const Json& e : *cells) {
      const auto ref = e.is_object() ? platform::json::string_member(e, "zelle") : std::nullopt;
      const auto pos = ref ? tabrix_kern::parse_cell_ref(*ref) : std::nullopt;
      // One bad address rejects the whole call, including the valid entries before it.
      if (!pos || pos->row > kLastRow || pos->col > kLastCol) return std::unexpected("Eine Zelle fehlt oder ist ungültig.");
      const Json* content = platform::json::member(e, "inhalt");
      // An entry without "inhalt" carries a JSON null, which write_json_cell turns into clearing
      // the cell.
      entries.push_back({pos->row, pos->col, content ? *content : Json()});
    }
  }
  const auto start = tabrix_kern::parse_cell_ref(ai_text_arg(a, "start"));
  const Json* rows = platform::json::member(a, "zeilen");
  std::size_t outside = 0;  // cells of the rows past the sheet's edge, left out
  if (start && start->row <= kLastRow && start->col <= kLastCol && rows && rows->is_array() && !rows->empty()) {
    for (std::size_t i = 0; i < rows->size(); ++i) {
      // Sums are formed in 64 bits so that a start near the edge plus a long list cannot wrap
      // round to a small index and pass the limit test.
      const std::uint64_t r = std::uint64_t(start->row) + i;
      const Json& line = (*rows)[i];
      // A line that is not an array writes nothing but still takes up its row, because the row
      // comes from i. The lines after it keep their place.
      if (!line.is_array()) continue;
      for (std::size_t j = 0; j < line.size(); ++j) {
        const std::uint64_t c = std::uint64_t(start->col) + j;
        // With start XFD1 and a line of three values, the columns are 16383, 16384 and 16385: the
        // first is written and the other two are counted as outside.
        if (r > kLastRow || c > kLastCol) {
          ++outside;
          continue;
        }
        entries.push_back({std::uint32_t(r), std::uint32_t(c), line[j]});
      }
    }
  }
  // All writes go to a copy that replaces the workbook in a single commit. If the tenth cell
  // fails, the nine before it are discarded with the copy; writing straight into doc would leave
  // them behind.
  tabrix_kern::Workbook copy = doc.workbook;
  for (const Entry& e : entries)
    if (auto fault = write_json_cell(copy, sheet, e.row, e.col, e.value)) return std::unexpected(ai_cell_error(e.row, e.col, *fault));
  doc.commit_workbook(std::move(copy));
  return tabrix_app::cells_written_text(entries.size(), outside);
}

// Cleans the arguments before the edit sees them: range and sheet are made explicit, an unknown
// border word is an error, and unusable sizes are dropped so that the rest of the formatting still
// applies.
ToolAnswer formatieren(SheetDoc& doc, std::size_t sheet, const Json& a, const tabrix_app::ColumnFit& fit) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  Json b = a;
  b["bereich"] = tabrix_kern::area_text(*area);
  b["blatt"] = doc.workbook.sheets[sheet].name;
  if (const Json* frame = platform::json::member(a, "rahmen"); frame && frame->is_string()) {
    const std::string word = frame->get<std::string>();
    if (word != "alle" && word != "aussen" && word != "unten" && word != "keine")
      return std::unexpected(fmt1("„{}“ ist kein Rahmen. Gültig sind alle, aussen, unten oder keine.", word));
  } else {
    // A border value that is missing or not a string means no border change was asked for, unlike
    // a wrong word, which is reported.
    b.erase("rahmen");
  }
  for (const char* key : {"groesse", "spaltenbreite"})
    if (const Json* m = platform::json::member(a, key); m && (!m->is_number() || !std::isfinite(m->get<double>())))
      b.erase(key);
  if (auto code = platform::json::string_member(a, "zahlenformat")) {
    // The German short words map to fixed canonical codes, so "prozent" becomes "0%". Any other
    // text is taken as a format code and converted. Without a string under this key, nothing is
    // replaced.
    std::string canonical;
    if (code->empty() || *code == "standard") canonical = "";
    else if (*code == "zahl") canonical = "#,##0.00";
    else if (*code == "datum") canonical = "DD.MM.YYYY";
    else if (*code == "prozent") canonical = "0%";
    else if (*code == "waehrung") canonical = "#,##0.00 €";
    else canonical = tabrix_kern::convert_format_code(*code, tabrix_kern::CodeDirection::ToCanonical);
    b["zahlenformat"] = canonical;
  }
  for (const char* key : {"fuellfarbe", "schriftfarbe"})
    if (auto colour = platform::json::string_member(a, key)) b[key] = normal_colour(*colour);
  return tabrix_app::run_ai_edit(doc, "formatieren", b, fit);
}

// Names are compared across the whole workbook, but overlap only with tables on the target sheet,
// since equal areas on different sheets do not collide.
ToolAnswer tabelle_erstellen(SheetDoc& doc, std::size_t sheet, const Json& a) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  Json b = a;
  b["bereich"] = tabrix_kern::area_text(*area);
  b["blatt"] = doc.workbook.sheets[sheet].name;
  if (const Json* style = platform::json::member(a, "stil"); style && style->is_number()) {
    const double s = style->get<double>();
    // Written as a negated condition so that NaN, for which every comparison is false, is refused
    // too. 2.0 passes, 2.5 fails the floor test and 6 fails the range test.
    if (!(s >= 0 && s <= 5 && s == std::floor(s))) return std::unexpected("Der Stil muss 0, 1, 2, 3, 4 oder 5 sein.");
  } else {
    // A style that is missing or not a number becomes 1; only a number outside the allowed set is
    // an error.
    b["stil"] = 1;
  }
  if (auto footer = platform::json::count_member(a, "fusszeilen"))
    b["fusszeilen"] = std::uint32_t(*footer & 0xFFFFFFFFu);
  else b["fusszeilen"] = 0;
  // An empty or missing name skips these checks and is left to the edit.
  if (const std::string name = ai_text_arg(a, "name"); !name.empty()) {
    if (auto fault = name_fault(name)) return std::unexpected(*fault);
    for (const auto& sh : doc.workbook.sheets)
      for (const auto& t : sh.tables)
        if (platform::equal_ignoring_ascii_case(t.name, name))
          return std::unexpected(fmt1("Eine Tabelle „{}“ gibt es schon.", t.name));
    for (const auto& n : doc.workbook.names)
      if (platform::equal_ignoring_ascii_case(n.name, name))
        return std::unexpected(fmt1("Den Namen „{}“ gibt es schon.", n.name));
  }
  for (const auto& t : doc.workbook.sheets[sheet].tables)
    if (intersects(t.area, *area)) return std::unexpected(fmt1("Der Bereich überschneidet die Tabelle „{}“.", t.name));
  return tabrix_app::run_ai_edit(doc, "tabelle_erstellen", b);
}

// Shared last step for tools whose main argument is a range. The sheet name is written out because
// the index resolved by dispatch may stand for the active sheet, which the caller did not name.
ToolAnswer with_area(SheetDoc& doc, std::size_t sheet, std::string_view tool, const Json& a) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  Json b = a;
  b["bereich"] = tabrix_kern::area_text(*area);
  b["blatt"] = doc.workbook.sheets[sheet].name;
  return tabrix_app::run_ai_edit(doc, tool, b);
}

ToolAnswer zeilen_spalten(SheetDoc& doc, std::size_t sheet, const Json& a) {
  const auto rows = parse_row_span(ai_text_arg(a, "zeilen"));
  // Rows take precedence: columns are looked at only if "zeilen" gives no valid span, so a call
  // naming both acts on the rows.
  const auto cols = rows ? std::nullopt : parse_column_span(ai_text_arg(a, "spalten"));
  if (!rows && !cols) return std::unexpected("Bitte 'zeilen' (z. B. 5:7) oder 'spalten' (z. B. C:E) angeben.");
  auto [first, last] = rows ? *rows : *cols;
  const std::string action = ai_text_arg(a, "aktion");
  const bool shift = action == "einfuegen" || action == "loeschen";
  // The span parsers do not sort their ends, so "7:5" arrives as first 6 and last 4. Inserting and
  // deleting then act on row 7 alone, while the other actions change nothing and still report
  // success.
  if (last < first) {
    if (!shift) {
      doc.edit([](tabrix_app::EditScope) {});  // hides or shows nothing, still the tool's one step
      return std::string("Erledigt.");
    }
    last = first;
  }
  Json b = Json::object();
  b["blatt"] = doc.workbook.sheets[sheet].name;
  b["aktion"] = action;
  // Converts back to the one-based text the edit takes: indexes 4 and 6 become "5:7".
  if (rows) b["zeilen"] = std::to_string(first + 1) + ":" + std::to_string(last + 1);
  else b["spalten"] = tabrix_kern::column_letters(first) + ":" + tabrix_kern::column_letters(last);
  return tabrix_app::run_ai_edit(doc, "zeilen_spalten", b);
}

ToolAnswer sortieren(SheetDoc& doc, std::size_t sheet, const Json& a) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  const auto col = tabrix_kern::parse_column_letters(ai_text_arg(a, "spalte"));
  if (!col) return std::unexpected("Die Spalte fehlt (z. B. C).");
  // The column is given by its sheet letter, not by its position in the range. For B2:D9 the
  // allowed indexes are 1 to 3, so C (2) passes and E (4) is refused.
  if (*col < area->c0 || *col > area->c1)
    return std::unexpected(tabrix_app::fill_placeholders("Die Spalte {} liegt nicht im Bereich {}.",
                                                         {tabrix_kern::column_letters(*col), tabrix_kern::area_text(*area)}));
  return with_area(doc, sheet, "sortieren", a);
}

ToolAnswer bedingte_formatierung(SheetDoc& doc, std::size_t sheet, const Json& a) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  static constexpr std::string_view rules[] = {"groesser", "kleiner", "zwischen", "gleich",      "enthaelt", "doppelte",
                                               "obere",    "untere",  "farbskala", "datenbalken", "loeschen"};
  const std::string rule = ai_text_arg(a, "regel");
  // Unknown words are stopped here so that a mistyped rule cannot reach the edit, where it would
  // not be told apart from a request to remove.
  if (std::find(std::begin(rules), std::end(rules), rule) == std::end(rules))
    return std::unexpected(fmt1("„{}“ ist keine Regel. Gültig sind groesser, kleiner, zwischen, gleich, enthaelt, doppelte, "
                                "obere, untere, farbskala, datenbalken oder loeschen.",
                                rule));
  Json b = a;
  if (rule == "loeschen") b["regel"] = "";  // the edit removes for any other word
  // With only "wert" given, the same value is passed as both bounds: 5 alone goes on as "wert" 5
  // and "wert2" 5.
  if (!platform::json::member(a, "wert2") && platform::json::member(a, "wert")) b["wert2"] = a["wert"];
  return with_area(doc, sheet, "bedingte_formatierung", b);
}

// Stores the list itself instead of going through run_ai_edit. Entries of "werte" that are not
// strings are left out without an error.
ToolAnswer dropdown_liste(SheetDoc& doc, std::size_t sheet, const Json& a) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  std::vector<std::string> values;
  if (const Json* list = platform::json::member(a, "werte"); list && list->is_array())
    for (const Json& v : *list)
      if (v.is_string()) values.push_back(v.get<std::string>());
  std::size_t total = 0;
  bool comma = false;
  // Each value adds one for its separating comma, which is one more than the joined text needs;
  // this is why the limit reads 256 for 255 characters. "Ja" and "Nein" give 3 + 5 = 8, while
  // "Ja,Nein" has 7 characters. A comma inside a value would split it in two, so it is refused.
  for (const auto& v : values) total += scalar_count(v) + 1, comma = comma || v.find(',') != std::string::npos;
  if (comma || total > 256)
    return std::unexpected(
        "Die Werte einer Auswahlliste dürfen kein Komma enthalten und zusammen höchstens 255 Zeichen lang sein. Bitte "
        "die Werte in Zellen schreiben und die Liste auf diesen Bereich legen.");
  doc.edit([&](tabrix_app::EditScope s) {
    auto& list = s.workbook.sheets[sheet].validations;
    // Existing lists on the area are cleared before the new one is added. In the opposite order
    // the new entry would itself overlap the area.
    tabrix_app::remove_overlapping_validations(list, *area);
    list.push_back(tabrix_kern::ListValidation{values, std::nullopt, *area});
  });
  return std::string("Auswahlliste gesetzt.");
}

// The range is optional here, so unlike in the other range tools an unreadable one is not an
// error: the key is removed and the edit runs without it.
ToolAnswer filter(SheetDoc& doc, std::size_t sheet, const Json& a) {
  Json b = a;
  b["blatt"] = doc.workbook.sheets[sheet].name;
  auto area = tabrix_kern::parse_area(ai_text_arg(a, "bereich"));
  if (area && area->r1 <= kLastRow && area->c1 <= kLastCol) b["bereich"] = tabrix_kern::area_text(*area);
  else b.erase("bereich");
  return tabrix_app::run_ai_edit(doc, "filter", b);
}

ToolAnswer notiz(SheetDoc& doc, std::size_t sheet, const Json& a) {
  const auto pos = tabrix_kern::parse_cell_ref(ai_text_arg(a, "zelle"));
  if (!pos || pos->row > kLastRow || pos->col > kLastCol) return std::unexpected("Die Zelle fehlt.");
  // Built from an empty object, so other arguments of the call are not passed on. A missing text
  // goes on as an empty one.
  Json b = Json::object();
  b["blatt"] = doc.workbook.sheets[sheet].name;
  b["zelle"] = tabrix_kern::pos_text(pos->row, pos->col);
  b["text"] = ai_text_arg(a, "text");
  return tabrix_app::run_ai_edit(doc, "notiz", b);
}

ToolAnswer name_definieren(SheetDoc& doc, std::size_t sheet, const Json& a) {
  auto area = ai_range_arg(a);
  if (!area) return std::unexpected(area.error());
  const std::string name = ai_text_arg(a, "name");
  if (auto fault = name_fault(name)) return std::unexpected(*fault);
  // Only tables are checked for a clash. A defined name that already exists is not refused here
  // and goes on to the edit.
  for (const auto& sh : doc.workbook.sheets)
    for (const auto& t : sh.tables)
      if (platform::equal_ignoring_ascii_case(t.name, name))
        return std::unexpected(fmt1("Eine Tabelle „{}“ gibt es schon.", t.name));
  Json b = Json::object();
  b["name"] = name;
  // The reference carries its sheet and absolute corners, for example $B$2:$D$9 after the sheet
  // name, so it does not depend on the active sheet or on a cursor position.
  b["bezug"] = tabrix_kern::quote_sheet_name(doc.workbook.sheets[sheet].name) + "!" + absolute_area_text(*area);
  return tabrix_app::run_ai_edit(doc, "name_definieren", b);
}

// The sheet is resolved before the name is looked at, so an unknown "blatt" ends every call with
// an error, whichever tool was named. A name that matches no branch falls through to the unknown
// tool text.
ToolAnswer dispatch(SheetApp& app, std::string_view name, const Json& a, const tabrix_app::ColumnFit& fit) {
  SheetDoc& doc = app.doc;
  auto sheet = ai_sheet_arg(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  const tabrix_kern::RecalcResult results = doc.results;
  if (name == "arbeitsmappe_lesen") return ai_workbook_context(app);
  if (name == "bereich_lesen") return bereich_lesen(doc, *sheet, a, results);
  if (name == "zellen_schreiben") return zellen_schreiben(doc, *sheet, a);
  if (name == "formatieren") return formatieren(doc, *sheet, a, fit);
  if (name == "tabelle_erstellen") return tabelle_erstellen(doc, *sheet, a);
  if (name == "diagramm_erstellen") return with_area(doc, *sheet, name, a);
  if (name == "blatt") return tabrix_app::run_ai_edit(doc, name, a);
  if (name == "zeilen_spalten") return zeilen_spalten(doc, *sheet, a);
  if (name == "sortieren") return sortieren(doc, *sheet, a);
  if (name == "bedingte_formatierung") return bedingte_formatierung(doc, *sheet, a);
  if (name == "dropdown_liste") return dropdown_liste(doc, *sheet, a);
  if (name == "filter") return filter(doc, *sheet, a);
  if (name == "fixieren") return tabrix_app::run_ai_edit(doc, name, a);
  if (name == "notiz") return notiz(doc, *sheet, a);
  if (name == "name_definieren") return name_definieren(doc, *sheet, a);
  if (name == "ansicht") {
    // Anything other than "blatt", including a missing "art", selects the grid. This changes the
    // app's view, not the document.
    app.view_mode = ai_text_arg(a, "art") == "blatt" ? tabrix_app::ViewMode::Sheet : tabrix_app::ViewMode::Grid;
    return std::string("Ansicht gewechselt.");
  }
  return std::unexpected(fmt1(kUnknownToolText, std::string(name)));
}

}  // namespace

std::string ai_cell_error(std::uint32_t row, std::uint32_t col, std::string_view message) {
  return tabrix_kern::pos_text(row, col) + ": " + std::string(message);
}

// Rows 1 to 8 and columns 1 to 3 give "$B$2:$D$9". An area of one cell is written as a single
// corner, "$B$2", without a colon.
std::string absolute_area_text(const Area& area) {
  auto corner = [](std::uint32_t r, std::uint32_t c) { return "$" + tabrix_kern::column_letters(c) + "$" + std::to_string(r + 1); };
  if (area.r0 == area.r1 && area.c0 == area.c1) return corner(area.r0, area.c0);
  return corner(area.r0, area.c0) + ":" + corner(area.r1, area.c1);
}

namespace {

// Text without a colon yields itself twice, so "5" means the same as "5:5". Only the first colon
// splits: "1:2:3" leaves "2:3" as the second half, which the number parsers then refuse. Both
// halves are views into the caller's text and must not outlive it.
std::pair<std::string_view, std::string_view> split_span(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return {text, text};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Returns a one-based row number, so that zero can be refused and callers can subtract one without
// wrapping.
std::optional<std::uint32_t> row_number(std::string_view s) {
  s = trimmed(s);
  if (s.starts_with("+")) s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + std::uint64_t(c - '0');
    // Testing after each digit keeps n far below the 64-bit limit however long the text is.
    if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  if (n == 0) return std::nullopt;
  // Rows past the end are pulled back to the last one, so "1:9999999" reaches to row 1,048,576.
  // Only numbers above the 32-bit range are refused.
  return std::uint32_t(std::min<std::uint64_t>(n, kLastRow + 1));
}

// Reads letters as a base-26 number with A as 1: "AA" is 27 and "XFD" is 24*676 + 6*26 + 4 =
// 16384. Unlike rows, a column past the end such as "XFE" is refused, not pulled back.
std::optional<std::uint32_t> column_number(std::string_view s) {
  s = trimmed(s);
  // Three letters give at most 18,278, so the sum below cannot overflow.
  if (s.empty() || s.size() > 3) return std::nullopt;
  std::uint32_t n = 0;
  for (char c : s) {
    // isalpha depends on the locale and may accept bytes above 127, for which subtracting 'A'
    // would give no usable digit.
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return std::nullopt;
    n = n * 26 + std::uint32_t(std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  if (n > kLastCol + 1) return std::nullopt;
  return n;
}

}  // namespace

// "5:7" gives {4, 6}, both inclusive. The ends are returned in the order written, so callers must
// handle a last below first.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_row_span(std::string_view text) {
  const auto [a, b] = split_span(text);
  const auto first = row_number(a), last = row_number(b);
  if (!first || !last) return std::nullopt;
  return std::pair{*first - 1, *last - 1};
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_column_span(std::string_view text) {
  const auto [a, b] = split_span(text);
  const auto first = column_number(a), last = column_number(b);
  if (!first || !last) return std::nullopt;
  return std::pair{*first - 1, *last - 1};
}

// Writes one JSON value into a cell and returns nullopt on success or the reason for refusal. Row,
// column and sheet index are not checked here; the caller must have done so. Cells written by
// earlier calls are not undone on failure, which is why zellen_schreiben passes a copy.
std::optional<std::string> write_json_cell(tabrix_kern::Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                           std::uint32_t col, const Json& value) {
  tabrix_kern::Sheet& s = workbook.sheets[sheet];
  if (value.is_null()) {
    s.set_content(row, col, tabrix_kern::CellContent());
    return std::nullopt;
  }
  if (value.is_boolean()) {
    s.set_content(row, col, tabrix_kern::CellContent(tabrix_kern::Value::boolean(value.get<bool>())));
    return std::nullopt;
  }
  if (value.is_number()) {
    const double x = value.get<double>();
    if (!std::isfinite(x)) return "Die Zahl ist ungültig.";
    s.set_content(row, col, tabrix_kern::CellContent(tabrix_kern::Value::number(x)));
    return std::nullopt;
  }
  // Booleans and numbers were stored directly above, while strings pass through the same input
  // parsing as a cell entry, with today's date supplied. Arrays and objects are entered as their
  // JSON text.
  const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  if (auto stored = tabrix_kern::set_cell_input(workbook, sheet, row, col, text, tabrix_app::today_local()); !stored)
    return stored.error();
  return std::nullopt;
}

ToolAnswer ai_execute_tool(SheetApp& app, std::string_view name, const Json& args, const tabrix_app::ColumnFit& fit) {
  // Arguments that are not an object are replaced by an empty one, so handlers can look up and
  // assign keys without testing the type themselves.
  const Json a = args.is_object() ? args : Json::object();
  ToolAnswer answer = dispatch(app, name, a, fit);
  if (answer) {
    const SheetDoc& doc = app.doc;
    const auto& sheets = doc.workbook.sheets;
    // Read after the tool has run, because it may have changed the sheets or the active index. The
    // bounds test guards the access below.
    if (doc.active_sheet < sheets.size()) {
      const auto* cell = sheets[doc.active_sheet].cell_at(doc.selection.cursor_row, doc.selection.cursor_col);
      // After a successful call the view moves to the cursor unless that cell holds a formula; an
      // empty position counts as no formula. Failed calls leave the scroll request as it was.
      if (!cell || !cell->content.is_formula()) app.scroll_to_cursor = true;
    }
  }
  return answer;
}

ToolAnswer run_in_german(const std::function<ToolAnswer()>& body) {
  // The language stays German while body runs, since the object is destroyed only after the return
  // value has been made. Texts must therefore be built inside body, not afterwards.
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  return body();
}

talvo_konto_ui::ToolResult run_tool_in_german(SheetApp& app, const talvo_konto_ui::ToolCall& call,
                                              const tabrix_app::ColumnFit& fit) {
  ToolAnswer answer = run_in_german([&] { return ai_execute_tool(app, call.name, call.args, fit); });
  // The call's id is carried into the result in both cases so that it can be matched to its
  // request. The last field marks an error, whose text is delivered as the result instead of being
  // thrown.
  if (answer) return {call.id, std::move(*answer), false};
  return {call.id, std::move(answer.error()), true};
}

}  // namespace tabrix_cloud
