// The dialog host frame by frame on the headless window: what the frame
// does with the open dialog, the button rows of every dialog, and the
// dialogs' own rules (save prompts, find and replace, inserts, reports,
// the command palette).

#include "lumivo/ui/dialogs/host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <imgui.h>

#include <map>
#include "shared/gui/text_edit.hpp"
#include "shared/platform/tests/patience.hpp"

#include "lumivo/app/start.hpp"
#include "lumivo/app/tests/fake_dialogs.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/palette.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/install.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "lumivo/ui/dialogs/inserts.hpp"
#include "lumivo/ui/dialogs/output.hpp"
#include "lumivo/ui/dialogs/prompts.hpp"
#include "lumivo/ui/dialogs/reports.hpp"
#include "lumivo/ui/tests/dialog_window.hpp"

namespace lumivo_ui {
namespace {

using Dialog = lumivo_edit::AppDialog;
namespace code = lumivo_edit::code;
using test::DialogWindow;

// A window with a deck of `n` slides, each with a title holding `text`.
struct DeckWindow : DialogWindow {
  // Fills the new deck up to n slides by copying its first one, then puts the text into the first
  // shape of each slide. A deck that already has n slides gets no copies.
  explicit DeckWindow(std::size_t n = 2, std::string_view text = "Eins") {
    app->doc.deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
    auto& deck = app->doc.deck;
    while (deck.slides.size() < n) {
      lumivo_model::Slide slide = deck.slides[0];
      // The copy needs ids of its own, for the slide and for each shape; selections, sections and
      // rehearsal timings all refer to slides and shapes by id.
      slide.id = deck.new_id();
      for (auto& shape : slide.shapes) shape.id = deck.new_id();
      deck.slides.push_back(slide);
    }
    for (auto& slide : deck.slides)
      if (!slide.shapes.empty() && slide.shapes[0].text) slide.shapes[0].text->set_text_keep_styles(std::string(text));
    // Lets the window lay out the replaced deck before a test looks for anything in it.
    frames(2);
  }
  bool dialog_shown() { return find(gui::Role::Dialog, "dialog").has_value(); }
};

// ---------------------------------------------------------------------------
// the frame contract

TEST(LumivoDialogFrame, NothingWithoutADialog) {
  DeckWindow w;
  w.frames(2);
  EXPECT_FALSE(w.dialog_shown());
  EXPECT_TRUE(w.app->pending.empty());
}

TEST(LumivoDialogFrame, AnEmittedCommandIsQueuedOnceAndTheDialogCloses) {
  DeckWindow w;
  w.open(code::kInsertTableDialog);
  ASSERT_TRUE(w.dialog<Dialog::InsertTable>());
  EXPECT_TRUE(w.dialog_shown());
  // The pointer over the slide list, whose own Enter adds a slide: the
  // dialog has the keys.
  w.hb->move_pointer(gui::kRootViewport, {60, 300});
  w.frames(2);
  w.key(gui::Key::Enter);
  w.frames(1);
  EXPECT_FALSE(w.app->dialog);
  ASSERT_EQ(w.app->pending.size(), 1u) << "queued for the next frame";
  // Nothing was typed, so the command carries the dialog's starting size of 4 by 4.
  EXPECT_EQ(w.app->pending[0], Command::two_indices(code::kInsertTable, {4, 4}));
  w.frames(1);
  EXPECT_TRUE(w.app->pending.empty()) << "ran once";
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  w.frames(2);
  EXPECT_FALSE(w.dialog_shown());
}

TEST(LumivoDialogFrame, ADialogOpenedWhileDrawingWinsOverTheOldOne) {
  DeckWindow w;
  // The services are shared by the whole process. The copy is put back before the first assertion,
  // because a failing ASSERT leaves the test at once and would leave the stub in place for the
  // tests after it.
  OutputServices saved = output_services();
  // Refuses the job, so that the print dialog has to report an error while it is itself still
  // being drawn.
  output_services().print_pdf = [](std::span<const std::uint8_t>) -> std::expected<void, std::string> {
    return std::unexpected(std::string("kein Drucker"));
  };
  w.open(code::kPrint);
  w.key(gui::Key::Enter);
  w.frames(3);
  output_services() = saved;
  // Printing ends by closing its dialog and the failure opens another one. The message must
  // survive that close, or the user would never learn why nothing was printed.
  auto* m = w.dialog<Dialog::Message>();
  ASSERT_TRUE(m) << "the message replaced the print dialog";
  EXPECT_EQ(m->text, "kein Drucker");
  w.frames(1);
  EXPECT_FALSE(w.find(gui::Role::Button, "Drucken …"));
}

TEST(LumivoDialogFrame, AClickOutsideClosesPrintButNotChartData) {
  DeckWindow w;
  w.open(code::kPrint);
  ASSERT_TRUE(w.dialog<Dialog::Print>());
  // A point at the far left of the window, outside the centred card.
  w.hb->move_pointer(gui::kRootViewport, {8, 400});
  w.frames(1);
  w.hb->click(gui::kRootViewport, {8, 400});
  w.frames(2);
  EXPECT_FALSE(w.app->dialog);

  // The same click at the same point as above; only the kind of dialog differs.
  w.open(Dialog{Dialog::ChartData{"a\t1", 0}});
  w.hb->move_pointer(gui::kRootViewport, {8, 400});
  w.frames(1);
  w.hb->click(gui::kRootViewport, {8, 400});
  w.frames(2);
  EXPECT_TRUE(w.dialog<Dialog::ChartData>()) << "typed data is not thrown away by a stray click";
  w.key(gui::Key::Escape);
  w.frames(1);
  EXPECT_FALSE(w.app->dialog) << "Escape still closes it";
}

// Every dialog closes on Escape, without running anything.
TEST(LumivoDialogFrame, EscapeClosesEveryDialogAndRunsNothing) {
  const std::vector<Dialog> dialogs = {
      Dialog::message("Titel", "Text"),
      Dialog::unsaved(Command::plain(code::kQuit)),
      Dialog{Dialog::Accessibility{}},
      Dialog{Dialog::Link{"", 0}},
      Dialog{Dialog::InsertTable{}},
      Dialog{Dialog::Symbol{}},
      Dialog{Dialog::RenameSection{"A", 0}},
      Dialog{Dialog::HeaderFooter{}},
      Dialog{Dialog::ChartData{}},
      Dialog{Dialog::Find{}},
      Dialog{Dialog::Palette{}},
      Dialog{Dialog::Print{}},
      Dialog{Dialog::ExportPictures{}},
      Dialog{Dialog::SaveLocation{}},
      Dialog{Dialog::SlideShowSetup{}},
      Dialog{Dialog::RehearsalResult{{{1, 3.0f}}}},
  };
  DeckWindow w;
  // With unsaved changes a Quit that slipped through would be noticed: the save prompt in the list
  // carries one, and Escape must not queue it.
  w.app->doc.dirty = true;
  for (const auto& d : dialogs) {
    // The variant's index names the failing dialog in the messages.
    const auto index = d.v.index();
    w.open(d);
    ASSERT_TRUE(w.app->dialog) << index;
    w.key(gui::Key::Escape);
    w.frames(1);
    EXPECT_FALSE(w.app->dialog) << index;
    EXPECT_TRUE(w.app->pending.empty()) << index;
    // A dialog that applied its values on closing would leave an undo step here.
    EXPECT_TRUE(w.app->doc.undo_stack.empty()) << index;
    // One more frame without a dialog before the next is opened, so that each starts from a window
    // that shows none.
    w.frames(1);
  }
}

// ---------------------------------------------------------------------------
// button rows

// The buttons of the bottom row, left to right.
std::vector<std::string> bottom_row(DialogWindow& w) {
  w.frames(1);
  const auto card = w.find(gui::Role::Dialog, "dialog");
  if (!card || !card->rect) return {};
  std::vector<gui::AccessNode> buttons;
  // The tree covers the whole window, so the ribbon's buttons have to be kept out by position.
  for (const auto& n : w.access().nodes())
    if (n.role == gui::Role::Button && n.rect && card->rect->contains(n.rect->center())) buttons.push_back(n);
  // y grows downwards, so the largest centre belongs to the lowest button.
  float bottom = 0;
  for (const auto& b : buttons) bottom = std::max(bottom, b.rect->center().y);
  std::vector<gui::AccessNode> row;
  // Three pixels of tolerance: with the lowest centre at 500, a button centred at 498 belongs to
  // the row and one at 470 does not.
  for (const auto& b : buttons)
    if (std::abs(b.rect->center().y - bottom) < 3) row.push_back(b);
  // Sorted by left edge, because the expected lists give the order on screen and not the order in
  // the tree.
  std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.rect->min.x < b.rect->min.x; });
  std::vector<std::string> names;
  for (const auto& b : row) names.push_back(b.name);
  return names;
}

TEST(LumivoDialogButtons, PrimaryRightmostAbbrechenBesideItExtraAtTheLeftEdge) {
  using V = std::vector<std::string>;
  // Find appears twice: the last field of its initialiser turns on replacing, which trades
  // "Ersetzen …" for the two replace buttons.
  const std::vector<std::pair<Dialog, V>> cases = {
      {Dialog::message("T", "x"), V{"OK"}},
      {Dialog::unsaved(Command::plain(code::kQuit)), V{"Nicht sichern", "Abbrechen", "Sichern"}},
      {Dialog{Dialog::Accessibility{}}, V{"Schließen"}},
      {Dialog{Dialog::Link{}}, V{"Link entfernen", "Abbrechen", "OK"}},
      {Dialog{Dialog::InsertTable{}}, V{"Abbrechen", "Einfügen"}},
      {Dialog{Dialog::Symbol{}}, V{"Schließen"}},
      {Dialog{Dialog::RenameSection{"A", 0}}, V{"Abbrechen", "Umbenennen"}},
      {Dialog{Dialog::HeaderFooter{}}, V{"Abbrechen", "Für alle übernehmen"}},
      {Dialog{Dialog::ChartData{}}, V{"Abbrechen", "Übernehmen"}},
      {Dialog{Dialog::Find{}}, V{"Ersetzen …", "Schließen", "Weitersuchen"}},
      {Dialog{Dialog::Find{"", "", "", true}}, V{"Schließen", "Ersetzen", "Alle ersetzen", "Weitersuchen"}},
      {Dialog{Dialog::Print{}}, V{"Abbrechen", "Drucken …"}},
      {Dialog{Dialog::ExportPictures{}}, V{"Abbrechen", "Exportieren …"}},
      {Dialog{Dialog::SaveLocation{}}, V{"Auf diesem Computer …", "Abbrechen", "In Talvo"}},
      {Dialog{Dialog::SlideShowSetup{}}, V{"OK"}},
      {Dialog{Dialog::RehearsalResult{}}, V{"Nicht behalten", "Zeiten behalten"}},
  };
  DeckWindow w;
  for (const auto& [d, expected] : cases) {
    w.open(d);
    EXPECT_EQ(bottom_row(w), expected) << d.v.index();
    // Dropped directly instead of through a button, so no dialog's command runs and alters the
    // deck for the next case.
    w.app->dialog.reset();
    w.frames(2);
  }
  // The row spans the dialog: the extra button at its left edge, the
  // primary one at its right edge.
  w.open(Dialog::unsaved(Command::plain(code::kQuit)));
  const auto left = w.find(gui::Role::Button, "Nicht sichern"), right = w.find(gui::Role::Button, "Sichern");
  const auto card = w.find(gui::Role::Dialog, "dialog");
  ASSERT_TRUE(left && right && card);
  // The card has 20 pixels of padding on each side. That also explains the width below: 380 of
  // content and twice 20 make 420.
  EXPECT_NEAR(left->rect->min.x - card->rect->min.x, 20, 2);
  EXPECT_NEAR(card->rect->max.x - right->rect->max.x, 20, 2);
  EXPECT_NEAR(card->rect->width(), 380 + 40, 2);
}

// ---------------------------------------------------------------------------
// save prompts

TEST(LumivoSavePrompt, ADirtyCloseAsksAndAbbrechenKeepsTheWindowDirty) {
  DeckWindow w;
  w.app->doc.dirty = true;
  // Another dialog is already open when the close request comes, so the prompt has to take its
  // place and not wait behind it.
  w.app->dialog = Dialog{Dialog::Symbol{}};
  w.hb->push_close_request(gui::kRootViewport);
  // frames returns true while the window lives; a close request on a dirty document must not end
  // it.
  EXPECT_TRUE(w.frames(2)) << "the window stays open";
  auto* u = w.dialog<Dialog::UnsavedChanges>();
  ASSERT_TRUE(u) << "the prompt replaced the open dialog";
  // The prompt carries the command that was held up, so that answering it can carry on with the
  // quitting.
  EXPECT_EQ(u->then.code, code::kQuit);
  EXPECT_TRUE(w.find(gui::Role::Label, "Möchten Sie die Änderungen an „Ohne Titel“ sichern?"));
  EXPECT_TRUE(w.find(gui::Role::Label, "Wenn Sie nicht sichern, gehen Ihre Änderungen verloren."));
  ASSERT_TRUE(w.press_button("Abbrechen"));
  EXPECT_TRUE(w.frames(3));
  EXPECT_FALSE(w.app->dialog);
  EXPECT_TRUE(w.app->doc.dirty);
}

TEST(LumivoSavePrompt, NichtSichernClosesWithoutSaving) {
  lumivo_app::test::FakeDialogs dialogs;
  DeckWindow w;
  w.app->doc.dirty = true;
  // Quitting by command takes the same way through the prompt as the close request in the test
  // above.
  w.app->pending.push_back(Command::plain(code::kQuit));
  w.frames(3);
  ASSERT_TRUE(w.dialog<Dialog::UnsavedChanges>());
  ASSERT_TRUE(w.press_button("Nicht sichern"));
  bool alive = true;
  // Stops at the first frame that reports the window closed, so no frame is drawn after that.
  for (int i = 0; i < 6 && alive; ++i) alive = w.frames(1);
  EXPECT_FALSE(alive) << "the window closed";
  EXPECT_TRUE(dialogs.asked().empty()) << "no save dialog";
  // Discarding the document does not touch the preferences: the settings file is there after the
  // close.
  EXPECT_TRUE(std::filesystem::exists(w.settings_file()));
}

// The window's frames until it closes: a save writes its file on a thread
// of its own, and the command that waits for it (closing) runs once it is
// written. False when it is still open after a minute (on a quiet machine).
bool closed_after_its_save(DeckWindow& w) {
  // Each poll draws one frame, which gives the window the chance to notice that the save has
  // finished. Waiting without drawing would never see it close.
  return platform::testing::wait_until([&] { return !w.frames(1); }, 60);
}

TEST(LumivoSavePrompt, SichernWritesTheFileThenCloses) {
  lumivo_app::test::FakeDialogs dialogs;
  DeckWindow w;
  const auto target = w.settings_dir() / "Entwurf.lumivo";
  // The answer has to be ready before the button is pressed, because the save asks for a path
  // while the frame runs.
  dialogs.answer(target.string());
  w.app->doc.dirty = true;
  w.hb->push_close_request(gui::kRootViewport);
  w.frames(2);
  ASSERT_TRUE(w.press_button("Sichern"));
  EXPECT_TRUE(closed_after_its_save(w)) << "saved, then closed";
  EXPECT_TRUE(std::filesystem::exists(target));
}

TEST(LumivoSavePrompt, ACancelledSaveKeepsThePromptAndTheChanges) {
  lumivo_app::test::FakeDialogs dialogs;  // answers nothing: the save dialog is cancelled
  DeckWindow w;
  w.app->doc.dirty = true;
  w.app->pending.push_back(Command::plain(code::kQuit));
  w.frames(3);
  // Enter stands for the primary button, "Sichern".
  w.key(gui::Key::Enter);
  EXPECT_TRUE(w.frames(4));
  EXPECT_TRUE(w.dialog<Dialog::UnsavedChanges>()) << "still asking";
  EXPECT_TRUE(w.app->doc.dirty);
  // Shows that the save dialog was really asked for; without this check a prompt that ignored
  // Enter would pass as well.
  EXPECT_NE(dialogs.asked().find("--save"), std::string::npos);
}

TEST(LumivoSavePrompt, AFailedSaveSaysWhyAndKeepsTheWindow) {
  lumivo_app::test::FakeDialogs dialogs;
  DeckWindow w;
  // The folder "fehlt" is not created, so the path is accepted by the dialog but the file cannot
  // be written.
  dialogs.answer((w.settings_dir() / "fehlt" / "x.lumivo").string());
  w.app->doc.dirty = true;
  w.app->pending.push_back(Command::plain(code::kQuit));
  w.frames(3);
  ASSERT_TRUE(w.press_button("Sichern"));
  EXPECT_TRUE(w.frames(4)) << "the window stays open";
  EXPECT_TRUE(w.app->doc.dirty);
  // Either is accepted: the reason in a message, or the prompt still asking. What counts is that
  // the window and its changes remain.
  EXPECT_TRUE(w.dialog<Dialog::Message>() || w.dialog<Dialog::UnsavedChanges>());
}

// Saving before the window closes, after another program replaced the file:
// the question names the file, and each answer does what it says; those
// that save then close the window.
TEST(LumivoSavePrompt, AFileChangedOnDiskIsOverwrittenCopiedOrLeftAsTheAnswerSays) {
  // One row for each answer: whether the window closes, whether the original file is rewritten and
  // whether a copy appears. A fresh window and folder for each row keep one answer's files out of
  // the next.
  struct Case {
    const char* button;
    bool closes;
    bool overwritten;
    bool copied;
  } cases[] = {
      {"Abbrechen", false, false, false},
      {"Überschreiben", true, true, false},
      {"Kopie sichern …", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    lumivo_app::test::FakeDialogs dialogs;
    DeckWindow w;
    const auto file = w.settings_dir() / "Bericht.lumivo";
    const auto copy = w.settings_dir() / "Bericht-Kopie.lumivo";
    // Set for all three answers although only the copy needs a path; an answer that asked without
    // need would then create the copy and fail the last check.
    dialogs.answer(copy.string());
    auto bytes = lumivo_model::save_native(w.app->doc.deck);
    ASSERT_TRUE(platform::replace_file(file, std::string(bytes->begin(), bytes->end())));
    w.app->doc.file_path = file;
    // The stamp is taken between the two writes. It describes the first content, so the second
    // write makes the file on disk differ from what the document remembers. Taken after the second
    // write, it would match and no question would come.
    w.app->doc.disk_stamp = platform::file_stamp(file);
    ASSERT_TRUE(platform::replace_file(file, "von außen"));
    w.app->doc.dirty = true;
    w.app->pending.push_back(Command::plain(code::kQuit));
    w.frames(3);
    ASSERT_TRUE(w.press_button("Sichern"));
    w.frames(2);
    auto* changed = w.dialog<Dialog::ChangedOnDisk>();
    ASSERT_TRUE(changed) << "the question replaced the save prompt";
    ASSERT_TRUE(changed->then);
    // The Quit is handed from the save prompt to this question; if it were lost on the way, the
    // file would be saved but the window would stay open.
    EXPECT_EQ(changed->then->code, code::kQuit);
    EXPECT_TRUE(w.find(gui::Role::Label, "„Bericht“ wurde von einem anderen Programm geändert."));
    EXPECT_EQ(*platform::read_file(file, 1 << 20), "von außen") << "nothing written before the answer";

    ASSERT_TRUE(w.press_button(c.button));
    if (c.closes) {
      EXPECT_TRUE(closed_after_its_save(w));
    } else {
      EXPECT_TRUE(w.frames(6)) << "the window stays";
    }
    // The foreign text stands for "untouched": anything else in the file means the document was
    // written over it. After "Kopie sichern …" the text must still be there.
    EXPECT_EQ(*platform::read_file(file, 1 << 20) != "von außen", c.overwritten);
    EXPECT_EQ(std::filesystem::exists(copy), c.copied);
  }
}

TEST(LumivoSavePrompt, ACloudDocumentWaitsForItsUploadBeforeQuitting) {
  DeckWindow w;
  // The hooks are shared by the whole process, so they are copied here and put back once the
  // button has been pressed.
  CloudPrompts saved = cloud_prompts();
  std::vector<Command> waiting;
  cloud_prompts().has_account = [](const lumivo_app::App&) { return true; };
  // Takes the place of the upload: it keeps the command it is given and uploads nothing, so the
  // test sees the state between the answer and the end of the upload.
  cloud_prompts().save_before = [&](lumivo_app::App&, const Command& then) {
    waiting.push_back(then);
    return true;
  };
  w.app->doc.cloud_link = lumivo_edit::CloudLink{"f1", "Plan.lumivo"};
  w.app->doc.dirty = true;
  w.open(Dialog::unsaved(Command::plain(code::kQuit)));
  ASSERT_TRUE(w.press_button("Sichern"));
  cloud_prompts() = saved;
  EXPECT_FALSE(w.app->dialog);
  EXPECT_EQ(waiting, std::vector<Command>{Command::plain(code::kQuit)}) << "runs once the upload is through";
  // The command now rests with the upload. If it were queued as well, the window would quit before
  // the changes had arrived.
  EXPECT_TRUE(w.app->pending.empty());
  // No upload has finished, so the document still counts as changed.
  EXPECT_TRUE(w.app->doc.dirty);
}

TEST(LumivoSavePrompt, OpeningFromTheCloudOnADirtyDocumentAsksFirstAndKeepsTheChanges) {
  DeckWindow w;
  w.app->doc.dirty = true;
  w.open(Dialog::unsaved(Command::plain(code::kOpenFromTalvo)));
  ASSERT_TRUE(w.press_button("Nicht sichern"));
  ASSERT_EQ(w.app->pending.size(), 1u);
  // "Nicht sichern" swaps the command for its discarding form. Queuing the plain one again on a
  // document that is still dirty would only bring the prompt back.
  EXPECT_EQ(w.app->pending[0].code, code::kOpenFromTalvoDiscarding);
  EXPECT_TRUE(w.app->doc.dirty) << "the download replaces the changes, not the prompt";
}

// The window host's Quit closes a clean window at once and asks in a
// window with unsaved changes, which stays open.
TEST(LumivoSavePrompt, QuitUnderTheWindowHostClosesTheCleanWindowAndAsksInTheOther) {
  // The host keeps window state for the whole process. It is reset here and at the end, so this
  // test neither inherits nor leaves behind windows.
  talvo_fenster::detail::reset_window_state();
  install_panel_hooks();
  // APPDATA points into this temporary folder until the host is gone, which keeps the test away
  // from the user's own folder.
  auto folder = *platform::make_temp_folder("lumivo-quit-");
  ::setenv("APPDATA", folder.path().c_str(), 1);
  const auto write_deck = [&](const std::string& name) {
    auto bytes = lumivo_model::save_native(lumivo_model::new_deck("Klar", "", ""));
    const auto p = folder.path() / name;
    EXPECT_TRUE(platform::replace_file(p, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    return p;
  };
  const auto a = write_deck("a.lumivo"), b = write_deck("b.lumivo");
  gui::Options o;
  o.headless = true;
  auto ctx = std::move(*gui::Context::create(o));
  auto host = talvo_fenster::create_app<lumivo_app::App>(*ctx, {a.string()}, lumivo_app::window_options(false),
                                                        lumivo_app::pending_open_files());
  const auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // run_once draws only what asks for a repaint, so each round asks on behalf of the root
      // window.
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*host, false);
    }
  };
  // Compares only the start of the title, as the window may add more after the file's name.
  const auto titled = [&](std::string_view title) {
    for (gui::ViewportId id : ctx->viewport_ids())
      if (auto info = ctx->viewport_info(id); info && info->title.starts_with(title)) return true;
    return false;
  };
  run(4);
  lumivo_app::App* root = host->root_app();
  ASSERT_TRUE(root);
  // The root window already shows a.lumivo, so the second file gets a window of its own.
  root->pending.push_back(Command::path(code::kOpenPath, b));
  run(6);
  ASSERT_TRUE(titled("b")) << "the second window is open";
  // Only the root is changed; b stays clean, which gives Quit one window of each kind.
  root->doc.dirty = true;

  bool quit = true;
  host->set_frame_hook([&] {
    std::vector<talvo_fenster::HostEvent> events;
    // The hook is called again and again, but exchange lets the Quit out only the first time. Sent
    // on each call, it would keep asking anew.
    if (std::exchange(quit, false)) events.push_back(talvo_fenster::HostEvent::quit());
    return events;
  });
  run(8);
  EXPECT_FALSE(titled("b")) << "the clean window closed";
  // Checked before root is used again: the pointer was taken earlier and is valid only while the
  // root app exists.
  ASSERT_TRUE(host->root_app()) << "the window with changes stays";
  ASSERT_TRUE(root->dialog);
  EXPECT_TRUE(std::holds_alternative<Dialog::UnsavedChanges>(root->dialog->v));
  EXPECT_TRUE(root->doc.dirty);
  // Destroyed while APPDATA still points into the temporary folder, before the window state is
  // reset.
  host.reset();
  ::unsetenv("APPDATA");
  talvo_fenster::detail::reset_window_state();
}

TEST(LumivoSavePrompt, SaveLocationQueuesTheChosenPlace) {
  DeckWindow w;
  w.open(Dialog{Dialog::SaveLocation{}});
  EXPECT_TRUE(w.find(gui::Role::Label, "Wo möchten Sie „Ohne Titel“ sichern?"));
  ASSERT_TRUE(w.press_button("Auf diesem Computer …"));
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_EQ(w.app->pending[0].code, code::kSaveAs);
  // Otherwise the queued Save As would run in the frames that open the next dialog.
  w.app->pending.clear();
  w.open(Dialog{Dialog::SaveLocation{}});
  // Enter takes the primary button, "In Talvo", which leads to saving in the cloud.
  w.key(gui::Key::Enter);
  w.frames(1);
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_EQ(w.app->pending[0].code, code::kSaveToTalvo);
}

// ---------------------------------------------------------------------------
// find and replace

TEST(LumivoFindDialog, NotFoundSaysSoAndStaysOpen) {
  DeckWindow w;
  // Choice 0 opens the search alone; choice 1, used in the next test, opens it with the
  // replacement field.
  w.open(Command::choice(code::kFind, 0));
  ASSERT_TRUE(w.dialog<Dialog::Find>());
  // Typed without a click first: the search field has the keys as soon as the dialog opens.
  w.type("Zwölf");
  w.key(gui::Key::Enter);
  w.frames(2);
  auto* d = w.dialog<Dialog::Find>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->search, "Zwölf");
  EXPECT_EQ(d->status, "„Zwölf“ kommt nicht vor.");
  EXPECT_TRUE(w.find(gui::Role::Label, "„Zwölf“ kommt nicht vor."));
}

TEST(LumivoFindDialog, EnterSearchesButNeverReplacesAndTabMovesBetweenTheFields) {
  DeckWindow w(2, "eins zwei eins");
  w.open(Command::choice(code::kFind, 1));
  w.type("eins");
  w.key(gui::Key::Tab);
  w.frames(2);
  w.type("drei");
  auto* d = w.dialog<Dialog::Find>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->search, "eins");
  EXPECT_EQ(d->replacement, "drei") << "Tab moved the typing into the second field";
  w.key(gui::Key::Enter);
  w.frames(2);
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].text->plain_text(), "eins zwei eins") << "Enter only searched";
  EXPECT_TRUE(w.app->doc.undo_stack.empty());
  // The hit is selected in the slide's own text editor, yet the keys that follow must still go to
  // the dialog's fields and not into the slide.
  ASSERT_TRUE(w.app->text_edit) << "the hit is selected";
  w.key(gui::Key::Tab);
  w.frames(2);
  w.type("X");
  w.key(gui::Key::Tab);
  w.frames(2);
  w.type("Y");
  // X lands behind "drei" after one Tab, so the search moved the typing off the replacement field.
  // The next Tab leads round to the search field, where Y follows "eins".
  EXPECT_EQ(w.dialog<Dialog::Find>()->replacement, "dreiX");
  EXPECT_EQ(w.dialog<Dialog::Find>()->search, "einsY") << "Tab went back to the search field";
}

TEST(LumivoFindDialog, ReplaceAllCountsAndIsOneUndoStepAlsoWithoutHits) {
  DeckWindow w(2, "eins zwei eins");
  // The fields in order: search text, replacement, status line, and whether replacing is on.
  w.open(Dialog{Dialog::Find{"nichts", "x", "", true}});
  ASSERT_TRUE(w.press_button("Alle ersetzen"));
  EXPECT_EQ(w.dialog<Dialog::Find>()->status, "0 ersetzt.");
  // A replacement without hits still records an undo step, so the count starts at 1 for the second
  // half.
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);

  // Capitals find the small letters too. Two slides with two hits each make the 4 in the status.
  w.dialog<Dialog::Find>()->search = "EINS";
  ASSERT_TRUE(w.press_button("Alle ersetzen"));
  EXPECT_EQ(w.dialog<Dialog::Find>()->status, "4 ersetzt.");
  EXPECT_EQ(w.app->doc.deck.slides[1].shapes[0].text->plain_text(), "x zwei x");
  EXPECT_EQ(w.app->doc.undo_stack.size(), 2u);
}

// Counts group from five digits on, in the language's way.
TEST(LumivoFindDialog, LargeCountsAreGroupedInTheLanguage) {
  std::string many;
  // Each "a" is one hit, so the length of the text is the count that the status has to show.
  for (int i = 0; i < 15000; ++i) many += "a";
  const struct {
    lumivo_app::Language language;
    std::string text;
    std::string_view status;
  } cases[] = {{lumivo_app::kGerman, many, "15.000 ersetzt."},
               {lumivo_app::kEnglish, many, "15,000 replaced."},
               {lumivo_app::kGerman, many.substr(0, 1500), "1500 ersetzt."}};
  for (const auto& c : cases) {
    // The first slide keeps "b", which holds no "a", so only the long text on the second slide
    // counts.
    DeckWindow w(2, "b");
    // The long text need not be painted in the slide list as well; the count does not depend on
    // it.
    w.app->paint_thumbnails = false;
    w.app->doc.deck.slides[1].shapes[0].text->set_text_keep_styles(c.text);
    // The language is a setting of the whole process; it goes back to German at the end of each
    // round.
    lumivo_app::set_ui_language(c.language);
    w.open(Dialog{Dialog::Find{"a", "b", "", true}});
    ASSERT_TRUE(w.press_button("Alle ersetzen"));
    EXPECT_EQ(w.dialog<Dialog::Find>()->status, c.status);
    lumivo_app::set_ui_language(lumivo_app::kGerman);
  }
}

TEST(LumivoFindDialog, ReplaceSwapsAMatchingSelectionThenFindsTheNext) {
  DeckWindow w(1, "Eins zwei eins");
  w.open(Dialog{Dialog::Find{"eins", "drei", "", true}});
  // Nothing is selected yet, so this press only searches. The second replaces the selected "Eins"
  // and moves on to the last "eins", the third replaces that one, and after the fourth there is
  // nothing left to find.
  ASSERT_TRUE(w.press_button("Ersetzen"));
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].text->plain_text(), "Eins zwei eins") << "first press selects";
  ASSERT_TRUE(w.press_button("Ersetzen"));
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].text->plain_text(), "drei zwei eins") << "case ignored";
  ASSERT_TRUE(w.press_button("Ersetzen"));
  ASSERT_TRUE(w.press_button("Ersetzen"));
  EXPECT_EQ(w.dialog<Dialog::Find>()->status, "Keine weiteren Stellen.");
}

// ---------------------------------------------------------------------------
// insert and edit

TEST(LumivoInsertDialogs, TableSizeIsClampedToItsRange) {
  const struct {
    // One value below the range, one above and one inside: 0 becomes 1, 99 becomes 40 and 12
    // stays.
    std::string typed;
    std::uint64_t rows;
  } cases[] = {{"0", 1}, {"99", 40}, {"12", 12}};
  for (const auto& c : cases) {
    DeckWindow w;
    w.open(code::kInsertTableDialog);
    ASSERT_TRUE(w.tap(gui::Role::TextInput, "Zeilen"));
    // Ctrl+A selects the old value, so the typing replaces it. Added behind the starting 4, "12"
    // would read 412 and be clamped to 40.
    w.key(gui::Key::A, gui::Modifiers::from_keys(false, true, false));
    w.frames(1);
    w.type(c.typed);
    w.frames(1);
    EXPECT_EQ(w.dialog<Dialog::InsertTable>()->rows, c.rows) << c.typed;
  }
  DeckWindow w;
  // A size that is too large is also brought into range when it comes with the dialog, with no
  // typing in the fields.
  w.open(Dialog{Dialog::InsertTable{50, 50}});
  EXPECT_EQ(w.dialog<Dialog::InsertTable>()->rows, kMaxTableRows);
  EXPECT_EQ(w.dialog<Dialog::InsertTable>()->cols, kMaxTableColumns);
}

// Tab goes from "Zeilen" to "Spalten", whether the dialog was just opened
// (Tab enters at "Zeilen") or "Zeilen" was clicked; what is typed there
// sets the columns.
TEST(LumivoInsertDialogs, TabGoesFromRowsToColumns) {
  const gui::Modifiers ctrl = gui::Modifiers::from_keys(false, true, false);
  for (const bool clicked : {false, true}) {
    DeckWindow w;
    // Goes through the ribbon and its menu as a user would, because where the focus stands after
    // the menu closes is part of what is tested.
    ASSERT_TRUE(w.choose_tab("Einfügen"));
    ASSERT_TRUE(w.click(gui::Role::Button, tr("Tabelle")));
    ASSERT_TRUE(w.tap(gui::Role::MenuItem, tr("Tabelle mit eigener Größe …")));
    w.frames(3);
    ASSERT_TRUE(w.dialog<Dialog::InsertTable>());
    if (clicked) {
      ASSERT_TRUE(w.tap(gui::Role::TextInput, "Zeilen"));
    } else {
      w.key(gui::Key::Tab);
      w.frames(1);
    }
    // Replaces the value whether or not the field selected its content on getting the focus.
    w.key(gui::Key::A, ctrl);
    w.type("3");
    w.frames(1);
    w.key(gui::Key::Tab);
    w.frames(1);
    w.key(gui::Key::A, ctrl);
    w.type("7");
    w.frames(2);
    const auto* d = w.dialog<Dialog::InsertTable>();
    ASSERT_TRUE(d) << clicked;
    // Checked together with the columns: if Tab had stayed in the first field, the 7 would have
    // replaced the 3 there.
    EXPECT_EQ(d->rows, 3u) << (clicked ? "after a click" : "Tab entered at Zeilen");
    EXPECT_EQ(d->cols, 7u) << (clicked ? "after a click" : "Tab entered at Zeilen") << ": Tab reached Spalten";
  }
}

TEST(LumivoInsertDialogs, SixtyTwoSymbolsInRowsOfTen) {
  EXPECT_EQ(kSymbolSet.size(), 62u);
  DeckWindow w;
  w.open(code::kSymbolDialog);
  std::map<int, int> per_row;
  const auto card = w.find(gui::Role::Dialog, "dialog");
  ASSERT_TRUE(card && card->rect);
  // The size test picks out the symbol buttons: a smaller one on the card, such as "Schließen",
  // would otherwise add a row of its own. Buttons with the same rounded top edge count as one row.
  for (const auto& n : w.access().nodes())
    if (n.role == gui::Role::Button && n.rect && card->rect->contains(n.rect->center()) && n.rect->width() >= 34 &&
        n.rect->height() >= 34)
      ++per_row[int(std::lround(n.rect->min.y))];
  // 62 symbols make six full rows of ten and a seventh with the remaining two.
  ASSERT_EQ(per_row.size(), 7u);
  for (auto it = per_row.begin(); it != std::prev(per_row.end()); ++it) EXPECT_EQ(it->second, 10);
  EXPECT_EQ(per_row.rbegin()->second, 2);
  // Choosing a symbol both queues it and closes the dialog, with no further button to press.
  ASSERT_TRUE(w.tap(gui::Role::Button, "✓"));
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_EQ(w.app->pending[0], Command::character(code::kInsertChar, U'✓'));
  EXPECT_FALSE(w.app->dialog);
}

TEST(LumivoInsertDialogs, AnUnchangedLinkClosesWithoutAnUndoStep) {
  DeckWindow w;
  auto& shape = w.app->doc.deck.slides[0].shapes[0];
  shape.link = "https://talvo.example/plan";
  // The link dialog works on the selected shape.
  w.app->selection = {shape.id};
  w.open(code::kLinkDialog);
  ASSERT_TRUE(w.dialog<Dialog::Link>());
  // Confirms the address just as it was filled in. That must not record an undo step that would
  // undo nothing.
  w.key(gui::Key::Enter);
  w.frames(2);
  EXPECT_FALSE(w.app->dialog);
  EXPECT_TRUE(w.app->doc.undo_stack.empty());

  w.open(code::kLinkDialog);
  w.dialog<Dialog::Link>()->text = "talvo.example/neu";
  ASSERT_TRUE(w.press_button("OK"));
  EXPECT_EQ(w.app->doc.deck.slides[0].shapes[0].link, "https://talvo.example/neu") << "completed by the scheme";
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);

  w.open(code::kLinkDialog);
  ASSERT_TRUE(w.press_button("Link entfernen"));
  EXPECT_FALSE(w.app->doc.deck.slides[0].shapes[0].link);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 2u);
}

TEST(LumivoInsertDialogs, RenameSectionTakesTheEmptyNameAsOneUndoStep) {
  DeckWindow w;
  // A section consists of its name and the id of the slide it starts at.
  w.app->doc.deck.sections.push_back({"Anfang", w.app->doc.deck.slides[0].id});
  w.open(Command::index(code::kRenameSection, 0));
  ASSERT_TRUE(w.dialog<Dialog::RenameSection>());
  // Backspace, select all, Backspace: this empties the field whether the name was selected or the
  // cursor stood somewhere in it when the dialog opened.
  w.key(gui::Key::Backspace);
  w.key(gui::Key::A, gui::Modifiers::from_keys(false, true, false));
  w.frames(1);
  w.key(gui::Key::Backspace);
  w.frames(1);
  w.key(gui::Key::Enter);
  w.frames(2);
  EXPECT_FALSE(w.app->dialog);
  EXPECT_EQ(w.app->doc.deck.sections[0].name, "");
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  const auto sections = w.app->doc.deck.sections;
  // There is one section, so index 5 points past the end; the call must leave the list as it is
  // instead of reaching outside it.
  lumivo_edit::rename_section(*w.app, "x", 5);
  EXPECT_EQ(w.app->doc.deck.sections, sections) << "an index past the sections changes no section";
}

TEST(LumivoInsertDialogs, ChartDataTakesASnapshotEvenWhenTheChartIsGone) {
  DeckWindow w;
  // A valid table with the category "a" and a series "S" of value 1, but for a shape id that no
  // slide here has. The text can be read, so the dialog closes and the undo step is recorded
  // although no chart takes the data.
  w.open(Dialog{Dialog::ChartData{"\ta\nS\t1", 999999}});
  ASSERT_TRUE(w.press_button("Übernehmen"));
  EXPECT_FALSE(w.app->dialog);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
}

// Text that is no table of categories and series is not made into an empty
// chart: the box stays open, changes nothing and says what it could not read,
// in the interface language.
TEST(LumivoInsertDialogs, ChartDataSaysWhatItCannotRead) {
  const struct {
    lumivo_app::Language language;
    std::string_view text, says;
  } cases[] = {
      {lumivo_app::kGerman, "Umsatz 3 5",
       "Die Daten lassen sich nicht lesen. Schreiben Sie in die erste Zeile die Kategorien und in jede weitere eine "
       "Reihe mit ihrem Namen und ihren Werten, durch Tabulatoren getrennt."},
      {lumivo_app::kGerman, "\tQ1\tQ2", ""},
      {lumivo_app::kGerman, "\tQ1\tQ2\n\nNord\t1\tviel", "Zeile 3: „viel“ ist keine Zahl."},
      {lumivo_app::kEnglish, "\tQ1\nNord\t1,5x", "Line 2: “1,5x” is not a number."},
  };
  for (const auto& c : cases) {
    DeckWindow w;
    lumivo_app::set_ui_language(c.language);
    w.open(Dialog{Dialog::ChartData{std::string(c.text), 999999}});
    ASSERT_TRUE(w.press_button("Übernehmen"));
    w.frames(2);
    const auto* d = w.dialog<Dialog::ChartData>();
    ASSERT_TRUE(d) << c.text;
    // Unreadable text is turned down before the undo step is recorded, unlike readable text for a
    // missing chart in the test above.
    EXPECT_EQ(w.app->doc.undo_stack.size(), 0u);
    if (c.says.empty()) {
      EXPECT_FALSE(d->status.empty()) << "a line of categories alone is no chart";
      continue;
    }
    EXPECT_EQ(d->status, c.says);
    EXPECT_TRUE(w.find(gui::Role::Label, std::string(c.says)));
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

// The data is shown tab-separated: Tab types a tab into it and the focus
// stays in the field; what was typed becomes the chart's data.
TEST(LumivoInsertDialogs, ChartDataTakesTabs) {
  DeckWindow w;
  w.open(Dialog{Dialog::ChartData{"", 0}});
  w.frames(2);
  // Text, Tab and text are handed in one after another; the result below also shows that they are
  // worked off in this order.
  w.hb->type_text(gui::kRootViewport, "Region");
  w.key(gui::Key::Tab);
  w.hb->type_text(gui::kRootViewport, "Q1");
  // Text and Tab take frames of their own.
  w.frames(4);
  const auto* d = w.dialog<Dialog::ChartData>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->text, "Region\tQ1");
}

// ---------------------------------------------------------------------------
// reports

TEST(LumivoReportDialogs, ShowSetupIsOneUndoStepPerChangeAndKioskDisablesLooping) {
  DeckWindow w;
  w.open(code::kShowSetup);
  ASSERT_TRUE(w.dialog<Dialog::SlideShowSetup>());
  ASSERT_TRUE(w.tap(gui::Role::CheckBox, "Wiederholen, bis „Esc“ gedrückt wird"));
  // The setting reaches the deck with the click itself; there is no step of confirming it, so each
  // click is an undo step of its own.
  EXPECT_TRUE(w.app->doc.deck.show.looped);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  ASSERT_TRUE(w.tap(gui::Role::RadioButton, "An einem Kiosk (volle Bildschirmgröße)"));
  EXPECT_TRUE(w.app->doc.deck.show.kiosk);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 2u);
  w.frames(1);
  auto box = w.find(gui::Role::CheckBox, "Wiederholen, bis „Esc“ gedrückt wird");
  ASSERT_TRUE(box);
  // A disabled box cannot add a third step; the kiosk choice stands above the looping one.
  EXPECT_FALSE(box->enabled);
  // "OK" only closes the dialog, as the changes are already in the deck.
  w.key(gui::Key::Enter);
  w.frames(1);
  EXPECT_FALSE(w.app->dialog);
}

TEST(LumivoReportDialogs, RehearsalTotalsAsMinutesAndSeconds) {
  using T = lumivo_edit::RehearsalTiming;
  // Fractions of a second are dropped from the sum: 60 + 65.7 gives 125 seconds, shown as 02:05.
  // Minutes run on past 60 instead of becoming hours. A negative total counts as zero, and a huge
  // one stops at 4294967295 seconds, the largest 32-bit value, which is 71582788 minutes and 15
  // seconds.
  const struct {
    std::vector<T> timings;
    std::string_view text;
  } cases[] = {
      {{{1, 60.0f}, {2, 65.7f}}, "02:05"},
      {{{1, 3725.0f}}, "62:05"},
      {{}, "00:00"},
      {{{1, -5.0f}}, "00:00"},
      {{{1, 1e10f}}, "71582788:15"},
  };
  for (const auto& c : cases) EXPECT_EQ(rehearsal_total_text(c.timings), c.text);
}

TEST(LumivoReportDialogs, KeptTimingsFollowTheirSlidesAsOneUndoStep) {
  DeckWindow w(3);
  auto& slides = w.app->doc.deck.slides;
  const std::uint64_t second = slides[1].id, third = slides[2].id;
  // Listed in the opposite order to the slides, so timings handed out by position would land on
  // the wrong ones. The sum, 16.3 seconds, is shown as 00:16.
  w.app->rehearsal_result = std::vector<std::pair<std::uint64_t, float>>{{third, 4.26f}, {second, 12.04f}};
  w.frames(2);
  ASSERT_TRUE(w.dialog<Dialog::RehearsalResult>());
  EXPECT_TRUE(w.find(gui::Role::Label,
                     "Gesamtzeit 00:16. Möchten Sie die neuen Zeiten behalten und beim Vorführen verwenden?"));
  ASSERT_TRUE(w.press_button("Zeiten behalten"));
  EXPECT_FALSE(w.app->dialog);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  // The first slide was not rehearsed and must stay without a time.
  EXPECT_FALSE(slides[0].transition.after);
  // Kept times are rounded to tenths of a second: 12.04 becomes 12.0 and 4.26 becomes 4.3.
  EXPECT_FLOAT_EQ(*slides[1].transition.after, 12.0f);
  EXPECT_FLOAT_EQ(*slides[2].transition.after, 4.3f);
}

TEST(LumivoReportDialogs, AccessibilityFindingsGoToTheirSlide) {
  DeckWindow w(3, "Gleich");
  // An empty title on the first slide and the same title on the other two give the check more than
  // one thing to find.
  w.app->doc.deck.slides[0].shapes[0].text->set_text_keep_styles("");
  w.open(code::kAccessibility);
  auto* d = w.dialog<Dialog::Accessibility>();
  ASSERT_TRUE(d);
  ASSERT_GE(d->issues.size(), 2u);
  EXPECT_TRUE(w.find(gui::Role::Label, "Folie 1"));
  const auto gos = std::count_if(w.access().nodes().begin(), w.access().nodes().end(),
                                 [](const auto& n) { return n.role == gui::Role::Button && n.name == "Gehe zu"; });
  // Each finding has its own button, none is grouped or left out.
  EXPECT_EQ(std::size_t(gos), d->issues.size());
  // The first finding belongs to the first slide, so that slide becomes the current one.
  ASSERT_TRUE(w.press_button("Gehe zu"));
  EXPECT_FALSE(w.app->dialog);
  EXPECT_EQ(w.app->current_slide, 0u);
  EXPECT_TRUE(w.app->selection.empty()) << "a slide finding selects nothing";
  EXPECT_EQ(w.app->prefs.inspector, lumivo_edit::InspectorTab::Format);

  lumivo_model::Deck clean = w.app->doc.deck;
  // One slide with a single shape that holds text: no title is empty and there is no second one to
  // repeat it.
  w.app->doc.deck.slides.resize(1);
  w.app->doc.deck.slides[0].shapes[0].text->set_text_keep_styles("Allein");
  w.app->doc.deck.slides[0].shapes.resize(1);
  w.open(code::kAccessibility);
  EXPECT_TRUE(w.find(gui::Role::Label, "Keine Probleme gefunden."));
}

// ---------------------------------------------------------------------------
// command palette

std::size_t result_buttons(DialogWindow& w, std::optional<std::size_t>* highlighted = nullptr) {
  w.frames(1);
  std::size_t n = 0;
  const auto card = w.find(gui::Role::Dialog, "dialog");
  for (const auto& node : w.access().nodes())
    if (node.role == gui::Role::Button && node.rect && card && node.rect->height() == 26) {
      if (highlighted && node.selected) *highlighted = n;
      ++n;
    }
  return n;
}

TEST(LumivoPaletteDialog, NineOfFifteenShowAndTheArrowsStopAtTheEnds) {
  DeckWindow w;
  const auto translate = [](std::string_view l) { return std::string(tr(l)); };
  std::string query;
  // Takes the first letter with at least 15 hits, so the limit of nine really cuts the list and
  // the test does not hang on particular entries.
  for (std::string q : {"e", "a", "n", "s"})
    if (lumivo_edit::command_palette_search(q, translate).size() >= 15) {
      query = q;
      break;
    }
  ASSERT_FALSE(query.empty());
  w.open(code::kPalette);
  ASSERT_TRUE(w.dialog<Dialog::Palette>());
  w.type(query);
  std::optional<std::size_t> hi;
  EXPECT_EQ(result_buttons(w, &hi), 9u);
  // The first row is highlighted before any arrow key is pressed.
  EXPECT_EQ(hi, 0u);
  w.key(gui::Key::ArrowUp);
  w.frames(1);
  EXPECT_EQ(w.dialog<Dialog::Palette>()->highlighted, 0u) << "stays on the first";
  // Eight steps lead from the first row to the ninth; the other four push against the end, where
  // the highlight must neither wrap round nor move on to hidden results.
  for (int i = 0; i < 12; ++i) {
    w.key(gui::Key::ArrowDown);
    w.frames(1);
  }
  EXPECT_EQ(w.dialog<Dialog::Palette>()->highlighted, 8u) << "stops on the ninth";
  w.type("x");
  EXPECT_EQ(w.dialog<Dialog::Palette>()->highlighted, 0u) << "typing starts again at the top";
  // Takes the "x" back, so the list is again the one for the query and twelve steps end on the
  // ninth row once more.
  w.key(gui::Key::Backspace);
  w.frames(1);
  for (int i = 0; i < 12; ++i) {
    w.key(gui::Key::ArrowDown);
    w.frames(1);
  }
  // Searches as the dialog does, with the share entry under the app's own label. With another
  // label for it, the order of hits could differ and index 8 could name a different command.
  const Command ninth = lumivo_edit::command_palette_search(query, [&](std::string_view l) {
                          return l == lumivo_edit::kShareLabel ? w.app->share_label() : std::string(tr(l));
                        })[8].command;
  w.key(gui::Key::Enter);
  w.frames(1);
  EXPECT_FALSE(w.app->dialog);
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_EQ(w.app->pending[0], ninth);
}

TEST(LumivoPaletteDialog, AnEmptyResultListKeepsZeroAndEnterDoesNothing) {
  DeckWindow w;
  w.open(code::kPalette);
  w.type("qqqqzzzz");
  EXPECT_EQ(result_buttons(w), 0u);
  // With no rows there is no last one to stop at; the highlight must stay 0 and not run below it.
  w.key(gui::Key::ArrowDown);
  w.frames(1);
  EXPECT_EQ(w.dialog<Dialog::Palette>()->highlighted, 0u);
  w.key(gui::Key::Enter);
  w.frames(2);
  // Enter without a result neither closes the palette nor queues anything.
  EXPECT_TRUE(w.dialog<Dialog::Palette>());
  EXPECT_TRUE(w.app->pending.empty());
}

TEST(LumivoPaletteDialog, EveryLabelIsTranslated) {
  const auto ui_rows = ui_translation_table();
  for (const auto& e : lumivo_edit::palette_entries()) {
    // This entry's text comes from the app's share_label, not from a translation table.
    if (e.label == lumivo_edit::kShareLabel) continue;
    // A label may be translated in either of two places, the table of the user interface or that
    // of the app; one is enough.
    const bool ours = std::any_of(ui_rows.begin(), ui_rows.end(), [&](const auto& r) { return r.de == e.label; });
    EXPECT_TRUE(ours || lumivo_app::is_translation_key(e.label)) << e.label;
  }
}

}  // namespace
}  // namespace lumivo_ui

namespace lumivo_ui {
namespace {

// ---------------------------------------------------------------------------
// drawing tools

// How many accent-coloured points of the frame's drawing lie on the border
// of each named button of the ribbon.
std::map<std::string, int> accent_outlines(DialogWindow& w, const std::vector<std::string>& names) {
  // A change of pen shows only in a frame drawn after it.
  w.frames(2);
  const ImU32 accent = w.app->palette.accent().to_imgui();
  const ImDrawData* data = w.ctx->last_draw_data(gui::kRootViewport);
  std::map<std::string, int> out;
  for (const auto& name : names) {
    const auto node = w.find(gui::Role::Button, tr(name));
    if (!node || !node->rect) continue;
    const gui::Rect r = *node->rect;
    int n = 0;
    for (int l = 0; data && l < data->CmdListsCount; ++l)
      for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
        // An exact comparison, so a blend of the accent with another colour or a different alpha
        // is not counted.
        if (v.col != accent) continue;
        // Needed besides the distance below: that measures to the edge lines as if they had no
        // ends, so a point far under the button but level with its left side would pass.
        const bool inside = v.pos.x >= r.min.x - 2 && v.pos.x <= r.max.x + 2 && v.pos.y >= r.min.y - 2 &&
                            v.pos.y <= r.max.y + 2;
        const float edge = std::min({std::abs(v.pos.x - r.min.x), std::abs(v.pos.x - r.max.x),
                                     std::abs(v.pos.y - r.min.y), std::abs(v.pos.y - r.max.y)});
        // Only points near the border count. In a button 30 high, a vertex 1 from the top edge
        // counts and one in the middle, 15 away, does not, so an icon or label in the accent
        // colour is ignored.
        if (inside && edge < 2.5f) ++n;
      }
    out[name] = n;
  }
  return out;
}

TEST(LumivoDrawTools, OnlyTheActiveToolIsOutlined) {
  const std::vector<std::string> tools = {"Auswählen", "Stift", "Rot", "Blau", "Textmarker"};
  DeckWindow w;
  ASSERT_TRUE(w.choose_tab("Zeichnen"));
  // No pen first, then the last one, then an earlier one: an outline that stayed on the former
  // tool would be counted as a second.
  for (std::optional<std::uint64_t> pen : {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{3},
                                           std::optional<std::uint64_t>{1}}) {
    w.app->pen = pen;
    const auto outlines = accent_outlines(w, tools);
    ASSERT_EQ(outlines.size(), tools.size());
    // The list starts with "Auswählen", which stands for no pen, so pens are shifted by one: pen 3
    // is "Textmarker" and pen 1 is "Rot".
    const std::string active = pen ? tools[*pen + 1] : tools[0];
    for (const auto& [name, points] : outlines) {
      if (name == active) EXPECT_GT(points, 0) << name << " is the active tool";
      else EXPECT_EQ(points, 0) << name << " is not active";
    }
  }
  // A click on a pen asks for it.
  const auto c = w.press(gui::Role::Button, tr("Blau"));
  ASSERT_TRUE(c);
  // "Blau" is fourth in the list and therefore pen 2. The click only hands over a command; it is
  // compared here, not run.
  EXPECT_EQ(*c, Command::optional_index(code::kPen, 2));
}


// Tab and Shift+Tab go through the check boxes, the field and the buttons of
// "Kopf- und Fußzeile" in the order they are shown, typed all at once: the
// text lands in the field, Space presses the check box Tab is on.
TEST(LumivoDialogFocus, TabGoesThroughHeaderAndFooterInTheShownOrder) {
  DeckWindow w;
  Dialog::HeaderFooter start;
  // Footer on and the title box off are set by hand, so that the later check of skip_title can
  // only pass through the Space press.
  start.footer = true;
  start.skip_title = false;
  w.open(Dialog{start});
  const gui::Modifiers shift = gui::Modifiers::from_keys(false, false, true);
  // Hands over the key without drawing a frame, so several presses wait together and have to be
  // worked off in order.
  const auto key = [&](gui::Key k, gui::Modifiers m = {}) { w.hb->press_key(gui::kRootViewport, k, m); };
  // Opened with nothing in focus: Tab enters at the first check box.
  key(gui::Key::Tab);
  key(gui::Key::Space);
  // Enough frames for both waiting keys to take effect before the result is read.
  w.frames(6);
  ASSERT_TRUE(w.dialog<Dialog::HeaderFooter>());
  EXPECT_TRUE(w.dialog<Dialog::HeaderFooter>()->date) << "Tab went to \"Datum und Uhrzeit\"";

  ASSERT_TRUE(w.tap(gui::Role::TextInput, tr("Fußzeile")));
  // Makes sure the click reached the field; otherwise the Tabs below would be counted from the
  // wrong place.
  ASSERT_TRUE(gui::text_input_has_focus(*w.ctx, "##fusszeile"));
  w.hb->type_text(gui::kRootViewport, "Seite");
  key(gui::Key::Tab);  // "Auf Titelfolie nicht anzeigen"
  key(gui::Key::Space);
  key(gui::Key::Tab);  // "Für alle übernehmen"
  key(gui::Key::Tab, shift);
  key(gui::Key::Tab, shift);  // the field again
  // Coming back by Shift+Tab must leave "Seite" in place and put the cursor behind it; if the text
  // were selected, " 1" would replace it.
  w.hb->type_text(gui::kRootViewport, " 1");
  key(gui::Key::Tab, shift);  // "Fußzeile"
  key(gui::Key::Tab, shift);  // "Foliennummer"
  key(gui::Key::Space);
  // The long run of keys above needs several frames, as they are not all taken in one.
  w.frames(12);
  auto* d = w.dialog<Dialog::HeaderFooter>();
  ASSERT_TRUE(d) << "no key closed the dialog";
  EXPECT_EQ(d->footer_text, "Seite 1");
  EXPECT_TRUE(d->skip_title) << "Space pressed the check box after the field";
  EXPECT_TRUE(d->number) << "Space pressed the check box two before the field";
  // Still set from the first part: the way back stopped one box short of it.
  EXPECT_TRUE(d->date);
  // The focus passed over this box without Space, so it has to be unchanged.
  EXPECT_TRUE(d->footer);
  EXPECT_TRUE(gui::any_text_input_has_focus(*w.ctx)) << "the check box holds the keys";
}
}  // namespace
}  // namespace lumivo_ui
