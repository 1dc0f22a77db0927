/*
 * Paints the settings panel straight into the ImGui draw list and lays invisible buttons over the
 * painted shapes to catch clicks. It keeps no state of its own: each frame asks for the current
 * theme and language and marks the matching card and segment. A clicked card goes out through
 * set_appearance, a clicked segment through write_setting and then SheetApp::set_language.
 */
#include "tabrix/app/settings_window.hpp"

#include <imgui.h>

#include "shared/gui/text_draw.hpp"
#include "tabrix/app/settings.hpp"
#include "tabrix/app/translate.hpp"

namespace tabrix_app {
namespace {

ImU32 u32(gui::Color32 c) { return c.to_imgui(); }
// Splits 0xRRGGBB by shifting, each cast keeping the low byte: 0x2F7A4F gives 47, 122, 79, fully
// opaque.
ImU32 rgb(std::uint32_t v) { return u32({std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255}); }
ImVec2 iv(float x, float y) { return ImVec2(x, y); }

// `at.y` is the vertical middle of the text, not its top or baseline; `h` says how the text lies
// around `at.x`.
void text_at(gui::Frame& f, gui::Vec2 at, gui::Align h, std::string_view text, float size, const char* family,
             gui::Color32 color) {
  gui::TextFormat fmt;
  fmt.family = family;
  fmt.size = size;
  fmt.color = color;
  gui::draw_text(ImGui::GetWindowDrawList(), gui::text_engine(f.context()), at, h, gui::VAlign::Center, text, fmt,
                 f.info().pixels_per_point);
}

gui::Color32 colour(std::uint32_t v) { return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255}; }

// `r` fixes the layout and `clip` only what shows of it, so half a swatch keeps the proportions of
// a whole one.
void swatch(ImDrawList* dl, const gui::Rect& r, const gui::Rect& clip, bool dark) {
  appearance_preview(dl, r, clip, colour(dark ? 0x1C1C1E : 0xFFFFFF), colour(dark ? 0x2C2C2E : 0xF6F6F7),
                     colour(dark ? 0x3E3E42 : 0xDFDFE3));
}

}  // namespace

// The offsets are fixed and counted from the top edge: the last line lies at 59, which fits the 70
// high cards. A taller rectangle only gets more empty body below.
void appearance_preview(ImDrawList* dl, const gui::Rect& r, const gui::Rect& clip, gui::Color32 body,
                        gui::Color32 band, gui::Color32 lines) {
  dl->PushClipRect(iv(clip.min.x, clip.min.y), iv(clip.max.x, clip.max.y), true);
  const float x0 = r.min.x, y0 = r.min.y, x1 = r.max.x;
  dl->AddRectFilled(iv(x0, y0), iv(x1, r.max.y), u32(body), 7);
  // Uses the body's radius on the top corners alone, so the band follows the outline and ends
  // straight below.
  dl->AddRectFilled(iv(x0, y0), iv(x1, y0 + 14), u32(band), 7, ImDrawFlags_RoundCornersTop);
  dl->AddRectFilled(iv(x0 + 12, y0 + 24), iv(x1 - 12, y0 + 32), rgb(0x2F7A4F), 1);
  for (float y : {41.f, 50.f, 59.f}) dl->AddLine(iv(x0 + 12, y0 + y), iv(x1 - 12, y0 + y), u32(lines), 1);
  dl->PopClipRect();
}

void paint_theme_swatch(ImDrawList* dl, const gui::Rect& r, ThemePreference preference) {
  if (preference != ThemePreference::System) {
    swatch(dl, r, r, preference == ThemePreference::Dark);
    return;
  }
  // Half light, half dark: the same preview twice, each in its own half.
  const float mid = (r.min.x + r.max.x) * 0.5f;
  // Both calls pass the full `r`, so bars and lines meet at the seam, 54 from the left on a 108
  // wide card. The seam stays straight because it is a clip edge, while the outer corners are
  // rounded.
  swatch(dl, r, {r.min, {mid, r.max.y}}, false);
  swatch(dl, r, {{mid, r.min.y}, r.max}, true);
}

void settings_window_body(const SheetPalette& p, gui::Frame& f, SheetApp& app, bool embedded, bool& open,
                          const gui::Rect& rect) {
  gui::Context& ctx = f.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float L = rect.min.x, T = rect.min.y, R = rect.max.x, X = (rect.min.x + rect.max.x) * 0.5f;
  dl->AddRectFilled(iv(L, T), iv(R, rect.max.y), u32(p.color(0)));

  text_at(f, {X, T + 16}, gui::Align::Center, translate_ui("Einstellungen"), 13, "semibold", p.color(7));
  text_at(f, {L + 28, T + 52}, gui::Align::Left, translate_ui("Erscheinungsbild"), 12.5f, "semibold", p.color(8));

  // Read once before the loop, so all three cards are compared with the same value; a click moves
  // the highlight in the next frame.
  const ThemePreference current = theme_preference(ctx);
  const ThemePreference kinds[3] = {ThemePreference::System, ThemePreference::Light, ThemePreference::Dark};
  const std::string_view labels[3] = {"Automatisch", "Hell", "Dunkel"};
  for (int i = 0; i < 3; ++i) {
    // The step of 124 is a 108 wide card plus a gap of 16. Three cards take 3 * 108 + 2 * 16 =
    // 356, so starting 178 left of X centres the row.
    const gui::Rect card = gui::Rect::from_min_size({X - 178 + 124.f * i, T + 72}, {108, 70});
    ImGui::SetCursorScreenPos(iv(card.min.x, card.min.y));
    // The buttons share the name "card"; the group name and the index on the ID stack keep their
    // ImGui IDs apart.
    ImGui::PushID("look");
    ImGui::PushID(i);
    const bool clicked = ImGui::InvisibleButton("card", iv(card.width(), card.height()));
    ImGui::PopID();
    ImGui::PopID();
    const std::string label(translate_ui(labels[i]));
    // An invisible button carries no text, so its role and label are recorded here along with its
    // rectangle.
    f.access().record(gui::Role::RadioButton, label, true, card);
    paint_theme_swatch(dl, card, kinds[i]);
    const bool chosen = kinds[i] == current;
    // The frame lies 3 outside the card, so even the thick one for the chosen card leaves the
    // preview uncovered.
    dl->AddRect(iv(card.min.x - 3, card.min.y - 3), iv(card.max.x + 3, card.max.y + 3),
                u32(chosen ? p.color(11) : p.color(10)), 9, 0, chosen ? 2.5f : 0.5f);
    text_at(f, {card.center().x, card.max.y + 18}, gui::Align::Center, label, 12, chosen ? "semibold" : "proportional",
            p.color(7));
    if (clicked) set_appearance(ctx, kinds[i]);
  }

  text_at(f, {L + 28, T + 192}, gui::Align::Left, translate_ui("Sprache"), 12.5f, "semibold", p.color(8));
  const gui::Rect track{{L + 28, T + 210}, {R - 28, T + 238}};
  dl->AddRectFilled(iv(track.min.x, track.min.y), iv(track.max.x, track.max.y), u32(p.color(14)), 7);
  // The three arrays share the index `j`, so a new language needs its entry at the same place in
  // each, and the 4 in the segment width and loop must follow.
  const Language languages[4] = {Language::German, Language::English, Language::Turkish, Language::Polish};
  const std::string_view names[4] = {"Deutsch", "English", "Türkçe", "Polski"};
  const std::string_view codes[4] = {"de", "en", "tr", "pl"};
  const float seg = track.width() / 4;
  for (int j = 0; j < 4; ++j) {
    // Inset by 2 on each side, which leaves 4 between neighbours: in a track 400 wide, segment 1
    // runs from 102 to 198.
    const gui::Rect r{{track.min.x + seg * j + 2, T + 212}, {track.min.x + seg * (j + 1) - 2, T + 236}};
    ImGui::SetCursorScreenPos(iv(r.min.x, r.min.y));
    ImGui::PushID("lang");
    ImGui::PushID(j);
    const bool clicked = ImGui::InvisibleButton("segment", iv(r.width(), r.height()));
    ImGui::PopID();
    ImGui::PopID();
    f.access().record(gui::Role::RadioButton, std::string(names[j]), true, r);
    const bool chosen = languages[j] == ui_language();
    if (chosen) {
      dl->AddRectFilled(iv(r.min.x, r.min.y), iv(r.max.x, r.max.y), u32(p.color(13)), 5);
      dl->AddRect(iv(r.min.x, r.min.y), iv(r.max.x, r.max.y), u32(p.color(10)), 5, 0, 0.5f);
    }
    // The names are not translated, so users find their own language whatever the interface shows.
    text_at(f, r.center(), gui::Align::Center, names[j], 12, chosen ? "semibold" : "proportional",
            chosen ? p.color(7) : p.color(8));
    // A click on the current language is ignored, which spares a rewrite of the file.
    if (clicked && !chosen) {
      write_setting("sprache", std::string(codes[j]));
      app.set_language(languages[j]);
    }
  }

  if (embedded) {
    // 124 less the button's width of 96 leaves 28, the same right margin as the language track.
    ImGui::SetCursorScreenPos(iv(R - 124, T + 6));
    const std::string close(translate_ui("Schließen"));
    if (ImGui::Button(close.c_str(), iv(96, 22))) open = false;
    f.access().record(gui::Role::Button, close, true, gui::Rect::from_min_size({R - 124, T + 6}, {96, 22}));
  }
}

}  // namespace tabrix_app
