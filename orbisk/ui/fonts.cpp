/*
 * Turns the embedded font files into the toolkit's font definitions and offers the calls that lay
 * out and paint text with them. install_fonts has to run before text is laid out, because it
 * registers the families a FontId names. After that a text goes from font and colour through
 * text_format into a layout job, and the galley that comes back is painted at a position. The
 * scope's opacity is applied at painting, so a layout does not depend on the current fade.
 */
#include "orbisk/ui/fonts.hpp"

#include <imgui.h>

#include "orbisk/ui/font_data.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/log.hpp"

namespace orbisk_ui {

namespace {

// The toolkit's own families (fontconfig's DejaVu), tried after ours; the
// toolkit asks fontconfig last, which is where emoji come from.
const std::vector<std::string> kProportionalFallbacks = {"sans"};
const std::vector<std::string> kMonospaceFallbacks = {"mono", "sans"};

// `family` is also the prefix of the two font-data names, so it has to match the names of the
// embedded files.
struct FamilyFiles {
  std::string_view family;
  int weight;
};
constexpr FamilyFiles kHankenFamilies[] = {
    {kHanken, 400}, {kHankenSemibold, 600}, {kHankenBold, 700}, {kHankenExtrabold, 800}};

// Searches by exact name and copies the bytes into a buffer of their own; an unknown name gives
// nullptr.
gui::FontBytes file_bytes(std::string_view name) {
  for (const EmbeddedFont& f : embedded_fonts())
    if (f.name == name) return gui::font_bytes(std::vector<std::uint8_t>(f.bytes.begin(), f.bytes.end()));
  return nullptr;
}

// Falls back to 1 when the viewport has no info or reports a scale that is not positive.
float current_pixels_per_point(gui::Context& ctx) {
  auto info = ctx.viewport_info(ctx.current_viewport());
  return info && info->pixels_per_point > 0 ? info->pixels_per_point : 1.f;
}

}  // namespace

FontId text_style_font(TextStyle style) {
  switch (style) {
    case TextStyle::Small: return regular_font(12);
    case TextStyle::Body: return regular_font(14);
    case TextStyle::Monospace: return mono_font(12.5f);
    case TextStyle::Button: return semibold_font(13.5f);
    case TextStyle::Heading: return extrabold_font(22);
  }
  // Reached only by a value outside the enumerators; it gets the body font.
  return regular_font(14);
}

gui::FontDefinitions mail_font_definitions() {
  gui::FontDefinitions defs;
  for (const FamilyFiles& f : kHankenFamilies) {
    // For "hanken-bold" this gives "hanken-bold-latin" and "hanken-bold-ext", both at weight 700,
    // with the latin file first in the family's list.
    std::string latin = std::string(f.family) + "-latin";
    std::string ext = std::string(f.family) + "-ext";
    defs.font_data[latin] = {file_bytes(latin), 0, std::nullopt, f.weight, false};
    defs.font_data[ext] = {file_bytes(ext), 0, std::nullopt, f.weight, false};
    defs.families[std::string(f.family)] = {latin, ext};
  }
  defs.font_data[std::string(kSpaceMono)] = {file_bytes(kSpaceMono), 0, std::nullopt, 400, false};
  defs.families[std::string(kSpaceMono)] = {std::string(kSpaceMono)};
  // The two generic families copy lists filled above, so they must come last: operator[] on a
  // family not yet set would give an empty list.
  defs.families[std::string(gui::FontDefinitions::kMonospace)] = defs.families[std::string(kSpaceMono)];
  defs.families[std::string(gui::FontDefinitions::kProportional)] = defs.families[std::string(kHanken)];
  return defs;
}

void install_fonts(gui::Context& ctx) {
  gui::FontSystem& fonts = gui::text_engine(ctx).fonts;
  // A failure is logged and nothing more; the fallbacks and the theme are still installed.
  if (auto r = fonts.set_definitions(mail_font_definitions()); !r)
    platform::log::get("orbisk_ui::fonts")->warn("orbisk: a built-in font does not load: {}", r.error().message);
  // Definitions replace a family's fallbacks, so they are set afterwards.
  for (const FamilyFiles& f : kHankenFamilies) fonts.set_fallbacks(std::string(f.family), kProportionalFallbacks);
  fonts.set_fallbacks(std::string(gui::FontDefinitions::kProportional), kProportionalFallbacks);
  fonts.set_fallbacks(std::string(kSpaceMono), kMonospaceFallbacks);
  fonts.set_fallbacks(std::string(gui::FontDefinitions::kMonospace), kMonospaceFallbacks);
  install_theme(ctx);
}

gui::TextFormat text_format(FontId font, Color color) {
  gui::TextFormat f;
  f.family = std::string(font.family);
  f.size = font.size;
  f.color = straight(color);
  return f;
}

std::shared_ptr<const gui::Galley> lay_out(gui::Context& ctx, std::string_view text, FontId font, Color color,
                                           float wrap) {
  gui::LayoutJob job;
  job.text = std::string(text);
  job.default_format = text_format(font, color);
  if (wrap > 0) job.wrap_width = wrap;
  return gui::text_engine(ctx).layout(job);
}

void paint_galley(ImDrawList* dl, gui::Context& ctx, const gui::Galley& galley, gui::Vec2 pos) {
  gui::draw_galley(dl, gui::text_engine(ctx), galley, pos,
                   {.opacity = scope_opacity(), .pixels_per_point = current_pixels_per_point(ctx)});
}

gui::Rect paint_text(ImDrawList* dl, gui::Context& ctx, gui::Vec2 at, gui::Align h, gui::VAlign v,
                     std::string_view text, FontId font, Color color) {
  auto g = lay_out(ctx, text, font, color);
  gui::Vec2 min = at;
  // `at` moves back by half or all of the size: a text 80 wide and 18 high, centred both ways on
  // (100, 50), starts at (60, 41). Left and top need no shift.
  if (h == gui::Align::Center) min.x -= g->size.x / 2;
  if (h == gui::Align::Right) min.x -= g->size.x;
  if (v == gui::VAlign::Center) min.y -= g->size.y / 2;
  if (v == gui::VAlign::Bottom) min.y -= g->size.y;
  paint_galley(dl, ctx, *g, min);
  return gui::Rect::from_min_size(min, g->size);
}

void paint_shadow(ImDrawList* dl, gui::Rect rect, float rounding, const Shadow& s) {
  if (!dl) return;
  // Scoping comes first, so a shadow that the scope has faded to nothing is skipped too.
  Color c = scoped(s.color);
  if (c.a == 0) return;
  // The push lets the blur spill past the current clip area; the pop below must stay paired with
  // it.
  dl->PushClipRectFullScreen();
  gui::draw_box_shadow(dl, rect, rounding, {float(s.dx), float(s.dy)}, float(s.blur), float(s.spread), straight(c));
  dl->PopClipRect();
}

}  // namespace orbisk_ui
