/*
 * Rewrites table references in a formula text, such as Name[Column], into absolute areas with
 * their sheet name. One scan from left to right copies quoted stretches and plain words; a word
 * followed by "[" is looked up as a table, its bracket part is parsed into a Spec, and that is
 * turned into area text. If one such reference can't be resolved, the whole call gives nullopt, as
 * it does when nothing was replaced.
 */
#include "tabrix/kern/xlsx/structured_refs.hpp"

#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_kern::xlsx {
namespace {

// Formula texts of names are short; a longer one is not looked into.
constexpr std::size_t kMaxText = 8192;

// Bytes from 0x80 up count as name characters, so a UTF-8 name stays in one piece.
bool name_char(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
         ch == '.' || ch == '\\' || ch >= 0x80;
}

// The table pointer goes into the workbook's own vector, so it holds only while the workbook's
// tables stay unchanged.
struct Found {
  std::size_t sheet = 0;
  const Table* table = nullptr;
};

std::optional<Found> find_table(const Workbook& workbook, std::string_view name) {
  const std::string key = lower_full(name);
  for (std::size_t s = 0; s < workbook.sheets.size(); ++s)
    for (const Table& t : workbook.sheets[s].tables)
      if (lower_full(t.name) == key) return Found{s, &t};
  return std::nullopt;
}

// One bracketed item from text[at] (just past its '['), ending at the
// unescaped ']'; "'" escapes the next character. `at` ends past the ']'.
std::optional<std::string> read_item(std::string_view text, std::size_t& at) {
  std::string out;
  while (at < text.size()) {
    const char ch = text[at++];
    if (ch == '\'') {
      if (at >= text.size()) return std::nullopt;
      // The escaped character is taken as it is, so "Cost'[a']" followed by "]" gives "Cost[a]".
      out.push_back(text[at++]);
    } else if (ch == ']') {
      return out;
    } else if (ch == '[') {
      return std::nullopt;
    } else {
      out.push_back(ch);
    }
  }
  return std::nullopt;
}

void skip_blanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

struct Spec {
  bool all = false, data = false, headers = false, totals = false;
  std::vector<std::string> columns;  // one, or the two ends of a span
};

// Applies one item; false for one not resolved here.
bool take_item(Spec& spec, const std::string& item) {
  if (!item.empty() && item.front() == '#') {
    const std::string key = lower_full(item);
    if (key == "#all") spec.all = true;
    else if (key == "#data") spec.data = true;
    else if (key == "#headers") spec.headers = true;
    else if (key == "#totals") spec.totals = true;
    else return false;  // #This Row
    return true;
  }
  // "@" means the formula's own row, which isn't passed in here, so it can't become a fixed area.
  if (!item.empty() && item.front() == '@') return false;
  spec.columns.push_back(item);
  return true;
}

// The bracket part after a table name, from text[at] (its '['); `at` ends
// past the closing ']'.
std::optional<Spec> read_spec(std::string_view text, std::size_t& at) {
  Spec spec;
  ++at;  // '['
  skip_blanks(text, at);
  // A second "[" means a list of bracketed items; otherwise the brackets hold a single bare item.
  if (at < text.size() && text[at] == '[') {
    bool span = false;
    while (true) {
      skip_blanks(text, at);
      if (at >= text.size() || text[at] != '[') return std::nullopt;
      ++at;
      auto item = read_item(text, at);
      if (!item || !take_item(spec, *item)) return std::nullopt;
      // After ":" only a column name may follow, not a keyword or an empty item.
      if (span && (item->empty() || item->front() == '#')) return std::nullopt;
      skip_blanks(text, at);
      if (at >= text.size()) return std::nullopt;
      const char sep = text[at++];
      if (sep == ']') break;
      if (sep == ':') {
        if (span || spec.columns.empty()) return std::nullopt;
        span = true;
        continue;
      }
      // Once a span has its second column, only the closing "]" may follow: "[[#Headers],[A]:[B]]"
      // is read, "[[A]:[B],[#Data]]" is refused.
      if (sep != ',' || span) return std::nullopt;
    }
    if (span && spec.columns.size() != 2) return std::nullopt;
  } else {
    auto item = read_item(text, at);
    if (!item) return std::nullopt;
    // Empty brackets leave the Spec blank, which later means all columns of the data rows.
    if (!item->empty() && !take_item(spec, *item)) return std::nullopt;
  }
  if (spec.columns.size() > 2) return std::nullopt;
  return spec;
}

std::optional<std::uint32_t> column_index(const Workbook& workbook, const Found& found, const std::string& name) {
  const Table& t = *found.table;
  const std::string key = lower_full(name);
  const Sheet& sheet = workbook.sheets[found.sheet];
  for (std::uint32_t c = t.area.c0; c <= t.area.c1; ++c) {
    const SheetCell* cell = sheet.cell_at(t.area.r0, c);
    // Names are matched without regard to case against the constants in the table's first row; the
    // leftmost match wins and formula cells are passed over.
    if (!cell || cell->content.is_formula()) continue;
    if (lower_full(value_to_text(cell->content.value()).view()) == key) return c;
  }
  return std::nullopt;
}

// The area text of a resolved spec: "#REF!" for rows the table lacks.
std::optional<std::string> area_text_of(const Workbook& workbook, const Found& found, const Spec& spec) {
  const Table& t = *found.table;
  // Column names come from the heading cells, so a table without a heading row is refused. At
  // least one data row must remain too, which keeps the subtractions below in range.
  if (t.header_rows == 0 || t.area.r1 < t.area.r0 + t.header_rows + t.footer_rows) return std::nullopt;
  const std::uint32_t data_r0 = t.area.r0 + t.header_rows;
  const std::uint32_t data_r1 = t.area.r1 - t.footer_rows;
  std::uint32_t r0 = data_r0, r1 = data_r1;
  if (spec.all) {
    r0 = t.area.r0;
    r1 = t.area.r1;
  } else if (spec.headers || spec.totals || spec.data) {
    // The bands chosen lie next to each other: heading, data, totals.
    if (spec.headers && spec.totals && !spec.data) return std::nullopt;
    if (spec.totals && t.footer_rows == 0) return std::string("#REF!");
    // With zero-based rows 4 to 9, one heading and one totals row, the data is 5 to 8. Headings
    // alone give 4 to 4, headings with data 4 to 8, data with totals 5 to 9, totals alone 9 to 9.
    r0 = spec.headers ? t.area.r0 : spec.data ? data_r0 : data_r1 + 1;
    r1 = spec.totals ? t.area.r1 : spec.data ? data_r1 : data_r0 - 1;
  }
  std::uint32_t c0 = t.area.c0, c1 = t.area.c1;
  if (!spec.columns.empty()) {
    auto a = column_index(workbook, found, spec.columns.front());
    auto b = column_index(workbook, found, spec.columns.back());
    if (!a || !b) return std::nullopt;
    // The ends of a span may come in either order; a single column is both front and back, so both
    // ends are equal.
    c0 = std::min(*a, *b);
    c1 = std::max(*a, *b);
  }
  std::string out = quote_sheet_name(workbook.sheets[found.sheet].name) + "!";
  auto corner = [&](std::uint32_t r, std::uint32_t c) { out += "$" + column_letters(c) + "$" + std::to_string(r + 1); };
  corner(r0, c0);
  if (r0 != r1 || c0 != c1) {
    out += ":";
    corner(r1, c1);
  }
  return out;
}

}  // namespace

std::optional<std::string> resolve_structured_refs(std::string_view text, const Workbook& workbook) {
  // A text without "[" can't hold a table reference, so most of the work is skipped for it.
  if (text.size() > kMaxText || text.find('[') == std::string_view::npos) return std::nullopt;
  std::string out;
  bool replaced = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (ch == '"' || ch == '\'') {
      // A text or a quoted sheet name, doubled quotes inside.
      const std::size_t start = i++;
      while (i < text.size()) {
        if (text[i] == ch) {
          // A doubled quote is part of the quoted text, so 'It''s' is copied whole; brackets
          // inside quotes are never taken for references.
          if (i + 1 < text.size() && text[i + 1] == ch) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      out.append(text.substr(start, i - start));
      continue;
    }
    // A digit can't begin a name and is copied alone: in "1E5" the "1" goes first, then "E5" as a
    // word.
    if (!name_char(static_cast<unsigned char>(ch)) || (ch >= '0' && ch <= '9')) {
      out.push_back(ch);
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && name_char(static_cast<unsigned char>(text[i]))) ++i;
    const std::string_view word = text.substr(start, i - start);
    if (i >= text.size() || text[i] != '[') {
      out.append(word);
      continue;
    }
    auto found = find_table(workbook, word);
    if (!found) return std::nullopt;
    // This moves i past the closing "]", so the scan goes on right after the reference.
    auto spec = read_spec(text, i);
    if (!spec) return std::nullopt;
    auto area = area_text_of(workbook, *found, *spec);
    if (!area) return std::nullopt;
    out += *area;
    replaced = true;
  }
  if (!replaced) return std::nullopt;
  return out;
}

}  // namespace tabrix_kern::xlsx
