/*
 * Turns the animation list into timing XML in three passes: animations with a written shape become
 * Planned records with millisecond times, these are sorted into click groups and steps, and the
 * result is streamed as nested time nodes. TimingWriter hands out the node ids from one counter,
 * so ids follow the order of writing and a node written elsewhere would need an id from it too.
 * Both the free function and the writer append to the same string, and opening and closing tags
 * often sit in different functions, so a change to one side must be matched on the other.
 */
#include "lumivo/pptx/write/timing.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/shape.hpp"

namespace lumivo_pptx {

using lumivo_model::AnimClass;
using lumivo_model::Dir;
using lumivo_model::Effect;
using lumivo_model::Start;

namespace {

struct Planned {
  // Points into the caller's list, which must stay unchanged while the plan is in use.
  const lumivo_model::Anim* anim;
  uint32_t spid;
  // dur_ms may be 0 and drives the schedule, so an instant animation does not push back the next
  // step; d goes into the behaviours. A duration of 0 s gives dur_ms 0 and d 1.
  int64_t delay_ms, dur_ms, d;  // d: the duration written, at least 1
};

// Seconds to whole milliseconds, limited to one day: -2 gives 0, 0.5 gives 500, 100000 gives
// 86400000. NaN is caught first because std::clamp would pass it through to the integer
// conversion.
int64_t ms(float seconds) {
  if (std::isnan(seconds)) return 0;
  return round_i64(static_cast<double>(std::clamp(seconds, 0.0f, 86400.0f)) * 1000);
}

int dir_subtype(Dir d) {
  switch (d) {
    case Dir::Left: return 8;
    case Dir::Right: return 2;
    case Dir::Up: return 1;
    case Dir::Down: return 4;
  }
  return 8;
}

// The pair is presetID and presetSubtype. Emphasis has its own table because the same effect has
// another id there: Fade is 9 as emphasis and 10 otherwise. Entrance and exit share the second
// table and differ by the presetClass that effect() writes. Fly from the left gives {2, 8}.
std::pair<int, int> preset_of(const lumivo_model::Anim& a) {
  if (a.cls == AnimClass::Emphasis) {
    switch (a.effect) {
      case Effect::Fade: return {9, 0};
      case Effect::Grow: return {6, 0};
      case Effect::Spin: return {8, 0};
      case Effect::Teeter: return {32, 0};
      // Catches Pulse and the effects without an emphasis form; behaviours() has the matching
      // default, a short pulse in size.
      default: return {26, 0};
    }
  }
  switch (a.effect) {
    case Effect::Appear: return {1, 0};
    case Effect::Fade: return {10, 0};
    case Effect::Fly: return {2, dir_subtype(a.dir)};
    // Left and Right count as 42 like Down, in line with behaviours(), which moves along y only
    // and tests just for Up.
    case Effect::Float: return {a.dir == Dir::Up ? 47 : 42, 0};
    case Effect::Wipe: return {22, dir_subtype(a.dir)};
    case Effect::Zoom: return {53, 16};
    case Effect::Grow: return {31, 0};
    case Effect::Spin: return {49, 0};
    // Written with Fade's id because behaviours() gives Pulse, and likewise Teeter, a plain fade
    // outside emphasis.
    case Effect::Pulse: return {10, 0};
    case Effect::Bounce: return {26, 0};
    case Effect::Split: return {16, 21};
    case Effect::Teeter: return {10, 0};
  }
  return {1, 0};
}

class TimingWriter {
 public:
  explicit TimingWriter(std::string& out) : out_(out) {}

  // Leaves the element open: the argument must start with a space and end with the closing bracket
  // of the tag, and the caller writes the end tag.
  void cTn_open(std::string_view extra_before_fill) {
    out_ += "<p:cTn";
    append_attr(out_, "id", next_++);
    out_ += extra_before_fill;
  }

  void effect(const Planned& p, std::string_view node_type) {
    const auto& a = *p.anim;
    auto [preset, subtype] = preset_of(a);
    out_ += "<p:par><p:cTn";
    append_attr(out_, "id", next_++);
    append_attr(out_, "presetID", preset);
    out_ += " presetClass=\"";
    out_ += a.cls == AnimClass::Entrance ? "entr" : a.cls == AnimClass::Emphasis ? "emph" : "exit";
    out_ += '"';
    append_attr(out_, "presetSubtype", subtype);
    out_ += " fill=\"hold\" grpId=\"0\" nodeType=\"";
    out_ += node_type;
    out_ += "\"><p:stCondLst><p:cond";
    append_attr(out_, "delay", p.delay_ms);
    out_ += "/></p:stCondLst><p:childTnLst>";
    // Must be filled before behaviours() runs, since every behaviour copies this target into its
    // own element.
    target_.clear();
    target_ += "<p:tgtEl><p:spTgt";
    append_attr(target_, "spid", p.spid);
    target_ += "/></p:tgtEl>";
    behaviours(p);
    out_ += "</p:childTnLst></p:cTn></p:par>";
  }

 private:
  // Gives the attribute a fixed value from `delay` on; fill="hold" keeps it after the short
  // duration is over.
  void set(int64_t dur, int64_t delay, std::string_view attribute, std::string_view value) {
    out_ += "<p:set><p:cBhvr><p:cTn";
    append_attr(out_, "id", next_++);
    append_attr(out_, "dur", dur);
    out_ += " fill=\"hold\"><p:stCondLst><p:cond";
    append_attr(out_, "delay", delay);
    out_ += "/></p:stCondLst></p:cTn>";
    out_ += target_;
    out_ += "<p:attrNameLst><p:attrName>";
    out_ += attribute;
    out_ += "</p:attrName></p:attrNameLst></p:cBhvr><p:to><p:strVal val=\"";
    out_ += value;
    out_ += "\"/></p:to></p:set>";
  }

  // A linear move between two values, at time 0 and at 100000, which is 100 %. The values may be
  // formulas over the shape's own place and size, such as "#ppt_x".
  void motion(int64_t d, std::string_view attribute, std::string_view from, std::string_view to) {
    out_ += "<p:anim calcmode=\"lin\" valueType=\"num\"><p:cBhvr additive=\"base\"><p:cTn";
    append_attr(out_, "id", next_++);
    append_attr(out_, "dur", d);
    out_ += " fill=\"hold\"/>";
    out_ += target_;
    out_ += "<p:attrNameLst><p:attrName>";
    out_ += attribute;
    out_ += "</p:attrName></p:attrNameLst></p:cBhvr><p:tavLst><p:tav tm=\"0\"><p:val><p:strVal val=\"";
    out_ += from;
    out_ += "\"/></p:val></p:tav><p:tav tm=\"100000\"><p:val><p:strVal val=\"";
    out_ += to;
    out_ += "\"/></p:val></p:tav></p:tavLst></p:anim>";
  }

  void filter(int64_t d, bool entrance, std::string_view filter) {
    out_ += "<p:animEffect transition=\"";
    out_ += entrance ? "in" : "out";
    out_ += "\" filter=\"";
    out_ += filter;
    out_ += "\"><p:cBhvr><p:cTn";
    append_attr(out_, "id", next_++);
    append_attr(out_, "dur", d);
    out_ += "/>";
    out_ += target_;
    out_ += "</p:cBhvr></p:animEffect>";
  }

  // Emphasis leaves early because the shape is visible before and after. An entrance first makes
  // the shape visible, an exit hides it last, and the effect itself runs in between.
  void behaviours(const Planned& p) {
    const auto& a = *p.anim;
    const int64_t d = p.d;
    if (a.cls == AnimClass::Emphasis) {
      switch (a.effect) {
        case Effect::Fade: set(d, 0, "style.opacity", "0.5"); break;
        // Angles are in 60000ths of a degree, so 21600000 is one full turn.
        case Effect::Spin: rotation(d, "21600000", ""); break;
        case Effect::Grow: scale(d, "", "150000"); break;
        // A swing of 4 degrees that runs back by itself and is played twice. With d = 1000 each
        // way takes 250 ms, so two swings there and back fill the 1000 ms. The lower bound of 1
        // keeps a very short d from giving 0.
        case Effect::Teeter: rotation(std::max<int64_t>(d / 4, 1), "240000", " autoRev=\"1\" repeatCount=\"2000\""); break;
        // Half the time to grow to 105 %, half to shrink back through autoRev.
        default: scale(std::max<int64_t>(d / 2, 1), " autoRev=\"1\"", "105000"); break;
      }
      return;
    }
    const bool in = a.cls == AnimClass::Entrance;
    if (in) set(1, 0, "style.visibility", "visible");
    // Motions run from -> to on the way in and back on the way out.
    auto move = [&](std::string_view attr, std::string_view from, std::string_view to) {
      if (in) motion(d, attr, from, to);
      else motion(d, attr, to, from);
    };
    // Positions are those of the shape's centre as a fraction of the slide, so "0-#ppt_w/2" stands
    // just outside the left edge and "1+#ppt_w/2" just outside the right. An axis the direction
    // does not concern keeps its own place, and its motion goes nowhere.
    std::string_view x = a.dir == Dir::Left ? "0-#ppt_w/2" : a.dir == Dir::Right ? "1+#ppt_w/2" : "#ppt_x";
    std::string_view y = a.dir == Dir::Up ? "0-#ppt_h/2" : a.dir == Dir::Down ? "1+#ppt_h/2" : "#ppt_y";
    switch (a.effect) {
      case Effect::Appear: break;
      case Effect::Fade:
      case Effect::Pulse:
      case Effect::Teeter: filter(d, in, "fade"); break;
      case Effect::Fly:
        move("ppt_x", x, "#ppt_x");
        move("ppt_y", y, "#ppt_y");
        break;
      case Effect::Float:
        filter(d, in, "fade");
        move("ppt_y", a.dir == Dir::Up ? "#ppt_y-.1" : "#ppt_y+.1", "#ppt_y");
        break;
      case Effect::Wipe:
        filter(d, in,
               a.dir == Dir::Left    ? "wipe(right)"
               : a.dir == Dir::Right ? "wipe(left)"
               : a.dir == Dir::Up    ? "wipe(down)"
                                     : "wipe(up)");
        break;
      case Effect::Zoom:
        move("ppt_w", "0", "#ppt_w");
        move("ppt_h", "0", "#ppt_h");
        filter(d, in, "fade");
        break;
      case Effect::Grow:
        move("ppt_w", "0", "#ppt_w");
        move("ppt_h", "0", "#ppt_h");
        move("style.rotation", "-90", "0");
        filter(d, in, "fade");
        break;
      case Effect::Spin:
        move("style.rotation", "-720", "0");
        filter(d, in, "fade");
        break;
      case Effect::Bounce:
        move("ppt_y", "#ppt_y-.25", "#ppt_y");
        filter(d, in, "fade");
        break;
      case Effect::Split: filter(d, in, "barn(inVertical)"); break;
    }
    // The hiding takes the last millisecond of the effect: with d = 500 it starts at 499. Hiding
    // sooner would cut the effect off. d is at least 1, so the delay is never negative; Appear has
    // nothing to play and hides at once.
    if (!in) set(1, a.effect == Effect::Appear ? 0 : d - 1, "style.visibility", "hidden");
  }

  // `extra` holds further attributes and needs its own leading space.
  void rotation(int64_t dur, std::string_view by, std::string_view extra) {
    out_ += "<p:animRot by=\"";
    out_ += by;
    out_ += "\"><p:cBhvr><p:cTn";
    append_attr(out_, "id", next_++);
    append_attr(out_, "dur", dur);
    out_ += extra;
    out_ += " fill=\"hold\"/>";
    out_ += target_;
    out_ += "<p:attrNameLst><p:attrName>r</p:attrName></p:attrNameLst></p:cBhvr></p:animRot>";
  }

  // `by` is in 1000ths of a percent and used for both axes, so 150000 is one and a half times the
  // size.
  void scale(int64_t dur, std::string_view extra, std::string_view by) {
    out_ += "<p:animScale><p:cBhvr><p:cTn";
    append_attr(out_, "id", next_++);
    append_attr(out_, "dur", dur);
    out_ += extra;
    out_ += " fill=\"hold\"/>";
    out_ += target_;
    out_ += "</p:cBhvr><p:by x=\"";
    out_ += by;
    out_ += "\" y=\"";
    out_ += by;
    out_ += "\"/></p:animScale>";
  }

  std::string& out_;
  std::string target_;
  uint32_t next_ = 1;
};

}  // namespace

void write_pptx_timing(const PartWriter& w, std::string& out, const std::vector<lumivo_model::Anim>& anims) {
  // Filled completely before the groups are built, because the steps hold pointers to its elements
  // and growth would invalidate them.
  std::vector<Planned> kept;
  for (const auto& a : anims) {
    auto it = w.anim_targets.find(a.shape);
    // An animation whose shape was not written is dropped; the others keep their order and start
    // kinds.
    if (it == w.anim_targets.end()) continue;
    int64_t dur = ms(a.duration);
    kept.push_back({&a, it->second, ms(a.delay), dur, std::max<int64_t>(dur, 1)});
  }
  if (kept.empty()) return;

  // Click groups of steps of animations that start together.
  using Step = std::vector<const Planned*>;
  // Click, with, after, click becomes two groups: the first with the steps {1, 2} and {3}, the
  // second with {4}.
  std::vector<std::vector<Step>> groups;
  for (size_t i = 0; i < kept.size(); ++i) {
    Start s = kept[i].anim->start;
    // The first animation opens a group whatever its start kind, so the back() calls below always
    // find a group and a step.
    if (i == 0 || s == Start::OnClick) groups.push_back({Step{&kept[i]}});
    else if (s == Start::WithPrevious) groups.back().back().push_back(&kept[i]);
    else groups.back().push_back(Step{&kept[i]});
  }

  TimingWriter tw(out);
  out += "<p:timing><p:tnLst><p:par>";
  tw.cTn_open(" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\">");
  out += "<p:childTnLst><p:seq concurrent=\"1\" nextAc=\"seek\">";
  // Second node opened, so it gets id 2, which the onBegin condition below refers to. A node
  // opened before it would break that reference.
  tw.cTn_open(" dur=\"indefinite\" nodeType=\"mainSeq\">");
  out += "<p:childTnLst>";
  for (size_t g = 0; g < groups.size(); ++g) {
    out += "<p:par>";
    tw.cTn_open(" fill=\"hold\">");
    out += "<p:stCondLst><p:cond delay=\"indefinite\"/>";
    // A first group that does not wait for a click starts along with the main sequence; with the
    // indefinite delay alone it would stand until a click.
    if (g == 0 && kept[0].anim->start != Start::OnClick)
      out += "<p:cond evt=\"onBegin\" delay=\"0\"><p:tn val=\"2\"/></p:cond>";
    out += "</p:stCondLst><p:childTnLst>";
    // Start of the step, counted from the start of its click group.
    int64_t t = 0;
    for (size_t si = 0; si < groups[g].size(); ++si) {
      const Step& step = groups[g][si];
      out += "<p:par>";
      tw.cTn_open(" fill=\"hold\">");
      out += "<p:stCondLst><p:cond";
      append_attr(out, "delay", t);
      out += "/></p:stCondLst><p:childTnLst>";
      int64_t longest = 0;
      for (size_t ai = 0; ai < step.size(); ++ai) {
        const Planned& p = *step[ai];
        std::string_view node;
        // Only the first animation of a step can follow something: a later one runs with it, the
        // first of a later step comes after the previous step, and the first of a group goes by
        // its own start kind.
        if (ai > 0) node = "withEffect";
        else if (si > 0) node = "afterEffect";
        else if (p.anim->start == Start::OnClick) node = "clickEffect";
        else if (p.anim->start == Start::WithPrevious) node = "withEffect";
        else node = "afterEffect";
        tw.effect(p, node);
        // The step lasts until its last animation ends. One of 500 ms without delay and one of
        // 1000 ms delayed by 200 give 1200, where the next step begins.
        longest = std::max(longest, p.delay_ms + p.dur_ms);
      }
      t += longest;
      out += "</p:childTnLst></p:cTn></p:par>";
    }
    out += "</p:childTnLst></p:cTn></p:par>";
  }
  out += "</p:childTnLst></p:cTn><p:prevCondLst><p:cond evt=\"onPrev\" delay=\"0\"><p:tgtEl><p:sldTgt/></p:tgtEl>"
         "</p:cond></p:prevCondLst><p:nextCondLst><p:cond evt=\"onNext\" delay=\"0\"><p:tgtEl><p:sldTgt/></p:tgtEl>"
         "</p:cond></p:nextCondLst></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst>";

  std::vector<uint32_t> built;
  for (const auto& p : kept)
    if (w.text_shapes.contains(p.spid)) built.push_back(p.spid);
  // Sorted because std::unique removes only neighbouring duplicates: 7, 4, 7 becomes 4, 7, one
  // entry per shape however many animations it has. The grpId below matches the one effect()
  // writes.
  std::sort(built.begin(), built.end());
  built.erase(std::unique(built.begin(), built.end()), built.end());
  if (!built.empty()) {
    out += "<p:bldLst>";
    for (uint32_t spid : built) {
      out += "<p:bldP";
      append_attr(out, "spid", spid);
      out += " grpId=\"0\" animBg=\"1\"/>";
    }
    out += "</p:bldLst>";
  }
  out += "</p:timing>";
}

}  // namespace lumivo_pptx
