#include "tabrix/app/exports.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "shared/platform/json.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_app {
namespace {

using tabrix_kern::Workbook;

// Code page 1252's bytes 0x80-0x9F; 0 marks the five unassigned ones.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

using Record = std::vector<std::string>;

char pick_delimiter(std::string_view text) {
  std::size_t semis = 0, commas = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    semis += c == ';';
    commas += c == ',';
    tabs += c == '\t';
  }
  if (tabs > semis && tabs > commas) return '\t';
  if (commas > semis) return ',';
  return ';';
}

// Calls `row` for each record; quoted fields may hold delimiters, line
// breaks and doubled quotes.
template <class F>
void split_records(std::string_view text, char delim, F&& row) {
  Record record;
  std::string field;
  bool quoted = false;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    any = true;
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == delim) {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      record.push_back(std::move(field));
      field.clear();
      row(record);
      record.clear();
      any = false;
    } else {
      field += c;
    }
  }
  if (any) {
    record.push_back(std::move(field));
    row(record);
  }
}

// ---- PDF

// The text in Helvetica's WinAnsi bytes; other characters become "?".
std::string win_ansi(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 6 && i + 1 < utf8.size()) {
      cp = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      len = 2;
    } else if ((b >> 4) == 14 && i + 2 < utf8.size()) {
      cp = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      len = 3;
    } else if ((b >> 3) == 30 && i + 3 < utf8.size()) {
      len = 4;
    }
    i += len;
    char byte = '?';
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      byte = char(cp);
    } else {
      for (std::size_t k = 0; k < kCp1252High.size(); ++k)
        if (kCp1252High[k] == cp && cp != 0) byte = char(0x80 + k);
    }
    if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
    if (byte == '\n' || byte == '\r' || byte == '\t') byte = ' ';
    out += byte;
  }
  return out;
}

}  // namespace

std::string decode_csv_bytes(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (platform::json::is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) {
    if (b < 0x80)
      out += char(b);
    else if (b < 0xA0)
      append_utf8(out, kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD);
    else
      append_utf8(out, b);
  }
  return out;
}

Workbook import_csv(std::string_view text, std::string_view sheet_name, std::int32_t year) {
  Workbook wb = Workbook::new_blank();
  (void)tabrix_kern::rename_sheet(wb, 0, sheet_name);
  const char delim = pick_delimiter(text);
  std::uint64_t row = 0;
  split_records(text, delim, [&](const Record& record) {
    if (row <= 1'048'575) {
      for (std::size_t col = 0; col < record.size() && col <= 16'383; ++col) {
        if (record[col].empty()) continue;
        if (!tabrix_kern::set_cell_input(wb, 0, std::uint32_t(row), std::uint32_t(col), record[col], year))
          wb.sheets[0].set_content(std::uint32_t(row), std::uint32_t(col),
                                   tabrix_kern::CellContent(tabrix_kern::Value::text(tabrix_kern::SharedText(record[col]))));
      }
    }
    ++row;
  });
  return wb;
}

std::string export_csv(const Workbook& workbook, const tabrix_kern::RecalcResult& results, std::size_t sheet) {
  std::string out;
  if (sheet >= workbook.sheets.size()) return out;
  auto used = workbook.sheets[sheet].used_area();
  if (!used) return out;
  const char delim = ui_language() == Language::English ? ',' : ';';
  tabrix_kern::ComputedValues computed = [&](const tabrix_kern::CellKey& key) { return results.value_at(key); };
  for (std::uint32_t r = used->r0; r <= used->r1; ++r) {
    for (std::uint32_t c = used->c0; c <= used->c1; ++c) {
      if (c > used->c0) out += delim;
      out += tabrix_kern::quote_delimited_field(workbook, sheet, r, c, delim, computed);
    }
    out += "\r\n";
  }
  return out;
}

std::string export_sheets_pdf(const Workbook& workbook, const tabrix_kern::RecalcResult& results, std::size_t sheet,
                              const PdfPageOptions& options) {
  constexpr float kPoint = 72.f / 25.4f;  // points per millimetre
  const float page_w = options.landscape ? 842.f : 595.f;
  const float page_h = options.landscape ? 595.f : 842.f;
  const float margin = options.margin_mm * kPoint;
  const float usable_w = page_w - 2 * margin;
  const float usable_h = page_h - 2 * margin;

  std::vector<std::string> pages;  // content streams
  if (sheet < workbook.sheets.size()) {
    const tabrix_kern::Sheet& s = workbook.sheets[sheet];
    if (auto used = s.used_area()) {
      tabrix_kern::ComputedValues computed = [&](const tabrix_kern::CellKey& key) { return results.value_at(key); };
      float total_w = 0;
      for (std::uint32_t c = used->c0; c <= used->c1; ++c) total_w += s.column_width(c) * 0.75f;
      const float scale = options.fit_width && total_w > usable_w ? usable_w / total_w : 1.f;
      const float size = std::max(4.f, 9.f * scale);
      std::string content;
      float y = page_h - margin;
      for (std::uint32_t r = used->r0; r <= used->r1; ++r) {
        const float h = std::max(size * 1.3f, s.row_height(r) * 0.75f * scale);
        if (h <= 0) continue;
        if (y - h < margin && !content.empty()) {
          pages.push_back(std::move(content));
          content.clear();
          y = page_h - margin;
        }
        float x = margin;
        for (std::uint32_t c = used->c0; c <= used->c1 && x < margin + usable_w; ++c) {
          const float w = s.column_width(c) * 0.75f * scale;
          std::string text = tabrix_kern::cell_display_text(workbook, sheet, r, c, computed);
          // Helvetica averages about half an em per character.
          const std::size_t fits = std::size_t(std::max(0.f, (w - 2) / (size * 0.5f)));
          if (text.size() > fits) text.resize(fits);
          if (!text.empty())
            content += fmt::format("BT /F1 {:.2f} Tf {:.2f} {:.2f} Td ({}) Tj ET\n", size, x + 1, y - h + size * 0.3f,
                                   win_ansi(text));
          x += w;
        }
        y -= h;
      }
      if (!content.empty() || pages.empty()) pages.push_back(std::move(content));
    }
  }
  if (pages.empty()) pages.emplace_back();
  (void)usable_h;

  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += fmt::format("{} 0 obj\n{}\nendobj\n", offsets.size(), body);
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) kids += fmt::format("{} 0 R ", 4 + 2 * i);
  object(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages.size()));
  object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    object(fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Resources << /Font << /F1 3 0 R >> >> "
                       "/Contents {} 0 R >>",
                       page_w, page_h, 5 + 2 * i));
    object(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", pages[i].size(), pages[i]));
  }
  const std::size_t xref = pdf.size();
  pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", offsets.size() + 1);
  for (std::size_t off : offsets) pdf += fmt::format("{:010} 00000 n \n", off);
  pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", offsets.size() + 1, xref);
  return pdf;
}

}  // namespace tabrix_app
