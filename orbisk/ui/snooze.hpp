#pragma once
// The quick times of the near future a user picks from: the snooze choices
// (later today, tomorrow morning, next Monday morning), shared by the
// conversation menus and the compose window's send-later choices, and the
// due days of the follow-up menu. Morning and midnight are local wall-clock
// times: across a change of daylight-saving time they stay at 08:00 and
// 00:00 of their day.

#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"

namespace orbisk_ui {

using orbisk_app::Lang;
using orbisk_engine::TimeMs;

struct SnoozeChoice {
  std::string label;  // "Später heute (17:42)", "Morgen (08:00)", ...
  TimeMs time = 0;
};

// In display order: later today (before 15:00 only: now + 3 h), tomorrow
// 08:00, next Monday 08:00 (a week on when today is Monday).
std::vector<SnoozeChoice> snooze_menu(Lang lang, TimeMs now_ms);
inline std::vector<SnoozeChoice> snooze_menu(const orbisk_app::ClientState& c) { return snooze_menu(c.lang(), c.now_ms); }

// Local midnight `days` days after the day that holds `now_ms`.
std::optional<TimeMs> local_midnight_after(TimeMs now_ms, int days);

// "HH:MM" of an instant in local time.
std::string local_clock_text(TimeMs ms);

}  // namespace orbisk_ui
