#pragma once
// Edits of a workbook's list of sheets: add, rename, delete, duplicate, move.
// Rename and delete keep every formula pointing at the right sheet.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

inline constexpr std::size_t kMaxSheetNameLength = 31;  // characters

// A new default-named sheet at min(position, count); returns its index.
std::size_t add_sheet(Workbook& workbook, std::size_t position);

// Trims the name; refuses a bad name (1 to 31 characters without [ ] : * ? / \)
// or one another sheet has, with the message in the kernel language, and
// leaves the workbook unchanged then. Formulas and validation sources that
// name the sheet follow the new name.
std::expected<void, std::string> rename_sheet(Workbook& workbook, std::size_t index, std::string_view new_name);

// False (nothing changes) for the last sheet or an index past the end.
// References to the removed sheet become #REF!.
bool delete_sheet(Workbook& workbook, std::size_t index);

// Copies the sheet right after itself, named "Name (2)", "Name (3)", ...
// within 31 characters, its tables renamed to free default names. Returns
// the copy's index. Formulas of the copy are not rewritten.
std::size_t duplicate_sheet(Workbook& workbook, std::size_t index);

// Moves the sheet so it ends up at `to`; nothing when either index is out of
// range or both are equal.
void move_sheet(Workbook& workbook, std::size_t from, std::size_t to);

// Whether a (trimmed) text is acceptable as a sheet name, uniqueness aside.
bool valid_sheet_name(std::string_view name);

}  // namespace tabrix_kern
