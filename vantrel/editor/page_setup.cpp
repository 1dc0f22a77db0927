// Paper size and orientation, margins, page colour, border, watermark and
// page numbers.

#include <cmath>

#include "vantrel/doc/range_edit.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

namespace {
// One centimetre in points, 72 / 2.54.
constexpr float kCm = 28.346457f;
}

void Editor::set_margins(float top, float left, float bottom, float right) {
  push_edit_step();
  document.margin_top = top;
  document.margin_left = left;
  document.margin_bottom = bottom;
  document.margin_right = right;
  mark_edited();
}

// The sizes are taken as those of the upright sheet, and a page now wider than high keeps lying:
// 21 by 29.7 then gives a width of 29.7 cm. The orientation has to be read before the width is
// overwritten.
void Editor::set_page_size(float w_cm, float h_cm) {
  push_edit_step();
  bool landscape = document.page_width > document.page_height;
  document.page_width = (landscape ? h_cm : w_cm) * kCm;
  document.page_height = (landscape ? w_cm : h_cm) * kCm;
  mark_edited();
}

void Editor::set_orientation(bool landscape) {
  push_edit_step();
  // A square page counts as upright. When the page already lies as asked, neither its size nor its
  // margins change.
  if ((document.page_width > document.page_height) != landscape) {
    std::swap(document.page_width, document.page_height);
    // The four old margins are copied first because each assignment below overwrites a value that
    // another one still needs.
    float t = document.margin_top, l = document.margin_left, b = document.margin_bottom, r = document.margin_right;
    document.margin_top = r;
    document.margin_left = t;
    document.margin_bottom = l;
    document.margin_right = b;
  }
  mark_edited();
}

void Editor::set_page_color(std::optional<Rgb> color) {
  push_edit_step();
  document.page_color = color;
  mark_edited();
}

void Editor::toggle_page_border() {
  push_edit_step();
  document.page_border = !document.page_border;
  mark_edited();
}

// Text and picture exclude each other, so setting one drops the other. An empty optional therefore
// leaves the page with no watermark of either kind.
void Editor::set_watermark_text(std::optional<std::string> text) {
  push_edit_step();
  with_body_in_place([&] {
    document.watermark_text = std::move(text);
    document.watermark_picture.reset();
  });
  mark_edited();
}

void Editor::set_watermark_picture(PicturePtr picture, bool washout) {
  push_edit_step();
  with_body_in_place([&] {
    document.watermark_picture = vantrel_doc::WatermarkPicture{std::move(picture), washout};
    document.watermark_text.reset();
  });
  mark_edited();
}

void Editor::set_page_numbers(PageNumbers where) {
  push_edit_step();
  with_body_in_place([&] {
    // Stored as a small code: 1 for Center, 2 for whatever is neither None nor Center.
    document.set_page_numbers(where == PageNumbers::None ? vantrel_doc::kNoPageNumbers
                              : where == PageNumbers::Center ? std::uint8_t(1)
                                                             : std::uint8_t(2));
  });
  mark_edited();
}

}  // namespace vantrel_editor
