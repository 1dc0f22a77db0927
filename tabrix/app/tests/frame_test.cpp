/*
 * Runs the program's frame in a headless window and checks what closing, titles, held-back input,
 * view choice, the update banner, settings and the format painter do. Tests build a Window around
 * a SheetDoc, change app state or queue input, and then usually call frames(), because queued
 * input takes effect only when a frame runs. Dialogs are answered by a fake program whose answers
 * are set before the close request. The fixture pins the interface to German, so buttons and
 * titles are looked up by German text, and sends settings to a temporary folder.
 */
#include "tabrix/app/frame.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/app/settings.hpp"
#include "tabrix/app/tests/headless_window.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;

// The shared headless window, with a close request and a count of title changes.
struct Window : test::Window {
  using test::Window::Window;
  // Queues the request and runs up to three frames; frames() stops early once the window is gone,
  // so `alive` tells the outcome.
  void close() {
    hb->push_close_request(gui::kRootViewport);
    frames(3);
  }
  int title_commands() const {
    int n = 0;
    for (const auto& [id, c] : hb->applied()) n += std::holds_alternative<gui::cmd::Title>(c);
    return n;
  }
};

// Goes through doc.edit, which marks the document as modified; the close tests need that state to
// get a prompt.
void type(SheetDoc& doc, std::string_view text) {
  doc.edit([&](EditScope s) { (void)tabrix_kern::set_cell_input(s.workbook, 0, 0, 0, text, 2026); });
}

class TabrixAppFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language is process-wide, so the old one is kept before German replaces it, and TearDown
    // puts it back.
    saved = ui_language_byte();
    set_ui_language(Language::German);
    env.set("APPDATA", (dir / "appdata").string());
  }
  void TearDown() override {
    set_ui_language_byte(saved);
    // One test turns saving on; left on, later tests would write settings files too.
    set_settings_persistence(false);
  }
  test::TempDir dir;
  test::EnvGuard env;
  std::uint8_t saved = 0;
};

// What a close request does, by the document's state and the user's answers.
TEST_F(TabrixAppFrame, CloseMatrix) {
  enum class Doc { Clean, Modified, ModifiedWithPath, SharedModified };
  struct Case {
    std::string_view note;
    Doc doc;
    // A leading 0 is the OK button, followed by a path when a save dialog asks for one. A bare 1
    // is cancel, while 1 with a label is the extra button, so the number alone cannot tell "Nicht
    // sichern" from cancel.
    std::vector<std::string> answers;  // the fake dialog program's, in call order
    bool confirmed_before = false;
    bool closes;
    int dialogs;
    bool saved_file = false;
  } cases[] = {
      {"clean closes at once", Doc::Clean, {}, false, true, 0},
      {"cancel keeps the window", Doc::Modified, {"1"}, false, false, 1},
      {"don't save closes", Doc::Modified, {"1 Nicht sichern"}, false, true, 1},
      {"save, then cancel the save dialog", Doc::Modified, {"0", "1"}, false, false, 2},
      {"save into a chosen file", Doc::Modified, {"0", "0 @target@"}, false, true, 2, true},
      {"save to the own file", Doc::ModifiedWithPath, {"0"}, false, true, 1, true},
      {"a shared cloud file asks like a local one", Doc::SharedModified, {"1"}, false, false, 1},
      {"confirmed before: no prompt", Doc::Modified, {}, true, true, 0},
  };
  for (const Case& c : cases) {
    test::TempDir here;
    test::EnvGuard local;
    test::FakeDialogs dialogs(here.path, local);
    const fs::path target = here / "Gesichert.xlsx";
    std::vector<std::string> answers;
    for (std::string a : c.answers) {
      // The table cannot know the temporary folder, so the 8 characters of "@target@" are swapped
      // for this case's path: "0 @target@" becomes "0 " and the full file name.
      if (auto at = a.find("@target@"); at != std::string::npos) a.replace(at, 8, target.string());
      answers.push_back(a);
    }
    dialogs.answers(answers);

    SheetDoc doc(tabrix_kern::Workbook::new_blank());
    if (c.doc != Doc::Clean) type(doc, "42");
    if (c.doc == Doc::ModifiedWithPath) doc.path = target;
    if (c.doc == Doc::SharedModified) {
      doc.cloud_file = CloudFileLink{"id", "Geteilt.xlsx", 3};
      doc.shared_owner = SharedOwner{"Anna", true};
    }
    Window w(std::move(doc));
    w.app->close_confirmed = c.confirmed_before;
    w.frames();
    w.close();
    EXPECT_EQ(!w.alive, c.closes) << c.note;
    EXPECT_EQ(dialogs.calls(), c.dialogs) << c.note;
    EXPECT_EQ(fs::exists(target), c.saved_file) << c.note;
    if (c.dialogs > 0 && !c.confirmed_before) {
      EXPECT_TRUE(dialogs.call_has(1, "--extra-button=Nicht sichern")) << c.note;
      EXPECT_TRUE(dialogs.call_has(1, "--ok-label=Sichern")) << c.note;
      EXPECT_TRUE(dialogs.call_has(1, "--cancel-label=Abbrechen")) << c.note;
      EXPECT_TRUE(dialogs.call_has(1, "--text=Ihre Änderungen gehen verloren, wenn Sie sie nicht sichern.")) << c.note;
    }
    // A window that stays must keep its changes pending: cancelling the save dialog after choosing
    // to save may not mark the document as saved.
    if (w.alive && c.doc != Doc::Clean) {
      EXPECT_TRUE(w.app->doc.modified) << c.note;
    }
  }
}

// An own cloud document with changes that cannot go up (signed out, or the
// last upload failed): a close asks the user instead of starting one more
// upload each time.
TEST_F(TabrixAppFrame, UnsentCloudChangesOfferACopyDiscardOrCancel) {
  struct Case {
    std::string_view note;
    std::vector<std::string> answers;
    bool closes;
    bool saved_copy;
  } cases[] = {
      {"cancel keeps the window", {"1"}, false, false},
      {"discard closes", {"1 Verwerfen"}, true, false},
      {"a local copy, then close", {"0", "0 @target@"}, true, true},
      {"the copy's dialog cancelled keeps the window", {"0", "1"}, false, false},
  };
  for (const Case& c : cases) {
    test::TempDir here;
    test::EnvGuard local;
    test::FakeDialogs dialogs(here.path, local);
    const fs::path target = here / "Kopie.xlsx";
    std::vector<std::string> answers;
    for (std::string a : c.answers) {
      if (auto at = a.find("@target@"); at != std::string::npos) a.replace(at, 8, target.string());
      answers.push_back(a);
    }
    dialogs.answers(answers);

    SheetDoc doc(tabrix_kern::Workbook::new_blank());
    type(doc, "42");
    doc.cloud_file = CloudFileLink{"id", "Budget.xlsx", 3};
    doc.cloud_pending = true;
    Window w(std::move(doc));
    int uploads = 0;
    SheetPainters painters;
    // Counts uploads the close would start; the expected number is 0 whatever the answer. The
    // painters are shared as const, so a new set replaces the whole one instead of changing a
    // member in place.
    painters.save_to_cloud = [&](SheetApp&) { ++uploads; };
    w.app->painters = std::make_shared<const SheetPainters>(std::move(painters));
    w.app->cloud.emplace();  // no signed-in account
    w.frames();
    w.close();
    EXPECT_EQ(!w.alive, c.closes) << c.note;
    EXPECT_EQ(uploads, 0) << c.note;
    EXPECT_EQ(fs::exists(target), c.saved_copy) << c.note;
    EXPECT_TRUE(dialogs.call_has(1, "--text=Talvo ist gerade nicht erreichbar. Sichern Sie eine Kopie auf diesem "
                                    "Computer, oder verwerfen Sie die Änderungen.")) << c.note;
    EXPECT_TRUE(dialogs.call_has(1, "--extra-button=Verwerfen")) << c.note;
    EXPECT_TRUE(dialogs.call_has(1, "--ok-label=Kopie sichern …")) << c.note;
    if (w.alive) {
      // A second close asks again (and is cancelled) rather than uploading.
      const int asked = dialogs.calls();
      // The scripted answers are used up by now, and the fake dialog then acts as cancelled, so
      // the window must stay and exactly one more dialog appear.
      w.close();
      EXPECT_TRUE(w.alive) << c.note;
      EXPECT_EQ(uploads, 0) << c.note;
      EXPECT_EQ(dialogs.calls(), asked + 1) << c.note;
    }
  }

  // Signed in but the last upload failed: the same question.
  test::TempDir here;
  test::EnvGuard local;
  test::FakeDialogs dialogs(here.path, local);
  dialogs.answers({"1 Verwerfen"});
  SheetDoc doc(tabrix_kern::Workbook::new_blank());
  type(doc, "42");
  doc.cloud_file = CloudFileLink{"id", "Budget.xlsx", 3};
  doc.cloud_pending = true;
  Window w(std::move(doc));
  SheetPainters painters;
  painters.save_to_cloud = [](SheetApp&) {};
  w.app->painters = std::make_shared<const SheetPainters>(std::move(painters));
  w.app->cloud.emplace();
  w.app->cloud->upload_failed = true;
  w.frames();
  w.close();
  EXPECT_FALSE(w.alive);
  EXPECT_EQ(dialogs.calls(), 1);
}

TEST_F(TabrixAppFrame, TheTitleFollowsTheDocument) {
  Window w{SheetDoc(tabrix_kern::Workbook::new_blank())};
  w.frames(2);
  EXPECT_EQ(w.app->window_title, "Ohne Titel");
  EXPECT_EQ(w.title_commands(), 1);
  type(w.app->doc, "1");
  w.frames(3);
  EXPECT_EQ(w.app->window_title, "Ohne Titel (bearbeitet)");
  EXPECT_EQ(w.title_commands(), 2);  // sent only when the text changed
  // The document does not change here, only the language: the title has to be worked out afresh
  // from both, not just after an edit.
  set_ui_language(Language::English);
  w.frames();
  EXPECT_EQ(w.app->window_title, "Untitled (edited)");
}

TEST_F(TabrixAppFrame, HeldBackEventsComeFirstOnce) {
  Window w{SheetDoc(tabrix_kern::Workbook::new_blank())};
  w.app->deferred_events.push_back(gui::TextEvent{"a"});
  w.app->deferred_events.push_back(gui::TextEvent{"b"});
  gui::RawInput raw;
  raw.events.push_back(gui::TextEvent{"c"});
  // Called directly, so the event list can be read back: a and b go in front of c in the order
  // they were held.
  w.app->raw_input_hook(raw);
  ASSERT_EQ(raw.events.size(), 3u);
  EXPECT_EQ(std::get<gui::TextEvent>(raw.events[0]).text, "a");
  EXPECT_EQ(std::get<gui::TextEvent>(raw.events[1]).text, "b");
  EXPECT_EQ(std::get<gui::TextEvent>(raw.events[2]).text, "c");
  EXPECT_TRUE(w.app->deferred_events.empty());
  gui::RawInput again;
  // The held list must be emptied by the first call, or a and b would be typed again with the next
  // input.
  w.app->raw_input_hook(again);
  EXPECT_TRUE(again.events.empty());
}

TEST_F(TabrixAppFrame, WorkbooksWithTablesShowTheSheetViewChartsKeepTheGrid) {
  tabrix_kern::Workbook charted = tabrix_kern::Workbook::new_blank();
  charted.sheets[0].charts.push_back(tabrix_kern::Chart{});
  Window grid{SheetDoc(charted)};
  EXPECT_EQ(grid.app->view_mode, ViewMode::Grid) << "a chart alone does not switch the view";
  grid.app->set_document(*grid.ctx, SheetDoc(charted));
  EXPECT_EQ(grid.app->view_mode, ViewMode::Grid) << "nor does reopening it";

  Window w{SheetDoc(tabrix_kern::Workbook::new_blank())};
  EXPECT_EQ(w.app->view_mode, ViewMode::Grid);
  w.app->set_document(*w.ctx, SheetDoc(build_sample_workbook()));
  EXPECT_EQ(w.app->view_mode, ViewMode::Sheet);
  // set_document switches to the sheet view but not back: after the sample, a blank workbook
  // leaves it on.
  w.app->set_document(*w.ctx, SheetDoc(tabrix_kern::Workbook::new_blank()));
  EXPECT_EQ(w.app->view_mode, ViewMode::Sheet);  // stays
  Window sample{SheetDoc(build_sample_workbook())};
  EXPECT_EQ(sample.app->view_mode, ViewMode::Sheet);
}

// The update check's message reaches the window: a newer version shows the
// banner, "Später" hides it for the window's life; no version shows nothing.
TEST_F(TabrixAppFrame, TheUpdateCheckShowsItsBannerUntilLater) {
  for (const std::optional<std::string> latest : {std::optional<std::string>("2026.12.5"), std::optional<std::string>()}) {
    Window w{SheetDoc(build_sample_workbook())};
    auto [sender, receiver] = platform::make_channel<talvo_konto::UpdateMessage>();
    w.app->update_check = talvo_konto::UpdateCheck{std::move(receiver), std::string("2026.11.28"), std::nullopt};
    // Sent before any frame runs, so the message is waiting when the app first looks. An empty
    // value means no newer version, and the button must then be missing.
    sender.send(latest);
    w.frames(3);
    const auto later = w.ctx->last_access(gui::kRootViewport)->find(gui::Role::Button, "Später");
    ASSERT_EQ(later.has_value(), latest.has_value());
    if (!later) continue;
    w.hb->click(gui::kRootViewport, later->rect->center());
    w.frames(3);
    EXPECT_TRUE(w.app->update_dismissed);
    EXPECT_FALSE(w.ctx->last_access(gui::kRootViewport)->find(gui::Role::Button, "Später").has_value());
  }
}

TEST_F(TabrixAppFrame, TheSettingsWindowSwitchesLanguageAndAppearance) {
  set_settings_persistence(true);
  Window w{SheetDoc(tabrix_kern::Workbook::new_blank())};
  w.app->settings_open = true;
  w.frames(2);
  // The settings window is its own viewport with an id made from this text and the root's value;
  // clicks and the close request must name it rather than the root.
  const gui::Id settings = gui::Id::from_text("settings").with(gui::kRootViewport.value);
  const gui::AccessRecorder* a = w.ctx->last_access(settings);
  ASSERT_NE(a, nullptr);
  auto english = a->find(gui::Role::RadioButton, "English");
  // Both buttons are looked up before the first click, as the label "Dunkel" goes away with the
  // German language. The later click relies on the button keeping its place.
  auto dark = a->find(gui::Role::RadioButton, "Dunkel");
  ASSERT_TRUE(english && dark);
  w.hb->click(settings, english->rect->center());
  w.frames(3);
  EXPECT_EQ(ui_language(), Language::English);
  EXPECT_EQ(language_setting(), "en");
  w.hb->click(settings, dark->rect->center());
  w.frames(3);
  EXPECT_EQ(theme_preference(*w.ctx), ThemePreference::Dark);
  EXPECT_EQ(appearance_setting(), ThemePreference::Dark);
  // Compared as exact text, so key order and spacing count; the keys and "dunkel" stay German
  // though the interface is English by now.
  EXPECT_EQ(test::read_text(dir / "appdata" / "Tabrix" / "darstellung.json"),
            R"({"erscheinungsbild":"dunkel","sprache":"en"})");
  w.hb->push_close_request(settings);
  w.frames(3);
  EXPECT_FALSE(w.app->settings_open);
}

TEST_F(TabrixAppFrame, TheFormatPainterAppliesOnceToTheNextSelection) {
  Window w{SheetDoc(tabrix_kern::Workbook::new_blank())};
  tabrix_kern::CellStyle bold;
  bold.bold = true;
  // The painter keeps the style together with the selection it was taken from; it waits while the
  // document's selection equals that one and is applied once it differs.
  w.app->format_painter = std::make_pair(bold, w.app->doc.selection);
  w.frames(2);
  EXPECT_TRUE(w.app->format_painter.has_value());  // the selection has not moved
  w.app->doc.selection = SheetSelection{1, 1, 2, 2};
  w.frames(2);
  EXPECT_FALSE(w.app->format_painter.has_value());
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  // The new selection is B2:C3: its last cell turns bold, while A1, where the style was picked up,
  // does not.
  EXPECT_TRUE(w.app->doc.workbook.sheets[0].style_at(2, 2).bold);
  EXPECT_FALSE(w.app->doc.workbook.sheets[0].style_at(0, 0).bold);
}

}  // namespace
}  // namespace tabrix_app
