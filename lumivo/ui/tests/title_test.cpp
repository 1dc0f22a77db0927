// The title row's save state and name, the file notices and the compact
// toolbar.

#include <gtest/gtest.h>

#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/windows/title.hpp"
#include "shared/talvo-konto-ui/language.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using lumivo_edit::Command;

// The inputs are filled by position and fields left out take their defaults, so a reordered
// SaveStateInput changes what these rows mean. The fourth flag shows "Nicht gesichert" when the
// second is set too; with the second false the text stays "In Talvo gesichert". The seventh gives
// "Wird gesichert …" whether or not the second is set. An empty optional means that no text is
// shown.
TEST(LumivoTitle, SaveStateTable) {
  struct Case {
    SaveStateInput in;
    std::optional<std::string_view> text;
  } cases[] = {
      {{false, false}, std::nullopt},
      {{false, true}, "Bearbeitet"},
      {{true, true, true}, "Wird in Talvo gesichert …"},
      {{true, true, false, true}, "Nicht gesichert"},
      {{true, false, false, true}, "In Talvo gesichert"},
      {{true, false}, "In Talvo gesichert"},
      {{true, true, false, false, true, false}, "Bearbeitet"},
      {{true, true, false, false, true, true}, "Bearbeitet, nicht in Talvo gesichert"},
      {{true, true, false, false, false, false}, "Bearbeitet, nicht in Talvo gesichert"},
      {{false, true, false, false, false, false, true}, "Wird gesichert …"},
      {{false, false, false, false, false, false, true}, "Wird gesichert …"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(save_state_text(cases[i].in), cases[i].text) << i;
}

TEST(LumivoTitle, TheNameNeverOverlapsTheMenu) {
  // The name is centred on the first argument: 600 less half of the width 100 is 550.
  EXPECT_FLOAT_EQ(title_name_x(600, 100, false, 300), 550);
  EXPECT_FLOAT_EQ(title_name_x(600, 100, true, 300), 500) << "50 pt left to make room for the state";
  // Centred and shifted, the name would start at 300 - 100 - 50 = 150, which lies left of the
  // menu's end at 280, so the lower bound 280 + 16 = 296 applies.
  EXPECT_FLOAT_EQ(title_name_x(300, 200, true, 280), 296) << "at least 16 pt right of the menu";
  EXPECT_FLOAT_EQ(toolbar_panel_height(true), 154);
  EXPECT_FLOAT_EQ(toolbar_panel_height(false), 82);
  EXPECT_FLOAT_EQ(middle_group_space(100), 8);
  EXPECT_FLOAT_EQ(middle_group_space(1000), 219);
}

TEST(LumivoTitle, FileNoticesInTheFourLanguages) {
  namespace ku = talvo_konto_ui;
  // The byte selects the language. 7 lies outside the four known values and must fall back like
  // any unknown one, to the same text as byte 1.
  for (std::uint8_t byte : {0, 1, 2, 3, 7}) {
    const auto lang = ku::language_from_byte(byte);
    const auto editable = file_notices(std::string("Ana"), true, {}, false, byte);
    ASSERT_EQ(editable.texts.size(), 1u);
    EXPECT_EQ(editable.texts[0], ku::shared_edit_text(lang, "Ana")) << int(byte);
    // Of the two notices for a shared file, the one for an editable file is marked as a warning
    // and the one for a read-only copy is not.
    EXPECT_TRUE(editable.warning);
    const auto view_only = file_notices(std::string("Ana"), false, {}, false, byte);
    ASSERT_EQ(view_only.texts.size(), 1u);
    EXPECT_EQ(view_only.texts[0], ku::read_only_copy_text(lang, "Ana"));
    EXPECT_FALSE(view_only.warning);
  }
  EXPECT_EQ(file_notices(std::string("Ana"), false, {}, false, 7).texts[0],
            file_notices(std::string("Ana"), false, {}, false, 1).texts[0])
      << "unknown languages read German";
  // An editable shared file with lossy content shows only the lossy text.
  const auto lossy = file_notices(std::string("Ana"), true, {"SmartArt (2)"}, false, 1);
  ASSERT_EQ(lossy.texts.size(), 1u);
  EXPECT_FALSE(lossy.warning);
  EXPECT_NE(lossy.texts[0].find("SmartArt (2)"), std::string::npos);
  EXPECT_TRUE(file_notices(std::nullopt, false, {}, false, 1).texts.empty());
  // With the fourth argument true no notice is left, even for a shared file that would otherwise
  // show one.
  EXPECT_TRUE(file_notices(std::string("Ana"), true, {}, true, 1).texts.empty());
  // The lost content is named in the language of the moment it is shown.
  lumivo_app::set_ui_language(lumivo_app::kEnglish);
  // The entry is passed in with its German name and comes out as "charts (2)": the name is
  // translated when the notice is built, and the count stays.
  const auto english = file_notices(std::nullopt, false, {"Diagramme (2)"}, false, 0);
  ASSERT_EQ(english.texts.size(), 1u);
  EXPECT_NE(english.texts[0].find("charts (2)"), std::string::npos) << english.texts[0];
  // The interface language is global, so it is set back to German for the tests that follow in the
  // same process.
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoTitleWindow, TheRowShowsTheNameAndItsState) {
  test::UiWindow w;
  // Set directly instead of through an edit; it leads to the same text as the {false, true} row of
  // the save state table.
  w.app->doc.dirty = true;
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "Bearbeitet"));
  auto menu = w.find(gui::Role::Menu, "Lumivo");
  const std::string name = lumivo_edit::document_title(*w.app, *w.app);
  auto label = w.find(gui::Role::Label, name);
  ASSERT_TRUE(label && label->rect && menu && menu->rect);
}

TEST(LumivoTitleWindow, TheCompactToolbarTakesTheRibbonsPlace) {
  test::UiWindow w;
  // The preference is changed on the running window, so the toolbar has to be swapped by the next
  // frames without a restart.
  w.app->prefs.ribbon = false;
  w.frames(2);
  for (std::string_view label : {"Ansicht", "Folie", "Abspielen", "Tabelle", "Diagramm", "Text", "Form", "Medien",
                                 "Kommentar", "Format", "Animieren", "Dokument"})
    EXPECT_TRUE(w.find(gui::Role::Button, label)) << label;
  // press() hands back the command that the button sent, which is compared whole, including its
  // argument.
  EXPECT_EQ(w.press(gui::Role::Button, "Text"), Command::plain(code::kInsertTextBox));
  EXPECT_EQ(w.press(gui::Role::Button, "Abspielen"), Command::choice(code::kPlay, 0));
  EXPECT_EQ(w.press(gui::Role::Button, "Format"), Command::choice(code::kInspectorTab, 0));
  // The zoom menu's 100 % is a fixed factor, not "fit".
  w.app->view_state.zoom.reset();
  w.frames(1);
  const std::string zoom_label = tr_fill("{} %", {std::to_string(zoom_percent(std::nullopt, w.app->view_state.fit_zoom))});
  ASSERT_TRUE(w.click(gui::Role::Button, zoom_label));
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "100 %"));
  // An empty optional does not equal 1.0, so this also fails if the menu entry left the zoom on
  // "fit".
  EXPECT_EQ(w.app->view_state.zoom, 1.0f);
  ASSERT_TRUE(w.click(gui::Role::Button, "Ansicht"));
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "Nur Folie"));
  EXPECT_FALSE(w.app->prefs.navigator);
}

}  // namespace
}  // namespace lumivo_ui
