/*
 * Turns an instant into local calendar parts, steps over days on the calendar date, and converts
 * back to milliseconds last, so a day of 23 or 25 hours doesn't shift the morning or midnight
 * times. A conversion that fails drops the entry or gives an empty optional; the clock text falls
 * back to "00:00".
 */
#include "orbisk/ui/snooze.hpp"

#include <cstdio>

#include "orbisk/ui/text.hpp"

namespace orbisk_ui {

namespace oe = orbisk_engine;

namespace {

constexpr TimeMs kHour = 3'600'000;

std::string_view monday_short(Lang lang) {
  switch (lang) {
    case Lang::De: return "Mo";
    case Lang::En: return "Mon";
    case Lang::Tr: return "Pzt";
    case Lang::Pl: return "Pn";
  }
  return "Mon";
}

// 08:00 local on the day `days` after `today`; when that time cannot be
// placed, the day's start plus eight hours.
std::optional<TimeMs> morning(const oe::LocalDate& today, int days) {
  const oe::LocalDate d = orbisk_app::add_days(today, days);
  if (auto t = oe::local_to_ms(oe::LocalDateTime{d.year, d.month, d.day, 8, 0, 0, 0})) return t;
  if (auto start = oe::local_date_to_ms(d)) return *start + 8 * kHour;
  return std::nullopt;
}

}  // namespace

std::string local_clock_text(TimeMs ms) {
  auto t = oe::local_datetime_from_ms(ms);
  if (!t) return "00:00";
  char buf[8];
  // The remainders hold both numbers to two digits, so the text and its terminator take 6 of the 8
  // bytes.
  std::snprintf(buf, sizeof buf, "%02u:%02u", t->hour % 24, t->minute % 60);
  return buf;
}

std::optional<TimeMs> local_midnight_after(TimeMs now_ms, int days) {
  auto now = oe::local_datetime_from_ms(now_ms);
  if (!now) return std::nullopt;
  return oe::local_date_to_ms(orbisk_app::add_days(now->date(), days));
}

std::vector<SnoozeChoice> snooze_menu(Lang lang, TimeMs now_ms) {
  std::vector<SnoozeChoice> out;
  auto now = oe::local_datetime_from_ms(now_ms);
  if (!now) return out;
  const oe::LocalDate today = now->date();
  // Starting before 15:00 keeps the choice on the same day: 14:59 gives 17:59.
  if (now->hour < 15) {
    const TimeMs later = now_ms + 3 * kHour;
    out.push_back({std::string(lang.text("Später heute", "Later today")) + " (" + local_clock_text(later) + ")", later});
  }
  if (auto t = morning(today, 1)) out.push_back({std::string(lang.text("Morgen", "Tomorrow")) + " (08:00)", *t});
  // Monday counts as 0, so Monday gives 7 days; Sunday (6) gives 1, the same instant as tomorrow's
  // entry.
  const int w = int(weekday_of(today));
  if (auto t = morning(today, 7 - w))
    out.push_back({std::string(lang.text("Nächste Woche", "Next week")) + " (" + std::string(monday_short(lang)) +
                       " 08:00)",
                   *t});
  return out;
}

}  // namespace orbisk_ui
