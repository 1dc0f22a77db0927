#pragma once
// Paragraph properties a Word file states that the model holds in fields
// of its own: written back as read while the paragraph keeps the values it
// was read with, even where saving would leave them to the style.

#include <optional>
#include <string>
#include <string_view>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc::docx {

// A cell paragraph's spacing that its table's style gave it, in part or
// whole: the spacing the file stated (if any), the rest left to that
// style, while the paragraph keeps it and its own style.
inline constexpr std::string_view kSpacingFromTable = "spacingFromTable";

// The paragraph's values a property of this name stands for; none for a
// name the model holds no field for.
std::optional<std::string> stated_values(std::string_view name, const Paragraph& para);
// An entry of Paragraph::stated: the values and the markup as read.
std::string stated_entry(const std::string& values, const std::string& markup);
// The markup of an entry, when the paragraph still has the values.
std::optional<std::string> stated_markup(std::string_view name, const std::string& entry, const Paragraph& para);

}  // namespace vantrel_doc::docx
