#pragma once
// The rules behind the cell pop-ups, apart from drawing: the values a list
// validation offers (whether a typed text passes is the editor's
// validation_allows_value, which the commit runs), what opening a link
// does, and the checklist of the autofilter pop-up with what its OK writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tabrix/grid/cells.hpp"

namespace tabrix_grid {

// Most values a list pop-up offers; a source over whole columns must not
// build a million buttons.
inline constexpr std::size_t kMaxListValues = 10000;

// The first list validation of the sheet whose area holds the cell.
const tabrix_kern::ListValidation* validation_at(const tabrix_kern::Sheet& sheet, std::uint32_t row,
                                                 std::uint32_t col);

// The allowed values of a cell of `cells.sheet` (the active sheet): the
// validation's items, or the non-empty display texts of its source range,
// row by row. Empty without a validation.
std::vector<std::string> validation_list_values(const SheetCells& cells, std::uint32_t row, std::uint32_t col);

// What a Ctrl-click on a link does.
struct InternalLink {
  std::optional<std::string> sheet;  // quotes removed; may name no sheet
  std::optional<tabrix_kern::Pos> cell;  // none when the reference does not read
};
struct WebLink {
  std::string address;  // handed to platform::open_web_address
};
struct RefusedLink {};
using LinkAction = std::variant<InternalLink, WebLink, RefusedLink>;

// "#Sheet!B3" (or "#B3") moves inside the workbook; an address with a
// scheme or "mailto:" opens as it is, but only http, https and mailto;
// a bare host gets "https://" in front. Paths, file:// and other schemes
// are refused: a workbook from elsewhere must not open local files.
LinkAction link_action(std::string_view target);

// One value of the filter pop-up's checklist; checked = shown.
struct FilterEntry {
  std::string text;
  bool checked = true;
  friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// The checklist of a column: each distinct value, unchecked when the
// column's condition hides it.
std::vector<FilterEntry> filter_entries(const std::vector<std::string>& column_values,
                                        const std::optional<tabrix_kern::AutoFilter>& filter, std::uint32_t column);
// The hidden values OK writes for the column: the unchecked entries in list
// order (empty: the column's condition is removed).
std::vector<std::string> hidden_values(const std::vector<FilterEntry>& entries);
// "(Alle auswählen)" shows checked when every entry is (also when none).
bool all_checked(const std::vector<FilterEntry>& entries);
// Whether the column's filter button shows as in use.
bool filter_in_use(const tabrix_kern::AutoFilter& filter, std::uint32_t column);

}  // namespace tabrix_grid
