/*
 * Drives a menu bar in a headless window and checks which ids its clicks give back, and how an
 * entry's text carries its shortcut. Window draws its menus in update and collects the chosen ids;
 * click finds a target in the accessibility tree of the last frame, clicks its centre and runs
 * more frames. A test therefore has to run frames before it looks for anything.
 */
#include "shared/talvo-menue/menu_view.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"

namespace talvo_menue {
namespace {

MenuEntry item(std::string_view id, std::string label, bool enabled = true,
               std::optional<Shortcut> shortcut = std::nullopt) {
  MenuItem i;
  i.id = id;
  i.label = std::move(label);
  i.enabled = enabled;
  i.shortcut = shortcut;
  return {std::move(i)};
}

// One window whose top row is a menu bar of two menus.
struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::vector<Menu> menus;
  MenuViewStyle style;
  // The ids are copied into strings here, in the order they were chosen, so a test can compare the
  // whole history.
  std::vector<std::string> chosen;
  // What menu_bar_row returned in the last frame: the x position where the row of titles ends.
  float end = 0;

  Window() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = {800, 500};
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
    // The File menu holds one entry of each kind: enabled with a shortcut, disabled, separator and
    // submenu.
    menus.push_back(Menu{"File", {item("file.save", "Save", true, Shortcut{gui::Key::S}),
                                  item("file.print", "Print", false), MenuEntry{Separator{}},
                                  MenuEntry{Submenu{"Recent", {item("file.recent.0", "a.docx")}}}}});
    menus.push_back(Menu{"Edit", {item("edit.undo", "Undo")}});
    // This text becomes part of the entry's name in the tree, so the tests look for "Save
    // Ctrl+S" and not for "Save".
    style.shortcut_label = [](const Shortcut& s) { return std::string("Ctrl+") + std::string(gui::key_name(s.key)); };
  }
  void update(gui::Frame& f) override {
    gui::Panel::top("row").exact_size(34).inner_margin({}).show(f, [&](const gui::Rect& r) {
      // The bar starts 100 to the right of the panel, so a title placed at the panel's edge
      // instead would be noticed.
      end = menu_bar_row(f, {{r.min.x + 100, r.min.y + 4}, {r.min.x + 700, r.min.y + 30}}, [&] {
        // A value comes back just in the frame in which an entry was chosen, so one click adds one
        // id however many frames run.
        if (auto id = show_menus(f, menus, style)) chosen.emplace_back(*id);
      });
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*this, false);
    }
  }
  std::optional<gui::AccessNode> find(gui::Role role, std::string_view name) const {
    return ctx->last_access(gui::kRootViewport)->find(role, name);
  }
  // True means that the click was sent, not that it did anything: a disabled entry gives true as
  // well. False means that the target is absent or has no rectangle.
  bool click(gui::Role role, std::string_view name) {
    auto n = find(role, name);
    if (!n || !n->rect) return false;
    hb->click(gui::kRootViewport, n->rect->center());
    // The next find reads the last frame, so the click's effect must have been drawn by then.
    frames(3);
    return true;
  }
};

TEST(MenuEntryText, ShortcutAfterTheLabelOrInItsColumn) {
  MenuViewStyle style;
  style.shortcut_label = [](const Shortcut&) { return std::string("Strg+S"); };
  MenuItem i;
  i.label = "Speichern";
  i.shortcut = Shortcut{gui::Key::S};
  EXPECT_EQ(menu_entry_text(i, style), "Speichern    Strg+S");
  // With a shortcut column the text is the label alone, even though the item has a shortcut.
  style.shortcut_column = true;
  EXPECT_EQ(menu_entry_text(i, style), "Speichern");
  style.shortcut_column = false;
  i.shortcut.reset();
  EXPECT_EQ(menu_entry_text(i, style), "Speichern");
  style.shortcut_label = nullptr;
  i.shortcut = Shortcut{gui::Key::S};
  EXPECT_EQ(menu_entry_text(i, style), "Speichern") << "no label function: no shortcut shown";
}

TEST(MenuBarRow, ClickedEntriesComeBackAsIdsDisabledOnesDoNot) {
  Window w;
  w.frames(2);
  auto file = w.find(gui::Role::Menu, "File");
  auto edit = w.find(gui::Role::Menu, "Edit");
  ASSERT_TRUE(file && edit && file->rect && edit->rect);
  EXPECT_GE(file->rect->min.x, 100.f) << "the titles start at the bar's left edge";
  EXPECT_GE(w.end, edit->rect->max.x) << "the row ends after the last title";
  // The bar itself reaches to 700, so this shows that the end follows the titles and not the bar.
  EXPECT_LT(w.end, 300.f);

  ASSERT_TRUE(w.click(gui::Role::Menu, "File"));
  auto print = w.find(gui::Role::MenuItem, "Print");
  ASSERT_TRUE(print);
  EXPECT_FALSE(print->enabled);
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "Print"));
  EXPECT_TRUE(w.chosen.empty()) << "a disabled entry";

  // Whether the click on the disabled entry left the menu open is not tested; the menu is opened
  // again only if its entries are gone.
  if (!w.find(gui::Role::MenuItem, "Save    Ctrl+S")) {
    ASSERT_TRUE(w.click(gui::Role::Menu, "File"));
  }
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "Save    Ctrl+S"));
  EXPECT_EQ(w.chosen, std::vector<std::string>{"file.save"});
  EXPECT_FALSE(w.find(gui::Role::MenuItem, "Save    Ctrl+S")) << "a click closes the menu";

  ASSERT_TRUE(w.click(gui::Role::Menu, "File"));
  // A submenu's title has the role Menu, like the titles in the bar, while the entries inside it
  // are MenuItem.
  ASSERT_TRUE(w.click(gui::Role::Menu, "Recent"));
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "a.docx"));
  EXPECT_EQ(w.chosen, (std::vector<std::string>{"file.save", "file.recent.0"}));
}

}  // namespace
}  // namespace talvo_menue
