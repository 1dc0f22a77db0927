#pragma once
// The mail interface's text formatters: folder names, byte sizes, initials,
// language names, and times, dates and date ranges. Nothing here fails: every input
// gives a text. Times are Unix milliseconds; local times come from the
// engine's time-zone helpers (the TZ variable, else the system's zone).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "orbisk/app/lang.hpp"
#include "orbisk/engine/model.hpp"
#include "orbisk/engine/recur.hpp"

namespace orbisk_ui {

// The interface language and the choice of texts (Lang::text, text_with,
// text_by_key, count_text, transport_error_text, parse_lang_tag) live with
// the controller; the formatters here take the same language.
using orbisk_app::Lang;

// ---- names and numbers

// A folder's name by its role ("Posteingang", "Inbox", ...); other folders
// keep their own name.
std::string folder_display_name(Lang lang, const orbisk_engine::Folder& folder);
// "512 B", "2 KB", "1,5 MB" ("1.5 MB" in English), "2,0 GB" (the controller's
// toasts use it too).
using orbisk_app::format_byte_size;
// One or two upper-case initials from the name (else from the address before
// "@", with "-", "." and "_" as spaces), or "?".
std::string avatar_initials(std::string_view name, std::string_view address);

// The languages with their own names, in selector order.
std::span<const std::pair<Lang, std::string_view>> language_options();

// ---- months and weekdays

// Month 1..12 (clamped); the long name is the Polish nominative.
std::string_view month_name(Lang lang, std::uint32_t month);
std::string_view month_short_name(Lang lang, std::uint32_t month);
// Weekday 0 Monday .. 6 Sunday (clamped).
std::string_view weekday_name(Lang lang, std::uint32_t weekday);
std::string_view weekday_short_name(Lang lang, std::uint32_t weekday);
// The weekday of a date, Monday 0.
std::uint32_t weekday_of(const orbisk_engine::LocalDate& date);

// ---- times and dates

// "14:05".
std::string time_text(orbisk_engine::TimeMs ms);
// "5 Jan 2026" in English, "05.01.2026" otherwise.
std::string day_month_year_text(Lang lang, orbisk_engine::TimeMs ms);
// "Mo, 05.01.2026, 14:05".
std::string short_date_text(Lang lang, orbisk_engine::TimeMs ms);
// "Montag, 5. Januar 2026", "5 Ocak 2026 Pazartesi", ...
std::string long_date_text(Lang lang, const orbisk_engine::LocalDate& date);
// A message's time in list rows: today the time, the six days before the
// weekday and time, this year day and month, else the full date.
std::string list_date_text(Lang lang, orbisk_engine::TimeMs ms, orbisk_engine::TimeMs now);
// The heading of a group of list rows: "Today", "Yesterday", "This week",
// "Last week", "This month", "Older". Day boundaries are real local
// midnights, so weeks across a change of daylight-saving time group right.
// The local midnights the groups start at are worked out once for many times.
struct DayBounds {
  orbisk_engine::TimeMs today = 0, yesterday = 0, week = 0, last_week = 0, month = 0;
};
DayBounds day_bounds(orbisk_engine::TimeMs now);
std::string_view day_group_label(Lang lang, orbisk_engine::TimeMs ms, const DayBounds& bounds);
// "5. – 11. Januar 2026", "29 grudnia - 4 stycznia 2026", ...
std::string date_range_text(Lang lang, const orbisk_engine::LocalDate& first, const orbisk_engine::LocalDate& last);
// "{} – {}" (en dash) in German and English, "{} - {}" otherwise.
std::string range_text(Lang lang, std::string_view from, std::string_view to);

}  // namespace orbisk_ui
