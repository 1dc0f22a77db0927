#pragma once
// The mixed line of the right-to-left tests, and what a correct layout makes
// of it without any of our code: its directional runs, split by hand, each
// shaped by HarfBuzz on its own in its direction and set side by side from
// the left. Tests of every program hold their glyphs (screen galleys, the
// glyphs of a PDF) or their screenshots against it; `as_it_was` is the same
// line shaped left to right throughout, the reversed letters users saw.
// Header-only (HarfBuzz and FreeType), for test programs of any folder.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mixed_line {

inline constexpr std::string_view kText = "Mixed: the word שלום and the word مرحبا in English text.";
inline constexpr std::string_view kHebrew = "שלום";
inline constexpr std::string_view kArabic = "مرحبا";
// A face that has all of it (Latin, Hebrew and Arabic).
inline constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Run {
  std::string_view text;
  bool rtl;
};
inline constexpr Run kRuns[] = {{"Mixed: the word ", false},
                                {kHebrew, true},
                                {" and the word ", false},
                                {kArabic, true},
                                {" in English text.", false}};

struct Glyph {
  const char* face = kFace;  // the face's file
  std::uint32_t id = 0;      // in the face
  float advance = 0;     // em: the glyph's own advance, unkerned
  float pen = 0;         // em from the line's start, as HarfBuzz places it
  char32_t ch = 0;       // the first character of its cluster
  bool rtl = false;
};

inline char32_t first_char(std::string_view s, std::size_t byte) {
  const auto b = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(s[byte + k])); };
  const std::uint32_t c = b(0);
  if (c < 0x80) return c;
  if (c < 0xE0) return ((c & 0x1F) << 6) | (b(1) & 0x3F);
  if (c < 0xF0) return ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// The line's glyphs from the left, the left-to-right runs in the face at
// `face_path`, the right-to-left ones in `rtl_face` (the same when null).
// `right_to_left` false shapes every run left to right, as the layout did
// before it knew directions.
inline std::vector<Glyph> shape(const char* face_path = kFace, bool right_to_left = true, bool kerning = true,
                                const char* rtl_face = nullptr) {
  std::vector<Glyph> out;
  float pen = 0;
  const hb_feature_t no_kerning{HB_TAG('k', 'e', 'r', 'n'), 0, 0, unsigned(-1)};
  for (const Run& run : kRuns) {
    const char* path = run.rtl && rtl_face ? rtl_face : face_path;
    hb_blob_t* blob = hb_blob_create_from_file(path);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const float upem = float(hb_face_get_upem(face));
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, run.text.data(), int(run.text.size()), 0, int(run.text.size()));
    hb_buffer_set_direction(buf, run.rtl && right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, kerning ? nullptr : &no_kerning, kerning ? 0 : 1);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned k = 0; k < n; ++k) {
      Glyph g;
      g.face = path;
      g.id = info[k].codepoint;
      g.advance = float(hb_font_get_glyph_h_advance(font, info[k].codepoint)) / upem;
      g.pen = pen + float(pos[k].x_offset) / upem;
      g.ch = first_char(run.text, info[k].cluster);
      g.rtl = run.rtl;
      out.push_back(g);
      pen += float(pos[k].x_advance) / upem;
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  return out;
}

inline std::vector<Glyph> as_it_was(const char* face_path = kFace, const char* rtl_face = nullptr) {
  return shape(face_path, false, true, rtl_face);
}

// ---------------------------------------------------------------------------
// Pictures: the line as FreeType draws the glyphs at `size` pixels, as ink
// per column, to hold a screenshot's line against.

// Ink per column (0 .. 1 summed over the rows) of the glyphs at `size` px.
inline std::vector<float> ink_columns(const std::vector<Glyph>& glyphs, float size) {
  FT_Library lib = nullptr;
  std::vector<float> cols;
  if (FT_Init_FreeType(&lib) != 0) return cols;
  std::map<std::string, FT_Face> faces;
  auto face_of = [&](const char* path) -> FT_Face {
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path, 0, &f) != 0 || FT_Set_Char_Size(f, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72) != 0) {
      if (f) FT_Done_Face(f);
      f = nullptr;
    }
    return faces[path] = f;
  };
  {
    const int width = int(std::ceil((glyphs.empty() ? 0 : glyphs.back().pen + 2) * size)) + 4;
    cols.assign(std::size_t(std::max(width, 1)), 0.f);
    for (const Glyph& g : glyphs) {
      FT_Face face = face_of(g.face);
      if (!face || FT_Load_Glyph(face, g.id, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      const int x0 = int(std::lround(g.pen * size)) + face->glyph->bitmap_left;
      for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned c = 0; c < bm.width; ++c) {
          const int x = x0 + int(c);
          if (x >= 0 && x < int(cols.size())) cols[std::size_t(x)] += bm.buffer[r * unsigned(bm.pitch) + c] / 255.f;
        }
    }
  }
  for (auto& [path, f] : faces)
    if (f) FT_Done_Face(f);
  FT_Done_FreeType(lib);
  return cols;
}

// The columns from the first to the last one with ink.
inline std::vector<float> trimmed(std::vector<float> cols, float floor = 0.05f) {
  auto first = std::find_if(cols.begin(), cols.end(), [&](float v) { return v > floor; });
  auto last = std::find_if(cols.rbegin(), cols.rend(), [&](float v) { return v > floor; });
  if (first == cols.end()) return {};
  return std::vector<float>(first, last.base());
}

// Pearson correlation of two equally long profiles.
inline double correlation(const std::vector<float>& a, const std::vector<float>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
  ma /= double(n);
  mb /= double(n);
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// A profile smoothed over three columns: renderers place and grey a glyph's
// edges each their own way, by a pixel.
inline std::vector<float> smoothed(const std::vector<float>& v) {
  std::vector<float> out(v.size(), 0.f);
  for (std::size_t i = 0; i < v.size(); ++i)
    out[i] = (2 * v[i] + (i > 0 ? v[i - 1] : 0.f) + (i + 1 < v.size() ? v[i + 1] : 0.f)) / 4;
  return out;
}

// How well a line's ink per column (`seen`, trimmed to its ink) matches the
// glyphs drawn at the size that makes them as wide, over the columns of the
// right-to-left words only (the rest is the same either way): the best
// correlation within a few pixels of shift, both profiles smoothed.
inline double right_to_left_match(const std::vector<float>& seen_raw, const std::vector<Glyph>& glyphs) {
  if (seen_raw.size() < 20 || glyphs.empty()) return 0;
  const std::vector<float> seen = smoothed(seen_raw);
  // The size at which the reference is as wide as what was seen.
  const std::vector<float> unit = trimmed(ink_columns(glyphs, 100));
  if (unit.empty()) return 0;
  const float size = 100.f * float(seen.size()) / float(unit.size());
  const std::vector<float> all = smoothed(ink_columns(glyphs, size));
  const auto lead = std::find_if(all.begin(), all.end(), [](float v) { return v > 0.05f; }) - all.begin();
  // Right-to-left spans of the reference, in its columns.
  double best = -1;
  for (int shift = -3; shift <= 3; ++shift) {
    std::vector<float> a, b;
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
      if (!glyphs[k].rtl) continue;
      const int x0 = int(glyphs[k].pen * size) - int(lead), x1 = int((glyphs[k].pen + glyphs[k].advance) * size) - int(lead);
      for (int x = x0; x < x1; ++x) {
        const int xs = x + shift;
        if (x < 0 || xs < 0 || std::size_t(xs) >= seen.size() || std::size_t(x + lead) >= all.size()) continue;
        a.push_back(seen[std::size_t(xs)]);
        b.push_back(all[std::size_t(x + lead)]);
      }
    }
    best = std::max(best, correlation(a, b));
  }
  return best;
}

// Ink per column of a screenshot's rectangle [x0, x1) x [y0, y1) drawn in the
// `text` colour over the rectangle's most common colour: how far each pixel
// lies from that ground towards the text colour (0 .. 1), only for pixels
// close to the line between the two (text in other colours does not count).
// `pixel(x, y)` gives a pixel's red, green and blue.
template <class Pixel>
std::vector<float> ink_in(const Pixel& pixel, int x0, int y0, int x1, int y1, std::array<int, 3> text) {
  std::vector<float> cols;
  if (x1 <= x0 || y1 <= y0) return cols;
  std::map<std::array<int, 3>, long> seen;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++seen[pixel(x, y)];
  std::array<int, 3> ground{255, 255, 255};
  long most = -1;
  for (const auto& [c, n] : seen)
    if (n > most) most = n, ground = c;
  float d[3], len = 0;
  for (int c = 0; c < 3; ++c) {
    d[c] = float(text[c] - ground[c]);
    len += d[c] * d[c];
  }
  cols.assign(std::size_t(x1 - x0), 0.f);
  if (len <= 0) return cols;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::array<int, 3> p = pixel(x, y);
      float t = 0;
      for (int c = 0; c < 3; ++c) t += float(p[c] - ground[c]) * d[c];
      t = std::clamp(t / len, 0.f, 1.f);
      float off = 0;
      for (int c = 0; c < 3; ++c) {
        const float e = float(p[c]) - (float(ground[c]) + t * d[c]);
        off += e * e;
      }
      if (off < 60.f * 60.f) cols[std::size_t(x - x0)] += t;
    }
  return cols;
}

// The ink per column of the one line drawn in `text` colour inside the
// rectangle, trimmed to it: the rows and columns that hold pixels of that
// colour (within 60 a channel), two pixels more around them.
template <class Pixel>
std::vector<float> line_ink(const Pixel& pixel, int x0, int y0, int x1, int y1, std::array<int, 3> text) {
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::array<int, 3> p = pixel(x, y);
      if (std::abs(p[0] - text[0]) > 60 || std::abs(p[1] - text[1]) > 60 || std::abs(p[2] - text[2]) > 60) continue;
      if (top < 0) top = y;
      bottom = y + 1;
      left = left < 0 ? x : std::min(left, x);
      right = std::max(right, x + 1);
    }
  if (top < 0) return {};
  return trimmed(ink_in(pixel, std::max(x0, left - 2), std::max(y0, top - 2), std::min(x1, right + 2),
                        std::min(y1, bottom + 2), text));
}

// ---------------------------------------------------------------------------
// PDFs: the glyphs mupdf's `mutool trace` reports, and pdftotext's words.

struct TracedGlyph {
  char32_t ch = 0;  // the glyph's character by the PDF's Unicode map (its first)
  float x = 0, y = 0;
  float advance = 0;  // em, the embedded font's width
};

inline std::string attribute(const std::string& line, const char* name) {
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size(), to = line.find('"', from);
  return to == std::string::npos ? std::string() : line.substr(from, to - from);
}

// Every <g> of a trace, in the order drawn. XML character references in the
// unicode attribute ("&#x5e9;", "&lt;") are read too.
inline std::vector<TracedGlyph> traced_glyphs(const std::string& trace) {
  std::vector<TracedGlyph> out;
  std::size_t at = 0;
  while ((at = trace.find("<g ", at)) != std::string::npos) {
    const std::size_t end = trace.find('>', at);
    const std::string line = trace.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? trace.size() : end;
    TracedGlyph g;
    const std::string u = attribute(line, "unicode");
    if (u.rfind("&#x", 0) == 0) g.ch = char32_t(std::stoul(u.substr(3), nullptr, 16));
    else if (u.rfind("&#", 0) == 0) g.ch = char32_t(std::stoul(u.substr(2)));
    else if (u == "&lt;") g.ch = '<';
    else if (u == "&gt;") g.ch = '>';
    else if (u == "&amp;") g.ch = '&';
    else if (u == "&quot;") g.ch = '"';
    else if (!u.empty()) g.ch = first_char(u, 0);
    const std::string x = attribute(line, "x"), y = attribute(line, "y"), adv = attribute(line, "adv");
    g.x = x.empty() ? 0 : std::stof(x);
    g.y = y.empty() ? 0 : std::stof(y);
    g.advance = adv.empty() ? 0 : std::stof(adv);
    out.push_back(g);
  }
  return out;
}

// The traced glyphs on the baseline of the first one showing `ch` (a page
// holds more lines than the mixed one).
inline std::vector<TracedGlyph> line_of(const std::vector<TracedGlyph>& glyphs, char32_t ch = U'\u05E9') {
  std::vector<TracedGlyph> out;
  const auto at = std::find_if(glyphs.begin(), glyphs.end(), [&](const TracedGlyph& g) { return g.ch == ch; });
  if (at == glyphs.end()) return out;
  for (const TracedGlyph& g : glyphs)
    if (std::abs(g.y - at->y) < 0.5f) out.push_back(g);
  return out;
}

// Where the traced glyphs of one line, from the left, first differ from the
// reference (its character or its advance, 0.002 em); -1 when they agree
// glyph for glyph.
inline int first_difference(std::vector<TracedGlyph> traced, const std::vector<Glyph>& want) {
  std::stable_sort(traced.begin(), traced.end(), [](const TracedGlyph& a, const TracedGlyph& b) { return a.x < b.x; });
  const std::size_t n = std::min(traced.size(), want.size());
  for (std::size_t k = 0; k < n; ++k)
    if (traced[k].ch != want[k].ch || std::abs(traced[k].advance - want[k].advance) > 0.002f) return int(k);
  return traced.size() == want.size() ? -1 : int(n);
}

// The words of a pdftotext output, the direction marks it adds around
// right-to-left words (U+202A to U+202E) taken out.
inline std::vector<std::string> words(const std::string& text) {
  std::string clean;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 2 < text.size() && text.compare(i, 2, "\xE2\x80") == 0 &&
        static_cast<unsigned char>(text[i + 2]) >= 0xAA && static_cast<unsigned char>(text[i + 2]) <= 0xAE) {
      clean += ' ';
      i += 2;
      continue;
    }
    clean += text[i];
  }
  std::vector<std::string> out;
  std::string w;
  for (char c : clean) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

inline std::vector<std::string> words_as_written() { return words(std::string(kText)); }

}  // namespace mixed_line
