/*
 * Checks how the interface language is resolved: a thread's own slot wins, and an unset slot falls
 * back to a default shared by the process. The tests set the default, then look at it from a new
 * thread whose slot is still unset. Separate checks cover reading error names in both languages.
 */
#include "tabrix/kern/base/language.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace tabrix_kern {
namespace {

// Each test runs its checks on a fresh thread, so slots start unset, and puts
// the process default back.
template <class F>
void on_new_thread(F f) {
  std::thread t(f);
  // Joining here keeps the checks inside the test, before TearDown changes the shared default.
  t.join();
}

class LanguageTest : public ::testing::Test {
 protected:
  // The default outlives a test; without the reset, a 1 or 7 set by one test would reach
  // NewThreadIsGerman, which sets none itself.
  void TearDown() override { set_default_ui_language(0); }
};

TEST_F(LanguageTest, NewThreadIsGerman) {
  on_new_thread([] {
    EXPECT_EQ(ui_language(), UiLanguage::German);
    EXPECT_TRUE(ui_language_is_german());
    EXPECT_EQ(pick_localized("de", "en", "tr", "pl"), "de");
  });
}

TEST_F(LanguageTest, DefaultAndSlot) {
  set_default_ui_language(1);
  on_new_thread([] {
    EXPECT_EQ(pick_localized("de", "en", "tr", "pl"), "en");
    // The raw byte is saved, not the resolved language. Restoring "unset" lets the thread follow
    // the default again, where restoring English would pin it.
    std::uint8_t saved = thread_ui_language_byte();
    EXPECT_EQ(saved, kUnsetLanguage);
    set_thread_ui_language(UiLanguage::Polish);
    EXPECT_EQ(pick_localized("de", "en", "tr", "pl"), "pl");
    restore_ui_language(saved);
    EXPECT_EQ(pick_localized("de", "en", "tr", "pl"), "en");
  });
}

TEST_F(LanguageTest, OutOfRangeDefaultIsGerman) {
  set_default_ui_language(7);
  on_new_thread([] {
    EXPECT_EQ(ui_language(), UiLanguage::German);
    EXPECT_TRUE(ui_language_is_german());
    EXPECT_TRUE(formula_conventions().german_names);
  });
}

TEST_F(LanguageTest, ScopeRestoresOnUnwinding) {
  on_new_thread([] {
    try {
      ScopedUiLanguage scope(UiLanguage::Turkish);
      EXPECT_EQ(ui_language(), UiLanguage::Turkish);
      throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    // The scope's destructor has already run by the time the handler is entered, and the slot is
    // unset again, not set to German.
    EXPECT_EQ(thread_ui_language_byte(), kUnsetLanguage);
  });
}

TEST_F(LanguageTest, ConventionsByLanguage) {
  on_new_thread([] {
    // Names and separators vary independently: Turkish and Polish pair non-German names with
    // German separators.
    struct Row { UiLanguage language; bool names; bool separators; };
    for (auto row : {Row{UiLanguage::German, true, true}, Row{UiLanguage::English, false, false},
                     Row{UiLanguage::Turkish, false, true}, Row{UiLanguage::Polish, false, true}}) {
      ScopedUiLanguage scope(row.language);
      EXPECT_EQ(formula_conventions().german_names, row.names);
      EXPECT_EQ(formula_conventions().german_separators, row.separators);
    }
  });
}

TEST_F(LanguageTest, PlaceholderIsFilled) {
  on_new_thread([] {
    ScopedUiLanguage scope(UiLanguage::English);
    EXPECT_EQ(pick_localized(Localized4{"a {}", "b {}", "c {}", "d {}"}, "SUM"), "b SUM");
  });
}

TEST(ErrorLiteral, MatchesBothLanguagesInAnyCase) {
  EXPECT_EQ(parse_error_literal("#n/a"), ErrorCode::NA);
  EXPECT_EQ(parse_error_literal("#NV"), ErrorCode::NA);
  EXPECT_EQ(parse_error_literal("#wert!"), ErrorCode::Value);
  EXPECT_EQ(parse_error_literal("#ZiRkEl!"), ErrorCode::Circ);
  EXPECT_EQ(parse_error_literal("#überlauf!"), ErrorCode::Spill);
  // The whole text must match; surrounding spaces are not trimmed.
  EXPECT_FALSE(parse_error_literal(" #N/A"));
  EXPECT_FALSE(parse_error_literal("#N/A "));
  EXPECT_FALSE(parse_error_literal("#NA"));
  EXPECT_FALSE(parse_error_literal(""));
}

}  // namespace
}  // namespace tabrix_kern
