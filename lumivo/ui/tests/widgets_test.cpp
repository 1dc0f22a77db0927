/*
 * Tests the text, colour and number helpers as plain calls, and the ribbon and colour picker
 * through a headless UiWindow. The interface language is shared by the whole process, so a test
 * that sets it puts German back at the end. The window tests run frames by hand: a change to the
 * selection, the tab or the pointer takes effect only when frames follow it. The table test guards
 * the rules tr relies on when it looks up a row.
 */
#include <gtest/gtest.h>

#include <set>

#include "lumivo/ui/inspector/text_pickers.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {
namespace {

// Number texts follow the interface language: a decimal comma in German,
// Turkish and Polish, the point in English.
TEST(LumivoWidgets, NumberTextsTakeTheLanguagesDecimalMark) {
  // The cases mix fixed decimals, "%g" and a whole number; "90°" has no point between digits, so
  // nothing is swapped, and the unit behind the number passes through unchanged.
  const struct {
    lumivo_app::Language language;
    const char* format;
    double value;
    std::string shown;
  } cases[] = {{lumivo_app::kGerman, "%.1f pt", 54.0, "54,0 pt"}, {lumivo_app::kGerman, "%.2f", 0.7, "0,70"},
               {lumivo_app::kGerman, "%.0f°", 90, "90°"},         {lumivo_app::kTurkish, "%g s", 2.5, "2,5 s"},
               {lumivo_app::kEnglish, "%.1f pt", 54.0, "54.0 pt"}, {lumivo_app::kPolish, "%.2f x", 1.15, "1,15 x"}};
  for (const auto& c : cases) {
    lumivo_app::set_ui_language(c.language);
    EXPECT_EQ(localized_number_text(c.format, c.value), c.shown) << c.format;
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoWidgets, TintsScaleEveryChannel) {
  // Alpha is scaled like the other channels: 255 * 0.2 gives 51, and 217 * 0.2 = 43.4 rounds to
  // 43.
  EXPECT_EQ(scaled({217, 130, 43, 255}, 0.2f), (gui::Color32{43, 26, 9, 51}));
  EXPECT_EQ(scaled({10, 20, 30, 255}, 0), (gui::Color32{0, 0, 0, 0}));
  // 200 * 2 = 400 is held at 255 instead of wrapping round in eight bits.
  EXPECT_EQ(scaled({200, 200, 200, 255}, 2), (gui::Color32{255, 255, 255, 255}));
}

TEST(LumivoWidgets, ThemeColoursResolveWithTheirBrightness) {
  lumivo_model::Theme theme;
  theme.colors[std::size_t(lumivo_model::Slot::Accent1)] = {100, 100, 100};
  using lumivo_model::Color;
  // Brightening moves towards 255: (255 - 100) * 0.5 + 100 = 177.5, which rounds up to 178.
  EXPECT_EQ(resolve_color(Color::theme(lumivo_model::Slot::Accent1, 0.5f), theme).r, 178);
  EXPECT_EQ(resolve_color(Color::theme(lumivo_model::Slot::Accent1, -0.5f), theme).r, 50);
  EXPECT_EQ(resolve_color(Color::rgb(1, 2, 3, 4), theme), (gui::Color32{1, 2, 3, 4}));
}

// A named spacing matches within a small tolerance: -1.495 still gets the name for -1.5, while
// -1.48 is shown as a number although it also prints as -1.5. No spacing at all reads like zero.
TEST(LumivoWidgets, SpacingNamesPerLanguage) {
  struct Case {
    lumivo_app::Language language;
    std::optional<float> spacing;
    std::string_view text;
  } cases[] = {
      {lumivo_app::kGerman, std::nullopt, "Normal"},  {lumivo_app::kGerman, 0.004f, "Normal"},
      {lumivo_app::kGerman, -1.495f, "Eng"},          {lumivo_app::kGerman, -1.48f, "-1,5 pt"},
      {lumivo_app::kEnglish, -1.48f, "-1.5 pt"},      {lumivo_app::kEnglish, -1.5f, "Tight"},
      {lumivo_app::kGerman, 6, "Sehr weit"},          {lumivo_app::kGerman, 2, "2,0 pt"},
  };
  for (const auto& c : cases) {
    lumivo_app::set_ui_language(c.language);
    EXPECT_EQ(spacing_text(c.spacing), c.text) << (c.spacing ? *c.spacing : -99);
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoWidgets, FontTextsNameTheThemeFonts) {
  lumivo_model::Theme theme;
  theme.heading_font = "Caladea";
  theme.body_font = "Carlito";
  lumivo_app::set_ui_language(lumivo_app::kGerman);
  EXPECT_EQ(font_display_text(std::string("+mj-lt"), theme), "Caladea (Überschriften)");
  EXPECT_EQ(font_display_text(std::string("+mn-lt"), theme), "Carlito (Text)");
  // Of the references tried here, the two ending in -lt resolve to a font of the theme; this one
  // comes back as written.
  EXPECT_EQ(font_display_text(std::string("+mj-ea"), theme), "+mj-ea");
  EXPECT_EQ(font_display_text(std::nullopt, theme), "");
}

TEST(LumivoWidgets, TooltipsNameThisDesktopsKeys) {
  lumivo_app::set_ui_language(lumivo_app::kGerman);
  EXPECT_EQ(tooltip_text("Fett (⌘B)"), "Fett (Strg+B)");
  EXPECT_EQ(tooltip_text("Durchgestrichen (⇧⌘X)"), "Durchgestrichen (Umschalt+Strg+X)");
  lumivo_app::set_ui_language(lumivo_app::kEnglish);
  EXPECT_EQ(tooltip_text("Fett (⌘B)"), "Bold (Ctrl+B)");
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

// Every text the ribbon and the status bar show, in every language and on
// every tab (the contextual ones included), is free of "|" context suffixes,
// and outside German each is translated.
TEST(LumivoWidgets, NoContextSuffixReachesTheScreen) {
  test::UiWindow w;
  const auto title = lumivo_edit::current_slide(*w.app).shapes.front().id;
  for (lumivo_app::Language lang : {lumivo_app::kGerman, lumivo_app::kEnglish, lumivo_app::kTurkish,
                                    lumivo_app::kPolish}) {
    lumivo_app::set_ui_language(lang);
    w.app->selection = {title};
    w.frames(2);
    for (std::size_t tab = 0; tab < 10; ++tab) {
      w.app->ribbon_tab = tab;
      w.frames(2);
      for (const auto& n : w.access().nodes())
        EXPECT_EQ(n.name.find('|'), std::string::npos) << int(lang) << " tab " << tab << ": " << n.name;
    }
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoWidgets, EveryRowOfTheTableIsTranslatedOnce) {
  std::set<std::string_view> keys;
  for (const auto& row : ui_translation_table()) {
    // A second row with the same key would be dropped silently, since the lookup map keeps the
    // first one it gets.
    EXPECT_TRUE(keys.insert(row.de).second) << "listed twice: " << row.de;
    // The program's own table answers first, so a row here would never be read.
    EXPECT_FALSE(lumivo_app::is_translation_key(row.de)) << "already the program's: " << row.de;
    // An empty cell would make tr fall back to the German text.
    EXPECT_FALSE(row.en.empty() || row.tr.empty() || row.pl.empty()) << row.de;
    // tr returns a cell of this table uncut, so only the German key may carry a suffix.
    for (std::string_view t : {row.en, row.tr, row.pl}) EXPECT_EQ(t.find('|'), std::string_view::npos) << row.de;
  }
}

}  // namespace
}  // namespace lumivo_ui

namespace lumivo_ui {
namespace {

// Dragging across the free colour field is one choice: one undo step and
// the colour where the pointer let go.
TEST(LumivoWidgets, ADragInTheFreeColourFieldIsOneUndoStep) {
  test::UiWindow w;
  w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.front().id};
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::Button, "rb-color"));
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "Weitere Farben"));
  auto more = w.find(gui::Role::MenuItem, "Weitere Farben");
  ASSERT_TRUE(more && more->rect);
  // The field lies under the entry; its saturation-value square starts at
  // its left edge.
  const gui::Vec2 start{more->rect->min.x + 20, more->rect->max.y + 30};
  // Counted after the menu clicks, so only the drag itself can add to it.
  const std::size_t steps = w.app->doc.undo_stack.size();
  w.hb->move_pointer(gui::kRootViewport, start);
  w.frames(1);
  // Press and release are pushed as separate events, so the button stays down during the moves
  // between them.
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{start, gui::PointerButton::Primary, true, 1, {}});
  w.frames(1);
  for (int i = 1; i <= 6; ++i) {
    w.hb->move_pointer(gui::kRootViewport, {start.x + float(i) * 15, start.y + float(i) * 10});
    w.frames(1);
  }
  // The same point as the last move: 6 * 15 = 90 and 6 * 10 = 60.
  const gui::Vec2 end{start.x + 90, start.y + 60};
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{end, gui::PointerButton::Primary, false, 1, {}});
  w.frames(3);
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps + 1) << "one step for the whole drag";
  // The free field stores a plain Rgb colour, not a Theme one with a slot and a brightness.
  const auto& runs = lumivo_edit::current_slide(*w.app).shapes.front().text->paras.front().end;
  EXPECT_TRUE(runs.color && std::holds_alternative<lumivo_model::Color::Rgb>(runs.color->v));
}

}  // namespace
}  // namespace lumivo_ui
