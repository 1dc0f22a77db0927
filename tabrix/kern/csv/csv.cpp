#include "tabrix/kern/csv/csv.hpp"

#include <array>
#include <utility>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"
#include "tabrix/kern/workbook/area_values.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/sheets.hpp"
#include "shared/platform/text_encoding.hpp"
#include "shared/platform/unicode.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] decoding
// ---------------------------------------------------------------------------

// The encodings text files come in: UTF-8, UTF-16 by its mark, Windows-1252.
std::string decode_csv_bytes(std::string_view bytes) { return platform::decode_text_bytes(bytes).text; }

// ---------------------------------------------------------------------------
// [SECTION] parsing
// ---------------------------------------------------------------------------

char csv_delimiter(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::size_t counts[3] = {0, 0, 0};
  constexpr char kCandidates[3] = {';', '\t', ','};
  for (char c : line) {
    for (int k = 0; k < 3; ++k) counts[k] += c == kCandidates[k];
  }
  int best = 0;
  for (int k = 1; k < 3; ++k) {
    if (counts[k] >= counts[best]) best = k;  // a tie goes to the later candidate
  }
  return kCandidates[best];
}

namespace {

// Calls `row(CsvRow&)` for each row of the text, in order. The delimiter,
// quotes, CR and LF are ASCII, so bytes are read as they stand: UTF-8
// continuation bytes never equal them.
template <class RowFn>
void split_csv(std::string_view text, char delimiter, RowFn&& row) {
  CsvRow current(1);
  bool in_quotes = false;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    std::string& field = current.back();
    if (in_quotes) {
      if (c == '"') {
        if (i + 1 < n && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          in_quotes = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      if (field.empty()) {
        in_quotes = true;
      } else {
        field += c;
      }
    } else if (c == delimiter) {
      current.emplace_back();
    } else if (c == '\n') {
      row(current);
      current.assign(1, std::string());
    } else if (c == '\r') {
      // Dropped wherever it stands outside quotes.
    } else {
      // A run of ordinary bytes in one append.
      std::size_t end = i + 1;
      while (end < n) {
        const char d = text[end];
        if (d == '"' || d == delimiter || d == '\n' || d == '\r') break;
        ++end;
      }
      field.append(text.data() + i, end - i);
      i = end - 1;
    }
  }
  if (!(current.size() == 1 && current[0].empty())) row(current);
}

}  // namespace

// Test seam: the importer's split on its own, checked against a peer parser.
std::vector<CsvRow> parse_csv(std::string_view text) {
  std::vector<CsvRow> rows;
  split_csv(text, csv_delimiter(text), [&](CsvRow& row) { rows.push_back(std::move(row)); });
  return rows;
}

// ---------------------------------------------------------------------------
// [SECTION] import
// ---------------------------------------------------------------------------

std::string csv_sheet_name(std::string_view name) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < name.size() && chars < kMaxSheetNameLength;) {
    std::size_t length = 1;
    const char32_t c = decode_utf8(name, at, length);
    at += length;
    if (c < 0x20 || c == 0x7F || std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos) {
      out += '_';
    } else {
      append_utf8(out, c);
    }
    ++chars;
  }
  // Workbook files refuse a name that begins or ends with an apostrophe.
  while (out.starts_with('\'')) out.erase(0, 1);
  while (out.ends_with('\'')) out.pop_back();
  if (trim_white_space(out).empty()) return {};
  return out;
}

namespace {

constexpr Localized4 kDroppedFields{
    "{} Felder der Datei lagen außerhalb des Blatts (nach Zeile 1.048.576 oder Spalte XFD) und wurden nicht "
    "übernommen.",
    "{} fields of the file lay beyond the sheet (after row 1,048,576 or column XFD) and were not read.",
    "Dosyanın {} alanı sayfanın dışında kaldı (1.048.576. satırdan veya XFD sütunundan sonra) ve alınmadı.",
    "{} pól pliku leżało poza arkuszem (za wierszem 1 048 576 lub kolumną XFD) i nie zostały wczytane.",
};

constexpr Localized4 kCutField{
    "Ein Feld der Datei war länger als die 32.767 Zeichen, die eine Zelle fasst, und wurde gekürzt.",
    "A field of the file was longer than the 32,767 characters a cell holds and was cut.",
    "Dosyanın bir alanı bir hücrenin alabileceği 32.767 karakterden uzundu ve kısaltıldı.",
    "Jedno pole pliku było dłuższe niż 32 767 znaków, które mieści komórka, i zostało skrócone.",
};
constexpr Localized4 kCutFields{
    "{} Felder der Datei waren länger als die 32.767 Zeichen, die eine Zelle fasst, und wurden gekürzt.",
    "{} fields of the file were longer than the 32,767 characters a cell holds and were cut.",
    "Dosyanın {} alanı bir hücrenin alabileceği 32.767 karakterden uzundu ve kısaltıldı.",
    "{} pól pliku było dłuższych niż 32 767 znaków, które mieści komórka, i zostały skrócone.",
};

// Cuts the field to what a cell holds, at a character's start; whether it
// had to.
bool cut_to_cell(std::string& field) {
  auto cut = cut_to_utf16_units(field, kMaxCsvFieldUnits);
  if (!cut) return false;
  field = std::move(*cut);
  return true;
}

// The cell a field typed into an empty, unstyled position becomes, as
// set_cell_input would store it; a refused formula is kept as text. The
// style of the last implied format is reused: a column of dates shares one.
SheetCell typed_cell(const std::string& field, std::int32_t year, StyleRef& last_format_style) {
  TypedInput input = parse_input(field, year);
  SheetCell cell;
  if (auto* formula = std::get_if<Formula>(&input)) {
    cell.content = CellContent(std::move(*formula));
  } else if (auto* typed = std::get_if<TypedValue>(&input)) {
    cell.content = CellContent(std::move(typed->value));
    if (typed->format) {
      if (last_format_style->number_format != typed->format) {
        CellStyle style;
        style.number_format = *typed->format;
        last_format_style = style;
      }
      cell.style = last_format_style;
    }
  } else {
    cell.content = CellContent(Value::text(SharedText(field)));
  }
  return cell;
}

}  // namespace

std::string csv_dropped_message(std::uint64_t dropped_fields) {
  return pick_localized(kDroppedFields, std::to_string(dropped_fields));
}

std::string csv_cut_message(std::uint64_t cut_fields) {
  return pick_localized_count(kCutField, kCutFields, cut_fields);
}

std::string csv_import_notice(const CsvImport& imported) {
  std::string out;
  if (imported.dropped_fields) out = csv_dropped_message(imported.dropped_fields);
  if (imported.cut_fields) out += (out.empty() ? "" : " ") + csv_cut_message(imported.cut_fields);
  return out;
}

CsvImport import_csv_counted(std::string_view text, std::string_view sheet_name, std::int32_t year) {
  CsvImport out{Workbook::new_blank(), 0, 0};
  if (std::string name = csv_sheet_name(sheet_name); !name.empty()) out.workbook.sheets[0].name = std::move(name);
  // Rows come in order and fields left to right: the cells are gathered
  // sorted and the map is built once.
  std::vector<std::pair<Pos, SheetCell>> cells;
  StyleRef last_format_style;
  std::uint64_t row = 0;
  split_csv(text, csv_delimiter(text), [&](CsvRow& fields) {
    for (std::size_t col = 0; col < fields.size(); ++col) {
      if (fields[col].empty()) continue;
      if (row > kLastRow || col > kLastCol) {
        ++out.dropped_fields;
        continue;
      }
      if (cut_to_cell(fields[col])) ++out.cut_fields;
      SheetCell cell = typed_cell(fields[col], year, last_format_style);
      if (cell.content.is_empty() && cell.style.is_default()) continue;  // blanks only
      cells.emplace_back(Pos{std::uint32_t(row), std::uint32_t(col)}, std::move(cell));
    }
    ++row;
  });
  out.workbook.sheets[0].cells = CellMap::from_sorted(cells.begin(), cells.end());
  return out;
}

// ---------------------------------------------------------------------------
// [SECTION] export
// ---------------------------------------------------------------------------

std::string export_csv(const Workbook& workbook, const RecalcResult& results, std::size_t sheet) {
  std::string out;
  if (sheet >= workbook.sheets.size()) return out;
  const Sheet& s = workbook.sheets[sheet];
  const std::vector<Area> spills = results.spill_areas_of(sheet);
  const auto values = value_area(s, &spills);
  if (!values) return out;
  const char delimiter = ui_language() == UiLanguage::English ? ',' : ';';
  const ComputedValues computed = [&results](const CellKey& key) { return results.value_at(key); };
  // Every line as wide as the values reach, as other programs write it;
  // values spread so thinly that this would spell out far more empty fields
  // than the sheet holds cells end each line at its own last value.
  const std::uint64_t fields = (std::uint64_t(values->r1) - values->r0 + 1) * (std::uint64_t(values->c1) + 1);
  const bool padded = fields <= std::max<std::uint64_t>(kCsvPaddedFields, 4 * std::uint64_t(s.cells.size()));
  const std::optional<std::uint32_t> pad_to = padded ? std::optional(values->c1) : std::nullopt;
  const std::string empty_line = (padded ? std::string(values->c1, delimiter) : std::string()) + "\r\n";
  out = "\xEF\xBB\xBF";
  std::uint64_t next = values->r0;  // the first row not yet written
  const Area area{values->r0, 0, values->r1, values->c1};
  for_each_value_row(s, area, &spills, [&](std::uint32_t row, const std::vector<std::uint32_t>& cols) {
    for (; next < row; ++next) out += empty_line;
    out += delimited_row(cols, 0, delimiter, pad_to,
                         [&](std::uint32_t c) { return cell_display_text(workbook, sheet, row, c, computed); });
    out += "\r\n";
    next = std::uint64_t(row) + 1;
  });
  for (; next <= values->r1; ++next) out += empty_line;
  return out;
}

}  // namespace tabrix_kern
