// Paragraph attribute setters over the selected paragraphs, and the text
// size each paragraph style implies.

#include <algorithm>
#include <cmath>

#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

namespace {
constexpr float kCm = 28.346457f;

// Clamping comes first so that both indices fit the body as it is now; ordering then gives first
// <= last even when the selection was made backwards.
std::pair<std::size_t, std::size_t> selected_paragraphs(Editor& e) {
  e.clamp_selection();
  auto [s, t] = e.ordered_selection();
  return {s.para, t.para};
}
}  // namespace

// Sizes derived from a style are rounded to whole numbers: a base of 11 gives 27.5 and so 28 for
// style 1, and 12.1 and so 12 for style 5. Other styles return the base unrounded, so 10.5 stays
// 10.5.
float style_text_size(std::uint8_t style, float base) {
  auto whole = [&](float f) { return std::round(base * f); };
  switch (style) {
    case 1: return whole(2.5f);
    case 2: return whole(1.3f);
    case 3: return whole(1.6f);
    case 4: return whole(1.3f);
    case 5: return whole(1.1f);
    case 7: return whole(0.9f);
    default: return base;
  }
}

void set_paragraph_attr_range(Document& doc, std::size_t first, std::size_t last, const ParagraphChange& change) {
  // With an empty body, size() - 1 below would wrap around to a huge index.
  if (doc.body.empty()) return;
  last = std::min(last, doc.body.size() - 1);
  for (std::size_t i = first; i <= last; ++i) change(doc.body[i]);
}

// A field left out keeps what the paragraph has. The list is an optional within an optional:
// absent keeps the list, present but empty removes it, and a kind starts a new one at level 0. A
// style beyond TOC3 is ignored.
void apply_ai_paragraph(Paragraph& p, const AiParagraph& c) {
  if (c.align) p.align = *c.align;
  if (c.style && std::uint8_t(*c.style) <= std::uint8_t(vantrel_doc::ParagraphStyle::TOC3)) p.style = *c.style;
  if (c.list) {
    if (*c.list) p.list = vantrel_doc::ListInfo{**c.list, 0};
    else p.list.reset();
  }
}

// The common path of the setters below: one call is one undo step, however many paragraphs it
// changes.
void Editor::set_paragraph_attr(const ParagraphChange& change) {
  auto [first, last] = selected_paragraphs(*this);
  push_edit_step();
  set_paragraph_attr_range(document, first, last, change);
  mark_edited();
}

void Editor::set_alignment(vantrel_doc::Alignment a) {
  set_paragraph_attr([a](Paragraph& p) { p.align = a; });
}
void Editor::set_indent_left_cm(float cm) {
  // Refused before the common setter runs, so a NaN or infinite value leaves no undo step.
  if (!std::isfinite(cm)) return;
  set_paragraph_attr([cm](Paragraph& p) { p.indent_left = cm * kCm; });
}
void Editor::set_first_line_indent_cm(float cm) {
  if (!std::isfinite(cm)) return;
  set_paragraph_attr([cm](Paragraph& p) { p.indent_first = cm * kCm; });
}
void Editor::set_space_before(float pt) {
  if (!std::isfinite(pt)) return;
  set_paragraph_attr([pt](Paragraph& p) { p.space_before = pt; });
}
void Editor::set_space_after(float pt) {
  if (!std::isfinite(pt)) return;
  set_paragraph_attr([pt](Paragraph& p) { p.space_after = pt; });
}
// The list, the page break before the paragraph and the formats of its runs stay.
void Editor::clear_paragraph_format() {
  set_paragraph_attr([](Paragraph& p) {
    p.align = vantrel_doc::Alignment::Left;
    p.style = vantrel_doc::ParagraphStyle::Normal;
    p.kept.set("pStyle", {});  // the file's own style goes with the rest
    p.indent_left = p.indent_first = 0;
    p.space_before.reset();
    p.space_after.reset();
    p.line_spacing.reset();
    p.line_height.reset();
  });
}
void Editor::set_paragraph_attrs(const ParagraphAttrs& v) {
  set_paragraph_attr([v](Paragraph& p) {
    p.align = v.align;
    p.indent_left = v.indent_left;
    p.indent_first = v.indent_first;
    p.space_before = v.space_before;
    p.space_after = v.space_after;
    // A factor chosen here replaces a Word file's line height in points.
    if (p.line_spacing != v.line_spacing) p.line_height.reset();
    // Assigned after the comparison above, which needs the old factor to tell whether it changed.
    p.line_spacing = v.line_spacing;
    p.page_break_before = v.page_break_before;
  });
}

void Editor::toggle_list(vantrel_doc::ListKind kind) {
  auto [first, last] = selected_paragraphs(*this);
  // Decided over the whole range before a paragraph changes. If one lacks this kind, the range
  // gets it, with existing levels kept; only a range wholly of this kind loses its lists.
  bool all = true;
  for (std::size_t i = first; i <= last; ++i)
    if (!document.body[i].list || document.body[i].list->kind != kind) all = false;
  push_edit_step();
  set_paragraph_attr_range(document, first, last, [all, kind](Paragraph& p) {
    if (all) p.list.reset();
    else p.list = vantrel_doc::ListInfo{kind, p.list ? p.list->level : std::uint8_t(0)};
  });
  mark_edited();
}

void Editor::change_indent(int delta) {
  set_paragraph_attr([delta](Paragraph& p) {
    // Computed as int, so level 0 with a delta of -1 is clamped to 0 and does not wrap to 255.
    // Outside a list one step is 1.25 cm, about 35.4 points.
    if (p.list) p.list->level = std::uint8_t(std::clamp(int(p.list->level) + delta, 0, 8));
    else p.indent_left = std::max(0.f, p.indent_left + float(delta) * 1.25f * kCm);
  });
}

void Editor::set_paragraph_style(std::uint8_t style) {
  set_paragraph_attr([style](Paragraph& p) {
    p.style = vantrel_doc::ParagraphStyle(style);
    p.kept.set("pStyle", {});  // the style chosen replaces the file's own
    // The runs' own size, colour and bold would hide those of the style. Style 0 leaves the runs
    // alone.
    if (style != 0)
      for (auto& r : p.runs) {
        r.format.size.reset();
        r.format.color.reset();
        r.format.bold = false;
      }
  });
}

}  // namespace vantrel_editor
