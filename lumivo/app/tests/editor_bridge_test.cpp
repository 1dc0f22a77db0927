// The canvas and the show in a real (headless) Lumivo window: typing into a
// placeholder, a drag as one undo step, F5 and the presenter window.

#include <gtest/gtest.h>

#include "lumivo/app/tests/harness.hpp"
#include "shared/platform/zip.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
using test::Window;

// A window that has already drawn two frames, so the slide is laid out before a test points at it.
struct EditingWindow : Window {
  EditingWindow() : Window({}, std::nullopt, false) { frames(2); }

  // A slide point on the screen.
  gui::Vec2 at(gui::Vec2 p) {
    // A frame is drawn first, so that the page's rectangle fits the current state. A point is
    // scaled by drawn width over deck width and added to the page's corner: a deck 960 wide drawn
    // at 480 has scale 0.5, and (100, 40) lies 50 right of and 20 below the corner. One scale
    // serves both axes.
    frames(1);
    auto page = find(gui::Role::Image, "Folie");
    EXPECT_TRUE(page && page->rect);
    // Without a page the expectation has already failed; returning the origin keeps the test from
    // reading an empty value.
    if (!page || !page->rect) return {};
    const float scale = page->rect->width() / app->doc.deck.width;
    return page->rect->min + p * scale;
  }
  gui::Vec2 centre_of(const lumivo_model::Shape& s) { return at({s.frame.x + s.frame.w / 2, s.frame.y + s.frame.h / 2}); }
  void type(std::string text) { hb->type_text(gui::kRootViewport, std::move(text)); }
};

TEST(LumivoCanvas, AClickIntoAnEmptyPlaceholderTypesAndUndoTakesTheWordBack) {
  EditingWindow w;
  // A copy of the shape as it was before typing, used for its position only. The checks below read
  // the text from the deck again.
  const auto title = w.app->doc.deck.slides[0].shapes[0];
  ASSERT_TRUE(title.placeholder);
  w.hb->click(gui::kRootViewport, w.centre_of(title));
  w.frames(1);
  ASSERT_TRUE(w.app->text_edit) << "an empty title starts editing at the click";
  w.type("Quartal");
  w.frames(1);
  w.type("sbericht");
  w.frames(1);
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].text->plain_text(), "Quartalsbericht");
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u) << "typed within 1.5 s: one step";
  EXPECT_TRUE(w.app->doc.dirty);
  // Escape leaves text editing first, so the undo after it acts on the document and takes back the
  // whole word at once.
  w.key(gui::Key::Escape);
  w.frames(1);
  EXPECT_FALSE(w.app->text_edit);
  w.key(gui::Key::Z, gui::Modifiers::from_keys(false, true, false));
  w.frames(1);
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].text->plain_text(), "");
}

// A word typed in the English interface is saved in the system's English:
// American on an American system, British where the system names no
// English region.
TEST(LumivoCanvas, TypedTextIsSavedInTheSystemsEnglish) {
  struct Case {
    const char* lang;
    const char* tag;
  };
  for (const Case c : {Case{"en_US.UTF-8", "en-US"}, Case{"en_GB.UTF-8", "en-GB"}, Case{"C.UTF-8", "en-GB"},
                       Case{"de_AT.UTF-8", "en-GB"}}) {
    SCOPED_TRACE(c.lang);
    // LANGUAGE, LC_ALL and LC_MESSAGES would take precedence over LANG, so they are cleared and
    // the row's value decides. This happens before the window is made.
    const talvo_konto::test::ScopedEnv language("LANGUAGE", std::nullopt), all("LC_ALL", std::nullopt),
        messages("LC_MESSAGES", std::nullopt), lang("LANG", c.lang);
    EditingWindow w;
    set_ui_language(kEnglish);
    const auto title = w.app->doc.deck.slides[0].shapes[0];
    w.hb->click(gui::kRootViewport, w.centre_of(title));
    w.frames(1);
    ASSERT_TRUE(w.app->text_edit);
    w.type("Color");
    w.frames(1);
    w.key(gui::Key::Escape);
    w.frames(1);
    auto bytes = w.app->pptx_bytes(w.app->doc.deck);
    // The bytes are already written in the English interface; German comes back before the checks
    // that could leave the test.
    set_ui_language(kGerman);
    ASSERT_TRUE(bytes);
    auto zip = platform::zip::Reader::open_memory(*bytes);
    ASSERT_TRUE(zip);
    auto slide = zip->read(std::string_view("ppt/slides/slide1.xml"));
    ASSERT_TRUE(slide);
    const std::string xml(slide->begin(), slide->end());
    const std::size_t word = xml.find("<a:t>Color</a:t>");
    ASSERT_NE(word, std::string::npos) << xml;
    // In a run the properties stand before the text, so the nearest `<a:rPr` searched backwards
    // from the word belongs to it. The piece up to the next `>` holds its attributes, among them
    // `lang`.
    const std::size_t run = xml.rfind("<a:rPr", word);
    ASSERT_NE(run, std::string::npos);
    const std::string props = xml.substr(run, xml.find('>', run) - run);
    EXPECT_NE(props.find(std::string("lang=\"") + c.tag + "\""), std::string::npos) << props;
  }
}

TEST(LumivoCanvas, ADragIsOneUndoStepAndArrowsNudge) {
  EditingWindow w;
  auto& shapes = w.app->doc.deck.slides[0].shapes;
  // An empty title would start text editing at the press instead of a drag. The text is set
  // directly on the shape and leaves no undo step, which the count of one below relies on.
  shapes[0].text->set_text_keep_styles("Titel");
  const lumivo_model::Rect before = shapes[0].frame;
  const gui::Vec2 from = w.centre_of(shapes[0]);
  w.hb->push(gui::kRootViewport, gui::PointerMovedEvent{from});
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{from, gui::PointerButton::Primary, true});
  w.frames(1);
  // Six frames move the pointer by (12, 4) each, to (72, 24) in the end, where the button is
  // released. The shape follows in several steps, yet the whole drag must be a single undo step.
  for (int i = 1; i <= 6; ++i) {
    w.hb->push(gui::kRootViewport, gui::PointerMovedEvent{from + gui::Vec2{12.0f * i, 4.0f * i}});
    w.frames(1);
  }
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{from + gui::Vec2{72, 24}, gui::PointerButton::Primary, false});
  w.frames(1);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  // The 72 is measured on the screen and becomes slide units through the page's scale, so only a
  // lower bound is checked.
  EXPECT_GT(shapes[0].frame.x, before.x + 20);
  EXPECT_EQ(w.app->selection, lumivo_edit::ShapeSelection{shapes[0].id});

  const float x = shapes[0].frame.x;
  // With this modifier held, one press of the arrow moves the shape by 10 slide units, as an undo
  // step of its own.
  w.key(gui::Key::ArrowRight, gui::Modifiers::from_keys(false, false, true));
  w.frames(1);
  EXPECT_EQ(shapes[0].frame.x, x + 10);
  w.key(gui::Key::Z, gui::Modifiers::from_keys(false, true, false));
  w.frames(1);
  w.key(gui::Key::Z, gui::Modifiers::from_keys(false, true, false));
  w.frames(1);
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].frame, before) << "two undo steps: the nudge and the drag";
}

TEST(LumivoShow, F5RunsTheShowFullScreenWithThePresenterWindow) {
  EditingWindow w;
  w.app->prefs.presenter_view = true;
  w.app->doc.deck.slides[0].notes = "Begrüßung";
  w.key(gui::Key::F5);
  w.frames(2);
  ASSERT_TRUE(w.app->show) << "F5 starts the show";
  bool full = false;
  // The backend's list holds the window commands in the order they were applied, so the last
  // full-screen command decides. With none in the list, `full` stays false.
  for (const auto& [id, c] : w.hb->applied())
    if (const auto* f = std::get_if<gui::cmd::Fullscreen>(&c)) full = f->fullscreen;
  EXPECT_TRUE(full);
  const gui::ViewportId presenter = gui::Id::from_text("presenter");
  const auto ids = w.ctx->viewport_ids();
  ASSERT_NE(std::find(ids.begin(), ids.end(), presenter), ids.end()) << "the presenter window is open";
  EXPECT_EQ(w.ctx->viewport_info(presenter)->title, "Moderatoransicht");

  w.key(gui::Key::Space);
  w.frames(1);
  EXPECT_TRUE(w.app->show->ended) << "one slide: forward shows the end screen";
  // The close request changes only the preference; the show runs on until the Escape below ends
  // it.
  w.hb->push_close_request(presenter);
  w.frames(2);
  EXPECT_FALSE(w.app->prefs.presenter_view) << "closing the presenter window turns the setting off";
  w.key(gui::Key::Escape);
  w.frames(2);
  EXPECT_FALSE(w.app->show);
  // The list is read again from its beginning, and now the command to leave full screen must be
  // the last one.
  for (const auto& [id, c] : w.hb->applied())
    if (const auto* f = std::get_if<gui::cmd::Fullscreen>(&c)) full = f->fullscreen;
  EXPECT_FALSE(full) << "the window leaves full screen";
}

TEST(LumivoShow, TheReadingViewStaysInTheWindowAndARehearsalKeepsTimes) {
  EditingWindow w;
  // The presenter view is switched on, so that its window stays away because of the windowed show
  // and not because of the setting.
  w.app->prefs.presenter_view = true;
  w.app->run_command(Command::plain(code::kReadingView));
  w.frames(1);
  ASSERT_TRUE(w.app->show);
  EXPECT_TRUE(w.app->show->windowed);
  const auto ids = w.ctx->viewport_ids();
  EXPECT_EQ(std::find(ids.begin(), ids.end(), gui::Id::from_text("presenter")), ids.end())
      << "a windowed show never opens the presenter window";
  w.key(gui::Key::Escape);
  w.frames(1);
  EXPECT_FALSE(w.app->show);

  w.app->run_command(Command::plain(code::kRehearse));
  // The show exists as soon as the command returns, before any frame. It carries `timings` because
  // it is a rehearsal.
  ASSERT_TRUE(w.app->show && w.app->show->timings);
  // The clock moves on 3 s and a frame is drawn while the slide is up. Escape then ends the show
  // and leaves the result on the app.
  w.hb->advance(3);
  w.frames(1);
  w.key(gui::Key::Escape);
  w.frames(1);
  ASSERT_TRUE(w.app->rehearsal_result);
  ASSERT_EQ(w.app->rehearsal_result->size(), 1u);
  // An entry names its slide by id, not by its position in the deck.
  EXPECT_EQ(w.app->rehearsal_result->front().first, w.app->doc.deck.slides[0].id);
}

}  // namespace
}  // namespace lumivo_app
