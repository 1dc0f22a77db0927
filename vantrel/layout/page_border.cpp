#include "vantrel/layout/page_border.hpp"

#include <algorithm>

namespace vantrel_layout {

namespace {

// The program's box: a thin line 24 pt inside the paper's edges.
constexpr float kOwnInset = 24, kOwnWidth = 0.75f;

}  // namespace

std::vector<PageBorderLine> page_border_lines(const vantrel_doc::Document& doc) {
  std::vector<PageBorderLine> out;
  if (!doc.page_border) return out;
  const float w = doc.page_width, h = doc.page_height;
  if (!doc.page_border_lines) {
    const float a = kOwnInset, r = w - kOwnInset, b = h - kOwnInset;
    out = {{a, a, r, a, kOwnWidth, {}}, {a, a, a, b, kOwnWidth, {}}, {a, b, r, b, kOwnWidth, {}}, {r, a, r, b, kOwnWidth, {}}};
    return out;
  }
  const vantrel_doc::PageBorderLines& lines = *doc.page_border_lines;
  // Each side's middle, from its edge of the paper: `space` from that edge,
  // or from the text's edge outwards; a side without a line is the text's
  // edge, where the lines beside it end (as LibreOffice draws them).
  const float margins[4] = {doc.margin_top, doc.margin_left, doc.margin_bottom, doc.margin_right};
  float from_edge[4];
  for (int k = 0; k < 4; ++k) {
    const float half = lines.lines[k].width / 2;
    const float at = lines.lines[k].width <= 0 ? margins[k]
                     : lines.from_text       ? margins[k] - lines.space[k] - half
                                             : lines.space[k] + half;
    from_edge[k] = std::clamp(at, half, std::max(half, (k % 2 == 0 ? h : w) / 2));
  }
  const float top = from_edge[0], left = from_edge[1], bottom = h - from_edge[2], right = w - from_edge[3];
  // The lines across reach over the corners the upright ones make.
  const float left_out = lines.lines[1].width / 2, right_out = lines.lines[3].width / 2;
  const auto& l = lines.lines;
  if (l[0].width > 0) out.push_back({left - left_out, top, right + right_out, top, l[0].width, l[0].color});
  if (l[1].width > 0) out.push_back({left, top, left, bottom, l[1].width, l[1].color});
  if (l[2].width > 0) out.push_back({left - left_out, bottom, right + right_out, bottom, l[2].width, l[2].color});
  if (l[3].width > 0) out.push_back({right, top, right, bottom, l[3].width, l[3].color});
  return out;
}

}  // namespace vantrel_layout
