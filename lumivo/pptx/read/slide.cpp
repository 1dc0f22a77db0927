/*
 * Turns one slide part of the package into a model Slide. The slide's layout is resolved first,
 * because theme, colours and the fallback background come from it, and only then are the shapes
 * read through one recursive-capable tree reader. The id map filled during that pass links the
 * markup's ids to model ids for the timing and as-read steps that follow. Comments and notes come
 * from parts reached through the slide's relationships, and content that is dropped is recorded in
 * ctx.lost.
 */
#include "lumivo/pptx/read/slide.hpp"

#include <map>
#include <unordered_set>

#include "lumivo/pptx/read/as_read.hpp"
#include "lumivo/pptx/read/lost_scan.hpp"
#include "lumivo/pptx/read/master.hpp"
#include "lumivo/pptx/read/shape_props.hpp"
#include "lumivo/pptx/read/small_readers.hpp"
#include "lumivo/pptx/read/theme.hpp"
#include "lumivo/pptx/read/timing.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Fill;

// Takes the first Choice whose Requires holds only prefixes from the list below, so document order
// decides between several usable ones. "p14 a16" is accepted, while one unlisted prefix, as in
// "p14 v2", rejects the whole Choice. A missing or empty Requires has nothing to reject and is
// accepted.
XmlElement choose_alternate_content(XmlElement ac) {
  for (XmlElement c : children(ac)) {
    if (c.name() != "Choice") continue;
    std::string_view req = attribute(c, "Requires").value_or("");
    bool ok = true;
    size_t i = 0;
    while (i < req.size()) {
      auto sc = platform::next_scalar(req, i);
      if (sc.length && platform::is_white_space(sc.value)) {
        i += sc.length;
        continue;
      }
      size_t start = i;
      while (i < req.size()) {
        auto s2 = platform::next_scalar(req, i);
        if (s2.length && platform::is_white_space(s2.value)) break;
        // A zero length from next_scalar still advances one byte, otherwise this loop would never
        // end on such input.
        i += s2.length ? s2.length : 1;
      }
      std::string_view piece = req.substr(start, i - start);
      if (piece != "p14" && piece != "p15" && piece != "p159" && piece != "a16") ok = false;
    }
    if (ok) return c;
  }
  return child(ac, "Fallback");
}

// Wrapper elements are replaced by the children of the chosen branch, so the result keeps document
// order. Elements for which the tree reader returns nothing are left out, which means positions
// here need not match positions in the markup.
std::vector<lumivo_model::Shape> read_shape_list(ImportContext& ctx, XmlElement tree, const PartContext& pc,
                                                 ReadLevel level, TemplateSource src, const CoordTransform& transform,
                                                 ShapeIdMap& ids) {
  std::vector<lumivo_model::Shape> out;
  auto one = [&](XmlElement e) {
    if (auto s = read_pptx_shape_tree(e, ctx, pc, level, src, transform, ids)) out.push_back(std::move(*s));
  };
  for (XmlElement c : children(tree)) {
    if (c.name() == "AlternateContent") {
      for (XmlElement k : children(choose_alternate_content(c))) one(k);
    } else {
      one(c);
    }
  }
  return out;
}

// An empty result tells the caller that the slide sets no background of its own. When bgPr is
// present it settles the matter: without a fill child the answer is empty and bgRef is not tried.
std::optional<Fill> read_slide_background(ImportContext& ctx, XmlElement root, const PartContext& pc) {
  XmlElement bg = child_path(root, {"cSld", "bg"});
  if (!bg) return std::nullopt;
  if (XmlElement pr = child(bg, "bgPr")) {
    XmlElement f = first_fill_child(pr);
    if (!f) return std::nullopt;
    return read_drawingml_fill(f, ctx, *pc.rels, pc.colors, std::nullopt);
  }
  if (XmlElement ref = child(bg, "bgRef"); ref && pc.theme) return read_style_fill_ref(ref, ctx, pc.colors, *pc.theme);
  return std::nullopt;
}

// Empty paragraphs keep their entry, so blank lines survive when the caller joins the texts.
std::vector<std::string> paragraph_texts(XmlElement txbody) {
  std::vector<std::string> out;
  for (XmlElement p : children(txbody))
    if (p.name() == "p") out.push_back(runs_plain_text(p));
  return out;
}

namespace {

// The work list holds pointers into the shape vectors, so the tree must not change during the
// walk. Visiting order is irrelevant because the result is a set.
void collect_ids(const std::vector<lumivo_model::Shape>& shapes, std::unordered_set<uint64_t>& out) {
  // Iterative: groups may nest as deep as the markup allows.
  std::vector<const std::vector<lumivo_model::Shape>*> todo{&shapes};
  while (!todo.empty()) {
    auto* list = todo.back();
    todo.pop_back();
    for (const auto& s : *list) {
      out.insert(s.id);
      if (auto* kids = s.children()) todo.push_back(kids);
    }
  }
}

// A reply is attached only if its parent was already seen as a top-level comment in the same part.
// Otherwise it falls through and becomes a top-level comment itself, so its text is kept.
void read_comments(ImportContext& ctx, const RelMap& rels, lumivo_model::Slide& slide) {
  for (std::string_view id : rel_ids_in_order(rels)) {
    const Relationship& r = rels.at(std::string(id));
    if (r.external || r.rel_type != "comments") continue;
    auto tree = read_xml_part(ctx.package, r.target);
    if (!tree) continue;
    // (authorId, idx) of this part's top-level comments -> index; the first wins.
    std::map<std::pair<std::string_view, std::string_view>, size_t> tops;
    for (XmlElement cm : children(tree->root())) {
      if (cm.name() != "cm") continue;
      XmlElement text = child(cm, "text");
      if (!text) {
        ctx.lost.add(LostFeature::Comments);
        continue;
      }
      std::string_view author_id = attribute(cm, "authorId").value_or("");
      std::string author;
      if (auto it = ctx.comment_authors.find(std::string(author_id)); it != ctx.comment_authors.end())
        author = it->second;
      std::string date(attribute(cm, "dt").value_or(""));
      if (XmlElement parent = first_descendant(cm, "parentCm")) {
        std::string_view pa = attribute(parent, "authorId").value_or(""), pi = attribute(parent, "idx").value_or("");
        if (auto it = tops.find({pa, pi}); it != tops.end()) {
          slide.comments[it->second].replies.push_back({author, std::string(text.text()), date});
          continue;
        }
      }
      lumivo_model::Comment c;
      c.author = std::move(author);
      c.text = std::string(text.text());
      c.date = std::move(date);
      for (XmlElement ext : children(child(cm, "extLst")))
        if (ext.name() == "ext" &&
            attribute(ext, "uri") == std::optional<std::string_view>("{6A1C3E52-9B7D-4F0A-8E21-5D4C7B9A2F13}"))
          c.done = true;
      XmlElement pos = child(cm, "pos");
      // Missing coordinates count as 0; a stored x of 80 becomes 10.
      c.x = static_cast<float>(attribute_number(pos, "x").value_or(0)) * 0.125f;
      c.y = static_cast<float>(attribute_number(pos, "y").value_or(0)) * 0.125f;
      // Must run before the push_back, since the current size is the index the new comment will
      // get. An index stays valid while the vector grows, where a pointer would not. The string
      // views in the key point into this part's tree, so the map cannot outlive it.
      tops.try_emplace({author_id, attribute(cm, "idx").value_or("")}, slide.comments.size());
      slide.comments.push_back(std::move(c));
    }
  }
}

// The first body placeholder decides the result, even if it has no text. Paragraphs "A", "B" and
// "" join to "A\nB\n", and trimming the end leaves "A\nB".
std::string read_notes(ImportContext& ctx, const RelMap& rels) {
  auto target = rel_target_by_type(rels, "notesSlide");
  if (!target) return {};
  auto tree = read_xml_part(ctx.package, *target);
  if (!tree) return {};
  XmlElement sptree = child_path(tree->root(), {"cSld", "spTree"});
  for (XmlElement sp : children(sptree)) {
    if (sp.name() != "sp") continue;
    if (attribute(child_path(sp, {"nvSpPr", "nvPr", "ph"}), "type") != std::optional<std::string_view>("body"))
      continue;
    XmlElement body = child(sp, "txBody");
    if (!body) return {};
    std::string out;
    auto texts = paragraph_texts(body);
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i) out.push_back('\n');
      out += texts[i];
    }
    return std::string(platform::trim_white_space_end(out));
  }
  return {};
}

}  // namespace

lumivo_model::Slide read_pptx_slide(ImportContext& ctx, std::string_view part) {
  lumivo_model::Slide slide;
  auto tree = read_xml_part(ctx.package, part);
  RelMap rels = read_rels(ctx.package, part);

  std::shared_ptr<const LayoutInfo> layout;
  if (auto target = rel_target_by_type(rels, "slideLayout")) layout = read_pptx_master_layout(ctx, *target);
  // Without a readable layout the slide points at the deck's first layout, or at 0 when the deck
  // has none.
  slide.layout = layout ? layout->id : (ctx.deck.layouts.empty() ? 0 : ctx.deck.layouts.front().id);
  slide.id = ctx.deck.new_id();
  // Registered before the check for a damaged part, so an unreadable slide still has an id and is
  // returned with its layout set.
  ctx.slide_ids[std::string(part)] = slide.id;
  if (!tree) {
    ctx.lost.add(LostFeature::DamagedPart);
    return slide;
  }
  XmlElement root = tree->root();

  PartContext pc;
  pc.rels = &rels;
  if (layout) {
    pc.theme = layout->master->theme;
    pc.colors = layout->colors;
  } else {
    pc.theme = read_pptx_theme(ctx, ctx.theme_part);
    pc.colors = ColorContext::standard(pc.theme->palette);
  }
  // The slide's own colour mapping goes on top of the layout's colours, and must be applied before
  // the background and shapes are read with pc.
  pc.colors = apply_color_map(pc.colors, child_path(root, {"clrMapOvr", "overrideClrMapping"}));

  slide.hidden = attribute(root, "show") == std::optional<std::string_view>("0");
  slide.background = read_slide_background(ctx, root, pc);

  if (slide.background) {
    // ctx is shared between slides, so this is set on both branches and before the shapes are
    // read; otherwise the previous slide's background would still be there.
    ctx.current_background = *slide.background;
  } else {
    const lumivo_model::Layout* l = nullptr;
    if (layout)
      if (auto it = ctx.layout_index.find(layout->id); it != ctx.layout_index.end()) l = &ctx.deck.layouts[it->second];
    ctx.current_background = l ? l->background : Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Lt1));
  }

  ShapeIdMap ids;
  if (XmlElement sptree = child_path(root, {"cSld", "spTree"})) {
    TemplateSource src;
    src.layout = layout.get();
    slide.shapes = read_shape_list(ctx, sptree, pc, ReadLevel::Slide, src, CoordTransform{}, ids);
    scan_lost_features(sptree, ctx.package, rels, ScanKind::Slide, ctx.lost);
  }
  scan_lost_controls(child(root, "cSld"), ctx.lost);
  slide.transition = read_slide_transition(root, ctx.lost);
  // Gathered from the finished shape list rather than from the id map, so it holds just the shapes
  // that are in the slide, nested ones included.
  std::unordered_set<uint64_t> present;
  collect_ids(slide.shapes, present);
  slide.anims = read_slide_timing(root, ids, present, ctx.lost);
  read_comments(ctx, rels, slide);
  slide.notes = read_notes(ctx, rels);
  // Runs after the ids are collected and the timing is read, so both work on the full nesting,
  // while the as-read step below gets the capped tree.
  lumivo_model::cap_group_depth(slide.shapes);
  auto as_read = read_slide_as_read(ctx, slide, root, rels, ids);
  if (as_read.notes || as_read.transition || !as_read.timing.empty() || !as_read.elements.empty())
    slide.as_read.p = std::make_shared<const lumivo_model::SlideAsRead>(std::move(as_read));
  return slide;
}

}  // namespace lumivo_pptx
