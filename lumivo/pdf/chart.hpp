#pragma once
// Chart shapes in the PDF: title, legend, plot area, value axis with
// gridlines, category or x labels, the series of the seven chart kinds and
// value labels. In the shape's frame space (the caller has painted the frame
// rectangle and set the transform). Labels are 10 pt in the theme's body font
// and Dk1 unless the chart's look (as read from its file) says otherwise,
// numbers in the German form ("1234,5").

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/geom.hpp"
#include "lumivo/pdf/context.hpp"

namespace lumivo_pdf {

struct NiceAxis {
  double lower = 0, upper = 1, step = 0.2;
};

// A rounded value range that includes 0 and both ends, as spreadsheet charts
// round it: the data's range grows by a twentieth at each end that has data,
// then at most ten steps of 1, 2 or 5 times a power of ten cover it. Never
// hangs, also for values near the ends of the double range: an end that
// would overflow is held at the largest finite double.
NiceAxis nice_axis(double low, double high);

// The tick values of an axis: round((upper - lower) / step) clamped to
// 1 ... 20, plus one.
std::vector<double> axis_ticks(const NiceAxis& axis);
// Where v lies between the lower (0) and upper (1) end; computed without
// overflow for ranges wider than the largest double.
double axis_fraction(const NiceAxis& axis, double v);

struct PlotRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// Gridlines and value labels; `horizontal` for bar charts (values along x).
// The look gives the labels' text, format and the line colours.
void draw_value_axis(PdfDrawContext& ctx, cairo_t* cr, const NiceAxis& axis, const PlotRect& plot, bool horizontal,
                     const lumivo_model::ChartLook& look = {});

// A filled circle of radius 3.
void draw_marker(float opacity, cairo_t* cr, lumivo_model::Point centre, lumivo_model::Rgba color);
// An open path through the points, butt caps and round joins.
void stroke_polyline(float opacity, cairo_t* cr, std::span<const lumivo_model::Point> points, float width,
                     lumivo_model::Rgba color);
// Appends a circular arc from the current point (degrees, clockwise on the
// page), as cubic pieces of at most 90 degrees.
void arc_path(PdfPath& path, float cx, float cy, float r, float start, float sweep);

// Two decimals, trailing zeros and point dropped, decimal comma, no
// thousands separator; empty for NaN and infinities.
std::string format_number_de(double x);
// A value in a spreadsheet number format's first section, German style:
// decimals as its zeros give them, "." between thousands where the format
// groups them, per cent; General, empty and formats with conditions, texts or
// colours give format_number_de.
std::string format_chart_number(double x, std::string_view format);

void draw_chart(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::Chart& chart, float w, float h);

}  // namespace lumivo_pdf
