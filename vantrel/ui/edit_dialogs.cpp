// [SECTION] Font  [SECTION] Paragraph  [SECTION] Find and Replace
// [SECTION] Insert Link  [SECTION] Word Count  [SECTION] Spelling
// [SECTION] Properties

#include "vantrel/ui/edit_dialogs.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <imgui.h>

#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/ui/choice_lists.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/counts.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace vd = vantrel_doc;

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// One row of a two-column dialog grid: the label, then the control at a
// fixed column.
struct Grid {
  // The first three are set by each dialog in this order, in points. Grid{110, 14, 9} starts its
  // controls 124 points from the left edge and leaves 9 points between rows.
  float label_width;
  float gap_x, gap_y;
  float left = 0;
  bool first = true;
  void row(gui::Frame& frame, const ChromePalette& pal, std::string_view label) {
    // The gap comes before each row but the first, so a grid adds no space of its own above or
    // below itself.
    if (!first) gap(gap_y);
    first = false;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    left = p.x;
    if (!label.empty()) {
      // The label sits 3 points lower than the control's top, and the cursor then goes back to p.y
      // so that both share one row. An empty label skips the text but keeps the control in its
      // column.
      ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + 3));
      text_item(frame, tr(label), ui_format(13, pal.text()));
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x + label_width + gap_x, p.y));
  }
  void end_row() {
    // Only x goes back to the row's left edge; y stays where the control left it. Without this the
    // next row would take the control column as its left edge and each row would step further
    // right.
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
  }
  // Widens the label column to the longest translated label.
  void fit(gui::Frame& frame, std::initializer_list<std::string_view> labels) {
    // Measured at 13 points, the size row() draws labels with. The column only ever grows, and the
    // call has to come before the first row, or rows already placed would keep the narrower
    // column.
    for (std::string_view l : labels)
      label_width = std::max(label_width, std::ceil(lay_out(frame.context(), tr(l), ui_format(13, {}))->size.x));
  }
};

// Whether this window's link dialog has asked for the focus already.
gui::Id link_focus_key(const gui::Frame& frame) {
  return gui::Id::from_text("link-focus-asked").with(frame.viewport_id().value);
}

// A floating tool window anchored at the top right of the main window.
bool begin_tool_window(gui::Frame& frame, std::string_view title, float width, bool* open) {
  const gui::Rect r = frame.screen_rect();
  // The pivot (1, 0) makes this the window's top right corner, 20 points in from the right edge.
  // The condition applies it only when the window appears, so a place the user drags it to is kept
  // while it is open.
  ImGui::SetNextWindowPos(ImVec2(r.max.x - 20, r.min.y + 140), ImGuiCond_Appearing, ImVec2(1, 0));
  ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Appearing);
  // ImGui takes the window's identity from the part from "###" on, here the untranslated title, so
  // a change of language alters the visible title but not which window it is.
  const std::string name = std::string(tr(title)) + "###" + std::string(title);
  const bool shown = ImGui::Begin(name.c_str(), open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize);
  // ImGui needs a frame to measure a window that sizes itself to its contents, so another frame is
  // asked for at once instead of waiting for input.
  if (ImGui::IsWindowAppearing()) frame.context().request_repaint();
  const ImVec2 a = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  frame.access().record({gui::Role::Window, std::string(title), true, gui::Rect::from_min_size({a.x, a.y}, {s.x, s.y}),
                         gui::Id::from_text(title)});
  return shown;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Font
// ---------------------------------------------------------------------------

float style_font_size(ParagraphStyle style, float base) {
  // Headings scale the document's base size and are rounded to whole points: base 11 gives 27.5,
  // so 28, for Title and 14.3, so 14, for Heading2. Styles without a case return the base as it
  // is, unrounded.
  float f = 1;
  switch (style) {
    case ParagraphStyle::Title: f = 2.5f; break;
    case ParagraphStyle::Subtitle:
    case ParagraphStyle::Heading2: f = 1.3f; break;
    case ParagraphStyle::Heading1: f = 1.6f; break;
    case ParagraphStyle::Heading3: f = 1.1f; break;
    case ParagraphStyle::Code: f = 0.9f; break;
    default: return base;
  }
  return std::round(base * f);
}

// Makes the two boxes exclude each other, with 0 for neither. Checking one replaces the other;
// unchecking clears the value only if it is that box's own, so (1, true, false) gives 0 while (2,
// true, false) stays 2. The callers cast to and from VertAlign, so 1 and 2 must stay its
// superscript and subscript.
std::uint8_t vertical_align_after(std::uint8_t current, bool superscript_box, bool checked) {
  const std::uint8_t mine = superscript_box ? 1 : 2;
  if (checked) return mine;
  return current == mine ? 0 : current;
}

void font_window(gui::Frame& frame, const ChromePalette& pal, std::optional<RunFormat>& state, Editor& editor,
                 const vantrel_layout::FontSet& fonts) {
  if (!state) return;
  RunFormat& f = *state;
  const vd::Document& doc = editor.document;
  // The caret's paragraph index is held to the last paragraph. With an empty body it is 0 and is
  // not used, since the next line then takes the document's own size.
  const std::size_t para = std::min(editor.selection.head.para, doc.body.empty() ? 0 : doc.body.size() - 1);
  const float style_size = doc.body.empty() ? doc.font_size : style_font_size(doc.body[para].style, doc.font_size);
  // This is only the name to show. f.font stays empty until the user picks a family, so accepting
  // the dialog does not pin the document's font onto the run.
  const std::string family = f.font ? f.font->str() : doc.font.str();
  // 2 means the dialog stays open, 1 accepts and 0 cancels. It starts at 2 in every frame.
  std::uint8_t result = 2;

  static constexpr FontStyleEntry kStyles[] = {
      {0, 0, "Regular"}, {0, 1, "Italic"}, {1, 0, "Bold"}, {1, 1, "Bold Italic"}};
  const DialogEvents ev = modal_dialog(frame, pal, "font", tr("Font"), 360, [&] {
    gap(12);
    Grid g{110, 14, 9};
    g.row(frame, pal, "Font");
    // The picked row is used as an index into listed_families, so family_rows has to list the
    // families in that same order.
    if (auto i = choice_box(frame, "fd-font", 200, family, family_rows(fonts, family, true)))
      f.font = vd::SharedText(std::string(listed_families(fonts)[*i]));
    g.end_row();

    g.row(frame, pal, "Font Style");
    // The table's order carries the index: bold adds 2 and italic adds 1, so bold italic is entry
    // 3. Reordering kStyles would show the wrong name here.
    const FontStyleEntry& current = kStyles[(f.bold ? 2 : 0) + (f.italic ? 1 : 0)];
    if (auto i = choice_box(frame, "fd-style", 200, tr(current.label), font_style_rows(kStyles, current.label), 380)) {
      f.bold = kStyles[*i].bold;
      f.italic = kStyles[*i].italic;
    }
    g.end_row();

    g.row(frame, pal, "Size");
    // A run without a size of its own shows the one its style gives, and f.size is filled only
    // when the field reports a change.
    float size = f.size.value_or(style_size);
    if (number_field(frame, "fd-size", size, 1, 400, 0.5f, "%g pt")) f.size = size;
    g.end_row();

    g.row(frame, pal, "Font Color");
    static constexpr vd::Rgb kColours[] = {{0, 0, 0}, {192, 0, 0}, {42, 95, 158}, {31, 58, 95}, {0, 176, 80}, {127, 127, 127}};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Swatch -1 is the automatic colour, drawn as a white square with an A. The cast to int
    // matters: compared with an unsigned size, -1 would become a huge number and the loop would
    // never start.
    for (int i = -1; i < int(std::size(kColours)); ++i) {
      const ImVec2 p = ImGui::GetCursorScreenPos();
      ImGui::PushID(i);
      const bool clicked = ImGui::InvisibleButton("##swatch", ImVec2(18, 18));
      ImGui::PopID();
      const gui::Rect r = gui::Rect::from_min_size({p.x, p.y}, {18, 18});
      // The automatic swatch is chosen when no colour is set, so a run set explicitly to black
      // marks the black swatch instead.
      const bool chosen = i < 0 ? !f.color : f.color && *f.color == kColours[i];
      const ImU32 fill = i < 0 ? IM_COL32(255, 255, 255, 255) : IM_COL32(kColours[i].r, kColours[i].g, kColours[i].b, 255);
      dl->AddRectFilled(iv(r.min), iv(r.max), fill, 3);
      if (i < 0) draw_text_centred(frame, "A", ui_format(11, {0, 0, 0, 255}), r.center().x - 4, r.center().y);
      dl->AddRect(iv(r.min), iv(r.max), (chosen ? pal.accent() : pal.border()).to_imgui(), 3, 0, chosen ? 2.f : 1.f);
      if (i < 0 && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(tr("Automatic")).c_str());
      gui::AccessNode n{gui::Role::Button, i < 0 ? std::string("Automatic") : "swatch " + std::to_string(i), true, r, {}};
      n.selected = chosen;
      frame.access().record(std::move(n));
      if (clicked) {
        if (i < 0) f.color.reset();
        else f.color = kColours[i];
      }
      ImGui::SameLine(0, 6);
    }
    // Each swatch, the last included, ends with SameLine, so the row has to be closed before the
    // grid goes on.
    ImGui::NewLine();
    g.end_row();

    g.row(frame, pal, "Effects");
    const ImVec2 effects = ImGui::GetCursorScreenPos();
    // The group holds the check boxes at the control column's x; without it the second box would
    // fall back to the window's left edge.
    ImGui::BeginGroup();
    check_box(frame, tr("Underline"), f.underline);
    check_box(frame, tr("Strikethrough"), f.strike);
    // These are copies, since one stored value stands behind both boxes. A click flips the copy,
    // and vertical_align_after works out the new value from it.
    bool sup = f.vert_align == vd::VertAlign::Superscript, sub = f.vert_align == vd::VertAlign::Subscript;
    if (check_box(frame, tr("Superscript"), sup))
      f.vert_align = vd::VertAlign(vertical_align_after(std::uint8_t(f.vert_align), true, sup));
    if (check_box(frame, tr("Subscript"), sub))
      f.vert_align = vd::VertAlign(vertical_align_after(std::uint8_t(f.vert_align), false, sub));
    check_box(frame, tr("Small Caps"), f.small_caps);
    check_box(frame, tr("All Caps"), f.caps);
    ImGui::EndGroup();
    (void)effects;
    g.end_row();

    g.row(frame, pal, "Character Spacing");
    number_field(frame, "fd-spacing", f.spacing, -5, 40, 0.1f, "%.1f pt");
    g.end_row();

    // The sample.
    gap(8);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The sample's size is held between 8 and 36 points and then enlarged by 1.3, so 10 is drawn
    // at 13 and anything from 36 up at 46.8. The box below therefore cannot grow without limit.
    const float s = std::min(std::max(f.size.value_or(style_size), 8.f), 36.f) * 1.3f;
    gui::TextFormat tf;
    const auto face = vantrel_layout::resolve_font(fonts, family, f.bold, f.italic);
    tf.family = face.family;
    tf.size = s;
    tf.color = f.color ? gui::Color32{f.color->r, f.color->g, f.color->b, 255} : gui::Color32{20, 20, 20, 255};
    tf.underline = f.underline;
    tf.strikethrough = f.strike;
    auto sample = lay_out(frame.context(), f.caps ? platform::to_upper(family) : family, tf);
    const float h = std::max(56.f, sample->size.y + 24);
    dl->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + 360, p.y + h), IM_COL32(255, 255, 255, 255), 6);
    dl->AddRect(ImVec2(p.x, p.y), ImVec2(p.x + 360, p.y + h), pal.border().to_imgui(), 6, 0, 1);
    // The text is centred in the 360-point box, so a long family name runs over on both sides; the
    // clip cuts it 12 points inside the edges.
    dl->PushClipRect(ImVec2(p.x + 12, p.y), ImVec2(p.x + 348, p.y + h), true);
    draw_text(frame, *sample, {p.x + 180 - sample->size.x / 2, p.y + h / 2 - sample->size.y / 2});
    dl->PopClipRect();
    // Drawing through the draw list does not move the layout cursor. This item takes up the
    // sample's room, so that the buttons come below it.
    ImGui::Dummy(ImVec2(360, h));

    gap(14);
    const RowButton buttons[] = {{tr("OK"), true}, {tr("Cancel")}};
    if (auto b = button_row_right_to_left(frame, pal, 360, buttons)) result = *b == 0 ? 1 : 0;
  });
  // The keys are looked at after the buttons and override them, and Escape comes last, so it wins
  // if both keys arrive in one frame.
  if (ev.enter) result = 1;
  if (ev.escape) result = 0;
  if (result == 0) {
    state.reset();
  } else if (result == 1) {
    // The chosen format is moved out before the state is emptied, because f refers into the state
    // and must not be used after the reset. An empty state is what closes the dialog on the next
    // frame.
    const RunFormat chosen = std::move(*state);
    state.reset();
    editor.set_run_attribute_dialog(chosen);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Paragraph
// ---------------------------------------------------------------------------

StyleSpacing style_spacing(ParagraphStyle style) {
  // Space before and after in points, then the line spacing factor. paragraph_window shows these
  // where a paragraph has no value of its own: an untouched Heading1 reads 18, 6 and 1.0.
  switch (style) {
    case ParagraphStyle::Normal: return {0, 8, 1.15f};
    case ParagraphStyle::Title: return {0, 4, 1.0f};
    case ParagraphStyle::Subtitle: return {0, 8, 1.15f};
    case ParagraphStyle::Heading1: return {18, 6, 1.0f};
    case ParagraphStyle::Heading2: return {12, 4, 1.0f};
    case ParagraphStyle::Heading3: return {10, 4, 1.0f};
    case ParagraphStyle::Quote: return {8, 8, 1.15f};
    case ParagraphStyle::Code: return {0, 0, 1.0f};
    case ParagraphStyle::TOC1: return {0, 4, 1.15f};
    default: return {0, 2, 1.15f};
  }
}

void paragraph_window(gui::Frame& frame, const ChromePalette& pal, bool& open, Editor& editor) {
  if (!open) return;
  const vd::ParagraphList& body = editor.document.body;
  if (body.empty()) return;
  const vd::Paragraph& p = body[std::min(editor.selection.head.para, body.size() - 1)];
  // A working copy taken anew from the document in every frame. Edits go back at the end of the
  // same frame, so the document changes while the dialog is open, and closing it has nothing left
  // to apply or undo.
  vantrel_editor::ParagraphAttrs w{p.align, p.indent_left, p.indent_first, p.space_before, p.space_after, p.line_spacing,
                                   p.page_break_before};
  const StyleSpacing d = style_spacing(p.style);
  bool close = false;
  const DialogEvents ev = modal_dialog(frame, pal, "para", tr("Paragraph"), 360, [&] {
    gap(12);
    Grid g{130, 16, 10};
    g.row(frame, pal, "Alignment");
    static constexpr std::string_view kNames[] = {"Left", "Centered", "Right", "Justified"};
    // Values above 3 are held to 3 so that the index stays inside kNames. The picked row is cast
    // straight back to Alignment, so the names, the rows and the enum must keep one order.
    const std::uint8_t a = std::min<std::uint8_t>(std::uint8_t(w.align), 3);
    if (auto i = choice_box(frame, "al", 160, tr(kNames[a]), alignment_rows(a))) w.align = vd::Alignment(*i);
    g.end_row();
    // Only a value the user changed is written back: the cm ↔ pt round trip
    // of an untouched field would otherwise change the paragraph every frame.
    g.row(frame, pal, "Left Indent");
    float left = w.indent_left / kPointsPerCentimetre;
    if (number_field(frame, "pd-left", left, 0, 20, 0.05f, "%.2f cm")) w.indent_left = left * kPointsPerCentimetre;
    g.end_row();
    g.row(frame, pal, "First Line");
    // A negative first-line indent is shown as 0. The stored value stays negative until the user
    // changes the field, as only then is it written to w.
    float first = std::max(0.f, w.indent_first / kPointsPerCentimetre);
    if (number_field(frame, "pd-first", first, 0, 10, 0.05f, "%.2f cm")) w.indent_first = first * kPointsPerCentimetre;
    g.end_row();
    g.row(frame, pal, "Spacing Before");
    // The style's value is only displayed; w.space_before stays empty until the field is changed,
    // so the paragraph goes on following its style. The two fields below work the same way.
    float before = w.space_before.value_or(d.before);
    if (number_field(frame, "pd-before", before, 0, 200, 0.5f, "%g pt")) w.space_before = before;
    g.end_row();
    g.row(frame, pal, "Spacing After");
    float after = w.space_after.value_or(d.after);
    if (number_field(frame, "pd-after", after, 0, 200, 0.5f, "%g pt")) w.space_after = after;
    g.end_row();
    g.row(frame, pal, "Line Spacing");
    float line = w.line_spacing.value_or(d.line);
    if (number_field(frame, "pd-line", line, 0.5f, 5, 0.05f, "%.2f")) w.line_spacing = line;
    g.end_row();
    g.row(frame, pal, "");
    check_box(frame, tr("Page break before"), w.page_break_before);
    g.end_row();
    gap(16);
    const RowButton ok[] = {{tr("OK"), true}};
    if (button_row_right_to_left(frame, pal, 360, ok)) close = true;
  });
  if (ev.enter || ev.escape) close = true;
  // Exact comparison of floats works here because untouched members are plain copies that went
  // through no conversion. Without this test the editor would be given the attributes in every
  // frame, changed or not.
  const bool changed = w.align != p.align || w.indent_left != p.indent_left || w.indent_first != p.indent_first ||
                       w.space_before != p.space_before || w.space_after != p.space_after ||
                       w.line_spacing != p.line_spacing || w.page_break_before != p.page_break_before;
  if (changed) editor.set_paragraph_attrs(w);
  if (close) open = false;
}

// ---------------------------------------------------------------------------
// [SECTION] Find and Replace
// ---------------------------------------------------------------------------

void find_replace_window(gui::Frame& frame, const ChromePalette& pal, bool& open, Editor& editor) {
  if (!open) return;
  frame.ui();
  if (begin_tool_window(frame, "Find and Replace", 330, &open)) {
    // Escape closes the panel while it has the keys (a field of it, or the
    // panel itself after a click on it); the page takes them again.
    gui::Context& ctx = frame.context();
    // Focus is tested before the key is consumed, so an Escape pressed while the page has the keys
    // is left for others to handle.
    const bool has_keys = gui::text_input_has_focus(ctx, kFindFieldId) ||
                          gui::text_input_has_focus(ctx, "fr-replace") ||
                          ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    if (has_keys && frame.input().consume_key(gui::Modifiers::none(), gui::Key::Escape)) {
      open = false;
      gui::focus_text_input(ctx, std::nullopt);
      // ImGui wants End for every Begin, on this early way out too. The style variable is pushed
      // only further down, so there is nothing to pop yet.
      ImGui::End();
      return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    Grid g{80, 10, 8};
    // The labels are measured first because both the field width and the rows depend on
    // label_width. With 310 points to share and a 110-point label, the fields get 310 - 110 - 10 =
    // 190 instead of 220.
    g.fit(frame, {"Find", "Replace with"});
    // The fields give way where a language's labels are long.
    const float field = std::min(220.f, ImGui::GetContentRegionAvail().x - g.label_width - g.gap_x);
    g.row(frame, pal, "Find");
    if (text_field(frame, pal, kFindFieldId, editor.find_query, field).changed) editor.refresh_find_matches();
    g.end_row();
    g.row(frame, pal, "Replace with");
    text_field(frame, pal, "fr-replace", editor.replace_text, field);
    g.end_row();
    g.row(frame, pal, "");
    if (check_box(frame, tr("Match case"), editor.match_case)) editor.refresh_find_matches();
    g.end_row();
    gap(6);
    // After Replace All the line tells how many were replaced, until the
    // search or the document changes.
    struct Replaced {
      std::size_t count = 0;
      std::string query;
      std::uint64_t revision = 0;
    };
    // Kept in the context's store, one per viewport, because the note has to outlive the frame in
    // which the button was clicked.
    auto& replaced = frame.context().store().get_or_default<std::optional<Replaced>>(
        gui::Id::from_text("vantrel-replace-all").with(frame.viewport_id().value));
    if (replaced && (replaced->query != editor.find_query || replaced->revision != editor.revision)) replaced.reset();
    std::string count;
    if (replaced) count = count_label(replaced->count, "replaced");
    else if (!editor.find_query.empty()) count = count_label(editor.find_matches.size(), "matches");
    text_item(frame, count, ui_format(11.5f, pal.secondary()));
    gap(6);
    const ImVec2 row = ImGui::GetCursorScreenPos();
    // With an empty query the three buttons are still drawn, but their clicks do nothing.
    const bool nothing = editor.find_query.empty();
    if (dialog_button(frame, pal, tr("Replace All"), false).clicked && !nothing) {
      // The revision is noted after the replacing and the refresh. Noted before, it would differ
      // from the editor's as soon as the replacing raised it, and the note would be dropped in the
      // next frame. The count line is already drawn by now, so the number shows from that frame
      // on.
      const std::size_t n = editor.replace_all();
      editor.refresh_find_matches();
      replaced = Replaced{n, editor.find_query, editor.revision};
    }
    ImGui::SameLine(0, 8);
    if (dialog_button(frame, pal, tr("Replace"), false).clicked && !nothing) {
      editor.replace_current();
    }
    ImGui::SameLine(0, 8);
    if (dialog_button(frame, pal, tr("Next"), true).clicked && !nothing) editor.find_step(false);
    (void)row;
    ImGui::PopStyleVar();
  }
  ImGui::End();
}

// ---------------------------------------------------------------------------
// [SECTION] Insert Link
// ---------------------------------------------------------------------------

std::string complete_address(std::string_view address) {
  if (address.find(':') != std::string_view::npos) return std::string(address);
  if (address.find('.') != std::string_view::npos && !address.starts_with('#')) return "https://" + std::string(address);
  return std::string(address);
}

void link_window(gui::Frame& frame, const ChromePalette& pal, std::optional<LinkState>& state, Editor& editor) {
  if (!state) return;
  std::uint8_t result = 2;
  const bool in_link = editor.link_at_caret().has_value();
  const DialogEvents ev = modal_dialog(frame, pal, "link", tr("Insert Link"), 360, [&] {
    gap(12);
    // The text to display is asked for only when nothing is selected.
    if (editor.selection.empty()) {
      text_item(frame, tr("Text to display"), ui_format(12, pal.secondary()));
      gap(4);
      text_field(frame, pal, "link-text", state->first, 360);
      gap(8);
    }
    text_item(frame, tr("Address"), ui_format(12, pal.secondary()));
    gap(4);
    // The field takes the focus once, when the dialog opens on an empty
    // address; asking every frame would keep the user out of the other field.
    auto& asked = frame.context().store().get_or_insert_with<bool>(link_focus_key(frame), [] { return false; });
    if (!asked && state->second.empty()) gui::focus_text_input(frame.context(), "link-address");
    if (text_field(frame, pal, "link-address", state->second, 360, "https://").submitted) result = 1;
    // The flag is set once the focus has really arrived or an address is present, so a request
    // that did not take effect is made again in the next frame.
    if (gui::text_input_has_focus(frame.context(), "link-address") || !state->second.empty()) asked = true;
    gap(16);
    std::vector<RowButton> buttons = {{tr("OK"), true}, {tr("Cancel")}};
    // This third button exists only inside a link, so the last branch below, for index 2, can be
    // reached only then.
    if (in_link) buttons.push_back({tr("Remove Link")});
    if (auto b = button_row_right_to_left(frame, pal, 360, buttons)) {
      if (*b == 0) result = 1;
      else if (*b == 1) result = 0;
      else {
        editor.run_command("fmt.unlink");
        result = 0;
      }
    }
  });
  if (ev.enter) result = 1;
  if (ev.escape) result = 0;
  if (result == 2) return;
  // Clearing the flag on the way out, accepted or cancelled, lets the next opening ask for the
  // focus again.
  frame.context().store().get_or_insert_with<bool>(link_focus_key(frame), [] { return false; }) = false;
  if (result == 0) {
    state.reset();
    return;
  }
  // The state is moved into a local and emptied before the editor is called, so the dialog is
  // closed whatever set_link does. The trimming below works on the local, which lives to the end.
  LinkState s = std::move(*state);
  state.reset();
  const std::string address = complete_address(platform::trim_white_space(s.second));
  // A link typed without a text to display shows its address, as a link
  // with no text would be there and not seen.
  if (editor.selection.empty() && platform::trim_white_space(s.first).empty()) s.first = address;
  editor.set_link(s.first, address);
}

// ---------------------------------------------------------------------------
// [SECTION] Word Count
// ---------------------------------------------------------------------------

namespace {

// The characters Unicode gives the White_Space property. No-break spaces are among them and the
// zero-width space U+200B is not, so the latter counts as a character.
bool white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The story's counts, kept per revision of the editor: Word Count is
// drawn every frame and a long document is not counted anew each time.
struct CountCache {
  std::uint64_t instance = 0, revision = 0;
  // No story from 0 upwards matches -1, so a new cache entry is filled even when the editor's
  // instance and revision are both 0.
  int story = -1;
  StoryCounts counts;
};

}  // namespace

StoryCounts count_story(const vd::ParagraphList& body) {
  StoryCounts c;
  for (const vd::Paragraph& p : body) {
    bool text = false;
    for (const vd::TextRun& r : p.runs) {
      // One non-empty run makes the paragraph count, even if it holds nothing but spaces;
      // paragraphs without text are left out.
      if (!r.text.empty()) text = true;
      // Counts code points, not bytes, so an accented letter stored as one code point is one
      // character. U+FFFC, the object replacement character, stands for an embedded object and is
      // skipped.
      for (char32_t ch : platform::decode_utf8_lossy(r.text))
        if (!white_space(ch) && ch != 0xFFFC) ++c.chars_without_spaces;
    }
    if (text) ++c.paragraphs;
  }
  return c;
}

// Words and characters with spaces come from the editor on every call; the other two counts are
// the caller's. The labels are untranslated keys, which Grid::row translates. Zero pages are shown
// as 1.
std::vector<std::pair<std::string_view, std::string>> word_count_rows(const Editor& editor, std::size_t pages,
                                                                      const StoryCounts& c) {
  const auto [words, chars] = editor.statistics();
  return {{"Pages", std::to_string(std::max<std::size_t>(pages, 1))},
          {"Words", std::to_string(words)},
          {"Characters (with spaces)", std::to_string(chars)},
          {"Characters (without spaces)", std::to_string(c.chars_without_spaces)},
          {"Paragraphs", std::to_string(c.paragraphs)}};
}

void word_count_window(gui::Frame& frame, const ChromePalette& pal, bool& open, const Editor& editor,
                       std::size_t pages) {
  if (!open) return;
  CountCache& cache = frame.context().store().get_or_insert_with<CountCache>(
      gui::Id::from_text("word-count-cache").with(frame.viewport_id().value), [] { return CountCache{}; });
  // All three must match: the instance tells editors apart, the revision their edits, and the
  // story which body is being counted.
  if (cache.instance != editor.instance || cache.revision != editor.revision || cache.story != int(editor.story)) {
    cache = {editor.instance, editor.revision, int(editor.story), count_story(editor.document.body)};
  }
  const auto rows = word_count_rows(editor, pages, cache.counts);
  bool close = false;
  const DialogEvents ev = modal_dialog(frame, pal, "words", tr("Word Count"), 360, [&] {
    gap(12);
    Grid g{200, 40, 8};
    for (const auto& [label, value] : rows) {
      g.row(frame, pal, label);
      text_item(frame, value, ui_format(13, pal.text()));
      g.end_row();
    }
    gap(16);
    const RowButton ok[] = {{tr("OK"), true}};
    if (button_row_right_to_left(frame, pal, 360, ok)) close = true;
  });
  if (close || ev.enter || ev.escape) open = false;
}

// ---------------------------------------------------------------------------
// [SECTION] Spelling
// ---------------------------------------------------------------------------

std::uint8_t spelling_window(gui::Frame& frame, const ChromePalette& pal, SpellingState& s) {
  frame.ui();
  // ImGui clears this when the window's close button is clicked, which the end of the function
  // turns into kSpellClose.
  bool open = true;
  std::uint8_t result = kSpellNothing;
  if (begin_tool_window(frame, "Spelling and Grammar", 320, &open)) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    if (s.finished) {
      text_item(frame,
                tr(s.unavailable ? "The spelling check is not available on this device yet. It works in Vantrel for the Mac."
                                 : "The spelling check is complete."),
                ui_format(13, pal.text()), 300);
      gap(8);
      if (dialog_button(frame, pal, tr("OK"), true).clicked) result = kSpellClose;
    } else {
      text_item(frame, tr("Not in Dictionary:"), ui_format(12, pal.secondary()));
      text_item(frame, s.word, ui_format(16, {200, 40, 40, 255}));
      gap(6);
      text_item(frame, tr("Suggestions:"), ui_format(12, pal.secondary()));
      ImGui::PushStyleColor(ImGuiCol_Border, pal.border().to_imgui());
      ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 5);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 4));
      ImGui::BeginChild("##suggestions", ImVec2(288, 118), true);
      if (s.suggestions.empty()) {
        gui::TextFormat f = ui_format(13, pal.secondary());
        text_item(frame, tr("No Suggestions"), f);
      }
      for (std::size_t i = 0; i < s.suggestions.size(); ++i) {
        // The row number goes into the ID, so two equal suggestions remain separate rows.
        ImGui::PushID(int(i));
        if (ImGui::Selectable(s.suggestions[i].c_str(), s.chosen == i)) s.chosen = i;
        ImGui::PopID();
      }
      ImGui::EndChild();
      // Takes off the two style variables pushed for the list; the item spacing stays until the
      // end of the window.
      ImGui::PopStyleVar(2);
      ImGui::PopStyleColor();
      gap(8);
      if (!s.suggestions.empty() && dialog_button(frame, pal, tr("Change"), true).clicked) result = kSpellChange;
      // Ignore joins Change on one line only if Change was drawn. Without suggestions it starts
      // the line itself.
      if (!s.suggestions.empty()) ImGui::SameLine(0, 8);
      if (dialog_button(frame, pal, tr("Ignore"), false).clicked) result = kSpellIgnore;
      gap(6);
      if (dialog_button(frame, pal, tr("Ignore All"), false).clicked) result = kSpellIgnoreAll;
      ImGui::SameLine(0, 8);
      if (dialog_button(frame, pal, tr("Add to Dictionary"), false).clicked) result = kSpellLearn;
    }
    ImGui::PopStyleVar();
  }
  ImGui::End();
  // Closing the window overrides any button clicked in the same frame.
  if (!open) result = kSpellClose;
  return result;
}

// ---------------------------------------------------------------------------
// [SECTION] Properties
// ---------------------------------------------------------------------------

bool properties_window(gui::Frame& frame, const ChromePalette& pal, PropertiesState& state) {
  // The two fields write straight into the caller's state while the user types, so the return
  // value carries no text, only whether the window is done.
  bool apply = false;
  const DialogEvents ev = modal_dialog(
      frame, pal, "props", tr("Properties"), 340,
      [&] {
        gap(10);
        text_item(frame, tr("Title"), ui_format(12, pal.secondary()));
        gap(4);
        text_field(frame, pal, "props-title", state.title, 340);
        gap(6);
        text_item(frame, tr("Author"), ui_format(12, pal.secondary()));
        gap(4);
        text_field(frame, pal, "props-author", state.author, 340);
        gap(14);
        const RowButton ok[] = {{tr("OK"), true}};
        if (button_row_right_to_left(frame, pal, 340, ok)) apply = true;
      },
      false);
  return apply || ev.escape;
}

}  // namespace vantrel_ui
