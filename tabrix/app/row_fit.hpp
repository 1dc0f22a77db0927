#pragma once
// Row-height fitting: SheetApp::fit_row_heights (declared in sheet_app.hpp)
// makes rows tall enough for wrapped and multi-line texts once per change of
// the document, its results or the active sheet. It writes the current
// sheet directly (no undo step, not a change to save) and only rows it
// fitted itself; heights the user set stay.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_app {

// Sheets with more cells than this are not fitted at all.
inline constexpr std::size_t kMaxFittedCells = 200'000;
// Rows up to this height keep the default.
inline constexpr float kFitThreshold = 22.0f;

// The height of a text laid out in a font of `points` (bold, italic) within
// `wrap_width` (infinite: lines break only at "\n").
using TextHeight = std::function<float(std::string_view text, float points, bool bold, bool italic, float wrap_width)>;

// The fitting on one sheet with a given measure; what fit_row_heights runs.
void fit_sheet_row_heights(tabrix_kern::Sheet& sheet, const tabrix_kern::Workbook& workbook, std::size_t sheet_index,
                           const tabrix_kern::ComputedValues& computed, const TextHeight& measure);

}  // namespace tabrix_app
