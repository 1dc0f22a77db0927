/*
 * Flattens a slide's transition and its timing tree into the simple records of the model, and
 * counts what has no place there as lost. The transition reader gathers candidates, picks one with
 * an effect it can map, and then judges loss on the element that the choice of alternate content
 * settles on. The animation reader walks the time nodes of the main sequence in document order and
 * turns those with a preset class into list entries, using the preset tables and the direction and
 * duration helpers here.
 */
#include "lumivo/pptx/read/timing.hpp"

#include <algorithm>
#include <set>
#include <tuple>

#include "lumivo/pptx/read/slide.hpp"

namespace lumivo_pptx {

using lumivo_model::Dir;
using lumivo_model::TransitionKind;

// Names match exactly, case included. Callers rely on the empty result, also given for an empty
// name, to tell an effect that can be mapped from one that cannot.
std::optional<TransitionKind> transition_kind_from_name(std::string_view n) {
  struct E {
    std::string_view name;
    TransitionKind kind;
  };
  static constexpr E table[] = {
      {"fade", TransitionKind::Fade},       {"push", TransitionKind::Push},       {"wipe", TransitionKind::Wipe},
      {"cover", TransitionKind::Cover},     {"pull", TransitionKind::Reveal},     {"reveal", TransitionKind::Reveal},
      {"split", TransitionKind::Split},     {"zoom", TransitionKind::Zoom},       {"dissolve", TransitionKind::Dissolve},
      {"flip", TransitionKind::Flip},       {"flash", TransitionKind::Flash},     {"randomBar", TransitionKind::RandomBars},
      {"blinds", TransitionKind::Blinds},   {"checker", TransitionKind::Checker}, {"comb", TransitionKind::Comb},
      {"circle", TransitionKind::Circle},   {"diamond", TransitionKind::Diamond}, {"doors", TransitionKind::Doors},
      {"window", TransitionKind::Window},   {"gallery", TransitionKind::Gallery}, {"cut", TransitionKind::Cut},
  };
  for (const auto& e : table)
    if (e.name == n) return e.kind;
  return std::nullopt;
}

lumivo_model::Transition read_slide_transition(XmlElement root, LostCounts& lost) {
  lumivo_model::Transition t;
  std::vector<XmlElement> candidates;
  for (XmlElement c : children(root))
    if (c.name() == "transition") candidates.push_back(c);
  for (XmlElement ac : children(root)) {
    if (ac.name() != "AlternateContent") continue;
    for (XmlElement branch : children(ac))
      for (XmlElement c : children(branch))
        if (c.name() == "transition") candidates.push_back(c);
  }
  if (candidates.empty()) return t;

  XmlElement chosen = candidates.front();
  // The first candidate with a known effect wins over an earlier one without. With an unlisted
  // effect in one branch and fade in the next, fade is chosen; if none is known, the first
  // candidate stays.
  for (XmlElement c : candidates)
    if (transition_kind_from_name(c.first_child().name())) {
      chosen = c;
      break;
    }
  XmlElement effect = chosen.first_child();
  if (!effect) {
    t.kind = TransitionKind::None;
    t.dir = Dir::Left;
  } else {
    t.kind = transition_kind_from_name(effect.name()).value_or(TransitionKind::Fade);
    auto dir = attribute(effect, "dir");
    if (t.kind == TransitionKind::Split) {
      // Split carries its axis in orient, not dir: vert gives Left, anything else Up.
      t.dir = attribute(effect, "orient") == std::optional<std::string_view>("vert") ? Dir::Left : Dir::Up;
    } else if (!dir) {
      t.dir = Dir::Left;
    } else {
      // For these kinds vert maps to Up, while for the remaining ones it maps to Left, so the two
      // groups cannot share one mapping.
      bool barred = t.kind == TransitionKind::RandomBars || t.kind == TransitionKind::Blinds ||
                    t.kind == TransitionKind::Checker || t.kind == TransitionKind::Comb ||
                    t.kind == TransitionKind::Doors || t.kind == TransitionKind::Window;
      if (barred) t.dir = *dir == "vert" ? Dir::Up : Dir::Left;
      else if (*dir == "vert") t.dir = Dir::Left;
      else if (*dir == "ru" || *dir == "rd") t.dir = Dir::Right;
      else if (*dir == "d") t.dir = Dir::Down;
      else if (*dir == "r") t.dir = Dir::Right;
      else if (*dir == "u") t.dir = Dir::Up;
      else t.dir = Dir::Left;
    }
  }
  std::optional<double> dur;
  // The duration may sit on a different candidate than the chosen one, and its attribute may carry
  // a prefix, so the candidates are searched in turn by local name until one parses. Milliseconds
  // become seconds: 1500 gives 1.5.
  for (XmlElement c : candidates)
    if (auto v = attribute_local(c, "dur"))
      if (auto n = xml_number(*v)) {
        dur = *n / 1000;
        break;
      }
  if (!dur) {
    // Without a duration the speed word decides: slow is 1 second, med 0.75, and anything else,
    // absent included, 0.5.
    auto spd = attribute(chosen, "spd");
    dur = spd == std::optional<std::string_view>("med") ? 0.75 : spd == std::optional<std::string_view>("slow") ? 1.0 : 0.5;
  }
  t.duration = static_cast<float>(std::clamp(*dur, 0.0, 60.0));
  if (auto adv = attribute(chosen, "advClick")) t.on_click = xml_bool(*adv);
  if (auto tm = attribute_number(chosen, "advTm")) t.after = static_cast<float>(std::clamp(*tm / 1000, 0.0, 86400.0));

  // Lost transition content, judged on the effective element.
  XmlElement effective = child(root, "transition");
  // Loss is judged on a direct transition if there is one, else on the branch that
  // choose_alternate_content picks, which need not hold the element chosen above.
  if (!effective) {
    for (XmlElement ac : children(root)) {
      if (ac.name() != "AlternateContent") continue;
      XmlElement branch = choose_alternate_content(ac);
      if (!branch) continue;
      effective = child(branch, "transition");
      if (effective) break;
    }
  }
  if (effective && effective.first_child()) {
    XmlElement first;
    for (XmlElement c : children(effective))
      if (c.name() != "extLst" && c.name() != "sndAc") {
        first = c;
        break;
      }
    bool unlisted = first && !transition_kind_from_name(first.name());
    if (unlisted || child(effective, "sndAc")) lost.add(LostFeature::Transition);
  }
  return t;
}

namespace {

using lumivo_model::AnimClass;
using lumivo_model::Effect;

// Exit effects are checked against the entrance list; only emphasis has its own.
bool supported_preset(AnimClass cls, uint32_t id) {
  static constexpr uint32_t entr[] = {1, 2, 7, 10, 16, 22, 23, 26, 31, 42, 47, 49, 53, 55};
  static constexpr uint32_t emph[] = {6, 8, 9, 26, 32};
  if (cls == AnimClass::Emphasis) return std::find(std::begin(emph), std::end(emph), id) != std::end(emph);
  return std::find(std::begin(entr), std::end(entr), id) != std::end(entr);
}

Dir subtype_dir(std::optional<uint32_t> sub) {
  // Indexed by subtype minus one, so subtype 8 reads entry 7 and gives Left. Absent, 0 and
  // anything above 12 give Down.
  static constexpr Dir dirs[] = {Dir::Up,   Dir::Right, Dir::Right, Dir::Down, Dir::Down, Dir::Right,
                                 Dir::Down, Dir::Left,  Dir::Left,  Dir::Down, Dir::Down, Dir::Left};
  if (sub && *sub >= 1 && *sub <= 12) return dirs[*sub - 1];
  return Dir::Down;
}

std::optional<uint32_t> u32_attr(XmlElement e, std::string_view a) {
  auto n = attribute_number(e, a);
  if (!n) return std::nullopt;
  // Clamped first, because converting a double outside the target range to an integer is
  // undefined.
  return static_cast<uint32_t>(std::clamp(*n, 0.0, 4294967295.0));
}

float effect_duration(XmlElement ctn) {
  XmlElement list = child(ctn, "childTnLst");
  // The first pass ignores set elements so that the length of another kind of behaviour wins; the
  // second accepts them. With dur 500, autoRev on and repeatCount 3000 the result is 3 * 1000 /
  // 1000 = 3 seconds. A repeat count that is not a number leaves one run.
  for (int pass = 0; pass < 2; ++pass) {
    for (XmlElement c : children(list)) {
      if (pass == 0 && c.name() == "set") continue;
      XmlElement inner = child_path(c, {"cBhvr", "cTn"});
      auto d = attribute_number(inner, "dur");
      if (!d) continue;
      double dur = *d;
      if (attribute_bool(inner, "autoRev").value_or(false)) dur *= 2;
      double r = 1;
      if (auto rc = attribute_number(inner, "repeatCount")) r = *rc / 1000;
      return static_cast<float>(std::clamp(r * dur / 1000, 0.0, 600.0));
    }
  }
  return 0.5f;
}

}  // namespace

std::vector<lumivo_model::Anim> read_slide_timing(XmlElement root, const ShapeIdMap& ids,
                                                  const std::unordered_set<uint64_t>& present, LostCounts& lost) {
  std::vector<lumivo_model::Anim> out;
  XmlElement timing = child(root, "timing");
  if (!timing) return out;
  std::vector<XmlElement> media;
  descendants_named(timing, "video", media);
  descendants_named(timing, "audio", media);
  lost.add(LostFeature::Media, media.size());

  std::vector<XmlElement> ctns;
  descendants_named(timing, "cTn", ctns);
  uint64_t total = 0;
  XmlElement main_seq;
  for (XmlElement c : ctns) {
    if (attribute(c, "presetClass")) ++total;
    if (!main_seq && attribute(c, "nodeType") == std::optional<std::string_view>("mainSeq")) main_seq = c;
  }
  if (!main_seq) {
    lost.add(LostFeature::Animation, total);
    return out;
  }
  std::vector<XmlElement> listed;
  descendants_named(main_seq, "cTn", listed);
  uint64_t with_class = 0;
  for (XmlElement c : listed)
    if (attribute(c, "presetClass")) ++with_class;
  // Effects outside the main sequence are lost: with 5 preset nodes in all and 3 under the main
  // sequence, 2 are counted.
  if (with_class < total) lost.add(LostFeature::Animation, total - with_class);

  std::set<std::tuple<uint64_t, int, int>> entries;  // shape, class, effect already listed
  for (XmlElement c : listed) {
    auto cls_text = attribute(c, "presetClass");
    if (!cls_text) continue;
    AnimClass cls;
    if (*cls_text == "entr") cls = AnimClass::Entrance;
    else if (*cls_text == "exit") cls = AnimClass::Exit;
    else if (*cls_text == "emph") cls = AnimClass::Emphasis;
    else {
      lost.add(LostFeature::Animation);
      continue;
    }
    XmlElement tgt = first_descendant(c, "spTgt");
    auto spid = attribute(tgt, "spid");
    auto it = spid ? ids.find(std::string(*spid)) : ids.end();
    // The target must resolve to a shape that the slide kept; otherwise the effect is dropped and
    // counted.
    if (!tgt || it == ids.end() || !present.count(it->second)) {
      lost.add(LostFeature::Animation);
      continue;
    }
    uint32_t preset = u32_attr(c, "presetID").value_or(0);
    auto subtype = u32_attr(c, "presetSubtype");
    // Counted as lost but still kept: a target narrowed to part of a shape, or an unlisted preset,
    // goes on in simplified form as an entry for the whole shape.
    if (tgt.first_child() || !supported_preset(cls, preset)) lost.add(LostFeature::Animation);

    lumivo_model::Anim a;
    a.shape = it->second;
    a.cls = cls;
    a.dir = Dir::Left;
    if (cls == AnimClass::Emphasis) {
      a.effect = preset == 6 ? Effect::Grow : preset == 8 ? Effect::Spin : preset == 9 ? Effect::Fade
                 : preset == 32                            ? Effect::Teeter
                                                           : Effect::Pulse;
    } else {
      switch (preset) {
        case 1: a.effect = Effect::Appear; break;
        case 2:
        case 7: a.effect = Effect::Fly, a.dir = subtype_dir(subtype); break;
        case 16: a.effect = Effect::Split; break;
        case 22: a.effect = Effect::Wipe, a.dir = subtype_dir(subtype); break;
        case 23:
        case 53: a.effect = Effect::Zoom; break;
        case 26: a.effect = Effect::Bounce; break;
        case 31:
        case 55: a.effect = Effect::Grow; break;
        case 42: a.effect = Effect::Float, a.dir = Dir::Down; break;
        case 47: a.effect = Effect::Float, a.dir = Dir::Up; break;
        case 49: a.effect = Effect::Spin; break;
        default: a.effect = Effect::Fade; break;
      }
    }
    auto key = std::make_tuple(a.shape, static_cast<int>(a.cls), static_cast<int>(a.effect));
    // Only effects aimed at text are merged. Three paragraphs of one shape with the same effect
    // give one entry, while a repeated effect on the whole shape is listed again.
    if (child(tgt, "txEl") && entries.count(key)) continue;
    entries.insert(key);
    auto node = attribute(c, "nodeType");
    a.start = node == std::optional<std::string_view>("afterEffect")   ? lumivo_model::Start::AfterPrevious
              : node == std::optional<std::string_view>("withEffect") ? lumivo_model::Start::WithPrevious
                                                                       : lumivo_model::Start::OnClick;
    auto delay = attribute_number(child_path(c, {"stCondLst", "cond"}), "delay");
    // A delay that is not a number, such as indefinite, counts as 0.
    a.delay = delay ? static_cast<float>(std::clamp(*delay / 1000, 0.0, 3600.0)) : 0.0f;
    a.duration = effect_duration(c);
    out.push_back(a);
  }
  return out;
}

}  // namespace lumivo_pptx
