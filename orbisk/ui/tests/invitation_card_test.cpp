/*
 * Checks the texts of an invitation card: time span, inviter line and attendee names. One event is
 * changed step by step, so each expectation depends on the assignments above it.
 */
#include "orbisk/ui/invitation_card.hpp"

#include <gtest/gtest.h>

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::Lang;

TEST(InvitationCard, Texts) {
  setenv("TZ", "Europe/Berlin", 1);
  oe::CalendarEvent e;
  e.all_day = true;
  e.start = oe::local_to_ms({2026, 6, 3, 0, 0}).value();
  // The end is exclusive: midnight on 4 June closes an event that covers only 3 June, so both
  // dates read 03.06.
  e.end = oe::local_to_ms({2026, 6, 4, 0, 0}).value();
  EXPECT_EQ(invitation_time_text(e, Lang::De), "03.06.2026 \u2013 03.06.2026") << "a one-day event shows its day twice";
  EXPECT_EQ(invitation_time_text(e, Lang::Tr), "03.06.2026 - 03.06.2026");
  e.all_day = false;
  e.start = oe::local_to_ms({2026, 6, 3, 22, 0}).value();
  e.end = oe::local_to_ms({2026, 6, 4, 1, 0}).value();
  EXPECT_EQ(invitation_time_text(e, Lang::De), "Mittwoch, 3. Juni 2026, 22:00 \u2013 01:00");
  EXPECT_EQ(invitation_time_text(e, Lang::En), "Wednesday, 3 June 2026, 22:00 \u2013 01:00");

  EXPECT_EQ(invited_by_text(e, Lang::En), "");
  // A name of one blank counts as missing, so the address takes its place.
  e.organizer = oe::Person{" ", "chef@bau.example"};
  EXPECT_EQ(invited_by_text(e, Lang::En), "Invited by chef@bau.example");
  e.attendees = {{{"Anna", "a@b.de"}, false, oe::Answer::Open}, {{"", "eva@b.de"}, true, oe::Answer::Open}};
  EXPECT_EQ(attendee_names_text(e), "Anna, eva@b.de");
}

}  // namespace
}  // namespace orbisk_ui
