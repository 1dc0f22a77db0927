// The body renderer.
//
// [PIECES]   sizes, text jobs, link ranges
// [BLOCKS]   the block walk with quotes and the height memory
// [TEXT]     paragraphs and list items
// [PICTURES] pictures and placeholders
// [TABLES]   the grid

#include "orbisk/html/render.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/theme.hpp"
#include "orbisk/ui/widgets.hpp"
#include "shared/gui/text_draw.hpp"

namespace orbisk_html {

namespace {

namespace ou = orbisk_ui;
using namespace body_colors;

// Rectangles, lines and the tint of pictures take their colour from here; text colours go to the
// ou:: painters as they are.
ImU32 col(gui::Color32 c) {
  ou::Color faded = ou::scoped(ou::Color{c.r, c.g, c.b, c.a});
  return ou::straight(faded).to_imgui();
}
float round32(float v) { return std::round(v * 32.f) / 32.f; }
gui::Vec2 cursor() {
  ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}

// What the top-level blocks of a body measured, for skipping unseen ones.
struct HeightMemory {
  // Both vectors run parallel to the blocks given to render_body. A height leaves out the spacing
  // below the block, which render_body adds itself.
  std::vector<float> heights;  // laid out, or estimated until first seen
  std::vector<float> widths;   // the width each was measured at
};

}  // namespace

// ---- [PIECES] ------------------------------------------------------------------------

float run_pixel_size(const InlineRun& run, float s, bool bold_paragraph) {
  // A run without its own size follows the body unclamped. With s = 16 a run of 10.5 becomes 10.5
  // * 16 / 14 = 12; a run of 8 would be 9.1 and is raised to 11.
  if (!run.size) return s;
  float m = std::clamp(*run.size * s / 14.f, 11.f, 30.f);
  if (bold_paragraph) m = std::max(m, s);
  return m;
}

gui::LayoutJob paragraph_job(const std::vector<InlineRun>& runs, float s, bool bold, BlockAlign align, float width,
                             std::vector<LinkRange>* links) {
  gui::LayoutJob job;
  // An indented or narrow caller may pass zero or less; the layout gets at least one pixel to wrap
  // at.
  job.wrap_width = std::max(width, 1.f);
  job.align = align == BlockAlign::Center ? gui::Align::Center : align == BlockAlign::Right ? gui::Align::Right
                                                                                               : gui::Align::Left;
  // Counts characters, not bytes, because link_at compares these offsets with the character
  // indexes that char_at returns.
  std::size_t offset = 0;
  for (const InlineRun& r : runs) {
    const float m = run_pixel_size(r, s, bold);
    gui::TextFormat f;
    if (r.code) {
      f.family = std::string(ou::kSpaceMono);
      f.size = 0.93f * m;
    } else {
      f.family = std::string(bold || r.bold ? ou::kHankenBold : ou::kHanken);
      f.size = m;
    }
    // Taken from m and not from the reduced monospace size, so code inside a sentence asks for the
    // same row height as the text around it.
    f.line_height_px = 1.5f * m;
    gui::Color32 c = kText;
    // A link's colour wins over the run's own colour, and underline and strike lines use the
    // colour chosen here.
    if (r.link) c = kLink;
    else if (r.color) c = {r.color->r, r.color->g, r.color->b, 255};
    f.color = c;
    if (r.background) f.background = gui::Color32{r.background->r, r.background->g, r.background->b, 255};
    else if (r.code) f.background = kCodeFill;
    f.italic = r.italic;
    if (r.link || r.underline) {
      f.underline = true;
      f.underline_width = 1;
      f.underline_color = c;
    }
    if (r.strike) {
      f.strikethrough = true;
      f.strike_width = 1;
      f.strike_color = c;
    }
    const std::size_t chars = gui::utf8_length(r.text);
    if (r.link && links) {
      // A link with a bold word in it arrives as several runs. Ranges 0..4 and 4..8 with one
      // target become 0..8 with the joined text; two links to one target with other text between
      // them stay apart, since the end no longer equals the offset.
      if (!links->empty() && links->back().target == *r.link && links->back().end == offset) {
        links->back().end = offset + chars;
        links->back().text += r.text;
      } else {
        links->push_back({*r.link, offset, offset + chars, r.text});
      }
    }
    job.append(r.text, f);
    offset += chars;
  }
  return job;
}

std::optional<std::size_t> link_at(const std::vector<LinkRange>& links, std::size_t i) {
  // The end counts as a hit because the caret position behind the last character still belongs to
  // the link. Where ranges 0..4 and 4..8 meet, index 4 gives the first one. An empty range is
  // never hit.
  for (std::size_t k = 0; k < links.size(); ++k)
    if ((links[k].start <= i && i < links[k].end) || (links[k].start < i && i == links[k].end)) return k;
  return std::nullopt;
}

gui::Vec2 image_display_size(gui::Vec2 natural, std::optional<float> w, std::optional<float> h, float available) {
  gui::Vec2 size = natural;
  // One attribute alone keeps the proportions: 800 x 600 with a width of 400 gives 400 x 300. Both
  // together are taken as given, even if they distort. The lower bound of 1 prevents a division by
  // zero for a picture without size.
  if (w) {
    size = {*w, h ? *h : natural.y * *w / std::max(natural.x, 1.f)};
  } else if (h) {
    size = {natural.x * *h / std::max(natural.y, 1.f), *h};
  }
  // Pictures are shrunk here but never enlarged: 400 x 300 with 200 available is scaled by 0.5 to
  // 200 x 150.
  if (size.x > available && size.x > 0) {
    const float k = available / size.x;
    size = {size.x * k, size.y * k};
  }
  return size;
}

gui::Vec2 placeholder_size(std::optional<float> w, std::optional<float> h, float available) {
  // The minimum of 60 is applied last, so it holds even where less is available. A picture
  // declared as 1 x 1 gets a box of 60 x 28, large enough to be seen.
  const float width = std::max(std::min(w.value_or(220.f), available), 60.f);
  const float height = std::clamp(h.value_or(56.f), 28.f, 160.f);
  return {width, height};
}

// Level 0 gives 6, level 2 gives 42; from level 6 on all items share 114, so deep nesting can't
// use up the width.
float list_indent(std::uint8_t level) { return round32(float(std::min<int>(level, 6)) * 18.f + 6.f); }

std::size_t table_columns(const BodyBlock::Table& table) {
  // The widest row decides: a row with spans 2 and 1 makes three columns, and a row with a single
  // plain cell then fills only the first. Without any cells the result is 0, at which render_table
  // stops.
  std::size_t columns = 0;
  for (const auto& row : table.rows) {
    std::size_t sum = 0;
    for (const auto& c : row) sum += std::max<std::size_t>(c.colspan, 1);
    columns = std::max(columns, sum);
  }
  return columns;
}

float table_column_width(std::size_t columns, float available) {
  if (columns == 0) return 0;
  // Four columns in 600 px get 598 / 4 = 149.5 each. Twenty would get 29.9 and are raised to 60,
  // which makes the grid 1200 wide; that minimum is what causes render_table to scroll.
  return std::max((std::min(available, 900.f) - 2.f) / float(columns), 60.f);
}

BodyBlock embolden_block(const BodyBlock& block) {
  BodyBlock out = block;
  // Only paragraphs change. Headings are drawn bold by render_one anyway, while list items and
  // nested tables keep the weights of their runs.
  if (auto* p = std::get_if<BodyBlock::Paragraph>(&out.value))
    for (auto& r : p->runs) r.bold = true;
  return out;
}

// ---- [BLOCKS] ------------------------------------------------------------------------

namespace {

// `continues`: the next block is a piece of this one.
void render_one(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock& block, float s, float width,
                bool continues) {
  std::visit(
      [&](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, BodyBlock::Paragraph>) {
          render_paragraph(ui, ctx, b.runs, s, false, b.align, width);
        } else if constexpr (std::is_same_v<T, BodyBlock::Heading>) {
          // The enlarged size is passed as the body size, so runs with a size of their own grow
          // with the heading and don't fall below it: 14 becomes 21 at level 1.
          const float k = b.level == 1 ? 1.5f : b.level == 2 ? 1.3f : b.level == 3 ? 1.15f : 1.f;
          render_paragraph(ui, ctx, b.runs, s * k, true, b.align, width);
        } else if constexpr (std::is_same_v<T, BodyBlock::ListItem>) {
          render_list_item(ui, ctx, b, s, width);
        } else if constexpr (std::is_same_v<T, BodyBlock::Preformatted>) {
          gui::Context& gc = ui.context();
          gui::LayoutJob job;
          job.text = b.text;
          job.default_format.family = std::string(ou::kSpaceMono);
          job.default_format.size = 0.9f * s;
          job.default_format.color = kText;
          // The 20 px are the inner margins, 10 on either side; the text is painted 10 px in from
          // the left below.
          job.wrap_width = std::max(width - 20.f, 1.f);
          auto g = gui::text_engine(gc).layout(job);
          // The pieces of one text make one box: its margin and round
          // corners at the first piece's top and the last one's bottom.
          const bool first = block.cut == BodyBlock::Cut::None;
          // A text cut in three has top and bottom margins of 8/0, 0/0 and 0/8. The pieces touch
          // only because render_body takes the item spacing between them back.
          const float top = first ? 8.f : 0.f, bottom = continues ? 0.f : 8.f;
          const gui::Vec2 p = cursor();
          const gui::Rect box{p, {p.x + width, p.y + g->size.y + top + bottom}};
          ImGui::Dummy(ImVec2(width, box.height()));
          if (ImGui::IsItemVisible()) {
            ImDrawList* dl = ImGui::GetWindowDrawList();
            const ImDrawFlags corners = (first ? ImDrawFlags_RoundCornersTop : 0) |
                                        (continues ? 0 : ImDrawFlags_RoundCornersBottom);
            // ImGui reads corner flags of 0 as rounding all corners, so a middle piece has to ask
            // for none explicitly.
            dl->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), col(kCodeFill), 4,
                              corners ? corners : ImDrawFlags_RoundCornersNone);
            ou::paint_galley(dl, gc, *g, {p.x + 10, p.y + top});
          }
        } else if constexpr (std::is_same_v<T, BodyBlock::Rule>) {
          const gui::Vec2 p = cursor();
          ImGui::Dummy(ImVec2(width, 1));
          ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + width, p.y + 1), col(kBorder));
        } else if constexpr (std::is_same_v<T, BodyBlock::Image>) {
          render_image(ui, ctx, b, width);
        } else if constexpr (std::is_same_v<T, BodyBlock::Table>) {
          render_table(ui, ctx, b, s, width);
        }
      },
      block.value);
}

// A rough height for a block never laid out, from its text length.
float estimate_height(const BodyBlock& block, float s, float width) {
  // Assumes glyphs half as wide as the font size and counts bytes. 500 bytes at size 14 in 700 px
  // make 100 per row, 5 rows of 21 px, so 105. The result is replaced by the measured height once
  // the block is drawn.
  if (const auto* runs = block.runs()) {
    std::size_t chars = 0;
    for (const auto& r : *runs) chars += r.text.size();
    const float per_row = std::max(width / (0.5f * s), 1.f);
    return std::ceil(float(chars) / per_row) * 1.5f * s;
  }
  // These match what the drawing starts from: the default placeholder height, and for a table the
  // smallest height render_table gives a row.
  if (const auto* img = std::get_if<BodyBlock::Image>(&block.value)) return img->height.value_or(56.f);
  if (const auto* t = std::get_if<BodyBlock::Table>(&block.value)) return float(t->rows.size()) * (1.5f * s + 12.f);
  return 1.5f * s;
}

}  // namespace

namespace {

void render_block(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock& block, std::size_t index, float s,
                  float width, bool continues) {
  const gui::Vec2 top = cursor();
  // The index keeps widget ids apart, as paragraphs and pictures use the same fixed labels in
  // every block.
  ImGui::PushID(static_cast<int>(index));
  // The group turns the whole block into one ImGui item. render_body reads that item's size right
  // after this call, so nothing may be submitted after the closing EndGroup.
  ImGui::BeginGroup();
  const std::uint8_t q = block.quote_depth();
  if (q == 0) {
    render_one(ui, ctx, block, s, width, continues);
  } else {
    // More than four quote levels look like four. The content keeps at least 80 px, even if it
    // then reaches past the given width.
    const int d = std::min<int>(q, 4);
    const float indent = round32(12.f * float(d));
    ImGui::SetCursorScreenPos(ImVec2(top.x + indent, top.y));
    ImGui::BeginGroup();
    render_one(ui, ctx, block, s, std::max(width - indent, 80.f), continues);
    ImGui::EndGroup();
    // The bars can only be drawn now, since their length is the height of the content just laid
    // out. They stand at 3, 15, 27 and 39 px from the left edge.
    const float bottom = ImGui::GetItemRectMax().y;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int k = 0; k < d; ++k) {
      const float x = top.x + 3.f + 12.f * float(k);
      dl->AddLine(ImVec2(x, top.y), ImVec2(x, bottom), col(kQuoteBar), 2.f);
    }
  }
  ImGui::EndGroup();
  ImGui::PopID();
}

}  // namespace

void render_body(gui::Frame& ui, const BodyRenderContext& ctx, std::span<const BodyBlock> blocks, float s, float width) {
  ui.ui();
  // ImGui adds this gap below every item through the style variable, and the height sums further
  // down must use the same value to agree with it.
  const float spacing = 0.6f * s;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, spacing));
  ImGui::PushID(static_cast<int>(ctx.id.value & 0x7fffffff));
  // False for the first block, which has nothing above it to join, and for an index past the end,
  // so asking for i + 1 on the last block is fine.
  const auto piece = [&](std::size_t i) { return i > 0 && i < blocks.size() && blocks[i].cut != BodyBlock::Cut::None; };
  // Table cells take this path, because render_table passes a context with an empty id: a row's
  // height needs the content of all its cells.
  if (!ctx.id.value) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (piece(i)) ImGui::SetCursorPosY(ImGui::GetCursorPosY() - spacing);  // a piece has no space above it
      render_block(ui, ctx, blocks[i], i, s, width, piece(i + 1));
    }
  } else {
    // Blocks outside the window's visible part become empty space of their
    // remembered (or, never laid out, estimated) height; runs of them are
    // one item, so a long body costs a few additions per block.
    HeightMemory& memory = ui.context().store().get_or_default<HeightMemory>(ctx.id.with("heights"));
    // A different number of blocks discards all measured heights and starts again from estimates.
    if (memory.heights.size() != blocks.size()) {
      memory.heights.resize(blocks.size());
      memory.widths.assign(blocks.size(), 0.f);
      for (std::size_t i = 0; i < blocks.size(); ++i) memory.heights[i] = estimate_height(blocks[i], s, width);
    }
    const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
    // The screen position where the next block would begin. It runs ahead of ImGui's cursor while
    // blocks are skipped, and is comparable with the clip rectangle because both are in screen
    // coordinates.
    float y = cursor().y;
    float skipped = 0;
    auto flush_skipped = [&] {
      // The sum holds a spacing for every skipped block, but ImGui adds one itself after the
      // Dummy. Three blocks of 100 with a spacing of 8.4 sum to 325.2, so the Dummy is 316.8 high.
      if (skipped > 0) ImGui::Dummy(ImVec2(width, std::max(skipped - spacing, 0.f)));
      skipped = 0;
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const float h = memory.heights[i];
      if (piece(i)) {
        // No space between a block and its pieces.
        y -= spacing;
        // If the block before was skipped, its spacing is still in the pending sum and is taken
        // from there. Otherwise ImGui has already moved its cursor past the gap and the cursor
        // must go back.
        if (skipped > 0) skipped -= spacing;
        else ImGui::SetCursorPosY(ImGui::GetCursorPosY() - spacing);
      }
      if (y + h < clip.Min.y || y > clip.Max.y) {
        skipped += h + spacing;
        y += h + spacing;
        continue;
      }
      // The pending empty space has to come first, or this block would be drawn at the place of
      // the skipped ones.
      flush_skipped();
      render_block(ui, ctx, blocks[i], i, s, width, piece(i + 1));
      // Must directly follow render_block, whose group is the last item at this point. From the
      // next frame on the block is placed and skipped by this real height.
      memory.heights[i] = ImGui::GetItemRectSize().y;
      memory.widths[i] = width;
      // Read back from ImGui, so a wrong estimate for a drawn block doesn't shift the visibility
      // test of those after it.
      y = cursor().y;
    }
    // Blocks below the visible part still need their space, or the scroll range would end at the
    // last one drawn.
    flush_skipped();
  }
  ImGui::PopID();
  ImGui::PopStyleVar();
}

// ---- [TEXT] --------------------------------------------------------------------------

namespace {

// The one text selection of the bodies: inside one paragraph, by dragging.
struct BodySelection {
  // Anchor and cursor are character indexes into the owner's laid-out text; when they are equal
  // nothing is selected. The anchor stays where the drag began, so the cursor may lie before it.
  gui::Id owner;
  std::size_t anchor = 0;
  std::size_t cursor = 0;
  bool dragging = false;
};

}  // namespace

void render_paragraph(gui::Frame& ui, const BodyRenderContext& ctx, const std::vector<InlineRun>& runs, float s,
                      bool bold, BlockAlign align, float width) {
  ui.ui();
  bool any = false;
  for (const auto& r : runs)
    if (r.text.find_first_not_of(" \t\n\r\f") != std::string::npos) any = true;
  // A paragraph of white space alone submits no item and takes no height.
  if (!any) return;
  std::vector<LinkRange> links;
  gui::Context& gc = ui.context();
  const auto g = gui::text_engine(gc).layout(paragraph_job(runs, s, bold, align, width, &links));
  const gui::Vec2 p = cursor();
  // Centred and right-aligned rows lie within the wrap width.
  const ou::Response r = ou::detail::add_item(ui, "##para", {std::max(width, 1.f), std::max(g->size.y, 1.f)});
  // Stored under one fixed id and not per paragraph, so a press in any paragraph replaces the
  // selection of another.
  BodySelection& sel = gc.store().get_or_default<BodySelection>(gui::Id::from_text("body-selection"));
  const ImVec2 m = ImGui::GetIO().MousePos;
  const gui::Vec2 local{m.x - p.x, m.y - p.y};
  const bool active = ImGui::IsItemActive();
  // A press sets both ends to the same character, which clears the old selection. The end then
  // follows the mouse while the item is held; on release only the dragging stops and the range
  // remains for copying.
  if (ImGui::IsItemActivated()) {
    const std::size_t at = g->char_at(local);
    sel = {r.id, at, at, true};
  } else if (sel.owner == r.id && sel.dragging) {
    if (active) sel.cursor = g->char_at(local);
    else sel.dragging = false;
  }
  const bool selected = sel.owner == r.id && sel.anchor != sel.cursor;
  if (ImGui::IsItemVisible()) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (selected)
      for (const gui::Rect& q : g->selection_rects(std::min(sel.anchor, sel.cursor), std::max(sel.anchor, sel.cursor)))
        dl->AddRectFilled(ImVec2(p.x + q.min.x, p.y + q.min.y), ImVec2(p.x + q.max.x, p.y + q.max.y),
                          col({158, 182, 211, 140}));
    ou::paint_galley(dl, gc, *g, p);
  }
  if (selected) {
    // The copy event is taken out of the input, so code that looks for it later in the frame
    // doesn't find it.
    const bool copy = ui.input().consume_if([](const gui::Event& e) { return std::holds_alternative<gui::CopyEvent>(e); }) > 0;
    if (copy) {
      // The selection counts characters but substr counts bytes. In "Größe" the characters 0 to 3
      // are the bytes 0 to 4.
      const std::size_t a = gui::utf8_offset(g->text, std::min(sel.anchor, sel.cursor));
      const std::size_t b = gui::utf8_offset(g->text, std::max(sel.anchor, sel.cursor));
      gc.copy_text(std::string_view(g->text).substr(a, b - a));
    }
  }
  if (r.hovered) ui.set_cursor(gui::CursorIcon::Text);
  if (links.empty() || !r.hovered) return;
  // The item spans the full wrap width, so the mouse can hover it beside a short or centred row.
  // Without this test a link could react to a click on empty space next to it.
  bool on_text = false;
  for (const auto& row : g->rows)
    if (local.y >= row.rect.min.y && local.y <= row.rect.max.y && local.x >= row.rect.min.x - 1 &&
        local.x <= row.rect.max.x + 1)
      on_text = true;
  if (!on_text) return;
  const auto hit = link_at(links, g->char_at(local));
  if (!hit) return;
  ui.set_cursor(gui::CursorIcon::PointingHand);
  ou::item_tooltip(ui, links[*hit].target);
  // A drag that selected text is no click on the link.
  if (r.clicked && !selected && ctx.open_link) ctx.open_link(links[*hit].target, links[*hit].text);
}

void render_list_item(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock::ListItem& item, float s,
                      float width) {
  ui.ui();
  const gui::Vec2 p = cursor();
  const float lead = list_indent(item.level);
  const std::string marker = item.kind == ListKind::Numbered ? std::to_string(item.number) + "." : "\u2022";
  ImGui::BeginGroup();
  // Holds the marker's column and one line of height, so an item whose text is blank, for which
  // render_paragraph draws nothing, still shows its marker on a row of its own.
  ImGui::Dummy(ImVec2(lead + 22.f, 1.5f * s));
  // The Dummy moved the cursor down; the text has to start beside it, on the same line as the
  // marker.
  ImGui::SetCursorScreenPos(ImVec2(p.x + lead + 22.f, p.y));
  ImGui::BeginGroup();
  render_paragraph(ui, ctx, item.runs, s, false, BlockAlign::Left, std::max(width - lead - 22.f, 1.f));
  ImGui::EndGroup();
  ImGui::EndGroup();
  if (ImGui::IsItemVisible()) {
    // Aligned right, ending 7 px before the text, so the dots of "9." and "10." stand below each
    // other.
    ou::paint_text(ImGui::GetWindowDrawList(), ui.context(), {p.x + lead + 22.f - 7.f, p.y + 0.1f * s},
                   gui::Align::Right, gui::VAlign::Top, marker, ou::regular_font(s),
                   ou::Color{kMarker.r, kMarker.g, kMarker.b, 255});
  }
}

// ---- [PICTURES] ----------------------------------------------------------------------

void paint_image_placeholder(gui::Frame& ui, std::optional<float> w, std::optional<float> h, std::string_view text,
                             float width) {
  ui.ui();
  const gui::Vec2 size = placeholder_size(w, h, width);
  const gui::Vec2 p = cursor();
  // The space is taken before the visibility test, so the layout is the same whether or not the
  // box is painted.
  ImGui::Dummy(ImVec2(size.x, size.y));
  if (!ImGui::IsItemVisible()) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + size.x, p.y + size.y), col(kCodeFill), 4);
  // Moved in by half a pixel so the 1 px line falls on whole pixels inside the filled box; the
  // radius shrinks by the same half.
  dl->AddRect(ImVec2(p.x + 0.5f, p.y + 0.5f), ImVec2(p.x + size.x - 0.5f, p.y + size.y - 0.5f), col(kBorder), 3.5f, 0, 1);
  auto g = ou::elided_galley(ui.context(), text, ou::regular_font(12),
                             ou::Color{kPlaceholderText.r, kPlaceholderText.g, kPlaceholderText.b, 255}, size.x - 12);
  ou::paint_galley(dl, ui.context(), *g, {p.x + 6, p.y + (size.y - g->size.y) / 2});
  ui.access().record({gui::Role::Image, std::string(text), true, gui::Rect::from_min_size(p, size), {}});
}

void render_image(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock::Image& image, float width) {
  ui.ui();
  // A context without a resolver is treated like a picture that was not found.
  std::optional<ImageLookup> found = ctx.resolve_image ? ctx.resolve_image(image.source) : std::nullopt;
  if (!found) {
    const bool blank = image.alt.find_first_not_of(" \t\n\r\f") == std::string::npos;
    return paint_image_placeholder(ui, image.width, image.height, blank ? "Bild" : image.alt, width);
  }
  if (found->state == ImageLookup::State::Loading) return paint_image_placeholder(ui, image.width, image.height, "\u2026", width);
  // Unlike the not-found case, a blank description is not replaced here and leaves an empty box.
  if (found->state == ImageLookup::State::Failed) return paint_image_placeholder(ui, image.width, image.height, image.alt, width);
  const gui::Vec2 size = image_display_size(found->size, image.width, image.height, width);
  ou::Response r;
  if (image.link) {
    r = ou::detail::add_item(ui, "##picture", size);
  } else {
    // Without a link nothing is clickable, so a plain Dummy is enough. Hover state and rectangle
    // are filled in by hand for the shared code below, and r.clicked is left at its default.
    ImGui::Dummy(ImVec2(std::max(size.x, 1.f), std::max(size.y, 1.f)));
    r.hovered = ImGui::IsItemHovered();
    const ImVec2 a = ImGui::GetItemRectMin();
    r.rect = gui::Rect::from_min_size({a.x, a.y}, size);
  }
  if (ImGui::IsItemVisible() && found->texture.valid())
    ImGui::GetWindowDrawList()->AddImage(found->texture.imgui_id(), ImVec2(r.rect.min.x, r.rect.min.y),
                                         ImVec2(r.rect.min.x + size.x, r.rect.min.y + size.y), ImVec2(0, 0),
                                         ImVec2(1, 1), col({255, 255, 255, 255}));
  ui.access().record({gui::Role::Image, image.alt, true, r.rect, {}});
  if (image.link) {
    if (r.hovered) {
      ui.set_cursor(gui::CursorIcon::PointingHand);
      ou::item_tooltip(ui, *image.link);
    }
    if (r.clicked && ctx.open_link) ctx.open_link(*image.link, "");
  } else if (r.hovered && !image.alt.empty()) {
    ou::item_tooltip(ui, image.alt);
  }
}

// ---- [TABLES] ------------------------------------------------------------------------

void render_table(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock::Table& table, float s, float width) {
  ui.ui();
  const std::size_t columns = table_columns(table);
  if (columns == 0) return;
  const float cw = table_column_width(columns, width);
  const float grid_w = cw * float(columns);
  // A grid normally ends 2 px inside the width, so this is true only when the 60 px column minimum
  // applies: ten columns in 500 px make 600. The half pixel absorbs rounding.
  const bool scrolls = grid_w > width + 0.5f;
  gui::IdStore& store = ui.context().store();
  // Computed before BeginChild, which changes ImGui's id stack. The enclosing block and cell ids
  // are part of it, so tables in different places keep separate heights.
  const gui::Id table_id = gui::Id::from_text("body-table").with(std::uint64_t(ImGui::GetID("##table")));
  // The scrolling child needs its height before the rows are laid out, so it uses the last frame's
  // value and, the first time, an estimate from the row count.
  float& remembered = store.get_or_insert_with<float>(table_id, [&] { return float(table.rows.size()) * (1.5f * s + 12.f); });
  if (scrolls) {
    const float bar = ImGui::GetStyle().ScrollbarSize;
    ImGui::BeginChild("##table", ImVec2(width, remembered + bar + 2), false, ImGuiWindowFlags_HorizontalScrollbar);
  }
  // Fetched after BeginChild, since a child window has a draw list of its own.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Vec2 origin = cursor();
  ImDrawListSplitter splitter;
  // Cell fills need the row height, known only after the contents are drawn. Contents go to
  // channel 1 and fills later to channel 0, which Merge puts underneath.
  splitter.Split(dl, 2);
  float y = origin.y;
  struct Placed {
    gui::Rect rect;
    std::optional<gui::Color32> fill;
  };
  std::vector<Placed> placed;
  for (std::size_t ri = 0; ri < table.rows.size(); ++ri) {
    const auto& row = table.rows[ri];
    float x = origin.x;
    float row_h = 1.5f * s + 12.f;
    const std::size_t first = placed.size();
    for (std::size_t ci = 0; ci < row.size(); ++ci) {
      const TableCell& cell = row[ci];
      const float w = float(std::max<std::uint16_t>(cell.colspan, 1)) * cw;
      splitter.SetCurrentChannel(dl, 1);
      ImGui::SetCursorScreenPos(ImVec2(x + 8, y + 6));
      // Distinct for every cell as long as a row has fewer than 1009 of them.
      ImGui::PushID(int(ri * 1009 + ci));
      ImGui::BeginGroup();
      BodyRenderContext inner{ctx.resolve_image, ctx.open_link, gui::Id{}};
      if (cell.header) {
        std::vector<BodyBlock> bold;
        bold.reserve(cell.blocks.size());
        for (const auto& b : cell.blocks) bold.push_back(embolden_block(b));
        render_body(ui, inner, bold, 0.95f * s, std::max(w - 16.f, 1.f));
      } else {
        render_body(ui, inner, cell.blocks, 0.95f * s, std::max(w - 16.f, 1.f));
      }
      // A cell without blocks, or with blank paragraphs only, would otherwise leave the group
      // without an item to measure.
      ImGui::Dummy(ImVec2(0, 0));
      ImGui::EndGroup();
      ImGui::PopID();
      const float content = ImGui::GetItemRectSize().y;
      // The 12 px are the margins of 6 above and below the content; the tallest cell sets the
      // height of the row.
      row_h = std::max(row_h, content + 12.f);
      std::optional<gui::Color32> fill;
      if (cell.background) fill = gui::Color32{cell.background->r, cell.background->g, cell.background->b, 255};
      else if (cell.header) fill = kCodeFill;
      placed.push_back({gui::Rect{{x, y}, {x + w, y}}, fill});
      x += w;
    }
    for (std::size_t k = first; k < placed.size(); ++k) placed[k].rect.max.y = y + row_h;
    y += row_h;
  }
  splitter.SetCurrentChannel(dl, 0);
  for (const auto& p : placed)
    if (p.fill) dl->AddRectFilled(ImVec2(p.rect.min.x, p.rect.min.y), ImVec2(p.rect.max.x, p.rect.max.y), col(*p.fill));
  splitter.Merge(dl);
  // Drawn after the merge, so the borders lie over both fills and contents.
  for (const auto& p : placed)
    dl->AddRect(ImVec2(p.rect.min.x, p.rect.min.y), ImVec2(p.rect.max.x, p.rect.max.y), col(kBorder), 0, 0, 1);
  // Placing the cells moved the cursor about. One Dummy from the origin claims the whole grid,
  // which gives the parent its size and the child its sideways scroll range.
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y));
  ImGui::Dummy(ImVec2(grid_w, y - origin.y));
  if (scrolls) {
    // The child was sized with the old height in this frame, so a change of more than half a pixel
    // needs another frame to show the right one.
    if (std::abs(remembered - (y - origin.y)) > 0.5f) ui.context().request_repaint();
    remembered = y - origin.y;
    ImGui::EndChild();
  } else {
    remembered = y - origin.y;
  }
}

}  // namespace orbisk_html
