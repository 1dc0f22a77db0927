// The attendee rows: who Enter adds, duplicates and the user's own address
// (letter case ignored), the answer and free/busy chips, and typing in the
// invite field against the demo service's contacts.

#include "orbisk/ui/attendees.hpp"

#include <gtest/gtest.h>

#include "calendar_fixture.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::CalendarView;
using test::CalendarWindow;

TEST(Attendees, CandidatesAndAdding) {
  const std::vector<oe::Contact> anna = {{{"Anna Berg", "anna.berg@nord.example"}}};
  // A full address wins over the suggestions; a partial name takes the
  // first suggestion for exactly that text.
  EXPECT_EQ(attendee_candidate(" Eva <EVA@Sued.example>; ", anna, "anna")->address, "eva@sued.example");
  EXPECT_EQ(attendee_candidate("anna", anna, "anna")->name, "Anna Berg");
  EXPECT_FALSE(attendee_candidate("ann", anna, "anna")) << "suggestions of another text";
  EXPECT_FALSE(attendee_candidate("anna", {}, "anna"));

  oe::CalendarEvent e;
  EXPECT_TRUE(add_attendee(e, {"Anna", "anna@nord.example"}, "ich@nord.example"));
  EXPECT_FALSE(add_attendee(e, {"", "ANNA@nord.example"}, "ich@nord.example")) << "the same address in capitals";
  EXPECT_FALSE(add_attendee(e, {"Ich", "Ich@Nord.example"}, "ich@nord.example")) << "the user's own address";
  ASSERT_EQ(e.attendees.size(), 1u);
  EXPECT_FALSE(e.attendees[0].optional);
  EXPECT_EQ(e.attendees[0].answer, oe::Answer::Open);
}

TEST(Attendees, AnswerAndFreeBusyChips) {
  EXPECT_EQ(answer_chip(oe::Answer::Accepted, Lang::De).text, "zugesagt");
  EXPECT_EQ(answer_chip(oe::Answer::Tentative, Lang::En).text, "tentative");
  EXPECT_EQ(answer_chip(oe::Answer::Declined, Lang::De).text_colour, rgb(0xa2442c));
  EXPECT_EQ(answer_chip(oe::Answer::Open, Lang::En).text, "no answer");
  EXPECT_FALSE(answer_chip(oe::Answer::Open, Lang::En).fill);

  const TimeMs h = 3'600'000;
  oe::FreeBusy anna{"anna@x.de", false, {{10 * h, 11 * h, oe::ShowAs::Busy}, {13 * h, 14 * h, oe::ShowAs::Free}}};
  oe::FreeBusy unknown{"ext@y.de", true, {}};
  const std::vector<oe::FreeBusy> answers = {anna, unknown};
  EXPECT_EQ(free_busy_chip("anna@x.de", answers, 11 * h, 12 * h, Lang::De)->text, "frei") << "touching is not overlapping";
  EXPECT_EQ(free_busy_chip("anna@x.de", answers, 10 * h + 1, 12 * h, Lang::De)->text, "belegt");
  EXPECT_EQ(free_busy_chip("anna@x.de", answers, 13 * h, 14 * h, Lang::En)->text, "free") << "free time never busies";
  EXPECT_FALSE(free_busy_chip("ext@y.de", answers, 0, h, Lang::De)) << "nothing known";
  EXPECT_FALSE(free_busy_chip("who@z.de", answers, 0, h, Lang::De)) << "no answer for the address";
}

TEST(Attendees, TypingInTheInviteField) {
  setenv("TZ", "Europe/Berlin", 1);
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(3);
  const gui::Rect field = w.rect_of(gui::Role::TextInput, "Teilnehmer einladen (Name oder Adresse)").value();
  w.click(field.center());
  w.h.type("jonas");
  const std::uint64_t tag = w.cal().editor->contacts_tag;
  EXPECT_TRUE(tag & (std::uint64_t(1) << 40));
  EXPECT_EQ(w.cal().editor->last_query, "jonas");
  w.settle();
  ASSERT_FALSE(w.cal().editor->suggestions.empty());
  w.h.frames(2);
  const auto item = w.h.find(gui::Role::MenuItem, "Jonas Keller <jonas.keller@bau-vogt.example>");
  ASSERT_TRUE(item && item->rect);
  // On the suggestions' card with its border, as under the address fields.
  bool on_card = false;
  for (const auto& n : w.h.access().nodes())
    if (n.role == gui::Role::Menu && n.rect && n.rect->contains(item->rect->min) && n.rect->contains(item->rect->max))
      on_card = true;
  EXPECT_TRUE(on_card) << "the suggestions lie on a card";
  w.h.key(gui::Key::Enter);
  ASSERT_EQ(w.cal().editor->event.attendees.size(), 1u);
  EXPECT_EQ(w.cal().editor->event.attendees[0].person.name, "Jonas Keller");
  EXPECT_TRUE(w.cal().editor->attendee_input.empty());
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, kInviteFieldId)) << "ready for the next person";
  EXPECT_EQ(w.cal().editor->free_busy_tag, 1u) << "a new attendee asks for free/busy";

  // A full address typed in capitals is the same person: nothing added.
  w.h.type("JONAS.KELLER@bau-vogt.example");
  w.h.key(gui::Key::Enter);
  EXPECT_EQ(w.cal().editor->event.attendees.size(), 1u);
  EXPECT_TRUE(w.cal().editor->attendee_input.empty());
  // A text that is no address and has no suggestion stays.
  w.h.type("zzqx");
  w.h.key(gui::Key::Enter);
  EXPECT_EQ(w.cal().editor->attendee_input, "zzqx");
  EXPECT_TRUE(w.h.find(gui::Role::Button, "Einladung senden"));

  // Removing the last attendee: the save button says "Speichern" again.
  w.click(w.rect_of(gui::Role::Button, "Entfernen")->center());
  EXPECT_TRUE(w.cal().editor->event.attendees.empty());
  w.h.frames(2);
  EXPECT_TRUE(w.h.find(gui::Role::Button, "Speichern"));
}

}  // namespace
}  // namespace orbisk_ui
