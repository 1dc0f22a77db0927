// The galleries: layout tiles and their grid, design tiles, shape buttons,
// both transition grids, the slide sizes they set, and the program icon.

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "lumivo/app/about.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/pickers/galleries.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using gui::Role;
using lumivo_model::TransitionKind;

// A window whose pop-up draws one gallery; the pop-up closes when the
// gallery closes it.
struct GalleryWindow : test::UiWindow {
  // Runs once per frame inside the pop-up. With nullptr, update() stops before it opens anything,
  // so a test can build the window first and then set a body that captures it.
  std::function<void(gui::Frame&)> body;
  // The gallery writes the chosen command here. This window never runs it, so a test can compare
  // it as it was queued.
  std::optional<Command> slot;
  bool open = true;
  // OpenPopup may run only once per showing: called again each frame, it would reopen the pop-up
  // right after a click closed it. To show the gallery a second time, set open to true and this to
  // false.
  bool opened = false;

  explicit GalleryWindow(std::function<void(gui::Frame&)> b) : body(std::move(b)) { frames(2); }
  Colors colors() const { return colors_of(app->palette); }
  void update(gui::Frame& f) override {
    app->update(f);
    if (!open || !body) return;
    ImGui::SetNextWindowPos(ImVec2(200, 150));
    ImGui::Begin("gallery-test", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // ImGui derives a pop-up's id from the current window, so OpenPopup and BeginPopup both have
    // to stand between the same Begin and End.
    if (!opened) ImGui::OpenPopup("gallery");
    opened = true;
    if (ImGui::BeginPopup("gallery")) {
      body(f);
      // EndPopup belongs only to a BeginPopup that returned true, while End must follow Begin in
      // either case.
      ImGui::EndPopup();
    } else {
      open = false;
    }
    ImGui::End();
  }
  // Gives nullopt both when no such control was drawn and when its node has no rectangle.
  std::optional<gui::Rect> rect(Role role, std::string_view name) {
    auto n = find(role, name);
    if (!n || !n->rect) return std::nullopt;
    return *n->rect;
  }
  // Hides UiWindow::press, which hands back a command. True here means only that the control was
  // found and clicked, not that the click had an effect. The pointer rests on the control for a
  // frame before the click, and the frames after it let update() notice a closed pop-up.
  bool press(Role role, std::string_view name) {
    frames(2);
    const auto r = rect(role, name);
    if (!r) return false;
    hb->move_pointer(gui::kRootViewport, r->center());
    frames(1);
    hb->click(gui::kRootViewport, r->center());
    frames(3);
    return true;
  }
};

// Checks the outline rule first as a plain function, then on a drawn tile: the same two widths,
// 0.7 and 2.0, must come back with the palette's border and highlight colours.
TEST(LumivoGalleries, HoveringALayoutTileThickensItsOutline) {
  const gui::Color32 normal{1, 2, 3, 255}, hover{200, 100, 0, 255};
  EXPECT_EQ(layout_tile_outline(false, normal, hover), (TileOutline{normal, 0.7f}));
  EXPECT_EQ(layout_tile_outline(true, normal, hover), (TileOutline{hover, 2.0f}));

  TileResponse last;
  GalleryWindow w(nullptr);
  w.body = [&](gui::Frame& f) {
    // The deck is fetched anew in each frame; last then holds the answer of the latest frame,
    // which the checks below read.
    const auto& deck = w.app->doc.deck;
    last = layout_tile(*w.app, f, w.colors(), {150, 84}, deck.layouts[1], deck, w.slot);
  };
  w.frames(3);
  const Colors c = w.colors();
  // The pointer has not been moved onto the tile yet, so this is the resting look.
  EXPECT_FALSE(last.hovered);
  EXPECT_EQ(last.outline, (TileOutline{c.border, 0.7f}));
  EXPECT_FLOAT_EQ(last.rect.width(), 150);
  w.hb->move_pointer(gui::kRootViewport, last.rect.center());
  w.frames(2);
  EXPECT_TRUE(last.hovered);
  EXPECT_EQ(last.outline, (TileOutline{c.highlight, 2.0f}));
  // A click inserts a slide of that layout and closes the pop-up.
  w.hb->click(gui::kRootViewport, last.rect.center());
  w.frames(3);
  ASSERT_TRUE(w.slot);
  // The command carries the layout's id, not its position 1 in the list.
  EXPECT_EQ(*w.slot, Command::optional_index(code::kNewSlide, w.app->doc.deck.layouts[1].id));
  EXPECT_FALSE(w.open);
}

TEST(LumivoGalleries, TheLayoutGridEndsARowAfterEveryThirdTile) {
  GalleryWindow w(nullptr);
  w.body = [&](gui::Frame& f) { layout_grid(*w.app, f, w.colors(), w.app->doc.deck, 150, w.slot); };
  w.frames(3);
  const auto& layouts = w.app->doc.deck.layouts;
  // Nine tiles fill three rows of three. Another number of layouts would still pass the loops
  // below, so the count is pinned here.
  ASSERT_EQ(layouts.size(), 9u);
  std::vector<gui::Rect> tiles;
  for (const auto& l : layouts) {
    const auto r = w.rect(Role::MenuItem, l.name);
    ASSERT_TRUE(r) << l.name;
    tiles.push_back(*r);
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Integer division finds the first tile of the row: for tile 5, 5 / 3 * 3 = 3. The remainder
    // finds the column: 5 % 3 = 2, so tile 5 stands under tile 2.
    EXPECT_FLOAT_EQ(tiles[i].min.y, tiles[i / 3 * 3].min.y) << i << " shares the row of its first tile";
    EXPECT_FLOAT_EQ(tiles[i].min.x, tiles[i % 3].min.x) << i << " stands under the tile of its column";
    // The tile keeps the slide's 960 x 540 shape in whole points: 150 * 540 / 960 = 84.375,
    // rounded to 84.
    EXPECT_FLOAT_EQ(tiles[i].height(), std::round(150 * 540 / 960.0f));
  }
  EXPECT_GT(tiles[3].min.y, tiles[0].max.y) << "the name sits between the rows";
}

TEST(LumivoGalleries, TheDesignInUseQueuesNothingAnotherQueuesItsName) {
  std::vector<Command> pending;
  GalleryWindow w(nullptr);
  w.body = [&](gui::Frame& f) { design_grid(*w.app, f, w.colors(), pending); };
  // The first press below tests the design in use, so the new deck has to start with this one.
  ASSERT_EQ(w.app->doc.deck.theme.name, "Talvo");
  ASSERT_TRUE(w.press(Role::Button, "Talvo"));
  EXPECT_TRUE(pending.empty());
  // The press needs the tile on show, so the click on the design in use must have left the pop-up
  // open. pending is not emptied in between, and its size of 1 counts both clicks.
  ASSERT_TRUE(w.press(Role::Button, "Wald"));
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0], Command::text(code::kApplyDesign, "Wald"));
  // Eight designs in rows of two.
  const auto talvo = w.rect(Role::Button, "Talvo"), klar = w.rect(Role::Button, "Klar"),
             klassisch = w.rect(Role::Button, "Klassisch");
  ASSERT_TRUE(talvo && klar && klassisch);
  EXPECT_FLOAT_EQ(talvo->width(), kDesignTileWidth);
  EXPECT_FLOAT_EQ(klar->min.y, talvo->min.y);
  EXPECT_FLOAT_EQ(klassisch->min.x, talvo->min.x);
  EXPECT_GT(klassisch->min.y, talvo->max.y);
}

TEST(LumivoGalleries, AShapeButtonQueuesItsPresetAndCloses) {
  // The preset's fill is the stroke at 80 %: premultiplied 174, 104, 34, 204.
  EXPECT_EQ(shape_button_stroke(), (gui::Color32{0xD9, 0x82, 0x2B, 255}));
  // Every channel is scaled and rounded, alpha too: 217 * 0.8 = 173.6 gives 174, 130 gives 104, 43
  // * 0.8 = 34.4 gives 34, and 255 gives 204.
  EXPECT_EQ(scaled(shape_button_stroke(), 0.8f), (gui::Color32{174, 104, 34, 204}));
  EXPECT_EQ(shape_button_fill(), tint(shape_button_stroke(), 0.8f));

  const auto groups = lumivo_model::shape_catalogue();
  GalleryWindow w(nullptr);
  w.body = [&](gui::Frame& f) {
    // An item without height that keeps the pop-up's content at least 330 wide, so the first two
    // buttons have room side by side.
    ImGui::Dummy(ImVec2(330, 0));
    shape_buttons(f, w.colors(), groups[1].entries, w.slot);
  };
  w.frames(3);
  const auto rect = w.rect(Role::MenuItem, "Rechteck"), round = w.rect(Role::MenuItem, "Abgerundetes Rechteck");
  ASSERT_TRUE(rect && round);
  EXPECT_FLOAT_EQ(rect->width(), 34);
  EXPECT_FLOAT_EQ(rect->height(), 30);
  EXPECT_FLOAT_EQ(round->min.x - rect->max.x, 4) << "4 pt apart";
  ASSERT_TRUE(w.press(Role::MenuItem, "Herz"));
  ASSERT_TRUE(w.slot);
  // The command names the preset, "heart", and not the German label that was clicked.
  EXPECT_EQ(*w.slot, Command::preset(code::kInsertShape, "heart"));
  EXPECT_FALSE(w.open);
}

// Unlike the other galleries here, this one changes the deck itself: it gets no slot to write to,
// so the test reads the shape and the undo stack.
TEST(LumivoGalleries, CropToShapeMakesTheSelectedPictureThatShape) {
  GalleryWindow w(nullptr);
  w.body = [&](gui::Frame& f) { shape_gallery(*w.app, f, w.colors()); };
  auto& slide = lumivo_edit::current_slide(*w.app);
  lumivo_model::Shape picture;
  picture.id = w.app->doc.deck.new_id();
  picture.frame = {100, 100, 200, 150};
  picture.kind = {lumivo_model::KindPicture{"media/bild.png", {}}};
  slide.shapes.push_back(picture);
  // Emptied so that each step counted below comes from a click in the gallery.
  w.app->doc.undo_stack.clear();
  // Nothing selected: nothing changes.
  ASSERT_TRUE(w.press(Role::MenuItem, "Herz"));
  EXPECT_TRUE(w.app->doc.undo_stack.empty());
  EXPECT_EQ(lumivo_edit::current_slide(*w.app).shapes.back().kind, picture.kind);
  // Both flags are needed for a second showing: open lets update() draw again, and opened makes it
  // call OpenPopup again.
  w.open = true;
  w.opened = false;
  w.app->selection = {picture.id};
  ASSERT_TRUE(w.press(Role::MenuItem, "Legende"));
  const auto& shape = lumivo_edit::current_slide(*w.app).shapes.back();
  // get_if gives null while the shape is still a picture, so the check also proves that its kind
  // was replaced.
  const auto* geom = std::get_if<lumivo_model::Kind::Geom>(&shape.kind.v);
  ASSERT_TRUE(geom);
  EXPECT_EQ(geom->preset, "wedgeRoundRectCallout");
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  EXPECT_FALSE(w.open);
}

TEST(LumivoGalleries, SlideSizesAreExact) {
  struct Case {
    std::string_view label;
    float w, h;
  } cases[] = {{"Breitbild (16:9)", 960, 540}, {"Standard (4:3)", 720, 540}, {"16:10", 960, 600},
               {"A4 quer", 842, 595}};
  const auto rows = slide_size_rows();
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(rows.size(), std::size(cases));
  test::UiWindow w;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, cases[i].label);
    // The first command of a row has to set width and height together. The same window runs all
    // rows, so each size replaces the one before.
    w.app->run_command(rows[i].commands.at(0));
    EXPECT_EQ(w.app->doc.deck.width, cases[i].w) << cases[i].label;
    EXPECT_EQ(w.app->doc.deck.height, cases[i].h) << cases[i].label;
  }
}

// Reading order of three labels in a grid: row first, then column.
bool reads_before(const gui::Rect& a, const gui::Rect& b) {
  // Tops up to 1 pt apart count as one row. Tops at 10 and 10.5 are compared by their left edges;
  // tops at 10 and 12 are two rows, whatever the columns.
  return a.min.y + 1 < b.min.y || (std::abs(a.min.y - b.min.y) <= 1 && a.min.x < b.min.x);
}

// The ribbon grid and the inspector list show the same transitions in different orders; each case
// gets a window of its own.
TEST(LumivoGalleries, BothTransitionOrders) {
  struct Case {
    bool ribbon;
    std::vector<std::string_view> order;
    std::string_view last_in_row, first_of_next_row;
  } cases[] = {{true, {"Teilen", "Aufdecken", "Bedecken"}, "Bedecken", "Zoom"},
               {false, {"Bedecken", "Aufdecken", "Teilen"}, "Verblassen", "Schieben"}};
  for (const auto& c : cases) {
    GalleryWindow w(nullptr);
    w.body = [&](gui::Frame& f) {
      if (c.ribbon)
        transition_gallery_grid(*w.app, f, w.colors());
      else
        transition_list(*w.app, f, w.colors());
    };
    w.frames(3);
    std::vector<gui::Rect> at;
    for (auto label : c.order) {
      const auto r = w.rect(Role::Button, label);
      ASSERT_TRUE(r) << label;
      at.push_back(*r);
    }
    EXPECT_TRUE(reads_before(at[0], at[1]) && reads_before(at[1], at[2])) << c.ribbon;
    // A row ends after seven buttons in the ribbon, after two in the list.
    const auto ohne = w.rect(Role::Button, "Ohne"), last = w.rect(Role::Button, c.last_in_row),
               next = w.rect(Role::Button, c.first_of_next_row);
    ASSERT_TRUE(ohne && last && next);
    // "Ohne" anchors the grid: the last button of the row shares its top, and the first button of
    // the next row shares its left edge but lies below it.
    EXPECT_FLOAT_EQ(last->min.y, ohne->min.y);
    EXPECT_FLOAT_EQ(next->min.x, ohne->min.x);
    EXPECT_GT(next->min.y, ohne->max.y);
    // Lower bounds only: a button may be larger than 74 x 20 in the ribbon or 112 x 26 in the
    // list.
    EXPECT_GE(ohne->width(), c.ribbon ? 74 : 112);
    EXPECT_GE(ohne->height(), c.ribbon ? 20 : 26);
  }
}

TEST(LumivoGalleries, ClickingTheCurrentTransitionStillTakesOneUndoStep) {
  for (const bool ribbon : {true, false}) {
    GalleryWindow w(nullptr);
    w.body = [&](gui::Frame& f) {
      if (ribbon)
        transition_gallery_grid(*w.app, f, w.colors());
      else
        transition_list(*w.app, f, w.colors());
    };
    auto& slide = lumivo_edit::current_slide(*w.app);
    slide.transition.kind = TransitionKind::Fade;
    slide.transition.duration = 1.75f;
    w.app->doc.undo_stack.clear();
    // "Verblassen" is the label of Fade, which the slide already has, so this click changes no
    // kind and must still record a step.
    ASSERT_TRUE(w.press(Role::Button, "Verblassen"));
    EXPECT_EQ(w.app->doc.undo_stack.size(), 1u) << ribbon;
    ASSERT_TRUE(w.press(Role::Button, "Schieben"));
    EXPECT_EQ(w.app->doc.undo_stack.size(), 2u) << ribbon;
    const auto& t = lumivo_edit::current_slide(*w.app).transition;
    EXPECT_EQ(t.kind, TransitionKind::Push);
    EXPECT_FLOAT_EQ(t.duration, 1.75f) << "the rest of the transition stays";
  }
}

TEST(LumivoGalleries, LayoutNamesAreTranslated) {
  const auto deck = lumivo_model::new_deck("Talvo", "", "");
  ASSERT_EQ(deck.layouts.size(), 9u);
  for (const auto& l : deck.layouts)
    for (auto lang : {lumivo_app::kEnglish, lumivo_app::kTurkish, lumivo_app::kPolish})
      EXPECT_NE(tr(lang, l.name), l.name) << l.name << " " << int(lang);
  // The loop above only shows that a name differs from the German one; this line pins one real
  // translation.
  EXPECT_EQ(tr(lumivo_app::kEnglish, "Titel und Inhalt"), "Title and Content");
  // layout_rows takes no language and uses the one of the interface. That setting outlives the
  // test, so German is put back at the end for tests that look up German labels.
  lumivo_app::set_ui_language(lumivo_app::kEnglish);
  std::vector<std::pair<std::uint64_t, std::string>> entries;
  for (const auto& l : deck.layouts) entries.emplace_back(l.id, l.name);
  EXPECT_EQ(layout_rows(entries).front().text, "Title Slide");
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoGalleries, TheProgramIconIsRegisteredAsAppIconOrNotAtAll) {
  test::UiWindow w;
  const auto icon = lumivo_app::icon_texture(*w.ctx);
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->valid());
  EXPECT_EQ(icon->name(), "app-icon");
  EXPECT_GT(icon->width(), 0);
  // Starts like a PNG but holds no picture: the loader must answer with an empty result instead of
  // a handle.
  const std::uint8_t broken[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_FALSE(lumivo_app::icon_texture_of(*w.ctx, broken));
  // The about window holds the handle while it is open, none after.
  w.app->about_open = true;
  // The handle is filled and dropped while frames are drawn, so each change of about_open needs
  // frames before the check.
  w.frames(2);
  EXPECT_TRUE(w.app->about_icon.valid());
  EXPECT_EQ(w.app->about_icon.name(), "app-icon");
  w.app->about_open = false;
  w.frames(2);
  EXPECT_FALSE(w.app->about_icon.valid());
}

}  // namespace
}  // namespace lumivo_ui
