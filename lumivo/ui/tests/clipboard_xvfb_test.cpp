// The real program on its own X server (Xvfb): slides copied and pasted in
// the navigator with Ctrl+C and Ctrl+V and with the thumbnail's menu, and a
// picture another program put on the clipboard pasted with Ctrl+V; the saved
// file holds the slides and the pictures. Where the thumbnails are comes
// from the same window laid out headless at the same size. Screenshots stay
// under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/app/i18n.hpp"
#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/fonts.hpp"
#include "lumivo/pdf/export.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
namespace lm = lumivo_model;

// The headless twin and the real program both get this size. Positions read from the twin are
// valid in the program only while the two agree.
constexpr gui::Vec2 kWindow{1360, 860};

// The fixture for all tests here, which names xclip as the tool they use to fill the clipboard. A
// test that needs other slides writes its own deck over deck_file() before it starts the program.
class LumivoClipboardXvfb : public test::ProgramOnXvfb {
 public:
  LumivoClipboardXvfb() : ProgramOnXvfb("clipboard", kWindow, {"xclip"}) {}
  // Title, table, chart and picture slides.
  std::optional<lm::Deck> sample() const override { return test::objects_deck(true); }
};

// Looks at the slide's direct shapes only.
std::size_t pictures_on(const lm::Slide& slide) {
  return std::size_t(std::ranges::count_if(
      slide.shapes, [](const lm::Shape& s) { return std::holds_alternative<lm::KindPicture>(s.kind.v); }));
}

// The deck grows from four slides to six: one copy pasted with the keys, one through the menu. The
// picture from the other program adds a shape to a slide and no slide. Everything is saved once at
// the end, so the saved file is checked for all three pastes together.
TEST_F(LumivoClipboardXvfb, SlidesThroughTheNavigatorAndAPictureFromAnotherProgram) {
  const std::string run = "zwischenablage";
  lumivo_edit::Prefs prefs = test::look_prefs("de", false);
  // The ribbon takes up room above the slide, so the twin must be laid out with the same
  // preferences the program runs with.
  prefs.ribbon = true;
  const std::string settings = write_prefs(run, prefs);
  // The twin never shows on the X server; it is asked where its buttons are, and the real program
  // is then clicked at those places.
  test::UiWindow twin(kWindow, {deck_file()}, settings);
  twin.frames(4);
  // The total in the label is fixed at 4, so this lookup works only before a slide is pasted.
  const auto thumb = [&](int n) {
    auto node = twin.find(gui::Role::Button, lumivo_app::translate_fill("Folie {} von {}", {std::to_string(n), "4"}));
    EXPECT_TRUE(node && node->rect) << "no thumbnail " << n;
    // The expectation above does not leave the lambda, so a missing thumbnail still needs a value
    // to return.
    return node && node->rect ? node->rect->center() : gui::Vec2{};
  };
  // All three places are read before the first paste. The first two thumbnails stay where they
  // are, since both copies are inserted behind them.
  const gui::Vec2 first = thumb(1), second = thumb(2), fourth = thumb(4);

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  const auto at = origin(window);
  ASSERT_TRUE(at);
  // The twin counts from the window's corner and the mouse tool from the screen's, so the window's
  // origin is added.
  const auto screen = [&](gui::Vec2 p) { return gui::Vec2{at->x + p.x, at->y + p.y}; };
  const fs::path opened = settled_after({});

  // Ctrl+C and Ctrl+V over the picture slide's thumbnail: its copy follows it.
  const fs::path chosen = settled_after_retrying([&](int) { click_at(screen(fourth)); }, opened);
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+c"}));
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"}));
  keep(settled_after(chosen), "zwischenablage-folie-eingefuegt.png");

  // The thumbnail menu: copy the first slide, paste it after the second.
  const auto menu_entry = [&](gui::Vec2 on, std::string_view label) {
    // The same menu is opened in the twin, because the place of an entry is known only once the
    // menu has been laid out there. The program then gets the right click at the same point.
    twin.hb->move_pointer(gui::kRootViewport, on);
    twin.frames(1);
    twin.hb->click(gui::kRootViewport, on, gui::PointerButton::Secondary);
    twin.frames(3);
    // Taken before the right click, so the opened menu counts as the change that is waited for.
    const fs::path before = grab();
    click_at(screen(on), 3);
    const fs::path menu = settled_after(before);
    auto entry = twin.find(gui::Role::MenuItem, lumivo_app::translate(label));
    // A failed assertion leaves only this lambda; the test itself runs on to its later checks.
    ASSERT_TRUE(entry && entry->rect) << "no entry " << label;
    // The entry is chosen in the twin too, so its menu is closed again before the next call looks
    // for an entry.
    twin.hb->move_pointer(gui::kRootViewport, entry->rect->center());
    twin.frames(1);
    twin.hb->click(gui::kRootViewport, entry->rect->center());
    twin.frames(3);
    click_at(screen(entry->rect->center()));
    settled_after(menu);
  };
  menu_entry(first, "Kopieren");
  // Pasting on the second thumbnail puts the copy at index 2, which also becomes the current slide
  // that the picture is pasted onto later.
  menu_entry(second, "Einsetzen");

  // Another program's text, then its picture: Ctrl+V over the slide takes
  // the picture, as the ribbon's Paste does.
  platform::picture::Image image{120, 80, {}};
  // One colour for all 120 x 80 pixels, four bytes each: 9600 pixels make 38400 bytes, the size
  // the encoder needs for these dimensions.
  for (std::uint32_t i = 0; i < image.width * image.height; ++i) image.rgba.insert(image.rgba.end(), {250, 20, 200, 255});
  const fs::path png = dir.path() / "magenta.png";
  {
    const auto bytes = platform::picture::encode_png(image);
    ASSERT_TRUE(bytes);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before xclip reads it.
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
  }
  // The order matters: the picture must replace the text as the clipboard's content, so that a
  // program still holding the older text would be caught by the check for "Alter Text" below.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{"sh", "-c", "printf 'Alter Text' | xclip -selection clipboard"},
        std::vector<std::string>{"xclip", "-selection", "clipboard", "-t", "image/png", "-i", png.string()}}) {
    const pid_t clip = gui::testing::spawn(argv, env(run));
    ASSERT_GT(clip, 0);
    // xclip leaves a background process to serve the selection, so the started process ends at
    // once while its content stays available.
    ASSERT_EQ(gui::testing::wait_for(clip, 20), 0);
  }
  // Grabbed before the pointer moves and the paste, so it is the state the pasted slide is
  // compared with.
  const fs::path before_picture = grab();
  ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at->x + kWindow.x / 2)),
                    std::to_string(int(at->y + kWindow.y / 2))}));
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"}));
  keep(settled_after(before_picture), "zwischenablage-bild-eingefuegt.png");

  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+s"}));
  std::optional<lm::Deck> saved;
  const auto deadline = gui::testing::deadline_in(60);
  // The program saves in its own time, so the file is read again every 300 ms. A file that does
  // not load yet, or still holds the four old slides, is passed over; more than four slides can
  // only come from the new save.
  while (std::chrono::steady_clock::now() < deadline && !saved) {
    const std::string bytes = test::read_bytes(deck_file());
    auto loaded = lm::load_native(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (loaded && loaded->slides.size() > 4) saved = std::move(*loaded);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Stopped before the assertion, so the program also ends when no save arrived in time.
  stop_program();
  ASSERT_TRUE(saved) << "the file was saved with the pasted slides";
  const auto& slides = saved->slides;
  ASSERT_EQ(slides.size(), 6u) << "the picture slide after itself and the title slide after the second";
  EXPECT_EQ(slides[2].title_text(), "Quartalsbericht") << "the first slide's copy after the second";
  // A copy needs an ID of its own, or the two slides could not be told apart.
  EXPECT_NE(slides[2].id, slides[0].id);
  EXPECT_EQ(pictures_on(slides[4]), 1u) << "the copy of the picture slide after it";
  EXPECT_NE(slides[4].id, slides[3].id);
  // The copied title slide brings no picture itself, so the one counted here is the pasted one.
  EXPECT_EQ(pictures_on(slides[2]), 1u) << "Ctrl+V put the other program's picture on the current slide";
  for (const auto& slide : slides)
    for (const auto& shape : slide.shapes)
      EXPECT_FALSE(shape.text && shape.text->plain_text() == "Alter Text") << "the old text was pasted";
  // The copied picture slide adds no media of its own: it shares the entry of its original, and
  // only the magenta picture makes a second one.
  EXPECT_EQ(saved->media.size(), 2u) << "the slide's picture and the pasted one";
}

// A "Titel und Inhalt" slide copied in the navigator of a program with a
// dark deck and pasted with Ctrl+V into a light deck in another program:
// it shows as the light deck's own "Titel und Inhalt" slide with the same
// text does (its title dark on the light background), and is saved with
// that layout.
TEST_F(LumivoClipboardXvfb, ASlideFromADarkDeckShowsAsTheLightDecksOwn) {
  // Appends a slide with a title and a text to either deck. The layout is looked up by name and
  // used at once, so both decks must have a layout called "Titel und Inhalt" whose first two
  // shapes carry text.
  const auto content_slide = [](lm::Deck& d) {
    const auto layout = std::ranges::find(d.layouts, std::string("Titel und Inhalt"), &lm::Layout::name);
    d.insert_slide(layout->id, d.slides.size());
    d.slides.back().shapes.at(0).text->set_text_keep_styles("Umsatz 2024");
    d.slides.back().shapes.at(1).text->set_text_keep_styles("Plan");
  };
  lm::Deck dark = lm::new_deck("Nacht", "Ana", "2024-03-01T09:00:00Z");
  content_slide(dark);
  // Without its opening slide the dark deck holds only the content slide, so the first thumbnail
  // is the one to copy.
  dark.slides.erase(dark.slides.begin());
  const fs::path dark_file = dir.path() / "Dunkel.lumivo";
  write_deck(dark_file, dark);
  // The light deck has its title slide and its own content slide. The paste goes between them,
  // which makes three slides with the pasted one at index 1 and the deck's own at index 2.
  lm::Deck light = test::titled_deck("Bericht");
  content_slide(light);
  write_deck(deck_file(), light);

  const std::string run = "design";
  const std::string settings = write_prefs(run, test::look_prefs("de", false));
  // The copy goes from one program to the other through the exchange file:
  // one of the test's own, which no other test's copy replaces meanwhile.
  const fs::path runtime = dir.path() / "laufzeit";
  fs::create_directories(runtime);
  // Only the owner gets access, as the XDG base directory rules demand of a runtime directory.
  fs::permissions(runtime, fs::perms::owner_all);
  // Set before either program starts, because both must be given the same directory for the copy
  // to be found.
  extra_env = {"XDG_RUNTIME_DIR=" + runtime.string()};
  // One twin serves both programs: it is laid out with the light deck, and the first thumbnail is
  // taken to lie at the same place in the dark one.
  test::UiWindow twin(kWindow, {deck_file()}, settings);
  twin.frames(4);
  const auto first = twin.find(gui::Role::Button, lumivo_app::translate_fill("Folie {} von {}", {"1", "2"}));
  const auto slide = twin.find(gui::Role::Image, "Folie");
  ASSERT_TRUE(first && first->rect && slide && slide->rect);

  const std::string from = start_program({LUMIVO_PROGRAM, dark_file.string()}, run, "Dunkel");
  ASSERT_FALSE(from.empty()) << "no window of the dark deck";
  const auto from_at = origin(from);
  ASSERT_TRUE(from_at);
  settled_after({});
  click_at(*from_at + first->rect->center());
  ASSERT_TRUE(to_window(from, {"key", "--clearmodifiers", "ctrl+c"}));

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window of the light deck";
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const fs::path opened = settled_after({});
  click_at(*at + first->rect->center());
  const fs::path pasted = settled_after_retrying(
      [&](int) { ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"})); }, opened);
  keep(pasted, "design-folie-eingefuegt.png");
  // Page Down moves from the pasted slide to the deck's own slide with the same texts, which is
  // the picture to compare with.
  ASSERT_TRUE(to_window(window, {"key", "Next"}));
  const fs::path own = settled_after(pasted);
  keep(own, "design-eigene-folie.png");

  // Only the slide's own rectangle is compared. Around it the two screens do differ, for example
  // in the position text, which goes from slide 2 to slide 3.
  const gui::testing::Area area{int(at->x + slide->rect->min.x), int(at->y + slide->rect->min.y),
                                int(at->x + slide->rect->max.x), int(at->y + slide->rect->max.y)};
  const auto shown = gui::testing::read_picture(pasted), expected = gui::testing::read_picture(own);
  EXPECT_LT(gui::testing::count_changed(shown, expected, area), 50) << "the pasted slide looks otherwise";
  const auto dark_pixels = [&](const gui::testing::Picture& p) {
    return gui::testing::count_pixels(p, area, [](int r, int g, int b) { return gui::testing::grey_level(r, g, b) < 100; });
  };
  // Equal pictures alone would also pass if both titles were light or absent, so dark pixels are
  // counted separately.
  EXPECT_GT(dark_pixels(shown), 300) << "its title is not dark on the light slide";

  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+s"}));
  std::optional<lm::Deck> saved;
  gui::testing::wait_until(
      [&] {
        const std::string bytes = test::read_bytes(deck_file());
        auto loaded = lm::load_native(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // Exactly three slides are accepted, so the old file with two is passed over and a paste
        // that arrived twice fails the test.
        if (loaded && loaded->slides.size() == 3) saved = std::move(*loaded);
        return saved.has_value();
      },
      60);
  ASSERT_TRUE(saved) << "the file was saved with the pasted slide";
  // A slide refers to its layout by ID, so the name has to be looked up among the saved deck's
  // layouts.
  const auto layout = std::ranges::find(saved->layouts, saved->slides[1].layout, &lm::Layout::id);
  ASSERT_NE(layout, saved->layouts.end());
  EXPECT_EQ(layout->name, "Titel und Inhalt");
}

// A picture file a file manager copied (text/uri-list with its file://
// address) pastes as that picture; another kind of file is refused with a
// message rather than nothing happening.
TEST_F(LumivoClipboardXvfb, AFileCopiedInAFileManagerPastesItsPictureOrSaysWhy) {
  const std::string run = "dateien";
  write_prefs(run, test::look_prefs("de", false));
  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  const auto at = origin(window);
  ASSERT_TRUE(at);
  platform::picture::Image image{64, 48, {}};
  for (std::uint32_t i = 0; i < image.width * image.height; ++i) image.rgba.insert(image.rgba.end(), {20, 200, 90, 255});
  const auto png = platform::picture::encode_png(image);
  ASSERT_TRUE(png);
  // The umlaut and the space make the address differ from the path: "ü" is the UTF-8 bytes C3 BC
  // and the space is 20, so the paste works only if the program decodes "gr%C3%BCnes%20Bild.png".
  const fs::path picture = dir.path() / "grünes Bild.png", note = dir.path() / "Notiz.txt";
  std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  std::ofstream(note) << "kein Bild";
  // As file managers write it: percent-encoded, each line ended by CR LF.
  const auto copy_file = [&](const std::string& uri) {
    // The shell's printf repeats its format for each argument, which gives two lines: one starting
    // with "#", a comment in text/uri-list, and the address. As an argument and not the format,
    // the address keeps its percent signs. It stands in single quotes, so it must not contain one.
    const pid_t clip = gui::testing::spawn(
        {"sh", "-c", "printf '%s\\r\\n' '# kopiert' '" + uri + "' | xclip -selection clipboard -t text/uri-list"}, env(run));
    ASSERT_GT(clip, 0);
    ASSERT_EQ(gui::testing::wait_for(clip, 20), 0);
  };
  // The pointer is put over the slide before the first picture is taken, so hover effects do not
  // pass for a paste.
  ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at->x + kWindow.x / 2)),
                    std::to_string(int(at->y + kWindow.y / 2))}));
  const fs::path opened = settled_after({});

  copy_file("file://" + dir.path().string() + "/gr%C3%BCnes%20Bild.png");
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"}));
  const fs::path pasted = settled_after(opened);
  keep(pasted, "dateien-bild-eingefuegt.png");

  copy_file("file://" + note.string());
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"}));
  // Compared with the screen after the first paste, so the change waited for is the message.
  const fs::path refused = settled_after(pasted);
  keep(refused, "dateien-kein-bild.png");
  ASSERT_TRUE(to_window(window, {"key", "Escape"}));
  const fs::path closed = settled_after(refused);
  // Closing the message must bring back the screen from before the refused paste. Up to 2000 is
  // allowed, so small changes elsewhere do not fail the test.
  EXPECT_FALSE(differing(closed, pasted).value_or(1) > 2000) << "the message closed and left the slide as it was";

  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+s"}));
  std::optional<lm::Deck> saved;
  const auto deadline = gui::testing::deadline_in(60);
  while (std::chrono::steady_clock::now() < deadline && !saved) {
    const std::string bytes = test::read_bytes(deck_file());
    auto loaded = lm::load_native(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // The program saves once, after both pastes. A picture on the first slide therefore marks the
    // new file, and the shape count below shows whether the text file left anything.
    if (loaded && pictures_on(loaded->slides.at(0)) > 0) saved = std::move(*loaded);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  stop_program();
  ASSERT_TRUE(saved) << "the file was saved with the pasted picture";
  const auto& shapes = saved->slides[0].shapes;
  const auto it = std::ranges::find_if(shapes, [](const lm::Shape& s) { return std::holds_alternative<lm::KindPicture>(s.kind.v); });
  ASSERT_NE(it, shapes.end());
  // The shape holds only a key; the picture's bytes are in the deck's media under that key.
  const auto media = saved->media.find(std::get<lm::KindPicture>(it->kind.v).media);
  ASSERT_NE(media, saved->media.end());
  // Byte for byte the same, so the file is stored as it was copied and not encoded again.
  EXPECT_EQ(*media->second, *png) << "the picture is the file's";
  // The picture accounts for the one added shape. A text box made from the refused file would make
  // it two.
  EXPECT_EQ(shapes.size(), test::objects_deck(true).slides[0].shapes.size() + 1) << "the text file pasted nothing";
}

// Lines of prose, about `bytes` long, one paragraph each.
std::string prose(std::size_t bytes) {
  // Whole paragraphs are added until `bytes` is reached, and the last line break is then dropped
  // so no empty paragraph follows. The result is at least `bytes` - 1 long and may run over by
  // most of a paragraph. `bytes` must be above zero, since pop_back needs at least one line.
  std::string out;
  for (int i = 1; out.size() < bytes; ++i)
    out += "Absatz " + std::to_string(i) +
           ": Die Zahlen des Quartals zeigen, dass der Umsatz in allen Regionen gestiegen ist, vor allem im Norden.\n";
  out.pop_back();
  return out;
}

// Prose of 2 KB and of 20 KB pasted into the title of a title slide, which
// stands at the foot of its box (as titles do in most designs): the text
// runs out of the box above and below, and the box's lower half shows ink on
// the screen as on the program's PDF page of the same slide.
TEST_F(LumivoClipboardXvfb, ProsePastedIntoATitleAtTheFootOfItsBoxShowsInTheBox) {
  if (!gui::testing::on_path("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const lm::Deck deck = test::titled_deck();
  const lm::Shape& title = deck.slides[0].shapes.at(0);
  // The test is about text that grows upwards from the foot of its box, so another anchor would
  // make it meaningless.
  ASSERT_TRUE(title.text && title.text->anchor == lm::Anchor::Bottom);
  const std::string run = "ueberlauf";
  const std::string settings = write_prefs(run, test::look_prefs("de", false));
  test::UiWindow twin(kWindow, {deck_file()}, settings);
  twin.frames(4);
  const auto slide = twin.find(gui::Role::Image, "Folie");
  ASSERT_TRUE(slide && slide->rect);
  // Screen pixels per slide unit. If a slide 960 wide is shown 720 px wide, this is 0.75, and a
  // point at x = 100 lies 75 px from the slide's left edge.
  const float zoom = slide->rect->width() / deck.width;

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const gui::Vec2 slide_at = *at + slide->rect->min;
  const auto on_screen = [&](float x, float y) { return slide_at + gui::Vec2{x, y} * zoom; };
  // The box's lower half, less a few points at its sides and foot.
  const lm::Rect f = title.frame;
  // For a box at y = 100 with a height of 80 this covers 140 to 176. The margins keep the box's
  // edges out of the count.
  const gui::Vec2 lower0 = on_screen(f.x + 10, f.y + f.h / 2), lower1 = on_screen(f.x + f.w - 10, f.y + f.h - 4);
  const gui::testing::Area lower{int(lower0.x), int(lower0.y), int(lower1.x), int(lower1.y)};
  // A share rather than a count, so the screen and the PDF page can be compared although their
  // scales differ. An empty area gives 0 instead of a division by zero.
  const auto ink = [](const gui::testing::Picture& p, gui::testing::Area a) {
    const long all = long(a.x1 - a.x0) * (a.y1 - a.y0);
    const long dark =
        gui::testing::count_pixels(p, a, [](int r, int g, int b) { return gui::testing::grey_level(r, g, b) < 110; });
    return all > 0 ? double(dark) / double(all) : 0.0;
  };
  fs::path shown = settled_after({});

  // The second round works on the slide the first one left behind: its text is selected and
  // replaced, and `shown` carries the last screen over as the starting point.
  for (const std::size_t bytes : {std::size_t(2048), std::size_t(20480)}) {
    const std::string size = std::to_string(bytes / 1024) + "kb";
    const fs::path text = dir.path() / ("prosa-" + size + ".txt");
    std::ofstream(text, std::ios::binary) << prose(bytes);
    const pid_t clip = gui::testing::spawn({"xclip", "-selection", "clipboard", "-i", text.string()}, env(run));
    ASSERT_GT(clip, 0);
    ASSERT_EQ(gui::testing::wait_for(clip, 20), 0);

    // Into the title's text: a double-click, all of it selected, the paste,
    // then Escape leaves the text.
    const gui::Vec2 middle = on_screen(f.x + f.w / 2, f.y + f.h / 2);
    const fs::path editing = settled_after_retrying(
        [&](int) {
          ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(middle.x)), std::to_string(int(middle.y)),
                            "click", "--repeat", "2", "1"}));
        },
        shown);
    ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+a"}));
    ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"}));
    const fs::path pasted = settled_after(editing);
    ASSERT_TRUE(to_window(window, {"key", "Escape"}));
    // Measured after Escape, so the slide is seen as it looks outside text editing.
    shown = settled_after(pasted);
    keep(shown, "ueberlauf-titel-" + size + ".png");
    const double on_the_screen = ink(gui::testing::read_picture(shown), lower);

    // The program's own PDF page of the saved slide.
    ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+s"}));
    std::optional<lm::Deck> saved;
    gui::testing::wait_until(
        [&] {
          const std::string file = test::read_bytes(deck_file());
          auto loaded = lm::load_native(
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
          // The text may be one byte shorter than `bytes`, and the 8 leaves room for that. In the
          // second round the limit of 20472 also keeps the 2 KB file of the first round from being
          // taken for the new save.
          if (loaded && loaded->slides.at(0).shapes.at(0).text->plain_text().size() + 8 >= bytes)
            saved = std::move(*loaded);
          return saved.has_value();
        },
        60);
    ASSERT_TRUE(saved) << "the paste was saved";
    EXPECT_EQ(saved->slides[0].shapes[0].text->plain_text(), prose(bytes));
    const auto catalog = lm::FontCatalog::load();
    // The export runs in the test itself on the saved deck, so it shows what the file holds and
    // not what the running program has in memory.
    const auto pdf = lumivo_pdf::export_pdf(*saved, *catalog, {}, false);
    ASSERT_TRUE(pdf && !pdf->empty());
    const fs::path pdf_file = dir.path() / ("ueberlauf-" + size + ".pdf");
    std::ofstream(pdf_file, std::ios::binary).write(reinterpret_cast<const char*>(pdf->data()), std::streamsize(pdf->size()));
    const fs::path page = dir.path() / ("ueberlauf-" + size);
    // With -singlefile the output has no page number, so it is `page` plus ".png". The height of
    // -1 keeps the page's proportions at a width of 1280.
    auto rendered = tool({"pdftoppm", "-png", "-singlefile", "-scale-to-x", "1280", "-scale-to-y", "-1",
                          pdf_file.string(), page.string()});
    ASSERT_TRUE(rendered && rendered->exit_code == 0);
    keep(fs::path(page.string() + ".png"), "ueberlauf-titel-" + size + "-pdf.png");
    const gui::testing::Picture page_picture = gui::testing::read_picture(page.string() + ".png");
    ASSERT_FALSE(page_picture.empty());
    const float page_zoom = float(page_picture.width) / deck.width;
    // The same part of the box as on the screen, with the same margins, in the page picture's
    // scale.
    const gui::testing::Area page_lower{int((f.x + 10) * page_zoom), int((f.y + f.h / 2) * page_zoom),
                                        int((f.x + f.w - 10) * page_zoom), int((f.y + f.h - 4) * page_zoom)};
    const double on_the_page = ink(page_picture, page_lower);
    // Checked first because the page is the yardstick: if it were blank, the comparison below
    // would ask for almost nothing.
    ASSERT_GT(on_the_page, 0.02) << size << ": the PDF page shows text in the box's lower half";
    // The screen needs more than 40 % of the page's share: with 0.20 on the page, over 0.08 on the
    // screen. This leaves room for the two renderers to differ while text that is missing still
    // fails.
    EXPECT_GT(on_the_screen, on_the_page * 0.4)
        << size << ": the screen shows " << on_the_screen << " of the lower half inked, the PDF page " << on_the_page;
  }
}

// While the title's text is edited, another program's HTML (with no plain
// text beside it) pastes as its text, and a picture pastes onto the slide
// beside the text; the saved file holds both.
TEST_F(LumivoClipboardXvfb, HtmlAndAPicturePastedIntoTextBeingEditedArrive) {
  const lm::Deck deck = test::titled_deck();
  // The box is measured on titled_deck() while the program opens deck_file(), so the title must
  // stand at the same place on the first slide of both.
  const lm::Rect f = deck.slides[0].shapes.at(0).frame;
  const std::string run = "html";
  const std::string settings = write_prefs(run, test::look_prefs("de", false));
  test::UiWindow twin(kWindow, {deck_file()}, settings);
  twin.frames(4);
  const auto slide = twin.find(gui::Role::Image, "Folie");
  ASSERT_TRUE(slide && slide->rect);
  const float zoom = slide->rect->width() / deck.width;
  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const gui::Vec2 title = *at + slide->rect->min + gui::Vec2{f.x + f.w / 2, f.y + f.h / 2} * zoom;
  // Offers the file under this one type only, so the program cannot fall back on plain text. Each
  // call replaces what the last one offered.
  const auto offer = [&](const std::string& type, const fs::path& file) {
    const pid_t clip = gui::testing::spawn({"xclip", "-selection", "clipboard", "-t", type, "-i", file.string()}, env(run));
    ASSERT_GT(clip, 0);
    ASSERT_EQ(gui::testing::wait_for(clip, 20), 0);
  };
  const fs::path opened = settled_after({});
  const fs::path editing = settled_after_retrying(
      [&](int) {
        ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(title.x)), std::to_string(int(title.y)), "click",
                          "--repeat", "2", "1"}));
      },
      opened);
  // The double-click may have selected a word, which a paste would replace. Moving the caret to
  // the end drops the selection and fixes where the text goes.
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+End"}));

  const fs::path html = dir.path() / "seite.html";
  // Covers what has to be turned into text: the bold tags vanish, `&uuml;` becomes "ü", and the
  // second paragraph starts a new line after the first.
  std::ofstream(html) << "<meta charset=\"utf-8\"><p>: und <b>Ausblick</b></p><p>f&uuml;r 2025</p>";
  offer("text/html", html);
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"}));
  const fs::path with_html = settled_after(editing);
  keep(with_html, "html-in-text-eingefuegt.png");

  platform::picture::Image image{120, 80, {}};
  for (std::uint32_t i = 0; i < image.width * image.height; ++i) image.rgba.insert(image.rgba.end(), {250, 20, 200, 255});
  const fs::path png = dir.path() / "magenta.png";
  {
    const auto bytes = platform::picture::encode_png(image);
    ASSERT_TRUE(bytes);
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
  }
  offer("image/png", png);
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+v"}));
  const fs::path with_picture = settled_after(with_html);
  keep(with_picture, "bild-in-text-eingefuegt.png");
  const gui::testing::Area slide_area{int(at->x + slide->rect->min.x), int(at->y + slide->rect->min.y),
                                      int(at->x + slide->rect->max.x), int(at->y + slide->rect->max.y)};
  // The colour is one the test picks for its picture, matched within 12 and counted on the slide's
  // area alone, so a thumbnail showing it too does not help.
  EXPECT_GT(gui::testing::count_colour(gui::testing::read_picture(with_picture), slide_area, {250, 20, 200}, 12), 2000)
      << "the picture shows on the slide";

  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+s"}));
  std::optional<lm::Deck> saved;
  gui::testing::wait_until(
      [&] {
        const std::string bytes = test::read_bytes(deck_file());
        auto loaded = lm::load_native(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // The picture was pasted last and the program saved after it, so a file with the picture
        // also holds the result of the HTML paste.
        if (loaded && pictures_on(loaded->slides.at(0)) > 0) saved = std::move(*loaded);
        return saved.has_value();
      },
      60);
  stop_program();
  ASSERT_TRUE(saved) << "the file was saved with the picture";
  // The old title is still in front, so the HTML was added at the caret and replaced nothing.
  EXPECT_EQ(saved->slides[0].shapes[0].text->plain_text(), "Quartalsbericht: und Ausblick\nf\u00fcr 2025")
      << "the HTML's text went where the caret was";
  EXPECT_EQ(pictures_on(saved->slides[0]), 1u);
}

}  // namespace
}  // namespace lumivo_ui
