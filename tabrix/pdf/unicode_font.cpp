#include "tabrix/pdf/unicode_font.hpp"

#include <hb-subset.h>
#include <hb.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_pdf {

namespace {

constexpr const char* kRegularFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
constexpr const char* kBoldFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};

std::string hex4(std::uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFF);
  return buffer;
}

}  // namespace

struct UnicodeFonts::Face {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  unsigned upem = 1000;
  std::string name;
  std::map<std::uint32_t, char32_t> used;  // glyph id -> character

  ~Face() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
  }
  std::uint32_t glyph(char32_t c) const {
    hb_codepoint_t gid = 0;
    if (!hb_font_get_nominal_glyph(font, c, &gid)) return 0;
    return gid;
  }
  // Thousandths of an em.
  float advance(std::uint32_t gid) const {
    return float(hb_font_get_glyph_h_advance(font, gid)) * 1000.0f / float(upem);
  }
};

UnicodeFonts::UnicodeFonts() = default;
UnicodeFonts::~UnicodeFonts() = default;

UnicodeFonts::Face* UnicodeFonts::face(bool bold) {
  const int i = bold ? 1 : 0;
  if (!tried_[i]) {
    tried_[i] = true;
    for (const char* path : bold ? kBoldFiles : kRegularFiles) {
      if (!std::filesystem::exists(path)) continue;
      hb_blob_t* blob = hb_blob_create_from_file_or_fail(path);
      if (!blob) continue;
      auto f = std::make_unique<Face>();
      f->blob = blob;
      f->face = hb_face_create(blob, 0);
      f->font = hb_font_create(f->face);
      f->upem = hb_face_get_upem(f->face);
      if (f->upem == 0 || hb_face_get_glyph_count(f->face) == 0) continue;
      f->name = std::filesystem::path(path).stem().string();
      faces_[i] = std::move(f);
      break;
    }
  }
  return faces_[i].get();
}

bool UnicodeFonts::available(bool bold) { return face(bold) != nullptr; }

float UnicodeFonts::width(std::string_view utf8, bool bold, float size) {
  Face* f = face(bold);
  if (!f) return pdf_text_width(utf8, bold, size);
  float units = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    const char32_t c = tabrix_kern::decode_utf8(utf8, at, length);
    at += length;
    units += f->advance(f->glyph(c));
  }
  return size * units / 1000.0f;
}

std::string UnicodeFonts::text_op(std::string_view utf8, bool bold) {
  Face* f = face(bold);
  if (!f) return pdf_text_op(utf8);
  std::string out = "<";
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    const char32_t c = tabrix_kern::decode_utf8(utf8, at, length);
    at += length;
    const std::uint32_t gid = f->glyph(c);
    if (gid) f->used.emplace(gid, c);
    out += hex4(gid);
  }
  out += "> Tj";
  return out;
}

void UnicodeFonts::add_to(PdfFile& file, std::size_t first_object) {
  std::size_t next = first_object;
  for (int i = 0; i < 2; ++i) {
    Face* f = faces_[i].get();
    if (!f || f->used.empty()) continue;
    // The subset keeps glyph ids, so the ids written in the pages stay valid.
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) continue;
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (const auto& [gid, c] : f->used) hb_set_add(glyphs, gid);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(f->face, input);
    hb_subset_input_destroy(input);
    if (!subset) continue;
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    const std::string font_file(data, length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);

    const std::size_t type0 = next, cid = next + 1, descriptor = next + 2, program = next + 3, to_unicode = next + 4;
    next += 5;
    const std::string base = std::string(i ? "TBXAAB+" : "TBXAAA+") + f->name;
    std::string widths;
    for (const auto& [gid, c] : f->used) widths += std::to_string(gid) + " [" + pdf_num(f->advance(gid)) + "] ";
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint32_t, char32_t>> pairs(f->used.begin(), f->used.end());
    for (std::size_t k = 0; k < pairs.size(); k += 100) {
      const std::size_t n = std::min<std::size_t>(100, pairs.size() - k);
      cmap += std::to_string(n) + " beginbfchar\n";
      for (std::size_t j = k; j < k + n; ++j) {
        const char32_t c = pairs[j].second;
        std::string utf16;
        if (c > 0xFFFF) {
          const char32_t v = c - 0x10000;
          utf16 = hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
        } else {
          utf16 = hex4(c);
        }
        cmap += "<" + hex4(pairs[j].first) + "> <" + utf16 + ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

    hb_font_extents_t extents{};
    hb_font_get_h_extents(f->font, &extents);
    const float scale = 1000.0f / float(f->upem);
    file.extra_fonts += " /F" + std::to_string(font_number(i == 1)) + " " + std::to_string(type0) + " 0 R";
    file.extra_objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                                 " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid) +
                                 " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R >>");
    file.extra_objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                 " /FontDescriptor " + std::to_string(descriptor) +
                                 " 0 R /DW 1000 /W [" + widths + "] /CIDToGIDMap /Identity >>");
    file.extra_objects.push_back("<< /Type /FontDescriptor /FontName /" + base +
                                 " /Flags 32 /FontBBox [-1000 -500 2000 1200] /ItalicAngle 0 /Ascent " +
                                 pdf_num(float(extents.ascender) * scale) + " /Descent " +
                                 pdf_num(float(extents.descender) * scale) + " /CapHeight 729 /StemV 80 /FontFile2 " +
                                 std::to_string(program) + " 0 R >>");
    file.extra_objects.push_back("<< /Length " + std::to_string(font_file.size()) + " /Length1 " +
                                 std::to_string(font_file.size()) + " >>\nstream\n" + font_file + "\nendstream");
    file.extra_objects.push_back("<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "endstream");
  }
}

}  // namespace tabrix_pdf
