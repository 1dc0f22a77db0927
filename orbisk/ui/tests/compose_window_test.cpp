// The compose window in the working shell, driven by scripted input on the
// recording demo service: chips as they are typed, Backspace and Enter in
// the recipient field, a click in the suggestion list, the send checks as
// the user sees them, the toolbar's markup, the body's styling and the
// card's measures.

#include "orbisk/ui/compose_window.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "compose_recording.hpp"
#include "orbisk/app/date_input.hpp"
#include "orbisk/app/recipients.hpp"
#include "orbisk/ui/compose_menus.hpp"
#include "orbisk/ui/message_rows.hpp"
#include "orbisk/ui/recipient_field.hpp"
#include "orbisk/ui/reminders.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/tests/shown_names.hpp"

namespace orbisk_ui {
namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;
using gui::Role;

// A folder of this test's own, removed at the end.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orbisk_compose_test_XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The working window with the compose window in the reading pane's place.
struct Window : test::ComposeRecorded {
  explicit Window(oa::Prefs prefs = {}, gui::Vec2 size = {1280, 800})
      : ComposeRecorded(std::make_shared<test::CallLog>(), std::move(prefs), size) {
    shell.pages.reading_pane = [](oa::ClientState& c, gui::Frame& f, const gui::Rect& r) {
      if (c.compose) compose_window(c, f, r);
    };
  }
  oa::ComposeState& cs() { return *client->compose; }
  void open_new() {
    client->open_new_compose();
    h.frames(3);
  }
  void type(std::string_view text) { h.type(text); }
  std::vector<std::string> to() {
    std::vector<std::string> out;
    for (const auto& p : cs().draft.to) out.push_back(p.address);
    return out;
  }
};

TEST(ComposeWindow, ANewMailStartsInToAndChipsComeOnSeparatorsAndBrackets) {
  Window w;
  w.open_new();
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, recipient_field_id(0))) << "a new mail starts in To";
  EXPECT_TRUE(w.h.find(Role::Label, "Neue E-Mail"));
  w.type("anna@beispiel.de");
  EXPECT_TRUE(w.to().empty());
  w.type(",");
  EXPECT_EQ(w.to(), std::vector<std::string>{"anna@beispiel.de"});
  EXPECT_TRUE(w.h.find(Role::Button, "anna@beispiel.de entfernen"));
  w.type("Bernd Maier <B.Maier@Example.ORG>");
  EXPECT_EQ(w.to(), (std::vector<std::string>{"anna@beispiel.de", "b.maier@example.org"}));
  EXPECT_TRUE(w.h.find(Role::Button, "Bernd Maier entfernen")) << "the chip shows the name";
  // Backspace in the empty field takes the last chip; a click on a chip its own.
  w.h.key(gui::Key::Backspace);
  EXPECT_EQ(w.to(), std::vector<std::string>{"anna@beispiel.de"});
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, recipient_field_id(0)));
  w.h.click_on(Role::Button, "anna@beispiel.de entfernen");
  EXPECT_TRUE(w.to().empty());
  EXPECT_TRUE(w.cs().touched);
}

TEST(ComposeWindow, SuggestionsEnterAndAClickInTheList) {
  Window w;
  w.open_new();
  w.type("jonas");
  const auto asked = w.run_jobs();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "contacts jonas");
  w.settle(2);
  ASSERT_FALSE(w.cs().suggestions.empty());
  const std::string first = w.cs().suggestions.front().person.address;
  ASSERT_TRUE(w.h.find(Role::MenuItem, w.cs().suggestions.front().person.display_text())) << "the list shows";
  // Enter takes the first suggestion and empties the field.
  w.h.key(gui::Key::Enter);
  EXPECT_EQ(w.to(), std::vector<std::string>{first});
  EXPECT_EQ(w.cs().to_input, "");
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, recipient_field_id(0))) << "typing goes on in To";
  // A click lands on its row even though the press takes the field's focus.
  w.type("sabine");
  w.settle(2);
  ASSERT_FALSE(w.cs().suggestions.empty());
  const oe::Person pick = w.cs().suggestions.back().person;
  ASSERT_TRUE(w.h.click_on(Role::MenuItem, pick.display_text()));
  EXPECT_EQ(w.to().back(), pick.address);
  EXPECT_EQ(w.cs().to_input, "");
  EXPECT_FALSE(w.h.find(Role::MenuItem, pick.display_text())) << "the list is gone";
}

TEST(ComposeWindow, TheSendChecksAsTheUserSeesThem) {
  oa::Prefs prefs;
  prefs.undo_send = 0;
  Window w(prefs);
  w.open_new();
  // Each refusal is a toast; it is taken away before the next click (the
  // toasts stand over the send row).
  const auto send = [&](std::string_view expected) {
    w.client->toasts.clear();
    w.h.frames(2);
    ASSERT_TRUE(w.h.click_on(Role::Button, "Senden"));
    ASSERT_FALSE(w.client->toasts.empty()) << expected;
    EXPECT_EQ(w.client->toasts.back().text, expected);
    EXPECT_TRUE(w.client->toasts.back().error);
    EXPECT_TRUE(w.client->compose);
  };
  w.type("anna@beispiel");
  send("Eine Adresse ist unvollständig. Bitte prüfen Sie die Empfänger.");
  w.cs().to_input.clear();
  send("Bitte mindestens eine Adresse unter „An“ angeben.");
  w.cs().to_input = "anna@beispiel.de";
  w.cs().uploads.push_back({9, "plan.pdf"});
  w.h.frames(2);
  EXPECT_TRUE(w.h.find(Role::Label, "Anhang wird hochgeladen …"));
  send("Ein Anhang wird noch hochgeladen.");
  w.cs().uploads.clear();
  w.client->toasts.clear();
  // No subject: the notice, then "Trotzdem senden" sends.
  w.h.click_on(Role::Button, "Senden");
  ASSERT_TRUE(w.client->compose);
  ASSERT_TRUE(w.h.find(Role::Label, "Diese E-Mail hat keinen Betreff."));
  ASSERT_TRUE(w.h.click_on(Role::Button, "Trotzdem senden"));
  EXPECT_FALSE(w.client->compose);
  const auto calls = w.run_jobs();
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(calls.back().starts_with("send ")) << calls.back();
  EXPECT_NE(calls.back().find("to anna@beispiel.de"), std::string::npos);
}

TEST(ComposeWindow, CtrlEnterSendsFromTheSubjectButNotUnderADialog) {
  Window w;
  w.open_new();
  w.type("anna@beispiel.de,");
  gui::focus_text_input(*w.h.ctx, "compose-subject");
  w.h.frames(1);
  w.type("Grüße 😀");
  EXPECT_EQ(w.cs().draft.subject, "Grüße 😀");
  w.client->folder_dialog = oa::FolderDialog{oa::FolderDialog::Name{"p1", "x", std::nullopt}};
  w.h.key(gui::Key::Enter, gui::Modifiers::cmd());
  EXPECT_TRUE(w.client->compose) << "dead under a modal";
  w.client->folder_dialog.reset();
  w.h.frames(1);
  gui::focus_text_input(*w.h.ctx, "compose-subject");
  w.h.frames(1);
  w.h.key(gui::Key::Enter, gui::Modifiers::cmd());
  EXPECT_FALSE(w.client->compose);
  EXPECT_EQ(w.client->held_sends.size(), 1u);
  EXPECT_EQ(w.client->held_sends[0].draft.subject, "Grüße 😀");
}

// Sent within the autosave pause and taken back with "Rückgängig": the mail
// exists nowhere but on screen. However the user leaves it — a click on a
// conversation (a draft among them), "Neue E-Mail" or closing the window —
// it ends in the drafts.
TEST(ComposeWindow, ATakenBackMailReachesTheDraftsHoweverItIsLeft) {
  for (const std::string way : {"conversation", "draft", "new mail", "close"}) {
    SCOPED_TRACE(way);
    Window w;
    w.open_new();
    w.type("anna@beispiel.de,");
    gui::focus_text_input(*w.h.ctx, "compose-subject");
    w.h.frames(1);
    w.type("Angebot " + way);
    const std::string id = w.cs().draft.id;
    ASSERT_TRUE(w.h.click_on(Role::Button, "Senden"));
    ASSERT_EQ(w.client->held_sends.size(), 1u);
    const auto before = w.run_jobs();
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [](const auto& l) { return l.starts_with("save_draft"); }))
        << "sent within the pause: never saved";
    ASSERT_TRUE(w.h.click_on(Role::Button, "Rückgängig"));
    ASSERT_TRUE(w.client->compose);
    ASSERT_EQ(w.cs().draft.id, id);

    if (way == "conversation") {
      const oe::ThreadSummary& t = w.client->threads[1];
      const auto row = w.h.find(Role::Button, row_sender_text(t, w.client->folder, w.client->lang()) + ": " + t.subject);
      ASSERT_TRUE(row);
      w.h.click(row->rect->center());
      w.h.frames(2);
      ASSERT_TRUE(w.client->open_conversation);
      EXPECT_EQ(w.client->open_conversation->thread_id, t.id);
    } else if (way == "draft") {
      // Another draft, opened from the drafts folder, takes the window.
      w.client->open_folder(w.client->mailbox_id, "entwuerfe");
      w.settle();
      const auto other = std::find_if(w.client->threads.begin(), w.client->threads.end(),
                                      [&](const oe::ThreadSummary& t) { return t.draft_id && *t.draft_id != id; });
      ASSERT_NE(other, w.client->threads.end());
      const std::string other_id = *other->draft_id;
      const auto row = w.h.find(Role::Button, row_sender_text(*other, w.client->folder, w.client->lang()) + ": " +
                                                  other->subject);
      ASSERT_TRUE(row);
      w.h.click(row->rect->center());
      w.settle();
      ASSERT_TRUE(w.client->compose);
      EXPECT_EQ(w.cs().draft.id, other_id);
    } else if (way == "new mail") {
      ASSERT_TRUE(w.h.click_on(Role::Button, "Neue E-Mail"));
      ASSERT_TRUE(w.client->compose);
      EXPECT_NE(w.cs().draft.id, id);
    } else {
      w.client->shutdown();
    }
    w.h.advance(2.0, 10);
    const auto calls = w.run_jobs();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "save_draft " + id), calls.end()) << test::joined(calls);
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const auto& l) { return l.starts_with("send "); }));
    // And the drafts folder lists it.
    w.client->open_folder(w.client->mailbox_id, "entwuerfe");
    w.settle();
    EXPECT_TRUE(std::any_of(w.client->threads.begin(), w.client->threads.end(), [&](const oe::ThreadSummary& t) {
      return t.draft_id == id && t.subject == "Angebot " + way;
    }));
  }
}

// The card's status says where the draft is: saving while a change waits
// or its save is on its way, on this computer only when the save failed
// (never "saved" beside the toast that Talvo cannot be reached), saved once
// the service took it.
TEST(ComposeWindow, TheStatusSaysWhereTheDraftIs) {
  Window w;
  w.open_new();
  w.type("anna@beispiel.de,");
  const auto shows = [&](std::string_view text) { return w.h.find(Role::Label, std::string(text)).has_value(); };
  EXPECT_TRUE(shows("Wird gespeichert …"));
  w.h.advance(2.0, 10);  // the pause: its save goes
  ASSERT_EQ(w.pool->queued(), 1u);
  EXPECT_TRUE(shows("Wird gespeichert …")) << "on its way, not yet saved";
  EXPECT_FALSE(shows("Entwurf gespeichert"));
  w.pool->drop_all();
  w.pool->push_result(oe::events::DraftSaved{w.cs().draft, w.client->account_text, 0,
                                             std::unexpected(oe::BackendError::unavailable("weg")),
                                             w.client->draft_save_counter});
  w.h.frames(2);
  EXPECT_TRUE(shows("Auf diesem Computer gespeichert"));
  EXPECT_FALSE(shows("Entwurf gespeichert"));
  w.client->resend_pending_drafts();  // the service answers again
  w.h.advance(2.0, 10);
  w.run_jobs();
  w.h.frames(2);
  EXPECT_TRUE(shows("Entwurf gespeichert"));
  EXPECT_FALSE(shows("Auf diesem Computer gespeichert"));
}

// Names from the service holding bidi controls, in each list of the mail
// window that shows them (a conversation's sender, a search hit's sender, an
// address suggestion): shown as typed, every control a "_", never obeyed.
TEST(ComposeWindow, NamesFromTheServiceShowTheirBidiControls) {
  const std::string name = "Rechnung\u202Excod.pptx";
  struct Row {
    const char* where;
    std::function<void(Window&)> set;
    Role role;
    std::string shown;
  };
  const Row rows[] = {
      {"a conversation's sender",
       [&](Window& w) {
         w.client->threads.at(0).from = oe::Person{name, "x@nord.example"};
         w.client->threads.at(0).subject = "Angebot";
       },
       Role::Button, "Rechnung_xcod.pptx: Angebot"},
      {"a search hit's sender",
       [&](Window& w) {
         oe::SearchHit hit;
         hit.id = "h1";
         hit.from = oe::Person{name, "x@nord.example"};
         hit.subject = "Angebot";
         w.client->search_text = "Angebot";
         w.client->search_hits = std::vector<oe::SearchHit>{hit};
       },
       Role::Button, "Rechnung_xcod.pptx: Angebot"},
      {"an address suggestion",
       [&](Window& w) {
         w.open_new();
         w.type("jonas");
         w.run_jobs();
         w.settle(2);
         ASSERT_FALSE(w.cs().suggestions.empty());
         w.cs().suggestions.front().person = oe::Person{"Jonas\u2067 nenoJ\u2069", "jonas@nord.example"};
       },
       Role::MenuItem, "Jonas_ nenoJ_ <jonas@nord.example>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.where);
    Window w;
    r.set(w);
    w.h.frames(3);
    EXPECT_TRUE(w.h.find(r.role, r.shown)) << r.where;
    EXPECT_EQ(gui::testing::names_obeying_bidi_controls(w.h.access()), std::vector<std::string>{});
  }
}

bool overlap(const gui::Rect& a, const gui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// An error toast leaves Send and "Später senden" free, and a reminder the
// card's close and discard buttons, in the wide window and the smallest.
TEST(ComposeWindow, ToastsAndRemindersLeaveTheCardsButtonsFree) {
  for (const gui::Vec2 size : {gui::Vec2{1280, 800}, gui::Vec2{980, 600}}) {
    SCOPED_TRACE(size.x);
    Window w({}, size);
    w.shell.pages.reminders_popup = [](oa::ClientState& c, gui::Frame& f) { reminders_popup(c, f); };
    w.open_new();
    w.client->toasts.push_back(oa::MailToast{"Talvo ist gerade nicht erreichbar.", std::nullopt, true, -1});
    oe::CalendarEvent event;
    event.id = "e1";
    event.title = "Baubesprechung";
    event.start = w.client->now_ms + 5 * 60'000;
    event.end = event.start + 3'600'000;
    w.client->reminders.push_back(event);
    w.h.frames(4);
    const auto toast = w.h.find(Role::Label, "Talvo ist gerade nicht erreichbar.");
    ASSERT_TRUE(toast && toast->rect);
    for (const char* name : {"Senden", "Später senden"}) {
      const auto b = w.h.find(Role::Button, name);
      ASSERT_TRUE(b && b->rect) << name;
      EXPECT_FALSE(overlap(*toast->rect, *b->rect)) << name;
    }
    std::vector<gui::Rect> reminder;
    for (const auto& n : w.h.access().nodes())
      if (n.rect && (n.name == "Öffnen" || n.name == "Schließen" || n.name == "Baubesprechung")) reminder.push_back(*n.rect);
    ASSERT_GE(reminder.size(), 2u);
    for (const char* name : {"Schließen (Entwurf bleibt)", "Verwerfen"}) {
      const auto b = w.h.find(Role::Button, name);
      ASSERT_TRUE(b && b->rect) << name;
      for (const auto& r : reminder) EXPECT_FALSE(overlap(r, *b->rect)) << name;
    }
    // And the buttons still work: Send reaches the checks.
    w.client->toasts.clear();
    w.h.frames(2);
    ASSERT_TRUE(w.h.click_on(Role::Button, "Senden"));
    ASSERT_FALSE(w.client->toasts.empty());
    EXPECT_EQ(w.client->toasts.back().text, "Bitte mindestens eine Adresse unter „An“ angeben.");
  }
}

// "Später senden": a typed time ahead is taken and named on the Send
// button, a time in the past leaves the menu open with the text as typed, and
// "Sofort senden" takes the time back.
TEST(ComposeWindow, SendLaterTakesATypedTimeAheadAndSendNowTakesItBack) {
  Window w;
  w.open_new();
  const auto open_menu = [&] {
    ASSERT_TRUE(w.h.click_on(Role::Button, "Später senden"));
    w.h.frames(2);
    ASSERT_TRUE(w.h.find(Role::TextInput, "TT.MM.JJJJ HH:MM")) << "the menu shows its time field";
  };
  const auto type_time = [&](const std::string& text) {
    w.cs().send_at_input.clear();
    ASSERT_TRUE(w.h.click_on(Role::TextInput, "TT.MM.JJJJ HH:MM"));
    w.type(text);
    w.h.frames(2);
    ASSERT_TRUE(w.h.click_on(Role::Button, "OK"));
    w.h.frames(2);
  };

  open_menu();
  const std::string past = oa::date_time_input_text(w.client->now_ms - 86'400'000, oa::Lang::De);
  type_time(past);
  EXPECT_FALSE(w.cs().draft.send_at) << "a time in the past is not taken";
  EXPECT_TRUE(w.h.find(Role::TextInput, "TT.MM.JJJJ HH:MM")) << "the menu stays open";
  EXPECT_EQ(w.cs().send_at_input, past) << "with the text as typed";
  EXPECT_FALSE(w.h.find(Role::MenuItem, "Sofort senden")) << "nothing to take back yet";

  // Two days ahead, to the minute the field shows.
  const std::string ahead = oa::date_time_input_text(w.client->now_ms + 2 * 86'400'000, oa::Lang::De);
  type_time(ahead);
  ASSERT_TRUE(w.cs().draft.send_at);
  EXPECT_EQ(w.cs().draft.send_at, oa::parse_date_time_input(ahead));
  EXPECT_FALSE(w.h.find(Role::TextInput, "TT.MM.JJJJ HH:MM")) << "the menu closed";
  EXPECT_FALSE(w.h.find(Role::Button, "Senden")) << "the button names the time";
  EXPECT_TRUE(w.h.find(Role::Button, send_button_label(oa::Lang::De, w.cs().draft.send_at)));

  open_menu();
  ASSERT_TRUE(w.h.click_on(Role::MenuItem, "Sofort senden"));
  w.h.frames(2);
  EXPECT_FALSE(w.cs().draft.send_at);
  EXPECT_TRUE(w.h.find(Role::Button, "Senden"));
}

TEST(ComposeWindow, ToolbarMarkupAroundTheSelection) {
  Window w;
  w.open_new();
  w.cs().draft.to = {{"", "a@b.de"}};
  // Before the body had a cursor, markup goes to the end.
  w.cs().draft.text = "eins\nzwei";
  w.h.click_on(Role::Button, "Liste");
  EXPECT_EQ(w.cs().draft.text, "eins\n- zwei");
  // A selected word wrapped as a link stays selected, the body focused.
  w.cs().draft.text = "ein Wort";
  gui::select_text_input(*w.h.ctx, "compose-body", 4, 8);
  gui::focus_text_input(*w.h.ctx, "compose-body");
  w.h.frames(2);
  ASSERT_EQ(w.cs().body_selection, (std::pair<std::size_t, std::size_t>{8, 4}));
  w.h.click_on(Role::Button, "Link");
  EXPECT_EQ(w.cs().draft.text, "ein [Wort](https://)");
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, "compose-body"));
  w.h.frames(1);
  // (cursor, anchor): the word between the markers, the caret after it.
  EXPECT_EQ(w.cs().body_selection, (std::pair<std::size_t, std::size_t>{9, 5}));
  w.h.type("Plan");
  EXPECT_EQ(w.cs().draft.text, "ein [Plan](https://)") << "typing replaces the selected word";
}

TEST(ComposeWindow, MarkupStylesTheBodyLineByLine) {
  std::vector<gui::LayoutSection> s;
  markup_sections("**fett** _schräg_ __unter__ ~~weg~~", s);
  // Markers in the light colour, the words styled.
  ASSERT_GE(s.size(), 8u);
  EXPECT_EQ(s[0].format.color, straight(rgb(0xd5cdbb)));
  EXPECT_EQ(s[1].format.family, "hanken-bold");
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const auto& x) { return x.format.italic; }));
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const auto& x) { return x.format.underline; }));
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const auto& x) { return x.format.strikethrough; }));
  s.clear();
  markup_sections("## Kopf", s);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].format.size, 16.f);
  s.clear();
  markup_sections("nur Text", s);
  EXPECT_TRUE(s.empty()) << "plain text needs no section";
}

TEST(ComposeWindow, TheBodyIsNeverLowerThan120) {
  Window w({}, {900, 420});
  w.client->compose_to({{"", "a@b.de"}}, "Hallo");
  w.cs().draft.attachments = {{"u1", "a.pdf", 10}};
  w.cs().earlier_subject = "Plan";
  w.h.frames(3);
  const auto body = w.h.find(Role::TextInput, "Ihre Nachricht");
  ASSERT_TRUE(body && body->rect);
  EXPECT_GE(body->rect->height(), 120);
}

// Many attachments, or a long list of recipients, leave the send row in the
// window: the chips scroll within a few rows, Send is drawn inside the card
// and a click on it sends; the body keeps its 120 px.
TEST(ComposeWindow, ManyAttachmentsOrRecipientsLeaveSendInView) {
  struct Case {
    const char* name;
    gui::Vec2 size;
    int attachments;
    int recipients;
  };
  for (const Case& k : {Case{"12 attachments at 1024 x 700", {1024, 700}, 12, 1},
                        Case{"11 attachments at 1440 x 900", {1440, 900}, 11, 1},
                        Case{"5 attachments at 1024 x 700", {1024, 700}, 5, 1},
                        Case{"400 recipients at 1024 x 700", {1024, 700}, 0, 400},
                        Case{"both at 980 x 600", {980, 600}, 12, 400}}) {
    SCOPED_TRACE(k.name);
    Window w({}, k.size);
    std::vector<oe::Person> to;
    for (int i = 0; i < k.recipients; ++i) to.push_back({"", "person" + std::to_string(i) + "@beispiel.de"});
    w.client->compose_to(to, "Angebot");
    for (int i = 0; i < k.attachments; ++i)
      w.cs().draft.attachments.push_back(
          {"u" + std::to_string(i), "Angebot Dach " + std::to_string(i) + ".docx", 48'000});
    w.h.frames(4);
    const auto send = w.h.find(Role::Button, "Senden");
    const auto later = w.h.find(Role::Button, "Später senden");
    const auto body = w.h.find(Role::TextInput, "Ihre Nachricht");
    ASSERT_TRUE(send && send->rect && later && later->rect && body && body->rect);
    EXPECT_LE(send->rect->max.y, k.size.y - 14) << "Send is inside the card";
    EXPECT_LE(later->rect->max.y, k.size.y - 14);
    EXPECT_GE(body->rect->height(), 120);
    EXPECT_LE(body->rect->max.y, send->rect->min.y);
    ASSERT_TRUE(w.h.click_on(Role::Button, "Senden"));
    EXPECT_FALSE(w.client->compose) << "the click sent the mail";
    EXPECT_EQ(w.client->held_sends.size(), 1u);
  }
}

// 400 lines pasted into To become 400 recipients; a line that is no
// address stays typed, and past the limit the rest stays typed too.
TEST(ComposeWindow, PastedLinesBecomeRecipients) {
  Window w({}, {1024, 700});
  w.open_new();
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += "person" + std::to_string(i) + "@beispiel.de\r\n";
  w.h.hb->push(gui::kRootViewport, gui::PasteEvent{lines});
  w.h.frames(3);
  ASSERT_EQ(w.cs().draft.to.size(), 400u);
  EXPECT_EQ(w.cs().draft.to[399].address, "person399@beispiel.de");
  EXPECT_EQ(w.cs().to_input, "");
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, recipient_field_id(0)));
  w.h.hb->push(gui::kRootViewport, gui::PasteEvent{"anna@beispiel.de\nkein Name\nbernd@beispiel.de"});
  w.h.frames(3);
  EXPECT_EQ(w.cs().draft.to.size(), 402u);
  EXPECT_EQ(w.cs().to_input, "kein Name");
  w.cs().to_input.clear();
  lines.clear();
  for (int i = 0; i < 200; ++i) lines += "more" + std::to_string(i) + "@beispiel.de\n";
  w.h.hb->push(gui::kRootViewport, gui::PasteEvent{lines});
  w.h.frames(3);
  EXPECT_EQ(w.cs().draft.to.size(), oa::kMaxRecipients);
  EXPECT_TRUE(w.cs().to_input.starts_with("more98@beispiel.de, more99@beispiel.de"));
}

TEST(ComposeWindow, AnswerTitleHistoryAndAttachments) {
  Window w;
  w.client->compose_to({{"", "a@b.de"}}, "Hallo");
  w.cs().draft.reference = oe::Reference{"m", oe::ReferenceKind::Forward};
  w.cs().earlier_subject = "Plan";
  w.cs().draft.attachments = {{"u1", std::string(80, 'x') + ".pdf", 1'500'000}};
  w.h.frames(3);
  EXPECT_TRUE(w.h.find(Role::Label, "Weiterleiten"));
  EXPECT_TRUE(w.h.find(Role::Label, "Die weitergeleitete Nachricht wird darunter angefügt: Plan"));
  const auto chip = w.h.find(Role::Button, std::string(80, 'x') + ".pdf entfernen");
  ASSERT_TRUE(chip && chip->rect);
  EXPECT_NEAR(chip->rect->width(), 312, 1) << "a long name is cut at 260 px";
  ASSERT_TRUE(w.h.click_on(Role::Button, std::string(80, 'x') + ".pdf entfernen"));
  EXPECT_TRUE(w.cs().draft.attachments.empty());
  // The options of a forward offer the forwarded attachments.
  w.h.click_on(Role::Button, "Optionen");
  EXPECT_TRUE(w.h.find(Role::CheckBox, "Anhänge mitsenden [x]"));
  EXPECT_TRUE(w.h.find(Role::CheckBox, "Signatur anfügen [x]"));
}

TEST(ComposeWindow, DroppedFilesAreAttached) {
  TempFolder dir;
  Window w;
  w.open_new();
  const auto path = dir.path / "Skizze.png";
  std::ofstream(path, std::ios::binary) << "png!";
  w.h.hb->push_dropped_file(gui::kRootViewport, path.string());
  w.h.frames(2);
  ASSERT_EQ(w.cs().uploads.size(), 1u);
  EXPECT_EQ(w.cs().uploads[0].name, "Skizze.png");
  w.settle(2);
  ASSERT_EQ(w.cs().draft.attachments.size(), 1u);
  EXPECT_TRUE(w.h.find(Role::Button, "Skizze.png entfernen"));
}


// Typed faster than frames are drawn, Tab carries the typing from To to the
// subject and on to the body; Shift+Tab goes back with the caret at the end
// of the field's text. A typed address becomes a chip on Tab, and the
// typing stays in To until a Tab in the empty field.
// Each mail undoes only its own body: the draft to the building authority
// is opened from the drafts, a line added, and then it is sent (its undo
// time let pass) or, emptied, left for a new mail; the new mail's body,
// typed, selected and pasted over, undoes back to empty and no further,
// also when the compose card never left the screen in between.
TEST(ComposeWindow, EachMailUndoesOnlyItsOwnBody) {
  for (const std::string way : {"sent", "emptied and replaced"}) {
    SCOPED_TRACE(way);
    Window w;
    gui::HeadlessBackend& hb = *w.h.hb;
    w.client->open_folder(w.client->mailbox_id, "entwuerfe");
    w.settle();
    const auto draft = std::find_if(w.client->threads.begin(), w.client->threads.end(),
                                    [](const oe::ThreadSummary& t) { return t.draft_id == "entwurf-beispiel1"; });
    ASSERT_NE(draft, w.client->threads.end());
    const auto row = w.h.find(Role::Button, row_sender_text(*draft, w.client->folder, w.client->lang()) + ": " +
                                                draft->subject);
    ASSERT_TRUE(row);
    w.h.click(row->rect->center());
    w.settle();
    ASSERT_TRUE(w.client->compose);
    const std::string sent_text = w.cs().draft.text;
    ASSERT_TRUE(sent_text.starts_with("Sehr geehrte Damen und Herren"));
    gui::focus_text_input(*w.h.ctx, "compose-body");
    gui::place_text_input_caret(*w.h.ctx, "compose-body", gui::utf8_length(sent_text));
    w.h.frames(1);
    hb.type_text(gui::kRootViewport, "Freitag.");
    w.h.frames(2);
    hb.press_key(gui::kRootViewport, gui::Key::Enter);
    hb.type_text(gui::kRootViewport, "Mit freundlichen Grüßen");
    w.h.frames(2);
    if (way == "sent") {
      hb.press_key(gui::kRootViewport, gui::Key::Enter, gui::Modifiers::cmd());
      w.h.frames(2);
      ASSERT_FALSE(w.client->compose);
      w.h.advance(w.client->prefs.undo_send + 1.0, 20);
      const auto calls = w.run_jobs();
      ASSERT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& l) { return l.starts_with("send "); }));
    } else {
      hb.press_key(gui::kRootViewport, gui::Key::A, gui::Modifiers::cmd());
      hb.press_key(gui::kRootViewport, gui::Key::Delete);
      w.h.frames(2);
      ASSERT_EQ(w.cs().draft.text, "");
    }
    const std::uint64_t before = w.client->compose_counter;
    hb.press_key(gui::kRootViewport, gui::Key::N, gui::Modifiers::cmd());
    w.h.frames(3);
    ASSERT_TRUE(w.client->compose);
    ASSERT_GT(w.cs().window, before) << "a new mail";
    w.h.ctx->copy_text("eingefügt");
    hb.press_key(gui::kRootViewport, gui::Key::Tab);
    hb.press_key(gui::kRootViewport, gui::Key::Tab);
    hb.type_text(gui::kRootViewport, "Dritter Text C");
    w.h.frames(4);
    ASSERT_TRUE(gui::text_input_has_focus(*w.h.ctx, "compose-body"));
    ASSERT_EQ(w.cs().draft.text, "Dritter Text C");
    const gui::Modifiers ctrl = gui::Modifiers::from_keys(false, true, false);
    hb.press_key(gui::kRootViewport, gui::Key::A, ctrl);
    hb.press_key(gui::kRootViewport, gui::Key::V, ctrl);
    w.h.frames(2);
    ASSERT_EQ(w.cs().draft.text, "eingefügt");
    for (int i = 0; i < 5; ++i) {
      hb.press_key(gui::kRootViewport, gui::Key::Z, gui::Modifiers::cmd());
      w.h.frames(2);
      EXPECT_EQ(w.cs().draft.text.find("Sehr geehrte"), std::string::npos) << "undo " << i << ": " << w.cs().draft.text;
    }
    EXPECT_EQ(w.cs().draft.text, "") << "the new mail opened empty";
    EXPECT_TRUE(w.cs().draft.to.empty());
  }
}

// A reply or forward saved as a draft and opened again from the drafts
// folder keeps its title. (The demo's own draft to the building authority
// is linked to no message and opens as a new mail.)
TEST(ComposeWindow, AnAnswerReopenedFromTheDraftsKeepsItsTitle) {
  struct Case {
    const char* name;
    oe::ReferenceKind answer;
    const char* title;
  };
  for (const Case& k : {Case{"a reply", oe::ReferenceKind::Reply, "Antworten"},
                        Case{"a reply to all", oe::ReferenceKind::ReplyAll, "Allen antworten"},
                        Case{"a forward", oe::ReferenceKind::Forward, "Weiterleiten"}}) {
    SCOPED_TRACE(k.name);
    Window w;
    w.client->open_thread(w.client->mailbox_id, w.client->threads[0].id, w.client->folder);
    w.settle();
    w.client->compose_reply(k.answer);
    w.h.frames(2);
    ASSERT_TRUE(w.client->compose);
    EXPECT_TRUE(w.h.find(Role::Label, k.title));
    const std::string draft_id = w.cs().draft.id;
    gui::focus_text_input(*w.h.ctx, "compose-body");
    w.h.frames(1);
    w.type("Danke!");
    ASSERT_TRUE(w.h.click_on(Role::Button, "Schließen (Entwurf bleibt)"));
    w.settle();
    ASSERT_FALSE(w.client->compose);
    w.client->open_folder(w.client->mailbox_id, "entwuerfe");
    w.settle();
    const auto draft = std::find_if(w.client->threads.begin(), w.client->threads.end(),
                                    [&](const oe::ThreadSummary& t) { return t.draft_id == draft_id; });
    ASSERT_NE(draft, w.client->threads.end());
    const auto row = w.h.find(Role::Button, row_sender_text(*draft, w.client->folder, w.client->lang()) + ": " +
                                                draft->subject);
    ASSERT_TRUE(row);
    w.h.click(row->rect->center());
    w.settle();
    ASSERT_TRUE(w.client->compose);
    EXPECT_EQ(w.cs().draft.id, draft_id);
    EXPECT_TRUE(w.h.find(Role::Label, k.title)) << "not \"" << k.title << "\"";
    EXPECT_FALSE(w.h.find(Role::Label, "Neue E-Mail"));
  }
}

TEST(ComposeWindow, TabMovesFromToThroughTheSubjectToTheBody) {
  Window w;
  w.open_new();
  gui::HeadlessBackend& hb = *w.h.hb;
  const gui::Modifiers shift = gui::Modifiers::from_keys(false, false, true);
  hb.type_text(gui::kRootViewport, "anna@beispiel.de");
  hb.press_key(gui::kRootViewport, gui::Key::Tab);
  hb.press_key(gui::kRootViewport, gui::Key::Tab);
  hb.type_text(gui::kRootViewport, "Angebot");
  hb.press_key(gui::kRootViewport, gui::Key::Tab);
  hb.type_text(gui::kRootViewport, "Guten Tag");
  w.h.frames(8);
  EXPECT_EQ(w.to(), std::vector<std::string>{"anna@beispiel.de"});
  EXPECT_EQ(w.cs().to_input, "");
  EXPECT_EQ(w.cs().draft.subject, "Angebot");
  EXPECT_EQ(w.cs().draft.text, "Guten Tag");
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, "compose-body"));

  hb.press_key(gui::kRootViewport, gui::Key::Tab, shift);
  hb.type_text(gui::kRootViewport, " Dach");
  hb.press_key(gui::kRootViewport, gui::Key::Tab, shift);
  hb.type_text(gui::kRootViewport, "bernd@beispiel.de,");
  w.h.frames(8);
  EXPECT_EQ(w.cs().draft.subject, "Angebot Dach");
  EXPECT_EQ(w.to(), (std::vector<std::string>{"anna@beispiel.de", "bernd@beispiel.de"}));
  EXPECT_EQ(w.cs().draft.text, "Guten Tag");
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, recipient_field_id(0)));
}

// A mail sent with Ctrl+Enter from its body leaves no field holding the
// keys: once the window is idle the list's keys act at once, the first one
// included, without a click anywhere; letters are shortcuts, not text.
TEST(ComposeWindow, AfterCtrlEnterTheListKeysActAtOnce) {
  for (gui::Key key : {gui::Key::ArrowDown, gui::Key::E, gui::Key::Delete}) {
    SCOPED_TRACE(gui::key_name(key));
    Window w;
    ASSERT_GE(w.client->threads.size(), 3u);
    gui::HeadlessBackend& hb = *w.h.hb;
    // Only the frames the window asks for, as the real program runs them.
    const auto idle = [&] {
      for (int i = 0; i < 12; ++i) {
        w.pool->run_all();
        w.h.ctx->run_once(w.h, false);
      }
    };
    hb.press_key(gui::kRootViewport, gui::Key::ArrowDown);
    idle();
    const auto selected = w.client->selected_thread;
    ASSERT_TRUE(selected);
    w.open_new();
    hb.type_text(gui::kRootViewport, "anna@beispiel.de");
    hb.press_key(gui::kRootViewport, gui::Key::Tab);
    hb.press_key(gui::kRootViewport, gui::Key::Tab);
    hb.type_text(gui::kRootViewport, "Angebot");
    hb.press_key(gui::kRootViewport, gui::Key::Tab);
    hb.type_text(gui::kRootViewport, "Guten Tag");
    w.h.frames(8);
    ASSERT_TRUE(gui::text_input_has_focus(*w.h.ctx, "compose-body"));
    hb.press_key(gui::kRootViewport, gui::Key::Enter, gui::Modifiers::cmd());
    idle();
    ASSERT_FALSE(w.client->compose) << "Ctrl+Enter sent the mail";
    EXPECT_FALSE(gui::any_text_input_has_focus(*w.h.ctx));
    hb.press_key(gui::kRootViewport, key);
    idle();
    if (key == gui::Key::ArrowDown) {
      EXPECT_TRUE(w.client->selected_thread.has_value()) << "the first key after sending moved the cursor";
      EXPECT_NE(w.client->selected_thread, selected);
    } else {
      EXPECT_TRUE(std::none_of(w.client->threads.begin(), w.client->threads.end(),
                               [&](const auto& t) { return t.id == *selected; }))
          << "the first key after sending took the selected conversation out of the inbox";
    }
  }
}
}  // namespace
}  // namespace orbisk_ui
