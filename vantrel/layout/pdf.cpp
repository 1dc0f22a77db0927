/*
 * Turns a laid-out document into the bytes of a PDF, drawn with cairo and handed back as a string
 * or an error text. The export entry swaps in a copy without hidden text where there is one, then
 * the writer lays the document out once and walks its pages. On a page later drawing covers
 * earlier: page colour, watermark, borders, cell boxes and column lines come first, then pictures
 * behind the text, then text with its leaders, labels and remaining pictures. Text goes out as
 * glyph runs that carry their characters. A font cache lives for one export and shares FreeType
 * with other users under a common lock.
 */
#include "vantrel/layout/pdf.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <utility>

#include "shared/platform/freetype.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/layout/page_border.hpp"
#include "vantrel/layout/page_layout.hpp"

namespace vantrel_layout {

using vantrel_doc::Document;

namespace {

// Cairo compares the address of this key, not its content, so it must stay one static object.
const cairo_user_data_key_t kFaceKey{};

// FT_New_Memory_Face does not copy the font, so the bytes have to outlive the face. Keeping both
// in one heap object ties their lifetimes together.
struct FaceData {
  FT_Face face = nullptr;
  gui::FontBytes bytes;  // FreeType reads from these, shared with the screen's face
};

// PDF fonts of one export, one per face the galleys used.
class PdfFonts {
 public:
  // Gives up the map's own reference. Cairo may still hold others, so the FreeType face goes when
  // the last of them does, not necessarily here.
  ~PdfFonts() {
    for (auto& [_, f] : fonts_)
      if (f) cairo_font_face_destroy(f);
  }
  cairo_font_face_t* pdf_font(const gui::FontFace* face) {
    auto it = fonts_.find(face);
    if (it != fonts_.end()) return it->second;
    cairo_font_face_t* made = make(face);
    // A null result is stored too, so a face that could not be opened is not tried again for every
    // run; its text is then skipped.
    fonts_[face] = made;
    return made;
  }

 private:
  static cairo_font_face_t* make(const gui::FontFace* face) {
    // Held for the whole of the set-up, since the FreeType library is shared and opening a face
    // changes it.
    std::lock_guard lock(platform::freetype_lock());
    if (!face || !platform::freetype_library()) return nullptr;
    auto data = std::make_unique<FaceData>();
    data->bytes = gui::face_bytes(*face);
    if (!data->bytes) return nullptr;
    if (FT_New_Memory_Face(platform::freetype_library(), data->bytes->data(), FT_Long(data->bytes->size()),
                           gui::face_index(*face), &data->face) != 0)
      return nullptr;
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(data->face, 0);
    if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
      FT_Done_Face(data->face);
      return nullptr;
    }
    // From here the cairo font face owns the data; up to this point the unique_ptr frees it on an
    // early return.
    FaceData* raw = data.release();
    cairo_font_face_set_user_data(cf, &kFaceKey, raw, [](void* p) {
      auto* d = static_cast<FaceData*>(p);
      // Runs when cairo drops its last reference, outside make(), so it takes the lock itself. The
      // face is closed before the bytes it reads from are deleted.
      std::lock_guard lock(platform::freetype_lock());
      FT_Done_Face(d->face);
      delete d;
    });
    return cf;
  }
  std::map<const gui::FontFace*, cairo_font_face_t*> fonts_;
};

void set_colour(cairo_t* cr, gui::Color32 c, double opacity = 1) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, opacity);
}

void pdf_fill_rect(cairo_t* cr, double x, double y, double w, double h) {
  // The floor of 0.01 keeps a rule of zero height or width visible, because filling an empty area
  // paints nothing.
  cairo_rectangle(cr, x, y, std::max(w, 0.01), std::max(h, 0.01));
  cairo_fill(cr);
}

void stroke_rect(cairo_t* cr, double x, double y, double w, double h, double width) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, width);
  cairo_set_miter_limit(cr, 10);
  cairo_rectangle(cr, x, y, std::max(w, 0.01), std::max(h, 0.01));
  cairo_stroke(cr);
}

// A cell's background, then its lines: a Word file's by side, else the whole box.
void draw_cell_box(cairo_t* cr, const CellBox& b) {
  if (b.fill) {
    cairo_set_source_rgb(cr, b.fill->r / 255.0, b.fill->g / 255.0, b.fill->b / 255.0);
    cairo_rectangle(cr, b.x0, b.y0, std::max(b.x1 - b.x0, 0.f), std::max(b.y1 - b.y0, 0.f));
    cairo_fill(cr);
  }
  if (!b.lines) return stroke_rect(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, 0.5);
  // Top, left, bottom, right: the order has to match that of the entries in b.lines, as both are
  // read with the same k.
  const double ends[4][4] = {{b.x0, b.y0, b.x1, b.y0}, {b.x0, b.y0, b.x0, b.y1}, {b.x0, b.y1, b.x1, b.y1},
                             {b.x1, b.y0, b.x1, b.y1}};
  for (std::size_t k = 0; k < 4; ++k) {
    const CellLine& l = (*b.lines)[k];
    if (l.width <= 0) continue;
    cairo_set_source_rgb(cr, l.colour.r / 255.0, l.colour.g / 255.0, l.colour.b / 255.0);
    cairo_set_line_width(cr, l.width);
    // Square caps reach half a line width past each end, which fills the corner where two sides
    // meet.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, ends[k][0], ends[k][1]);
    cairo_line_to(cr, ends[k][2], ends[k][3]);
    cairo_stroke(cr);
  }
  // The cap is state of the context, so it is put back lest column lines and borders drawn later
  // grow longer.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// The glyphs of rows [first, end) at (x, y), one text run per stretch of
// glyphs of one face, size and colour that follow each other without a gap.
void pdf_page_content(cairo_t* cr, PdfFonts& fonts, const gui::Galley& g, double x, double y, std::size_t first,
               std::size_t end, double opacity = 1) {
  // Glyphs refer to characters by index, not by byte, so the UTF-8 text is decoded to one element
  // per character first.
  std::u32string chars = platform::decode_utf8_lossy(g.text);
  end = std::min(end, g.rows.size());
  for (std::size_t r = first; r < end; ++r) {
    const gui::GalleyRow& row = g.rows[r];
    // Backgrounds go down before the row's glyphs. One belongs to this row if it lies within the
    // row's height, give or take 0.01 for rounding.
    for (const auto& d : g.decorations)
      if (d.kind == gui::TextDecoration::Kind::Background && d.rect.min.y >= row.rect.min.y - 0.01f &&
          d.rect.max.y <= row.rect.max.y + 0.01f) {
        set_colour(cr, d.color, opacity);
        pdf_fill_rect(cr, x + d.rect.min.x, y + d.rect.min.y, d.rect.width(), d.rect.height());
      }
    std::size_t i = 0;
    const auto& gl = row.glyphs;
    // Marks the characters of the row that have a glyph of their own. One left unmarked, such as
    // the second letter of a ligature, is later added to the text of the cluster before it.
    std::vector<bool> has_glyph(row.char_end - row.char_start + 1, false);
    for (const auto& q : gl)
      if (q.char_index >= row.char_start && q.char_index < row.char_end) has_glyph[q.char_index - row.char_start] = true;
    auto advance = [&](std::size_t k) {
      return gl[k].face ? gui::glyph_advance(*gl[k].face, gl[k].glyph_id, gl[k].size) : 0.0;
    };
    auto same_look = [&](std::size_t a, std::size_t b) {
      return gl[a].face == gl[b].face && gl[a].size == gl[b].size && gl[a].color == gl[b].color;
    };
    // The end of the cluster that starts at glyph k (the glyphs of one
    // character come together).
    auto cluster_end = [&](std::size_t k) {
      std::size_t e = k + 1;
      while (e < gl.size() && gl[e].char_index == gl[k].char_index) ++e;
      return e;
    };
    // The left edge of the cluster [k, e): its right edge less its advances.
    auto left_of = [&](std::size_t k, std::size_t e) {
      // Works back from the last glyph's right edge. With advances 6 and 4 and the last glyph at
      // 16, the right edge is 20 and the left edge 20 - 10 = 10.
      double x = gl[e - 1].pos.x + advance(e - 1);
      for (std::size_t m = k; m < e; ++m) x -= advance(m);
      return x;
    };
    while (i < gl.size()) {
      std::size_t j = i + 1;
      double pen = gl[i].pos.x + advance(i);
      // Grows the run while the next glyph starts within 0.3 of where the last one ended. After a
      // glyph at 10 with advance 5, one at 15.2 joins and one at 15.4 starts a new run. Glyphs of
      // the same character join wherever they stand, since marks may be shifted.
      while (j < gl.size() && same_look(j, i) &&
             (gl[j].char_index == gl[j - 1].char_index || std::abs(gl[j].pos.x - pen) <= 0.3)) {
        pen = gl[j].pos.x + advance(j);
        ++j;
      }
      // A right-to-left stretch lies backwards: glyphs in character order,
      // each cluster ending where the one before it starts.
      bool backward = false;
      // Tried only if the forward loop stopped right after the first cluster. With that cluster's
      // left edge at 50, a next one at 44 with advance 6 ends at 50 and so continues the stretch
      // to the left.
      if (j < gl.size() && j == cluster_end(i) && same_look(j, i)) {
        double left = left_of(i, j);
        while (j < gl.size() && same_look(j, i)) {
          const std::size_t e = cluster_end(j);
          if (std::abs(gl[e - 1].pos.x + advance(e - 1) - left) > 0.3) break;
          backward = true;
          left = left_of(j, e);
          j = e;
        }
      }
      const gui::PlacedGlyph& head = gl[i];
      // Fully transparent text gets no font and is not drawn, but the loop still steps over its
      // glyphs.
      cairo_font_face_t* font = head.color.a ? fonts.pdf_font(head.face) : nullptr;
      // The run's text, one cluster per character stretch its glyphs stand
      // for. A backward stretch is written from the left too, its text
      // following the glyphs, as readers take right-to-left glyphs
      // backwards: a letter's glyphs and characters one to one, a
      // ligature's characters backwards.
      std::string utf8;
      std::vector<cairo_glyph_t> glyphs;
      std::vector<cairo_text_cluster_t> clusters;
      bool blank = true;
      // Adds glyphs [k, m) with the characters they stand for, which run up to the character of
      // the next cluster in the run. Glyph positions are moved from galley to page coordinates
      // here.
      auto add_cluster = [&](std::size_t k, std::size_t m) {
        for (std::size_t g = k; g < m; ++g) glyphs.push_back({gl[g].glyph_id, x + gl[g].pos.x, y + gl[g].pos.y});
        std::size_t c0 = gl[k].char_index;
        std::size_t c1 = m < j ? gl[m].char_index : c0 + 1;
        if (m == j) {
          // The last cluster runs to the next glyph's character in the row.
          c1 = c0 + 1;
          // There is no next cluster in the run to mark the end, so characters without a glyph are
          // taken in until one with a glyph, a space, a tab or U+FFFC. For "fi" drawn as one glyph
          // at character 3, character 4 is unmarked and c1 becomes 5.
          while (c1 < row.char_end && c1 < chars.size()) {
            if (has_glyph[c1 - row.char_start] || chars[c1] == U' ' || chars[c1] == U'\t' || chars[c1] == 0xFFFC) break;
            ++c1;
          }
        }
        // Keeps c1 within the text and not below c0, so the loops below never read past chars; at
        // worst the cluster has no characters.
        c1 = std::max(c0, std::min(c1, chars.size()));
        for (std::size_t c = c0; c < c1; ++c)
          if (!platform::is_white_space(chars[c])) blank = false;
        const std::size_t count = m - k, n = c1 - c0;
        // As many glyphs as characters: each pair becomes its own cluster. With c0 = 4 and c1 = 6,
        // the first glyph takes character 5 and the second character 4.
        if (backward && n > 1 && n == count) {
          for (std::size_t g = 0; g < count; ++g) {
            const std::size_t before = utf8.size();
            platform::append_utf8(utf8, chars[c1 - 1 - g]);
            clusters.push_back({int(utf8.size() - before), 1});
          }
          return;
        }
        const std::size_t before = utf8.size();
        for (std::size_t c = 0; c < n; ++c) platform::append_utf8(utf8, chars[backward ? c1 - 1 - c : c0 + c]);
        // Cairo demands that the clusters' byte and glyph counts add up to exactly the text and
        // glyphs passed, so the bytes are counted as appended.
        clusters.push_back({int(utf8.size() - before), int(count)});
      };
      if (!backward) {
        for (std::size_t k = i; k < j;) {
          // A cluster may change face, size or colour midway, in which case it reaches past the
          // run and is cut at j.
          const std::size_t m = cluster_end(k) < j ? cluster_end(k) : j;
          add_cluster(k, m);
          k = m;
        }
      } else {
        // From the left: the clusters from the last back to the first.
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        for (std::size_t k = i; k < j; k = cluster_end(k)) parts.emplace_back(k, std::min(cluster_end(k), j));
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) add_cluster(it->first, it->second);
      }
      // Runs of nothing but white space are left out; the glyphs after them have absolute
      // positions and do not depend on them.
      if (font && !blank) {
        cairo_set_font_face(cr, font);
        cairo_set_font_size(cr, head.size);
        set_colour(cr, head.color, opacity);
        // Flags of 0 mean clusters and glyphs are in the same order. That holds for backward runs
        // as well, because their clusters were added from the left.
        cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs.data(), int(glyphs.size()), clusters.data(),
                               int(clusters.size()), cairo_text_cluster_flags_t(0));
      }
      i = j;
    }
    // The other decorations are painted over the glyphs. They are matched to the row by their
    // centre, so one that sticks out a little at the edge is still found.
    for (const auto& d : g.decorations)
      if (d.kind != gui::TextDecoration::Kind::Background && d.rect.center().y >= row.rect.min.y &&
          d.rect.center().y <= row.rect.max.y) {
        set_colour(cr, d.color, opacity);
        pdf_fill_rect(cr, x + d.rect.min.x, y + d.rect.min.y, d.rect.width(), d.rect.height());
      }
  }
}

void draw_leaders(cairo_t* cr, const std::vector<TabLeader>& leaders, double x, double y) {
  cairo_set_source_rgb(cr, 0x28 / 255.0, 0x28 / 255.0, 0x28 / 255.0);
  // Dots are squares of 0.8 centred on the line, 3.5 apart: from 10 to 20 they stand at 10, 13.5
  // and 17. They gather in one path, which a single fill paints.
  for (const auto& l : leaders)
    for (float s = l.x0; s < l.x1; s += 3.5f) cairo_rectangle(cr, x + s - 0.4, y + l.y - 0.4, 0.8, 0.8);
  cairo_fill(cr);
}

// A decoded picture as a cairo surface; JPEG keeps its own bytes in the PDF.
cairo_surface_t* picture_to_pdf_image(const vantrel_doc::Picture& pic) {
  auto img = platform::picture::decode(pic.data);
  // Null tells the caller to draw nothing. The bound on each side also keeps the casts to int
  // below in range.
  if (!img || img->width == 0 || img->height == 0 || img->width > 16384 || img->height > 16384) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(img->width), int(img->height));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, or it
  // may work from stale content.
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (std::uint32_t yy = 0; yy < img->height; ++yy) {
    // Target rows are stride bytes apart, which may exceed width * 4, while the source rows are
    // packed tightly.
    auto* out = reinterpret_cast<std::uint32_t*>(dst + std::size_t(yy) * std::size_t(stride));
    const std::uint8_t* in = img->rgba.data() + std::size_t(yy) * img->width * 4;
    for (std::uint32_t xx = 0; xx < img->width; ++xx) {
      std::uint32_t a = in[4 * xx + 3];
      // ARGB32 wants colours already multiplied by alpha. With c = 200 and a = 128 this gives
      // (25600 + 127) / 255 = 100.
      auto pm = [&](std::uint8_t c) { return (std::uint32_t(c) * a + 127) / 255; };
      out[xx] = (a << 24) | (pm(in[4 * xx]) << 16) | (pm(in[4 * xx + 1]) << 8) | pm(in[4 * xx + 2]);
    }
  }
  cairo_surface_mark_dirty(s);
  if (pic.format == "jpeg") {
    // Cairo keeps a pointer to these bytes and may read them after this function, so they get a
    // heap copy that the callback deletes.
    auto* copy = new std::vector<std::uint8_t>(pic.data);
    cairo_surface_set_mime_data(s, CAIRO_MIME_TYPE_JPEG, copy->data(), copy->size(),
                                [](void* p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, copy);
  }
  return s;
}

void draw_picture(cairo_t* cr, const vantrel_doc::Picture& pic, double x, double y, double w, double h,
                  double opacity) {
  // A zero or non-finite scale would put the context into an error state that sticks, and
  // everything drawn afterwards would be lost. NaN fails the test too.
  if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)) return;
  cairo_surface_t* s = picture_to_pdf_image(pic);
  if (!s) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Maps pixels to page units: a picture 200 pixels wide shown at w = 100 is scaled by 0.5.
  cairo_scale(cr, w / cairo_image_surface_get_width(s), h / cairo_image_surface_get_height(s));
  cairo_set_source_surface(cr, s, 0, 0);
  // The filter belongs to the pattern made by the call above, so it has to be set after the
  // source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, opacity);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// One line of text laid out in a family at a size, for labels and the watermark.
std::shared_ptr<const gui::Galley> single_line(gui::FontSystem& fonts, const std::string& text, const std::string& family,
                                               float size, gui::Color32 colour) {
  gui::LayoutJob job;
  gui::TextFormat f;
  f.family = family;
  f.size = size;
  f.color = colour;
  job.append(text, f);
  return std::make_shared<const gui::Galley>(gui::layout(fonts, job));
}

void draw_label(cairo_t* cr, PdfFonts& pf, gui::FontSystem& fonts, const LaidParagraph& lp, const PagePiece& piece) {
  if (!lp.label || !lp.galley || lp.galley->rows.empty()) return;
  const gui::GalleyRow& row0 = lp.galley->rows[0];
  // The label shares the baseline of the paragraph's first row. An empty row has no glyph to take
  // it from, so 80% of the row height is used: 16 for a row from 0 to 20.
  double baseline = piece.y + (row0.glyphs.empty() ? row0.rect.min.y + 0.8 * row0.rect.height() : row0.glyphs[0].pos.y);
  auto label = single_line(fonts, lp.label->text, lp.label->family, lp.label->size, lp.label->colour);
  if (label->rows.empty()) return;
  // Lifting by the label's own baseline makes the two line up even if their sizes differ. The
  // label's x is used as it stands, without piece.x.
  pdf_page_content(cr, pf, *label, lp.label->x, baseline - label->rows[0].baseline, 0, 1);
}

// Pictures under the text go first, the rest after it.
void draw_pictures(cairo_t* cr, const std::vector<PlacedPicture>& pictures, bool behind) {
  for (const auto& pic : pictures)
    if ((pic.picture->floating && pic.picture->floating->behind) == behind)
      draw_picture(cr, *pic.picture, pic.rect.min.x, pic.rect.min.y, pic.rect.width(), pic.rect.height(), 1);
}

// Called from inside cairo: no exception may pass through it.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    // Cairo keeps this status on the surface, where write_pdf finds it after finishing.
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Ends the surface and its context however the export ends.
struct CairoPdf {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~CairoPdf() {
    // The context may already be null, as write_pdf ends it early on the normal path.
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

std::expected<std::string, std::string> write_pdf(gui::FontSystem& fonts, const FontSet& set, const Document& doc) {
  PageLayout layout = layout_document(fonts, set, doc, 1.f, Story::Body, 0);
  float W = layout.page_width, H = layout.page_height;
  if (!(std::isfinite(W) && std::isfinite(H) && W > 0 && H > 0)) return std::unexpected("Ungültige Seitengröße");
  // Declared before the surface, so it is destroyed after it: on an early exit cairo may still
  // write its last bytes through append_bytes.
  std::string bytes;
  CairoPdf out;
  out.surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, W, H);
  out.cr = cairo_create(out.surface);
  cairo_surface_t* surface = out.surface;
  cairo_t* cr = out.cr;
  {
    PdfFonts pf;
    auto watermark = doc.watermark_text ? single_line(fonts, *doc.watermark_text, resolve_font(set, "Arial", true, false).family,
                                                      80, {0xA0, 0xA0, 0xA0, 255})
                                        : nullptr;
    for (std::size_t page = 0; page < layout.page_count; ++page) {
      // Must come before the first drawing of the page to take effect on it.
      cairo_pdf_surface_set_size(surface, W, H);
      if (doc.page_color) {
        cairo_set_source_rgb(cr, doc.page_color->r / 255.0, doc.page_color->g / 255.0, doc.page_color->b / 255.0);
        pdf_fill_rect(cr, 0, 0, W, H);
      }
      if (watermark && !watermark->rows.empty()) {
        double chars = double(platform::char_count(*doc.watermark_text));
        cairo_save(cr);
        // Moves the origin to the page centre, turns by 45 degrees so the text rises to the right,
        // and moves back, so the text is placed as on an unturned page.
        cairo_translate(cr, W / 2, H / 2);
        cairo_rotate(cr, -std::numbers::pi / 4);
        cairo_translate(cr, -W / 2, -H / 2);
        // The width is estimated at 48 per character, not measured: ten characters start 240 left
        // of the centre. y0 is the baseline, 28 below the centre.
        double x0 = W / 2 - 24 * chars, y0 = H / 2 + 28;
        pdf_page_content(cr, pf, *watermark, x0, y0 - watermark->rows[0].baseline, 0, 1, 0.35);
        cairo_restore(cr);
      }
      if (doc.watermark_picture && doc.watermark_picture->picture) {
        const auto& pic = *doc.watermark_picture->picture;
        // Centre of the area between the margins: with W = 600 and margins of 100 and 50 it is 100
        // + 450 / 2 = 325.
        double cx = doc.margin_left + (W - doc.margin_left - doc.margin_right) / 2;
        double cy = doc.margin_top + (H - doc.margin_top - doc.margin_bottom) / 2;
        draw_picture(cr, pic, cx - pic.width / 2, cy - pic.height / 2, pic.width, pic.height,
                     doc.watermark_picture->washout ? 0.15 : 1);
      }
      for (const PageBorderLine& l : page_border_lines(doc)) {
        const vantrel_doc::Rgb c = l.colour.value_or(vantrel_doc::Rgb{});
        cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_move_to(cr, l.x0, l.y0);
        cairo_line_to(cr, l.x1, l.y1);
        cairo_set_line_width(cr, l.width);
        cairo_stroke(cr);
      }
      for (const auto& b : layout.cell_boxes)
        if (b.page == page) draw_cell_box(cr, b);
      for (const auto& c : layout.column_lines)
        if (c.page == page) {
          cairo_set_source_rgb(cr, 0, 0, 0);
          cairo_move_to(cr, c.x, c.y0);
          cairo_line_to(cr, c.x, c.y1);
          cairo_set_line_width(cr, 0.5);
          cairo_stroke(cr);
        }
      // Pictures behind the text are drawn for the whole page before any text, so one paragraph's
      // picture cannot cover the words of another.
      for (const auto& pl : layout.placements)
        if (pl.page == page && pl.galley) draw_pictures(cr, pl.pictures, true);
      // Runs parallel to layout.page_index[page], so places found in this pass serve the later
      // one. A paragraph index past doc.body gets an empty list to keep the two in step.
      std::vector<std::vector<PlacedPicture>> body_pictures;
      for (auto [i, j] : layout.page_index[page]) {
        const LaidParagraph& lp = layout.paragraphs[i];
        const PagePiece& piece = lp.pieces[j];
        body_pictures.push_back(i < doc.body.size() ? place_pictures(doc, doc.body[i], lp, piece.x, piece.y,
                                                                     piece.first_row, piece.end_row, 1)
                                                    : std::vector<PlacedPicture>{});
        draw_pictures(cr, body_pictures.back(), true);
      }
      for (const auto& pl : layout.placements)
        if (pl.page == page && pl.galley) {
          pdf_page_content(cr, pf, *pl.galley, pl.x, pl.y, pl.first_row, pl.end_row);
          draw_leaders(cr, pl.leaders, pl.x, pl.y);
          draw_pictures(cr, pl.pictures, false);
        }
      std::size_t n = 0;
      for (auto [i, j] : layout.page_index[page]) {
        const LaidParagraph& lp = layout.paragraphs[i];
        const PagePiece& piece = lp.pieces[j];
        pdf_page_content(cr, pf, *lp.galley, piece.x, piece.y, piece.first_row, piece.end_row);
        draw_leaders(cr, lp.leaders, piece.x, piece.y);
        // A paragraph split over pages shows its label once, with the piece that holds its first
        // row.
        if (piece.first_row == 0) draw_label(cr, pf, fonts, lp, piece);
        draw_pictures(cr, body_pictures[n++], false);
      }
      cairo_show_page(cr);
    }
    // Setting out.cr to null keeps the destructor from ending the context twice.
    cairo_destroy(std::exchange(out.cr, nullptr));
    // Finishing writes whatever cairo held back, so bytes is complete, and the status below final,
    // only after this call. The surface itself is released later by CairoPdf.
    cairo_surface_finish(surface);
  }
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::unexpected(std::string(cairo_status_to_string(status)));
  return bytes;
}

}  // namespace

std::expected<std::string, std::string> export_document_pdf(gui::FontSystem& fonts, const FontSet& set,
                                                            const Document& doc) {
  // A document too large for the memory left (a process with a limit on
  // its address space) makes a failed export, not the end of the program.
  try {
    // What the file hides is not printed: a PDF keeps nothing hidden.
    const std::optional<Document> shown = doc.without_hidden_text();
    // An empty optional means the document is used as it is; otherwise the copy in shown lives
    // until the export returns.
    return write_pdf(fonts, set, shown ? *shown : doc);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(kPdfOutOfMemory));
  }
}

}  // namespace vantrel_layout
