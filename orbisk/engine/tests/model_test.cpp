/*
 * Pins down the text rules of the mail model with small fixed inputs and exact expected strings.
 * Each test calls free functions or Person methods directly and shares no state with the others,
 * so the order of the tests does not matter. Where many inputs go through one function, a table of
 * rows is run in a loop, and the failure message names the row.
 */
#include "orbisk/engine/model.hpp"

#include <gtest/gtest.h>

namespace orbisk_engine {
namespace {

TEST(ModelAddress, ParsesEntries) {
  struct Row {
    const char* entry;
    std::optional<Person> expected;
    const char* why;
  };
  const Row rows[] = {
      {"Anna Berg <Anna.Berg@Example.COM>,", Person{"Anna Berg", "anna.berg@example.com"}, "name, caps, trailing comma"},
      {"\"Berg, Anna\" <a@b.de>", Person{"Berg, Anna", "a@b.de"}, "quoted name"},
      {"\"\" <a@b.de>", Person{"", "a@b.de"}, "name of quotes only"},
      {"  ;a@b.de; ", Person{"", "a@b.de"}, "bare address with separators"},
      {"a@bde", std::nullopt, "no point after @"},
      {"@b.de", std::nullopt, "starts with @"},
      {"a@b.de.", std::nullopt, "ends with a point"},
      {"a b@c.de", std::nullopt, "white space"},
      {"a@b@c.de", Person{"", "a@b@c.de"}, "two @, point after the first"},
      {"<a@b.de", Person{"", "<a@b.de"}, "< without >"},
      {"", std::nullopt, "empty"},
  };
  for (const auto& r : rows) EXPECT_EQ(parse_address(r.entry), r.expected) << r.why;
}

TEST(ModelPerson, DisplayTextAndLabel) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // A name of blanks counts as missing, but a real name is not trimmed: " Anna " keeps its blank
  // before the one that precedes "<".
  EXPECT_EQ((Person{"Anna", "a@b.de"}.display_text()), "Anna <a@b.de>");
  EXPECT_EQ((Person{"  ", "a@b.de"}.display_text()), "a@b.de");
  EXPECT_EQ((Person{" Anna ", "a@b.de"}.display_text()), " Anna  <a@b.de>");
  EXPECT_EQ((Person{"", "a@b.de"}.label()), "a@b.de");
  EXPECT_EQ((Person{"Anna", "a@b.de"}.label()), "Anna");
}

TEST(ModelIds, AlphabetAndRandomIds) {
  // Each byte gives one character, chosen by its low six bits: 64 wraps to 0 and gives A, 255
  // wraps to 63 and gives the underscore.
  EXPECT_EQ(bytes_to_id_text({0, 64, 63, 255}), "AA__");
  const std::string a = new_id();
  const std::string b = new_id();
  EXPECT_EQ(a.size(), 22u);
  EXPECT_NE(a, b);
  // std::isalnum is undefined for negative values, hence the cast from char.
  for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
}

// An existing prefix is kept only if it suits the kind and its colon follows directly, in any case
// of letters. "WG:" does not count for a reply, and "Re :" with a blank before the colon is
// treated as ordinary text.
TEST(ModelSubject, ReplyAndForward) {
  struct Row {
    ReferenceKind kind;
    const char* subject;
    const char* expected;
  };
  const Row rows[] = {
      {ReferenceKind::Forward, "  FWD: Plan ", "FWD: Plan"},
      {ReferenceKind::Forward, "Plan", "WG: Plan"},
      {ReferenceKind::Reply, "WG: Plan", "AW: WG: Plan"},
      {ReferenceKind::Reply, "RE:Plan", "RE:Plan"},
      {ReferenceKind::ReplyAll, "Re : Plan", "AW: Re : Plan"},
      {ReferenceKind::Reply, "Antwort", "AW: Antwort"},
      {ReferenceKind::Reply, "", "AW: "},
      {ReferenceKind::Forward, "", "WG: "},
  };
  for (const auto& r : rows) EXPECT_EQ(reply_subject(r.kind, r.subject), r.expected) << r.subject;
}

// A closing line break ends the last line and does not open an empty quoted one, so "x" with a
// break gives one line. An empty line in the middle is still quoted, with the blank after ">".
TEST(ModelQuote, Lines) {
  EXPECT_EQ(quote_lines("a\r\nb\r\n"), "> a\n> b\n");
  EXPECT_EQ(quote_lines("a\n\nb"), "> a\n> \n> b\n");
  EXPECT_EQ(quote_lines(""), "");
  EXPECT_EQ(quote_lines("x\n"), "> x\n");
}

TEST(ModelHelpers, HeaderSafeNameAndFolders) {
  // The quote, LF and CR each become one underscore, while the bytes of "ä" stay as they are.
  EXPECT_EQ(header_safe_file_name("a\"b\nc\rä.pdf"), "a_b_c_ä.pdf");
  const std::vector<Folder> folders = {{"eingang", "", 1, 2, FolderRole::Inbox}, {"o1", "Projekte", 0, 0, FolderRole::Custom}};
  EXPECT_EQ(find_folder(folders, "o1")->name, "Projekte");
  // Ids are compared with case. Role names are too: "Eingang" with a capital falls back to Custom
  // below.
  EXPECT_FALSE(find_folder(folders, "O1"));
  EXPECT_EQ(role_from_text("Eingang"), FolderRole::Custom);
  EXPECT_EQ(role_from_text("markiert"), FolderRole::Flagged);
}

}  // namespace
}  // namespace orbisk_engine
