// Lumivo's files on a real X server under openbox, driven with xdotool: a
// presentation another program replaced after it was opened (each answer of
// the question, and the leftover of a killed save removed), a file named on
// the command line whose name is not UTF-8, a deck too large to read,
// PowerPoint decks with what the program keeps or names, their design among
// it, and a deck of twenty thousand slides that saves while the window
// answers.
// Screenshots are kept under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include <map>

#include "shared/gui/tests/xvfb_saves.hpp"
#include "lumivo/app/palette.hpp"
#include "lumivo/edit/prefs.hpp"
#include "lumivo/edit/tests/big_deck.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"
#include "lumivo/pptx/tests/simple_deck.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/census.hpp"
#include "shared/platform/zip.hpp"
// Last: Xlib's macros would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
using gui::testing::Picture;
using gui::testing::SaveSession;

class LumivoSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
    settle(s);
  }
  // German, the layout question answered.
  static void settle(SaveSession& session) {
    lumivo_edit::Prefs prefs;
    prefs.lang = "de";
    prefs.asked_layout = true;
    fs::create_directories(session.home() / ".config" / "Lumivo");
    ASSERT_TRUE(platform::replace_file(session.home() / ".config" / "Lumivo" / "einstellungen.json",
                                       lumivo_edit::serialize_prefs(prefs)));
  }

  static void write_deck(const fs::path& f) {
    auto bytes = lumivo_model::save_native(lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z"));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(f, std::string(bytes->begin(), bytes->end())));
  }
  static std::size_t slides_in(const fs::path& f) {
    const std::string bytes = gui::testing::read_all(f);
    auto deck = lumivo_model::load_native(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return deck ? deck->slides.size() : 0;
  }
  bool start(const fs::path& f, const std::string& title) { return start_in(s, f, title); }
  static bool start_in(SaveSession& session, const fs::path& f, const std::string& title) {
    if (!session.start({LUMIVO_PROGRAM, f.string()}, {"TALVO_SPRACHE=de"})) return false;
    return !session.window().empty() && session.title_has(title);
  }
  // Ctrl+Shift+M: a new slide, one change.
  void add_slide(const std::string& title) { add_slide_in(s, title); }
  static void add_slide_in(SaveSession& session, const std::string& title) {
    ASSERT_TRUE(session.keys({"ctrl+shift+m"}));
    ASSERT_TRUE(session.title_has(title + " (bearbeitet)")) << session.title();
  }
  static std::size_t pptx_slides_in(const fs::path& f) {
    const std::string now = gui::testing::read_all(f);
    auto opened = lumivo_pptx::import_pptx(std::span(reinterpret_cast<const std::uint8_t*>(now.data()), now.size()));
    return opened ? opened->deck.slides.size() : 0;
  }
  static gui::Color32 card() { return colors_of(lumivo_app::kLightPalette).window_bg; }
  bool dialog_shown(const Picture& before, const Picture& p) {
    const gui::Color32 c = card();
    return gui::testing::dimmed_since(before, p) &&
           gui::testing::count_colour(p, {0, 0, p.width, p.height}, {c.r, c.g, c.b}, 3) > 15000;
  }
  Picture save_and_wait_for_dialog(const std::string& shot) {
    undimmed = s.shot(shot);
    EXPECT_TRUE(s.keys({"ctrl+s"}));
    const auto p = s.shot_until(shot, [&](const auto& pic) { return dialog_shown(undimmed, pic); });
    EXPECT_TRUE(dialog_shown(undimmed, p)) << "no dialog over the window; errors:\n" << s.errors();
    return p;
  }
  bool dialog_gone(const std::string& shot) {
    return !dialog_shown(undimmed, s.shot_until(shot, [&](const auto& pic) { return !dialog_shown(undimmed, pic); }));
  }

  SaveSession s{"lumivo_ui"};
  Picture undimmed;  // the screen before the last dialog
};

TEST_F(LumivoSaves, APresentationAnotherProgramChangedIsOverwrittenCopiedOrKeptAsTheAnswerSays) {
  const fs::path file = s.docs() / "Bericht.lumivo";
  write_deck(file);
  ASSERT_TRUE(start(file, "Bericht")) << "no window; errors:\n" << s.errors();
  add_slide("Bericht");
  const std::string theirs = gui::testing::read_all(file) + "von außen";
  ASSERT_TRUE(gui::testing::replace_from_outside(file, theirs));

  // Abbrechen (Escape): their version stays.
  save_and_wait_for_dialog("save_changed_question.png");
  ASSERT_TRUE(s.keys({"Escape"}));
  EXPECT_TRUE(dialog_gone("save_changed_cancelled.png"));
  EXPECT_EQ(gui::testing::read_all(file), theirs) << "a cancelled question wrote the file";
  EXPECT_TRUE(s.title_has("Bericht (bearbeitet)", 10));

  // Überschreiben (the lone button at the left): ours replaces theirs, and
  // the leftover of an earlier killed save goes with it.
  const fs::path leftover = gui::testing::plant_killed_save(file);
  const Picture asked = save_and_wait_for_dialog("save_changed_question_again.png");
  const gui::Color32 c = card();
  const auto box = gui::testing::colour_box(asked, {0, 0, asked.width, asked.height}, {c.r, c.g, c.b});
  ASSERT_TRUE(s.click(box.x0 + 20 + 30, box.y1 - 20 - 12));
  ASSERT_TRUE(s.title_has("Bericht", 60));
  const auto deadline = gui::testing::deadline_in(60);
  while (slides_in(file) != 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(slides_in(file), 2u) << "Überschreiben did not write the new slide";
  EXPECT_FALSE(fs::exists(leftover)) << "the killed save's leftover stays";
  EXPECT_EQ(gui::testing::folder_names(s.docs()), std::vector<std::string>{"Bericht.lumivo"});

  // Kopie sichern … (Enter): the copy is written, their new version stays.
  add_slide("Bericht");
  const std::string theirs_again = gui::testing::read_all(file) + "noch einmal von außen";
  ASSERT_TRUE(gui::testing::replace_from_outside(file, theirs_again));
  const fs::path copy = s.docs() / "Bericht-Kopie.lumivo";
  s.answer_file_dialog(copy);
  save_and_wait_for_dialog("save_changed_question_copy.png");
  ASSERT_TRUE(s.keys({"Return"}));
  ASSERT_TRUE(gui::testing::wait_for_file(copy, 90)) << "no copy; dialogs:\n" << s.dialogs_asked();
  EXPECT_EQ(slides_in(copy), 3u);
  EXPECT_EQ(gui::testing::read_all(file), theirs_again) << "the copy overwrote the original";
  EXPECT_TRUE(s.title_has("Bericht-Kopie"));
  EXPECT_TRUE(s.alive());
}

// Another program changed the presentation in place, to the same size and
// with its modification time put back: the save asks as for any other
// change.
TEST_F(LumivoSaves, APresentationChangedInPlaceWithItsTimePutBackIsNotOverwrittenUnasked) {
  const fs::path file = s.docs() / "Bericht.lumivo";
  write_deck(file);
  ASSERT_TRUE(start(file, "Bericht")) << "no window; errors:\n" << s.errors();
  add_slide("Bericht");
  const std::string theirs = gui::testing::change_in_place_keeping_time(file);
  ASSERT_FALSE(theirs.empty());
  save_and_wait_for_dialog("save_in_place_question.png");
  ASSERT_TRUE(s.keys({"Escape"}));
  EXPECT_TRUE(dialog_gone("save_in_place_cancelled.png"));
  EXPECT_EQ(gui::testing::read_all(file), theirs) << "a cancelled question wrote the file";
  EXPECT_TRUE(s.title_has("Bericht (bearbeitet)", 10));
}

// One deck open in two programs: B saves, then A's Ctrl+S asks about the
// other program's change, and "Kopie sichern …" (Return) with the name the
// save dialog proposes (Return there too) writes A's version beside B's,
// which stays as B wrote it.
TEST_F(LumivoSaves, ACopyOfADeckAnotherLumivoSavedGoesBesideIt) {
  const fs::path file = s.docs() / "same.pptx";
  auto d = pptx_test::basic_deck();
  d.add_slide(pptx_test::slide_xml(pptx_test::text_box(3, "Text", "<a:p><a:r><a:t>Eins</a:t></a:r></a:p>")));
  d.finish();
  const auto bytes = d.zip();
  ASSERT_TRUE(platform::replace_file(file, std::string(bytes.begin(), bytes.end())));
  ASSERT_TRUE(start(file, "same")) << "no window A; errors:\n" << s.errors();
  SaveSession b{"lumivo_ui"};
  ASSERT_TRUE(b.ready());
  settle(b);
  ASSERT_TRUE(start_in(b, file, "same")) << "no window B; errors:\n" << b.errors();

  add_slide_in(b, "same");
  add_slide_in(b, "same");
  ASSERT_TRUE(b.keys({"ctrl+s"}));
  ASSERT_TRUE(gui::testing::wait_until([&] { return pptx_slides_in(file) == 3; }, 90)) << "B did not save";
  const std::string theirs = gui::testing::read_all(file);

  add_slide("same");
  s.accept_proposed_file();
  save_and_wait_for_dialog("two_programs_question.png");
  ASSERT_TRUE(s.keys({"Return"}));
  const fs::path copy = s.docs() / "same (Kopie).pptx";
  EXPECT_TRUE(gui::testing::wait_until([&] { return pptx_slides_in(copy) == 2; }, 90))
      << "no copy of A's two slides; dialogs:\n" << s.dialogs_asked();
  EXPECT_EQ(gui::testing::read_all(file), theirs) << "B's version was written over";
  EXPECT_TRUE(s.title_has("same (Kopie)"));
  EXPECT_TRUE(s.alive());
  EXPECT_TRUE(b.alive());
}

// A PowerPoint link shows in the theme's link colour (0563C1), underlined,
// and a save after an edit writes its run as read: without a colour or an
// underline of its own, which would hide it as a link in other programs.
TEST_F(LumivoSaves, ALinkShowsInTheLinkColourAndIsSavedAsRead) {
  const fs::path file = s.docs() / "Link.pptx";
  auto d = pptx_test::basic_deck();
  d.add_slide(pptx_test::slide_xml(pptx_test::text_box(
                  3, "Text",
                  R"(<a:p><a:r><a:rPr lang="de-DE" sz="4400"><a:hlinkClick r:id="rId7"/></a:rPr>)"
                  R"(<a:t>Zur Webseite</a:t></a:r></a:p>)",
                  40, 120, 600, 120)),
              {{"rId7", "hyperlink", "https://example.com/", true}});
  d.finish();
  const auto bytes = d.zip();
  ASSERT_TRUE(platform::replace_file(file, std::string(bytes.begin(), bytes.end())));
  ASSERT_TRUE(start(file, "Link")) << "no window; errors:\n" << s.errors();
  const auto link_blue = [](const Picture& p) {
    return gui::testing::count_colour(p, {0, 0, p.width, p.height}, {0x05, 0x63, 0xC1}, 24);
  };
  const Picture shown = s.shot_until("link_colour.png", [&](const Picture& p) { return link_blue(p) > 400; });
  EXPECT_GT(link_blue(shown), 400) << "the link is not in the theme's link colour";

  add_slide("Link");
  ASSERT_TRUE(s.keys({"ctrl+s"}));
  ASSERT_TRUE(gui::testing::wait_until([&] { return pptx_slides_in(file) == 2; }, 90)) << "not saved";
  const std::string now = gui::testing::read_all(file);
  auto zip = platform::zip::Reader::open_memory(std::span(reinterpret_cast<const std::uint8_t*>(now.data()), now.size()));
  ASSERT_TRUE(zip);
  auto slide = zip->read(std::string_view("ppt/slides/slide1.xml"));
  ASSERT_TRUE(slide);
  const std::string xml(slide->begin(), slide->end());
  const auto link = xml.find("<a:hlinkClick");
  ASSERT_NE(link, std::string::npos) << xml;
  const std::string rpr = xml.substr(xml.rfind("<a:rPr", link), link - xml.rfind("<a:rPr", link));
  EXPECT_EQ(rpr.find(" u="), std::string::npos) << rpr;
  EXPECT_EQ(rpr.find("solidFill"), std::string::npos) << rpr;
}

// Ctrl+W on an edited deck another program changed, then a click on
// "Sichern": the question about the other program's change shows whole,
// its buttons too, with the pointer left where it clicked (no input after
// the click brings a frame).
TEST_F(LumivoSaves, TheQuestionASaveOnClosingRaisesShowsItsButtonsWithoutAMove) {
  const fs::path file = s.docs() / "Bericht.lumivo";
  write_deck(file);
  ASSERT_TRUE(start(file, "Bericht")) << "no window; errors:\n" << s.errors();
  add_slide("Bericht");
  ASSERT_TRUE(gui::testing::replace_from_outside(file, gui::testing::read_all(file) + "von außen"));

  undimmed = s.shot("close_question_before.png");
  ASSERT_TRUE(s.keys({"ctrl+w"}));
  const Picture closing =
      s.shot_until("close_question.png", [&](const auto& pic) { return dialog_shown(undimmed, pic); });
  ASSERT_TRUE(dialog_shown(undimmed, closing)) << "no question on closing; errors:\n" << s.errors();
  // "Sichern" is the primary button, in the highlight colour, at the row's
  // right end.
  const Colors c = colors_of(lumivo_app::kLightPalette);
  const gui::Color32 k = card();
  const auto box = gui::testing::colour_box(closing, {0, 0, closing.width, closing.height}, {k.r, k.g, k.b});
  const gui::testing::Area card_area{box.x0, box.y0, box.x1, box.y1};
  const auto primary = gui::testing::colour_box(closing, card_area, {c.highlight.r, c.highlight.g, c.highlight.b});
  ASSERT_LT(primary.x0, primary.x1) << "no primary button on the question";
  // Pixels of a primary button on the card, hovered or not.
  const auto primary_pixels = [&](const Picture& p, gui::testing::Area area) {
    return gui::testing::count_colour(p, area, {c.highlight.r, c.highlight.g, c.highlight.b}, 3) +
           gui::testing::count_colour(p, area, {c.highlight_strong.r, c.highlight_strong.g, c.highlight_strong.b}, 3);
  };
  const long before = primary_pixels(closing, card_area);
  ASSERT_TRUE(s.click((primary.x0 + primary.x1) / 2, (primary.y0 + primary.y1) / 2));

  // The next question: another text on the card, and its own primary button.
  const auto next_question = [&](const Picture& p) {
    const auto now = gui::testing::colour_box(p, {0, 0, p.width, p.height}, {k.r, k.g, k.b});
    return gui::testing::count_changed(closing, p, card_area) > 300 &&
           primary_pixels(p, {now.x0, now.y0, now.x1, now.y1}) > before / 2;
  };
  const Picture asked = s.shot_until("close_question_changed_file.png", next_question);
  EXPECT_TRUE(next_question(asked)) << "the question about the changed file shows no buttons";
  EXPECT_TRUE(s.alive());
}

// A file whose name is Latin-1, not UTF-8, given on the command line: the
// window shows it (the odd byte as U+FFFD), and Ctrl+S writes it back to that
// very file instead of asking for "Ohne Titel".
TEST_F(LumivoSaves, AFileNamedInLatin1OpensFromTheCommandLineAndSavesBack) {
  const fs::path file = s.docs() / "Pr\xE4sentation.lumivo";
  write_deck(file);
  ASSERT_TRUE(start(file, "Pr\uFFFDsentation")) << "the window shows " << s.title() << "; errors:\n" << s.errors();
  s.shot("latin1_name_opened.png");
  add_slide("Pr\uFFFDsentation");
  ASSERT_TRUE(s.keys({"ctrl+s"}));
  const auto deadline = gui::testing::deadline_in(60);
  while (slides_in(file) != 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(slides_in(file), 2u) << "the file was not saved back";
  EXPECT_EQ(s.dialogs_asked().find("--file-selection"), std::string::npos) << s.dialogs_asked();
  // The edited mark goes once the save is done, and does not come back.
  EXPECT_TRUE(s.title_lacks("(bearbeitet)"));
  EXPECT_FALSE(s.title_has("(bearbeitet)", 2));
}

// A deck whose deck.json is past the reader's cap shows a message (its text
// is checked where the open command is tested) over the window, which stays
// untitled; Escape takes the message away.
TEST_F(LumivoSaves, ADeckTooLargeToReadIsRefusedWithAMessage) {
  const fs::path file = s.docs() / "Riesig.lumivo";
  if (!lumivo_edit::test::write_oversized_deck(file)) GTEST_SKIP() << "python3 is not available";
  ASSERT_TRUE(start(file, "Ohne Titel")) << "the window shows " << s.title() << "; errors:\n" << s.errors();
  const gui::Color32 c = card();
  const auto with_card = [&](const Picture& p) {
    return gui::testing::count_colour(p, {0, 0, p.width, p.height}, {c.r, c.g, c.b}, 3) > 15000;
  };
  const Picture message = s.shot_until("too_large_message.png", with_card);
  ASSERT_TRUE(with_card(message));
  ASSERT_TRUE(s.keys({"Escape"}));
  const Picture after =
      s.shot_until("too_large_message_closed.png", [&](const auto& p) { return gui::testing::dimmed_since(p, message); });
  EXPECT_TRUE(gui::testing::dimmed_since(after, message)) << "the message was not over a dimmed window";
  EXPECT_TRUE(s.title_has("Ohne Titel", 5));
  EXPECT_TRUE(s.alive());
}

// A PowerPoint deck whose text says what the program keeps (a right-to-left
// paragraph) is saved over itself by Ctrl+S after an edit, with what it
// said; one that says what the program holds only simplified (a double
// strike) goes to a copy whose name the save dialog offers, and the
// original stays as it was.
TEST_F(LumivoSaves, CtrlSOnAPowerPointDeckSavesOverItOrToACopyAsItsWarningsSay) {
  struct Case {
    const char* name;
    const char* ppr;  // the paragraph's pPr and its run's rPr
    const char* rpr;
    bool copy;
    const char* kept;  // in the saved slide
  } cases[] = {
      {"Hebraeisch", R"(<a:pPr rtl="1"/>)", R"(<a:rPr lang="he-IL"/>)", false, R"(rtl="1")"},
      {"Gestrichen", "", R"(<a:rPr lang="de-DE" strike="dblStrike"/>)", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = s.docs() / (std::string(c.name) + ".pptx");
    auto d = pptx_test::basic_deck();
    d.add_slide(pptx_test::slide_xml(pptx_test::text_box(
        3, "Text", std::string("<a:p>") + c.ppr + "<a:r>" + c.rpr + "<a:t>Text.</a:t></a:r></a:p>")));
    d.finish();
    const auto bytes = d.zip();
    const std::string original(bytes.begin(), bytes.end());
    ASSERT_TRUE(platform::replace_file(file, original));
    ASSERT_TRUE(start(file, c.name)) << "no window; errors:\n" << s.errors();
    add_slide(c.name);
    const fs::path copy = s.docs() / (std::string(c.name) + " (Kopie).pptx");
    if (c.copy) s.answer_file_dialog(copy);
    ASSERT_TRUE(s.keys({"ctrl+s"}));
    const fs::path saved = c.copy ? copy : file;
    gui::testing::wait_until([&] { return pptx_slides_in(saved) == 2; }, 90);
    ASSERT_EQ(pptx_slides_in(saved), 2u) << "the edit was not saved to " << saved << "; dialogs:\n" << s.dialogs_asked();
    if (c.copy) {
      EXPECT_NE(s.dialogs_asked().find(copy.filename().string()), std::string::npos)
          << "the save dialog offers the copy's name:\n" << s.dialogs_asked();
      EXPECT_EQ(gui::testing::read_all(file), original) << "the original was written over";
      EXPECT_TRUE(s.title_has(std::string(c.name) + " (Kopie)"));
    } else {
      EXPECT_EQ(s.dialogs_asked().find("--file-selection"), std::string::npos) << s.dialogs_asked();
      const std::string now = gui::testing::read_all(file);
      auto zip = platform::zip::Reader::open_memory(std::span(reinterpret_cast<const std::uint8_t*>(now.data()), now.size()));
      ASSERT_TRUE(zip);
      auto slide = zip->read(std::string_view("ppt/slides/slide1.xml"));
      ASSERT_TRUE(slide);
      EXPECT_NE(std::string(slide->begin(), slide->end()).find(c.kept), std::string::npos) << "not kept: " << c.kept;
    }
    EXPECT_TRUE(s.keys({"ctrl+w"}));
    EXPECT_TRUE(gui::testing::wait_until([&] { return !s.alive(); }, 60)) << "the window closed";
  }
}

// The slide parts of a PowerPoint file; 0 when it cannot be read.
std::size_t slide_parts_in(const fs::path& file) {
  const std::string bytes = gui::testing::read_all(file);
  auto zip = platform::zip::Reader::open_memory(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!zip) return 0;
  std::size_t n = 0;
  for (const auto& e : zip->entries())
    n += e.name.starts_with("ppt/slides/slide") && e.name.ends_with(".xml") ? 1 : 0;
  return n;
}

// Ctrl+S on a deck of 20,000 slides: the window answers as it does at rest
// all the while the file is written, a slide added meanwhile stays for the
// next save, which writes it too.
TEST_F(LumivoSaves, ADeckOfTwentyThousandSlidesSavesWhileTheWindowAnswers) {
  constexpr std::size_t kSlides = 20000;
  const fs::path file = s.docs() / "Gross.pptx";
  {
    auto bytes = lumivo_pptx::export_pptx(lumivo_pptx::test::simple_slides_deck(int(kSlides)));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(file, std::string(bytes->begin(), bytes->end())));
  }
  ASSERT_TRUE(start(file, "Gross")) << "no window; errors:\n" << s.errors();
  std::string display;
  for (const auto& e : s.env())
    if (e.starts_with("DISPLAY=")) display = e.substr(8);
  gui::testing::PingProbe probe(display);
  ASSERT_TRUE(probe.ok());
  const Window window = std::stoul(s.window());
  add_slide("Gross");
  gui::testing::Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(window)) << "the window at rest is the control";

  // The title row's right half, where "Bearbeitet" stands beside the name.
  const gui::testing::Area a = s.window_area();
  const gui::testing::Area state{(a.x0 + a.x1) / 2, a.y0, a.x1, a.y0 + 28};
  const Picture edited = s.shot("save_big_deck_edited.png");

  ASSERT_TRUE(s.keys({"ctrl+s"}));
  // Typed while the file is written: it stays for the next save.
  ASSERT_TRUE(s.keys({"ctrl+shift+m"}));
  const Picture saving = s.shot_until(
      "save_big_deck_saving.png", [&](const Picture& p) { return gui::testing::count_changed(edited, p, state) > 40; },
      60);
  EXPECT_GT(gui::testing::count_changed(edited, saving, state), 40) << "the title row does not say that it saves";
  const auto deadline = gui::testing::deadline_in(600);
  int answered = 0;
  while (slide_parts_in(file) != kSlides + 1 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(answering.answers(window, 2.0)) << answering.said() << " after " << answered << " answers";
    ++answered;
  }
  ASSERT_EQ(slide_parts_in(file), kSlides + 1) << "the save did not end; errors:\n" << s.errors();
  std::printf("[ %zu slides ] %d answers while the file was written\n", kSlides, answered);
  EXPECT_GT(answered, 0) << "the file was written before the window was asked";
  EXPECT_TRUE(s.title_has("Gross (bearbeitet)", 30)) << "the slide added while saving is kept: " << s.title();
  EXPECT_TRUE(answering.answers(window, 2.0)) << answering.said();

  ASSERT_TRUE(s.keys({"ctrl+s"}));
  EXPECT_TRUE(gui::testing::wait_until([&] { return slide_parts_in(file) == kSlides + 2; }, 600))
      << "the second save did not write the slide added during the first";
  EXPECT_TRUE(s.title_lacks("(bearbeitet)", 60)) << s.title();
}

// Closing right after Ctrl+S on a deck of thousands of slides, with Ctrl+W
// and with SIGTERM, while the file is written: nothing is asked, the
// window closes once the file is written, and the file holds the edit.
TEST_F(LumivoSaves, ClosingWhileASaveRunsClosesOnceTheFileIsWritten) {
  constexpr std::size_t kSlides = 5000;
  const fs::path file = s.docs() / "Gross.pptx";
  {
    auto bytes = lumivo_pptx::export_pptx(lumivo_pptx::test::simple_slides_deck(int(kSlides)));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(file, std::string(bytes->begin(), bytes->end())));
  }
  for (const bool terminated : {false, true}) {
    SCOPED_TRACE(terminated ? "SIGTERM" : "Ctrl+W");
    const std::size_t before = slide_parts_in(file);
    ASSERT_TRUE(start(file, "Gross")) << "no window; errors:\n" << s.errors();
    add_slide("Gross");
    const Picture edited = s.shot("schliessen_beim_sichern_vorher.png");
    ASSERT_TRUE(s.keys({"ctrl+s"}));
    if (terminated) {
      // A signal overtakes keys the program has not read yet: it is sent
      // once the title row tells that the save began (or already ended).
      const gui::testing::Area a = s.window_area();
      const gui::testing::Area state{(a.x0 + a.x1) / 2, a.y0, a.x1, a.y0 + 28};
      const Picture saving = s.shot_until(
          "schliessen_beim_sichern_begonnen.png",
          [&](const Picture& p) { return gui::testing::count_changed(edited, p, state) > 40; }, 60);
      ASSERT_GT(gui::testing::count_changed(edited, saving, state), 40) << "the save did not begin";
      ASSERT_EQ(::kill(s.pid(), SIGTERM), 0);
    } else {
      ASSERT_TRUE(s.keys({"ctrl+w"}));
    }
    // Until the program ends, no question shows.
    std::optional<int> status;
    const auto deadline = gui::testing::deadline_in(600);
    while (!status && std::chrono::steady_clock::now() < deadline) {
      int raw = 0;
      if (::waitpid(s.pid(), &raw, WNOHANG) == s.pid()) {
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        break;
      }
      const Picture now = s.shot("schliessen_beim_sichern.png");
      ASSERT_FALSE(dialog_shown(edited, now)) << "a question about changes the save holds";
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(status) << "the window did not close; errors:\n" << s.errors();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(slide_parts_in(file), before + 1) << "the file holds the new slide";
  }
}

// A deck whose master and layout hold the date, footer and slide-number
// placeholders with their fields names nothing on opening, so Ctrl+S after
// an edit writes over it: the file keeps every element and character it
// held, and LibreOffice finds the master's footer places where they were.
TEST_F(LumivoSaves, CtrlSKeepsTheFooterPlacesOfMasterAndLayout) {
  const fs::path file = s.docs() / "Fusszeilen.pptx";
  const std::string original =
      gui::testing::read_all(fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/census/footer-placeholders.pptx");
  ASSERT_FALSE(original.empty());
  ASSERT_TRUE(platform::replace_file(file, original));
  ASSERT_TRUE(start(file, "Fusszeilen")) << "no window; errors:\n" << s.errors();
  add_slide("Fusszeilen");
  ASSERT_TRUE(s.keys({"ctrl+s"}));
  ASSERT_TRUE(gui::testing::wait_until([&] { return pptx_slides_in(file) == 2; }, 90)) << "not saved";
  EXPECT_EQ(s.dialogs_asked().find("--file-selection"), std::string::npos) << s.dialogs_asked();

  namespace census = platform::testing::census;
  const std::string saved = gui::testing::read_all(file);
  const auto bytes = [](const std::string& b) { return std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()); };
  auto before = census::count(bytes(original)), after = census::count(bytes(saved));
  ASSERT_TRUE(before && after);
  for (const auto& lost : census::shortfalls(*before, *after)) ADD_FAILURE() << lost;

  if (!gui::testing::on_path("soffice")) GTEST_SKIP() << "no LibreOffice here";
  const fs::path out = s.docs() / "libreoffice";
  fs::create_directories(out);
  platform::RunOptions o;
  o.time_limit = std::chrono::minutes(3);
  auto run = platform::run_program({"soffice", "-env:UserInstallation=file://" + (out / "profile").string(), "--headless",
                                    "--convert-to", "odp", "--outdir", out.string(), file.string()},
                                   o);
  ASSERT_TRUE(run && run->exit_code == 0) << (run ? run->err : run.error().message);
  const std::string odp = gui::testing::read_all(out / "Fusszeilen.odp");
  auto zip = platform::zip::Reader::open_memory(bytes(odp));
  ASSERT_TRUE(zip);
  auto styles = zip->read(std::string_view("styles.xml"));
  ASSERT_TRUE(styles);
  const std::string xml(styles->begin(), styles->end());
  // The master's date and slide number, 17.5 cm down the page as the file placed them.
  for (const char* place : {"date-time", "footer", "page-number"}) {
    const std::string frame = std::string("presentation:class=\"") + place + "\"";
    bool found = false;
    for (size_t at = xml.find(frame); at != std::string::npos && !found; at = xml.find(frame, at + 1)) {
      const size_t open = xml.rfind("<draw:frame", at);
      found = xml.substr(open, xml.find('>', at) - open).find("svg:y=\"17.5cm\"") != std::string::npos;
    }
    EXPECT_TRUE(found) << place << " not where the master placed it";
  }
}

// An ISO Strict deck whose paragraph lines up its columns with tab stops
// names nothing on opening: " X" typed at the end of it and Ctrl+S write
// over it, the file keeps every element and character it held, its design
// with it, and LibreOffice shows the columns at the tab stops (where it
// shows those of the same deck in Transitional), not at its default tabs.
TEST_F(LumivoSaves, CtrlSOnAStrictDeckKeepsItsTabStopsAndLibreOfficeLinesUpItsColumns) {
  const fs::path data = fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/census";
  const fs::path file = s.docs() / "Spalten.pptx";
  const std::string original = gui::testing::read_all(data / "strict" / "tab-stops.pptx");
  ASSERT_FALSE(original.empty());
  ASSERT_TRUE(platform::replace_file(file, original));
  ASSERT_TRUE(start(file, "Spalten")) << "no window; errors:\n" << s.errors();
  const Picture opened = s.shot("strict_tabs_opened.png");
  // The text box by Tab, its text by Return, the caret at its end.
  ASSERT_TRUE(s.keys({"Tab", "Return"}));
  ASSERT_TRUE(s.type(" X"));
  ASSERT_TRUE(s.keys({"Escape", "Escape"}));
  ASSERT_TRUE(s.title_has("Spalten (bearbeitet)")) << s.title();
  const Picture typed = s.shot("strict_tabs_typed.png");
  EXPECT_GT(gui::testing::count_changed(opened, typed, s.window_area()), 20) << "nothing typed shows";
  ASSERT_TRUE(s.keys({"ctrl+s"}));
  const auto bytes = [](const std::string& b) { return std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()); };
  const auto saved_text = [&] {
    const std::string now = gui::testing::read_all(file);
    auto zip = platform::zip::Reader::open_memory(bytes(now));
    if (!zip) return std::string();
    auto slide = zip->read(std::string_view("ppt/slides/slide1.xml"));
    return slide ? std::string(slide->begin(), slide->end()) : std::string();
  };
  const auto typed_in_file = [&] {
    const std::string now = gui::testing::read_all(file);
    auto deck = lumivo_pptx::import_pptx(bytes(now));
    return deck && !deck->deck.slides.empty() && !deck->deck.slides[0].shapes.empty() &&
           deck->deck.slides[0].shapes[0].text &&
           deck->deck.slides[0].shapes[0].text->plain_text() == "Name\tWert\tEinheit X";
  };
  ASSERT_TRUE(gui::testing::wait_until(typed_in_file, 90)) << "not saved; dialogs:\n" << s.dialogs_asked();
  EXPECT_EQ(s.dialogs_asked().find("--file-selection"), std::string::npos) << "saved in place: " << s.dialogs_asked();
  EXPECT_NE(saved_text().find(R"(<a:tabLst><a:tab pos="1828800" algn="l"/><a:tab pos="3657600" algn="r"/></a:tabLst>)"),
            std::string::npos)
      << saved_text();

  namespace census = platform::testing::census;
  const std::string saved = gui::testing::read_all(file);
  EXPECT_EQ(saved.find("http://purl.oclc.org/ooxml/"), std::string::npos) << "Strict names in a Transitional package";
  auto before = census::count(bytes(original)), after = census::count(bytes(saved));
  ASSERT_TRUE(before && after);
  for (const auto& lost : census::shortfalls(*before, *after)) ADD_FAILURE() << lost;

  for (const char* tool : {"soffice", "pdftotext"})
    if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  const fs::path out = s.docs() / "libreoffice";
  fs::create_directories(out);
  ASSERT_TRUE(platform::replace_file(out / "Transitional.pptx", gui::testing::read_all(data / "tab-stops.pptx")));
  platform::RunOptions o;
  o.time_limit = std::chrono::minutes(3);
  auto run = platform::run_program({"soffice", "-env:UserInstallation=file://" + (out / "profile").string(), "--headless",
                                    "--convert-to", "pdf", "--outdir", out.string(), file.string(),
                                    (out / "Transitional.pptx").string()},
                                   o);
  ASSERT_TRUE(run && run->exit_code == 0) << (run ? run->err : run.error().message);
  // Where each word starts, from pdftotext's boxes.
  const auto starts = [&](const fs::path& pdf) {
    std::map<std::string, double> x;
    auto boxes = platform::run_program({"pdftotext", "-bbox", pdf.string(), "-"}, o);
    if (!boxes) return x;
    const std::string& t = boxes->out;
    for (size_t at = t.find("<word xMin=\""); at != std::string::npos; at = t.find("<word xMin=\"", at + 1)) {
      const size_t gt = t.find('>', at), end = t.find("</word>", at);
      if (gt == std::string::npos || end == std::string::npos) break;
      x.try_emplace(t.substr(gt + 1, end - gt - 1), std::atof(t.c_str() + at + 12));
    }
    return x;
  };
  // Kept for a look: the saved deck and both PDFs.
  const fs::path kept = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui";
  fs::create_directories(kept);
  for (const fs::path& f : {file, out / "Spalten.pdf", out / "Transitional.pdf"})
    fs::copy_file(f, kept / ("strict_tabs_" + f.filename().string()), fs::copy_options::overwrite_existing);
  auto ours = starts(out / "Spalten.pdf"), theirs = starts(out / "Transitional.pdf");
  ASSERT_TRUE(ours.contains("Name") && ours.contains("Wert") && theirs.contains("Wert")) << "no words in the PDFs";
  EXPECT_NEAR(ours["Wert"] - ours["Name"], theirs["Wert"] - theirs["Name"], 1.0) << "the first tab stop, 2 in";
  EXPECT_GT(ours["Wert"] - ours["Name"], 100.0) << "not at the default tab of 1 in";
  EXPECT_TRUE(ours.contains("X")) << "what was typed";
}

}  // namespace
}  // namespace lumivo_ui
