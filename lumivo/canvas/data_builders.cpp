#include "lumivo/canvas/data_builders.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

lm::Cell new_cell(std::size_t r, std::string_view text, const lm::RunStyle& first_row, const lm::RunStyle& body) {
  lm::Cell cell;
  cell.text = lm::TextBody::from_plain_text(text, r == 0 ? first_row : body);
  const float tint = r == 0 ? 0.0f : r % 2 == 1 ? 0.85f : 0.93f;
  cell.fill = lm::Fill::solid(lm::Color::theme(lm::Slot::Accent1, tint, 255));
  cell.row_span = 1;
  cell.col_span = 1;
  return cell;
}

lm::Slot accent(std::size_t i) { return static_cast<lm::Slot>(static_cast<int>(lm::Slot::Accent1) + int(i % 6)); }

}  // namespace

std::vector<lm::Row> new_table_rows(std::size_t first, std::size_t end, std::size_t columns,
                                    const lm::RunStyle& first_row, const lm::RunStyle& body) {
  std::vector<lm::Row> out;
  for (std::size_t r = first; r < end; ++r) {
    lm::Row row;
    row.height = kNewRowHeight;
    for (std::size_t c = 0; c < columns; ++c) row.cells.push_back(new_cell(r, "", first_row, body));
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<lm::Row> table_rows_from_texts(const std::vector<std::vector<std::string>>& texts, std::size_t columns,
                                           const lm::RunStyle& first_row, const lm::RunStyle& body) {
  std::vector<lm::Row> out;
  for (std::size_t r = 0; r < texts.size(); ++r) {
    lm::Row row;
    row.height = kNewRowHeight;
    for (std::size_t c = 0; c < columns; ++c)
      row.cells.push_back(new_cell(r, c < texts[r].size() ? std::string_view(texts[r][c]) : "", first_row, body));
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<std::vector<std::string>> json_rows_to_texts(std::span<const platform::json::Value> rows) {
  std::vector<std::vector<std::string>> out;
  for (const platform::json::Value& row : rows) {
    std::vector<std::string> texts;
    if (row.is_array()) {
      for (const platform::json::Value& v : row)
        texts.push_back(v.is_string() ? v.get<std::string>()
                                      : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    out.push_back(std::move(texts));
  }
  return out;
}

std::vector<lm::Series> json_to_series(std::span<const platform::json::Value> elements) {
  std::vector<lm::Series> out;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const platform::json::Value& e = elements[i];
    lm::Series s;
    const auto name = e.is_object() ? e.find("name") : e.end();
    s.name = e.is_object() && name != e.end() && name->is_string() ? name->get<std::string>()
                                                                    : "Reihe " + std::to_string(i + 1);
    if (e.is_object()) {
      if (auto values = e.find("values"); values != e.end() && values->is_array())
        for (const platform::json::Value& v : *values)
          if (v.is_number()) s.values.push_back(v.get<double>());
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<lm::Cell> copy_row_cells_emptied(const std::vector<lm::Cell>& cells) {
  std::vector<lm::Cell> out;
  out.reserve(cells.size());
  for (const lm::Cell& c : cells) {
    lm::Cell copy = c;
    const lm::RunStyle style = copy.text.style_at(0);
    copy.text.replace_range(0, copy.text.char_len(), "", style);
    // What is typed next takes the first character's format.
    if (!copy.text.paras.empty()) copy.text.paras.front().end = style;
    copy.row_span = 1;
    copy.col_span = 1;
    out.push_back(std::move(copy));
  }
  return out;
}

Premul series_color(const lm::Series& series, std::size_t i, const lm::Theme& theme, float opacity) {
  const lm::Color c = series.color ? *series.color : lm::Color::theme(accent(i), i < 6 ? 0.0f : -0.3f, 255);
  return vertex_color(c, theme, opacity);
}

Premul category_color(std::size_t i, const lm::Theme& theme, float opacity) {
  const auto& rgb = theme.colors[static_cast<std::size_t>(accent(i))];
  const auto channel = [&](std::uint8_t v) {
    float c = v;
    if (i >= 6) c = std::clamp(std::round(c * 0.7f), 0.0f, 255.0f);
    return static_cast<std::uint8_t>(std::clamp(c * opacity + 0.5f, 0.0f, 255.0f));
  };
  const auto alpha = static_cast<std::uint8_t>(std::clamp(255.0f * opacity + 0.5f, 0.0f, 255.0f));
  return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), alpha};
}

std::vector<LegendEntry> legend_entries_for_series(const std::vector<lm::Series>& series, const lm::Theme& theme,
                                                   float opacity) {
  std::vector<LegendEntry> out;
  for (std::size_t i = 0; i < series.size(); ++i)
    out.push_back({series[i].name, series_color(series[i], i, theme, opacity)});
  return out;
}

std::vector<LegendEntry> legend_entries_for_categories(const std::vector<std::string>& categories,
                                                       const lm::Theme& theme, float opacity) {
  std::vector<LegendEntry> out;
  for (std::size_t i = 0; i < categories.size(); ++i) out.push_back({categories[i], category_color(i, theme, opacity)});
  return out;
}

std::vector<std::string> table_row_texts(const std::vector<lm::Row>& rows) {
  std::vector<std::string> out;
  for (const lm::Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      if (c > 0) line += " | ";
      line += row.cells[c].text.plain_text();
    }
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace lumivo_canvas
