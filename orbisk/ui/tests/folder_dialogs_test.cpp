/*
 * Puts a dialog into the client's folder_dialog, draws frames, answers it by key or click, and
 * compares the calls that the jobs leave in the log. The tests run the queued jobs themselves with
 * run_all() or run_jobs(), so they can look at the client between the decision and the job.
 * answer() then takes a job's result from the pool. Some decisions skip the window and go straight
 * to confirm_decided().
 */
#include "orbisk/ui/folder_dialogs.hpp"

#include <gtest/gtest.h>

#include "recording_backend.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::ConfirmKind;
using orbisk_app::FolderDialog;
using test::Recorded;

// Title, body and button are the same for each kind, so a test finds any of these dialogs by
// "Sicher?" and confirms it with "Los". What target means depends on the kind: a calendar id for
// DeleteCalendar, the link for OpenLink. Only DeleteForGood is given thread ids here.
FolderDialog confirm(ConfirmKind kind, std::string mailbox, std::string folder, std::string target = {},
                     std::vector<std::string> ids = {}) {
  FolderDialog::Confirm c;
  c.kind = std::uint8_t(kind);
  c.mailbox_id = std::move(mailbox);
  c.folder_id = std::move(folder);
  c.title = "Sicher?";
  c.body = "Text";
  c.button = "Los";
  c.target = std::move(target);
  c.thread_ids = std::move(ids);
  return FolderDialog{std::move(c)};
}

// The answer a change job sent back, before the controller applies it.
std::optional<oe::events::ActionDone> answer(Recorded& fx) {
  // Results ahead of the first ActionDone are taken out and dropped; later ones stay in the pool.
  // The jobs must have run before this is called, or there is nothing to find.
  while (auto e = fx.pool->try_result())
    if (auto* done = std::get_if<oe::events::ActionDone>(&*e)) return std::move(*done);
  return std::nullopt;
}

TEST(FolderDialogs, ConfirmationsByKind) {
  struct Case {
    FolderDialog dialog;
    std::vector<std::string> calls;
    std::optional<std::string> notice;
    // In the order start, list, thread, calendar, as the comparison below builds it. Deleting a
    // calendar thus expects {true, false, false, true}: start and calendar reload, while list and
    // thread stay.
    orbisk_app::ReloadFlags reloads;
    const char* why;
  };
  // The last case disconnects p2 while p1 is the shown mailbox. Disconnecting the shown one also
  // clears client state, which DeleteForGoodDisconnectAndLinks checks.
  const Case cases[] = {
      {confirm(ConfirmKind::EmptyFolder, "p1", "papierkorb"), {"empty_folder p1 papierkorb"}, "Ordner geleert",
       {true, true, true, false}, "empty"},
      {confirm(ConfirmKind::DeleteFolder, "p1", "o-projekte"), {"delete_folder p1 o-projekte"}, "Ordner gelöscht",
       {true, true, true, false}, "delete a folder"},
      {confirm(ConfirmKind::DeleteCalendar, "", "", "k-team"), {"delete_calendar k-team"}, "Kalender gelöscht",
       {true, false, false, true}, "delete a calendar"},
      {confirm(ConfirmKind::DisconnectMailbox, "p2", ""), {"disconnect_mailbox p2"}, "Postfach getrennt",
       {true, true, true, false}, "disconnect another mailbox"},
  };
  for (const auto& k : cases) {
    // A new fixture per case, so the log and the pool hold only what this dialog caused.
    Recorded fx;
    fx.client->folder_dialog = k.dialog;
    // The dialog has to be on screen before Enter counts: a key that arrives in its opening frame
    // does not confirm it, as EnterEscapeAndTheBackdrop shows.
    fx.h.frames(2);
    ASSERT_TRUE(fx.h.find(gui::Role::Dialog, "Sicher?")) << k.why;
    fx.h.key(gui::Key::Enter);
    // Checked before run_all(), so the dialog closes on the decision and does not wait for the
    // job.
    EXPECT_FALSE(fx.client->folder_dialog) << k.why;
    fx.pool->run_all();
    EXPECT_EQ(fx.log->take(), k.calls) << k.why;
    auto done = answer(fx);
    ASSERT_TRUE(done) << k.why;
    EXPECT_EQ(done->toast, k.notice) << k.why;
    EXPECT_EQ((orbisk_app::ReloadFlags{done->reload_start, done->reload_list, done->reload_thread, done->reload_calendar}),
              k.reloads)
        << k.why;
  }
}

TEST(FolderDialogs, DeletingTheShownFolderKeepsOtherMailboxesFavourites) {
  orbisk_app::Prefs prefs;
  // The folder id "o-projekte" stands under both mailboxes. Dropping favourites by folder id alone
  // would also remove the p2 entry, so both halves of the pair have to match.
  prefs.favorites = {{"p1", "o-projekte"}, {"p2", "o-projekte"}, {"p1", "eingang"}};
  Recorded fx(std::make_shared<test::CallLog>(), prefs);
  auto& c = *fx.client;
  c.open_folder("p1", "o-projekte");
  fx.settle();
  fx.log->take();
  c.folder_dialog = confirm(ConfirmKind::DeleteFolder, "p1", "o-projekte");
  fx.h.frames(2);
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Los"));
  // No job has run since the click: the move to the inbox and the trimmed favourites come from the
  // confirmation itself, not from the job's answer.
  EXPECT_EQ(c.folder, "eingang") << "the list moves to the inbox first";
  EXPECT_EQ(c.prefs.favorites, (std::vector<std::pair<std::string, std::string>>{{"p2", "o-projekte"}, {"p1", "eingang"}}));
}

TEST(FolderDialogs, DeleteForGoodDisconnectAndLinks) {
  Recorded fx;
  auto& c = *fx.client;
  const std::string id = c.threads[0].id;
  // Goes past the window: confirm() wraps the struct in a FolderDialog, so std::get takes it out
  // again for confirm_decided().
  confirm_decided(c, std::get<FolderDialog::Confirm>(confirm(ConfirmKind::DeleteForGood, "p1", "", "", {id}).value));
  EXPECT_EQ(fx.run_jobs(), std::vector<std::string>{"action endgueltig " + id});

  confirm_decided(c, std::get<FolderDialog::Confirm>(confirm(ConfirmKind::DisconnectMailbox, "p1", "").value));
  EXPECT_TRUE(c.mailbox_id.empty()) << "the shown mailbox is let go before the job";
  EXPECT_TRUE(c.threads.empty());
  EXPECT_FALSE(c.open_conversation);

  std::vector<std::string> opened;
  // Collects the links that would go to the system, so nothing is really opened.
  c.hooks.open_with_system = [&](const std::string& link) { opened.push_back(link); };
  // Of the four, the first and the last get through. "MAILTO:x@y" shows that the scheme is matched
  // without regard to case, and "a b" that a link is handed on unchanged, blank included.
  for (const char* link : {"https://talvo.example/a b", "javascript:alert(1)", "file:///etc/passwd", "MAILTO:x@y"})
    confirm_decided(c, std::get<FolderDialog::Confirm>(confirm(ConfirmKind::OpenLink, "", "", link).value));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://talvo.example/a b", "MAILTO:x@y"})) << "web and mail links only";
}

TEST(FolderDialogs, EnterEscapeAndTheBackdrop) {
  Recorded fx;
  auto& c = *fx.client;
  c.folder_dialog = confirm(ConfirmKind::EmptyFolder, "p1", "spam");
  // Pressed on the backend before any frame has drawn the dialog, so the single frame below both
  // opens it and sees the key. Without that rule, an Enter meant for whatever opened the dialog
  // would also confirm it.
  fx.h.hb->press_key(gui::kRootViewport, gui::Key::Enter);
  fx.h.frames(1);
  EXPECT_TRUE(c.folder_dialog) << "Enter in the frame the dialog opens does not confirm it";
  fx.h.frames(2);
  fx.h.key(gui::Key::Escape);
  EXPECT_FALSE(c.folder_dialog);
  // A closed dialog alone could also mean a confirmed one; the empty job log tells dismissal from
  // confirmation.
  EXPECT_TRUE(fx.run_jobs().empty());

  c.folder_dialog = confirm(ConfirmKind::EmptyFolder, "p1", "spam");
  fx.h.frames(2);
  fx.h.click({20, 20});
  EXPECT_FALSE(c.folder_dialog) << "a click beside the card";
  EXPECT_TRUE(fx.run_jobs().empty());

  c.folder_dialog = confirm(ConfirmKind::EmptyFolder, "p1", "spam");
  fx.h.frames(2);
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Abbrechen"));
  EXPECT_FALSE(c.folder_dialog);
  EXPECT_TRUE(fx.run_jobs().empty());
}

TEST(FolderDialogs, NameDialog) {
  Recorded fx;
  auto& c = *fx.client;
  // Mailbox id, the name to start with, and the folder id. Without a folder id the dialog creates
  // a folder; with one, as further down, it renames that folder.
  c.folder_dialog = FolderDialog{FolderDialog::Name{"p1", "", std::nullopt}};
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Dialog, "Neuer Ordner"));
  EXPECT_TRUE(gui::text_input_has_focus(*fx.h.ctx, kFolderNameFieldId));
  fx.h.type("   ");
  fx.h.key(gui::Key::Enter);
  ASSERT_TRUE(c.folder_dialog) << "blanks cannot be submitted";
  auto create = fx.h.find(gui::Role::Button, "Anlegen");
  ASSERT_TRUE(create);
  EXPECT_FALSE(create->enabled);
  // Typed after the refused blanks and with two more behind it. The recorded call carries just
  // "Bauakten", so blanks at both ends are cut before the job is made.
  fx.h.type("Bauakten  ");
  fx.h.key(gui::Key::Enter);
  EXPECT_FALSE(c.folder_dialog);
  fx.pool->run_all();
  EXPECT_EQ(fx.log->take(), std::vector<std::string>{"create_folder p1 Bauakten"});
  EXPECT_EQ(answer(fx)->toast, "Ordner angelegt");

  c.folder_dialog = FolderDialog{FolderDialog::Name{"p1", "Projekte", "o-projekte"}};
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Dialog, "Ordner umbenennen"));
  // Added behind the prefilled "Projekte", which gives "Projekte 2026 ". The blank at the end is
  // cut, the one inside the name stays.
  fx.h.type(" 2026 ");
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Umbenennen"));
  fx.pool->run_all();
  EXPECT_EQ(fx.log->take(), std::vector<std::string>{"rename_folder p1 o-projekte Projekte 2026"});
  EXPECT_FALSE(answer(fx)->toast) << "a rename shows no notice";
}

TEST(FolderDialogs, SeriesScope) {
  Recorded fx;
  auto& c = *fx.client;
  oe::CalendarEvent e;
  e.id = "e-serie";
  e.series_id = "s1";
  // The flag beside the event picks the wording and the action: true deletes, false changes.
  c.folder_dialog = FolderDialog{FolderDialog::Series{e, true}};
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Dialog, "Serientermin löschen"));
  const std::string lost = "Bei „Alle Termine der Serie“ gehen Änderungen an einzelnen Terminen der Serie verloren.";
  EXPECT_FALSE(fx.h.find(gui::Role::Label, lost)) << "a deletion loses the whole series anyway";
  // Choosing an entry decides at once, with no further button. "Diesen und alle folgenden" reaches
  // the client as scope 1.
  ASSERT_TRUE(fx.h.click_on(gui::Role::MenuItem, "Diesen und alle folgenden"));
  EXPECT_FALSE(c.folder_dialog);
  EXPECT_EQ(fx.run_jobs(), std::vector<std::string>{"delete_event e-serie scope 1"});

  c.folder_dialog = FolderDialog{FolderDialog::Series{e, false}};
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Dialog, "Serientermin ändern"));
  EXPECT_TRUE(fx.h.find(gui::Role::Label, lost)) << "told before the change that single changes go";
  fx.h.click({20, 20});
  EXPECT_FALSE(c.folder_dialog) << "a click beside the card drops the change";
  EXPECT_TRUE(fx.run_jobs().empty());
}

// The client has room for one dialog, so assigning a new one overwrites the old. The empty job log
// shows that being replaced does not count as a confirmation.
TEST(FolderDialogs, ASecondOpenerReplacesThePendingDialog) {
  Recorded fx;
  auto& c = *fx.client;
  c.folder_dialog = confirm(ConfirmKind::EmptyFolder, "p1", "spam");
  fx.h.frames(2);
  c.folder_dialog = FolderDialog{FolderDialog::Name{"p1", "", std::nullopt}};
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Dialog, "Neuer Ordner"));
  EXPECT_TRUE(fx.run_jobs().empty()) << "the first one is dropped, not carried out";
}

}  // namespace
}  // namespace orbisk_ui
