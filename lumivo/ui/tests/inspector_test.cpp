#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/ui/inspector/panel.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

TEST(LumivoInspector, PagesPerSelectionKind) {
  lumivo_model::Shape rect;
  rect.kind = {lumivo_model::KindGeom{}};
  EXPECT_EQ(format_pages(rect).key, "line") << "a rectangle without text";
  EXPECT_EQ(format_pages(rect).pages, (std::vector<std::string_view>{"Stil", "Anordnen"}));
  rect.text = lumivo_model::TextBody{};
  EXPECT_EQ(format_pages(rect).key, "shape");
  EXPECT_EQ(format_pages(rect).pages.size(), 3u);
  lumivo_model::Shape table;
  table.kind = {lumivo_model::Table{}};
  EXPECT_EQ(format_pages(table).pages.front(), "Tabelle");
  lumivo_model::Shape chart;
  chart.kind = {lumivo_model::Chart{}};
  EXPECT_EQ(format_pages(chart).pages, (std::vector<std::string_view>{"Diagramm", "Anordnen"}));
  lumivo_model::Shape picture;
  picture.kind = {lumivo_model::KindPicture{}};
  EXPECT_EQ(format_pages(picture).key, "pic");
}

TEST(LumivoInspector, OpacityTextPerLanguage) {
  struct Case {
    lumivo_app::Language language;
    std::string_view text;
  } cases[] = {{lumivo_app::kTurkish, "%50"},
               {lumivo_app::kGerman, "50 %"},
               {lumivo_app::kEnglish, "50%"},
               {lumivo_app::kPolish, "50%"}};
  for (const auto& c : cases) {
    lumivo_app::set_ui_language(c.language);
    EXPECT_EQ(opacity_text(0.5f), c.text);
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

// A click on the selected segment gives nothing; another tab is shown
// through the command that never closes the inspector.
TEST(LumivoInspector, TabsAndPagesAreChosenBySegments) {
  test::UiWindow w;
  ASSERT_EQ(w.app->prefs.inspector, lumivo_edit::InspectorTab::Format);
  EXPECT_FALSE(w.press(gui::Role::RadioButton, "Format")) << "the selected segment gives nothing";
  const auto got = w.press(gui::Role::RadioButton, "Dokument");
  EXPECT_TRUE(got && *got == lumivo_edit::Command::choice(code::kShowInspectorTab, 2));
  // Nothing selected: the slide page.
  EXPECT_TRUE(w.find(gui::Role::CheckBox, "Folie überspringen"));
  // A shape with text: "Stil", "Text", "Anordnen"; the chosen page stays
  // for the next shape of that kind.
  w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.front().id};
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Anordnen"));
  EXPECT_TRUE(w.find(gui::Role::Slider, "Breite"));
  w.app->selection = {lumivo_edit::current_slide(*w.app).shapes.back().id};
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Slider, "Breite")) << "the page is remembered per kind";
  ASSERT_TRUE(w.click(gui::Role::RadioButton, "Text"));
  EXPECT_TRUE(w.find(gui::Role::Slider, "Zeilenabstand"));
}

TEST(LumivoInspector, TableStyleSwatchesQueueTheirNumber) {
  test::UiWindow w;
  lumivo_model::Shape shape;
  shape.id = w.app->doc.deck.new_id();
  shape.frame = {100, 300, 300, 120};
  lumivo_model::Table table;
  table.cols = {100, 100};
  table.rows.assign(2, lumivo_model::Row{40, std::vector<lumivo_model::Cell>(2)});
  shape.kind = {table};
  lumivo_edit::current_slide(*w.app).shapes.push_back(shape);
  w.app->selection = {shape.id};
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "2 Zeilen, 2 Spalten"));
  for (int n : {0, 6, 7, 13}) {
    const auto got = w.press(gui::Role::Button, "tblstyle" + std::to_string(n));
    EXPECT_TRUE(got && *got == lumivo_edit::Command::index(code::kTableStyle, std::uint64_t(n))) << n;
  }
}

}  // namespace
}  // namespace lumivo_ui
