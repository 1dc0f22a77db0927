// The Format tab's text page: font, size and colour, character styles,
// spacing, highlight and capitals; paragraph alignment, anchor, spacing,
// bullets and numbering; the text box's autofit, wrap and inset.

#include <imgui.h>

#include <cmath>

#include "lumivo/canvas/icons.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_format.hpp"
#include "lumivo/ui/inspector/pages.hpp"
#include "lumivo/ui/inspector/text_pickers.hpp"
#include "lumivo/ui/ribbon/tabs.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui::inspector {

namespace {

namespace code = lumivo_edit::code;
namespace ic = lumivo_canvas;
namespace lm = lumivo_model;
using lumivo_edit::Command;

// Pairs the scheme name stored in a numbered bullet with the sample shown for it. bullet_rows uses
// the position in this table as the row index of its list, so picking row 1 stores "arabicParenR".
// A scheme that is not in the table still works: numbering_sample then shows its raw name.
constexpr std::pair<std::string_view, std::string_view> kSchemes[] = {
    {"arabicPeriod", "1. 2. 3."},    {"arabicParenR", "1) 2) 3)"},   {"alphaLcParenR", "a) b) c)"},
    {"alphaUcPeriod", "A. B. C."},   {"romanUcPeriod", "I. II. III."}, {"romanLcPeriod", "i. ii. iii."}};

// Indexed by the numeric value of lm::Autofit. text_box_rows casts the enum to an index and the
// chosen index back to the enum, so the order here has to follow the enum's order.
constexpr std::string_view kAutofit[] = {"Nicht anpassen", "Text verkleinern", "Form an Text anpassen"};

// Goes before a button, not after it: the first call of a row just clears the flag, and later
// calls put the next item on the same line with a 4 px gap. Without the flag, the first button
// would join the line of whatever was drawn before the row.
void row_gap(bool& first) {
  if (!first) ImGui::SameLine(0, 4);
  first = false;
}

void size_and_color(Ctx& x, const lm::RunStyle& style) {
  // A style without a size is shown as 18 pt. The drag works on this local value, so the 18 does
  // not reach the document until the user changes it.
  float size = style.size.value_or(18);
  if (drag(x, "Schriftgrad", size, 0.2f, 1, 400, "%.1f pt", 120))
    one_step_per_gesture(x, [&] { lumivo_edit::set_run_property(x.app, lumivo_edit::size_change(size)); });
  ImGui::SameLine(0, 8);
  const ColorChoice pick = theme_color_swatch(x.f, x.c, "textcolor", style.color, x.app.doc.deck.theme, false);
  // A choice without a colour is dropped here. The highlight swatch differs: it passes an empty
  // colour on as a change of its own.
  if (pick.chosen && pick.color) lumivo_edit::set_run_property(x.app, lumivo_edit::color_change(pick.color));
}

// Four of these toggles queue a command on app.pending. The two baseline toggles have no command
// and edit the run property directly, with the current baseline as input to the change.
void character_style_buttons(Ctx& x, const lm::RunStyle& style) {
  // One signed number drives two buttons: above 0 lights superscript, below 0 subscript, and 0 or
  // unset neither, so the two cannot be lit together.
  const std::int16_t baseline = style.baseline.value_or(0);
  struct Toggle {
    Glyph glyph;
    std::string_view tip;
    bool on;
    std::optional<std::uint8_t> command;
  };
  const Toggle toggles[] = {
      {{"F|Fett", 13, true}, "Fett (⌘B)", style.bold.value_or(false), code::kBold},
      {{"K|Kursiv", 13, false, true}, "Kursiv (⌘I)", style.italic.value_or(false), code::kItalic},
      {{"U|Unterstrichen", 13, false, false, true}, "Unterstrichen (⌘U)", style.underline.value_or(false),
       code::kUnderline},
      {{"S|Durchgestrichen", 13, false, false, false, true}, "Durchgestrichen", style.strike.value_or(false),
       code::kStrike},
      {{"x²", 13}, "Hochgestellt", baseline > 0, std::nullopt},
      {{"x₂", 13}, "Tiefgestellt", baseline < 0, std::nullopt}};
  bool first = true;
  for (std::size_t i = 0; i < std::size(toggles); ++i) {
    const Toggle& t = toggles[i];
    row_gap(first);
    if (!icon_button_with_shape(x.f, x.c, t.glyph, t.on, t.tip).clicked) continue;
    // Entries without a command are told apart by position: index 4 is superscript, the other one
    // subscript. A toggle inserted before them would shift that index and make the superscript
    // button apply subscript.
    if (t.command)
      x.app.pending.push_back(Command::plain(*t.command));
    else
      lumivo_edit::set_run_property(x.app, i == 4 ? lumivo_edit::superscript_change(baseline)
                                                  : lumivo_edit::subscript_change(baseline));
  }
}

void highlight_caps_row(Ctx& x, const lm::RunStyle& style) {
  caption(x, "Markieren");
  const ColorChoice pick = theme_color_swatch(x.f, x.c, "highlight", style.highlight, x.app.doc.deck.theme, true);
  // pick.color may be empty here and is passed on as it is, so a choice of no colour also reaches
  // the document.
  if (pick.chosen) lumivo_edit::set_run_property(x.app, lumivo_edit::highlight_change(pick.color));
  const std::string_view caps_label = tr("Großbuchstaben");
  // The width given to flow is the translated label, a square of frame height for the box and 8 px
  // more. It is measured after translation because the length differs by language, and copied into
  // a std::string because CalcTextSize needs terminated text.
  flow(false, ImGui::CalcTextSize(std::string(caps_label).c_str()).x + ImGui::GetFrameHeight() + 8, 10);
  bool caps = style.caps.value_or(false);
  if (checkbox(x, "Großbuchstaben", caps)) lumivo_edit::set_run_property(x.app, lumivo_edit::caps_change(caps));
}

// Alignment and spacing come from the shown paragraph, while the anchor belongs to the shape's
// text body. That is why the first selected shape is passed in too, and why it may be null.
void paragraph_rows(Ctx& x, const lm::Para& para, const lm::Shape* first) {
  static constexpr std::tuple<IconPainter, std::string_view> kAligns[] = {
      {ic::paint_align_left_icon, "Links"},
      {ic::paint_align_center_icon, "Zentriert"},
      {ic::paint_align_right_icon, "Rechts"},
      {ic::paint_justify_icon, "Blocksatz"}};
  bool row = true;
  for (std::size_t i = 0; i < std::size(kAligns); ++i) {
    row_gap(row);
    const auto& [icon, tip] = kAligns[i];
    // The position in kAligns serves both as the value compared with para.align and as the choice
    // sent with kAlign, so the order must follow the enum: Blocksatz is 3.
    if (icon_button(x.f, x.c, icon, std::size_t(para.align) == i, tip).clicked)
      x.app.pending.push_back(Command::choice(code::kAlign, std::uint8_t(i)));
  }
  if (first && first->text) {
    static constexpr std::tuple<IconPainter, std::string_view, lm::Anchor> kAnchors[] = {
        {ic::paint_align_top_icon, "Oben", lm::Anchor::Top},
        {ic::paint_align_middle_icon, "Mitte", lm::Anchor::Middle},
        {ic::paint_align_bottom_icon, "Unten", lm::Anchor::Bottom}};
    // The alignment loop left the flag false. Setting it again starts the anchor buttons on a line
    // of their own.
    row = true;
    for (const auto& [icon, tip, value] : kAnchors) {
      row_gap(row);
      if (icon_button(x.f, x.c, icon, first->text->anchor == value, tip).clicked)
        lumivo_edit::set_text_anchor(x.app, value);
    }
  }
  caption(x, "Zeilenabstand");
  float spacing = para.line_spacing;
  // The setter runs just when drag reports a change, so drawing the page edits nothing. The
  // callback reads the local value by reference, after drag has updated it.
  if (drag(x, "Zeilenabstand", spacing, 0.02f, 0.5f, 4, "%.2f x"))
    one_step_per_gesture(x, [&] { lumivo_edit::set_line_spacing(x.app, spacing); });
  caption(x, "Davor / Danach");
  // Two fields share the line with a gap of 4 px, which is taken off before halving: 204 px
  // available gives two fields of 100.
  const float half = (ImGui::GetContentRegionAvail().x - 4) / 2;
  float before = para.space_before, after = para.space_after;
  if (drag(x, "Davor", before, 1, 0, 200, "%.0f pt", half))
    one_step_per_gesture(x, [&] { lumivo_edit::set_space_before(x.app, before); });
  ImGui::SameLine(0, 4);
  if (drag(x, "Danach", after, 1, 0, 200, "%.0f pt", half))
    one_step_per_gesture(x, [&] { lumivo_edit::set_space_after(x.app, after); });
}

void bullet_rows(Ctx& x, const lm::Para& para) {
  // bullet.v holds one alternative at a time and get_if gives null for the others, so at most one
  // of the none, bullet and numbering buttons is lit.
  const auto* ch = std::get_if<lm::BulletChar>(&para.bullet.v);
  const auto* number = std::get_if<lm::BulletNumber>(&para.bullet.v);
  bool row = true;
  row_gap(row);
  if (icon_button_with_shape(x.f, x.c, {"Ohne", 11}, std::holds_alternative<lm::BulletNone>(para.bullet.v),
                             "Keine Aufzählung")
          .clicked)
    lumivo_edit::set_bullet_none(x.app);
  row_gap(row);
  if (icon_button(x.f, x.c, ic::paint_bullets_icon, ch != nullptr, "Aufzählungszeichen").clicked)
    lumivo_edit::set_bullet_default(x.app);
  row_gap(row);
  if (icon_button(x.f, x.c, ic::paint_numbering_icon, number != nullptr, "Nummerierung").clicked)
    lumivo_edit::set_numbering_default(x.app);
  static constexpr std::tuple<std::string_view, std::string_view, char32_t> kChars[] = {
      {"–", "Strich", U'\u2013'}, {"✓", "Haken", U'\u2713'}, {"■", "Quadrat", U'\u25A0'}};
  for (const auto& [glyph, tip, c] : kChars) {
    row_gap(row);
    // ch is tested before it is read because the paragraph may have no bullet character. With a ✓
    // bullet, both the general bullet button and this one are lit.
    if (icon_button_with_shape(x.f, x.c, {std::string(glyph), 13}, ch && ch->ch == c, tip).clicked)
      lumivo_edit::set_bullet_char(x.app, c);
  }
  if (!number) return;
  // Stays empty when the paragraph's scheme is not in kSchemes: the list then marks no row, while
  // its face shows the raw scheme name.
  std::optional<std::size_t> current;
  std::vector<std::string_view> samples;
  for (std::size_t i = 0; i < std::size(kSchemes); ++i) {
    samples.push_back(kSchemes[i].second);
    if (kSchemes[i].first == number->scheme) current = i;
  }
  // samples was filled in the order of kSchemes, so the chosen row indexes that table directly:
  // row 4 stores "romanUcPeriod".
  if (const auto chosen = combo(x, "numscheme", numbering_sample(number->scheme), 150, samples, current))
    lumivo_edit::set_numbering_style(x.app, std::string(kSchemes[*chosen].first));
}

void text_box_rows(Ctx& x, const lm::TextBody& body) {
  section_heading(x.f, x.c, "Textfeld");
  const std::size_t autofit = std::size_t(body.autofit);
  // An autofit value beyond the table gives an empty text instead of a read past its end.
  const std::string_view shown = autofit < std::size(kAutofit) ? tr(kAutofit[autofit]) : std::string_view{};
  if (const auto chosen = combo(x, "autofit", shown, ImGui::GetContentRegionAvail().x, kAutofit, autofit))
    lumivo_edit::set_text_autofit(x.app, lm::Autofit(*chosen));
  bool wrap = body.wrap;
  if (checkbox(x, "Zeilenumbruch", wrap)) lumivo_edit::set_text_option(x.app, wrap);
  caption(x, "Innenabstand");
  // The field shows just the first inset value, so a text box with unequal insets looks here as if
  // that one held for all sides.
  float inset = body.inset[0];
  if (drag(x, "Innenabstand", inset, 1, 0, 100, "%.1f pt")) lumivo_edit::set_text_inset_keyed(x.app, inset);
}

}  // namespace

// An unknown scheme comes back unchanged, so the result can be a view into the argument: the
// caller's string must outlive it. "romanLcPeriod" gives "i. ii. iii.".
std::string_view numbering_sample(std::string_view scheme) {
  for (const auto& [name, sample] : kSchemes)
    if (name == scheme) return sample;
  return scheme;
}

// Reads style, paragraph and selection anew on each call and hands them to the row functions,
// which draw from them and send edits back through the App. No values are kept here between
// frames.
void text_page(Ctx& x) {
  auto& app = x.app;
  const lm::RunStyle style = shown_run_style(app);
  section_heading(x.f, x.c, "Schrift");
  font_picker(x.f, app, ImGui::GetContentRegionAvail().x, style.font);
  size_and_color(x, style);
  character_style_buttons(x, style);
  caption(x, "Abstand");
  character_spacing_picker(x.f, app, style.spacing, "");
  highlight_caps_row(x, style);

  const auto shapes = lumivo_edit::selected_shapes(app);
  const lm::Shape* first = shapes.empty() ? nullptr : shapes.front();
  // With no paragraph to show, a default one stands in, so the rows below need no empty case and
  // the page keeps its layout.
  const lm::Para para = shown_paragraph(app).value_or(lm::Para{});
  section_heading(x.f, x.c, "Absatz");
  paragraph_rows(x, para, first);
  section_heading(x.f, x.c, "Aufzählungen und Listen");
  bullet_rows(x, para);
  // The text box section follows the first selected shape and is left out when that shape has no
  // text body.
  if (first && first->text) text_box_rows(x, *first->text);
}

}  // namespace lumivo_ui::inspector
