/*
 * Checks the mail search in two steps: parse_search_query turns typed text into a SearchQuery, and
 * query_matches holds a message against it. Words are put into lower case, and known keys such as
 * "von:" or "ist:" fill their own fields. Text whose key or value cannot be used stays an ordinary
 * word, so nothing the user typed is lost. Dates are read as local days, which is why the parser
 * takes a time zone.
 */
#include "orbisk/engine/search.hpp"

#include <gtest/gtest.h>

namespace orbisk_engine {
namespace {

Zone berlin() { return find_zone("Europe/Berlin"); }

TEST(SearchParse, WordsAndQuotes) {
  auto q = parse_search_query("  eins   zwei\tdrei ", berlin());
  EXPECT_EQ(q.words, (std::vector<std::string>{"eins", "zwei", "drei"}));
  // Quotes keep the space inside a word, in the German form as well as the plain one. In the
  // middle of a word they join the parts: a"b c"d becomes the single word "ab cd".
  q = parse_search_query("\u201EGute Reise\u201C a\"b c\"d", berlin());
  EXPECT_EQ(q.words, (std::vector<std::string>{"gute reise", "ab cd"}));
  EXPECT_TRUE(query_is_empty(parse_search_query("", berlin())));
  // U+3000 is the wide space of East Asian text and separates words like any other.
  EXPECT_TRUE(query_is_empty(parse_search_query(" \u3000 ", berlin())));
}

TEST(SearchParse, Keys) {
  // German and English keys fill the same field, in any case of letters. The text is split at its
  // first colon, so subject:x:y looks for "x:y".
  auto q = parse_search_query("VON:Anna an:bob to:Cara Betreff:ÄRGER kategorie:rot subject:x:y", berlin());
  EXPECT_EQ(q.from, (std::vector<std::string>{"anna"}));
  EXPECT_EQ(q.to, (std::vector<std::string>{"bob", "cara"}));
  EXPECT_EQ(q.subject, (std::vector<std::string>{"ärger", "x:y"}));
  EXPECT_EQ(q.categories, (std::vector<std::string>{"rot"}));
  EXPECT_TRUE(q.words.empty());
  // A key without a value and a value without a key both stay words.
  q = parse_search_query("von: :x", berlin());
  EXPECT_EQ(q.words, (std::vector<std::string>{"von:", ":x"}));
}

TEST(SearchParse, Flags) {
  struct Row {
    const char* text;
    bool unread, flagged, attachment;
    // True when the text was not taken as a flag and is searched for as a word.
    bool word;
  };
  // A shortened value is accepted in some rows: "ungel" sets unread, while "mar" and "an" leave
  // the text as a word. There is no flag for read mail, so "is:read" is a word too.
  const Row rows[] = {
      {"ist:ungelesen", true, false, false, false}, {"is:unread", true, false, false, false},
      {"is:read", false, false, false, true},       {"ist:markiert", false, true, false, false},
      {"is:flagged", false, true, false, false},    {"hat:anhang", false, false, true, false},
      {"has:attachment", false, false, true, false}, {"hat:an", false, false, false, true},
      {"ist:ungel", true, false, false, false},     {"ist:mar", false, false, false, true},
  };
  for (const auto& r : rows) {
    const auto q = parse_search_query(r.text, berlin());
    EXPECT_EQ(q.unread, r.unread) << r.text;
    EXPECT_EQ(q.flagged, r.flagged) << r.text;
    EXPECT_EQ(q.has_attachment, r.attachment) << r.text;
    EXPECT_EQ(q.words.size(), r.word ? 1u : 0u) << r.text;
  }
}

TEST(SearchParse, Dates) {
  const TimeMs march1 = *local_date_to_ms({2026, 3, 1}, berlin());
  for (const char* t : {"vor:2026-03-01", "vor:1.3.2026", "vor:01.03.26", "before:2026-3-1"}) {
    EXPECT_EQ(parse_search_query(t, berlin()).before, march1) << t;
  }
  // Two-digit years turn over between 69 and 70: 70 means 1970 and 69 means 2069.
  EXPECT_EQ(parse_search_query("seit:1.1.70", berlin()).after, local_date_to_ms({1970, 1, 1}, berlin()));
  EXPECT_EQ(parse_search_query("nach:1.1.69", berlin()).after, local_date_to_ms({2069, 1, 1}, berlin()));
  // A day that does not exist is not moved on to March; the whole text becomes a word.
  auto q = parse_search_query("vor:31.02.2026", berlin());
  EXPECT_FALSE(q.before);
  EXPECT_EQ(q.words, (std::vector<std::string>{"vor:31.02.2026"}));
  // When a date key is given twice, the later one wins.
  q = parse_search_query("nach:1.1.2026 nach:2.1.2026", berlin());
  EXPECT_EQ(q.after, local_date_to_ms({2026, 1, 2}, berlin()));
}

TEST(SearchMatch, Message) {
  Message m;
  m.subject = "Angebot Dachdecker";
  m.text = "Hallo Anna";
  m.from = Person{"Bernd Bauer", "bernd@bau.de"};
  m.to = {{"Anna", "anna@x.de"}};
  m.attachments = {{"a1", "Plan.PDF", "application/pdf", 5, true, {}}};
  m.categories = {"Rot"};
  m.date = 1000;
  // All terms have to match. Case is ignored, a part is enough ("ro" finds "Rot"), and attachment
  // names are searched along with the text.
  EXPECT_TRUE(query_matches(parse_search_query("angebot plan.pdf von:bauer an:anna kategorie:ro"), m));
  EXPECT_FALSE(query_matches(parse_search_query("hat:anhang"), m));  // only an inline picture
  m.attachments[0].is_inline = false;
  EXPECT_TRUE(query_matches(parse_search_query("hat:anhang ist:ungelesen"), m));
  m.read = true;
  EXPECT_FALSE(query_matches(parse_search_query("ist:ungelesen"), m));
  EXPECT_FALSE(query_matches(parse_search_query("ist:markiert"), m));
  // A message without a sender cannot match a "von:" term.
  m.from.reset();
  EXPECT_FALSE(query_matches(parse_search_query("von:x"), m));
  SearchQuery before;
  // The message's date equals the bound in both checks: "before" leaves it out and "after" takes
  // it in, so a message exactly at midnight belongs to the day that begins.
  before.before = 1000;
  EXPECT_FALSE(query_matches(before, m));
  before.before.reset();
  before.after = 1000;
  EXPECT_TRUE(query_matches(before, m));
}

}  // namespace
}  // namespace orbisk_engine
