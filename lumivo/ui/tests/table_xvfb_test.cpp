// The real program on its own X server (Xvfb): one click into a table cell
// and typing fills that cell, Tab goes on to the next cell, and the saved
// file holds what was typed with the slide's title untouched. Where the
// cells are comes from the same window laid out headless at the same size.
// Screenshots stay under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
namespace lm = lumivo_model;

constexpr gui::Vec2 kWindow{1360, 860};

// One slide: the title at the top and a 3 x 3 table over the lower part,
// each row a fifth of the slide high.
lm::Deck table_deck() {
  lm::Deck deck = test::titled_deck("Quartalsbericht");
  lm::Slide& slide = deck.slides[0];
  slide.shapes.resize(1);
  slide.shapes[0].frame = {deck.width * 0.05f, deck.height * 0.03f, deck.width * 0.9f, deck.height * 0.15f};
  lm::Table table;
  table.cols.assign(3, deck.width * 0.2f);
  for (int r = 0; r < 3; ++r) {
    lm::Row row{deck.height * 0.2f, {}};
    for (int c = 0; c < 3; ++c) {
      lm::Cell cell;
      cell.text = lm::TextBody::from_plain_text("", lm::RunStyle::body(18, lm::Color::rgb(20, 20, 20)));
      cell.fill = lm::Fill::solid(lm::Color::rgb(235, 240, 250));
      row.cells.push_back(std::move(cell));
    }
    table.rows.push_back(std::move(row));
  }
  table.border.color = lm::Color::rgb(90, 90, 90);
  table.border.width = 1;
  lm::Shape shape;
  shape.id = deck.new_id();
  shape.name = "Tabelle";
  shape.frame = {deck.width * 0.2f, deck.height * 0.3f, deck.width * 0.6f, deck.height * 0.6f};
  shape.kind = {std::move(table)};
  slide.shapes.push_back(std::move(shape));
  return deck;
}

std::string cell_text(const lm::Deck& deck, int r, int c) {
  for (const lm::Shape& s : deck.slides[0].shapes)
    if (const auto* t = std::get_if<lm::Table>(&s.kind.v)) return t->rows[r].cells[c].text.plain_text();
  return "(keine Tabelle)";
}

class LumivoTableXvfb : public test::ProgramOnXvfb {
 public:
  LumivoTableXvfb() : ProgramOnXvfb("table", kWindow, {"compare"}) { fuzzy = true; }
  std::optional<lm::Deck> sample() const override { return table_deck(); }
};

TEST_F(LumivoTableXvfb, OneClickIntoACellTypesThereAndTabGoesOn) {
  const std::string run = "tabelle";
  lumivo_edit::Prefs prefs = test::look_prefs("de", false);
  prefs.ribbon = true;
  const std::string settings = write_prefs(run, prefs);
  test::UiWindow twin(kWindow, {deck_file()}, settings);
  twin.frames(4);
  const auto slide = twin.find(gui::Role::Image, "Folie");
  ASSERT_TRUE(slide && slide->rect) << "the twin shows the slide";
  const gui::Rect r = *slide->rect;
  // Cell (0, 0): its middle is a tenth of the slide right of the table's
  // left edge and a tenth below its top.
  const gui::Vec2 first_cell{r.min.x + r.width() * 0.3f, r.min.y + r.height() * 0.4f};

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const fs::path opened = settled_after({});
  const gui::Vec2 p{at->x + first_cell.x, at->y + first_cell.y};
  const fs::path clicked = settled_after_retrying([&](int) { click_at(p); }, opened);
  ASSERT_TRUE(to_window(window, {"type", "--delay", "1", "Umsatz Nord"}));
  ASSERT_TRUE(to_window(window, {"key", "Tab"}));
  ASSERT_TRUE(to_window(window, {"type", "--delay", "1", "Zweite Spalte"}));
  const fs::path typed = settled_after(clicked);
  keep(typed, "tabelle-getippt.png");
  EXPECT_GT(differing(typed, clicked).value_or(0), 200) << "the typed text shows in the table";

  ASSERT_TRUE(to_window(window, {"key", "ctrl+s"}));
  std::optional<lm::Deck> saved;
  const auto deadline = gui::testing::deadline_in(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string bytes = test::read_bytes(deck_file());
    auto loaded = lm::load_native(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (loaded && cell_text(*loaded, 0, 0) != "") {
      saved = std::move(*loaded);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_TRUE(saved) << "the file was saved with text in the table";
  EXPECT_EQ(cell_text(*saved, 0, 0), "Umsatz Nord");
  EXPECT_EQ(cell_text(*saved, 0, 1), "Zweite Spalte");
  EXPECT_EQ(saved->slides[0].shapes[0].text->plain_text(), "Quartalsbericht") << "the title is untouched";
  stop_program();
}

}  // namespace
}  // namespace lumivo_ui
