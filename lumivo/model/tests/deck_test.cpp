/*
 * Builds small decks, slides and shapes in memory and pins down how the model's lookups, geometry,
 * fills, slide edits, ids and media store behave. The helpers make a shape with an id and a frame,
 * or a group that owns its children, and compare rectangles within a small tolerance. Each test
 * sets up its own objects, so tests share no state and may run in any order. Expected values are
 * written out by hand, so a change of rounding order, id order or naming in the model shows up
 * here as a failure.
 */
#include "lumivo/model/deck.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "shared/platform/picture.hpp"

using namespace lumivo_model;

namespace {

Shape rect_shape(uint64_t id, Rect frame) {
  Shape s;
  s.id = id;
  s.frame = frame;
  return s;
}

// The children are taken by value and moved into the group, so later edits to a shape passed in do
// not reach the group.
Shape group_shape(uint64_t id, Rect frame, std::vector<Shape> kids) {
  Shape s = rect_shape(id, frame);
  s.kind.v = Kind::Group{std::move(kids)};
  return s;
}

void expect_rect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3);
  EXPECT_NEAR(r.y, y, 1e-3);
  EXPECT_NEAR(r.w, w, 1e-3);
  EXPECT_NEAR(r.h, h, 1e-3);
}

}  // namespace

TEST(DeckLookup, PreOrderFirstHitAtEveryDepth) {
  // Duplicated ids: the group before its children, a child in the first group
  // before a later top-level shape.
  std::vector<Shape> shapes;
  Shape inner = rect_shape(7, {1, 1, 1, 1});
  inner.name = "child";
  // The second child repeats the group's own id 5, so a search that went through children before
  // their parent would return the wrong shape.
  shapes.push_back(group_shape(5, {}, {inner, rect_shape(5, {})}));
  shapes[0].name = "group";
  Shape later = rect_shape(7, {});
  later.name = "later";
  shapes.push_back(later);

  EXPECT_EQ(find_shape(shapes, 5)->name, "group");
  EXPECT_EQ(find_shape(shapes, 7)->name, "child");
  EXPECT_EQ(shape_by_id_mut(shapes, 7)->name, "child");
  // Compares addresses, not names: the mutable lookup must hand back the element stored in the
  // vector, since edits made through a copy would be lost.
  EXPECT_EQ(shape_by_id_mut(shapes, 5), &shapes[0]);
  EXPECT_EQ(find_shape(shapes, 99), nullptr);
  EXPECT_EQ(find_shape({}, 1), nullptr);
}

TEST(DeckGeometry, SetFrameScalesLinesGroupsAndTables) {
  // The height is 0, so there is no ratio to scale by: 50 is asked for and the height stays 0,
  // while the width goes from 100 to 200.
  Shape line = rect_shape(1, {10, 20, 100, 0});
  line.set_frame({0, 0, 200, 50});
  expect_rect(line.frame, 0, 0, 200, 0);

  // The child sits 50 right and 20 down from the group's corner. Width doubles and height stays,
  // so the offset becomes (100, 20) and the size 100 by 20, measured from the new corner (0, 0).
  Shape g = group_shape(1, {100, 100, 200, 100}, {rect_shape(2, {150, 120, 50, 20})});
  g.set_frame({0, 0, 400, 100});
  expect_rect((*g.children())[0].frame, 100, 20, 100, 20);

  Shape t = rect_shape(3, {0, 0, 100, 50});
  // Column widths and row heights follow the frame: doubling 100 by 50 turns columns 40 and 60
  // into 80 and 120, and rows of 25 into 50.
  Table table;
  table.cols = {40, 60};
  table.rows = {Row{25, {}}, Row{25, {}}};
  t.kind.v = table;
  t.set_frame({0, 0, 200, 100});
  const auto& tt = std::get<Table>(t.kind.v);
  EXPECT_FLOAT_EQ(tt.cols[0], 80);
  EXPECT_FLOAT_EQ(tt.cols[1], 120);
  EXPECT_FLOAT_EQ(tt.rows[1].height, 50);
}

TEST(DeckGeometry, GroupRotationTurnsChildCentres) {
  // The group's centre is (100, 50) and the child's is (10, 10), an offset of (-90, -40). A
  // quarter turn with y pointing down maps (x, y) to (-y, x), giving (40, -90), so the child's
  // centre lands on (140, -40) and its corner on (130, -50). The size is unchanged because the
  // turn is carried by the child's own rotation.
  Shape g = group_shape(1, {0, 0, 200, 100}, {rect_shape(2, {0, 0, 20, 20})});
  g.rot = 90;
  auto kids = g.group_children_transformed();
  ASSERT_EQ(kids.size(), 1u);
  expect_rect(kids[0].frame, 130, -50, 20, 20);
  EXPECT_NEAR(kids[0].rot, 90, 1e-4);
}

TEST(DeckGeometry, GroupFlipMirrorsAndNegatesRotation) {
  Shape child = rect_shape(2, {10, 10, 20, 20});
  child.rot = 30;
  Shape g = group_shape(1, {0, 0, 200, 100}, {child});
  g.flip_h = true;
  auto kids = g.group_children_transformed();
  ASSERT_EQ(kids.size(), 1u);
  // Mirroring reverses the sense of a turn, so 30 becomes -30, which is kept in the range of a
  // full circle as 330.
  EXPECT_NEAR(kids[0].rot, 330, 1e-4);
  EXPECT_TRUE(kids[0].flip_h);
  EXPECT_FALSE(kids[0].flip_v);
  // Centre 20 mirrored about 100 becomes 180.
  expect_rect(kids[0].frame, 170, 10, 20, 20);

  g.flip_h = false;
  g.flip_v = true;
  kids = g.group_children_transformed();
  EXPECT_TRUE(kids[0].flip_v);
  // Centre y 20 mirrored about the group's middle at 50 becomes 80, so the top edge is at 70; x is
  // untouched.
  expect_rect(kids[0].frame, 10, 70, 20, 20);
}

TEST(DeckGeometry, NestedGroupMovesWithItsParentTurn) {
  Shape inner = group_shape(2, {0, 0, 20, 20}, {rect_shape(3, {5, 5, 10, 10})});
  Shape g = group_shape(1, {0, 0, 200, 100}, {inner});
  g.rot = 90;
  auto kids = g.group_children_transformed();
  // The inner group moved by (130, -50); so did its child.
  expect_rect((*kids[0].children())[0].frame, 135, -45, 10, 10);
  // Plain groups give plain copies; other shapes nothing.
  g.rot = 0;
  // Compares the whole shape, so with no turn and no flip nothing in the child may change, not
  // even by rounding.
  EXPECT_EQ(g.group_children_transformed()[0], inner);
  EXPECT_TRUE(rect_shape(4, {}).group_children_transformed().empty());
}

TEST(DeckGeometry, LineLikePresetsAreExact) {
  for (const char* p : {"line", "arc", "straightConnector1", "bentConnector2", "bentConnector3", "curvedConnector3"}) {
    Shape s;
    s.kind.v = Kind::Geom{p, {}};
    EXPECT_TRUE(s.is_line_like()) << p;
  }
  // Matching is by exact, case-sensitive name: "Line" fails on its capital, and "bentConnector4"
  // shows that the connector names are not matched by prefix.
  for (const char* p : {"Line", "rect", "bentConnector4"}) {
    Shape s;
    s.kind.v = Kind::Geom{p, {}};
    EXPECT_FALSE(s.is_line_like()) << p;
  }
  Shape pic;
  pic.kind.v = Kind::Picture{};
  EXPECT_FALSE(pic.is_line_like());
}

TEST(DeckSlides, TitleTextReplacesLineBreaksAndSkipsBodiless) {
  Slide s;
  Shape no_text;
  // Has the title placeholder but no text, and stands first, so the search must pass over it and
  // go on to the next title.
  no_text.placeholder = Placeholder{PhKind::Title, 0};
  Shape title;
  title.placeholder = Placeholder{PhKind::CenterTitle, 0};
  // The literal is split after \xA8 because a hex escape takes as many hex digits as follow, and
  // the "c" would be read as one of them. The vertical tab and U+2028 come back as spaces, while
  // the newline between paragraphs stays.
  title.text = TextBody::from_plain_text("a\vb\xE2\x80\xA8" "c\nd", {});
  s.shapes = {no_text, title};
  EXPECT_EQ(s.title_text(), "a b c\nd");
  EXPECT_EQ(Slide{}.title_text(), "");
}

TEST(DeckSlides, EffectiveBackgroundFallsBack) {
  Deck d;
  Layout l;
  l.id = 3;
  l.background = Fill::solid(Color::rgb(1, 2, 3));
  d.layouts.push_back(l);
  Slide s;
  s.layout = 3;
  EXPECT_EQ(d.effective_background(s), l.background);
  // A fill of none is still a background the slide has set, so it hides the layout's. Only an
  // absent value falls through to the layout.
  s.background = Fill::none();
  EXPECT_EQ(d.effective_background(s), Fill::none());
  s.background.reset();
  // No layout has this id, so the lookup ends at the theme's Lt1 colour instead of failing.
  s.layout = 999;
  EXPECT_EQ(d.effective_background(s), Fill::solid(Color::theme(Slot::Lt1, 0, 255)));
}

// Tiles lie where the file places them: the picture's size at the density
// it states (else 96 per inch), scaled, aligned and moved; the tile given is
// the one that starts at or just before the box's top-left corner.
TEST(DeckFills, TileGridFollowsThePlace) {
  namespace pic = platform::picture;
  MediaMap media;
  // Four bytes per pixel, 40 by 20 pixels. At 96 per inch that is 40 * 72 / 96 = 30 by 15 points,
  // the tile size most cases below expect.
  const pic::Image pixels{40, 20, std::vector<uint8_t>(40 * 20 * 4, 200)};
  media["a.png"] = std::make_shared<const std::vector<uint8_t>>(*pic::encode_png(pixels));
  std::vector<uint8_t> jpeg = *pic::encode_jpeg(pixels);
  jpeg[13] = 1, jpeg[14] = 0, jpeg[15] = 72, jpeg[16] = 0, jpeg[17] = 72;  // JFIF: 72 per inch
  media["b.jpg"] = std::make_shared<const std::vector<uint8_t>>(std::move(jpeg));
  media["broken"] = std::make_shared<const std::vector<uint8_t>>(10, 7);
  struct Case {
    const char* what;
    std::string media;
    std::optional<TilePlace> place;
    float box_w, box_h;
    std::optional<TileGrid> grid;
  };
  // The aligned tile is stepped back by whole tiles until it starts at or before the corner. For
  // "br" moved by (3, -2), x is 100 - 30 + 3 = 73, less three tiles of 30 gives -17, and y is 50 -
  // 15 - 2 = 33, less three of 15 gives -12. At half size along the top, x is (100 - 15) / 2 =
  // 42.5, less three of 15 gives -2.5.
  const Case cases[] = {
      {"default place, 96 per inch", "a.png", std::nullopt, 100, 50, TileGrid{0, 0, 30, 15}},
      {"the density the file states", "b.jpg", std::nullopt, 100, 50, TileGrid{0, 0, 40, 20}},
      {"half size along the top's middle", "a.png", TilePlace{0.5f, 0.5f, 0, 0, "t", "none"}, 100, 50,
       TileGrid{-2.5f, 0, 15, 7.5f}},
      {"bottom right, moved", "a.png", TilePlace{1, 1, 3, -2, "br", "none"}, 100, 50, TileGrid{-17, -12, 30, 15}},
      {"the centre", "a.png", TilePlace{1, 1, 0, 0, "ctr", "none"}, 100, 50, TileGrid{-25, -12.5f, 30, 15}},
      {"a mirrored scale is a size", "a.png", TilePlace{-1, 1, 0, 0, "tl", "none"}, 100, 50, TileGrid{0, 0, 30, 15}},
      {"a scale of nothing", "a.png", TilePlace{0, 1, 0, 0, "tl", "none"}, 100, 50, std::nullopt},
      {"no such media", "c.png", std::nullopt, 100, 50, std::nullopt},
      {"unreadable bytes", "broken", std::nullopt, 100, 50, std::nullopt},
      {"a box that is no number", "a.png", TilePlace{1, 1, 0, 0, "ctr", "none"}, NAN, 50, std::nullopt},
  };
  for (const auto& c : cases) {
    FillPicture p{c.media, true, c.place};
    const auto got = tile_grid(p, media, c.box_w, c.box_h);
    ASSERT_EQ(got.has_value(), c.grid.has_value()) << c.what;
    // Both sides are empty here, since the assertion above has already matched them, so there is
    // no grid to compare.
    if (!got) continue;
    EXPECT_NEAR(got->x, c.grid->x, 1e-3) << c.what;
    EXPECT_NEAR(got->y, c.grid->y, 1e-3) << c.what;
    EXPECT_NEAR(got->w, c.grid->w, 1e-3) << c.what;
    EXPECT_NEAR(got->h, c.grid->h, 1e-3) << c.what;
  }
}

TEST(DeckFills, RadialGradientCentre) {
  Gradient g{{}, 0, true};
  EXPECT_EQ(gradient_centre(g), std::make_pair(0.5f, 0.5f));
  // The centre is the middle of the focus rectangle in fractions of the box: 0.65 + 0.35 / 2 =
  // 0.825 and 0.02 / 2 = 0.01.
  g.focus = Rect{0.65f, 0, 0.35f, 0.02f};
  EXPECT_NEAR(gradient_centre(g).first, 0.825f, 1e-6);
  EXPECT_NEAR(gradient_centre(g).second, 0.01f, 1e-6);
  // A coordinate that is not a number falls back to the middle, 0.5, and a huge one is held at 10,
  // each axis on its own.
  g.focus = Rect{NAN, 1e30f, 0, 0};
  EXPECT_EQ(gradient_centre(g), std::make_pair(0.5f, 10.0f)) << "held to the box's neighbourhood";
}

TEST(DeckSlides, DuplicateSlideRenumbersAndRetargetsAnimations) {
  Deck d;
  d.next_id = 20;
  Slide s;
  s.id = 1;
  s.shapes = {rect_shape(5, {}), group_shape(6, {}, {rect_shape(7, {})})};
  s.anims = {Anim{7}, Anim{5}, Anim{99}};
  s.notes = "n";
  // The second slide shows that the copy is inserted right after its source, at index 1, and not
  // appended at the end.
  d.slides = {s, Slide{}};
  EXPECT_EQ(d.duplicate_slide(0), 1u);
  ASSERT_EQ(d.slides.size(), 3u);
  const Slide& c = d.slides[1];
  // Ids are handed out in order from the counter: the slide takes 21, then its shapes in pre-order
  // take 22, 23 and 24, with the group numbered before its child.
  EXPECT_EQ(c.id, 21u);
  EXPECT_EQ(c.shapes[0].id, 22u);
  EXPECT_EQ(c.shapes[1].id, 23u);
  EXPECT_EQ((*c.shapes[1].children())[0].id, 24u);
  EXPECT_EQ(d.next_id, 24u);
  // Animations follow their shapes through the old-to-new id map, also into groups: 7 becomes 24
  // and 5 becomes 22. Id 99 matches no shape and is left as it was.
  EXPECT_EQ(c.anims[0].shape, 24u);
  EXPECT_EQ(c.anims[1].shape, 22u);
  EXPECT_EQ(c.anims[2].shape, 99u);
  EXPECT_EQ(c.notes, "n");
  EXPECT_EQ(d.slides[0].shapes[0].id, 5u);
}

TEST(DeckSlides, DuplicateSlideClampsIndexAndIgnoresEmptyDeck) {
  Deck d;
  EXPECT_EQ(d.duplicate_slide(3), 0u);
  EXPECT_TRUE(d.slides.empty());
  d.slides.push_back(Slide{});
  d.slides.push_back(Slide{});
  // Index 100 is held to the last slide, index 1, so the copy lands at 2.
  EXPECT_EQ(d.duplicate_slide(100), 2u);
  EXPECT_EQ(d.slides.size(), 3u);
}

TEST(DeckSlides, SectionRangesFirstListedWins) {
  Deck d;
  for (uint64_t id : {10, 11, 12, 13}) {
    Slide s;
    s.id = id;
    d.slides.push_back(s);
  }
  // Listed out of slide order on purpose. "a" starts at slide index 1 and "b" at 2, so the ranges
  // come back sorted by start.
  d.sections = {{"b", 12}, {"a", 11}, {"dup", 11}, {"gone", 99}};
  auto r = d.section_ranges();
  ASSERT_EQ(r.size(), 2u);
  // The fields are the section's index in the list, the first slide and the end, which is
  // exclusive. "dup" loses to "a" on the same slide, "gone" names no slide, and slide 0 comes
  // before the first section and so belongs to no range.
  EXPECT_EQ(r[0], (SectionRange{1, 1, 2}));
  EXPECT_EQ(r[1], (SectionRange{0, 2, 4}));
}

TEST(DeckMedia, ReferencedMediaSortedUnique) {
  Deck d;
  Layout l;
  l.background = Fill::picture("z.png");
  d.layouts.push_back(l);
  Slide s;
  Shape pic;
  pic.kind.v = Kind::Picture{"b.png", {}};
  Shape media;
  media.kind.v = Kind::Media{"v.mp4", "video/mp4", "p.png"};
  Shape table;
  Table t;
  t.rows = {Row{1, {Cell{{}, Fill::picture("c.png"), 1, 1}}}};
  table.kind.v = t;
  Shape g = group_shape(1, {}, {pic, media});
  // Uses "b.png" a second time, next to the picture inside the group, so the result must drop the
  // repeat. The other names come from a layout, a media shape with its poster and a table cell.
  g.fill = Fill::picture("b.png");
  s.shapes = {g, table};
  d.slides.push_back(s);
  EXPECT_EQ(d.referenced_media(), (std::vector<std::string>{"b.png", "c.png", "p.png", "v.mp4", "z.png"}));
}

TEST(DeckMedia, Fnv1aContentNames) {
  // With no bytes the hash is its starting value, and the null pointer is not read.
  EXPECT_EQ(fnv1a64(nullptr, 0), 0xcbf29ce484222325ULL);
  Deck d;
  EXPECT_EQ(d.add_media({'a', 'b', 'c'}, ".PNG"), "e71fa2190541574b.png");
  // Leading dots are stripped and letters lowered before the name is made, so both calls give one
  // name and one stored entry.
  EXPECT_EQ(d.add_media({'a', 'b', 'c'}, "..png"), "e71fa2190541574b.png");
  EXPECT_EQ(d.media.size(), 1u);
  EXPECT_EQ(d.add_media({}, ""), "cbf29ce484222325.");
}

TEST(DeckMedia, ExtensionsNeverMakeUnsafeNames) {
  struct Case {
    std::string extension;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"P\\NG", "e71fa2190541574b.p_ng"},
      {"../x/y", "e71fa2190541574b._x_y"},
      {std::string("png\0x", 5), "e71fa2190541574b.png_x"},
      {".Jpeg", "e71fa2190541574b.jpeg"},
  };
  for (const Case& c : cases) {
    Deck d;
    EXPECT_EQ(d.add_media({'a', 'b', 'c'}, c.extension), c.name);
  }
}

TEST(DeckMedia, CollisionKeepsBothBuffers) {
  Deck d;
  auto first = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
  d.media["e71fa2190541574b.png"] = first;  // pretend other bytes hashed the same
  const std::string name = d.add_media({'a', 'b', 'c'}, "png");
  EXPECT_EQ(name, "e71fa2190541574b-1.png");
  EXPECT_EQ(d.media["e71fa2190541574b.png"], first);
  EXPECT_EQ(*d.media[name], (std::vector<uint8_t>{'a', 'b', 'c'}));
  // Adding the same bytes again finds the entry that holds them.
  EXPECT_EQ(d.add_media({'a', 'b', 'c'}, "png"), name);
  EXPECT_EQ(d.media.size(), 2u);
}

TEST(DeckCopy, CopySharesOnlyMedia) {
  Deck d;
  d.add_media({1, 2}, "bin");
  Slide s;
  s.shapes.push_back(rect_shape(1, {0, 0, 1, 1}));
  d.slides.push_back(s);
  Deck copy = d;
  copy.slides[0].shapes[0].frame.x = 50;
  EXPECT_EQ(d.slides[0].shapes[0].frame.x, 0);
  // Equal pointers show that a copied deck shares the media buffers, while slides and shapes are
  // copied deeply, as the unchanged frame above shows.
  EXPECT_EQ(copy.media.begin()->second.get(), d.media.begin()->second.get());
  EXPECT_NE(copy, d);
  copy.slides[0].shapes[0].frame.x = 0;
  EXPECT_EQ(copy, d);
  // Equal bytes in another buffer (as a file reader makes them) are equal.
  copy.media.begin()->second = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2});
  EXPECT_EQ(copy, d);
  copy.media.begin()->second = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 3});
  EXPECT_NE(copy, d);
}

TEST(DeckIds, CounterIncrementsFirst) {
  Deck d;
  EXPECT_EQ(d.new_id(), 1u);
  EXPECT_EQ(d.new_id(), 2u);
  // The counter holds the last id given out, not the next one, so setting it to the highest id in
  // use is enough to avoid a repeat.
  d.next_id = 41;
  EXPECT_EQ(d.new_id(), 42u);
}

TEST(DeckGroups, DepthIsCapped) {
  Shape deep = rect_shape(3, {});
  // A lone shape has depth 0 and each wrapping adds one, so the loop's kMaxGroupDepth - 1 turns
  // give that depth.
  for (size_t i = 1; i < kMaxGroupDepth; ++i) deep = group_shape(100 + i, {}, {deep});
  EXPECT_EQ(group_depth(deep), kMaxGroupDepth - 1);

  // Capping lifts the members of groups past the limit, turned as shown.
  Shape over = group_shape(200, {0, 0, 10, 10}, {group_shape(201, {0, 0, 10, 10}, {rect_shape(5, {0, 0, 2, 2})})});
  over.rot = 180;
  // Two groups are there already, so kMaxGroupDepth - 1 more make one level too many.
  for (size_t i = 0; i < kMaxGroupDepth - 1; ++i) over = group_shape(300 + i, {0, 0, 10, 10}, {over});
  std::vector<Shape> shapes{over};
  EXPECT_EQ(group_depth(shapes[0]), kMaxGroupDepth + 1);
  EXPECT_TRUE(cap_group_depth(shapes));
  EXPECT_EQ(group_depth(shapes[0]), kMaxGroupDepth);
  // A second pass finds nothing to lift and reports no change, so capping is stable.
  EXPECT_FALSE(cap_group_depth(shapes));
}
