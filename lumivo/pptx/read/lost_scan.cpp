/*
 * Counts content of a shape tree that the import drops or simplifies. scan_lost_features starts
 * scan_tree, which goes through shapes, groups and alternate content and passes text, pictures,
 * tables and charts to their own checks. These add to the one LostCounts handed down and change
 * nothing else. A shape can add to several kinds, while effects, a table's style and a chart's
 * losses each count once per object, however many reasons there are.
 */
#include "lumivo/pptx/read/lost_scan.hpp"

#include <set>

#include "lumivo/pptx/read/slide.hpp"
#include "lumivo/pptx/read/small_readers.hpp"
#include "lumivo/pptx/read/text_body.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {
namespace {

// Absent, unreadable and zero values are alike false, so an extrusionH of "0" is no loss.
bool positive_number(std::optional<std::string_view> v) {
  if (!v) return false;
  auto n = xml_number(*v);
  return n && *n > 0;
}

// Works for shapes and groups alike, whose properties sit in spPr or grpSpPr. An outer shadow
// alone is no loss, nor is a front camera without a rotation.
bool effects_lost(XmlElement el) {
  XmlElement pr = child(el, "spPr");
  if (!pr) pr = child(el, "grpSpPr");
  if (!pr) return false;
  for (XmlElement e : children(child(pr, "effectLst")))
    if (e.name() != "outerShdw") return true;
  if (child(pr, "effectDag")) return true;
  if (XmlElement sp3d = child(pr, "sp3d")) {
    if (child(sp3d, "bevelT") || child(sp3d, "bevelB")) return true;
    if (positive_number(attribute(sp3d, "extrusionH")) || positive_number(attribute(sp3d, "contourW"))) return true;
  }
  if (XmlElement cam = child_path(pr, {"scene3d", "camera"})) {
    if (child(cam, "rot")) return true;
    if (auto p = attribute(cam, "prst"); p && *p != "orthographicFront") return true;
  }
  return false;
}

bool picture_effects_lost(XmlElement pic) {
  XmlElement blip_fill = child(pic, "blipFill");
  XmlElement blip = child(blip_fill, "blip");
  for (XmlElement c : children(blip)) {
    std::string_view n = c.name();
    // These adjustments pass, but hsl passes only while its hue and lum are zero or absent.
    if (n != "lum" && n != "grayscl" && n != "alphaModFix" && n != "extLst" && n != "hsl") return true;
    if (n == "hsl") {
      for (std::string_view a : {"hue", "lum"}) {
        auto v = attribute_number(c, a);
        if (v && *v != 0) return true;
      }
    }
  }
  // Searched at any depth, because the loop above lets extLst through without looking inside.
  if (first_descendant(blip, "imgProps")) return true;
  if (XmlElement rect = child(blip_fill, "srcRect")) {
    bool crop = false;
    // Any attribute that is not zero counts as a crop, and an unreadable one is taken as 1, so it
    // does too. The crop is a loss only together with a preset shape other than "rect": a cropped
    // ellipse counts, a cropped rectangle does not.
    for (size_t i = 0; i < rect.attribute_count(); ++i)
      if (percent_value(rect.attribute_value(i)).value_or(1) != 0) crop = true;
    XmlElement prst = child_path(pic, {"spPr", "prstGeom"});
    if (crop && prst && attribute(prst, "prst") != std::optional<std::string_view>("rect")) return true;
  }
  return false;
}

// Media is no loss when its bytes are in the package: the relationship must be internal, the part
// present and its content type not one ending in "xml". The reference comes from the embedded
// media first, then from the video link, and from the audio link only without a videoFile. An
// element such as audioCd with no reference is counted.
void scan_media(XmlElement nv, const PptxPackage& pkg, const RelMap& rels, LostCounts& lost) {
  XmlElement nvpr = child(nv, "nvPr");
  XmlElement media = first_descendant(nvpr, "media");
  bool is_media = bool(media);
  for (std::string_view n : {"audioCd", "videoFile", "audioFile", "wavAudioFile", "quickTimeFile"})
    if (child(nvpr, n)) is_media = true;
  if (!is_media) return;
  std::optional<std::string_view> ref = attribute(media, "r:embed");
  if (!ref) ref = attribute(child(nvpr, "videoFile"), "r:link");
  if (!ref && !child(nvpr, "videoFile")) ref = attribute(child(nvpr, "audioFile"), "r:link");
  if (ref) {
    auto it = rels.find(std::string(*ref));
    if (it != rels.end() && !it->second.external && get_part(pkg, it->second.target) &&
        !content_type_of(pkg, it->second.target).ends_with("xml"))
      return;
  }
  lost.add(LostFeature::Media);
}

void scan_table(XmlElement tbl, const RelMap& rels, LostCounts& lost) {
  XmlElement pr = child(tbl, "tblPr");
  // A style id is kept and written back as read, so it is no loss; an
  // inline style is not kept.
  bool styled = false;
  if (child(pr, "tblStyle")) styled = true;
  for (std::string_view a : {"lastRow", "lastCol", "bandCol"})
    if (attribute_bool(pr, a).value_or(false)) styled = true;
  // Collects the different borders of all sides of the unmerged cells. One signature means a
  // uniform grid, which is no loss; two or more mean that cells differ. A single cell without a
  // top line is enough, as it adds "none" beside the signature of the others.
  std::set<std::string> signatures;
  for (XmlElement tr : children(tbl)) {
    if (tr.name() != "tr") continue;
    for (XmlElement tc : children(tr)) {
      if (tc.name() != "tc" || !is_unmerged_cell(tc)) continue;
      XmlElement tcpr = child(tc, "tcPr");
      for (std::string_view side : {"lnL", "lnR", "lnT", "lnB"}) {
        auto sig = outline_signature(child(tcpr, side));
        // The "s" in front keeps a real signature from ever equalling "none".
        signatures.insert(sig ? "s" + *sig : std::string("none"));
      }
      for (std::string_view diag : {"lnTlToBr", "lnBlToTr"})
        if (outline_signature(child(tcpr, diag))) styled = true;
    }
  }
  if (signatures.size() >= 2) styled = true;
  if (styled) lost.add(LostFeature::TableStyle);
  // A second pass for the text. Unlike the border pass it also takes merged cells, so text
  // features in them are counted.
  for (XmlElement tr : children(tbl)) {
    if (tr.name() != "tr") continue;
    for (XmlElement tc : children(tr))
      if (tc.name() == "tc") scan_text_lost_features(child(tc, "txBody"), rels, lost);
  }
}

// Settings of the chart the model does not hold, so the chart is drawn
// otherwise than the file shows it.
bool chart_look_lost(XmlElement area, XmlElement plot) {
  // Category or value labels the file hides.
  for (XmlElement ax : children(area)) {
    // Hidden labels matter only on an axis that is shown; a deleted axis has no labels to lose.
    std::string_view n = ax.name();
    if ((n == "catAx" || n == "dateAx" || n == "valAx" || n == "serAx") &&
        attribute(child(ax, "tickLblPos"), "val") == std::optional<std::string_view>("none") &&
        attribute(child(ax, "delete"), "val").value_or("0") != "1" &&
        attribute(child(ax, "delete"), "val").value_or("0") != "true")
      return true;
  }
  const bool lines = plot.name() == "lineChart";
  const bool scatter = plot.name() == "scatterChart";
  // Line charts without markers (the painters draw a point at every value).
  if (lines && attribute(child(plot, "marker"), "val").value_or("1") == "0") return true;
  std::string_view style = attribute(child(plot, "scatterStyle"), "val").value_or("marker");
  for (XmlElement ser : children(plot)) {
    if (ser.name() != "ser") continue;
    if ((lines || scatter) && attribute(child_path(ser, {"marker", "symbol"}), "val") ==
                                  std::optional<std::string_view>("none"))
      return true;
    // Scatter series joined by lines (the painters draw the points only).
    if (scatter && style != "marker" && style != "none" && !child_path(ser, {"spPr", "ln", "noFill"})) return true;
    // A data label with a text of its own (the painters show the value).
    for (XmlElement lbl : children(child(ser, "dLbls")))
      if (lbl.name() == "dLbl" && child(lbl, "tx")) return true;
  }
  return false;
}

void scan_chart(XmlElement data, XmlElement chart, const PptxPackage& pkg, const RelMap& rels, LostCounts& lost) {
  // As a lambda, the checks can stop at the first reason found, and the chart is still counted
  // once. A chart part that is missing, external or unreadable counts as lost as well.
  auto lost_chart = [&]() -> bool {
    if (attribute(data, "uri").value_or("").find("chartex") != std::string_view::npos) return true;
    auto id = attribute(chart, "r:id");
    if (!id) return true;
    auto it = rels.find(std::string(*id));
    if (it == rels.end() || it->second.external) return true;
    auto tree = read_xml_part(pkg, it->second.target);
    if (!tree) return true;
    XmlElement root = tree->root();
    XmlElement area = child_path(root, {"chart", "plotArea"});
    if (!area) return true;
    XmlElement plot;
    // Only a single plot passes: bars combined with a line make two and are lost.
    int plots = 0;
    for (XmlElement c : children(area))
      if (c.name().ends_with("Chart")) {
        ++plots;
        plot = c;
      }
    if (plots != 1) return true;
    std::string_view n = plot.name();
    if (n != "barChart" && n != "lineChart" && n != "areaChart" && n != "pieChart" && n != "doughnutChart" &&
        n != "scatterChart")
      return true;
    if (child(root, "externalData")) return true;
    if (chart_look_lost(area, plot)) return true;
    static constexpr std::string_view names[] = {"dPt",        "trendline", "errBars", "upDownBars", "dropLines",
                                                 "hiLowLines", "serLines",  "dTable",  "userShapes"};
    const XmlDocument* d = root.document();
    // The nodes lie in one array with a subtree in consecutive places up to its end, so this loop
    // reaches every descendant of the root without recursion.
    uint32_t end = d->nodes[root.index()].end;
    for (std::string_view want : names)
      for (uint32_t i = root.index() + 1; i < end; ++i) {
        XmlElement e(d, i);
        // The name alone does not decide: a dPt without formatting of its own passes.
        if (e.name() == want && chart_element_lost(e)) return true;
      }
    return false;
  };
  if (lost_chart()) lost.add(LostFeature::Chart);
}

void scan_tree(XmlElement tree, const PptxPackage& pkg, const RelMap& rels, ScanKind kind, LostCounts& lost,
               int depth) {
  // Groups and alternate content nest at most as deep as the markup allows;
  // the bound keeps the recursion small even so.
  if (depth > 128) return;
  for (XmlElement c : children(tree)) {
    std::string_view n = c.name();
    if (n == "contentPart") {
      lost.add(LostFeature::Ink);
      continue;
    }
    if (n == "AlternateContent") {
      // The branch that was chosen is scanned like ordinary content. When a Choice exists but was
      // not taken, the loss is judged by what that Choice holds, and the Fallback is not scanned,
      // so one object is not counted twice.
      XmlElement choice = child(c, "Choice");
      XmlElement chosen = choose_alternate_content(c);
      if (!choice || (chosen && chosen.name() == "Choice")) {
        scan_tree(chosen, pkg, rels, kind, lost, depth + 1);
      } else if (first_descendant(choice, "contentPart")) {
        lost.add(LostFeature::Ink);
      } else if (XmlElement gd = first_descendant(choice, "graphicData")) {
        lost.add(attribute(gd, "uri").value_or("").find("chart") != std::string_view::npos ? LostFeature::Chart
                                                                                             : LostFeature::EmbeddedObject);
      } else {
        lost.add(LostFeature::EmbeddedObject);
      }
      continue;
    }
    if (n != "sp" && n != "pic" && n != "cxnSp" && n != "grpSp" && n != "graphicFrame") continue;
    // The first child whose name starts with "nv" serves all five element kinds, whose non-visual
    // properties are named differently.
    XmlElement nv;
    for (XmlElement k : children(c))
      if (k.name().starts_with("nv")) {
        nv = k;
        break;
      }
    // Placeholders of a layout or master are left out entirely, with their links, effects and
    // text; on other trees they are scanned like any shape.
    if (nv && kind == ScanKind::LayoutOrMaster && child_path(nv, {"nvPr", "ph"})) continue;
    if (nv) count_link_actions(child(nv, "cNvPr"), rels, lost);
    // A connector's ends fastened to shapes are written loose.
    if (XmlElement ends = child(nv, "cNvCxnSpPr"); n == "cxnSp" && (child(ends, "stCxn") || child(ends, "endCxn")))
      lost.add(LostFeature::ConnectorGlue);
    bool effects = effects_lost(c);
    // Runs only when the shape's own effects gave nothing, so a picture adds one at most.
    if (!effects && n == "pic") effects = picture_effects_lost(c);
    if (effects) lost.add(LostFeature::Effects);
    scan_text_lost_features(child(c, "txBody"), rels, lost);
    if (n == "pic" && nv) {
      scan_media(nv, pkg, rels, lost);
    } else if (n == "graphicFrame") {
      XmlElement data = child_path(c, {"graphic", "graphicData"});
      if (!data) continue;
      if (!data.first_child()) {
        lost.add(LostFeature::EmbeddedObject);
      } else if (XmlElement tbl = child(data, "tbl")) {
        scan_table(tbl, rels, lost);
      } else if (XmlElement ch = child(data, "chart")) {
        scan_chart(data, ch, pkg, rels, lost);
      } else if (child(data, "relIds")) {
        lost.add(LostFeature::SmartArt);
      } else {
        lost.add(LostFeature::EmbeddedObject);
      }
    } else if (n == "grpSp") {
      // The group's own links and effects were counted above; this adds its members.
      scan_tree(c, pkg, rels, kind, lost, depth + 1);
    }
  }
}

}  // namespace

// Decides whether a chart element found by name changes the picture. A data point counts when it
// has a fill, a marker or an explosion above 0. Series, drop and high-low lines count unless their
// outline is noFill, since hidden lines are not missed. Other names count as they are.
bool chart_element_lost(XmlElement e) {
  XmlElement pr = child(e, "spPr");
  bool fill = child(pr, "solidFill") || child(pr, "gradFill") || child(pr, "pattFill") || child(pr, "blipFill");
  bool hidden = bool(child_path(pr, {"ln", "noFill"}));
  std::string_view n = e.name();
  if (n == "dPt") return fill || child(e, "marker") || positive_number(attribute(child(e, "explosion"), "val"));
  if (n == "serLines" || n == "dropLines" || n == "hiLowLines") return !hidden;
  return true;
}

void count_effect_feature(LostCounts& lost) { lost.add(LostFeature::Effects); }

// A control may stand plainly or inside AlternateContent. The wrapped form counts once, even when
// both of its branches hold a control.
void scan_lost_controls(XmlElement c_sld, LostCounts& lost) {
  for (XmlElement c : children(child(c_sld, "controls"))) {
    if (c.name() == "control") lost.add(LostFeature::Control);
    else if (c.name() == "AlternateContent" && first_descendant(c, "control")) lost.add(LostFeature::Control);
  }
}

void count_link_actions(XmlElement parent, const RelMap& rels, LostCounts& lost) {
  for (XmlElement h : children(parent)) {
    std::string_view n = h.name();
    if (n != "hlinkClick" && n != "hlinkHover" && n != "hlinkMouseOver") continue;
    std::string_view action = attribute(h, "action").value_or("");
    // Stays null when there is no id or the id is unknown, and the link is then judged by its
    // action alone.
    const Relationship* rel = nullptr;
    if (auto id = attribute(h, "r:id"))
      if (auto it = rels.find(std::string(*id)); it != rels.end()) rel = &it->second;
    bool sound = bool(child(h, "snd"));
    bool kept = false;
    // A sound makes the action a loss whatever else it does. Otherwise a click is kept with an
    // external target or none, if its action is empty, "noaction" or media. A hover is kept only
    // when it has neither target nor action. A click to an internal part, such as another slide,
    // is counted.
    if (!sound) {
      bool plain_action = action.empty() || action == "ppaction://noaction";
      if (n == "hlinkClick" && (plain_action || action.starts_with("ppaction://media")) && (!rel || rel->external))
        kept = true;
      if (!rel && plain_action) kept = true;
    }
    if (!kept) lost.add(LostFeature::SlideAction);
  }
}

void scan_text_lost_features(XmlElement txbody, const RelMap& rels, LostCounts& lost) {
  if (!txbody) return;
  if (XmlElement warp = child_path(txbody, {"bodyPr", "prstTxWarp"});
      warp && attribute(warp, "prst") != std::optional<std::string_view>("textNoShape"))
    lost.add(LostFeature::WordArt);
  for (XmlElement p : children(txbody)) {
    if (p.name() != "p") continue;
    for (XmlElement c : children(p)) {
      std::string_view n = c.name();
      if (n == "r" || n == "br" || n == "endParaRPr") {
        count_link_actions(child(c, "rPr"), rels, lost);
      } else if (n == "fld") {
        // Slide numbers and fields with their text are kept; a field that
        // shows nothing is dropped.
        const std::string_view type = attribute(c, "type").value_or("");
        // slidenum passes even with empty text; other types must be of a kept kind and show
        // something.
        if (type != "slidenum" && (!is_kept_field_type(type) || child(c, "t").text().empty()))
          lost.add(LostFeature::Field);
        count_link_actions(child(c, "rPr"), rels, lost);
      } else if (n == "AlternateContent") {
        // Counted as one object from its contents; links and fields inside its branches are not
        // looked at.
        lost.add(first_descendant(c, "oMathPara") || first_descendant(c, "oMath") ? LostFeature::Math
                                                                                  : LostFeature::EmbeddedObject);
      }
    }
  }
}

void scan_lost_features(XmlElement tree, const PptxPackage& pkg, const RelMap& rels, ScanKind kind, LostCounts& lost) {
  // Depth starts at 0 and grows by one for each group or alternate content entered.
  scan_tree(tree, pkg, rels, kind, lost, 0);
}

}  // namespace lumivo_pptx
