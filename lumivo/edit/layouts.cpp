// Designs, layouts and slide size (see layouts.hpp).

#include "lumivo/edit/layouts.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/edit/command.hpp"
#include "lumivo/edit/dispatcher.hpp"
#include "lumivo/edit/host.hpp"
#include "lumivo/edit/slide_commands.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_format.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/edit/walkers.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::PhKind;
using lumivo_model::Shape;

// One non-empty run is enough, so paragraphs made only of empty runs count as no content. A Geom
// or Path shape without text counts as empty too, and apply_layout then drops it.
bool has_content(const Shape& shape) {
  if (shape.text)
    for (const auto& para : shape.text->paras)
      for (const auto& run : para.runs)
        if (!run.text.empty()) return true;
  // A picture, table, chart, group or media in a placeholder is the user's
  // content even without text.
  return !std::holds_alternative<lumivo_model::Kind::Geom>(shape.kind.v) &&
         !std::holds_alternative<lumivo_model::Kind::Path>(shape.kind.v);
}

// Sizes that are not set stay unset and do not become fixed numbers. The paragraph's end size is
// scaled along with its runs, otherwise an empty paragraph would keep its old height.
void scale_text_sizes(std::vector<lumivo_model::Para>& paras, float s) {
  for (auto& para : paras) {
    for (auto& run : para.runs)
      if (run.style.size) *run.style.size *= s;
    if (para.end.size) *para.end.size *= s;
  }
}

// The offset is added after scaling and to y alone: with s = 2 and dy = 30, the frame {10, 20,
// 100, 50} becomes {20, 70, 200, 100}.
void scale_shapes(std::vector<Shape>& shapes, float s, float dy) {
  for (Shape& shape : shapes) {
    const auto f = shape.frame;
    shape.set_frame({f.x * s, f.y * s + dy, f.w * s, f.h * s});
    if (shape.text) scale_text_sizes(shape.text->paras, s);
  }
}

}  // namespace

// An index past the last slide changes nothing. A layout id that is not in the deck is still
// stored on the slide: with no placeholders to match, filled ones keep their frames and empty ones
// go.
void apply_layout(lumivo_model::Deck& deck, std::size_t slide, std::uint64_t layout_id) {
  if (slide >= deck.slides.size()) return;
  std::vector<Shape> placeholders;
  for (const auto& layout : deck.layouts)
    if (layout.id == layout_id) {
      // Clones, because they are renumbered and moved into the slide below while the layout must
      // keep its own shapes.
      placeholders = clone_placeholder_shapes(layout.shapes);
      break;
    }
  auto& sl = deck.slides[slide];
  sl.layout = layout_id;
  std::vector<Shape> next;
  for (Shape& shape : sl.shapes) {
    if (!shape.placeholder) {
      next.push_back(std::move(shape));
      continue;
    }
    if (!has_content(shape)) continue;
    // The first layout placeholder that agrees in kind or in idx wins, in layout order. Without
    // any match the shape keeps its frame.
    for (const Shape& ph : placeholders)
      if (ph.placeholder->kind == shape.placeholder->kind || ph.placeholder->idx == shape.placeholder->idx) {
        shape.frame = ph.frame;
        break;
      }
    next.push_back(std::move(shape));
  }
  for (Shape& ph : placeholders) {
    // Here kind and idx must both agree, so two placeholders of one kind with different idx are
    // added separately. The search also sees those added in earlier rounds.
    const bool present = std::ranges::any_of(next, [&](const Shape& sh) {
      return sh.placeholder && sh.placeholder->kind == ph.placeholder->kind && sh.placeholder->idx == ph.placeholder->idx;
    });
    if (present) continue;
    renumber_ids(ph, deck.next_id);
    next.push_back(std::move(ph));
  }
  // Until here the old list holds moved-from shapes, so nothing may read it between the loops and
  // this line.
  sl.shapes = std::move(next);
}

// Only the width sets the factor, which keeps proportions. From 960 x 720 to 1280 x 720, s is 4/3,
// the old height becomes 960 and dy is (720 - 960) / 2 = -120, so the content reaches 120 beyond
// the slide at top and bottom.
void set_slide_size(lumivo_model::Deck& deck, float width, float height) {
  const float s = width / deck.width;
  // A deck of width 0 has nothing to scale by.
  if (!std::isfinite(s) || s <= 0 || !std::isfinite(height) || height <= 0) return;
  const float dy = (height - deck.height * s) / 2;
  for (auto& layout : deck.layouts) scale_shapes(layout.shapes, s, dy);
  for (auto& slide : deck.slides) scale_shapes(slide.shapes, s, dy);
  // Stored only now, since s and dy are worked out from the old size.
  deck.width = width;
  deck.height = height;
}

// All measures are given for a slide 960 wide and grow with it. At 1280 x 720, s is 4/3: the text
// size is 16, the boxes start at y = 672 and are 32 high, and the number box runs from 960 to
// 1200, leaving the same 80 at the right as the date has at the left.
void apply_header_footer(lumivo_model::Deck& deck, bool show_date, bool show_number, bool show_footer,
                         std::string_view footer_text, bool skip_title, std::string_view date) {
  const float W = deck.width, H = deck.height;
  const float s = W / 960;
  // The deck's first layout is taken as the title layout; a deck without layouts has none.
  const std::optional<std::uint64_t> title_layout =
      deck.layouts.empty() ? std::nullopt : std::optional(deck.layouts.front().id);
  lumivo_model::RunStyle style;
  style.font = "+mn-lt";
  style.size = 12 * W / 960;
  style.color = lumivo_model::Color::theme(lumivo_model::Slot::Dk1, 0.45f, 255);
  const float y = H - 36 * s, h = 24 * s;
  struct Item {
    bool on;
    PhKind kind;
    const char* name;
    std::string_view text;
    float x, w;
    lumivo_model::Align align;
  };
  // The boxes follow the slide's width: centred footer, number at the right.
  const Item items[] = {
      {show_date, PhKind::Date, "Date", date, 60 * s, 180 * s, lumivo_model::Align::Left},
      {show_footer, PhKind::Footer, "Footer", footer_text, (W - 400 * s) / 2, 400 * s, lumivo_model::Align::Center},
      {show_number, PhKind::Number, "Number", "\u2039#\u203A", W - 240 * s, 180 * s, lumivo_model::Align::Right},
  };
  for (auto& slide : deck.slides) {
    // Erased before the title test, so a skipped title slide loses its old items as well, and
    // applying twice does not pile them up.
    std::erase_if(slide.shapes, [](const Shape& sh) { return sh.placeholder && sh.placeholder->footer_like(); });
    if (skip_title) {
      const bool title = (title_layout && slide.layout == *title_layout) ||
                         std::ranges::any_of(slide.shapes, [](const Shape& sh) {
                           return sh.placeholder && sh.placeholder->kind == PhKind::CenterTitle;
                         });
      if (title) continue;
    }
    for (const Item& item : items) {
      if (!item.on) continue;
      const std::uint64_t id = deck.new_id();
      Shape box = new_shape(item.name, id, {item.x, y, item.w, h},
                            lumivo_model::Kind{lumivo_model::Kind::Geom{"rect", {}}});
      box.opacity = 1;
      box.text = lumivo_model::TextBody::from_plain_text(item.text, style);
      // Text that yields no paragraphs has nothing to align; with several, only the first takes
      // the alignment.
      if (!box.text->paras.empty()) box.text->paras.front().align = item.align;
      box.text->anchor = lumivo_model::Anchor::Middle;
      box.placeholder = lumivo_model::Placeholder{item.kind, std::uint32_t(item.kind) + 10};
      slide.shapes.push_back(std::move(box));
    }
  }
}

// Runs the slide's own layout again through apply_layout_command, which takes the undo snapshot.
// The check comes first because there is no current slide to read in an empty deck.
void reset_slide_command(EditState& s) {
  if (s.doc.deck.slides.empty()) return;
  apply_layout_command(s, current_slide(s).layout);
}

// The empty deck is turned away before the snapshot, so it leaves no undo step without a change.
void apply_layout_command(EditState& s, std::uint64_t layout) {
  if (s.doc.deck.slides.empty()) return;
  push_undo_snapshot_plain(s);
  apply_layout(s.doc.deck, current_slide_index(s), layout);
}

void slide_size_command(EditState& s, float width, float height) {
  push_undo_snapshot_plain(s);
  set_slide_size(s.doc.deck, width, height);
}

// The dialog starts from what the deck shows: the text comes from the first footer found, and a
// switch is on as soon as one slide has such an item. skip_title is not read from the slides and
// starts switched on.
void header_footer_dialog(EditState& s) {
  AppDialog::HeaderFooter d;
  if (auto footers = footer_placeholders(s.doc.deck.slides); !footers.empty() && footers.front()->text)
    d.footer_text = footers.front()->text->plain_text();
  for (const auto& slide : s.doc.deck.slides)
    for (const auto& shape : slide.shapes) {
      if (!shape.placeholder) continue;
      d.date |= shape.placeholder->kind == PhKind::Date;
      d.number |= shape.placeholder->kind == PhKind::Number;
      d.footer |= shape.placeholder->kind == PhKind::Footer;
    }
  d.skip_title = true;
  s.dialog = AppDialog{std::move(d)};
}

void apply_design(EditState& s, EditHost& host, std::string_view design) {
  push_undo_snapshot_plain(s);
  s.doc.deck.apply_theme(design);
  host.reload_pictures();
}

void apply_header_footer_command(EditState& s, const EditHost& host, bool show_date, bool show_number,
                                 bool show_footer, std::string_view footer_text, bool skip_title) {
  push_undo_snapshot_plain(s);
  // The date goes in as finished text, so the slides keep it until the items are applied again.
  apply_header_footer(s.doc.deck, show_date, show_number, show_footer, footer_text, skip_title, today_text(host));
}

}  // namespace lumivo_edit
