/*
 * Turns the model's shapes into the p:spTree markup of a slide or layout. write_pptx_sp_tree walks
 * the top-level shapes, copies those still usable as read and sends the others through
 * write_listed_shape to write_pptx_shape, which picks the writer for the shape's kind; groups call
 * write_listed_shape again for their children. The writers append to one output string and share
 * the PartWriter, which collects relationships, ids and the current opacity. Appending nothing is
 * how a writer reports that a shape was left out. Once the tree is closed, the collected ids are
 * used to fill the animation targets.
 */
#include "lumivo/pptx/write/shape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivo/pptx/write/as_read.hpp"
#include "lumivo/pptx/write/chart.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/geometry.hpp"
#include "lumivo/pptx/write/table.hpp"
#include "shared/platform/xml.hpp"

namespace lumivo_pptx {

using lumivo_model::Kind;
using lumivo_model::PhKind;
using lumivo_model::Shape;

const uint8_t kPosterPng[69] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x30, 0x30, 0xb0, 0x00, 0x00, 0x01, 0x2c, 0x00, 0x99, 0x0a,
    0x96, 0xe2, 0xeb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

namespace {

// Leaves p:spTree open; write_pptx_sp_tree closes it. The tree's own group takes id 1 here, so
// shape ids begin at 2.
constexpr std::string_view kTreeHead =
    "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>"
    "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" "
    "cy=\"0\"/></a:xfrm></p:grpSpPr>";

constexpr std::string_view kRectGeometry = "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";

// Writes one shape of a list or group: fresh id, opacity folded in, the id
// map entry dropped again when the shape wrote nothing.
void write_listed_shape(PartWriter& w, std::string& out, const Shape& shape, bool is_layout) {
  // Ids in reserved_ids are already used by markup copied as read, so that set has to be filled
  // before the first shape is written. With next_id 5 and 5 and 6 reserved, the shape gets 7.
  uint32_t id = w.next_id++;
  while (w.reserved_ids.contains(id)) id = w.next_id++;
  w.shape_ids[shape.id] = id;
  float saved = w.opacity;
  // Opacity multiplies down the tree: a child of 0.5 in a group of 0.5 is written with 0.25. A NaN
  // or infinite value leaves the inherited opacity in force, and the saved value is put back for
  // the next sibling.
  if (std::isfinite(shape.opacity)) w.opacity = saved * std::clamp(shape.opacity, 0.0f, 1.0f);
  size_t before = out.size();
  write_pptx_shape(w, out, shape, id, is_layout);
  w.opacity = saved;
  // Without this, the animation targets could name an id that is nowhere in the part. The number
  // itself is not reused, which only leaves a gap.
  if (out.size() == before) w.shape_ids.erase(shape.id);
}

void map_nested(PartWriter& w, const Shape& group, uint32_t target) {
  // Iterative: the anim target of every shape below a top-level group.
  std::vector<const std::vector<Shape>*> todo;
  if (auto* kids = group.children()) todo.push_back(kids);
  while (!todo.empty()) {
    auto* list = todo.back();
    // The list is taken off before its children are pushed; popping after the loop would remove a
    // child list instead.
    todo.pop_back();
    for (const auto& s : *list) {
      w.anim_targets[s.id] = target;
      if (auto* kids = s.children()) todo.push_back(kids);
    }
  }
}

void write_picture(PartWriter& w, std::string& out, const Shape& shape, const Kind::Picture& pic, uint32_t id,
                   bool is_layout) {
  // A linked picture, or a frame the file left empty, stays a picture frame.
  std::optional<std::string> rid;
  std::string blip;
  // The link counts only when no media item is named; with both set, the embedded item is used.
  if (pic.media.empty() && !pic.link.empty()) {
    blip = "<a:blip r:link=\"" + add_rel(w.rels, "image", pic.link, true) + "\"/>";
  } else if (!pic.media.empty()) {
    rid = add_picture_rel(w, pic.media);
    if (rid) blip = blip_xml(*rid, shape.adjust, w.opacity);
  }
  // A named item that is missing from the media map is replaced by a plain rectangle with the same
  // frame, id and placeholder, so the shape keeps its place. A picture with neither media nor link
  // goes on below and gets an empty p:blipFill.
  if (blip.empty() && !pic.media.empty()) {
    Shape rect = shape;
    rect.kind = Kind{Kind::Geom{"rect", {}}};
    write_pptx_geometry(w, out, rect, id, is_layout);
    return;
  }
  out += "<p:pic><p:nvPicPr>";
  write_pptx_shape_c_nv_pr(w, out, shape, id);
  out += "<p:cNvPicPr>";
  out += locks_xml("a:picLocks", shape, " noChangeAspect=\"1\"");
  out += "</p:cNvPicPr>";
  write_pptx_nv_pr(out, shape.placeholder);
  out += "</p:nvPicPr><p:blipFill>";
  out += blip;
  const auto& c = pic.crop;
  // Crop holds fractions in the order left, top, right, bottom, written in 1/100000: 0.25 on the
  // left becomes l="25000". Without any crop the element is left out.
  if (c[0] != 0 || c[1] != 0 || c[2] != 0 || c[3] != 0) {
    out += "<a:srcRect";
    append_attr(out, "l", round_i64(static_cast<double>(c[0]) * 100000));
    append_attr(out, "t", round_i64(static_cast<double>(c[1]) * 100000));
    append_attr(out, "r", round_i64(static_cast<double>(c[2]) * 100000));
    append_attr(out, "b", round_i64(static_cast<double>(c[3]) * 100000));
    out += "/>";
  }
  if (!blip.empty()) out += "<a:stretch><a:fillRect/></a:stretch>";
  out += "</p:blipFill>";
  write_pptx_sp_pr(w, out, shape, kRectGeometry);
  out += style_xml(shape);
  out += "</p:pic>";
}

void write_group_shape(PartWriter& w, std::string& out, const Shape& shape, uint32_t id, bool is_layout) {
  const auto& kids = std::get<Kind::Group>(shape.kind.v).children;
  // Returns before anything is appended, so write_listed_shape drops the group's id again.
  if (kids.empty()) return;
  Shape copy = shape;
  // Written as !(w > 0) so that a NaN size is caught too. The frame is then the box around the
  // children: frames (10, 20, 30, 40) and (50, 10, 20, 20), as x, y, w, h, give x 10 to 70 and y
  // 10 to 60, so (10, 10, 60, 50).
  if (!(copy.frame.w > 0) || !(copy.frame.h > 0)) {
    float inf = std::numeric_limits<float>::infinity();
    float x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
    for (const auto& k : kids) {
      const auto& f = k.frame;
      // NaN edges are skipped one by one, so one bad child does not spoil the box.
      if (!std::isnan(f.x)) x0 = std::min(x0, f.x);
      if (!std::isnan(f.y)) y0 = std::min(y0, f.y);
      if (!std::isnan(f.x + f.w)) x1 = std::max(x1, f.x + f.w);
      if (!std::isnan(f.y + f.h)) y1 = std::max(y1, f.y + f.h);
    }
    // If no child gave a usable edge on an axis, the minimum is still above the maximum and the
    // group keeps its own frame.
    if (x0 <= x1 && y0 <= y1) copy.frame = {x0, y0, x1 - x0, y1 - y0};
  }
  out += "<p:grpSp><p:nvGrpSpPr>";
  write_pptx_shape_c_nv_pr(w, out, copy, id);
  out += "<p:cNvGrpSpPr>";
  out += locks_xml("a:grpSpLocks", copy, "");
  out += "</p:cNvGrpSpPr><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>";
  // The child frame is written equal to the group's own frame, so children keep the coordinates
  // they have in the model, without shift or scaling.
  write_pptx_xfrm(out, "a:xfrm", copy, true);
  out += "</p:grpSpPr>";
  static const std::vector<lumivo_model::KeptElement> none;
  const auto* read = is_layout ? nullptr : group_children_as_read(shape);
  const auto& kept = read ? *read : none;
  // Kept elements are asked for with 0 ahead of the first child, with a child's id after that
  // child, and with the largest id after the last one; write_pptx_sp_tree uses the same scheme.
  write_kept_elements(kept, kids, w, out, 0);
  for (const auto& k : kids) {
    write_listed_shape(w, out, k, is_layout);
    write_kept_elements(kept, kids, w, out, k.id);
  }
  write_kept_elements(kept, kids, w, out, ~uint64_t{0});
  out += "</p:grpSp>";
}

void write_media(PartWriter& w, std::string& out, const Shape& shape, const Kind::Media& m, uint32_t id) {
  // Missing bytes end the method before any relationship or markup is added.
  auto part = add_media_part(w.parts, w.deck.media, m.media, std::string_view(m.mime));
  if (!part) return;
  // Targets are relative to the folder of the slide or layout part, so "ppt/media/clip.mp4"
  // becomes "../media/clip.mp4".
  std::string target = "../media/" + part->substr(std::string_view("ppt/media/").size());
  std::string_view word = m.mime.size() > 4 && m.mime.starts_with("audio") ? "audio" : "video";
  // The same media part gets two relationships: the audio or video one for the a:audioFile or
  // a:videoFile link, and the Microsoft one for the p14:media extension below. Their types differ,
  // so add_rel keeps them as separate entries.
  std::string r1 = add_rel(w.rels, word, target);
  std::string r2 = add_rel(w.rels, "http://schemas.microsoft.com/office/2007/relationships/media", target);
  std::optional<std::string> r3;
  if (m.poster) r3 = add_picture_rel(w, *m.poster);
  // Reached without a poster and also when the named poster is missing from the media map, so r3
  // is set in every case before blip_xml uses it.
  if (!r3) {
    if (!w.parts.poster_part) {
      std::string file = "poster.png";
      while (w.parts.lower_names.contains("ppt/media/" + file)) file.insert(0, "x");
      std::string name = "ppt/media/" + file;
      // The name is lower case already, so it can go into lower_names as it is.
      w.parts.lower_names.insert(name);
      w.parts.files.push_back(
          {name, {}, std::make_shared<const std::vector<uint8_t>>(std::begin(kPosterPng), std::end(kPosterPng))});
      w.parts.defaults.try_emplace("png", "image/png");
      w.parts.poster_part = name;
    }
    r3 = add_rel(w.rels, "image", "../media/" + w.parts.poster_part->substr(std::string_view("ppt/media/").size()));
  }
  out += "<p:pic><p:nvPicPr>";
  // The click action is the media one, with an empty relationship id; a link set on the shape is
  // not written here.
  write_pptx_c_nv_pr(out, shape, id, "<a:hlinkClick r:id=\"\" action=\"ppaction://media\"/>");
  out += "<p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr><a:";
  out += word;
  out += "File r:link=\"";
  out += r1;
  out += "\"/><p:extLst><p:ext uri=\"{DAA4B4D4-6D71-4841-9C94-3DE66D3A2EB8}\"><p14:media "
         "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" r:embed=\"";
  out += r2;
  out += "\"/></p:ext></p:extLst></p:nvPr></p:nvPicPr><p:blipFill>";
  out += blip_xml(*r3, shape.adjust, w.opacity);
  out += "<a:stretch><a:fillRect/></a:stretch></p:blipFill>";
  write_pptx_sp_pr(w, out, shape, kRectGeometry);
  out += "</p:pic>";
}

}  // namespace

PartWriter new_part_writer(const lumivo_model::Deck& deck, PackageParts& parts, std::string slide_number_text) {
  // The values are matched to PartWriter's fields by position, so a field added or moved before
  // `opacity` has to be followed here. The fields after it keep their defaults.
  return PartWriter{{}, std::move(slide_number_text), deck, parts, {}, {}, {}, 2, {}, 1.0f};
}

void write_pptx_sp_tree(PartWriter& w, std::string& out, const std::vector<Shape>& shapes, bool is_layout,
                        const lumivo_model::Slide* slide) {
  out += kTreeHead;
  // A slide's objects kept as read stand where they stood among its shapes.
  static const std::vector<lumivo_model::KeptElement> none;
  // Layouts pass no slide, so they get the empty list, and their shapes are built anew instead of
  // being copied.
  const auto& kept = slide && slide->as_read ? slide->as_read->elements : none;
  write_kept_elements(kept, shapes, w, out, 0);
  for (const auto& s : shapes) {
    if (const auto* read = slide ? shape_as_read(s, w) : nullptr) {
      out += read->xml;
      // The copied markup brings its own id, which is recorded so that animations can find the
      // shape; 0 means there is none to record.
      if (read->shape_id) w.shape_ids[s.id] = read->shape_id;
    } else {
      write_listed_shape(w, out, s, is_layout);
    }
    write_kept_elements(kept, shapes, w, out, s.id);
  }
  write_kept_elements(kept, shapes, w, out, ~uint64_t{0});
  out += "</p:spTree>";
  if (w.shape_ids.empty()) return;
  // Runs after the whole tree, when every id is known. Shapes that wrote nothing have no entry and
  // are skipped; everything nested in a group points to the id of the top-level group.
  for (const auto& s : shapes) {
    auto it = w.shape_ids.find(s.id);
    if (it == w.shape_ids.end()) continue;
    uint32_t v = it->second;
    w.anim_targets[s.id] = v;
    if (s.children()) map_nested(w, s, v);
  }
}

void write_pptx_shape(PartWriter& w, std::string& out, const Shape& shape, uint32_t id, bool is_layout) {
  std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Kind::Geom> || std::is_same_v<K, Kind::Path>) {
          write_pptx_geometry(w, out, shape, id, is_layout);
        } else if constexpr (std::is_same_v<K, Kind::Picture>) {
          write_picture(w, out, shape, k, id, is_layout);
        } else if constexpr (std::is_same_v<K, lumivo_model::Table>) {
          write_pptx_table(w, out, shape, k, id);
        } else if constexpr (std::is_same_v<K, lumivo_model::Chart>) {
          write_pptx_chart(w, out, shape, k, id);
        } else if constexpr (std::is_same_v<K, Kind::Group>) {
          write_group_shape(w, out, shape, id, is_layout);
        } else {
          // The last branch takes the one remaining kind, media; a new kind in the variant needs
          // its own branch above.
          write_media(w, out, shape, k, id);
        }
      },
      shape.kind.v);
}

// Leaves p:graphicFrame open; the caller appends the content and the closing tag.
void write_pptx_graphic_frame_head(PartWriter& w, std::string& out, const Shape& shape, uint32_t id) {
  out += "<p:graphicFrame><p:nvGraphicFramePr>";
  write_pptx_shape_c_nv_pr(w, out, shape, id);
  out += "<p:cNvGraphicFramePr>";
  out += locks_xml("a:graphicFrameLocks", shape, " noGrp=\"1\"");
  out += "</p:cNvGraphicFramePr>";
  write_pptx_nv_pr(out, shape.placeholder);
  out += "</p:nvGraphicFramePr>";
  // Graphic frames are never written turned or mirrored.
  Shape plain;
  plain.frame = shape.frame;
  write_pptx_xfrm(out, "p:xfrm", plain, false);
}

void write_pptx_shape_c_nv_pr(PartWriter& w, std::string& out, const Shape& shape, uint32_t id) {
  std::string click;
  // An empty link counts as none, so no relationship is added for it.
  if (shape.link && !shape.link->empty()) {
    click = "<a:hlinkClick r:id=\"";
    click += add_hyperlink_rel(w.rels, *shape.link);
    click += "\"/>";
  }
  write_pptx_c_nv_pr(out, shape, id, click);
}

// `click_xml` is put in unescaped and must be finished markup; name and alternative text are
// escaped here.
void write_pptx_c_nv_pr(std::string& out, const Shape& shape, uint32_t id, std::string_view click_xml) {
  out += "<p:cNvPr";
  append_attr(out, "id", id);
  out += " name=\"";
  pptx_escape_attr(shape.name, out);
  out += '"';
  if (!shape.alt.empty()) {
    out += " descr=\"";
    pptx_escape_attr(shape.alt, out);
    out += '"';
  }
  if (shape.hidden) out += " hidden=\"1\"";
  if (click_xml.empty()) {
    out += "/>";
  } else {
    out += '>';
    out += click_xml;
    out += "</p:cNvPr>";
  }
}

std::string locks_xml(std::string_view element, const std::optional<lumivo_model::Placeholder>& placeholder,
                      bool locked, std::string_view fixed_attrs) {
  std::string attrs(fixed_attrs);
  // Only a:spLocks gets noGrp from the placeholder; graphic frames bring it in `fixed_attrs`, and
  // a second copy would make the XML malformed.
  if (placeholder && element == "a:spLocks") attrs += " noGrp=\"1\"";
  if (locked) attrs += " noMove=\"1\" noResize=\"1\"";
  // With nothing to lock, no element is written at all.
  if (attrs.empty()) return {};
  std::string out = "<";
  out += element;
  out += attrs;
  out += "/>";
  return out;
}

std::string locks_xml(std::string_view element, const Shape& shape, std::string_view fixed_attrs) {
  if (!shape.locks.empty()) {
    const size_t colon = element.find(':');
    const std::string_view local = colon == std::string_view::npos ? element : element.substr(colon + 1);
    // The markup read is looked up under the element's local name, such as "picLocks" for
    // "a:picLocks"; if it cannot be parsed, the locks are built anew.
    if (auto doc = platform::xml::parse_tree(as_read_markup(shape.locks, {local}))) {
      auto says = [&](std::string_view a) {
        auto v = doc->root().attr_local(a);
        return v && (*v == "1" || *v == "true" || *v == "on");
      };
      // The kept text is used only while its noMove or noSelect agrees with the model. If it says
      // noMove="1" and the shape has since been unlocked, it is dropped; otherwise its further
      // lock attributes survive unchanged.
      if ((says("noMove") || says("noSelect")) == shape.locked) return shape.locks;
    }
  }
  return locks_xml(element, shape.placeholder, shape.locked, fixed_attrs);
}

std::string_view style_xml(const Shape& shape) { return as_read_markup(shape.style, {"style"}); }

void write_pptx_nv_pr(std::string& out, const std::optional<lumivo_model::Placeholder>& placeholder) {
  if (!placeholder) {
    out += "<p:nvPr/>";
    return;
  }
  out += "<p:nvPr><p:ph";
  std::string_view type;
  // Body leaves the type attribute out, so a body with idx 1 becomes a p:ph with only idx="1", and
  // a title with idx 0 one with only type="title".
  switch (placeholder->kind) {
    case PhKind::Title: type = "title"; break;
    case PhKind::CenterTitle: type = "ctrTitle"; break;
    case PhKind::Subtitle: type = "subTitle"; break;
    case PhKind::Body: break;
    case PhKind::Picture: type = "pic"; break;
    case PhKind::Date: type = "dt"; break;
    case PhKind::Footer: type = "ftr"; break;
    case PhKind::Number: type = "sldNum"; break;
    case PhKind::Other: type = "obj"; break;
  }
  if (!type.empty()) {
    out += " type=\"";
    out += type;
    out += '"';
  }
  if (placeholder->idx != 0) append_attr(out, "idx", placeholder->idx);
  out += "/></p:nvPr>";
}

void write_pptx_xfrm(std::string& out, std::string_view element, const Shape& shape, bool with_child_frame) {
  // Angles are brought into 0 to 360 degrees and written in 1/60000 degree: -90 becomes 270 and
  // then 16200000. A tiny negative angle can round up to 21600000, a full turn, and is left out
  // just like 0.
  double r = std::fmod(static_cast<double>(shape.rot), 360.0);
  if (r < 0) r += 360;
  int64_t a = round_i64(r * 60000);
  out += '<';
  out += element;
  if (a > 0 && a < 21600000) append_attr(out, "rot", a);
  if (shape.flip_h) out += " flipH=\"1\"";
  if (shape.flip_v) out += " flipV=\"1\"";
  int64_t x = to_emu(shape.frame.x), y = to_emu(shape.frame.y);
  // Extents must not be negative in DrawingML, so a negative width or height becomes 0; offsets
  // may be negative.
  int64_t cx = std::max<int64_t>(0, to_emu(shape.frame.w)), cy = std::max<int64_t>(0, to_emu(shape.frame.h));
  auto pair = [&](std::string_view tag, std::string_view a1, int64_t v1, std::string_view a2, int64_t v2) {
    out += tag;
    append_attr(out, a1, v1);
    append_attr(out, a2, v2);
    out += "/>";
  };
  out += '>';
  pair("<a:off", "x", x, "y", y);
  pair("<a:ext", "cx", cx, "cy", cy);
  if (with_child_frame) {
    pair("<a:chOff", "x", x, "y", y);
    pair("<a:chExt", "cx", cx, "cy", cy);
  }
  out += "</";
  out += element;
  out += '>';
}

// Using the same item again in one part returns the id it already has, since both the media part
// and the relationship are looked up before being added.
std::optional<std::string> add_picture_rel(PartWriter& w, std::string_view media) {
  auto part = add_media_part(w.parts, w.deck.media, media);
  if (!part) return std::nullopt;
  return add_rel(w.rels, "image", "../media/" + part->substr(std::string_view("ppt/media/").size()));
}

}  // namespace lumivo_pptx
