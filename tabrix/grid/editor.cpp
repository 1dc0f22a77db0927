/*
 * Draws the open cell editor over its cell and the formula hints below it. In each frame the text
 * is measured, the width follows from that, the background is painted and the field goes on top;
 * the hints come last, so they work on the text as just edited. The text, the focus request and
 * the pointing state live in the app's `cell_edit`, which the formula bar shares along with the
 * field helper and the hints. A change to either helper therefore shows in both places.
 */
#include "tabrix/grid/editor.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "shared/gui/fonts.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_layout.hpp"
#include "shared/gui/widgets.hpp"
#include "tabrix/grid/hints.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_grid {

gui::TextInputResponse editor_text_field(gui::Frame& frame, std::string_view id, std::string& text, gui::Rect rect,
                                         const Font& font, Color color, bool focus_request, float margin,
                                         TextVAlign valign) {
  frame.ui();
  gui::Context& ctx = frame.context();
  float m = std::clamp(std::round(margin), -128.f, 127.f);
  // The caret position counts characters, not bytes, hence `utf8_length`.
  if (focus_request) {
    gui::focus_text_input(ctx, id);
    gui::place_text_input_caret(ctx, id, gui::utf8_length(text));
  }
  gui::TextInputOptions o;
  o.frame = false;
  o.fill.reset();
  o.width = std::max(rect.width(), 1.f);
  o.format.family = font.family;
  o.format.size = font.size;
  o.format.color = color.straight();
  // The field is one line high; the rest of the rectangle goes above or below.
  float line = font.size * 1.25f;
  // The real line height comes from the font's metrics; the factor 1.25 stays in use when no face
  // is found.
  if (auto face = gui::text_engine(ctx).fonts.primary(font.family, false, false); face.face) {
    auto fm = gui::font_metrics(*face.face, font.size);
    line = fm.ascent + fm.descent + fm.line_gap;
  }
  // With a height of 30 and a line of 16, 14 points are spare: centred text gets 7 above and 7
  // below, bottom text 14 above. A rectangle lower than the line gives 0, so the text starts at
  // its top edge.
  float spare = std::max(rect.height() - line, 0.f);
  float top = valign == TextVAlign::Top ? 0 : valign == TextVAlign::Center ? spare / 2 : spare;
  o.margin = {m, m, top, spare - top};
  o.label = std::string(id);
  ImGui::SetCursorScreenPos({rect.min.x, rect.min.y});
  return gui::text_input(frame, id, text, o);
}

// For a cell of 64, a text of 100 and zoom 1 the text asks for 114. With a room of 300 the result
// is 114, with 90 it is 90, and with 40 it is 64, because the editor never gets narrower than its
// cell.
float editor_width(float cell_width, float text_width, float zoom, float room) {
  float wanted = text_width + 14 * zoom;
  return std::min(std::max(cell_width, wanted), std::max(room, cell_width));
}

void cell_editor(tabrix_app::SheetApp& app, gui::Frame& frame, gui::Rect cell, gui::Rect visible) {
  tabrix_app::CellEditorState& editor = app.cell_edit;
  if (!editor.open()) return;
  frame.ui();
  const SheetPalette& palette = tabrix_app::ui_palette(frame.context());
  const auto& sheets = app.doc.workbook.sheets;
  // The edited sheet's index may lie past the workbook's end; the default style then stands in for
  // the cell's.
  const tabrix_kern::CellStyle& style = editor.sheet < sheets.size()
                                            ? sheets[std::size_t(editor.sheet)].style_at(editor.row, editor.col)
                                            : tabrix_kern::CellStyle::default_style();
  const float zoom = app.zoom;
  gui::TextEngine& engine = gui::text_engine(frame.context());
  float size = style.font_size.value_or(12.f) * zoom;
  Font font = cell_font(size, style.bold, style.italic);
  // A text with line breaks measures as its longest line.
  float text_w = 0;
  // Typing of this frame counts already (after the last line): a field
  // sized for the old text would scroll its start out of view.
  const std::string typed =
      gui::text_input_has_focus(frame.context(), "cell-editor") ? frame.input().text() : std::string();
  std::string_view rest = editor.text;
  const float room = visible.max.x - cell.min.x;
  // The field grows at most to the room right of the cell: a longer line
  // is measured only as far as it can reach (no character is narrower than
  // a fifth of the size), so a long text costs no more than the room.
  const std::size_t measured_chars = std::size_t(std::max(room, 0.f) / std::max(size * 0.2f, 1.f)) + 8;
  // One pass per line; the last line has no break after it and ends the loop, so an empty text is
  // still measured once.
  while (true) {
    std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // Declared outside the `if` because `line` may view it until the layout below is done.
    std::string last;
    // A UTF-8 character takes at most four bytes, so a line above this limit already holds more
    // characters than are measured, and the typed text would be cut off again.
    if (nl == std::string_view::npos && !typed.empty() && line.size() <= measured_chars * 4) {
      last = std::string(line) + typed;
      line = last;
    }
    // The byte count is a cheap first test: a line with no more bytes than the limit cannot have
    // more characters.
    if (line.size() > measured_chars) line = line.substr(0, gui::utf8_offset(line, measured_chars));
    text_w = std::max(text_w, layout_text(engine, line, font)->size.x);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  float w = editor_width(cell.width(), text_w, zoom, room);
  gui::Rect r = gui::Rect::from_min_size(cell.min, {w, cell.height()});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  DrawList ops;
  ops.fill_rect(r, pal(palette, kCellBackground));
  ops.stroke_rect(r, pal(palette, kAccent), 2);
  // Replayed before the field is submitted, so that the fill lies under the text.
  ops.replay(dl, engine);
  bool focus = false;
  // While the edit belongs to the bar, the request stays set for `formula_bar` to take; clearing
  // it here would lose it.
  if (!editor.in_bar) {
    focus = editor.want_focus;
    editor.want_focus = false;
  }
  gui::Rect field{{r.min.x, r.min.y + 2 * zoom}, {r.max.x, r.max.y - 2 * zoom}};
  auto valign = style.v_align == 1 ? TextVAlign::Center : style.v_align == 2 ? TextVAlign::Top : TextVAlign::Bottom;
  auto resp = editor_text_field(frame, "cell-editor", editor.text, field, font, pal(palette, kText), focus, 5 * zoom, valign);
  if (resp.has_focus) editor.in_bar = false;
  // Typing after pointing starts a new reference on the next click.
  if (resp.changed && editor.state == tabrix_app::CellEditorState::State::Pointing)
    editor.state = tabrix_app::CellEditorState::State::Open;
  formula_hints(app, frame, {cell.min.x, r.max.y + 4});
}

void formula_hints(tabrix_app::SheetApp& app, gui::Frame& frame, gui::Vec2 at) {
  tabrix_app::CellEditorState& editor = app.cell_edit;
  if (!editor.open()) return;
  frame.ui();
  const SheetPalette& palette = tabrix_app::ui_palette(frame.context());
  // The sign must be the very first character; a leading space turns the hints off.
  if (!editor.text.starts_with('=')) return;
  const bool german = tabrix_kern::ui_language() == tabrix_kern::UiLanguage::German;
  // The windows must not take the keyboard focus when they appear, or typing in the field would
  // stop.
  const ImGuiWindowFlags popup = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav;
  if (const auto* entry = hinted_function(editor.text)) {
    ImGui::SetNextWindowPos({at.x, at.y});
    ImGui::SetNextWindowSizeConstraints({420, 0}, {FLT_MAX, FLT_MAX});
    if (ImGui::Begin("formula-hint", nullptr, popup | ImGuiWindowFlags_Tooltip)) {
      gui::TextFormat f;
      f.size = 12;
      f.color = pal(palette, kText).straight();
      gui::label(frame, function_signature_text(*entry), f, -1);
      if (german) {
        f.size = 11;
        f.color = pal(palette, kSecondaryText).straight();
        gui::label(frame, entry->description, f, 400);
      }
    }
    // ImGui needs `End` even when `Begin` returned false.
    ImGui::End();
  }
  auto names = function_suggestions(editor.text, german);
  if (names.empty()) return;
  ImGui::SetNextWindowPos({at.x, at.y});
  ImGui::SetNextWindowSizeConstraints({180, 0}, {FLT_MAX, FLT_MAX});
  // The padding is read by `Begin`, so it is pushed before it. The early return above comes before
  // this push, which keeps pushes and pops balanced.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {4, 4});
  std::optional<std::string> chosen;
  if (ImGui::Begin("formula-suggestions", nullptr, popup)) {
    // A window that takes no focus on appearing is not raised by it either, so it is brought to
    // the front here.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::PushStyleColor(ImGuiCol_Text, pal(palette, kText).straight().to_imgui());
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0, 0.5f});
    // A button width of 172 plus 4 points of padding on both sides fills the minimum window width
    // of 180.
    for (const auto& n : names)
      if (ImGui::Button(n.c_str(), {172, 22})) chosen = n;
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
  }
  ImGui::End();
  ImGui::PopStyleVar();
  if (chosen) {
    editor.text = apply_suggestion(editor.text, *chosen);
    // The click went to a button, so the field asks for the focus again; granting it also puts the
    // caret behind the inserted name.
    editor.want_focus = true;
    editor.state = tabrix_app::CellEditorState::State::Open;
    frame.context().request_repaint();  // the field takes the focus in the next frame
  }
}

}  // namespace tabrix_grid
