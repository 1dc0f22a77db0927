/*
 * Checks the reminder card and the select box, first through the plain functions that decide
 * texts, widths and the current option, then by drawing them in a test harness and clicking. The
 * harness runs a body callback for each frame, and the widgets report clicks through a result
 * object or a return value, which the callback keeps for the checks. At least one frame must
 * therefore be drawn before a widget can be found.
 */
#include "orbisk/ui/calendar_widgets.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "harness.hpp"
#include "orbisk/engine/recur.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;

TEST(ReminderCard, TimeTexts) {
  setenv("TZ", "Europe/Berlin", 1);
  oe::CalendarEvent e;
  e.start = *oe::local_to_ms(oe::LocalDateTime{2026, 2, 3, 14, 30, 0, 0});
  e.location = "Raum 2";
  struct Case {
    oe::TimeMs before;
    Lang lang;
    std::string text;
  };
  // Whole minutes are rounded down: 119 s gives 1, and 59 s gives 0, shown as "now". A negative
  // value means the event has already begun, which also reads as "now".
  const Case cases[] = {
      {59'000, Lang::De, "14:30 (jetzt)  \u00b7  Raum 2"},
      {60'000, Lang::De, "14:30 (in 1 Minuten)  \u00b7  Raum 2"},
      {119'000, Lang::En, "14:30 (in 1 minutes)  \u00b7  Raum 2"},
      {300'000, Lang::De, "14:30 (in 5 Minuten)  \u00b7  Raum 2"},
      {-600'000, Lang::De, "14:30 (jetzt)  \u00b7  Raum 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(reminder_time_text(c.lang, e, e.start - c.before), c.text) << c.before;
  e.location.clear();
  EXPECT_EQ(reminder_time_text(Lang::De, e, e.start), "14:30 (jetzt)") << "no place, no dot";
}

TEST(ReminderCard, ButtonsReportTheirCard) {
  test::Harness h;
  ReminderCardResult result;
  oe::CalendarEvent e;
  e.title = "Abnahme";
  h.body = [&](gui::Frame& f) {
    // All three cards write into the same result, so the index is what tells whose button was
    // pressed.
    for (std::size_t i = 0; i < 3; ++i) reminder_card(e, e.start, Lang::De, i, result, f);
  };
  h.frames(2);
  std::vector<gui::AccessNode> opens;
  for (const auto& n : h.access().nodes())
    if (n.role == gui::Role::Button && n.name == "Öffnen") opens.push_back(n);
  ASSERT_EQ(opens.size(), 3u);
  h.click(opens[2].rect->center());
  EXPECT_EQ(result.open, 2u);
  EXPECT_FALSE(result.dismiss);
}

TEST(SelectBox, CurrentLabelListWidthAndPicks) {
  using Opt = SelectOption<std::optional<std::string>>;
  const std::vector<Opt> options = {{std::nullopt, "Keine Kategorie"}, {"Kunde", "Kunde"}, {"Privat", "Privat"}};
  EXPECT_EQ(select_current(std::optional<std::string>(), options), 0u) << "two absent keys are equal";
  EXPECT_FALSE(select_current(std::optional<std::string>("Weg"), options)) << "an unknown key shows nothing";
  EXPECT_EQ(select_list_width(100), 180);
  EXPECT_EQ(select_list_width(260), 260);

  test::Harness h;
  std::optional<std::string> current = "Kunde";
  // The outer optional says whether anything was picked, the inner one which key; picking "Keine
  // Kategorie" would be a set outer value holding an empty inner one.
  std::optional<std::optional<std::string>> picked;
  h.body = [&](gui::Frame& f) {
    if (auto p = select_box(f, "category", 100, current, options)) picked = p;
  };
  h.frames(2);
  ASSERT_TRUE(h.click_on(gui::Role::ComboBox, "Kunde"));
  auto entry = h.find(gui::Role::MenuItem, "Kunde");
  ASSERT_TRUE(entry);
  // The box is only 100 px wide, so the list takes its minimum; the bound of 170 leaves room for
  // an entry narrower than the list.
  EXPECT_GE(entry->rect->width(), 170) << "the list is at least 180 px wide";
  h.click(entry->rect->center());
  ASSERT_TRUE(picked);
  EXPECT_EQ(*picked, std::optional<std::string>("Kunde")) << "picking the current option still answers";
}

}  // namespace
}  // namespace orbisk_ui
