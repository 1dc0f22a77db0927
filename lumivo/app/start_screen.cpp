/*
 * Shows the modal start dialog, in which a design is chosen for a new presentation or a file is
 * opened. It is visible as long as `app.start_design` holds an index, and resetting that value is
 * what closes it. Each frame start_screen sizes the box and calls design_chooser, which draws the
 * content and reports the input; start_screen then stores the choice or queues a command in
 * `app.pending`. The same index picks the preview deck and the design name, so both lists must
 * keep the same order.
 */
#include "lumivo/app/start_screen.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "lumivo/app/navigator.hpp"
#include "lumivo/app/theme.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/widgets.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }

// What the chooser's content reports.
struct ChooserResult {
  std::optional<std::size_t> clicked;  // clicked, or reached with the arrow keys
  bool create = false;
  bool close = false;
};

// Places everything by screen position relative to `origin`. It leaves `app.start_design` alone
// and returns the choice, so start_screen decides in one place what a click or key does.
ChooserResult design_chooser(App& app, gui::Frame& f) {
  ChooserResult out;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  gui::TextEngine& te = gui::text_engine(f.context());
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float inner_w = ImGui::GetContentRegionAvail().x;
  gui::draw_text(dl, te, {origin.x + 10, origin.y + 6}, gui::Align::Left, gui::VAlign::Top,
                 translate("Design auswählen"), ui_text(app.palette.text(), 20, true), f.info().pixels_per_point);

  const float gap = 18, cols = 4;
  // Takes off 10 of margin on each side and three gaps: an inner width of 832 leaves (832 - 20 -
  // 54) / 4 = 189.5 per cell. start_screen repeats this sum to size the box, so the two must
  // change together.
  const float cell_w = (inner_w - 20 - gap * (cols - 1)) / cols;
  const auto& previews = design_previews();
  float rows_h = 0;
  for (std::size_t i = 0; i < previews.size(); ++i) {
    const float col = float(i % 4), row = float(i / 4);
    const float thumb_h = cell_w * previews[i].height / std::max(previews[i].width, 1.0f);
    const gui::Vec2 at{origin.x + 10 + col * (cell_w + gap), origin.y + 48 + row * (thumb_h + 44)};
    // The largest bottom edge counts, as thumbnails may differ in height; the controls below start
    // from it.
    rows_h = std::max(rows_h, (row + 1) * (thumb_h + 44));
    const gui::Rect thumb = gui::Rect::from_min_size(at, {cell_w, thumb_h});
    const ThumbnailResponse r = design_thumbnail(app, f, i, thumb, app.start_design == i);
    const std::string name(translate(lumivo_edit::kDesignNames[i]));
    gui::draw_text(dl, te, {thumb.center().x, thumb.max.y + 4}, gui::Align::Center, gui::VAlign::Top, name,
                   ui_text(app.palette.text(), 12.5f), f.info().pixels_per_point);
    // The thumbnail's button is invisible and has no label, so its name is recorded for
    // accessibility here.
    f.access().record(gui::Role::Button, name, true, thumb);
    // A double click also reports the choice, so that the design created is the one under the
    // mouse and not the one chosen before.
    if (r.clicked || r.double_clicked) out.clicked = i;
    if (r.double_clicked) out.create = true;
  }

  // The arrow keys move the choice through the grid, four to a row, one
  // press after the other as they came.
  if (app.start_design && !previews.empty()) {
    const std::size_t last = previews.size() - 1;
    // Left and right run on across row ends, while up and down stop at the grid's edge: with 8
    // designs, down from 5 stays because 9 is past the last index 7. A stored index past the end
    // is first pulled back to the last design.
    std::size_t at = std::min(*app.start_design, last);
    for (const gui::Event& e : f.input().events) {
      const auto* key = std::get_if<gui::KeyEvent>(&e);
      if (!key || !key->pressed) continue;
      if (key->key == gui::Key::ArrowLeft && at > 0) at -= 1;
      if (key->key == gui::Key::ArrowRight && at < last) at += 1;
      if (key->key == gui::Key::ArrowUp && at >= 4) at -= 4;
      if (key->key == gui::Key::ArrowDown && at + 4 <= last) at += 4;
    }
    // Reported only on a change, or the old choice would overwrite a click from the same frame.
    if (at != *app.start_design) out.clicked = at;
  }

  // How to work: the ribbon or the compact toolbar.
  ImGui::SetCursorScreenPos(ImVec2(origin.x + 10, origin.y + 48 + rows_h + 14));
  if (menu_hooks().style_choice) menu_hooks().style_choice(app, f);

  // Open a file, one of the recent ones, or create in the chosen design.
  ImGui::SetCursorScreenPos(ImVec2(origin.x + 10, ImGui::GetCursorScreenPos().y + 10));
  // Counted after the style choice, so a command queued there does not close the chooser. Anything
  // added by the button or the recent menu below shows as growth, without the menu having to
  // report it.
  const std::size_t queued = app.pending.size();
  if (gui::button(f, std::string(translate("Öffnen …"))).clicked) app.pending.push_back(Command::plain(code::kOpen));
  if (!app.prefs.recent.empty() && menu_hooks().recent_menu) {
    ImGui::SameLine(0, 12);
    if (gui::button(f, std::string(translate("Zuletzt geöffnet"))).clicked) ImGui::OpenPopup("recent");
    if (ImGui::BeginPopup("recent")) {
      menu_hooks().recent_menu(app, f);
      ImGui::EndPopup();
    }
  }
  // A file chosen here replaces the chooser.
  if (app.pending.size() > queued) out.close = true;
  // "Erstellen" at the right edge, "Abbrechen" to its left.
  ImGui::SameLine(0, 0);
  // The cursor still stands on the row of the open button; both right-hand buttons take their
  // height from it. Their widths are worked out first because they are placed from the right edge
  // inwards.
  const float row_y = ImGui::GetCursorScreenPos().y;
  const std::string create(translate("Erstellen")), cancel(translate("Abbrechen"));
  const ImGuiStyle& style = ImGui::GetStyle();
  const float create_w = ImGui::CalcTextSize(create.c_str()).x + 2 * style.FramePadding.x;
  const float cancel_w = ImGui::CalcTextSize(cancel.c_str()).x + 2 * style.FramePadding.x;
  ImGui::SetCursorScreenPos(ImVec2(origin.x + inner_w - 10 - create_w, row_y));
  if (gui::button(f, create).clicked || f.input().key_pressed(gui::Key::Enter)) out.create = true;
  ImGui::SetCursorScreenPos(ImVec2(origin.x + inner_w - 10 - create_w - 8 - cancel_w, row_y));
  if (gui::button(f, cancel).clicked) out.close = true;
  if (f.input().key_pressed(gui::Key::Escape)) out.close = true;
  return out;
}

}  // namespace

// Appends one deck per name, in the order given, and does not clear `out`. The first shape with
// text on the opening slide gets the title and later ones the subtitle; shapes without text do not
// use up the title.
void build_design_preview_decks(std::span<const std::string_view> designs, std::vector<lumivo_model::Deck>& out) {
  for (std::string_view name : designs) {
    lumivo_model::Deck deck = lumivo_model::new_deck(name, "", "");
    bool first = true;
    if (!deck.slides.empty())
      for (auto& shape : deck.slides.front().shapes) {
        if (!shape.text) continue;
        auto& paras = shape.text->paras;
        // Typed into the empty placeholder: the text takes its first run's
        // style (the paragraph mark's when it has no run).
        const lumivo_model::RunStyle style =
            !paras.empty() && !paras.front().runs.empty() ? paras.front().runs.front().style
            : !paras.empty()                             ? paras.front().end
                                                         : lumivo_model::RunStyle{};
        shape.text->set_text_keep_styles(translate(first ? "Präsentationstitel" : "Untertitel der Präsentation"));
        if (!shape.text->paras.empty())
          for (auto& run : shape.text->paras.front().runs) run.style = style;
        first = false;
      }
    out.push_back(std::move(deck));
  }
}

// Keeps one list per language because the sample texts are translated while the decks are built. A
// list is filled on first use and then stays, so switching back costs nothing and the returned
// reference remains valid.
const std::vector<lumivo_model::Deck>& design_previews() {
  static std::array<std::vector<lumivo_model::Deck>, 4> lists;
  const Language lang = current_language();
  // A language past the four slots uses the German list, which keeps the index inside the array.
  auto& list = lists[lang > 3 ? kGerman : lang];
  if (list.empty()) build_design_preview_decks(lumivo_edit::kDesignNames, list);
  return list;
}

ThumbnailResponse design_thumbnail(App& app, gui::Frame& f, std::size_t design, gui::Rect r, bool selected) {
  const auto& previews = design_previews();
  ThumbnailResponse out;
  if (design >= previews.size()) return out;
  const auto& deck = previews[design];
  // The height follows from the width and the deck's proportions; the height of `r` is ignored, so
  // callers may pass a rough rectangle.
  const float h = r.width() * deck.height / std::max(deck.width, 1.0f);
  const gui::Rect thumb = gui::Rect::from_min_size(r.min, {r.width(), h});
  ImGui::SetCursorScreenPos(im(thumb.min));
  // All thumbnails use the same button label, so the design index has to make their ImGui ids
  // distinct.
  ImGui::PushID(int(design));
  out.clicked = ImGui::InvisibleButton("##design", im(thumb.size()));
  out.hovered = ImGui::IsItemHovered();
  // ImGui reports a double click wherever the mouse is, hence the hover test; without it every
  // thumbnail would answer.
  out.double_clicked = out.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  ImGui::PopID();
  // Painted before the border, which would otherwise be covered by the slide.
  paint_thumbnail(app, f, deck, 0, thumb, 1.0f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected)
    dl->AddRect(im(thumb.min), im(thumb.max), app.palette.accent().to_imgui(), 4, 0, 3.0f);
  else if (out.hovered)
    dl->AddRect(im(thumb.min), im(thumb.max), scaled_color(app.palette.accent(), 0.6f).to_imgui(), 4, 0, 1.5f);
  else
    dl->AddRect(im(thumb.min), im(thumb.max), app.palette.outline().to_imgui(), 4, 0, 0.6f);
  return out;
}

void start_screen(App& app, gui::Frame& f) {
  if (!app.start_design) return;
  f.ui();
  if (!ImGui::IsPopupOpen("start")) {
    ImGui::OpenPopup("start");
    app.request_repaint();  // a new pop-up shows from its second frame on
  }
  const gui::Rect screen = f.screen_rect();
  const float width = std::min(860.0f, screen.width() - 40);
  // 28 is the window padding of 14 on both sides, followed by the chooser's margins and gaps. At
  // full width a cell is 189.5 wide and a 16:9 thumbnail about 106.6 high, so two rows plus
  // heading and controls make the box about 465 high, unless the screen allows less.
  const float cell = (width - 28 - 20 - 3 * 18) / 4;
  const gui::Vec2 size{width, std::min(48 + 2 * (cell * 540 / 960 + 44) + 116, screen.height() - 40)};
  const gui::Rect box = gui::Rect::from_min_size(screen.center() - size * 0.5f, size);
  ImGui::SetNextWindowPos(im(box.min), ImGuiCond_Always);
  ImGui::SetNextWindowSize(im(size));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 24);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14, 14));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, app.palette.window().to_imgui());
  const bool open = ImGui::BeginPopupModal("start", nullptr,
                                           ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  // Popped before the early return, so the style stacks stay balanced when the pop-up is not
  // showing.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  if (!open) return;
  // ImGui draws no window shadow: one by hand, behind the window's fill.
  draw_shadow(ImGui::GetBackgroundDrawList(), box, 24, visuals_for_palette(app.palette).window_shadow);
  f.access().record(gui::Role::Dialog, "start");
  const ChooserResult r = design_chooser(app, f);
  // Stored before the create test, so a double click creates the design just clicked. Creating
  // wins when the same frame also asks to close.
  if (r.clicked) app.start_design = *r.clicked;
  if (r.create && app.start_design) {
    app.pending.push_back(
        Command::text(code::kNewInDesign, std::string(lumivo_edit::kDesignNames[*app.start_design])));
    app.start_design.reset();
  } else if (r.close) {
    app.start_design.reset();
  }
  // Must happen while the pop-up is still current, before EndPopup. With the choice gone, the next
  // call returns at once and could no longer close it.
  if (!app.start_design) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace lumivo_app
