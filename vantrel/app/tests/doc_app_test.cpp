// One window run headless: start modes, opening files, zoom, the recent
// list, AI-made documents, shortcuts against text fields, save outcomes,
// autosave and the layout's re-run rule.

#include "vantrel/app/doc_app.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/app/tests/harness.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/app/title_row.hpp"
#include "vantrel/doc/load_save.hpp"
#include "shared/platform/tests/allocation_cap.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::FakeCloud;
using test::Window;

// Collects the argument lists of the windows the app asked to have opened. Requests of another
// kind carry no such list and are skipped, so an empty result means that no window with arguments
// was asked for.
std::vector<std::vector<std::string>> window_requests() {
  std::vector<std::vector<std::string>> out;
  for (auto& r : talvo_fenster::take_window_requests())
    if (auto* a = r.open_args()) out.push_back(*a);
  return out;
}

// The file goes into the window's own test folder, and the path returned is the one to hand to
// open_path.
fs::path write_text_file(const Window& w, const std::string& name, const std::string& text) {
  fs::path p = w.dir / name;
  test::write_text(p, text);
  return p;
}

TEST(ShellStartModes, GalleryOnlyForAPlainStart) {
  Window plain(StartMode{StartMode::Default{}});
  EXPECT_TRUE(plain.app->gallery_open);
  Window blank(StartMode{StartMode::Blank{}});
  EXPECT_FALSE(blank.app->gallery_open);
  Window report(StartMode{StartMode::Template{2}});
  EXPECT_FALSE(report.app->gallery_open);
  // More than one paragraph shows that the template was loaded, and not just that the gallery
  // stayed shut.
  EXPECT_GT(report.app->editor.document.body.size(), 1u);
}

// The message names the file without its folder. No path is kept and the list of recent files
// stays empty, so the failed name is not a target for saving. The document still counts as
// untouched.
TEST(ShellStartModes, MissingFileOpensBlankWithTheBanner) {
  Window w(StartMode{StartMode::Path{"/nonexistent/Plan.docx"}});
  ASSERT_TRUE(w.app->open_error);
  EXPECT_TRUE(w.app->open_error->starts_with("Could not open Plan.docx. ")) << *w.app->open_error;
  EXPECT_FALSE(w.app->editor.path);
  EXPECT_TRUE(w.app->settings.recent.empty());
  EXPECT_TRUE(untouched(w.app->editor));
}

// A large Word file opens with its first pages; the whole, read behind
// them, takes their place with the path, the stamp, the recent list and
// its notes, and the keys typed meanwhile act on it in order. A whole that
// cannot be read leaves a blank document with the open error.
TEST(ShellStartModes, ALargeWordFileOpensWithItsFirstPagesAndThenTheWhole) {
  // One body to read, and what must become of it: the number of paragraphs of the whole, or 0
  // where the reading has to fail after the first pages were already shown.
  struct Case {
    const char* name;
    std::string body;
    std::size_t paragraphs;  // of the whole; 0: it fails
  };
  std::string words;
  for (int i = 0; i < 20'000; ++i) words += "<w:p><w:r><w:t>Absatz " + std::to_string(i) + " mit etwas Text darin</w:t></w:r></w:p>";
  std::string empty;
  // With the first paragraph this makes 1,000,002, which the reader refuses. The refusal comes
  // only when the whole is read, since the first pages open without trouble.
  for (int i = 0; i < 1'000'001; ++i) empty += "<w:p/>";
  // The reference to a comment gives the whole an import note. The first pages carry none, so the
  // notes tell the two apart.
  const std::string first = "<w:p><w:r><w:t>Anfang</w:t></w:r><w:r><w:commentReference w:id=\"1\"/></w:r></w:p>";
  const std::vector<Case> cases = {
      {"whole", first + words, 20'001},
      {"too many paragraphs", first + empty, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir files;
    const fs::path file = files / "lang.docx";
    {
      // The inner block closes the stream, so the file is complete before the window opens it.
      std::ofstream out(file, std::ios::binary);
      out << vantrel_doc::test::docx_with_body(c.body);
    }
    Window w(StartMode{StartMode::Path{file.string()}});
    ASSERT_TRUE(w.app->reading_whole());
    EXPECT_EQ(w.app->editor.path, file);
    EXPECT_EQ(w.app->editor.document.body.size(), vantrel_doc::kFirstPartParagraphs);
    EXPECT_EQ(w.app->editor.document.body[0].text(), "Anfang");
    // The notes and the recent list wait for the whole, since until then it is not known whether
    // the file can be read.
    EXPECT_TRUE(w.app->editor.document.import_notes.empty());
    EXPECT_TRUE(w.app->settings.recent.empty());
    EXPECT_FALSE(w.app->open_error);
    // The keys come while only the first pages are there. They must be kept and replayed on the
    // whole; applied to the first pages, they would be lost when the whole takes their place.
    w.type("ab");
    w.key(gui::Key::Enter);
    w.type("c");
    // A busy machine may have read the whole by now; until then the keys wait.
    if (w.app->reading_whole()) {
      EXPECT_EQ(w.app->editor.document.body[0].text(), "Anfang") << "held while the whole is read";
    }
    // Generous, because a million paragraphs may take a slow machine long. The check after the
    // loop fails if the time ran out.
    const auto deadline = gui::testing::deadline_in(120);
    while (w.app->reading_whole() && std::chrono::steady_clock::now() < deadline) w.frames(1);
    ASSERT_FALSE(w.app->reading_whole());
    // The held keys take effect in frames after the whole has arrived, so some are run before the
    // text is checked.
    w.frames(6);
    if (!c.paragraphs) {
      ASSERT_TRUE(w.app->open_error);
      EXPECT_EQ(*w.app->open_error, "Could not open lang.docx. The document has too many paragraphs to open.");
      // The first pages go as well: a part of a file that keeps its path could be saved over the
      // complete one.
      EXPECT_FALSE(w.app->editor.path);
      EXPECT_TRUE(w.app->settings.recent.empty());
      continue;
    }
    EXPECT_FALSE(w.app->open_error);
    EXPECT_EQ(w.app->editor.path, file);
    EXPECT_TRUE(w.app->disk_stamp);
    // The caret is at the very start, so "ab", Enter and "c" leave "ab" and "cAnfang" there. The
    // 20,001 paragraphs become 20,002, and the last one moves from index 20,000 to 20,001.
    ASSERT_EQ(w.app->editor.document.body.size(), c.paragraphs + 1) << "the keys' paragraph break";
    EXPECT_EQ(w.app->editor.document.body[0].text(), "ab");
    EXPECT_EQ(w.app->editor.document.body[1].text(), "cAnfang");
    EXPECT_EQ(w.app->editor.document.body[c.paragraphs].text(), "Absatz 19999 mit etwas Text darin");
    EXPECT_FALSE(w.app->editor.document.import_notes.empty()) << "the comment of the whole";
    ASSERT_FALSE(w.app->settings.recent.empty());
    EXPECT_EQ(fs::path(w.app->settings.recent[0]), file);
  }
}

// A window closed while its file is read ends at once, the reading with it.
TEST(ShellStartModes, AWindowClosedWhileItsFileIsReadEnds) {
  // Declared before the window, so the folder is still there while the window ends.
  test::TempDir files;
  const fs::path file = files / "lang.docx";
  std::string body;
  for (int i = 0; i < 40'000; ++i) body += "<w:p><w:r><w:t>Absatz " + std::to_string(i) + " mit etwas Text darin</w:t></w:r></w:p>";
  {
    std::ofstream out(file, std::ios::binary);
    out << vantrel_doc::test::docx_with_body(body);
  }
  // Held by a pointer so that the test can end the window at a moment of its choosing.
  auto window = std::make_unique<Window>(StartMode{StartMode::Path{file.string()}});
  window->frames(2);
  // Without a reading in progress the next line would prove nothing.
  ASSERT_TRUE(window->app->whole_reading) << "the reading runs";
  // There is no check after this line: the test passes when the window's destructor returns.
  window.reset();
}

// The local file is only where the text is read from. It does not become the document's path or a
// recent file; the link is made of the id and version given at the start.
TEST(ShellStartModes, CloudStartKeepsTheLinkAndNoPath) {
  test::TempDir d;
  fs::path local = d / "Plan.md";
  test::write_text(local, "# Plan\n");
  StartMode::Cloud c;
  c.path = local;
  c.id = "f1";
  c.version = 4;
  c.share = ShareInfo{"Ana", true};
  Window w(StartMode{c});
  EXPECT_FALSE(w.app->editor.path);
  EXPECT_EQ(w.app->cloud_link, (CloudLink{"f1", 4}));
  EXPECT_EQ(w.app->shared, (ShareInfo{"Ana", true}));
  EXPECT_TRUE(w.app->settings.recent.empty());
}

// A window without a file or changes takes the file itself. After that, the file it already shows
// needs nothing, and a different one is handed to a new window while this one keeps its document.
TEST(ShellOpenPath, PristineWindowLoadsInPlaceOthersOpenNewWindows) {
  Window w;
  fs::path a = write_text_file(w, "a.txt", "first\n");
  fs::path b = write_text_file(w, "b.txt", "second\n");
  w.app->open_path(*w.ctx, a);
  EXPECT_EQ(w.app->editor.path, a);
  EXPECT_EQ(w.app->settings.recent.front(), a);
  EXPECT_TRUE(window_requests().empty());
  w.app->open_path(*w.ctx, a);
  EXPECT_TRUE(window_requests().empty()) << "the file the window shows";
  w.app->open_path(*w.ctx, b);
  EXPECT_EQ(window_requests(), (std::vector<std::vector<std::string>>{{b.string()}}));
}

// The link is set by hand on a window that is otherwise untouched, so the file loads in place and
// must clear what belonged to the document before.
TEST(ShellOpenPath, LoadIntoPristineWindowDropsTheCloudLink) {
  Window w;
  w.app->cloud_link = CloudLink{"f1", 2};
  w.app->shared = ShareInfo{"Ana", true};
  w.app->open_path(*w.ctx, write_text_file(w, "local.txt", "mine\n"));
  EXPECT_FALSE(w.app->cloud_link) << "an upload of the local file must not go to the old cloud file";
  EXPECT_FALSE(w.app->shared);
}

TEST(ShellOpenPath, RelativePathsBecomeAbsolute) {
  Window w;
  // A change, so the path is passed on to another window instead of being loaded here.
  w.type("x");
  w.app->open_path(*w.ctx, "rel/b.txt");
  // Stored first, because the list is looked at twice and the requests are meant to be taken once.
  auto requests = window_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(fs::path(requests[0][0]).is_absolute());
}

TEST(ShellOpenPath, FailedLoadIntoPristineWindowKeepsTheDocument) {
  Window w;
  w.app->open_path(*w.ctx, w.dir / "missing.docx");
  ASSERT_TRUE(w.app->open_error);
  EXPECT_TRUE(untouched(w.app->editor));
}

// The name proposed for saving comes from the path, else from the title, else from a default.
// "(Copy)" is added where the original must not be overwritten: when the import lost something, or
// when the share is view-only.
TEST(ShellSaveName, CopiesForWarningsAndViewOnlyShares) {
  Window w;
  w.app->editor.path = "/d/Report.docx";
  EXPECT_EQ(w.app->save_name(), "Report.docx");
  // A note is a kind and a count: kind 0, three times. One note of whatever count is enough for
  // the copy's name.
  w.app->editor.document.import_notes = {{0, 3}};
  EXPECT_EQ(w.app->save_name(), "Report (Copy).docx");
  w.app->editor.document.import_notes.clear();
  w.app->shared = ShareInfo{"Ana", false};
  EXPECT_EQ(w.app->save_name(), "Report (Copy).docx");
  w.app->shared = ShareInfo{"Ana", true};
  EXPECT_EQ(w.app->save_name(), "Report.docx");
  w.app->editor.path.reset();
  // The path is gone, so the title counts. Its leading dot does not start an extension, so .docx
  // is added behind the whole.
  w.app->editor.document.title = ".profile";
  EXPECT_EQ(w.app->save_name(), ".profile.docx");
  w.app->editor.document.title = "";
  EXPECT_EQ(w.app->save_name(), "Document1.docx");
}

TEST(ShellZoom, Edges) {
  // The window is wide and low, so the height is what limits the fit of one page, at 0.37.
  Window w({StartMode::Blank{}}, {2400, 600});
  struct Row {
    float stored;
    std::string_view id;
    float expected;
  };
  // The ends of the range hold: 5 does not grow and 0.25 does not shrink. A stored 0.1 is first
  // raised to 0.25, and a step of a tenth gives 0.275, which is 0.28 in two places.
  const Row rows[] = {
      {5.0f, "view.zoom_in", 5.0f},      {0.25f, "view.zoom_out", 0.25f}, {0.1f, "view.zoom_in", 0.28f},
      {1.0f, "view.zoom_in", 1.1f},      {1.0f, "view.zoom_100", 1.0f},   {3.0f, "view.zoom_100", 1.0f},
      {1.0f, "view.one_page", 0.37f},
  };
  for (const Row& r : rows) {
    w.app->settings.zoom = r.stored;
    w.run(r.id);
    EXPECT_FLOAT_EQ(w.app->settings.zoom, r.expected) << r.id << " from " << r.stored;
  }
  // Written past the commands, so it is not saved. effective_zoom raises it to the lower limit for
  // use, while the file still holds 0.37 from the last row.
  w.app->settings.zoom = 0.1f;
  EXPECT_FLOAT_EQ(w.app->effective_zoom(), 0.25f);
  EXPECT_FLOAT_EQ(Settings::load().zoom, 0.37f) << "every new factor is saved";
}

// The index is read from the end of the id. With two entries, -1 and 2 are out of range, and an
// empty or non-numeric ending is no index. Each of these is ignored, while a plus sign is accepted
// and opens the second entry.
TEST(ShellCommands, RecentIndexWithSigns) {
  Window w;
  fs::path a = write_text_file(w, "a.txt", "a\n");
  fs::path b = write_text_file(w, "b.txt", "b\n");
  w.app->settings.recent = {a, b};
  w.run("file.recent.-1");
  w.run("file.recent.2");
  w.run("file.recent.");
  w.run("file.recent.x");
  EXPECT_TRUE(untouched(w.app->editor));
  w.run("file.recent.+1");
  EXPECT_EQ(w.app->editor.path, b);
}

// The argument cannot be parsed, yet the command still makes a document, without a title. It
// counts as changed, and since the window was untouched it goes into this one.
TEST(ShellCommands, AiDocumentFromBadJsonInAnUntouchedWindow) {
  Window w;
  w.run("ai.new_document {not json");
  EXPECT_TRUE(w.app->editor.dirty);
  EXPECT_EQ(w.app->editor.document.title, "");
  EXPECT_TRUE(window_requests().empty());
}

// The window has text, so the new document is written to a file and a second window is asked to
// open it. The slash cannot stand in a file name and becomes a hyphen there, while the title in
// the document keeps it.
TEST(ShellCommands, AiDocumentWithSlashTitleGoesToANewWindow) {
  Window w;
  w.type("x");
  ASSERT_FALSE(untouched(w.app->editor));
  w.run(R"(ai.new_document {"titel": "Q1/Q2 Plan", "markdown": "# Ziele\nMehr Umsatz"})");
  auto requests = window_requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].size(), 1u);
  fs::path p = requests[0][0];
  EXPECT_EQ(p.filename(), "Q1-Q2 Plan.docx");
  // The folder holds a document's text, so nobody but its owner may have rights on it.
  EXPECT_EQ((fs::status(p.parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);
  auto doc = vantrel_doc::load_document(p);
  ASSERT_TRUE(doc) << doc.error();
  EXPECT_EQ(doc->title, "Q1/Q2 Plan");
  EXPECT_NE(doc->plain_text().find("Mehr Umsatz"), std::string::npos);
}

// What the assistant may run is text and layout editing, undo and the look of the window. Files,
// links, the clipboard, dialogs, the account and the dictionary are refused.
TEST(ShellCommands, AssistantRunsEditingCommandsOnly) {
  struct Row {
    std::string_view id;
    bool allowed;
  };
  const Row rows[] = {
      {"fmt.bold", true},          {"style.3", true},           {"edit.undo", true},
      {"table.delete_row", true},  {"design.watermark.ENTWURF", true},
      {"file.save", false},        {"file.open", false},        {"file.close", false},
      {"app.quit", false},         {"link.open", false},        {"help.web", false},
      {"talvo.account", false},    {"talvo.share", false},      {"insert.picture", false},
      {"view.look.dark", true},   {"file.recent.0", false},    {"ai.new_document {}", false},
      {"fmt.font_dialog", false},  {"edit.copy", false},        {"spell.learn.x", false},
  };
  for (const Row& r : rows) EXPECT_EQ(assistant_may_run(r.id), r.allowed) << r.id;
  Window w;
  // With a changed document file.close would ask about saving. That the question stays away shows
  // that the refused command did not run at all, beyond the false it returned.
  w.type("abc");
  EXPECT_FALSE(run_assistant_command(*w.app, *w.ctx, "file.close"));
  EXPECT_FALSE(w.app->unsaved_open);
}

TEST(ShellCommands, ViewLookAndWordLists) {
  Window w;
  // What follows the prefix is stored as it is, so an empty ending stores an empty appearance.
  w.run("view.look.");
  EXPECT_EQ(w.app->settings.appearance, "");
  w.run("view.look.sepia");
  EXPECT_EQ(w.app->settings.appearance, "sepia");
  w.run("spell.ignore.Quenloft");
  // An entry planted to see it go: a learned word can change earlier verdicts, so learning one has
  // to empty the cache.
  w.app->spell.cache["teh"] = {};
  w.run("spell.learn.Vantrel");
  EXPECT_TRUE(w.app->spell.cache.empty());
  EXPECT_TRUE(w.app->spell.ignored.count("Quenloft"));
  EXPECT_FALSE(w.app->spell.ignored.count("Vantrel")) << "a learned word goes to the dictionary";
}

// Letters typed one after another share an undo step. A command in between must end the step even
// if it changes no text; otherwise one undo would take away both letters.
TEST(ShellCommands, NonEditCommandStartsANewUndoStep) {
  Window w;
  w.type("a");
  w.run("view.ruler");
  w.type("b");
  w.run("edit.undo");
  EXPECT_EQ(w.app->editor.document.plain_text(), "a");
}

TEST(ShellShortcuts, CtrlSActsInATextFieldCtrlBDoesNot) {
  Window w;
  w.type("hello");
  // Everything is selected, so a Ctrl+B that slipped through to the page would show as bold text.
  w.app->editor.run_command("edit.select_all");
  gui::focus_text_input(*w.ctx, search_field_id(gui::kRootViewport));
  w.frames(2);
  w.key(gui::Key::B, Window::ctrl());
  EXPECT_FALSE(w.app->editor.document.body[0].runs[0].format.bold) << "Ctrl+B stays with the field";
  w.key(gui::Key::S, Window::ctrl());
  EXPECT_EQ(w.save_names, std::vector<std::string>{"Document1.docx"}) << "Ctrl+S saves from the field";
  // Takes the focus off the field. The selection is still there, so the same key now has something
  // to act on.
  gui::focus_text_input(*w.ctx, std::nullopt);
  w.frames(2);
  w.key(gui::Key::B, Window::ctrl());
  EXPECT_TRUE(w.app->editor.document.body[0].runs[0].format.bold) << "on the page Ctrl+B makes bold";
}

// Ctrl+V pastes once; with nothing on the clipboard it says so; Ctrl+Shift+V
// (paste formatting) never pastes the clipboard's text.
TEST(ShellShortcuts, PasteOnceOrSayThatThereIsNothing) {
  Window w;
  w.key(gui::Key::V, Window::ctrl());
  EXPECT_EQ(w.notices, std::vector<std::string>{"The clipboard holds nothing that can be pasted here."});
  // A paste that did nothing must not leave an undo step behind either.
  EXPECT_FALSE(w.app->editor.history.can_undo());
  w.hb->set_clipboard_text("pasted");
  w.key(gui::Key::V, Window::ctrl());
  EXPECT_EQ(w.app->editor.document.plain_text(), "pasted");
  w.key(gui::Key::V, Window::ctrl(true));
  // The letter shows that typing still arrives after the shortcut. The text ends as "pastedv"; a
  // second paste would have made it "pastedpastedv".
  w.type("v");
  EXPECT_EQ(w.app->editor.document.plain_text(), "pastedv");
  EXPECT_EQ(w.notices.size(), 1u);
}

// A key typed into a long paragraph that runs out of memory (the paragraph's
// text grows) leaves the document, its caret and its undo steps as they
// were, says so, and the window goes on taking keys.
TEST(ShellShortcuts, AKeyThatRunsOutOfMemoryKeepsTheDocument) {
  Window w;
  std::string line;
  while (line.size() < (400u << 10)) line += "Wort ";
  w.app->open_path(*w.ctx, write_text_file(w, "lang.txt", line));
  w.type("Hallo");
  while (!w.app->layout_current() || !w.app->layout_cache.pages->complete) w.frames(1);
  // The key starts an undo step of its own, which lends it the paragraph:
  // the key changes it in place, in the room its text has. Keys that need
  // more than that room need a larger copy, which does not fit.
  w.key(gui::Key::ArrowLeft);
  // Left and back to the right: the caret ends where it was, but the next key no longer belongs to
  // the step of the typed word.
  w.key(gui::Key::ArrowRight);
  const std::string before = w.app->editor.document.plain_text();
  const auto caret = w.app->editor.selection;
  const std::size_t steps = w.app->editor.history.undo_steps.size();
  // Read through the const access, so that looking at the run does not ask the list for a
  // paragraph to change, which could alter the very storage being measured.
  const vantrel_doc::RunText& run = std::as_const(w.app->editor.document.body)[0].runs[0].text;
  // One character more than the text has room for: with a capacity of 100 and a size of 90 it
  // would be 11. The string is made before the cap is set, so it is not itself what fails.
  const std::string past(run.capacity() - run.size() + 1, 'x');
  {
    // The cap is for each single allocation. It leaves room for small ones and for text of about
    // the present size, but not for the larger block that a growing text asks for.
    platform::testing::AllocationCap cap(before.size() + 64);
    w.type(past);
  }
  const std::string text = w.app->editor.document.plain_text();
  // Compared outside the matcher, so a failure prints the length and the first 40 characters
  // instead of 400 KB of text twice.
  EXPECT_TRUE(text == before) << text.size() << " bytes: " << text.substr(0, 40);
  EXPECT_EQ(w.app->editor.selection, caret);
  EXPECT_EQ(w.app->editor.history.undo_steps.size(), steps);
  ASSERT_FALSE(w.notices.empty());
  EXPECT_EQ(w.notices.back(), "Not enough memory for this change. The document is as it was before.");
  // Typed without the cap: the window must still take keys, at the same caret, after the failed
  // one.
  w.type("!");
  EXPECT_TRUE(w.app->editor.document.plain_text().starts_with("Hallo!Wort "));
  // The undo steps are the typed word's and the key's after it.
  w.key(gui::Key::Z, Window::ctrl());
  EXPECT_TRUE(w.app->editor.document.plain_text().starts_with("HalloWort ")) << w.app->editor.document.plain_text().substr(0, 20);
  // Two undos lead back to the file's own text, so the failed typing has left no step between
  // them.
  w.key(gui::Key::Z, Window::ctrl());
  EXPECT_TRUE(w.app->editor.document.plain_text().starts_with("Wort ")) << w.app->editor.document.plain_text().substr(0, 20);
}

// A page of a paragraph of megabytes draws without a copy of the
// paragraph: under a cap on each allocation far below its size, with its
// spelling checked, its marks shown and all of it selected, the pages draw
// and nothing runs out. Drawing that still runs out (the marks of a row of
// a million tabs, 4 MB of characters) ends the drawing, not the program,
// says so once, and the window draws again once there is memory.
TEST(ShellDrawing, ALongParagraphDrawsUnderAnAllocationCap) {
  const std::string said = "There is not enough memory to draw all of the page.";
  {
    // The block ends the first window before the second one is made, so each has its own notices.
    Window w;
    // Every second word is misspelled, so the page has spelling marks to draw along with the
    // selection and the marks for spaces.
    std::string line;
    while (line.size() < (4u << 20)) line += "Wort Wrod ";
    w.app->open_path(*w.ctx, write_text_file(w, "lang.txt", line));
    w.app->show_marks = true;
    while (!w.app->layout_current() || !w.app->layout_cache.pages->complete) w.frames(1);
    w.key(gui::Key::A, Window::ctrl());
    ASSERT_FALSE(w.app->editor.selection.empty());
    {
      // An eighth of 4 MB is about 512 KB. A copy of the whole paragraph would exceed it at once,
      // while what a page shows fits.
      platform::testing::AllocationCap cap(line.size() / 8);
      w.frames(4);
    }
    EXPECT_EQ(std::count(w.notices.begin(), w.notices.end(), said), 0);
    EXPECT_TRUE(w.app->editor.document.body[0].text() == line);
  }
  Window w;
  // One row mark for each of a million tabs, at four bytes a character, is about 4 MB and cannot
  // fit under the cap of 1 MB set below.
  w.app->open_path(*w.ctx, write_text_file(w, "tabs.txt", std::string(1'000'000, '\t') + "Ende"));
  w.app->show_marks = true;
  while (!w.app->layout_current() || !w.app->layout_cache.pages->complete) w.frames(1);
  {
    platform::testing::AllocationCap cap(1u << 20);
    // Several frames, so that a notice given for each failed drawing would be counted more than
    // once.
    w.frames(4);
  }
  EXPECT_EQ(std::count(w.notices.begin(), w.notices.end(), said), 1) << "once, though every frame ran out";
  w.type("x");
  EXPECT_TRUE(w.app->editor.document.body[0].text().starts_with("x\t")) << "the window goes on";
}

// A shortcut acts only with exactly its own modifiers. More of them may mean another command or
// none, and must not fall back to the shorter combination.
TEST(ShellShortcuts, ExactModifiers) {
  Window w;
  w.key(gui::Key::S, Window::ctrl(true));
  EXPECT_EQ(w.save_names.size(), 1u) << "Ctrl+Shift+S is save as, which always asks";
  // With a path, a plain save would write without asking. The second proposed name shows that the
  // dialog came up all the same.
  w.app->editor.path = w.dir / "x.txt";
  w.key(gui::Key::S, Window::ctrl(true));
  EXPECT_EQ(w.save_names.size(), 2u) << "and never plain save";
  const bool before = w.app->spelling_dialog.open;
  w.key(gui::Key::F7, gui::Modifiers::from_keys(false, true, false));
  w.key(gui::Key::F7, gui::Modifiers::from_keys(true, false, false));
  EXPECT_EQ(w.app->spelling_dialog.open, before);
  w.key(gui::Key::F7);
  EXPECT_TRUE(w.app->spelling_dialog.open);
}

// The document lost something on import, so its own file must stay as it was. Even when the
// dialog's answer is that file, nothing is written and the document remains changed.
TEST(ShellSaveFlows, LocalSaveOfAWarnedDocumentIsACopy) {
  Window w;
  fs::path original = w.dir / "Report.docx";
  w.app->editor.path = original;
  w.app->editor.document.import_notes = {{11, 1}};
  w.app->editor.dirty = true;
  w.save_answers = {original};  // the original itself is refused
  w.run("file.save");
  EXPECT_FALSE(fs::exists(original));
  EXPECT_TRUE(w.app->editor.dirty);
  w.save_answers = {w.dir / "Report (Copy).docx"};
  w.run("file.save");
  EXPECT_EQ(w.save_names.back(), "Report (Copy).docx");
  EXPECT_TRUE(fs::exists(w.dir / "Report (Copy).docx"));
  // The copy now holds what the window shows, so there is nothing left to warn of.
  EXPECT_TRUE(w.app->editor.document.import_notes.empty());
  EXPECT_TRUE(w.notices.back().starts_with("Saved as Report (Copy).docx. "));
  EXPECT_EQ(w.app->editor.document.author, "tester") << "an empty author is filled in";
}

TEST(ShellSaveFlows, SavingASharedDocumentToDiskDropsTheLink) {
  Window w;
  auto cloud = w.with_cloud();
  w.app->cloud_link = CloudLink{"f1", 3};
  w.app->shared = ShareInfo{"Ana", true};
  w.save_answers = {w.dir / "mine.md"};
  w.run("file.save_as");
  EXPECT_FALSE(w.app->cloud_link);
  EXPECT_FALSE(w.app->shared);
  EXPECT_EQ(w.notices.back(), "Saved");
  // The next cloud save shows that the link is really gone: it goes up without one and so cannot
  // write into the shared file.
  w.run("talvo.save");
  ASSERT_EQ(cloud->saves.size(), 1u);
  EXPECT_FALSE(cloud->saves[0].link) << "a new cloud file";
}

TEST(ShellSaveFlows, ExportWritesAPdfAndPrintHandsOneOver) {
  Window w;
  w.type("Seite eins");
  w.app->editor.path = w.dir / "Brief.docx";
  w.save_answers = {w.dir / "out.pdf"};
  w.run("file.pdf");
  EXPECT_EQ(w.save_names.back(), "Brief.pdf");
  EXPECT_EQ(w.notices.back(), "PDF exported");
  const std::string pdf = test::read_text(w.dir / "out.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The full check needs a tool that may not be installed; without it only the header is checked.
  // The code starts at -1, so a tool that could not be started fails the check and is not taken
  // for success.
  if (gui::testing::on_path("qpdf")) {
    int code = -1;
    auto r = platform::run_program({"qpdf", "--check", (w.dir / "out.pdf").string()});
    if (r) code = r->exit_code;
    EXPECT_EQ(code, 0);
  }
  std::string printed_name, printed_pdf;
  // The views are copied into strings because they need not be valid once the call is over. The
  // value returned tells which notice to show, here the one about the viewer.
  w.app->services.print = [&](std::string_view bytes, std::string_view name) -> std::expected<std::string_view, std::string> {
    printed_pdf = std::string(bytes);
    printed_name = std::string(name);
    return kPrintOpened;
  };
  w.run("file.print");
  // The print job is named after the file without its extension.
  EXPECT_EQ(printed_name, "Brief");
  EXPECT_EQ(printed_pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(w.notices.back(), "The PDF opens in your PDF viewer: print it there.");
}

TEST(ShellSaveFlows, ExportAndPrintReportTheirFailures) {
  Window w;
  // Both commands make their PDF through this one service, so one replacement makes both fail with
  // the same reason and only the title differs.
  w.app->services.export_pdf = [](const PdfFonts&, const vantrel_doc::Document&)
      -> std::expected<std::string, std::string> { return std::unexpected(std::string("No fonts.")); };
  w.save_answers = {w.dir / "out.pdf"};
  w.run("file.pdf");
  EXPECT_EQ(w.save_names.back(), "Document1.pdf");
  ASSERT_TRUE(w.app->failure);
  EXPECT_EQ(w.app->failure->title, "Could not export the PDF");
  EXPECT_EQ(w.app->failure->reason, "No fonts.");
  EXPECT_FALSE(fs::exists(w.dir / "out.pdf"));
  // Cleared, so that what is found after printing cannot be the failure of the export.
  w.app->failure.reset();
  w.run("file.print");
  ASSERT_TRUE(w.app->failure);
  EXPECT_EQ(w.app->failure->title, "Could not print");
  EXPECT_EQ(w.app->failure->reason, "No fonts.");
  w.app->failure.reset();
  // With no answer left the dialog counts as cancelled, and the failing export service is not
  // heard of.
  w.save_answers = {};
  w.run("file.pdf");
  EXPECT_FALSE(w.app->failure) << "a cancelled dialog shows nothing";
}

// A print of a long document takes long. When it runs out of memory the
// window says so in a message that stays until it is read; when it works,
// its notice shows for its seconds after the print, not after the press.
TEST(ShellSaveFlows, APrintThatTakesLongSaysHowItEndedOnTheScreen) {
  Window w;
  w.app->open_path(*w.ctx, write_text_file(w, "lang.txt", std::string(400000, 'x') + " Ende"));
  w.frames(2);
  bool cap = true;
  // The PDF is made on a thread of its own while the window's clock goes on.
  std::atomic<bool> go{false};
  w.app->services.export_pdf = [&](const PdfFonts& fonts,
                                   const vantrel_doc::Document& doc) -> std::expected<std::string, std::string> {
    while (!go) std::this_thread::yield();
    if (!cap) return std::string("%PDF-1.7");
    // The layout of the long line needs more than each allocation may take.
    platform::testing::AllocationCap during(256u << 10);
    return pdf_of(fonts, doc);
  };
  w.app->services.print = [](std::string_view, std::string_view) -> std::expected<std::string_view, std::string> {
    return kPrintOpened;
  };
  // The order makes the print slow. The command returns while the service still waits, the clock
  // goes on by 45 seconds, and only then is the PDF let through and its result taken in. Waiting
  // for the PDF as usual would block, since the flag would never be set.
  auto print_taking_long = [&] {
    go = false;
    w.wait_for_pdf = false;
    w.run("file.print");
    w.hb->advance(45);
    w.frames(1);
    go = true;
    w.pdf_made();
    w.wait_for_pdf = true;
  };
  print_taking_long();
  w.frames(2);
  ASSERT_TRUE(w.app->failure);
  const std::string reason = "There is not enough memory to turn the document into a PDF.";
  EXPECT_EQ(w.app->failure->reason, reason);
  EXPECT_TRUE(w.find(gui::Role::Label, "Could not print"));
  EXPECT_TRUE(w.find(gui::Role::Label, reason));
  // Long enough for a passing notice to be gone, which sets the failure message apart from one.
  w.hb->advance(60);
  w.frames(3);
  EXPECT_TRUE(w.find(gui::Role::Label, reason)) << "it does not go by itself";
  ASSERT_TRUE(w.click_on(gui::Role::Button, "OK"));
  EXPECT_FALSE(w.app->failure);

  cap = false;
  w.hb->advance(2);
  // The 45 seconds lie between the press and the end of the print. A notice timed from the press
  // would have run out by the time it is looked for.
  print_taking_long();
  w.frames(1);
  EXPECT_FALSE(w.app->failure);
  EXPECT_TRUE(w.find(gui::Role::Label, "The PDF opens in your PDF viewer: print it there."))
      << "the notice shows once the print is done";
}

// The answer carries the number of another document, as when the window has changed its document
// during the upload. The link and the notices stay as they are, but the upload still counts as
// ended, or no further one could start.
TEST(ShellSaveOutcomes, OutcomeForAnotherDocumentChangesNothing) {
  Window w;
  auto cloud = w.with_cloud();
  w.app->cloud_link = CloudLink{"f1", 3};
  w.type("x");
  w.run("talvo.save");
  ASSERT_EQ(cloud->saves.size(), 1u);
  cloud->answer(w.app->editor.instance + 100, {"f9", "Other.docx", 9});
  w.frames(2);
  EXPECT_EQ(w.app->cloud_link, (CloudLink{"f1", 3}));
  EXPECT_TRUE(w.notices.empty());
  EXPECT_FALSE(w.app->uploading);
}

TEST(ShellSaveOutcomes, SaveAgainAfterFurtherTypingStartsASecondUpload) {
  Window w;
  auto cloud = w.with_cloud();
  w.app->cloud_link = CloudLink{"f1", 3};
  // Off, so that the second upload can only come from the second save.
  w.app->settings.autosave = false;
  w.type("x");
  w.run("talvo.save");
  w.type("y");
  w.run("talvo.save");
  EXPECT_EQ(cloud->saves.size(), 1u) << "one upload at a time";
  // The second save is only remembered. One flag is enough, since the later upload takes the text
  // as it is by then.
  EXPECT_TRUE(w.app->save_again);
  cloud->answer(w.app->editor.instance, {"f1", "Document1.docx", 4});
  w.frames(1);
  ASSERT_EQ(cloud->saves.size(), 2u) << "the second upload starts in the same frame";
  // The second upload starts from version 4, which the first has just made. Sent with version 3 it
  // would look like a change to an outdated file.
  EXPECT_EQ(cloud->saves[1].link, (CloudLink{"f1", 4}));
  EXPECT_TRUE(w.app->editor.dirty) << "the first upload carried an older revision";
  cloud->answer(w.app->editor.instance, {"f1", "Document1.docx", 5});
  w.frames(1);
  EXPECT_FALSE(w.app->editor.dirty);
  EXPECT_EQ(w.app->cloud_link, (CloudLink{"f1", 5}));
}

// Two things happen in one answer: the server had a newer version, and the upload was a copy
// because of the import notes. Both are told, in this order, and the document then takes the
// copy's name as its title.
TEST(ShellSaveOutcomes, ConflictTextComesFirstThenSavedAs) {
  Window w;
  auto cloud = w.with_cloud();
  w.app->cloud_link = CloudLink{"f1", 3};
  w.app->editor.document.import_notes = {{1, 2}};
  w.type("x");
  w.run("talvo.save");
  ASSERT_EQ(cloud->saves.size(), 1u);
  EXPECT_FALSE(cloud->saves[0].link) << "a document with warnings is uploaded as a copy";
  cloud->answer(w.app->editor.instance, {"f2", "Document1 (Copy).docx", 1}, Conflict::NewerVersion);
  w.frames(1);
  ASSERT_EQ(w.notices.size(), 2u);
  EXPECT_EQ(w.notices[0], "Someone changed it in Talvo meanwhile: saved as Document1 (Copy).docx");
  EXPECT_TRUE(w.notices[1].starts_with("Saved as Document1 (Copy).docx. "));
  EXPECT_EQ(w.app->notice->text, w.notices[1]) << "the last one stays visible";
  EXPECT_TRUE(w.app->editor.document.import_notes.empty());
  EXPECT_EQ(w.app->editor.document.title, "Document1 (Copy)");
}

TEST(ShellAutosave, ThreeSecondsAfterTheLastChangeNeverForShares) {
  for (bool shared : {false, true}) {
    Window w;
    auto cloud = w.with_cloud();
    w.app->cloud_link = CloudLink{"f1", 3};
    if (shared) w.app->shared = ShareInfo{"Ana", true};
    // The last change; the delay counts from here. At 2 seconds nothing may be sent, at 3.5 the
    // delay is over. The shared file has a link as well and still must not be sent.
    w.type("x");
    w.hb->advance(2.0);
    w.frames(2);
    EXPECT_TRUE(cloud->saves.empty());
    w.hb->advance(1.5);
    w.frames(2);
    EXPECT_EQ(cloud->saves.size(), shared ? 0u : 1u) << (shared ? "a shared file" : "an own file");
    // The fake cloud has not answered, so the first upload is still running and a further one must
    // not start, however much time passes.
    w.hb->advance(10);
    w.frames(2);
    EXPECT_LE(cloud->saves.size(), 1u) << "no second upload while one is outstanding";
  }
}

// A save into a format that drops parts of the document asks first; "Save
// as Word Document…" saves a Word file instead, a save before closing
// closes once the question is answered.
TEST(ShellSaveFlows, AFormatThatDropsPartsAsksFirst) {
  Window w;
  w.type("text");
  // A header has no place in Markdown, so this alone is enough to bring up the question.
  w.app->editor.document.header = vantrel_doc::ParagraphList{vantrel_doc::Paragraph::from_text("Head", {})};
  const fs::path md = w.dir / "notes.md";
  w.save_answers = {md};
  w.run("file.save");
  ASSERT_TRUE(w.app->keep_format);
  EXPECT_EQ(w.app->keep_format->losses, std::vector<vantrel_doc::FormatLoss>{vantrel_doc::FormatLoss::Header});
  // The question comes before the writing, so at this point there is no file yet.
  EXPECT_FALSE(fs::exists(md));
  w.save_answers = {w.dir / "notes.docx"};
  w.frames(3);  // the question takes its place once it is measured
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Save as Word Document…"));
  EXPECT_FALSE(w.app->keep_format);
  EXPECT_FALSE(fs::exists(md));
  EXPECT_TRUE(fs::exists(w.dir / "notes.docx"));
  EXPECT_EQ(w.save_names.back(), "Document1.docx") << "the dialog proposes a Word file";

  // Closing a changed Markdown file: Save, then the question, then Enter.
  w.frames(2);  // the window as it is drawn once the question is gone
  // With the Markdown path set, Save has its target and needs no dialog. The header is still in
  // the document, so the same question comes up again.
  w.app->editor.path = md;
  w.type("more");
  w.hb->push_close_request(gui::kRootViewport);
  w.frames(4);
  ASSERT_TRUE(w.app->unsaved_open);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Save"));
  ASSERT_TRUE(w.app->keep_format);
  // The wish to close has to outlast the question: the window must not close while it is open, nor
  // forget to close once it is answered.
  EXPECT_FALSE(w.app->closing);
  w.frames(3);
  // Enter takes the answer that keeps the format: the Markdown file is written and the pending
  // close goes ahead.
  w.key(gui::Key::Enter);
  EXPECT_TRUE(fs::exists(md));
  EXPECT_TRUE(w.app->closing);
}

TEST(ShellLayout, RunsOncePerChangeAndNeverWhenIdle) {
  Window w;
  w.frames(4);  // fonts the interface needs first arrive in these
  // The counts below are relative to this one, so the layouts of the start do not matter.
  const int settled = w.layouts;
  w.frames(10);
  EXPECT_EQ(w.layouts, settled) << "idle frames reuse the pages";
  w.type("a");
  // Exactly one more: typing runs its own frames, and those after the change must find the pages
  // up to date.
  EXPECT_EQ(w.layouts, settled + 1);
  w.run("view.zoom_in");
  EXPECT_EQ(w.layouts, settled + 2) << "a new zoom lays out once";
  w.frames(5);
  EXPECT_EQ(w.layouts, settled + 2);
}

TEST(ShellCloseButton, DirtyDocumentAsksFirst) {
  Window w;
  w.type("x");
  w.hb->push_close_request(gui::kRootViewport);
  w.frames(2);
  EXPECT_TRUE(w.app->unsaved_open);
  EXPECT_FALSE(w.app->closing);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// A view-only share comes before lost features, and those come before an editable share. What is
// merely not drawn is added behind the lost features, or stands alone.
TEST(ShellWarningStrip, SharesAndLostFeaturesInOrderOfPrecedence) {
  test::Window w;
  test::Language english(0);
  EXPECT_EQ(lost_warning_text(*w.app), "");
  w.app->shared = ShareInfo{"Ana", true};
  EXPECT_EQ(lost_warning_text(*w.app),
            "This file belongs to Ana. Saving writes a new version into their file; AutoSave is off here.");
  // Kind 0 is named with its count of 3, while macros are named without one.
  w.app->editor.document.import_notes = {{0, 3}, {11, 1}};
  EXPECT_EQ(lost_warning_text(*w.app),
            "This Word document contains what Vantrel can't handle yet: footnotes and endnotes (3), macros. It is "
            "missing or simplified here. The original stays as it was: Vantrel saves your changes as a copy.")
      << "an editable share with lost features shows the features";
  w.app->shared = ShareInfo{"Ana", false};
  EXPECT_TRUE(lost_warning_text(*w.app).starts_with("This file belongs to Ana. You can view it but not change it."));
  test::Language german(1);
  EXPECT_TRUE(lost_warning_text(*w.app).starts_with("Diese Datei gehört Ana. Sie können sie ansehen"));
  {
    // Only for this block: a number beyond the known languages must still give a text.
    test::Language other(9);
    EXPECT_TRUE(lost_warning_text(*w.app).starts_with("Diese Datei gehört Ana.")) << "any byte above 3 reads as German";
  }
  // Files of other formats: shown as text, saved as a copy or as their text.
  w.app->shared.reset();
  namespace kind = vantrel_doc::note_kind;
  w.app->editor.document.import_notes = {{kind::kShownAsText, 1}};
  EXPECT_EQ(lost_warning_text(*w.app),
            "Vantrel zeigt diese Datei als reinen Text. Das Original bleibt unverändert: Vantrel speichert Ihre "
            "Änderungen als Kopie.");
  test::Language english_again(0);
  // The same kind of sentence with other kinds: here they belong to a web page, and the opening
  // words follow.
  w.app->editor.document.import_notes = {{kind::kHeadings, 6}, {kind::kTables, 1}, {kind::kPictures, 1}};
  EXPECT_EQ(lost_warning_text(*w.app),
            "This web page contains what Vantrel can't handle yet: headings (6), tables (1), pictures (1). It is missing "
            "or simplified here. The original stays as it was: Vantrel saves your changes as a copy.");
  w.app->editor.document.import_notes.clear();
  w.app->editor.document.plain_text_file = true;
  // The sentence about plain text depends on both the flag and the path. The flag stays set below,
  // and the new extension alone makes the sentence go away.
  w.app->editor.path = w.dir / "konten.csv";
  EXPECT_EQ(lost_warning_text(*w.app), "Vantrel shows this file as plain text and saves your changes in it as plain text.");
  w.app->editor.path = w.dir / "konten.docx";
  EXPECT_EQ(lost_warning_text(*w.app), "") << "once it is a Word file";
  // What the pages do not draw as the file does is named; saving keeps it,
  // in place.
  w.app->editor.document.plain_text_file = false;
  namespace undrawn = vantrel_doc::undrawn_kind;
  // Undrawn parts have a list of their own because saving keeps them. They therefore do not call
  // for a copy, as the check of must_save_as_copy shows.
  w.app->editor.document.undrawn = {{undrawn::kShapes, 2}, {undrawn::kPageBorders, 1}, {undrawn::kLineNumbers, 1}};
  EXPECT_EQ(lost_warning_text(*w.app),
            "This Word document contains what Vantrel doesn't show yet: text boxes, shapes and lines (2), page borders, "
            "line numbers. Saving keeps them in the file as they are.");
  EXPECT_FALSE(w.app->must_save_as_copy()) << "nothing is lost";
  w.app->editor.document.import_notes = {{16, 1}};
  EXPECT_EQ(lost_warning_text(*w.app),
            "This Word document contains what Vantrel can't handle yet: hidden text (1). It is missing or simplified "
            "here. The original stays as it was: Vantrel saves your changes as a copy. This Word document contains what "
            "Vantrel doesn't show yet: text boxes, shapes and lines (2), page borders, line numbers. Saving keeps them in "
            "the file as they are.");
  w.app->editor.document.import_notes.clear();
  test::Language german_again(1);
  EXPECT_EQ(lost_warning_text(*w.app),
            "Dieses Word-Dokument enth\xC3\xA4lt, was Vantrel noch nicht anzeigt: Textfelder, Formen und Linien (2), "
            "Seitenrahmen, Zeilennummern. Beim Speichern bleiben sie in der Datei, wie sie sind.");
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// The copied format is bold and has no link. Taken over as a whole it would remove the target's
// link, so pasting has to leave the link out.
TEST(ShellCommands, PasteFormattingAndThePainterKeepTheTargetsLink) {
  test::Window w;
  w.type("plain linked");
  Editor& ed = w.app->editor;
  // In "plain linked" the offsets 6 to 12 are the second word and 0 to 5 the first. The linked
  // word ends the paragraph, which is why it is the last run below.
  ed.selection = {{0, 6}, {0, 12}};
  ed.set_link("", "https://x.example");
  ed.selection = {{0, 0}, {0, 5}};
  ed.run_command("fmt.bold");
  w.run("fmt.copy_format");
  ed.selection = {{0, 6}, {0, 12}};
  w.run("fmt.paste_format");
  // References into the document, taken after the last edit; an edit after this point could leave
  // them dangling.
  const auto& runs = ed.document.body[0].runs;
  ASSERT_FALSE(runs.empty());
  const auto& last = runs.back();
  EXPECT_TRUE(last.format.bold);
  ASSERT_TRUE(last.format.link) << "the link stays";
  EXPECT_EQ(last.format.link->str(), "https://x.example");
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// A family installed on the system but not among the well-known ones: text
// set in it is laid out and exported in it, not in a stand-in.
TEST(ShellFonts, AnInstalledFamilyTheDocumentNamesIsItsOwn) {
  // The test rests on a font and a tool of the system, so it is skipped where one of them is
  // missing.
  auto listed = platform::run_program({"fc-list", "C059:", "family"});
  auto tool = platform::run_program({"pdffonts", "-v"});
  if (!listed || listed->out.empty() || !tool) GTEST_SKIP() << "C059 or pdffonts is missing";
  test::Window w;
  w.type("Serif words");
  w.app->editor.run_command("edit.select_all");
  w.app->editor.set_font_family("C059");
  w.frames(2);
  // By now the family must have been loaded because the document names it. The two frames above
  // give the window the chance to do that.
  EXPECT_TRUE(w.app->fonts->has("C059"));
  auto pdf = pdf_of(pdf_fonts(*w.ctx, *w.app->fonts), w.app->editor.document);
  ASSERT_TRUE(pdf) << pdf.error();
  const auto path = w.dir / "c059.pdf";
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // tool reads it.
  std::ofstream(path, std::ios::binary) << *pdf;
  auto fonts = platform::run_program({"pdffonts", path.string()});
  ASSERT_TRUE(fonts);
  // A font embedded in part is listed with a tag and a plus sign before its name. The plus sign in
  // the search thus shows that the font's own shapes are in the file.
  EXPECT_NE(fonts->out.find("+C059"), std::string::npos) << fonts->out;
}

}  // namespace
}  // namespace vantrel_app
