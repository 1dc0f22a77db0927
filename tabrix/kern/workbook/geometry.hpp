#pragma once
// Row and column indexes to positions on the sheet and back, in the sheet's
// length unit (1/96 inch, 32-bit floats), and the page maps of the PDF export.
//
// The free functions follow the defining arithmetic literally and visit only
// the special entries (own sizes and hidden ones). The Sheet methods give the
// same results through a prefix-sum index cached per version of the sheet's
// size maps, so a sheet where every row has its own height stays fast.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Where entry i starts: the sum of the sizes of entries 0 to i - 1.
float axis_offset(const SizeMap& sizes, const IndexSet& hidden, float default_size, std::uint32_t index);
// The entry whose span contains p; a position on a boundary belongs to the
// following entry, a negative one gives 0. Saturates at 4,294,967,295.
std::uint32_t axis_index_at(const SizeMap& sizes, const IndexSet& hidden, float default_size, float position);

// Row (or column) index to (start, size) on the page.
using PageAxisMap = std::map<std::uint32_t, std::pair<float, float>>;

// Lays the indexes out in the given order from `running_offset` on, scaled;
// the offset keeps its final value so consecutive calls continue. Of an index
// given twice the last placement is kept.
PageAxisMap page_row_offsets(const Sheet& sheet, const std::vector<std::uint32_t>& rows, float& running_offset,
                             float scale);
PageAxisMap page_column_offsets(const Sheet& sheet, const std::vector<std::uint32_t>& cols, float& running_offset,
                                float scale);

}  // namespace tabrix_kern
