/*
 * Draws two drop-downs, one for fonts and one for character spacing, and applies the clicked entry
 * to the selected text. Both take the same path: build an id, draw the closed face, stop if
 * begin_dropdown says the list is shut, draw the entries, then call end_dropdown. The text
 * functions supply what the face shows. The font families are cached per thread and read again
 * when the App holds another catalogue.
 */
#include "lumivo/ui/inspector/text_pickers.hpp"

#include <imgui.h>

#include <cmath>
#include <limits>

#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {

std::string spacing_text(std::optional<float> spacing) {
  // No spacing counts as 0 and so shows the Normal preset. A value of -1.495 is within 0.01 of
  // -1.5 and shows "Eng", while 2 matches no preset and is written as a number.
  const float v = spacing.value_or(0);
  for (const auto& p : kSpacingPresets)
    if (std::fabs(p.points - v) < 0.01f) return std::string(tr(p.label));
  return lumivo_app::format_decimal(v, 1) + " pt";
}

std::string font_display_text(const std::optional<std::string>& font, const lumivo_model::Theme& theme) {
  if (!font) return {};
  if (*font == "+mj-lt") return tr_fill("{} (Überschriften)", {theme.heading_font});
  if (*font == "+mn-lt") return tr_fill("{} (Text)", {theme.body_font});
  return *font;
}

void font_picker(gui::Frame& f, lumivo_app::App& app, float width, const std::optional<std::string>& font) {
  const Colors c = colors_of(app.palette);
  const lumivo_model::Theme& theme = app.doc.deck.theme;
  // The width becomes part of the id, so it is first brought into integer range: casting a float
  // that does not fit is undefined. 180.7 gives "font180", a huge or infinite width the largest
  // int, and NaN stays 0.
  long long whole = 0;
  if (std::isfinite(width))
    whole = width >= float(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : (long long)width;
  else if (width > 0)
    whole = std::numeric_limits<int>::max();
  const std::string id = "font" + std::to_string(whole);
  const WidgetResponse face = combo_face(f, c, id, font_display_text(font, theme), width, "Schriftart");
  if (!begin_dropdown(id, face.rect)) return;
  std::optional<std::string> chosen;
  const std::string heading = tr_fill("{} (Überschriften)", {theme.heading_font});
  const std::string body = tr_fill("{} (Text)", {theme.body_font});
  // Stores the token instead of the font's name, so the text keeps pointing at the theme's font.
  // An unset font equals no string, and no entry is marked then.
  if (menu_entry(f, c, heading, font == "+mj-lt", width).clicked) chosen = "+mj-lt";
  if (menu_entry(f, c, body, font == "+mn-lt", width).clicked) chosen = "+mn-lt";
  ImGui::Separator();
  if (app.font_catalog) {
    // The family list is long: only the visible rows are laid out.
    static thread_local std::vector<std::string> names;
    // Keeps the catalogue alive as well as identifying it. With a bare pointer, a new catalogue
    // could land at the old address and the stale names would stay.
    static thread_local std::shared_ptr<const lumivo_model::FontCatalog> names_of;
    if (names_of != app.font_catalog) {
      names = app.font_catalog->family_names();
      names_of = app.font_catalog;
    }
    // The clipper works out positions from this height alone, so it has to match what one
    // menu_entry takes up, spacing included; otherwise rows and scroll bar drift apart.
    const float row = 24 + ImGui::GetStyle().ItemSpacing.y;
    // The list grows with its rows up to 400 px and scrolls beyond that: 5 names at a row height
    // of 28 need 144.
    ImGui::BeginChild("##families", ImVec2(std::max(width, 220.0f), std::min(400.0f, row * float(names.size()) + 4)));
    ImGuiListClipper clipper;
    clipper.Begin(int(names.size()), row);
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        ImGui::PushID(i);
        if (menu_entry(f, c, names[std::size_t(i)], font == names[std::size_t(i)], width).clicked)
          chosen = names[std::size_t(i)];
        ImGui::PopID();
      }
    ImGui::EndChild();
  }
  if (chosen) {
    lumivo_edit::set_run_property(app, lumivo_edit::font_change(*chosen));
    close_dropdown();
  }
  end_dropdown();
}

void character_spacing_picker(gui::Frame& f, lumivo_app::App& app, std::optional<float> spacing,
                              std::string_view prefix) {
  const Colors c = colors_of(app.palette);
  const float v = spacing.value_or(0);
  const std::string shown = std::string(tr(prefix)) + spacing_text(spacing);
  // Pickers with different prefixes get separate ids. The id uses the untranslated prefix, so it
  // does not change with the language.
  const std::string id = "zeichenabstand" + std::string(prefix);
  const WidgetResponse face = combo_face(f, c, id, shown, prefix.empty() ? 110 : 128, "Zeichenabstand");
  if (!begin_dropdown(id, face.rect)) return;
  for (const auto& p : kSpacingPresets)
    if (menu_entry(f, c, p.label, std::fabs(p.points - v) < 0.01f, 128).clicked) {
      lumivo_edit::set_run_property(app, lumivo_edit::spacing_change(p.points));
      close_dropdown();
    }
  end_dropdown();
}

}  // namespace lumivo_ui
