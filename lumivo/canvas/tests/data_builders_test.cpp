#include "lumivo/canvas/data_builders.hpp"

#include <gtest/gtest.h>

#include "lumivo/model/templates.hpp"

namespace lumivo_canvas {
namespace {

namespace lm = lumivo_model;

lm::Theme theme() { return lm::theme_from_template(lm::theme_templates()[0]); }

TEST(CanvasDataBuilders, NewRowsAreBanded) {
  lm::RunStyle head, body;
  head.bold = true;
  const auto rows = new_table_rows(0, 4, 3, head, body);
  ASSERT_EQ(rows.size(), 4u);
  const float tints[] = {0.0f, 0.85f, 0.93f, 0.85f};
  for (std::size_t r = 0; r < 4; ++r) {
    EXPECT_FLOAT_EQ(rows[r].height, 34);
    ASSERT_EQ(rows[r].cells.size(), 3u);
    const lm::Cell& c = rows[r].cells[0];
    EXPECT_EQ(c.fill, lm::Fill::solid(lm::Color::theme(lm::Slot::Accent1, tints[r], 255))) << "row " << r;
    EXPECT_EQ(c.row_span, 1);
    EXPECT_EQ(c.text.plain_text(), "");
    EXPECT_EQ(c.text.style_at(0).bold, r == 0 ? std::optional(true) : std::nullopt);
  }
  EXPECT_EQ(new_table_rows(2, 3, 1, head, body)[0].cells[0].fill,
            lm::Fill::solid(lm::Color::theme(lm::Slot::Accent1, 0.93f, 255)))
      << "the tint follows the row index, not the position in the result";
}

TEST(CanvasDataBuilders, RowsFromTexts) {
  const auto rows = table_rows_from_texts({{"Jahr", "Umsatz", "2024", "zu viel"}, {"2023"}}, 3, {}, {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells.size(), 3u);
  EXPECT_EQ(rows[0].cells[2].text.plain_text(), "2024");
  EXPECT_EQ(rows[1].cells[1].text.plain_text(), "");
  EXPECT_EQ(table_row_texts(rows), (std::vector<std::string>{"Jahr | Umsatz | 2024", "2023 |  | "}));
}

TEST(CanvasDataBuilders, JsonRowsAndSeries) {
  using J = platform::json::Value;
  const std::vector<J> rows = {J::parse(R"(["A", 1, true, null, 2.5])"), J("nur Text"), J::parse("{}")};
  const auto texts = json_rows_to_texts(rows);
  EXPECT_EQ(texts[0], (std::vector<std::string>{"A", "1", "true", "null", "2.5"}));
  EXPECT_TRUE(texts[1].empty());
  EXPECT_TRUE(texts[2].empty());

  const std::vector<J> series = {J::parse(R"({"values": [1, "2", 3.5, -4]})"),
                                 J::parse(R"({"name": "Umsatz", "values": 7})"), J::parse(R"({"name": 5})"), J(3)};
  const auto out = json_to_series(series);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].name, "Reihe 1");
  EXPECT_EQ(out[0].values, (std::vector<double>{1, 3.5, -4}));
  EXPECT_EQ(out[1].name, "Umsatz");
  EXPECT_TRUE(out[1].values.empty());
  EXPECT_EQ(out[2].name, "Reihe 3");
  EXPECT_EQ(out[3].name, "Reihe 4");
  EXPECT_FALSE(out[0].color);
}

TEST(CanvasDataBuilders, CopiedRowKeepsTheFirstCharactersFormat) {
  lm::RunStyle bold, plain;
  bold.bold = true;
  lm::Cell c;
  c.text = lm::TextBody::from_plain_text("Fett\nZweiter Absatz", bold);
  c.text.paras[1].runs[0].style = plain;
  c.text.paras[1].end = plain;
  c.fill = lm::Fill::solid(lm::Color::rgb(1, 2, 3));
  c.row_span = 2;
  const auto out = copy_row_cells_emptied({c});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text.paras.size(), 1u);
  EXPECT_EQ(out[0].text.plain_text(), "");
  EXPECT_EQ(out[0].text.style_at(0).bold, true) << "typing goes on in bold";
  EXPECT_EQ(out[0].fill, c.fill);
  EXPECT_EQ(out[0].row_span, 1);
}

TEST(CanvasDataBuilders, LegendColours) {
  const lm::Theme t = theme();
  std::vector<lm::Series> series(8);
  series[1].color = lm::Color::rgb(10, 20, 30, 255);
  const auto entries = legend_entries_for_series(series, t, 1);
  const auto accent1 = t.colors[4];
  EXPECT_EQ(entries[0].color, (Premul{accent1[0], accent1[1], accent1[2], 255}));
  EXPECT_EQ(entries[1].color, (Premul{10, 20, 30, 255}));
  const auto dark = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.7f)); };
  EXPECT_EQ(entries[6].color, (Premul{dark(accent1[0]), dark(accent1[1]), dark(accent1[2]), 255}))
      << "the seventh series: Accent1 darkened by 30 %";
  const auto slices = legend_entries_for_categories({"a", "b", "c", "d", "e", "f", "g"}, t, 1);
  EXPECT_EQ(slices[6].color, entries[6].color);
  const auto half = legend_entries_for_categories({"a"}, t, 0.5f);
  EXPECT_EQ(half[0].color, (Premul{static_cast<std::uint8_t>(accent1[0] * 0.5f + 0.5f),
                                   static_cast<std::uint8_t>(accent1[1] * 0.5f + 0.5f),
                                   static_cast<std::uint8_t>(accent1[2] * 0.5f + 0.5f), 128}));
  EXPECT_EQ(slices[2].text, "c");
}

}  // namespace
}  // namespace lumivo_canvas
