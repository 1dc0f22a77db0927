#pragma once
// Dates and times the user types (the send-later field, the out-of-office
// period) and their shown form, in the computer's local time zone.

#include <optional>
#include <string>
#include <string_view>

#include "orbisk/app/lang.hpp"
#include "orbisk/engine/model.hpp"

namespace orbisk_app {

// The instant of a typed local date and time: "24.12.2026 18:30",
// "24.12.26 18:30" (00-69 → 20xx, 70-99 → 19xx) or "2026-12-24 18:30"; one or
// two digits for day, month, hours and minutes; surrounding white space is
// ignored. None for anything else, a date that does not exist, a time of day
// out of range, or a year before 2000. A local time skipped by a change to
// daylight-saving time moves one hour on.
std::optional<orbisk_engine::TimeMs> parse_date_time_input(std::string_view text);

// "16.12.2026 09:05" in local time, in English "2026-12-16 09:05": forms
// parse_date_time_input reads.
std::string date_time_input_text(orbisk_engine::TimeMs ms, Lang lang);

}  // namespace orbisk_app
