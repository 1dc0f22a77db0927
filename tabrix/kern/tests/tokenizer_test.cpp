/*
 * These tests check how formula text is cut into tokens, and which message comes back when it
 * cannot be. Two settings are independent: the flag passed to tokenize picks canonical or
 * localized separators, while the UI language picks the wording of messages. The fixture therefore
 * sets German for each test, even where canonical syntax is read. The helpers kinds and message
 * reduce a result to its token kinds or its error, for short comparisons.
 */
#include "tabrix/kern/formula/tokenizer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tabrix/kern/base/language.hpp"

namespace tabrix_kern {
namespace {

using K = TokenKind;

std::vector<K> kinds(std::string_view text, bool german) {
  auto tokens = tokenize(text, german);
  // This check is not fatal: on an error the test reports the tokenizer's message and goes on with
  // an empty list.
  EXPECT_TRUE(tokens.has_value()) << text << ": " << (tokens ? "" : tokens.error());
  std::vector<K> out;
  if (tokens) {
    for (const auto& t : *tokens) out.push_back(t.kind);
  }
  return out;
}

std::string message(std::string_view text, bool german) {
  auto tokens = tokenize(text, german);
  // The marker "<ok>" stands for success, so a test can also demand just any error by comparing
  // against it.
  return tokens ? std::string("<ok>") : tokens.error();
}

class TokenizerTest : public ::testing::Test {
 protected:
  // A new fixture object is made for each test, so the language is set before the body runs and
  // released after it.
  ScopedUiLanguage german_{UiLanguage::German};
};

TEST_F(TokenizerTest, BlankTextGivesNoTokens) {
  // Blank input is a success with an empty list, not an error.
  EXPECT_TRUE(tokenize("", false)->empty());
  EXPECT_TRUE(tokenize(" \t\r\n", false)->empty());
}

TEST_F(TokenizerTest, BothSyntaxes) {
  auto canonical = tokenize("SUM(1,2.5)", false);
  ASSERT_TRUE(canonical);
  EXPECT_EQ(kinds("SUM(1,2.5)", false),
            (std::vector<K>{K::Name, K::OpenParen, K::Number, K::Separator, K::Number, K::CloseParen}));
  // Index 4 is the second number, after the name, the parenthesis, 1 and the separator.
  EXPECT_EQ((*canonical)[4].number, 2.5);
  auto localized = tokenize("SUMME(1;2,5)", true);
  ASSERT_TRUE(localized);
  EXPECT_EQ(kinds("SUMME(1;2,5)", true), kinds("SUM(1,2.5)", false));
  EXPECT_EQ((*localized)[4].number, 2.5);
}

TEST_F(TokenizerTest, WrongSeparatorOutsideBraces) {
  auto t = tokenize("1.5", true);
  EXPECT_EQ(message("1.5", true), "Unerwartetes Zeichen „.“");
  // Outside braces the semicolon is refused in canonical syntax; within them it separates rows, as
  // the next test shows.
  EXPECT_EQ(message("1;2", false), "Unerwartetes Zeichen „;“");
}

TEST_F(TokenizerTest, ArrayConstants) {
  std::vector<K> expected{K::OpenBrace, K::Number, K::Separator, K::Number, K::RowSeparator,
                          K::Number, K::Separator, K::Number, K::CloseBrace};
  EXPECT_EQ(kinds("{1,2;3,4}", false), expected);
  // In localized braces the dot separates columns, so "{1.2;3.4}" holds four numbers and not 1.2
  // and 3.4. The backslash does the same in both syntaxes.
  EXPECT_EQ(kinds("{1.2;3.4}", true), expected);
  EXPECT_EQ(kinds("{1\\2;3\\4}", false), expected);
  EXPECT_EQ(kinds("{1\\2;3\\4}", true), expected);
}

TEST_F(TokenizerTest, Strings) {
  // A doubled quote inside a text stands for one quote, so a"b is a single token without its outer
  // quotes.
  auto t = tokenize("\"a\"\"b\"", false);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->size(), 1u);
  EXPECT_EQ((*t)[0].text, "a\"b");
  EXPECT_EQ(message("\"offen", false), "Ein Text ist nicht geschlossen (\").");
  EXPECT_EQ(message("'offen", false), "Ein Blattname ist nicht geschlossen (').");
}

TEST_F(TokenizerTest, ErrorLiterals) {
  auto t = tokenize("#n/a", false);
  ASSERT_TRUE(t);
  EXPECT_EQ((*t)[0].kind, K::Error);
  EXPECT_EQ((*t)[0].error, ErrorCode::NA);
  // The literal ends with its own last character, and what follows is read as a new token without
  // needing a space.
  auto u = tokenize("#NAME?abc", false);
  ASSERT_TRUE(u);
  ASSERT_EQ(u->size(), 2u);
  EXPECT_EQ((*u)[0].error, ErrorCode::Name);
  EXPECT_EQ((*u)[1].kind, K::Name);
  EXPECT_EQ((*u)[1].text, "abc");
  // German error names are accepted in canonical syntax too, and case is ignored beyond ASCII: "ü"
  // matches "Ü".
  auto v = tokenize("#überlauf!+1", false);
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)[0].error, ErrorCode::Spill);
  EXPECT_EQ((*v)[1].kind, K::Operator);
  EXPECT_EQ(message("#foo", false), "Unbekannter Fehlerwert nach #.");
  EXPECT_EQ(message("#", false), "Unbekannter Fehlerwert nach #.");
}

TEST_F(TokenizerTest, ErrorNamesLongestFirst) {
  auto names = error_names_by_length();
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names.front().first, "#ÜBERLAUF!");
  EXPECT_EQ(names[1].first, "#ZIRKEL!");
  EXPECT_EQ(names.back().first, "#NV");
  // No name may be the beginning of another one, or a shorter name could match first and leave the
  // rest behind as stray characters.
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = 0; j < names.size(); ++j) {
      if (names[i].first != names[j].first && names[j].first.starts_with(names[i].first)) {
        ADD_FAILURE() << names[i].first << " is the beginning of " << names[j].first;
      }
    }
  }
}

TEST_F(TokenizerTest, Numbers) {
  struct Row { const char* text; double value; };
  for (auto row : {Row{"1e5", 1e5}, Row{"1E+3", 1000}, Row{".5", 0.5}, Row{"3E-1", 0.3}, Row{"12.", 12},
                   Row{"0.1", 0.1}}) {
    auto t = tokenize(row.text, false);
    ASSERT_TRUE(t) << row.text;
    ASSERT_EQ(t->size(), 1u) << row.text;
    EXPECT_EQ((*t)[0].number, row.value) << row.text;
  }
  // An "e" without digits after it is no exponent: the number ends at 1 and "e" becomes a name.
  auto e = tokenize("1e", false);
  ASSERT_TRUE(e);
  ASSERT_EQ(e->size(), 2u);
  EXPECT_EQ((*e)[0].number, 1);
  EXPECT_EQ((*e)[1].text, "e");
  // A number too large for a double becomes infinity and one too small becomes 0; neither is a
  // tokenizer error.
  auto huge = tokenize("1E+400", false);
  ASSERT_TRUE(huge);
  EXPECT_TRUE(std::isinf((*huge)[0].number));
  auto tiny = tokenize("1E-400", false);
  ASSERT_TRUE(tiny);
  EXPECT_EQ((*tiny)[0].number, 0.0);
  // This is about the smallest positive double, and it must not be flushed to zero.
  auto sub = tokenize("5E-324", false);
  ASSERT_TRUE(sub);
  EXPECT_GT((*sub)[0].number, 0.0);
  auto localized = tokenize(",5", true);
  ASSERT_TRUE(localized);
  EXPECT_EQ((*localized)[0].number, 0.5);
}

TEST_F(TokenizerTest, Operators) {
  auto t = tokenize("<>", false);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->size(), 1u);
  EXPECT_EQ((*t)[0].text, "<>");
  // A space breaks a two-character operator apart, while "<=>=" is read as two of them without any
  // space.
  EXPECT_EQ(tokenize("< >", false)->size(), 2u);
  EXPECT_EQ(tokenize("<=>=", false)->size(), 2u);
}

TEST_F(TokenizerTest, QuotedSheets) {
  auto t = tokenize("'My Sheet'!A1", false);
  ASSERT_TRUE(t);
  EXPECT_EQ(kinds("'My Sheet'!A1", false), (std::vector<K>{K::QuotedSheet, K::Bang, K::Name}));
  EXPECT_EQ((*t)[0].text, "My Sheet");
  EXPECT_EQ((*t)[2].text, "A1");
  // A doubled apostrophe gives one, and the quoted name is a token even without a following "!".
  EXPECT_EQ((*tokenize("'It''s'", false))[0].text, "It's");
}

TEST_F(TokenizerTest, UnexpectedCharacters) {
  // The message must quote the whole multi-byte character, not just its first byte.
  EXPECT_EQ(message("1€", false), "Unerwartetes Zeichen „€“");
  EXPECT_EQ(message("?", false), "Unerwartetes Zeichen „?“");
  // The inner scope overrides the fixture's German, and the same error changes both its words and
  // its quotation marks.
  ScopedUiLanguage english(UiLanguage::English);
  EXPECT_EQ(message("?", false), "Unexpected character “?”");
}

TEST_F(TokenizerTest, UnicodeNames) {
  // Letters beyond ASCII, digits, the underscore and, outside braces, the backslash all continue a
  // name.
  auto t = tokenize("Übersicht!A1+straße_2\\x", false);
  ASSERT_TRUE(t);
  EXPECT_EQ((*t)[0].text, "Übersicht");
  EXPECT_EQ((*t).back().text, "straße_2\\x");
}

TEST_F(TokenizerTest, DamagedUtf8IsRefused) {
  // C3 announces a second byte that is missing, and FF never occurs in UTF-8. Only the refusal
  // matters here, not its wording.
  EXPECT_NE(message("A\xC3", false), "<ok>");
  EXPECT_NE(message("\xFF", false), "<ok>");
}

}  // namespace
}  // namespace tabrix_kern
