// The settings window in a headless program: every typed character is
// written, choosing the same language switches nothing, and the account
// page gets its larger window.

#include <gtest/gtest.h>

#include "lumivo/app/settings.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/ui/windows/settings_window.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_ui {
namespace {

// The access record, the input calls and the viewport lookups below are all addressed with this
// id, so it has to equal the id under which the settings window is opened.
const gui::ViewportId kSettings = gui::Id::from_text("settings");

// Opens the settings window through the app's flag and runs three frames, so a test starts with a
// window that is already laid out and can be searched for controls.
struct SettingsWindow : test::UiWindow {
  SettingsWindow() {
    app->settings_open = true;
    frames(3);
  }
  const gui::AccessRecorder* access_of() { return ctx->last_access(kSettings); }
  // Finds a control by role and visible name in the latest access record and clicks the centre of
  // its rectangle. False means that the window has no record, or that the control is absent or has
  // no rectangle. True says only that the click was sent and three frames ran; its effect is for
  // the caller to check.
  bool click_in(gui::Role role, std::string_view name) {
    frames(1);
    const auto* a = access_of();
    if (!a) return false;
    auto n = a->find(role, name);
    if (!n || !n->rect) return false;
    // The pointer arrives one frame before the click, so the control has been drawn with the
    // pointer over it when the press comes.
    hb->move_pointer(kSettings, n->rect->center());
    frames(1);
    hb->click(kSettings, n->rect->center());
    frames(3);
    return true;
  }
  // Reads the preferences back from the settings directory rather than from the app's memory, so a
  // match proves that they were written.
  lumivo_edit::Prefs stored() { return lumivo_app::load_prefs(settings_dir()); }
};

TEST(LumivoSettingsWindow, SizesAndLanguageNames) {
  EXPECT_EQ(settings_window_size(false), (gui::Vec2{480, 384}));
  EXPECT_EQ(settings_window_size(true), (gui::Vec2{620, 560}));
  EXPECT_EQ(language_name(0), "English");
  EXPECT_EQ(language_name(1), "Deutsch");
  EXPECT_EQ(language_name(2), "Türkçe");
  EXPECT_EQ(language_name(3), "Polski");
  // An index past the four names falls back to German, index 1, not to the first entry.
  EXPECT_EQ(language_name(9), "Deutsch");
}

TEST(LumivoSettingsWindow, EveryTypedCharacterIsWritten) {
  SettingsWindow w;
  ASSERT_TRUE(w.click_in(gui::Role::TextInput, "Ihr Name"));
  const std::string typed = "Maria";
  // Checking after each character catches a write that waits for the end of the input: after i = 2
  // the stored name must already be "Mar".
  for (std::size_t i = 0; i < typed.size(); ++i) {
    w.hb->type_text(kSettings, typed.substr(i, 1));
    w.frames(2);
    EXPECT_EQ(w.stored().author, typed.substr(0, i + 1)) << "written after character " << i + 1;
  }
}

TEST(LumivoSettingsWindow, TheSameLanguageDoesNotSwitch) {
  SettingsWindow w;
  // An empty language means that no choice is stored; the window still shows German, as the labels
  // clicked below require.
  ASSERT_FALSE(w.app->prefs.lang);
  ASSERT_TRUE(w.click_in(gui::Role::ComboBox, "Deutsch"));
  ASSERT_TRUE(w.click_in(gui::Role::MenuItem, "Deutsch"));
  EXPECT_FALSE(w.app->prefs.lang) << "no switch, nothing stored";
  ASSERT_TRUE(w.click_in(gui::Role::ComboBox, "Deutsch"));
  ASSERT_TRUE(w.click_in(gui::Role::MenuItem, "English"));
  EXPECT_TRUE(w.app->prefs.lang);
  EXPECT_EQ(lumivo_app::current_language_byte(), lumivo_app::kEnglish);
  // The language is set by a free function and outlives this window, so it goes back to German for
  // tests that look up German labels.
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoSettingsWindow, TheAccountPageGetsTheLargerWindow) {
  SettingsWindow w;
  auto info = w.ctx->viewport_info(kSettings);
  ASSERT_TRUE(info && info->inner_rect);
  EXPECT_EQ(info->inner_rect->size(), (gui::Vec2{480, 384}));
  ASSERT_TRUE(w.click_in(gui::Role::RadioButton, "Konto"));
  w.frames(2);
  // The size is asked for again after the page change and two further frames, since the earlier
  // answer describes the 480 by 384 window.
  info = w.ctx->viewport_info(kSettings);
  ASSERT_TRUE(info && info->inner_rect);
  EXPECT_EQ(info->inner_rect->size(), (gui::Vec2{620, 560}));
}

TEST(LumivoSettingsWindow, ClosesOnCtrlWAndTheSystemButton) {
  SettingsWindow w;
  w.hb->press_key(kSettings, gui::Key::W, gui::Modifiers::from_keys(false, true, false));
  w.frames(3);
  EXPECT_FALSE(w.app->settings_open);
  // Opened again so that the close request has something to close; otherwise the flag would still
  // be false from Ctrl+W and the last check would prove nothing.
  w.app->settings_open = true;
  w.frames(2);
  w.hb->push_close_request(kSettings);
  w.frames(3);
  EXPECT_FALSE(w.app->settings_open);
}

}  // namespace
}  // namespace lumivo_ui

namespace lumivo_ui {
namespace {

// The texts of the windows and the title row, translated in every language.
TEST(LumivoSettingsWindow, EveryTextIsTranslated) {
  // The German text itself is the lookup key, so an entry here must match the string in the
  // interface exactly, including "{}" and the part after "|".
  constexpr std::string_view kTexts[] = {
      "Allgemein", "Konto", "Erscheinungsbild", "Wie das System", "Hell", "Dunkel", "Sprache", "Ihr Name",
      "Neue Präsentationen", "Präsentation", "Bearbeiten|Gruppe", "Moderatoransicht in eigenem Fenster",
      "Hilfslinien beim Bewegen", "Menüband", "Symbolleiste", "Einstellungen", "Bearbeitet",
      "Wird in Talvo gesichert …", "Nicht gesichert", "In Talvo gesichert", "Bearbeitet, nicht in Talvo gesichert",
      "Diese PowerPoint-Datei enthält, was Lumivo noch nicht halten kann: {}. Es fehlt hier oder ist vereinfacht. "
      "Das Original bleibt, wie es ist: Lumivo sichert Ihre Änderungen als Kopie.",
      "Ansicht", "Folie", "Abspielen", "Tabelle", "Diagramm", "Form", "Medien", "Kommentar", "Animieren",
      "Dokument", "Designfarben", "Standardfarben", "Weitere Farben", "Keine", "Design auswählen", "Arbeiten wie",
      "Zuletzt geöffnet", "Erstellen", "Abbrechen", "Folie ohne Text", "Kommentar löschen", "Wieder öffnen",
      "Erledigt", "Tabelle einfügen", "Tabelle {} x {}", "Tabelle mit eigener Größe …"};
  for (std::string_view t : kTexts)
    for (auto lang : {lumivo_app::kEnglish, lumivo_app::kTurkish, lumivo_app::kPolish})
      // "Dokument" reads the same in English and Polish, "Konto" in Polish.
      if (!(lang != lumivo_app::kTurkish && t == "Dokument") && !(lang == lumivo_app::kPolish && t == "Konto")) {
        // A result equal to its key counts as untranslated, which is why words spelled alike need
        // the exception: "Dokument" is checked only in Turkish, "Konto" in English and Turkish.
        EXPECT_NE(tr(lang, t), t) << t << " " << int(lang);
      }
}

}  // namespace
}  // namespace lumivo_ui
