/*
 * Runs the open, save, close and new commands on real files in a temporary folder, with a fake
 * host in place of the window. A test queues the answers to file dialogs in the host, runs a
 * command through the dispatcher or calls the save function directly, and then compares the
 * document state, the host's records and the bytes on disk. Much of it guards one rule: a file
 * that would lose content, or that another program changed, is not replaced without the user's
 * word, and a failed step leaves the document as it was.
 */
#include "lumivo/edit/open_save.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "lumivo/edit/dispatcher.hpp"
#include "lumivo/edit/tests/big_deck.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/file/records.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/zip.hpp"

namespace lumivo_edit {
namespace {

namespace fs = std::filesystem;
using test::FakeHost;

// GoogleTest builds a new fixture object for each test, so folder, state and queued answers do not
// carry over from one to the next.
class LumivoFileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::move(*platform::make_temp_folder("lumivo-edit-files-"));
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  }
  fs::path dir() const { return folder.path(); }
  // A native file of a new deck in `design`.
  fs::path native_file(const std::string& name, std::string_view design = "Klar") {
    // The default design differs from the one in SetUp, so theme.name tells an opened file from
    // the document that was there before.
    auto bytes = lumivo_model::save_native(lumivo_model::new_deck(design, "Ana", "2024-01-01T00:00:00Z"));
    const fs::path p = dir() / name;
    // EXPECT, not ASSERT: a failing ASSERT returns without a value, which a function that returns
    // a path does not allow.
    EXPECT_TRUE(platform::replace_file(p, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    return p;
  }
  void run(const Command& c) { run_command(s, host, c); }
  // Empty both when no dialog is open and when it is of another kind than Message, so tests on
  // other dialogs look at s.dialog themselves.
  std::string dialog_title() const {
    auto* m = s.dialog ? std::get_if<AppDialog::Message>(&s.dialog->v) : nullptr;
    return m ? m->title : std::string();
  }
  std::string dialog_text() const {
    auto* m = s.dialog ? std::get_if<AppDialog::Message>(&s.dialog->v) : nullptr;
    return m ? m->text : std::string();
  }
  static std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

  platform::TempFolder folder;
  EditState s;
  FakeHost host;
};

TEST_F(LumivoFileCommands, OpenReplacesAFreshDocumentAndRemembersTheFile) {
  const fs::path a = native_file("a.lumivo");
  push_undo_snapshot(s);
  s.doc.dirty = false;  // an undo step, but nothing unsaved
  // Slide index and chooser get values a new document would not have, so that the checks below can
  // see them being reset.
  s.current_slide = 3;
  s.start_design = 2;
  run(Command::path(code::kOpenPath, a));
  EXPECT_EQ(s.doc.deck.theme.name, "Klar");
  EXPECT_EQ(s.doc.file_path, a);
  EXPECT_TRUE(s.doc.undo_stack.empty());
  EXPECT_FALSE(s.doc.dirty);
  EXPECT_EQ(s.current_slide, 0u);
  EXPECT_FALSE(s.start_design) << "the design chooser closes";
  EXPECT_EQ(s.prefs.recent, std::vector<std::string>{a.string()});
  EXPECT_EQ(host.prefs_writes, 1);

  const auto revision = s.doc.revision;
  // The extra dot makes this another spelling of the same file, so comparing the path texts would
  // not be enough.
  run(Command::path(code::kOpenPath, dir() / "." / "a.lumivo"));
  EXPECT_TRUE(host.window_files.empty()) << "the same file again does nothing";
  EXPECT_EQ(s.doc.revision, revision);

  // The document now has a file of its own, so a different one must not take its place.
  const fs::path b = native_file("b.lumivo");
  run(Command::path(code::kOpenDropped, b));
  EXPECT_EQ(host.window_files, std::vector<fs::path>{b}) << "another file opens in a new window";
  EXPECT_EQ(s.doc.file_path, a);
}

TEST_F(LumivoFileCommands, AChangedNewDocumentStaysAndTheFileGetsAWindow) {
  // Unsaved changes alone are enough to keep the document, even though it has no file yet.
  s.doc.dirty = true;
  const fs::path a = native_file("a.lumivo");
  run(Command::path(code::kOpenPath, a));
  EXPECT_EQ(host.window_files, std::vector<fs::path>{a});
  EXPECT_FALSE(s.doc.file_path);
}

TEST_F(LumivoFileCommands, RelativePathsBecomeAbsolute) {
  const fs::path a = native_file("rel.lumivo");
  // The working folder belongs to the whole process. It is put back right after the command,
  // before an ASSERT could leave the test with it changed.
  const fs::path before = fs::current_path();
  fs::current_path(dir());
  run(Command::path(code::kOpenPath, "rel.lumivo"));
  fs::current_path(before);
  ASSERT_TRUE(s.doc.file_path);
  EXPECT_TRUE(s.doc.file_path->is_absolute());
  EXPECT_EQ(s.prefs.recent.front(), a.string());
}

TEST_F(LumivoFileCommands, RecentListKeepsTwelveNewestFirstWithoutDuplicates) {
  std::vector<fs::path> files;
  for (int i = 0; i < 13; ++i) files.push_back(native_file("f" + std::to_string(i) + ".lumivo"));
  for (const auto& f : files) {
    s.doc.file_path.reset();
    auto bytes = platform::read_file(f, 1 << 20);
    open_document(s, host, f, std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  }
  // The files f0 to f12 are opened in turn. With room for 12, f12 is first, f1 last, and f0 is
  // gone.
  ASSERT_EQ(s.prefs.recent.size(), 12u);
  EXPECT_EQ(s.prefs.recent.front(), files[12].string());
  EXPECT_EQ(s.prefs.recent.back(), files[1].string()) << "the 13th pushed the oldest out";
  // With a path still set, the command would hand the file to a new window. Opening f5 again has
  // to move its entry to the front, not add a second one.
  s.doc.file_path.reset();
  run(Command::path(code::kOpenPath, files[5]));
  EXPECT_EQ(s.prefs.recent.size(), 12u);
  EXPECT_EQ(s.prefs.recent.front(), files[5].string());
  EXPECT_EQ(std::count(s.prefs.recent.begin(), s.prefs.recent.end(), files[5].string()), 1);
}

// Memory that does not suffice ends the step with a message: a file too
// large to read is refused, and a save that cannot be made leaves the window
// with its unsaved changes.
TEST_F(LumivoFileCommands, RunningOutOfMemoryEndsTheStepNotTheWindow) {
  // Stays set for the whole test, so it hits both the open and the later save.
  host.out_of_memory = true;
  const fs::path big = dir() / "gross.pptx";
  ASSERT_TRUE(platform::replace_file(big, std::string("PK\x03\x04", 4) + std::string(100, 'x')));
  const auto before = s.doc.deck;
  run(Command::path(code::kOpenPath, big));
  EXPECT_EQ(dialog_title(), "„gross.pptx“ lässt sich nicht öffnen.");
  EXPECT_EQ(dialog_text(), "Die Präsentation ist zu groß, um sie zu öffnen.");
  EXPECT_EQ(s.doc.deck, before);
  EXPECT_FALSE(s.doc.file_path);

  // Removes the first message, so the next title can come only from the save.
  s.dialog.reset();
  // The snapshot also marks the document as changed, which the ASSERT below confirms before the
  // save is tried.
  push_undo_snapshot_plain(s);  // an edit not saved yet
  s.doc.deck.props.title = "Entwurf";
  ASSERT_TRUE(s.doc.dirty);
  host.save_answers.push_back(dir() / "Kopie.pptx");
  run(Command::plain(code::kSaveAs));
  EXPECT_EQ(dialog_title(), "Dafür reicht der Arbeitsspeicher nicht.");
  EXPECT_TRUE(s.doc.dirty) << "the changes are still to be saved";
  EXPECT_EQ(s.doc.deck.props.title, "Entwurf");
  EXPECT_FALSE(fs::exists(dir() / "Kopie.pptx"));
}

TEST_F(LumivoFileCommands, FailuresNameTheFileAndKeepTheDocument) {
  const fs::path junk = dir() / "kaputt.lumivo";
  ASSERT_TRUE(platform::replace_file(junk, "not a zip"));
  const auto before = s.doc.deck;
  run(Command::path(code::kOpenPath, junk));
  EXPECT_EQ(dialog_title(), "„kaputt.lumivo“ lässt sich nicht öffnen.");
  EXPECT_EQ(dialog_text(), "Die Datei ist keine Lumivo-Präsentation.");
  EXPECT_EQ(s.doc.deck, before);
  // A file that failed to open is not put in the list of recent files.
  EXPECT_TRUE(s.prefs.recent.empty());

  // A package with one entry besides the mimetype, as a file; its bytes.
  auto package = [&](const char* file, const char* entry, std::string_view text) {
    // The mimetype entry marks the package as a native file, so the messages checked below depend
    // on the second entry.
    platform::zip::Writer z;
    EXPECT_TRUE(z.add("mimetype", std::string(lumivo_model::kNativeMimeType), platform::zip::Method::Stored));
    EXPECT_TRUE(z.add(entry, text));
    auto archive = z.finish();
    EXPECT_TRUE(archive);
    EXPECT_TRUE(platform::replace_file(
        dir() / file, std::string_view(reinterpret_cast<const char*>(archive->data()), archive->size())));
    // After a failed finish the EXPECT above has already recorded the error; the empty bytes just
    // let the lambda return.
    return archive.value_or(platform::zip::Bytes{});
  };
  // A file of a newer format names its format number.
  package("neu.lumivo", "deck.json", R"({"format":"lumivo","version":3,"deck":{}})");
  // The dialog is not cleared between these cases. Each message differs from the one before, so
  // one left over would fail the next check.
  run(Command::path(code::kOpenPath, dir() / "neu.lumivo"));
  EXPECT_EQ(dialog_text(), "Die Datei wurde mit einer neueren Lumivo-Version gesichert (Format 3).");
  // One of the previous program version says how to bring it over.
  package("alt.lumivo", "presentation.json", "{}");
  run(Command::path(code::kOpenPath, dir() / "alt.lumivo"));
  EXPECT_EQ(dialog_text(),
            "Die Datei stammt aus der vorigen Lumivo-Version. Sichern Sie sie dort als PowerPoint-Datei (.pptx) und "
            "öffnen Sie diese hier.");
  // A damaged one gives the reader's reason.
  const std::string deck_json = R"({"format":"lumivo","version":2,"deck":)" + lumivo_model::to_json_text(lumivo_model::Deck{}) + "} x";
  // The JSON holds a complete deck in format 2 followed by a stray x, so neither the version nor
  // the content is at fault, just the syntax.
  const auto damaged = package("kaputt2.lumivo", "deck.json", deck_json);
  // Reading the same bytes directly yields the reader's reason, so the test does not depend on its
  // wording.
  const auto read = lumivo_model::load_native(damaged);
  ASSERT_FALSE(read);
  ASSERT_EQ(read.error().kind, lumivo_model::NativeLoadError::Kind::Damaged);
  run(Command::path(code::kOpenPath, dir() / "kaputt2.lumivo"));
  EXPECT_EQ(dialog_text(), "Die Datei ist beschädigt: " + read.error().detail);

  // A missing file fails at reading, before its content is judged, and so gets a different title.
  run(Command::path(code::kOpenPath, dir() / "fehlt.lumivo"));
  EXPECT_EQ(dialog_title(), "Die Datei lässt sich nicht lesen.");
}

// Closing while a save runs: with every edit in the file being written the
// window closes once it is written, asking nothing; an edit made after the
// save began is asked about.
TEST_F(LumivoFileCommands, ClosingWhileASaveRunsWaitsForItOrAsksForALaterEdit) {
  // Keeps the job and returns no outcome, which tells the editor that the save is still running.
  // The test can then act in between and finish the save when it chooses.
  struct HeldHost : FakeHost {
    std::optional<SaveJob> held;
    std::optional<SaveOutcome> start_save(SaveJob job) override {
      held = std::move(job);
      return std::nullopt;
    }
  };
  for (const bool edited_after : {false, true}) {
    EditState st;
    st.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    st.doc.file_path = dir() / "Bericht.lumivo";
    st.doc.dirty = true;
    HeldHost h;
    run_command(st, h, Command::plain(code::kSave));
    ASSERT_TRUE(h.held && st.doc.saving) << "the save runs";
    if (edited_after) {
      // The new slide raises the document's revision above the one noted in saving. That
      // difference is how a later edit is recognised.
      run_command(st, h, Command::optional_index(code::kNewSlide, std::nullopt));
      ASSERT_NE(st.doc.revision, st.doc.saving->revision);
    }
    run_command(st, h, Command::plain(code::kQuit));
    EXPECT_EQ(st.dialog.has_value(), edited_after) << "asked only about an edit the save does not hold";
    EXPECT_EQ(h.closes, 0) << "not before the file is written";
    // The edited case ends with the question; the rest covers the case where nothing was changed
    // after the save began.
    if (edited_after) continue;
    // The test does the held job itself and reports the outcome. The first function, which makes
    // bytes from a deck, can return an empty result because the target is a native file; the
    // second writes through the fake host.
    ASSERT_TRUE(save_finished(st, h, write_save_job(*h.held, {[](const lumivo_model::Deck&) {
                                                               return std::expected<std::vector<std::uint8_t>, std::string>();
                                                             },
                                                             [&](const fs::path& target, std::span<const std::uint8_t> b,
                                                                 platform::FileStamp* stamp) {
                                                               return h.write_file_bytes(target, b, stamp);
                                                             }})));
    // The finished save leaves the close in pending. exchange empties the list before the loop
    // starts, so a command that queues another does not change the list being walked.
    for (const Command& c : std::exchange(st.pending, {})) run_command(st, h, c);
    EXPECT_FALSE(st.dialog);
    EXPECT_EQ(h.closes, 1) << "closed once the file was written";
  }
}

TEST_F(LumivoFileCommands, SaveWithoutExtensionWritesNativeUnderExactlyThatName) {
  // The document has no path, so even a plain save asks for one. A name without an extension is
  // taken as it is and gets the native format.
  host.save_answers.push_back(dir() / "Bericht");
  run(Command::plain(code::kSave));
  ASSERT_EQ(host.save_asked.size(), 1u);
  EXPECT_EQ(host.save_asked[0].name, "Ohne Titel");
  EXPECT_FALSE(host.save_asked[0].powerpoint);
  auto bytes = platform::read_file(dir() / "Bericht", 1 << 24);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(lumivo_model::load_native(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())));
  EXPECT_EQ(s.doc.file_path, dir() / "Bericht");
  EXPECT_EQ(host.toasts, std::vector<std::string>{"Gesichert"});

  // The next save goes to the file without asking.
  s.doc.dirty = true;
  run(Command::plain(code::kSave));
  EXPECT_EQ(host.save_asked.size(), 1u);
  EXPECT_FALSE(s.doc.dirty);
  // SetUp left the time empty, so a value here shows that the save filled it in.
  EXPECT_FALSE(s.doc.deck.props.modified.empty());
  for (const auto& e : fs::directory_iterator(dir())) EXPECT_EQ(e.path().filename(), "Bericht") << "no temporary left";
}

TEST_F(LumivoFileCommands, ShowFilesAreSavedAsPptxButNeverOverAnExistingOne) {
  ASSERT_TRUE(platform::replace_file(dir() / "Show.pptx", "old"));
  // The name chosen is Show.ppsx, but the file written would be Show.pptx. The user was not asked
  // about replacing that one, so the save refuses.
  host.save_answers.push_back(dir() / "Show.ppsx");
  EXPECT_FALSE(save_document(s, host, true));
  EXPECT_EQ(dialog_title(), "Die Präsentation konnte nicht gesichert werden.");
  EXPECT_EQ(dialog_text(),
            "Lumivo sichert PowerPoint-Dateien als .pptx, und „Show.pptx“ gibt es schon. Bitte wählen Sie einen "
            "anderen Namen.");

  // The bytes the fake host hands out as the finished PowerPoint file. The refused save above got
  // no further than the name and did not need them.
  host.pptx = bytes_of("PK-pptx");
  host.save_answers.push_back(dir() / "Neu.potx");
  EXPECT_TRUE(save_document(s, host, true));
  EXPECT_EQ(s.doc.file_path, dir() / "Neu.pptx");
  EXPECT_TRUE(s.doc.is_pptx);
  EXPECT_EQ(*platform::read_file(dir() / "Neu.pptx", 100), "PK-pptx");
}

TEST_F(LumivoFileCommands, APptxThatCannotBeMadeIsNotWritten) {
  // host.pptx is not set in this test, so the host has no file to give and the conversion fails.
  host.save_answers.push_back(dir() / "x.pptx");
  s.doc.dirty = true;
  EXPECT_FALSE(save_document(s, host, true));
  EXPECT_EQ(dialog_text(), "Die PowerPoint-Datei konnte nicht erstellt werden.");
  EXPECT_TRUE(s.doc.dirty);
  EXPECT_FALSE(fs::exists(dir() / "x.pptx"));
}

TEST_F(LumivoFileCommands, ALossyPowerPointFileIsNeverOverwritten) {
  const fs::path original = dir() / "Quartal.pptx";
  ASSERT_TRUE(platform::replace_file(original, "original"));
  // One entry in the list of lost content is enough to make the document lossy: saving over the
  // original would remove what could not be read.
  ImportedDeck imported{lumivo_model::new_deck("Wald", "", ""), {"smartart"}};
  host.pptx_read = imported;
  host.pptx = bytes_of("new");
  run(Command::path(code::kOpenPath, original));
  ASSERT_EQ(s.doc.file_path, original);
  EXPECT_TRUE(s.doc.is_pptx);

  // The user picks the original itself in the dialog. It has to be refused even though it was
  // chosen there.
  host.save_answers.push_back(original);
  EXPECT_FALSE(save_document(s, host, false));
  ASSERT_EQ(host.save_asked.size(), 1u) << "a plain save asks for a name";
  EXPECT_EQ(host.save_asked[0].name, "Quartal (Kopie)");
  EXPECT_TRUE(host.save_asked[0].powerpoint);
  EXPECT_EQ(host.save_asked[0].folder, dir());
  EXPECT_EQ(dialog_title(), "Das Original bleibt unverändert.");
  EXPECT_NE(dialog_text().find("„Quartal (Kopie).pptx“"), std::string::npos);
  EXPECT_EQ(*platform::read_file(original, 100), "original");

  host.save_answers.push_back(dir() / "Quartal neu.pptx");
  EXPECT_TRUE(save_document(s, host, false));
  // The new file holds all the document has, so the list is cleared and later saves can go to that
  // file without asking.
  EXPECT_TRUE(s.doc.lost_content.empty());
  EXPECT_EQ(host.toasts.back(), "Als „Quartal neu.pptx“ gesichert. Das Original bleibt unverändert.");
}

// The overwrite check looks at the file, not at its name: a hard link or a
// way through a linked folder to the original is refused too.
TEST_F(LumivoFileCommands, ALossyOriginalIsKnownUnderEveryName) {
  const fs::path original = dir() / "a" / "Quartal.pptx";
  fs::create_directories(original.parent_path());
  ASSERT_TRUE(platform::replace_file(original, "original"));
  // The hard link is a second name in another place for the same file. The linked folder and the
  // path with two dots reach the original by a different way.
  fs::create_hard_link(original, dir() / "hart.pptx");
  fs::create_directory_symlink(dir() / "a", dir() / "link");
  ImportedDeck imported{lumivo_model::new_deck("Wald", "", ""), {"smartart"}};
  host.pptx_read = imported;
  host.pptx = bytes_of("new");
  run(Command::path(code::kOpenPath, original));
  for (const fs::path& other : {dir() / "hart.pptx", dir() / "link" / "Quartal.pptx",
                                dir() / "a" / ".." / "a" / "Quartal.pptx"}) {
    SCOPED_TRACE(other.string());
    EXPECT_TRUE(same_file_path(other, original));
    // True means that the write is refused. The dialog is cleared afterwards so that each spelling
    // starts without one.
    EXPECT_TRUE(guard_lossy_pptx_overwrite(s, host, other));
    s.dialog.reset();
  }
  EXPECT_EQ(*platform::read_file(original, 100), "original");
  // Paths that do not exist compare by their normalised form.
  EXPECT_TRUE(same_file_path(dir() / "weg" / "y.pptx", dir() / "a" / ".." / "weg" / "y.pptx"));
  // Neither file exists, so the names decide, and these differ.
  EXPECT_FALSE(same_file_path(dir() / "weg" / "y.pptx", dir() / "weg" / "z.pptx"));
  EXPECT_FALSE(same_file_path(dir() / "a" / "Quartal.pptx", dir() / "anders.pptx"));
  // The empty last part adds a trailing separator, which must not make a folder differ from
  // itself.
  EXPECT_TRUE(same_file_path(dir() / "a", dir() / "a" / ""));
}

// Another program replaced the file after it was opened: a save asks
// before it replaces that version; after the user chose to overwrite, or
// after a save of the version now on disk, it asks nothing.
TEST_F(LumivoFileCommands, AFileAnotherProgramChangedIsNotOverwrittenUnasked) {
  const fs::path a = native_file("a.lumivo");
  run(Command::path(code::kOpenPath, a));
  // The stamp taken on opening stands for the version the document knows. A save compares the file
  // on disk with it.
  ASSERT_TRUE(s.doc.disk_stamp);
  s.doc.dirty = true;
  ASSERT_TRUE(platform::replace_file(a, "von außen"));

  EXPECT_FALSE(save_document(s, host, false));
  ASSERT_TRUE(s.dialog);
  EXPECT_TRUE(std::holds_alternative<AppDialog::ChangedOnDisk>(s.dialog->v));
  EXPECT_EQ(*platform::read_file(a, 100), "von außen");
  EXPECT_TRUE(s.doc.dirty);
  EXPECT_TRUE(host.save_asked.empty()) << "no save dialog before the answer";

  s.dialog.reset();
  // The last argument is the user's answer to overwrite, and it skips the comparison for this
  // save.
  EXPECT_TRUE(save_document(s, host, false, true));
  EXPECT_NE(*platform::read_file(a, 1 << 20), "von außen");
  EXPECT_FALSE(s.doc.dirty);
  s.doc.dirty = true;
  // The save before has renewed the stamp with the version it wrote. Without that, the document's
  // own write would look like a foreign change.
  EXPECT_TRUE(save_document(s, host, false)) << "the version written here is the document's own";
  EXPECT_FALSE(s.dialog);
}

// "Kopie sichern …" after another program changed the file: the dialog
// proposes the copy's name in the file's folder; the changed file itself,
// under whatever spelling, is refused with a message, another name gets
// the copy and becomes the document's file.
TEST_F(LumivoFileCommands, ACopyOfAChangedFileIsProposedAsACopyAndNeverWrittenOverIt) {
  const fs::path a = native_file("a.lumivo");
  run(Command::path(code::kOpenPath, a));
  s.doc.dirty = true;
  ASSERT_TRUE(platform::replace_file(a, "von außen"));

  // The same file in another spelling, which a comparison of texts would let through.
  host.save_answers.push_back(dir() / "." / "a.lumivo");
  EXPECT_FALSE(save_copy_of_changed(s, host));
  ASSERT_EQ(host.save_asked.size(), 1u);
  EXPECT_EQ(host.save_asked[0].name, "a (Kopie)");
  EXPECT_FALSE(host.save_asked[0].powerpoint);
  EXPECT_EQ(host.save_asked[0].folder, dir());
  EXPECT_EQ(dialog_title(), "Das Original bleibt unverändert.");
  EXPECT_NE(dialog_text().find("„a.lumivo“"), std::string::npos) << dialog_text();
  EXPECT_NE(dialog_text().find("„a (Kopie).lumivo“"), std::string::npos) << dialog_text();
  // The refusal comes before anything is written: the other program's version is still there, and
  // the document keeps its unsaved changes.
  EXPECT_EQ(*platform::read_file(a, 100), "von außen");
  EXPECT_TRUE(s.doc.dirty);

  s.dialog.reset();
  const fs::path copy = dir() / "a (Kopie).lumivo";
  host.save_answers.push_back(copy);
  EXPECT_TRUE(save_copy_of_changed(s, host));
  EXPECT_EQ(*platform::read_file(a, 100), "von außen");
  EXPECT_TRUE(fs::exists(copy));
  // From here on the document belongs to the copy, so the next plain save goes there and leaves
  // the changed file alone.
  EXPECT_EQ(s.doc.file_path, copy);
  EXPECT_FALSE(s.doc.dirty);
  EXPECT_EQ(host.toasts.back(), "Als „a (Kopie).lumivo“ gesichert. Das Original bleibt unverändert.");
}

// A deck.json past the reader's cap is a presentation too large to open,
// not a file that is no presentation.
TEST_F(LumivoFileCommands, ADeckTooLargeToReadIsCalledTooLarge) {
  const fs::path big = dir() / "Riesig.lumivo";
  if (!test::write_oversized_deck(big)) GTEST_SKIP() << "python3 is not available";
  run(Command::path(code::kOpenPath, big));
  EXPECT_EQ(dialog_title(), "„Riesig.lumivo“ lässt sich nicht öffnen.");
  EXPECT_EQ(dialog_text(), "Die Präsentation ist zu groß, um sie zu öffnen.");
  EXPECT_FALSE(s.doc.file_path);
}

TEST_F(LumivoFileCommands, TemplatesKeepNoPathAndAFailedWriteKeepsTheState) {
  // The extension in capitals must still be recognised as a template.
  ASSERT_TRUE(platform::replace_file(dir() / "Vorlage.POTX", "x"));
  host.pptx_read = ImportedDeck{lumivo_model::new_deck("Papier", "", ""), {}};
  run(Command::path(code::kOpenPath, dir() / "Vorlage.POTX"));
  // Without a path the next save asks for a name, so the template itself is not overwritten. It is
  // listed among the recent files all the same.
  EXPECT_FALSE(s.doc.file_path);
  EXPECT_TRUE(s.doc.is_pptx);
  EXPECT_EQ(s.prefs.recent.front(), (dir() / "Vorlage.POTX").string());

  s.doc.dirty = true;
  host.fail_writes = true;
  // The document came from PowerPoint, but the ending chosen here decides the format, so no
  // PowerPoint bytes are needed.
  host.save_answers.push_back(dir() / "x.lumivo");
  EXPECT_FALSE(save_document(s, host, false));
  // The host's own error text is shown unchanged.
  EXPECT_EQ(dialog_text(), "The disk is full.");
  EXPECT_TRUE(s.doc.dirty);
  EXPECT_FALSE(s.doc.file_path);
}

TEST_F(LumivoFileCommands, CloseAsksWhileChangedAndClosesOtherwise) {
  s.doc.dirty = true;
  run(Command::plain(code::kClose));
  ASSERT_TRUE(s.dialog);
  auto* u = std::get_if<AppDialog::UnsavedChanges>(&s.dialog->v);
  ASSERT_TRUE(u);
  // The question carries the command to run after the answer. Closing is passed on as kQuit, which
  // is what then ends the window.
  EXPECT_EQ(u->then.code, code::kQuit);
  EXPECT_EQ(host.closes, 0);

  s.dialog.reset();
  // With nothing unsaved the same command goes through at once: it writes the preferences, marks
  // the close as confirmed and closes the window.
  s.doc.dirty = false;
  run(Command::plain(code::kQuit));
  EXPECT_EQ(host.closes, 1);
  EXPECT_TRUE(s.close_confirmed);
  EXPECT_EQ(host.prefs_writes, 1);
}

TEST_F(LumivoFileCommands, NewPresentationHereOrInANewWindow) {
  // The document is unchanged and has no file, so the new one takes its place, and the design is
  // remembered in the preferences.
  run(Command::text(code::kNewInDesign, "Nacht"));
  EXPECT_EQ(s.doc.deck.theme.name, "Nacht");
  EXPECT_EQ(s.prefs.design, "Nacht");
  EXPECT_EQ(host.prefs_writes, 1);
  s.doc.dirty = true;
  // With unsaved changes the design goes to a new window and this document stays.
  run(Command::text(code::kNewInDesign, "Wald"));
  EXPECT_EQ(host.window_designs, std::vector<std::string>{"Wald"});
  EXPECT_EQ(s.doc.deck.theme.name, "Nacht");

  run(Command::plain(code::kNew));
  // Index 3 is Nacht, the design used in this window. The Wald handed to the other window did not
  // replace it here.
  EXPECT_EQ(s.start_design, 3u) << "the remembered design preselected";
}

TEST_F(LumivoFileCommands, OpenDialogRecentFilesAndCloudWithoutSignIn) {
  const fs::path a = native_file("a.lumivo");
  host.open_answers.push_back(a);
  run(Command::plain(code::kOpen));
  EXPECT_EQ(s.doc.file_path, a);

  // Resets the document but not the preferences, so the list of recent files survives and its
  // first entry can open in this window again.
  s.doc = Document{};
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  const auto recent = s.prefs.recent;
  run(Command::index(code::kOpenRecent, 5));
  EXPECT_FALSE(s.doc.file_path) << "an index past the list does nothing";
  run(Command::index(code::kOpenRecent, 0));
  EXPECT_EQ(s.doc.file_path, a);

  run(Command::plain(code::kOpenFromTalvo));
  // The command is queued rather than run at once, so the settings are still closed here. The test
  // then runs it by hand.
  ASSERT_EQ(s.pending.size(), 1u);
  EXPECT_EQ(s.pending[0].code, code::kAccount) << "signed out: the account page, in the next frame";
  EXPECT_FALSE(s.settings_open);
  run(s.pending[0]);
  EXPECT_TRUE(s.settings_open);
  EXPECT_TRUE(s.settings_tab);
}

TEST(LumivoFileNames, ExtensionsAndTargets) {
  EXPECT_EQ(lowercase_extension("/a/Vorlage.POTX"), "potx");
  EXPECT_EQ(lowercase_extension("/a/.hidden"), "");
  EXPECT_EQ(lowercase_extension("/a/Bericht"), "");
  EXPECT_EQ(lowercase_extension("/a/x.tar.GZ"), "gz");
  // The second value says whether PowerPoint format is meant. A show file keeps its stem and
  // changes to .pptx; a name without an extension stays as it is and counts as native.
  EXPECT_EQ(pptx_save_target("/a/s.ppsx"), std::make_pair(fs::path("/a/s.pptx"), true));
  EXPECT_EQ(pptx_save_target("/a/s.pptx"), std::make_pair(fs::path("/a/s.pptx"), true));
  EXPECT_EQ(pptx_save_target("/a/s"), std::make_pair(fs::path("/a/s"), false));
  // The flag asks for a PowerPoint name. A known extension is exchanged in both directions; a name
  // without one stays bare for native, and .hidden, which has none either, gets .pptx added.
  EXPECT_EQ(cloud_file_name("Plan.lumivo", true), "Plan.pptx");
  EXPECT_EQ(cloud_file_name("Plan.pptx", true), "Plan.pptx");
  EXPECT_EQ(cloud_file_name("Plan.ppsx", false), "Plan.lumivo");
  EXPECT_EQ(cloud_file_name("Plan", false), "Plan");
  EXPECT_EQ(cloud_file_name(".hidden", true), ".hidden.pptx");
  EXPECT_TRUE(is_picture_path("/a/b.JPG"));
  EXPECT_FALSE(is_picture_path("/a/b.lumivo"));
}

}  // namespace
}  // namespace lumivo_edit
