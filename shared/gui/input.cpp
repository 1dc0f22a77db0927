/*
 * Turns window system events into what one frame's widgets read. frame_batch_size() decides how
 * many queued events a frame may take, begin() carries modifiers, buttons and pointer over from
 * the previous frame and applies the new events to them, and the query methods scan the event
 * list. The queries depend on the batching: key_pressed() answers yes or no, so two quick presses
 * in one frame would look like one. Beside them sit the translation of clipboard keys, shortcut
 * matching and UTF-8 cleaning.
 */
#include "shared/gui/input.hpp"

#include <algorithm>
#include "shared/gui/input_queue.hpp"

#include <array>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace gui {

namespace {

constexpr std::array<std::string_view, std::size_t(Key::Count)> kKeyNames = {
    "",
    "ArrowDown", "ArrowLeft", "ArrowRight", "ArrowUp",
    "Escape", "Tab", "Backspace", "Enter", "Space", "Insert", "Delete", "Home", "End", "PageUp",
    "PageDown",
    "Copy", "Cut", "Paste",
    "Colon", "Comma", "Backslash", "Slash", "Pipe", "Questionmark", "OpenBracket", "CloseBracket",
    "Backtick", "Minus", "Period", "Plus", "Equals", "Semicolon", "Quote",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20",
};

}  // namespace

std::string_view key_name(Key key) {
  auto i = std::size_t(key);
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

// Renames a press after the character it gave, for layouts whose punctuation sits on other keys.
// If Shift+7 gives a slash, the result is Key::Slash without Shift. It is empty when the character
// is zero or unlisted, or when key and Shift already agree with the table.
std::optional<KeyEvent> named_by_character(const KeyEvent& press) {
  struct Named {
    char32_t c;
    Key key;
    bool shift;
  };
  // What the keys give on the US layout, unshifted and with Shift; "+",
  // ":", "?" and "|" are keys of their own on some layouts.
  static constexpr Named kNamed[] = {
      {U';', Key::Semicolon, false},   {U':', Key::Semicolon, true},    {U'=', Key::Equals, false},
      {U'+', Key::Plus, false},        {U',', Key::Comma, false},       {U'<', Key::Comma, true},
      {U'.', Key::Period, false},      {U'>', Key::Period, true},       {U'/', Key::Slash, false},
      {U'?', Key::Slash, true},        {U'[', Key::OpenBracket, false}, {U'{', Key::OpenBracket, true},
      {U']', Key::CloseBracket, false}, {U'}', Key::CloseBracket, true}, {U'-', Key::Minus, false},
      {U'_', Key::Minus, true},        {U'`', Key::Backtick, false},    {U'~', Key::Backtick, true},
      {U'\'', Key::Quote, false},      {U'"', Key::Quote, true},        {U'\\', Key::Backslash, false},
      {U'|', Key::Backslash, true},
  };
  if (press.character == 0) return std::nullopt;
  for (const Named& n : kNamed) {
    if (n.c != press.character) continue;
    if (press.key == n.key && press.modifiers.shift == n.shift) return std::nullopt;
    KeyEvent out = press;
    out.key = n.key;
    out.modifiers.shift = n.shift;
    // Alt was spent on producing the character; left set, it would make the press look like an Alt
    // shortcut.
    if (press.character_by_altgr) out.modifiers.alt = false;
    return out;
  }
  return std::nullopt;
}

// Ctrl or Shift must stand alone, so Ctrl+Shift+V and Ctrl+Alt+V are not pastes here, while the
// Paste key counts with whatever modifiers.
bool asks_for_paste(const KeyEvent& key) {
  const Modifiers& m = key.modifiers;
  const bool ctrl_only = m.ctrl && !m.alt && !m.shift;
  const bool shift_only = m.shift && !m.ctrl && !m.alt;
  return key.pressed && ((ctrl_only && key.key == Key::V) || (shift_only && key.key == Key::Insert) ||
                         key.key == Key::Paste);
}

void key_events(const KeyEvent& key, const std::function<std::string()>& clipboard_text,
                std::vector<Event>& out) {
  if (key.pressed) {
    const Modifiers& m = key.modifiers;
    bool ctrl_only = m.ctrl && !m.alt && !m.shift;
    bool shift_only = m.shift && !m.ctrl && !m.alt;
    Key k = key.key;
    if ((ctrl_only && (k == Key::C || k == Key::Insert)) || k == Key::Copy) {
      out.push_back(CopyEvent{});
      return;
    }
    if ((ctrl_only && k == Key::X) || (shift_only && k == Key::Delete) || k == Key::Cut) {
      out.push_back(CutEvent{});
      return;
    }
    // The clipboard is read for paste presses alone. An empty text, or no function to read it,
    // leaves nothing in out: neither a PasteEvent nor the key press.
    if (asks_for_paste(key)) {
      std::string text = clipboard_text ? clipboard_text() : std::string();
      if (!text.empty()) out.push_back(PasteEvent{std::move(text)});
      return;
    }
  }
  out.push_back(key);
}

const ClipboardData* PasteEvent::form(std::span<const std::string_view> types) const {
  for (const ClipboardData& f : forms)
    if (std::find(types.begin(), types.end(), f.type) != types.end()) return &f;
  return nullptr;
}

// Looks for the first V release with neither a press nor a paste before it. v_down and
// paste_pending live on between calls, so a press pairs with a release in a later batch, and the
// loop runs on after a find to keep them current. A paste accounts for the release after it,
// because key_events() puts the PasteEvent in place of the press.
std::optional<std::size_t> PasteKeys::note(const std::vector<Event>& events) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (std::holds_alternative<PasteEvent>(events[i])) {
      paste_pending = true;
      continue;
    }
    const auto* k = std::get_if<KeyEvent>(&events[i]);
    if (!k) continue;
    if (k->key != Key::V) {
      // Letting go of another key, such as Ctrl before V, keeps the paste waiting for its V
      // release; a new press ends that wait.
      if (k->pressed) paste_pending = false;
      continue;
    }
    const bool unpaired = !k->pressed && !v_down && !paste_pending;
    v_down = k->pressed;
    paste_pending = false;
    if (unpaired && !found) found = i;
  }
  return found;
}

// p is the wanted set. Without ctrl and command in it, both must be up; with one of them, the
// other may be held as well. With mac_cmd in it, ctrl must match exactly.
bool Modifiers::cmd_ctrl_matches(const Modifiers& p) const {
  if (p.mac_cmd) return mac_cmd && p.ctrl == ctrl;
  if (!p.ctrl && !p.command) return !ctrl && !command;
  if (p.ctrl && !ctrl) return false;
  if (p.command && !command) return false;
  return true;
}

// Extra Alt or Shift is let through, so a pattern of Ctrl alone also matches Ctrl+Shift. A caller
// of consume_key() that handles both Ctrl+S and Ctrl+Shift+S must therefore try the longer one
// first.
bool Modifiers::matches_logically(const Modifiers& p) const {
  if (p.alt && !alt) return false;
  if (p.shift && !shift) return false;
  return cmd_ctrl_matches(p);
}

bool Input::pointer_pressed(PointerButton b) const {
  for (const auto& e : events)
    if (auto* pb = std::get_if<PointerButtonEvent>(&e); pb && pb->button == b && pb->pressed)
      return true;
  return false;
}

bool Input::pointer_released(PointerButton b) const {
  for (const auto& e : events)
    if (auto* pb = std::get_if<PointerButtonEvent>(&e); pb && pb->button == b && !pb->pressed)
      return true;
  return false;
}

bool Input::pointer_released_after_move(PointerButton b) const {
  bool moved = false;
  for (const auto& e : events) {
    if (std::holds_alternative<PointerMovedEvent>(e)) moved = true;
    if (auto* pb = std::get_if<PointerButtonEvent>(&e); pb && pb->button == b && !pb->pressed) return moved;
  }
  return false;
}

std::optional<Vec2> Input::press_origin(PointerButton b) const {
  for (const auto& e : events)
    if (auto* pb = std::get_if<PointerButtonEvent>(&e); pb && pb->button == b && pb->pressed)
      return pb->pos;
  return std::nullopt;
}

bool Input::key_pressed(Key key) const {
  read_once_ = true;
  for (const auto& e : events)
    if (auto* k = std::get_if<KeyEvent>(&e); k && k->key == key && k->pressed) return true;
  return false;
}

bool Input::consume_key(const Modifiers& mods, Key key) {
  read_once_ = true;
  for (auto it = events.begin(); it != events.end(); ++it) {
    auto* k = std::get_if<KeyEvent>(&*it);
    if (k && k->pressed && k->key == key && k->modifiers.matches_logically(mods)) {
      events.erase(it);
      return true;
    }
  }
  return false;
}

bool is_user_act(const Event& event) {
  if (const auto* k = std::get_if<KeyEvent>(&event)) return k->pressed;
  if (const auto* b = std::get_if<PointerButtonEvent>(&event)) return b->pressed;
  return std::holds_alternative<TextEvent>(event) || std::holds_alternative<PasteEvent>(event) ||
         std::holds_alternative<CopyEvent>(event) || std::holds_alternative<CutEvent>(event);
}

namespace {

// What kind of act an event is, for the one kind a frame holds.
enum class ActKind : std::uint8_t { None, Keys, Buttons, Wheel };

// Key releases, pointer moves and focus changes have no kind and can join a frame of any kind; a
// button release does have one.
ActKind act_kind(const Event& e) {
  if (const auto* k = std::get_if<KeyEvent>(&e)) return k->pressed ? ActKind::Keys : ActKind::None;
  if (std::holds_alternative<TextEvent>(e) || std::holds_alternative<ImeEvent>(e) ||
      std::holds_alternative<CopyEvent>(e) || std::holds_alternative<CutEvent>(e) ||
      std::holds_alternative<PasteEvent>(e))
    return ActKind::Keys;
  if (std::holds_alternative<PointerButtonEvent>(e)) return ActKind::Buttons;
  if (std::holds_alternative<WheelEvent>(e) || std::holds_alternative<ZoomEvent>(e)) return ActKind::Wheel;
  return ActKind::None;
}

// A press that some reader of the frame may act on as a command, before or
// after the widgets that take the keys around it: with Ctrl, Alt or the
// command key, a function key, or what the clipboard keys became.
bool is_command(const Event& e) {
  if (const auto* k = std::get_if<KeyEvent>(&e)) {
    const Modifiers& m = k->modifiers;
    return k->pressed && (m.ctrl || m.alt || m.command || m.mac_cmd || (k->key >= Key::F1 && k->key <= Key::F20));
  }
  return std::holds_alternative<CopyEvent>(e) || std::holds_alternative<CutEvent>(e) ||
         std::holds_alternative<PasteEvent>(e);
}

// A key that moves the caret, the focus or the cell, or edits around the
// caret, and types nothing: its effect depends on where the text typed
// before it left the caret and what it left laid out.
bool is_editing_key(Key k) {
  // Relies on the order of Key, where Escape, Tab, Backspace, Enter, Insert and Delete lie between
  // the arrows and PageDown. Space lies there too but types a character.
  return k >= Key::ArrowDown && k <= Key::PageDown && k != Key::Space;
}

}  // namespace

// Returns how many events from the front of the queue may share a frame. Each return inside the
// loop gives the index of the first event that must wait. The very first event passes all the
// tests, so a non-empty queue yields at least 1 and the caller makes progress. Text a, text b,
// then Backspace gives 2.
std::size_t frame_batch_size(const std::vector<Event>& queue, bool presses_counted) {
  ActKind kind = ActKind::None;
  bool changed[kPointerButtonCount] = {};
  bool any_changed = false;
  bool pressed[std::size_t(Key::Count)] = {};
  bool after_command = false;
  bool typed = false;               // the frame holds text or a key that types
  std::optional<KeyEvent> editing;  // the frame's editing key, as pressed
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const Event& e = queue[i];
    const ActKind act = act_kind(e);
    if (act != ActKind::None && kind != ActKind::None && act != kind) return i;
    // A command stands alone among the frame's keys; the character some
    // systems send with it stays with it.
    const bool command = is_command(e);
    if (command && kind == ActKind::Keys) return i;
    if (after_command && act == ActKind::Keys && !std::holds_alternative<TextEvent>(e)) return i;
    after_command = after_command || command;
    // Text and the editing keys around it take frames of their own: readers
    // take a frame's text and its keys apart, and lay out once a frame.
    // Presses of one editing key with the same modifiers go together.
    if (act == ActKind::Keys && !command) {
      const auto* k = std::get_if<KeyEvent>(&e);
      if (k && is_editing_key(k->key)) {
        if (typed || (editing && (editing->key != k->key || editing->modifiers != k->modifiers))) return i;
        editing = *k;
      } else {
        if (editing) return i;
        typed = true;
      }
    }
    if (const auto* b = std::get_if<PointerButtonEvent>(&e)) {
      bool& c = changed[int(b->button)];
      // A second change of one button waits, so a press and its release fall into different
      // frames. Different buttons may change together.
      if (c) return i;
      c = any_changed = true;
    } else if (std::holds_alternative<PointerMovedEvent>(e)) {
      // begin() keeps the last pointer position, so a move after a click in the same frame would
      // take the pointer away from where the button changed.
      if (any_changed) return i;
    } else if (const auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && !k->repeat) {
      const auto at = std::size_t(k->key);
      // Readers that ask yes or no would lose a second press of the same key, so it waits unless
      // the caller says presses are counted. Auto-repeats are exempt.
      if (!presses_counted && k->key != Key::None && at < std::size(pressed)) {
        if (pressed[at]) return i;
        pressed[at] = true;
      }
    }
    if (act != ActKind::None) kind = act;
  }
  return queue.size();
}

std::string Input::text() const {
  std::string out;
  for (const auto& e : events)
    if (auto* t = std::get_if<TextEvent>(&e)) out += t->text;
  return out;
}

// Factors multiply, as zooms build on each other: 1.5 and 2 make 3, and no zoom event leaves 1.
float Input::zoom_delta() const {
  float z = 1;
  for (const auto& e : events)
    if (auto* t = std::get_if<ZoomEvent>(&e)) z *= t->factor;
  return z;
}

Vec2 Input::wheel_delta() const {
  Vec2 d;
  for (const auto& e : events)
    if (auto* w = std::get_if<WheelEvent>(&e)) d = d + w->delta;
  return d;
}

void Input::begin(const Input& prev, RawInput&& raw) {
  read_once_ = false;
  events = std::move(raw.events);
  dropped_files = std::move(raw.dropped_files);
  // The first frame has no earlier time and gets 0. Later, times 1.0 and 1.25 give 0.25, and a
  // clock that steps back is raised to 0 below.
  stable_dt = prev.time > 0 || prev.stable_dt > 0 ? float(raw.time - prev.time) : 0.f;
  if (stable_dt < 0) stable_dt = 0;
  time = raw.time;
  modifiers = prev.modifiers;
  pointer = prev.pointer;
  for (int i = 0; i < kPointerButtonCount; ++i) buttons_down[i] = prev.buttons_down[i];
  if (raw.screen_rect) screen_rect = *raw.screen_rect;
  for (const auto& e : events) {
    if (auto* k = std::get_if<KeyEvent>(&e)) {
      modifiers = k->modifiers;
    } else if (auto* m = std::get_if<PointerMovedEvent>(&e)) {
      pointer = m->pos;
    } else if (auto* b = std::get_if<PointerButtonEvent>(&e)) {
      pointer = b->pos;
      buttons_down[int(b->button)] = b->pressed;
      modifiers = b->modifiers;
    } else if (std::holds_alternative<PointerGoneEvent>(e)) {
      pointer.reset();
    } else if (auto* f = std::get_if<WindowFocusEvent>(&e); f && !f->focused) {
      // Keys and buttons released while another window had the focus never
      // reach us; forget them instead of keeping them stuck down.
      modifiers = {};
      for (bool& d : buttons_down) d = false;
    }
  }
}

// Replaces an invalid byte with the three bytes of U+FFFD, so the result can be longer than the
// input; max_bytes caps the output.
std::string sanitize_utf8(std::string_view s, std::size_t max_bytes) {
  std::string out;
  out.reserve(std::min(s.size(), max_bytes));
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = platform::utf8_sequence_length(s, i);
    const bool ok = len > 0;
    std::string_view piece = ok ? s.substr(i, len) : std::string_view("\xEF\xBF\xBD");
    // Stops before a piece that does not fit, so no character is cut in half. An a followed by an
    // invalid byte needs 1 + 3 = 4 bytes; with max_bytes 3 the result is just the a.
    if (out.size() + piece.size() > max_bytes) break;
    out += piece;
    i += ok ? len : 1;
  }
  return out;
}

}  // namespace gui
