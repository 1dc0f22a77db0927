/*
 * Sends editor commands through run_command and checks what they leave in the edit state and in
 * the recording host. The fixture gives a test its own state with a new one-slide deck, and
 * helpers that put in a selected text box or an open text selection without going through a
 * command. Commands within a test act on the same state, so their order matters: a later
 * expectation often counts the undo steps, settings writes or notices of the earlier ones. Some
 * tests also rely on the defaults of the state, such as which inspector tab is open at the start.
 */
#include "lumivo/edit/dispatcher.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Shape;
using test::FakeHost;

// googletest builds a new fixture object for a test, so state, undo stack and host counters start
// from their defaults and no test sees what another one left.
class LumivoDispatcher : public ::testing::Test {
 protected:
  // The deck is the one field set here; the rest of EditState keeps its defaults. The tests use
  // slides[0] without a check because a new deck has one slide.
  void SetUp() override { s.doc.deck = lumivo_model::new_deck("Talvo", "", ""); }
  void run(const Command& c) { run_command(s, host, c); }
  // A text box on the first slide, selected.
  Shape& text_box(std::uint64_t id, std::string_view text) {
    Shape box = new_shape("Textfeld " + std::to_string(id), id, {10, 10, 200, 40},
                          lumivo_model::Kind{lumivo_model::Kind::Geom{"rect", {}}});
    // The text carries an empty style, so its run starts with bold unset, which the bold test
    // tells apart from an explicit false.
    box.text = lumivo_model::TextBody::from_plain_text(text, {});
    s.doc.deck.slides[0].shapes.push_back(box);
    s.selection = {id};
    // The reference points into the slide's vector. Adding another shape can invalidate it, and
    // undo can replace what it refers to, so after an undo the tests fetch the shape again through
    // the deck.
    return s.doc.deck.slides[0].shapes.back();
  }
  // Opens text editing directly, without an undo step. Anchor and caret count characters, not
  // bytes, and the caret end is exclusive: 4 to 10 in "die straße" covers the six letters of
  // "straße", although ß takes two bytes in UTF-8.
  void edit_text(std::uint64_t id, std::uint64_t anchor, std::uint64_t caret) {
    s.text_edit = TextEditState{};
    s.text_edit->shape_id = id;
    s.text_edit->anchor = anchor;
    s.text_edit->caret = caret;
  }

  EditState s;
  FakeHost host;
};

TEST_F(LumivoDispatcher, SettingsSwitches) {
  run(Command::plain(code::kViewSlideOnly));
  EXPECT_FALSE(s.prefs.navigator);
  // The outline is shown in the navigator's place, so switching it on must also bring back the
  // navigator that the command before has hidden.
  run(Command::plain(code::kToggleOutline));
  EXPECT_TRUE(s.prefs.navigator);
  EXPECT_TRUE(s.prefs.outline);
  // This hides the inspector because tab 0, Format, is the one open by default. The same command
  // then finds no tab shown and opens it again.
  run(Command::choice(code::kInspectorTab, 0));
  EXPECT_FALSE(s.prefs.inspector) << "the tab already shown hides the inspector";
  run(Command::choice(code::kInspectorTab, 0));
  EXPECT_EQ(s.prefs.inspector, InspectorTab::Format);
  run(Command::choice(code::kShowInspectorTab, 2));
  EXPECT_EQ(s.prefs.inspector, InspectorTab::Document);
  run(Command::choice(code::kAppearance, 2));
  EXPECT_EQ(s.prefs.appearance, Appearance::Dark);
  run(Command::plain(code::kToggleSorter));
  EXPECT_TRUE(s.sorter_view);
  // Choosing a view leaves the slide sorter, which the command before has switched on.
  run(Command::plain(code::kViewNavigator));
  EXPECT_FALSE(s.sorter_view);
}

TEST_F(LumivoDispatcher, Zoom) {
  // With no zoom set, the view uses fit_zoom, and the next step starts there: from 0.5 one step
  // down is 0.4. A zoom up to the fit value shows the whole slide, so the pan is dropped.
  s.view_state.fit_zoom = 0.5f;
  s.view_state.pan_x = 10;
  run(Command::plain(code::kZoomOut));
  EXPECT_FLOAT_EQ(*s.view_state.zoom, 0.4f);
  EXPECT_EQ(s.view_state.pan_x, 0) << "the slide fits: no pan";
  // 8.0 is far above the fit of 0.5, the slide exceeds the view, and the pan of 10 has to survive.
  s.view_state.zoom = 7.0f;
  s.view_state.pan_x = 10;
  run(Command::plain(code::kZoomIn));
  EXPECT_FLOAT_EQ(*s.view_state.zoom, 8.0f);
  EXPECT_EQ(s.view_state.pan_x, 10);
  // Zooming in drops the pan too while the result stays below the fit: 0.25 is still less than
  // 0.5.
  s.view_state.zoom = 0.2f;
  run(Command::plain(code::kZoomIn));
  EXPECT_FLOAT_EQ(*s.view_state.zoom, 0.25f);
  EXPECT_EQ(s.view_state.pan_x, 0);
  run(Command::plain(code::kZoomFit));
  // Fit clears the stored zoom instead of writing 0.5, so the view can follow fit_zoom when that
  // changes.
  EXPECT_FALSE(s.view_state.zoom);
}

TEST_F(LumivoDispatcher, NewSlideWithTheOnlyLayoutAndGoToSlide) {
  s.doc.deck.layouts.resize(1);
  // The slide may refer to a layout that the resize has just removed, so it is pointed at the one
  // that is left.
  s.doc.deck.slides[0].layout = s.doc.deck.layouts[0].id;
  // No index means that the caller names no layout. With a single layout there is nothing to
  // choose, and the slide is added at once, behind the current one.
  run(Command::optional_index(code::kNewSlide, std::nullopt));
  ASSERT_EQ(s.doc.deck.slides.size(), 2u) << "a deck with one layout still gets its new slide";
  EXPECT_EQ(s.doc.deck.slides[1].layout, s.doc.deck.layouts[0].id);
  EXPECT_EQ(s.current_slide, 1u);
  EXPECT_TRUE(s.doc.dirty);
  // An index past the end must leave the current slide inside the deck: of two slides, 99 gives
  // index 1.
  run(Command::index(code::kGoToSlide, 99));
  EXPECT_EQ(s.current_slide, 1u);
  run(Command::index(code::kGoToSlide, 0));
  EXPECT_EQ(s.current_slide, 0u);
}

// Counts how often commands store the settings. The three view commands give one write apiece, the
// ribbon switch brings the total to four, and zoom and sorter add nothing because they belong to
// the window's state.
TEST_F(LumivoDispatcher, SettingsFileAfterTheViewCommands) {
  run(Command::plain(code::kViewSlideOnly));
  run(Command::plain(code::kToggleOutline));
  run(Command::choice(code::kInspectorTab, 0));
  EXPECT_EQ(host.prefs_writes, 3);
  run(Command::plain(code::kToggleRibbon));
  EXPECT_EQ(host.prefs_writes, 4) << "the ribbon switch writes it once, itself";
  run(Command::plain(code::kZoomIn));
  run(Command::plain(code::kToggleSorter));
  EXPECT_EQ(host.prefs_writes, 4) << "view state that is no setting";
}

TEST_F(LumivoDispatcher, BoldOnSelectedShapesFollowsTheFirstRun) {
  Shape& box = text_box(500, "Hallo");
  // The new value is the opposite of the first run's: unset becomes true, true becomes an explicit
  // false. A selection with mixed runs thus gets one common value.
  run(Command::plain(code::kBold));
  EXPECT_EQ(box.text->paras[0].runs[0].style.bold, true) << "unset counts as off";
  run(Command::plain(code::kBold));
  EXPECT_EQ(box.text->paras[0].runs[0].style.bold, false);
  run(Command::plain(code::kUndo));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().text->paras[0].runs[0].style.bold, true);
  EXPECT_TRUE(s.doc.dirty);
  run(Command::plain(code::kBigger));
  run(Command::choice(code::kAlign, 1));
  const auto& text = *s.doc.deck.slides[0].shapes.back().text;
  EXPECT_EQ(text.paras[0].runs[0].style.size, 20.0f);
  EXPECT_EQ(text.paras[0].align, lumivo_model::Align::Center);
  // Two bold commands made two steps, undo took one away, and size and alignment added one apiece:
  // 2 - 1 + 2 = 3.
  EXPECT_EQ(s.doc.undo_stack.size(), 3u);
}

TEST_F(LumivoDispatcher, UndoAndRedoEndTextEditing) {
  text_box(500, "Hallo");
  edit_text(500, 0, 5);
  run(Command::plain(code::kItalic));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().text->paras[0].runs[0].style.italic, true);
  // Anchor and caret are offsets into the text as it was. Undo may bring back a text of another
  // length, so it closes the editing state rather than keep offsets that no longer fit.
  run(Command::plain(code::kUndo));
  EXPECT_FALSE(s.text_edit);
  EXPECT_FALSE(s.doc.deck.slides[0].shapes.back().text->paras[0].runs[0].style.italic);
  run(Command::plain(code::kRedo));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().text->paras[0].runs[0].style.italic, true);
}

// The command cycles from lower case to capitalised words to capitals and back. The capital form
// of ß is SS, so "straße" grows from six to seven characters and the caret moves from 10 to 11,
// while the anchor stays at 4.
TEST_F(LumivoDispatcher, ChangeCaseKeepsTheSelectionOverTheChangedText) {
  text_box(500, "die straße");
  edit_text(500, 4, 10);  // "straße"
  run(Command::plain(code::kChangeCase));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().text->plain_text(), "die Straße");
  run(Command::plain(code::kChangeCase));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().text->plain_text(), "die STRASSE");
  EXPECT_EQ(s.text_edit->anchor, 4u);
  EXPECT_EQ(s.text_edit->caret, 11u) << "the selection grew with the text";
  // Lower-casing SS gives ss, not ß, so a full round does not restore the original spelling. The
  // step after this one works on seven characters.
  run(Command::plain(code::kChangeCase));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().text->plain_text(), "die strasse");
  EXPECT_EQ(s.doc.undo_stack.size(), 3u);

  s.text_edit.reset();
  run(Command::plain(code::kChangeCase));
  EXPECT_EQ(s.doc.undo_stack.size(), 3u) << "only while text is edited";
}

TEST_F(LumivoDispatcher, FormatPainterAndPens) {
  // With an empty selection there is no style to take, so the painter stays off.
  run(Command::choice(code::kFormatPainter, 0));
  EXPECT_FALSE(s.painter) << "nothing to pick up";
  Shape& box = text_box(500, "x");
  box.fill = lumivo_model::Fill::solid(lumivo_model::Color::rgb(1, 2, 3));
  // Choice 1 sets keep, which choice 0 leaves to a single use. The box is still selected from
  // text_box, and both its shape style and the style of its text are picked up.
  run(Command::choice(code::kFormatPainter, 1));
  ASSERT_TRUE(s.painter);
  EXPECT_TRUE(s.painter->keep);
  EXPECT_EQ(s.painter->shape_style->fill, box.fill);
  EXPECT_TRUE(s.painter->run_style);
  EXPECT_EQ(host.toasts, std::vector<std::string>{"Klicken Sie auf die Form, die so aussehen soll."});
  // An active painter is put down whatever the choice, even though it was picked up with 1. The
  // notice count stays at one because putting down says nothing.
  run(Command::choice(code::kFormatPainter, 0));
  EXPECT_FALSE(s.painter) << "the second use puts it down, without a notice";
  EXPECT_EQ(host.toasts.size(), 1u);

  // Picks the style up again, so that the pen has a painter to end. Pen, painter and selection
  // compete for the same clicks, and taking the pen clears the other two.
  run(Command::choice(code::kFormatPainter, 0));
  run(Command::optional_index(code::kPen, 2));
  EXPECT_EQ(s.pen, 2u);
  EXPECT_FALSE(s.painter);
  EXPECT_TRUE(s.selection.empty());
  run(Command::optional_index(code::kPen, 2));
  EXPECT_FALSE(s.pen) << "the same pen again";
}

TEST_F(LumivoDispatcher, SelectAllSlidesAndPreconditions) {
  auto& shapes = s.doc.deck.slides[0].shapes;
  shapes[0].locked = true;
  // The id is copied, since the duplicated slide below can move the slides and leave the shapes
  // reference dangling.
  const auto second = shapes[1].id;
  run(Command::plain(code::kSelectAll));
  EXPECT_EQ(s.selection, ShapeSelection{second}) << "locked and hidden shapes stay out";

  run(Command::plain(code::kDuplicateSlide));
  EXPECT_EQ(s.doc.deck.slides.size(), 2u);
  EXPECT_EQ(s.current_slide, 1u);
  run(Command::index(code::kGoToSlide, 99));
  EXPECT_EQ(s.current_slide, 1u) << "past the last slide: the last one";

  // The three commands lack what they need: a recent file, a text being edited and a selected
  // shape. An unchanged revision shows that they return before they touch the document.
  const auto revision = s.doc.revision;
  run(Command::index(code::kOpenRecent, 0));
  run(Command::plain(code::kChangeCase));
  run(Command::plain(code::kLinkDialog));  // nothing selected on this slide
  EXPECT_EQ(s.doc.revision, revision);
  EXPECT_FALSE(s.dialog);
}

TEST_F(LumivoDispatcher, AccessibilityAndLinkDialogs) {
  run(Command::plain(code::kAccessibility));
  ASSERT_TRUE(s.dialog);
  auto* a = std::get_if<AppDialog::Accessibility>(&s.dialog->v);
  ASSERT_TRUE(a);
  // The issues are gathered when the dialog opens and kept in it. The pointer reaches into that
  // dialog and must not be used once the link command has replaced it.
  EXPECT_EQ(a->issues.size(), 1u) << "the new deck's empty title";
  Shape& box = text_box(500, "x");
  box.link = "https://talvo.example";
  run(Command::plain(code::kLinkDialog));
  auto* l = std::get_if<AppDialog::Link>(&s.dialog->v);
  ASSERT_TRUE(l);
  // For a shape that has a link already, the field starts with that link, and shape_id records
  // which shape the dialog will change.
  EXPECT_EQ(l->text, "https://talvo.example");
  EXPECT_EQ(l->shape_id, 500u);
}

// Every code runs with a payload of its kind, and with a wrong one, without
// harm.
TEST_F(LumivoDispatcher, CutPasteAndTheCommandsTheyRun) {
  text_box(50, "Ausschnitt");
  run(Command::plain(code::kCut));
  EXPECT_EQ(host.clipboard, "Ausschnitt");
  EXPECT_EQ(s.doc.deck.slides[0].find_shape(50), nullptr) << "cut deletes the shapes it copied";
  run(Command::plain(code::kPaste));
  ASSERT_EQ(s.selection.size(), 1u);
  EXPECT_EQ(s.doc.deck.slides[0].find_shape(s.selection[0])->text->plain_text(), "Ausschnitt");
  run(Command::plain(code::kDuplicate));
  // The box was at x 10, the pasted copy is at 22 and the duplicate at 34: paste and duplicate
  // both shift by 12, so copies do not hide what they came from.
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().frame.x, 34) << "12 pt right of the pasted copy";
  s.selection.clear();
  run(Command::plain(code::kDuplicate));
  EXPECT_EQ(s.doc.deck.slides.size(), 2u) << "nothing selected duplicates the slide";
  // These go to the second slide, which duplicating has made the current one. Their payloads
  // differ in kind: a pair of indices, a choice and the name of a preset.
  run(Command::two_indices(code::kInsertTable, {3, 10}));
  run(Command::choice(code::kInsertChart, 4));
  run(Command::preset(code::kInsertShape, "ellipse"));
  EXPECT_EQ(s.doc.deck.slides[1].shapes.back().frame.w, 160);
  run(Command::plain(code::kPalette));
  EXPECT_TRUE(std::holds_alternative<AppDialog::Palette>(s.dialog->v));
}

TEST_F(LumivoDispatcher, EveryCodeIsTaken) {
  for (int c = 0; c <= code::kLast; ++c) {
    SCOPED_TRACE(c);
    if (c == code::kOpen || c == code::kOpenPath || c == code::kOpenDropped || c == code::kOpenRecent) continue;
    // A new state for a code keeps one command's dialog or deletion from deciding how the next
    // code runs. The host is shared, so its counters add up over the loop.
    EditState fresh;
    fresh.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    normalize_state(fresh);
    run_command(fresh, host, Command::plain(std::uint8_t(c)));
    // Runs on the state that the plain call left. No code takes both payload kinds as its own, so
    // one of the two calls has the wrong kind, and index 3 also lies past the end of a one-slide
    // deck.
    run_command(fresh, host, Command::index(std::uint8_t(c), 3));
    normalize_state(fresh);
    // A deck has at least one slide, even after the commands that delete or cut.
    EXPECT_FALSE(fresh.doc.deck.slides.empty());
  }
}

// The commands that open the save-location dialog and the show setup, and a
// close that an embedding host keeps for itself.
TEST_F(LumivoDispatcher, DialogCommandsOpenTheirDialogs) {
  run(Command::plain(code::kShowSetup));
  ASSERT_TRUE(s.dialog);
  EXPECT_TRUE(std::holds_alternative<AppDialog::SlideShowSetup>(s.dialog->v));

  // Cleared so that the next assertion sees the dialog of the save command and not the one left
  // from before.
  s.dialog.reset();
  host.signed_in = true;
  run(Command::plain(code::kSave));
  ASSERT_TRUE(s.dialog) << "a new document of a signed-in user asks where";
  EXPECT_TRUE(std::holds_alternative<AppDialog::SaveLocation>(s.dialog->v));

  s.dialog.reset();
  // A host mode other than the default marks an embedding host. The close command then neither
  // asks about changes nor calls close_window, which would raise the counter.
  s.host_mode = 1;
  run(Command::plain(code::kClose));
  EXPECT_FALSE(s.dialog) << "an embedding host closes its own windows";
  EXPECT_EQ(host.closes, 0);
}

}  // namespace
}  // namespace lumivo_edit
