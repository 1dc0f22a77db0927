#pragma once
// The lines around a page: a Word file's page border as the file gives
// it, side by side, or the program's own box.

#include <optional>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_layout {

// One side's line, pt from the paper's top-left corner, along its middle.
struct PageBorderLine {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width = 0;  // pt
  // The file's colour; none: the program's box, drawn in the painter's own.
  std::optional<vantrel_doc::Rgb> colour;
};

// The lines of every page's border; none without one.
std::vector<PageBorderLine> page_border_lines(const vantrel_doc::Document& doc);

}  // namespace vantrel_layout
