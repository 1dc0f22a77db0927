// The dialog windows as the window shows them: the Keyboard Shortcuts rows
// over the real command table, Settings writing only in frames that change
// it, the status bar's word count, the failure banner and the account
// library's share dialog in the window's card.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shared/gui/text_edit.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/app/tests/harness.hpp"
#include "vantrel/ui/shortcuts_dialog.hpp"

namespace vantrel_app {
namespace {

using test::Window;

// The list keeps the order of the command table. It is built anew at each call, so a call made
// after a language switch does not reuse a list built before it.
std::vector<vantrel_ui::CommandName> names() {
  std::vector<vantrel_ui::CommandName> n;
  for (const auto& c : command_table()) n.push_back({c.id, c.name});
  return n;
}
// The keys are looked up when a row is made, not when this constant is. The same constant
// therefore gives Strg+B once German is set.
const vantrel_ui::ShortcutText kShortcut = [](std::string_view id) { return command_shortcut(id); };

// Rows are filtered by the command's displayed name alone: not by its keywords, its id or its
// keys. Index 0 sets English and 1 German, and both the query and the result follow the language
// that is set at the time.
TEST(VantrelShortcutsDialog, RowsAndSearch) {
  test::Language en(0);
  const auto all = vantrel_ui::shortcut_rows(names(), kShortcut, "");
  ASSERT_EQ(all.size(), 48u);
  EXPECT_EQ(all.front().id, "file.new");
  EXPECT_EQ(all.back().id, "app.settings");
  // A row added or removed ahead of this one moves the index of 13, while one added behind it
  // changes only the count of 48.
  EXPECT_EQ(all[13].id, "fmt.font_dialog");
  const auto zoom = vantrel_ui::shortcut_rows(names(), kShortcut, "zoom");
  ASSERT_EQ(zoom.size(), 2u) << "Actual Size is not found: keywords are not searched";
  EXPECT_EQ(zoom[0].name, "Zoom In");
  // The capitals find the same two rows as the small letters do: the search ignores case.
  EXPECT_EQ(vantrel_ui::shortcut_rows(names(), kShortcut, "ZOOM").size(), 2u);
  EXPECT_TRUE(vantrel_ui::shortcut_rows(names(), kShortcut, "ctrl").empty()) << "shortcut texts are not searched";
  // A query that matches nothing gives no rows, while the empty query above gives all of them.
  EXPECT_TRUE(vantrel_ui::shortcut_rows(names(), kShortcut, "qqq").empty());
  test::Language de(1);
  // Both arguments are evaluated after the switch to German, so the query meets German names. One
  // row is left, and its id is the same as in English.
  const auto fett = vantrel_ui::shortcut_rows(names(), kShortcut, "fett");
  ASSERT_EQ(fett.size(), 1u);
  EXPECT_EQ(fett[0].id, "fmt.bold");
  EXPECT_EQ(fett[0].keys, "Strg+B");
}

// A write is detected by deleting the settings file, running frames and looking whether the file
// is back. The test does this once before a change and once after it.
TEST(VantrelSettingsWindow, WritesOnlyInFramesThatChangeItAndKeepsItsPage) {
  test::Language en(0);
  Window w;
  w.app->settings_open = true;
  w.frames(3);
  // The id has to be derived just as the app derives it, from the text and the root viewport's
  // value. With any other id viewport_info has no window to report and the check below stops the
  // test.
  const gui::ViewportId prefs = gui::Id::from_text("prefs").with(gui::kRootViewport.value);
  ASSERT_TRUE(w.ctx->viewport_info(prefs)) << "Settings is a window of its own";
  EXPECT_EQ(w.ctx->viewport_info(prefs)->inner_rect->width(), 500);
  EXPECT_EQ(w.ctx->viewport_info(prefs)->inner_rect->height(), 380);
  const auto file = settings_file_path();
  // The start or the opening of the dialog may have written the file. Removing it here makes its
  // return the work of the three idle frames alone.
  std::filesystem::remove(file);
  w.frames(3);
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written while idle";

  gui::focus_text_input(*w.ctx, "prefs-name");
  // The text goes to the Settings window and not to the root one, so that window is told it has
  // the focus and gets two frames before the typing begins.
  w.hb->push(prefs, gui::WindowFocusEvent{true});
  w.frames(2);
  w.hb->type_text(prefs, "Ana");
  w.frames(2);
  ASSERT_TRUE(std::filesystem::exists(file));
  // The field already holds "tester" and the caret stands before it, so typing three letters gives
  // "Anatester" and not the three letters alone.
  EXPECT_EQ(w.app->settings.author, "Anatester");
  EXPECT_NE(test::read_text(file).find("Anatester"), std::string::npos);
  // The change has been written, so frames without a further change must not write it again. A
  // dialog that went on seeing a difference would bring the file back here.
  std::filesystem::remove(file);
  w.frames(3);
  EXPECT_FALSE(std::filesystem::exists(file));

  // The size stays within 6 to 72, and the page survives closing.
  w.app->settings_page = 1;
  w.app->settings.size = 200;
  w.frames(2);
  EXPECT_LE(w.app->settings.size, 200.f) << "only a user's change is clamped and written";
  // The key is pushed to the Settings window's own viewport. The page number is a field of the app
  // and not of the open dialog, which is how it is still 1 when the dialog opens again.
  w.hb->press_key(prefs, gui::Key::Escape);
  w.frames(2);
  EXPECT_FALSE(w.app->settings_open);
  w.app->settings_open = true;
  w.frames(2);
  EXPECT_EQ(w.app->settings_page, 1);
}

// A shortcut can arrive together with the text of its key. The shortcut has to take that text
// along, or the page would read "x," after Ctrl+Comma.
TEST(VantrelSettingsWindow, CtrlCommaOpensItWithoutTypingAComma) {
  Window w;
  w.type("x");
  gui::KeyEvent k;
  k.key = gui::Key::Comma;
  k.modifiers = Window::ctrl();
  w.hb->push(gui::kRootViewport, k);
  // The text event lies between the press and the release, and all three are pushed before a frame
  // runs, so the window meets them together.
  w.hb->push(gui::kRootViewport, gui::TextEvent{","});
  k.pressed = false;
  w.hb->push(gui::kRootViewport, k);
  w.frames(2);
  EXPECT_TRUE(w.app->settings_open);
  EXPECT_EQ(w.app->editor.document.body[0].text(), "x");
  // The counterpart: text is dropped only along with the shortcut, so the next comma must not be
  // lost.
  w.type(",");
  EXPECT_EQ(w.app->editor.document.body[0].text(), "x,") << "a comma typed alone still arrives";
}

TEST(VantrelStatusBar, AClickOnTheWordCountOpensWordCountOnce) {
  test::Language en(0);
  Window w;
  w.type("two words");
  // The label is found by its text, so the language is set first. "two words" counts to 2.
  ASSERT_TRUE(w.click_on(gui::Role::Label, "2 Words"));
  EXPECT_TRUE(w.app->word_count_open);
  EXPECT_TRUE(w.find(gui::Role::Dialog, "words"));
  w.key(gui::Key::Escape);
  EXPECT_FALSE(w.app->word_count_open);
}

// The window's first frame shows the page and leaves the count of its
// words, which a paragraph of megabytes takes a while to make, to the next.
TEST(VantrelStatusBar, TheWordCountFollowsTheFirstFrame) {
  test::Language en(0);
  Window w;
  // The text is put straight into the document. Typing it would run frames, and the frame below
  // would no longer be the first.
  w.app->editor.document.body[0] = vantrel_doc::Paragraph::from_text("three words here", {});
  w.frames(1);
  EXPECT_FALSE(w.find(gui::Role::Label, "3 Words")) << "counted in the first frame";
  w.frames(1);
  EXPECT_TRUE(w.find(gui::Role::Label, "3 Words"));
}

TEST(VantrelFailureBanner, OkClearsTheFailure) {
  test::Language en(0);
  Window w;
  w.app->open_error = "Could not open x.docx.";
  w.frames(2);
  ASSERT_TRUE(w.find(gui::Role::Label, "Could not open x.docx."));
  // Taken after the banner is up and before the click. The same number at the end means that OK
  // took away the message without counting as an edit.
  const auto revision = w.app->editor.revision;
  ASSERT_TRUE(w.click_on(gui::Role::Button, "OK"));
  EXPECT_FALSE(w.app->open_error);
  // The click clears the field at once, but the label goes only with the next frame drawn.
  w.frames(1);
  EXPECT_FALSE(w.find(gui::Role::Label, "Could not open x.docx."));
  EXPECT_EQ(w.app->editor.revision, revision);
}

// The dialog gets its data through a request function that the test supplies. It answers from
// fixed JSON, so the test needs no server.
TEST(VantrelShareWindow, HostsTheAccountLibrarysDialogAndEscapeDropsIt) {
  test::Language restore(0);
  Window w;
  w.app->settings.language = "de";
  auto cloud = w.with_cloud();
  // The requests run on a worker while the test reads the count, hence the atomic. The shared
  // pointer is copied into the function, which keeps the counter alive for as long as the function
  // exists.
  auto calls = std::make_shared<std::atomic<int>>(0);
  cloud->share = std::make_shared<const talvo_konto_ui::ShareRequest>(
      [calls](std::string_view, std::string_view path, const std::optional<nlohmann::json>&) -> talvo_konto_ui::ShareAnswer {
        ++*calls;
        // Only the list of people has its own answer; every other path gets the file with its
        // grants. Both go through the counter first, so a surplus request shows up in the count of
        // 2 below.
        if (path == "/api/dateien/empfaenger")
          return nlohmann::json::parse(R"({"raeume":[],"personen":[{"id":"p1","name":"Ada Lind","email":"ada@x.example"}]})");
        return nlohmann::json::parse(
            R"({"datei":{"name":"Plan.docx"},"freigaben":[{"id":"g1","art":"person","name":"Jonas Weber","email":"jw@x.example","recht":"bearbeiten"}]})");
      });
  open_share_dialog(*w.app, *w.ctx, "f1", "Plan.docx");
  ASSERT_TRUE(w.app->share_dialog);
  // The worker needs real time and the window needs frames to go on, so each round gives both. 200
  // rounds of 20 ms bound the wait at about four seconds plus the frames; the check after the loop
  // tells success from a timeout.
  for (int i = 0; i < 200 && !w.app->share_dialog->loaded; ++i) {
    w.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(w.app->share_dialog->loaded) << "the grants arrive through the worker";
  w.frames(2);
  // The guard at the top sets English and only the settings say "de", so German here must have
  // come from the settings.
  EXPECT_EQ(w.app->share_dialog->language, talvo_konto_ui::Language::German) << "the router passes the UI language";
  EXPECT_TRUE(w.find(gui::Role::Dialog, "talvo-share"));
  EXPECT_EQ(calls->load(), 2) << "grants, then the people";
  w.key(gui::Key::Escape);
  EXPECT_FALSE(w.app->share_dialog) << "Escape without a confirmation closes and drops the dialog";
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// The spelling window's word is highlighted on the page in the frames the
// window runs on its own: a frame the page drew before the next word was
// chosen is followed by one that shows it.
TEST(VantrelSpellingWindow, TheWordAskedAboutIsHighlightedWithoutFurtherInput) {
  // A window that notes the selection at the start of each frame, so the test can compare what was
  // drawn last with what the editor holds now.
  struct Recording : test::Window {
    using test::Window::Window;
    std::vector<vantrel_doc::Selection> painted;  // as each frame's page drew it
    void update(gui::Frame& f) override {
      // Noted before the base update runs. That update may choose the next word and move the
      // selection, and noting it afterwards would hide that the page was drawn with the old one.
      painted.push_back(app->editor.selection);
      test::Window::update(f);
    }
    // Runs the frames the window asks for, and no more.
    void settle() {
      // The fixed number of rounds ends the loop even if the window kept asking for frames.
      for (int i = 0; i < 50; ++i) ctx->run_once(*this, false);
    }
  } w;
  vantrel_doc::Document doc;
  doc.language = "en-US";
  // One misspelled word in each of two paragraphs: after the first is ignored, the dialog has to
  // go on to the second paragraph.
  doc.body = vantrel_doc::ParagraphList{vantrel_doc::Paragraph::from_text("One mistaek here.", {}),
                                        vantrel_doc::Paragraph::from_text("Another wrongg word.", {})};
  w.app->replace_document(std::move(doc), std::nullopt);
  if (!w.app->spelling().ready_engine()) GTEST_SKIP() << "no English dictionary";
  w.run("tools.spelling");
  w.frames(3);
  auto ignore = w.find(gui::Role::Button, "Ignore");
  ASSERT_TRUE(ignore && ignore->rect);
  // Positions are paragraph and offset. "Another " takes 8 characters and "wrongg" 6, so the word
  // runs from 8 to 14 in paragraph 1, the second one.
  const vantrel_doc::Selection second{{1, 8}, {1, 14}};
  // The pointer is moved first and its frames are run off, so that the frames after the click are
  // those the click asked for.
  w.hb->move_pointer(gui::kRootViewport, ignore->rect->center());
  w.settle();
  w.hb->click(gui::kRootViewport, ignore->rect->center());
  w.settle();
  ASSERT_EQ(w.app->spelling_dialog.word, std::optional<std::string>("wrongg"));
  // This checks the editor's state, the next line the picture. The state can be right while the
  // last frame still shows the word before.
  EXPECT_EQ(w.app->editor.selection, second);
  EXPECT_EQ(w.painted.back(), second) << "the last frame drawn shows the word asked about";
}

// Replace All tells how many it replaced, until the search or the text changes.
TEST(VantrelFindReplace, ReplaceAllTellsHowManyItReplaced) {
  test::Language english(0);
  Window w;
  w.type("one two one two one");
  w.run("edit.replace");
  w.app->editor.find_query = "one";
  w.app->editor.replace_text = "1";
  // The query is set in the editor directly and not typed into the field, so the matches have to
  // be refreshed by hand.
  w.app->editor.refresh_find_matches();
  w.frames(3);
  EXPECT_TRUE(w.find(gui::Role::Label, "3 matches"));
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Replace All"));
  w.frames(1);
  EXPECT_EQ(w.app->editor.document.plain_text(), "1 two 1 two 1");
  EXPECT_TRUE(w.find(gui::Role::Label, "3 replaced"));
  // A new query ends the message and brings the count back. The text is now "1 two 1 two 1", which
  // holds "two" twice.
  w.app->editor.find_query = "two";
  w.app->editor.refresh_find_matches();
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::Label, "3 replaced"));
  EXPECT_TRUE(w.find(gui::Role::Label, "2 matches"));
}

// The proofing language is the document's own: a new document is in the
// interface language, a German file stays German in an English window, a
// file without a language is checked in the interface language.
TEST(VantrelStatusBar, TheProofingLanguageIsTheDocuments) {
  // One case: the interface language, the language put into the document, and the label the status
  // bar must show for the two.
  struct Row {
    const char* interface;
    std::optional<std::string> document;  // none: as the new document has it
    const char* shown;
  };
  // The language is the document's, its name the interface's: German in an English window is
  // "German (Germany)". British English is shown as the American one, by its Polish name in a
  // Polish window. An empty language falls back to the interface's. A language without a name
  // here, fr-FR, shows its code.
  const Row rows[] = {{"en", std::nullopt, "English (United States)"},
                      {"de", std::nullopt, "Deutsch (Deutschland)"},
                      {"en", "de-DE", "German (Germany)"},
                      {"pl", "en-GB", "angielski (Stany Zjednoczone)"},
                      {"de", "", "Deutsch (Deutschland)"},
                      {"en", "fr-FR", "fr-FR"}};
  test::Language restore(0);
  for (const auto& r : rows) {
    test::Window w;
    // Set before new_document is called, because a new document takes its language from the
    // interface.
    w.app->settings.language = r.interface;
    w.app->replace_document(w.app->new_document(0), std::nullopt);
    if (r.document) w.app->editor.document.language = *r.document;
    w.frames(2);
    EXPECT_TRUE(w.find(gui::Role::Label, r.shown)) << r.shown;
  }
}

// The reader gives its reasons in German. open_error_text puts the file's name in front and turns
// the sentences it knows into the interface language; a detail behind the colon stays as it is.
TEST(VantrelFailureBanner, AReaderRefusalSpeaksTheInterfaceLanguage) {
  test::Language en(0);
  // The literal is split after the escape because the following "d" is a hex digit too and would
  // be read as part of it.
  EXPECT_EQ(open_error_text("x.docx", "Das Dokument ist besch\xC3\xA4" "digt: unexpected end"),
            "Could not open x.docx. The document is damaged: unexpected end");
  EXPECT_EQ(open_error_text("x.docx", "Die Datei ist kein Word-Dokument (.docx)."),
            "Could not open x.docx. The file is not a Word document (.docx).");
  // What the reader says of a password-protected file (a compound file), word for word.
  std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  ole.resize(512, '\0');
  auto refused = vantrel_doc::read_docx(ole);
  ASSERT_FALSE(refused);
  EXPECT_EQ(open_error_text("x.docx", refused.error()),
            "Could not open x.docx. The file is encrypted or in the old Word format (.doc). Save it in Word without a "
            "password as .docx, then open it again.");
  // A Word 97 file, by the reader's own refusal, in both languages.
  test::TempDir dir;
  const std::filesystem::path old_word = dir / "alt.doc";
  std::string compound = ole + std::string(512, '\0');
  // The braces make a string of two characters, the letter and a zero byte; the name is stored
  // with two bytes per letter. This name is what turns the general refusal above into the one
  // about the older format.
  for (char c : std::string_view("WordDocument")) compound += std::string{c, '\0'};
  test::write_text(old_word, compound);
  const auto read = vantrel_doc::load_document(old_word);
  ASSERT_FALSE(read);
  EXPECT_EQ(open_error_text("alt.doc", read.error()),
            "Could not open alt.doc. The file is in the older Word format (.doc), which Vantrel does not read. Save it "
            "in Word as .docx, then open it again.");
  test::Language de(1);
  EXPECT_EQ(open_error_text("x.docx", "Das Dokument hat keinen Inhalt."),
            "Konnte nicht \xC3\xB6" "ffnen: x.docx. Das Dokument hat keinen Inhalt.");
  // The same stored error as in the English check above now gives German text, so the language is
  // chosen when the message is made and not when the file is read.
  EXPECT_EQ(open_error_text("alt.doc", read.error()),
            "Konnte nicht \xC3\xB6" "ffnen: alt.doc. Die Datei ist im \xC3\xA4lteren Word-Format (.doc), das Vantrel "
            "nicht liest. Speichern Sie sie in Word als .docx und \xC3\xB6" "ffnen Sie sie dann erneut.");
}

// The language comes from the settings here, not from the guard. Looking for both spellings makes
// sure that no field on the tab is left with the point.
TEST(VantrelRibbonMeasures, GermanShowsADecimalComma) {
  test::Language restore(0);
  test::Window w;
  w.app->settings.language = "de";
  w.app->ribbon_tab = 4;
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "0,00 cm"));
  EXPECT_FALSE(w.find(gui::Role::Label, "0.00 cm"));
}

// The entry has to bring its ribbon tab to the front as well, since the grid opens from a button
// there.
TEST(VantrelInsertTable, TheMenuEntryOpensTheTableGrid) {
  test::Language en(0);
  test::Window w;
  w.run("insert.table");
  w.frames(3);
  EXPECT_EQ(w.app->ribbon_tab, 2);
  EXPECT_TRUE(w.find(gui::Role::Button, "Insert Table")) << "the grid is open";
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// No size or font is set on the text itself. The boxes must therefore read the values of the
// paragraph's style, and follow when the style changes.
TEST(VantrelRibbonFont, TheBoxesShowTheParagraphStylesSizeAndFont) {
  test::Language en(0);
  test::Window w;
  w.type("Heading");
  w.run("style.3");
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::ComboBox, "18")) << "Heading 1 of an 11 pt document";
  w.run("style.7");
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::ComboBox, "10"));
  EXPECT_TRUE(w.find(gui::Role::ComboBox, "Courier New"));
  w.run("style.0");
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::ComboBox, "11"));
}

}  // namespace
}  // namespace vantrel_app
