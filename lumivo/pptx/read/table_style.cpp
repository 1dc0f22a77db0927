#include "lumivo/pptx/read/table_style.hpp"

#include <array>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Slot;

namespace {

struct KnownStyle {
  std::string_view id;
  std::optional<Slot> color;  // none: the style fills no cell
};

// The medium band styles by colour, and the two styles without fills.
constexpr std::array<KnownStyle, 9> kKnown{{
    {"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}", Slot::Accent1},
    {"{21E4AEA4-8DFA-4A89-87EB-49C32662AFE0}", Slot::Accent2},
    {"{F5AB1C69-6EDB-4FF4-983F-18BD219EF322}", Slot::Accent3},
    {"{00A15C55-8517-42AA-B614-E9B94910E393}", Slot::Accent4},
    {"{7DF18680-E054-41AD-8BC1-D1AEF772440D}", Slot::Accent5},
    {"{93296810-A885-4BE3-A3E7-6D5BEEA58F35}", Slot::Accent6},
    {"{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}", Slot::Dk1},
    {"{2D5ABB26-0587-4C30-8999-92F81FD0307C}", std::nullopt},
    {"{5940675A-B579-460E-94D1-54222C63F5DA}", std::nullopt},
}};

}  // namespace

Fill table_style_fill(std::string_view style_id, bool header, bool banded, size_t row) {
  style_id = platform::trim_white_space(style_id);
  if (style_id.empty()) return Fill::none();
  Slot slot = Slot::Accent1;
  for (const KnownStyle& k : kKnown) {
    if (!platform::equal_ignoring_ascii_case(k.id, style_id)) continue;
    if (!k.color) return Fill::none();
    slot = *k.color;
  }
  float bright;
  if (header && row == 0) {
    bright = 0;
  } else {
    const size_t data_row = row - (header ? 1 : 0);
    bright = banded ? (data_row % 2 == 0 ? 0.6f : 0.8f) : 0.8f;
  }
  return Fill::solid(Color::theme(slot, bright, 255));
}

lumivo_model::Line table_style_border() { return lumivo_model::Line{Color::theme(Slot::Lt1, 0, 255), 1.0f}; }

}  // namespace lumivo_pptx
