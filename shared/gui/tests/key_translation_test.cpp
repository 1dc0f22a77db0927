#include "shared/gui/detail/key_translation.hpp"

#include <gtest/gtest.h>

#include <string>

namespace gui::detail {
namespace {

// A key press as a German keyboard sends it, with the text the system
// sends after it: what arrives. A chord with Ctrl and without AltGr brings
// its key and character and types nothing, and so does one with Alt whose
// character AltGr did not make; AltGr and plain keys type.
TEST(KeyTranslation, CtrlAndAltChordsBringTheirKeyAndNoText) {
  const Modifiers none, ctrl = Modifiers::from_keys(false, true, false);
  const Modifiers ctrl_shift = Modifiers::from_keys(false, true, true);
  const Modifiers shift = Modifiers::from_keys(false, false, true);
  const Modifiers altgr = Modifiers::from_keys(true, false, false);  // Alt to SDL on X11
  const Modifiers ctrl_altgr = Modifiers::from_keys(true, true, false);
  struct Row {
    std::int32_t keycode;  // SDL's: a printable key's character
    Modifiers mods;
    char32_t character;  // what the X server says, 0: it does not tell
    bool by_altgr;
    std::string text;  // what the system sends after the press
    std::string want;  // key name, character, typed text
    const char* why;
  };
  const Row rows[] = {
      {'#', ctrl, U'#', false, "#", "key  # types nothing", "Ctrl+#"},
      {0xDF, ctrl, U'ß', false, "ß", "key  ß types nothing", "Ctrl+ß"},
      {0xFC, ctrl, U'ü', false, "ü", "key  ü types nothing", "Ctrl+ü"},
      {',', ctrl_shift, U';', false, ";", "key Comma ; types nothing", "Ctrl+Shift+comma"},
      {'.', ctrl, U'.', false, ".", "key Period . types nothing", "Ctrl+."},
      {'.', ctrl_shift, U':', false, ":", "key Period : types nothing", "Ctrl+Shift+."},
      {'9', ctrl_altgr, U']', true, "", "key Num9 ] types nothing", "Ctrl+AltGr+9, whose text the system drops"},
      {'d', altgr, U'd', false, "d", "key D d types nothing", "Alt+D"},
      {'0', altgr, U'0', false, "0", "key Num0 0 types nothing", "Alt+0"},
      {'q', altgr, U'q', false, "q", "key Q q types nothing", "Alt+Q"},
      {'d', ctrl_altgr, U'd', false, "d", "key D d types nothing", "Ctrl+Alt+D, no AltGr character"},
      {'d', altgr, 0, false, "d", "key D d types d", "Alt+D where the system does not tell: AltGr, maybe"},
      {'q', altgr, U'@', true, "@", "key Q @ types @", "AltGr+q"},
      {'e', altgr, U'€', true, "€", "key E € types €", "AltGr+e"},
      {'a', none, U'a', false, "a", "key A a types a", "a plain letter"},
      {'7', shift, U'/', false, "/", "key Num7 / types /", "Shift+7"},
      {'#', none, U'#', false, "#", "key  # types #", "a plain #"},
      {'#', ctrl, 0, false, "#", "key  # types nothing", "Ctrl+# where the system does not tell the character"},
      {0x400000E1, shift, 0, false, "", "", "Shift itself"},
  };
  for (const Row& r : rows) {
    KeyTranslation keys;
    const auto key = keys.key({r.keycode, 0, true, false, r.mods, r.character, r.by_altgr});
    std::string got;
    if (key) {
      std::string c;
      if (key->character) {
        char32_t ch = key->character;
        if (ch < 0x80) c += char(ch);
        else if (ch < 0x800) c += {char(0xC0 | (ch >> 6)), char(0x80 | (ch & 0x3F))};
        else c += {char(0xE0 | (ch >> 12)), char(0x80 | ((ch >> 6) & 0x3F)), char(0x80 | (ch & 0x3F))};
      }
      got = "key " + std::string(key_name(key->key)) + " " + c + " types " +
            (keys.types(r.text) ? r.text : std::string("nothing"));
      EXPECT_EQ(key->character_by_altgr, r.by_altgr) << r.why;
      EXPECT_EQ(key->modifiers, r.mods) << r.why;
    }
    EXPECT_EQ(got, r.want) << r.why;
  }
}

// Letting go of Ctrl lets text type again; after an Alt chord the next
// press without Alt types.
TEST(KeyTranslation, TextTypesAgainOnceCtrlIsUp) {
  KeyTranslation keys;
  keys.key({',', 0, true, false, Modifiers::from_keys(false, true, true), U';', false});
  EXPECT_FALSE(keys.types(";"));
  keys.key({0x400000E0, 0, false, false, Modifiers::from_keys(false, false, true), 0, false});
  EXPECT_TRUE(keys.types(";"));

  const Modifiers alt = Modifiers::from_keys(true, false, false);
  keys.key({0x400000E2, 0, true, false, alt, 0, false});  // Alt itself
  keys.key({'d', 0, true, false, alt, U'd', false});
  EXPECT_FALSE(keys.types("d"));
  keys.key({'d', 0, false, false, alt, U'd', false});
  keys.key({0x400000E2, 0, false, false, {}, 0, false});
  keys.key({'e', 0, true, false, {}, U'e', false});
  EXPECT_TRUE(keys.types("e"));
}

}  // namespace
}  // namespace gui::detail
