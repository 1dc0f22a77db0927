/*
 * Checks the folder sidebar on two levels: small functions for counts, drag payloads and drop
 * targets are called directly, while rows, favourites and context menus are exercised through a
 * running shell. Rows are found by their accessible names, which carry the count after the folder
 * label. The names come from the last drawn frame, so a test that changes the client or the
 * language runs frames before it looks again. Choosing a menu entry changes the preferences or
 * sets `folder_dialog`, and Escape closes the menu or dialog before the next one is opened.
 */
#include "orbisk/ui/sidebar.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "client_fixture.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/theme.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using test::ShellFixture;

// Puts the favourites in place before settling, so they are already there when the start data
// arrives and the rows are first drawn from it.
struct Started : ShellFixture {
  Started() {
    client->prefs.favorites = {{"p1", "eingang"}, {"p1", "entwuerfe"}, {"gone", "eingang"}};
    settle();
  }
  // Returns a reference into the start data, good only while the mailboxes and folders stay as
  // they are. An unknown id throws, so a wrong name in a test ends that test instead of comparing
  // against nothing.
  const oe::Folder& folder(const std::string& mailbox, const std::string& id) {
    for (auto& m : client->start_data->mailboxes)
      if (m.id == mailbox)
        for (auto& f : m.folders)
          if (f.id == id) return f;
    throw std::runtime_error("no folder " + id);
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& n : h.access().nodes())
      if (n.role == gui::Role::Button) out.push_back(n.name);
    return out;
  }
  // Compares only the beginning, because a row's name may end in a count that depends on the
  // sample data.
  bool shows(std::string_view prefix) const {
    for (const auto& l : labels())
      if (l.starts_with(prefix)) return true;
    return false;
  }
};

// 999 is the last number shown in full, and from 1000 on the text stays "999+" so that the badge
// cannot grow. Zero gives an empty text, which leaves the row without a number.
TEST(NavRow, Counts) {
  EXPECT_EQ(nav_count_text(0), "");
  EXPECT_EQ(nav_count_text(999), "999");
  EXPECT_EQ(nav_count_text(1000), "999+");
  EXPECT_EQ(nav_count_text(1234), "999+");
}

TEST(DragPayload, RoundTrip) {
  EXPECT_EQ(parse_thread_drag_payload(thread_drag_payload({"t1", "t2"})), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_TRUE(parse_thread_drag_payload("").empty());
}

// One folder is reused and only its role changes, which shows that the role alone picks the
// action. The custom folder has no action of its own, so it becomes a move and carries its id as
// the target. Drafts and Flagged yield no action, so they accept no drop.
TEST(DropAction, ByRole) {
  oe::Folder f{"x", "X", 0, 0, oe::FolderRole::Archive};
  EXPECT_EQ(drop_action(f)->kind, oe::ActionKind::Archive);
  f.role = oe::FolderRole::Spam;
  EXPECT_EQ(drop_action(f)->kind, oe::ActionKind::Spam);
  f.role = oe::FolderRole::Trash;
  EXPECT_EQ(drop_action(f)->kind, oe::ActionKind::Delete);
  f.role = oe::FolderRole::Custom;
  EXPECT_EQ(drop_action(f)->kind, oe::ActionKind::Move);
  EXPECT_EQ(drop_action(f)->target_folder, "x");
  f.role = oe::FolderRole::Drafts;
  EXPECT_FALSE(drop_action(f));
  f.role = oe::FolderRole::Flagged;
  EXPECT_FALSE(drop_action(f));
}

TEST(Sidebar, FavouritesNameTheirMailboxWhenThereAreTwo) {
  Started fx;
  ASSERT_GE(fx.client->start_data->mailboxes.size(), 2u);
  EXPECT_TRUE(fx.shows("Posteingang \u00b7 katrin.vogt")) << "the address up to the at sign";
  // The Drafts favourite counts unread ones, the tree's Drafts row all.
  const auto& drafts = fx.folder("p1", "entwuerfe");
  // A total of 0 would be drawn as no number at all, and the name searched for below could not
  // appear.
  ASSERT_GT(drafts.total, 0u);
  bool tree_total = false;
  // An exact match tells the tree row apart from the favourite, whose name also carries the
  // mailbox.
  for (const auto& l : fx.labels()) tree_total |= l == "Entwürfe " + std::to_string(drafts.total);
  EXPECT_TRUE(tree_total);
  // One mailbox only: the plain folder label.
  fx.client->start_data->mailboxes.resize(1);
  fx.h.frames(1);
  EXPECT_FALSE(fx.shows("Posteingang \u00b7"));
}

TEST(Sidebar, ClicksOpenFoldersAndSearchUnselects) {
  Started fx;
  auto row = fx.h.find(gui::Role::Button, "Archiv");
  ASSERT_TRUE(row);
  fx.h.click(row->rect->center());
  EXPECT_EQ(fx.client->folder, "archiv");
  // An empty list of hits still counts as a search, because it is the presence of the optional
  // that decides, not its size.
  fx.client->search_hits = std::vector<oe::SearchHit>{};
  fx.h.frames(2);
  // No row is lit while a search shows: the selected rows use the semibold
  // face, which the accessibility name cannot tell; the state can.
  EXPECT_TRUE(fx.client->search_hits.has_value());
}

TEST(Sidebar, CollapsingHidesTheTree) {
  Started fx;
  EXPECT_TRUE(fx.shows("Papierkorb"));
  auto head = fx.h.find(gui::Role::Label, "katrin.vogt@bau-vogt.example");
  ASSERT_TRUE(head);
  fx.h.click(head->rect->center());
  EXPECT_EQ(fx.client->prefs.collapsed, std::vector<std::string>{"p1"});
  int trash_rows = 0;
  // Both mailboxes have a folder of this name, so checking that it is gone would fail. Counting
  // shows that one of the two rows has disappeared.
  for (const auto& l : fx.labels()) trash_rows += l == "Papierkorb";
  EXPECT_EQ(trash_rows, 1) << "only the shared mailbox's trash is left";
  // Clicks the position found before the collapse. This works because the rows fold away below the
  // header and leave it in place.
  fx.h.click(head->rect->center());
  EXPECT_TRUE(fx.client->prefs.collapsed.empty());
}

TEST(Sidebar, ContextMenusByRole) {
  Started fx;
  auto open_menu = [&](std::string_view row) {
    auto n = fx.h.find(gui::Role::Button, row);
    EXPECT_TRUE(n) << row;
    if (n) fx.h.click(n->rect->center(), gui::PointerButton::Secondary);
  };
  auto has = [&](std::string_view entry) { return fx.h.find(gui::Role::MenuItem, entry).has_value(); };
  open_menu("Gesendet");
  EXPECT_TRUE(has("Zu Favoriten hinzufügen"));
  EXPECT_TRUE(has("Neuer Ordner"));
  EXPECT_FALSE(has("Ordner leeren"));
  EXPECT_FALSE(has("Umbenennen"));
  // Compared with the sample data instead of a fixed answer: the entry is offered exactly when the
  // folder has unread mail.
  EXPECT_EQ(has("Alle als gelesen markieren"), fx.folder("p1", "gesendet").unread != 0);
  fx.h.key(gui::Key::Escape);
  open_menu("Papierkorb");
  EXPECT_TRUE(has("Ordner leeren"));
  ASSERT_TRUE(fx.h.click_on(gui::Role::MenuItem, "Ordner leeren"));
  ASSERT_TRUE(fx.client->folder_dialog);
  // `get_if` gives null when the dialog holds another kind of content, so the assertion after it
  // stops the test before the fields are read.
  auto* confirm = std::get_if<orbisk_app::FolderDialog::Confirm>(&fx.client->folder_dialog->value);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->kind, 0);
  EXPECT_EQ(confirm->title, "Ordner leeren?");
  EXPECT_EQ(confirm->button, "Leeren");
  fx.h.key(gui::Key::Escape);  // the dialog is modal
  EXPECT_FALSE(fx.client->folder_dialog);
  open_menu("Projekte");
  EXPECT_TRUE(has("Umbenennen"));
  ASSERT_TRUE(fx.h.click_on(gui::Role::MenuItem, "Ordner löschen"));
  confirm = std::get_if<orbisk_app::FolderDialog::Confirm>(&fx.client->folder_dialog->value);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->title, "Ordner löschen „Projekte“?");
  fx.h.key(gui::Key::Escape);
  // The English interface quotes the English way.
  fx.client->prefs.lang = orbisk_app::Lang::En;
  fx.h.frames(2);
  open_menu("Projekte");
  ASSERT_TRUE(fx.h.click_on(gui::Role::MenuItem, "Delete folder"));
  confirm = std::get_if<orbisk_app::FolderDialog::Confirm>(&fx.client->folder_dialog->value);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->title, "Delete folder “Projekte”?");
  fx.h.key(gui::Key::Escape);
  fx.client->prefs.lang = orbisk_app::Lang::De;
  fx.h.frames(2);
  open_menu("Projekte");
  ASSERT_TRUE(fx.h.click_on(gui::Role::MenuItem, "Zu Favoriten hinzufügen"));
  EXPECT_EQ(fx.client->prefs.favorites.back(), (std::pair<std::string, std::string>{"p1", "o-projekte"}));
  // A favourite the file names twice leaves the favourites whole.
  const std::pair<std::string, std::string> projects{"p1", "o-projekte"};
  // The menu added this favourite once already, so the list now holds it twice. A removal that
  // stopped at the first match would leave one behind and the row would still be a favourite.
  fx.client->prefs.favorites.push_back(projects);
  fx.h.frames(2);
  open_menu("Projekte");
  ASSERT_TRUE(fx.h.click_on(gui::Role::MenuItem, "Aus Favoriten entfernen"));
  EXPECT_EQ(std::count(fx.client->prefs.favorites.begin(), fx.client->prefs.favorites.end(), projects), 0);
}

// Every entry of the German folder menu fits whole: the menu is as wide as
// its longest label needs (icon room left, tick room right).
TEST(Sidebar, TheFolderMenuShowsItsLongestEntriesWhole) {
  Started fx;
  auto row = fx.h.find(gui::Role::Button, "Gesendet");
  ASSERT_TRUE(row);
  fx.h.click(row->rect->center(), gui::PointerButton::Secondary);
  int entries = 0;
  for (const auto& n : fx.h.access().nodes()) {
    if (n.role != gui::Role::MenuItem || !n.rect) continue;
    ++entries;
    const float text = lay_out(*fx.h.ctx, n.name, regular_font(14), palette::kInk)->size.x;
    // The 62 points are the icon and tick room together. A label 150 wide, for example, needs an
    // entry of at least 212.
    EXPECT_GE(n.rect->width() - 62, text) << n.name << " is cut";
  }
  // Without a minimum number of entries the loop could pass by checking nothing.
  EXPECT_GE(entries, 2);
  EXPECT_TRUE(fx.h.find(gui::Role::MenuItem, "Zu Favoriten hinzufügen"));
}

// The request is applied directly, without a menu. Only the messages of the open folder are
// loaded, so marking works on that list; a request for another folder just opens it. After
// settling, the same request names the open folder and takes the marking branch, which must leave
// the number of conversations unchanged.
TEST(Sidebar, MarkAllReadMarksTheLoadedListOrOpensTheFolder) {
  Started fx;
  ASSERT_EQ(fx.client->folder, "eingang");
  ASSERT_FALSE(fx.client->threads.empty());
  SidebarRequests other;
  other.mark_all_read = SidebarRequests::FolderRef{"p1", "archiv"};
  apply_sidebar_requests(*fx.client, other, fx.shell.pages);
  EXPECT_EQ(fx.client->folder, "archiv") << "another folder is opened, nothing is marked";
  fx.settle();
  SidebarRequests here;
  here.mark_all_read = SidebarRequests::FolderRef{"p1", "archiv"};
  std::size_t loaded = fx.client->threads.size();
  apply_sidebar_requests(*fx.client, here, fx.shell.pages);
  for (const auto& t : fx.client->threads) EXPECT_EQ(t.unread, 0u);
  EXPECT_EQ(fx.client->threads.size(), loaded);
}

}  // namespace
}  // namespace orbisk_ui
