// Conversation views, delivery and suggestions of the demo.
// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "orbisk/engine/tests/demo_fixture.hpp"

namespace orbisk_engine {
namespace {

using testing::DemoTest;

// Returns a copy, so the summary outlives the page. A missing id is recorded as a failure and an
// empty summary returned, since the ASSERT macros cannot be used in a function that returns a
// value.
ThreadSummary summary(MailBackend& b, const std::string& folder, const std::string& id) {
  auto page = b.list_threads("p1", folder, {});
  for (const auto& t : page->threads) {
    if (t.id == id) return t;
  }
  ADD_FAILURE() << id << " not in " << folder;
  return {};
}

TEST_F(DemoTest, OneConversationInTwoFolders) {
  const auto in = summary(*backend, "eingang", "t-wendt");
  const auto out = summary(*backend, "gesendet", "t-wendt");
  // The date belongs to the folder: m3 stands for the inbox and m2 for the sent folder. Count and
  // preview cover the whole conversation and are the same in both.
  EXPECT_EQ(in.date, stored("m3")->message.date);
  EXPECT_EQ(out.date, stored("m2")->message.date);
  EXPECT_EQ(in.count, 3u);
  EXPECT_EQ(out.count, 3u);
  EXPECT_EQ(in.preview, stored("m3")->message.preview);
  EXPECT_EQ(out.preview, in.preview);
  EXPECT_EQ(in.subject, stored("m1")->message.subject);
  // Trash is left out of an inbox view but shown in the trash.
  MailAction del{.kind = ActionKind::Delete, .mailbox_id = "p1", .message_ids = {"m1"}};
  ASSERT_TRUE(backend->apply_action(del));
  EXPECT_EQ(summary(*backend, "eingang", "t-wendt").count, 2u);
  EXPECT_EQ(backend->thread_messages("p1", "t-wendt", "eingang")->size(), 2u);
  // Seen from the trash, the conversation includes the deleted m1 together with the two messages
  // left outside it.
  EXPECT_EQ(backend->thread_messages("p1", "t-wendt", "papierkorb")->size(), 3u);
  EXPECT_EQ(backend->thread_messages("p1", "t-none", "eingang").error().kind, BackendErrorKind::NotFound);
}

TEST_F(DemoTest, DeliveryToBccAndJoinedConversations) {
  Draft d;
  d.id = "d1";
  d.mailbox_id = "p1";
  // The address belongs to the demo's own mailbox p2, so sending also delivers a copy there.
  d.bcc = {Person{"", "info@bau-vogt.example"}};
  d.subject = "Re: AW: Bewerbung als Maurer";
  d.text = "Bitte einladen.";
  // Empties the queue so that the count below covers only what this send causes.
  drain_news();
  ASSERT_TRUE(backend->send(d, "c1"));
  const Message& copy = service->data.messages.back().message;
  EXPECT_EQ(copy.mailbox_id, "p2");
  // The recipient's copy must not reveal who was addressed by Bcc.
  EXPECT_TRUE(copy.bcc.empty());
  EXPECT_EQ(copy.thread_id, "t-info2");  // joined by the normalised subject
  auto news = drain_news();
  // The order is fixed: the new mail first, then the change of the receiving mailbox, then that of
  // the sending one.
  ASSERT_EQ(news.size(), 3u);
  EXPECT_EQ(news[0], (NewsEvent{NewsKind::NewMail, "p2", "Katrin Vogt", d.subject, "t-info2"}));
  EXPECT_EQ(news[1], (NewsEvent{NewsKind::MailboxChanged, "p2", "", "", ""}));
  EXPECT_EQ(news[2], (NewsEvent{NewsKind::MailboxChanged, "p1", "", "", ""}));
}

TEST_F(DemoTest, ForwardCarriesOnlyRealAttachments) {
  StoredMessage& m6 = service->data.messages[5];
  ASSERT_EQ(m6.message.id, "m6");
  m6.message.attachments.insert(m6.message.attachments.begin(),
                                Attachment{"a0", "logo.png", "image/png", 10, true, "logo"});
  // `contents` runs parallel to `attachments`, so the logo's bytes go in at the same index;
  // otherwise the PDF would be paired with the wrong content.
  m6.contents.insert(m6.contents.begin(), Bytes{1});
  Draft d;
  d.id = "d1";
  d.mailbox_id = "p1";
  d.to = {Person{"", "x@y.example"}};
  d.reference = Reference{"m6", ReferenceKind::Forward};
  d.keep_attachments = true;
  d.attachments = {*backend->upload("eigen.pdf", Bytes{9})};
  ASSERT_TRUE(backend->send(d, "c1"));
  const StoredMessage& out = service->data.messages.back();
  // m6 now has two attachments and the draft one, yet two are sent: the inline logo stays behind,
  // and the carried PDF follows the uploaded file.
  ASSERT_EQ(out.message.attachments.size(), 2u);
  EXPECT_EQ(out.message.attachments[0].name, "eigen.pdf");
  EXPECT_EQ(out.message.attachments[1].id, "a2");
  EXPECT_EQ(out.message.attachments[1].name, "Nachforderung_63-2026-04417.pdf");
  // The draft has no subject of its own, so it is built from the original's with "WG: " in front.
  EXPECT_EQ(out.message.subject, "WG: " + m6.message.subject);
  EXPECT_NE(out.message.text.find("---------- Weitergeleitete Nachricht ----------\nVon: Bauaufsichtsamt"),
            std::string::npos);
  // A forward does not join the conversation of the message it refers to.
  EXPECT_NE(out.message.thread_id, "t-amt");
  EXPECT_TRUE(stored("m6")->message.forwarded);
}

TEST_F(DemoTest, SearchLimitAndContactsOrder) {
  // 70 matches exceed the search limit of 60. The dates are the loop index, so z69 is the newest
  // and must come first.
  for (int i = 0; i < 70; ++i) {
    StoredMessage s;
    s.message.id = "z" + std::to_string(i);
    s.message.mailbox_id = "p1";
    s.message.folder = "archiv";
    s.message.subject = "Zement Lieferung";
    s.message.date = i;
    s.message.from = Person{"", "noreply@zement.example"};
    s.message.to = {Person{"Zora Zement", "zora@zement.example"}};
    service->data.messages.push_back(s);
  }
  auto hits = *backend->search("zement", std::nullopt);
  ASSERT_EQ(hits.size(), 60u);
  EXPECT_EQ(hits[0].id, "z69");
  auto people = *backend->contacts("zement");
  // All 70 messages name the same recipient, who is still suggested just once.
  ASSERT_EQ(people.size(), 1u);  // the noreply sender is never suggested
  EXPECT_EQ(people[0], (Contact{Person{"Zora Zement", "zora@zement.example"}, ContactKind::Saved}));
  // Upper case shows that the lookup ignores case.
  auto colleagues = *backend->contacts("KELLER");
  ASSERT_FALSE(colleagues.empty());
  EXPECT_EQ(colleagues[0].kind, ContactKind::Other);  // the directory before the messages
  // Someone found both in the directory and in messages must not be listed twice.
  EXPECT_EQ(std::count_if(colleagues.begin(), colleagues.end(),
                          [](auto& c) { return c.person.address == "jonas.keller@bau-vogt.example"; }),
            1);
}

TEST_F(DemoTest, MessageBodies) {
  auto body = *backend->message_body("m12");
  EXPECT_FALSE(body.html);
  EXPECT_EQ(body.text, stored("m12")->message.text);
  EXPECT_TRUE(backend->message_body("m3")->html);
  EXPECT_EQ(backend->message_body("m99").error().kind, BackendErrorKind::NotFound);
  auto raw = *backend->original_message("m2");
  const std::string s(raw.begin(), raw.end());
  EXPECT_TRUE(s.starts_with("Date: "));
  // The search text starts with a line break and spans two headers, so it checks CRLF line ends
  // and that To directly follows From.
  EXPECT_NE(s.find("\r\nFrom: Katrin Vogt <katrin.vogt@bau-vogt.example>\r\nTo: Sabine Wendt <"), std::string::npos);
}

TEST_F(DemoTest, FlaggedViewActionsAndSenderSort) {
  // t-stunden: flag one of three messages, then act from the flagged view.
  MailAction flag{.kind = ActionKind::Flag, .mailbox_id = "p1", .message_ids = {"m8"}};
  ASSERT_TRUE(backend->apply_action(flag));
  MailAction archive{.kind = ActionKind::Archive, .mailbox_id = "p1", .folder = "markiert", .thread_ids = {"t-stunden"}};
  // From the flagged view, archiving touches only the flagged message: m8 moves and m7 stays in
  // the inbox.
  EXPECT_EQ(backend->apply_action(archive), 1u);
  EXPECT_EQ(stored("m8")->message.folder, "archiv");
  EXPECT_EQ(stored("m7")->message.folder, "eingang");
  MailAction pin{.kind = ActionKind::Pin, .mailbox_id = "p1", .folder = "markiert", .thread_ids = {"t-stunden"}};
  // Pinning counts all three messages although one is flagged. The view still finds the
  // conversation because m8 keeps its flag in the archive.
  EXPECT_EQ(backend->apply_action(pin), 3u);
  // Without a sender a conversation sorts first by sender.
  StoredMessage s;
  s.message.id = "x1";
  s.message.mailbox_id = "p1";
  s.message.thread_id = "t-anonym";
  // This folder is empty in the seeded data, so the list below holds just the two conversations
  // added here.
  s.message.folder = "o-lieferanten";
  service->data.messages.push_back(s);
  // push_back stored a copy, so `s` can be changed and reused for the second message.
  s.message.id = "x2";
  s.message.thread_id = "t-benannt";
  s.message.from = Person{"Anton", "a@example.com"};
  service->data.messages.push_back(s);
  ThreadQuery q;
  q.sort = ThreadSort::Sender;
  EXPECT_EQ(thread_ids("p1", "o-lieferanten", q), (std::vector<std::string>{"t-anonym", "t-benannt"}));
}

}  // namespace
}  // namespace orbisk_engine
