#pragma once
// Chart parts (c:chartSpace) into the model's small Chart: the first plot,
// its series and value caches, and for pie, doughnut and scatter charts the
// program's own chart-data extension when the caches still agree with it.

#include <optional>
#include <string>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/read/color.hpp"

namespace lumivo_pptx {

// Most points a cache may list.
inline constexpr size_t kMaxChartPoints = 10000;

std::optional<lumivo_model::Chart> read_pptx_chart(XmlElement chart_space, const ColorContext& colors);

// The point texts of a data source (c:tx, c:cat, c:val, c:xVal, c:yVal).
std::vector<std::string> read_chart_cache(XmlElement source);
std::vector<std::string> extension_categories(XmlElement talvo_chart);
std::vector<lumivo_model::Series> read_extension_series(XmlElement talvo_chart, const ColorContext& colors);
bool values_match(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace lumivo_pptx
