#pragma once
// Small pure list operations the mail screens use to pick, filter or
// generate what they show, and the card frame of the toast stack.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "orbisk/engine/model.hpp"
#include "orbisk/engine/recur.hpp"
#include "shared/gui/types.hpp"

namespace gui {
class Frame;
}

namespace orbisk_app {

using orbisk_engine::TimeMs;

// Copies of the summaries whose id is in `ids`, in thread-list order.
std::vector<orbisk_engine::ThreadSummary> selected_summaries(const std::vector<orbisk_engine::ThreadSummary>& threads,
                                                             const std::vector<std::string>& ids);

// The persons of `first` then `second` whose address is in neither
// leave-out list, each address once (ASCII letter case ignored).
std::vector<orbisk_engine::Person> reply_all_recipients(const std::vector<orbisk_engine::Person>& first,
                                                        const std::vector<orbisk_engine::Person>& second,
                                                        const std::vector<std::string>& leave_out,
                                                        const std::vector<std::string>& leave_out_too);

// The rules with at least one condition and one action, and those kept
// whole as the service sent them.
std::vector<orbisk_engine::Rule> complete_rules(const std::vector<orbisk_engine::Rule>& rules);

// The first event due for a reminder at `now` that was not reminded yet (its
// (id, start) pair is then added to `reminded`): not cancelled, not
// declined, in one of the user's own calendars, with a reminder, and now in
// [start - reminder, start + 5 minutes).
std::optional<orbisk_engine::CalendarEvent> due_reminder(const std::vector<orbisk_engine::CalendarEvent>& events,
                                                         const std::vector<orbisk_engine::MailCalendar>& calendars,
                                                         TimeMs now, std::set<std::pair<std::string, TimeMs>>& reminded);

// Local midnight of base + offset days, for each offset from `first` to `last`.
std::vector<TimeMs> day_starts(const orbisk_engine::LocalDate& base, std::int64_t first, std::int64_t last);

// Points on an arc of n segments, steps `first` to `last` inclusive.
std::vector<gui::Vec2> arc_points(gui::Vec2 centre, float radius, float start_deg, float end_deg, int n, int first,
                                  int last);

// Removal by key: every matching entry goes, the rest keep their order.
void remove_favorite_folder(std::vector<std::pair<std::string, std::string>>& favorites,
                            const std::pair<std::string, std::string>& folder);
void remove_text_from_list(std::vector<std::string>& list, const std::string& text);
void remove_from_string_list(std::vector<std::string>& list, const std::string& text);
void remove_event_by_id(std::vector<orbisk_engine::CalendarEvent>& events, const std::string& id);

// The card of one toast or held send: a rounded fill (#152641, #A2442C for
// errors) with a soft shadow, margins 16 x 11, and the content drawn inside.
void toast_card(gui::Frame& frame, bool error, std::function<void(const gui::Rect& inner)> content);

}  // namespace orbisk_app
