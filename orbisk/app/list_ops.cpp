/*
 * Filters and builds the lists the mail and calendar screens show, and draws the card behind a
 * toast. The list functions keep no state between calls; they return new lists or erase from the
 * one they are given, and the order of the entries is kept. due_reminder also writes to its
 * caller's set, which is how it remembers what was already announced. toast_card is the only one
 * that draws, and it needs a current ImGui window.
 */
#include "orbisk/app/list_ops.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <imgui.h>

#include "orbisk/app/calendar_state.hpp"
#include "orbisk/app/recipients.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/painter.hpp"

namespace orbisk_app {

std::vector<orbisk_engine::ThreadSummary> selected_summaries(const std::vector<orbisk_engine::ThreadSummary>& threads,
                                                             const std::vector<std::string>& ids) {
  // The set keeps this to one pass over the threads. Repeated ids add nothing, and ids without a
  // thread are ignored.
  const std::unordered_set<std::string> wanted(ids.begin(), ids.end());
  std::vector<orbisk_engine::ThreadSummary> out;
  for (const auto& t : threads)
    if (wanted.contains(t.id)) out.push_back(t);
  return out;
}

std::vector<orbisk_engine::Person> reply_all_recipients(const std::vector<orbisk_engine::Person>& first,
                                                        const std::vector<orbisk_engine::Person>& second,
                                                        const std::vector<std::string>& leave_out,
                                                        const std::vector<std::string>& leave_out_too) {
  // Addresses differ only in the case of ASCII letters as often as not (the
  // user's own one above all): they count as the same address.
  const auto in = [](const std::vector<std::string>& list, const std::string& address) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& a) { return same_address(a, address); });
  };
  std::vector<orbisk_engine::Person> out;
  // The lists are taken in this order so that the persons of the first lead the result. The
  // leave-out test comes before add_recipient, which is relied on to keep repeated addresses out.
  for (const auto* list : {&first, &second})
    for (const auto& p : *list)
      if (!in(leave_out, p.address) && !in(leave_out_too, p.address)) add_recipient(out, p);
  return out;
}

std::vector<orbisk_engine::Rule> complete_rules(const std::vector<orbisk_engine::Rule>& rules) {
  std::vector<orbisk_engine::Rule> out;
  // A rule with kept_json passes even when its conditions or actions are empty; dropping it here
  // would lose what the service sent.
  for (const auto& r : rules)
    if ((!r.conditions.empty() && !r.actions.empty()) || !r.kept_json.empty()) out.push_back(r);
  return out;
}

// Returns at most one event per call, so a caller that wants all due reminders has to call again
// with the same set until nothing comes back.
std::optional<orbisk_engine::CalendarEvent> due_reminder(const std::vector<orbisk_engine::CalendarEvent>& events,
                                                         const std::vector<orbisk_engine::MailCalendar>& calendars,
                                                         TimeMs now, std::set<std::pair<std::string, TimeMs>>& reminded) {
  for (const auto& e : events) {
    if (e.cancelled || e.my_answer == orbisk_engine::Answer::Declined) continue;
    // An event whose calendar is not in the list counts as not the user's own and is skipped.
    const bool own = std::any_of(calendars.begin(), calendars.end(),
                                 [&](const auto& c) { return c.id == e.calendar_id && c.own; });
    if (!own || !e.reminder) continue;
    // The reminder is in minutes. With a start at 10:00 and a reminder of 15, the event is due
    // from 9:45 up to, but not including, 10:05.
    const TimeMs from = e.start - TimeMs(*e.reminder) * 60'000;
    if (now < from || now >= e.start + 300'000) continue;
    // The insert comes last, so only an event that is really due gets marked. Because the start is
    // part of the key, an event moved to another time is announced again.
    if (!reminded.insert({e.id, e.start}).second) continue;
    return e;
  }
  return std::nullopt;
}

std::vector<TimeMs> day_starts(const orbisk_engine::LocalDate& base, std::int64_t first, std::int64_t last) {
  std::vector<TimeMs> out;
  // Each midnight is worked out from its own date rather than by adding 24 hours, so days with a
  // clock change stay right. Offsets 0 to 6 give seven entries; a last below first gives none. A
  // date that cannot be converted gives 0, which keeps the positions aligned with the offsets.
  for (std::int64_t d = first; d <= last; ++d)
    out.push_back(orbisk_engine::local_date_to_ms(add_days(base, d)).value_or(0));
  return out;
}

std::vector<gui::Vec2> arc_points(gui::Vec2 centre, float radius, float start_deg, float end_deg, int n, int first,
                                  int last) {
  std::vector<gui::Vec2> out;
  for (int i = first; i <= last; ++i) {
    // The factor turns degrees into radians. From 0 to 90 degrees with n = 3, steps 0 to 3 lie at
    // 0, 30, 60 and 90 degrees; steps 1 to 2 give just the middle two.
    const float a = (start_deg + float(i) * (end_deg - start_deg) / float(n)) * 0.017453292f;
    out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return out;
}

void remove_favorite_folder(std::vector<std::pair<std::string, std::string>>& favorites,
                            const std::pair<std::string, std::string>& folder) {
  std::erase(favorites, folder);
}

void remove_text_from_list(std::vector<std::string>& list, const std::string& text) { std::erase(list, text); }

void remove_from_string_list(std::vector<std::string>& list, const std::string& text) { std::erase(list, text); }

void remove_event_by_id(std::vector<orbisk_engine::CalendarEvent>& events, const std::string& id) {
  std::erase_if(events, [&](const auto& e) { return e.id == id; });
}

void toast_card(gui::Frame& frame, bool error, std::function<void(const gui::Rect& inner)> content) {
  constexpr float kMarginX = 16, kMarginY = 11, kRadius = 12;
  frame.ui();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The content is drawn first on the upper channel so the card can be
  // sized to it and painted below.
  ImDrawListSplitter split;
  split.Split(dl, 2);
  split.SetCurrentChannel(dl, 1);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const gui::Vec2 inner_min{start.x + kMarginX, start.y + kMarginY};
  const float avail = std::max(0.f, ImGui::GetContentRegionAvail().x - 2 * kMarginX);
  ImGui::SetCursorScreenPos({inner_min.x, inner_min.y});
  ImGui::BeginGroup();
  // The rectangle passes the position and usable width only; its height is zero because the
  // content's height is not known until it has been drawn.
  content(gui::Rect{inner_min, {inner_min.x + avail, inner_min.y}});
  ImGui::EndGroup();
  // EndGroup turns the whole content into one item, so this is its lower right corner. It must be
  // read before another item is submitted.
  const ImVec2 inner_max = ImGui::GetItemRectMax();
  const gui::Rect card{{start.x, start.y}, {inner_max.x + kMarginX, inner_max.y + kMarginY}};

  split.SetCurrentChannel(dl, 0);
  gui::Path shape;
  const auto& r = card;
  const float k = kRadius * 0.5523f;  // quarter circles as cubics
  shape.move_to({r.min.x + kRadius, r.min.y})
      .line_to({r.max.x - kRadius, r.min.y})
      .cubic_to({r.max.x - kRadius + k, r.min.y}, {r.max.x, r.min.y + kRadius - k}, {r.max.x, r.min.y + kRadius})
      .line_to({r.max.x, r.max.y - kRadius})
      .cubic_to({r.max.x, r.max.y - kRadius + k}, {r.max.x - kRadius + k, r.max.y}, {r.max.x - kRadius, r.max.y})
      .line_to({r.min.x + kRadius, r.max.y})
      .cubic_to({r.min.x + kRadius - k, r.max.y}, {r.min.x, r.max.y - kRadius + k}, {r.min.x, r.max.y - kRadius})
      .line_to({r.min.x, r.min.y + kRadius})
      .cubic_to({r.min.x, r.min.y + kRadius - k}, {r.min.x + kRadius - k, r.min.y}, {r.min.x + kRadius, r.min.y})
      .close();
  const auto contours = shape.flatten();
  // The shadow reaches past the card; the window it is drawn in must not cut it off.
  dl->PushClipRect({card.min.x - 40, card.min.y - 30}, {card.max.x + 40, card.max.y + 50}, false);
  gui::draw_mesh(dl, gui::shadow_mesh(contours, {0, 10}, 30, 0, gui::from_premultiplied(4, 7, 12, 48)));
  dl->PopClipRect();
  const gui::Color32 fill = error ? gui::Color32{0xA2, 0x44, 0x2C, 255} : gui::Color32{0x15, 0x26, 0x41, 255};
  gui::draw_mesh(dl, gui::fill_mesh(contours, gui::SolidPaint{fill}));
  // Merging puts channel 0, the shadow and fill, beneath channel 1 with the content, although the
  // content was drawn first.
  split.Merge(dl);
  // Going back to the start and reserving the card's full size makes the layout count the margins
  // as well, so the next item begins below the card and not inside its lower margin.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy({card.width(), card.max.y - card.min.y});
}

}  // namespace orbisk_app
