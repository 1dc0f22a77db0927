/*
 * Tests how model records become JSON and how they are read back. There are two writers:
 * to_json_text gives compact text with keys in declaration order, and to_json_value builds a
 * JsonValue tree that prints with sorted keys. Both lead back through from_json_value, which takes
 * a tree; text is parsed into one first by the tree helper. The tests compare exact text, exact
 * error messages and complete round trips, using fixed samples as well as seeded random shapes.
 * Since the strings are compared literally, a change in key order, number layout or message
 * wording shows up here.
 */
#include "lumivo/model/file/records.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "lumivo/model/tests/file/random_shapes.hpp"
#include "lumivo/model/tests/file/sample_deck.hpp"

using namespace lumivo_model;

namespace {

// Turns text into a tree. Bad syntax is reported here with the parser's own message, and the
// default value returned then lets the calling test carry on.
JsonValue tree(std::string_view text) {
  JsonTextReader r(text);
  auto v = r.parse_value();
  EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error().text());
  return v ? *v : JsonValue();
}

// The text must be valid JSON, because the error wanted is the one from the record reader and not
// from the parser. A record that reads without trouble gives "ok", which matches none of the
// expected messages.
template <class T>
std::string error_of(std::string_view text) {
  auto r = from_json_value<T>(tree(text));
  return r ? "ok" : r.error();
}

// For input that has to be accepted. A failure is reported together with the text and a default T
// is returned, so T must be default constructible.
template <class T>
T read(std::string_view text) {
  auto r = from_json_value<T>(tree(text));
  EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error());
  return r ? *r : T{};
}

// A style with nothing set still writes these twelve keys as null. The array form of RunStyle has
// 18 elements, and the remaining fields do not appear in the text while they are unset.
const char* kEmptyStyle =
    R"({"font":null,"size":null,"bold":null,"italic":null,"underline":null,"strike":null,"color":null,)"
    R"("highlight":null,"baseline":null,"spacing":null,"caps":null,"link":null})";

std::string line_json() { return R"({"color":null,"width":1.0,"dash":"Solid","head":"None","tail":"None"})"; }

// A shape with the keys that the reader insists on, leaving out shadow, text, placeholder, link,
// hidden and adjust. The extra text goes in just before the closing brace, so it has to start with
// its own comma. Several floats are given as whole numbers, which the reader takes too.
std::string shape_json(std::string_view extra = "") {
  return std::string(R"({"id":1,"name":"s","frame":{"x":0,"y":0,"w":1,"h":1},"rot":0,"flip_h":false,)") +
         R"("flip_v":false,"kind":{"Geom":{"preset":"rect","adj":[]}},"fill":"None","line":)" + line_json() +
         R"(,"opacity":1,"alt":"","locked":false)" + std::string(extra) + "}";
}

// Removes the first occurrence of part, which must bring along one neighbouring comma or the rest
// is no longer valid JSON. If part does not occur, the expectation fails and erase then throws, so
// a test cannot go on with unchanged text.
std::string without(std::string text, std::string_view part) {
  const size_t at = text.find(part);
  EXPECT_NE(at, std::string::npos);
  return text.erase(at, part.size());
}

}  // namespace

// Spells out a whole text body to fix the key order and the defaults. Floats are printed with the
// fewest digits that identify the 32-bit value, so the inset reads 7.2 here, while the tree form
// prints the same float as 7.199999809265137. Whole values keep their ".0".
TEST(JsonRecords, TextBodyExampleText) {
  TextBody body;
  Para& p = body.paras[0];
  RunStyle s;
  s.size = 18;
  s.bold = true;
  p.runs = {lumivo_model::Run{"Hi", s}};
  EXPECT_EQ(to_json_text(body),
            std::string(R"({"paras":[{"runs":[{"text":"Hi","style":{"font":null,"size":18.0,"bold":true,)") +
                R"("italic":null,"underline":null,"strike":null,"color":null,"highlight":null,"baseline":null,)" +
                R"("spacing":null,"caps":null,"link":null}}],"align":"Left","level":0,"bullet":"None",)" +
                R"("margin":0.0,"indent":0.0,"space_before":0.0,"space_after":0.0,"line_spacing":1.0,"end":)" +
                kEmptyStyle + R"(}],"anchor":"Top","inset":[7.2,3.6,7.2,3.6],"wrap":true,"autofit":"None",)" +
                R"("scale":1.0,"vertical":false,"columns":1})");
}

// A variant without data is written as a bare string, such as "None" or "Close". One with data
// becomes an object with a single key, whose value is an array for tuple forms like Rgb and Cubic,
// an object for struct forms like Theme, or the plain value for Number.
TEST(JsonRecords, VariantForms) {
  EXPECT_EQ(to_json_text(Color::rgb(255, 0, 0)), R"({"Rgb":[255,0,0,255]})");
  EXPECT_EQ(to_json_text(Color::theme(Slot::Accent3, -0.25f, 255)),
            R"({"Theme":{"slot":"Accent3","bright":-0.25,"alpha":255}})");
  EXPECT_EQ(to_json_text(Fill::none()), R"("None")");
  EXPECT_EQ(to_json_text(Fill::gradient(Gradient{{{0.0f, Color::rgb(0, 0, 0)}, {1.0f, Color::rgb(255, 255, 255)}}, 0, false})),
            R"({"Gradient":{"stops":[[0.0,{"Rgb":[0,0,0,255]}],[1.0,{"Rgb":[255,255,255,255]}]],"angle":0.0,"radial":false}})");
  Bullet b;
  b.v = BulletChar{U'\u2022'};
  EXPECT_EQ(to_json_text(b), "{\"Char\":\"\u2022\"}");
  b.v = BulletNumber{"arabicPeriod"};
  EXPECT_EQ(to_json_text(b), R"({"Number":"arabicPeriod"})");
  Path path{{Seg{SegMove{0, 0}}, Seg{SegCubic{1, 2, 3, 4, 5, 6}}, Seg{SegClose{}}}, true, true};
  EXPECT_EQ(to_json_text(path), R"({"segs":[{"Move":[0.0,0.0]},{"Cubic":[1.0,2.0,3.0,4.0,5.0,6.0]},"Close"],"fill":true,"stroke":true})");
  Kind group{KindGroup{}};
  EXPECT_EQ(to_json_text(group), R"({"Group":[]})");
  Theme t;
  t.colors[0] = {1, 2, 3};
  // Forty characters reach into the third color: 20 for the name member and the colors key, the
  // opening bracket, two triples with their commas, then "[0,". That is enough to show that colors
  // are written as bare triples.
  EXPECT_EQ(to_json_text(t).substr(0, 40), R"({"name":"","colors":[[1,2,3],[0,0,0],[0,)");
}

TEST(JsonRecords, ShapeSkipsHiddenAndNeutralAdjust) {
  Shape s;
  std::string text = to_json_text(s);
  EXPECT_NE(text.find(R"("shadow":null,"opacity":1.0,"text":null,"placeholder":null,"link":null,"alt":"","locked":false})"),
            std::string::npos);
  // Negative zero compares equal to zero, so the adjustment still counts as neutral and the text
  // does not change. The value stays in the shape, and once grayscale makes adjust appear below,
  // it is printed as -0.0.
  s.adjust.brightness = -0.0f;
  EXPECT_EQ(to_json_text(s), text);
  s.hidden = true;
  s.adjust.grayscale = true;
  EXPECT_NE(to_json_text(s).find(
                R"("locked":false,"hidden":true,"adjust":{"brightness":-0.0,"contrast":0.0,"saturation":0.0,"grayscale":true}})"),
            std::string::npos);
  s.hidden = false;
  // NaN is not equal to zero, so adjust is no longer neutral and gets written. JSON has no NaN, so
  // the number itself is printed as 0.0.
  s.adjust = Adjust{std::nanf(""), 0, 0, false};
  EXPECT_NE(to_json_text(s).find(R"("adjust":{"brightness":0.0)"), std::string::npos);
}

// For the optional members, leaving out the key and writing null give the same shape, and a
// missing hidden reads as false. Writing the result and reading it again must not change the text
// either.
TEST(JsonRecords, ShapeDefaultsAndAbsentOptionals) {
  Shape a = read<Shape>(shape_json());
  Shape b = read<Shape>(shape_json(R"(,"shadow":null,"text":null,"placeholder":null,"link":null,"hidden":false)"));
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.hidden);
  EXPECT_TRUE(a.adjust.is_neutral());
  EXPECT_EQ(to_json_text(a), to_json_text(read<Shape>(to_json_text(a))));
  // Unknown keys and other letter case are skipped.
  EXPECT_EQ(read<Shape>(shape_json(R"(,"Rot":5,"zzz":[1,{"x":null}])")), a);
}

// Each case pairs the expected message with the one produced. A wrong type is reported while the
// members are being read, before absent ones are looked for: {"rot":"x"} complains about the
// string although id is missing too. When several fields are absent, the first in declaration
// order is named, so {"name":"x"} gives `id`.
TEST(JsonRecords, ReadErrors) {
  struct Case {
    std::string error;
    std::string got;
  };
  // Array forms must reach the last required field but may stop before the optional tail. A shape
  // has 21 elements, of which the first 16 are required, so 15 fail and name the full 21, while 22
  // are refused as too many. Integers are not taken from floating point text: 7.0 is no u64 and
  // 255.0 is no color byte. A number of the right type but out of range is an invalid value
  // instead, as 300 is for a u8. An enum given as an object needs exactly one key, so both {} and
  // two keys fail.
  const std::vector<Case> cases = {
      {"missing field `alt`", error_of<Shape>(without(shape_json(), R"("alt":"",)"))},
      {"missing field `locked`", error_of<Shape>(without(shape_json(), R"(,"locked":false)"))},
      {"missing field `id`", error_of<Shape>(R"({"name":"x"})")},
      {"invalid type: string \"x\", expected f32", error_of<Shape>(R"({"rot":"x"})")},
      {"invalid type: floating point `7.0`, expected u64", error_of<Shape>(R"({"id":7.0})")},
      {"invalid value: integer `-1`, expected u64", error_of<Shape>(R"({"id":-1})")},
      {"invalid value: integer `70000`, expected u16", error_of<Cell>(R"({"row_span":70000})")},
      {"invalid value: integer `300`, expected u8", error_of<Para>(R"({"level":300})")},
      {"invalid type: floating point `3.0`, expected u8", error_of<Para>(R"({"level":3.0})")},
      {"invalid value: integer `40000`, expected i16", error_of<RunStyle>(R"({"baseline":40000})")},
      {"invalid type: integer `0`, expected a boolean", error_of<Shape>(R"({"flip_h":0})")},
      {"invalid type: null, expected f32", error_of<Shape>(R"({"opacity":null})")},
      {"invalid length 3, expected struct Rect with 4 elements", error_of<Rect>("[1,2,3]")},
      {"invalid type: string \"r\", expected struct Rect", error_of<Rect>(R"("r")")},
      {"invalid length 15, expected struct Shape with 21 elements", error_of<Shape>("[1,\"a\",[0,0,1,1],0,false,false,{\"Geom\":{\"preset\":\"r\",\"adj\":[]}},\"None\",[null,1,\"Solid\",\"None\",\"None\"],null,1,null,null,null,\"\"]")},
      {"invalid length 22, expected fewer elements in array", error_of<Shape>("[1,\"a\",[0,0,1,1],0,false,false,{\"Geom\":{\"preset\":\"r\",\"adj\":[]}},\"None\",[null,1,\"Solid\",\"None\",\"None\"],null,1,null,null,null,\"\",false,false,[0,0,0,false],\"\",\"\",\"\",9]")},
      {"invalid type: map, expected a tuple of size 2", error_of<Gradient>(R"({"stops":[{}]})")},
      {"invalid length 3, expected fewer elements in array", error_of<Gradient>(R"({"stops":[[0,{"Rgb":[0,0,0,0]},1]]})")},
      {"invalid length 3, expected an array of length 4", error_of<TextBody>(R"({"inset":[1,2,3]})")},
      {"invalid type: integer `5`, expected unit", error_of<Slot>(R"({"Accent1":5})")},
      {"invalid type: unit variant, expected struct variant", error_of<Color>(R"("Theme")")},
      {"unknown variant `Hsl`, expected `Rgb` or `Theme`", error_of<Color>(R"({"Hsl":1})")},
      {"unknown variant `Centre`, expected one of `Top`, `Middle`, `Bottom`", error_of<Anchor>(R"("Centre")")},
      {"invalid value: map, expected map with a single key", error_of<Anchor>(R"({"Top":null,"Middle":null})")},
      {"invalid value: map, expected map with a single key", error_of<Anchor>(R"({})")},
      {"invalid type: null, expected string or map", error_of<Dash>("null")},
      {"invalid value: string \"ab\", expected a character", error_of<Bullet>(R"({"Char":"ab"})")},
      {"invalid value: string \"\", expected a character", error_of<Bullet>(R"({"Char":""})")},
      {"invalid type: unit variant, expected newtype variant", error_of<Bullet>(R"("Char")")},
      {"invalid type: integer `1`, expected a string", error_of<Bullet>(R"({"Number":1})")},
      {"invalid type: integer `3`, expected unit", error_of<Bullet>(R"({"None":3})")},
      {"invalid length 4, expected tuple variant Seg::Cubic with 6 elements", error_of<Seg>(R"({"Cubic":[1,2,3,4]})")},
      {"invalid length 5, expected tuple variant Seg::Cubic with 6 elements", error_of<Seg>(R"({"Cubic":[1,2,3,4,5]})")},
      {"invalid type: null, expected tuple variant Seg::Move", error_of<Seg>(R"({"Move":[]})")},
      {"invalid type: unit variant, expected tuple variant", error_of<Seg>(R"("Move")")},
      {"invalid type: map, expected tuple variant", error_of<Seg>(R"({"Line":{}})")},
      {"invalid length 3, expected fewer elements in array", error_of<Seg>(R"({"Line":[1,2,3]})")},
      {"invalid type: unit variant, expected newtype variant", error_of<Kind>(R"("Group")")},
      {"invalid type: sequence, expected struct variant", error_of<Kind>(R"({"Geom":["rect",[]]})")},
      {"invalid type: map, expected a sequence", error_of<Kind>(R"({"Group":{}})")},
      {"unknown variant `Svg`, expected one of `Geom`, `Path`, `Picture`, `Table`, `Chart`, `Group`, `Media`", error_of<Kind>(R"("Svg")")},
      {"invalid length 3, expected an array of length 4", error_of<Color>(R"({"Rgb":[1,2,3]})")},
      {"invalid length 5, expected fewer elements in array", error_of<Color>(R"({"Rgb":[1,2,3,4,5]})")},
      {"invalid type: floating point `255.0`, expected u8", error_of<Color>(R"({"Rgb":[255.0,0,0,0]})")},
      {"invalid value: integer `256`, expected u8", error_of<Color>(R"({"Rgb":[256,0,0,0]})")},
      {"invalid type: sequence, expected struct variant", error_of<Color>(R"({"Theme":["Accent1",0,255]})")},
      {"missing field `alpha`", error_of<Color>(R"({"Theme":{"slot":"Accent1","bright":0}})")},
      {"missing field `tile`", error_of<Fill>(R"({"Picture":{"media":"a.png"}})")},
      {"invalid type: null, expected struct Shadow", error_of<Shadow>("null")},
      {"invalid type: null, expected string or map", error_of<Shadow>(R"({"color":null,"blur":1,"distance":1,"angle":1})")},
      {"invalid length 4, expected struct Table with 7 elements", error_of<Table>(R"([[],[],[null,1,"Solid","None","None"],true])")},
      {"invalid length 4, expected struct Transition with 5 elements", error_of<Transition>(R"(["None","Left",1,true])")},
      {"missing field `duration`", error_of<Transition>(R"({"kind":"None","dir":"Left"})")},
      {"unknown variant `fade`, expected one of `None`, `Fade`, `Push`, `Wipe`, `Cover`, `Reveal`, `Split`, `Zoom`, `Dissolve`, `Flip`, `Cut`, `Flash`, `RandomBars`, `Blinds`, `Checker`, `Comb`, `Circle`, `Diamond`, `Doors`, `Window`, `Gallery`", error_of<TransitionKind>(R"("fade")")},
      {"missing field `columns`", error_of<TextBody>(R"({"paras":[],"anchor":"Top","inset":[0,0,0,0],"wrap":true,"autofit":"None","scale":1,"vertical":false})")},
      {"missing field `paras`", error_of<TextBody>(R"({"anchor":"Top"})")},
      {"invalid type: null, expected a boolean", error_of<TextBody>(R"({"wrap":null})")},
      {"invalid length 11, expected struct RunStyle with 18 elements", error_of<RunStyle>("[null,null,null,null,null,null,null,null,null,null,null]")},
      {"invalid length 11, expected an array of length 12", error_of<Theme>(R"({"colors":[[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]})")},
      {"invalid length 13, expected fewer elements in array", error_of<Theme>(R"({"colors":[[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]})")},
      {"invalid length 4, expected fewer elements in array", error_of<Theme>(R"({"colors":[[0,0,0,0]]})")},
      {"invalid type: map, expected an array of length 12", error_of<Theme>(R"({"colors":{}})")},
      {"missing field `kiosk`", error_of<ShowSetup>(R"({"looped":true})")},
      {"invalid type: null, expected struct ShowSetup", error_of<Deck>(R"({"show":null})")},
      {"missing field `width`", error_of<Deck>(R"({"height":1})")},
      {"invalid length 8, expected struct Deck with 10 elements", error_of<Deck>(std::string("[1,2,[\"\",[") + std::string("[0,0,0],").append(11 * 8, ' ').substr(0, 8) + "[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]],\"\",\"\"],[],[],[\"\",\"\",\"\",\"\"]]")},
      {"invalid type: null, expected string or map", error_of<Layout>(R"({"background":null})")},
      {"missing field `comments`", error_of<Slide>(R"({"id":1,"layout":1,"shapes":[],"notes":"","transition":["None","Left",1,true,null],"anims":[],"hidden":false})")},
      {"invalid length 4, expected struct Comment with 7 elements", error_of<Comment>(R"(["a","b",1,2])")},
  };
  // The messages were all produced while the list was being built, so one mismatch does not keep
  // the other cases from being checked.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.error);
}

// Input the reader accepts although the writers would not produce it: unit variants as an object
// holding null, records as arrays, optional members left out, and unknown keys.
TEST(JsonRecords, LenientForms) {
  EXPECT_EQ(read<Slot>(R"({"Accent1":null})"), Slot::Accent1);
  EXPECT_EQ(read<Seg>(R"({"Close":null})"), Seg{SegClose{}});
  EXPECT_EQ(read<Seg>(R"("Close")"), Seg{SegClose{}});
  EXPECT_EQ(read<Rect>("[1,2,3,4]"), (Rect{1, 2, 3, 4}));
  // Sixteen elements end with locked, the last required field. The hidden flag and the adjustment
  // after it take their defaults.
  const Shape sixteen = read<Shape>(
      R"([1,"a",[0,0,1,1],0,false,false,{"Geom":{"preset":"r","adj":[]}},"None",[null,1,"Solid","None","None"],)"
      R"(null,1,null,null,null,"",false])");
  EXPECT_FALSE(sixteen.hidden);
  EXPECT_TRUE(sixteen.adjust.is_neutral());
  EXPECT_EQ(read<Para>(R"({"level":3,"runs":[],"align":"Left","bullet":{"None":null},"margin":0,"indent":0,"space_before":0,"space_after":0,"line_spacing":12,"end":{}})").line_spacing, 12.0f);
  EXPECT_EQ(read<RunStyle>("{}"), RunStyle{});
  EXPECT_EQ(read<RunStyle>(kEmptyStyle), RunStyle{});
  EXPECT_FALSE(read<Table>(R"([[],[],[null,1,"Solid","None","None"],true,false])").first_col);
  Gradient g = read<Gradient>(R"([[[1,{"Rgb":[1,2,3,4]}],[0.5,{"Rgb":[0,0,0,0]}]],90,false])");
  EXPECT_EQ(g.stops.size(), 2u);
  EXPECT_EQ(g.angle, 90.0f);
  Comment c = read<Comment>(R"(["a","b",1,2,"d"])");
  EXPECT_TRUE(c.replies.empty());
  EXPECT_FALSE(c.done);
  Transition t = read<Transition>(R"(["Fade","Left",1,true,null])");
  EXPECT_FALSE(t.after);
  // A delay of 0 is a set value and must not be confused with null, which leaves the optional
  // empty as in the case before.
  EXPECT_EQ(read<Transition>(R"({"kind":"Fade","dir":"Left","duration":1,"on_click":true,"after":0})").after, 0.0f);
  Line l = read<Line>(R"({"width":1,"dash":"Solid","head":"None","tail":"None"})");
  EXPECT_FALSE(l.color);
  Bullet b = read<Bullet>("{\"Char\":\"\u2022\"}");
  EXPECT_EQ(std::get<BulletChar>(b.v).ch, U'\u2022');
  EXPECT_EQ(read<Shadow>(R"({"color":{"Rgb":[0,0,0,1]},"blur":1,"distance":2,"angle":3,"spread":9})").distance, 2.0f);
  // 1e39 is beyond the largest float, about 3.4e38, so narrowing it gives infinity. The writers
  // use the same number for an infinite float, which is how such a value survives a round trip.
  EXPECT_TRUE(std::isinf(read<Rect>("[1e39,0,0,0]").x));
  // The largest 64-bit id must arrive intact. A double holds 53 significant bits and would round
  // it to 2^64, so the integer may not pass through floating point.
  EXPECT_EQ(read<Deck>(R"({"next_id":18446744073709551615,"width":1,"height":2,"theme":{"name":"","colors":[[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]],"heading_font":"","body_font":""},"layouts":[],"slides":[],"props":["","","",""]})").next_id,
            UINT64_MAX);
}

// Cuts show, sections and the slide's background out of the written text. The reader must fill in
// the defaults, so that both the deck and its rewritten text equal the originals.
TEST(JsonRecords, DeckAndSlideDefaults) {
  Deck d;
  d.slides.push_back(Slide{});
  std::string text = to_json_text(d);
  // Each part includes its trailing comma so that the text stays valid JSON once it is gone. The
  // position is asserted first, because erase throws when given npos.
  for (std::string_view part : {R"("show":{"looped":false,"kiosk":false},)", R"("sections":[],)"}) {
    const size_t at = text.find(part);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, part.size());
  }
  const size_t bg = text.find(R"("background":null,)");
  ASSERT_NE(bg, std::string::npos);
  text.erase(bg, std::string_view(R"("background":null,)").size());
  Deck back = read<Deck>(text);
  EXPECT_EQ(back, d);
  EXPECT_EQ(to_json_text(back), to_json_text(d));
  EXPECT_NE(to_json_text(back).find(R"("background":null,"shapes")"), std::string::npos);
}

TEST(JsonRecords, TransitionAndDeckKeys) {
  EXPECT_EQ(to_json_text(Transition{}),
            R"({"kind":"None","dir":"Left","duration":0.7,"on_click":true,"after":null})");
  EXPECT_EQ(read<Transition>(R"({"kind":"RandomBars","dir":"Left","duration":0.7,"on_click":true})"),
            (Transition{TransitionKind::RandomBars, Dir::Left, 0.7f, true, std::nullopt}));
  // Thirty characters cover the 16 of "unknown variant ", the 11 of the quoted name and ", e".
  // Comparing that much shows which name was refused without repeating the long list of
  // transitions.
  EXPECT_EQ(error_of<TransitionKind>(R"("RandomBar")").substr(0, 30), "unknown variant `RandomBar`, e");
  // Unlike show and sections, next_id has no default, so a deck without it is refused.
  EXPECT_EQ(error_of<Deck>(without(to_json_text(Deck{}), R"(,"next_id":0)")), "missing field `next_id`");
  Anim a{7, AnimClass::Exit, Effect::Split, Dir::Up, Start::OnClick, 1, 0.5f};
  EXPECT_EQ(to_json_text(a),
            R"({"shape":7,"class":"Exit","effect":"Split","dir":"Up","start":"OnClick","duration":1.0,"delay":0.5})");
  EXPECT_EQ(read<Anim>(to_json_text(a)), a);
}

// The JSON of a deck does not carry the media bytes, so they are cleared first; otherwise the deck
// read back could not equal the original.
TEST(JsonRecords, EveryRecordRoundTrips) {
  Deck deck = samples::every_record_deck();
  deck.media.clear();
  const std::string text = to_json_text(deck);
  Deck back = read<Deck>(text);
  EXPECT_EQ(back, deck);
  EXPECT_EQ(to_json_text(back), text);
}

// JSON has no infinity or NaN, so the writers put something else in their place. An infinite
// 32-bit float becomes a number too large for a float and reads back as infinity with its sign,
// and a NaN float becomes 0. A series value is a double: infinity is written as the largest finite
// double and comes back as that.
TEST(JsonRecords, NonFiniteFloatsReadBack) {
  Shape s;
  s.rot = std::numeric_limits<float>::infinity();
  s.opacity = std::nanf("");
  s.frame.x = -std::numeric_limits<float>::infinity();
  Shape back = read<Shape>(to_json_text(s));
  EXPECT_TRUE(std::isinf(back.rot) && back.rot > 0);
  EXPECT_TRUE(std::isinf(back.frame.x) && back.frame.x < 0);
  EXPECT_EQ(back.opacity, 0.0f);
  Series series{"s", {std::numeric_limits<double>::infinity(), std::nan("")}, std::nullopt};
  Series sb = read<Series>(to_json_text(series));
  EXPECT_EQ(sb.values[0], std::numeric_limits<double>::max());
  // A gap in a series stays a gap.
  EXPECT_TRUE(std::isnan(sb.values[1]));
  EXPECT_EQ(to_json_text(series), R"({"name":"s","values":[1.7976931348623157e+308,null],"color":null})");
}

// ---------------------------------------------------------------------------
// The tree form
// ---------------------------------------------------------------------------

namespace {

// Prints a tree through the platform writer, whose keys come out sorted. Writing can fail, and
// then the expectation reports it and an empty string is returned.
std::string tree_text(const JsonValue& v) {
  auto t = platform::json::write(v);
  EXPECT_TRUE(t);
  return t ? *t : std::string();
}

template <class T>
std::string tree_of(const T& value) {
  return tree_text(to_json_value(value));
}

}  // namespace

// Each shape starts from the same default and changes a single field, so a difference in the text
// can be traced to that field. The cases compare the tree's text, where keys are sorted and 32-bit
// floats appear with the digits of their exact 64-bit value.
TEST(JsonRecordTree, EdgeCases) {
  Shape plain;
  Shape hidden = plain;
  hidden.hidden = true;
  Shape gray = plain;
  gray.adjust.grayscale = true;
  Shape neg_zero = plain;
  neg_zero.adjust.brightness = -0.0f;
  Shape nan_bright = plain;
  nan_bright.adjust.brightness = std::nanf("");
  Shape turned = plain;
  turned.rot = 0.1f;
  Shape wide = plain;
  // The float nearest to 1e13 is 9999999827968. The compact writer could shorten it, but the tree
  // holds a double and prints that exact value.
  wide.line.width = 1e13f;
  TextBody body;
  RunStyle low;
  low.baseline = -25;
  Series gap{"s", {1, std::nan(""), 3}, std::nullopt};
  Table table;
  table.cols = {0.1f};

  struct Case {
    std::string text;    // what the tree prints
    std::string expect;  // a part of it, or all of it
    const char* why;
  };
  const std::vector<Case> cases = {
      {tree_of(plain),
       R"({"alt":"","fill":"None","flip_h":false,"flip_v":false,"frame":{"h":0.0,"w":0.0,"x":0.0,"y":0.0},"id":0,)"
       R"("kind":{"Geom":{"adj":[],"preset":"rect"}},"line":{"color":null,"dash":"Solid","head":"None","tail":"None",)"
       R"("width":1.0},"link":null,"locked":false,"name":"","opacity":1.0,"placeholder":null,"rot":0.0,"shadow":null,)"
       R"("text":null})",
       "keys 1-16 in byte order, hidden and adjust left out"},
      {tree_of(hidden), R"("frame":{"h":0.0,"w":0.0,"x":0.0,"y":0.0},"hidden":true,"id":0,)", "hidden only when true"},
      {tree_of(gray), R"({"adjust":{"brightness":0.0,"contrast":0.0,"grayscale":true,"saturation":0.0},"alt")",
       "grayscale alone writes adjust"},
      {tree_of(neg_zero), tree_of(plain), "-0 brightness is neutral"},
      {tree_of(nan_bright), R"({"adjust":{"brightness":0.0,"contrast":0.0,"grayscale":false,"saturation":0.0},)",
       "NaN brightness is not neutral; its value takes the substitute"},
      {tree_of(turned), R"("rot":0.10000000149011612,)", "32-bit floats widened exactly"},
      {tree_of(wide), R"("width":9999999827968.0})", "1e13f is not 1e13 in 64 bits"},
      {tree_of(Color::theme(Slot::Accent3, -0.25f, 255)), R"({"Theme":{"alpha":255,"bright":-0.25,"slot":"Accent3"}})",
       "Theme keys sorted"},
      {tree_of(Color::rgb(255, 0, 0)), R"({"Rgb":[255,0,0,255]})", "Rgb as four integers"},
      {tree_of(Fill::none()), R"("None")", "unit variant"},
      {tree_of(Fill::gradient(Gradient{{{0.0f, Color::rgb(0, 0, 0)}, {1.0f, Color::rgb(255, 255, 255)}}, 0, false})),
       R"({"Gradient":{"angle":0.0,"radial":false,"stops":[[0.0,{"Rgb":[0,0,0,255]}],[1.0,{"Rgb":[255,255,255,255]}]]}})",
       "stops as pairs"},
      {tree_of(Fill::gradient(Gradient{{}, 0, true, Rect{0.5f, -0.75f, 0, 0}})),
       R"({"Gradient":{"angle":0.0,"focus":{"h":0.0,"w":0.0,"x":0.5,"y":-0.75},"radial":true,"stops":[]}})",
       "a radial gradient's focus only where the file gives one"},
      {tree_of(Fill::picture("m.png", true)), R"({"Picture":{"media":"m.png","tile":true}})", "struct variant"},
      {tree_of(Fill{FillPicture{"m.png", true, TilePlace{0.5f, 0.5f, 0, 0, "t", "none"}}}),
       R"({"Picture":{"media":"m.png","place":{"align":"t","flip":"none","sx":0.5,"sy":0.5,"tx":0.0,"ty":0.0},"tile":true}})",
       "a tile's place only where the file gives one"},
      {tree_of(body), R"("inset":[7.199999809265137,3.5999999046325684,7.199999809265137,3.5999999046325684],)",
       "default insets widened"},
      {tree_of(body), R"("scale":1.0,"vertical":false,"wrap":true})", "whole floats keep .0"},
      {tree_of(low), R"({"baseline":-25,"bold":null,"caps":null,"color":null,"font":null,"highlight":null,"italic":null,)"
                     R"("link":null,"size":null,"spacing":null,"strike":null,"underline":null})",
       "negative integer signed, unset styles null"},
      {tree_of(Bullet{BulletChar{U'\u2022'}}), "{\"Char\":\"\u2022\"}", "bullet character"},
      {tree_of(Bullet{BulletNumber{"arabicPeriod"}}), R"({"Number":"arabicPeriod"})", "numbered bullet"},
      {tree_of(Path{{Seg{SegMove{0, 0}}, Seg{SegCubic{1, 2, 3, 4, 5, 6}}, Seg{SegClose{}}}, true, true}),
       R"({"fill":true,"segs":[{"Move":[0.0,0.0]},{"Cubic":[1.0,2.0,3.0,4.0,5.0,6.0]},"Close"],"stroke":true})",
       "path segments"},
      {tree_of(Kind{KindGroup{}}), R"({"Group":[]})", "empty group"},
      {tree_of(Kind{KindMedia{"v.mp4", "video/mp4", std::nullopt}}),
       R"({"Media":{"media":"v.mp4","mime":"video/mp4","poster":null}})", "media without poster"},
      {tree_of(gap), R"({"color":null,"name":"s","values":[1.0,null,3.0]})", "a gap is null in its place"},
      {tree_of(table), R"("cols":[0.10000000149011612],)", "32-bit list values widened"},
      {tree_of(Placeholder{PhKind::CenterTitle, 4}), R"({"idx":4,"kind":"CenterTitle"})", "placeholder"},
      {tree_of(std::string("a\n\t\"\\/\x1b\x7f\u00e9\u20ac")), "\"a\\n\\t\\\"\\\\/\\u001b\x7f\u00e9\u20ac\"",
       "escapes as the compact writer's"},
  };
  // The expected text may be a fragment, so find is used rather than equality. A case that passes
  // proves that the fragment occurs, not that nothing else was written around it.
  for (const auto& c : cases) EXPECT_NE(c.text.find(c.expect), std::string::npos) << c.why << "\n" << c.text;
}

// The tree keeps integers apart from floats and unsigned from signed, and that decides how a value
// prints and which readers accept it. A signed field is stored as unsigned when its value is not
// negative: a baseline of 5 is unsigned, while -3 stays a signed integer.
TEST(JsonRecordTree, NumbersKeepTheirKind) {
  const JsonValue id = to_json_value(Shape{.id = 7});
  EXPECT_TRUE(id["id"].is_number_unsigned());
  EXPECT_TRUE(to_json_value(RunStyle{.baseline = 5})["baseline"].is_number_unsigned());
  EXPECT_TRUE(to_json_value(RunStyle{.baseline = -3})["baseline"].is_number_integer());
  EXPECT_EQ(to_json_value(RunStyle{.baseline = -3})["baseline"].get<int64_t>(), -3);
  EXPECT_TRUE(to_json_value(0.5f).is_number_float());
  // Not finite: the compact writer's substitutes, so the tree reads back.
  EXPECT_EQ(to_json_value(std::numeric_limits<float>::infinity()).get<double>(), 1e39);
  EXPECT_EQ(to_json_value(std::nanf("")).get<double>(), 0.0);
  // The type decides what NaN turns into. A float gives 0.0, as in the line above, while a double
  // gives null, which series values use to mark a gap.
  EXPECT_TRUE(to_json_value(std::nan("")).is_null());
}

// Skips the text step at first, so a fault in the tree itself is not hidden or caused by printing
// and parsing. Media are cleared because the tree does not hold them.
TEST(JsonRecordTree, EveryRecordReadsBackFromItsTree) {
  Deck deck = samples::every_record_deck();
  deck.media.clear();
  auto back = from_json_value<Deck>(to_json_value(deck));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, deck);
  // The tree's text reads back to the same tree.
  const std::string text = tree_of(deck);
  EXPECT_EQ(tree_text(tree(text)), text);
}

namespace {

// Byte for byte, except that a number outside strings needs only the same
// value: our floats and python's repr lay out some values differently (1e-04,
// 0.0001). Answers the count of such numbers, or -1 at the first other
// difference.
long compare_json_texts(std::string_view a, std::string_view b) {
  // Covers the characters a JSON number can contain. The "e" that ends true and false matches as
  // well: both sides then yield the token "e", strtod gives 0 for each, the texts are equal and
  // nothing is counted.
  auto is_num = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; };
  long layouts = 0;
  bool in_string = false;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (!in_string && is_num(a[i]) && is_num(b[j])) {
      // Each side is measured separately, since equal values may differ in length: "1e-04" takes
      // five characters and "0.0001" six. Both positions then jump past their own number, which
      // brings the texts back into step.
      size_t ie = i, je = j;
      while (ie < a.size() && is_num(a[ie])) ++ie;
      while (je < b.size() && is_num(b[je])) ++je;
      const std::string ta(a.substr(i, ie - i)), tb(b.substr(j, je - j));
      if (std::strtod(ta.c_str(), nullptr) != std::strtod(tb.c_str(), nullptr)) return -1;
      // Adds 1 when the values agree but the spelling does not.
      layouts += ta != tb;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return -1;
    if (in_string && a[i] == '\\') {
      if (i + 1 >= a.size() || j + 1 >= b.size() || a[i + 1] != b[j + 1]) return -1;
      i += 2;
      j += 2;
      continue;
    }
    if (a[i] == '"') in_string = !in_string;
    ++i;
    ++j;
  }
  // Both texts must end at the same moment; leftover characters on either side count as a
  // difference.
  return i == a.size() && j == b.size() ? layouts : -1;
}

// mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer,
// and the name returned is the one it made. If it fails, the shared temporary directory is used
// instead.
std::string make_temp_dir() {
  std::string dir = ::testing::TempDir() + "/lumivo_json_XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return ::testing::TempDir();
  return dir;
}

}  // namespace

// The compact text serves as the common yardstick. Each shape travels three ways, through its
// compact text, through the tree directly and through the tree's printed text, and after each the
// compact text must come out the same. That works for the tree as well, because widening a float
// to a double and narrowing it again loses nothing.
TEST(JsonRecordTree, RandomShapesRoundTripBothWriters) {
  const std::vector<Shape> shapes = samples::random_shapes(45101, 1000);
  size_t groups = 0;
  std::array<size_t, 7> kinds{};
  for (const Shape& s : shapes) {
    // The variant index, 0 to 6, picks the counter, so an eighth kind needs a larger array.
    ++kinds[s.kind.v.index()];
    groups += group_depth(s) > 1;
    const std::string text = to_json_text(s);
    // Compact text: read back, written again, the same text (NaN gaps make ==
    // unusable, the text holds every field exactly).
    auto from_text = from_json_value<Shape>(tree(text));
    ASSERT_TRUE(from_text) << from_text.error() << "\n" << text;
    ASSERT_EQ(to_json_text(*from_text), text);
    // Tree: read back directly and through its own text.
    auto from_tree = from_json_value<Shape>(to_json_value(s));
    ASSERT_TRUE(from_tree) << from_tree.error();
    ASSERT_EQ(to_json_text(*from_tree), text);
    auto from_tree_text = from_json_value<Shape>(tree(tree_of(s)));
    ASSERT_TRUE(from_tree_text) << from_tree_text.error();
    ASSERT_EQ(to_json_text(*from_tree_text), text);
  }
  // Guards the test data: if the generator stopped producing a kind, the round trips above would
  // still pass without covering it. An even spread of 1000 shapes over 7 kinds would give about
  // 143 of each.
  for (size_t k : kinds) EXPECT_GT(k, 20u);
  EXPECT_GT(groups, 10u) << "nested groups";
}

// python3's json module reads our tree text and prints it sorted and compact:
// the same bytes where the float layouts agree.
TEST(JsonRecordTree, PythonPrintsTreeTextTheSame) {
  const std::vector<Shape> shapes = samples::random_shapes(45104, 1000);
  const std::string dir = make_temp_dir();
  const std::string ours = dir + "/tree.txt", theirs = dir + "/python.txt";
  std::vector<std::string> lines;
  {
    // The inner block closes the file before python starts; without it, lines still in the
    // stream's buffer would be missing from what python reads.
    std::ofstream out(ours, std::ios::binary);
    for (const Shape& s : shapes) {
      lines.push_back(tree_of(s));
      // One tree per line is enough to separate them, because a newline inside a string is written
      // as an escape.
      out << lines.back() << '\n';
    }
  }
  // The options make python print in our layout: sorted keys, no spaces after separators, and
  // characters beyond ASCII left as UTF-8 instead of being escaped. Line n of its output answers
  // line n of the input.
  const std::string cmd =
      "/usr/bin/python3 -c 'import json,sys\n"
      "with open(sys.argv[1],encoding=\"utf-8\") as f, open(sys.argv[2],\"w\",encoding=\"utf-8\") as o:\n"
      " for l in f: o.write(json.dumps(json.loads(l),sort_keys=True,separators=(\",\",\":\"),ensure_ascii=False)+\"\\n\")' " +
      ours + " " + theirs;
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "python3 is not available";
  std::ifstream in(theirs, std::ios::binary);
  std::string line;
  size_t n = 0;
  long layouts = 0;
  while (std::getline(in, line)) {
    // Stops the test before lines is indexed past its end, should python return more lines than it
    // was given.
    ASSERT_LT(n, lines.size());
    const long d = compare_json_texts(lines[n], line);
    ASSERT_GE(d, 0) << "ours:   " << lines[n] << "\npython: " << line;
    layouts += d;
    ++n;
  }
  // Catches the opposite case, in which python returned fewer lines and the loop simply ended
  // early.
  EXPECT_EQ(n, lines.size());
  // The files go first, since a directory can be removed only when it is empty.
  std::remove(ours.c_str());
  std::remove(theirs.c_str());
  std::remove(dir.c_str());
  // Differing float layouts are not a failure, so their number is just recorded in the test
  // report, where a sudden rise can be seen.
  RecordProperty("float_layouts_differing", std::to_string(layouts));
}
