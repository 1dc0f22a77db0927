// The page painter: pages on the workspace with shadow and paper, border,
// watermark, header and footer marks, highlights, table borders, the faded
// stories that are not edited, the edited story with labels, leaders, marks
// and pictures, spelling underlines, then the caret and the input method's
// text. Only pages inside the clip rectangle are painted.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/layout/page_border.hpp"
#include "vantrel/layout/view.hpp"

namespace vantrel_layout {

namespace {

// Unscaled pixels: the space around and between pages stays 24 at whatever scale the layout was
// built.
constexpr float kGap = 24;
constexpr double kBlinkFor = 5.0;  // seconds after the last input
constexpr double kCaretOn = 0.55;  // of each second of blinking
// Counted in paints, not in time: a texture last used at paint 100 is still there at paint 700 and
// is dropped at paint 701, when 100 + 600 < 701. A picture seen again later is decoded anew.
constexpr std::uint64_t kTextureKeep = 600;  // paints a texture may go unused

ImU32 col(gui::Color32 c) { return c.to_imgui(); }
// Takes channels already multiplied by alpha, so none should exceed `a`: (110, 92, 0, 110) is a
// strong yellow, about (255, 213, 0), at 43 % opacity.
ImU32 pm(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return gui::from_premultiplied(r, g, b, a).to_imgui();
}
ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// Fades towards transparent, not towards white, so whatever lies below shows through. Opaque white
// at 0.45 gives 115 in all four premultiplied channels, which turns back into white with alpha
// 115.
gui::Color32 faded(gui::Color32 c, float f) {
  // Premultiplied channels times the factor, back to straight colour.
  auto ch = [&](std::uint8_t v) { return std::uint8_t(std::lround(float(v) * float(c.a) / 255.f * f)); };
  return gui::from_premultiplied(ch(c.r), ch(c.g), ch(c.b), std::uint8_t(std::lround(float(c.a) * f)));
}

// Leader positions are relative to the galley's origin, so `origin` must be the point the galley
// itself is drawn at. The scale test in the loop matters: at scale 0 the step would be 0 and the
// loop would not end.
void dots(ImDrawList* dl, const std::vector<TabLeader>& leaders, gui::Vec2 origin, float scale, ImU32 colour) {
  float r = std::max(0.6f * scale, 0.8f);
  for (const auto& l : leaders)
    for (float s = l.x0; s < l.x1 && scale > 0; s += 3.5f * scale)
      dl->AddCircleFilled({origin.x + s, origin.y + l.y}, r, colour, 8);
}

// The first row's baseline, measured from the galley's top. A row without glyphs has none to read
// it from, so 80 % of its height is taken: a row from 0 to 20 gives 16.
float baseline_of(const gui::Galley& g) {
  if (g.rows.empty()) return 0;
  const auto& row = g.rows[0];
  return row.glyphs.empty() ? row.rect.min.y + 0.8f * row.rect.height() : row.glyphs[0].pos.y;
}

// Returns the galley instead of drawing the text, because the callers need its size or baseline to
// work out where it goes.
std::shared_ptr<const gui::Galley> one_line(gui::TextEngine& te, std::string_view text, const std::string& family,
                                            float size, gui::Color32 colour) {
  gui::LayoutJob job;
  gui::TextFormat f;
  f.family = family;
  f.size = size;
  f.color = colour;
  job.append(text, f);
  return te.layout(job);
}

// From the first position the pages between `top` and `bottom` show to the
// one after the last; none when the edited story is not the body.
std::optional<std::pair<DocPos, DocPos>> shown_range(const PageLayout& layout, const vantrel_doc::ParagraphList& body,
                                                     const gui::Rect& area, float top, float bottom) {
  if (layout.story != Story::Body) return std::nullopt;
  std::optional<std::pair<DocPos, DocPos>> shown;
  for (std::size_t i = 0; i < layout.page_count && i < layout.page_index.size(); ++i) {
    const gui::Vec2 po = page_origin(layout, area, i);
    if (po.y > bottom || po.y + layout.page_height < top) continue;
    for (auto [pi, pj] : layout.page_index[i]) {
      if (pi >= body.size() || pi >= layout.paragraphs.size()) continue;
      const LaidParagraph& lp = layout.paragraphs[pi];
      if (pj >= lp.pieces.size() || !lp.galley) continue;
      const PagePiece& pc = lp.pieces[pj];
      // Both lists are indexed by row below, so the shorter one sets the limit.
      const std::size_t rows = std::min(lp.row_starts.size(), lp.galley->rows.size());
      const DocPos a{pi, pc.first_row < rows ? lp.row_starts[pc.first_row] : 0};
      // The end is exclusive. A piece of rows [0, 40) in a paragraph of 100 rows ends where row 40
      // starts; one that reaches the last row ends at the start of the next paragraph, so that the
      // paragraph break counts as shown; in the last paragraph it ends after the last character.
      // That character count is the galley's and is converted, since a field may show a text of
      // another length than it stores.
      const DocPos b = pc.end_row < rows       ? DocPos{pi, lp.row_starts[pc.end_row]}
                       : pi + 1 < body.size() ? DocPos{pi + 1, 0}
                                              : DocPos{pi, galley_to_para(lp.fields, lp.galley->char_count)};
      if (!shown) shown = std::pair{a, b};
      // The smallest start and the largest end are kept, so the result is one range over all
      // visible pieces, whatever order the page index lists them in.
      shown->first = std::min(shown->first, a);
      shown->second = std::max(shown->second, b);
    }
  }
  return shown;
}

}  // namespace

// Returns the text together with the paragraph offset of its first character, which the caller
// adds to positions found in the text.
std::pair<std::string, std::size_t> spelling_context(const vantrel_doc::Paragraph& p, std::size_t from, std::size_t to) {
  constexpr std::size_t kReach = 256;  // characters a word cut at either end may reach
  // The offsets are unsigned, so no more than `from` itself may be taken off: 1000 gives 744, and
  // 100 gives 0 instead of wrapping round.
  const std::size_t first = from - std::min(from, kReach);
  return {p.text_between(first, to + kReach), first};
}

// Screen position of page i's top-left corner. Pages are centred in the area but never start
// nearer than the gap to its left edge. With pages 1000 high, page 2 starts 24 + 2 * 1024 = 2072
// below the area's top. The height that page_painter reserves follows the same sum, so the two
// must change together.
gui::Vec2 page_origin(const PageLayout& layout, const gui::Rect& area, std::size_t i) {
  float left = std::max(area.center().x - layout.page_width / 2, area.min.x + kGap);
  return {left, area.min.y + kGap + float(i) * (layout.page_height + kGap)};
}

// Textures are kept by the picture's hash, so a picture used in several places is decoded and
// uploaded once. None means that it cannot be shown, and callers then leave it out.
std::optional<gui::TextureHandle> picture_texture(PictureTextures& t, gui::Context& ctx,
                                                  const vantrel_doc::Picture& picture) {
  if (auto it = t.textures.find(picture.hash); it != t.textures.end()) {
    // The stamp keeps the texture through the clean-up at the end of page_painter.
    it->second.used = t.paint;
    return it->second.texture;
  }
  // Without this a picture that cannot be decoded or uploaded would be tried again at every paint.
  if (t.failed.contains(picture.hash)) return std::nullopt;
  platform::picture::Limits limits;
  limits.max_pixels = std::uint64_t(gui::kMaxTexturePixels);
  auto img = platform::picture::decode(picture.data, limits);
  // The pixel limit alone is not enough: a very long, thin picture can keep within it and still
  // have a side longer than a texture may have.
  if (!img || img->width > std::uint32_t(gui::kMaxTextureSide) || img->height > std::uint32_t(gui::kMaxTextureSide)) {
    t.failed.insert(picture.hash);
    return std::nullopt;
  }
  auto tex = ctx.load_texture("img-" + std::to_string(picture.hash), img->rgba, int(img->width), int(img->height),
                              {gui::TextureFilter::Linear, gui::TextureWrap::Clamp});
  if (!tex) {
    t.failed.insert(picture.hash);
    return std::nullopt;
  }
  t.textures[picture.hash] = {*tex, t.paint};
  return *tex;
}

// Highlights and spelling marks are collected first, in page coordinates, for all pages in view.
// Then each visible page is painted from back to front, so the order of the blocks decides what
// covers what, and the caret comes after all pages. Painting also changes state: the texture
// store, the view's area, selected picture and last activity, and the editor's scroll request.
PaintResult page_painter(gui::Frame& frame, const PageLayout& layout, vantrel_editor::Editor& editor,
                         PageViewState& view, const ViewHooks& hooks) {
  PaintResult out;
  // Found anew by each paint; otherwise the rectangle of a picture no longer selected or no longer
  // in view would stay behind.
  view.selected_picture.reset();
  // Must come before the first texture is looked up, so that the textures used now carry this
  // paint's number.
  ++view.textures.paint;
  gui::Context& ctx = frame.context();
  gui::TextEngine& te = gui::text_engine(ctx);
  const float ppp = frame.info().pixels_per_point;
  const float s = layout.scale;
  const auto& doc = editor.document;
  const std::size_t pages = std::max<std::size_t>(layout.page_count, 1);

  ImVec2 avail = ImGui::GetContentRegionAvail();
  float W = std::max(avail.x, layout.page_width + 2 * kGap);
  // One gap above each page and one below the last: three pages 1000 high take 3 * 1024 + 24 =
  // 3096.
  float H = float(pages) * (layout.page_height + kGap) + kGap;
  ImVec2 o = ImGui::GetCursorScreenPos();
  // One invisible item spans all pages: it gives the window its scroll range and takes the left
  // and right mouse buttons. ImGui does not accept an item of size zero, hence the minimum of 1.
  ImGui::InvisibleButton("vantrel-page", {std::max(W, 1.f), std::max(H, 1.f)},
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  // Lets items placed over the pages later receive the mouse.
  ImGui::SetItemAllowOverlap();
  // Screen coordinates, which move as the window scrolls; page_origin works from this area.
  out.area = {{o.x, o.y}, {o.x + W, o.y + H}};
  view.area = out.area;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImVec2 cmin = dl->GetClipRectMin(), cmax = dl->GetClipRectMax();
  dl->AddRectFilled(cmin, cmax, col(hooks.background));

  // Highlights: find matches (when current), then the selection.
  struct Highlight {
    PageRect r;
    ImU32 colour;
  };
  std::vector<Highlight> highlights;
  // Matches are positions in the text as it was searched. After an edit they could point at other
  // characters, so they are drawn only while the revisions agree.
  if (!editor.find_query.empty() && editor.find_revision == editor.revision)
    for (const auto& [a, b] : editor.find_matches)
      for (const auto& r : layout.range_rects(doc.body, a, b)) highlights.push_back({r, pm(110, 92, 0, 110)});
  if (!editor.selection.empty()) {
    auto [a, b] = editor.ordered_selection();
    // Only the part the pages in view show: a selection over a paragraph
    // of a thousand pages draws the rows of two.
    if (auto shown = shown_range(layout, doc.body, out.area, cmin.y, cmax.y)) {
      a = std::max(a, shown->first);
      b = std::min(b, shown->second);
    }
    ImU32 c = view.focused ? pm(18, 37, 67, 70) : pm(24, 24, 24, 50);
    // A selection wholly outside the view is turned round by the clipping: paragraphs 2 to 3
    // against shown paragraphs 10 to 12 give a = 10 and b = 3. range_rects must not get a start
    // after its end.
    if (a < b)
      for (const auto& r : layout.range_rects(doc.body, a, b)) highlights.push_back({r, c});
  }
  // Spelling: the rows each page shows of its paragraphs, so that a
  // paragraph of a thousand pages is checked only where it is seen.
  std::vector<PageRect> spelling;
  if (hooks.spell && layout.story == Story::Body) {
    for (std::size_t i = 0; i < layout.page_count; ++i) {
      gui::Vec2 po = page_origin(layout, out.area, i);
      if (po.y > cmax.y || po.y + layout.page_height < cmin.y) continue;
      for (auto [pi, pj] : layout.page_index[i]) {
        if (pi >= doc.body.size() || pi >= layout.paragraphs.size()) continue;
        const LaidParagraph& lp = layout.paragraphs[pi];
        const PagePiece& pc = lp.pieces[pj];
        // Rows are turned into paragraph offsets through row_starts below, so a paragraph whose
        // two lists differ in length is passed over.
        if (!lp.galley || pc.end_row <= pc.first_row || pc.end_row > lp.galley->rows.size() ||
            lp.row_starts.size() != lp.galley->rows.size())
          continue;
        const auto& rows = lp.galley->rows;
        // Narrowed from both ends to the rows that touch the clip rectangle; nothing is left when
        // the piece lies outside it.
        std::size_t r0 = pc.first_row, r1 = pc.end_row;
        while (r0 < r1 && po.y + pc.y + rows[r0].rect.max.y < cmin.y) ++r0;
        while (r1 > r0 && po.y + pc.y + rows[r1 - 1].rect.min.y > cmax.y) --r1;
        if (r0 >= r1) continue;
        const std::size_t from = lp.row_starts[r0];
        const std::size_t to = r1 < rows.size() ? lp.row_starts[r1] : galley_to_para(lp.fields, lp.galley->char_count);
        const auto [near, first] = spelling_context(doc.body[pi], from, to);
        // The checker works in offsets of the excerpt. With from 1000 and to 1200 the excerpt
        // starts at 744, so the range asked for is 256 to 456, and a word found at 300 belongs at
        // 1044 in the paragraph.
        for (auto [a, b] : vantrel_editor::spelling_underlines(*hooks.spell, near, from - first, to - first)) {
          a += first;
          b += first;
          // The word being typed (the caret at its end) is not marked yet.
          const auto& h = editor.selection.head;
          if (editor.selection.empty() && h.para == pi && h.offset == b) continue;
          // A word can be broken over two pages and then has a rectangle on each. Only this page's
          // are kept, because the other page, when in view, adds its own.
          for (const auto& r : layout.range_rects(doc.body, {pi, a}, {pi, b}))
            if (r.page == i) spelling.push_back(r);
        }
      }
    }
  }

  gui::TextDrawOptions plain{.pixels_per_point = ppp};
  // Worked out once for the document, in points relative to the page; the scale is applied when
  // they are drawn.
  const std::vector<PageBorderLine> borders = page_border_lines(doc);
  for (std::size_t i = 0; i < pages; ++i) {
    gui::Vec2 po = page_origin(layout, out.area, i);
    gui::Rect page{po, {po.x + layout.page_width, po.y + layout.page_height}};
    // All pages share the same left edge, so when one lies right of the clip rectangle the others
    // do too. The 8 pixels here and below leave room for the shadow, which reaches past the paper.
    if (po.x - 8 > cmax.x) break;
    if (page.max.x + 8 < cmin.x || page.min.y - 8 > cmax.y || page.max.y + 8 < cmin.y) continue;
    auto at = [&](float x, float y) { return ImVec2{po.x + x, po.y + y}; };
    // Shadow and paper.
    gui::draw_box_shadow(dl, page, 0, {0, 2}, 10, 0, gui::from_premultiplied(0, 0, 0, 40));
    gui::Color32 paper = doc.page_color ? gui::Color32{doc.page_color->r, doc.page_color->g, doc.page_color->b, 255}
                                        : gui::Color32{255, 255, 255, 255};
    dl->AddRectFilled(iv(page.min), iv(page.max), col(paper));
    for (const PageBorderLine& l : borders) {
      const vantrel_doc::Rgb c = l.colour.value_or(vantrel_doc::Rgb{50, 50, 50});
      dl->AddLine(at(l.x0 * s, l.y0 * s), at(l.x1 * s, l.y1 * s), col({c.r, c.g, c.b, 255}), std::max(l.width * s, 1.f));
    }
    if (doc.watermark_text && !doc.watermark_text->empty()) {
      auto g = one_line(te, *doc.watermark_text, "ui-bold", 80 * s, {190, 190, 190, 255});
      // The text rises at 45 degrees, turned about its top-left corner, so that corner is placed
      // where the turned text has its middle on the page's centre. For a text 400 by 100 that is
      // about 177 left of the centre and 106 below it.
      float w = g->size.x, h = g->size.y, c = std::numbers::sqrt2_v<float> / 2;
      gui::Vec2 centre = page.center();
      gui::Vec2 tl{centre.x - c * (w / 2 + h / 2), centre.y - c * (h / 2 - w / 2)};
      gui::draw_galley(dl, te, *g, tl, {.angle = -std::numbers::pi_v<float> / 4, .opacity = 0.5f, .pixels_per_point = ppp});
    }
    if (doc.watermark_picture && doc.watermark_picture->picture)
      if (auto tex = picture_texture(view.textures, ctx, *doc.watermark_picture->picture)) {
        const auto& pic = *doc.watermark_picture->picture;
        // Centred between the margins, unlike the watermark text, which is centred on the paper: a
        // page 600 wide with margins of 100 left and 50 right gives 325, not 300.
        float cx = (doc.margin_left + (doc.page_width - doc.margin_left - doc.margin_right) / 2) * s;
        float cy = (doc.margin_top + (doc.page_height - doc.margin_top - doc.margin_bottom) / 2) * s;
        float w = pic.width * s, h = pic.height * s;
        // Washout draws the picture at about 15 % opacity (38 of 255).
        ImU32 tint = doc.watermark_picture->washout ? pm(38, 38, 38, 38) : IM_COL32_WHITE;
        dl->AddImage(tex->imgui_id(), at(cx - w / 2, cy - h / 2), at(cx + w / 2, cy + h / 2), {0, 0}, {1, 1}, tint);
      }
    if (layout.story != Story::Body) {
      bool header = layout.story == Story::Header;
      // The dashed line marks the border between the body and the story being edited: the body's
      // top for a header, its bottom for a footer.
      float ly = header ? layout.body_top : layout.body_bottom;
      ImU32 blue = col({42, 95, 158, 255});
      for (float x = 0; x < layout.page_width; x += 7)
        dl->AddLine(at(x, ly), at(std::min(x + 4, layout.page_width), ly), blue, 1);
      std::string label = hooks.tr ? hooks.tr(header ? "Header" : "Footer") : (header ? "Header" : "Footer");
      gui::TextFormat lf;
      lf.family = "proportional";
      lf.size = 11;
      lf.color = {255, 255, 255, 255};
      auto g = one_line(te, label, "proportional", 11, {255, 255, 255, 255});
      float bw = g->size.x + 10, bh = g->size.y + 4;
      // The tag keeps 2 pixels from the line on the edited story's neighbouring side: below it for
      // a header, above it for a footer. With text 14 high a footer's tag runs from 20 to 2 pixels
      // above the line.
      float by = header ? ly + 2 : ly - g->size.y - 6;
      dl->AddRectFilled(at(8, by), at(8 + bw, by + bh), blue, 3);
      gui::draw_galley(dl, te, *g, {po.x + 8 + 5, po.y + by + 2}, plain);
    }
    // Fills come before the highlights, which would otherwise vanish in a shaded cell; the cells'
    // lines come after both.
    for (const auto& b : layout.cell_boxes)
      if (b.page == i && b.fill) dl->AddRectFilled(at(b.x0, b.y0), at(b.x1, b.y1), col(*b.fill));
    for (const auto& h : highlights)
      if (h.r.page == i) dl->AddRectFilled(at(h.r.rect.min.x, h.r.rect.min.y), at(h.r.rect.max.x, h.r.rect.max.y), h.colour);
    ImU32 cell_colour = layout.story == Story::Body ? col({90, 90, 90, 255}) : col({180, 180, 180, 255});
    for (const auto& b : layout.cell_boxes) {
      if (b.page != i) continue;
      if (!b.lines) {
        dl->AddRect(at(b.x0, b.y0), at(b.x1, b.y1), cell_colour, 0, 0, 1);
        continue;
      }
      // A Word file's lines by side, at least a pixel wide.
      const ImVec2 ends[4][2] = {{at(b.x0, b.y0), at(b.x1, b.y0)}, {at(b.x0, b.y0), at(b.x0, b.y1)},
                                 {at(b.x0, b.y1), at(b.x1, b.y1)}, {at(b.x1, b.y0), at(b.x1, b.y1)}};
      // k runs top, left, bottom, right as in CellBox::lines, and `ends` has to keep that order,
      // or a side would take another side's width and colour.
      for (std::size_t k = 0; k < 4; ++k) {
        const CellLine& l = (*b.lines)[k];
        if (l.width <= 0) continue;
        const gui::Color32 c = layout.story == Story::Body ? l.colour : faded(l.colour, 0.45f);
        dl->AddLine(ends[k][0], ends[k][1], col(c), std::max(l.width, 1.f));
      }
    }
    for (const auto& c : layout.column_lines)
      if (c.page == i) dl->AddLine(at(c.x, c.y0), at(c.x, c.y1), cell_colour, 1);
    // Stories that are not edited, faded.
    for (const auto& pl : layout.placements) {
      // Leaves at least one row, so the row indices below stay valid even where end_row exceeds
      // the galley's rows.
      if (pl.page != i || !pl.galley || pl.galley->rows.empty() || pl.end_row <= pl.first_row) continue;
      const auto& g = *pl.galley;
      // draw_galley is given the whole galley, rows on other pages included. The clip rectangle
      // cuts it down to this piece's rows, with one pixel of room above and below.
      float top = po.y + pl.y + g.rows[pl.first_row].rect.min.y - 1;
      float bottom = po.y + pl.y + g.rows[std::min(pl.end_row, g.rows.size()) - 1].rect.max.y + 1;
      dl->PushClipRect({cmin.x, std::max(top, cmin.y)}, {cmax.x, std::min(bottom, cmax.y)}, true);
      gui::draw_galley(dl, te, g, {po.x + pl.x, po.y + pl.y}, {.opacity = 0.45f, .pixels_per_point = ppp});
      // Only the piece holding the first row has the label, so a paragraph that runs on over a
      // page shows it once.
      if (pl.first_row == 0 && pl.label) {
        gui::TextFormat f;
        f.family = pl.label->family;
        f.size = pl.label->size;
        f.color = faded(pl.label->colour, 0.45f);
        gui::draw_text(dl, te, {po.x + pl.label->x, po.y + pl.y + g.rows[0].rect.center().y}, gui::Align::Left,
                       gui::VAlign::Center, pl.label->text, f, ppp);
      }
      dots(dl, pl.leaders, {po.x + pl.x, po.y + pl.y}, s, col({140, 140, 140, 255}));
      dl->PopClipRect();
      // Drawn after the clip is lifted, since a floating picture may reach outside the paragraph's
      // rows.
      for (const auto& pic : pl.pictures)
        if (auto tex = picture_texture(view.textures, ctx, *pic.picture))
          dl->AddImage(tex->imgui_id(), iv({po.x + pic.rect.min.x, po.y + pic.rect.min.y}),
                       iv({po.x + pic.rect.max.x, po.y + pic.rect.max.y}), {0, 0}, {1, 1}, col(faded({255, 255, 255, 255}, 0.45f)));
    }
    // The edited story.
    for (auto [pi, pj] : layout.page_index[i]) {
      const LaidParagraph& lp = layout.paragraphs[pi];
      const PagePiece& pc = lp.pieces[pj];
      if (!lp.galley || lp.galley->rows.empty() || pc.end_row <= pc.first_row) continue;
      const auto& g = *lp.galley;
      // The origin of the whole galley, not of the piece's first row. If that row starts at 700 in
      // the galley and stands at 50 on the page, pc.y is -650.
      gui::Vec2 go{po.x + pc.x, po.y + pc.y};
      float top = go.y + g.rows[pc.first_row].rect.min.y - 1;
      float bottom = go.y + g.rows[std::min(pc.end_row, g.rows.size()) - 1].rect.max.y + 1;
      dl->PushClipRect({cmin.x, std::max(top, cmin.y)}, {cmax.x, std::min(bottom, cmax.y)}, true);
      gui::draw_galley(dl, te, g, go, plain);
      dots(dl, lp.leaders, go, s, col({40, 40, 40, 255}));
      dl->PopClipRect();
      if (pc.first_row == 0 && lp.label) {
        auto lg = one_line(te, lp.label->text, lp.label->family, lp.label->size, lp.label->colour);
        // Puts the label on the baseline of the text's first row, even where the two differ in
        // size: with baselines at 18 in the text and 12 in the label, the label starts 6 below the
        // galley's origin.
        float y = go.y + g.rows[0].rect.min.y + (baseline_of(g) - g.rows[0].rect.min.y) - baseline_of(*lg);
        gui::draw_galley(dl, te, *lg, {po.x + lp.label->x, y}, plain);
      }
      if (view.show_marks) {
        // The characters of the rows shown, from the first of them: a
        // paragraph of megabytes is not decoded whole.
        const std::size_t c0 = g.rows[pc.first_row].char_start;
        const std::size_t c1 = g.rows[std::min(pc.end_row, g.rows.size()) - 1].char_end;
        const std::string_view all = g.text;
        // Rows count characters while the text is UTF-8, so both ends are turned into bytes. The
        // second count starts at b0 and gives a length: in "aéb", characters 1 to 3 start at byte
        // 1 and take 3 bytes.
        const std::size_t b0 = platform::byte_offset_of_char(all, c0);
        const std::string_view shown = all.substr(b0, platform::byte_offset_of_char(all.substr(b0), c1 - c0));
        const std::u32string chars = platform::decode_utf8_lossy(shown);
        gui::TextFormat mf;
        mf.family = "proportional";
        mf.size = 10 * s;
        mf.color = {70, 110, 170, 255};
        for (std::size_t r = pc.first_row; r < pc.end_row && r < g.rows.size(); ++r) {
          const auto& row = g.rows[r];
          float my = go.y + row.rect.min.y + 0.62f * row.rect.height();
          // k counts characters of the whole galley, and `chars` starts at c0, hence the
          // subtraction. A row has one caret more than it has characters, so the caret after the
          // last one can be read as well.
          for (std::size_t k = row.char_start; k < row.char_end && k - c0 < chars.size(); ++k) {
            float x0 = row.carets[k - row.char_start], x1 = row.carets[k - row.char_start + 1];
            float cx = go.x + (x0 + x1) / 2;
            // Only what the view shows: a row of a million tabs reaches far past it.
            if (cx < cmin.x - 20 * s || cx > cmax.x + 20 * s) continue;
            if (chars[k - c0] == U'\t')
              gui::draw_text(dl, te, {cx, my}, gui::Align::Center, gui::VAlign::Center, "\u2192", mf, ppp);
            else if (chars[k - c0] == U' ')
              dl->AddCircleFilled({cx, my - 2 * s}, std::max(0.7f * s, 0.8f), col(mf.color), 8);
          }
          // The paragraph mark belongs to the last row of the galley; a piece that is continued
          // elsewhere has none.
          if (r + 1 == g.rows.size())
            gui::draw_text(dl, te, {go.x + row.rect.max.x + 2, go.y + row.rect.center().y}, gui::Align::Left,
                           gui::VAlign::Center, "\u00B6", mf, ppp);
        }
      }
      // Pictures of this piece.
      if (pi < doc.body.size()) {
        const float colw = lp.right - lp.left;
        for (const auto& pic : place_pictures(doc, doc.body[pi], lp, pc.x, pc.y, pc.first_row, pc.end_row, s)) {
          auto tex = picture_texture(view.textures, ctx, *pic.picture);
          if (!tex) continue;
          gui::Rect pr{{po.x + pic.rect.min.x, po.y + pic.rect.min.y}, {po.x + pic.rect.max.x, po.y + pic.rect.max.y}};
          dl->AddImage(tex->imgui_id(), iv(pr.min), iv(pr.max));
          auto [a, b] = editor.ordered_selection();
          // A picture is one character of its paragraph, so it counts as selected when the
          // selection covers exactly that character. The frame's rectangle is kept in screen
          // coordinates, together with the width of the text column.
          if (a == DocPos{pi, pic.offset} && b == DocPos{pi, pic.offset + 1}) {
            dl->AddRect(iv(pr.min), iv(pr.max), col({66, 133, 244, 255}), 0, 0, 2);
            view.selected_picture = std::pair{pr, colw};
          }
        }
      }
    }
    for (const auto& r : spelling) {
      if (r.page != i) continue;
      // The zigzag's points lie `step` apart, in turn half a step above and below a line one pixel
      // over the rectangle's bottom. At scale 1 a word 10 wide gets six points; one too narrow for
      // two points gets no line.
      float step = std::max(2 * s, 2.f);
      std::vector<ImVec2> pts;
      bool up = true;
      for (float x = r.rect.min.x; x <= r.rect.max.x; x += step, up = !up)
        pts.push_back(at(x, r.rect.max.y - 1 + (up ? -step / 2 : step / 2)));
      if (pts.size() >= 2) dl->AddPolyline(pts.data(), int(pts.size()), col({220, 40, 40, 255}), 0, 1);
    }
  }

  // Caret, scrolling, input method.
  const DocPos head = editor.selection.head;
  if (auto c = layout.caret_rect(head.para, head.offset)) {
    // Reported even when that page is outside the clip rectangle and was not painted.
    out.caret_page = c->page;
    gui::Vec2 po = page_origin(layout, out.area, c->page);
    gui::Rect r{{po.x + c->rect.min.x, po.y + c->rect.min.y}, {po.x + c->rect.max.x, po.y + c->rect.max.y}};
    if (editor.scroll_to_caret) {
      // Bring the caret into view with room around it.
      ImVec2 wpos = ImGui::GetWindowPos(), wsize = ImGui::GetWindowSize();
      float sx = ImGui::GetScrollX(), sy = ImGui::GetScrollY();
      float to_x = sx, to_y = sy;
      // Scrolls just far enough to leave 60 pixels above or below the caret and 40 beside it. With
      // the window's top at 100 and the caret's at 130, the 70 wanted is 30 short, so the view
      // moves up by 30.
      if (r.min.y - 60 < wpos.y) to_y = sy - (wpos.y - (r.min.y - 60));
      else if (r.max.y + 60 > wpos.y + wsize.y) to_y = sy + (r.max.y + 60 - (wpos.y + wsize.y));
      if (r.min.x - 40 < wpos.x) to_x = sx - (wpos.x - (r.min.x - 40));
      else if (r.max.x + 40 > wpos.x + wsize.x) to_x = sx + (r.max.x + 40 - (wpos.x + wsize.x));
      if (to_y != sy) ImGui::SetScrollY(to_y);
      if (to_x != sx) ImGui::SetScrollX(to_x);
      // The window scrolls when it next begins: that frame comes now, not
      // with the next input (a word the spelling window moved to).
      if (to_x != sx || to_y != sy) frame.context().request_repaint();
      // A caret past the rows laid out so far (Ctrl+End while the pages are
      // still counted) stands where they end for now: followed until they
      // reach it.
      const LaidParagraph& lp = layout.paragraphs[head.para];
      // The caret's offset is converted first, because the galley counts the characters shown and
      // a page field may show more or fewer than it stores.
      if (layout.complete || para_to_galley(lp.fields, head.offset) <= lp.galley->char_count)
        editor.scroll_to_caret = false;
      // Starts the blinking afresh from the moment the caret was brought into view.
      view.last_activity = frame.time();
    }
    if (!editor.ime_text.empty()) {
      // Text still being composed is not part of the document, so it is laid over the page on a
      // white ground, underlined, with its bottom at the caret's; the text below it does not move.
      auto g = one_line(te, editor.ime_text, "proportional", 0.75f * r.height(), {0, 0, 0, 255});
      gui::Vec2 tl{r.min.x, r.max.y - g->size.y};
      dl->AddRectFilled(iv(tl), {tl.x + g->size.x, r.max.y}, IM_COL32_WHITE);
      gui::draw_galley(dl, te, *g, tl, plain);
      dl->AddLine({tl.x, r.max.y}, {tl.x + g->size.x, r.max.y}, IM_COL32_BLACK, 1);
    }
    if (view.focused) {
      // Tells the input method where the caret stands. This is done with a selection too, although
      // the caret itself is then not drawn.
      frame.set_ime_rect(r);
      // The caret blinks for a while after the last input and then stays
      // on; the frame shows its blinks without repainting the page.
      if (editor.selection.empty())
        frame.draw_caret(dl, r.min, {r.min.x, r.max.y}, {10, 10, 10, 255}, 1.5f,
                         {.start = view.last_activity, .lasts = kBlinkFor, .on_fraction = kCaretOn, .period = 1.0});
    }
  }
  // Textures no paint has used for a while are freed.
  std::erase_if(view.textures.textures,
                [&](const auto& kv) { return kv.second.used + kTextureKeep < view.textures.paint; });
  return out;
}

}  // namespace vantrel_layout
