// Untrusted text (clipboard, drops, documents) through the text engine: the
// UTF-8 cleaner, a wrapped layout with its queries, and a paste into a field.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/gui/fonts.hpp"
#include "shared/gui/input.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/text_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gui::FontSystem* fonts = [] {
    auto* f = new gui::FontSystem();
    f->set_system_fallback(false);
    (void)f->add_font_file("sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return f;
  }();
  if (size > 4096) return 0;
  std::string raw(reinterpret_cast<const char*>(data), size);
  std::string text = gui::sanitize_utf8(raw, 4096);

  gui::LayoutJob job;
  job.text = raw;  // layout must cope with invalid bytes too
  job.default_format.family = "sans";
  job.default_format.size = 3 + float(size % 40);
  job.wrap_width = float(size % 300);
  job.align = gui::Align(size % 4);
  gui::Galley g = gui::layout(*fonts, job);
  for (std::size_t i = 0; i <= g.char_count; i += 7) {
    gui::Rect c = g.caret_rect(i);
    (void)g.char_at(c.center());
    (void)g.selection_rects(0, i);
  }

  std::string field = "abc";
  gui::TextEditState st;
  gui::TextEditOptions opt;
  opt.char_limit = 200;
  gui::apply_edit_event(field, st, gui::PasteEvent{text}, opt, &g);
  gui::apply_edit_event(field, st, gui::KeyEvent{gui::Key::Backspace, {}, true, false, {}}, opt);
  return 0;
}
