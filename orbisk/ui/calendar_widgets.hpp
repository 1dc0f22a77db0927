#pragma once
// Two small widgets the calendar borrows from the message list: the inside
// of a reminder card (title, start time, how soon and where, Open and
// Dismiss) and the select box of the event editor (a white 32 px box with
// the current label and a chevron that opens the options below it).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orbisk/app/lang.hpp"
#include "orbisk/engine/model.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

using orbisk_app::Lang;

// ---- reminder card

struct ReminderCardResult {
  std::optional<std::size_t> open;     // the card whose "Öffnen" was clicked
  std::optional<std::size_t> dismiss;  // the card whose "Schließen" was clicked
};

// "14:30 (in 5 Minuten)  ·  Raum 2": the local start, how soon ("jetzt"
// under a minute ahead or already begun), and the place when there is one.
std::string reminder_time_text(Lang lang, const orbisk_engine::CalendarEvent& event, orbisk_engine::TimeMs now);

void reminder_card(const orbisk_engine::CalendarEvent& event, orbisk_engine::TimeMs now, Lang lang, std::size_t index,
                   ReminderCardResult& result, gui::Frame& ui);
void reminder_card_title(const orbisk_engine::CalendarEvent& event, gui::Frame& ui);
void reminder_card_buttons(Lang lang, std::size_t index, ReminderCardResult& result, gui::Frame& ui);

// ---- select box

template <class K>
struct SelectOption {
  K key;
  std::string label;  // translated by the caller
};

namespace detail {
// The box and its popup over prepared labels; the index picked in this frame.
std::optional<std::size_t> select_box_labels(gui::Frame& ui, std::string_view id, float width,
                                             std::string_view current_label, const std::vector<std::string_view>& labels,
                                             std::optional<std::size_t> checked);
}  // namespace detail

// The label of the first option whose key equals `current` (two absent keys
// are equal), empty when none has it.
template <class K>
std::optional<std::size_t> select_current(const K& current, const std::vector<SelectOption<K>>& options) {
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].key == current) return i;
  return std::nullopt;
}

// The key picked in this frame (also the current one again), else none.
template <class K>
std::optional<K> select_box(gui::Frame& ui, std::string_view id, float width, const K& current,
                            const std::vector<SelectOption<K>>& options) {
  const auto at = select_current(current, options);
  std::vector<std::string_view> labels;
  labels.reserve(options.size());
  for (const auto& o : options) labels.push_back(o.label);
  auto picked = detail::select_box_labels(ui, id, width, at ? std::string_view(options[*at].label) : "", labels, at);
  if (!picked) return std::nullopt;
  return options[*picked].key;
}

// The repeat choice the event editor keys its box by.
using RepeatKey = std::optional<std::pair<std::uint8_t, std::int32_t>>;  // (repeat kind, interval)

// The width of the open list for a box of `width`: at least 180 px.
inline float select_list_width(float width) { return width < 180 ? 180.f : width; }

}  // namespace orbisk_ui
