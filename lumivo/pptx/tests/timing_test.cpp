/*
 * Checks what the reader makes of slide transitions and animation timings, using small XML
 * fragments as input. Two helpers wrap a fragment in the elements a slide would have around it,
 * parse it and return the model value together with the loss counters. A test can therefore check
 * both what was kept and what was given up. Two more helpers build the timing nodes as text: one
 * writes a single effect, the other puts effects into a main sequence. Counters start fresh with
 * each helper call, so the expected counts belong to one fragment alone.
 */
#include "lumivo/pptx/read/timing.hpp"

#include <gtest/gtest.h>

namespace lumivo_pptx {
namespace {

using lumivo_model::Dir;
using lumivo_model::TransitionKind;

struct Read {
  lumivo_model::Transition t;
  LostCounts lost;
};
// The fragment may be empty: the slide then has no transition element, and the reader is expected
// to return a default Transition.
Read transition(std::string_view inner) {
  auto tree = parse_xml_tree("<sld>" + std::string(inner) + "</sld>");
  EXPECT_TRUE(tree);
  Read r;
  r.t = read_slide_transition(tree->root(), r.lost);
  return r;
}

TEST(SlideTransition, KindsDirectionsAndDurations) {
  struct Case {
    std::string_view xml;
    TransitionKind kind;
    Dir dir;
    float duration;
  };
  // The speed names stand for 1.0, 0.75 and 0.5 seconds, with 0.5 also used when no speed is
  // given. A `p14:dur` is in milliseconds and is capped at a minute, so 90000 gives 60 and not 90.
  // Diagonals such as "rd" shrink to their horizontal part, and a direction that does not fit the
  // kind ("vert" on a pull, "out" on a zoom) falls back to Left. A kind the model lacks, such as
  // vortex, is read as Fade.
  const Case cases[] = {
      {R"(<transition spd="slow"><wipe dir="u"/></transition>)", TransitionKind::Wipe, Dir::Up, 1.0f},
      {R"(<transition spd="med"><split orient="horz"/></transition>)", TransitionKind::Split, Dir::Up, 0.75f},
      {R"(<transition><split orient="vert"/></transition>)", TransitionKind::Split, Dir::Left, 0.5f},
      {R"(<transition><blinds dir="vert"/></transition>)", TransitionKind::Blinds, Dir::Up, 0.5f},
      {R"(<transition><blinds/></transition>)", TransitionKind::Blinds, Dir::Left, 0.5f},
      {R"(<transition><push dir="rd"/></transition>)", TransitionKind::Push, Dir::Right, 0.5f},
      {R"(<transition><cover dir="d"/></transition>)", TransitionKind::Cover, Dir::Down, 0.5f},
      {R"(<transition><zoom dir="out"/></transition>)", TransitionKind::Zoom, Dir::Left, 0.5f},
      {R"(<transition><pull dir="vert"/></transition>)", TransitionKind::Reveal, Dir::Left, 0.5f},
      {R"(<transition xmlns:p14="urn:p14" p14:dur="90000"><p14:vortex/></transition>)", TransitionKind::Fade, Dir::Left, 60.0f},
      {R"(<transition spd="slow"/>)", TransitionKind::None, Dir::Left, 1.0f},
  };
  for (const auto& c : cases) {
    auto r = transition(c.xml);
    EXPECT_EQ(r.t.kind, c.kind) << c.xml;
    EXPECT_EQ(r.t.dir, c.dir) << c.xml;
    EXPECT_FLOAT_EQ(r.t.duration, c.duration) << c.xml;
  }
  // `advTm` is in milliseconds, so 5000 becomes 5 seconds, and `advClick="0"` switches off the
  // advance by click.
  auto r = transition(R"(<transition advClick="0" advTm="5000"><fade/></transition>)");
  EXPECT_FALSE(r.t.on_click);
  EXPECT_EQ(r.t.after, 5.0f);
  EXPECT_TRUE(transition("").t == lumivo_model::Transition{});
}

TEST(SlideTransition, AlternateContentBranches) {
  // Both branches would end up as a fade, so the duration tells them apart: 2 seconds can come
  // from nowhere but the Choice, as the Fallback states no time and would give 0.5. The prism
  // itself counts as one loss.
  auto r = transition(
      R"(<mc:AlternateContent xmlns:mc="urn:mc"><mc:Choice Requires="p14"><transition xmlns:p14="urn:p14" p14:dur="2000"><p14:prism/></transition></mc:Choice>)"
      R"(<mc:Fallback><transition><fade/></transition></mc:Fallback></mc:AlternateContent>)");
  EXPECT_EQ(r.t.kind, TransitionKind::Fade);
  EXPECT_FLOAT_EQ(r.t.duration, 2.0f);
  EXPECT_EQ(r.lost.get(LostFeature::Transition), 1u);
  // The sound is what gets counted here. The same fade without it, read next, must leave the
  // counter at zero.
  r = transition(R"(<transition><fade/><sndAc><stSnd/></sndAc></transition>)");
  EXPECT_EQ(r.lost.get(LostFeature::Transition), 1u);
  r = transition(R"(<transition><fade/></transition>)");
  EXPECT_EQ(r.lost.get(LostFeature::Transition), 0u);
}

struct Timing {
  std::vector<lumivo_model::Anim> anims;
  LostCounts lost;
};
// Shapes "4" -> 40 and "5" -> 50 are on the slide; "6" -> 60 was dropped.
Timing timing(std::string_view inner) {
  auto tree = parse_xml_tree("<sld><timing><tnLst><par><cTn id=\"1\" nodeType=\"tmRoot\"><childTnLst>" +
                             std::string(inner) + "</childTnLst></cTn></par></tnLst></timing></sld>");
  EXPECT_TRUE(tree);
  // The map turns file ids into model ids, while the set passed along below says which of these
  // shapes are really on the slide. A target has to pass both.
  ShapeIdMap ids{{"4", 40}, {"5", 50}, {"6", 60}};
  Timing t;
  t.anims = read_slide_timing(tree->root(), ids, {40, 50}, t.lost);
  return t;
}

// Builds one effect with a delay of 250 ms and, at its end, a `set` lasting 1 ms. `inner` adds
// further behaviours before that set, and `tgt_inner` narrows the target, for example to a
// paragraph range.
std::string effect(std::string_view cls, int preset, std::string_view sub, std::string_view spid,
                   std::string_view node = "clickEffect", std::string_view tgt_inner = "", std::string_view inner = "") {
  return "<par><cTn presetID=\"" + std::to_string(preset) + "\" presetClass=\"" + std::string(cls) + "\" " +
         std::string(sub) + " nodeType=\"" + std::string(node) + "\"><stCondLst><cond delay=\"250\"/></stCondLst><childTnLst>" +
         std::string(inner) + "<set><cBhvr><cTn dur=\"1\"/><tgtEl><spTgt spid=\"" + std::string(spid) + "\">" +
         std::string(tgt_inner) + "</spTgt></tgtEl></cBhvr></set></childTnLst></cTn></par>";
}
std::string main_seq(std::string_view inner) {
  return "<par><cTn nodeType=\"mainSeq\"><childTnLst>" + std::string(inner) + "</childTnLst></cTn></par>";
}

TEST(SlideTiming, TheMainSequenceBecomesAnimations) {
  // Eight effects go in and five come out in their old order. The indexes below therefore skip the
  // path effect: `anims[3]` is the emphasis and `anims[4]` the exit.
  auto t = timing(main_seq(effect("entr", 2, R"(presetSubtype="8")", "4") + effect("entr", 2, R"(presetSubtype="4")", "5", "withEffect") +
                           effect("entr", 2, "", "4", "afterEffect") + effect("emph", 32, "", "4") +
                           effect("exit", 42, "", "5") + effect("path", 0, "", "4") + effect("entr", 10, "", "6") +
                           effect("entr", 10, "", "77")));
  ASSERT_EQ(t.anims.size(), 5u);
  EXPECT_EQ(t.anims[0].effect, lumivo_model::Effect::Fly);
  EXPECT_EQ(t.anims[0].dir, Dir::Left);
  EXPECT_FLOAT_EQ(t.anims[0].delay, 0.25f);
  EXPECT_FLOAT_EQ(t.anims[0].duration, 0.001f);  // only the set qualifies
  EXPECT_EQ(t.anims[1].dir, Dir::Down);
  EXPECT_EQ(t.anims[1].start, lumivo_model::Start::WithPrevious);
  // This effect carries no subtype, so Down is the direction a fly-in gets by default.
  EXPECT_EQ(t.anims[2].dir, Dir::Down);
  EXPECT_EQ(t.anims[2].start, lumivo_model::Start::AfterPrevious);
  EXPECT_EQ(t.anims[3].effect, lumivo_model::Effect::Teeter);
  EXPECT_EQ(t.anims[4].effect, lumivo_model::Effect::Float);
  EXPECT_EQ(t.anims[4].cls, lumivo_model::AnimClass::Exit);
  // The motion path, the dropped shape and the unknown target.
  EXPECT_EQ(t.lost.get(LostFeature::Animation), 3u);
}

TEST(SlideTiming, DurationsParagraphStepsAndOtherSequences) {
  std::string anim = R"(<anim><cBhvr><cTn dur="500" autoRev="1" repeatCount="3000"/></cBhvr></anim>)";
  auto t = timing(main_seq(effect("entr", 10, "", "4", "clickEffect", "", anim)));
  ASSERT_EQ(t.anims.size(), 1u);
  // 500 ms, doubled by the automatic reverse and run three times (`repeatCount` is in
  // thousandths): 0.5 * 2 * 3 = 3 seconds. The 1 ms set beside it does not shorten that.
  EXPECT_FLOAT_EQ(t.anims[0].duration, 3.0f);
  std::string para = effect("entr", 10, "", "5", "clickEffect", R"(<txEl><pRg st="0" end="0"/></txEl>)");
  // Three steps on paragraphs of one shape collapse into a single animation of the whole shape.
  // The counter still shows three and not two, so the step that survives counts as a loss as well.
  t = timing(main_seq(para + para + para));
  EXPECT_EQ(t.anims.size(), 1u);
  EXPECT_EQ(t.lost.get(LostFeature::Animation), 3u);
  // Effects outside the main sequence are counted one by one, whatever their preset, and the media
  // node goes to a counter of its own.
  t = timing(R"(<par><cTn nodeType="interactiveSeq"><childTnLst>)" + effect("entr", 10, "", "4") + effect("entr", 1, "", "5") +
             "</childTnLst></cTn></par><video/>");
  EXPECT_TRUE(t.anims.empty());
  EXPECT_EQ(t.lost.get(LostFeature::Animation), 2u);
  EXPECT_EQ(t.lost.get(LostFeature::Media), 1u);
}

}  // namespace
}  // namespace lumivo_pptx
