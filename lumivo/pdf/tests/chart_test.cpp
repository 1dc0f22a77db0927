// Charts: the German number labels and the rounded value axis against
// python3 computing the same rules, the axis and legend labels as pdftotext
// finds them, pie and gridline colours as pixels, and values at the ends of
// the double range.

#include "lumivo/pdf/chart.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using namespace pdf_test;
using lumivo_model::Chart;
using lumivo_model::ChartKind;
using lumivo_model::Series;
using lumivo_pdf::format_number_de;
using lumivo_pdf::nice_axis;

std::string hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

TEST(PdfChart, NumberLabelsAgreeWithPython) {
  PDF_REQUIRE_TOOL("/usr/bin/python3");
  std::vector<double> xs{0.0, -0.0, 1.5, 2.0, 1234.5, 1234.004, -0.004, 0.005, 0.015, 0.025, 0.125, 2.675, -1.005,
                         1e15, 123456789.125, 1e-300, -7.0, 0.1 + 0.2, 9.995, 99.999};
  std::mt19937_64 rng(59);
  std::uniform_real_distribution<double> uni(-1e6, 1e6);
  for (int i = 0; i < 300; ++i) xs.push_back(i % 3 == 0 ? std::round(uni(rng)) / 1000 : uni(rng));
  std::string input;
  for (double x : xs) input += hex(x) + "\n";
  TempDir dir;
  {
    std::ofstream(dir / "in.txt") << input;
  }
  const Tool py = run({"/usr/bin/python3", "-c",
                       "import sys\n"
                       "for line in open(sys.argv[1]):\n"
                       "    s = format(float.fromhex(line.strip()), '.2f').rstrip('0').rstrip('.')\n"
                       "    print('0' if s == '-0' else s.replace('.', ','))\n",
                       (dir / "in.txt").string()});
  ASSERT_TRUE(py.ok()) << py.err;
  std::istringstream out(py.out);
  for (double x : xs) {
    std::string want;
    std::getline(out, want);
    EXPECT_EQ(format_number_de(x), want) << hex(x);
  }
  EXPECT_EQ(format_number_de(NAN), "");
  EXPECT_EQ(format_number_de(-INFINITY), "");
}

TEST(PdfChart, AxisRoundingAgreesWithPython) {
  PDF_REQUIRE_TOOL("/usr/bin/python3");
  std::vector<std::pair<double, double>> cases{{3, 7},   {-3, 12},    {0, 0},         {0, 1},       {-1e-13, 1e-13},
                                               {-5, -2}, {0.3, 0.31}, {1234, 98765}, {-0.07, 0.02}, {0, 1e-9}};
  std::mt19937_64 rng(33);
  std::uniform_real_distribution<double> mag(-8, 8), sign(-1, 1);
  for (int i = 0; i < 300; ++i) {
    const double a = std::pow(10, mag(rng)) * sign(rng), b = std::pow(10, mag(rng)) * sign(rng);
    cases.emplace_back(std::min(a, b), std::max(a, b));
  }
  std::string input;
  for (auto [lo, hi] : cases) input += hex(lo) + " " + hex(hi) + "\n";
  TempDir dir;
  {
    std::ofstream(dir / "in.txt") << input;
  }
  const Tool py = run({"/usr/bin/python3", "-c",
                       "import sys, math\n"
                       "for line in open(sys.argv[1]):\n"
                       "    lo, hi = (float.fromhex(t) for t in line.split())\n"
                       "    hi = max(hi, 0.0); lo = min(lo, 0.0)\n"
                       "    if hi - lo < 1e-12: hi = lo + 1\n"
                       "    else:\n"
                       "        m = (hi - lo) / 20\n"
                       "        if hi > 0: hi += m\n"
                       "        if lo < 0: lo -= m\n"
                       "    raw = (hi - lo) / 10\n"
                       "    step = math.pow(10.0, math.floor(math.log10(raw)))\n"
                       "    t = raw * 0.999\n"
                       "    if step < t:\n"
                       "        for f in (2, 5):\n"
                       "            if f * step >= t:\n"
                       "                step = f * step\n"
                       "                break\n"
                       "        else:\n"
                       "            step = 10 * step\n"
                       "    print((math.floor(lo / step) * step).hex(), (math.ceil(hi / step) * step).hex(), step.hex())\n",
                       (dir / "in.txt").string()});
  ASSERT_TRUE(py.ok()) << py.err;
  std::istringstream out(py.out);
  for (auto [lo, hi] : cases) {
    std::string l, u, s;
    out >> l >> u >> s;
    const auto a = nice_axis(lo, hi);
    EXPECT_EQ(a.lower, std::strtod(l.c_str(), nullptr)) << hex(lo) << " " << hex(hi);
    EXPECT_EQ(a.upper, std::strtod(u.c_str(), nullptr)) << hex(lo) << " " << hex(hi);
    EXPECT_EQ(a.step, std::strtod(s.c_str(), nullptr)) << hex(lo) << " " << hex(hi);
  }
}

TEST(PdfChart, AxisEdgeCases) {
  // As spreadsheet charts round them: data that reaches a step gets one more
  // (5 gets 6), at most ten steps of 1, 2 or 5.
  struct Case {
    double lo, hi, lower, upper, step;
  };
  for (const Case c : {Case{3, 7, 0, 8, 1}, Case{-3, 12, -4, 14, 2}, Case{0, 0, 0, 1, 0.1}, Case{0, 5, 0, 6, 1},
                       Case{0, 8.2, 0, 9, 1}, Case{0, 4.5, 0, 5, 0.5}, Case{0, 553, 0, 600, 100},
                       Case{-3, 0, -3.5, 0, 0.5}}) {
    const auto a = nice_axis(c.lo, c.hi);
    EXPECT_DOUBLE_EQ(a.lower, c.lower) << c.lo << " " << c.hi;
    EXPECT_DOUBLE_EQ(a.upper, c.upper) << c.lo << " " << c.hi;
    EXPECT_DOUBLE_EQ(a.step, c.step) << c.lo << " " << c.hi;
  }
  std::vector<std::string> ticks;
  for (double v : lumivo_pdf::axis_ticks(nice_axis(0, 0))) ticks.push_back(format_number_de(v));
  EXPECT_EQ(ticks, (std::vector<std::string>{"0", "0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7", "0,8", "0,9", "1"}));
  // The ends of the double range: finite ends, at most 21 ticks, fractions
  // that are numbers.
  for (auto [lo, hi] : {std::pair{-1.7e308, 1.7e308}, {0.0, 1.79e308}, {-1e308, 0.0}, {NAN, INFINITY}}) {
    const auto a = nice_axis(lo, hi);
    EXPECT_TRUE(std::isfinite(a.lower) && std::isfinite(a.upper) && std::isfinite(a.step)) << lo << " " << hi;
    const auto t = lumivo_pdf::axis_ticks(a);
    EXPECT_GE(t.size(), 2u);
    EXPECT_LE(t.size(), 21u);
    if (std::isfinite(hi)) {
      const double f = lumivo_pdf::axis_fraction(a, hi);
      EXPECT_TRUE(f >= 0 && f <= 1) << f;
    }
  }
}

lumivo_model::Deck chart_deck(Chart chart, lumivo_model::Rect frame = {40, 40, 600, 400}) {
  lumivo_model::Deck deck = blank_deck(1);
  lumivo_model::Shape s;
  s.id = deck.new_id();
  s.frame = frame;
  s.fill = lumivo_model::Fill::none();
  s.kind.v = std::move(chart);
  deck.slides[0].shapes.push_back(s);
  return deck;
}

Chart chart(ChartKind kind, std::vector<std::string> categories, std::vector<Series> series) {
  Chart c;
  c.kind = kind;
  c.categories = std::move(categories);
  c.series = std::move(series);
  return c;
}

std::vector<Word> chart_words(const Chart& c, const char* artefact = nullptr) {
  TempDir dir;
  const auto bytes = export_ok(chart_deck(c));
  write_file(dir / "c.pdf", bytes);
  if (artefact) write_file(artefacts() / artefact, bytes);
  return words(dir / "c.pdf");
}

std::vector<std::string> texts(const std::vector<Word>& ws) {
  std::vector<std::string> out;
  for (const auto& w : ws) out.push_back(w.text);
  return out;
}

TEST(PdfChart, LabelsAsPdftotextFindsThem) {
  PDF_REQUIRE_TOOL("pdftotext");
  // No series: the axis 0 ... 1 and the three categories.
  const auto empty = texts(chart_words(chart(ChartKind::Column, {"Nord", "Süd", "Ost"}, {})));
  EXPECT_EQ(empty, (std::vector<std::string>{"1", "0,9", "0,8", "0,7", "0,6", "0,5", "0,4", "0,3", "0,2", "0,1",
                                             "0", "Nord", "Süd", "Ost"}));

  // Stacked columns: labels are each series' own value.
  Chart stacked = chart(ChartKind::Column, {"Q1"}, {{"A", {2, -1}, {}}, {"B", {3, -2}, {}}});
  stacked.stacked = true;
  stacked.labels = true;
  const auto ws = texts(chart_words(stacked, "chart-stacked.pdf"));
  for (const char* label : {"2", "3", "-1", "-2"})
    EXPECT_NE(std::find(ws.begin(), ws.end(), label), ws.end()) << label;

  // A title of blanks is not drawn and does not move the plot.
  Chart plain = chart(ChartKind::Bar, {"a", "b"}, {{"S", {1, 4}, {}}});
  Chart blank_title = plain;
  blank_title.title = "   ";
  const auto p1 = chart_words(plain), p2 = chart_words(blank_title);
  ASSERT_EQ(p1.size(), p2.size());
  for (size_t i = 0; i < p1.size(); ++i) EXPECT_NEAR(p1[i].y0, p2[i].y0, 0.01) << p1[i].text;

  // Horizontal bars count their categories from the bottom up, and each
  // category's first series is its lowest bar (its label the lowest).
  Chart bars = chart(ChartKind::Bar, {"Erste", "Zweite"}, {{"S", {11, 12}, {}}, {"T", {13, 14}, {}}});
  bars.labels = true;
  const auto bw = chart_words(bars, "chart-bars.pdf");
  const auto at = [&](std::string_view t) {
    for (const auto& w : bw)
      if (w.text == t) return w.y0;
    ADD_FAILURE() << t;
    return 0.0;
  };
  EXPECT_GT(at("Erste"), at("Zweite"));
  EXPECT_GT(at("11"), at("13")) << "series S below series T in the first category";
  EXPECT_GT(at("13"), at("12")) << "the first category below the second";

  // Stacked lines stand on the series below: T (1,25) is drawn under S
  // (2,25) alone and above it, at 3,5, when stacked; its label reads its own
  // value.
  Chart line = chart(ChartKind::Line, {"a"}, {{"S", {2.25}, {}}, {"T", {1.25}, {}}});
  line.labels = true;
  Chart line_stacked = line;
  line_stacked.stacked = true;
  const auto l1 = chart_words(line), l2 = chart_words(line_stacked);
  const auto y_of = [](const std::vector<Word>& ws, std::string_view t) {
    for (const auto& w : ws)
      if (w.text == t) return w.y0;
    ADD_FAILURE() << t;
    return 0.0;
  };
  EXPECT_GT(y_of(l1, "1,25"), y_of(l1, "2,25") + 20);
  EXPECT_LT(y_of(l2, "1,25"), y_of(l2, "2,25") - 20);

  // Scatter: one series plots against 1, 2, 3; with three, series 0 gives
  // the x values and has no legend entry.
  const auto one = texts(chart_words(chart(ChartKind::Scatter, {}, {{"Y", {5, 7, 9}, {}}})));
  for (const char* x : {"0", "1", "2", "3"}) EXPECT_NE(std::find(one.begin(), one.end(), x), one.end()) << x;
  Chart three = chart(ChartKind::Scatter, {}, {{"Xwerte", {1, 2}, {}}, {"Beta", {3, 4}, {}}, {"Gamma", {5, 6}, {}}});
  three.legend = true;
  const auto legend = texts(chart_words(three, "chart-scatter.pdf"));
  EXPECT_NE(std::find(legend.begin(), legend.end(), "Beta"), legend.end());
  EXPECT_NE(std::find(legend.begin(), legend.end(), "Gamma"), legend.end());
  EXPECT_EQ(std::find(legend.begin(), legend.end(), "Xwerte"), legend.end());
}

TEST(PdfChart, PieDoughnutAndGridlineColours) {
  PDF_REQUIRE_TOOL("mutool");
  TempDir dir;
  // Values 1, 0, 1: two half discs, Accent1 on the right (from 12 o'clock
  // clockwise), Accent3 on the left; the zero slice still takes Accent2.
  const lumivo_model::Rect frame{0, 0, 412, 412};  // W = H = 400: r = 200 around (206, 206)
  auto pie = chart(ChartKind::Pie, {"a", "b", "c"}, {{"S", {1, 0, 1}, {}}});
  write_file(dir / "pie.pdf", export_ok(chart_deck(pie, frame)));
  const auto p = mutool_render(dir / "pie.pdf", 1, 72, dir / "pie.png");
  ASSERT_TRUE(p);
  EXPECT_TRUE(near(p->at(306, 206), {0xE0, 0x20, 0x20, 255}, 6));
  EXPECT_TRUE(near(p->at(106, 206), {0x20, 0x40, 0xE0, 255}, 6));

  auto ring = pie;
  ring.kind = ChartKind::Doughnut;
  write_file(dir / "ring.pdf", export_ok(chart_deck(ring, frame)));
  const auto r = mutool_render(dir / "ring.pdf", 1, 72, dir / "ring.png");
  ASSERT_TRUE(r);
  EXPECT_TRUE(near(r->at(206 + 80, 206), {255, 255, 255, 255}, 2)) << "the hole has half the radius";
  EXPECT_TRUE(near(r->at(206 + 150, 206), {0xE0, 0x20, 0x20, 255}, 6));

  // Gridlines: the one at 0 in Dk1, the others at alpha 48.
  lumivo_model::Deck deck = blank_deck(1);
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  Canvas canvas(800, 800, 4);
  lumivo_pdf::draw_value_axis(ctx, canvas.cr(), {-5, 15, 5}, {40, 10, 150, 180}, false);
  const Pixels px = canvas.pixels();
  // Ticks -5 ... 15 in steps of 5 over 180 pt: 0 lies at y = 10 + 180 * 3/4.
  const auto zero = px.at(100 * 4, static_cast<uint32_t>(145 * 4));
  const auto five = px.at(100 * 4, static_cast<uint32_t>(100 * 4));
  EXPECT_TRUE(near(zero, {0x10, 0x10, 0x10, 255}, 40)) << int(zero[0]);
  EXPECT_TRUE(near(five, {210, 210, 210, 255}, 25)) << int(five[0]);
}

// A scatter chart's first series holds the x values: its points and legend
// entry take the first accent (red here), as in the file's own program.
TEST(PdfChart, TheFirstDrawnSeriesOfAScatterTakesTheFirstAccent) {
  PDF_REQUIRE_TOOL("mutool");
  TempDir dir;
  auto c = chart(ChartKind::Scatter, {"1", "2", "3"}, {{"X", {1, 2, 3}, {}}, {"Y", {4, 5, 6}, {}}});
  c.legend = true;
  write_file(dir / "scatter.pdf", export_ok(chart_deck(c)));
  const auto p = mutool_render(dir / "scatter.pdf", 1, 72, dir / "scatter.png");
  ASSERT_TRUE(p);
  size_t accent1 = 0, accent2 = 0;
  for (uint32_t y = 0; y < p->height; ++y)
    for (uint32_t x = 0; x < p->width; ++x) {
      accent1 += near(p->at(x, y), {0xE0, 0x20, 0x20, 255}, 8);
      accent2 += near(p->at(x, y), {0x20, 0xA0, 0x20, 255}, 8);
    }
  EXPECT_GT(accent1, 30u) << "three markers and a swatch";
  EXPECT_EQ(accent2, 0u);
}

// Many date categories in a narrow band: every k-th label is drawn, and no
// two drawn labels overlap.
TEST(PdfChart, CategoryLabelsWiderThanTheirBandAreThinned) {
  PDF_REQUIRE_TOOL("pdftotext");
  std::vector<std::string> days;
  std::vector<double> values;
  for (int d = 1; d <= 40; ++d) {
    days.push_back((d < 10 ? "0" : "") + std::to_string(d) + ".01.2002");
    values.push_back(d);
  }
  const auto ws = chart_words(chart(ChartKind::Line, days, {{"S", values, {}}}), "chart-dates.pdf");
  std::vector<Word> shown;
  for (const auto& w : ws)
    if (w.text.ends_with(".01.2002")) shown.push_back(w);
  EXPECT_GE(shown.size(), 5u);
  EXPECT_LT(shown.size(), days.size());
  std::sort(shown.begin(), shown.end(), [](const Word& a, const Word& b) { return a.x0 < b.x0; });
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i].x0, shown[i - 1].x1) << shown[i].text;
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().text, "01.01.2002") << "the first category keeps its label";
}

// Stacked lines stand on the series below them, and a hundred-per-cent stack
// keeps its top series on the plot's top edge, inside the chart's frame.
TEST(PdfChart, StackedLinesStandOnTheSeriesBelow) {
  PDF_REQUIRE_TOOL("mutool");
  TempDir dir;
  const lumivo_model::Rect frame{40, 40, 600, 400};
  struct Rows {
    uint32_t red_top = UINT32_MAX, green_top = UINT32_MAX, green_bottom = 0;
  };
  const auto rows = [&](const Chart& c, const std::string& name) {
    write_file(dir / (name + ".pdf"), export_ok(chart_deck(c, frame)));
    const auto p = mutool_render(dir / (name + ".pdf"), 1, 72, dir / (name + ".png"));
    EXPECT_TRUE(p);
    Rows r;
    if (!p) return r;
    const fs::path keep = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pdf";
    fs::create_directories(keep);
    fs::copy_file(dir / (name + ".png"), keep / (name + ".png"), fs::copy_options::overwrite_existing);
    for (uint32_t y = 0; y < p->height; ++y)
      for (uint32_t x = 0; x < p->width; ++x) {
        if (near(p->at(x, y), {0xE0, 0x20, 0x20, 255}, 8)) r.red_top = std::min(r.red_top, y);
        if (near(p->at(x, y), {0x20, 0xA0, 0x20, 255}, 8)) {
          r.green_top = std::min(r.green_top, y);
          r.green_bottom = std::max(r.green_bottom, y);
        }
      }
    return r;
  };
  auto c = chart(ChartKind::Line, {"a", "b", "c"}, {{"A", {1, 1, 1}, {}}, {"B", {1, 1, 1}, {}}});
  c.stacked = true;
  const Rows stacked = rows(c, "line-stacked");
  ASSERT_LT(stacked.red_top, UINT32_MAX);
  EXPECT_GT(int(stacked.red_top) - int(stacked.green_top), 100) << "B at 2 stands above A at 1";

  c.series = {{"A", {1, 2, 3}, {}}, {"B", {3, 2, 1}, {}}};
  c.look.percent = true;
  const Rows percent = rows(c, "line-percent");
  ASSERT_LT(percent.green_top, UINT32_MAX);
  EXPECT_LT(percent.green_bottom - percent.green_top, 14u) << "B is at 100 % everywhere: a level line";
  EXPECT_GE(percent.green_top, uint32_t(frame.y)) << "inside the chart";
}

TEST(PdfChart, ValuesAtTheEndsOfTheDoubleRangeStillExport) {
  PDF_REQUIRE_TOOL("qpdf");
  const std::vector<double> huge{1e308, -1e308, 1.7e308, 5, NAN, INFINITY};
  for (ChartKind kind : {ChartKind::Column, ChartKind::Bar, ChartKind::Line, ChartKind::Area, ChartKind::Pie,
                         ChartKind::Doughnut, ChartKind::Scatter}) {
    for (bool stacked : {false, true}) {
      Chart c = chart(kind, {"a", "b", "c"}, {{"A", huge, {}}, {"B", huge, {}}, {"C", {1.7e308, 1.7e308}, {}}});
      c.stacked = stacked;
      c.labels = true;
      c.legend = true;
      TempDir dir;
      write_file(dir / "huge.pdf", export_ok(chart_deck(c)));
      std::string report;
      EXPECT_TRUE(qpdf_check(dir / "huge.pdf", &report)) << int(kind) << report;
    }
  }
}

TEST(PdfChart, NumberFormatsOfTheFile) {
  struct Case {
    double v;
    const char* format;
    const char* want;
  };
  for (const Case c : {Case{0.25, "0%", "25%"}, Case{0.125, "0.0%", "12,5%"}, Case{1234567.4, "#,##0", "1.234.567"},
                       Case{-1234.5, "#,##0.00", "-1.234,50"}, Case{2.5, "0", "2"}, Case{3.14159, "0.00", "3,14"},
                       Case{-0.001, "0.0", "0,0"}, Case{1.5, "General", "1,5"}, Case{1.5, "", "1,5"},
                       Case{7, "[=0]0;0", "7"}, Case{7, "0\\ \"n.\"", "7"}}) {
    EXPECT_EQ(lumivo_pdf::format_chart_number(c.v, c.format), c.want) << c.v << " " << c.format;
  }
  EXPECT_EQ(lumivo_pdf::format_chart_number(NAN, "0%"), "");
  EXPECT_EQ(lumivo_pdf::format_chart_number(1e300, "0%"), format_number_de(1e300)) << "too large for the format";
}

// The file's look: text sizes, the legend at the right, a hundred-per-cent
// stack on a percent axis, and a deleted value axis.
TEST(PdfChart, LookOfTheFile) {
  PDF_REQUIRE_TOOL("pdftotext");
  Chart c = chart(ChartKind::Column, {"Nord", "Süd"}, {{"Alpha", {1, 3}, {}}, {"Beta", {3, 1}, {}}});
  c.title = "Umsatz";
  c.legend = true;
  c.stacked = true;
  c.look.percent = true;
  c.look.format = "0%";
  c.look.title.size = 24;
  c.look.axis.size = 14;
  c.look.legend_pos = lumivo_model::LegendPos::Right;
  const auto ws = chart_words(c, "chart-look.pdf");
  const auto find = [&](std::string_view t) {
    for (const auto& w : ws)
      if (w.text == t) return w;
    ADD_FAILURE() << t;
    return Word{};
  };
  for (const char* t : {"0%", "10%", "50%", "100%"}) EXPECT_NE(find(t).text, "") << t;
  EXPECT_EQ(std::count_if(ws.begin(), ws.end(), [](const Word& w) { return w.text.ends_with('%'); }), 11)
      << "a hundred per cent in steps of ten";
  const Word title = find("Umsatz"), tick = find("100%"), nord = find("Nord"), alpha = find("Alpha"), beta = find("Beta");
  EXPECT_NEAR((title.y1 - title.y0) / (nord.y1 - nord.y0), 2.4, 0.15) << "24 pt over the 10 pt categories";
  EXPECT_NEAR((tick.y1 - tick.y0) / (nord.y1 - nord.y0), 1.4, 0.1);
  EXPECT_GT(alpha.x0, find("Süd").x1) << "the legend right of the plot";
  EXPECT_GT(beta.y0, alpha.y1 - 1) << "one entry a row";

  c.look.hide_value_axis = true;
  const auto hidden = chart_words(c);
  EXPECT_EQ(std::count_if(hidden.begin(), hidden.end(), [](const Word& w) { return w.text.ends_with('%'); }), 0);
}

// A wide chart keeps a fiftieth of its width free left and right of its
// axis labels and plot, as LibreOffice lays a diagram out; a narrow one keeps
// at least 6 points.
TEST(PdfChart, WideChartsKeepAFiftiethOfTheirWidthFree) {
  PDF_REQUIRE_TOOL("pdftotext");
  struct Case {
    float width;
    double margin;
  };
  for (const Case k : {Case{600, 12}, Case{200, 6}}) {
    Chart c = chart(ChartKind::Column, {"Nord", "Süd"}, {{"Alpha", {100, 300}, {}}});
    TempDir dir;
    write_file(dir / "c.pdf", export_ok(chart_deck(c, {40, 40, k.width, 400})));
    const auto ws = words(dir / "c.pdf");
    const auto find = [&](std::string_view t) {
      for (const auto& w : ws)
        if (w.text == t) return w;
      ADD_FAILURE() << t;
      return Word{};
    };
    // The widest tick label starts at the margin; the plot ends at the other.
    EXPECT_NEAR(find("300").x0, 40 + k.margin, 0.3) << k.width;
    const Word sued = find("Süd"), three = find("300");
    const double plot_x = three.x1 + 4, plot_right = 40 + k.width - k.margin;
    EXPECT_NEAR((sued.x0 + sued.x1) * 0.5, plot_x + (plot_right - plot_x) * 0.75, 0.3) << k.width;
  }
}

// A tall chart keeps a fiftieth of its height free above and below its plot
// (beyond the 6 points every chart keeps): 450 points tall, 3 points more
// than 300 points tall (which keeps only the 6), at the top and the bottom.
TEST(PdfChart, TallChartsKeepAFiftiethOfTheirHeightFree) {
  PDF_REQUIRE_TOOL("pdftotext");
  std::map<float, std::pair<double, double>> at;  // height: top tick from the top, zero tick from the bottom
  for (float height : {300.0f, 450.0f}) {
    Chart c = chart(ChartKind::Column, {"Nord", "Süd"}, {{"Alpha", {100, 300}, {}}});
    TempDir dir;
    write_file(dir / "c.pdf", export_ok(chart_deck(c, {40, 40, 600, height})));
    double top = 1e9, bottom = 0;
    for (const auto& w : words(dir / "c.pdf")) {
      if (w.text.find_first_not_of("0123456789") != std::string::npos) continue;
      top = std::min(top, w.y0 - 40);
      if (w.text == "0") bottom = 40 + height - w.y1;
    }
    at[height] = {top, bottom};
  }
  EXPECT_NEAR(at[450].first - at[300].first, 3, 0.05);
  EXPECT_NEAR(at[450].second - at[300].second, 3, 0.05);
}

// A legend beside the plot as LibreOffice sets it: one entry a line of text
// (1.2 times its size), the block centred on the chart's height whatever the
// title above, and its widest text ending two thirds of the size before the
// frame's side.
TEST(PdfChart, SideLegendSitsAsLibreOfficeSetsIt) {
  PDF_REQUIRE_TOOL("pdftotext");
  for (const auto pos : {lumivo_model::LegendPos::Right, lumivo_model::LegendPos::Left}) {
    Chart c = chart(ChartKind::Pie, {"Erstes", "Zweites Quartal", "Drittes"}, {{"Umsatz", {3, 2, 1}, {}}});
    c.title = "Umsatz";
    c.legend = true;
    c.look.legend.size = 18;
    c.look.legend_pos = pos;
    const auto ws = chart_words(c, pos == lumivo_model::LegendPos::Right ? "chart-legend-right.pdf" : nullptr);
    const auto find = [&](std::string_view t) {
      for (const auto& w : ws)
        if (w.text == t) return w;
      ADD_FAILURE() << t;
      return Word{};
    };
    const Word first = find("Erstes"), wide = find("Quartal"), middle = find("Zweites"), last = find("Drittes");
    EXPECT_NEAR(middle.y0 - first.y0, 21.6, 0.05);
    EXPECT_NEAR(last.y0 - middle.y0, 21.6, 0.05);
    // The frame spans 40 .. 440 points; the middle line's box sits on 240.
    EXPECT_NEAR((middle.y0 + middle.y1) * 0.5, 240, 2.5);
    if (pos == lumivo_model::LegendPos::Right)
      EXPECT_NEAR(wide.x1, 640 - 0.65 * 18, 0.5) << "the frame ends at 640";
    else
      EXPECT_NEAR(first.x0, 40 + 0.65 * 18 + 0.82 * 18, 0.5) << "the frame starts at 40";
  }
}

}  // namespace
