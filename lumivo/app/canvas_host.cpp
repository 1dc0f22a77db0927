// What the slide painter asks of the window: toolkit families for document
// fonts, the interface language and its texts and numbers.

#include "lumivo/app/app.hpp"
#include "shared/gui/text_draw.hpp"

namespace lumivo_app {

lumivo_model::FontScan& installed_fonts() {
  static lumivo_model::FontScan scan;
  return scan;
}

void App::poll_fonts() {
  if (font_catalog) return;
  font_catalog = installed_fonts().ready();
  if (!font_catalog) {
    ctx->request_repaint_after(0.1);
    return;
  }
  // Families chosen while the scan ran were stand-ins.
  font_choices.clear();
  request_repaint();
}

lumivo_canvas::FontChoice App::family_for(gui::Context& c, std::string_view font, bool bold, bool italic) {
  const lumivo_canvas::FontChoice stand_in{"sans", italic};
  if (!font_catalog) return stand_in;
  std::string key(font);
  key += bold ? "|b" : "|r";
  key += italic ? "i" : "n";
  if (auto it = font_choices.find(key); it != font_choices.end()) return it->second;
  lumivo_canvas::FontChoice out = stand_in;
  if (auto r = lumivo_model::resolve_font_family(*font_catalog, font, bold, italic); r && r->data) {
    const bool real_bold = r->bold && !r->synthetic_bold;
    const bool real_italic = r->italic && !r->synthetic_italic;
    // One toolkit family per face, shared by every window of the process.
    const std::string family = "doc:" + r->family + (real_bold ? ":bold" : "") + (real_italic ? ":italic" : "");
    gui::FontSystem& fonts = gui::text_engine(c).fonts;
    bool ok = fonts.has_family(family);
    if (!ok) {
      std::vector<std::uint8_t> bytes(r->data->bytes.begin(), r->data->bytes.end());
      ok = fonts.add_font_data(family, std::move(bytes), real_bold ? 700 : 400, real_italic).has_value();
    }
    if (ok) out = {family, r->synthetic_italic};
  }
  font_choices.emplace(std::move(key), out);
  return out;
}

std::uint8_t App::language() const { return current_language_byte(); }

std::string App::translate(std::uint8_t lang, std::string_view german) const {
  return std::string(lumivo_app::translate(lang > 3 ? kGerman : lang, german));
}

std::string App::format_decimal(std::uint8_t lang, double value, int decimals) const {
  return lumivo_app::format_decimal(lang, value, unsigned(std::max(decimals, 0)));
}

}  // namespace lumivo_app
