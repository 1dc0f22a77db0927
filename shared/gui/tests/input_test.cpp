/*
 * Pins down how raw input events become per-frame state, modifier matches, clipboard events,
 * shortcut names and text. The state tests hand a RawInput to Input::begin along with the Input of
 * the frame before, so held buttons and the time step come from a chain of frames, and queries run
 * after begin. The key tests call free functions, or PasteKeys, which keeps its own memory between
 * frames. The larger tests loop over rows of input and expected result, and a failing row prints
 * its `why`.
 */
#include "shared/gui/input.hpp"

#include <gtest/gtest.h>

#include <set>

namespace gui {
namespace {

TEST(KeyNames, EveryKeyHasItsOwnNameInTheProgramSpelling) {
  std::set<std::string_view> seen;
  // Starts at 1 to leave out None, whose name is empty and would fail the first check. A key added
  // before Count without a name of its own fails here, as empty or as a duplicate.
  for (int i = 1; i < int(Key::Count); ++i) {
    std::string_view name = key_name(Key(i));
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_TRUE(seen.insert(name).second) << i << " shares the name " << name;
  }
  EXPECT_EQ(key_name(Key::None), "");
  EXPECT_EQ(key_name(Key::OpenBracket), "OpenBracket");
  EXPECT_EQ(key_name(Key::Num0), "Num0");
  EXPECT_EQ(key_name(Key::F5), "F5");
}

TEST(Modifiers, LogicalMatchAllowsExtraShiftAndAltButNotCtrl) {
  struct Row {
    Modifiers held, pattern;
    bool match;
    const char* why;
  };
  // The arguments of from_keys are alt, ctrl and shift, in that order; on Linux a held Ctrl sets
  // both the ctrl and the command flag.
  const Modifiers cmd = Modifiers::from_keys(false, true, false);  // Ctrl held on Linux
  const Modifiers cmd_shift = Modifiers::from_keys(false, true, true);
  const Modifiers cmd_alt_shift = Modifiers::from_keys(true, true, true);
  // Sets the command flags without ctrl, so it satisfies a pattern that asks for the command
  // modifier but not one that asks for the Ctrl key itself.
  const Modifiers menu{.mac_cmd = true, .command = true};  // a menu's synthetic press
  const Modifiers ctrl_only{.ctrl = true};
  const Row rows[] = {
      {cmd, Modifiers::cmd(), true, "Ctrl is the command modifier"},
      {cmd_shift, Modifiers::cmd(), true, "extra shift is allowed"},
      {cmd_alt_shift, cmd_shift, true, "extra alt is allowed"},
      {cmd, cmd_shift, false, "missing shift"},
      {Modifiers::none(), Modifiers::cmd(), false, "missing ctrl"},
      {cmd, Modifiers::none(), false, "ctrl held but not asked for"},
      {Modifiers::from_keys(false, false, true), Modifiers::none(), true, "shift alone, plain key"},
      {menu, Modifiers::cmd(), true, "a menu's press with the command flags"},
      {menu, ctrl_only, false, "the Ctrl key itself was not held"},
      {cmd, ctrl_only, true, "the Ctrl key itself"},
  };
  // The match has a direction: held Ctrl+Shift satisfies the pattern Ctrl, while held Ctrl does
  // not satisfy Ctrl+Shift. Swapping receiver and argument would turn the "extra shift" row false.
  for (const auto& r : rows) EXPECT_EQ(r.held.matches_logically(r.pattern), r.match) << r.why;
}

TEST(Input, ConsumeKeyRemovesOnlyTheMatchingPress) {
  Input prev;
  RawInput raw;
  // Four events that differ from the wanted Ctrl+S press in one respect each, apart from the
  // first, which is that press: a release, a text, and a press without Ctrl.
  raw.events = {KeyEvent{Key::S, Key::S, true, false, Modifiers::cmd()},
                KeyEvent{Key::S, Key::S, false, false, Modifiers::cmd()},
                TextEvent{"x"},
                KeyEvent{Key::S, Key::S, true, false, Modifiers::none()}};
  Input in;
  in.begin(prev, std::move(raw));
  EXPECT_TRUE(in.consume_key(Modifiers::cmd(), Key::S));
  // The second call finds nothing: what is left of S is a release and a press without the
  // asked-for Ctrl.
  EXPECT_FALSE(in.consume_key(Modifiers::cmd(), Key::S));
  // Stops the test when the count is wrong, since the next line indexes into the events. Four went
  // in and one was consumed, so the release has moved up to index 0.
  ASSERT_EQ(in.events.size(), 3u);
  EXPECT_FALSE(std::get<KeyEvent>(in.events[0]).pressed);
  EXPECT_TRUE(in.key_pressed(Key::S));  // the plain S is still there
}

TEST(Input, DerivedStateFollowsEventsAcrossFrames) {
  Input a;
  RawInput r1;
  r1.time = 1;
  r1.events = {PointerMovedEvent{{10, 20}}, PointerButtonEvent{{10, 20}, PointerButton::Primary, true, 2, {}}};
  Input b;
  // Every frame is begun from the one before it (a, b, c, d); the button held in c is known only
  // through b, as c's own events hold no press.
  b.begin(a, std::move(r1));
  EXPECT_TRUE(b.pointer_down());
  EXPECT_TRUE(b.pointer_pressed());
  EXPECT_EQ(*b.press_origin(), (Vec2{10, 20}));
  RawInput r2;
  r2.time = 1.5;
  r2.events = {PointerGoneEvent{}};
  Input c;
  c.begin(b, std::move(r2));
  // Losing the pointer clears its position but not its buttons: the user may still be dragging
  // outside the window. Pressed is about this frame's events alone, so it is false again.
  EXPECT_TRUE(c.pointer_down()) << "still held, no release seen";
  EXPECT_FALSE(c.pointer_pressed());
  EXPECT_FALSE(c.pointer);
  // The frame times are 1 and 1.5, so the step is 0.5.
  EXPECT_FLOAT_EQ(c.stable_dt, 0.5f);
  RawInput r3;
  r3.events = {WindowFocusEvent{false}};
  Input d;
  d.begin(c, std::move(r3));
  EXPECT_FALSE(d.pointer_down()) << "focus loss releases what we cannot see";
}

// A release ends a drag where the pointer is only when the pointer moved in
// the release's own frame, before it; a double click without a move leaves
// what its press selected.
TEST(Input, AReleaseAfterAMoveInItsFrameIsToldApart) {
  // Release and move share the position 5, 5, so the rows can be told apart by the order of events
  // and the button, not by any distance moved.
  const auto up = [](PointerButton b) { return PointerButtonEvent{{5, 5}, b, false, 1, {}}; };
  const PointerMovedEvent move{{5, 5}};
  struct Row {
    std::vector<Event> events;
    bool after_move;
    const char* why;
  };
  const Row rows[] = {
      {{move, up(PointerButton::Primary)}, true, "the last move came with the release"},
      {{up(PointerButton::Primary)}, false, "released where the last frame left it"},
      {{up(PointerButton::Primary), move}, false, "moved after the release"},
      {{move, up(PointerButton::Secondary)}, false, "another button"},
      {{move}, false, "no release"},
  };
  for (const auto& r : rows) {
    Input prev, in;
    // Puts the button down directly in the previous frame, so that the release ends a press
    // without a frame of its own for it.
    prev.buttons_down[int(PointerButton::Primary)] = true;
    RawInput raw;
    raw.events = r.events;
    in.begin(prev, std::move(raw));
    EXPECT_EQ(in.pointer_released_after_move(), r.after_move) << r.why;
  }
}

TEST(Input, TextKeepsCharactersAboveBmp) {
  Input prev, in;
  RawInput raw;
  raw.events = {TextEvent{"a\xF0\x9F\x98\x80"}, TextEvent{"b"}};
  in.begin(prev, std::move(raw));
  // The literal is split before the b because a hex escape takes in every hex digit that follows:
  // "\x80b" would be read as one escape.
  EXPECT_EQ(in.text(), "a\xF0\x9F\x98\x80" "b");
}

// Every byte that belongs to no valid sequence is replaced by U+FFFD (EF BF BD) on its own, so the
// three bytes of an encoded surrogate give three of them. A character that would cross the limit
// is dropped whole: with a limit of 4, "ab" and a four-byte emoji would need 6, so "ab" remains.
TEST(SanitizeUtf8, ReplacesInvalidAndCutsAtBoundaries) {
  struct Row {
    std::string in;
    std::size_t max;
    std::string out;
    const char* why;
  };
  const Row rows[] = {
      {"abc", 10, "abc", "plain"},
      {"\xF0\x9F\x98\x80", 10, "\xF0\x9F\x98\x80", "emoji kept whole"},
      {"a\xFF" "b", 10, "a\xEF\xBF\xBD" "b", "stray byte"},
      {"\xC0\xAF", 10, "\xEF\xBF\xBD\xEF\xBF\xBD", "overlong slash"},
      {"\xED\xA0\x80", 20, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "surrogate"},
      {"ab\xF0\x9F\x98\x80", 4, "ab", "cut before a character that does not fit"},
      {"\xF0\x9F\x98", 10, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "truncated sequence"},
  };
  for (const auto& r : rows) EXPECT_EQ(sanitize_utf8(r.in, r.max), r.out) << r.why;
}

// What a window-system key becomes: clipboard keys are clipboard events and
// never also key presses (a shortcut table listing Ctrl+X would cut twice,
// the second time copying the emptied cells over the clipboard).
TEST(KeyEvents, ClipboardKeysBecomeClipboardEventsOnly) {
  const Modifiers ctrl = Modifiers::from_keys(false, true, false);
  const Modifiers shift = Modifiers::from_keys(false, false, true);
  const Modifiers ctrl_shift = Modifiers::from_keys(false, true, true);
  struct Row {
    Key key;
    Modifiers mods;
    bool pressed;
    std::string clipboard;
    std::string want;  // the events, by kind
    const char* why;
  };
  const Row rows[] = {
      {Key::C, ctrl, true, "x", "copy", "Ctrl+C"},
      {Key::Insert, ctrl, true, "x", "copy", "Ctrl+Insert"},
      {Key::Copy, {}, true, "x", "copy", "the Copy key"},
      {Key::X, ctrl, true, "x", "cut", "Ctrl+X"},
      {Key::Delete, shift, true, "x", "cut", "Shift+Delete"},
      {Key::V, ctrl, true, "x", "paste x", "Ctrl+V with text"},
      {Key::Insert, shift, true, "x", "paste x", "Shift+Insert"},
      {Key::V, ctrl, true, "", "", "Ctrl+V with no text: neither a paste nor a press"},
      {Key::V, ctrl, false, "", "key V up", "its release still arrives"},
      {Key::C, ctrl, false, "x", "key C up", "so does Copy's"},
      {Key::X, ctrl_shift, true, "x", "key X down", "Ctrl+Shift+X is a shortcut of its own"},
      {Key::C, {}, true, "x", "key C down", "a plain letter"},
      {Key::Delete, {}, true, "x", "key Delete down", "plain Delete"},
  };
  for (const Row& r : rows) {
    std::vector<Event> out;
    int reads = 0;
    // The clipboard is passed as a function, so the test can count how often it is read.
    key_events(KeyEvent{r.key, r.key, r.pressed, false, r.mods},
               [&] { ++reads; return r.clipboard; }, out);
    std::string got;
    for (const Event& e : out) {
      // Joins all events into one string, so that an extra one shows: a Ctrl+X that also came
      // through as a press would read "cut, key X down" and fail.
      if (!got.empty()) got += ", ";
      if (std::holds_alternative<CopyEvent>(e)) got += "copy";
      if (std::holds_alternative<CutEvent>(e)) got += "cut";
      if (auto* p = std::get_if<PasteEvent>(&e)) got += "paste " + p->text;
      if (auto* k = std::get_if<KeyEvent>(&e))
        got += "key " + std::string(key_name(k->key)) + (k->pressed ? " down" : " up");
    }
    EXPECT_EQ(got, r.want) << r.why;
    // Ctrl+V on an empty clipboard counts as a paste key too: it takes one read to learn that
    // there is no text, though no event follows.
    bool paste_key = r.pressed && ((r.key == Key::V && r.mods == ctrl) ||
                                   (r.key == Key::Insert && r.mods == shift));
    EXPECT_EQ(reads, paste_key ? 1 : 0) << r.why << ": the clipboard is read for a paste only";
  }
}

// A shortcut named by a character is the key that gives that character on
// the layout in use: a German keyboard's presses as the key and Shift that
// name them (the US layout's), and presses that are that key already or give
// no such character, which match by their key alone.
TEST(NamedByCharacter, APressIsTheShortcutKeyItsCharacterNames) {
  const Modifiers ctrl = Modifiers::from_keys(false, true, false);
  const Modifiers ctrl_shift = Modifiers::from_keys(false, true, true);
  const Modifiers ctrl_altgr = Modifiers::from_keys(true, true, false);
  const Modifiers alt_shift = Modifiers::from_keys(true, false, true);
  const Modifiers shift = Modifiers::from_keys(false, false, true);
  // Shift in the result is what the US layout needs for the character, not what was held:
  // Shift+comma giving ; loses its Shift, Shift+period giving : keeps it. Alt is dropped when
  // AltGr made the character (Ctrl+AltGr+9 is Ctrl+]) and kept otherwise (Alt+Shift+0 is Alt+=).
  struct Row {
    Key key;
    Modifiers mods;
    char32_t character;
    bool by_altgr;
    std::string want;  // "Key shift alt ctrl" or "-"
    const char* why;
  };
  const Row rows[] = {
      {Key::Comma, ctrl_shift, U';', false, "Semicolon - - ctrl", "Ctrl+; is Ctrl+Shift+comma"},
      {Key::Period, ctrl_shift, U':', false, "Semicolon shift - ctrl", "Ctrl+Shift+; is Ctrl+: (Shift+period)"},
      {Key::Num9, ctrl_altgr, U']', true, "CloseBracket - - ctrl", "Ctrl+] is Ctrl+AltGr+9, AltGr let go"},
      {Key::Num8, ctrl_altgr, U'[', true, "OpenBracket - - ctrl", "Ctrl+[ is Ctrl+AltGr+8"},
      {Key::Num0, ctrl_shift, U'=', false, "Equals - - ctrl", "Ctrl+= is Ctrl+Shift+0"},
      {Key::Num7, shift, U'/', false, "Slash - - -", "/ is Shift+7"},
      {Key::Num0, alt_shift, U'=', false, "Equals - alt -", "Alt+= keeps its Alt"},
      {Key::Plus, ctrl, U'+', false, "-", "+ has a key of its own"},
      {Key::Semicolon, ctrl, U';', false, "-", "Ctrl+; on a US keyboard is the key already"},
      {Key::Semicolon, ctrl_shift, U':', false, "-", "so is Ctrl+Shift+;"},
      {Key::None, ctrl, U'#', false, "-", "# names no shortcut"},
      {Key::S, ctrl, U's', false, "-", "letters match by their key"},
      {Key::Comma, ctrl_shift, 0, false, "-", "a character nobody told"},
  };
  for (const Row& r : rows) {
    // The second field stays empty, so the result has to come from the key, the modifiers and the
    // character.
    const KeyEvent press{r.key, std::nullopt, true, false, r.mods, r.character, r.by_altgr};
    const auto named = named_by_character(press);
    std::string got = "-";
    if (named) {
      const Modifiers& m = named->modifiers;
      // Prints ctrl only when both ctrl and command are set, so a result that lost one of the two
      // fails its row.
      got = std::string(key_name(named->key)) + (m.shift ? " shift" : " -") + (m.alt ? " alt" : " -") +
            (m.ctrl && m.command ? " ctrl" : " -");
    }
    EXPECT_EQ(got, r.want) << r.why;
  }
}

// Ctrl+V with no text on the clipboard is a release of V after no press of
// it and no paste event; a typed "v" (press, then release) is none, nor is
// the release that follows a paste, also when its press came a frame before.
TEST(PasteKeys, APasteWithoutTextIsTheReleaseOfVAlone) {
  const Modifiers ctrl = Modifiers::from_keys(false, true, false);
  const auto down = [](Key k, Modifiers m = {}) { return Event{KeyEvent{k, k, true, false, m}}; };
  const auto up = [](Key k, Modifiers m = {}) { return Event{KeyEvent{k, k, false, false, m}}; };
  struct Row {
    // One inner list per frame, handed over in order.
    std::vector<std::vector<Event>> frames;
    std::optional<std::size_t> found;  // in the last frame
    const char* why;
  };
  const Row rows[] = {
      {{{up(Key::V, ctrl)}}, 0, "Ctrl+V with no text"},
      {{{up(Key::V)}}, 0, "its modifiers gone by the release"},
      {{{down(Key::V), Event{TextEvent{"v"}}, up(Key::V)}}, std::nullopt, "a typed v"},
      {{{down(Key::V)}, {up(Key::V)}}, std::nullopt, "a typed v over two frames"},
      {{{Event{PasteEvent{"x"}}}, {up(Key::V, ctrl)}}, std::nullopt, "the release after a paste"},
      {{{Event{PasteEvent{"x"}}, up(Key::V, ctrl), up(Key::V, ctrl)}}, 2, "a second paste without text"},
      {{{Event{PasteEvent{"x"}}, down(Key::A), up(Key::V)}}, 2, "a key between: the paste was done"},
  };
  for (const Row& r : rows) {
    // A new tracker for each row, but one for all frames of the row: it has to remember a press or
    // paste from an earlier frame to explain a release in a later one.
    PasteKeys keys;
    std::optional<std::size_t> found;
    // Keeps the answer of the last frame, an index into that frame's events. With a paste and two
    // releases of V, the release at 1 belongs to the paste and the one at 2 stands alone, so the
    // answer is 2.
    for (const auto& frame : r.frames) found = keys.note(frame);
    EXPECT_EQ(found, r.found) << r.why;
  }
}

}  // namespace
}  // namespace gui
