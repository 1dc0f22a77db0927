/*
 * Turns one frame's key presses into commands. take_shortcut_commands walks a copy of the table,
 * sorted so that combinations with more modifiers come first, and each entry takes the presses it
 * matches out of the input, so a later entry no longer finds them. Two conditions narrow this:
 * AltGr typing on the canvas switches the table off for the frame, and focus in a text field
 * limits it to the codes works_in_text_fields accepts. Clipboard events are read afterwards, so
 * their commands follow those of the shortcuts.
 */
#include "lumivo/edit/shortcuts.hpp"

#include <algorithm>

namespace lumivo_edit {
namespace {

using gui::Key;

// mac_cmd stays false in each entry; the platform's command key is asked for through `command`
// alone.
gui::Modifiers mods(bool alt, bool ctrl, bool shift, bool command) {
  return {.alt = alt, .ctrl = ctrl, .shift = shift, .mac_cmd = false, .command = command};
}
// The platform command modifier with optional Alt and Shift.
gui::Modifiers cmd(bool alt = false, bool shift = false) { return mods(alt, false, shift, true); }

// Built on the first call and shared from then on. The order of rows matters between entries with
// the same flag count, because the later sort is stable and the first match takes the press.
const std::vector<ShortcutEntry>& table() {
  static const std::vector<ShortcutEntry> t = {
      {cmd(), Key::N, Command::plain(code::kNew)},
      {cmd(), Key::O, Command::plain(code::kOpen)},
      {cmd(false, true), Key::S, Command::plain(code::kSaveAs)},
      {cmd(), Key::S, Command::plain(code::kSave)},
      {cmd(), Key::W, Command::plain(code::kClose)},
      {cmd(false, true), Key::Z, Command::plain(code::kRedo)},
      {cmd(), Key::Y, Command::plain(code::kRedo)},
      {cmd(), Key::Z, Command::plain(code::kUndo)},
      {cmd(), Key::D, Command::plain(code::kDuplicate)},
      {cmd(), Key::A, Command::plain(code::kSelectAll)},
      {cmd(false, true), Key::N, Command::optional_index(code::kNewSlide, std::nullopt)},
      {cmd(true), Key::P, Command::choice(code::kPlay, 0)},
      {cmd(false, true), Key::Enter, Command::choice(code::kPlay, 1)},
      {cmd(), Key::Enter, Command::choice(code::kPlay, 0)},
      {mods(false, false, false, false), Key::F5, Command::choice(code::kPlay, 1)},
      {mods(false, false, true, false), Key::F5, Command::choice(code::kPlay, 0)},
      {cmd(), Key::Comma, Command::plain(code::kSettings)},
      {cmd(), Key::Plus, Command::plain(code::kZoomIn)},
      {cmd(), Key::Equals, Command::plain(code::kZoomIn)},
      {cmd(), Key::Minus, Command::plain(code::kZoomOut)},
      {cmd(), Key::Num0, Command::plain(code::kZoomFit)},
      {cmd(), Key::B, Command::plain(code::kBold)},
      {cmd(), Key::I, Command::plain(code::kItalic)},
      {cmd(), Key::U, Command::plain(code::kUnderline)},
      {cmd(false, true), Key::X, Command::plain(code::kStrike)},
      {cmd(), Key::L, Command::choice(code::kAlign, 0)},
      {cmd(), Key::E, Command::choice(code::kAlign, 1)},
      {cmd(), Key::R, Command::choice(code::kAlign, 2)},
      {cmd(), Key::J, Command::choice(code::kAlign, 3)},
      {cmd(false, true), Key::Period, Command::plain(code::kBigger)},
      {cmd(false, true), Key::Comma, Command::plain(code::kSmaller)},
      {cmd(false, true), Key::CloseBracket, Command::plain(code::kToFront)},
      {cmd(false, true), Key::OpenBracket, Command::plain(code::kToBack)},
      {cmd(), Key::CloseBracket, Command::plain(code::kForward)},
      {cmd(), Key::OpenBracket, Command::plain(code::kBackward)},
      {cmd(true, true), Key::G, Command::plain(code::kUngroup)},
      {cmd(true), Key::G, Command::plain(code::kGroup)},
      {cmd(false, true), Key::G, Command::plain(code::kUngroup)},
      {cmd(), Key::G, Command::plain(code::kGroup)},
      {cmd(), Key::K, Command::plain(code::kLinkDialog)},
      {cmd(true), Key::M, Command::plain(code::kInsertComment)},
      {cmd(true), Key::J, Command::plain(code::kAskAi)},
      {cmd(false, true), Key::C, Command::choice(code::kFormatPainter, 0)},
      {cmd(), Key::Space, Command::plain(code::kClearFormatting)},
      {mods(false, false, true, false), Key::F3, Command::plain(code::kChangeCase)},
      {cmd(), Key::F, Command::choice(code::kFind, 0)},
      {cmd(false, true), Key::H, Command::choice(code::kFind, 1)},
      {cmd(), Key::H, Command::choice(code::kFind, 1)},
      {cmd(false, true), Key::P, Command::plain(code::kPalette)},
      {cmd(), Key::P, Command::plain(code::kPrint)},
      {mods(true, false, false, false), Key::Q, Command::plain(code::kPalette)},
      {cmd(true), Key::Num2, Command::plain(code::kToggleOutline)},
      {mods(false, true, false, false), Key::M, Command::optional_index(code::kNewSlide, std::nullopt)},
  };
  return t;
}

// `command` is not counted: Cmd+G gives 0, Cmd+Alt+G gives 1 and Cmd+Alt+Shift+G gives 2. An entry
// that names the Ctrl key itself, as the one on M does, gives 1.
int flag_count(const gui::Modifiers& m) { return int(m.alt) + int(m.ctrl) + int(m.shift); }

// The plain character of a letter or digit key, lower case; 0 for others.
char plain_char(Key k) {
  // Relies on the enumerators A to Z and Num0 to Num9 being contiguous and in order: Key::C is two
  // after Key::A and gives 'c'.
  if (k >= Key::A && k <= Key::Z) return char('a' + (int(k) - int(Key::A)));
  if (k >= Key::Num0 && k <= Key::Num9) return char('0' + (int(k) - int(Key::Num0)));
  return 0;
}

}  // namespace

bool has_altgr_text(const gui::Input& input) {
  // On X11, AltGr is the right Alt key: the press says Alt, and the text it
  // makes is another character than the key's own ("@" on Q of a German
  // keyboard); Alt+Q makes no text or the key's own letter.
  for (std::size_t i = 0; i + 1 < input.events.size(); ++i) {
    // Only direct neighbours are compared, since the text a press makes is expected right after
    // it; an event in between hides the pair.
    const auto* k = std::get_if<gui::KeyEvent>(&input.events[i]);
    const auto* t = std::get_if<gui::TextEvent>(&input.events[i + 1]);
    if (!k || !t || !k->pressed || !k->modifiers.alt || t->text.empty()) continue;
    const char own = plain_char(k->key);
    // Setting bit 0x20 lowers a letter ('Q' 0x51 becomes 'q' 0x71) and leaves digits alone, as
    // 0x30 to 0x39 already have it. A character of several UTF-8 bytes fails the size test and so
    // counts as foreign, as does any text from a key whose plain character is 0.
    const bool same = t->text.size() == 1 && own != 0 && (t->text[0] | 0x20) == own;
    if (!same) return true;
  }
  return false;
}

std::vector<ShortcutEntry> sorted_shortcuts() {
  std::vector<ShortcutEntry> out = table();
  // Cmd+Alt+Shift+G has to be tried before Cmd+Alt+G and Cmd+G: matching can let an extra Shift
  // pass, so an entry with fewer modifiers could take the press first.
  std::stable_sort(out.begin(), out.end(), [](const ShortcutEntry& a, const ShortcutEntry& b) {
    return flag_count(a.modifiers) > flag_count(b.modifiers);
  });
  return out;
}

bool works_in_text_fields(std::uint8_t c) {
  // File, view and window commands pass. Undo, select all, bold and the like do not, so their
  // presses stay in the input for the focused field.
  switch (c) {
    case code::kNew: case code::kOpen: case code::kSave: case code::kSaveAs: case code::kAskAi:
    case code::kPrint: case code::kToggleOutline: case code::kPalette: case code::kClose:
    case code::kNewSlide: case code::kPlay: case code::kSettings: case code::kZoomIn:
    case code::kZoomOut: case code::kZoomFit:
      return true;
    default: return false;
  }
}

std::vector<Command> take_shortcut_commands(gui::Input& input, const ShortcutContext& context) {
  std::vector<Command> out;
  // AltGr arrives as Ctrl+Alt; while slide text is typed it makes characters.
  const bool altgr = context.text_editing && ((input.modifiers.alt && input.modifiers.ctrl && !input.modifiers.mac_cmd) ||
                                               context.altgr_text || has_altgr_text(input));
  // The presses are left in the input, not just ignored, and the clipboard events below are still
  // handled.
  if (!altgr) {
    for (const ShortcutEntry& e : sorted_shortcuts()) {
      // Must come before consume_if: a skipped entry may not take the press away from the field
      // that has the focus.
      if (context.text_focus && !works_in_text_fields(e.command.code)) continue;
      // By the key, or by the character it gives: Ctrl+[ is Ctrl+AltGr+8 on
      // a German keyboard, Ctrl+= Ctrl+Shift+0 (before Ctrl+0 takes it with
      // its Shift allowed).
      const auto matches = [&](const gui::KeyEvent& k) {
        return k.key == e.key && k.modifiers.matches_logically(e.modifiers);
      };
      // The predicate runs on each event and takes all presses that fit, so key repeats within one
      // frame collapse into the single command pushed below.
      const std::size_t taken = input.consume_if([&](const gui::Event& ev) {
        const auto* k = std::get_if<gui::KeyEvent>(&ev);
        if (!k || !k->pressed) return false;
        if (matches(*k)) return true;
        // Second try, with the key that the typed character names; it is reached only when the
        // physical key did not match this entry.
        const auto named = gui::named_by_character(*k);
        return named && matches(*named);
      });
      if (taken > 0) out.push_back(e.command);
    }
  }
  // With the focus in another widget, copy, cut and paste belong to that widget and give no
  // command here.
  if (context.text_focus) return out;
  // These events are read but not removed, and each gives its own command: two paste events in a
  // frame paste twice, unlike repeated shortcut presses.
  for (const gui::Event& ev : input.events) {
    if (std::holds_alternative<gui::CopyEvent>(ev)) {
      out.push_back(Command::plain(code::kCopy));
    } else if (std::holds_alternative<gui::CutEvent>(ev)) {
      out.push_back(Command::plain(code::kCut));
    } else if (std::holds_alternative<gui::PasteEvent>(ev)) {
      out.push_back(Command::plain(code::kPaste));
    }
  }
  return out;
}

}  // namespace lumivo_edit
