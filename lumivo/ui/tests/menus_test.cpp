// The window's small menus: their rows as tables, and the menus in a real
// (headless) window where the order of their commands matters.

#include <gtest/gtest.h>

#include "lumivo/ui/menus/app_menus.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/talvo-fenster/window_state.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

// Reduces rows to what a reader would see, so that a whole menu compares as one list. Text wins
// over label, because rows with filled-in text (a file name, the program name) keep it there. The
// views taken from text point into the rows, so the rows must outlive the result.
std::vector<std::string_view> labels(const std::vector<MenuRow>& rows) {
  std::vector<std::string_view> out;
  for (const auto& r : rows) out.push_back(r.separator ? "-" : !r.text.empty() ? std::string_view(r.text) : r.label);
  return out;
}
// Returns the first row whose label or text matches, as a reference into rows. With a temporary
// list the result is valid just within the same expression; keep the list in a variable to use the
// row longer.
const MenuRow& find_row(const std::vector<MenuRow>& rows, std::string_view label) {
  for (const auto& r : rows)
    if (r.label == label || r.text == label) return r;
  // Static, so that the reference stays valid after the return; ADD_FAILURE records the miss
  // without ending the test.
  static const MenuRow none;
  ADD_FAILURE() << "no row " << label;
  return none;
}

TEST(LumivoMenus, CanvasEntriesByHowManyShapesAreSelected) {
  struct Case {
    std::size_t n;
    std::string_view label;
    // enabled is compared just for entries that are present; for absent ones its value has no
    // effect.
    bool present, enabled;
  } cases[] = {
      {0, "Ausschneiden", true, false}, {0, "Kopieren", true, false},   {0, "Einsetzen", true, true},
      {0, "Duplizieren", true, false},  {0, "Löschen", true, false},    {0, "Neue Folie", true, true},
      {0, "Folienhintergrund …", true, true}, {0, "Kommentar", true, true}, {0, "Gruppieren", false, false},
      {1, "Ausschneiden", true, true},  {1, "Gruppieren", true, false}, {1, "Link …", true, true},
      {1, "Neue Folie", false, false},  {2, "Gruppieren", true, true},  {2, "Link …", true, false},
      {2, "Gruppierung aufheben", true, true},
  };
  for (const auto& c : cases) {
    const auto rows = canvas_menu_rows(c.n);
    // Searched by hand, since find_row would report a failure for the entries that are meant to be
    // absent.
    const auto it = std::ranges::find_if(rows, [&](const MenuRow& r) { return r.label == c.label; });
    // ASSERT, so that the iterator is not dereferenced below when a row expected to be present is
    // missing.
    ASSERT_EQ(it != rows.end(), c.present) << c.n << " " << c.label;
    if (c.present) { EXPECT_EQ(it->enabled, c.enabled) << c.n << " " << c.label; }
  }
  EXPECT_EQ(find_row(canvas_menu_rows(1), "Animieren …").commands,
            std::vector{Command::choice(code::kShowInspectorTab, 1)});
}

TEST(LumivoMenus, EverySlideEntrySelectsTheSlideFirst) {
  // Slide index 3, hidden: the flag turns "Folie ausblenden" into "Folie einblenden", as the last
  // check with false shows.
  const auto rows = slide_menu_rows(3, true);
  EXPECT_EQ(labels(rows), (std::vector<std::string_view>{"Neue Folie", "Kopieren", "Einsetzen", "Folie duplizieren",
                                                         "Folie löschen", "Folie einblenden", "Abschnitt hinzufügen",
                                                         "-", "Ab dieser Folie abspielen"}));
  for (const auto& r : rows) {
    if (r.separator) continue;
    // Both commands are indexed from here on, so a wrong count has to end the test.
    ASSERT_EQ(r.commands.size(), 2u) << r.label;
    // The order matters: commands such as kPaste and kHideSlide carry no slide index, so going to
    // the clicked slide first decides where they act.
    EXPECT_EQ(r.commands[0], Command::index(code::kGoToSlide, 3)) << r.label;
  }
  EXPECT_EQ(find_row(rows, "Ab dieser Folie abspielen").commands[1], Command::choice(code::kPlay, 0));
  EXPECT_EQ(find_row(rows, "Kopieren").commands[1], Command::index(code::kCopySlide, 3)) << "the clicked slide";
  EXPECT_EQ(find_row(rows, "Einsetzen").commands[1], Command::plain(code::kPaste));
  EXPECT_EQ(find_row(slide_menu_rows(0, false), "Folie ausblenden").commands[1], Command::plain(code::kHideSlide));
}

TEST(LumivoMenus, SectionEntriesDifferInTheFlagOnly) {
  const auto rows = section_menu_rows(2);
  EXPECT_EQ(find_row(rows, "Abschnitt umbenennen …").commands[0], Command::index(code::kRenameSection, 2));
  // The flag comes first, then the section: {0, 2} removes section 2 and keeps its slides, {1, 2}
  // removes the slides with it.
  EXPECT_EQ(find_row(rows, "Abschnitt entfernen").commands[0], Command::flag_and_index(code::kRemoveSection, {0, 2}));
  EXPECT_EQ(find_row(rows, "Abschnitt und Folien entfernen").commands[0],
            Command::flag_and_index(code::kRemoveSection, {1, 2}));
}

TEST(LumivoMenus, AboutEntryFillsTheProgramNameInEveryLanguage) {
  // The name is filled into the translated phrase, so the result is in text, not in label.
  for (auto [lang, text] : {std::pair{lumivo_app::kGerman, "Über Lumivo"}, {lumivo_app::kEnglish, "About Lumivo"}}) {
    lumivo_app::set_ui_language(lang);
    EXPECT_EQ(app_menu_rows()[0].text, text);
  }
  lumivo_app::set_ui_language(lumivo_app::kTurkish);
  // Turkish may put the name elsewhere in the phrase, so the check is just that it occurs.
  EXPECT_NE(app_menu_rows()[0].text.find("Lumivo"), std::string::npos);
  // The language is shared by the whole process, and later tests look for German names. The checks
  // above are EXPECTs, so a failing one still reaches this line.
  lumivo_app::set_ui_language(lumivo_app::kGerman);
  EXPECT_EQ(quit_route(true), QuitRoute::CloseAllWindows);
  EXPECT_EQ(quit_route(false), QuitRoute::QuitCommand);
}

TEST(LumivoMenus, BackstageRowsByHostMode) {
  ShareState share{"Teilen", false, "Only the owner"};
  struct Case {
    std::uint8_t mode;
    std::size_t rows;
  } cases[] = {{2, 15}, {0, 11}, {1, 7}, {3, 7}};
  // The mode is printed as int because a std::uint8_t would come out as a character.
  for (const auto& c : cases) EXPECT_EQ(backstage_rows(c.mode, share).size(), c.rows) << int(c.mode);
  EXPECT_EQ(labels(backstage_rows(1, share)),
            (std::vector<std::string_view>{"Speichern", "Als PDF exportieren …", "Als PDF mit Notizen exportieren …",
                                           "Als PowerPoint exportieren …", "Als Bilder exportieren …", "Drucken …",
                                           "Optionen …"}));
  // Kept in a variable because row below refers into it.
  const auto desktop = backstage_rows(2, share);
  const MenuRow& row = find_row(desktop, "Teilen");
  // Label, enabled state and tooltip of the share entry come from the ShareState passed in, not
  // from the host mode.
  EXPECT_FALSE(row.enabled);
  EXPECT_EQ(row.tooltip, "Only the owner");
  EXPECT_EQ(row.commands[0], Command::plain(code::kShare));
  EXPECT_EQ(labels(desktop)[6], "Teilen");
}

TEST(LumivoMenus, RecentEntriesShowTheNameAndTheWholePathAsTooltip) {
  const std::vector<std::string> recent = {"/home/ana/Vortrag.pptx", "/", "/tmp/weg/nicht-da.lumivo"};
  const auto rows = recent_rows(recent);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, "Vortrag.pptx");
  EXPECT_EQ(rows[0].tooltip, "/home/ana/Vortrag.pptx");
  EXPECT_EQ(rows[0].commands[0], Command::path(code::kOpenPath, "/home/ana/Vortrag.pptx"));
  // A root path has no last component, so the path itself is shown instead of an empty row.
  EXPECT_EQ(rows[1].text, "/");
  EXPECT_EQ(rows[2].text, "nicht-da.lumivo");
}

TEST(LumivoMenus, GalleriesGiveExactSizesOrdersAndNumbers) {
  const auto sizes = slide_size_rows();
  EXPECT_EQ(find_row(sizes, "Standard (4:3)").commands[0], Command::size(code::kSlideSize, {720, 540}));
  EXPECT_EQ(find_row(sizes, "A4 quer").commands[0], Command::size(code::kSlideSize, {842, 595}));
  const auto order = ribbon_transition_order();
  ASSERT_EQ(order.size(), 21u);
  // Position in the ribbon and transition number differ: position 4 shows "Teilen", which is
  // number 6, and position 6 shows "Bedecken", which is number 4.
  EXPECT_EQ(transition_label(order[4]), "Teilen");
  EXPECT_EQ(transition_label(order[5]), "Aufdecken");
  EXPECT_EQ(transition_label(order[6]), "Bedecken");
  EXPECT_EQ(transition_label(4), "Bedecken");
  EXPECT_EQ(transition_label(6), "Teilen");
  for (auto lang : {lumivo_app::kGerman, lumivo_app::kEnglish, lumivo_app::kTurkish, lumivo_app::kPolish}) {
    lumivo_app::set_ui_language(lang);
    // The decimal point stays in all four languages, also where a comma is usual.
    EXPECT_EQ(line_spacing_rows()[1].text, "1.15") << int(lang);
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
  EXPECT_FLOAT_EQ(line_spacing_factor(line_spacing_rows()[1].action), 1.15f);
  EXPECT_EQ(labels(chart_rows(false)).front(), "Säule");
  EXPECT_EQ(labels(chart_rows(true)).front(), "Säulen");
  // Labels are translation keys, so the part after '|' is still in them here; it goes when the
  // label is translated for display.
  EXPECT_EQ(labels(chart_rows(true)).back(), "Punkte|Diagramm");
  EXPECT_EQ(crop_preset(crop_shape_rows().back().action), "wedgeRoundRectCallout");
  EXPECT_EQ(find_row(arrange_rows(), "Auswahlbereich …").commands[0], Command::plain(code::kToggleSelectionPane));
}

// Entries such as "Nur Folie" change a ViewState directly through their action, whereas the
// appearance goes out as a command.
TEST(LumivoMenus, ViewMenuStatesAndDirectChanges) {
  ViewState s;
  s.sorter = true;
  auto rows = view_menu_rows(s);
  EXPECT_FALSE(find_row(rows, "Navigator").selected);
  EXPECT_FALSE(find_row(rows, "Nur Folie").selected);
  EXPECT_TRUE(find_row(rows, "Leuchttisch").selected);
  apply_view_action(find_row(rows, "Nur Folie").action, s);
  EXPECT_EQ(s, (ViewState{false, false, false, true, lumivo_edit::Appearance::System}));
  // Applied twice on purpose: an entry that toggled would undo on the second call what the first
  // one set.
  apply_view_action(find_row(rows, "Leuchttisch").action, s);
  apply_view_action(find_row(rows, "Leuchttisch").action, s);
  EXPECT_TRUE(s.sorter) << "a second click leaves the light table on";
  s.appearance = lumivo_edit::Appearance::Light;
  EXPECT_EQ(find_row(view_menu_rows(s), "Hell").commands[0], Command::choice(code::kAppearance, 1));
}

TEST(LumivoMenus, ZoomHundredIsAFixedFactorNotFit) {
  const auto rows = zoom_menu_rows();
  EXPECT_EQ(rows[0].commands[0], Command::plain(code::kZoomFit));
  const auto hundred = std::ranges::find_if(rows, [](const MenuRow& r) { return r.text == "100 %"; });
  ASSERT_NE(hundred, rows.end());
  // The row works through its action alone; a command here would make it act like the fit entry
  // above.
  EXPECT_TRUE(hundred->commands.empty());
  EXPECT_EQ(zoom_factor(hundred->action), 1.0f);
  // Without a zoom of its own the view reports the fit factor, 0.734 as 73. A set zoom wins over
  // it: 1.25 gives 125 although fit is 0.5. A negative one gives 0.
  EXPECT_EQ(zoom_percent(std::nullopt, 0.734f), 73);
  EXPECT_EQ(zoom_percent(1.25f, 0.5f), 125);
  EXPECT_EQ(zoom_percent(-1.0f, 0.5f), 0);

  test::UiWindow w;
  ASSERT_TRUE(w.app);
  std::optional<Command> slot;
  w.app->view_state.zoom.reset();
  // The menu's entry sets the factor at once.
  ViewState before = view_state_of(*w.app);
  // Writing back the state just read has to leave it equal, here with no zoom set.
  set_view_state(*w.app, before);
  EXPECT_EQ(view_state_of(*w.app), before);
}

// ---- in a window

struct MenuWindow : test::UiWindow {
  // Lays the window out first, so that find has controls with places to return.
  MenuWindow() { frames(2); }
  // Turns a point in slide units into window coordinates. With a deck 960 wide drawn 480 wide the
  // scale is 0.5, so {100, 40} lands 50 right of and 20 below the page's corner. One scale serves
  // both axes.
  gui::Vec2 at(gui::Vec2 p) {
    frames(1);
    auto page = find(gui::Role::Image, "Folie");
    EXPECT_TRUE(page && page->rect);
    // EXPECT does not stop, and ASSERT cannot be used in a function that returns a value, so the
    // missing page is caught again before it is dereferenced.
    if (!page || !page->rect) return {};
    const float scale = page->rect->width() / app->doc.deck.width;
    return page->rect->min + p * scale;
  }
  // Commands chosen in a menu wait in app->pending; the frames run here carry them out.
  void run_pending(int n = 4) { frames(n); }
  // Presses an entry of an open menu.
  bool choose(std::string_view name) {
    auto n = find(gui::Role::MenuItem, name);
    if (!n || !n->rect) return false;
    const gui::Vec2 c = n->rect->center();
    // Move, press and release each get a frame of their own, so the menu sees the hover before the
    // press and the press before the release.
    hb->push(gui::kRootViewport, gui::PointerMovedEvent{c});
    frames(1);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{c, gui::PointerButton::Primary, true});
    frames(1);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{c, gui::PointerButton::Primary, false});
    // One frame is enough to queue the entry's command and leaves it in app->pending, where tests
    // read it. Running more frames here would break those checks.
    frames(1);
    return true;
  }
  bool open_slide_menu(std::size_t slide) {
    frames(1);
    // The index counts from 0 and the name from 1: slide 2 of three is "Folie 3 von 3". The total
    // is part of the name, so it is read from the deck at each call.
    const std::string name = lumivo_app::translate_fill(
        "Folie {} von {}", {std::to_string(slide + 1), std::to_string(app->doc.deck.slides.size())});
    auto n = find(gui::Role::Button, name);
    if (!n || !n->rect) return false;
    hb->click(gui::kRootViewport, n->rect->center(), gui::PointerButton::Secondary);
    frames(3);
    return true;
  }
};

TEST(LumivoMenusWindow, ASecondaryClickOnAShapeOpensTheCanvasMenu) {
  MenuWindow w;
  auto& shapes = w.app->doc.deck.slides[0].shapes;
  shapes[0].text->set_text_keep_styles("Titel");
  w.hb->click(gui::kRootViewport, w.at({shapes[0].frame.x + shapes[0].frame.w / 2, shapes[0].frame.y + shapes[0].frame.h / 2}),
              gui::PointerButton::Secondary);
  w.frames(3);
  // The secondary click selects the shape as well, so the menu is the one for a single selected
  // shape.
  EXPECT_EQ(w.app->selection, lumivo_edit::ShapeSelection{shapes[0].id});
  auto group = w.find(gui::Role::MenuItem, "Gruppieren");
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->enabled) << "grouping needs two shapes";
  ASSERT_TRUE(w.choose("Löschen"));
  ASSERT_FALSE(w.app->pending.empty());
  EXPECT_EQ(w.app->pending.back().code, code::kDelete);
}

TEST(LumivoMenusWindow, DeletingAnotherSlideFromItsMenuDeletesThatSlide) {
  MenuWindow w;
  w.app->run_command(Command::optional_index(code::kNewSlide, std::nullopt));
  w.app->run_command(Command::optional_index(code::kNewSlide, std::nullopt));
  // Makes the first slide current, so that deleting the current slide instead of the clicked one
  // would show.
  w.app->run_command(Command::index(code::kGoToSlide, 0));
  w.frames(2);
  ASSERT_EQ(w.app->doc.deck.slides.size(), 3u);
  // Ids are kept because positions shift once a slide is gone.
  const std::uint64_t first = w.app->doc.deck.slides[0].id, third = w.app->doc.deck.slides[2].id;
  ASSERT_TRUE(w.open_slide_menu(2));
  ASSERT_TRUE(w.choose("Folie löschen"));
  w.run_pending();
  ASSERT_EQ(w.app->doc.deck.slides.size(), 2u);
  for (const auto& s : w.app->doc.deck.slides) EXPECT_NE(s.id, third);
  EXPECT_EQ(w.app->doc.deck.slides[0].id, first);
}

TEST(LumivoMenusWindow, DeletingTheOnlySlideDeletesNothing) {
  MenuWindow w;
  ASSERT_EQ(w.app->doc.deck.slides.size(), 1u);
  ASSERT_TRUE(w.open_slide_menu(0));
  // choose succeeds as soon as the entry has a place on screen, enabled or not, so the check below
  // holds either way: the deck keeps its last slide.
  ASSERT_TRUE(w.choose("Folie löschen"));
  w.run_pending();
  EXPECT_EQ(w.app->doc.deck.slides.size(), 1u);
}

TEST(LumivoMenusWindow, QuitWithoutARecordedWindowIsTheWindowsQuitCommand) {
  MenuWindow w;
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Lumivo"));
  w.frames(3);
  EXPECT_TRUE(w.find(gui::Role::MenuItem, "Über Lumivo"));
  EXPECT_TRUE(w.find(gui::Role::MenuItem, "Einstellungen …"));
  // Empties the queue, so that what is found afterwards comes from "Beenden".
  w.app->pending.clear();
  ASSERT_TRUE(w.choose("Beenden"));
  ASSERT_FALSE(w.app->pending.empty());
  EXPECT_EQ(w.app->pending.back().code, code::kQuit);
  // The other way to quit must not be taken too: either the quit command or a window request, not
  // both.
  EXPECT_TRUE(talvo_fenster::take_window_requests().empty());
}

TEST(LumivoMenusWindow, QuitWithARecordedWindowAsksEveryWindowToClose) {
  MenuWindow w;
  // Recording a window is what switches "Beenden" from the quit command to a request for the
  // windows.
  talvo_fenster::set_active_window(gui::kRootViewport);
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Lumivo"));
  w.frames(3);
  w.app->pending.clear();
  ASSERT_TRUE(w.choose("Beenden"));
  // Other commands may be waiting; just kQuit must be absent, as it would bypass the request.
  for (const auto& c : w.app->pending) EXPECT_NE(c.code, code::kQuit);
  const auto requests = talvo_fenster::take_window_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].is_quit());
  // A window with changes asks before it closes: nothing is lost.
  w.app->doc.dirty = true;
  // Stands in for the close that follows the request; the frames after it let the window open its
  // question.
  w.hb->push_close_request(gui::kRootViewport);
  w.frames(3);
  EXPECT_TRUE(w.app->dialog.has_value());
}

}  // namespace
}  // namespace lumivo_ui

namespace lumivo_ui {
namespace {

// Every label of these menus has its English, Turkish and Polish text.
TEST(LumivoMenus, EveryLabelIsTranslated) {
  std::vector<MenuRow> all;
  // Menus whose labels depend on an argument are listed once per variant. rows is a copy, as the
  // elements of an initializer list are const, and so its rows can be moved from.
  for (auto rows : {app_menu_rows(), canvas_menu_rows(0), canvas_menu_rows(2), slide_menu_rows(0, false),
                    slide_menu_rows(0, true), section_menu_rows(0), rotate_flip_rows(), backstage_rows(2, {}),
                    slide_size_rows(), chart_rows(false), chart_rows(true), arrange_rows(), crop_shape_rows(),
                    media_rows(), view_menu_rows({}), zoom_menu_rows()})
    for (auto& r : rows) all.push_back(std::move(r));
  // Numbers 0 to 20 are the 21 transitions; each label is wrapped in a row to pass through the
  // same check.
  for (std::uint8_t k = 0; k <= 20; ++k) {
    MenuRow r;
    r.label = transition_label(k);
    all.push_back(r);
  }
  for (const auto& r : all) {
    // Rows with an empty label show ready text and have no key to look up; "16:10" reads the same
    // in each language.
    if (r.separator || r.label.empty() || r.label == "Share…" || r.label == "16:10") continue;
    // Words that English writes the same way.
    const bool same_in_english = r.label == "Navigator" || r.label == "Zoom" || r.label == "Standard (4:3)";
    for (auto lang : {lumivo_app::kEnglish, lumivo_app::kTurkish, lumivo_app::kPolish})
      if (!(same_in_english && lang == lumivo_app::kEnglish)) {
        // A result equal to the German label counts as untranslated. A new label that is rightly
        // spelled the same in another language therefore needs an exception above.
        EXPECT_NE(tr(lang, r.label), r.label) << r.label << " " << int(lang);
      }
  }
}

}  // namespace
}  // namespace lumivo_ui
