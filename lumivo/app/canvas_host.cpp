// What the slide painter asks of the window: toolkit families for document
// fonts, the interface language and its texts and numbers.

#include "lumivo/app/app.hpp"
#include "shared/gui/text_draw.hpp"

namespace lumivo_app {

void App::poll_fonts() {
  if (!fonts->catalog()) {
    if (font_catalog) {
      fonts->deliver(font_catalog);
    } else if (!font_thread_started) {
      // Started with the first frame: the toolkit sets environment variables
      // while it opens the display, which a thread reading the environment
      // must not overlap.
      font_thread_started = true;
      // The first frame waits a moment for it, so a deck opens in its own
      // fonts rather than changing face a second later.
      if (fonts->spawn()) fonts->wait(std::chrono::seconds(3));
    }
  }
  if (!font_catalog) font_catalog = fonts->catalog();
}

lumivo_canvas::FontChoice App::family_for(gui::Context& c, std::string_view font, bool bold, bool italic) {
  FamilyChoice choice = fonts->family_for(c.current_frame_nr(), font, bold, italic);
  return {std::move(choice.family), choice.synthetic_italic};
}

std::uint8_t App::language() const { return current_language_byte(); }

std::string App::translate(std::uint8_t lang, std::string_view german) const {
  return std::string(lumivo_app::translate(lang > 3 ? kGerman : lang, german));
}

std::string App::format_decimal(std::uint8_t lang, double value, int decimals) const {
  return lumivo_app::format_decimal(lang, value, unsigned(std::max(decimals, 0)));
}

}  // namespace lumivo_app
