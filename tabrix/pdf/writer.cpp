/*
 * Builds PDF operator text from numbers, colours, characters and shapes, and joins the finished
 * page streams into one file image. Escaping, the fit test and width measurement share one
 * character mapping, so a character that falls back to "?" is also measured as "?". ContentStream
 * appends to a single string and tracks no graphics state, so callers must pair begin_clip with
 * end_clip. The serializer collects the object bodies in number order first and then writes them
 * while noting byte offsets, which the cross-reference table at the end needs.
 */
#include "tabrix/pdf/writer.hpp"

#include <charconv>
#include <cmath>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/eval.hpp"

namespace tabrix_pdf {

// ---------------------------------------------------------------------------
// [SECTION] numbers and colours
// ---------------------------------------------------------------------------

std::string pdf_num(float x) {
  const float scaled = x * 100.0f;
  // The rest works on whole hundredths: 12.05 becomes 1205, which splits into "12", "." and "05".
  // NaN is caught before the conversion because it has no integer value.
  const std::int64_t a = std::isnan(scaled) ? 0 : tabrix_kern::saturating_integer(double(std::round(scaled)));
  // Tested after rounding, so -0.004 also ends here as "0" and never gets a minus sign.
  if (a == 0) return "0";
  std::string out;
  if (a < 0) out += '-';
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest 64-bit
  // integer, where -a would overflow.
  const std::uint64_t m = a < 0 ? std::uint64_t(0) - std::uint64_t(a) : std::uint64_t(a);
  out += std::to_string(m / 100);
  const std::uint64_t h = m % 100;
  if (h == 0) return out;
  out += '.';
  // A trailing zero is dropped but a leading one must stay: 50 hundredths write "5", 5 hundredths
  // write "05".
  if (h % 10 == 0) {
    out += char('0' + h / 10);
  } else {
    out += char('0' + h / 10);
    out += char('0' + h % 10);
  }
  return out;
}

std::string pdf_rgb(Rgb color) {
  std::string out;
  for (std::uint8_t c : {color.r, color.g, color.b}) {
    if (!out.empty()) out += ' ';
    char buffer[16];
    // to_chars ignores the locale, so the decimal separator is a point everywhere: 110 / 255 gives
    // "0.431". It writes no terminator, hence the append up to `end`.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, double(c) / 255.0, std::chars_format::fixed, 3).ptr;
    out.append(buffer, end);
  }
  return out;
}

// ---------------------------------------------------------------------------
// [SECTION] characters
// ---------------------------------------------------------------------------

namespace {

// Windows-1252's 0x80-0x9F; 0 where it has nothing.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte, or 0 when WinAnsi has no glyph for the character.
std::uint8_t own_code(char32_t c) {
  // These two ranges have the same number in Unicode and WinAnsi. DEL and the control characters
  // 0x80 to 0x9F are left out and end as 0.
  if ((c >= 32 && c <= 126) || (c >= 0xA0 && c <= 0xFF)) return std::uint8_t(c);
  // The slot number gives the byte: the euro sign is in slot 0 and becomes 0x80. Empty slots are
  // skipped, or U+0000 would match the first of them.
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] && kHigh[k] == c) return std::uint8_t(0x80 + k);
  if (c == '\t' || (c >= 0x2002 && c <= 0x200A) || c == 0x202F) return ' ';
  if (c == 0x2212) return '-';
  return 0;
}

// `length` starts at 1 for each character, so the walk moves on even where the decoder leaves it
// alone.
template <class F>
void for_each_char(std::string_view text, F&& f) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    const char32_t c = tabrix_kern::decode_utf8(text, at, length);
    at += length;
    f(c);
  }
}

}  // namespace

std::uint8_t win_ansi_code(char32_t c) {
  const std::uint8_t code = own_code(c);
  return code ? code : std::uint8_t('?');
}

// An empty text fits. After the first miss the remaining characters are still decoded but no
// longer looked up.
bool fits_win_ansi(std::string_view utf8) {
  bool fits = true;
  for_each_char(utf8, [&](char32_t c) { fits = fits && own_code(c) != 0; });
  return fits;
}

std::string pdf_escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for_each_char(utf8, [&](char32_t c) {
    const std::uint8_t b = win_ansi_code(c);
    if (b == '(' || b == ')' || b == '\\') {
      out += '\\';
      out += char(b);
    } else if (b > 126) {
      // Bytes above 126 become a backslash and exactly three octal digits, so a digit that follows
      // in the text cannot be read as part of the code: "ü" is 0xFC and gives \374. The content
      // stream thus stays plain ASCII.
      out += '\\';
      out += char('0' + (b >> 6));
      out += char('0' + ((b >> 3) & 7));
      out += char('0' + (b & 7));
    } else {
      out += char(b);
    }
  });
  return out;
}

std::string pdf_text_op(std::string_view utf8) { return "(" + pdf_escape(utf8) + ") Tj"; }

float pdf_text_width(std::string_view utf8, bool bold, float size) {
  const std::uint16_t* widths = bold ? kHelveticaBoldWidths : kHelveticaWidths;
  // Widths are thousandths of the font size and are summed as integers, so long texts gather no
  // rounding error: 1500 units at size 10 measure 15.
  std::uint64_t units = 0;
  for_each_char(utf8, [&](char32_t c) { units += widths[win_ansi_code(c)]; });
  return size * float(units) / 1000.0f;
}

// ---------------------------------------------------------------------------
// [SECTION] drawing operations
// ---------------------------------------------------------------------------

void ContentStream::begin_clip(float x, float y, float w, float h) {
  // "q" saves the graphics state, and the "Q" of end_clip restores it. That lifts the clip and
  // also undoes colours, line widths and dashes set in between.
  out_ += "q " + pdf_num(x) + " " + pdf_num(y) + " " + pdf_num(w) + " " + pdf_num(h) + " re W n\n";
}

void ContentStream::end_clip() { out_ += "Q\n"; }

void ContentStream::fill_rect(Rgb color, float x, float y, float w, float h) {
  out_ += pdf_rgb(color) + " rg " + pdf_num(x) + " " + pdf_num(y) + " " + pdf_num(w) + " " + pdf_num(h) + " re f\n";
}

void ContentStream::line(Rgb color, float width, std::string_view dash, float x1, float y1, float x2, float y2) {
  out_ += pdf_rgb(color) + " RG " + pdf_num(width) + " w [" + std::string(dash) + "] 0 d " + pdf_num(x1) + " " +
          pdf_num(y1) + " m " + pdf_num(x2) + " " + pdf_num(y2) + " l S\n";
}

void ContentStream::text(int font, float size, Rgb color, float x, float baseline, std::string_view op) {
  // `op` runs after font, colour and position are set and may switch the font itself; the next
  // call selects its own again.
  out_ += "BT /F" + std::to_string(font) + " " + pdf_num(size) + " Tf " + pdf_rgb(color) + " rg " + pdf_num(x) + " " +
          pdf_num(baseline) + " Td " + std::string(op) + " ET\n";
}

// The rectangles form one path with a single stroke at the end. No dash is set here, so the one in
// force in the stream applies.
void ContentStream::stroke_rects(Rgb color, float width, const std::vector<std::array<float, 4>>& rects) {
  out_ += pdf_rgb(color) + " RG " + pdf_num(width) + " w\n";
  for (const auto& r : rects) {
    out_ += pdf_num(r[0]) + " " + pdf_num(r[1]) + " " + pdf_num(r[2]) + " " + pdf_num(r[3]) + " re\n";
  }
  out_ += "S\n";
}

void ContentStream::fill_path(Rgb color, std::string_view path) {
  // "h" is attached without a space, so `path` must end in one, as its documented pieces do.
  out_ += pdf_rgb(color) + " rg " + std::string(path) + "h f\n";
}

namespace {
std::string point_path(const std::vector<std::array<float, 2>>& points) {
  std::string path;
  for (std::size_t i = 0; i < points.size(); ++i) {
    path += pdf_num(points[i][0]) + " " + pdf_num(points[i][1]) + (i == 0 ? " m " : " l ");
  }
  return path;
}
}  // namespace

void ContentStream::polyline(Rgb color, const std::vector<std::array<float, 2>>& points) {
  out_ += pdf_rgb(color) + " RG 1.5 w 1 j [] 0 d " + point_path(points) + "S\n";
}

void ContentStream::fill_area(Rgb color, const std::vector<std::array<float, 2>>& points, std::array<float, 2> a,
                              std::array<float, 2> b) {
  // The outline runs from the last point to `a`, then `b`, then back to the first point. `a`
  // therefore belongs on the side of the last point, or the edges cross. At least one point is
  // needed, since the first supplies the "m" that opens the path.
  out_ += pdf_rgb(color) + " rg " + point_path(points) + pdf_num(a[0]) + " " + pdf_num(a[1]) + " l " + pdf_num(b[0]) +
          " " + pdf_num(b[1]) + " l h f\n";
}

// ---------------------------------------------------------------------------
// [SECTION] the file
// ---------------------------------------------------------------------------

std::string serialize_pdf(const PdfFile& file) {
  const std::size_t pages = file.contents.size();
  // The position in this list is the object number less one, so the order of the push_back calls
  // is the numbering. With one page, the page is object 8, its stream 9 and the first extra object
  // 10.
  std::vector<std::string> bodies;
  std::string kids;
  for (std::size_t i = 1; i <= pages; ++i) {
    if (i > 1) kids += ' ';
    kids += std::to_string(2 * i + 6) + " 0 R";
  }
  std::string fonts;
  for (int f = 1; f <= 4; ++f) {
    if (f > 1) fonts += ' ';
    fonts += "/F" + std::to_string(f) + " " + std::to_string(f + 2) + " 0 R";
  }
  fonts += file.extra_fonts;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  // Media box and fonts sit on the page tree root, from which each page inherits them.
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 " +
                   pdf_num(file.width) + " " + pdf_num(file.height) + "] /Resources << /Font << " + fonts +
                   " >> >> >>");
  for (const char* face : {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}) {
    bodies.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + face +
                     " /Encoding /WinAnsiEncoding >>");
  }
  bodies.push_back("<< /Producer (Tabrix) >>");
  for (std::size_t i = 1; i <= pages; ++i) {
    const std::string& content = file.contents[i - 1];
    bodies.push_back("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(2 * i + 7) + " 0 R >>");
    // The length includes the content's final line feed, which also puts "endstream" on a line of
    // its own.
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  for (const auto& extra : file.extra_objects) bodies.push_back(extra);

  std::size_t total = 64;
  for (const auto& body : bodies) total += body.size() + 40;
  std::string out;
  out.reserve(total + bodies.size() * 20 + 128);
  out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  offsets.reserve(bodies.size());
  for (std::size_t n = 0; n < bodies.size(); ++n) {
    offsets.push_back(out.size());
    out += std::to_string(n + 1) + " 0 obj\n";
    out += bodies[n];
    out += "\nendobj\n";
  }
  const std::size_t xref = out.size();
  // Each entry must be exactly 20 bytes, the space before the line feed included, because readers
  // reach entry n by multiplication. Entry 0 is the head of the free list.
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    std::string digits = std::to_string(offset);
    // Offsets are padded to ten digits: the first object starts after the 15 header bytes and is
    // listed as 0000000015.
    out += std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R /Info 7 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace tabrix_pdf
