// The slide sorter's tiles in a headless window.

#include <gtest/gtest.h>

#include "lumivo/app/navigator.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/ui/windows/sorter_tile.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using lumivo_edit::Command;

// Three slides in the sorter, the first current.
struct Sorter : test::UiWindow {
  // The two added slides join the one the deck opens with, which gives the total of 3 that tile()
  // writes into its names. Slide 0 is made current again, and the three frames lay the sorter out
  // before a test looks a tile up.
  Sorter() {
    app->run_command(Command::optional_index(code::kNewSlide, std::nullopt));
    app->run_command(Command::optional_index(code::kNewSlide, std::nullopt));
    app->run_command(Command::index(code::kGoToSlide, 0));
    app->sorter_view = true;
    frames(3);
  }
  // The index counts from zero and the name from one: tile(2) looks for "Folie 3 von 3". The total
  // is fixed, so the name fits while the deck holds exactly three slides.
  std::string tile(std::size_t i) const {
    return lumivo_app::translate_fill("Folie {} von {}", {std::to_string(i + 1), "3"});
  }
  // A frame runs first so that the rectangle comes from the present layout. A missing tile fails
  // the test but yields an empty rectangle, so the caller goes on without reading an empty
  // optional.
  gui::Rect rect(std::size_t i) {
    frames(1);
    auto n = find(gui::Role::Button, tile(i));
    EXPECT_TRUE(n && n->rect) << tile(i);
    return n && n->rect ? *n->rect : gui::Rect{};
  }
};

TEST(LumivoSorterTile, AClickMakesTheSlideCurrentAndKeepsTheSorter) {
  Sorter w;
  const auto got = w.press(gui::Role::Button, w.tile(2));
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, Command::index(code::kGoToSlide, 2));
  EXPECT_TRUE(w.app->sorter_view);
  EXPECT_TRUE(w.find(gui::Role::Label, "3")) << "the slide number under the tile";
}

TEST(LumivoSorterTile, ADoubleClickShowsThatSlideInTheNormalView) {
  Sorter w;
  const gui::Rect r = w.rect(1);
  w.hb->click(gui::kRootViewport, r.center());
  w.frames(1);
  // The last argument is the click count. The first click leaves the sorter open, so the tile is
  // still under the same point when the second one arrives.
  w.hb->click(gui::kRootViewport, r.center(), gui::PointerButton::Primary, 2);
  w.frames(3);
  EXPECT_FALSE(w.app->sorter_view);
  EXPECT_EQ(lumivo_edit::current_slide_index(*w.app), 1u);
}

TEST(LumivoSorterTile, ASecondaryClickOpensTheSlideMenuOfThatSlide) {
  Sorter w;
  const gui::Rect r = w.rect(2);
  w.hb->click(gui::kRootViewport, r.center(), gui::PointerButton::Secondary);
  w.frames(3);
  EXPECT_TRUE(w.find(gui::Role::MenuItem, "Folie löschen"));
  EXPECT_TRUE(w.find(gui::Role::MenuItem, "Folie ausblenden"));
  EXPECT_TRUE(w.app->sorter_view);
}

// Every tile hands its rectangle to the sorter, which finds the drop place
// from them: a drag of the first tile past the third moves it to the end.
TEST(LumivoSorterTile, TilesCollectTheirRectanglesAndADragMovesTheSlide) {
  Sorter w;
  std::vector<lumivo_app::DropTarget> seen;
  auto& hook = lumivo_app::panel_hooks().sorter_tile;
  // The hook is shared by the whole process and taken by reference, so the original is copied
  // before it is replaced.
  const auto installed = hook;
  hook = [&](lumivo_app::App& a, gui::Frame& f, lumivo_app::SorterTile& t) {
    // The original hook runs first because it appends this tile's rectangle; only then is back()
    // the entry of the tile just drawn.
    installed(a, f, t);
    if (t.tiles && !t.tiles->empty()) seen.push_back(t.tiles->back());
  };
  // Exactly one frame runs with the replacement: three tiles drawn once give three entries, while
  // a second frame would append them again.
  w.frames(1);
  // Restored before the first ASSERT, which could leave the test early and keep a lambda that
  // refers to the dead local "seen".
  hook = installed;
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].slide, i);
    const gui::Rect thumb = w.rect(i);
    EXPECT_TRUE(seen[i].rect.contains(thumb.center()));
    EXPECT_GT(seen[i].rect.max.y, thumb.max.y) << "the number's line is part of the tile";
  }

  // The slide is followed by its id, since its index changes with the move.
  const std::uint64_t first = w.app->doc.deck.slides[0].id;
  const gui::Rect from = w.rect(0), to = w.rect(2);
  w.hb->move_pointer(gui::kRootViewport, from.center());
  w.frames(1);
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{from.center(), gui::PointerButton::Primary, true});
  w.frames(1);
  // The pointer goes in six equal steps to 10 short of the third tile's right edge. From x = 100
  // to 700 it would stop at 200, 300 and so on up to 700.
  for (int step = 1; step <= 6; ++step) {
    const float t = float(step) / 6;
    const gui::Vec2 p{from.center().x + (to.max.x - 10 - from.center().x) * t, from.center().y};
    w.hb->push(gui::kRootViewport, gui::PointerMovedEvent{p});
    w.frames(1);
    // The result is optional: 0 means that the first slide is dragged, empty means that no drag is
    // under way.
    if (step == 1) { EXPECT_EQ(lumivo_app::dragged_slide(*w.ctx, gui::kRootViewport), 0u) << "the drag starts"; }
  }
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{{to.max.x - 10, to.center().y}, gui::PointerButton::Primary, false});
  w.frames(4);
  ASSERT_EQ(w.app->doc.deck.slides.size(), 3u);
  EXPECT_EQ(w.app->doc.deck.slides[2].id, first);
  EXPECT_FALSE(lumivo_app::dragged_slide(*w.ctx, gui::kRootViewport));
}

}  // namespace
}  // namespace lumivo_ui
