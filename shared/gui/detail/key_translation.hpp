#pragma once
// What the window system's keys and the text they type become, apart from
// SDL's event loop so that tests can run it without a display.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shared/gui/input.hpp"

namespace gui::detail {

// SDL's key code (a printable key's is its character) and scan code.
std::optional<Key> key_from_keycode(std::int32_t keycode);
std::optional<Key> key_from_scancode(int scancode);

// One key press or release as the window system reports it.
struct KeyPress {
  std::int32_t keycode = 0;
  int scancode = 0;
  bool pressed = true;
  bool repeat = false;
  Modifiers modifiers;
  // What the X server says the key gives (0: it did not tell), with Shift
  // and AltGr as held and Ctrl aside.
  char32_t character = 0;
  bool character_by_altgr = false;
};

class KeyTranslation {
 public:
  // The key event of a press or release; none for a key that has no name
  // here and gives no character (Shift, Ctrl themselves). Without the X
  // server's word, an unshifted printable key gives its own character.
  std::optional<KeyEvent> key(const KeyPress& press);
  // Whether the text that follows the last key event types: a chord with
  // Ctrl and without AltGr (Alt here) never does, nor one with Alt whose
  // character the X server says AltGr did not make (Alt+D is a command's
  // or nothing, never "d"); the characters some systems send with it ("#"
  // for Ctrl+#, ";" for Ctrl+Shift+comma on a German keyboard) are the
  // key's, not text.
  bool types(std::string_view text) const;

 private:
  Modifiers held_;       // as of the last key event
  bool alt_typed_ = true;  // Alt was up, or it was AltGr (or none said otherwise)
};

}  // namespace gui::detail
