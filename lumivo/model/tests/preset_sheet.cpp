/*
 * Builds one SVG picture as a string, with a grid cell for each preset name and a last row of
 * arrow heads. Each cell asks the geometry code for the text area and the outline at a fixed size,
 * then shifts both to the cell's corner as they are written. All output is appended to one string
 * in paint order, so later elements cover earlier ones.
 */
#include "lumivo/model/tests/preset_sheet.hpp"

#include <cstdio>

#include "lumivo/model/geom.hpp"

namespace lumivo_model::testing_tools {

namespace {

void num(std::string& out, float v) {
  char buf[32];
  // SVG needs a point as decimal sign, and snprintf takes the sign from the C locale in force.
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  out += buf;
}

void path_data(std::string& out, const Path& p, float dx, float dy) {
  for (const Seg& s : p.segs) {
    if (const auto* m = std::get_if<Seg::Move>(&s.v)) {
      out += " M";
      // The comma operator runs left to right, so x is written before y.
      num(out, m->x + dx), out += ' ', num(out, m->y + dy);
    } else if (const auto* l = std::get_if<Seg::Line>(&s.v)) {
      out += " L";
      num(out, l->x + dx), out += ' ', num(out, l->y + dy);
    } else if (const auto* c = std::get_if<Seg::Cubic>(&s.v)) {
      out += " C";
      num(out, c->x1 + dx), out += ' ', num(out, c->y1 + dy), out += ' ';
      num(out, c->x2 + dx), out += ' ', num(out, c->y2 + dy), out += ' ';
      num(out, c->x + dx), out += ' ', num(out, c->y + dy);
    } else {
      // What is left is Close; a new kind of segment would also end up here and needs a branch of
      // its own.
      out += " Z";
    }
  }
}

}  // namespace

std::string preset_sheet_svg() {
  constexpr int kCols = 8;
  constexpr float kCellW = 150, kCellH = 130, kW = 100, kH = 64;
  const auto names = preset_names();
  // Rounds up to whole rows and adds one for the arrow heads: 17 names give 24 / 8 = 3, plus 1.
  const int rows = static_cast<int>((names.size() + kCols - 1) / kCols) + 1;
  std::string svg;
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(static_cast<int>(kCols * kCellW)) +
         "\" height=\"" + std::to_string(static_cast<int>(rows * kCellH)) + "\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (size_t i = 0; i < names.size(); ++i) {
    // Margins of 25 centre the 100 wide shape in its 150 wide cell. Name 9 is in column 1, row 1,
    // so it starts at (175, 150).
    const float x0 = static_cast<float>(i % kCols) * kCellW + 25;
    const float y0 = static_cast<float>(i / kCols) * kCellH + 20;
    svg += "<rect x=\"";
    num(svg, x0);
    svg += "\" y=\"";
    num(svg, y0);
    // The size written here repeats kW and kH and has to change with them.
    svg += "\" width=\"100\" height=\"64\" fill=\"none\" stroke=\"#ccc\" stroke-dasharray=\"3 3\"/>\n";
    const Rect t = preset_text_rect(names[i], kW, kH);
    svg += "<rect x=\"";
    num(svg, x0 + t.x);
    svg += "\" y=\"";
    num(svg, y0 + t.y);
    svg += "\" width=\"";
    num(svg, t.w);
    svg += "\" height=\"";
    num(svg, t.h);
    svg += "\" fill=\"none\" stroke=\"#e08a1e\" stroke-width=\"0.7\"/>\n";
    for (const Path& p : preset_outline(names[i], {}, kW, kH)) {
      // The nonzero rule keeps holes open and fills the overlap of a callout's wedge and body,
      // which the even-odd rule would cut out.
      svg += "<path fill-rule=\"nonzero\" d=\"";
      path_data(svg, p, x0, y0);
      // Both strings first close the d attribute. Unfilled paths have to say so, because SVG fills
      // with black by default.
      svg += p.fill ? "\" fill=\"#9ec5e8\" fill-opacity=\"0.8\"" : "\" fill=\"none\"";
      svg += p.stroke ? " stroke=\"#1e3a8a\" stroke-width=\"1.2\"/>\n" : "/>\n";
    }
    svg += "<text x=\"";
    num(svg, x0 + kW / 2);
    svg += "\" y=\"";
    num(svg, y0 + kH + 30);
    svg += "\" font-family=\"DejaVu Sans\" font-size=\"11\" text-anchor=\"middle\">" + std::string(names[i]) +
           "</text>\n";
  }
  // The arrow heads along one row, each at the end of a short line.
  const Arrow kinds[] = {Arrow::Triangle, Arrow::Open, Arrow::Stealth, Arrow::Diamond, Arrow::Oval};
  for (size_t k = 0; k < std::size(kinds); ++k) {
    const float x0 = static_cast<float>(k) * kCellW + 25;
    const float y0 = static_cast<float>(rows - 1) * kCellH + 50;
    svg += "<path d=\"M";
    num(svg, x0);
    svg += ' ';
    num(svg, y0 + 20);
    svg += " L";
    num(svg, x0 + 90);
    svg += ' ';
    num(svg, y0);
    svg += "\" stroke=\"#1e3a8a\" stroke-width=\"3\"/>\n";
    // The head lies along the line from its start to its end. Its points are already sheet
    // coordinates, so path_data shifts them by 0.
    if (auto head = arrow_head_outline(kinds[k], {x0 + 90, y0}, {x0, y0 + 20}, 3)) {
      svg += "<path d=\"";
      path_data(svg, *head, 0, 0);
      svg += head->fill ? "\" fill=\"#1e3a8a\"" : "\" fill=\"none\"";
      svg += " stroke=\"#1e3a8a\" stroke-width=\"1\"/>\n";
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace lumivo_model::testing_tools
