/*
 * Follows recipients from typed or pasted text to the chips of a new mail. Text is split at
 * separators, valid addresses move into the draft and refused ones stay in the input. The later
 * tests drive one field frame by frame: a reaction is computed from the input flags, then applied
 * to the compose state, and requests for suggestions land in a list instead of reaching a real
 * search.
 */
#include "orbisk/app/recipients.hpp"

#include <gtest/gtest.h>

namespace orbisk_app {
namespace {

using orbisk_engine::Person;

std::vector<std::string> addresses(const std::vector<Person>& list) {
  std::vector<std::string> out;
  for (const auto& p : list) out.push_back(p.address);
  return out;
}

TEST(Recipients, SplittingKeepsQuotedNamesAndBracketsWhole) {
  struct Row {
    const char* typed;
    std::vector<std::string> pieces;
    const char* why;
  };
  // Pieces keep their spelling, quotes and brackets; only surrounding blanks and empty pieces go.
  // Checking and lower-casing come later, when the text is committed.
  const Row rows[] = {
      {"a@b.de, c@d.de;", {"a@b.de", "c@d.de"}, "both separators, a trailing one"},
      {R"("Müller, Hans" <h@x.de>; b@c.de)", {R"("Müller, Hans" <h@x.de>)", "b@c.de"}, "comma in quotes"},
      {"Team <a,b@x.de>, c@d.de", {"Team <a,b@x.de>", "c@d.de"}, "comma in brackets"},
      {" ; ,  ", {}, "only separators"},
      {R"("unclosed, name <a@b.de>)", {R"("unclosed, name <a@b.de>)"}, "an open quote takes the rest"},
  };
  for (const auto& r : rows) EXPECT_EQ(split_recipient_text(r.typed), r.pieces) << r.why;
}

// A pasted column of addresses is a list: its line breaks separate.
TEST(Recipients, PastedLinesBecomeAList) {
  struct Row {
    std::string pasted, list;
    bool several;
    const char* why;
  };
  // The result tells whether the text became a list, not whether it was changed: leading breaks
  // are removed in the last row, yet it returns false. A Windows line end counts as one break.
  const Row rows[] = {
      {"anna@beispiel.de", "anna@beispiel.de", false, "one line is typed text"},
      {"anna@beispiel.de\nbernd@beispiel.de", "anna@beispiel.de, bernd@beispiel.de", true, "two lines"},
      {"a@b.de\r\nc@d.de\r\n", "a@b.de, c@d.de, ", true, "Windows line ends, the last one ends the list"},
      {"a@b.de\n\n\n  c@d.de", "a@b.de  , c@d.de", true, "blank lines between are one break"},
      {"\n\na@b.de", "a@b.de", false, "breaks before the first address"},
  };
  for (const Row& r : rows) {
    std::string text = r.pasted;
    EXPECT_EQ(lines_to_recipient_list(text), r.several) << r.why;
    EXPECT_EQ(text, r.list) << r.why;
  }
}

TEST(Recipients, CommittingTypedText) {
  struct Row {
    const char* to;
    const char* cc;
    std::vector<std::string> to_after, cc_after;
    const char* to_left;
    bool ok;
    const char* why;
  };
  const Row rows[] = {
      {"Anna <Anna@Example.ORG>; b@c.de;", "", {"anna@example.org", "b@c.de"}, {}, "", true, "lower case, in order"},
      {"a@b.de, A@B.DE", "a@b.de", {"a@b.de"}, {"a@b.de"}, "", true, "twice in To is once; Cc is its own row"},
      {"nodot@host, @x.de, end@x.de., sp ace@x.de, ok@x.de", "", {"ok@x.de"}, {},
       "nodot@host, @x.de, end@x.de., sp ace@x.de", false, "refused pieces stay typed, joined"},
      {R"("Müller, Hans" <h@x.de>)", "", {"h@x.de"}, {}, "", true, "one chip for a quoted comma"},
  };
  for (const auto& r : rows) {
    ComposeState c;
    c.to_input = r.to;
    c.cc_input = r.cc;
    EXPECT_EQ(commit_recipient_inputs(c), r.ok) << r.why;
    EXPECT_EQ(addresses(c.draft.to), r.to_after) << r.why;
    EXPECT_EQ(addresses(c.draft.cc), r.cc_after) << r.why;
    EXPECT_EQ(c.to_input, r.to_left) << r.why;
  }
  ComposeState c;
  c.to_input = R"("Müller, Hans" <h@x.de>)";
  commit_recipient_inputs(c);
  // The quotes only protect the comma while splitting and are not part of the stored name.
  EXPECT_EQ(c.draft.to.at(0).name, "Müller, Hans");
}

struct Field {
  ComposeState c;
  std::vector<std::pair<std::string, std::uint64_t>> asked;
  Field() { c.window = 2; }
  // One frame of row 0 after the typed text became `text`.
  bool frame(std::string text, RecipientFieldInput in) {
    // The comparison has to come before the assignment, which overwrites the previous frame's
    // text.
    in.text_changed = text != c.to_input;
    c.to_input = std::move(text);
    RecipientOutputs out = react_to_recipient_field(c, 0, in);
    // The callback stands in for the contact search and notes each query with its tag, so a test
    // can count requests and compare their order.
    return apply_recipient_outputs(c, 0, out, [&](std::string q, std::uint64_t tag) { asked.emplace_back(q, tag); });
  }
};

RecipientFieldInput focused() {
  RecipientFieldInput in;
  in.has_focus = true;
  return in;
}

TEST(Recipients, TypingMakesChipsOnSeparatorsAndCompleteNames) {
  Field f;
  f.frame("anna@beispiel.de", focused());
  EXPECT_TRUE(f.c.draft.to.empty()) << "a bare address waits";
  f.frame("anna@beispiel.de,", focused());
  EXPECT_EQ(addresses(f.c.draft.to), std::vector<std::string>{"anna@beispiel.de"});
  EXPECT_EQ(f.c.to_input, "");
  f.frame("Bernd Maier <B.Maier@Example.ORG", focused());
  EXPECT_EQ(f.c.draft.to.size(), 1u);
  f.frame("Bernd Maier <B.Maier@Example.ORG>", focused());
  ASSERT_EQ(f.c.draft.to.size(), 2u) << "a complete name is a chip at \">\"";
  EXPECT_EQ(f.c.draft.to[1].name, "Bernd Maier");
  EXPECT_EQ(f.c.draft.to[1].address, "b.maier@example.org");
  f.frame("\"Müller,", focused());
  EXPECT_EQ(f.c.to_input, "\"Müller,") << "a comma inside quotes separates nothing";
}

TEST(Recipients, BackspaceEnterAndLeaving) {
  Field f;
  f.c.draft.to = {{"", "a@b.de"}, {"", "c@d.de"}};
  RecipientFieldInput back = focused();
  back.backspace = true;
  // Deleting the last typed character does not also take a chip.
  f.c.to_input = "x";
  // The text went from "x" to empty in this frame, so the key press is already used up. Only the
  // next frame, where the field was empty beforehand, removes the last chip.
  EXPECT_TRUE(f.frame("", back));
  EXPECT_EQ(f.c.draft.to.size(), 2u);
  EXPECT_TRUE(f.frame("", back));
  EXPECT_EQ(addresses(f.c.draft.to), std::vector<std::string>{"a@b.de"});
  // Enter on an invalid text without suggestions keeps it typed.
  RecipientFieldInput enter = focused();
  enter.enter_or_tab = true;
  f.frame("nodot@host", focused());
  // The text arrives one frame before Enter, so this frame sees the key with an unchanged text.
  f.frame("nodot@host", enter);
  EXPECT_EQ(f.c.to_input, "nodot@host");
  // Leaving the field commits a valid address, not an invalid one.
  RecipientFieldInput left;
  left.lost_focus = true;
  f.frame("x@y.de", left);
  EXPECT_EQ(f.c.draft.to.back().address, "x@y.de");
  f.frame("nonsense", left);
  EXPECT_EQ(f.c.to_input, "nonsense");
}

TEST(Recipients, SuggestionsAndTheirTags) {
  Field f;
  f.frame("an", focused());
  f.frame("ann", focused());
  ASSERT_EQ(f.asked.size(), 2u);
  // Window 2: tags step by 2001; the newest request's tag is current.
  EXPECT_EQ(f.asked[0], (std::pair<std::string, std::uint64_t>{"an", 2001}));
  EXPECT_EQ(f.asked[1], (std::pair<std::string, std::uint64_t>{"ann", 4002}));
  // The state keeps only the newest tag, so an answer carrying 2001 can be told apart from the
  // current request.
  EXPECT_EQ(f.c.contacts_tag, 4002u);
  f.frame("ann", focused());
  EXPECT_EQ(f.asked.size(), 2u) << "an unchanged text asks nothing";
  f.c.suggestions = {{{"Anna Vogt", "anna@vogt.de"}, orbisk_engine::ContactKind::Saved},
                     {{"", "annette@x.de"}, orbisk_engine::ContactKind::Other}};
  f.c.focused_field = 0;
  // The list shows only for the row that has the focus and only while the last argument is true;
  // the two lines below each break one of these conditions.
  EXPECT_TRUE(suggestions_shown(f.c, 0, true));
  EXPECT_FALSE(suggestions_shown(f.c, 0, false));
  EXPECT_FALSE(suggestions_shown(f.c, 1, true));
  // Enter takes the first suggestion; the field is empty afterwards.
  RecipientFieldInput enter = focused();
  enter.enter_or_tab = true;
  f.frame("ann", enter);
  EXPECT_EQ(addresses(f.c.draft.to), std::vector<std::string>{"anna@vogt.de"});
  EXPECT_EQ(f.c.to_input, "");
  // The suggestions go together with the text they belonged to, so the emptied field does not keep
  // offering them.
  EXPECT_TRUE(f.c.suggestions.empty());
  // A complete address confirmed with Enter is that address, not a suggestion.
  f.c.suggestions = {{{"Anna Vogt", "anna@vogt.de"}, orbisk_engine::ContactKind::Saved}};
  f.c.last_query = "b@c.de";
  // Anna Vogt is still on offer here, so Enter could take either one; the complete typed address
  // has to win, or the mail would go to somebody else.
  f.frame("b@c.de", enter);
  EXPECT_EQ(f.c.draft.to.back().address, "b@c.de");
}

}  // namespace
}  // namespace orbisk_app
