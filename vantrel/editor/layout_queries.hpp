#pragma once
// What the editor asks of the page layout. The layout library implements it
// (so the page widget can call the editor without the editor knowing pages);
// tests use a fake of fixed lines. Lengths are the layout's device units.

#include <cstddef>
#include <optional>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_editor {

using vantrel_doc::DocPos;

struct CaretBox {
  std::size_t page = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // relative to the page's paper
};

// One laid-out line of a paragraph: its first character and how many it holds.
struct LineSpan {
  std::size_t start = 0;
  std::size_t count = 0;
};

class LayoutQueries {
 public:
  virtual ~LayoutQueries() = default;
  // The caret at a position; none when the paragraph is not laid out.
  virtual std::optional<CaretBox> caret_rect(std::size_t para, std::size_t offset) const = 0;
  // The position on the line above or below nearest to `goal_x` (crossing to
  // the neighbouring page); none when there is no such line or nothing moves.
  virtual std::optional<DocPos> line_move(std::size_t para, std::size_t offset, float goal_x,
                                          bool down) const = 0;
  // The position about one screen up or down at `goal_x`; none when the
  // layout knows no screen or nothing moves.
  virtual std::optional<DocPos> screen_move(std::size_t /*para*/, std::size_t /*offset*/, float /*goal_x*/,
                                            bool /*down*/) const {
    return std::nullopt;
  }
  // The lines of a paragraph of the edited story; empty when not laid out.
  virtual std::vector<LineSpan> lines(std::size_t para) const = 0;
  // The page number (from 1) of every paragraph of the body, in order.
  virtual std::vector<std::size_t> paragraph_pages() const = 0;
};

}  // namespace vantrel_editor
