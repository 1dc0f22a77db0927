// The ribbon as a user meets it: every control of every tab pressed in a
// headless window, with the Command it queued compared to the one the
// control stands for.

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/ui/ribbon/frame.hpp"
#include "lumivo/ui/ribbon/menus.hpp"
#include "lumivo/ui/ribbon/tabs.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using gui::Role;
using test::UiWindow;

// Pairs a control, found by role and accessible name, with the command that pressing it must
// queue. The role is part of the key because names repeat: "Notizen" is a check box in the
// "Ansicht" tab and a button in the status bar.
struct Row {
  // "Einfügen" is also the name of the paste button, so rows for that tab spell it
  // "Einfügen|Reiter". Rows pressed in a tab that is already open leave this empty.
  std::string_view tab;   // German tab label
  Role role;
  std::string_view name;  // the control's accessible name (German interface)
  Command expected;
};

Command plain(std::uint8_t c) { return Command::plain(c); }
// The second argument is the option within the command, as in kAlign with 0 for left, 1 for
// centred, 2 for right and 3 for justified. Two controls may therefore share a code and differ in
// the option alone.
Command choice(std::uint8_t c, std::uint8_t b) { return Command::choice(c, b); }

// The table is a function-local static, built on the first call and shared afterwards; the string
// views in it point at literals and stay valid. Keep the rows of a tab together: the test switches
// tabs whenever the label changes from one row to the next, so scattered rows still work but cost
// extra switches.
const std::vector<Row>& fixed_tab_rows() {
  static const std::vector<Row> rows = {
      {"Start", Role::Button, "Einfügen", plain(code::kPaste)},
      {"Start", Role::Button, "Ausschneiden", plain(code::kCut)},
      {"Start", Role::Button, "Kopieren", plain(code::kCopy)},
      {"Start", Role::Button, "Format übertragen", choice(code::kFormatPainter, 0)},
      {"Start", Role::Button, "Zurücksetzen", plain(code::kResetSlide)},
      {"Start", Role::Button, "Abschnitt", plain(code::kAddSection)},
      {"Start", Role::Button, "Schriftgrad vergrößern (Umschalt+Strg+.)", plain(code::kBigger)},
      {"Start", Role::Button, "Schriftgrad verkleinern (Umschalt+Strg+,)", plain(code::kSmaller)},
      {"Start", Role::Button, "Groß-/Kleinschreibung (Umschalt+F3)", plain(code::kChangeCase)},
      {"Start", Role::Button, "Alle Formatierungen löschen (Strg+Leertaste)", plain(code::kClearFormatting)},
      {"Start", Role::Button, "Fett (Strg+B)", plain(code::kBold)},
      {"Start", Role::Button, "Kursiv (Strg+I)", plain(code::kItalic)},
      {"Start", Role::Button, "Unterstrichen (Strg+U)", plain(code::kUnderline)},
      {"Start", Role::Button, "Durchgestrichen (Umschalt+Strg+X)", plain(code::kStrike)},
      {"Start", Role::Button, "Listenebene verringern", choice(code::kListLevel, 0)},
      {"Start", Role::Button, "Listenebene erhöhen", choice(code::kListLevel, 1)},
      {"Start", Role::Button, "Linksbündig (Strg+L)", choice(code::kAlign, 0)},
      {"Start", Role::Button, "Zentriert (Strg+E)", choice(code::kAlign, 1)},
      {"Start", Role::Button, "Rechtsbündig (Strg+R)", choice(code::kAlign, 2)},
      {"Start", Role::Button, "Blocksatz (Strg+J)", choice(code::kAlign, 3)},
      {"Start", Role::Button, "Suchen", choice(code::kFind, 0)},
      {"Start", Role::Button, "Ersetzen", choice(code::kFind, 1)},
      {"Start", Role::Button, "Alles markieren", plain(code::kSelectAll)},
      {"Start", Role::Button, "Talvo AI", plain(code::kAskAi)},
      {"Start", Role::Button, "Form formatieren …", choice(code::kShowInspectorTab, 0)},
      {"Start", Role::Button, "Was möchten Sie tun?", plain(code::kPalette)},
      {"Einfügen|Reiter", Role::Button, "Bilder", plain(code::kInsertPicture)},
      {"Einfügen|Reiter", Role::Button, "Link", plain(code::kLinkDialog)},
      {"Einfügen|Reiter", Role::Button, "Kommentar", plain(code::kInsertComment)},
      {"Einfügen|Reiter", Role::Button, "Textfeld", plain(code::kInsertTextBox)},
      {"Einfügen|Reiter", Role::Button, "Foliennummer", plain(code::kInsertSlideNumber)},
      {"Einfügen|Reiter", Role::Button, "Datum und Uhrzeit", plain(code::kInsertDate)},
      {"Einfügen|Reiter", Role::Button, "Kopf- und Fußzeile", plain(code::kHeaderFooter)},
      {"Einfügen|Reiter", Role::Button, "Symbol", plain(code::kSymbolDialog)},
      {"Einfügen|Reiter", Role::Button, "Zurücksetzen", plain(code::kResetSlide)},
      {"Zeichnen", Role::Button, "Auswählen", Command::optional_index(code::kPen, std::nullopt)},
      {"Zeichnen", Role::Button, "Stift", Command::optional_index(code::kPen, 0)},
      {"Zeichnen", Role::Button, "Rot", Command::optional_index(code::kPen, 1)},
      {"Zeichnen", Role::Button, "Blau", Command::optional_index(code::kPen, 2)},
      {"Zeichnen", Role::Button, "Textmarker", Command::optional_index(code::kPen, 3)},
      {"Entwurf", Role::Button, "Klar", Command::text(code::kApplyDesign, "Klar")},
      {"Entwurf", Role::Button, "Bernstein", Command::text(code::kApplyDesign, "Bernstein")},
      {"Entwurf", Role::Button, "Hintergrund formatieren", plain(code::kFormatBackground)},
      {"Übergänge", Role::Button, "Vorschau", choice(code::kPlay, 0)},
      {"Übergänge", Role::Button, "Effektoptionen …", choice(code::kShowInspectorTab, 1)},
      {"Animationen", Role::Button, "Vorschau", choice(code::kPlay, 0)},
      {"Animationen", Role::Button, "Animation hinzufügen", choice(code::kShowInspectorTab, 1)},
      {"Animationen", Role::Button, "Animationsbereich", choice(code::kShowInspectorTab, 1)},
      {"Bildschirmpräsentation", Role::Button, "Von Beginn an", choice(code::kPlay, 1)},
      {"Bildschirmpräsentation", Role::Button, "Ab aktueller Folie", choice(code::kPlay, 0)},
      {"Bildschirmpräsentation", Role::Button, "Bildschirmpräsentation einrichten", plain(code::kShowSetup)},
      {"Bildschirmpräsentation", Role::Button, "Folie ausblenden", plain(code::kHideSlide)},
      {"Bildschirmpräsentation", Role::Button, "Probelauf mit Zeiten", plain(code::kRehearse)},
      {"Bildschirmpräsentation", Role::CheckBox, "Moderatoransicht verwenden", plain(code::kTogglePresenterView)},
      {"Überprüfen", Role::Button, "Barrierefreiheit überprüfen", plain(code::kAccessibility)},
      {"Überprüfen", Role::Button, "Neuer Kommentar", plain(code::kInsertComment)},
      {"Überprüfen", Role::Button, "Kommentare anzeigen", choice(code::kShowInspectorTab, 2)},
      {"Ansicht", Role::Button, "Normal", plain(code::kViewNavigator)},
      {"Ansicht", Role::Button, "Foliensortierung", plain(code::kToggleSorter)},
      {"Ansicht", Role::Button, "Gliederung", plain(code::kToggleOutline)},
      {"Ansicht", Role::Button, "Leseansicht", plain(code::kReadingView)},
      {"Ansicht", Role::CheckBox, "Notizen", plain(code::kToggleNotes)},
      {"Ansicht", Role::CheckBox, "Gitternetzlinien", plain(code::kToggleGrid)},
      {"Ansicht", Role::CheckBox, "Führungslinien", plain(code::kToggleGuides)},
      {"Ansicht", Role::Button, "Zoom", plain(code::kZoomIn)},
      {"Ansicht", Role::Button, "An Fenster anpassen", plain(code::kZoomFit)},
      {"Ansicht", Role::Button, "Kompakte Symbolleiste", plain(code::kToggleRibbon)},
      {"Ansicht", Role::Button, "Hell", choice(code::kAppearance, 1)},
      {"Ansicht", Role::Button, "Dunkel", choice(code::kAppearance, 2)},
      {"Ansicht", Role::Button, "Wie das System", choice(code::kAppearance, 0)},
      // The status bar is shown with every tab.
      {"Start", Role::Button, "Notizen", plain(code::kToggleNotes)},
      {"Start", Role::Button, "Kommentare", choice(code::kShowInspectorTab, 2)},
      {"Start", Role::Button, "Bildschirmpräsentation", choice(code::kPlay, 0)},
      {"Start", Role::Button, "Folie an aktuelles Fenster anpassen", plain(code::kZoomFit)},
  };
  return rows;
}

// Prints the code alone and leaves out the option, index or text that a command carries. When a
// failure message shows the same code on both sides, the difference lies in that payload.
std::string describe(const std::optional<Command>& c) {
  if (!c) return "nothing";
  return "code " + std::to_string(c->code);
}

// One window serves the whole table, so the rows run in order on the state left by the rows before
// them. A tab that cannot be opened ends the test, since the rows after it would search the wrong
// tab; a wrong command is reported and the loop goes on.
TEST(LumivoRibbon, EveryControlOfTheFixedTabsQueuesItsCommand) {
  UiWindow w;
  // Starts empty, which differs from the first row's label, so the first tab is chosen explicitly
  // too.
  std::string_view tab;
  for (const Row& row : fixed_tab_rows()) {
    if (row.tab != tab) {
      ASSERT_TRUE(w.choose_tab(row.tab)) << row.tab;
      tab = row.tab;
    }
    const std::string_view name = row.name;
    const auto got = w.press(row.role, name);
    // The check for a value comes first, so a press that queued nothing fails here instead of
    // dereferencing an empty optional. The cast makes the code print as a number, where a
    // std::uint8_t would be streamed as a character.
    EXPECT_TRUE(got && *got == row.expected) << row.tab << " / " << name << ": " << describe(got) << ", expected code "
                                             << int(row.expected.code);
  }
}

// Puts a shape of the kind on the current slide and selects it alone.
void add_and_select(UiWindow& w, lumivo_model::Kind kind) {
  lumivo_model::Shape shape;
  // The id comes from the deck's own counter, so it can stand in the selection without meaning
  // another shape.
  shape.id = w.app->doc.deck.new_id();
  shape.frame = {100, 300, 300, 120};
  shape.kind = std::move(kind);
  // Appended at the end, so front() of the slide's shapes is still the title that the tests take
  // as their plain shape.
  lumivo_edit::current_slide(*w.app).shapes.push_back(shape);
  w.app->selection = {shape.id};
  // The ribbon's controls are rebuilt as frames run; a search made straight after changing the
  // selection would still see the old tabs.
  w.frames(2);
}

// Two rows of three empty cells: each row's cell count has to match the number of columns. The
// three columns of 100 add up to the 300 width of the frame that add_and_select gives the shape.
lumivo_model::Kind table_kind() {
  lumivo_model::Table table;
  table.cols = {100, 100, 100};
  table.rows.assign(2, lumivo_model::Row{40, std::vector<lumivo_model::Cell>(3)});
  return {table};
}

// Walks one window through the states of the selection: nothing, a table, a title with the table
// behind it, nothing again, then a chart. The order matters, because the tab chosen in one state
// is what the next state must keep or drop.
TEST(LumivoRibbon, ContextualTabFollowsTheFirstSelectedShapeAndFallsBackToStart) {
  UiWindow w;
  // With nothing selected there are nine fixed tabs, at positions 0 to 8. The contextual tab is
  // added behind them at position 9, the number checked further down; another fixed tab would
  // change both figures.
  EXPECT_EQ(ribbon_tabs(*w.app).size(), 9u);
  EXPECT_FALSE(w.find(Role::Tab, "Formformat"));
  // Remembered now because add_and_select replaces the whole selection, and this id is needed
  // later to put the title in front of the table.
  const auto title_id = lumivo_edit::current_slide(*w.app).shapes.front().id;
  add_and_select(w, table_kind());
  ASSERT_TRUE(w.find(Role::Tab, "Tabellenentwurf")) << "a table gives the table tab";
  ASSERT_TRUE(w.choose_tab("Tabellenentwurf"));
  // In the pairs for inserting, the first number picks rows (1) or columns (0) and the second the
  // side: 0 before, 1 after. "Unterhalb einfügen" is thus {1, 1} and "Links einfügen" {0, 0}.
  // Deleting uses the same 1 for rows and 0 for columns.
  const std::vector<Row> table_rows = {
      {"", Role::Button, "Oberhalb einfügen", Command::two_choices(code::kInsertRowColumn, {1, 0})},
      {"", Role::Button, "Unterhalb einfügen", Command::two_choices(code::kInsertRowColumn, {1, 1})},
      {"", Role::Button, "Zeilen löschen", choice(code::kDeleteRowsColumns, 1)},
      {"", Role::Button, "Links einfügen", Command::two_choices(code::kInsertRowColumn, {0, 0})},
      {"", Role::Button, "Rechts einfügen", Command::two_choices(code::kInsertRowColumn, {0, 1})},
      {"", Role::Button, "Spalten löschen", choice(code::kDeleteRowsColumns, 0)},
      {"", Role::Button, "Zellen verbinden", plain(code::kMergeCells)},
      {"", Role::Button, "Zellen teilen", plain(code::kSplitCells)},
      {"", Role::Button, "Zeilen verteilen", plain(code::kDistributeRows)},
      {"", Role::Button, "Spalten verteilen", plain(code::kDistributeColumns)},
      {"", Role::Button, "Ebene nach vorne", plain(code::kForward)},
      {"", Role::Button, "Ebene nach hinten", plain(code::kBackward)},
      {"", Role::Button, "Tabelle formatieren …", choice(code::kShowInspectorTab, 0)},
  };
  // The tab field is not read here: the table tab was chosen above and stays open for all of these
  // rows.
  for (const Row& row : table_rows) {
    const auto got = w.press(row.role, row.name);
    EXPECT_TRUE(got && *got == row.expected) << row.name << ": " << describe(got);
  }
  // A rectangle selected first, the table second: the rectangle decides.
  w.app->selection = {title_id, w.app->selection.front()};
  w.frames(2);
  EXPECT_TRUE(w.find(Role::Tab, "Formformat"));
  EXPECT_FALSE(w.find(Role::Button, "Zellen verbinden")) << "table tools only for a table selected first";
  // Position 9 now belongs to "Formformat" instead of "Tabellenentwurf": the chosen position is
  // kept while the tab behind it changes with the first selected shape.
  EXPECT_EQ(w.app->ribbon_tab, 9u) << "the contextual tab stays chosen while shapes are selected";
  // Clearing the selection drops the tab; the ribbon falls back to "Start".
  w.app->selection.clear();
  w.frames(2);
  // Position 0 is "Start". The number and the drawn group row are checked separately, since a
  // corrected position alone would not show that the controls followed it.
  EXPECT_EQ(w.app->ribbon_tab, 0u);
  EXPECT_TRUE(w.find(Role::Button, "Talvo AI")) << "the group row shows Start";

  // A chart without categories or series is enough, as the tab depends on the kind of shape and
  // not on its data.
  add_and_select(w, {lumivo_model::Chart{}});
  EXPECT_TRUE(w.find(Role::Tab, "Diagrammentwurf"));
  ASSERT_TRUE(w.choose_tab("Diagrammentwurf"));
  const auto got = w.press(Role::Button, "Daten bearbeiten");
  EXPECT_TRUE(got && *got == plain(code::kChartData)) << describe(got);
}

// Drags the height field of the title with raw pointer events and compares the shape's frame
// before, after and once undone.
TEST(LumivoRibbon, SizeFieldsRefuseValuesThatWouldScaleContentToNothing) {
  UiWindow w;
  const auto id = lumivo_edit::current_slide(*w.app).shapes.front().id;
  w.app->selection = {id};
  w.frames(2);
  ASSERT_TRUE(w.choose_tab("Formformat"));
  auto field = w.find(Role::Slider, "Höhe");
  ASSERT_TRUE(field && field->rect);
  // Kept as a plain number, not a reference into the slide, because the drag and the undo both
  // change the shape it is read from.
  const float before = lumivo_edit::current_slide(*w.app).shapes.front().frame.h;
  // Drag far to the left: the value passes zero and goes negative.
  const gui::Vec2 at = field->rect->center();
  // Pointing, pressing and moving get a frame each, so the field sees the pointer arrive before
  // the button goes down and the movement after it.
  w.hb->move_pointer(gui::kRootViewport, at);
  w.frames(1);
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{at, gui::PointerButton::Primary, true, 1, {}});
  w.frames(1);
  // Ten steps of 200 reach 2000 to the left of the start. Going in steps lets the field pass
  // through smaller positive heights first, which the check that the shape did shrink relies on.
  for (int i = 1; i <= 10; ++i) {
    w.hb->move_pointer(gui::kRootViewport, {at.x - float(i) * 200, at.y});
    w.frames(1);
  }
  // Released exactly where the last step ended (10 times 200), so letting go adds no further
  // movement to the value.
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{{at.x - 2000, at.y}, gui::PointerButton::Primary, false, 1, {}});
  w.frames(2);
  const float after = lumivo_edit::current_slide(*w.app).shapes.front().frame.h;
  // This check alone would also pass if the field ignored the drag; the comparison with the old
  // height after it rules that out.
  EXPECT_GT(after, 0) << "never zero or negative";
  EXPECT_LT(after, before) << "the drag did shrink the shape while the value stayed positive";
  // The whole drag is one undo step.
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  // A single undo must bring back the exact starting height. Had each frame of the drag been
  // recorded as a step of its own, it would return merely to the height of the frame before.
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).shapes.front().frame.h, before);
}

// Covers a lone click, then a double click, then the button's name while a style is held. Option 0
// of the command is the one-shot painter and option 1 the sticky one.
TEST(LumivoRibbon, FormatPainterClickAndDoubleClick) {
  UiWindow w;
  const auto once = w.press(Role::Button, "Format übertragen");
  // Ten steps of 0.1 move the window's clock on by one second, enough that the click below does
  // not count as the second half of a double click.
  for (int i = 0; i < 10; ++i) {  // the next click starts a new gesture
    w.hb->advance(0.1);
    w.frames(1);
  }
  EXPECT_TRUE(once && *once == choice(code::kFormatPainter, 0));
  // A double click: the one-shot painter in the frame of the first click,
  // the sticky one in the frame of the second.
  auto node = w.find(Role::Button, "Format übertragen");
  ASSERT_TRUE(node && node->rect);
  // Emptied so that `seen` holds nothing but what the two clicks below queue.
  w.app->pending.clear();
  std::vector<Command> seen;
  w.hb->click(gui::kRootViewport, node->rect->center());
  for (int i = 0; i < 3; ++i) {
    w.frames(1);
    // The queue is emptied after each single frame, before the next frame can run what is in it.
    // Taking the commands out by exchange also keeps one from being counted twice.
    for (auto& c : std::exchange(w.app->pending, {})) seen.push_back(c);
  }
  // The last argument is the click count: 2 marks this press as the second of a double click.
  w.hb->click(gui::kRootViewport, node->rect->center(), gui::PointerButton::Primary, 2);
  for (int i = 0; i < 3; ++i) {
    w.frames(1);
    for (auto& c : std::exchange(w.app->pending, {})) seen.push_back(c);
  }
  // The whole sequence is compared, so a command too many, one missing or the two in the wrong
  // order all fail.
  const std::vector<Command> expected = {choice(code::kFormatPainter, 0), choice(code::kFormatPainter, 1)};
  EXPECT_EQ(seen, expected) << "the release that ends the double click queues nothing more";
  // The label says whether the painter holds a style.
  w.app->painter = lumivo_edit::FormatPainter{};
  w.frames(2);
  EXPECT_TRUE(w.find(Role::Button, "Format übertragen (an)"));
}

TEST(LumivoRibbon, DropDownsQueueTheirChoiceAndToggleOnTheirButton) {
  UiWindow w;
  ASSERT_TRUE(w.click(Role::Button, "Anordnen"));
  ASSERT_TRUE(w.find(Role::MenuItem, "In den Vordergrund")) << "the menu opened";
  ASSERT_TRUE(w.click(Role::Button, "Anordnen"));
  EXPECT_FALSE(w.find(Role::MenuItem, "In den Vordergrund")) << "a second click on the button closes it";
  const std::vector<std::pair<std::string_view, Command>> arrange = {
      {"In den Vordergrund", plain(code::kToFront)},   {"Eine Ebene nach vorne", plain(code::kForward)},
      {"Eine Ebene nach hinten", plain(code::kBackward)}, {"In den Hintergrund", plain(code::kToBack)},
      {"Gruppieren", plain(code::kGroup)},             {"Gruppierung aufheben", plain(code::kUngroup)},
      {"Auswahlbereich …", plain(code::kToggleSelectionPane)}};
  // The menu has to be opened anew for each entry, because the choice before it closed the menu.
  // The button toggles, so a menu left open would be closed by this click and the entry not found.
  for (const auto& [entry, expected] : arrange) {
    ASSERT_TRUE(w.click(Role::Button, "Anordnen"));
    const auto got = w.press(Role::MenuItem, entry);
    EXPECT_TRUE(got && *got == expected) << entry << ": " << describe(got);
    w.frames(1);
    EXPECT_FALSE(w.find(Role::MenuItem, entry)) << "a choice closes the menu";
  }
  ASSERT_TRUE(w.click(Role::Button, "Datei"));
  auto got = w.press(Role::MenuItem, "Speichern unter …");
  EXPECT_TRUE(got && *got == plain(code::kSaveAs)) << describe(got);
  ASSERT_TRUE(w.click(Role::Button, "Layout"));
  // The menus list the deck's own layouts by name while the commands carry their ids. Taking both
  // from the deck keeps the test independent of which layouts a new deck brings.
  const auto& layouts = w.app->doc.deck.layouts;
  // back() and front() on an empty vector are undefined, so the test stops here if there are no
  // layouts.
  ASSERT_FALSE(layouts.empty());
  got = w.press(Role::MenuItem, layouts.back().name);
  EXPECT_TRUE(got && *got == Command::index(code::kApplyLayout, layouts.back().id)) << describe(got);
  ASSERT_TRUE(w.click(Role::Button, "Neue Folie"));
  got = w.press(Role::MenuItem, layouts.front().name);
  EXPECT_TRUE(got && *got == Command::optional_index(code::kNewSlide, layouts.front().id)) << describe(got);

  ASSERT_TRUE(w.choose_tab("Einfügen|Reiter"));
  ASSERT_TRUE(w.click(Role::Button, "Diagramm"));
  got = w.press(Role::MenuItem, "Punkt (XY)");
  EXPECT_TRUE(got && *got == choice(code::kInsertChart, 6)) << describe(got);
  ASSERT_TRUE(w.click(Role::Button, "Formen"));
  got = w.press(Role::MenuItem, "Herz");
  // The entry shows a German label, but the command carries the shape's preset name, which does
  // not depend on the interface language.
  EXPECT_TRUE(got && *got == Command::preset(code::kInsertShape, "heart")) << describe(got);

  // The table picker: a block three cells wide and two high.
  ASSERT_TRUE(w.click(Role::Button, "Tabelle"));
  EXPECT_TRUE(w.find(Role::Label, "Tabelle einfügen"));
  // The whole grid is a single accessible button with this name; its cells have no nodes of their
  // own, so the test works out a cell's position from the button's corner.
  auto grid = w.find(Role::Button, "tblpick");
  ASSERT_TRUE(grid && grid->rect);
  // Cells are 20 wide and high, and the extra 8 keeps the point inside a cell instead of on its
  // edge. Offset (48, 28) lies in column index 2 and row index 1, the third column and second row,
  // hence "3 x 2".
  const gui::Vec2 cell{grid->rect->min.x + 2 * 20 + 8, grid->rect->min.y + 1 * 20 + 8};
  w.hb->move_pointer(gui::kRootViewport, cell);
  w.frames(2);
  // The lambda runs when the check fails and no sooner: it lists the grid's corner and the labels
  // on show, to tell a missed cell from a heading with other words.
  EXPECT_TRUE(w.find(Role::Label, "Tabelle 3 x 2")) << [&] {
    std::string all = std::to_string(grid->rect->min.x) + "," + std::to_string(grid->rect->min.y) + " ";
    for (const auto& n : w.access().nodes()) if (n.role == Role::Label) all += n.name + "; ";
    return all;
  }();
  w.app->pending.clear();
  w.hb->click(gui::kRootViewport, cell);
  w.frames(2);
  ASSERT_FALSE(w.app->pending.empty());
  // The command holds rows before columns, {2, 3}, while the heading names columns first, "3 x 2".
  EXPECT_EQ(w.app->pending.back(), Command::two_indices(code::kInsertTable, {2, 3}));
  w.app->pending.clear();
  // Opened again, the picker shows the size last hovered.
  w.hb->move_pointer(gui::kRootViewport, {5, 5});
  ASSERT_TRUE(w.click(Role::Button, "Tabelle"));
  EXPECT_TRUE(w.find(Role::Label, "Tabelle 3 x 2"));
  // Closes the picker again so that it is not open over the tab chosen next.
  ASSERT_TRUE(w.click(Role::Button, "Tabelle"));

  ASSERT_TRUE(w.choose_tab("Entwurf"));
  ASSERT_TRUE(w.click(Role::Button, "Foliengröße"));
  got = w.press(Role::MenuItem, "Standard (4:3)");
  EXPECT_TRUE(got && *got == Command::size(code::kSlideSize, {720, 540})) << describe(got);
}

// The design in use gives no command, so choosing it again changes nothing. Pressing another
// design straight after shows that the gallery does queue commands in this same window.
TEST(LumivoRibbon, TheCurrentDesignQueuesNothing) {
  UiWindow w;
  ASSERT_TRUE(w.choose_tab("Entwurf"));
  // The test rests on a new deck starting with this theme; with another one, the first press would
  // be a real change of design.
  ASSERT_EQ(w.app->doc.deck.theme.name, "Talvo");
  EXPECT_FALSE(w.press(Role::Button, "Talvo"));
  EXPECT_TRUE(w.press(Role::Button, "Nacht"));
}

TEST(LumivoRibbon, HideButtonNamesWhatAClickWillDo) {
  UiWindow w;
  ASSERT_TRUE(w.choose_tab("Bildschirmpräsentation"));
  EXPECT_TRUE(w.find(Role::Button, "Folie ausblenden"));
  // Set directly in the model, without a command: the button takes its name from the slide when
  // the next frame is drawn.
  lumivo_edit::current_slide(*w.app).hidden = true;
  w.frames(1);
  EXPECT_TRUE(w.find(Role::Button, "Folie einblenden"));
  // Makes sure the one button changed its name, and not that a second one appeared beside it.
  EXPECT_FALSE(w.find(Role::Button, "Folie ausblenden"));
}

// Makes three edits that go straight into the deck: the transition, its timing and copying both to
// all slides. The three undos at the end take them back in reverse order.
TEST(LumivoRibbon, TransitionGalleryAndTimingEditTheCurrentSlide) {
  UiWindow w;
  // Appending an element of the vector to itself is fine here, as push_back must cope with a
  // reference into its own storage even when it reallocates.
  w.app->doc.deck.slides.push_back(w.app->doc.deck.slides.front());
  // The copy came with the first slide's id; slides need ids of their own to be told apart.
  w.app->doc.deck.slides.back().id = w.app->doc.deck.new_id();
  w.frames(2);
  ASSERT_TRUE(w.choose_tab("Übergänge"));
  EXPECT_FALSE(w.press(Role::Button, "Türen")) << "a direct edit, no command";
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).transition.kind, lumivo_model::TransitionKind::Doors);
  // Clicked and not pressed, as no command is expected: ticking the box writes a delay of 5 into
  // the slide at once.
  ASSERT_TRUE(w.click(Role::CheckBox, "Nach"));
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).transition.after, 5.0f);
  EXPECT_FALSE(w.press(Role::Button, "Auf alle anwenden"));
  for (const auto& slide : w.app->doc.deck.slides) {
    EXPECT_EQ(slide.transition.kind, lumivo_model::TransitionKind::Doors);
    EXPECT_EQ(slide.transition.after, 5.0f);
  }
  // Takes back "Auf alle anwenden". The second slide is the one to look at, because the first
  // already had the transition before that step.
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  EXPECT_EQ(w.app->doc.deck.slides[1].transition.kind, lumivo_model::TransitionKind::None) << "one step for all";
  // The two steps left are the ticked box and then the chosen transition, after which the slide
  // has no transition again.
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).transition.kind, lumivo_model::TransitionKind::None);
}

// A caret counts through all paragraphs, with one position for the break between them. "abc" holds
// carets 0 to 3 and "de" 4 to 6, so 3 is still the end of the first paragraph; 99 lies past the
// text and falls to the last one.
TEST(LumivoRibbon, ShownParagraphAtTheCaret) {
  lumivo_model::TextBody body;
  body.paras.resize(2);
  body.paras[0].runs = {{"abc", {}}};
  body.paras[1].runs = {{"de", {}}};
  struct Case {
    std::uint64_t caret;
    std::size_t para;
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {6, 1}, {99, 1}};
  for (const auto& c : cases) EXPECT_EQ(body.locate(c.caret).first, c.para) << "caret " << c.caret;
  // A body without any text given still answers paragraph 0, which callers with a caret at the
  // start can use.
  lumivo_model::TextBody empty;
  EXPECT_EQ(empty.locate(0).first, 0u);
}

// The slot holds one command, not a queue: a second put replaces the first without a trace, even
// when the two are of different kinds.
TEST(LumivoRibbon, TheLastWriteInTheSlotWins) {
  RibbonCommandSlot slot;
  slot.put(Command::text(code::kApplyDesign, "Klar"));
  slot.put(plain(code::kBold));
  ASSERT_TRUE(slot.command);
  EXPECT_EQ(*slot.command, plain(code::kBold));
}

TEST(LumivoRibbon, TablePickerHeadingAndCells) {
  EXPECT_EQ(table_picker_heading(std::nullopt), "Tabelle einfügen");
  // TableSize is rows then columns, the heading columns then rows, so {2, 3} reads "3 x 2".
  EXPECT_EQ(table_picker_heading(TableSize{2, 3}), "Tabelle 3 x 2");
  struct Case {
    gui::Vec2 at;
    TableSize size;
  } cases[] = {{{0, 0}, TableSize{1, 1}},      {{19.9f, 19.9f}, TableSize{1, 1}}, {{20, 40}, TableSize{3, 2}},
               {{199, 159}, TableSize{8, 10}}, {{200, 10}, TableSize{1, 10}},    {{-1, 10}, TableSize{1, 1}},
               {{30, 900}, TableSize{8, 2}}};
  // Sizes count from 1: (20, 40) is column index 1 and row index 2, so 3 rows by 2 columns, while
  // 19.9 is still the first cell. Points outside are pulled to the nearest cell: x = 200 gives
  // column 10, y = 900 row 8 and x = -1 column 1.
  for (const auto& c : cases) EXPECT_EQ(table_size_at({0, 0}, c.at), c.size) << c.at.x << "," << c.at.y;
}

// At 1366 x 768 the group row is wider than the window: its scroll bar gets
// a strip of its own under the groups instead of covering their captions.
TEST(LumivoRibbon, TheScrollBarOfANarrowWindowLeavesTheGroupsVisible) {
  // Returns the bottom edge of a ribbon group and the top edge of the first slide's thumbnail,
  // which marks where the panels under the ribbon begin.
  const auto layout = [](gui::Vec2 size) {
    UiWindow w(size);
    w.app->start_design.reset();
    w.frames(4);
    const auto group = w.find(Role::Panel, "Zwischenablage");
    const auto thumb = w.find(Role::Button, "Folie 1 von 1");
    // An ASSERT cannot stand in a lambda that returns a value, so a missing node is reported here
    // and the return below falls back to 0 instead of dereferencing it.
    EXPECT_TRUE(group && group->rect && thumb && thumb->rect);
    return std::pair<float, float>{group && group->rect ? group->rect->max.y : 0, thumb && thumb->rect ? thumb->rect->min.y : 0};
  };
  // Both windows are 768 high and differ in width alone, so any shift up or down comes from the
  // scroll bar.
  const auto [wide_group, wide_below] = layout({1800, 768});
  const auto [narrow_group, narrow_below] = layout({1366, 768});
  EXPECT_EQ(narrow_group, wide_group) << "the groups stay where they are";
  EXPECT_GE(narrow_below - wide_below, 7) << "the panels below move down by the scroll bar's strip";
}

// "Talvo AI" from the shortcut, the ribbon, the palette and the menu: each
// runs, and without an account the window says so and opens the account
// page of the settings.
TEST(LumivoRibbon, TalvoAiFromEveryEntryAsksForTheSignIn) {
  // Looks through the same menu model that the app offers. Entries can be of other types than
  // items, such ones are skipped, and the match is returned as a copy that does not depend on the
  // model living on.
  const auto menu_entry = [](const lumivo_app::App& app) -> std::optional<talvo_menue::MenuItem> {
    for (const auto& menu : app.menu_model().menus)
      for (const auto& e : menu.entries)
        if (const auto* item = std::get_if<talvo_menue::MenuItem>(&e.value); item && item->id == "ki.ask") return *item;
    return std::nullopt;
  };
  // The names choose the branch below and also label failures; the last one, "Menü", is handled by
  // the final else.
  const std::string_view entries[] = {"Strg+Alt+J", "Menüband", "Befehlspalette", "Menü"};
  for (std::string_view entry : entries) {
    SCOPED_TRACE(entry);
    // A new window for each entry, so that a notice or settings page left by the entry before
    // cannot satisfy the checks.
    UiWindow w({1600, 900});
    w.app->start_design.reset();
    w.frames(2);
    // The expected notice is the answer for someone without an account, so the test is meaningless
    // if the window starts signed in.
    ASSERT_FALSE(w.app->is_signed_in());
    const auto item = menu_entry(*w.app);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->enabled) << "the menu entry can be chosen";
    if (entry == "Strg+Alt+J") {
      gui::Modifiers m;
      m.ctrl = m.command = m.alt = true;
      w.key(gui::Key::J, m);
    } else if (entry == "Menüband") {
      ASSERT_TRUE(w.choose_tab("Start"));
      // Clicked, not pressed as in the other tests: the command has to stay in the queue for the
      // app to run it.
      ASSERT_TRUE(w.click(Role::Button, "Talvo AI"));
    } else if (entry == "Befehlspalette") {
      w.app->pending.push_back(plain(code::kPalette));
      // The palette must be open before the text arrives, and the list must have taken in the text
      // before Enter chooses from it; hence the frames after both steps.
      w.frames(2);
      w.hb->type_text(gui::kRootViewport, "Talvo AI");
      w.frames(2);
      w.key(gui::Key::Enter);
    } else {
      // Translates the entry's id into a command and queues it, which also checks that the id in
      // the menu is one the editor knows.
      auto c = lumivo_edit::command_from_menu_id(item->id);
      ASSERT_TRUE(c);
      w.app->pending.push_back(*c);
    }
    // The frames run the queued command and then draw its results; the notice is checked both as
    // app state and as a label on the window.
    w.frames(4);
    ASSERT_TRUE(w.app->toast);
    EXPECT_EQ(w.app->toast->text, "Melden Sie sich bei Talvo an, um Talvo AI zu fragen.");
    EXPECT_TRUE(w.find(Role::Label, "Melden Sie sich bei Talvo an, um Talvo AI zu fragen.")) << "the notice shows";
    EXPECT_TRUE(w.app->settings_open && w.app->settings_tab) << "the account page opens";
  }
}

}  // namespace
}  // namespace lumivo_ui
