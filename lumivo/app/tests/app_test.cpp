/*
 * Runs the app in test windows and checks its start from settings text and file arguments,
 * language switches, the settings file, titles, notices and shape edits. Most tests hand JSON or
 * paths to the window, call the app directly and read its fields or the written file; frames run
 * only where queued commands or the clock matter. The interface language is shared outside the
 * window, so a test that switches it sets German again at its end.
 */
#include "lumivo/app/app.hpp"

#include <gtest/gtest.h>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/edit/dispatcher.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-menue/menu_labels.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
using test::Window;

TEST(LumivoAppStart, SettingsChooseDesignAuthorAndLanguage) {
  Window w({}, std::string(R"({"design": "Nacht", "author": "Ana", "lang": "en"})"));
  EXPECT_EQ(w.app->doc.deck.theme.name, "Nacht");
  EXPECT_EQ(w.app->doc.deck.props.author, "Ana");
  // `start_design` is an index into the built-in designs, counted from 0. "Nacht" is at 3; the
  // fallback "Talvo" below is at 0.
  EXPECT_EQ(w.app->start_design, 3u);
  EXPECT_EQ(current_language(), kEnglish);
  EXPECT_EQ(w.app->window_title(), "Untitled");
  set_ui_language(kGerman);

  Window unknown({}, std::string(R"({"design": "Gibt es nicht", "lang": "de"})"));
  EXPECT_EQ(unknown.app->doc.deck.theme.name, "Talvo");
  EXPECT_EQ(unknown.app->start_design, 0u);
  EXPECT_EQ(unknown.app->prefs.design, "Gibt es nicht") << "an unknown design stays in the settings";
}

TEST(LumivoAppStart, FilesAreQueuedInOrder) {
  Window w({"/x/a.lumivo", "/x/b.pptx"});
  // With files given there is no start design, so the start screen stays away. No frame has run
  // yet, which is why both paths are still in the queue, in the order given.
  EXPECT_FALSE(w.app->start_design);
  ASSERT_EQ(w.app->pending.size(), 2u);
  EXPECT_TRUE(w.app->pending[1].same_as(Command::path(code::kOpenPath, "/x/b.pptx")));
}

// A file named on the command line that is not there: the message says
// why it could not be read, in the interface's language.
TEST(LumivoAppStart, AMissingFileGivenIsRefusedWithTheReason) {
  Window w({"/gibt-es-nicht/fehlt.pptx"}, std::string(R"({"lang": "de"})"));
  w.frames(3);
  // The pointer is null both when no dialog is open and when another kind of dialog is, so the one
  // assertion below covers both cases.
  const auto* m = w.app->dialog ? std::get_if<lumivo_edit::AppDialog::Message>(&w.app->dialog->v) : nullptr;
  ASSERT_TRUE(m) << "no message";
  EXPECT_EQ(m->title, "Die Datei lässt sich nicht lesen.");
  EXPECT_EQ(m->text, "„fehlt.pptx“ konnte nicht gelesen werden (Datei oder Ordner nicht gefunden).");
  set_ui_language(kGerman);
}

TEST(LumivoAppLanguage, SetLanguageSpeaksItWritesItAndTellsTheMenuBar) {
  Window w;
  w.app->set_language(kTurkish);
  EXPECT_EQ(current_language(), kTurkish);
  // The menu bar keeps a language value of its own, which `set_language` has to change along with
  // the interface's.
  EXPECT_EQ(talvo_menue::menu_language(), talvo_menue::MenuLanguage::Turkish);
  EXPECT_EQ(w.app->prefs.lang, "tr");
  // No frame runs before this read: the settings file must be written by the time `set_language`
  // returns.
  EXPECT_NE(platform::read_file(w.settings_file(), 1 << 16)->find("\"lang\": \"tr\""), std::string::npos);
  set_ui_language(kGerman);
}

// Talvo's messages switch with the interface: German, else English.
TEST(LumivoAppLanguage, TheAccountSessionFollowsTheSwitch) {
  Window w;
  // The session is started with its account folder set to a temporary one. The variable belongs to
  // the whole process, so it is removed right after the start and before the first assertion that
  // could leave the test.
  platform::TempFolder konto = std::move(*platform::make_temp_folder("lumivo-konto-"));
  ::setenv("TALVO_KONTO_DIR", konto.path().c_str(), 1);
  w.app->cloud = lumivo_cloud::start_talvo_session(*w.ctx, kGerman);
  ::unsetenv("TALVO_KONTO_DIR");
  ASSERT_TRUE(w.app->cloud.session);
  // The rows run one after another in the same window, so they test switches and not just starting
  // values; the last row goes from Polish back to German. The session knows only "de" and "en",
  // while the assistant takes the exact language: Turkish gives "en" for the one and Turkish for
  // the other.
  const struct {
    Language language;
    std::string session;
  } cases[] = {{kEnglish, "en"}, {kGerman, "de"}, {kTurkish, "en"}, {kPolish, "en"}, {kGerman, "de"}};
  for (const auto& c : cases) {
    w.app->set_language(c.language);
    EXPECT_EQ(w.app->cloud.session->language(), c.session) << int(c.language);
    ASSERT_TRUE(w.app->cloud.ai);
    EXPECT_EQ(w.app->cloud.ai->language, c.language);
  }
  // `konto` was declared after `w` and is destroyed before it, so the session is dropped here
  // while its folder still exists.
  w.app->cloud = {};
  set_ui_language(kGerman);
}

TEST(LumivoAppCommands, SettingsCommandsWriteTheFile) {
  Window w;
  w.app->run_command(Command::plain(code::kViewSlideOnly));
  EXPECT_NE(platform::read_file(w.settings_file(), 1 << 16)->find("\"navigator\": false"), std::string::npos);
  // The outline brings back the navigator that the command before had hidden, so one toggle
  // changes two values in the file.
  w.app->run_command(Command::plain(code::kToggleOutline));
  auto text = *platform::read_file(w.settings_file(), 1 << 16);
  EXPECT_NE(text.find("\"navigator\": true"), std::string::npos);
  EXPECT_NE(text.find("\"outline\": true"), std::string::npos);
  EXPECT_TRUE(lumivo_edit::writes_settings_after(code::kShowInspectorTab));
  EXPECT_FALSE(lumivo_edit::writes_settings_after(code::kToggleRibbon)) << "the command writes it itself";
}

// What Python's json module reads back after the view commands: the values,
// the key order and the two-space indentation.
TEST(LumivoAppCommands, SettingsFileReadByPython) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  Window w;
  w.app->run_command(Command::plain(code::kViewSlideOnly));
  w.app->run_command(Command::plain(code::kToggleOutline));
  w.app->run_command(Command::choice(code::kInspectorTab, 0));  // Format is shown: hides the inspector
  // Python keeps the key order when it reads JSON, so `list(d)` compares the order in the file.
  // The last assertion writes the values again and compares the whole text, so a single different
  // space or an escaped umlaut fails. A hidden inspector is written as null, which arrives as
  // None.
  const std::string script = R"(
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
d = json.loads(text)
assert list(d) == ["appearance", "design", "author", "recent", "notes", "outline", "navigator", "inspector",
                   "presenter_view", "guides", "autosave", "ribbon", "asked_layout", "grid", "snap_grid", "lang"], list(d)
assert d["navigator"] is True and d["outline"] is True and d["inspector"] is None, d
assert text == json.dumps(d, indent=2, ensure_ascii=False), "two-space indentation"
print("ok")
)";
  // A failed assertion in the script ends Python with a nonzero exit code and its traceback in
  // `err`, which the check below prints.
  auto r = platform::run_program({"/usr/bin/python3", "-c", script, w.settings_file().string()});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->exit_code, 0) << r->err;
  EXPECT_EQ(r->out, "ok\n");
  // Choosing the same tab again shows the inspector once more, and its name replaces the null.
  w.app->run_command(Command::choice(code::kInspectorTab, 0));
  EXPECT_NE(platform::read_file(w.settings_file(), 1 << 16)->find("\"inspector\": \"Format\""), std::string::npos);
}

TEST(LumivoAppTitle, DocumentTitleAndEdited) {
  Window w;
  EXPECT_EQ(w.app->window_title(), "Ohne Titel");
  w.app->doc.dirty = true;
  EXPECT_EQ(w.app->window_title(), "Ohne Titel (bearbeitet)");
  // The title is the file name without folder and extension. Only the path is set here; no file is
  // read.
  w.app->doc.file_path = "/d/Plan.lumivo";
  w.app->doc.dirty = false;
  EXPECT_EQ(w.app->window_title(), "Plan");
}

TEST(LumivoToast, Opacity) {
  EXPECT_EQ(toast_opacity(0), 1.0f);
  EXPECT_EQ(toast_opacity(1.6), 1.0f);
  // The notice is full until 1.6 s and gone at 2.2 s; 1.9 s is halfway through those 0.6 s, hence
  // 0.5. Past the end there is no value at all, unlike the 0 at 2.2 s.
  EXPECT_NEAR(*toast_opacity(1.9), 0.5f, 1e-5);
  EXPECT_NEAR(*toast_opacity(2.2), 0.0f, 1e-5);
  EXPECT_FALSE(toast_opacity(2.3));
}

TEST(LumivoToast, ANewNoticeReplacesTheOldAndStartsAgain) {
  Window w({}, std::nullopt, false);
  w.hb->set_time(10);
  w.frames(1);
  w.app->show_toast("Gesichert");
  w.hb->set_time(11);
  w.frames(1);
  w.app->show_toast("Als PDF exportiert");
  EXPECT_EQ(w.app->toast->text, "Als PDF exportiert");
  w.frames(1);
  // At 13 the second notice is 2 s old and the first would be 3 s old. Counted from the first, the
  // notice would be gone by now.
  w.hb->set_time(13);
  w.frames(1);
  EXPECT_TRUE(w.app->toast) << "2.2 s count from the second notice";
}

TEST(LumivoShapeEditsById, ThroughTheApp) {
  Window w;
  const auto id = w.app->doc.deck.slides[0].shapes[0].id;
  // The name is stored without the spaces around it.
  EXPECT_TRUE(w.app->rename_shape(0, id, "  Titel "));
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].name, "Titel");
  EXPECT_TRUE(w.app->apply_shape_link("https://talvo.example", 0, id));
  // The rename and the link are one undo step each. Both name the shape by slide index and id, so
  // no selection is needed.
  EXPECT_EQ(w.app->doc.undo_stack.size(), 2u);
}

}  // namespace
}  // namespace lumivo_app
