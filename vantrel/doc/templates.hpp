#pragma once
// The built-in start documents: 0 blank, 1 business letter (laid out after
// DIN 5008), 2 report, 3 meeting minutes. Their texts go through the word
// processor's translation function.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// An English interface text → the text in the interface language.
using Translate = std::function<std::string(std::string_view)>;

// "05.03.2027": the day of `now` in the computer's local time zone; a clock
// before 1970 counts as 1970-01-01 00:00 UTC.
std::string template_date_text(std::chrono::system_clock::time_point now);

// Builds template `number` (any number other than 1, 2, 3 is the blank
// document) with the default font family, size and author. `tr` translates
// the texts; without it they stay English.
Document build_template(std::uint64_t number, std::string_view font, float size, std::string_view author,
                        const Translate& tr = {},
                        std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace vantrel_doc
