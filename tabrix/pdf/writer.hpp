#pragma once
// Tabrix's own PDF writer: a PDF 1.4 file with the four standard Helvetica
// faces as unembedded Type 1 fonts in WinAnsiEncoding, uncompressed content
// streams and a classic cross-reference table, written byte by byte. Also
// the small vocabulary the page renderers write with: numbers, colours, the
// text operator with its escaping, the WinAnsi mapping, text measurement and
// the fixed forms of every drawing operation.
//
// Object numbers are fixed: 1 catalog, 2 pages, 3 to 6 the fonts F1 to F4
// (Helvetica, -Bold, -Oblique, -BoldOblique), 7 the information dictionary,
// then per page i its page object 2i + 6 and content stream 2i + 7. Text
// that WinAnsi cannot show is drawn in an embedded Unicode font (unicode_font)
// whose objects follow the pages, so a file without such text stays
// byte-exact.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/numfmt/number_format.hpp"  // Rgb

namespace tabrix_pdf {

using tabrix_kern::Rgb;

// A number for a content stream or dictionary: hundredths rounded half away
// from zero, "12", "12.5", "12.05"; NaN as 0, never "-0".
std::string pdf_num(float x);
// "0.431 0.431 0.451": each channel / 255 with three decimals.
std::string pdf_rgb(Rgb color);
// The WinAnsi byte of a character; "?" for characters it does not have.
std::uint8_t win_ansi_code(char32_t c);
// Whether every character of the text has a WinAnsi byte of its own.
bool fits_win_ansi(std::string_view utf8);
// The text's WinAnsi bytes for the inside of a literal string.
std::string pdf_escape(std::string_view utf8);
// "(...) Tj": every character, the euro sign too, advances by its own width.
std::string pdf_text_op(std::string_view utf8);
// Helvetica (or Helvetica-Bold) width at the size; oblique faces measure upright.
float pdf_text_width(std::string_view utf8, bool bold, float size);

extern const std::uint16_t kHelveticaWidths[256];
extern const std::uint16_t kHelveticaBoldWidths[256];

// A content stream under construction; each operation is one line.
class ContentStream {
 public:
  void begin_clip(float x, float y, float w, float h);
  void end_clip();
  void fill_rect(Rgb color, float x, float y, float w, float h);
  // `dash` is the pattern text ("" for solid lines, "3 2" for dashes).
  void line(Rgb color, float width, std::string_view dash, float x1, float y1, float x2, float y2);
  // Font 1 to 4 (1 + bold + 2 x italic); `op` is a text operator.
  void text(int font, float size, Rgb color, float x, float baseline, std::string_view op);
  void stroke_rects(Rgb color, float width, const std::vector<std::array<float, 4>>& rects);
  // A path of "x y m ", "x y l ", "x1 y1 x2 y2 x3 y3 c " pieces.
  void fill_path(Rgb color, std::string_view path);
  // Points as x, y pairs; the first moves, the others draw lines.
  void polyline(Rgb color, const std::vector<std::array<float, 2>>& points);
  // The polygon of the points closed through two more corners.
  void fill_area(Rgb color, const std::vector<std::array<float, 2>>& points, std::array<float, 2> a,
                 std::array<float, 2> b);

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

struct PdfFile {
  float width = 0;   // media box of every page
  float height = 0;
  std::vector<std::string> contents;  // one content stream per page, each ending in a line feed
  // Extra font resources (" /F5 9 0 R") and objects numbered after the pages
  // (the embedded Unicode font); empty for a plain Helvetica file.
  std::string extra_fonts;
  std::vector<std::string> extra_objects;
};

// The whole file.
std::string serialize_pdf(const PdfFile& file);

}  // namespace tabrix_pdf
