// The demo operations against their edge cases.
// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <set>

#include "orbisk/engine/tests/demo_fixture.hpp"
#include "orbisk/engine/tests/python_helper.hpp"

namespace orbisk_engine {
namespace {

using testing::DemoTest;
// Both spans are in milliseconds, the unit of TimeMs, so they can be added directly to monday_noon
// and to the values local() returns.
constexpr TimeMs kMinute = 60'000;
constexpr TimeMs kDay = 86'400'000;

// Tests that compare this text pin the exact wording the user reads. Tests that compare
// error().kind still pass after a rewording.
std::string failure(const BackendError& e) { return e.display_text(); }

// Builds a draft in mailbox p1 with its own id from new_id(). A test that needs a reference,
// attachments, a send time or another mailbox sets it afterwards.
Draft draft_to(std::vector<Person> to, std::string subject = "Hallo", std::string text = "Text") {
  Draft d;
  d.id = new_id();
  d.mailbox_id = "p1";
  d.to = std::move(to);
  d.subject = std::move(subject);
  d.text = std::move(text);
  return d;
}

TEST_F(DemoTest, ForkedHandlesShareTheStore) {
  auto other = backend->fork();
  // The folder is created through the fork and then read through the original handle, so a handle
  // that worked on its own copy of the data would fail here.
  ASSERT_TRUE(other->create_folder("p1", "Neu"));
  auto s = *backend->start();
  EXPECT_EQ(s.mailboxes[0].folders.back().name, "Neu");
  EXPECT_EQ(backend->remote_image("m1", "https://example.com/a.png").error().kind, BackendErrorKind::NotFound);
}

TEST(DemoStore, IdsAndSubjects) {
  DemoData d;
  // One counter serves all prefixes: after m1 the next t is t2 and the next m is m3. Expected ids
  // elsewhere therefore depend on how many ids of any kind were handed out before.
  EXPECT_EQ(d.next_id("m"), "m1");
  EXPECT_EQ(d.next_id("t"), "t2");
  EXPECT_EQ(d.next_id("m"), "m3");
  // Reply and forward prefixes are stripped repeatedly, whatever their case or the spaces around
  // them, and the rest is lowercased. "Antwort:" alone leaves an empty string. "Re Angebot" has no
  // colon, so its "Re" stays part of the subject.
  EXPECT_EQ(normalize_subject("  AW: wg:Fwd:  RE: Angebot "), "angebot");
  EXPECT_EQ(normalize_subject("Antwort:"), "");
  EXPECT_EQ(normalize_subject("Re Angebot"), "re angebot");
}

TEST_F(DemoTest, SnoozedMessagesComeBackUnread) {
  // The snooze ends two minutes after the fixture's start time. Advancing the fake clock by three
  // minutes below passes that point without real waiting.
  MailAction a{.kind = ActionKind::Snooze, .snooze_until = monday_noon + 2 * kMinute, .mailbox_id = "p1",
               .message_ids = {"m12"}};
  ASSERT_EQ(backend->apply_action(a), 1u);
  auto ids = thread_ids("p1", "eingang");
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "t-bank"), 0);
  // The folder's total leaves out the snoozed message as well, so the count and the conversation
  // list agree.
  EXPECT_EQ(folder(*backend->start(), "p1", "eingang").total, 24u);
  // Empties the queue of whatever the action itself reported, so that the single item expected
  // later can come only from the snooze running out.
  drain_news();
  fake.advance(3 * kMinute);
  auto news = drain_news();
  ASSERT_EQ(news.size(), 1u);
  // A returning message is reported as a changed mailbox and not as new mail, so the sender and
  // subject fields stay empty.
  EXPECT_EQ(news[0], (NewsEvent{NewsKind::MailboxChanged, "p1", "", "", ""}));
  ids = thread_ids("p1", "eingang");
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "t-bank"), 1);
  EXPECT_FALSE(stored("m12")->message.read);
  EXPECT_EQ(folder(*backend->start(), "p1", "eingang").unread, 3u);
}

TEST_F(DemoTest, PagingSkipsNoConversationSharingATime) {
  // A separate store without sample messages: p1 and its inbox exist, but the 45 conversations
  // added below are the whole list, which makes the final count exact.
  auto empty = DemoService::create(fake.clock(), false);
  DemoBackend b(empty);
  for (int i = 0; i < 45; ++i) {
    StoredMessage s;
    s.message.id = "x" + std::to_string(i);
    s.message.mailbox_id = "p1";
    s.message.thread_id = "t" + std::to_string(i);
    s.message.folder = "eingang";
    // Dates run from 1000 to 1019 for the first 20, and the other 25 share 1020. A page that ends
    // inside this tie can resume correctly only if the cursor also tells equal dates apart.
    s.message.date = 1000 + (i < 20 ? i : 20);  // 25 conversations share one time
    empty->data.messages.push_back(s);
  }
  std::set<std::string> seen;
  ThreadQuery q;
  // The limit of five pages keeps a cursor that never runs out from hanging the test.
  for (int page = 0; page < 5; ++page) {
    auto p = *b.list_threads("p1", "eingang", q);
    // insert() reports false for an id already seen, which catches a conversation repeated on two
    // pages. The count after the loop catches a skipped one.
    for (const auto& t : p.threads) EXPECT_TRUE(seen.insert(t.id).second) << t.id;
    if (!p.next) break;
    q.before = p.next;
  }
  EXPECT_EQ(seen.size(), 45u);
  q = {};
  // In this order the list comes back whole, with no cursor to continue from, even at 45
  // conversations.
  q.sort = ThreadSort::Oldest;
  auto all = *b.list_threads("p1", "eingang", q);
  EXPECT_EQ(all.threads.size(), 45u);
  EXPECT_FALSE(all.next);
}

TEST_F(DemoTest, ListFiltersAndDrafts) {
  ThreadQuery q;
  q.category = "Angebot";
  // The category filter compares case exactly: "Angebot" finds t-wendt, while "angebot" finds
  // nothing and is still no error.
  EXPECT_EQ(thread_ids("p1", "eingang", q), (std::vector<std::string>{"t-wendt"}));
  q.category = "angebot";
  EXPECT_TRUE(thread_ids("p1", "eingang", q).empty());
  q = {};
  q.filter = ThreadFilter::ToMe;
  auto to_me = thread_ids("p1", "eingang", q);
  EXPECT_NE(std::find(to_me.begin(), to_me.end(), "t-stunden"), to_me.end());
  q.filter = ThreadFilter::Unread;
  EXPECT_EQ(thread_ids("p1", "eingang", q).size(), 2u);
  q = {};
  q.sort = ThreadSort::Sender;
  EXPECT_EQ(thread_ids("p1", "eingang", q).front(), "t-amt");  // pinned first in every order
  auto drafts = *backend->list_threads("p1", "entwuerfe", {});
  ASSERT_EQ(drafts.threads.size(), 1u);
  // A draft is listed as a conversation whose id is "entwurf:" followed by the draft's id. The
  // bare id, which draft operations need, is in draft_id.
  EXPECT_EQ(drafts.threads[0].id, "entwurf:entwurf-beispiel1");
  EXPECT_EQ(drafts.threads[0].draft_id, "entwurf-beispiel1");
  EXPECT_EQ(failure(backend->list_threads("p1", "nirgends", {}).error()), "Unbekannter Ordner.");
  EXPECT_EQ(backend->list_threads("p9", "eingang", {}).error().kind, BackendErrorKind::NotFound);
}

TEST_F(DemoTest, SendRepliesAndDeliversOnce) {
  // Sending to the demo user's own address makes the service deliver a copy to the inbox, so one
  // send exercises both the outgoing and the incoming side.
  const Person me = demo_user_person();
  // The subject is left empty on purpose: it has to be derived from the referenced message, with
  // "AW: " put in front.
  Draft d = draft_to({me}, "", "Danke!");
  d.reference = Reference{"m3", ReferenceKind::Reply};
  ASSERT_TRUE(backend->send(d, "client-1"));
  ASSERT_TRUE(backend->send(d, "client-1"));  // the same compose window again: nothing new
  // This refers to the vector itself and stays valid while it grows. The references sent and copy
  // below point at elements, which a later send may move, so they are read before the next one.
  const auto& msgs = service->data.messages;
  ASSERT_EQ(msgs.size(), 36u);  // the sent message and one delivered copy
  // The store starts with 34 messages at indexes 0 to 33. The sent message is therefore at 34 and
  // its delivered copy at 35.
  const Message& sent = msgs[34].message;
  EXPECT_EQ(sent.subject, "AW: Angebot Dachsanierung Lindenstraße 12");
  EXPECT_EQ(sent.thread_id, "t-wendt");
  EXPECT_EQ(sent.folder, "gesendet");
  // The signature goes between the new text and the quoted history, after the usual "-- "
  // separator line.
  EXPECT_NE(sent.text.find("Danke!\n\n-- \nKatrin Vogt\nGeschäftsführung"), std::string::npos);
  // Each quoted line gets "> " in front, and an empty line becomes "> " too, so the quote is not
  // interrupted.
  EXPECT_NE(sent.text.find("Sabine Wendt schrieb:\n> Sehr geehrte Frau Vogt,\n> \n"), std::string::npos);
  const Message& copy = msgs[35].message;
  EXPECT_EQ(copy.folder, "eingang");
  EXPECT_FALSE(copy.read);
  EXPECT_FALSE(copy.outgoing);
  EXPECT_TRUE(stored("m3")->message.answered);

  // With an English interface the service writes its history in English.
  service->data.english_texts = true;
  Draft en = draft_to({me}, "", "Thanks!");
  en.reference = Reference{"m3", ReferenceKind::Reply};
  ASSERT_TRUE(backend->send(en, "client-2"));
  EXPECT_NE(msgs[36].message.text.find("Sabine Wendt wrote:\n> Sehr geehrte"), std::string::npos);
  en.reference = Reference{"m3", ReferenceKind::Forward};
  ASSERT_TRUE(backend->send(en, "client-3"));
  // The last message is the delivered copy of the forward, so this also shows that the copy
  // carries the generated history.
  EXPECT_NE(msgs.back().message.text.find("---------- Forwarded message ----------\nFrom: "), std::string::npos);
  EXPECT_EQ(msgs.back().message.text.find("Weitergeleitete"), std::string::npos);
}

TEST_F(DemoTest, SendRefusalsChangeNothing) {
  Draft d = draft_to({});
  EXPECT_EQ(failure(backend->send(d, "c").error()), "Bitte mindestens eine Adresse unter „An“ angeben.");
  d = draft_to({{"", "x@y.example"}});
  // This id was never returned by upload(), so the send must fail as a whole instead of going out
  // without the file.
  d.attachments = {Upload{"up-never", "weg.pdf", 3}};
  EXPECT_EQ(failure(backend->send(d, "c").error()),
            "Ein Anhang dieser E-Mail ist nicht mehr vorhanden. Bitte fügen Sie ihn erneut hinzu.");
  // Still the 34 messages of the start: neither refusal left a sent message or a delivered copy
  // behind.
  EXPECT_EQ(service->data.messages.size(), 34u);
  auto up = *backend->upload("plan.pdf", Bytes{1, 2, 3});
  d.attachments = {up};
  ASSERT_TRUE(backend->send(d, "c"));  // the same client id may send once the cause is fixed
  // On sending, the attachment gets an id of its own within the message, a1, in place of the
  // upload's id. Later downloads use the message id together with that one.
  EXPECT_EQ(service->data.messages.back().message.attachments[0].id, "a1");
  d.mailbox_id = "p9";
  EXPECT_EQ(backend->send(d, "c2").error().kind, BackendErrorKind::NotFound);
}

TEST_F(DemoTest, UploadLimit) {
  // The limit is 25 * 1024 * 1024 = 26,214,400 bytes and is inclusive: exactly that size passes,
  // and one byte more is refused.
  EXPECT_TRUE(backend->upload("gross.bin", Bytes(26'214'400)));
  EXPECT_EQ(failure(backend->upload("zu-gross.bin", Bytes(26'214'401)).error()), "Diese Datei ist größer als 25 MB.");
}

TEST_F(DemoTest, PlannedSendCanBeTakenBackWithItsAttachments) {
  auto up = *backend->upload("plan.pdf", Bytes{7, 8});
  Draft d = draft_to({demo_contacts()[0]});
  d.attachments = {up};
  // The send time is already one millisecond past, yet the message is pending right after send()
  // and can still be taken back. A set send time alone makes it a planned send.
  d.send_at = monday_noon - 1;
  ASSERT_TRUE(backend->send(d, "c1"));
  // Copied as a string because undo_send removes the message that holds it.
  const std::string id = service->data.messages.back().message.id;
  EXPECT_EQ(service->data.messages.back().message.delivery->state, DeliveryState::Pending);
  auto back = backend->undo_send("p1", id);
  ASSERT_TRUE(back);
  // The restored draft gets a new id of 22 characters instead of the old one, but its attachment
  // entries equal those of the original draft.
  EXPECT_NE(back->id, d.id);
  EXPECT_EQ(back->id.size(), 22u);
  EXPECT_EQ(back->attachments, d.attachments);
  EXPECT_EQ(stored(id), nullptr);
  // Sent again, the restored draft still has its attachment.
  back->send_at.reset();
  ASSERT_TRUE(backend->send(*back, "c2"));
  ASSERT_EQ(service->data.messages.back().message.attachments.size(), 1u);
  // Reads the content through the newly sent message. Comparing the attachment entries alone would
  // not show that the bytes outlived the removal of the first message.
  auto bytes = *backend->attachment(service->data.messages.back().message.id, "a1");
  EXPECT_EQ(bytes, (Bytes{7, 8}));
  // Without a send time the message is on its way at once, so there is nothing left to take back.
  EXPECT_EQ(failure(backend->undo_send("p1", service->data.messages.back().message.id).error()),
            "Diese E-Mail ist schon unterwegs.");
}

TEST_F(DemoTest, PlannedSendIsDeliveredByNews) {
  Draft d = draft_to({demo_user_person()}, "Später");
  // Due two seconds after the start. The clock then jumps by three, and draining the news is what
  // carries out the delivery.
  d.send_at = monday_noon + 2000;
  ASSERT_TRUE(backend->send(d, "c1"));
  const std::string id = service->data.messages.back().message.id;
  drain_news();
  fake.advance(3000);
  auto news = drain_news();
  // The order is fixed: the new-mail item comes first, then two equal change items for p1. Merging
  // the two would break this test.
  ASSERT_EQ(news.size(), 3u);
  EXPECT_EQ(news[0].kind, NewsKind::NewMail);
  EXPECT_EQ(news[0].betreff, "Später");
  EXPECT_EQ(news[1], (NewsEvent{NewsKind::MailboxChanged, "p1", "", "", ""}));
  EXPECT_EQ(news[2], (NewsEvent{NewsKind::MailboxChanged, "p1", "", "", ""}));
  EXPECT_EQ(stored(id)->message.delivery->state, DeliveryState::Delivered);
  // The message takes the time of its actual delivery, 3000 ms after the start, and not the
  // planned 2000 ms.
  EXPECT_EQ(stored(id)->message.date, monday_noon + 3000);
  EXPECT_EQ(failure(backend->undo_send("p1", id).error()), "Diese E-Mail ist schon unterwegs.");
}

TEST_F(DemoTest, UndoSendChecksBeforeItRemoves) {
  // This message is put into the store directly, with a future send time but without passing
  // through send().
  StoredMessage planned;
  planned.message.id = "m-planned";
  planned.message.mailbox_id = "p1";
  planned.message.folder = "gesendet";
  planned.send_at = monday_noon + kDay;
  service->data.messages.push_back(planned);
  // The refusal must come before the removal. In the reverse order the call would fail and the
  // planned message would be gone as well.
  EXPECT_EQ(backend->undo_send("p1", "m-planned").error().kind, BackendErrorKind::NotFound);
  EXPECT_NE(stored("m-planned"), nullptr);
}

TEST_F(DemoTest, NewsWithNothingQueued) {
  drain_news();
  const auto before = fake.mono->load();
  // The argument is in seconds and the fake clock in milliseconds, so waiting for news(1) moves
  // the clock by at least 1000. Running out of time is a success with an empty value, not an
  // error.
  auto n = backend->news(1);
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->has_value());
  EXPECT_GE(fake.mono->load() - before, 1000);
  EXPECT_FALSE(backend->news(0)->has_value());
}

TEST_F(DemoTest, ActionsSelectByFolder) {
  // t-wendt has m1, m3 in the inbox; move m1 to the trash first.
  MailAction del{.kind = ActionKind::Delete, .mailbox_id = "p1", .message_ids = {"m1"}};
  ASSERT_EQ(backend->apply_action(del), 1u);
  // Naming a folder limits a conversation action to the messages lying in that folder, so parts of
  // the same conversation elsewhere stay as they are.
  MailAction thread_del{.kind = ActionKind::Delete, .mailbox_id = "p1", .folder = "eingang", .thread_ids = {"t-wendt"}};
  EXPECT_EQ(backend->apply_action(thread_del), 1u);  // m3 only: m1 is excluded, m2 is not in view
  EXPECT_EQ(stored("m3")->message.folder, "papierkorb");
  EXPECT_EQ(stored("m2")->message.folder, "gesendet");
  MailAction from_trash{.kind = ActionKind::Delete, .mailbox_id = "p1", .folder = "papierkorb", .thread_ids = {"t-wendt"}};
  // Deleting from the trash removes the messages for good instead of moving them. Both m1 and m3
  // are there by now, hence 2.
  EXPECT_EQ(backend->apply_action(from_trash), 2u);
  EXPECT_EQ(stored("m1"), nullptr);
  MailAction forever{.kind = ActionKind::DeleteForever, .mailbox_id = "p1", .message_ids = {"m29", "m30"}};
  // One of the two ids is passed over without failing the call, and the count covers just the
  // message removed. m29 is the one that stays.
  EXPECT_EQ(backend->apply_action(forever), 1u);
  EXPECT_NE(stored("m29"), nullptr);
}

TEST_F(DemoTest, MovesIntoViewsAreRefused) {
  // A view, the drafts folder and an unknown id are refused with the same text, and the message
  // stays where it was.
  for (const char* target : {"markiert", "entwuerfe", "gibtsnicht"}) {
    MailAction mv{.kind = ActionKind::Move, .target_folder = target, .mailbox_id = "p1", .message_ids = {"m12"}};
    EXPECT_EQ(failure(backend->apply_action(mv).error()), "Unbekannter Zielordner.") << target;
  }
  EXPECT_EQ(stored("m12")->message.folder, "eingang");
  // The same message then moves to a real folder, which shows that the target was the reason for
  // the refusals.
  MailAction mv{.kind = ActionKind::Move, .target_folder = "o-lieferanten", .mailbox_id = "p1", .message_ids = {"m12"}};
  EXPECT_EQ(backend->apply_action(mv), 1u);
  // Removing the flag also clears the follow-up, so no reminder stays on a message that is no
  // longer flagged.
  MailAction unflag{.kind = ActionKind::Unflag, .mailbox_id = "p1", .message_ids = {"m5"}};
  ASSERT_TRUE(backend->apply_action(unflag));
  EXPECT_FALSE(stored("m5")->message.follow_up);
}

TEST_F(DemoTest, RulesAndTheirTargets) {
  // Both rules match the same message. The first one's target folder does not exist, and the
  // second has to run all the same. The empty ids are filled in on saving.
  Rule to_missing{"", "Fort", {{RuleConditionKind::Subject, "Kontoauszug"}}, {{RuleActionKind::Move, "o-weg"}}, true, false};
  Rule fwd{"", "Weiter", {{RuleConditionKind::Subject, "Kontoauszug"}}, {{RuleActionKind::ForwardTo, "x@y.example"}}, true, false};
  ASSERT_TRUE(backend->save_rules("p1", {to_missing, fwd}));
  const auto& rules = service->data.mailboxes[0].rules;
  // The store's shared counter continues here, so the numbers depend on how many ids the sample
  // data has used: adding to that data shifts them.
  EXPECT_EQ(rules[0].id, "r35");
  EXPECT_EQ(rules[1].id, "r36");
  EXPECT_EQ(backend->apply_rules("p1"), 1u);
  EXPECT_EQ(stored("m12")->message.folder, "eingang");  // the target does not exist
  const Message& copy = service->data.messages.back().message;
  EXPECT_EQ(copy.subject, "WG: Ihr neuer Kontoauszug steht bereit");
  EXPECT_EQ(copy.folder, "gesendet");
  EXPECT_EQ(copy.to, (std::vector<Person>{{"", "x@y.example"}}));
  // A delivered copy that a rule moves away brings no new-mail item.
  Rule away{"", "Weg", {{RuleConditionKind::Subject, "Ablage"}}, {{RuleActionKind::Move, "archiv"}}, true, false};
  ASSERT_TRUE(backend->save_rules("p1", {away}));
  // Clears earlier items, so the loop below judges just what this send reports.
  drain_news();
  ASSERT_TRUE(backend->send(draft_to({demo_user_person()}, "Ablage"), "c"));
  auto news = drain_news();
  for (const auto& n : news) EXPECT_NE(n.kind, NewsKind::NewMail);
  EXPECT_EQ(service->data.messages.back().message.folder, "archiv");
}

TEST_F(DemoTest, Mailboxes) {
  EXPECT_EQ(failure(backend->detect_account("nix").error()), "Bitte eine gültige E-Mail-Adresse angeben.");
  // The address may come in the form "Name <address>". For a domain the service hosts itself,
  // detection succeeds but reports that connecting is not allowed.
  auto hosted = *backend->detect_account("Chef <chef@bau-vogt.example>");
  EXPECT_FALSE(hosted.allowed);
  // connect_mailbox makes the same check on its own, so a caller that skipped detection is refused
  // too, even with a password.
  EXPECT_EQ(failure(backend->connect_mailbox("chef@bau-vogt.example", "pw").error()),
            "Diese Domain hostet Talvo selbst. Ihr Postfach legt die Verwaltung an.");
  // A subdomain is matched to its provider, and that provider connects without a password. An
  // ordinary mail domain without one is refused.
  auto ms = *backend->detect_account("a@firma.microsoft.example");
  EXPECT_EQ(ms.provider_name, "Microsoft 365");
  EXPECT_TRUE(backend->connect_mailbox("a@firma.microsoft.example", std::nullopt));
  EXPECT_EQ(failure(backend->connect_mailbox("b@mail.example", std::nullopt).error()),
            "Bitte das Passwort des Postfachs angeben.");
  ASSERT_TRUE(backend->connect_mailbox("Bea <Bea@Mail.example>", "geheim"));
  const Mailbox& box = service->data.mailboxes.back();
  // The address is taken out of the brackets and lowercased before it is stored. The later attempt
  // with spaces and capitals is therefore recognised as a duplicate.
  EXPECT_EQ(box.address, "bea@mail.example");
  EXPECT_EQ(box.provider, "mail.example");
  EXPECT_TRUE(box.external);
  EXPECT_FALSE(box.quota_mb);
  EXPECT_EQ(failure(backend->connect_mailbox("  BEA@mail.example ", "x").error()), "Dieses Postfach ist schon verbunden.");
  // A mailbox of the demo itself cannot be disconnected and is reported as not found. The one
  // connected above can.
  EXPECT_EQ(backend->disconnect_mailbox("p1").error().kind, BackendErrorKind::NotFound);
  EXPECT_TRUE(backend->disconnect_mailbox(box.id));
}

TEST_F(DemoTest, FoldersAndSettings) {
  // The name is checked before the mailbox: p9 does not exist, yet the blank name is what gets
  // reported.
  EXPECT_EQ(failure(backend->create_folder("p9", "  ").error()), "Bitte einen Namen für den Ordner angeben.");
  // Names are compared after trimming and without regard to case, so " projekte " collides with
  // the existing "Projekte".
  EXPECT_EQ(failure(backend->create_folder("p1", " projekte ").error()), "Einen Ordner mit diesem Namen gibt es schon.");
  EXPECT_TRUE(backend->rename_folder("p1", "o-lieferanten", "Projekte"));
  EXPECT_EQ(backend->rename_folder("p1", "eingang", "X").error().kind, BackendErrorKind::NotFound);
  Rule r{"", "Projekt", {{RuleConditionKind::Subject, "x"}}, {{RuleActionKind::Move, "o-projekte"}, {RuleActionKind::Flag, ""}}, true, false};
  ASSERT_TRUE(backend->save_rules("p1", {r}));
  // Deleting a folder moves its messages to the trash and takes the move into it out of the rules.
  // The rule saved above keeps its flag action, so one of two actions remains.
  ASSERT_TRUE(backend->delete_folder("p1", "o-projekte"));
  EXPECT_EQ(stored("m32")->message.folder, "papierkorb");
  EXPECT_EQ(service->data.mailboxes[0].rules[0].actions.size(), 1u);
  EXPECT_EQ(backend->delete_folder("p1", "eingang").error().kind, BackendErrorKind::NotFound);
  EXPECT_EQ(failure(backend->empty_folder("p1", "archiv").error()),
            "Nur der Papierkorb und der Spam-Ordner lassen sich leeren.");
  EXPECT_EQ(backend->empty_folder("p2", "spam"), 0u);
  // The trash holds two messages at this point, one of them m32 from the deleted folder. The
  // earlier steps of this test thus determine the count.
  EXPECT_EQ(backend->empty_folder("p1", "papierkorb"), 2u);
  // The new list replaces the old one, and m2 is left with "Kunde" as its sole category.
  ASSERT_TRUE(backend->save_categories({{"Kunde", 0}}));
  EXPECT_EQ(stored("m2")->message.categories, (std::vector<std::string>{"Kunde"}));
  // The period ended one millisecond before the current time, so the notice is enabled but not
  // active.
  Absence a{std::nullopt, monday_noon - 1, "Urlaub", "Bin weg", true, false};
  ASSERT_TRUE(backend->set_absence("p1", a));
  EXPECT_FALSE(service->data.mailboxes[0].absence.active);
  a.text = " ";
  EXPECT_EQ(failure(backend->set_absence("p1", a).error()), "Bitte einen Text für die Abwesenheitsnotiz angeben.");
  // A blank text is refused just while the notice is enabled. Switching it off must work without
  // one.
  a.enabled = false;
  EXPECT_TRUE(backend->set_absence("p1", a));
  EXPECT_TRUE(backend->save_signature("p1", "  Gruß  "));
  EXPECT_EQ(service->data.mailboxes[0].signature, "  Gruß  ");
}

TEST_F(DemoTest, OriginalMessageHeadersStayOnOneLine) {
  StoredMessage s;
  s.message.id = "m-raw";
  // A line break in a subject could start a header of its own. The break has to vanish while the
  // remaining text stays inside the Subject line.
  s.message.subject = "Hallo\r\nBcc: alle@example.com";
  s.message.from = Person{"Eva\nX", "eva@example.com"};
  s.message.to = {{"", "a@example.com"}, {"Bo", "b@example.com"}};
  s.message.text = "Zeile 1\nZeile 2";
  service->data.messages.push_back(s);
  auto raw = *backend->original_message("m-raw");
  const std::string text(raw.begin(), raw.end());
  // Cuts at the first blank line but keeps the line end of the last header, so that the searches
  // below, which expect a line end on both sides, can match that header too.
  const std::string head = text.substr(0, text.find("\r\n\r\n") + 2);
  EXPECT_NE(head.find("\r\nFrom: EvaX <eva@example.com>\r\n"), std::string::npos) << head;
  // Further recipients go on a continuation line that starts with a space, which still belongs to
  // the same header. A person without a name is written as the bare address.
  EXPECT_NE(head.find("\r\nTo: a@example.com,\r\n Bo <b@example.com>\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nSubject: HalloBcc: alle@example.com\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("\nBcc:"), std::string::npos) << "no header of its own";
}

// A saved message as python's strict email parser reads it: a date, the
// text and the HTML form, the attachments whole, no defects.
TEST_F(DemoTest, ASavedMessageIsACompleteRfc5322Message) {
  struct Case {
    const char* id;
    std::vector<std::string> expected;  // pieces of the checker's answer
  };
  // The two cases cover both structures: m2 has a PDF attachment and becomes multipart/mixed,
  // while m3 has a text and an HTML form and becomes multipart/alternative.
  const Case cases[] = {
      {"m2",
       {"\"type\": \"multipart/mixed\"", "\"cc\": \"",
        "\"type\": \"application/pdf\", \"filename\": \"Angebot_2026-1187.pdf\", \"size\": 198400, \"start\": "
        "\"%PDF-1.4\"",
        "\"type\": \"text/plain\""}},
      {"m3", {"\"type\": \"multipart/alternative\"", "\"type\": \"text/html\"", "Variante B", "\"type\": \"text/plain\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const StoredMessage* m = stored(c.id);
    ASSERT_TRUE(m);
    auto raw = *backend->original_message(c.id);
    auto out = testing::run_python_tool("eml_check.py", std::string(raw.begin(), raw.end()));
    // Skipping returns from the whole test, so the remaining cases are not run either.
    if (!out) GTEST_SKIP() << "python3 not available";
    // A mail date has whole seconds, so the stored milliseconds are divided by 1000. The trailing
    // comma makes the number match in full and not just as the start of a longer one.
    EXPECT_NE(out->find("\"timestamp\": " + std::to_string(m->message.date / 1000) + ","), std::string::npos) << *out;
    EXPECT_NE(out->find("\"subject\": \"" + m->message.subject + "\""), std::string::npos) << *out;
    EXPECT_NE(out->find("\"message_id\": \"<"), std::string::npos) << *out;
    EXPECT_NE(out->find("\"defects\": []"), std::string::npos) << *out;
    EXPECT_NE(out->find("\"long_lines\": 0, \"bare_lf\": 0"), std::string::npos) << *out;
    for (const auto& piece : c.expected) EXPECT_NE(out->find(piece), std::string::npos) << piece << "\n" << *out;
  }
}

TEST_F(DemoTest, SearchAndContacts) {
  auto hits = *backend->search("angebot", std::nullopt);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].id, "m3");
  EXPECT_TRUE(backend->search("   ", std::nullopt)->empty());
  EXPECT_EQ(backend->search("gewonnen", std::nullopt)->size(), 1u);  // spam is searched too
  // The word occurs in p2 alone: limiting the search to p1 finds nothing, limiting it to p2 finds
  // one message.
  EXPECT_TRUE(backend->search("wintergarten", std::string("p1"))->empty());
  EXPECT_EQ(backend->search("wintergarten", std::string("p2"))->size(), 1u);
  auto people = *backend->contacts("bau-vogt");
  ASSERT_GE(people.size(), 6u);
  // The order matters here: the user's own mailbox comes first, followed by a shared one.
  EXPECT_EQ(people[0].person.address, service->data.mailboxes[0].address);
  EXPECT_EQ(people[1].kind, ContactKind::Shared);
  EXPECT_TRUE(backend->contacts("  ")->empty());
  EXPECT_LE(backend->contacts("e")->size(), 10u);
}

TEST_F(DemoTest, EventChecks) {
  CalendarEvent e;
  e.title = "Termin";
  e.calendar_id = "k1";
  // An event may have no length: an end equal to the start is accepted, and an end one millisecond
  // earlier is refused.
  e.start = e.end = monday_noon;
  auto saved = backend->save_event(e, SeriesScope::All);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->organizer);
  e.end = e.start - 1;
  EXPECT_EQ(failure(backend->save_event(e, SeriesScope::All).error()), "Das Ende liegt vor dem Beginn.");
  e.end = e.start;
  e.calendar_id = "k3";
  EXPECT_EQ(failure(backend->save_event(e, SeriesScope::All).error()), "In diesen Kalender dürfen Sie nichts eintragen.");
  // An event of the colleague's calendar can be neither moved out nor deleted.
  CalendarEvent theirs = *std::find_if(service->data.events.begin(), service->data.events.end(),
                                       [](auto& x) { return x.id == "e-jonas1"; });
  // The copy now names a writable calendar, but both calls are still refused. The check has to
  // look at the calendar of the stored event and not just at the one passed in.
  theirs.calendar_id = "k1";
  EXPECT_EQ(failure(backend->save_event(theirs, SeriesScope::All).error()),
            "In diesen Kalender dürfen Sie nichts eintragen.");
  EXPECT_EQ(failure(backend->delete_event(theirs, SeriesScope::All).error()),
            "In diesen Kalender dürfen Sie nichts eintragen.");
  e.calendar_id = "k1";
  e.attendees = {{demo_contacts()[1], false, Answer::Open}};
  // The organizer is filled in once there are attendees. The same event without them was saved
  // with none.
  EXPECT_EQ(backend->save_event(e, SeriesScope::All)->organizer, demo_user_person());
  EXPECT_EQ(failure(backend->delete_calendar("k1").error()), "Ihr erster Kalender lässt sich nicht löschen.");
  ASSERT_TRUE(backend->delete_calendar("k2"));
  auto after = *backend->list_events(monday_noon - 7 * kDay, monday_noon + 14 * kDay);
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](auto& x) { return x.calendar_id == "k2"; }));
  // An empty id creates a calendar. The three flags go in as false, false, true and come back as
  // writable, own and not main, so they are not simply copied from the caller. The name keeps its
  // spaces.
  auto cal = *backend->save_calendar(MailCalendar{"", " Neu ", 4, false, false, true, std::nullopt});
  EXPECT_EQ(cal.name, " Neu ");
  EXPECT_TRUE(cal.writable && cal.own && !cal.main);
  EXPECT_EQ(failure(backend->save_calendar(MailCalendar{"", "  ", 0, false, false, false, std::nullopt}).error()), "Bitte einen Namen für den Kalender angeben.");
}

// Returns a copy of the nth event of a series, counted from 0 in list order, which the caller can
// edit freely. Other series do not advance the count. A miss is recorded as a failure and yields
// an empty event.
CalendarEvent occurrence(std::vector<CalendarEvent>& list, const std::string& series, int n) {
  int seen = 0;
  for (auto& e : list) {
    if (e.series_id == series && seen++ == n) return e;
  }
  ADD_FAILURE() << "no occurrence " << n;
  return {};
}

TEST_F(DemoTest, SeriesEdits) {
  // Four weeks from a Monday hold four occurrences of the weekly meeting: 23 and 30 March, 6 and
  // 13 April. The counts below rest on this window.
  const TimeMs from = local(2026, 3, 23), to = from + 28 * kDay;
  auto list = *backend->list_events(from, to);
  // This one only.
  auto third = occurrence(list, "e-jourfixe", 2);
  third.start += 3'600'000;
  third.end += 3'600'000;
  ASSERT_TRUE(backend->save_event(third, SeriesScope::ThisOne));
  // Occurrences are worked out when listing, so the list is fetched again after a change. The old
  // copies would still show the previous times.
  list = *backend->list_events(from, to);
  EXPECT_EQ(occurrence(list, "e-jourfixe", 2).start, third.start);
  EXPECT_EQ(occurrence(list, "e-jourfixe", 1).start, local(2026, 3, 30, 8));
  // The whole series, one hour later: the single change is forgotten.
  auto first = occurrence(list, "e-jourfixe", 0);
  first.start += 3'600'000;
  first.end += 3'600'000;
  auto whole = backend->save_event(first, SeriesScope::All);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->id, "e-jourfixe");
  list = *backend->list_events(from, to);
  // 8 o'clock plus the hour added to the series gives 9. Had the earlier single change been kept
  // on top, it would be 10.
  EXPECT_EQ(occurrence(list, "e-jourfixe", 2).start, local(2026, 4, 6, 9));
  // A series edited through an occurrence id without its planned start keeps the stored ids.
  auto plain = occurrence(list, "e-jourfixe", 0);
  plain.planned_start.reset();
  plain.title = "Jour fixe neu";
  auto kept = backend->save_event(plain, SeriesScope::All);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->id, "e-jourfixe");
  // What comes back is the series itself and not one of its occurrences, so it names no series it
  // belongs to.
  EXPECT_FALSE(kept->series_id);
  // This and the following: a new series from the third on.
  list = *backend->list_events(from, to);
  auto later = occurrence(list, "e-jourfixe", 2);
  auto split = backend->save_event(later, SeriesScope::ThisAndFollowing);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->id.substr(0, 1), "e");
  EXPECT_FALSE(split->recurrence->until);
  list = *backend->list_events(from, to);
  // The old series ends before the split and keeps 23 and 30 March. The new one has its own id
  // and, like the old one before, no end date.
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& x) { return x.series_id == "e-jourfixe"; }), 2);
  // Deleting one occurrence, then the following from the first.
  auto one = occurrence(list, "e-jourfixe", 1);
  ASSERT_TRUE(backend->delete_event(one, SeriesScope::ThisOne));
  list = *backend->list_events(from, to);
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& x) { return x.series_id == "e-jourfixe"; }), 1);
  // This window lies before the main one. Deleting from an occurrence here onwards must therefore
  // leave none of the series in the later four weeks.
  auto sport = *backend->list_events(local(2026, 3, 9), local(2026, 3, 11));
  ASSERT_TRUE(backend->delete_event(occurrence(sport, "e-sport", 0), SeriesScope::ThisAndFollowing));
  list = *backend->list_events(from, to);
  EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](auto& x) { return x.series_id == "e-sport"; }));
}

TEST_F(DemoTest, InvitationAnswers) {
  EXPECT_EQ(failure(backend->respond_event("e-jourfixe", Answer::Accepted).error()),
            "Zu diesem Termin wurden Sie nicht eingeladen.");
  EXPECT_EQ(backend->respond_event("e-nix", Answer::Accepted).error().kind, BackendErrorKind::NotFound);
  // The part from "@" on marks one occurrence. The answer is stored on the event itself, on its
  // first attendee and on the invitation in message m4, and these have to agree.
  ASSERT_TRUE(backend->respond_event("e-besprechung@123", Answer::Tentative));
  auto ev = std::find_if(service->data.events.begin(), service->data.events.end(),
                         [](auto& x) { return x.id == "e-besprechung"; });
  EXPECT_EQ(ev->show_as, ShowAs::Tentative);
  EXPECT_EQ(ev->attendees[0].answer, Answer::Tentative);
  EXPECT_EQ(stored("m4")->message.invitation->my_answer, Answer::Tentative);
  // Declining removes the event from the store, so the iterator ev must not be used after this
  // call.
  ASSERT_TRUE(backend->respond_event("e-besprechung", Answer::Declined));
  EXPECT_TRUE(std::none_of(service->data.events.begin(), service->data.events.end(),
                           [](auto& x) { return x.id == "e-besprechung"; }));
}

TEST_F(DemoTest, FreeBusy) {
  const TimeMs day = local(2026, 3, 24);
  auto fb = *backend->free_busy({demo_contacts()[2].address, "fremd@example.com", demo_user_person().address}, day,
                                day + kDay);
  ASSERT_EQ(fb.size(), 3u);
  EXPECT_EQ(fb[0].slots, (std::vector<BusySlot>{{local(2026, 3, 24, 10), local(2026, 3, 24, 11, 30), ShowAs::Busy}}));
  // An address without a known calendar is marked as such. Empty slots alone would look like a
  // person who is free all day.
  EXPECT_TRUE(fb[1].no_calendar);
  EXPECT_TRUE(fb[1].slots.empty());
  for (const auto& s : fb[2].slots) EXPECT_NE(s.show_as, ShowAs::Free);
  // Without this check the loop above would also pass on an empty list and prove nothing.
  EXPECT_FALSE(fb[2].slots.empty());
}

}  // namespace
}  // namespace orbisk_engine
