#pragma once
// The objects a sheet carries besides its cells: tables, charts and text
// boxes. Lengths and positions are finite 32-bit floats in the sheet's length
// unit (1/96 inch). An object is identified by its index in its list.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tabrix/kern/base/address.hpp"

namespace tabrix_kern {

// x, y or width, height.
using FloatPair = std::pair<float, float>;

// An element of a file kept as read, to be written back as it was: its
// local name, attributes and child elements.
struct KeptElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::vector<KeptElement> children;
  std::string text;
  friend bool operator==(const KeptElement&, const KeptElement&) = default;
};

struct Table {
  std::string name;
  Area area;                       // heading and totals rows included
  std::uint32_t header_rows = 0;
  std::uint32_t header_cols = 0;
  std::uint32_t footer_rows = 0;
  std::uint8_t style = 0;          // index into the program's table styles
  bool banded = false;
  bool title = false;
  std::optional<FloatPair> at;     // free position for the canvas view
  // The file's table has filter buttons in its heading (the program shows
  // none); kept for the save.
  bool filter_buttons = false;
  // How the table's filter last sorted it, as its file said; written back
  // inside those buttons.
  std::optional<KeptElement> sort_state;
  friend bool operator==(const Table&, const Table&) = default;
};

enum class ChartKind : std::uint8_t {
  Column = 0,
  StackedColumn = 1,
  Bar = 2,
  Line = 3,
  Area = 4,
  Pie = 5,
  Donut = 6,
  Scatter = 7,
};
inline constexpr std::uint8_t kChartKindCount = 8;

struct Chart {
  ChartKind kind = ChartKind::Column;
  Area data;
  std::string title;               // empty for none
  bool legend = false;
  bool by_rows = false;            // series run along rows
  Pos anchor;                      // top-left cell of the chart
  std::optional<FloatPair> at;
  FloatPair size{0.0f, 0.0f};      // width, height
  friend bool operator==(const Chart&, const Chart&) = default;
};

struct TextBox {
  std::string text;
  FloatPair at{0.0f, 0.0f};
  float width = 0.0f;
  float size = 0.0f;               // font size
  bool bold = false;
  friend bool operator==(const TextBox&, const TextBox&) = default;
};

}  // namespace tabrix_kern
