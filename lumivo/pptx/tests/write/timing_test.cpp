// Animation timing: click groups and steps, ids, presets, behaviours and
// the build list.

#include <gtest/gtest.h>

#include <regex>

#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/timing.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;
using pptx_write_test::WriterBox;

// The defaults describe a half-second entrance from the left on click, so a case names just what
// differs. Durations and delays are given in seconds, while the expected XML counts milliseconds:
// 0.5 here appears as dur="500" there.
lm::Anim anim(uint64_t shape, lm::Effect e, lm::Start start = lm::Start::OnClick, float dur = 0.5f, float delay = 0,
              lm::AnimClass cls = lm::AnimClass::Entrance, lm::Dir dir = lm::Dir::Left) {
  lm::Anim a;
  a.shape = shape;
  a.effect = e;
  a.start = start;
  a.duration = dur;
  a.delay = delay;
  a.cls = cls;
  a.dir = dir;
  return a;
}

// The result depends on what the test has put into box.writer beforehand: anim_targets decides
// which animations are written, and text_shapes which of them reach the build list. Fill both
// before calling.
std::string timing(WriterBox& box, const std::vector<lm::Anim>& anims) {
  std::string out;
  write_pptx_timing(box.writer, out, anims);
  return out;
}

// Every value of `attr` in order.
std::vector<std::string> values(const std::string& xml, const std::string& attr) {
  std::vector<std::string> out;
  // The leading space makes the pattern match whole attribute names. Without it, asking for id
  // would also collect the value of spid="2".
  std::regex re(" " + attr + "=\"([^\"]*)\"");
  // The iterator refers to both xml and re without owning them, so the pattern must be a named
  // variable that outlives the loop. Group 1 is the text between the quotes.
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// Compares the complete output, so a change in attribute order or nesting shows up here first. The
// ids follow the order in which the nodes open: 1 root, 2 main sequence, 3 click group, 4 step, 5
// effect, 6 the set that makes the shape visible, 7 the fade itself.
TEST(PptxWriteTiming, OneFadeOnClick) {
  WriterBox box;
  // The key is the shape's id in the deck and the value its id in the written slide, which is why
  // the XML says spid="2" and never mentions 7.
  box.writer.anim_targets[7] = 2;
  box.writer.text_shapes.insert(2);
  EXPECT_EQ(timing(box, {anim(7, lm::Effect::Fade)}),
            "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\">"
            "<p:childTnLst><p:seq concurrent=\"1\" nextAc=\"seek\"><p:cTn id=\"2\" dur=\"indefinite\" "
            "nodeType=\"mainSeq\"><p:childTnLst><p:par><p:cTn id=\"3\" fill=\"hold\"><p:stCondLst><p:cond "
            "delay=\"indefinite\"/></p:stCondLst><p:childTnLst><p:par><p:cTn id=\"4\" fill=\"hold\"><p:stCondLst>"
            "<p:cond delay=\"0\"/></p:stCondLst><p:childTnLst><p:par><p:cTn id=\"5\" presetID=\"10\" "
            "presetClass=\"entr\" presetSubtype=\"0\" fill=\"hold\" grpId=\"0\" nodeType=\"clickEffect\">"
            "<p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst><p:set><p:cBhvr><p:cTn id=\"6\" "
            "dur=\"1\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt "
            "spid=\"2\"/></p:tgtEl><p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst>"
            "</p:cBhvr><p:to><p:strVal val=\"visible\"/></p:to></p:set><p:animEffect transition=\"in\" "
            "filter=\"fade\"><p:cBhvr><p:cTn id=\"7\" dur=\"500\"/><p:tgtEl><p:spTgt spid=\"2\"/></p:tgtEl>"
            "</p:cBhvr></p:animEffect></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par></p:childTnLst>"
            "</p:cTn></p:par></p:childTnLst></p:cTn><p:prevCondLst><p:cond evt=\"onPrev\" delay=\"0\"><p:tgtEl>"
            "<p:sldTgt/></p:tgtEl></p:cond></p:prevCondLst><p:nextCondLst><p:cond evt=\"onNext\" delay=\"0\">"
            "<p:tgtEl><p:sldTgt/></p:tgtEl></p:cond></p:nextCondLst></p:seq></p:childTnLst></p:cTn></p:par>"
            "</p:tnLst><p:bldLst><p:bldP spid=\"2\" grpId=\"0\" animBg=\"1\"/></p:bldLst></p:timing>");
}

TEST(PptxWriteTiming, AnimationsOfShapesNotWrittenLeaveNoTiming) {
  WriterBox box;
  // With no entry in anim_targets the whole timing element is left out, so the result is an empty
  // string and not an empty p:timing.
  EXPECT_EQ(timing(box, {anim(7, lm::Effect::Fade)}), "");
  box.writer.anim_targets[7] = 2;
  EXPECT_EQ(timing(box, {anim(7, lm::Effect::Fade)}).find("<p:bldLst>"), std::string::npos)
      << "no build list without text";
}

TEST(PptxWriteTiming, StartsMakeGroupsAndSteps) {
  WriterBox box;
  box.writer.anim_targets = {{1, 2}, {2, 3}, {3, 4}};
  // The second animation waits for the first to end and the third runs alongside the second, so
  // all three share a single click group made of two steps.
  std::string xml = timing(box, {anim(1, lm::Effect::Appear, lm::Start::OnClick, 1),
                                 anim(2, lm::Effect::Fade, lm::Start::AfterPrevious, 0.5f, 0.2f),
                                 anim(3, lm::Effect::Fade, lm::Start::WithPrevious)});
  EXPECT_EQ(values(xml, "nodeType"), (std::vector<std::string>{"tmRoot", "mainSeq", "clickEffect", "afterEffect",
                                                                "withEffect"}));
  // Click group 3; step 4 holds A (5, its set 6); step 7 starts after A's 1000 ms.
  EXPECT_NE(xml.find("<p:par><p:cTn id=\"7\" fill=\"hold\"><p:stCondLst><p:cond delay=\"1000\"/>"), std::string::npos)
      << xml;
  // Ids are handed out in document order across all nesting levels, so the n-th id in the text
  // must be n. A node that took a number without being written would break the sequence from there
  // on.
  auto ids = values(xml, "id");
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], std::to_string(i + 1)) << "ids without gaps";

  // A first animation that starts with the previous one has nothing before it to follow. Its group
  // therefore gets a second condition that fires when node 2, the main sequence, begins, and it
  // needs no click.
  WriterBox with;
  with.writer.anim_targets = {{1, 2}};
  std::string first = timing(with, {anim(1, lm::Effect::Fade, lm::Start::WithPrevious)});
  EXPECT_NE(first.find("<p:cond delay=\"indefinite\"/><p:cond evt=\"onBegin\" delay=\"0\"><p:tn val=\"2\"/></p:cond>"),
            std::string::npos);
  // Index 2 is the first effect, since tmRoot and mainSeq take indexes 0 and 1.
  EXPECT_EQ(values(first, "nodeType")[2], "withEffect");
}

TEST(PptxWriteTiming, PresetsAndBehaviours) {
  struct Case {
    const char* why;
    lm::Anim a;
    // Fragments that must all occur in the output. They are searched for independently, so their
    // order in the XML is not checked.
    std::vector<std::string> want;
  };
  using lm::AnimClass;
  using lm::Effect;
  // Some expected numbers are derived. A duration of 0 becomes 1 ms. An exit hides its shape in
  // the last millisecond, so 1 s gives a delay of 1000 - 1 = 999. A pulse of 0.5 s runs there and
  // back, which leaves 250 ms each way. A duration of 1e9 s is cut to 86400000 ms, one day, and a
  // delay of -3 is raised to 0. For wipes the direction names the side the shape comes from, so
  // Down goes with the filter wipe(up).
  const Case cases[] = {
      {"zero duration", anim(1, Effect::Fade, lm::Start::OnClick, 0),
       {"presetID=\"10\"", "<p:cTn id=\"7\" dur=\"1\"/>"}},
      {"exit fly to the right",
       anim(1, Effect::Fly, lm::Start::OnClick, 1, 0, AnimClass::Exit, lm::Dir::Right),
       {"presetID=\"2\" presetClass=\"exit\" presetSubtype=\"2\"",
        "<p:strVal val=\"#ppt_x\"/></p:val></p:tav><p:tav tm=\"100000\"><p:val><p:strVal val=\"1+#ppt_w/2\"/>",
        "<p:cTn id=\"8\" dur=\"1\" fill=\"hold\"><p:stCondLst><p:cond delay=\"999\"/></p:stCondLst></p:cTn>",
        "<p:strVal val=\"hidden\"/>"}},
      {"exit appear hides at once", anim(1, Effect::Appear, lm::Start::OnClick, 2, 0, AnimClass::Exit),
       {"presetID=\"1\" presetClass=\"exit\"", "<p:cTn id=\"6\" dur=\"1\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/>"}},
      {"float up", anim(1, Effect::Float, lm::Start::OnClick, 1, 0, AnimClass::Entrance, lm::Dir::Up),
       {"presetID=\"47\"", "filter=\"fade\"", "<p:strVal val=\"#ppt_y-.1\"/>"}},
      {"wipe from below", anim(1, Effect::Wipe, lm::Start::OnClick, 1, 0, AnimClass::Entrance, lm::Dir::Down),
       {"presetID=\"22\" presetClass=\"entr\" presetSubtype=\"4\"", "filter=\"wipe(up)\""}},
      {"zoom", anim(1, Effect::Zoom), {"presetID=\"53\" presetClass=\"entr\" presetSubtype=\"16\"", "ppt_w", "ppt_h"}},
      {"split", anim(1, Effect::Split), {"presetID=\"16\" presetClass=\"entr\" presetSubtype=\"21\"", "barn(inVertical)"}},
      {"grow turns", anim(1, Effect::Grow), {"presetID=\"31\"", "<p:strVal val=\"-90\"/>"}},
      {"spin", anim(1, Effect::Spin), {"presetID=\"49\"", "<p:strVal val=\"-720\"/>"}},
      {"bounce", anim(1, Effect::Bounce), {"presetID=\"26\"", "#ppt_y-.25"}},
      {"emphasis fade", anim(1, Effect::Fade, lm::Start::OnClick, 1, 0, AnimClass::Emphasis),
       {"presetID=\"9\" presetClass=\"emph\"", "<p:cTn id=\"6\" dur=\"1000\" fill=\"hold\">",
        "<p:attrName>style.opacity</p:attrName>", "<p:strVal val=\"0.5\"/>"}},
      {"emphasis spin", anim(1, Effect::Spin, lm::Start::OnClick, 1, 0, AnimClass::Emphasis),
       {"presetID=\"8\"", "<p:animRot by=\"21600000\"><p:cBhvr><p:cTn id=\"6\" dur=\"1000\" fill=\"hold\"/>"}},
      {"emphasis grow", anim(1, Effect::Grow, lm::Start::OnClick, 1, 0, AnimClass::Emphasis),
       {"presetID=\"6\"", "<p:by x=\"150000\" y=\"150000\"/>"}},
      {"a very short teeter", anim(1, Effect::Teeter, lm::Start::OnClick, 0.002f, 0, AnimClass::Emphasis),
       {"presetID=\"32\"", "<p:animRot by=\"240000\"><p:cBhvr><p:cTn id=\"6\" dur=\"1\" autoRev=\"1\" "
                           "repeatCount=\"2000\" fill=\"hold\"/>"}},
      {"other emphasis pulses", anim(1, Effect::Wipe, lm::Start::OnClick, 0.5f, 0, AnimClass::Emphasis),
       {"presetID=\"26\"", "<p:cTn id=\"6\" dur=\"250\" autoRev=\"1\" fill=\"hold\"/>", "<p:by x=\"105000\" y=\"105000\"/>"}},
      {"times are clamped", anim(1, Effect::Fade, lm::Start::OnClick, 1e9f, -3),
       {"<p:cond delay=\"0\"/></p:stCondLst><p:childTnLst><p:set>", "dur=\"86400000\"/>"}},
  };
  for (const auto& c : cases) {
    // Each case gets its own writer, so nothing registered for one case can influence the next.
    WriterBox box;
    box.writer.anim_targets[1] = 2;
    std::string xml = timing(box, {c.a});
    for (const auto& w : c.want) EXPECT_NE(xml.find(w), std::string::npos) << c.why << ": " << w << "\n" << xml;
  }
}

// Deck shapes 10 and 11 both map to written shape 2, as members of one group do. The build list
// must name 2 once although it is animated twice, and must put it before 5 although the animation
// of 5 plays first.
TEST(PptxWriteTiming, GroupedShapesAnimateTheirGroupAndBuildOnce) {
  WriterBox box;
  box.writer.anim_targets = {{10, 2}, {11, 2}, {12, 5}};
  box.writer.text_shapes = {2, 5};
  std::string xml = timing(box, {anim(12, lm::Effect::Fade), anim(11, lm::Effect::Fade), anim(10, lm::Effect::Zoom)});
  EXPECT_NE(xml.find("<p:bldLst><p:bldP spid=\"2\" grpId=\"0\" animBg=\"1\"/><p:bldP spid=\"5\" grpId=\"0\" "
                     "animBg=\"1\"/></p:bldLst>"),
            std::string::npos);
}

}  // namespace
