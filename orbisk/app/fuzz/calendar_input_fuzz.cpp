// Typed dates and times of the event editor: any text parses to a real date
// in 1990..2199 and a time of day, or to nothing; the check of five field
// texts never lets an end before the start through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orbisk/app/calendar_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // Five fields separated by line feeds: start date, start time, end time,
  // end date, series end; a leading '*' makes the event all-day.
  std::string fields[5];
  std::size_t field = 0;
  for (char c : all) {
    if (c == '\n' && field < 4) {
      ++field;
      continue;
    }
    fields[field] += c;
  }
  for (const auto& f : fields) {
    if (auto d = orbisk_app::parse_date_text(f); d && (d->year < 1990 || d->year > 2199 || d->month < 1 ||
                                                       d->month > 12 || d->day < 1 || d->day > 31))
      std::abort();
    if (auto t = orbisk_app::parse_time_text(f); t && (t->hour > 23 || t->minute > 59)) std::abort();
  }
  orbisk_app::EventEditorState ed;
  ed.event.all_day = !fields[0].empty() && fields[0][0] == '*';
  ed.start_date_text = ed.event.all_day ? fields[0].substr(1) : fields[0];
  ed.start_time_text = fields[1];
  ed.end_time_text = fields[2];
  ed.end_date_text = fields[3];
  ed.series_end_text = fields[4];
  ed.event.recurrence = orbisk_engine::Recurrence{};
  if (!orbisk_app::check_event_times(ed) && ed.event.end < ed.event.start) std::abort();
  orbisk_app::correct_end_date(ed);
  return 0;
}
