// The "Start" tab and the groups it shares with other tabs: "Folien" and
// "Zeichnen|Gruppe" with its shape style column.

#include <imgui.h>

#include <algorithm>

#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/ui/inspector/text_pickers.hpp"
#include "lumivo/ui/ribbon/menus.hpp"
#include "lumivo/ui/ribbon/tabs.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
namespace ic = lumivo_canvas;
using lumivo_model::Slot;

// A large or small button with a drop-down under it.
template <class Content>
void with_dropdown(TabContext& t, std::string_view id, const WidgetResponse& button, Content content) {
  // The button's rect anchors the drop-down. The content runs only while it is open and gets the
  // same TabContext, so a command it writes competes for the same slot as the buttons.
  dropdown_toggle(id, button);
  if (begin_dropdown(id, button.rect)) {
    content(t);
    end_dropdown();
  }
}

}  // namespace

// ============================================================================
// shown values
// ============================================================================

lumivo_model::RunStyle shown_run_style(const lumivo_edit::EditState& s) {
  // Meant for display: an 18 point body style in the theme's Dk1 colour stands behind the current
  // run style. Callers still use value_or, so fields of the result may be unset.
  return lumivo_model::RunStyle::inherit(lumivo_edit::current_run_style(s),
                                         lumivo_model::RunStyle::body(18, lumivo_model::Color::theme(Slot::Dk1)));
}

// While text is edited, the paragraph holding the caret counts. An edited body that is missing or
// has no paragraphs falls through to the selection, where the first paragraph of the first shape
// stands for all of it.
std::optional<lumivo_model::Para> shown_paragraph(const lumivo_edit::EditState& s) {
  if (s.text_edit)
    if (const auto* body = lumivo_edit::edited_text_body(s); body && !body->paras.empty())
      return body->paras[body->locate(s.text_edit->caret).first].props();
  const auto shapes = lumivo_edit::selected_shapes(s);
  if (!shapes.empty() && shapes.front()->text && !shapes.front()->text->paras.empty())
    return shapes.front()->text->paras.front().props();
  // Without a paragraph the "Absatz" group lights neither list button and shows left alignment.
  return std::nullopt;
}

// ============================================================================
// "Start"
// ============================================================================

void ribbon_tab_home(TabContext& t) {
  // ribbon_group runs its body before it returns, so the bodies may capture locals by reference.
  // Small changes to text call the edit functions directly, while most buttons only write the
  // slot.
  auto& app = t.app;
  const Colors& c = t.c;

  ribbon_group(t, "Zwischenablage", [&] {
    if (ribbon_large_button(t, ic::paint_clipboard_icon, "Einfügen|Zwischenablage").clicked)
      t.slot.put(Command::plain(code::kPaste));
    same_row();
    ribbon_column([&] {
      if (ribbon_small_button(t, ic::paint_scissors_icon, "Ausschneiden").clicked) t.slot.put(Command::plain(code::kCut));
      if (ribbon_small_button(t, ic::paint_copy_icon, "Kopieren").clicked) t.slot.put(Command::plain(code::kCopy));
      // Decides the label alone, and the label is also the button's id, so the id changes when the
      // painter goes on or off.
      const bool on = app.painter.has_value();
      const WidgetResponse p =
          ribbon_small_button(t, ic::paint_pencil_icon, on ? "Format übertragen (an)" : "Format übertragen");
      // The double click is tested first; its first click already queued
      // the one-shot painter. The release that ends the double click is a
      // click of its own and must not queue the one-shot painter again.
      ImGuiStorage* st = ImGui::GetStateStorage();
      // The flag must outlive the frame, so it sits in the window's state storage. Traced through
      // a double click: the first release queues 0, the second press queues 1 and sets the flag,
      // and the second release is swallowed and clears it. The next single click queues 0 again.
      const ImGuiID swallow = ImGui::GetID("painter-double");
      if (p.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        t.slot.put(Command::choice(code::kFormatPainter, 1));
        st->SetBool(swallow, true);
      } else if (p.clicked) {
        if (!st->GetBool(swallow, false)) t.slot.put(Command::choice(code::kFormatPainter, 0));
        st->SetBool(swallow, false);
      }
    });
  });

  ribbon_group_slides(t);

  // Read once before the group, so a change made by one control shows in the others from the next
  // frame on.
  const lumivo_model::RunStyle style = shown_run_style(app);
  // A copy, so both colour swatches below work from the same theme even though controls before
  // them edit the document.
  const lumivo_model::Theme theme = app.doc.deck.theme;
  ribbon_group(t, "Schriftart", [&] {
    ribbon_column([&] {
      font_picker(t.f, app, 150, style.font);
      same_row();
      float size = style.size.value_or(18);
      // Applies to the next item only, so it must stay directly before the drag field.
      ImGui::SetNextItemWidth(52);
      // The field edits a local copy, and each frame in which it changes sets the size at once,
      // without the slot. AlwaysClamp holds typed values to 1 to 400 as well as dragged ones.
      if (localized_drag_float("##size", &size, 0.2f, 1, 400, "%.1f", ImGuiSliderFlags_AlwaysClamp))
        lumivo_edit::set_run_property(app, lumivo_edit::size_change(size));
      // Runs every frame, not just on a change. It reads the rectangle of the last item and so
      // must come before any other control.
      t.f.access().record(gui::Role::Slider, "Schriftgrad", true,
                          gui::Rect{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                                    {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}});
      same_row();
      if (icon_button_with_shape(t.f, c, {"A↑", 11}, false, "Schriftgrad vergrößern (⇧⌘.)").clicked)
        t.slot.put(Command::plain(code::kBigger));
      same_row();
      if (icon_button_with_shape(t.f, c, {"A↓", 11}, false, "Schriftgrad verkleinern (⇧⌘,)").clicked)
        t.slot.put(Command::plain(code::kSmaller));
      same_row();
      if (icon_button_with_shape(t.f, c, {"Aa", 11}, false, "Groß-/Kleinschreibung (⇧F3)").clicked)
        t.slot.put(Command::plain(code::kChangeCase));
      same_row();
      if (icon_button_with_shape(t.f, c, {"A✗", 11}, false, "Alle Formatierungen löschen (⌘Leertaste)").clicked)
        t.slot.put(Command::plain(code::kClearFormatting));

      // One signed value carries both positions: above 0 is superscript, below 0 subscript, and
      // unset counts as 0. The two buttons can thus never be lit together. No same_row follows the
      // previous button, so the group's second row starts here.
      const std::int16_t baseline = style.baseline.value_or(0);
      // The lit state comes from the shown style and not from the click: the command runs from the
      // pending list, and the button changes after that.
      if (icon_button_with_shape(t.f, c, {"F|Fett", 13, true}, style.bold.value_or(false), "Fett (⌘B)").clicked)
        t.slot.put(Command::plain(code::kBold));
      same_row();
      if (icon_button_with_shape(t.f, c, {"K|Kursiv", 13, false, true}, style.italic.value_or(false), "Kursiv (⌘I)")
              .clicked)
        t.slot.put(Command::plain(code::kItalic));
      same_row();
      if (icon_button_with_shape(t.f, c, {"U|Unterstrichen", 13, false, false, true}, style.underline.value_or(false),
                                 "Unterstrichen (⌘U)")
              .clicked)
        t.slot.put(Command::plain(code::kUnderline));
      same_row();
      if (icon_button_with_shape(t.f, c, {"ab", 13, false, false, false, true}, style.strike.value_or(false),
                                 "Durchgestrichen (⇧⌘X)")
              .clicked)
        t.slot.put(Command::plain(code::kStrike));
      same_row();
      if (icon_button_with_shape(t.f, c, {"x²", 13}, baseline > 0, "Hochgestellt").clicked)
        lumivo_edit::set_run_property(app, lumivo_edit::superscript_change(baseline));
      same_row();
      if (icon_button_with_shape(t.f, c, {"x₂", 13}, baseline < 0, "Tiefgestellt").clicked)
        lumivo_edit::set_run_property(app, lumivo_edit::subscript_change(baseline));
      same_row();
      character_spacing_picker(t.f, app, style.spacing, "Abstand: ");
      same_row();
      // A choice without a colour is passed on as it is, so the highlight can be set to an empty
      // value.
      if (const ColorChoice hl = theme_color_swatch(t.f, c, "rb-hl", style.highlight, theme, true); hl.chosen)
        lumivo_edit::set_run_property(app, lumivo_edit::highlight_change(hl.color));
      same_row();
      // Needs a colour as well as a choice; a choice without one leaves the text unchanged.
      if (const ColorChoice tc = theme_color_swatch(t.f, c, "rb-color", style.color, theme, false);
          tc.chosen && tc.color)
        lumivo_edit::set_run_property(app, lumivo_edit::color_change(tc.color));
    });
  });

  // Read after the font group's body has run, so it already reflects edits that body made
  // directly.
  const std::optional<lumivo_model::Para> para = shown_paragraph(app);
  ribbon_group(t, "Absatz", [&] {
    ribbon_column([&] {
      // Both states test the same variant, so at most one is true. Each is handed to its toggle
      // function, which therefore starts from what the button showed.
      const bool bullets = para && std::holds_alternative<lumivo_model::Bullet::Char>(para->bullet.v);
      const bool numbered = para && std::holds_alternative<lumivo_model::Bullet::Number>(para->bullet.v);
      if (icon_button(t.f, c, ic::paint_bullets_icon, bullets, "Aufzählungszeichen").clicked)
        lumivo_edit::toggle_bullets(app, bullets);
      same_row();
      if (icon_button(t.f, c, ic::paint_numbering_icon, numbered, "Nummerierung").clicked)
        lumivo_edit::toggle_numbering(app, numbered);
      same_row();
      // The same command serves both directions: 0 lowers the list level, 1 raises it.
      if (icon_button(t.f, c, ic::paint_outdent_icon, false, "Listenebene verringern").clicked)
        t.slot.put(Command::choice(code::kListLevel, 0));
      same_row();
      if (icon_button(t.f, c, ic::paint_indent_icon, false, "Listenebene erhöhen").clicked)
        t.slot.put(Command::choice(code::kListLevel, 1));
      same_row();
      const WidgetResponse ls = icon_button_with_shape(t.f, c, {"↕", 13}, false, "Zeilenabstand");
      with_dropdown(t, "zeilenabstand", ls, line_spacing_menu);

      const auto align = para ? para->align : lumivo_model::Align::Left;
      static constexpr std::tuple<IconPainter, std::string_view, lumivo_model::Align> kAligns[] = {
          {ic::paint_align_left_icon, "Linksbündig (⌘L)", lumivo_model::Align::Left},
          {ic::paint_align_center_icon, "Zentriert (⌘E)", lumivo_model::Align::Center},
          {ic::paint_align_right_icon, "Rechtsbündig (⌘R)", lumivo_model::Align::Right},
          {ic::paint_justify_icon, "Blocksatz (⌘J)", lumivo_model::Align::Justify}};
      // Leaving out same_row for the first button starts a new row under the list buttons. The
      // anchor loop further down calls it for every button and so continues this row.
      bool first = true;
      for (const auto& [icon, tip, value] : kAligns) {
        if (!first) same_row();
        first = false;
        // The enumerator's number travels in the command as a byte, so the values of Align are
        // part of what the command means.
        if (icon_button(t.f, c, icon, align == value, tip).clicked)
          t.slot.put(Command::choice(code::kAlign, std::uint8_t(value)));
      }
      // Stays empty when nothing is selected or the first shape has no text. An empty optional
      // equals no anchor, so then none of the three buttons is lit, yet a click still calls
      // set_text_anchor.
      std::optional<lumivo_model::Anchor> anchor;
      if (const auto shapes = lumivo_edit::selected_shapes(app); !shapes.empty() && shapes.front()->text)
        anchor = shapes.front()->text->anchor;
      static constexpr std::tuple<IconPainter, std::string_view, lumivo_model::Anchor> kAnchors[] = {
          {ic::paint_align_top_icon, "Oben", lumivo_model::Anchor::Top},
          {ic::paint_align_middle_icon, "Mitte", lumivo_model::Anchor::Middle},
          {ic::paint_align_bottom_icon, "Unten", lumivo_model::Anchor::Bottom}};
      for (const auto& [icon, tip, value] : kAnchors) {
        same_row();
        if (icon_button(t.f, c, icon, anchor == value, tip).clicked) lumivo_edit::set_text_anchor(app, value);
      }
    });
  });

  ribbon_group_drawing(t);

  ribbon_group(t, "Bearbeiten|Gruppe", [&] {
    ribbon_column([&] {
      // Find and replace share one command and differ only in the argument, 0 or 1.
      if (ribbon_small_button(t, ic::paint_zoom_icon, "Suchen").clicked) t.slot.put(Command::choice(code::kFind, 0));
      if (ribbon_small_button(t, nullptr, "Ersetzen").clicked) t.slot.put(Command::choice(code::kFind, 1));
      if (ribbon_small_button(t, nullptr, "Alles markieren").clicked) t.slot.put(Command::plain(code::kSelectAll));
    });
  });

  ribbon_group(t, "Designer", [&] {
    if (ribbon_large_button(t, ic::paint_sparkle_icon, "Talvo AI").clicked) t.slot.put(Command::plain(code::kAskAi));
  });
}

// ============================================================================
// shared groups
// ============================================================================

void ribbon_group_slides(TabContext& t) {
  // Shared by several tabs, so it takes everything from the TabContext and keeps nothing between
  // calls.
  ribbon_group(t, "Folien", [&] {
    const WidgetResponse neu = ribbon_large_button(t, ic::paint_new_slide_icon, "Neue Folie");
    // "Neue Folie" issues no command itself; its click goes to the drop-down, and whatever follows
    // comes from the gallery.
    with_dropdown(t, "neuefolie", neu, new_slide_layout_gallery);
    same_row();
    ribbon_column([&] {
      const WidgetResponse layout = ribbon_small_button(t, ic::paint_layout_icon, "Layout");
      with_dropdown(t, "layout", layout, layout_menu);
      if (ribbon_small_button(t, ic::paint_reset_icon, "Zurücksetzen").clicked)
        t.slot.put(Command::plain(code::kResetSlide));
      if (ribbon_small_button(t, nullptr, "Abschnitt").clicked) t.slot.put(Command::plain(code::kAddSection));
    });
  });
}

void ribbon_group_drawing(TabContext& t) {
  ribbon_group(t, "Zeichnen|Gruppe", [&] {
    const WidgetResponse shapes = ribbon_large_button(t, ic::paint_shapes_icon, "Formen");
    with_dropdown(t, "formen", shapes, shape_gallery_menu);
    same_row();
    const WidgetResponse arrange = ribbon_large_button(t, ic::paint_bring_to_front_icon, "Anordnen");
    with_dropdown(t, "anordnen", arrange, arrange_menu);
    // A wider gap than the usual 3 points sets the style column apart from the two large buttons.
    same_row(8);
    shape_style_column(t);
  });
}

void shape_style_column(TabContext& t) {
  // The colours shown are those of the first selected shape and stay empty without a selection.
  // They are copies, so the edits below cannot change them while the rows are drawn.
  std::optional<lumivo_model::Color> fill, line;
  if (const auto shapes = lumivo_edit::selected_shapes(t.app); !shapes.empty()) {
    const auto& s = *shapes.front();
    // Only a solid fill has one colour to show; with any other kind the swatch gets an empty
    // value.
    if (const auto* solid = std::get_if<lumivo_model::FillSolid>(&s.fill.v)) fill = solid->color;
    // A line counts only with both a colour and a width: red at width 0 shows as no outline.
    if (s.line.color && s.line.width > 0) line = s.line.color;
  }
  const lumivo_model::Theme theme = t.app.doc.deck.theme;
  const gui::TextFormat caption = text_format(t.c.text, 11);
  ribbon_column([&] {
    // Both captions take the wider one's width, so the swatches line up.
    const float caption_w = std::max({74.0f, text_size(t.f, tr("Fülleffekt"), caption).x + 8,
                                      text_size(t.f, tr("Formkontur"), caption).x + 8});
    // The edit is a plain function pointer, so both setters must share this signature. It is
    // called on any choice, even one without a colour, and acts at once without the slot.
    const auto row = [&](std::string_view label, std::string_view key, const std::optional<lumivo_model::Color>& now,
                         void (*edit)(lumivo_edit::EditState&, std::optional<lumivo_model::Color>)) {
      // Makes caption and swatch one item, so the column places the next row below the pair.
      ImGui::BeginGroup();
      const ImVec2 at = ImGui::GetCursorScreenPos();
      // Claims the caption's cell, 22 points high; the text is painted into it centred at 11, and
      // the swatch follows at the same x in both rows.
      ImGui::Dummy(ImVec2(caption_w, 22));
      draw_text(t.f, {at.x, at.y + 11}, gui::Align::Left, gui::VAlign::Center, tr(label), caption);
      same_row();
      if (const ColorChoice pick = theme_color_swatch(t.f, t.c, key, now, theme, true); pick.chosen)
        edit(t.app, pick.color);
      ImGui::EndGroup();
    };
    // The keys must differ from each other, as the key is what tells one swatch from the next.
    row("Fülleffekt", "rb-fill", fill, lumivo_edit::set_fill_from_ribbon);
    row("Formkontur", "rb-line", line, lumivo_edit::set_outline_from_ribbon);
    if (ribbon_small_button(t, nullptr, "Form formatieren …").clicked)
      t.slot.put(Command::choice(code::kShowInspectorTab, 0));
  });
}

}  // namespace lumivo_ui
