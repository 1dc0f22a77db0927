// The golden facts of the built-in data set.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "orbisk/engine/text.hpp"

#include "orbisk/engine/tests/demo_fixture.hpp"

namespace orbisk_engine {
namespace {

using testing::DemoTest;
// A fixed 24 hours, which differs from a local calendar day when the clocks change.
constexpr TimeMs kDay = 86'400'000;

TEST_F(DemoTest, StartData) {
  auto s = backend->start();
  ASSERT_TRUE(s);
  // The size checks that guard indexing are ASSERTs, so a short list ends the test instead of
  // being read past its end.
  ASSERT_EQ(s->mailboxes.size(), 2u);
  EXPECT_EQ(s->mailboxes[0].id, "p1");
  EXPECT_EQ(s->mailboxes[0].address, s->user.email);
  EXPECT_EQ(s->mailboxes[1].id, "p2");
  EXPECT_TRUE(s->mailboxes[1].shared);
  const char* names[] = {"Kunde", "Angebot", "Rechnung", "Baustelle", "Privat", "Dringend"};
  ASSERT_EQ(s->categories.size(), 6u);
  // The second member equals the position in the list, so this pins the order of the categories as
  // well as their names.
  for (std::uint8_t i = 0; i < 6; ++i) EXPECT_EQ(s->categories[i], (Category{names[i], i}));
  ASSERT_EQ(s->calendars.size(), 3u);
  EXPECT_EQ(s->calendars[0], (MailCalendar{"k1", "Kalender", 0, true, true, true, std::nullopt}));
  EXPECT_FALSE(s->calendars[2].writable);
  EXPECT_EQ(s->limits, (MailLimits{26'214'400, 26'214'400, 100}));
  EXPECT_TRUE(s->hosting);
  EXPECT_EQ(s->user.id, "u1");
  EXPECT_TRUE(s->user.admin);
  EXPECT_EQ(s->mailboxes[0].senders.size(), 2u);
  EXPECT_EQ(s->mailboxes[0].used_bytes, 1'405'091'840u);
  EXPECT_EQ(s->mailboxes[0].quota_mb, 5120u);
  EXPECT_EQ(s->mailboxes[0].folders.size(), 9u);
  ASSERT_EQ(s->mailboxes[0].rules.size(), 1u);
  // The newsletter rule tests the first label of the chamber's mail domain.
  const Rule& rule = s->mailboxes[0].rules[0];
  EXPECT_EQ(rule.id, "r-newsletter");
  ASSERT_EQ(rule.conditions.size(), 1u);
  EXPECT_EQ(rule.conditions[0].kind, RuleConditionKind::From);
  // Index 10 is m11, since ids count from 1 in seeding order.
  const Message& m11 = service->data.messages.at(10).message;
  ASSERT_TRUE(m11.from);
  const std::string& chamber = m11.from->address;
  const std::string domain = chamber.substr(chamber.find('@') + 1);
  EXPECT_EQ(rule.conditions[0].value, domain.substr(0, domain.find('.')));
  EXPECT_EQ(rule.actions, (std::vector<RuleAction>{{RuleActionKind::SetCategory, "Privat"}, {RuleActionKind::MarkRead, ""}}));
}

TEST_F(DemoTest, MessagesInSeedingOrder) {
  const auto& msgs = service->data.messages;
  ASSERT_EQ(msgs.size(), 34u);
  // Other tests build on this numbering when they reach a message by index, such as messages[5]
  // for m6.
  for (std::size_t i = 0; i < msgs.size(); ++i) EXPECT_EQ(msgs[i].message.id, "m" + std::to_string(i + 1));
  // 2'520'000 ms are 42 minutes, so m3 dates from 11:18 on the fixed Monday.
  EXPECT_EQ(stored("m3")->message.date, monday_noon - 2'520'000);
  EXPECT_EQ(stored("m3")->message.importance, Importance::High);
  EXPECT_TRUE(stored("m2")->message.outgoing);
  EXPECT_TRUE(stored("m3")->html.has_value());
  EXPECT_EQ(stored("m28")->message.delivery->state, DeliveryState::Failed);
  // Zero-based filler lists: i = 12 and i = 13.
  const auto& f12 = stored("m25")->message;
  // Filler i has the id m(13 + i), which makes i = 12 message m25 and i = 13 message m26.
  EXPECT_EQ(f12.subject, "Rückfrage zur Schlussrechnung");
  EXPECT_EQ(f12.from, stored("m1")->message.from);
  ASSERT_EQ(f12.attachments.size(), 1u);
  EXPECT_EQ(f12.attachments[0].size, 258'000u);
  const auto& f13 = stored("m26")->message;
  EXPECT_EQ(f13.subject, "Materialliste Trockenbau");
  EXPECT_EQ(f13.from, stored("m5")->message.from);
  EXPECT_TRUE(f13.attachments.empty());
  // 4'406'400'000 ms are exactly 51 days of 24 hours.
  EXPECT_EQ(f13.date, monday_noon - 4'406'400'000);
  // The limit of 140 counts code points; in bytes a preview with umlauts may be longer.
  for (const auto& s : msgs) EXPECT_LE(text::decode_utf8(s.message.preview).size(), 140u) << s.message.id;
  // The follow-up of m5 is local midnight of the day after tomorrow.
  EXPECT_EQ(stored("m5")->message.follow_up->due, local(2026, 3, 25));
  EXPECT_EQ(stored("m4")->message.invitation->start, local(2026, 3, 24, 14));
  ASSERT_EQ(service->data.drafts.size(), 1u);
  // 20 hours before Monday noon, that is Sunday 16:00.
  EXPECT_EQ(service->data.drafts[0].changed, monday_noon - 72'000'000);
  // Seeding must not queue news, or a client would be told of changes that are part of its
  // starting data.
  EXPECT_TRUE(service->data.news.empty());
}

TEST_F(DemoTest, FoldersAndUnreadCounts) {
  auto s = *backend->start();
  // These sizes count conversations, while `total` below counts messages: the inbox has 25
  // messages in 22 conversations.
  EXPECT_EQ(thread_ids("p1", "eingang").size(), 22u);
  // A conversation is listed in each folder that holds one of its messages, so t-wendt is here as
  // well as in the inbox. Comparing whole vectors also fixes the order.
  EXPECT_EQ(thread_ids("p1", "gesendet"), (std::vector<std::string>{"t-wendt", "t-gesendet1", "t-unzustellbar"}));
  EXPECT_EQ(thread_ids("p1", "archiv").size(), 1u);
  EXPECT_EQ(thread_ids("p1", "spam").size(), 1u);
  EXPECT_EQ(thread_ids("p1", "papierkorb").size(), 1u);
  EXPECT_EQ(thread_ids("p1", "o-projekte").size(), 1u);
  EXPECT_TRUE(thread_ids("p1", "o-lieferanten").empty());
  EXPECT_EQ(thread_ids("p2", "eingang").size(), 2u);
  EXPECT_EQ(thread_ids("p1", "markiert"), (std::vector<std::string>{"t-stahl"}));
  EXPECT_EQ(folder(s, "p1", "eingang").unread, 2u);
  EXPECT_EQ(folder(s, "p1", "eingang").total, 25u);  // 11 named messages and 14 fillers
  EXPECT_EQ(folder(s, "p1", "spam").unread, 1u);
  EXPECT_EQ(folder(s, "p2", "eingang").unread, 1u);
  EXPECT_EQ(folder(s, "p1", "entwuerfe").total, 1u);
  EXPECT_EQ(folder(s, "p1", "markiert").total, 1u);
  EXPECT_EQ(folder(s, "p1", "gesendet").unread, 0u);
}

TEST_F(DemoTest, ClientThread) {
  auto msgs = backend->thread_messages("p1", "t-wendt", "eingang");
  ASSERT_TRUE(msgs);
  // The inbox view returns the whole conversation, including the sent reply m2, with m3 last.
  ASSERT_EQ(msgs->size(), 3u);
  EXPECT_EQ((*msgs)[2].id, "m3");
  EXPECT_FALSE((*msgs)[2].read);
  auto page = *backend->list_threads("p1", "eingang", {});
  const auto& first = page.threads[0];
  EXPECT_EQ(first.id, "t-amt");  // pinned leads
  const auto it = std::find_if(page.threads.begin(), page.threads.end(), [](auto& t) { return t.id == "t-wendt"; });
  // Must stop the test here, because the lines below dereference the iterator.
  ASSERT_NE(it, page.threads.end());
  EXPECT_EQ(it->count, 3u);
  EXPECT_EQ(it->unread, 1u);
  EXPECT_EQ(it->importance, Importance::High);
  EXPECT_EQ(it->categories, (std::vector<std::string>{"Kunde", "Angebot"}));
  EXPECT_TRUE(it->has_attachment);
}

// Every demo attachment is a PDF of exactly the size its label states, and
// opens as one (checked with poppler's pdfinfo when it is there).
TEST_F(DemoTest, AttachmentsAreRealPdfsOfTheirStatedSize) {
  // The tool is optional: without it the size, type and signature checks still run for each
  // attachment.
  const bool pdfinfo = std::system("command -v pdfinfo >/dev/null 2>&1") == 0;
  std::set<std::string> checked;
  std::size_t files = 0;
  for (const auto& s : service->data.messages) {
    for (const auto& a : s.message.attachments) {
      SCOPED_TRACE(s.message.id + " " + a.name);
      auto bytes = backend->attachment(s.message.id, a.id);
      ASSERT_TRUE(bytes);
      ++files;
      EXPECT_EQ(a.mime_type, "application/pdf");
      EXPECT_EQ(bytes->size(), a.size) << "as large as the label says";
      EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 5), "%PDF-");
      // `insert` reports false for a name and size already seen, so pdfinfo runs once for each
      // such pair. When the tool is missing, the first operand ends the condition before anything
      // is inserted.
      if (!pdfinfo || !checked.insert(a.name + std::to_string(a.size)).second) continue;
      // mkstemp replaces the X's in place, so this has to be a writable array and not a pointer to
      // a literal.
      char path[] = "/tmp/orbisk_demo_pdf_XXXXXX";
      const int fd = mkstemp(path);
      ASSERT_GE(fd, 0);
      // A partial write would hand pdfinfo a truncated file and blame the attachment for it.
      ASSERT_EQ(write(fd, bytes->data(), bytes->size()), ssize_t(bytes->size()));
      close(fd);
      const std::string out = std::string(path) + ".txt";
      // std::system returns only a status, so the output goes through a file; stderr is included
      // because the check for error messages below needs it.
      const int rc = std::system(("pdfinfo '" + std::string(path) + "' > '" + out + "' 2>&1").c_str());
      std::ifstream in(out);
      std::stringstream info;
      info << in.rdbuf();
      EXPECT_EQ(rc, 0) << info.str();
      std::string pages;
      // Keeps what follows the last space, so "Pages:          1" gives "1". Reading lines moves
      // only the read position; info.str() still returns the full text for the messages.
      for (std::string line; std::getline(info, line);)
        if (line.starts_with("Pages:")) pages = line.substr(line.find_last_of(' ') + 1);
      EXPECT_EQ(pages, "1") << info.str();
      // Leaving out the first letter catches both "Error" and "error".
      EXPECT_EQ(info.str().find("rror"), std::string::npos) << "no repair needed: " << info.str();
      unlink(path);
      unlink(out.c_str());
    }
  }
  // Without a minimum the loops would also pass on data that has no attachments.
  EXPECT_GE(files, 8u);
  EXPECT_EQ(backend->attachment("m1", "a9").error().kind, BackendErrorKind::NotFound);
}

TEST_F(DemoTest, CalendarAroundTheFixedMonday) {
  const TimeMs monday = local(2026, 3, 23);
  // The clocks go forward on Sunday 29 March, so 7 * 24 hours end at 01:00 local time on Monday
  // the 30th, not at midnight.
  auto week = *backend->list_events(monday, monday + 7 * kDay);
  std::vector<std::string> ids;
  for (const auto& e : week) ids.push_back(e.id);
  // An occurrence's id is the series id, '@' and its start in milliseconds, so a wrong start time
  // also makes the lookup fail.
  const std::string jf = "e-jourfixe@" + std::to_string(local(2026, 3, 23, 8));
  EXPECT_EQ(ids.front(), "e-geburtstag");
  EXPECT_TRUE(std::find(ids.begin(), ids.end(), jf) != ids.end());
  auto find = [&](const std::string& id) {
    return *std::find_if(week.begin(), week.end(), [&](auto& e) { return e.id == id; });
  };
  EXPECT_EQ(find("e-lieferung").start, local(2026, 3, 26, 7));
  EXPECT_EQ(find("e-abnahme").start, local(2026, 3, 27, 10));
  EXPECT_EQ(find("e-besprechung").start, local(2026, 3, 24, 14));
  EXPECT_EQ(find(jf).series_id, "e-jourfixe");
  // The two are equal for an occurrence that has not been moved from its place in the series.
  EXPECT_EQ(find(jf).planned_start, find(jf).start);
  // The running group: Tuesday and Thursday of this week, 18:00.
  EXPECT_EQ(find("e-sport@" + std::to_string(local(2026, 3, 24, 18))).start, local(2026, 3, 24, 18));
  EXPECT_EQ(find("e-sport@" + std::to_string(local(2026, 3, 26, 18))).start, local(2026, 3, 26, 18));
  // Four earlier Mondays of the meeting.
  auto past = *backend->list_events(monday - 35 * kDay, monday);
  // The window holds five Mondays, 16 February to 16 March, so a count of 4 also shows that one of
  // them has no meeting.
  EXPECT_EQ(std::count_if(past.begin(), past.end(), [](auto& e) { return e.series_id == "e-jourfixe"; }), 4);
}

TEST_F(DemoTest, DaylightSavingWeek) {
  // Next week the clocks have gone forward: the meeting stays at 08:00 local.
  const TimeMs next_monday = local(2026, 3, 30);
  // The change is over by this Monday, so here seven fixed days are exactly one local week.
  auto week = *backend->list_events(next_monday, next_monday + 7 * 86'400'000);
  auto jf = std::find_if(week.begin(), week.end(), [](auto& e) { return e.series_id == "e-jourfixe"; });
  ASSERT_NE(jf, week.end());
  EXPECT_EQ(jf->start, local(2026, 3, 30, 8));
  // 08:00 is 07:00 UTC in winter time and 06:00 UTC in summer time, so the two meetings lie one
  // hour less than a week apart.
  EXPECT_EQ(jf->start - local(2026, 3, 23, 8), 7 * 86'400'000 - 3'600'000);
  auto messe = std::find_if(week.begin(), week.end(), [](auto& e) { return e.id == "e-messe"; });
  ASSERT_NE(messe, week.end());
  EXPECT_EQ(messe->start, local(2026, 3, 31));
  EXPECT_EQ(messe->end, local(2026, 4, 3));
  // An all-day series over two local dates keeps both dates across the change.
  CalendarEvent e;
  e.title = "Montage";
  e.calendar_id = "k1";
  e.all_day = true;
  e.start = local(2026, 3, 28);
  // The end is the midnight after the last day: the event covers 28 and 29 March. It lasts 47
  // hours, because the night to the 29th's morning loses one.
  e.end = local(2026, 3, 30);
  e.recurrence = Recurrence{std::nullopt, {}, 2, 1, RecurrenceKind::Daily};
  ASSERT_TRUE(backend->save_event(e, SeriesScope::All));
  // The range reaches past both occurrences so that a wrong third one, from 30 March, would show
  // up in the comparison.
  auto all = *backend->list_events(local(2026, 3, 28), local(2026, 4, 2));
  std::vector<std::pair<TimeMs, TimeMs>> spans;
  for (const auto& x : all) {
    // The title filter is needed because seeded events such as e-messe fall into the same range.
    if (x.title == "Montage") spans.emplace_back(x.start, x.end);
  }
  EXPECT_EQ(spans, (std::vector<std::pair<TimeMs, TimeMs>>{{local(2026, 3, 28), local(2026, 3, 30)},
                                                          {local(2026, 3, 29), local(2026, 3, 31)}}));
}

}  // namespace
}  // namespace orbisk_engine
