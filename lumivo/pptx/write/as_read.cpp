/*
 * Decides whether markup and parts kept from reading still match the model, and writes the
 * matching ones back into the package. Relationships pass through kept_rels, which turns kept part
 * names and slide ids into targets relative to the part being written. For a slide,
 * prepare_kept_elements has to run first: it writes the objects' parts, fills in the writer's
 * relationships and reserves shape ids, after which write_kept_elements just appends markup and
 * notes which shape id each model id got. kept_timing needs such a map of ids, so it belongs after
 * the shapes. PackageParts is the state shared by the functions that write parts.
 */
#include "lumivo/pptx/write/as_read.hpp"

#include <algorithm>

#include "lumivo/pptx/read/xml_tree.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "shared/platform/xml.hpp"

namespace lumivo_pptx {

using lumivo_model::KeptRel;

// The result is a view of the caller's buffer, so that buffer must outlive it. The tree is parsed
// just to check the root and is then dropped; text that does not parse gives an empty view.
std::string_view as_read_markup(std::string_view xml, std::initializer_list<std::string_view> names) {
  if (xml.empty()) return {};
  auto doc = platform::xml::parse_tree(xml);
  if (!doc) return {};
  const auto local = doc->root().local_name();
  for (std::string_view n : names)
    if (n == local) return xml;
  return {};
}

const lumivo_model::DesignAsRead* design_as_read(const lumivo_model::Deck& deck) {
  if (!deck.as_read || !deck.as_read->design) return nullptr;
  const auto& d = *deck.as_read->design;
  // The theme and layouts are compared by value. A design that lacks either one counts as changed,
  // because there is nothing to compare the deck with.
  if (!d.theme || !d.layouts || *d.theme != deck.theme || *d.layouts != deck.layouts) return nullptr;
  if (d.width != deck.width || d.height != deck.height) return nullptr;
  return &d;
}

// From ppt/slides/slide1.xml to ppt/charts/chart1.xml the shared part is "ppt/" (common = 4), one
// slash is left in slides/slide1.xml, and the result is ../charts/chart1.xml.
std::string relative_target(std::string_view from, std::string_view to) {
  // Common folders first, then one step up per folder of `from` left over.
  size_t common = 0;
  // common moves just past a slash and not to the last equal character: ppt/slides/ and
  // ppt/slideLayouts/ agree up to "ppt/slide", yet the cut has to stay after "ppt/".
  for (size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i)
    if (from[i] == '/') common = i + 1;
  std::string out;
  for (size_t i = common; i < from.size(); ++i)
    if (from[i] == '/') out += "../";
  out += to.substr(common);
  return out;
}

// Ids are carried over unchanged, since kept markup refers to its relationships by them. Targets
// are made relative to written_as, the name the part has now, which may differ from part.name.
std::vector<Rel> kept_rels(const lumivo_model::KeptPart& part, std::string_view written_as,
                           const std::unordered_map<uint64_t, std::string>& slide_parts, std::string_view notes_master,
                           const std::unordered_map<std::string, std::string>* renamed) {
  std::vector<Rel> out;
  for (const auto& r : part.rels) {
    Rel rel{r.type, {}, false, r.id};
    switch (r.to) {
      case KeptRel::To::External:
        rel.target = r.target;
        rel.external = true;
        break;
      case KeptRel::To::Slide: {
        auto it = slide_parts.find(r.slide);
        // The entry under id 0 stands in for a slide that is gone. Without that entry too, the
        // continue skips the whole relationship, as it acts on the loop and not on the switch.
        if (it == slide_parts.end()) it = slide_parts.find(0);
        if (it == slide_parts.end()) continue;
        rel.target = relative_target(written_as, it->second);
        break;
      }
      case KeptRel::To::Part: {
        std::string_view to = r.target;
        if (!notes_master.empty() && r.type.ends_with("/notesMaster")) to = notes_master;
        // Looked up by the name as read and applied last, so a renamed part wins over
        // notes_master.
        if (renamed)
          if (auto it = renamed->find(r.target); it != renamed->end()) to = it->second;
        rel.target = relative_target(written_as, to);
        break;
      }
    }
    out.push_back(std::move(rel));
  }
  return out;
}

void write_kept_parts(const std::vector<lumivo_model::KeptPart>& kept, PackageParts& parts,
                      const std::unordered_map<uint64_t, std::string>& slide_parts) {
  for (const auto& p : kept) {
    parts.overrides.emplace_back("/" + p.name, p.content_type.empty() ? "application/octet-stream" : p.content_type);
    parts.add_file(p.name, p.bytes ? std::string() : p.xml);
    // The bytes go onto the entry just added, so nothing may be added to files between these two
    // lines. Such a part gets empty text.
    if (p.bytes) parts.files.back().media = p.bytes;
    if (!p.rels.empty()) parts.add_file(rels_name_of(p.name), pptx_rels_xml(kept_rels(p, p.name, slide_parts)));
  }
}

// Works in two passes: the first settles every new name, the second writes the parts. A part may
// point to one that comes later in the list, so no relationship can be written before the names
// are known.
std::unordered_map<std::string, std::string> write_kept_object(const std::vector<lumivo_model::KeptPart>& kept,
                                                               PackageParts& parts, std::string first) {
  // Names first, so that relationships between the parts find each other.
  std::unordered_map<std::string, std::string> renamed;
  // Part names in a package are equal regardless of ASCII case, so taken names are held and looked
  // up in lower case.
  auto lower = [](std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
  };
  for (size_t i = 0; i < kept.size(); ++i) {
    std::string name = i == 0 && !first.empty() ? first : kept[i].name;
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder, and such a name has no extension; the
    // number then goes at its very end.
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name : name.substr(0, dot);
    const std::string ext = name.substr(stem.size());
    // If ppt/media/image1.png is taken, image1_2.png is tried, then image1_3.png. The extension
    // stays last.
    for (int n = 2; parts.lower_names.contains(lower(name)); ++n) name = stem + "_" + std::to_string(n) + ext;
    // Entered at once, so that a later part of the same object cannot get this name as well.
    parts.lower_names.insert(lower(name));
    renamed.emplace(kept[i].name, name);
  }
  // With no slides to look up, not even under id 0, kept_rels leaves out relationships from these
  // parts to slides.
  static const std::unordered_map<uint64_t, std::string> no_slides;
  for (const auto& p : kept) {
    const std::string& name = renamed.at(p.name);
    parts.overrides.emplace_back("/" + name, p.content_type.empty() ? "application/octet-stream" : p.content_type);
    parts.files.push_back({name, p.bytes ? std::string() : p.xml, p.bytes});
    if (!p.rels.empty())
      parts.add_file(rels_name_of(name), pptx_rels_xml(kept_rels(p, name, no_slides, {}, &renamed)));
  }
  return renamed;
}

// Kept markup is appended unchanged, so it cannot take on the writer's opacity; below 1 the answer
// is null even for an untouched shape. The pointer leads into the shape itself.
const lumivo_model::KeptElement* shape_as_read(const lumivo_model::Shape& shape, const PartWriter& w) {
  if (!shape.as_read || !shape.as_read->shape || shape.as_read->element.xml.empty() || w.opacity < 1 ||
      *shape.as_read->shape != shape)
    return nullptr;
  return &shape.as_read->element;
}

// Compares just the group's own frame, rotation and flips. Whether its child shapes changed is not
// looked at here.
const std::vector<lumivo_model::KeptElement>* group_children_as_read(const lumivo_model::Shape& group) {
  if (!group.as_read) return nullptr;
  const auto& read = *group.as_read;
  if (read.children.empty() || read.frame != group.frame || read.rot != group.rot || read.flip_h != group.flip_h ||
      read.flip_v != group.flip_v)
    return nullptr;
  return &read.children;
}

void prepare_kept_elements(const lumivo_model::Slide& slide, PartWriter& w, std::string_view slide_part,
                           const std::unordered_map<uint64_t, std::string>& slide_parts) {
  std::vector<const lumivo_model::KeptElement*> kept;
  if (slide.as_read)
    for (const auto& e : slide.as_read->elements) kept.push_back(&e);
  for (const auto& s : slide.shapes)
    if (const auto* e = shape_as_read(s, w)) kept.push_back(e);
  // Groups' children, at every depth (iterative: groups may nest deeply).
  std::vector<const std::vector<lumivo_model::Shape>*> todo{&slide.shapes};
  while (!todo.empty()) {
    const auto* list = todo.back();
    todo.pop_back();
    for (const auto& s : *list) {
      if (const auto* children = group_children_as_read(s))
        for (const auto& e : *children) kept.push_back(&e);
      // Children are visited even where the group itself gave nothing, as a group nested further
      // down may still match.
      if (const auto* kids = s.children()) todo.push_back(kids);
    }
  }
  for (const auto* pe : kept) {
    const auto& e = *pe;
    // The new names hold for this element alone: two elements may each bring a part of the same
    // name, and each must point to its own copy.
    const auto renamed = e.parts.empty() ? std::unordered_map<std::string, std::string>{}
                                         : write_kept_object(e.parts, w.parts);
    lumivo_model::KeptPart holder{std::string(slide_part), {}, {}, nullptr, e.rels};
    // The first relationship under an id stays; a later one with the same id is dropped, so that
    // ids remain unique in the slide's list.
    for (auto& rel : kept_rels(holder, slide_part, slide_parts, {}, &renamed))
      if (std::none_of(w.rels.begin(), w.rels.end(), [&](const Rel& r) { return r.id == rel.id; }))
        w.rels.push_back(std::move(rel));
    if (e.shape_id) w.reserved_ids.insert(e.shape_id);
  }
}

// Called once per position. With siblings 5 and 8, an element kept after 5 is written in the call
// for 5; one kept after a vanished 7 waits for the call with ~0. Elements with after = 0 are
// excluded from that last call, as the call for 0 has written them.
void write_kept_elements(const std::vector<lumivo_model::KeptElement>& kept,
                         const std::vector<lumivo_model::Shape>& siblings, PartWriter& w, std::string& out,
                         uint64_t after) {
  for (const auto& e : kept) {
    bool here = e.after == after;
    if (after == ~uint64_t{0})
      here = e.after != 0 && std::none_of(siblings.begin(), siblings.end(), [&](const auto& s) { return s.id == e.after; });
    if (!here) continue;
    out += e.xml;
    if (e.id && e.shape_id) w.shape_ids[e.id] = e.shape_id;
  }
}

// The type must match a whole last segment: "slideMaster" fits a type ending in /slideMaster,
// while "Master" does not, because the character before it is no slash. The size check keeps that
// index in range. The first match wins, and the result is the name as read.
std::string kept_target(const lumivo_model::DesignAsRead& design, std::string_view part, std::string_view type) {
  for (const auto& p : design.parts) {
    if (p.name != part) continue;
    for (const auto& r : p.rels)
      if (r.to == KeptRel::To::Part && r.type.size() > type.size() && r.type.ends_with(type) &&
          r.type[r.type.size() - type.size() - 1] == '/')
        return r.target;
  }
  return {};
}

namespace {

const lumivo_model::KeptPart* kept_part(const lumivo_model::DesignAsRead& design, std::string_view name) {
  for (const auto& p : design.parts)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

LayoutColors layout_colors(const lumivo_model::DesignAsRead& design, std::string_view layout_part) {
  LayoutColors out;
  const std::string master = kept_target(design, layout_part, "slideMaster");
  if (!design.masters.empty())
    out.own_theme = kept_target(design, master, "theme") != kept_target(design, design.masters.front().first, "theme");
  // The master's map, then the layout's override of it, as the reader takes them.
  static constexpr std::string_view kMapped[] = {"tx1", "bg1", "tx2", "bg2"};
  std::array<std::string, 4> map{"dk1", "lt1", "dk2", "lt2"};  // what tx1, bg1, tx2, bg2 stand for
  // Replaces just the names the element carries, so a partial override leaves the master's other
  // entries in place.
  const auto take = [&](XmlElement e) {
    if (!e) return;
    for (size_t i = 0; i < 4; ++i)
      if (auto v = attribute(e, kMapped[i])) map[i] = std::string(*v);
  };
  const auto* m = kept_part(design, master);
  const auto* l = kept_part(design, layout_part);
  std::optional<XmlTree> master_tree = m ? parse_xml_tree(m->xml) : std::nullopt;
  std::optional<XmlTree> layout_tree = l ? parse_xml_tree(l->xml) : std::nullopt;
  if (master_tree) take(child(master_tree->root(), "clrMap"));
  if (layout_tree) take(child_path(layout_tree->root(), {"clrMapOvr", "overrideClrMapping"}));
  static constexpr std::string_view kSlots[] = {"dk1", "lt1", "dk2", "lt2"};
  // Turns the map round, from slot to name. If the master maps tx1 to lt1 and bg1 to dk1, slot dk1
  // gets "bg1" and lt1 gets "tx1". Where two names share a slot, the earlier in kMapped wins.
  for (size_t s = 0; s < 4; ++s) {
    out.names[s] = kSlots[s];  // named itself where no mapped name gives it
    for (size_t i = 0; i < 4; ++i)
      if (map[i] == kSlots[s]) {
        out.names[s] = kMapped[i];
        break;
      }
  }
  return out;
}

std::string kept_timing(const lumivo_model::Slide& slide, const std::unordered_map<uint64_t, uint32_t>& shape_ids) {
  if (!slide.as_read || slide.as_read->timing.empty() || slide.as_read->anims != slide.anims) return {};
  const auto& read = *slide.as_read;
  // The binary search needs timing_shapes sorted by id as text, where "10" comes before "9".
  auto written = [&](std::string_view spid) -> std::optional<uint32_t> {
    auto at = std::lower_bound(read.timing_shapes.begin(), read.timing_shapes.end(), spid,
                               [](const auto& e, std::string_view v) { return e.first < v; });
    if (at == read.timing_shapes.end() || at->first != spid) return std::nullopt;
    auto it = shape_ids.find(at->second);
    if (it == shape_ids.end()) return std::nullopt;
    return it->second;
  };
  // Each spid attribute names its shape by the id written now.
  std::string out;
  out.reserve(read.timing.size());
  const std::string_view t = read.timing;
  size_t i = 0;
  for (size_t at = t.find("spid="); at != std::string_view::npos; at = t.find("spid=", at + 5)) {
    // Whitespace must come before the match, or an attribute whose name merely ends in spid would
    // be taken for it.
    if (at == 0 || (t[at - 1] != ' ' && t[at - 1] != '\t' && t[at - 1] != '\n' && t[at - 1] != '\r')) continue;
    const size_t q = at + 5;
    if (q >= t.size() || (t[q] != '"' && t[q] != '\'')) continue;
    const size_t end = t.find(t[q], q + 1);
    if (end == std::string_view::npos) return {};
    auto id = written(t.substr(q + 1, end - q - 1));
    // One shape without a written id drops the whole timing, since a part of it would point to
    // nothing.
    if (!id) return {};
    // Copies up to and including the opening quote, then the new id; i = end leaves the closing
    // quote for the next copy. With shape 4 now written as 12, spid="4" becomes spid="12". The
    // search runs on the text as read, so new ids are not scanned again.
    out.append(t.substr(i, q + 1 - i));
    append_uint(out, *id);
    i = end;
  }
  out.append(t.substr(i));
  return out;
}

}  // namespace lumivo_pptx
