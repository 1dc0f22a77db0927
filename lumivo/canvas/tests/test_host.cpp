/*
 * Supplies the painter with fonts, texts and number formats without the real program around it. A
 * font request is looked up in the catalogue given to the host, its bytes are registered with the
 * toolkit's font system once, and the answer is remembered per name and style. The two catalogue
 * functions each build a single shared catalogue on first call, which hosts can then hold in
 * common.
 */
#include "lumivo/canvas/tests/test_host.hpp"

#include <cstdio>
#include <filesystem>

#include "shared/gui/text_draw.hpp"

namespace lumivo_canvas::testing {

namespace lm = lumivo_model;

FontChoice TestHost::family_for(gui::Context& ctx, std::string_view font, bool bold, bool italic) {
  // Counted before the cache is asked, so repeated requests count as well.
  ++family_requests;
  // Bold "DejaVu Sans" without italic becomes "DejaVu Sans|bn". The context is not part of the
  // key, so a remembered answer relies on the font being registered in the same context.
  std::string key(font);
  key += bold ? "|b" : "|r";
  key += italic ? "i" : "n";
  if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
  // The answer when the catalogue finds nothing or the data cannot be registered; the slant flag
  // then carries the italic request itself.
  FontChoice out{"sans", italic};
  if (auto r = lm::resolve_font_family(*catalog_, font, bold, italic); r && r->data) {
    // Only a face that really is bold or italic gets the suffix. A synthetic style keeps the plain
    // family name, so it shares one registration with the regular face.
    const bool real_bold = r->bold && !r->synthetic_bold;
    const bool real_italic = r->italic && !r->synthetic_italic;
    const std::string family = "doc:" + r->family + (real_bold ? ":bold" : "") + (real_italic ? ":italic" : "");
    gui::FontSystem& fonts = gui::text_engine(ctx).fonts;
    // Another host may have registered the family in this context already; then the bytes are not
    // copied again.
    bool ok = fonts.has_family(family);
    if (!ok) {
      std::vector<std::uint8_t> bytes(r->data->bytes.begin(), r->data->bytes.end());
      ok = fonts.add_font_data(family, std::move(bytes), real_bold ? 700 : 400, real_italic).has_value();
    }
    if (ok) out = {family, r->synthetic_italic};
  }
  // The fallback is stored too, so a missing font is searched for only once per host.
  chosen_.emplace(std::move(key), out);
  return out;
}

// German texts; a context suffix ("Ende|Präsentation") is cut as the
// program's table does.
std::string TestHost::translate(std::uint8_t, std::string_view german) const {
  // A text without a bar, or with the bar as its first character, is returned whole.
  const std::size_t bar = german.find('|');
  return std::string(bar == std::string_view::npos || bar == 0 ? german : german.substr(0, bar));
}

std::string TestHost::format_decimal(std::uint8_t language, double value, int decimals) const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string out = buf;
  // English and the codes 2 and 3 keep the point; for every other language 2.50 becomes 2,50.
  if (language != kLanguageEnglish && language != 2 && language != 3)
    for (char& c : out)
      if (c == '.') c = ',';
  return out;
}

std::shared_ptr<const lm::FontCatalog> dejavu_catalog() {
  static const std::shared_ptr<const lm::FontCatalog> catalog = [] {
    std::vector<lm::FontFace> faces;
    const std::pair<const char*, std::pair<uint16_t, lm::FontStyle>> files[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {400, lm::FontStyle::Normal}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", {700, lm::FontStyle::Normal}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf", {400, lm::FontStyle::Oblique}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", {700, lm::FontStyle::Oblique}},
    };
    for (const auto& [path, style] : files) {
      // Files that are not there are left out, so the catalogue may hold fewer than four faces.
      if (!std::filesystem::exists(path)) continue;
      lm::FontFace f;
      // All faces share one family name, so weight and style alone tell them apart.
      f.families = {"DejaVu Sans"};
      f.weight = style.first;
      f.style = style.second;
      f.source = std::string(path);
      faces.push_back(std::move(f));
    }
    return std::shared_ptr<const lm::FontCatalog>(lm::FontCatalog::from_faces(std::move(faces)));
  }();
  return catalog;
}

std::shared_ptr<const lm::FontCatalog> system_catalog() {
  static const std::shared_ptr<const lm::FontCatalog> catalog = lm::FontCatalog::load();
  return catalog;
}

}  // namespace lumivo_canvas::testing
