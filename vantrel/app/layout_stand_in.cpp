// STAND-IN until vantrel/layout lands; see the header.
#include "vantrel/app/layout_stand_in.hpp"

#include <algorithm>
#include <set>

#include <imgui.h>

#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/edit.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;

namespace {

// Both distances are screen pixels and are not multiplied by the layout's scale, so zooming leaves
// the gaps as they are.
constexpr float kPageGap = 24;     // pixels between pages
constexpr float kPageTop = 24;     // above the first page
constexpr gui::Color32 kInk{26, 26, 26, 255};

// Families Word documents name and the metric-compatible families that
// fontconfig lists under their own names.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
    {"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
    {"Calibri", "Carlito"},                 {"Cambria", "Caladea"},
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},     {"Courier", "Liberation Mono"},
    {"Georgia", "DejaVu Serif"},            {"Verdana", "DejaVu Sans"},
};

// The engine family for a document family: added through fontconfig (under
// its own name or its alias) the first time it is asked for; "sans" when
// fontconfig has neither.
std::string engine_family(gui::TextEngine& engine, const std::string& family) {
  // Remembers families that could not be added, so fontconfig is not searched again for each
  // paragraph and run. The set is static: a refused family gives "sans" until the process ends,
  // whichever engine asks.
  static std::set<std::string> refused;
  if (family.empty() || refused.count(family)) return "sans";
  if (engine.fonts.has_family(family)) return family;
  if (engine.fonts.add_system_family(family, family)) return family;
  // The substitute is registered under the document's name, not its own. Where Calibri is missing,
  // Carlito is loaded as "Calibri", and the next request already ends at has_family.
  for (const auto& [name, alias] : kAliases)
    if (name == family && engine.fonts.add_system_family(family, std::string(alias))) return family;
  refused.insert(family);
  return "sans";
}

// What a paragraph style imposes on its text. A zero size or null family leaves the choice to the
// document and the run; before and after apply where the paragraph sets no spacing of its own.
struct StyleLook {
  float size = 0;  // 0: the run's own
  bool bold = false;
  bool italic = false;
  const char* family = nullptr;
  float before = 0, after = 6;  // points
};

StyleLook look_of(vd::ParagraphStyle s) {
  switch (s) {
    case vd::ParagraphStyle::Title: return {26, false, false, nullptr, 0, 10};
    case vd::ParagraphStyle::Subtitle: return {15, false, false, nullptr, 0, 10};
    case vd::ParagraphStyle::Heading1: return {20, true, false, nullptr, 16, 6};
    case vd::ParagraphStyle::Heading2: return {16, true, false, nullptr, 12, 4};
    case vd::ParagraphStyle::Heading3: return {13, true, false, nullptr, 10, 4};
    case vd::ParagraphStyle::Quote: return {0, false, true, nullptr, 6, 6};
    case vd::ParagraphStyle::Code: return {0, false, false, "Courier New", 0, 0};
    default: return {};
  }
}

// Turns one paragraph into a layout job: a base format from style and document, then an optional
// list marker, then each run as a variation of the base. The marker counts as characters of the
// galley, so galley offsets are document offsets plus marker_chars.
gui::LayoutJob paragraph_job(gui::TextEngine& engine, const vd::Document& doc, const vd::Paragraph& p,
                             float scale, float width) {
  StyleLook look = look_of(p.style);
  gui::LayoutJob job;
  // Deep indents can use up the whole text width or make it negative; the floor keeps a usable
  // wrap width.
  job.wrap_width = std::max(10.f, width);
  job.align = p.align == vd::Alignment::Center  ? gui::Align::Center
              : p.align == vd::Alignment::Right ? gui::Align::Right
              : p.align == vd::Alignment::Justify ? gui::Align::Justify
                                                  : gui::Align::Left;
  gui::TextFormat base;
  base.family = engine_family(engine, look.family ? look.family : doc.font.str());
  // A Heading1 at scale 1.5 gives 20 * 1.5 = 30; a style without a size takes the document's, so
  // 11 gives 16.5.
  base.size = (look.size > 0 ? look.size : doc.font_size) * scale;
  base.color = kInk;
  base.line_height = p.line_spacing.value_or(1.0f) * 1.1f;
  job.default_format = base;
  // Two characters, the sign and a tab. marker_chars must return the same count, or caret, clicks
  // and selection shift within list items.
  if (p.list) job.append(p.list->kind == vd::ListKind::Bullet ? "\u2022\t" : "\u2013\t", base);
  for (const auto& r : p.runs) {
    gui::TextFormat f = base;
    if (r.format.font && !look.family) f.family = engine_family(engine, r.format.font->str());
    // A size or family set by the style wins over the run's: a run marked 12 inside a Heading1 is
    // still laid out at 20.
    if (r.format.size && look.size == 0) f.size = *r.format.size * scale;
    f.bold = r.format.bold || look.bold;
    f.italic = r.format.italic || look.italic;
    f.underline = r.format.underline || r.format.link.has_value();
    f.strikethrough = r.format.strike;
    if (r.format.color) f.color = {r.format.color->r, r.format.color->g, r.format.color->b, 255};
    else if (r.format.link) f.color = {5, 99, 193, 255};
    if (r.format.highlight) f.background = gui::Color32{r.format.highlight->r, r.format.highlight->g, r.format.highlight->b, 255};
    // The size shrinks first and the offset is taken from the smaller size: 20 becomes 13, raised
    // by 6.5 as superscript or lowered by 2.6 as subscript.
    if (r.format.vert_align != vd::VertAlign::Baseline) {
      f.size *= 0.65f;
      f.baseline_offset = r.format.vert_align == vd::VertAlign::Superscript ? f.size * 0.5f : -f.size * 0.2f;
    }
    job.append(r.text, f);
  }
  return job;
}

// The piece of the caret's paragraph, if laid out.
const LaidParagraph* piece_of(const PageLayout& layout, std::size_t para, std::size_t* page_index) {
  // Gives the first piece of the paragraph, or null, and writes page_index on a hit alone. The
  // pointer leads into the layout, so it holds no longer than the layout's pages stay unchanged.
  for (std::size_t i = 0; i < layout.pages.size(); ++i)
    for (const auto& piece : layout.pages[i].pieces)
      if (piece.para == para) {
        if (page_index) *page_index = i;
        return &piece;
      }
  return nullptr;
}

// Offsets of list markers laid before the paragraph's own text.
std::size_t marker_chars(const vd::Paragraph& p) { return p.list ? 2 : 0; }

}  // namespace

const FontSet& FontSet::discover() {
  // Built on the first call and shared from then on. The names are a fixed list, not a search of
  // the system, so a listed family may still end up as its alias or "sans" in engine_family.
  static const FontSet set = [] {
    FontSet s;
    s.families = {"Arial", "Calibri", "Cambria", "Carlito", "Caladea", "Courier New", "DejaVu Sans",
                  "DejaVu Serif", "Georgia", "Inter", "Liberation Mono", "Liberation Sans",
                  "Liberation Serif", "Noto Sans", "Noto Serif", "Times New Roman", "Verdana"};
    std::sort(s.families.begin(), s.families.end());
    return s;
  }();
  return set;
}

void register_fonts(gui::Context& ctx, const FontSet&) {
  gui::TextEngine& engine = gui::text_engine(ctx);
  // The has_family tests make repeated calls harmless. If neither family can be added the name
  // stays unregistered, and the next call tries again.
  if (!engine.fonts.has_family("ui")) {
    if (!engine.fonts.add_system_family("ui", "Inter")) (void)engine.fonts.add_system_family("ui", "DejaVu Sans");
  }
  if (!engine.fonts.has_family("ui-bold")) {
    // The bold face of the same family, picked by drawing "ui-bold" bold.
    if (!engine.fonts.add_system_family("ui-bold", "Inter")) (void)engine.fonts.add_system_family("ui-bold", "DejaVu Sans");
  }
}

std::vector<std::size_t> PageLayout::first_paragraphs() const {
  std::vector<std::size_t> out;
  // Numbers count from 1: a page starting with body index 4 gives 5. A page without pieces gives
  // 1.
  for (const auto& p : pages) out.push_back(p.pieces.empty() ? 1 : p.pieces.front().para + 1);
  return out;
}

// Walks the body once with y as the pen position on the current page. Paragraphs are placed whole,
// so a page break falls between two of them and never inside one.
PageLayout layout_document(gui::Context& ctx, const FontSet&, const vd::Document& doc, float scale) {
  gui::TextEngine& engine = gui::text_engine(ctx);
  PageLayout out;
  out.scale = scale;
  out.page_size = {doc.page_width * scale, doc.page_height * scale};
  out.text_left = doc.margin_left * scale;
  out.text_right = out.page_size.x - doc.margin_right * scale;
  const float top = doc.margin_top * scale;
  const float bottom = out.page_size.y - doc.margin_bottom * scale;
  const float width = out.text_right - out.text_left;
  // The first page exists before the loop, so back() is valid from the start and an empty body
  // still yields one page.
  out.pages.emplace_back();
  float y = top;
  for (std::size_t i = 0; i < doc.body.size(); ++i) {
    const vd::Paragraph& p = doc.body[i];
    StyleLook look = look_of(p.style);
    // List levels count from 0: level 0 adds 18 and level 1 adds 36, before scaling. The indent
    // narrows the wrap width and also moves the piece to the right.
    float indent = (p.indent_left + (p.list ? 18.f * (p.list->level + 1) : 0.f)) * scale;
    auto galley = engine.layout(paragraph_job(engine, doc, p, scale, width - indent));
    float before = p.space_before.value_or(look.before) * scale;
    float after = p.space_after.value_or(look.after) * scale;
    // Keeps a minimum height per paragraph: with document size 11 at scale 2 it is 11 * 2 * 1.15 =
    // 25.3.
    float h = std::max(galley->size.y, doc.font_size * scale * 1.15f);
    bool fresh = out.pages.back().pieces.empty();
    // With bottom at 900, y at 860, 16 before and a height of 30, the sum 906 starts a new page. A
    // page that is still empty is never left, so a break before the first paragraph or an overlong
    // paragraph adds no blank page.
    if (!fresh && (p.page_break_before || y + before + h > bottom)) {
      out.pages.emplace_back();
      y = top;
    }
    // Asks the page again instead of using fresh, because a page may just have been added. The
    // first paragraph of a page gets no space before it.
    if (!out.pages.back().pieces.empty()) y += before;
    // The position is relative to the page's corner; pages_view adds the page's place on screen.
    // The galley is moved away here, so its height had to be read earlier.
    out.pages.back().pieces.push_back({i, {out.text_left + indent, y}, std::move(galley)});
    y += h + after;
  }
  return out;
}

// Feeds the frame's keyboard and clipboard events to the editor while the page has focus. The
// result tells whether the revision changed, that is, whether a layout made before the call is out
// of date.
bool page_widget(gui::Frame& frame, Editor& editor, PageViewState& view) {
  if (!view.focused) return false;
  const std::uint64_t before = editor.revision;
  gui::Input& in = frame.input();
  // Events the page does not use are kept in their order and put back, so that code running later
  // in the frame can still read them. Key releases are among them.
  std::vector<gui::Event> keep;
  for (gui::Event& e : in.events) {
    bool used = true;
    if (auto* t = std::get_if<gui::TextEvent>(&e)) {
      editor.type_text(t->text);
    } else if (auto* k = std::get_if<gui::KeyEvent>(&e); k && k->pressed) {
      const bool shift = k->modifiers.shift;
      const bool command = k->modifiers.command || k->modifiers.ctrl;
      switch (k->key) {
        case gui::Key::Enter: editor.enter(); break;
        case gui::Key::Backspace: editor.backspace(); break;
        case gui::Key::Delete: editor.delete_forward(); break;
        // Tab with Ctrl or Command is not typed but left for others.
        case gui::Key::Tab: if (!command) editor.type_text("\t"); else used = false; break;
        case gui::Key::ArrowLeft: editor.move_left(shift); break;
        case gui::Key::ArrowRight: editor.move_right(shift); break;
        case gui::Key::ArrowUp: editor.move_up(shift); break;
        case gui::Key::ArrowDown: editor.move_down(shift); break;
        case gui::Key::Home: editor.move_to({editor.selection.head.para, 0}, shift); break;
        // Home and End go to the ends of the paragraph, not of the wrapped line on screen.
        case gui::Key::End:
          editor.move_to({editor.selection.head.para, editor.doc.body[editor.selection.head.para].char_len()}, shift);
          break;
        default: used = false;
      }
    } else if (std::holds_alternative<gui::CopyEvent>(e) || std::holds_alternative<gui::CutEvent>(e)) {
      // The event counts as used even when there is no selected text; the clipboard is then left
      // alone. For a cut, the text is copied before backspace changes the document.
      if (auto text = editor.selected_text()) {
        frame.context().copy_text(*text);
        if (std::holds_alternative<gui::CutEvent>(e)) editor.backspace();
      }
    } else if (auto* p = std::get_if<gui::PasteEvent>(&e)) {
      editor.paste_text(p->text);
    } else {
      used = false;
    }
    if (!used) keep.push_back(std::move(e));
  }
  in.events = std::move(keep);
  return editor.revision != before;
}

// Handles wheel, caret scrolling and mouse first, then draws with the resulting scroll position
// and selection. The layout must come from the editor's present document, since its pieces index
// straight into body.
std::size_t pages_view(gui::Frame& frame, gui::Rect area, Editor& editor, const PageLayout& layout,
                       PageViewState& view, gui::Color32 background) {
  frame.ui();
  gui::Context& ctx = frame.context();
  gui::TextEngine& engine = gui::text_engine(ctx);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), background.to_imgui());
  // Leaves before the InvisibleButton, for which ImGui asserts a size other than zero.
  if (!area.is_positive()) return 0;

  const float page_h = layout.page_size.y;
  const float stride = page_h + kPageGap;
  // Three pages 1000 high give 24 + 3 * 1024 = 3096; the last page's gap is the space below it.
  const float total = kPageTop + stride * float(layout.pages.size());
  // Centres the page, but keeps its left edge at least 12 pixels inside: in an area 1000 wide, a
  // page of 600 starts at 200 and one of 1200 at 12 instead of -100.
  const float page_x = std::max(area.min.x + 12, area.center().x - layout.page_size.x / 2);

  ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
  // One button over the whole area catches the mouse. It stays active while the mouse button is
  // held, so a drag goes on outside the area.
  ImGui::InvisibleButton("##pages", ImVec2(area.width(), area.height()));
  const bool hovered = ImGui::IsItemHovered();
  if (hovered) {
    view.scroll_y -= ImGui::GetIO().MouseWheel * 60;
    frame.set_cursor(gui::CursorIcon::Text);
  }

  // Keep the caret on screen after an edit or a move.
  std::size_t caret_page = 0;
  const LaidParagraph* caret_piece = piece_of(layout, editor.selection.head.para, &caret_page);
  // The request is cleared once it is served; if the caret's paragraph has no piece in this
  // layout, it stays set for a later frame.
  if (editor.scroll_to_caret && caret_piece) {
    const vd::Paragraph& p = editor.doc.body[caret_piece->para];
    gui::Rect c = caret_piece->galley->caret_rect(std::min(editor.selection.head.offset + marker_chars(p), caret_piece->galley->char_count));
    // Measured from the top of the scrolled content, so the scroll offset is subtracted for each
    // test. With a height of 800, a scroll of 400 and the caret's bottom at 1300, the scroll
    // becomes 1300 - 800 + 20 = 520.
    float top = kPageTop + stride * float(caret_page) + caret_piece->pos.y + c.min.y;
    float bottom = top + c.height();
    if (top - view.scroll_y < 0) view.scroll_y = top - 20;
    if (bottom - view.scroll_y > area.height()) view.scroll_y = bottom - area.height() + 20;
    editor.scroll_to_caret = false;
  }
  // Comes after wheel and caret have moved the scroll and before origin_y is taken from it. The
  // inner max keeps the upper limit from falling below 0 when all pages fit, as std::clamp
  // requires.
  view.scroll_y = std::clamp(view.scroll_y, 0.f, std::max(0.f, total - area.height()));
  const float origin_y = area.min.y - view.scroll_y + kPageTop;

  // A press on a page places the caret; a drag extends the selection.
  auto hit = [&](gui::Vec2 p) -> std::optional<vd::DocPos> {
    // Picks the piece nearest in height, so a press in a margin or between pages still finds text.
    // Sideways distance does not count, and on a tie the earlier piece stays. Empty when the
    // layout has no pieces.
    std::optional<vd::DocPos> best;
    float best_d = 1e30f;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
      float py = origin_y + stride * float(i);
      for (const auto& piece : layout.pages[i].pieces) {
        gui::Vec2 o{page_x + piece.pos.x, py + piece.pos.y};
        float d = p.y < o.y ? o.y - p.y : (p.y > o.y + piece.galley->size.y ? p.y - o.y - piece.galley->size.y : 0);
        if (d < best_d) {
          best_d = d;
          std::size_t at = piece.galley->char_at(p - o);
          std::size_t m = marker_chars(editor.doc.body[piece.para]);
          // Takes the marker off again: with a marker of 2, galley character 5 is offset 3, and a
          // press on the marker itself gives 0.
          best = vd::DocPos{piece.para, at > m ? at - m : 0};
        }
      }
    }
    return best;
  };
  const ImGuiIO& io = ImGui::GetIO();
  if (ImGui::IsItemActivated()) {
    // Takes the keys from a text field that had them, then marks the page as focused, which
    // page_widget requires.
    gui::focus_text_input(ctx, std::nullopt);
    view.focused = true;
    if (auto pos = hit({io.MousePos.x, io.MousePos.y})) editor.move_to(*pos, io.KeyShift);
    view.dragging = true;
  } else if (view.dragging && ImGui::IsItemActive()) {
    // Passing true extends the selection, so its anchor stays where the press put it.
    if (auto pos = hit({io.MousePos.x, io.MousePos.y})) editor.move_to(*pos, true);
  } else {
    view.dragging = false;
  }

  const float ppp = frame.info().pixels_per_point;
  gui::TextDrawOptions options;
  options.pixels_per_point = ppp;
  // A drag backwards leaves the head before the anchor; the tests below need the two in document
  // order.
  auto [sel_a, sel_b] = vd::ordered_range(editor.selection.anchor, editor.selection.head);
  std::size_t in_view = 0;
  for (std::size_t i = 0; i < layout.pages.size(); ++i) {
    float py = origin_y + stride * float(i);
    // Ends as the last page whose top is at or above the middle of the area: with tops at -700,
    // 324 and 1348 and the middle at 400, it is index 1.
    if (py <= area.center().y) in_view = i;
    if (py > area.max.y || py + page_h < area.min.y) continue;
    ImVec2 a(page_x, py), b(page_x + layout.page_size.x, py + page_h);
    dl->AddRectFilled(ImVec2(a.x + 2, a.y + 3), ImVec2(b.x + 2, b.y + 3), IM_COL32(0, 0, 0, 28), 2);
    dl->AddRectFilled(a, b, IM_COL32(255, 255, 255, 255));
    for (const auto& piece : layout.pages[i].pieces) {
      gui::Vec2 o{page_x + piece.pos.x, py + piece.pos.y};
      const vd::Paragraph& p = editor.doc.body[piece.para];
      std::size_t m = marker_chars(p);
      if (!editor.selection.empty() && piece.para >= sel_a.para && piece.para <= sel_b.para) {
        // The first paragraph starts at the selection's offset, the last ends at its offset, and
        // those between are covered from behind the marker to their end. Offsets 3 to 5 in a list
        // item become characters 5 to 7.
        std::size_t from = piece.para == sel_a.para ? sel_a.offset + m : m;
        std::size_t to = piece.para == sel_b.para ? sel_b.offset + m : piece.galley->char_count;
        for (const gui::Rect& r : piece.galley->selection_rects(from, to))
          dl->AddRectFilled(ImVec2(o.x + r.min.x, o.y + r.min.y), ImVec2(o.x + r.max.x, o.y + r.max.y),
                            IM_COL32(42, 95, 158, 70));
      }
      for (const auto& [ma, mb] : editor.find_matches) {
        // The end is used by its offset alone, so a match is taken to lie within one paragraph.
        if (ma.para != piece.para) continue;
        for (const gui::Rect& r : piece.galley->selection_rects(ma.offset + m, mb.offset + m))
          dl->AddRectFilled(ImVec2(o.x + r.min.x, o.y + r.min.y), ImVec2(o.x + r.max.x, o.y + r.max.y),
                            IM_COL32(255, 214, 0, 110));
      }
      // Drawn after the selection and match tints, so the letters lie on top of them.
      gui::draw_galley(dl, engine, *piece.galley, o, options);
      // Compares addresses, which works because piece is a reference into the same layout that
      // piece_of searched.
      if (view.focused && &piece == caret_piece) {
        gui::Rect c = piece.galley->caret_rect(std::min(editor.selection.head.offset + m, piece.galley->char_count));
        dl->AddLine(ImVec2(o.x + c.min.x, o.y + c.min.y), ImVec2(o.x + c.min.x, o.y + c.max.y), IM_COL32(20, 20, 20, 255),
                    1.2f);
      }
    }
  }
  view.page_in_view = in_view;
  return in_view;
}

std::expected<std::string, std::string> export_document_pdf(gui::Context&, const FontSet&, const vd::Document&) {
  return std::unexpected(std::string(tr("PDF export is not available in this version of Vantrel yet.")));
}

}  // namespace vantrel_app
