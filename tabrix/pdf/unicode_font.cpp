/*
 * Sets UTF-8 text in installed TrueType fonts, writes it as PDF text operators and embeds the
 * glyphs used. Text that the weight's primary face covers from left to right goes character by
 * character; other text goes through lay_out, which picks fallback faces and shapes right-to-left
 * runs with HarfBuzz. text_op records its glyphs in the face, and add_to builds the font objects
 * from that record, so add_to has to run after the last text_op. Without a primary face, measuring
 * and writing go to pdf_text_width and pdf_text_op.
 */
#include "tabrix/pdf/unicode_font.hpp"

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "shared/platform/bidi.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_pdf {

namespace {

// Tried in this order; face() keeps the first one that exists and loads.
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

// Four digits, because Identity-H reads two bytes per glyph: 0x41 gives 0041. Higher bits are
// masked off, so a character above U+FFFF must be split into surrogates first.
std::string hex4(std::uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFF);
  return buffer;
}

}  // namespace

// One loaded font with the record of what the pages use from it. It owns one reference to each
// HarfBuzz object, and glyphs from lay_out point to it, so it has to outlive them.
struct UnicodeFonts::Face {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  unsigned upem = 1000;
  std::string name;
  int number = 5;  // the font resource /F<number>
  // The first text recorded for a glyph stays, even if another character later maps to the same
  // glyph. The map's order is also the order of the width and ToUnicode lists.
  std::map<std::uint32_t, std::u32string> used;  // glyph id -> the characters it stands for

  ~Face() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
  }
  // 0 is the font's missing-glyph id, so callers read it as "this face lacks the character".
  std::uint32_t glyph(char32_t c) const {
    hb_codepoint_t gid = 0;
    if (!hb_font_get_nominal_glyph(font, c, &gid)) return 0;
    return gid;
  }
  // Thousandths of an em.
  float advance(std::uint32_t gid) const {
    // A new HarfBuzz font is scaled to its units per em, so the advance comes in font units: 1024
    // in a 2048-unit font gives 500.
    return float(hb_font_get_glyph_h_advance(font, gid)) * 1000.0f / float(upem);
  }
};

namespace {

// A face of a TrueType file (the PDF embeds glyph outlines only as they are,
// so a face without a "glyf" table is refused); null when it cannot be read.
std::unique_ptr<UnicodeFonts::Face> load_face(const std::string& path, unsigned index) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return nullptr;
  auto f = std::make_unique<UnicodeFonts::Face>();
  // From here on f owns the handles, so the early return below releases them too.
  f->blob = blob;
  f->face = hb_face_create(blob, index);
  f->font = hb_font_create(f->face);
  f->upem = hb_face_get_upem(f->face);
  // A missing table comes back as an empty blob, so the length tells whether there are TrueType
  // outlines.
  hb_blob_t* glyf = hb_face_reference_table(f->face, HB_TAG('g', 'l', 'y', 'f'));
  const bool outlines = hb_blob_get_length(glyf) > 0;
  hb_blob_destroy(glyf);
  if (f->upem == 0 || hb_face_get_glyph_count(f->face) == 0 || !outlines) return nullptr;
  f->name = std::filesystem::path(path).stem().string();
  // The name goes unescaped into PDF names such as /BaseFont, where spaces, slashes or brackets
  // would end it. The cast is needed because isalnum is undefined for negative char values.
  std::erase_if(f->name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; });
  return f;
}

// The font files fontconfig offers for `c`, best first, that have it.
std::vector<std::pair<std::string, unsigned>> files_with(char32_t c, bool bold) {
  std::vector<std::pair<std::string, unsigned>> out;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  if (pat && cs) {
    FcCharSetAddChar(cs, FcChar32(c));
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Both substitutions have to come before FcFontSort, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    // FcFalse asks for the untrimmed list, and the charset in the pattern is only a preference, so
    // the loop checks each font for the character itself.
    if (FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res)) {
      for (int i = 0; i < set->nfont && out.size() < 4; ++i) {
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, FcChar32(c)))
          continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        // file points into the font set, so the path is copied into a string before the set is
        // destroyed.
        out.emplace_back(reinterpret_cast<const char*>(file), unsigned(std::max(index, 0)));
      }
      FcFontSetDestroy(set);
    }
  }
  if (cs) FcCharSetDestroy(cs);
  if (pat) FcPatternDestroy(pat);
  return out;
}

}  // namespace

UnicodeFonts::UnicodeFonts() = default;
UnicodeFonts::~UnicodeFonts() = default;

// Loads the primary face of a weight on first use; null when no listed file loads. tried_ is set
// before the search, so a failed one is not repeated for each text.
UnicodeFonts::Face* UnicodeFonts::face(bool bold) {
  const int i = bold ? 1 : 0;
  if (!tried_[i]) {
    tried_[i] = true;
    for (const char* path : bold ? kBoldFiles : kRegularFiles) {
      if (!std::filesystem::exists(path)) continue;
      if (auto f = load_face(path, 0)) {
        f->number = font_number(bold);
        faces_[i] = std::move(f);
        break;
      }
    }
  }
  return faces_[i].get();
}

// Finds another face that has the character, or null. Both outcomes are cached per character and
// weight, so fontconfig is asked at most once for each pair. The caches hold plain pointers;
// fallbacks_ owns the faces.
UnicodeFonts::Face* UnicodeFonts::fallback(char32_t c, bool bold) {
  const auto key = std::make_pair(c, bold);
  if (auto it = fallback_of_.find(key); it != fallback_of_.end()) return it->second;
  Face* found = nullptr;
  // A face already in use that has it spares asking fontconfig (a sheet of
  // Chinese text holds thousands of characters).
  for (const auto& [file, f] : fallback_file_)
    if (file.second == bold && f && f->glyph(c)) {
      fallback_of_.emplace(key, f);
      return f;
    }
  for (const auto& [path, index] : files_with(c, bold)) {
    // The index is part of the key because one collection file can hold several faces. The weight
    // is too, so a file serving both weights is loaded once for each.
    const auto file = std::make_pair(path + "#" + std::to_string(index), bold);
    if (auto it = fallback_file_.find(file); it != fallback_file_.end()) {
      if (it->second && it->second->glyph(c)) found = it->second;
    } else {
      std::unique_ptr<Face> f = load_face(path, index);
      Face* loaded = f.get();
      if (f) {
        // Read before the push_back: the first fallback becomes /F7, the next /F8.
        f->number = 7 + int(fallbacks_.size());
        fallbacks_.push_back(std::move(f));
      }
      // A file that failed to load is stored as null and not opened again.
      fallback_file_.emplace(file, loaded);
      if (loaded && loaded->glyph(c)) found = loaded;
    }
    if (found) break;
  }
  fallback_of_.emplace(key, found);
  return found;
}

bool UnicodeFonts::available(bool bold) { return face(bold) != nullptr; }

// Returns the glyphs in visual order, left to right, with advances and offsets in thousandths of
// an em. Nothing is recorded as used here, so measuring a text does not add to the embedded font.
std::vector<UnicodeFonts::Glyph> UnicodeFonts::lay_out(std::string_view utf8, bool bold) {
  std::vector<Glyph> out;
  Face* primary = face(bold);
  if (!primary) return out;
  std::u32string chars;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    chars.push_back(tabrix_kern::decode_utf8(utf8, at, length));
    at += length;
  }
  // A character the face lacks comes from the face that has it.
  std::vector<Face*> of(chars.size(), primary);
  // Control characters stay with the primary face, and so does a character that no fallback has;
  // it then comes out as glyph 0.
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (chars[i] >= 0x20 && !primary->glyph(chars[i]))
      if (Face* f = fallback(chars[i], bold)) of[i] = f;
  // Right-to-left stretches are shaped in their direction and written from
  // the left; text without them keeps one glyph per character.
  const std::vector<std::uint8_t> levels = platform::bidi_levels(chars);
  std::vector<std::uint32_t> order(chars.size());
  std::iota(order.begin(), order.end(), 0u);
  if (!levels.empty()) order = platform::visual_order(chars, levels);
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(nullptr, &hb_buffer_destroy);
  for (std::size_t v = 0; v < order.size();) {
    const std::size_t k = order[v];
    // Even levels run left to right, odd ones right to left. The left-to-right case takes one
    // glyph per character without shaping.
    if (levels.empty() || (levels[k] & 1) == 0) {
      const std::uint32_t gid = of[k]->glyph(chars[k]);
      out.push_back({of[k], gid, of[k]->advance(gid), 0, std::u32string(1, chars[k])});
      ++v;
      continue;
    }
    int script = 0;
    // Called for its effect on script, so that the loop below compares against the run's first
    // character.
    platform::script_changes(script, chars[k]);
    std::size_t w = v + 1;
    // In visual order a right-to-left run has falling character indexes. Order 5, 4, 3 with one
    // face, level and script gives a = 3 and b = 6, the range of the run in reading order, which
    // is what HarfBuzz takes.
    while (w < order.size() && order[w] + 1 == order[w - 1] && of[order[w]] == of[k] && levels[order[w]] == levels[k] &&
           !platform::script_changes(script, chars[order[w]]))
      ++w;
    const std::size_t a = order[w - 1], b = k + 1;
    if (!buffer) buffer.reset(hb_buffer_create());
    hb_buffer_t* buf = buffer.get();
    hb_buffer_clear_contents(buf);
    // Only the run itself is passed, so cluster values count from 0 at chars[a].
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(chars.data() + a), int(b - a), 0, int(b - a));
    hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
    // The direction is already set, so this fills in script and language; it needs the text in the
    // buffer.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(of[k]->font, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    const float unit = 1000.0f / float(of[k]->upem);
    // Clusters fall from the left; each one's characters end where the
    // cluster before it (to its left) starts. A letter and its marks map one
    // to one; a ligature holds its characters backwards, as readers take
    // right-to-left glyphs from the left.
    for (unsigned g = 0; g < count;) {
      const std::uint32_t cl = info[g].cluster;
      unsigned h = g;
      while (h < count && info[h].cluster == cl) ++h;
      // With three characters and clusters 1, 0, the first glyph has end = 3 and cl = 1, so n = 2:
      // a ligature whose text is chars[a + 2], chars[a + 1]. The next has end = 1 and cl = 0 and
      // takes chars[a].
      const std::uint32_t end = g == 0 ? std::uint32_t(b - a) : info[g - 1].cluster;
      const std::size_t glyphs = h - g, n = end > cl ? end - cl : 1;
      for (unsigned j = g; j < h; ++j) {
        Glyph out_glyph{of[k], info[j].codepoint, float(pos[j].x_advance) * unit, float(pos[j].x_offset) * unit, {}};
        if (glyphs == n) {
          out_glyph.text.push_back(chars[a + end - 1 - (j - g)]);
        } else if (j == g) {
          for (std::uint32_t c = end; c-- > cl;) out_glyph.text.push_back(chars[a + c]);
        }
        out.push_back(std::move(out_glyph));
      }
      g = h;
    }
    v = w;
  }
  return out;
}

namespace {

// Whether the face draws every character of the text one glyph each, left
// to right (no fallback face, no right-to-left stretch): the text then takes
// the plain path, character by character.
bool plain_in(const UnicodeFonts::Face& f, std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    const char32_t c = tabrix_kern::decode_utf8(utf8, at, length);
    at += length;
    // Characters below U+0590, where the Hebrew block starts, skip the direction test. Control
    // characters do not rule out the plain path.
    if ((c >= 0x20 && !f.glyph(c)) || (c >= 0x0590 && platform::has_right_to_left(std::u32string_view(&c, 1))))
      return false;
  }
  return true;
}

}  // namespace

// Chooses between the two paths by the same test as text_op, so the measured width belongs to the
// glyphs that are written. Change both together.
float UnicodeFonts::width(std::string_view utf8, bool bold, float size) {
  Face* f = face(bold);
  if (!f) return pdf_text_width(utf8, bold, size);
  float units = 0;
  if (plain_in(*f, utf8)) {
    for (std::size_t at = 0; at < utf8.size();) {
      std::size_t length = 1;
      const char32_t c = tabrix_kern::decode_utf8(utf8, at, length);
      at += length;
      units += f->advance(f->glyph(c));
    }
  } else {
    for (const Glyph& g : lay_out(utf8, bold)) units += g.advance;
  }
  return size * units / 1000.0f;
}

// The result assumes that the weight's primary font is selected at this size, since a Tf is
// written only when the face changes. Text ending in a fallback face leaves that face selected, so
// the font has to be set again before the next call.
std::string UnicodeFonts::text_op(std::string_view utf8, bool bold, float size) {
  Face* primary = face(bold);
  if (!primary) return pdf_text_op(utf8);
  if (plain_in(*primary, utf8)) {
    std::string out = "<";
    for (std::size_t at = 0; at < utf8.size();) {
      std::size_t length = 1;
      const char32_t c = tabrix_kern::decode_utf8(utf8, at, length);
      at += length;
      const std::uint32_t gid = primary->glyph(c);
      // Glyph 0 stands for no particular character and is left out; add_to puts it in the subset
      // itself.
      if (gid) primary->used.try_emplace(gid, 1, c);
      out += hex4(gid);
    }
    return out + "> Tj";
  }
  const std::vector<Glyph> glyphs = lay_out(utf8, bold);
  if (glyphs.empty()) return "<> Tj";
  std::string out;
  Face* current = primary;
  for (std::size_t i = 0; i < glyphs.size();) {
    std::size_t j = i;
    bool moves = false;  // a shaped glyph off its own advance
    // Takes the longest stretch in one face, since a show operator draws with a single font.
    // Differences up to 0.005 are ignored, as pdf_num keeps only hundredths.
    for (; j < glyphs.size() && glyphs[j].face == glyphs[i].face; ++j)
      moves = moves || glyphs[j].x_offset != 0 ||
              std::abs(glyphs[j].advance - glyphs[j].face->advance(glyphs[j].id)) > 0.005f;
    Face* f = glyphs[i].face;
    if (!out.empty()) out += ' ';
    if (f != current) {
      out += "/F" + std::to_string(f->number) + " " + pdf_num(size) + " Tf ";
      current = f;
    }
    for (std::size_t g = i; g < j; ++g)
      if (glyphs[g].id && !glyphs[g].text.empty()) f->used.try_emplace(glyphs[g].id, glyphs[g].text);
    if (!moves) {
      out += "<";
      for (std::size_t g = i; g < j; ++g) out += hex4(glyphs[g].id);
      out += "> Tj";
    } else {
      // TJ numbers move the next glyph left by thousandths of an em.
      out += "[";
      float pending = 0;
      for (std::size_t g = i; g < j; ++g) {
        pending -= glyphs[g].x_offset;
        if (std::abs(pending) > 0.005f) out += pdf_num(pending) + " ";
        out += "<" + hex4(glyphs[g].id) + "> ";
        // Undoes the offset and corrects the font's own advance to the shaped one. With own
        // advance 600, shaped advance 550 and offset 20, -20 goes before the glyph and 70 after
        // it: 20 + 600 - 70 = 550.
        pending = f->advance(glyphs[g].id) - glyphs[g].advance + glyphs[g].x_offset;
      }
      // Drops the space after the last glyph; a stretch has at least one.
      out.pop_back();
      out += "] TJ";
    }
    i = j;
  }
  return out;
}

// Appends five objects for each face that was used. first_object must be the number that the first
// object pushed here will get in the file, because the references between them are worked out from
// it.
void UnicodeFonts::add_to(PdfFile& file, std::size_t first_object) {
  std::size_t next = first_object;
  std::vector<Face*> all{faces_[0].get(), faces_[1].get()};
  for (const auto& f : fallbacks_) all.push_back(f.get());
  for (std::size_t i = 0; i < all.size(); ++i) {
    Face* f = all[i];
    if (!f || f->used.empty()) continue;
    // The subset keeps glyph ids, so the ids written in the pages stay valid.
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) continue;
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // text_op writes id 0 for characters without a glyph but does not record it, so it is added
    // here.
    hb_set_add(glyphs, 0);
    for (const auto& [gid, c] : f->used) hb_set_add(glyphs, gid);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subset = hb_subset_or_fail(f->face, input);
    hb_subset_input_destroy(input);
    if (!subset) continue;
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // Copied because data belongs to the blob released on the next line.
    const std::string font_file(data, length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);

    // Numbers are taken only once the subset exists, so they stay in step with the objects pushed.
    // Starting at 10, the first face gets 10 to 14 and the next 15 to 19.
    const std::size_t type0 = next, cid = next + 1, descriptor = next + 2, program = next + 3, to_unicode = next + 4;
    next += 5;
    // A subset tag per face: TBXAAA, TBXAAB, then on for the fallbacks.
    std::string tag = "TBXAAA";
    // Counts in base 26 through the last three letters and leaves TBX alone: i = 27 gives TBXABB.
    for (std::size_t n = i, at = 5; n > 0 && at >= 3; n /= 26, --at) tag[at] = char('A' + n % 26);
    const std::string base = tag + "+" + f->name;
    std::string widths;
    // Each entry has the form "id [width]"; ids not listed take the /DW value.
    for (const auto& [gid, c] : f->used) widths += std::to_string(gid) + " [" + pdf_num(f->advance(gid)) + "] ";
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint32_t, std::u32string>> pairs(f->used.begin(), f->used.end());
    // A bfchar block may hold at most 100 entries, so 250 glyphs are written as 100, 100 and 50.
    for (std::size_t k = 0; k < pairs.size(); k += 100) {
      const std::size_t n = std::min<std::size_t>(100, pairs.size() - k);
      cmap += std::to_string(n) + " beginbfchar\n";
      for (std::size_t j = k; j < k + n; ++j) {
        std::string utf16;
        for (const char32_t c : pairs[j].second) {
          if (c > 0xFFFF) {
            // ToUnicode values are UTF-16. U+1F600 leaves 0xF600, which splits into D83D and DE00.
            const char32_t v = c - 0x10000;
            utf16 += hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
          } else {
            utf16 += hex4(c);
          }
        }
        cmap += "<" + hex4(pairs[j].first) + "> <" + utf16 + ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

    hb_font_extents_t extents{};
    hb_font_get_h_extents(f->font, &extents);
    // Turns font units into thousandths of an em: an ascender of 1901 in a 2048-unit font becomes
    // 928.22.
    const float scale = 1000.0f / float(f->upem);
    file.extra_fonts += " /F" + std::to_string(f->number) + " " + std::to_string(type0) + " 0 R";
    // The five pushes have to keep the order of the numbers above: type0, cid, descriptor,
    // program, to_unicode.
    file.extra_objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                                 " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid) +
                                 " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R >>");
    // The identity mapping makes the codes in the page the glyph ids themselves, which holds only
    // because the subset keeps its ids.
    file.extra_objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                 " /FontDescriptor " + std::to_string(descriptor) +
                                 " 0 R /DW 1000 /W [" + widths + "] /CIDToGIDMap /Identity >>");
    file.extra_objects.push_back("<< /Type /FontDescriptor /FontName /" + base +
                                 " /Flags 32 /FontBBox [-1000 -500 2000 1200] /ItalicAngle 0 /Ascent " +
                                 pdf_num(float(extents.ascender) * scale) + " /Descent " +
                                 pdf_num(float(extents.descender) * scale) + " /CapHeight 729 /StemV 80 /FontFile2 " +
                                 std::to_string(program) + " 0 R >>");
    // The line break before endstream is not part of the data and is not counted in /Length.
    file.extra_objects.push_back("<< /Length " + std::to_string(font_file.size()) + " /Length1 " +
                                 std::to_string(font_file.size()) + " >>\nstream\n" + font_file + "\nendstream");
    // The cmap text already ends in a line break, so endstream follows directly.
    file.extra_objects.push_back("<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "endstream");
  }
}

}  // namespace tabrix_pdf
