/*
 * Draws the galleries for layouts, designs, shapes and transitions, most of them as invisible
 * ImGui buttons with their pictures and labels painted on top. A click leaves by one of two
 * routes. Layout, design and shape buttons only issue a Command, either into the caller's single
 * `slot`, where a later click replaces an earlier one, or onto the `pending` list. The transition
 * galleries and the shape change list call the edit functions directly and then request a repaint.
 * Button rectangles are read right after the button is laid, because the next ImGui item replaces
 * them.
 */
#include "lumivo/ui/pickers/galleries.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/app/start_screen.hpp"
#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
namespace lm = lumivo_model;

// A selectable transition button: the translated label on a plate that is
// tinted while chosen; `framed` gives the unchosen ones a plate of their own
// (the ribbon's gallery look).
bool transition_button(gui::Frame& f, const Colors& c, std::uint8_t kind, bool selected, gui::Vec2 min,
                       float text_pt, bool framed) {
  const std::string_view text = tr(transition_label(kind));
  const gui::TextFormat fmt = text_format(c.text, text_pt);
  const gui::Vec2 size = text_size(f, text, fmt);
  // The buttons share one label, so the kind is what keeps their ImGui ids distinct.
  ImGui::PushID(kind);
  // `min` is only a lower bound: a label 70 wide needs 70 + 12 = 82 and widens a button whose
  // minimum is 74, so long translations are not cut off.
  const bool clicked = ImGui::InvisibleButton("##transition", ImVec2(std::max(min.x, size.x + 12),
                                                                     std::max(min.y, size.y + 6)));
  ImGui::PopID();
  const bool hovered = ImGui::IsItemHovered();
  const gui::Rect r = last_rect();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a(r.min.x, r.min.y), b(r.max.x, r.max.y);
  // One plate at most is filled: chosen wins over hovered, and hovered over the framed resting
  // look.
  if (selected)
    dl->AddRectFilled(a, b, tint(c.highlight, 0.22f).to_imgui(), 4);
  else if (hovered)
    dl->AddRectFilled(a, b, c.hover_bg.to_imgui(), 4);
  else if (framed)
    dl->AddRectFilled(a, b, c.control_bg.to_imgui(), 4);
  if (selected)
    dl->AddRect(a, b, c.highlight.to_imgui(), 4, 0, 1.2f);
  else if (framed)
    dl->AddRect(a, b, c.border.to_imgui(), 4, 0, 0.6f);
  draw_text(f, r.center(), gui::Align::Center, gui::VAlign::Center, text, fmt);
  f.access().record(gui::Role::Button, std::string(text), true, r);
  return clicked;
}

// Draws every kind first and applies the choice after the loop, so all buttons of a frame are
// compared with the same `current`. `per_row` must not be 0, as it is used as a divisor.
std::optional<lm::TransitionKind> transition_buttons(lumivo_app::App& app, gui::Frame& f, const Colors& c,
                                                     std::span<const std::uint8_t> kinds, std::size_t per_row,
                                                     gui::Vec2 min, float text_pt, bool framed) {
  const lm::TransitionKind current = lumivo_edit::current_slide(app).transition.kind;
  std::optional<lm::TransitionKind> chosen;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i % per_row) ImGui::SameLine();
    const auto kind = static_cast<lm::TransitionKind>(kinds[i]);
    if (transition_button(f, c, kinds[i], kind == current, min, text_pt, framed)) chosen = kind;
  }
  if (chosen) {
    choose_transition(app, *chosen);
    // The highlight in this frame was drawn for the old kind; the repaint moves it to the new one.
    app.request_repaint();
  }
  return chosen;
}

}  // namespace

// ---------------------------------------------------------------------------
// layout tiles

TileOutline layout_tile_outline(bool hovered, gui::Color32 normal, gui::Color32 hover) {
  // Hovering changes both colour and thickness. layout_tile also returns the result in its
  // response, so the outline can be checked without reading the draw list.
  return hovered ? TileOutline{hover, 2.0f} : TileOutline{normal, 0.7f};
}

// Paints a live miniature of a slide with this layout, not a stored picture, so the tile follows
// the deck's size and theme. A click writes the new-slide command into `slot` and closes the
// drop-down; without a click `slot` is left untouched.
TileResponse layout_tile(lumivo_app::App& app, gui::Frame& f, const Colors& c, gui::Vec2 size,
                         const lm::Layout& layout, const lm::Deck& deck, std::optional<Command>& slot) {
  TileResponse out;
  ImGui::PushID(static_cast<int>(layout.id));
  ImGui::BeginGroup();
  out.clicked = ImGui::InvisibleButton("##layout", ImVec2(size.x, size.y));
  out.hovered = ImGui::IsItemHovered();
  out.rect = last_rect();
  // A slide of this layout with nothing but copies of its placeholders.
  lm::Slide slide;
  slide.layout = layout.id;
  slide.shapes = lumivo_edit::clone_placeholder_shapes(layout.shapes);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The scale maps deck units to the tile's width: a tile 150 wide for a deck 960 wide gives
  // 0.15625. The lower bound of 1 keeps a deck of width 0 from dividing by zero.
  const lumivo_canvas::SlidePaint paint{.painter = dl,
                                        .ctx = f.context(),
                                        .deck = deck,
                                        .host = app,
                                        .pictures = app.pictures,
                                        .origin = out.rect.min,
                                        .scale = out.rect.width() / std::max(deck.width, 1.0f),
                                        // Empty placeholders show only with their prompts and frames.
                                        .show_prompts = true,
                                        .pixels_per_point = f.info().pixels_per_point};
  // The clip is intersected with the one already set, so shapes reaching beyond the slide stay
  // inside the tile and a scrolled tile stays inside its window.
  dl->PushClipRect(ImVec2(out.rect.min.x, out.rect.min.y), ImVec2(out.rect.max.x, out.rect.max.y), true);
  lumivo_canvas::paint_slide(paint, slide);
  dl->PopClipRect();
  out.outline = layout_tile_outline(out.hovered, c.border, c.highlight);
  // Drawn after the slide and outside its clip; otherwise the slide would cover the inner half of
  // the line and the clip would cut the outer half.
  dl->AddRect(ImVec2(out.rect.min.x, out.rect.min.y), ImVec2(out.rect.max.x, out.rect.max.y),
              out.outline.color.to_imgui(), 2, 0, out.outline.width);
  const std::string_view name = tr(layout.name);
  const gui::TextFormat fmt = text_format(c.text, 11);
  const gui::Vec2 label = text_size(f, name, fmt);
  // Reserves the label's height inside the group. The group then counts as one item, so SameLine
  // puts the next tile beside both picture and label, and the next row starts below the label.
  ImGui::Dummy(ImVec2(size.x, label.y + 2));
  draw_text(f, {out.rect.center().x, out.rect.max.y + 4}, gui::Align::Center, gui::VAlign::Top, name, fmt);
  ImGui::EndGroup();
  ImGui::PopID();
  f.access().record(gui::Role::MenuItem, std::string(name), true, out.rect);
  if (out.clicked) {
    slot = Command::optional_index(code::kNewSlide, layout.id);
    close_dropdown();
  }
  return out;
}

void layout_grid(lumivo_app::App& app, gui::Frame& f, const Colors& c, const lm::Deck& deck, float tile_width,
                 std::optional<Command>& slot) {
  // The height follows the deck's proportions, rounded to a whole unit: a width of 150 for a 960
  // by 540 deck gives 84.375, so 84. The tile clips whatever the rounding leaves over.
  const gui::Vec2 size{tile_width, std::round(tile_width * deck.height / std::max(deck.width, 1.0f))};
  for (std::size_t i = 0; i < deck.layouts.size(); ++i) {
    if (i % 3) ImGui::SameLine();
    layout_tile(app, f, c, size, deck.layouts[i], deck, slot);
  }
}

// ---------------------------------------------------------------------------
// design tiles

bool design_tile(lumivo_app::App& app, gui::Frame& f, const Colors& c, std::size_t design, std::string_view name,
                 std::string_view in_use, std::vector<Command>& pending, float width) {
  ImGui::BeginGroup();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The rectangle passed in has a width but no height, so the size really used is read back from
  // the last item afterwards.
  const lumivo_app::ThumbnailResponse r =
      lumivo_app::design_thumbnail(app, f, design, gui::Rect::from_min_size({at.x, at.y}, {width, 0}), name == in_use);
  const gui::Rect thumb = last_rect();
  const std::string_view label = tr(name);
  const gui::TextFormat fmt = text_format(c.text, 11);
  ImGui::Dummy(ImVec2(width, text_size(f, label, fmt).y + 2));
  draw_text(f, {thumb.center().x, thumb.max.y + 3}, gui::Align::Center, gui::VAlign::Top, label, fmt);
  ImGui::EndGroup();
  f.access().record(gui::Role::Button, std::string(label), true, thumb);
  // A click on the design already in use queues nothing, yet the function still returns true. The
  // command carries the untranslated name, which is also what the comparison with the deck's theme
  // name needs; the translation is for display only.
  if (r.clicked && name != in_use) pending.push_back(Command::text(code::kApplyDesign, std::string(name)));
  return r.clicked;
}

void design_grid(lumivo_app::App& app, gui::Frame& f, const Colors& c, std::vector<Command>& pending,
                 float tile_width) {
  // Read once for the whole grid. Clicks only queue commands here, so the theme name stays the
  // same while the tiles are drawn.
  const std::string in_use = app.doc.deck.theme.name;
  for (std::size_t i = 0; i < std::size(lumivo_edit::kDesignNames); ++i) {
    if (i % 2) ImGui::SameLine();
    design_tile(app, f, c, i, lumivo_edit::kDesignNames[i], in_use, pending, tile_width);
  }
}

// ---------------------------------------------------------------------------
// shape buttons

gui::Color32 shape_button_stroke() { return {0xD9, 0x82, 0x2B, 0xFF}; }
// Derived from the stroke, so a new stroke colour changes the fill with it.
gui::Color32 shape_button_fill() { return tint(shape_button_stroke(), 0.8f); }

// Lays the presets out as a wrapping row of 34 by 30 buttons. The remembered hover is a
// string_view kept across frames under one fixed key, so the preset texts must outlive the frame,
// and all calls that use the same context share that one entry.
void shape_buttons(gui::Frame& f, const Colors& c, std::span<const lm::CatalogueEntry> presets,
                   std::optional<Command>& slot, float row_width) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The hover text's window shows from its second frame: a newly hovered
  // button asks for that frame.
  auto& hovered_before = f.context().store().get_or_default<std::string_view>(gui::Id::from_text("shape-hover"));
  bool any_hovered = false;
  // A pop-up that sizes itself knows its room only from its second frame on.
  const float right = ImGui::GetCursorScreenPos().x + (row_width > 0 ? row_width : ImGui::GetContentRegionAvail().x);
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const auto& e = presets[i];
    // A wrapping row: the next button goes on this row while it fits.
    if (i > 0 && ImGui::GetItemRectMax().x + 4 + 34 <= right) ImGui::SameLine();
    // Both ends of the text are passed because a string_view need not end in a null character.
    ImGui::PushID(e.preset.data(), e.preset.data() + e.preset.size());
    const bool clicked = ImGui::InvisibleButton("##shape", ImVec2(34, 30));
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered();
    const gui::Rect r = last_rect();
    if (hovered) dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), c.hover_bg.to_imgui(), 5);
    lumivo_canvas::paint_preset_preview(dl, {{r.min.x + 6, r.min.y + 6}, {r.max.x - 6, r.max.y - 6}}, e.preset,
                                        shape_button_fill(), shape_button_stroke());
    if (hovered) {
      item_tooltip(f, c, e.name);
      // Asks for a frame only when the hovered shape changes; a pointer resting on one button does
      // not keep the window repainting.
      if (hovered_before != e.preset) f.context().request_repaint();
      hovered_before = e.preset;
      any_hovered = true;
    }
    f.access().record(gui::Role::MenuItem, std::string(tr(e.name)), true, r);
    if (clicked) {
      slot = Command::preset(code::kInsertShape, e.preset);
      close_dropdown();
    }
  }
  // Forgets the hover only when the remembered shape belongs to this call's presets. With two
  // groups drawn one after the other, the second sees no hover of its own and must not erase what
  // the first has just stored, or every frame would request another. Clearing it once the pointer
  // has left lets a return to the same button ask for its extra frame again.
  if (!any_hovered && presets.end() != std::ranges::find(presets, hovered_before, &lm::CatalogueEntry::preset))
    hovered_before = {};
  ImGui::PopStyleVar();
}

// The clicked index leads to the row, its action number and from there to the preset name.
// menu_rows has already closed the pop-up by then, so only the edit and the repaint remain.
void shape_gallery(lumivo_app::App& app, gui::Frame& f, const Colors& c) {
  const auto rows = crop_shape_rows();
  if (const auto clicked = menu_rows(f, c, rows)) {
    lumivo_edit::change_shape_preset(app, std::string(crop_preset(rows[*clicked].action)));
    app.request_repaint();
  }
}

// ---------------------------------------------------------------------------
// transitions

void choose_transition(lumivo_app::App& app, lm::TransitionKind kind) {
  // A plain step: never merged with a timing edit just before it, and taken
  // even when the slide has this kind already.
  lumivo_edit::set_slide_transition_kind(app, lumivo_edit::current_slide_index(app), kind);
}

// Seven framed buttons to a row, in the ribbon's own order; transition_list shows kinds by rising
// value instead.
std::optional<lm::TransitionKind> transition_gallery_grid(lumivo_app::App& app, gui::Frame& f, const Colors& c) {
  return transition_buttons(app, f, c, ribbon_transition_order(), 7, {74, 20}, 11, true);
}

std::optional<lm::TransitionKind> transition_list(lumivo_app::App& app, gui::Frame& f, const Colors& c) {
  // These numbers are cast straight to TransitionKind, so they must match its values, and a kind
  // not listed is not offered here. The 21 entries make ten rows of two and a last row of one.
  static constexpr std::uint8_t kValueOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  return transition_buttons(app, f, c, kValueOrder, 2, {112, 26}, 12, false);
}

}  // namespace lumivo_ui
