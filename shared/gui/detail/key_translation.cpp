/*
 * Turns SDL key presses and releases into the interface's key events, and decides whether text
 * that arrives counts as typing. Each press is looked up twice: by keycode, which follows the
 * keyboard layout, and by scancode, which follows the key's place on the board.
 * KeyTranslation::key() also leaves behind the modifiers and the Alt verdict that types() reads,
 * so a press has to go through key() before its text is put to types().
 */
#include "shared/gui/detail/key_translation.hpp"

#include <SDL.h>

namespace gui::detail {

std::optional<Key> key_from_keycode(std::int32_t k) {
  // The ranges here need the Key enumerators to run in SDL's order without gaps: SDLK_c is 2 past
  // SDLK_a, so it gives Key::A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  // SDL puts keypad 0 after keypad 9, so it can't join this range and has its own case below.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Key(int(Key::Num1) + (k - SDLK_KP_1));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  if (k >= SDLK_F13 && k <= SDLK_F20) return Key(int(Key::F13) + (k - SDLK_F13));
  switch (k) {
    case SDLK_KP_0: return Key::Num0;
    case SDLK_DOWN: return Key::ArrowDown;
    case SDLK_LEFT: return Key::ArrowLeft;
    case SDLK_RIGHT: return Key::ArrowRight;
    case SDLK_UP: return Key::ArrowUp;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_COPY: return Key::Copy;
    case SDLK_CUT: return Key::Cut;
    case SDLK_PASTE: return Key::Paste;
    case SDLK_COLON: return Key::Colon;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_BACKSLASH: return Key::Backslash;
    case SDLK_SLASH: case SDLK_KP_DIVIDE: return Key::Slash;
    case SDLK_QUESTION: return Key::Questionmark;
    case SDLK_LEFTBRACKET: return Key::OpenBracket;
    case SDLK_RIGHTBRACKET: return Key::CloseBracket;
    case SDLK_BACKQUOTE: return Key::Backtick;
    case SDLK_MINUS: case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_PERIOD: case SDLK_KP_PERIOD: return Key::Period;
    case SDLK_PLUS: case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_EQUALS: case SDLK_KP_EQUALS: return Key::Equals;
    case SDLK_SEMICOLON: return Key::Semicolon;
    case SDLK_QUOTE: return Key::Quote;
    default: return std::nullopt;
  }
}

// Names the key by its US-layout position whatever the layout prints on it; keys outside the
// table, such as arrows and F-keys, go through SDL's current keymap instead.
std::optional<Key> key_from_scancode(int scancode) {
  const auto s = SDL_Scancode(scancode);
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Key(int(Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (s - SDL_SCANCODE_1));
  switch (s) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::OpenBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::CloseBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_GRAVE: return Key::Backtick;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    default: return key_from_keycode(SDL_GetKeyFromScancode(s));
  }
}

std::optional<KeyEvent> KeyTranslation::key(const KeyPress& p) {
  // Stored before the early return below, so a lone Ctrl press still counts in types() though it
  // yields no event.
  held_ = p.modifiers;
  // Only a press says what its text is; the release of the key (or of Alt)
  // that follows the text does not.
  if (p.pressed) alt_typed_ = !p.modifiers.alt || p.character == 0 || p.character_by_altgr;
  KeyEvent out;
  out.key = key_from_keycode(p.keycode).value_or(Key::None);
  out.physical_key = key_from_scancode(p.scancode);
  out.pressed = p.pressed;
  out.repeat = p.repeat;
  out.modifiers = p.modifiers;
  out.character = p.character;
  out.character_by_altgr = p.character != 0 && p.character_by_altgr;
  // Keys without a character carry SDLK_SCANCODE_MASK in their keycode, so F1 or an arrow never
  // passes as a code point.
  const bool printable = p.keycode > 0x20 && p.keycode != 0x7F && (p.keycode & SDLK_SCANCODE_MASK) == 0;
  // The keycode is the unshifted symbol: under Shift, the 1 key would wrongly report '1' where a
  // US layout types '!'.
  if (out.character == 0 && printable && !p.modifiers.shift) out.character = char32_t(p.keycode);
  // A key missing from the table survives if it has a character: é (0xE9) goes out as Key::None
  // with that character.
  if (out.key == Key::None && out.character == 0) return std::nullopt;
  return out;
}

// Ctrl alone marks a shortcut, but Ctrl with Alt may be AltGr, so that text is left to alt_typed_.
bool KeyTranslation::types(std::string_view text) const {
  return !text.empty() && !(held_.ctrl && !held_.alt) && alt_typed_;
}

}  // namespace gui::detail
