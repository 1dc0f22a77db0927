/*
 * Drives the inspector in a headless window and checks the plain functions behind its rows without
 * one. The window tests set the app's state directly, draw frames so that the panel follows, find
 * a control by role and label, click or type, and then read the deck and the undo stack. Frames
 * have to run between a change and the next lookup, because controls are found only as they were
 * last drawn. Tests that count undo steps use the Inspector window, whose clock moves only when
 * told to, since steps also merge by time. The interface language outlives a test, so one that
 * changes it puts German back.
 */
#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/ui/inspector/controls.hpp"
#include "lumivo/ui/inspector/panel.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

// Calls format_pages on bare shapes, without a window: what the shape is, and for a geometric
// shape whether it has a text body, decides the key and the pages.
TEST(LumivoInspector, PagesPerSelectionKind) {
  lumivo_model::Shape rect;
  rect.kind = {lumivo_model::KindGeom{}};
  EXPECT_EQ(format_pages(rect).key, "line") << "a rectangle without text";
  EXPECT_EQ(format_pages(rect).pages, (std::vector<std::string_view>{"Stil", "Anordnen"}));
  // A text body without a word in it is enough: its presence counts, not its content, and adds the
  // third page.
  rect.text = lumivo_model::TextBody{};
  EXPECT_EQ(format_pages(rect).key, "shape");
  EXPECT_EQ(format_pages(rect).pages.size(), 3u);
  lumivo_model::Shape table;
  table.kind = {lumivo_model::Table{}};
  EXPECT_EQ(format_pages(table).pages.front(), "Tabelle");
  lumivo_model::Shape chart;
  chart.kind = {lumivo_model::Chart{}};
  EXPECT_EQ(format_pages(chart).pages, (std::vector<std::string_view>{"Diagramm", "Anordnen"}));
  lumivo_model::Shape picture;
  picture.kind = {lumivo_model::KindPicture{}};
  EXPECT_EQ(format_pages(picture).key, "pic");
}

// The right side belongs to one panel: with the assistant open the
// inspector is not drawn; the slide sorter hides the selection pane; an
// empty deck draws no inspector and does not fail.
TEST(LumivoInspector, ItGivesWayToTheAssistantAndTheSorterHidesTheSelectionPane) {
  test::UiWindow w;
  w.app->start_design.reset();
  w.frames(2);
  // Shows that the control can be found at all; without this, its absence further down would prove
  // nothing.
  ASSERT_TRUE(w.find(gui::Role::RadioButton, "Format")) << "the inspector shows";

  platform::TempFolder konto = std::move(*platform::make_temp_folder("lumivo-konto-"));
  ::setenv("TALVO_KONTO_DIR", konto.path().c_str(), 1);
  // The session starts while the variable points to the temporary folder. It is unset right
  // afterwards, so later tests do not inherit it.
  w.app->cloud = lumivo_cloud::start_talvo_session(*w.ctx, 1);
  ::unsetenv("TALVO_KONTO_DIR");
  auto backend = std::make_shared<talvo_konto_ui::AiBackend>();
  backend->available = [] { return std::expected<bool, std::string>(true); };
  backend->request = [](const nlohmann::json&) { return std::expected<nlohmann::json, std::string>(nlohmann::json::object()); };
  w.app->cloud.ai->set_backend(backend);
  // Set by hand, so that the panel does not depend on an availability check finishing within two
  // frames.
  w.app->cloud.ai->availability = talvo_konto_ui::AiPanel::kAvailable;
  w.app->cloud.ai->open = true;
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::RadioButton, "Format")) << "the assistant has the right side";
  // An empty session takes the assistant off the right side before the selection pane is tried
  // there.
  w.app->cloud = {};

  w.app->selection_pane_open = true;
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "Auswahl"));
  // selection_pane_open stays true, so the pane disappears because of the sorter view alone.
  w.app->sorter_view = true;
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::Label, "Auswahl")) << "the sorter shows no selection pane";
}

TEST(LumivoInspector, OpacityTextPerLanguage) {
  struct Case {
    lumivo_app::Language language;
    std::string_view text;
  } cases[] = {{lumivo_app::kTurkish, "%50"},
               {lumivo_app::kGerman, "50 %"},
               {lumivo_app::kEnglish, "50%"},
               {lumivo_app::kPolish, "50%"}};
  for (const auto& c : cases) {
    lumivo_app::set_ui_language(c.language);
    // The function takes a percentage, not a fraction: an opacity of 0.5 is passed as 50. The
    // place of the sign and the space before it depend on the language.
    EXPECT_EQ(inspector::percent_text(0.5 * 100), c.text);
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

// A click on the selected segment gives nothing; another tab is shown
// through the command that never closes the inspector.
TEST(LumivoInspector, TabsAndPagesAreChosenBySegments) {
  test::UiWindow w;
  ASSERT_EQ(w.app->prefs.inspector, lumivo_edit::InspectorTab::Format);
  EXPECT_FALSE(w.press(gui::Role::RadioButton, "Format")) << "the selected segment gives nothing";
  // press hands back the command that the click gave, so it can be compared; click, used further
  // down, is for going on with the result. Choice 2 is the Document tab.
  const auto got = w.press(gui::Role::RadioButton, "Dokument");
  EXPECT_TRUE(got && *got == lumivo_edit::Command::choice(code::kShowInspectorTab, 2));
  // Nothing selected: the slide page.
  EXPECT_TRUE(w.find(gui::Role::CheckBox, "Folie überspringen"));
  // A shape with text: "Stil", "Text", "Anordnen"; the chosen page stays
  // for the next shape of that kind.
  w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.front().id};
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Anordnen"));
  EXPECT_TRUE(w.find(gui::Role::Slider, "Breite"));
  // Another shape of the same kind: the page chosen for the first one must still be open, without
  // a click.
  w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.back().id};
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Slider, "Breite")) << "the page is remembered per kind";
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Text"));
  EXPECT_TRUE(w.find(gui::Role::Slider, "Zeilenabstand"));
}

TEST(LumivoInspector, TableStyleSwatchesQueueTheirNumber) {
  test::UiWindow w;
  lumivo_model::Shape shape;
  shape.id = w.app->doc.deck.new_id();
  shape.frame = {100, 300, 300, 120};
  lumivo_model::Table table;
  table.cols = {100, 100};
  // Two rows of height 40 with two empty cells each, to match the two entries in cols. The label
  // checked below counts both.
  table.rows.assign(2, lumivo_model::Row{40, std::vector<lumivo_model::Cell>(2)});
  shape.kind = {table};
  lumivo_edit::current_slide(*w.app).shapes.push_back(shape);
  w.app->selection = {shape.id};
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "2 Zeilen, 2 Spalten"));
  // Swatches are numbered from 0, and the number in the accessible name is the one the command
  // carries.
  for (int n : {0, 6, 7, 13}) {
    const auto got = w.press(gui::Role::Button, "table style " + std::to_string(n));
    EXPECT_TRUE(got && *got == lumivo_edit::Command::index(code::kTableStyle, std::uint64_t(n))) << n;
  }
}

}  // namespace
}  // namespace lumivo_ui

#include <chrono>

#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/slide_commands.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/inspector/pages.hpp"

namespace lumivo_ui {
namespace {

namespace lm = lumivo_model;
using namespace inspector;

TEST(LumivoInspectorRules, CropSizeAndSlideSize) {
  // Opposite sides keep a tenth of the picture together; the changed side
  // gives way.
  struct Crop {
    // Sides 0 and 2 lie opposite each other, as do 1 and 3. Together a pair may cut off at most
    // 0.9.
    std::array<float, 4> in;
    // The side just edited, which gives way: with side 0 at 0.5, a side 2 set to 0.6 falls to 0.9
    // - 0.5 = 0.4. The value 4 names no side, so that row shows only the limits of each single
    // side: 1.5 becomes 0.9 and -1 becomes 0.
    std::size_t changed;
    std::array<float, 4> out;
  } crops[] = {{{0.5f, 0, 0.6f, 0}, 2, {0.5f, 0, 0.4f, 0}},
               {{0.2f, 0.9f, 0.3f, 0.5f}, 1, {0.2f, 0.4f, 0.3f, 0.5f}},
               {{1.5f, -1, 0, 0}, 4, {0.9f, 0, 0, 0}}};  // each side within 0..90 %
  for (const auto& c : crops) {
    const auto got = limit_crop(c.in, c.changed);
    // Compared with a tolerance because 0.9 - 0.5 in floats need not equal 0.4f exactly.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.out[i], 1e-6) << c.changed << " side " << i;
  }

  // Width 300 with ratio 2 and the lock on gives height 150; without it
  // only the width changes.
  SizeEdit e{300, 100, true, false};
  EXPECT_EQ(locked_size(e, true, 2).h, 150);
  EXPECT_EQ(locked_size(e, false, 2).h, 100);
  // The two flags tell which side was edited, width first. Here it is the height, so the width
  // follows from the ratio: 80 * 2 = 160.
  SizeEdit h{200, 80, false, true};
  EXPECT_EQ(locked_size(h, true, 2).w, 160);

  struct Case {
    float w, h;
    std::string_view shown;
  } sizes[] = {{960, 540, "Breitbild (16:9)"}, {960.3f, 539.8f, "Breitbild (16:9)"}, {720, 720, "Quadrat"},
               {1000, 500, "1000 x 500 pt"}, {799.6f, 600.4f, "800 x 600 pt"}};
  // Sizes are rounded to whole points before they are named, so 960.3 x 539.8 still counts as 960
  // x 540. The ratio alone gives no name: 800 x 600 is 4:3 but is shown in numbers.
  for (const auto& c : sizes) EXPECT_EQ(slide_size_text(c.w, c.h), c.shown) << c.w << " x " << c.h;
}

TEST(LumivoInspectorRules, NumberingFillKindsAndCommentDays) {
  EXPECT_EQ(numbering_sample("romanLcPeriod"), "i. ii. iii.");
  // A scheme without a sample is shown by its own name.
  EXPECT_EQ(numbering_sample("arabicPlain"), "arabicPlain");

  const lm::Fill red = lm::Fill::solid(lm::Color::rgb(255, 0, 0));
  // The number picks the kind wanted: 1 a plain colour, 2 a gradient, 3 a picture.
  const auto gradient = fill_of_kind(red, 2);
  ASSERT_TRUE(gradient);
  const auto& g = std::get<lm::Gradient>(gradient->v);
  EXPECT_EQ(g.stops.front().second, lm::Color::rgb(255, 0, 0)) << "a colour fill gives the first stop";
  // The last stop comes from the theme, not from the fill that was converted.
  EXPECT_EQ(g.stops.back().second, lm::Color::theme(lm::Slot::Accent1, -0.4f));
  EXPECT_EQ(g.angle, 90);
  // The way back loses the red: although the gradient starts with it, the new colour fill takes
  // the theme's accent.
  EXPECT_EQ(fill_of_kind(*gradient, 1), lm::Fill::solid(lm::Color::theme(lm::Slot::Accent1)))
      << "the base colour comes only from a colour fill";
  // No fill can be made without the file, so the result is empty and the caller has to get one
  // first.
  EXPECT_FALSE(fill_of_kind(red, 3)) << "a picture asks for a file";

  EXPECT_EQ(comment_day("2026-03-01T10:00:00Z"), "2026-03-01");
  EXPECT_EQ(comment_day(""), "");
  // The day is the first ten bytes. Here nine plain characters are followed by a two-byte one, and
  // a cut after byte ten would split it, so the result is empty.
  EXPECT_EQ(comment_day("2026-03-0\xC3\xA4"), "") << "the tenth byte does not end a character";
}

// A window with a fake clock on the Format tab.
struct Inspector : test::UiWindow {
  // The app's time in these tests. It stands still unless wait() moves it, so a slow machine
  // cannot change which undo steps merge.
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
  explicit Inspector(gui::Vec2 size = {1600, 900}) : UiWindow(size) {
    // The lambda keeps the address of this object, so an Inspector must not be copied or moved
    // once it is built.
    app->clock = [this] { return now; };
    app->prefs.inspector = lumivo_edit::InspectorTab::Format;
    frames(2);
  }
  // Moves two clocks together: the app's, by which undo steps merge, and the window's own, by
  // which clicks close together count as a double click. The cast is needed because steady_clock
  // counts whole ticks and does not accept fractional seconds.
  void wait(double seconds) {
    now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    hb->advance(seconds);
  }
  std::size_t steps() const { return app->doc.undo_stack.size(); }
  // count is the total wanted, not the number to add; a deck that already has as many gets none.
  // The steps from making slides are dropped and the first slide is shown again, so a test counts
  // only its own steps.
  void add_slides(std::size_t count) {
    while (app->doc.deck.slides.size() < count) lumivo_edit::new_slide(*app, std::nullopt);
    app->doc.undo_stack.clear();
    app->current_slide = 0;
    frames(2);
  }
  // The control inside the inspector (the ribbon may have one of that name).
  std::optional<gui::AccessNode> in_panel(gui::Role role, std::string_view name) {
    auto panel = find(gui::Role::Panel, "inspector");
    if (!panel || !panel->rect) return std::nullopt;
    // Takes the first match whose left edge is at or right of the panel's left edge. Nodes without
    // a rectangle are skipped, so callers may use the rectangle of a result unchecked.
    for (const auto& n : access().nodes())
      if (n.role == role && n.name == name && n.rect && n.rect->min.x >= panel->rect->min.x) return n;
    return std::nullopt;
  }
  bool click_in_panel(gui::Role role, std::string_view name) {
    // Draws once more so that the position belongs to the current state; a control that moved
    // since would be missed by the click.
    frames(1);
    auto n = in_panel(role, name);
    if (!n) return false;
    hb->move_pointer(gui::kRootViewport, n->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, n->rect->center());
    frames(3);
    return true;
  }
  // A double click types into a field, its text selected.
  bool double_click_in_panel(gui::Role role, std::string_view name) {
    auto field = in_panel(role, name);
    if (!field || !field->rect) return false;
    const gui::Vec2 p = field->rect->center();
    hb->move_pointer(gui::kRootViewport, p);
    frames(1);
    // The number i goes out as the click count, 1 and then 2, with no wait between. Each press and
    // each release gets a frame of its own so that the field sees them one after the other.
    for (int i = 1; i <= 2; ++i) {
      hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, i, {}});
      frames(1);
      hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, i, {}});
      frames(1);
    }
    return true;
  }
  // Searches the whole window, not just the inspector, which also reaches the notes field. Nothing
  // is typed when the click finds no control.
  bool type_into(gui::Role role, std::string_view name, std::string text) {
    if (!click(role, name)) return false;
    hb->type_text(gui::kRootViewport, std::move(text));
    frames(2);
    return true;
  }
};

// A long drag of the size field: the size stops at its end and the whole
// gesture is one undo step, however many frames it changed.
TEST(LumivoInspector, ADragOfTheSizeFieldStopsAtItsEndAndIsOneStep) {
  Inspector w;
  w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.front().id};
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Text"));
  w.frames(2);  // past the frame of the click, whose layout leaves out a gap
  auto field = w.in_panel(gui::Role::Slider, "Schriftgrad");
  ASSERT_TRUE(field && field->rect);
  gui::Vec2 p = field->rect->center();
  w.hb->move_pointer(gui::kRootViewport, p);
  w.frames(1);
  // Pressed here and released only after the loop, so all moves in between belong to one gesture.
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, 1, {}});
  w.frames(1);
  // Thirty moves of 40 to the left, 1200 in all, go far beyond what the size needs to reach its
  // lower end. With 0.1 s after each, the drag lasts 3 s, longer than the 1.5 s in which typed
  // changes merge, and must still be one step.
  for (int i = 0; i < 30; ++i) {
    p.x -= 40;
    w.hb->move_pointer(gui::kRootViewport, p);
    w.frames(1);
    w.wait(0.1);
  }
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, 1, {}});
  w.frames(2);
  const auto& body = *lumivo_edit::current_slide(*w.app).shapes.front().text;
  EXPECT_EQ(body.paras[0].end.size, 1.0f);
  EXPECT_EQ(w.steps(), 1u) << "one gesture, one step";
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  // A single undo goes back over the whole drag, to the 54 from before it.
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).shapes.front().text->paras[0].end.size, 54.0f);
}

TEST(LumivoInspector, FiveHundredTypedIntoTheSizeStoresFourHundred) {
  Inspector w;
  w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.front().id};
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Text"));
  w.frames(2);
  // The double click turns the slider into a text field with its text selected, so the typed 500
  // replaces the old number instead of being added to it. Enter then stores it.
  ASSERT_TRUE(w.double_click_in_panel(gui::Role::Slider, "Schriftgrad"));
  w.hb->type_text(gui::kRootViewport, "500");
  w.frames(2);
  w.key(gui::Key::Enter);
  w.frames(2);
  // The typed value is limited to the upper end of the range, not refused; the drag test shows the
  // lower end, 1.
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).shapes.front().text->paras[0].end.size, 400.0f);
}

// Number texts follow the interface language: the fields write "54,0 pt"
// in German and read a typed "40,5" as 40.5; in English "54.0 pt".
TEST(LumivoInspector, NumbersAreWrittenAndReadInTheInterfaceLanguage) {
  // Collects labels with a point between two digits. The loop starts at 1 and stops before the
  // last character, so both neighbours exist; writing i + 1 < size also keeps an empty name from
  // wrapping around. The casts matter because isdigit must not get the negative values that bytes
  // of non-English letters can have.
  const auto decimal_points = [](const gui::AccessRecorder& access) {
    std::vector<std::string> found;
    for (const auto& n : access.nodes())
      for (std::size_t i = 1; i + 1 < n.name.size(); ++i)
        if (n.role == gui::Role::Label && n.name[i] == '.' && std::isdigit((unsigned char)n.name[i - 1]) &&
            std::isdigit((unsigned char)n.name[i + 1]))
          found.push_back(n.name);
    return found;
  };
  for (const lumivo_app::Language language : {lumivo_app::kGerman, lumivo_app::kEnglish}) {
    SCOPED_TRACE(int(language));
    Inspector w;
    // Changed after the window was built, so the next frames have to redraw it. From here on,
    // labels are looked up through tr.
    lumivo_app::set_ui_language(language);
    w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.front().id};
    w.frames(2);
    ASSERT_TRUE(w.click(gui::Role::RadioButton, tr("Text")));
    w.frames(2);
    const bool german = language == lumivo_app::kGerman;
    EXPECT_TRUE(w.find(gui::Role::Label, german ? "54,0 pt" : "54.0 pt"));
    // The English branch expects at least one hit, which also shows that the search can find a
    // decimal point.
    if (german) EXPECT_EQ(decimal_points(w.access()), std::vector<std::string>{}) << "no decimal point";
    else EXPECT_FALSE(decimal_points(w.access()).empty());

    ASSERT_TRUE(w.double_click_in_panel(gui::Role::Slider, tr("Schriftgrad")));
    w.hb->type_text(gui::kRootViewport, german ? "40,5" : "40.5");
    w.frames(2);
    w.key(gui::Key::Enter);
    w.frames(2);
    // Both spellings must be stored as the same number; only the text differs.
    EXPECT_EQ(lumivo_edit::current_slide(*w.app).shapes.front().text->paras[0].end.size, 40.5f);
    EXPECT_TRUE(w.find(gui::Role::Label, german ? "40,5 pt" : "40.5 pt"));
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoInspector, TypingAWordIsOneStepNotesOfTwoSlidesAreTwo) {
  Inspector w;
  w.add_slides(3);
  // Typing into the title: a click starts editing the empty placeholder.
  auto page = w.find(gui::Role::Image, "Folie");
  ASSERT_TRUE(page && page->rect);
  const auto& title = lumivo_edit::current_slide(*w.app).shapes.front();
  // Turns slide units into window units: a page drawn 480 wide for a deck of width 960 gives 0.5.
  // The click goes to the middle of the title's frame, scaled and then moved by the page's corner.
  const float scale = page->rect->width() / w.app->doc.deck.width;
  w.hb->click(gui::kRootViewport, page->rect->min + gui::Vec2{title.frame.x + title.frame.w / 2,
                                                               title.frame.y + title.frame.h / 2} * scale);
  w.frames(2);
  ASSERT_TRUE(w.app->text_edit);
  // The letters come 0.4 s apart, so the whole word stays inside the 1.5 s window and shares one
  // step.
  for (std::string ch : {"a", "b", "c"}) {
    w.hb->type_text(gui::kRootViewport, ch);
    w.frames(1);
    w.wait(0.4);
  }
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).shapes.front().text->plain_text(), "abc");
  EXPECT_EQ(w.steps(), 1u) << "abc within 1.5 s";
  // Leaves the title, so that the notes field can take the keys next.
  w.key(gui::Key::Escape);
  w.frames(2);

  // Notes of slide 2 and, at once, of slide 3: two steps; an emoji stays.
  w.app->prefs.notes = true;
  w.app->doc.undo_stack.clear();
  for (std::size_t slide : {1u, 2u}) {
    w.app->current_slide = slide;
    w.frames(2);
    ASSERT_TRUE(w.type_into(gui::Role::TextInput, "Notizen", "Notiz 😀")) << slide;
    // Only 0.3 s lie between the two notes, short enough to merge. They stay two steps because
    // they belong to different slides.
    w.wait(0.3);
  }
  EXPECT_EQ(w.app->doc.deck.slides[1].notes, "Notiz 😀");
  EXPECT_EQ(w.app->doc.deck.slides[2].notes, "Notiz 😀");
  EXPECT_EQ(w.steps(), 2u);
}

TEST(LumivoInspector, BackgroundForAllSlidesUndoesInOneStep) {
  Inspector w;
  w.add_slides(4);
  lumivo_edit::set_slide_background(*w.app, 0, lm::Fill::solid(lm::Color::rgb(10, 120, 200)));
  w.frames(2);
  ASSERT_TRUE(w.find(gui::Role::Button, "Wie im Layout")) << "the slide has its own background";
  // Setting the background may have left steps of its own, so the button is measured against this
  // count.
  const std::size_t steps = w.steps();
  ASSERT_TRUE(w.click(gui::Role::Button, "Für alle Folien"));
  for (const auto& slide : w.app->doc.deck.slides) EXPECT_TRUE(slide.background);
  EXPECT_EQ(w.steps(), steps + 1);
  ASSERT_TRUE(lumivo_edit::undo(*w.app));
  // Undo takes back only the spreading: the last slide loses the background, while the first keeps
  // the one set before the button was pressed.
  EXPECT_FALSE(w.app->doc.deck.slides[3].background);
  EXPECT_TRUE(w.app->doc.deck.slides[0].background);
  ASSERT_TRUE(w.click(gui::Role::Button, "Wie im Layout"));
  w.frames(1);
  EXPECT_FALSE(w.app->doc.deck.slides[0].background);
  EXPECT_FALSE(w.find(gui::Role::Button, "Wie im Layout")) << "the row goes with the own background";
}

TEST(LumivoInspector, TransitionEditorKindsOrientationAndAllSlides) {
  Inspector w;
  w.add_slides(3);
  w.app->prefs.inspector = lumivo_edit::InspectorTab::Animate;
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::Slider, "Dauer")) << "no transition: only the grid";
  ASSERT_TRUE(w.click(gui::Role::Button, "Jalousie"));
  // Refers to the slide itself and is no copy, so each check below reads what the click just above
  // it stored.
  const auto& t = lumivo_edit::current_slide(*w.app).transition;
  EXPECT_EQ(t.kind, lm::TransitionKind::Blinds);
  ASSERT_TRUE(w.click(gui::Role::Button, "Vertikal"));
  // The editor offers two orientations, but the slide stores directions: vertical as Up,
  // horizontal as Left.
  EXPECT_EQ(t.dir, lm::Dir::Up);
  ASSERT_TRUE(w.click(gui::Role::Button, "Horizontal"));
  EXPECT_EQ(t.dir, lm::Dir::Left);
  ASSERT_TRUE(w.click(gui::Role::CheckBox, "Automatisch nach"));
  // Ticking the box stores a time at once, 5 seconds, with nothing typed.
  EXPECT_EQ(t.after, 5.0f);
  const std::size_t steps = w.steps();
  ASSERT_TRUE(w.click(gui::Role::Button, "Für alle Folien"));
  // Compares whole transitions, so the orientation and the automatic time must be copied along
  // with the kind.
  for (const auto& slide : w.app->doc.deck.slides) EXPECT_EQ(slide.transition, t);
  EXPECT_EQ(w.steps(), steps + 1);
}

TEST(LumivoInspector, AnimationEffectsAndOrder) {
  Inspector w;
  w.app->prefs.inspector = lumivo_edit::InspectorTab::Animate;
  const auto& shapes = lumivo_edit::current_slide(*w.app).shapes;
  ASSERT_GE(shapes.size(), 2u);
  // Selected in reverse on purpose: the new entries must follow the order of selection, not the
  // order of shapes on the slide.
  w.app->selection = {shapes[1].id, shapes[0].id};
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::Button, "Verblassen"));
  const auto& anims = lumivo_edit::current_slide(*w.app).anims;
  ASSERT_EQ(anims.size(), 2u);
  EXPECT_EQ(anims[0].shape, shapes[1].id);
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::ComboBox, "Bei Klick")) << "the start row of the first entry";
  EXPECT_FALSE(w.find(gui::Role::ComboBox, "Von unten")) << "a fade has no direction";
  // "Später" on the first row moves it down.
  const auto first = anims[0];
  auto later = w.find(gui::Role::Button, tr("Später|Reihenfolge"));
  ASSERT_TRUE(later && later->rect);
  w.hb->click(gui::kRootViewport, later->rect->center());
  w.frames(2);
  // first is a copy taken before the click, so it still describes the entry that stood on top and
  // can be found again in second place.
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).anims[1], first);
}

TEST(LumivoInspector, ChartTitleAndDocumentReplies) {
  Inspector w({1600, 1300});  // the comment below the designs in view
  lm::Shape shape;
  shape.id = w.app->doc.deck.new_id();
  shape.frame = {100, 100, 300, 200};
  lm::Chart chart;
  chart.kind = lm::ChartKind::Pie;
  shape.kind = {chart};
  lumivo_edit::current_slide(*w.app).shapes.push_back(shape);
  w.app->selection = {shape.id};
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::CheckBox, "Gestapelt")) << "a pie has no stacking";
  ASSERT_TRUE(w.click(gui::Role::CheckBox, "Titel"));
  // The new shape was added last, so back() is the chart. Ticking the box gave it a default title,
  // since none was set.
  const auto* stored = std::get_if<lm::Chart>(&lumivo_edit::current_slide(*w.app).shapes.back().kind.v);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->title, "Diagrammtitel");

  lumivo_edit::current_slide(*w.app).comments.push_back({"Ana", "Bitte prüfen", 0, 0, "2026-03-01T10:00:00Z", {}, false});
  // Clears the chart's selection before the Document tab is tried, where the comments of the
  // current slide are listed.
  w.app->selection.clear();
  w.app->prefs.inspector = lumivo_edit::InspectorTab::Document;
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "2026-03-01"));
  ASSERT_TRUE(w.click(gui::Role::Button, "Antworten"));
  w.frames(1);
  // The reply is there right after the click, before any text is typed into it.
  const auto& replies = lumivo_edit::current_slide(*w.app).comments[0].replies;
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].author, "Ich");
}

// Three shapes: "Links" puts them at the leftmost edge, distribution is one
// step; with one shape the size, position and name rows show instead.
// The shadow shown for a group is the first one among its members, depth
// first: a second member's shadow ticks "Schattenwurf" and shows its values.
TEST(LumivoInspector, AGroupShowsTheFirstShadowAmongItsMembers) {
  Inspector w;
  auto& slide = lumivo_edit::current_slide(*w.app);
  slide.shapes.clear();
  // Each call makes a shape with a new id, so the members of a group never share one.
  const auto member = [&](float x, std::optional<lm::Shadow> shadow) {
    lm::Shape s;
    s.id = w.app->doc.deck.new_id();
    s.frame = {x, 40, 80, 40};
    s.kind.v = lm::KindGeom{};
    s.shadow = shadow;
    return s;
  };
  lm::Shadow soft;
  soft.blur = 12;
  lm::Shape group;
  group.id = w.app->doc.deck.new_id();
  group.frame = {40, 40, 300, 40};
  // The first member has no shadow, so the search has to go on to the second one.
  group.kind.v = lm::KindGroup{{member(40, std::nullopt), member(200, soft)}};
  slide.shapes.push_back(group);
  w.app->selection = {group.id};
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Stil"));
  // The box is drawn with or without a shadow, so it proves little alone; the softness slider
  // tells the two cases apart.
  EXPECT_TRUE(w.in_panel(gui::Role::CheckBox, "Schattenwurf"));
  EXPECT_TRUE(w.in_panel(gui::Role::Slider, "Weichheit")) << "the second member's shadow is shown";

  // Only the kind is replaced. The group keeps its id, so it stays selected and the panel shows it
  // with its new members.
  lumivo_edit::current_slide(*w.app).shapes.front().kind = lm::Kind{lm::KindGroup{{member(40, std::nullopt)}}};
  w.frames(2);
  EXPECT_TRUE(w.in_panel(gui::Role::CheckBox, "Schattenwurf"));
  EXPECT_FALSE(w.in_panel(gui::Role::Slider, "Weichheit")) << "no member has a shadow";
}

TEST(LumivoInspector, ArrangeAlignsAndDistributesAMultiSelection) {
  Inspector w;
  auto& slide = lumivo_edit::current_slide(*w.app);
  slide.shapes.clear();
  const lm::Rect frames[] = {{50, 10, 100, 40}, {120, 80, 40, 40}, {300, 160, 60, 40}};
  for (const auto& r : frames) {
    lm::Shape s;
    s.id = w.app->doc.deck.new_id();
    s.frame = r;
    s.kind.v = lm::KindGeom{};
    slide.shapes.push_back(s);
    w.app->selection.push_back(s.id);
  }
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Anordnen"));
  EXPECT_FALSE(w.find(gui::Role::Slider, "Breite")) << "no size for several shapes";
  ASSERT_TRUE(w.click_in_panel(gui::Role::Button, "Links"));
  // The leftmost of the edges 50, 120 and 300 wins, and the shape already there stays in place.
  for (const auto& s : lumivo_edit::current_slide(*w.app).shapes) EXPECT_EQ(s.frame.x, 50);
  const std::size_t steps = w.steps();
  ASSERT_TRUE(w.click_in_panel(gui::Role::Button, "Senkrecht verteilen"));
  EXPECT_EQ(w.steps(), steps + 1);
  // The outer shapes set the span, from 10 to 200. The middle one starts one gap below the first:
  // 10 + 40 + 35 = 85.
  EXPECT_FLOAT_EQ(lumivo_edit::current_slide(*w.app).shapes[1].frame.y, 85) << "gap (190 - 120) / 2 = 35";

  // Keeps only the first shape selected, which brings back the rows that need a single shape.
  w.app->selection.resize(1);
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Slider, "Breite"));
  EXPECT_TRUE(w.find(gui::Role::CheckBox, "Seitenverhältnis beibehalten"));
  EXPECT_TRUE(w.find(gui::Role::TextInput, "Alternativtext"));
}

}  // namespace
}  // namespace lumivo_ui
