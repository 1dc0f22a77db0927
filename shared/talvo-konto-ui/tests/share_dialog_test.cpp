// The share dialog in a headless window, driven by clicks and keys, against
// the recording request function.

#include "shared/talvo-konto-ui/share_dialog.hpp"

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/tests/shown_names.hpp"

#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"

namespace talvo_konto_ui {
namespace {

using Json = nlohmann::json;
using gui::Role;
using C = ShareDialog::Confirmation;

// A channel that may view, a group that may edit and a person whose account is gone. Their order
// fixes the indexes used when the tests click a "Remove" link: 0, 1 and 2.
constexpr const char* kGrants = R"({"datei":{"name":"Plan.pptx"},"freigaben":[
  {"id":"g1","art":"raum","name":"Vertrieb","raum_art":"kanal","anzahl":9,"recht":"ansehen"},
  {"id":"g2","art":"raum","name":"Leitung","anzahl":3,"recht":"bearbeiten"},
  {"id":"g3","art":"person","name":"Old Account","weg":true}]})";
// The chat g1 is also in the grants above, so it must be missing from the offered recipients.
// "andere" and "anzahl" differ on purpose (4 and 5), which shows which of them a text uses.
constexpr const char* kPeople = R"({
  "raeume":[{"id":"r1","titel":"Team Nord","andere":4,"anzahl":5},{"id":"g1","titel":"Vertrieb","art":"kanal"}],
  "personen":[{"id":"p1","name":"Ada Lind","email":"ada@nord.example"},{"id":"p2","name":"Bo Berg","email":"bo@nord.example"}]})";
// The answer to a successful share holds the complete new list of grants: only Ada is left, in
// place of the three from before.
constexpr const char* kAfterShare = R"({"freigaben":[{"id":"p1","art":"person","name":"Ada Lind","recht":"ansehen"}]})";

struct DialogTest : ::testing::Test {
  test::Harness h;
  test::RecordingShare share;
  std::optional<ShareDialog> dialog;
  int done = 0;
  bool in_window = false;

  void SetUp() override {
    // The answers must be in place before open(), because opening the dialog already sends the two
    // requests.
    share.answer("GET", "/api/dateien/file-1/freigaben", Json::parse(kGrants));
    share.answer("GET", "/api/dateien/empfaenger", Json::parse(kPeople));
    h.body = [this](gui::Frame& f) {
      // Frames drawn before open() or after a reset have no dialog to show.
      if (!dialog) return;
      // Both forms return whether the dialog wants to close. The fixture only counts these wishes
      // in done and keeps the dialog, so a test can check how many there were.
      const bool close = in_window ? dialog->show_window(f, AccountColors::light()) : dialog->show(f, AccountColors::light());
      done += close;
    };
  }
  void open(std::string_view id = "file-1") {
    // "local name" stands in until the service's name arrives. Assigning also replaces a dialog
    // from an earlier open() in the same test.
    dialog = ShareDialog::open(share.fn(), id, "local name", Language::English, *h.ctx);
    // Returns with the load finished, whether it worked or failed. A failed ASSERT in settle()
    // leaves only that helper; the test itself runs on.
    settle();
  }
  // Frames until no request is pending.
  void settle() { ASSERT_TRUE(test::wait_until([&] { return !dialog->busy(); }, [&] { h.frames(1); })); h.frames(2); }
  // Clicks a widget once the layout has settled (a list's height follows
  // its content one frame later).
  bool click(Role role, std::string_view name, std::size_t nth = 0) {
    h.frames(2);
    // The increment comes last in the condition, so nth counts only nodes that have a place on the
    // screen and match role and name. Index 1 passes over the first such node and clicks the
    // second.
    std::size_t seen = 0;
    for (const auto& n : h.access().nodes())
      if (n.role == role && n.name == name && n.rect && seen++ == nth) {
        h.click(n.rect->center());
        return true;
      }
    return false;
  }
  // Also counts nodes without a rectangle, which click() can't reach.
  std::size_t count(Role role, std::string_view name) {
    std::size_t k = 0;
    for (const auto& n : h.access().nodes()) k += n.role == role && n.name == name;
    return k;
  }
  bool shows(std::string_view label) { return h.find(Role::Label, label).has_value(); }
  // Everything that isn't a GET counts as a change, so DELETE calls are in here beside the PUTs,
  // in the order they were sent.
  std::vector<test::RecordedShareCall> puts() {
    std::vector<test::RecordedShareCall> out;
    for (auto& c : share.calls())
      if (c.method != "GET") out.push_back(c);
    return out;
  }
};

TEST_F(DialogTest, LoadsNameGrantsAndCandidatesWithoutThoseWithAccess) {
  open();
  ASSERT_TRUE(dialog->loaded);
  // The name in the service's answer has replaced "local name".
  EXPECT_EQ(dialog->file_name, "Plan.pptx");
  EXPECT_TRUE(shows("Share “Plan.pptx”"));
  EXPECT_TRUE(h.find(Role::CheckBox, "Team Nord"));
  EXPECT_FALSE(h.find(Role::CheckBox, "Vertrieb")) << "a chat that has access is not offered";
  EXPECT_EQ(count(Role::RadioButton, "View"), 3u) << "the large control and two grants; the gone account has none";
  EXPECT_EQ(count(Role::Link, "Remove"), 3u);
  auto share_button = h.find(Role::Button, "Share");
  ASSERT_TRUE(share_button);
  EXPECT_FALSE(share_button->enabled) << "nothing selected";
  EXPECT_TRUE(gui::text_input_has_focus(*h.ctx, "talvo_teilen_suche")) << "the search asks for the focus once";
}

// Names from the service holding bidi controls, in each place of the dialog
// that shows them: as typed, every control a "_", and no name the dialog
// shows holds one.
TEST(ShareDialogNames, NamesFromTheServiceShowTheirBidiControls) {
  test::Harness h;
  test::RecordingShare share;
  share.answer("GET", "/api/dateien/file-1/freigaben", Json::parse(R"({"datei":{"name":"Rechnung\u202excod.pptx"},
    "freigaben":[{"id":"g1","art":"person","name":"Eva\u202egnuL","recht":"ansehen"}]})"));
  share.answer("GET", "/api/dateien/empfaenger", Json::parse(R"({
    "raeume":[{"id":"r1","titel":"Team\u2067 droN\u2069","andere":4,"anzahl":5}],
    "personen":[{"id":"p1","name":"Ada\u202d Lind","email":"ada\u202e@nord.example"}]})"));
  std::optional<ShareDialog> dialog = ShareDialog::open(share.fn(), "file-1", "local name", Language::English, *h.ctx);
  h.body = [&](gui::Frame& f) { (void)dialog->show(f, AccountColors::light()); };
  ASSERT_TRUE(test::wait_until([&] { return !dialog->busy(); }, [&] { h.frames(1); }));
  h.frames(2);
  struct Row {
    const char* where;
    Role role;
    std::string shown;
  };
  // Each control turns into exactly one underscore and the letters keep the order they were sent
  // in, so the name sent as "Team", U+2067, " droN", U+2069 reads "Team_ droN_".
  const Row rows[] = {
      {"the file's name in the title", Role::Label, "Share \u201CRechnung_xcod.pptx\u201D"},
      {"a chat to share with", Role::CheckBox, "Team_ droN_"},
      {"a person to share with", Role::CheckBox, "Ada_ Lind"},
      {"who has access", Role::Label, "Eva_gnuL"},
  };
  for (const Row& r : rows) EXPECT_TRUE(h.find(r.role, r.shown)) << r.where;
  // The chat chosen: the question names it and the file as shown.
  ASSERT_TRUE(h.click_on(Role::CheckBox, "Team_ droN_"));
  h.frames(2);
  ASSERT_TRUE(h.click_on(Role::Button, "Share"));
  h.frames(2);
  EXPECT_TRUE(h.find(Role::Label, "Rechnung_xcod.pptx"));
  // Goes over the accessible names of the confirmation that is now open, so a control in a text
  // the table doesn't list would be found too.
  EXPECT_EQ(gui::testing::names_obeying_bidi_controls(h.access()), std::vector<std::string>{});
}

TEST_F(DialogTest, TwoPeopleAndAChatAskOnceNamingTheChatThenShareInOneRequest) {
  open();
  ASSERT_TRUE(click(Role::CheckBox, "Ada Lind"));
  ASSERT_TRUE(click(Role::CheckBox, "Bo Berg"));
  ASSERT_TRUE(click(Role::CheckBox, "Team Nord"));
  // The label counts people and chats together: two people and one chat make 3.
  ASSERT_TRUE(click(Role::Button, "Share with 3"));
  EXPECT_EQ(dialog->confirmation, C::ShareWithChats);
  EXPECT_TRUE(shows("Share with Team Nord?"));
  // The 4 is the chat's "andere", the members other than the user, not its "anzahl" of 5.
  EXPECT_TRUE(shows("All 4 other people in Team Nord get access to this document."));
  EXPECT_FALSE(shows("Ada Lind")) << "only the chat is listed";
  EXPECT_TRUE(puts().empty()) << "nothing is sent before the confirmation";
  // The right can still be changed inside the confirmation, and the request below has to carry the
  // changed value.
  ASSERT_TRUE(click(Role::RadioButton, "Edit"));
  share.answer("PUT", "/api/dateien/file-1/freigaben", Json::parse(kAfterShare));
  ASSERT_TRUE(click(Role::Button, "Share"));
  settle();
  ASSERT_EQ(puts().size(), 1u);
  EXPECT_EQ(puts()[0].path, "/api/dateien/file-1/freigaben");
  // The body is compared as text, so the order of the keys and of the recipients is fixed along
  // with the values.
  EXPECT_EQ(puts()[0].body,
            R"({"empfaenger":[{"art":"person","id":"p1"},{"art":"person","id":"p2"},{"art":"raum","id":"r1"}],"recht":"bearbeiten"})");
  EXPECT_EQ(dialog->confirmation, C::None);
  EXPECT_EQ(dialog->right, AccessRight::Edit);
}

TEST_F(DialogTest, PeopleAloneShareAtOnceAndSuccessClearsSelectionAndSearch) {
  open();
  // Typing needs no click first, because the search took the focus on opening. The blanks around
  // the word and its capitals don't matter for the match.
  h.type("  LIND ");
  EXPECT_TRUE(h.find(Role::CheckBox, "Ada Lind"));
  EXPECT_FALSE(h.find(Role::CheckBox, "Bo Berg"));
  ASSERT_TRUE(click(Role::CheckBox, "Ada Lind"));
  share.answer("PUT", "/api/dateien/file-1/freigaben", Json::parse(kAfterShare));
  ASSERT_TRUE(click(Role::Button, "Share"));
  // Checked before settling: without a chat in the selection no question comes up, and the click
  // itself starts the request.
  EXPECT_EQ(dialog->confirmation, C::None);
  settle();
  ASSERT_EQ(puts().size(), 1u);
  // "ansehen" is the right that goes out when nobody touches the control.
  EXPECT_EQ(puts()[0].body, R"({"empfaenger":[{"art":"person","id":"p1"}],"recht":"ansehen"})");
  EXPECT_TRUE(dialog->selection.empty());
  EXPECT_EQ(dialog->search, "");
  EXPECT_TRUE(shows("Shared"));
  EXPECT_EQ(dialog->grants.size(), 1u) << "the answer's grants replace the list";
  EXPECT_FALSE(h.find(Role::CheckBox, "Ada Lind")) << "she has access now";
}

TEST_F(DialogTest, SearchTexts) {
  open();
  h.type("   ");
  EXPECT_TRUE(h.find(Role::CheckBox, "Team Nord")) << "blanks show everyone without access";
  EXPECT_TRUE(h.find(Role::CheckBox, "Bo Berg"));
  h.type("nord.exam");
  EXPECT_TRUE(h.find(Role::CheckBox, "Ada Lind")) << "part of an e-mail address";
  EXPECT_FALSE(h.find(Role::CheckBox, "Team Nord")) << "a chat's detail holds no address";
  h.type("zzz");
  EXPECT_TRUE(shows("Nobody found."));
  // The field is emptied first so that the limit is counted from zero: of 130 typed letters 120
  // stay.
  dialog->search.clear();
  h.frames(1);
  h.type(std::string(130, 'q'));
  EXPECT_EQ(dialog->search, std::string(120, 'q')) << "the search takes at most 120 characters";
  dialog->search.clear();
  // Grants for all four recipients in kPeople leave the list empty although nothing is being
  // searched for, which calls for a different text than a search without a match. Entries without
  // "art" count as people.
  dialog->grants = parse_share_grants(Json::parse(R"({"freigaben":[{"id":"r1","art":"raum","name":"Team Nord"},{"id":"g1","art":"raum","name":"Vertrieb"},
      {"id":"p1","name":"Ada"},{"id":"p2","name":"Bo"}]})"), Language::English);
  h.frames(2);
  EXPECT_TRUE(shows("Everyone already has access."));
  // With a search text present the dialog says that nobody was found, even though everyone has
  // access.
  dialog->search = "group";
  h.frames(2);
  EXPECT_TRUE(shows("Nobody found."));
}

TEST_F(DialogTest, EditOnAChatGrantAsksViewIsAtOnce) {
  open();
  // The grant rows' controls follow the action row's.
  ASSERT_TRUE(click(Role::RadioButton, "Edit", 1));
  EXPECT_EQ(dialog->confirmation, C::AllowEditing);
  EXPECT_TRUE(shows("Allow editing for Vertrieb?"));
  EXPECT_TRUE(shows("Everyone in Vertrieb will then be able to save changes to “Plan.pptx”."));
  EXPECT_TRUE(puts().empty());
  // No answer is scripted for this PUT, so it fails, which the checks below need.
  ASSERT_TRUE(click(Role::Button, "Allow editing"));
  settle();
  ASSERT_EQ(puts().size(), 1u);
  EXPECT_EQ(puts()[0].body, R"({"empfaenger":[{"art":"raum","id":"g1"}],"recht":"bearbeiten"})");
  EXPECT_TRUE(dialog->error) << "the unscripted PUT failed";
  EXPECT_EQ(dialog->confirmation, C::AllowEditing) << "a failure keeps the confirmation open";
  // The grant rows are back only after Cancel; the next click counts on them.
  ASSERT_TRUE(click(Role::Button, "Cancel"));
  EXPECT_EQ(dialog->confirmation, C::None);

  // Leitung may edit; taking it back to View needs no confirmation.
  ASSERT_TRUE(click(Role::RadioButton, "View", 2));
  settle();
  // The failed PUT was recorded as well, so this is the second call.
  ASSERT_EQ(puts().size(), 2u);
  EXPECT_EQ(puts()[1].body, R"({"empfaenger":[{"art":"raum","id":"g2"}],"recht":"ansehen"})");
}

TEST_F(DialogTest, RemoveAsksAndEscapeOnlyWhileIdle) {
  open();
  ASSERT_TRUE(click(Role::Link, "Remove", 0));
  EXPECT_TRUE(shows("Remove access?"));
  EXPECT_TRUE(shows("Everyone in Vertrieb loses access to “Plan.pptx”."));
  h.key(gui::Key::Escape);
  EXPECT_EQ(dialog->confirmation, C::None) << "Escape while idle returns to the main view";

  // Index 2 is the gone account, a person, so the question names the account and not "everyone in"
  // a chat.
  ASSERT_TRUE(click(Role::Link, "Remove", 2));
  EXPECT_TRUE(shows("Old Account loses access to “Plan.pptx”."));
  share.answer("DELETE", "/api/dateien/file-1/freigaben/person/g3", Json::parse(R"({"freigaben":[]})"));
  // The closed gate holds back the answer, which keeps the dialog busy for as long as the checks
  // on Escape and the button take.
  share.gate().close();
  ASSERT_TRUE(click(Role::Button, "Remove"));
  ASSERT_TRUE(dialog->busy());
  h.key(gui::Key::Escape);
  EXPECT_EQ(dialog->confirmation, C::RemoveAccess) << "Escape while busy does nothing";
  auto remove = h.find(Role::Button, "Remove");
  ASSERT_TRUE(remove);
  EXPECT_FALSE(remove->enabled);
  // Must come before settle(), which would otherwise wait for an answer that can't arrive.
  share.gate().open();
  settle();
  EXPECT_EQ(dialog->confirmation, C::None);
  EXPECT_TRUE(dialog->grants.empty());
  EXPECT_TRUE(shows("Access removed"));
  ASSERT_EQ(puts().size(), 1u);
  EXPECT_EQ(puts()[0].method, "DELETE");
  EXPECT_EQ(puts()[0].path, "/api/dateien/file-1/freigaben/person/g3");
  EXPECT_FALSE(puts()[0].body);
}

TEST_F(DialogTest, FailuresAndRefusedIds) {
  share.answer("GET", "/api/dateien/nofeature/freigaben", std::unexpected(talvo_konto::CloudError{"", "Talvo: 404", 404}));
  // The slash is dropped from the id, so the request goes to the path with "nofeature" scripted
  // above. A 404 without a code means that the service doesn't know sharing.
  open("no/feature");
  EXPECT_FALSE(dialog->loaded);
  EXPECT_TRUE(shows("This Talvo cannot share files yet."));
  EXPECT_FALSE(h.find(Role::TextInput, "Search by name, email address or channel"));
  ASSERT_TRUE(click(Role::Button, "Done"));
  EXPECT_EQ(done, 1);

  const std::size_t before = share.count();
  // No id character is left of "../", so no path can be built and the dialog shows its error
  // without a request.
  open("../");
  EXPECT_TRUE(shows("This file has no valid Talvo id, so it can't be shared."));
  EXPECT_EQ(share.count(), before) << "no request for an empty id";

  open();
  // Spoils the id after loading: the removal then fails while building its path, and the empty
  // puts() shows that nothing was sent.
  dialog->grants[0].id = "/";
  h.frames(2);
  ASSERT_TRUE(click(Role::Link, "Remove", 0));
  ASSERT_TRUE(click(Role::Button, "Remove"));
  EXPECT_EQ(dialog->error, "This access has no valid Talvo id, so it can't be removed.");
  EXPECT_TRUE(puts().empty());
}

TEST_F(DialogTest, OwnModalClosesOnEscapeOnlyWithoutAConfirmation) {
  in_window = true;
  open();
  h.frames(2);
  EXPECT_TRUE(h.find(Role::Dialog, "talvo_teilen_fenster"));
  ASSERT_TRUE(click(Role::Link, "Remove", 0));
  EXPECT_EQ(dialog->confirmation, C::RemoveAccess);
  // One key press may close only one layer, so it takes a second Escape to close the dialog.
  h.key(gui::Key::Escape);
  EXPECT_EQ(dialog->confirmation, C::None);
  EXPECT_EQ(done, 0) << "the Escape that closed the confirmation leaves the dialog open";
  h.key(gui::Key::Escape);
  EXPECT_EQ(done, 1);

  done = 0;
  // Frames without a dialog run in between, so the second one opens as a new modal and not as the
  // continuation of the first.
  dialog.reset();
  h.frames(2);
  open();
  h.frames(2);
  // The point near the window's corner lies outside the dialog's card.
  h.click({5, 5});
  EXPECT_EQ(done, 1) << "a click on the backdrop";
}

}  // namespace
}  // namespace talvo_konto_ui
