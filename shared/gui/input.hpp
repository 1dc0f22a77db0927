#pragma once
// The input of one window: logical keys, modifiers, the ordered event list of
// a frame and the per-frame state derived from it. Code may read the list and
// consume events from it before ImGui is fed (see Frame::ui), which is how
// shortcuts keep keys away from widgets.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shared/gui/types.hpp"

namespace gui {

// Logical keys: what the key means in the current layout, not where it sits.
// Values stay below 512 because they double as ImGui key indices.
enum class Key : std::uint16_t {
  None = 0,
  // Commands and navigation
  ArrowDown, ArrowLeft, ArrowRight, ArrowUp,
  Escape, Tab, Backspace, Enter, Space, Insert, Delete, Home, End, PageUp, PageDown,
  Copy, Cut, Paste,
  // Punctuation
  Colon, Comma, Backslash, Slash, Pipe, Questionmark, OpenBracket, CloseBracket,
  Backtick, Minus, Period, Plus, Equals, Semicolon, Quote,
  // Digits
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  // Letters
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  // Function keys
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  F13, F14, F15, F16, F17, F18, F19, F20,
  Count
};

// The key's name as the programs spell it ("A", "Num0", "Plus", "OpenBracket",
// "F5"); "" for None.
std::string_view key_name(Key key);

struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool mac_cmd = false;  // the Cmd key on macOS; never set on Linux
  bool command = false;  // the platform's command modifier: Ctrl here

  friend bool operator==(const Modifiers&, const Modifiers&) = default;

  static Modifiers none() { return {}; }
  // The platform's command modifier alone (what a shortcut pattern names).
  static Modifiers cmd() { return {.command = true}; }
  // What a key press with these keys held reports on Linux.
  static Modifiers from_keys(bool alt, bool ctrl, bool shift) {
    return {.alt = alt, .ctrl = ctrl, .shift = shift, .mac_cmd = false, .command = ctrl};
  }
  bool any() const { return alt || ctrl || shift || mac_cmd || command; }

  // True when a press with these modifiers satisfies `pattern`: Alt and Shift
  // the pattern asks for must be held (extra ones are allowed). A pattern
  // naming the command modifier needs it; one naming Ctrl needs Ctrl; one
  // naming neither allows neither. A pattern naming the Mac Cmd key needs it
  // and Ctrl exactly as named.
  bool matches_logically(const Modifiers& pattern) const;
  // Ctrl and command as above, Alt and Shift not looked at.
  bool cmd_ctrl_matches(const Modifiers& pattern) const;
};

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle, Extra1, Extra2 };
constexpr int kPointerButtonCount = 5;

// One input event. The variant order is part of the API: tests and programs
// switch over it.
struct KeyEvent {
  Key key = Key::None;  // None for a key with no name here ("#", "ß", "ü")
  std::optional<Key> physical_key;  // the key at that place on a US layout
  bool pressed = true;
  bool repeat = false;
  Modifiers modifiers;
  // The character the key gives on the layout in use with Shift and AltGr as
  // held, Ctrl aside (";" for Shift+comma on a German keyboard); 0 when it
  // gives none or the window system does not tell.
  char32_t character = 0;
  bool character_by_altgr = false;  // AltGr (Alt here) was needed for it
};
struct TextEvent {
  std::string text;  // UTF-8; characters above U+FFFF stay whole
};
struct ImeEvent {
  enum class Kind : std::uint8_t { Enabled, Preedit, Commit, Disabled };
  Kind kind = Kind::Preedit;
  std::string text;  // the composition (Preedit) or the committed text (Commit)
};
struct CopyEvent {};
struct CutEvent {};
// A form of the clipboard as read: its MIME type and its bytes.
struct ClipboardData {
  std::string type;
  std::string bytes;
};
struct PasteEvent {
  std::string text;
  // The other forms the window reads with a paste (Context::set_paste_forms)
  // that the clipboard offered, in the order they were asked for. A paste
  // without text comes when one of them was there (a picture, a page).
  std::vector<ClipboardData> forms;

  // The first form of one of `types`; none when the paste has none of them.
  const ClipboardData* form(std::span<const std::string_view> types) const;
};
struct PointerMovedEvent {
  Vec2 pos;
};
struct PointerButtonEvent {
  Vec2 pos;
  PointerButton button = PointerButton::Primary;
  bool pressed = true;
  int click_count = 1;  // 2 for the second press of a double click, ...
  Modifiers modifiers;
};
struct PointerGoneEvent {};  // the pointer left the window
struct WheelEvent {
  Vec2 delta;  // in lines; positive y scrolls up, positive x scrolls left
  Modifiers modifiers;
};
struct ZoomEvent {
  float factor = 1;  // > 1 zooms in; from Ctrl + wheel
};
struct WindowFocusEvent {
  bool focused = true;
};

using Event = std::variant<KeyEvent, TextEvent, ImeEvent, CopyEvent, CutEvent, PasteEvent,
                           PointerMovedEvent, PointerButtonEvent, PointerGoneEvent, WheelEvent,
                           ZoomEvent, WindowFocusEvent>;

// What a window collected since its last frame, before the frame starts. The
// raw-input hook of a program may rewrite it.
struct RawInput {
  Id viewport;
  std::vector<Event> events;
  std::vector<std::string> dropped_files;  // paths dropped onto the window
  double time = 0;                         // seconds on the input clock
  std::optional<Rect> screen_rect;         // the window's inner area in points (origin 0,0)
  bool focused = false;
};

// The input of one frame of one window. Derived state (pointer, buttons,
// modifiers) follows the events as they were collected; consuming an event
// removes it from the list but does not rewind that state.
class Input {
 public:
  std::vector<Event> events;
  std::vector<std::string> dropped_files;
  double time = 0;           // seconds on the input clock at the frame start
  // When the frame's oldest event reached the program, on the input clock
  // (the frame's time when it has none). Input that waited behind a busy
  // frame keeps the time it came, however many frames it is spread over.
  double arrived = 0;
  float stable_dt = 0;       // seconds since this window's previous frame
  Modifiers modifiers;       // as of the last event
  std::optional<Vec2> pointer;  // position in points, nullopt when outside
  bool buttons_down[kPointerButtonCount] = {};
  Rect screen_rect;

  // Pressed (went down) in this frame.
  bool pointer_pressed(PointerButton b = PointerButton::Primary) const;
  bool pointer_released(PointerButton b = PointerButton::Primary) const;
  // Released in this frame after the pointer moved in it: a drag's last
  // move came in one batch with the release, and the drag still follows it.
  // Without such a move the release stands where the last frame left it.
  bool pointer_released_after_move(PointerButton b = PointerButton::Primary) const;
  bool pointer_down(PointerButton b = PointerButton::Primary) const {
    return buttons_down[int(b)];
  }
  // The position of this frame's first press of `b`.
  std::optional<Vec2> press_origin(PointerButton b = PointerButton::Primary) const;

  // Any press (repeats included) left in the list. It asks once for what
  // may have been pressed several times: the window's next frames take one
  // press of a key each, until a frame goes by without such a question.
  bool key_pressed(Key key) const;
  // Removes the first press of `key` whose modifiers match `mods` logically,
  // together with nothing else; true when one was found. Reads once, as
  // key_pressed does.
  bool consume_key(const Modifiers& mods, Key key);
  // Whether some reader asked only whether a key was pressed (above).
  bool keys_read_once() const { return read_once_; }
  // Removes every event for which `pred` returns true; returns how many.
  template <class Pred>
  std::size_t consume_if(Pred pred) {
    std::size_t before = events.size();
    std::erase_if(events, pred);
    return before - events.size();
  }
  // Concatenated text of the frame's text events.
  std::string text() const;
  // Sum of the zoom factors of the frame (1 when none).
  float zoom_delta() const;
  Vec2 wheel_delta() const;

  // Rebuilds the derived state from a previous frame's state and new events.
  void begin(const Input& previous, RawInput&& raw);

 private:
  mutable bool read_once_ = false;
};

// A shortcut named by a character ("Ctrl+;", "Ctrl+]", "/") is pressed as
// the key that gives that character on the layout in use: Ctrl+; is
// Ctrl+Shift+comma on a German keyboard, Ctrl+] is Ctrl+AltGr+9. The names
// come from the US layout, so a name with Shift names the character Shift
// gives there: Ctrl+Shift+; is Ctrl+":" (Ctrl+Shift+period on a German
// keyboard). This is the press as the key of such a shortcut: the key and
// Shift that name its character, Alt let go where AltGr made the character;
// none when its character is not one that shortcuts are named by, or the
// press is that key already. A press matches a shortcut by its key or by
// this.
std::optional<KeyEvent> named_by_character(const KeyEvent& press);

// Whether a press asks for the clipboard's text: Ctrl+V, Shift+Insert or the
// Paste key.
bool asks_for_paste(const KeyEvent& key);

// The events one key press or release of the window system becomes. A press
// that asks for the clipboard (Ctrl+C, Ctrl+Insert or the Copy key; Ctrl+X,
// Shift+Delete or Cut; Ctrl+V, Shift+Insert or Paste) becomes that clipboard
// event instead of a key press, so a shortcut table that also lists the key
// does not act twice; a paste only when the clipboard holds text. The
// release stays a key event: it is how a program notices Ctrl+V with no text
// on the clipboard (a picture, say). `clipboard_text` is read only for a
// paste.
void key_events(const KeyEvent& key, const std::function<std::string()>& clipboard_text,
                std::vector<Event>& out);

// That release, told apart from the end of a typed "v": its modifiers may be
// gone by then, but it follows neither the key's press nor a paste event.
// The keys of a window's frames go through `note` in order.
struct PasteKeys {
  bool v_down = false;         // V was pressed and not yet let go
  bool paste_pending = false;  // a paste event came since the last press of V

  // The index in `events` of the first release of V that ended a paste the
  // clipboard had no text for; none when there is none.
  std::optional<std::size_t> note(const std::vector<Event>& events);
};

// Text from the outside (clipboard, drag and drop) is untrusted: invalid UTF-8
// becomes U+FFFD and a text longer than `max_bytes` is cut at a character
// boundary.
std::string sanitize_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace gui
