#pragma once
// A chart shape as a chart part (c:chartSpace with a small embedded-sheet
// vocabulary and value caches) and the p:graphicFrame that refers to it.
// Pie, doughnut and scatter charts also carry the program's own chart-data
// extension, because the standard elements written for them do not hold
// every category and series; the chart reader prefers it when present.

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PartWriter;

inline constexpr std::string_view kChartExtensionUri = "{9C7E1F2A-41B6-4D0E-8A35-6F2B7D90C1E4}";
inline constexpr std::string_view kChartExtensionNs = "urn:morvane:lumivo";

// The chart part's text (declaration included) at the writer's opacity.
// Its texts take the theme colour `text_slot`; `area_props` is the chart
// area's c:spPr, if any.
std::string pptx_chart_part_xml(const lumivo_model::Chart& chart, float opacity,
                                lumivo_model::Slot text_slot = lumivo_model::Slot::Dk1,
                                std::string_view area_props = {});
// Registers chart part n = ++chart_count and appends the graphic frame.
void write_pptx_chart(PartWriter& w, std::string& out, const lumivo_model::Shape& shape,
                      const lumivo_model::Chart& chart, uint32_t id);
// The spreadsheet letters of a 1-based column: 1 "A", 26 "Z", 27 "AA".
std::string column_letters(uint64_t column);

}  // namespace lumivo_pptx
