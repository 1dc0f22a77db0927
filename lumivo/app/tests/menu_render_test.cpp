/*
 * Checks the text a menu entry shows and one disabled entry in a drawn menu. The label tests need
 * no window, but they read the process-wide UI language, so it must be set before a label is made.
 */
#include <gtest/gtest.h>

#include "lumivo/app/menu.hpp"
#include "lumivo/app/tests/harness.hpp"

namespace lumivo_app {
namespace {

using gui::Key;
using talvo_menue::Shortcut;

TEST(LumivoShortcutLabel, LanguagesAndKeyNames) {
  struct Row {
    Shortcut s;
    std::uint8_t language;
    std::string_view text;
  };
  // The flags after the key are shift, then alt. Ctrl is always written and needs no flag, so
  // {Key::Space} alone gives "Strg+Space". Alt comes before shift in the text, whatever the order
  // of the flags.
  const Row rows[] = {
      {{Key::S, true}, kGerman, "Strg+Umschalt+S"},
      {{Key::S, true}, kEnglish, "Ctrl+Shift+S"},
      {{Key::Z, true}, kTurkish, "Ctrl+Shift+Z"},
      {{Key::M, false, true}, kEnglish, "Ctrl+Alt+M"},
      {{Key::G, true, true}, kGerman, "Strg+Alt+Umschalt+G"},
      {{Key::Period, true}, kEnglish, "Ctrl+Shift+."},
      {{Key::Comma, true}, kPolish, "Ctrl+Shift+,"},
      {{Key::Space}, kGerman, "Strg+Space"},
      {{Key::Enter, true}, kGerman, "Strg+Umschalt+\u21B5"},
      {{Key::Num2, false, true}, kGerman, "Strg+Alt+2"},
      {{Key::CloseBracket, true}, kEnglish, "Ctrl+Shift+]"},
      {{Key::Plus}, kEnglish, "Ctrl++"},
      {{Key::Minus}, kEnglish, "Ctrl+-"},
      {{Key::S, true, false, true}, kEnglish, "Ctrl+Shift+S"},  // the third flag is not written
      {{Key::S, true}, 7, "Strg+Umschalt+S"},                     // a byte above 3 is German
  };
  for (const auto& r : rows) {
    set_ui_language(r.language);
    EXPECT_EQ(shortcut_label(r.s), r.text) << int(r.language);
  }
  // The next test expects "Strg" without setting a language itself.
  set_ui_language(kGerman);
}

TEST(LumivoMenuEntryText, LabelFourSpacesShortcut) {
  talvo_menue::MenuItem i;
  i.label = "Sichern unter …";
  i.shortcut = Shortcut{Key::S, true};
  EXPECT_EQ(talvo_menue::menu_entry_text(i, menu_view_style("")), "Sichern unter …    Strg+Umschalt+S");
  i.shortcut.reset();
  EXPECT_EQ(talvo_menue::menu_entry_text(i, menu_view_style("")), "Sichern unter …");
}

TEST(LumivoTitleRowMenu, DisabledEntries) {
  test::Window w({}, std::nullopt, false);
  w.frames(2);
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Ablage"));
  // A click is only input. The menu it opens can be found after further frames, so each level gets
  // some before the next lookup.
  w.frames(3);
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Zuletzt geöffnet"));
  w.frames(3);
  auto none = w.find(gui::Role::MenuItem, "Keine");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->enabled);
}

}  // namespace
}  // namespace lumivo_app
