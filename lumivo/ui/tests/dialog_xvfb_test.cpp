// The dialogs on a real X server (Xvfb): every dialog in a real window in
// German and English, light and dark, one screenshot each under
// build/test/artefacts/lumivo_ui/; and the real program asked to close with
// unsaved changes, which must never lose them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

// The dialogs in the order the demo shows them.
constexpr const char* kDialogs[] = {
    "message", "save-changes", "save-location", "find", "replace",
    "insert-table", "symbol", "chart-data", "link", "rename-section", "header-footer", "accessibility",
    "slide-show-setup", "rehearsal", "palette", "print", "export-pictures"};

class DialogXvfb : public lumivo_ui::test::ProgramOnXvfb {
 protected:
  DialogXvfb() : ProgramOnXvfb("dialog") {}
  std::optional<lumivo_model::Deck> sample() const override { return std::nullopt; }

  void SetUp() override {
    ProgramOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    lumivo_edit::Prefs prefs;
    prefs.lang = "de";
    prefs.asked_layout = true;
    write_prefs("de", prefs);
    // The desktop's dialog program: logs what it was asked and cancels.
    ASSERT_TRUE(platform::replace_file(dir.path() / "zenity", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" +
                                                                  (dir.path() / "dialogs.log").string() +
                                                                  "'\nexit 1\n"));
    fs::permissions(dir.path() / "zenity", fs::perms::owner_all);
    extra_env = {"TALVO_SPRACHE=de", "QUENLOFT_DIALOGS=" + (dir.path() / "zenity").string()};
  }

  pid_t start(std::vector<std::string> args) {
    const pid_t pid = spawn(args, env("de"));
    if (pid > 0) spawned.push_back(pid);
    return pid;
  }

  bool key(const std::string& window, const std::string& combo) {
    return to_window(window, {"key", "--clearmodifiers", combo});
  }

  static gui::Color32 card_fill(bool dark) {
    return lumivo_ui::colors_of(dark ? lumivo_app::kDarkPalette : lumivo_app::kLightPalette).window_bg;
  }

  // Every dialog of the demo in one language and look: each picture shows
  // a card over the dimmed window, and another one than the dialog before.
  void every_dialog(const std::string& lang, const std::string& look) {
    ASSERT_GT(start({LUMIVO_DIALOG_DEMO, lang, look}), 0);
    const gui::Color32 fill = card_fill(look == "dark");
    gui::testing::Picture before;
    std::string last_title, last_window;
    for (std::size_t i = 0; i < std::size(kDialogs); ++i) {
      char title[64];
      std::snprintf(title, sizeof title, "dlg-%02zu-%s", i, kDialogs[i]);
      std::string window = wait_for_window_titled(x.display, title, 30);
      // A key a busy server lost: the demo still shows the dialog before, and
      // is given the key again, as a person would.
      for (int again = 0; again < 2 && window.empty() && !last_window.empty(); ++again) {
        if (wait_for_window_titled(x.display, last_title, 1).empty()) break;
        ASSERT_TRUE(key(last_window, "F9"));
        window = wait_for_window_titled(x.display, title, 30);
      }
      ASSERT_FALSE(window.empty()) << "no window titled " << title;
      last_title = title;
      last_window = window;
      const auto at = origin(window);
      ASSERT_TRUE(at) << title;
      auto shown = [&](const gui::testing::Picture& p) {
        return shows_dialog(p, *at, fill) &&
               (before.empty() || gui::testing::count_changed(before, p, window_area(*at)) > 300);
      };
      const auto picture = screenshot_until("dialog_" + lang + "_" + look + "_" + kDialogs[i] + ".png", shown);
      EXPECT_TRUE(shows_dialog(picture, *at, fill)) << title << ": no card over the dimmed window";
      if (!before.empty()) {
        EXPECT_GT(gui::testing::count_changed(before, picture, window_area(*at)), 300) << title << " shows the dialog before";
      }
      before = picture;
      if (i + 1 < std::size(kDialogs)) {
        ASSERT_TRUE(key(window, "F9"));
      }
    }
  }
};

TEST_F(DialogXvfb, EveryDialogGermanLight) { every_dialog("de", "light"); }
TEST_F(DialogXvfb, EveryDialogGermanDark) { every_dialog("de", "dark"); }
TEST_F(DialogXvfb, EveryDialogEnglishLight) { every_dialog("en", "light"); }
TEST_F(DialogXvfb, EveryDialogEnglishDark) { every_dialog("en", "dark"); }

// Closing with unsaved changes asks; "Abbrechen" (here Escape) keeps the
// window and its changes, and "Sichern" (Enter) writes the file and then
// closes.
TEST_F(DialogXvfb, ClosingWithUnsavedChangesAsksAndSavesFirst) {
  const fs::path file = deck_file();
  write_deck(file, lumivo_ui::test::titled_deck("Bericht"));
  ASSERT_FALSE(HasFatalFailure());

  std::string window = start_program({LUMIVO_PROGRAM, file.string()}, "de", "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  const pid_t pid = last_pid;
  // Ctrl+Shift+M adds a slide: the document has unsaved changes.
  ASSERT_TRUE(key(window, "ctrl+shift+m"));
  window = wait_for_window_titled(x.display, "Bericht \\(bearbeitet\\)");
  ASSERT_FALSE(window.empty()) << "the new slide did not mark the document";

  ASSERT_TRUE(key(window, "ctrl+w"));
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const gui::Color32 fill = card_fill(false);
  const auto prompt =
      screenshot_until("save_prompt_on_close.png", [&](const auto& p) { return shows_dialog(p, *at, fill); });
  EXPECT_TRUE(shows_dialog(prompt, *at, fill)) << "no question over the dimmed window";
  ASSERT_TRUE(key(window, "Escape"));
  // An answer comes once the Escape was taken, from a window still there.
  EXPECT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "Abbrechen keeps the window";
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "Abbrechen keeps the window";
  EXPECT_FALSE(wait_for_window_titled(x.display, "Bericht \\(bearbeitet\\)", 10).empty()) << "and its changes";

  ASSERT_TRUE(key(window, "ctrl+w"));
  // The question is open once the window has taken the keys.
  ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  ASSERT_TRUE(key(window, "Return"));
  EXPECT_EQ(wait_for(pid, 90), 0) << "saved, then closed";
  auto saved = platform::read_file(file, 1 << 24);
  ASSERT_TRUE(saved);
  auto reread = lumivo_model::load_native(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(saved->data()), saved->size()));
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->slides.size(), 2u) << "the new slide was saved before the window closed";
}

// "Tabelle einfügen" from the command palette: Tab enters at "Zeilen" (or
// a click puts the caret there) and goes on to "Spalten"; what is typed in
// each makes the table saved.
TEST_F(DialogXvfb, TabInTheTableDialogGoesFromRowsToColumns) {
  const fs::path file = deck_file();
  lumivo_edit::Prefs prefs;
  prefs.lang = "de";
  prefs.asked_layout = true;
  lumivo_ui::test::UiWindow twin({1360, 860}, {file}, lumivo_edit::serialize_prefs(prefs));
  twin.app->pending.push_back(lumivo_edit::Command::plain(lumivo_edit::code::kInsertTableDialog));
  twin.frames(3);
  const auto rows_field = twin.find(gui::Role::TextInput, "Zeilen");
  ASSERT_TRUE(rows_field && rows_field->rect);
  for (const bool click : {false, true}) {
    write_deck(file, lumivo_ui::test::titled_deck("Bericht"));
    ASSERT_FALSE(HasFatalFailure());
    const std::string window = start_program({LUMIVO_PROGRAM, file.string()}, "de", "Bericht");
    ASSERT_FALSE(window.empty()) << "no window";
    std::string drawn;
    ASSERT_TRUE(placed(window, drawn));
    const auto at = origin(window);
    ASSERT_TRUE(at);
    const auto answering = [&] {
      ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
    };
    ASSERT_TRUE(key(window, "ctrl+shift+p"));
    answering();
    ASSERT_TRUE(to_window(window, {"type", "--delay", "40", "Tabelle einf"}));
    answering();
    ASSERT_TRUE(key(window, "Return"));
    const gui::Color32 fill = card_fill(false);
    const auto dialog =
        screenshot_until("tabelle_einfuegen.png", [&](const auto& p) { return shows_dialog(p, *at, fill); });
    ASSERT_TRUE(shows_dialog(dialog, *at, fill)) << "no dialog";
    if (click) {
      click_at(*at + rows_field->rect->center());
      answering();
    } else {
      ASSERT_TRUE(key(window, "Tab"));
      answering();
    }
    for (const char* k : {"ctrl+a", "3", "Tab", "ctrl+a", "7"}) {
      ASSERT_TRUE(key(window, k));
      answering();
    }
    screenshot_until(std::string("tabelle_einfuegen_spalten") + (click ? "_nach_klick" : "") + ".png",
                     [](const auto&) { return true; });
    ASSERT_TRUE(key(window, "Return"));
    answering();
    ASSERT_TRUE(key(window, "ctrl+s"));
    std::optional<lumivo_model::Table> table;
    gui::testing::wait_until(
        [&] {
          const std::string bytes = lumivo_ui::test::read_bytes(file);
          auto deck = lumivo_model::load_native(
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
          if (!deck) return false;
          for (const auto& shape : deck->slides.at(0).shapes)
            if (const auto* t = std::get_if<lumivo_model::Table>(&shape.kind.v)) table = *t;
          return table.has_value();
        },
        60);
    stop_program();
    ASSERT_TRUE(table) << "a table was inserted and saved";
    EXPECT_EQ(table->rows.size(), 3u) << "Zeilen" << (click ? " after a click" : "");
    EXPECT_EQ(table->cols.size(), 7u) << "Tab reached Spalten" << (click ? " after a click" : "");
  }
}

}  // namespace
