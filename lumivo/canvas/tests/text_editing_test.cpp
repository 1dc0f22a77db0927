// The keyboard half of text editing on the canvas, with synthetic events:
// caret moves, word deletes, one undo step for typing and deleting in a
// row, Enter variants, Tab in cells and lists, the automatic fit and the
// caret's blink.

#include "lumivo/canvas/tests/editor_fixture.hpp"
#include "lumivo/canvas/text_editing.hpp"
#include "lumivo/canvas/text_layout.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/write/export.hpp"

namespace lumivo_canvas::testing {
namespace {

// The texts of a paragraph's runs, joined.
std::string runs_text(const lumivo_model::Para& para) {
  std::string out;
  for (const auto& run : para.runs) out += run.text;
  return out;
}

namespace lm = lumivo_model;

// The arguments are Alt, Ctrl and Shift, in that order.
gui::Modifiers ctrl() { return gui::Modifiers::from_keys(false, true, false); }
gui::Modifiers shift() { return gui::Modifiers::from_keys(false, false, true); }

// Drives the editor as a frame would: box() adds a shape and opens it for editing, key() and
// type() send events, and text() reads the result back. text() and body() look at the last shape
// on the first slide, so they show the edited one only while nothing is added after it.
class TextEditing : public EditorTest {
 protected:
  std::uint64_t box(std::string_view text, lm::Rect frame = {100, 100, 400, 120}) {
    const std::uint64_t id = add_text_box(host.deck_, frame, text).id;
    // Without a cell index the edit is of the shape's own text; table tests pass a cell instead.
    host.begin_text_edit(id, std::nullopt, true);
    return id;
  }
  // The events left after the editor took its own.
  std::vector<gui::Event> events(std::vector<gui::Event> list, gui::Modifiers held = {}) {
    // The editor removes the events it uses from this copy of the list, so what is returned is
    // what it left for others.
    text_edit_events(host, *ctx, view, list, held, now);
    return list;
  }
  void key(gui::Key k, gui::Modifiers m = {}) {
    events({gui::KeyEvent{k, std::nullopt, true, false, m}});
  }
  void type(std::string text, gui::Modifiers held = {}) { events({gui::TextEvent{std::move(text)}}, held); }
  // Sets both ends directly, without an event. An edit must be open.
  void at(std::uint64_t caret, std::uint64_t anchor) {
    host.edit->caret = caret;
    host.edit->anchor = anchor;
  }
  std::string text() { return host.deck_.slides[0].shapes.back().text->plain_text(); }
  const lm::TextBody& body() { return *host.deck_.slides[0].shapes.back().text; }

  // The time given to the editor with each batch of events. It is separate from host.clock, which
  // the undo test moves.
  double now = 50;
};

TEST_F(TextEditing, CaretMovesClampCollapseAndExtend) {
  box("Hallo Welt");  // 10 characters
  // Positions count characters from 0: "Hallo" spans 0 to 5, the space 5 to 6, "Welt" 6 to 10.
  // Ctrl+Right from 2 therefore stops at 5, before the space, and Ctrl+Left from 8 stops at 6.
  const struct {
    std::uint64_t caret, anchor;
    gui::Key key;
    gui::Modifiers mods;
    std::uint64_t want_caret, want_anchor;
    const char* why;
  } rows[] = {
      {0, 0, gui::Key::ArrowLeft, shift(), 0, 0, "Shift+Left at the start stays"},
      {10, 10, gui::Key::ArrowRight, {}, 10, 10, "Right at the end stays"},
      {3, 1, gui::Key::ArrowLeft, {}, 1, 1, "Left collapses to the selection's start"},
      {3, 1, gui::Key::ArrowLeft, shift(), 2, 1, "Shift+Left moves the caret, keeps the anchor"},
      {1, 3, gui::Key::ArrowRight, {}, 3, 3, "Right collapses to the selection's end"},
      {8, 8, gui::Key::ArrowLeft, ctrl(), 6, 6, "Ctrl+Left: the word's start"},
      {2, 2, gui::Key::ArrowRight, ctrl(), 5, 5, "Ctrl+Right: the word's end"},
      {4, 4, gui::Key::Home, {}, 0, 0, "Home: the row's start"},
      {4, 4, gui::Key::End, {}, 10, 10, "End: the row's end"},
      {4, 4, gui::Key::Home, ctrl(), 0, 0, "Ctrl+Home: the text's start"},
      {4, 4, gui::Key::End, ctrl(), 10, 10, "Ctrl+End: the text's end"},
      {4, 4, gui::Key::Home, shift(), 0, 4, "Shift+Home selects to the row's start"},
      {4, 4, gui::Key::ArrowDown, {}, 4, 4, "Down on the only row keeps the column"},
  };
  for (const auto& r : rows) {
    at(r.caret, r.anchor);
    // A pending typing style is set anew for each row to show that every move drops it, even one
    // that leaves the caret where it was.
    host.edit->typing_style = lm::RunStyle{};
    // Time moves on before each key, so a caret_time equal to now can only come from this key. The
    // blink restarts even when the caret cannot move.
    now += 1;
    key(r.key, r.mods);
    EXPECT_EQ(host.edit->caret, r.want_caret) << r.why;
    EXPECT_EQ(host.edit->anchor, r.want_anchor) << r.why;
    EXPECT_FALSE(host.edit->typing_style) << r.why;
    EXPECT_EQ(host.edit->caret_time, now) << r.why;
  }
  EXPECT_EQ(host.steps(), 0u) << "moving the caret changes nothing";
}

// Home and End keep to the caret's row; with Ctrl they reach the whole
// text's start and end, from any paragraph, and with Shift select to there.
TEST_F(TextEditing, CtrlHomeAndCtrlEndReachTheWholeTextsEdges) {
  box("Eins");
  // A paragraph break takes one position: "Eins" is 0 to 4, "Zwei" 5 to 9, "Drei" 10 to 14. So 7
  // lies in the middle of "Zwei" and 12 in the middle of "Drei".
  host.deck_.slides[0].shapes.back().text = lm::TextBody::from_plain_text("Eins\nZwei\nDrei", lm::RunStyle{});
  const struct {
    std::uint64_t caret;
    gui::Key key;
    gui::Modifiers mods;
    std::uint64_t want_caret, want_anchor;
  } rows[] = {
      {7, gui::Key::Home, {}, 5, 5},
      {7, gui::Key::End, {}, 9, 9},
      {7, gui::Key::Home, ctrl(), 0, 0},
      {7, gui::Key::End, ctrl(), 14, 14},
      {12, gui::Key::Home, gui::Modifiers::from_keys(false, true, true), 0, 12},
      {2, gui::Key::End, gui::Modifiers::from_keys(false, true, true), 14, 2},
  };
  for (const auto& r : rows) {
    at(r.caret, r.caret);
    key(r.key, r.mods);
    EXPECT_EQ(host.edit->caret, r.want_caret) << int(r.key) << " from " << r.caret;
    EXPECT_EQ(host.edit->anchor, r.want_anchor) << int(r.key) << " from " << r.caret;
  }
  // Typing goes where the move put the caret; each character comes with
  // its own key press, as from a keyboard.
  at(7, 7);
  const auto key_of = [](gui::Key k, gui::Modifiers m = {}) { return gui::KeyEvent{k, std::nullopt, true, false, m}; };
  const gui::Modifiers shift = gui::Modifiers::from_keys(false, false, true);
  // One batch, handled strictly in order: "!" lands at 14, ">" at 0, and Down then End lead from
  // the first paragraph to the end of "Zwei" for "?". The plain key presses in between type
  // nothing and must not stop the editor, or the later texts would be lost.
  events({key_of(gui::Key::End, ctrl()), key_of(gui::Key::Num1, shift), gui::TextEvent{"!"},
          key_of(gui::Key::Home, ctrl()), key_of(gui::Key::Period, shift), gui::TextEvent{">"},
          key_of(gui::Key::ArrowDown), key_of(gui::Key::End), key_of(gui::Key::Slash, shift), gui::TextEvent{"?"}});
  EXPECT_EQ(text(), ">Eins\nZwei?\nDrei!");
}

// A key the editor leaves to the shortcuts (Ctrl+B) ends the editor's
// share of the frame: the letters after it wait for the shortcut's effect.
TEST_F(TextEditing, AKeyLeftToTheShortcutsEndsTheEditorsShareOfTheFrame) {
  box("");
  const auto press = [](gui::Key k, gui::Modifiers m = {}) { return gui::KeyEvent{k, std::nullopt, true, false, m}; };
  const auto release = [](gui::Key k, gui::Modifiers m = {}) { return gui::KeyEvent{k, std::nullopt, false, false, m}; };
  std::vector<gui::Event> list{press(gui::Key::A), gui::TextEvent{"a"}, press(gui::Key::B, ctrl()), gui::TextEvent{"b"},
                               release(gui::Key::B, ctrl()), press(gui::Key::C), gui::TextEvent{"c"}};
  // Called directly, not through events(), because the returned index matters: it says where the
  // part kept for the next frame begins.
  const std::size_t rest = text_edit_events(host, *ctx, view, list, {}, now);
  EXPECT_EQ(text(), "a");
  // Seven events went in and only the text "a" was used. Left are A, Ctrl+B, "b", the release of
  // B, C and "c", at indexes 0 to 5, so index 4 is the press of C.
  ASSERT_EQ(list.size(), 6u) << "the key presses, Ctrl+B's text and release, and the next letter are left";
  EXPECT_EQ(rest, 4u) << "the next key waits for the next frame";
  const auto* next = std::get_if<gui::KeyEvent>(&list[rest]);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->key, gui::Key::C);
}

// A paragraph with a slide number ("‹#›", three characters in the model,
// one digit on slide 1) before or after text, and before a date field:
// Home, End, the arrows, typing and deleting go round the fields, which
// stay fields in the saved slide and show their number beside typed text.
TEST_F(TextEditing, CaretAndTypingGoRoundTheSlideNumberAndTheDateField) {
  // Three characters but seven bytes in UTF-8; the caret positions below count characters.
  const std::string num = "\u2039#\u203A";
  // The slide number is recognised by its text and so has an empty field; the date carries its
  // kind in field.
  struct Piece {
    std::string text, field;
  };
  const auto press = [](gui::Key k, gui::Modifiers m = {}) -> gui::Event {
    return gui::KeyEvent{k, std::nullopt, true, false, m};
  };
  const auto text_of = [](std::string t) -> gui::Event { return gui::TextEvent{std::move(t)}; };
  // Positions in this paragraph: "Seite " 0 to 6, the slide number 6 to 9, " am " 9 to 13, the
  // date 13 to 23. A caret at 16 is thus inside the date, and typing there moves to 23 first, so
  // "Q" leaves it at 24.
  const std::vector<Piece> seite = {{"Seite ", ""}, {num, ""}, {" am ", ""}, {"01.01.2027", "datetime1"}};
  // Each row gives the runs, the starting caret and the input, then what must come out: the caret,
  // the text as stored, the text as shown, and how many fields survive in the saved slide.
  const struct {
    const char* why;
    std::vector<Piece> runs;
    std::uint64_t caret;
    std::vector<gui::Event> input;
    std::uint64_t want_caret;
    std::string want_text, want_shown;
    std::size_t want_fields;
  } rows[] = {
      {"End, then typing: behind the date", seite, 3, {press(gui::Key::End), text_of(" Y")}, 25,
       "Seite " + num + " am 01.01.2027 Y", "Seite 1 am 01.01.2027 Y", 2},
      {"End alone: behind the last character shown", seite, 3, {press(gui::Key::End)}, 23,
       "Seite " + num + " am 01.01.2027", "Seite 1 am 01.01.2027", 2},
      {"Home, then typing: before the first", seite, 20, {press(gui::Key::Home), text_of("A")}, 1,
       "ASeite " + num + " am 01.01.2027", "ASeite 1 am 01.01.2027", 2},
      {"typing inside the date goes behind it", seite, 16, {text_of("Q")}, 24,
       "Seite " + num + " am 01.01.2027Q", "Seite 1 am 01.01.2027Q", 2},
      {"the slide number first: End", {{num, ""}, {" von 9", ""}}, 0, {press(gui::Key::End)}, 9, num + " von 9",
       "1 von 9", 1},
      {"the slide number first: Home and typing", {{num, ""}, {" von 9", ""}}, 5,
       {press(gui::Key::Home), text_of("X")}, 1, "X" + num + " von 9", "X1 von 9", 1},
      {"the slide number last: End and typing beside it", {{"Folie ", ""}, {num, ""}}, 2,
       {press(gui::Key::End), text_of(" Y")}, 11, "Folie " + num + " Y", "Folie 1 Y", 1},
      {"Left passes the slide number as one", {{"Folie ", ""}, {num, ""}}, 9, {press(gui::Key::ArrowLeft)}, 6,
       "Folie " + num, "Folie 1", 1},
      {"Right passes it as one", {{"Folie ", ""}, {num, ""}}, 6, {press(gui::Key::ArrowRight)}, 9, "Folie " + num,
       "Folie 1", 1},
      {"a caret inside it types behind it", {{"Folie ", ""}, {num, ""}}, 7, {text_of("Z")}, 10,
       "Folie " + num + "Z", "Folie 1Z", 1},
      {"Backspace takes it whole", {{"Folie ", ""}, {num, ""}}, 9, {press(gui::Key::Backspace)}, 6, "Folie ",
       "Folie ", 0},
      {"Delete takes the date whole", seite, 13, {press(gui::Key::Delete)}, 13, "Seite " + num + " am ",
       "Seite 1 am ", 1},
  };
  for (const auto& r : rows) {
    // The frame is wider than the default so that the longest text stays on one row; Home and End
    // work by row and would otherwise stop at a wrap.
    box("x", {100, 100, 700, 120});
    lm::Para& para = host.deck_.slides[0].shapes.back().text->paras[0];
    // box() can only make plain text, so its single run is replaced by the row's pieces once the
    // edit is open.
    para.runs.clear();
    for (const Piece& piece : r.runs) para.runs.push_back(lm::Run{piece.text, lm::RunStyle{}, piece.field});
    at(r.caret, r.caret);
    now += 2;
    events(r.input);
    EXPECT_EQ(host.edit->caret, r.want_caret) << r.why;
    EXPECT_EQ(text(), r.want_text) << r.why;
    const auto layout = edited_text_layout(host, *ctx, view, host.edit->shape, std::nullopt);
    ASSERT_TRUE(layout) << r.why;
    // Stored and shown text differ in length: the slide number is three characters in the model
    // and one digit here, so "Folie " and the number end at 9 in the model but at 7 on screen.
    EXPECT_EQ(layout->text->paras.at(0).text->text, r.want_shown) << r.why;

    // The saved slide holds the fields as fields, the date as it was.
    const auto bytes = lumivo_pptx::export_pptx(host.deck_);
    ASSERT_TRUE(bytes) << r.why;
    const auto back = lumivo_pptx::import_pptx(*bytes);
    ASSERT_TRUE(back) << r.why;
    const auto& shapes = back->deck.slides.at(0).shapes;
    // Looked up by its text, so the export and import must also bring back the whole paragraph
    // unchanged.
    const auto saved = std::ranges::find_if(
        shapes, [&](const lm::Shape& sh) { return sh.text && sh.text->plain_text() == r.want_text; });
    ASSERT_NE(saved, shapes.end()) << r.why << ": the saved slide holds the text";
    std::size_t fields = 0;
    for (const lm::Run& run : saved->text->paras.at(0).runs) {
      // The slide number counts by its text and the date by its field kind. A date saved as plain
      // text would still read the same but lower the count.
      if (run.text.str() == num) ++fields;
      if (run.field == "datetime1") {
        ++fields;
        EXPECT_EQ(run.text.str(), "01.01.2027") << r.why;
      }
    }
    EXPECT_EQ(fields, r.want_fields) << r.why;
    // Two rows expect the same text, so a shape left behind could be found in place of the next
    // row's. It also keeps the edited shape the last one for text().
    host.deck_.slides[0].shapes.pop_back();
  }
}

TEST_F(TextEditing, DeletingByCharacterWordAndSelection) {
  box("Hallo Welt");
  // With a selection, either key removes just that range, whichever end the caret is at, and Ctrl
  // adds nothing: 2 to 7 takes "llo W" and leaves "Haelt". Without one, Ctrl reaches to the word's
  // edge.
  const struct {
    std::uint64_t caret, anchor;
    gui::Key key;
    gui::Modifiers mods;
    const char* want;
    std::uint64_t want_caret;
  } rows[] = {
      {0, 0, gui::Key::Backspace, {}, "Hallo Welt", 0},
      {10, 10, gui::Key::Delete, {}, "Hallo Welt", 10},
      {10, 10, gui::Key::Delete, ctrl(), "Hallo Welt", 10},
      {10, 10, gui::Key::Backspace, ctrl(), "Hallo ", 6},
      {0, 0, gui::Key::Delete, ctrl(), " Welt", 0},
      {2, 7, gui::Key::Backspace, {}, "Haelt", 2},
      {7, 2, gui::Key::Delete, ctrl(), "Haelt", 2},
      {5, 5, gui::Key::Backspace, {}, "Hall Welt", 4},
  };
  for (const auto& r : rows) {
    // Each row starts from the full text again, while the edit stays open.
    host.deck_.slides[0].shapes.back().text->set_text_keep_styles("Hallo Welt");
    at(r.caret, r.anchor);
    // host.keyed gains an entry for each keyed snapshot, so its growth shows whether the key
    // recorded one.
    const std::size_t before = host.keyed.size();
    key(r.key, r.mods);
    EXPECT_EQ(text(), r.want) << int(r.key) << " at " << r.caret;
    EXPECT_EQ(host.edit->caret, r.want_caret);
    EXPECT_EQ(host.edit->anchor, r.want_caret);
    EXPECT_EQ(host.keyed.size() > before, text() != "Hallo Welt") << "an empty range takes no snapshot";
  }
}

TEST_F(TextEditing, TypingAndAWordDeleteInOneShapeAreOneUndoStep) {
  const std::uint64_t id = box("");
  type("Hallo");
  host.clock += 0.5;
  type(" Welt");
  // The word delete comes 1.9 s after the first typing but 1.4 s after the last. The gap is
  // measured from the latest change, so a long run of typing can remain one step.
  host.clock += 1.4;
  key(gui::Key::Backspace, ctrl());
  EXPECT_EQ(text(), "Hallo ");
  EXPECT_EQ(host.steps(), 1u) << "same key, each under 1.5 s after the last";
  // Three snapshots were asked for, all with the shape's id as key, and they merged into one step.
  EXPECT_EQ(host.keyed, (std::vector<std::uint64_t>{id, id, id}));
  host.clock += 1.6;
  type("x");
  EXPECT_EQ(host.steps(), 2u) << "1.6 s later: a step of its own";
}

TEST_F(TextEditing, EnterSplitsShiftEnterBreaksTheLineCtrlEnterIsLeft) {
  box("HalloWelt");
  at(5, 5);
  key(gui::Key::Enter);
  ASSERT_EQ(body().paras.size(), 2u);
  EXPECT_EQ(runs_text(body().paras[1]), "Welt");
  // The new paragraph break takes position 5, so the caret stands at 6, before "Welt".
  EXPECT_EQ(host.edit->caret, 6u);

  host.deck_.slides[0].shapes.back().text = lm::TextBody::from_plain_text("HalloWelt", lm::RunStyle{});
  at(5, 5);
  key(gui::Key::Enter, shift());
  ASSERT_EQ(body().paras.size(), 1u);
  // U+2028 is the line separator: a character inside the run, which leaves the paragraph whole.
  EXPECT_EQ(runs_text(body().paras[0]), "Hallo\u2028Welt");

  const auto left = events({gui::KeyEvent{gui::Key::Enter, std::nullopt, true, false, ctrl()}});
  EXPECT_EQ(left.size(), 1u) << "Ctrl+Enter stays for the shortcuts";
  EXPECT_EQ(runs_text(body().paras[0]), "Hallo\u2028Welt");
}

TEST_F(TextEditing, TextWithCtrlIsNotTypedButAltGrAndInputMethodsAre) {
  box("");
  // A text event carries no modifiers of its own, so the ones held during the frame decide whether
  // it is typed.
  type("s", gui::Modifiers::from_keys(false, true, false));
  EXPECT_EQ(text(), "");
  type("@", gui::Modifiers::from_keys(true, true, false));
  EXPECT_EQ(text(), "@") << "Ctrl+Alt is AltGr";
  // An input method commits its text without a key press, so it comes as an event of its own kind.
  events({gui::ImeEvent{gui::ImeEvent::Kind::Commit, "日本"}});
  EXPECT_EQ(text(), "@日本");
  type("😀");
  EXPECT_EQ(text(), "@日本😀") << "characters above U+FFFF stay whole";
  // Four characters, four positions: the last one counts once although it takes two units in
  // UTF-16 and four bytes in UTF-8.
  EXPECT_EQ(host.edit->caret, 4u);
}

TEST_F(TextEditing, CtrlASelectsAllAndEscapeEndsTheRestOfTheFrame) {
  box("Hallo Welt");
  at(3, 3);
  key(gui::Key::A, ctrl());
  EXPECT_EQ(host.edit->anchor, 0u);
  EXPECT_EQ(host.edit->caret, 10u);
  // Escape itself is used up, so the one event left is the text "x", which must not reach the
  // shape.
  const auto left = events({gui::KeyEvent{gui::Key::Escape, std::nullopt, true, false, {}}, gui::TextEvent{"x"}});
  EXPECT_FALSE(host.edit);
  EXPECT_EQ(left.size(), 1u) << "what follows Escape is not the editor's";
  EXPECT_EQ(text(), "Hallo Welt");
}

TEST_F(TextEditing, TabMovesBetweenVisibleCellsAndStopsAtTheEnds) {
  auto& shape = add_rect(host.deck_, {100, 100, 300, 100});
  lm::Table table;
  table.cols = {100, 100, 100};
  for (int r = 0; r < 2; ++r) {
    lm::Row row;
    row.height = 40;
    // Every cell holds three characters, such as "z01", which makes the caret end at 3 when a
    // whole cell is selected.
    for (int c = 0; c < 3; ++c) row.cells.push_back({lm::TextBody::from_plain_text("z" + std::to_string(r) + std::to_string(c), {}), {}});
    table.rows.push_back(row);
  }
  table.rows[0].cells[1].col_span = 2;  // (0, 2) is covered
  table.rows[0].cells[2].col_span = 0;
  shape.kind.v = table;
  const std::uint64_t id = shape.id;
  // Row by row and without the covered (0, 2). This is the order in which Tab is expected to step.
  EXPECT_EQ(visible_table_cells(table), (std::vector<CellIndex>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}));

  host.begin_text_edit(id, CellIndex{0, 1}, true);
  key(gui::Key::Tab);
  EXPECT_EQ(host.edit->target, (CellIndex{1, 0})) << "the covered cell is skipped";
  EXPECT_EQ(host.edit->anchor, 0u);
  EXPECT_EQ(host.edit->caret, 3u) << "its whole text selected";
  // Going back from (1, 0) also passes over the covered cell and lands on the merged one.
  key(gui::Key::Tab, shift());
  EXPECT_EQ(host.edit->target, (CellIndex{0, 1}));

  host.begin_text_edit(id, CellIndex{1, 2}, true);
  key(gui::Key::Tab);
  // Tab neither wraps round to the first cell nor adds a row.
  EXPECT_EQ(host.edit->target, (CellIndex{1, 2})) << "the last cell";
  host.begin_text_edit(id, CellIndex{0, 0}, true);
  key(gui::Key::Tab, shift());
  EXPECT_EQ(host.edit->target, (CellIndex{0, 0})) << "the first cell";
  EXPECT_EQ(host.steps(), 0u);
}

TEST_F(TextEditing, TabTypesATabInPlainTextAndChangesTheLevelOfListParagraphs) {
  box("Eins\nZwei");
  at(2, 2);
  key(gui::Key::Tab, shift());
  EXPECT_EQ(text(), "Ei\tns\nZwei") << "Shift+Tab in a plain paragraph types a tab too";

  host.deck_.slides[0].shapes.back().text->paras[1].bullet.v = lm::Bullet::Char{};
  // After the tab typed above, the first paragraph is 0 to 5 and "Zwei" starts at 6, so 8 to 9 is
  // a selection inside the list paragraph.
  at(8, 9);
  const int plain = host.plain_snapshots;
  key(gui::Key::Tab);
  EXPECT_EQ(text(), "Ei\tns\nZwei") << "nothing typed in a list paragraph";
  // The host is asked once, with both ends of the selection and true for one level deeper.
  EXPECT_EQ(host.level_shifts, (std::vector<std::tuple<std::uint64_t, std::uint64_t, bool>>{{8, 9, true}}));
  EXPECT_EQ(body().paras[1].level, 1);
  // A level change records one plain snapshot, apart from the keyed ones that typing uses.
  EXPECT_EQ(host.plain_snapshots, plain + 1);
  key(gui::Key::Tab, shift());
  EXPECT_EQ(body().paras[1].level, 0);
}

TEST_F(TextEditing, ShrinkLosesSixPercentAFrameAndGrowsBackResizeFollowsTheText) {
  box("Eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn vierzehn", {100, 100, 150, 40});
  lm::TextBody& b = *host.deck_.slides[0].shapes.back().text;
  b.autofit = lm::Autofit::Shrink;
  float last = b.scale;
  int frames = 0;
  // Each call stands for one frame and returns true while it still changes something. From full
  // size, steps of 0.94 reach the floor of 0.3 within 20 frames, so the limit of 100 only ends a
  // loop that never settles.
  while (autofit_edited_text(host, *ctx, view) && frames < 100) {
    // last is the scale before this call: 1 gives 0.94, then 0.8836, and no step goes below 0.3.
    EXPECT_NEAR(b.scale, std::max(last * 0.94f, 0.3f), 1e-5) << frames;
    last = b.scale;
    ++frames;
  }
  EXPECT_GT(frames, 3);
  EXPECT_LT(b.scale, 1.0f);
  EXPECT_GE(b.scale, 0.3f);
  EXPECT_FALSE(autofit_edited_text(host, *ctx, view)) << "stable once it fits";

  b.set_text_keep_styles("Eins");
  frames = 0;
  while (autofit_edited_text(host, *ctx, view) && frames < 100) ++frames;
  EXPECT_EQ(b.scale, 1.0f) << "short text grows back to full size";

  b.autofit = lm::Autofit::Resize;
  lm::Shape& s = host.deck_.slides[0].shapes.back();
  // Far taller than the text needs, so the fit has to make the frame lower.
  s.frame.h = 300;
  EXPECT_TRUE(autofit_edited_text(host, *ctx, view));
  EXPECT_LT(s.frame.h, 40.0f) << "the frame follows one row of text";
  b.set_text_keep_styles("");
  // With no runs left, the paragraph's end style is what gives the empty row its size. At 2 points
  // it puts the lower bound on the frame's height to the test.
  b.paras.front().runs.clear();
  b.paras.front().end.size = 2;
  autofit_edited_text(host, *ctx, view);
  EXPECT_GE(s.frame.h, 12.0f) << "never lower than 12 points";
  EXPECT_EQ(host.steps(), 0u) << "the fit belongs to the edit that caused it";
}

TEST(CaretBlink, OnForPointSixTwoOffForPointFourFour) {
  const struct {
    double since;
    // One period is 0.62 + 0.44 = 1.06 s. So 1.05 is still dark, 1.07 is just into the second
    // period, and 40 periods later 0.3 s in is lit again.
    bool on;
  } rows[] = {{0, true}, {0.61, true}, {0.63, false}, {1.05, false}, {1.07, true}, {1.06 * 40 + 0.3, true}};
  // Starting at 1000 instead of 0 shows that the phase counts from the given start and not from
  // the clock's zero.
  for (const auto& r : rows) EXPECT_EQ(caret_blink(1000).on_at(1000 + r.since), r.on) << r.since;
  EXPECT_TRUE(caret_blink(1000).next_change(1000 + 3600).has_value()) << "it blinks for as long as the text is edited";
}

TEST(AtPercent, PremultipliedChannelsScaled) {
  const gui::Color32 c = at_percent({0xD9, 0x82, 0x2B, 255}, 0.3f);
  EXPECT_EQ(c.a, 77);  // 255 * 0.3 + 0.5
  // At alpha 77 one step of a premultiplied channel is worth 255 / 77, about 3.3 straight steps,
  // so rounding by half a step can shift red by nearly 2.
  EXPECT_NEAR(c.r, 0xD9, 2) << "the straight colour keeps its hue";
}

}  // namespace
}  // namespace lumivo_canvas::testing
