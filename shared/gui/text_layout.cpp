#include "shared/gui/text_layout.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <tuple>

#include "shared/gui/detail/font_face.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/threads.hpp"
#include "shared/platform/unicode.hpp"

namespace gui {

// ------------------------------------------------------------ UTF-8 helpers

namespace {

// One scalar value at s[i] and its length; each byte that starts no
// well-formed sequence reads as one U+FFFD, so indexes count bad bytes singly.
std::size_t decode(std::string_view s, std::size_t i, char32_t& out) {
  auto [cp, len] = platform::next_scalar(s, i);
  if (len == 0) {
    out = 0xFFFD;
    return 1;
  }
  out = cp;
  return len;
}

}  // namespace

std::u32string utf8_to_u32(std::string_view s) {
  // Through a pointer, ASCII without decoding, copied at once: layouts of
  // long lines start here.
  std::unique_ptr<char32_t[]> room(new char32_t[s.size() + 1]);
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  char32_t* to = room.get();
  for (std::size_t i = 0, size = s.size(); i < size;) {
    if (bytes[i] < 0x80) {
      *to++ = bytes[i++];
      continue;
    }
    char32_t cp;
    i += decode(s, i, cp);
    *to++ = cp;
  }
  return std::u32string(room.get(), std::size_t(to - room.get()));
}

std::string u32_to_utf8(std::u32string_view s) { return platform::encode_utf8(s); }

// ASCII bytes are one character each and need no decoding: the common
// text of a long field is counted eight bytes at a time.
namespace {
bool ascii8(std::string_view s, std::size_t i) {
  std::uint64_t w;
  std::memcpy(&w, s.data() + i, sizeof w);
  return (w & 0x8080808080808080ull) == 0;
}
}  // namespace

std::size_t utf8_offset(std::string_view s, std::size_t index) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < index && i < s.size();) {
    if (n + 8 <= index && i + 8 <= s.size() && ascii8(s, i)) {
      i += 8;
      n += 8;
      continue;
    }
    char32_t cp;
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : decode(s, i, cp);
    ++n;
  }
  return i;
}

std::size_t utf8_length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (i + 8 <= s.size() && ascii8(s, i)) {
      i += 8;
      n += 8;
      continue;
    }
    char32_t cp;
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : decode(s, i, cp);
    ++n;
  }
  return n;
}

void LayoutJob::append(std::string_view t, const TextFormat& format) {
  std::size_t start = text.size();
  text += t;
  sections.push_back({start, text.size(), format});
}

namespace {
struct Hasher {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void bytes(const void* p, std::size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= c[i];
      h *= 0x100000001b3ull;
    }
  }
  template <class T>
  void value(const T& v) { bytes(&v, sizeof v); }
  void format(const TextFormat& f) {
    bytes(f.family.data(), f.family.size());
    value(f.size);
    value(f.color.to_imgui());
    value(f.background ? f.background->to_imgui() : 0u);
    value(bool(f.background));
    value(f.letter_spacing);
    value(f.line_height);
    value(f.line_height_px);
    value(f.valign);
    value(f.underline_width);
    value(f.underline_color ? f.underline_color->to_imgui() : 0u);
    value(bool(f.underline_color));
    value(f.strike_width);
    value(f.strike_color ? f.strike_color->to_imgui() : 0u);
    value(bool(f.strike_color));
    std::uint8_t flags =
        std::uint8_t(f.bold | f.italic << 1 | f.underline << 2 | f.strikethrough << 3 | f.own_valign << 4 | f.kerning << 5);
    value(flags);
    value(f.baseline_offset);
  }
};
}  // namespace

std::uint64_t LayoutJob::hash() const {
  Hasher h;
  h.bytes(text.data(), text.size());
  h.value(text.size());
  for (const auto& s : sections) {
    h.value(s.byte_start);
    h.value(s.byte_end);
    h.format(s.format);
    h.value(s.leading_space);
    h.value(s.box_width.value_or(-1.f));
  }
  h.format(default_format);
  h.value(wrap_width);
  h.value(align);
  h.value(elide);
  h.value(align_about_origin);
  h.value(justify_broken_rows);
  h.value(first_row_min_height);
  h.value(blanks_raise_rows);
  h.value(tabs_at_edge_wrap);
  h.value(italics_keep_room);
  h.value(rows_below_glyphs);
  h.value(row_rule);
  h.value(row_spacing);
  h.value(tab_advance.value_or(-1.f));
  for (const ExtraAdvance& e : extra_advances) {
    h.value(e.index);
    h.value(e.pixels);
  }
  h.value(extra_advances.size());
  return h.h;
}

// ------------------------------------------------------------ layout

namespace {

bool joins_previous(char32_t cp) {
  if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
      (cp >= 0xE0100 && cp <= 0xE01EF))
    return true;
  auto cat = u_charType(UChar32(cp));
  return cat == U_NON_SPACING_MARK || cat == U_ENCLOSING_MARK || cat == U_COMBINING_SPACING_MARK;
}

// A soft hyphen is an invisible break opportunity; only a row that breaks
// at it shows a hyphen there.
constexpr char32_t kSoftHyphen = 0xAD;

// Characters that draw nothing and join nothing: direction marks and
// embeddings, zero-width spaces and the like (not the soft hyphen, joiners,
// variation selectors or tags, which have rules of their own).
bool invisible_format(char32_t cp) {
  if (cp == kSoftHyphen || cp == 0x200D || cp == 0x115F || cp == 0x1160 || (cp >= 0x180B && cp <= 0x180F) ||
      (cp >= 0xFE00 && cp <= 0xFE0F) || cp >= 0xE0000)
    return false;
  return u_hasBinaryProperty(UChar32(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Characters no font should draw: controls (a tab gets its own width).
bool unshaped(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

bool is_space(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0 || cp == 0x2009; }

// Characters a run is shaped at most at once.
constexpr std::size_t kShapeChunk = 4096;

// Characters of one grapheme cluster that are shaped: the shaper positions
// each combining mark against those before it, so a letter under thousands
// of marks would cost time in the square of their number, and it looks no
// different after a few dozen. The rest of such a cluster draws nothing.
constexpr std::size_t kMaxClusterChars = 32;

// Kept small: a layout holds one per character.
constexpr std::uint32_t kNoSection = std::uint32_t(-1);
struct CharInfo {
  std::uint32_t section = kNoSection;  // into the job's sections; none: its default format
  std::uint16_t face = 0;              // into the layout's faces; 0: none
  std::uint8_t synthetic = 0;          // 1: bold, 2: italic
  float advance = 0;
};

// Its face is its cluster's (a run is shaped in one face).
struct ShapedGlyph {
  std::uint32_t gid;
  std::uint32_t cluster;
  float dx, dy;  // from the pen position of the cluster's first character
};

// ICU works in UTF-16; these map its offsets back to scalar indices.
icu::UnicodeString to_icu(const std::u32string& cps, std::vector<std::uint32_t>& u16_to_cp) {
  // Filled in one pass into buffers of their final size: a layout of a long
  // line does this for every character.
  std::size_t units = cps.size();
  for (char32_t c : cps)
    if (c > 0xFFFF) ++units;
  std::vector<UChar> u16(units);
  u16_to_cp.resize(units + 1);
  UChar* out = u16.data();
  std::uint32_t* map = u16_to_cp.data();
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (c > 0xFFFF) {
      *out++ = UChar(0xD7C0 + (c >> 10));
      *out++ = UChar(0xDC00 | (c & 0x3FF));
      *map++ = std::uint32_t(i);
    } else {
      *out++ = UChar(c);
    }
    *map++ = std::uint32_t(i);
  }
  *map = std::uint32_t(cps.size());
  return icu::UnicodeString(u16.data(), int32_t(units));
}

std::vector<bool> boundaries(const icu::UnicodeString& us, const std::vector<std::uint32_t>& map,
                             std::size_t n, bool line, std::vector<bool>* hard = nullptr) {
  std::vector<bool> out(n + 1, false);
  out[0] = true;
  out[n] = true;
  // Making an iterator loads ICU's rules and costs far more than using one,
  // so each thread keeps one of each kind.
  thread_local std::unique_ptr<icu::BreakIterator> line_it, char_it;
  auto& slot = line ? line_it : char_it;
  if (!slot) {
    UErrorCode err = U_ZERO_ERROR;
    slot.reset(line ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), err)
                    : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
    if (U_FAILURE(err)) slot.reset();
  }
  icu::BreakIterator* it = slot.get();
  if (!it) {
    std::fill(out.begin(), out.end(), !line);
    out[0] = out[n] = true;
    return out;
  }
  it->setText(us);
  for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) {
    std::size_t cp = map[std::size_t(std::min<int32_t>(b, int32_t(map.size() - 1)))];
    out[cp] = true;
    if (hard && line && it->getRuleStatus() >= UBRK_LINE_HARD && it->getRuleStatus() < UBRK_LINE_HARD_LIMIT)
      (*hard)[cp] = true;
  }
  return out;
}

}  // namespace

namespace {

// The baseline of a section's glyphs: the row's, or for a section placed by
// its own alignment, at the row's top or bottom by its face's metrics.
float own_baseline(const GalleyRow& row, const TextFormat& f, const FontFace* face) {
  if (!f.own_valign || f.valign == VAlign::Center || !face) return row.baseline;
  const FontMetrics m = font_metrics(*face, f.size);
  return f.valign == VAlign::Top ? row.rect.min.y + m.ascent : row.rect.max.y - m.descent;
}

}  // namespace

namespace {

// What a layout of a part of a longer text is told, and tells.
struct PartInfo {
  bool continues = false;  // the text goes on a paragraph at one of its rows: no first-row rules
  float y0 = 0;            // where its first row starts
  bool rtl = false;        // out: the text holds right-to-left characters
  std::vector<std::size_t> row_decorations;  // out: each row's first decoration, and their end
};

// The layout; with `again`, the rows twice: once as the job asks, handed to
// `again` (kept in `first`), and once more with what that adds, on the same
// shaping.
Galley lay_out(FontSystem& fonts, const LayoutJob& job, const std::function<LayoutAdditions(const Galley&)>* again,
               Galley* first, PartInfo* part = nullptr) {
  ++fonts.layout_work().layouts;
  Galley g;
  g.text = job.text;
  std::u32string cps = utf8_to_u32(job.text);
  const std::size_t n = cps.size();
  g.char_count = n;

  // Formats per character, and the space before a section's first character.
  std::vector<CharInfo> ch(n);
  std::vector<float> lead(n, 0.f);
  // The faces the characters use, each once (a layout uses a handful).
  std::vector<const FontFace*> face_table{nullptr};
  std::size_t last_face = 0;
  auto set_face = [&](std::size_t i, const ResolvedFace& r) {
    std::size_t k = r.face == face_table[last_face] ? last_face : 0;
    if (r.face && k == 0) {
      k = face_table.size();
      while (--k > 0 && face_table[k] != r.face) {
      }
      if (k == 0 && face_table.size() <= 0xFFFF) {
        k = face_table.size();
        face_table.push_back(r.face);
      }
    }
    last_face = k;
    ch[i].face = std::uint16_t(k);
    ch[i].synthetic = std::uint8_t((r.synthetic_bold ? 1 : 0) | (r.synthetic_italic ? 2 : 0));
  };
  auto face_at = [&](std::size_t i) { return face_table[ch[i].face]; };
  auto resolved = [&](std::size_t i) {
    return ResolvedFace{face_table[ch[i].face], (ch[i].synthetic & 1) != 0, (ch[i].synthetic & 2) != 0};
  };
  auto fmt = [&](std::size_t i) -> const TextFormat& {
    return ch[i].section == kNoSection ? job.default_format : job.sections[ch[i].section].format;
  };
  auto is_box = [&](std::size_t i) {
    return ch[i].section != kNoSection && job.sections[ch[i].section].box_width.has_value();
  };
  {
    // Sections one after the other (as append makes them) are walked along
    // with the text; others are searched for every character.
    bool ordered = true;
    for (std::size_t k = 0; k < job.sections.size() && ordered; ++k)
      ordered = job.sections[k].byte_start <= job.sections[k].byte_end &&
                (k == 0 || job.sections[k - 1].byte_end <= job.sections[k].byte_start);
    std::size_t byte = 0, next = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const LayoutSection* in = nullptr;
      if (ordered) {
        while (next < job.sections.size() && job.sections[next].byte_end <= byte) ++next;
        if (next < job.sections.size() && byte >= job.sections[next].byte_start) in = &job.sections[next];
      } else {
        for (const auto& s : job.sections)
          if (byte >= s.byte_start && byte < s.byte_end) {
            in = &s;
            break;
          }
      }
      if (in) {
        ch[i].section = std::uint32_t(in - job.sections.data());
        if (byte == in->byte_start) lead[i] = in->leading_space;
      }
      if (static_cast<unsigned char>(job.text[byte]) < 0x80) {
        ++byte;
      } else {
        char32_t tmp;
        byte += decode(job.text, byte, tmp);
      }
    }
  }
  // Faces per character; marks and joiners stay with the face of what they attach to.
  struct {
    const TextFormat* format = nullptr;
    char32_t cp = 0;
    ResolvedFace face;
  } last_resolved;
  for (std::size_t i = 0; i < n; ++i) {
    const TextFormat& f = fmt(i);
    // ASCII holds no marks, joiners or invisible format characters.
    const bool ascii = cps[i] < 0x80;
    if (!ascii && i > 0 && joins_previous(cps[i]) && ch[i - 1].section == ch[i].section && face_at(i - 1) &&
        (cps[i] == 0x200D || (cps[i] >= 0xFE00 && cps[i] <= 0xFE0F) || face_has_char(*face_at(i - 1), cps[i]))) {
      set_face(i, resolved(i - 1));
      continue;
    }
    // Such a character takes the face of the one before it in the same
    // format, else the run's own font: another face would only bring its
    // own height into the row.
    if (!ascii && invisible_format(cps[i]) && !is_box(i)) {
      if (i > 0 && ch[i - 1].section == ch[i].section && face_at(i - 1) && !is_box(i - 1)) {
        set_face(i, resolved(i - 1));
        continue;
      }
      const ResolvedFace own = fonts.primary(f.family, f.bold, f.italic);
      if (own.face) {
        set_face(i, own);
        continue;
      }
    }
    // A box draws nothing; its face only gives the row its metrics. A soft
    // hyphen takes the face that draws the run's hyphen.
    if (is_box(i)) {
      set_face(i, fonts.primary(f.family, f.bold, f.italic));
      continue;
    }
    const char32_t cp = cps[i] == kSoftHyphen ? U'-' : cps[i];
    // A character as the one asked for last in the same format (a line of
    // tabs or spaces) gets the same answer without the fonts' lookup.
    if (&f != last_resolved.format || cp != last_resolved.cp)
      last_resolved = {&f, cp, fonts.resolve(f.family, f.bold, f.italic, cp)};
    set_face(i, last_resolved.face);
  }
  // A no-break space the font lacks is that font's own space (shaped as one,
  // still unbreakable): another face would change the row's width and height.
  std::u32string shaped_cps;
  for (std::size_t i = 0; i < n; ++i) {
    if (cps[i] != 0xA0 && cps[i] != 0x202F) continue;
    const ResolvedFace own = fonts.primary(fmt(i).family, fmt(i).bold, fmt(i).italic);
    if (!own.face || face_has_char(*own.face, cps[i]) || !face_has_char(*own.face, U' ')) continue;
    if (shaped_cps.empty()) shaped_cps = cps;
    shaped_cps[i] = U' ';
    set_face(i, own);
  }
  const std::u32string& shape_cps = shaped_cps.empty() ? cps : shaped_cps;
  // Directional levels; none for text without right-to-left characters,
  // which keeps the left-to-right path it always had.
  const std::vector<std::uint8_t> levels = platform::bidi_levels(cps);
  if (part) part->rtl = !levels.empty();
  auto rtl = [&](std::size_t i) { return !levels.empty() && (levels[i] & 1) != 0; };

  std::vector<bool> line_ok;
  {
    // ICU's copy of the text goes before the shaping starts.
    std::vector<std::uint32_t> u16map;
    icu::UnicodeString us = to_icu(cps, u16map);
    g.caret_stop = boundaries(us, u16map, n, false);
    std::vector<bool> hard(n + 1, false);
    line_ok = boundaries(us, u16map, n, true, &hard);
  }
  // The characters of clusters past kMaxClusterChars, when a cluster is that long.
  std::vector<bool> past_cluster;
  for (std::size_t i = 0, start = 0; i < n; ++i) {
    if (g.caret_stop[i]) start = i;
    if (i - start < kMaxClusterChars) continue;
    if (past_cluster.empty()) past_cluster.resize(n, false);
    past_cluster[i] = true;
  }
  auto unshown = [&](std::size_t i) { return !past_cluster.empty() && past_cluster[i]; };

  // Shape runs of one format and face, never across a line feed.
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(n);
  // One buffer per thread, reused: creating one per layout shows in profiles.
  thread_local std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), &hb_buffer_destroy);
  hb_buffer_t* buf = buffer.get();
  // The hyphen a soft hyphen shows where a row breaks at it: glyph and advance.
  std::vector<std::pair<std::uint32_t, float>> hyphen;
  auto soft_hyphen = [&](std::size_t i) { return cps[i] == kSoftHyphen && !is_box(i); };
  if (std::find(cps.begin(), cps.end(), kSoftHyphen) != cps.end()) hyphen.resize(n, {0u, 0.f});
  for (std::size_t i = 0; i < n && !hyphen.empty(); ++i) {
    const FontFace* face = face_at(i);
    hb_codepoint_t gid = 0;
    if (!soft_hyphen(i) || !face || face->upem == 0 || !hb_font_get_nominal_glyph(face->hb, '-', &gid)) continue;
    const TextFormat& f = fmt(i);
    float a = float(hb_font_get_glyph_h_advance(face->hb, gid)) * f.size / float(face->upem);
    if (resolved(i).synthetic_bold && a > 0) a += f.size * 0.04f;
    hyphen[i] = {gid, a + f.letter_spacing};
  }
  for (std::size_t i = 0; i < n;) {
    if (is_box(i)) {
      ch[i].advance = std::max(0.f, *job.sections[ch[i].section].box_width);
      ++i;
      continue;
    }
    if (cps[i] == '\t' && job.tab_advance) {
      ch[i].advance = std::max(0.f, *job.tab_advance);
      ++i;
      continue;
    }
    if (unshaped(cps[i]) || !face_at(i) || unshown(i)) {
      if (cps[i] == '\t' && face_at(i)) {
        // Four spaces of the tab's font.
        const FontFace* face = face_at(i);
        hb_codepoint_t space = 0;
        if (hb_font_get_nominal_glyph(face->hb, ' ', &space))
          ch[i].advance = 4.f * float(hb_font_get_glyph_h_advance(face->hb, space)) * fmt(i).size / float(face->upem);
      }
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // A right-to-left stretch is shaped one level and one script at a time
    // (an Arabic word beside a Hebrew one in the same face).
    int script = 0;
    if (rtl(i)) platform::script_changes(script, cps[i]);
    auto same_run = [&](std::size_t k) {
      return !unshaped(cps[k]) && !unshown(k) && !is_box(k) && lead[k] == 0 && ch[k].section == ch[i].section &&
             ch[k].face == ch[i].face && ch[k].synthetic == ch[i].synthetic &&
             (levels.empty() || (levels[k] == levels[i] && !(rtl(i) && platform::script_changes(script, cps[k]))));
    };
    // The run is looked at no further than one piece for the shaper: a
    // line of a million words is cut into pieces, each looked at once.
    const std::size_t reach = std::min(n, i + kShapeChunk + 1);
    while (j < reach && same_run(j)) ++j;
    if (j - i > kShapeChunk) {
      // A long run goes to the shaper in pieces cut after a space, so that
      // the shaper's buffers stay small whatever the line's length.
      std::size_t cut = 0;
      for (std::size_t k = i + kShapeChunk; k > i + kShapeChunk / 2 && !cut; --k)
        if (cps[k - 1] == U' ' && g.caret_stop[k]) cut = k;
      for (std::size_t k = i + kShapeChunk; k > i + 1 && !cut; --k)
        if (g.caret_stop[k]) cut = k;
      // A cluster longer than a piece is shaped whole.
      if (!cut)
        while (j < n && !g.caret_stop[j] && same_run(j)) ++j;
      else
        j = cut;
    }
    const FontFace* face = face_at(i);
    const TextFormat& f = fmt(i);
    float scale = f.size / float(face->upem);
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(shape_cps.data()), int(n), unsigned(i), int(j - i));
    // Right to left, HarfBuzz gives the glyphs in visual order (clusters
    // falling), each cluster's glyphs from its left edge.
    hb_buffer_set_direction(buf, rtl(i) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buf);
    static const hb_feature_t no_kerning{HB_TAG('k', 'e', 'r', 'n'), 0, 0, unsigned(-1)};
    hb_shape(face->hb, buf, f.kerning ? nullptr : &no_kerning, f.kerning ? 0 : 1);
    ++fonts.layout_work().shaped_runs;
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    float pen_in_cluster = 0;
    std::uint32_t cur = std::uint32_t(-1);
    for (unsigned k = 0; k < count; ++k) {
      std::uint32_t cl = info[k].cluster;
      if (cl != cur) {
        cur = cl;
        pen_in_cluster = 0;
      }
      // A soft hyphen stays in the run, so that its neighbours kern as
      // without it, but leaves no glyph of its own.
      if (soft_hyphen(cl)) continue;
      float adv = float(pos[k].x_advance) * scale;
      if (resolved(i).synthetic_bold && adv > 0) adv += f.size * 0.04f;
      glyphs.push_back({info[k].codepoint, cl, pen_in_cluster + float(pos[k].x_offset) * scale,
                        float(pos[k].y_offset) * scale});
      ch[cl].advance += adv;
      pen_in_cluster += adv;
    }
    i = j;
  }
  // Everything below takes the glyphs in character order.
  if (!levels.empty())
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const ShapedGlyph& a, const ShapedGlyph& b) { return a.cluster < b.cluster; });

  // A cluster's advance is shared by the grapheme clusters inside it (so a
  // ligature still has a caret stop per letter); letter spacing follows
  // each grapheme.
  std::vector<float> adv(n, 0);
  std::vector<bool> cluster_start(n + 1, false);
  cluster_start[n] = true;
  for (const ShapedGlyph& sg : glyphs) cluster_start[sg.cluster] = true;
  for (std::size_t i = 0; i < n; ++i)
    if (unshaped(cps[i]) || soft_hyphen(i) || is_box(i) || !face_at(i) || (i > 0 && ch[i].section != ch[i - 1].section))
      cluster_start[i] = true;
  for (std::size_t i = 0; i < n;) {
    std::size_t end = i + 1;
    while (end < n && !cluster_start[end]) ++end;
    std::size_t stops = 1;
    for (std::size_t k = i + 1; k < end; ++k)
      if (g.caret_stop[k]) ++stops;
    float share = ch[i].advance / float(stops);
    for (std::size_t k = i; k < end; ++k)
      if (k == i || g.caret_stop[k])
        adv[k] = share + (cps[k] != '\n' && !is_box(k) ? fmt(k).letter_spacing : 0.f);
    i = end;
  }
  for (const LayoutJob::ExtraAdvance& e : job.extra_advances)
    if (e.index < n && std::isfinite(e.pixels)) adv[e.index] += e.pixels;
  for (std::size_t i = 0; i < n; ++i)
    if (soft_hyphen(i)) adv[i] = 0;

  // Rows from the advances and the glyphs (a row that breaks at a soft
  // hyphen changes both, so each pass works on copies).
  auto finish = [&](Galley g, std::vector<float> adv, std::vector<ShapedGlyph> glyphs,
                    const std::vector<float>& lead) -> Galley {
  // Break into rows.
  const bool wrap = job.wrap_width > 0 && std::isfinite(job.wrap_width) && !job.elide;
  struct RowSpan {
    std::size_t start, end;
    bool newline;
  };
  std::vector<RowSpan> spans;
  // The last visible character before a line feed or the text's end: the
  // row that ends there is the one that keeps the italic room.
  std::vector<bool> ends_text;
  if (job.italics_keep_room) {
    ends_text.assign(n, false);
    bool seen = false;
    for (std::size_t k = n; k-- > 0;) {
      if (cps[k] == '\n') seen = false;
      else if (!seen && !is_space(cps[k])) ends_text[k] = seen = true;
    }
  }
  auto italic_room = [&](std::size_t i) {
    const FontFace* face = face_at(i);
    if (!job.italics_keep_room || !face || !ends_text[i]) return 0.f;
    // Slanted by the toolkit, or a face that is italic itself.
    if (!fmt(i).italic && !face->italic && !(face->ft && (face->ft->style_flags & FT_STYLE_FLAG_ITALIC)))
      return 0.f;
    const FontMetrics m = font_metrics(*face, fmt(i).size);
    return (m.ascent + m.descent) / 12;
  };
  {
    std::size_t start = 0;
    float x = 0;
    std::size_t last_break = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (cps[i] == '\n') {
        spans.push_back({start, i, true});
        start = i + 1;
        x = 0;
        last_break = start;
        continue;
      }
      // After a soft hyphen only when its hyphen still fits.
      if (i > start && line_ok[i] &&
          (!soft_hyphen(i - 1) || !wrap || x + hyphen[i - 1].second <= job.wrap_width + 1e-3f))
        last_break = i;
      if (wrap && job.tabs_at_edge_wrap && cps[i] == '\t' && i > start && x + lead[i] >= job.wrap_width - 0.01f) {
        spans.push_back({start, i, false});
        start = i;
        last_break = start;
        x = 0;
      }
      if (wrap && !is_space(cps[i]) && x + lead[i] + adv[i] > job.wrap_width - italic_room(i) + 1e-3f && i > start) {
        std::size_t cut = last_break > start ? last_break : i;
        if (cut == i && !g.caret_stop[i]) {
          while (cut > start + 1 && !g.caret_stop[cut]) --cut;
        }
        spans.push_back({start, cut, false});
        start = cut;
        last_break = start;
        x = 0;
        for (std::size_t k = start; k < i; ++k) x += lead[k] + adv[k];
      }
      x += lead[i] + adv[i];
    }
    spans.push_back({start, n, false});
  }
  // A row that breaks at a soft hyphen ends with the hyphen.
  for (std::size_t r = 0; r + 1 < spans.size(); ++r) {
    const RowSpan& sp = spans[r];
    if (sp.newline || sp.end == sp.start || !soft_hyphen(sp.end - 1)) continue;
    const std::size_t i = sp.end - 1;
    if (!face_at(i) || hyphen[i].first == 0) continue;
    adv[i] = hyphen[i].second;
    ShapedGlyph sg{hyphen[i].first, std::uint32_t(i), 0, 0};
    glyphs.insert(std::upper_bound(glyphs.begin(), glyphs.end(), sg,
                                   [](const ShapedGlyph& a, const ShapedGlyph& b) { return a.cluster < b.cluster; }),
                  sg);
  }

  // Elision: keep what fits before "…".
  if (job.elide && std::isfinite(job.wrap_width) && job.wrap_width > 0) {
    float total = 0;
    for (std::size_t i = 0; i < n && cps[i] != '\n'; ++i) total += adv[i];
    bool more_lines = std::find(cps.begin(), cps.end(), U'\n') != cps.end();
    if (total > job.wrap_width + 1e-3f || more_lines) {
      LayoutJob e;
      e.default_format = job.default_format;
      e.align = job.align;
      const TextFormat& last_fmt = n ? fmt(0) : job.default_format;
      LayoutJob probe;
      probe.default_format = last_fmt;
      probe.text = "\xE2\x80\xA6";
      float ell = layout(fonts, probe).size.x;
      float x = 0;
      std::size_t keep = 0;
      for (std::size_t i = 0; i < n && cps[i] != '\n'; ++i) {
        if (g.caret_stop[i] && x + ell <= job.wrap_width + 1e-3f) keep = i;
        x += adv[i];
      }
      if (x + ell <= job.wrap_width + 1e-3f && more_lines) {
        keep = 0;
        while (keep < n && cps[keep] != '\n') ++keep;
      }
      std::size_t kb = utf8_offset(job.text, keep);
      e.text = job.text.substr(0, kb);
      for (const auto& s : job.sections)
        if (s.byte_start < kb) e.sections.push_back({s.byte_start, std::min(s.byte_end, kb), s.format});
      const TextFormat& tail = keep > 0 ? fmt(keep - 1) : last_fmt;
      e.append("\xE2\x80\xA6", tail);
      Galley out = layout(fonts, e);
      out.elided = true;
      return out;
    }
  }

  // Rows: metrics, carets, glyphs, decorations. A part of a longer text
  // goes on at the height where the rows before it end: its rows' heights
  // add up as those of the whole text do.
  float y = part ? part->y0 : 0.f;
  float widest = 0;
  std::vector<float> widths;
  for (std::size_t r = 0; r < spans.size(); ++r) {
    const RowSpan& sp = spans[r];
    GalleyRow row;
    row.char_start = sp.start;
    row.char_end = sp.end;
    row.ends_with_newline = sp.newline;
    float asc = 0, desc = 0, height = 0;
    bool set_heights = job.rows_below_glyphs;  // every format of the row gives its height in pixels
    VAlign valign = VAlign::Center;
    bool first = true;
    const TextFormat* last_fmt = nullptr;
    const FontFace* last_face = nullptr;
    auto account = [&](const TextFormat& f, const FontFace* face) {
      if (!face || (&f == last_fmt && face == last_face)) return;  // same as the character before
      last_fmt = &f;
      last_face = face;
      if (first && !f.own_valign) {
        valign = f.valign;
        first = false;
      }
      FontMetrics m = font_metrics(*face, f.size);
      float a = m.ascent + std::max(0.f, f.baseline_offset);
      float d = m.descent + std::max(0.f, -f.baseline_offset);
      asc = std::max(asc, a);
      desc = std::max(desc, d);
      set_heights = set_heights && f.line_height_px > 0;
      float h = f.line_height_px > 0 ? f.line_height_px
                                     : (m.ascent + m.descent + m.line_gap) * (f.line_height > 0 ? f.line_height : 1);
      height = std::max(height, h);
    };
    bool any = false;
    for (std::size_t i = sp.start; i < sp.end; ++i)
      if (job.blanks_raise_rows || (cps[i] != ' ' && cps[i] != '\t')) {
        account(fmt(i), face_at(i));
        any = true;
      }
    if (!any)
      for (std::size_t i = sp.start; i < sp.end; ++i) account(fmt(i), face_at(i));
    if (sp.start == sp.end) {
      const TextFormat& f = sp.start < n ? fmt(sp.start) : (n ? fmt(n - 1) : job.default_format);
      account(f, fonts.primary(f.family, f.bold, f.italic).face);
    }
    if (!set_heights) height = std::max(height, asc + desc);
    const bool first_row = r == 0 && !(part && part->continues);
    if (first_row) height = std::max(height, job.first_row_min_height);
    row.rect.min.y = y;
    row.rect.max.y = y + height;
    float spare = height - asc - desc;
    row.baseline = y + asc + (valign == VAlign::Top ? 0.f : valign == VAlign::Bottom ? spare : spare * 0.5f);
    if (job.row_rule != RowSpacing::Natural && std::isfinite(job.row_spacing) && job.row_spacing > 0) {
      const float above = row.baseline - y;  // baseline below the row's top
      float h = height;
      if (job.row_rule == RowSpacing::Exact) {
        h = job.row_spacing;
        row.baseline = y + 0.8f * h;
      } else if (job.row_rule == RowSpacing::AtLeast) {
        h = std::max(height, job.row_spacing);
        row.baseline = y + above + (h - height);
      } else {
        h = height * job.row_spacing;
        row.baseline = first_row ? y + above * job.row_spacing : y + h - (height - above);
      }
      height = h;
      row.rect.max.y = y + height;
    }

    // Width without trailing spaces decides alignment.
    float full = 0;
    for (std::size_t i = sp.start; i < sp.end; ++i) full += lead[i] + adv[i];
    float trimmed = full;
    std::size_t last = sp.end;
    while (last > sp.start && is_space(cps[last - 1])) {
      --last;
      trimmed -= lead[last] + adv[last];
    }
    float box = wrap ? job.wrap_width : 0;
    widths.push_back(trimmed);
    float extra_per_space = 0;
    if (job.align == Align::Justify && wrap && (!sp.newline || job.justify_broken_rows) && r + 1 < spans.size()) {
      std::size_t spaces = 0;
      for (std::size_t i = sp.start; i < last; ++i)
        if (cps[i] == ' ') ++spaces;
      if (spaces) extra_per_space = std::max(0.f, (box - trimmed) / float(spaces));
    }
    float x = 0;
    row.carets.reserve(sp.end - sp.start + 1);
    for (std::size_t i = sp.start; i < sp.end; ++i) {
      x += lead[i];
      row.carets.push_back(x);
      x += adv[i];
      if (extra_per_space > 0 && cps[i] == ' ' && i < last) x += extra_per_space;
    }
    row.carets.push_back(x);
    row.rect.min.x = 0;
    row.rect.max.x = x;
    g.rows.push_back(std::move(row));
    widest = std::max(widest, trimmed);
    y += height;
  }

  // The carets hold the advances now.
  std::vector<float>().swap(adv);

  // Alignment needs the widest row when there is no wrap width.
  float box = job.align_about_origin ? 0.f : wrap ? job.wrap_width : widest;
  for (std::size_t r = 0; r < g.rows.size(); ++r) {
    GalleyRow& row = g.rows[r];
    float shift = 0;
    if (job.align == Align::Center) shift = (box - widths[r]) * 0.5f;
    if (job.align == Align::Right) shift = box - widths[r];
    if (shift != 0) {
      for (float& c : row.carets) c += shift;
      row.rect.min.x += shift;
      row.rect.max.x += shift;
    }
  }
  // A row with right-to-left text shows its characters in visual order: the
  // same cells as the carets count them, laid from the row's left edge in
  // that order. The carets keep the logical order.
  // Per row, when it has right-to-left text (none at all for text without
  // it): each character's cell from the left, and the characters from the left.
  std::vector<std::vector<float>> cell_left;
  std::vector<std::vector<std::uint32_t>> visual;
  if (!levels.empty()) {
    cell_left.resize(g.rows.size());
    visual.resize(g.rows.size());
  }
  auto reordered = [&](std::size_t r) { return !cell_left.empty() && !cell_left[r].empty(); };
  auto cell_of = [&](const GalleyRow& row, std::size_t k) {  // width of the row's k-th character's cell
    const std::size_t i = row.char_start + k;
    const float next = k + 1 < row.carets.size() - 1 ? row.carets[k + 1] - lead[i + 1] : row.carets.back();
    return next - (row.carets[k] - lead[i]);
  };
  for (std::size_t r = 0; r < g.rows.size() && !levels.empty(); ++r) {
    const GalleyRow& row = g.rows[r];
    bool mixed = false;
    for (std::size_t i = row.char_start; i < row.char_end && !mixed; ++i) mixed = rtl(i);
    if (!mixed) continue;
    const std::size_t len = row.char_end - row.char_start;
    visual[r] = platform::visual_order(std::u32string_view(cps).substr(row.char_start, len),
                                       std::span(levels).subspan(row.char_start, len));
    std::vector<float>& left = cell_left[r];
    left.assign(len, 0.f);
    float x = row.rect.min.x;
    for (std::uint32_t k : visual[r]) {
      left[k] = x;
      x += cell_of(row, k);
    }
  }
  // Where a cluster's glyphs start: right to left, its ink ends at its
  // cells' right edge, the space before it (a leading space, letter
  // spacing) on its left.
  auto glyph_x = [&](std::size_t r, std::size_t i) {
    const GalleyRow& row = g.rows[r];
    const std::size_t k = i - row.char_start;
    if (!reordered(r)) return row.carets[k];
    if (!rtl(i) || soft_hyphen(i)) return cell_left[r][k] + lead[i];
    return cell_left[r][k] + cell_of(row, k) - lead[i] - ch[i].advance;
  };
  {
    // Each row's glyphs in one allocation of the size it needs.
    std::vector<std::size_t> per_row(g.rows.size(), 0);
    std::size_t rr = 0;
    for (const ShapedGlyph& sg : glyphs) {
      while (rr + 1 < g.rows.size() && sg.cluster >= g.rows[rr].char_end) ++rr;
      if (rr < per_row.size()) ++per_row[rr];
    }
    for (std::size_t k = 0; k < per_row.size(); ++k) g.rows[k].glyphs.reserve(per_row[k]);
  }
  std::size_t r = 0;  // glyphs come in character order
  for (const ShapedGlyph& sg : glyphs) {
    while (r + 1 < g.rows.size() && sg.cluster >= g.rows[r].char_end) ++r;
    GalleyRow& row = g.rows[r];
    if (sg.cluster < row.char_start || sg.cluster >= row.char_end) continue;
    const TextFormat& f = fmt(sg.cluster);
    const ResolvedFace face = resolved(sg.cluster);
    PlacedGlyph pg;
    pg.face = face.face;
    pg.glyph_id = sg.gid;
    pg.pos = {glyph_x(r, sg.cluster) + sg.dx, own_baseline(row, f, face.face) - f.baseline_offset - sg.dy};
    pg.size = f.size;
    pg.color = f.color;
    pg.char_index = sg.cluster;
    pg.synthetic_bold = face.synthetic_bold;
    pg.synthetic_italic = face.synthetic_italic;
    row.glyphs.push_back(pg);
  }
  // Decorations, one rectangle per run of equal format in a row (in visual
  // order where the row has right-to-left text).
  if (part) part->row_decorations.clear();
  for (std::size_t rr = 0; rr < g.rows.size(); ++rr) {
    if (part) part->row_decorations.push_back(g.decorations.size());
    GalleyRow& row = g.rows[rr];
    const std::size_t len = row.char_end - row.char_start;
    static const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t>& order = reordered(rr) ? visual[rr] : none;
    // A character's cell without its leading space.
    auto span_of = [&](std::size_t k) {
      const std::size_t c = row.char_start + k;
      const float l = cell_left[rr][k], w = cell_of(row, k);
      return rtl(c) ? std::pair{l, l + w - lead[c]} : std::pair{l + lead[c], l + w};
    };
    std::size_t v = 0;  // place in visual order
    while (v < len) {
      std::size_t i;
      float x0, x1;
      if (order.empty()) {
        i = row.char_start + v;
        std::size_t j = i + 1;
        while (j < row.char_end && ch[j].section == ch[i].section) ++j;
        x0 = row.carets[i - row.char_start];
        x1 = row.carets[j - row.char_start];
        v = j - row.char_start;
      } else {
        i = row.char_start + order[v];
        std::tie(x0, x1) = span_of(order[v]);
        for (++v; v < len && ch[row.char_start + order[v]].section == ch[i].section; ++v) x1 = span_of(order[v]).second;
      }
      const TextFormat& f = fmt(i);
      if (f.background)
        g.decorations.push_back({{{x0, row.rect.min.y}, {x1, row.rect.max.y}}, *f.background, TextDecoration::Kind::Background});
      if ((f.underline || f.strikethrough) && face_at(i)) {
        FontMetrics m = font_metrics(*face_at(i), f.size);
        float base = own_baseline(row, f, face_at(i)) - f.baseline_offset;
        if (f.underline) {
          float t = f.underline_width > 0 ? f.underline_width : m.underline_thickness;
          g.decorations.push_back({{{x0, base + m.underline_offset - t * 0.5f}, {x1, base + m.underline_offset + t * 0.5f}},
                                   f.underline_color.value_or(f.color), TextDecoration::Kind::Underline});
        }
        if (f.strikethrough) {
          float t = f.strike_width > 0 ? f.strike_width : m.underline_thickness;
          g.decorations.push_back({{{x0, base - m.strike_offset - t * 0.5f}, {x1, base - m.strike_offset + t * 0.5f}},
                                   f.strike_color.value_or(f.color), TextDecoration::Kind::Strikethrough});
        }
      }
    }
  }
  if (part) part->row_decorations.push_back(g.decorations.size());
  g.size = {wrap ? std::max(job.wrap_width, widest) : widest, y};
  return g;
  };
  if (!again) return finish(std::move(g), std::move(adv), std::move(glyphs), lead);
  Galley one = finish(g, adv, glyphs, lead);
  const LayoutAdditions more = (*again)(one);
  *first = std::move(one);
  for (const LayoutJob::ExtraAdvance& e : more.advances)
    if (e.index < n && std::isfinite(e.pixels) && !soft_hyphen(e.index)) adv[e.index] += e.pixels;
  for (const LayoutJob::ExtraAdvance& e : more.spaces_before)
    if (e.index < n && std::isfinite(e.pixels)) lead[e.index] += e.pixels;
  return finish(std::move(g), std::move(adv), std::move(glyphs), lead);
}

}  // namespace

LayoutJob LayoutJob::with_text(std::string new_text) const {
  // A member added to LayoutJob fails to compile here until it is copied too.
  const auto& [old_text, sections_, default_format_, wrap_width_, align_, elide_, align_about_origin_,
               justify_broken_rows_, first_row_min_height_, blanks_raise_rows_, tabs_at_edge_wrap_, italics_keep_room_,
               rows_below_glyphs_, row_rule_, row_spacing_, tab_advance_, extra_advances_] = *this;
  (void)old_text;
  return LayoutJob{std::move(new_text), sections_, default_format_, wrap_width_, align_, elide_, align_about_origin_,
                   justify_broken_rows_, first_row_min_height_, blanks_raise_rows_, tabs_at_edge_wrap_,
                   italics_keep_room_, rows_below_glyphs_, row_rule_, row_spacing_, tab_advance_, extra_advances_};
}

Galley layout(FontSystem& fonts, const LayoutJob& job) { return lay_out(fonts, job, nullptr, nullptr); }

std::pair<Galley, Galley> layout_twice(FontSystem& fonts, const LayoutJob& job,
                                       const std::function<LayoutAdditions(const Galley&)>& again) {
  Galley first;
  Galley second = lay_out(fonts, job, &again, &first);
  return {std::move(first), std::move(second)};
}

// ------------------------------------------------------------ long texts a part at a time

namespace {

// Characters laid out at once. A part is no longer than a piece for the
// shaper, so that the shaper's pieces start where rows start, wherever the
// parts begin: the rows come out alike however the text is cut.
constexpr std::size_t kPartChars = kShapeChunk;
// The first part an edit lays out again.
constexpr std::size_t kEditPartChars = 512;
// Rows a part lays out beyond those it keeps: the last one is cut short by
// the part's end, the one before it may end the text's last visible word.
constexpr std::size_t kSpareRows = 2;
// How far past an edit the rows must start before the old rows may take
// over again: line breaks look a few characters back.
constexpr std::size_t kSettled = 16;
// Bytes after a part's kept rows that their breaks may depend on (the
// spare rows laid out behind them), with room to spare.
constexpr std::size_t kSeenPast = 4096;

bool parts_possible(const LayoutJob& job) {
  if (job.elide || !(job.wrap_width > 0) || !std::isfinite(job.wrap_width) || !job.extra_advances.empty())
    return false;
  for (std::size_t k = 0; k < job.sections.size(); ++k)
    if (job.sections[k].byte_start > job.sections[k].byte_end || job.sections[k].byte_end > job.text.size() ||
        (k > 0 && job.sections[k - 1].byte_end > job.sections[k].byte_start))
      return false;
  return true;
}

// Settings that decide rows, text and sections aside.
bool same_settings(const LayoutJob& a, const LayoutJob& b) {
  return a.default_format == b.default_format && a.wrap_width == b.wrap_width && a.align == b.align &&
         a.elide == b.elide && a.align_about_origin == b.align_about_origin &&
         a.justify_broken_rows == b.justify_broken_rows && a.first_row_min_height == b.first_row_min_height &&
         a.blanks_raise_rows == b.blanks_raise_rows && a.tabs_at_edge_wrap == b.tabs_at_edge_wrap &&
         a.italics_keep_room == b.italics_keep_room && a.rows_below_glyphs == b.rows_below_glyphs &&
         a.row_rule == b.row_rule && a.row_spacing == b.row_spacing && a.tab_advance == b.tab_advance &&
         a.extra_advances == b.extra_advances;
}

// The byte after `chars` characters from byte `at` (the end when the text is shorter).
std::size_t bytes_on(std::string_view text, std::size_t at, std::size_t chars) {
  for (std::size_t k = 0; k < chars && at < text.size(); ++k) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    char32_t cp;
    at += decode(text, at, cp);
  }
  return std::min(at, text.size());
}

// The text [from_byte, to_byte) of the job, which starts at a row start, laid
// out as rows of the whole text.
Galley lay_out_part(FontSystem& fonts, const LayoutJob& job, std::size_t from_byte, std::size_t to_byte, float y0,
                    PartInfo& info) {
  LayoutJob part;
  part.text = job.text.substr(from_byte, to_byte - from_byte);
  for (const LayoutSection& sec : job.sections) {
    if (sec.byte_end <= from_byte && !(sec.byte_start == sec.byte_end && sec.byte_start == from_byte)) continue;
    if (sec.byte_start >= to_byte && !(sec.byte_start == to_byte && to_byte == job.text.size())) break;
    LayoutSection cut = sec;
    cut.byte_start = std::max(sec.byte_start, from_byte) - from_byte;
    cut.byte_end = std::min(sec.byte_end, to_byte) - from_byte;
    // The space before a section stays with its first character.
    if (sec.byte_start < from_byte) cut.leading_space = 0;
    part.sections.push_back(std::move(cut));
  }
  part.default_format = job.default_format;
  part.wrap_width = job.wrap_width;
  part.align = job.align;
  part.align_about_origin = job.align_about_origin;
  part.justify_broken_rows = job.justify_broken_rows;
  part.first_row_min_height = from_byte == 0 ? job.first_row_min_height : 0.f;
  part.blanks_raise_rows = job.blanks_raise_rows;
  part.tabs_at_edge_wrap = job.tabs_at_edge_wrap;
  part.italics_keep_room = job.italics_keep_room;
  part.rows_below_glyphs = job.rows_below_glyphs;
  part.row_rule = job.row_rule;
  part.row_spacing = job.row_spacing;
  part.tab_advance = job.tab_advance;
  info.continues = from_byte > 0;
  info.y0 = y0;
  return lay_out(fonts, part, nullptr, nullptr, &info);
}

// Where a part that starts at byte `from` ends: `chars` on, and past the
// blanks there, so that its last kept row does not end the visible text.
std::size_t part_end(std::string_view text, std::size_t from, std::size_t chars) {
  std::size_t to = bytes_on(text, from, chars);
  while (to < text.size() && (text[to - 1] == ' ' || text[to - 1] == '\t' || text[to - 1] == '\n')) ++to;
  return to;
}

// A part's rows [0, kept) moved to characters from `chars` and `dy` lower.
void shift_rows(std::span<GalleyRow> rows, std::ptrdiff_t chars, float dy) {
  if (chars == 0 && dy == 0) return;
  for (GalleyRow& row : rows) {
    row.rect.min.y += dy;
    row.rect.max.y += dy;
    row.baseline += dy;
    row.char_start = std::size_t(std::ptrdiff_t(row.char_start) + chars);
    row.char_end = std::size_t(std::ptrdiff_t(row.char_end) + chars);
    for (PlacedGlyph& gl : row.glyphs) {
      gl.pos.y += dy;
      gl.char_index = std::uint32_t(std::ptrdiff_t(gl.char_index) + chars);
    }
  }
}

void shift_decorations(std::span<TextDecoration> ds, float dy) {
  if (dy == 0) return;
  for (TextDecoration& d : ds) {
    d.rect.min.y += dy;
    d.rect.max.y += dy;
  }
}

// The laid-out part, its rows to keep (all when it reaches the text's end)
// and the character after them.
struct LaidPart {
  Galley g;
  PartInfo info;
  std::size_t kept = 0;
  std::size_t end_char = 0;  // within the part
  std::size_t end_byte = 0;  // within the part
};

// Lays out the job's text from byte `from` (a row start, at height `y0`) on,
// about `chars` characters, growing the part until it keeps a row; false
// for text the parts cannot take (right-to-left).
bool next_part(FontSystem& fonts, const LayoutJob& job, std::size_t from, std::size_t chars, float y0, LaidPart& out) {
  for (std::size_t want = std::max<std::size_t>(chars, 1);; want *= 2) {
    const std::size_t to = part_end(job.text, from, want);
    const bool last = to >= job.text.size();
    out.info = {};
    out.g = lay_out_part(fonts, job, from, to, y0, out.info);
    if (out.info.rtl) return false;
    out.kept = last ? out.g.rows.size() : out.g.rows.size() > kSpareRows ? out.g.rows.size() - kSpareRows : 0;
    if (out.kept == 0 && !last) continue;
    out.end_char = out.kept < out.g.rows.size() ? out.g.rows[out.kept].char_start : out.g.char_count;
    out.end_byte = out.kept < out.g.rows.size() ? bytes_on(out.g.text, 0, out.end_char) : out.g.text.size();
    return true;
  }
}

// Fewer rows than this are freed at once when dropped (Galley::dropped).
constexpr std::size_t kFreedHere = 4096;
constexpr std::size_t kFreedPerPart = 256;

void free_later(Galley& g, std::vector<GalleyRow>&& rows) {
  if (!rows.empty()) g.dropped.lists.push_back(std::move(rows));
}

void free_some_dropped_rows(Galley& g) {
  auto& lists = g.dropped.lists;
  for (std::size_t freed = 0; freed < kFreedPerPart && !lists.empty();) {
    std::vector<GalleyRow>& rows = lists.back();
    for (; freed < kFreedPerPart && !rows.empty(); ++freed) rows.pop_back();
    if (rows.empty()) lists.pop_back();
  }
}

// Drops the rows kept past an edit: freed later where they are many, as
// free_rows does.
void drop_kept(Galley& g) {
  std::size_t rows = 0;
  for (const Galley::Kept& k : g.kept) rows += k.rows->rows.size() - k.row;
  if (rows > kFreedHere)
    for (Galley::Kept& k : g.kept)
      // Rows no copy of the galley shares are this galley's alone.
      if (k.rows.use_count() == 1) free_later(g, std::move(const_cast<KeptRows&>(*k.rows).rows));
  g.kept.clear();
}

// Takes back rows an edit kept (Galley::kept) at the end of `g`, whole
// rows for at least `chars` characters or as many as are kept, moved down
// and along to follow the rows before them; false where none are kept.
bool take_kept(const LayoutJob& job, Galley& g, std::size_t chars, std::size_t& laid) {
  if (g.kept.empty()) return false;
  Galley::Kept& k = g.kept.front();
  const KeptRows& from = *k.rows;
  const std::size_t first = k.row;
  const std::size_t start_char = from.rows[first].char_start;
  std::size_t last = first + 1;
  while (last < from.rows.size() && from.rows[last].char_start - start_char < chars) ++last;
  const std::size_t stops = from.stops.size() - from.stops_at;
  const std::size_t end_char = last < from.rows.size() ? from.rows[last].char_start : from.first_char + stops - 1;
  const std::size_t n = end_char - start_char;
  const std::size_t end_byte = bytes_on(job.text, g.text.size(), n);
  // Kept rows that do not fit the text (never, while every edit drops
  // those it reaches) are laid out anew.
  if (start_char < from.first_char || end_char - from.first_char >= stops ||
      (end_byte == job.text.size() && last < from.rows.size())) {
    drop_kept(g);
    return false;
  }
  const float end_y = from.rows[last - 1].rect.max.y;
  std::size_t d_end = k.decoration;
  while (d_end < from.decorations.size() && from.decorations[d_end].rect.center().y < end_y) ++d_end;
  const std::size_t rows_before = g.rows.size(), decorations_before = g.decorations.size();
  const std::ptrdiff_t along = std::ptrdiff_t(g.char_count) - std::ptrdiff_t(start_char);
  const float down = (g.rows.empty() ? 0.f : g.rows.back().rect.max.y) - from.rows[first].rect.min.y;
  if (k.rows.use_count() == 1) {
    auto& own = const_cast<KeptRows&>(from);
    g.rows.insert(g.rows.end(), std::make_move_iterator(own.rows.begin() + std::ptrdiff_t(first)),
                  std::make_move_iterator(own.rows.begin() + std::ptrdiff_t(last)));
  } else {
    g.rows.insert(g.rows.end(), from.rows.begin() + std::ptrdiff_t(first), from.rows.begin() + std::ptrdiff_t(last));
  }
  shift_rows(std::span(g.rows).subspan(rows_before), along, down);
  g.decorations.insert(g.decorations.end(), from.decorations.begin() + std::ptrdiff_t(k.decoration),
                       from.decorations.begin() + std::ptrdiff_t(d_end));
  shift_decorations(std::span(g.decorations).subspan(decorations_before), down);
  if (g.caret_stop.empty()) g.caret_stop.push_back(true);
  g.caret_stop.pop_back();
  const auto stop = from.stops.begin() + std::ptrdiff_t(from.stops_at);
  g.caret_stop.insert(g.caret_stop.end(), stop + std::ptrdiff_t(start_char - from.first_char),
                      stop + std::ptrdiff_t(end_char - from.first_char + 1));
  g.text.append(job.text, g.text.size(), end_byte - g.text.size());
  g.char_count += n;
  g.size = {std::max(g.size.x, from.width), g.rows.back().rect.max.y};
  laid += n;
  k.row = last;
  k.decoration = d_end;
  if (last == from.rows.size()) g.kept.erase(g.kept.begin());
  return true;
}

}  // namespace

PartLayout extend_layout(FontSystem& fonts, const LayoutJob& job, Galley& g, std::size_t chars) {
  if (!parts_possible(job)) return PartLayout::Unsupported;
  if (g.rows.empty()) g = Galley{};
  const std::size_t from = g.text.size();
  if (!g.rows.empty() && from >= job.text.size()) return PartLayout::Done;
  std::size_t laid = 0;
  do {
    if (take_kept(job, g, chars - laid, laid)) continue;
    LaidPart p;
    const std::size_t at = g.text.size();
    const float y0 = g.rows.empty() ? 0.f : g.rows.back().rect.max.y;
    if (!next_part(fonts, job, at, kPartChars, y0, p)) return PartLayout::Unsupported;
    free_some_dropped_rows(g);
    const std::size_t base = g.char_count;
    std::vector<GalleyRow> rows(std::make_move_iterator(p.g.rows.begin()),
                                std::make_move_iterator(p.g.rows.begin() + std::ptrdiff_t(p.kept)));
    shift_rows(rows, std::ptrdiff_t(base), 0);
    g.rows.insert(g.rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    g.decorations.insert(g.decorations.end(), p.g.decorations.begin(),
                         p.g.decorations.begin() + std::ptrdiff_t(p.info.row_decorations[p.kept]));
    if (g.caret_stop.empty()) g.caret_stop.push_back(true);
    g.caret_stop.pop_back();
    g.caret_stop.insert(g.caret_stop.end(), p.g.caret_stop.begin(), p.g.caret_stop.begin() + std::ptrdiff_t(p.end_char + 1));
    g.text.append(p.g.text, 0, p.end_byte);
    g.char_count = base + p.end_char;
    const float bottom = g.rows.empty() ? 0.f : g.rows.back().rect.max.y;
    g.size = {std::max(g.size.x, p.g.size.x), bottom};
    laid += p.end_char;
  } while (laid < chars && g.text.size() < job.text.size());
  return g.text.size() >= job.text.size() ? PartLayout::Done : PartLayout::More;
}

Galley layout_in_parts(FontSystem& fonts, const LayoutJob& job) {
  Galley g;
  PartLayout r = PartLayout::More;
  while (r == PartLayout::More) r = extend_layout(fonts, job, g, std::numeric_limits<std::size_t>::max());
  return r == PartLayout::Done ? g : layout(fonts, job);
}

namespace {

// Bytes both texts begin with, and end with after that.
std::pair<std::size_t, std::size_t> common_ends(std::string_view a, std::string_view b) {
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t front = 0;
  constexpr std::size_t kBlock = 4096;
  while (front + kBlock <= most && std::memcmp(a.data() + front, b.data() + front, kBlock) == 0) front += kBlock;
  while (front < most && a[front] == b[front]) ++front;
  std::size_t back = 0;
  while (back + kBlock <= most - front &&
         std::memcmp(a.data() + a.size() - back - kBlock, b.data() + b.size() - back - kBlock, kBlock) == 0)
    back += kBlock;
  while (back < most - front && a[a.size() - 1 - back] == b[b.size() - 1 - back]) ++back;
  // Both ends on character boundaries.
  auto inside = [](std::string_view t, std::size_t at) {
    return at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80;
  };
  while (front > 0 && (inside(a, front) || inside(b, front))) --front;
  while (back > 0 && (inside(a, a.size() - back) || inside(b, b.size() - back))) --back;
  return {front, back};
}

// Cuts `v` at `at`: `v` keeps what lies before, and the list returned holds
// what lies from there on, at the index returned. Whichever is shorter is
// copied; the other stays where it is.
template <class T>
std::pair<std::vector<T>, std::size_t> split_off(std::vector<T>& v, std::size_t at) {
  if (at < v.size() - at) {
    std::vector<T> front(v.begin(), v.begin() + std::ptrdiff_t(at));
    return {std::exchange(v, std::move(front)), at};
  }
  std::vector<T> back(v.begin() + std::ptrdiff_t(at), v.end());
  v.resize(at);
  return {std::move(back), 0};
}

// Drops rows [from, end) of `g`: later where they are many (Galley::dropped).
void free_rows(Galley& g, std::vector<GalleyRow>::iterator from) {
  std::vector<GalleyRow>& rows = g.rows;
  const std::size_t kept = std::size_t(from - rows.begin()), dropped = rows.size() - kept;
  if (dropped <= kFreedHere) {
    rows.erase(from, rows.end());
    return;
  }
  // The fewer rows move: those kept to a list of their own, or those dropped.
  if (kept < dropped) {
    std::vector<GalleyRow> front(std::make_move_iterator(rows.begin()), std::make_move_iterator(from));
    free_later(g, std::exchange(rows, std::move(front)));
  } else {
    free_later(g, std::vector<GalleyRow>(std::make_move_iterator(from), std::make_move_iterator(rows.end())));
    rows.erase(from, rows.end());
  }
}

// The first index of the decorations, in galley order, that lie at or below
// `y` (by their middle); none when those below and above are not apart.
std::optional<std::size_t> decorations_from(const std::vector<TextDecoration>& ds, float y) {
  std::size_t k = 0;
  while (k < ds.size() && ds[k].rect.center().y < y) ++k;
  for (std::size_t j = k; j < ds.size(); ++j)
    if (ds[j].rect.center().y < y) return std::nullopt;
  return k;
}

// Where an edit lies, both in bytes and characters (before: of the text `g`
// was laid out from).
struct EditAt {
  std::size_t front = 0, old_end = 0;         // bytes of the text before
  std::size_t edit = 0, removed = 0, added = 0;  // characters
  std::ptrdiff_t shift = 0;                   // bytes the text grew by
  bool partial = false;                       // `g` holds the rows so far only
};

// The rows of `g` laid out again from the edit `at` on, in `after`'s text
// (relayout_edit).
PartLayout relayout_at(FontSystem& fonts, const LayoutJob& after, const EditAt& at, Galley& g, std::size_t reach,
                       std::size_t& untouched) {
  constexpr PartLayout kNo = PartLayout::Unsupported;
  const std::size_t front = at.front, old_end = at.old_end, edit = at.edit, removed = at.removed, added = at.added;
  const std::ptrdiff_t shift = at.shift;
  const bool partial = at.partial;
  // From the start of the row before the edit's: its last word may move up.
  std::size_t first = std::size_t(std::upper_bound(g.rows.begin(), g.rows.end(), edit,
                                                   [](std::size_t i, const GalleyRow& r) { return i < r.char_start; }) -
                                  g.rows.begin());
  first = first > 1 ? first - 2 : 0;
  untouched = first;
  const std::size_t start_char = g.rows[first].char_start;
  // Its byte: back from the edit over the characters between.
  std::size_t start_byte = front;
  for (std::size_t k = edit; k > start_char && start_byte > 0;) {
    --start_byte;
    if ((static_cast<unsigned char>(after.text[start_byte]) & 0xC0) != 0x80) --k;
  }

  // New rows until one starts where an old row starts, the edit well behind.
  std::vector<GalleyRow> rows;
  std::vector<TextDecoration> decorations;
  std::vector<bool> stops;
  std::size_t at_char = start_char, at_byte = start_byte;
  const float top = g.rows[first].rect.min.y;
  float y = top, widest = 0;
  std::optional<std::size_t> meets;  // the old row the new rows meet
  bool cut = false;                  // the new rows end before the text does
  // Small parts first: the old rows mostly take over a row or two past the edit.
  std::size_t want = kEditPartChars;
  while (!meets) {
    LaidPart p;
    if (!next_part(fonts, after, at_byte, want, y, p)) return kNo;
    want = std::min(want * 2, kPartChars);
    const bool last = at_byte + p.end_byte >= after.text.size();
    std::size_t keep = p.kept;
    for (std::size_t k = 0; k < p.kept && !meets; ++k) {
      const std::size_t row_start = at_char + p.g.rows[k].char_start;
      if (row_start < edit + added + kSettled) continue;
      const std::size_t old_start = std::size_t(std::ptrdiff_t(row_start) - std::ptrdiff_t(added) + std::ptrdiff_t(removed));
      auto it = std::lower_bound(g.rows.begin(), g.rows.end(), old_start,
                                 [](const GalleyRow& r, std::size_t i) { return r.char_start < i; });
      if (it != g.rows.end() && it->char_start == old_start && it != g.rows.begin() + std::ptrdiff_t(first)) {
        meets = std::size_t(it - g.rows.begin());
        keep = k;
      }
    }
    const std::size_t end_char = keep < p.g.rows.size() ? p.g.rows[keep].char_start : p.g.char_count;
    for (std::size_t k = 0; k < keep; ++k) rows.push_back(std::move(p.g.rows[k]));
    shift_rows(std::span(rows).subspan(rows.size() - keep), std::ptrdiff_t(at_char), 0);
    decorations.insert(decorations.end(), p.g.decorations.begin(),
                       p.g.decorations.begin() + std::ptrdiff_t(p.info.row_decorations[keep]));
    stops.insert(stops.end(), p.g.caret_stop.begin(), p.g.caret_stop.begin() + std::ptrdiff_t(end_char));
    widest = std::max(widest, p.g.size.x);
    if (keep > 0) y = rows.back().rect.max.y;
    at_char += end_char;
    at_byte += keep < p.g.rows.size() ? bytes_on(p.g.text, 0, end_char) : p.g.text.size();
    if (last && !meets) break;
    // Far enough: the rows after these are laid out later (extend_layout).
    if (!meets && at_char > edit + added && at_char - edit - added > reach) {
      cut = true;
      break;
    }
    // Parts grow no further than the reach, which the next may end at.
    const std::size_t past = at_char > edit + added ? at_char - edit - added : 0;
    if (!meets && past < reach) want = std::clamp(reach - past + 1, kEditPartChars, want);
  }

  // The old rows [first, meets) give way to the new ones; those after move.
  // Found before anything changes: `g` stays as it was where they cannot be.
  const std::size_t old_last = meets.value_or(g.rows.size());
  const float old_bottom = old_last < g.rows.size() ? g.rows[old_last].rect.min.y : g.size.y;
  const float dy = y - old_bottom;
  const std::ptrdiff_t chars = std::ptrdiff_t(added) - std::ptrdiff_t(removed);
  const auto d_first = decorations_from(g.decorations, top);
  const auto d_last = old_last < g.rows.size() ? decorations_from(g.decorations, old_bottom)
                                               : std::optional<std::size_t>(g.decorations.size());
  if (!d_first || !d_last || *d_last < *d_first) return kNo;

  bool far_cut = false;  // rows far past the edit were dropped: `g` holds the rows so far
  if (meets && reach != std::numeric_limits<std::size_t>::max()) {
    // Rows that lie further than `reach` past the edit come again later
    // (extend_layout): moving them all would cost what the text holds.
    const std::size_t limit = edit + removed + reach;
    const auto far = std::lower_bound(g.rows.begin() + std::ptrdiff_t(*meets) + 1, g.rows.end(), limit,
                                      [](const GalleyRow& r, std::size_t i) { return r.char_start < i; });
    const auto d_far = far == g.rows.end() ? std::nullopt : decorations_from(g.decorations, far->rect.min.y);
    if (d_far) {
      const std::size_t end_char = far->char_start;
      // The rows, their decorations and caret stops past `far` are kept:
      // of each list the fewer entries move, those before to a list of their
      // own (the kept list then starts after them) or those kept.
      auto kept = std::make_shared<KeptRows>();
      g.kept.reserve(g.kept.size() + 1);
      kept->width = g.size.x;
      kept->first_char = end_char;
      std::size_t first_kept = 0, first_decoration = 0;
      std::tie(kept->stops, kept->stops_at) = split_off(g.caret_stop, end_char);
      std::tie(kept->decorations, first_decoration) = split_off(g.decorations, *d_far);
      const std::size_t before_far = std::size_t(far - g.rows.begin());
      if (before_far < g.rows.size() - before_far) {
        std::vector<GalleyRow> front(std::make_move_iterator(g.rows.begin()), std::make_move_iterator(far));
        kept->rows = std::exchange(g.rows, std::move(front));
        first_kept = before_far;
      } else {
        kept->rows.assign(std::make_move_iterator(far), std::make_move_iterator(g.rows.end()));
        g.rows.erase(far, g.rows.end());
      }
      g.caret_stop.push_back(kept->stops[kept->stops_at]);
      g.kept.insert(g.kept.begin(), Galley::Kept{std::move(kept), first_kept, first_decoration});
      g.text.resize(bytes_on(g.text, old_end, end_char - edit - removed));
      g.char_count = end_char;
      g.size.y = g.rows.back().rect.max.y;
      far_cut = true;
    }
  }

  if (!meets) {
    // The galley ends with the new rows: laid out so far, or to the text's end.
    drop_kept(g);
    free_rows(g, g.rows.begin() + std::ptrdiff_t(first));
    g.rows.insert(g.rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    g.decorations.resize(*d_first);
    g.decorations.insert(g.decorations.end(), decorations.begin(), decorations.end());
    g.caret_stop.resize(start_char);
    g.caret_stop.insert(g.caret_stop.end(), stops.begin(), stops.end());
    g.caret_stop.push_back(true);
    g.char_count = at_char;
    // Alike before the edit: the text after it alone is copied.
    if (front <= at_byte && front <= g.text.size()) {
      g.text.resize(front);
      g.text.append(after.text, front, at_byte - front);
    } else {
      g.text = after.text.substr(0, at_byte);
    }
    g.size = {std::max(g.size.x, widest), y};
    return cut ? PartLayout::More : PartLayout::Done;
  }

  shift_rows(std::span(g.rows).subspan(old_last), chars, dy);
  shift_decorations(std::span(g.decorations).subspan(*d_last), dy);
  g.rows.erase(g.rows.begin() + std::ptrdiff_t(first), g.rows.begin() + std::ptrdiff_t(old_last));
  g.rows.insert(g.rows.begin() + std::ptrdiff_t(first), std::make_move_iterator(rows.begin()),
                std::make_move_iterator(rows.end()));
  g.decorations.erase(g.decorations.begin() + std::ptrdiff_t(*d_first), g.decorations.begin() + std::ptrdiff_t(*d_last));
  g.decorations.insert(g.decorations.begin() + std::ptrdiff_t(*d_first), decorations.begin(), decorations.end());
  const std::size_t old_tail = meets ? g.rows[first + rows.size()].char_start - std::size_t(chars) : g.char_count;
  g.caret_stop.erase(g.caret_stop.begin() + std::ptrdiff_t(start_char),
                     g.caret_stop.begin() + std::ptrdiff_t(meets ? old_tail : g.char_count));
  g.caret_stop.insert(g.caret_stop.begin() + std::ptrdiff_t(start_char), stops.begin(), stops.end());
  g.char_count = std::size_t(std::ptrdiff_t(g.char_count) + chars);
  // The galley's text takes the edit where it holds the edited bytes: a
  // key in a paragraph of megabytes copies none of it.
  if (old_end <= g.text.size())
    g.text.replace(front, old_end - front, std::string_view(after.text).substr(front, std::size_t(std::ptrdiff_t(old_end - front) + shift)));
  else
    g.text = partial || far_cut ? after.text.substr(0, std::size_t(std::ptrdiff_t(g.text.size()) + shift)) : after.text;
  g.size = {std::max(g.size.x, widest), g.size.y + dy};
  return partial || far_cut ? PartLayout::More : PartLayout::Done;
}

PartLayout relayout_texts(FontSystem& fonts, const LayoutJob& before, const LayoutJob& after, Galley& g,
                          std::size_t reach, std::size_t& untouched) {
  constexpr PartLayout kNo = PartLayout::Unsupported;
  untouched = g.rows.size();
  // A galley laid out so far (extend_layout's More) holds the text of its rows only.
  const bool partial = g.text.size() < before.text.size();
  if (!parts_possible(after) || !same_settings(before, after) || g.rows.empty() || g.elided ||
      before.sections.size() != after.sections.size() ||
      (partial ? before.text.str().substr(0, g.text.size()) != g.text : g.text != before.text))
    return kNo;
  // Of a galley laid out so far only its text and a little after it count
  // (what its last rows were laid out seeing); the rest comes later.
  std::string_view was = before.text, now = after.text;
  if (partial) {
    const std::ptrdiff_t grow = std::ptrdiff_t(after.text.size()) - std::ptrdiff_t(before.text.size());
    const std::size_t seen = std::min(g.text.size() + kSeenPast, before.text.size());
    if (std::ptrdiff_t(seen) + grow < 0) return kNo;
    was = was.substr(0, seen);
    now = now.substr(0, std::size_t(std::ptrdiff_t(seen) + grow));
  }
  // Kept rows are known to fit only an edit told where it wrote.
  if (partial) drop_kept(g);
  const auto [front, back] = common_ends(was, now);
  // Past the rows so far the edit changes none of them: extend_layout lays it out.
  if (partial && front > g.text.size()) return PartLayout::More;
  const std::size_t old_end = was.size() - back, new_end = now.size() - back;
  const std::ptrdiff_t shift = std::ptrdiff_t(after.text.size()) - std::ptrdiff_t(before.text.size());
  // The sections alike but for the edited stretch: boundaries before it
  // stay, those after it move with the text, none lies inside it; at the
  // place of an insertion a boundary may do either.
  auto moves_to = [&](std::size_t at, std::size_t to) {
    const std::size_t later = std::size_t(std::ptrdiff_t(at) + shift);
    if (at == front && at == old_end) return to == at || to == later;
    if (at <= front) return to == at;
    if (at >= old_end) return to == later;
    return false;
  };
  for (std::size_t k = 0; k < before.sections.size(); ++k) {
    const LayoutSection &a = before.sections[k], &b = after.sections[k];
    if (!moves_to(a.byte_start, b.byte_start) || !moves_to(a.byte_end, b.byte_end) || !(a.format == b.format) ||
        a.leading_space != b.leading_space || a.box_width != b.box_width)
      return kNo;
  }
  if (front == was.size() && front == now.size()) return partial ? PartLayout::More : PartLayout::Done;
  EditAt at;
  at.front = front;
  at.old_end = old_end;
  at.edit = utf8_length(std::string_view(before.text).substr(0, front));
  at.removed = utf8_length(std::string_view(before.text).substr(front, old_end - front));
  at.added = utf8_length(std::string_view(after.text).substr(front, new_end - front));
  at.shift = shift;
  at.partial = partial;
  return relayout_at(fonts, after, at, g, reach, untouched);
}

PartLayout relayout_told(FontSystem& fonts, const LayoutJob& after, const TextEdit& e, Galley& g, std::size_t reach,
                         std::size_t& untouched) {
  untouched = g.rows.size();
  const std::size_t before_size = after.text.size() - std::min(after.text.size(), e.added) + e.removed;
  if (!parts_possible(after) || g.rows.empty() || g.elided || e.byte + e.added > after.text.size() ||
      e.byte + e.removed > before_size || g.text.size() > before_size)
    return PartLayout::Unsupported;
  EditAt at;
  at.partial = g.text.size() < before_size;
  // Past the rows so far the edit changes none of them: extend_layout lays
  // it out, and the rows kept past them may show it.
  if (at.partial && e.byte > g.text.size()) {
    drop_kept(g);
    return PartLayout::More;
  }
  if (e.chars_before > g.char_count) return PartLayout::Unsupported;
  if (e.removed == 0 && e.added == 0) return at.partial ? PartLayout::More : PartLayout::Done;
  at.front = e.byte;
  at.old_end = e.byte + e.removed;
  at.edit = e.chars_before;
  at.removed = e.removed_chars;
  at.added = utf8_length(std::string_view(after.text).substr(e.byte, e.added));
  at.shift = std::ptrdiff_t(e.added) - std::ptrdiff_t(e.removed);
  return relayout_at(fonts, after, at, g, reach, untouched);
}

}  // namespace

PartLayout relayout_edit(FontSystem& fonts, const LayoutJob& before, const LayoutJob& after, Galley& g,
                         std::size_t reach, std::size_t* untouched) {
  std::size_t n = 0;
  const PartLayout r = relayout_texts(fonts, before, after, g, reach, n);
  if (untouched) *untouched = r == PartLayout::Unsupported ? 0 : n;
  return r;
}

PartLayout relayout_edit(FontSystem& fonts, const LayoutJob& after, const TextEdit& e, Galley& g, std::size_t reach,
                         std::size_t* untouched) {
  std::size_t n = 0;
  const PartLayout r = relayout_told(fonts, after, e, g, reach, n);
  if (untouched) *untouched = r == PartLayout::Unsupported ? 0 : n;
  return r;
}

// ------------------------------------------------------------ queries

std::size_t Galley::row_of(std::size_t index) const {
  if (rows.empty()) return 0;
  index = std::min(index, char_count);
  // Rows run in text order: those that end before `index` are passed over
  // by a search, so a caret in a text of many rows costs little.
  const auto from = std::lower_bound(rows.begin(), rows.end(), index,
                                     [](const GalleyRow& row, std::size_t i) { return row.char_end < i; });
  for (std::size_t r = std::size_t(from - rows.begin()); r < rows.size(); ++r) {
    const GalleyRow& row = rows[r];
    if (index < row.char_start) continue;
    if (index < row.char_end) return r;
    if (index == row.char_end) {
      bool soft = !row.ends_with_newline && r + 1 < rows.size();
      if (!soft) return r;
    }
  }
  return rows.size() - 1;
}

Rect Galley::caret_rect(std::size_t index) const {
  if (rows.empty()) return {};
  index = std::min(index, char_count);
  const GalleyRow& row = rows[row_of(index)];
  std::size_t k = std::clamp(index, row.char_start, row.char_end) - row.char_start;
  float x = row.caret_x(k);
  return {{x, row.rect.min.y}, {x, row.rect.max.y}};
}

std::size_t Galley::char_at(Vec2 p) const {
  if (rows.empty()) return 0;
  std::size_t r = 0;
  while (r + 1 < rows.size() && p.y >= rows[r].rect.max.y) ++r;
  const GalleyRow& row = rows[r];
  bool soft = !row.ends_with_newline && r + 1 < rows.size();
  std::size_t last = soft && row.char_end > row.char_start ? row.char_end - 1 : row.char_end;
  std::size_t best = row.char_start;
  float best_d = std::numeric_limits<float>::infinity();
  for (std::size_t k = row.char_start; k <= last; ++k) {
    if (k < caret_stop.size() && !caret_stop[k]) continue;
    float d = std::abs(row.caret_x(k - row.char_start) - p.x);
    if (d < best_d) {
      best_d = d;
      best = k;
    }
  }
  return best;
}

std::vector<Rect> Galley::selection_rects(std::size_t a, std::size_t b) const {
  std::vector<Rect> out;
  if (a > b) std::swap(a, b);
  if (a == b) return out;
  for (const GalleyRow& row : rows) {
    std::size_t s = std::max(a, row.char_start);
    std::size_t e = std::min(b, row.char_end);
    bool takes_newline = row.ends_with_newline && b > row.char_end && a <= row.char_end;
    if (s > e || (s == e && !takes_newline)) continue;
    float x0 = row.caret_x(s - row.char_start);
    float x1 = row.caret_x(e - row.char_start);
    if (takes_newline) x1 += std::max(2.f, row.rect.height() * 0.25f);
    out.push_back({{x0, row.rect.min.y}, {x1, row.rect.max.y}});
  }
  return out;
}

std::size_t Galley::char_above(std::size_t index) const {
  if (rows.empty()) return 0;
  std::size_t r = row_of(index);
  if (r == 0) return 0;
  return char_at({caret_rect(index).min.x, rows[r - 1].rect.center().y});
}

std::size_t Galley::char_below(std::size_t index) const {
  if (rows.empty()) return 0;
  std::size_t r = row_of(index);
  if (r + 1 >= rows.size()) return char_count;
  return char_at({caret_rect(index).min.x, rows[r + 1].rect.center().y});
}

}  // namespace gui
