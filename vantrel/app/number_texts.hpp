#pragma once
// Number texts of the interface language (grouped digits, counted nouns,
// decimal commas) and the names of the Word features a document lost when
// it was read or that its pages do not draw.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/doc/model.hpp"
#include "vantrel/ui/counts.hpp"

namespace vantrel_app {

using vantrel_ui::count_label;
using vantrel_ui::group_digits;
using vantrel_ui::localize_decimal;

// One translated text per warning, with its count where it is shown.
std::vector<std::string> import_warning_features(std::span<const vantrel_doc::ImportNote> notes);
// The same for what the pages do not draw as the file does (Document::undrawn).
std::vector<std::string> undrawn_features(std::span<const vantrel_doc::ImportNote> notes);

}  // namespace vantrel_app
