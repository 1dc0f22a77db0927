#include "vantrel/doc/docx/read_blocks.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/docx/kept_parts.hpp"
#include "vantrel/doc/docx/run_props.hpp"
#include "vantrel/doc/docx/stated_props.hpp"
#include "vantrel/doc/docx/style_chain.hpp"
#include "vantrel/doc/docx/warning_scan.hpp"
#include "vantrel/doc/docx/write_body.hpp"
#include "vantrel/doc/symbol_fonts.hpp"

namespace vantrel_doc::docx {

namespace {

std::optional<float> num_attr(Node n, std::string_view name) {
  auto v = n.attr_local(name);
  if (!v) return std::nullopt;
  return parse_decimal(*v);
}

float clamp_len(float v, float lo = -kMaxLength, float hi = kMaxLength) { return std::clamp(v, lo, hi); }

float text_width(const Document& d) { return d.page_width - d.margin_left - d.margin_right; }

struct Builder {
  DocxReadContext& ctx;
  std::vector<Paragraph>& out;
  Paragraph para;
  RunFormat base;  // what the paragraph's style gives its runs
  bool break_while_empty = false;  // a page break came before any text
  bool style_hidden = false;       // the paragraph's style hides its text
};

bool has_text(const Paragraph& p) {
  return std::any_of(p.runs.begin(), p.runs.end(), [](const TextRun& r) { return !r.text.empty(); });
}

// The format with what the text read now lies in: the open fields,
// wrappers and bookmarks, and the markup at points that waited for it.
RunFormat enclosed(DocxReadContext& ctx, RunFormat f) {
  f.around = {};
  if (ctx.around.empty() && ctx.open_bookmarks.empty() && ctx.points.empty()) return f;
  std::vector<Enclosures::Item> items;
  auto point = ctx.points.begin();
  for (std::size_t depth = 0; depth <= ctx.around.size(); ++depth) {
    for (; point != ctx.points.end() && point->first <= depth; ++point) items.push_back(point->second);
    if (depth < ctx.around.size()) items.push_back(ctx.around[depth]);
  }
  for (; point != ctx.points.end(); ++point) items.push_back(point->second);
  for (const auto& [id, bookmark] : ctx.open_bookmarks) items.push_back(bookmark);
  ctx.points.clear();
  // Runs in the same field or wrapper share one list.
  const auto cached = ctx.last_around.items();
  if (cached.size() == items.size() && std::equal(items.begin(), items.end(), cached.begin())) {
    f.around = ctx.last_around;
    return f;
  }
  for (const auto& e : items) ctx.held.insert(e.get());
  f.around = ctx.last_around = Enclosures(std::move(items));
  return f;
}

void add_run(Builder& b, TextRun run) {
  run.format = enclosed(b.ctx, std::move(run.format));
  b.para.runs.push_back(std::move(run));
}

void push_text_run(Builder& b, const RunFormat& format, std::string& pending) {
  if (pending.empty()) return;
  add_run(b, TextRun::make(std::move(pending), format));
  pending.clear();
}

// Markup at a point, before the text read next.
void add_point(DocxReadContext& ctx, std::string markup) {
  if (markup.empty()) return;
  ctx.points.emplace_back(ctx.around.size(), ctx.enclose(Enclosure::Kind::Point, std::move(markup), {}));
}

// One element of a run's content as a run of its own, with the run's properties.
std::string run_wrapped(DocxReadContext& ctx, Node run, Node element) {
  std::string out = "<w:r>";
  if (Node rpr = run.child("rPr")) out += kept_element_markup(rpr, ctx.ids());
  return out + kept_element_markup(element, ctx.ids()) + "</w:r>";
}

// The end of a wrapper or field. One that enclosed no text stands at a
// point, whole, with the markup at points it held.
void close_enclosure(DocxReadContext& ctx, const std::shared_ptr<Enclosure>& e) {
  auto it = std::find(ctx.around.begin(), ctx.around.end(), e);
  const std::size_t depth = static_cast<std::size_t>(it - ctx.around.begin());
  if (it != ctx.around.end()) ctx.around.erase(it);
  if (ctx.held.contains(e.get())) return;
  std::string whole = e->start;
  for (auto p = ctx.points.begin(); p != ctx.points.end();) {
    if (p->first <= depth) {
      ++p;
      continue;
    }
    whole += p->second->start;
    p = ctx.points.erase(p);
  }
  add_point(ctx, whole + e->end);
}

// A run's properties as the file wrote them, for a file of another program.
// Run properties as the file wrote them, in the schema's order.
std::string run_props_as_read(DocxReadContext& ctx, Node rpr) {
  std::vector<std::pair<std::string, std::string>> children;
  for (Node c = rpr.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    // Alternatives stand where the property they offer would.
    std::string_view name = c.local_name();
    if (name == "AlternateContent")
      if (Node first = find_descendant(c.child("Choice"), [](Node) { return true; })) name = first.local_name();
    children.emplace_back(std::string(name), kept_element_markup(c, &ctx.kept_ids));
  }
  return run_props_in_order(std::move(children));
}

// A run's properties as the file wrote them, for a file of another program.
PropsAsRead props_as_read(DocxReadContext& ctx, Node rpr) {
  if (!rpr || !ctx.resolve_styles) return {};
  std::string markup = run_props_as_read(ctx, rpr);
  auto [it, fresh] = ctx.props_read.try_emplace(markup);
  if (fresh) it->second = PropsAsRead(std::move(markup));
  return it->second;
}

// Once a paragraph's runs hold their final format: what each was read as,
// where the file says more than saving the format would.
void seal_props(DocxReadContext& ctx, Paragraph& para) {
  const Document& doc = ctx.doc;
  const FileStyle* look = nullptr;
  if (doc.file_styles && !doc.file_styles->styles[static_cast<std::size_t>(para.style)].id.str().empty())
    look = &doc.file_styles->styles[static_cast<std::size_t>(para.style)];
  for (auto& run : para.runs) {
    if (run.format.as_read.empty()) continue;
    auto& sealed = ctx.props_sealed[run.format.as_read.markup() + '\x1f' + std::to_string(static_cast<int>(para.style))];
    auto same = std::find_if(sealed.begin(), sealed.end(),
                             [&](const auto& s) { return s.first.markup_for(run.format, para.style) != nullptr; });
    if (same == sealed.end()) {
      PropsAsRead record = run.format.as_read.sealed(run.format, para.style);
      RunFormat bare = run.format;
      bare.as_read = {};
      const bool made_anyway = write_run_props(bare, look) == record.markup();
      // Formats differ by what they lie in, not by their properties: few per markup.
      if (sealed.size() < 64) sealed.emplace_back(record, made_anyway);
      run.format.as_read = made_anyway ? PropsAsRead() : std::move(record);
      continue;
    }
    run.format.as_read = same->second ? PropsAsRead() : same->first;
  }
}

// A section's properties beyond its columns, as read, each kind once (all
// its header and footer references under theirs).
KeptElements kept_section(DocxReadContext& ctx, Node sect) {
  std::map<std::string, std::string, std::less<>> kept;
  for (Node c = sect.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element() || c.local_name() == "cols") continue;
    if (c.local_name() == "type" && child_val(sect, "type") == std::optional<std::string_view>("continuous")) continue;
    kept[std::string(c.local_name())] += kept_element_markup(c, ctx.ids());
  }
  KeptElements out;
  for (auto& [name, markup] : kept) out.set(name, std::move(markup));
  return out;
}

// The children of a table's, row's or cell's properties the model holds no
// field for, as read.
KeptElements kept_except(DocxReadContext& ctx, Node props, std::initializer_list<std::string_view> modelled) {
  KeptElements out;
  for (Node c = props.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element() || std::find(modelled.begin(), modelled.end(), c.local_name()) != modelled.end()) continue;
    const std::string* had = out.find(c.local_name());
    out.set(c.local_name(), (had ? *had : std::string()) + kept_element_markup(c, ctx.ids()));
  }
  return out;
}

// False (and the context marked) when the list is full.
bool room_for_paragraph(DocxReadContext& ctx, const std::vector<Paragraph>& out, std::size_t more = 1) {
  if (out.size() + more <= ctx.max_paragraphs) return true;
  ctx.too_many_paragraphs = true;
  return false;
}

void page_break(Builder& b, const RunFormat& format, std::string& pending) {
  push_text_run(b, format, pending);
  // The split adds one paragraph besides the one being read.
  if (!room_for_paragraph(b.ctx, b.out, 2)) return;
  if (!has_text(b.para)) {
    b.para.page_break_before = true;
    b.para.break_in_text = Paragraph::kBreakAtStart;
    b.break_while_empty = true;
    return;
  }
  b.para.normalize_runs();
  Paragraph next = Paragraph::empty_like(b.para);
  reduce_to_style(b.ctx.doc, b.para, b.ctx.story_part);
  seal_props(b.ctx, b.para);
  next.page_break_before = true;
  next.break_in_text = Paragraph::kBreakAtStart;
  next.bookmarks.clear();  // they stand at the start of the first part
  next.runs.push_back(TextRun::make("", format));
  b.para.section_end.reset();  // the section ends with the paragraph's last part
  b.out.push_back(std::move(b.para));
  b.para = std::move(next);
}

// A sign of a symbol font: shown as Unicode gives it where the font is
// known here, else at its code in that font; written back as the file had it.
void append_sym(Builder& b, Node run, Node sym, const RunFormat& format, std::string& pending) {
  push_text_run(b, format, pending);
  auto v = sym.attr_local("char");
  std::string_view text = v.value_or("");
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::uint64_t code = 0;
  bool ok = !text.empty();
  for (char c : text) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) {
      ok = false;
      break;
    }
    code = code * 16 + static_cast<std::uint64_t>(d);
    if (code > 0xFFFFFFFFull) {
      ok = false;
      break;
    }
  }
  std::string shown;
  bool known = false;  // Unicode has the sign: written as its character
  RunFormat in_font = format;
  const std::string_view font = sym.attr_local("font").value_or("");
  if (!ok) {
    shown = " ";
  } else if (!font.empty() && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code >= 0x20) {
    std::string character;
    platform::append_utf8(character, static_cast<char32_t>(code));
    // Symbol's and Wingdings' signs as the characters Unicode gives them,
    // as bullets of those fonts show.
    if (auto mapped = symbol_font_text(font, character)) {
      shown = *mapped;
      known = true;
    } else if (code >= 0xF000 && code <= 0xF0FF) {
      // A sign of a symbol font not known here stays at its code in that
      // font, which shows it wherever the font is installed.
      shown = std::move(character);
      in_font.font = SharedText(std::string(font));
      in_font.as_read = {};  // the font is the sign's, not the run's
    }
  }
  if (shown.empty() && ok) {
    if (code == 0xF0B7) code = 0x2022;
    else if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;
    // Symbol codes that land on control characters or non-characters would
    // make text no XML file can carry.
    if (code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code >= 0x20 && code != 0xFFFE && code != 0xFFFF)
      platform::append_utf8(shown, static_cast<char32_t>(code));
  }
  if (shown.empty()) return add_point(b.ctx, run_wrapped(b.ctx, run, sym));
  TextRun r = TextRun::make(shown, in_font);
  if (known) {
    pending += shown;
    return;
  }
  r.content_as_read = std::make_shared<TextRun::ContentAsRead>(TextRun::ContentAsRead{kept_element_markup(sym), shown});
  add_run(b, std::move(r));
}

// A drawing anchored without text wrapping floats apart from the lines, and
// in a header or footer also one their text wraps around (a logo beside a
// line or two). Only offsets given as numbers are kept; any other anchor
// stays in its row.
std::optional<PictureFloat> floating_of(Node holder, bool story_part) {
  if (holder.local_name() != "drawing") return std::nullopt;
  const Node anchor = holder.child("anchor");
  if (!anchor) return std::nullopt;
  const bool wraps = anchor.child("wrapSquare") || anchor.child("wrapTight") || anchor.child("wrapThrough");
  if (!anchor.child("wrapNone") && !(story_part && wraps)) return std::nullopt;
  auto axis = [](Node pos, bool across, float& offset, FloatFrom& from) {
    if (!pos) return false;
    const Node off = pos.child("posOffset");
    auto v = off ? parse_decimal(off.text()) : std::nullopt;
    if (!v || !std::isfinite(*v)) return false;
    offset = clamp_len(*v / 12700);
    const std::string_view rel = pos.attr_local("relativeFrom").value_or("");
    if (rel == "page") from = FloatFrom::Page;
    else if (rel == "margin") from = FloatFrom::Margin;
    else if (across) from = rel == "character" ? FloatFrom::Character : FloatFrom::Column;
    else from = rel == "line" ? FloatFrom::Line : FloatFrom::Paragraph;
    return true;
  };
  PictureFloat f;
  if (!axis(anchor.child("positionH"), true, f.x, f.from_x) || !axis(anchor.child("positionV"), false, f.y, f.from_y))
    return std::nullopt;
  const std::string_view behind = anchor.attr_local("behindDoc").value_or("");
  f.behind = behind == "1" || behind == "true" || behind == "on";
  f.wraps = wraps;
  return f;
}

// A picture's drawing as read, with its relationship and drawing ids cut
// out for the writer to give anew.
std::shared_ptr<const DrawingAsRead> drawing_as_read(DocxReadContext& ctx, Node holder, std::string_view rel_id,
                                                     const Picture& picture) {
  if (!ctx.resolve_styles) return nullptr;
  bool others = false;
  std::set<std::string> named;
  const CutMarkup cut = kept_markup_cut(
      holder,
      [&](Node e, const platform::xml::Attribute& a, std::string_view uri) {
        const std::string_view name = e.local_name(), attr = platform::xml::local_name(a.name);
        if (uri.ends_with("/relationships") && a.value == rel_id) return 1;
        if (uri.ends_with("/relationships")) others = true;
        if (uri.empty() && attr == "id" && (name == "docPr" || name == "cNvPr")) return 0;
        return -1;
      },
      &named);
  if (others) {
    // Only the part read from holds them; in a header or footer they are
    // not kept.
    if (ctx.story_part) return nullptr;
    ctx.kept_ids.insert(named.begin(), named.end());
  }
  auto d = std::make_shared<DrawingAsRead>();
  d->pieces = cut.pieces;
  for (int c : cut.cuts) d->relationship.push_back(c == 1);
  d->names_others = others;
  d->width = picture.width;
  d->height = picture.height;
  d->floating = picture.floating;
  d->description = picture.description;
  d->title = picture.title;
  return d;
}

// Appends the picture run of a drawing, object or pict (kept as `kept`
// shows it, the alternatives around it included, when given); counts one
// that cannot be shown. False when it gave no run.
bool read_picture(Builder& b, Node holder, const RunFormat& format, Node kept = {}) {
  auto id = picture_rel_id(holder);
  if (!id) return false;
  auto fail = [&] {
    if (holder.local_name() != "object") b.ctx.warn(ImportWarning::UnsupportedPictures);
    return false;
  };
  auto rel = b.ctx.rels.find(*id);
  if (rel == b.ctx.rels.end()) return fail();
  const std::string& target = rel->second;
  if (b.ctx.unusable_pictures.contains(target)) return fail();
  const std::string* bytes = b.ctx.parts.bytes(target);
  if (!bytes) return fail();
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  float w = 0, h = 0;
  bool sized = false;
  if (Node extent = find_descendant(holder, [](Node n) { return n.local_name() == "extent"; })) {
    auto cx = num_attr(extent, "cx");
    auto cy = num_attr(extent, "cy");
    if (cx && cy && *cx > 0 && *cy > 0) {
      w = *cx / 12700;
      h = *cy / 12700;
      sized = true;
    }
  } else if (Node shape = find_descendant(holder, [](Node n) { return n.local_name() == "shape" && n.attr_local("style"); })) {
    // A VML picture's size is its shape's, as its style gives it.
    const std::string_view style = *shape.attr_local("style");
    auto sw = css_length(style, "width"), sh = css_length(style, "height");
    if (sw && sh && *sw > 0 && *sh > 0 && std::isfinite(*sw) && std::isfinite(*sh)) {
      w = *sw;
      h = *sh;
      sized = true;
    }
  }
  if (!sized) {
    auto px = picture_pixel_size(view);
    if (!px) return fail();
    w = static_cast<float>(px->first) * 0.75f;
    h = static_cast<float>(px->second) * 0.75f;
  }
  w = std::min(w, kMaxLength);
  h = std::min(h, kMaxLength);
  // What the picture shows in words, and its title: DrawingML's properties
  // of the drawing, or a VML shape's alternative text.
  std::string description, title;
  if (Node pr = find_descendant(holder, [](Node n) { return n.local_name() == "docPr"; })) {
    description = pr.attr_local("descr").value_or("");
    title = pr.attr_local("title").value_or("");
  } else if (Node shape = find_descendant(holder, [](Node n) { return n.local_name() == "shape"; })) {
    description = shape.attr_local("alt").value_or("");
  }
  // The same part at the same size and with the same words is one shared
  // picture; only new pictures copy bytes, and only within the budget.
  auto key = std::tuple{target, w, h, description, title};
  PicturePtr pic;
  if (auto cached = b.ctx.pictures.find(key); cached != b.ctx.pictures.end()) {
    pic = cached->second;
  } else {
    if (bytes->size() > b.ctx.picture_budget - std::min(b.ctx.picture_bytes, b.ctx.picture_budget)) return fail();
    auto made = Picture::from_bytes(std::vector<std::uint8_t>(view.begin(), view.end()), w, h);
    if (!made) {
      b.ctx.unusable_pictures.insert(target);
      return fail();
    }
    // Made just now and held nowhere else yet.
    auto own = std::const_pointer_cast<Picture>(made);
    own->description = std::move(description);
    own->title = std::move(title);
    pic = std::move(own);
    b.ctx.picture_bytes += bytes->size();
    b.ctx.pictures.emplace(std::move(key), pic);
  }
  if (auto floating = floating_of(holder, b.ctx.story_part)) {
    // A floating copy holds its own bytes, within the same budget.
    if (bytes->size() > b.ctx.picture_budget - std::min(b.ctx.picture_bytes, b.ctx.picture_budget)) return fail();
    auto copy = std::make_shared<Picture>(*pic);
    copy->floating = floating;
    b.ctx.picture_bytes += bytes->size();
    pic = std::move(copy);
  }
  TextRun r = TextRun::make(std::string(kObjectReplacement), format);
  r.picture = std::move(pic);
  r.drawing_as_read = drawing_as_read(b.ctx, kept ? kept : holder, *id, *r.picture);
  add_run(b, std::move(r));
  return true;
}

bool is_picture_watermark_pict(Node pict) {
  return static_cast<bool>(find_descendant(pict, [](Node n) { return is_picture_watermark(n); }));
}

void read_runs(Builder& b, Node r, const std::optional<SharedText>& link);

using OpenField = DocxReadContext::OpenField;

// The field whose code is being read, if any.
OpenField* field_in_code(DocxReadContext& ctx) {
  return !ctx.fields.empty() && ctx.fields.back().phase == 1 ? &ctx.fields.back() : nullptr;
}

// A page number's code as saving writes it anew: the word alone.
bool plain_page_field(std::string_view instruction) {
  const std::string word = field_first_word(instruction);
  std::string_view rest = instruction;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  rest.remove_prefix(std::min(rest.size(), word.size()));
  return (word == "PAGE" || word == "NUMPAGES") && rest.find_first_not_of(" \t") == std::string_view::npos;
}

// From the separator on, the field's result lies in its code and end; a
// plain page number's is made anew on saving.
void open_result(DocxReadContext& ctx, OpenField& f) {
  f.phase = 2;
  if (plain_page_field(f.instruction)) return;
  f.enclosure = ctx.enclose(Enclosure::Kind::Field, f.start, {});
  ctx.around.push_back(f.enclosure);
}

void end_field(Builder& b, const RunFormat& format, std::string end) {
  DocxReadContext& ctx = b.ctx;
  OpenField& f = ctx.fields.back();
  const auto kind = field_kind(f.instruction);
  if (f.phase == 1) {
    if (!kind) {
      // A field without a result (an index entry): its markup at a point.
      add_point(ctx, f.start + end);
      ctx.fields.pop_back();
      return;
    }
    f.start += R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)";
    open_result(ctx, f);
  }
  // A page number without a shown result would otherwise vanish.
  if (kind && !f.shown) {
    TextRun fr = TextRun::make(std::string(kFieldPlaceholder), format);
    fr.field = kind;
    add_run(b, std::move(fr));
  }
  const auto enclosure = f.enclosure;
  ctx.fields.pop_back();
  if (!enclosure) return;
  enclosure->end = std::move(end);
  close_enclosure(ctx, enclosure);
}

// The content of a run, or of the branch of an alternative inside it.
void read_run_content(Builder& b, Node run, Node container, const RunFormat& format, std::string& pending,
                      const std::optional<SharedText>& link) {
  DocxReadContext& ctx = b.ctx;
  auto content = [&](std::string markup, std::string text) {
    push_text_run(b, format, pending);
    TextRun r = TextRun::make(text, format);
    r.content_as_read = std::make_shared<TextRun::ContentAsRead>(TextRun::ContentAsRead{std::move(markup), std::move(text)});
    add_run(b, std::move(r));
  };
  for (Node c = container.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view name = c.local_name();
    if (name == "rPr" && c == container.child("rPr")) continue;
    if (name == "fldChar") {
      push_text_run(b, format, pending);
      const std::string_view type = c.attr_local("fldCharType").value_or("");
      std::string markup = run_wrapped(ctx, run, c);
      if (OpenField* f = field_in_code(ctx); f && (f->nested > 0 || type == "begin")) {
        // A field inside another's code is part of that code.
        if (type == "begin") ++f->nested;
        if (type == "end") --f->nested;
        f->start += markup;
      } else if (type == "begin") {
        ctx.fields.push_back({});
        ctx.fields.back().start = std::move(markup);
      } else if (type == "separate" && field_in_code(ctx)) {
        ctx.fields.back().start += markup;
        open_result(ctx, ctx.fields.back());
      } else if (type == "end" && !ctx.fields.empty()) {
        end_field(b, format, std::move(markup));
      } else {
        add_point(ctx, std::move(markup));
      }
      continue;
    }
    if (OpenField* f = field_in_code(ctx)) {
      // The code as written, its words for the page number's kind.
      if (name == "instrText" && f->nested == 0) f->instruction += c.text();
      f->start += run_wrapped(ctx, run, c);
      continue;
    }
    if (name == "t") {
      std::string text = c.text();
      auto kind = !ctx.fields.empty() ? field_kind(ctx.fields.back().instruction) : std::nullopt;
      if (kind) {
        push_text_run(b, format, pending);
        if (!text.empty()) {
          TextRun fr = TextRun::make(std::move(text), format);
          fr.field = kind;
          add_run(b, std::move(fr));
          ctx.fields.back().shown = true;
        }
      } else {
        pending += text;
      }
    } else if (name == "tab") {
      pending += '\t';
    } else if (name == "ptab") {
      content(kept_element_markup(c), "\t");
    } else if (name == "br" || name == "cr") {
      if (c.attr_local("type") == std::optional<std::string_view>("page")) {
        page_break(b, format, pending);
      } else if (name == "br" && c.attribute_count() == 0) {
        pending += '\n';
      } else {
        content(kept_element_markup(c), "\n");
      }
    } else if (name == "ruby") {
      // The base text; the reading above it stays around it.
      push_text_run(b, format, pending);
      std::string start = "<w:r>";
      if (Node rpr = run.child("rPr")) start += kept_element_markup(rpr, ctx.ids());
      start += kept_start_tag(c, ctx.ids());
      for (Node part = c.first_child(); part; part = part.next_sibling())
        if (part.is_element() && part.local_name() != "rubyBase") start += kept_element_markup(part, ctx.ids());
      const Node base = c.child("rubyBase");
      start += base ? kept_start_tag(base, ctx.ids()) : std::string("<w:rubyBase>");
      const std::string end = "</" + std::string(base ? base.name() : "w:rubyBase") + "></" + std::string(c.name()) + "></w:r>";
      auto ruby = ctx.enclose(Enclosure::Kind::Wrapper, std::move(start), end);
      ctx.around.push_back(ruby);
      for (Node r2 = base.child("r"); r2; r2 = r2.next_element("r")) read_runs(b, r2, link);
      close_enclosure(ctx, ruby);
    } else if (name == "noBreakHyphen") {
      pending += "\u2011";
    } else if (name == "softHyphen") {
      pending += "\u00AD";
    } else if (name == "sym") {
      append_sym(b, run, c, format, pending);
    } else if (name == "lastRenderedPageBreak") {
      // Where the writing program's last layout broke the page.
    } else if (name == "AlternateContent") {
      push_text_run(b, format, pending);
      const std::size_t before = b.para.runs.size();
      Node branch = alternate_branch(c);
      // Current Word writes an emoji so: a Choice naming the sign, and a
      // Fallback holding it as text. A shape's or chart's Fallback holds a
      // picture. Either way the alternatives stay as read.
      bool picture = false;
      if (branch) {
        auto is_picture = [](Node d) {
          const std::string_view dn = d.local_name();
          return d.is_element() && (dn == "drawing" || dn == "pict" || dn == "object");
        };
        // Each picture would write the alternatives again: of several, the
        // alternatives stay as read once, around no picture of ours.
        int pictures = 0;
        for (Node d = branch.first_child(); d; d = d.next_sibling()) pictures += is_picture(d) ? 1 : 0;
        if (pictures == 1)
          for (Node d = branch.first_child(); d; d = d.next_sibling())
            if (is_picture(d)) picture = read_picture(b, d, format, c);
        if (!picture) {
          std::string text;
          walk_elements(branch, [&](Node n) {
            if (n.local_name() == "t") text += n.text();
            return true;
          });
          b.para.runs.resize(before);
          if (!text.empty()) content(kept_element_markup(c, ctx.ids()), std::move(text));
        }
      }
      if (b.para.runs.size() == before) add_point(ctx, run_wrapped(ctx, run, c));
      // A shape of no picture (WordArt, a text box) stays as read, undrawn,
      // whether or not its text shows.
      if (!picture && find_descendant(c, [](Node n) {
            const std::string_view dn = n.local_name();
            return dn == "drawing" || dn == "pict" || dn == "object";
          }))
        ++ctx.undrawn[undrawn_kind::kShapes];
    } else if (name == "drawing" || name == "object" || (name == "pict" && !is_picture_watermark_pict(c))) {
      push_text_run(b, format, pending);
      if (!read_picture(b, c, format)) {
        add_point(ctx, run_wrapped(ctx, run, c));
        // A drawing of no picture (a canvas, WordArt, a shape) stays as
        // read, undrawn; the text watermark of a header is drawn.
        const bool watermark = ctx.story_part && ctx.doc.watermark_text &&
                               find_descendant(c, [](Node n) { return n.local_name() == "textpath"; });
        if (!picture_rel_id(c) && !watermark) ++ctx.undrawn[undrawn_kind::kShapes];
      }
    } else {
      // A note's mark, a shape, a chart: kept as read at its place.
      push_text_run(b, format, pending);
      add_point(ctx, run_wrapped(ctx, run, c));
    }
  }
}

void read_runs(Builder& b, Node r, const std::optional<SharedText>& link) {
  // A run of nothing but properties shows nothing; it stays as read.
  bool content = false;
  for (Node c = r.first_child(); c && !content; c = c.next_sibling()) content = c.is_element() && c.local_name() != "rPr";
  if (!content) return add_point(b.ctx, kept_element_markup(r, b.ctx.ids()));
  RunFormat format = read_run_props(b.ctx, r.child("rPr"), b.base);
  format.link = link;
  format.as_read = props_as_read(b.ctx, r.child("rPr"));
  const bool hidden = format.kept.find("vanish") ? format.kept.on("vanish") : b.style_hidden;
  const std::size_t runs_before = b.para.runs.size(), out_before = b.out.size();
  std::string pending;
  read_run_content(b, r, r, format, pending, link);
  push_text_run(b, format, pending);
  // Hidden text shows here like any other: named, and written back hidden.
  if (hidden && (b.out.size() > out_before ||
                 std::any_of(b.para.runs.begin() + static_cast<std::ptrdiff_t>(std::min(runs_before, b.para.runs.size())),
                             b.para.runs.end(), [](const TextRun& t) { return !t.text.empty(); })))
    b.ctx.warn(ImportWarning::HiddenText);
}

// A bookmark's name, once per paragraph.
void add_bookmark(std::vector<SharedText>& to, Node start) {
  const std::string_view name = start.attr_local("name").value_or("");
  if (name.empty() || std::find(to.begin(), to.end(), name) != to.end()) return;
  to.emplace_back(std::string(name));
}

// A bookmark begun: the text up to its end lies in it.
void open_bookmark(DocxReadContext& ctx, Node start) {
  const std::string_view name = start.attr_local("name").value_or("");
  if (name.empty()) return;
  // A name the document gave before marks nothing Word reaches; it stays as read.
  if (!ctx.bookmark_names.insert(std::string(name)).second) {
    ctx.duplicate_bookmarks.insert(std::string(start.attr_local("id").value_or("")));
    return add_point(ctx, kept_element_markup(start));
  }
  auto e = ctx.enclose(Enclosure::Kind::Bookmark, {}, {});
  e->name = std::string(name);
  ctx.open_bookmarks.emplace_back(std::string(start.attr_local("id").value_or("")), std::move(e));
}

void close_bookmark(DocxReadContext& ctx, Node end) {
  const std::string_view id = end.attr_local("id").value_or("");
  if (auto d = ctx.duplicate_bookmarks.find(std::string(id)); d != ctx.duplicate_bookmarks.end()) {
    ctx.duplicate_bookmarks.erase(d);
    return add_point(ctx, kept_element_markup(end));
  }
  auto it = std::find_if(ctx.open_bookmarks.begin(), ctx.open_bookmarks.end(), [&](const auto& b) { return b.first == id; });
  if (it != ctx.open_bookmarks.end()) ctx.open_bookmarks.erase(it);
}

// Paragraph properties the fields of Paragraph do not hold, kept as read.
constexpr std::string_view kKeptParagraphProps[] = {
    "keepLines", "framePr", "suppressLineNumbers", "pBdr", "shd", "suppressAutoHyphens", "kinsoku", "wordWrap",
    "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd", "snapToGrid",
    "mirrorIndents", "suppressOverlap", "textDirection", "textAlignment", "textboxTightWrap", "outlineLvl",
    "contextualSpacing", "divId", "cnfStyle"};

void keep_paragraph_props(Node ppr, Paragraph& para) {
  for (Node c = ppr.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view name = c.local_name();
    if (std::find(std::begin(kKeptParagraphProps), std::end(kKeptParagraphProps), name) != std::end(kKeptParagraphProps))
      para.kept.set(name, kept_markup(c));
  }
}

bool is_transparent(std::string_view name) {
  return name == "ins" || name == "sdt" || name == "dir" || name == "bdo" || name == "moveTo" ||
         name == "smartTag" || name == "customXml" || name == "sdtContent";
}

// Recursion depth is bounded by the XML reader's depth limit.
// An element of a namespace the reader does not know that holds content of
// these names in the main namespace.
bool foreign_wrapper(Node c, std::initializer_list<std::string_view> content) {
  const std::string_view ns = c.namespace_uri();
  if (ns == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" || ns == "http://purl.oclc.org/ooxml/wordprocessingml/main" ||
      ns == "http://schemas.openxmlformats.org/officeDocument/2006/math" || ns == "http://purl.oclc.org/ooxml/officeDocument/math")
    return false;
  for (Node k = c.first_child(); k; k = k.next_sibling())
    if (k.is_element() && std::find(content.begin(), content.end(), k.local_name()) != content.end() &&
        k.namespace_uri() != ns)
      return true;
  return false;
}

// A wrapper around inline content kept as read: its start tag with its
// properties, and its end tag.
std::shared_ptr<Enclosure> wrapper_of(DocxReadContext& ctx, Node c, Node& content) {
  std::string start = kept_start_tag(c, ctx.ids());
  content = c;
  std::string end = "</" + std::string(c.name()) + ">";
  for (Node part = c.first_child(); part; part = part.next_sibling()) {
    if (!part.is_element()) continue;
    const std::string_view n = part.local_name();
    if (n == "sdtPr" || n == "sdtEndPr" || n == "smartTagPr" || n == "customXmlPr") start += kept_element_markup(part, ctx.ids());
    if (n == "sdtContent") {
      start += kept_start_tag(part, ctx.ids());
      end = "</" + std::string(part.name()) + ">" + end;
      content = part;
    }
  }
  return ctx.enclose(Enclosure::Kind::Wrapper, std::move(start), std::move(end));
}

// Recursion depth is bounded by the XML reader's depth limit.
void read_inline_content(Builder& b, Node container, const std::optional<SharedText>& link) {
  DocxReadContext& ctx = b.ctx;
  for (Node c = container.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view name = c.local_name();
    if (name == "r") {
      read_runs(b, c, link);
    } else if (is_transparent(name) && name != "sdtContent") {
      Node content;
      auto wrapper = wrapper_of(ctx, c, content);
      ctx.around.push_back(wrapper);
      read_inline_content(b, content, link);
      close_enclosure(ctx, wrapper);
    } else if (name == "sdtContent" || name == "smartTagPr" || name == "customXmlPr" || name == "sdtPr" ||
               name == "sdtEndPr") {
      if (name == "sdtContent") read_inline_content(b, c, link);
    } else if (name == "AlternateContent") {
      if (Node branch = alternate_branch(c)) read_inline_content(b, branch, link);
    } else if (name == "bookmarkStart") {
      add_bookmark(b.para.bookmarks, c);
      open_bookmark(ctx, c);
    } else if (name == "bookmarkEnd") {
      close_bookmark(ctx, c);
    } else if (name == "hyperlink") {
      std::optional<SharedText> inner = link;
      auto id = c.attr_local("id");
      auto anchor = c.attr_local("anchor");
      if (id && b.ctx.rels.contains(std::string(*id))) {
        inner = SharedText(b.ctx.rels.at(std::string(*id)));
      } else if (anchor) {
        inner = SharedText("#" + std::string(*anchor));
      }
      read_inline_content(b, c, inner);
    } else if (name == "fldSimple") {
      auto field = ctx.enclose(Enclosure::Kind::SimpleField, kept_start_tag(c, ctx.ids()), "</" + std::string(c.name()) + ">");
      ctx.around.push_back(field);
      auto kind = field_kind(c.attr_local("instr").value_or(""));
      if (!kind) {
        read_inline_content(b, c, link);
      } else {
        std::string text;
        walk_elements(c, [&](Node n) {
          if (n.local_name() == "t") text += n.text();
          return true;
        });
        Node rpr = find_descendant(c, [](Node n) { return n.local_name() == "rPr"; });
        if (text.empty()) text = kFieldPlaceholder;
        RunFormat f = read_run_props(b.ctx, rpr, b.base);
        f.as_read = props_as_read(ctx, rpr);
        TextRun fr = TextRun::make(std::move(text), std::move(f));
        fr.field = kind;
        add_run(b, std::move(fr));
      }
      close_enclosure(ctx, field);
    } else if (name == "pPr" || name == "proofErr") {
      // The paragraph's properties are read apart; proofing marks carry nothing.
    } else if (foreign_wrapper(c, {"r", "hyperlink", "fldSimple", "smartTag", "sdt"})) {
      // An element of a namespace the reader does not know gives the runs it holds.
      auto wrapper = ctx.enclose(Enclosure::Kind::Wrapper, kept_start_tag(c, ctx.ids()), "</" + std::string(c.name()) + ">");
      ctx.around.push_back(wrapper);
      read_inline_content(b, c, link);
      close_enclosure(ctx, wrapper);
    } else {
      // A deletion, an equation, a comment's range, a permission: kept as
      // read at its place.
      add_point(ctx, kept_element_markup(c, ctx.ids()));
    }
  }
}

}  // namespace

std::optional<FieldKind> field_kind(std::string_view instruction) {
  std::string s;
  for (char c : instruction) s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::string_view v = s;
  while (!v.empty() && ws(v.front())) v.remove_prefix(1);
  while (!v.empty() && ws(v.back())) v.remove_suffix(1);
  if (v.starts_with("NUMPAGES")) return FieldKind::NumPages;
  if (v.starts_with("PAGE") && !v.starts_with("PAGEREF")) return FieldKind::Page;
  return std::nullopt;
}

std::optional<TabStop> read_tab_stop(Node tab) {
  auto val = tab.attr_local("val");
  auto pos = num_attr(tab, "pos");
  if (!val || !pos) return std::nullopt;
  if (*val == "bar" || *val == "clear") return std::nullopt;
  TabStop t;
  t.align = *val == "center" ? TabAlign::Center
            : (*val == "right" || *val == "end" || *val == "decimal") ? TabAlign::Right
                                                                       : TabAlign::Left;
  t.pos = clamp_len(*pos / 20, 0, kMaxLength);
  auto leader = tab.attr_local("leader");
  t.leader = leader && *leader != "none";
  return t;
}

void read_paragraph(DocxReadContext& ctx, Node p, const std::optional<CellRef>& cell, std::vector<Paragraph>& out) {
  if (!room_for_paragraph(ctx, out)) return;
  Builder b{ctx, out, Paragraph::empty(), {}};
  Paragraph& para = b.para;
  para.cell = cell;
  Node ppr = p.child("pPr");
  std::string style_id;
  if (auto id = child_val(ppr, "pStyle")) style_id = std::string(*id);
  if (!ctx.paragraph_styles.contains(style_id)) style_id = ctx.default_paragraph_style;
  if (auto it = ctx.paragraph_styles.find(style_id); it != ctx.paragraph_styles.end()) {
    para.style = it->second.style;
    para.list = it->second.list;
  }
  if (ctx.custom_styles.contains(style_id)) ctx.used_custom_styles.insert(style_id);
  ResolvedStyle look = ctx.resolve_styles ? resolved_paragraph_style(ctx, style_id) : ResolvedStyle{};
  apply_paragraph_props(look, ppr);
  // What the style keeps of its run properties lives on in the styles part;
  // runs hold only their own.
  b.style_hidden = look.run.kept.on("vanish");
  look.run.kept = {};
  if (!ctx.resolve_styles) look.before = look.before.value_or(-1), look.after = look.after.value_or(-1);
  // Spacing no style set comes from the table's style, else the document defaults.
  bool spacing_from_table = false;
  for (const ResolvedStyle* under : {ctx.table_style ? &*ctx.table_style : nullptr, &ctx.document_defaults}) {
    if (!under || !ctx.resolve_styles) continue;
    const bool table = under != &ctx.document_defaults;
    if (!look.before && !look.auto_before) {
      look.before = under->before, look.auto_before = under->auto_before;
      spacing_from_table |= table && (under->before || under->auto_before);
    }
    if (!look.after && !look.auto_after) {
      look.after = under->after, look.auto_after = under->auto_after;
      spacing_from_table |= table && (under->after || under->auto_after);
    }
    if (!look.line_factor && !look.line_points) {
      look.line_factor = under->line_factor;
      look.line_points = under->line_points;
      look.line_at_least = under->line_at_least;
      spacing_from_table |= table && (under->line_factor || under->line_points);
    }
  }
  para.align = look.align;
  para.indent_left = look.indent_left;
  para.indent_first = look.indent_first;
  para.indent_right = look.indent_right;
  // Keep the line inside the page: the text width stays positive.
  const float width = std::max(text_width(ctx.doc), 1.0f);
  para.indent_left = clamp_len(para.indent_left, -width, width - 1);
  para.indent_right = clamp_len(para.indent_right, -width, width - 1 - std::max(para.indent_left, 0.f));
  para.indent_first = clamp_len(para.indent_first, -width - para.indent_left, width - 1 - para.indent_left);
  para.space_before = look.auto_before ? 14.0f : look.before.value_or(0);
  para.space_after = look.auto_after ? 14.0f : look.after.value_or(0);
  RunFormat mark = look.run;
  if (Node rpr = ppr.child("rPr")) {
    mark = read_run_props(ctx, rpr, mark);
    mark.as_read = props_as_read(ctx, rpr);
    // The mark's own look, however the paragraph's text changes.
    if (!mark.as_read.empty()) para.kept.set("rPr", run_props_as_read(ctx, rpr));
  }
  para.line_spacing = line_factor(look, mark.size.value_or(11));
  para.line_height = line_height_of(look);
  if (para.line_height) para.line_spacing.reset();
  if (!ctx.resolve_styles) {
    // Only what the paragraph itself says; the program's styles give the rest.
    if (para.space_before < 0) para.space_before.reset();
    if (para.space_after < 0) para.space_after.reset();
    para.line_spacing = look.line_factor;
  }
  para.tabs = look.tabs;
  para.widow_control = look.widow_control.value_or(ctx.resolve_styles);
  para.keep_with_next = ctx.resolve_styles && look.keep_with_next.value_or(false);
  if (ppr) {
    if (Node num = ppr.child("numPr")) {
      std::uint8_t level = 0;
      if (auto l = child_val(num, "ilvl")) level = parse_u8(*l).value_or(0);
      if (auto id = child_val(num, "numId")) {
        para.list = list_kind_for(ctx, *id, level);
        if (para.list && para.list->instance != 0)
          ctx.file_lists.try_emplace({para.list->instance, para.list->level}, std::string(*id), *para.list);
      } else {
        para.list.reset();
      }
    }
    para.page_break_before = child_toggle(ppr, "pageBreakBefore").value_or(false);
  }
  if (para.list) {
    para.indent_left = 0;
    para.indent_first = 0;
    // The paragraph's own indents win over its numbering's (or the program's steps).
    if (ctx.resolve_styles && ppr && ppr.child("ind")) {
      const auto base = para.list->indent_left ? std::pair{*para.list->indent_left, para.list->indent_first}
                                               : own_list_indent(para.list->level);
      if (auto ind = list_indent(ppr.child("ind"), base)) {
        const float width = std::max(text_width(ctx.doc), 1.0f);
        para.list->indent_left = clamp_len(ind->first, 0, width - 1);
        para.list->indent_first = clamp_len(ind->second, -*para.list->indent_left, width - 1 - *para.list->indent_left);
      }
    }
  }
  // The paragraph after a section's end starts a page unless the next section runs on.
  if (!cell && !ctx.story_part && ctx.break_before_next) {
    para.page_break_before = true;
    ctx.break_before_next = false;
  }
  if (Node sect = ppr.child("sectPr"); !cell && !ctx.story_part && sect) {
    para.section_end = read_columns(sect, ctx.doc.page_width);
    if (ctx.resolve_styles) para.section_kept = kept_section(ctx, sect);
    const std::size_t k = ctx.sections_passed++;
    ctx.break_before_next = k < ctx.section_breaks.size() && ctx.section_breaks[k];
  }
  // Spacing "as a web page", as Word and LibreOffice show it: none at the
  // top of the document, and none between two list items that both have it.
  if (look.auto_before && ctx.resolve_styles) {
    if (out.empty() && !cell && !ctx.story_part) para.space_before = 0;
    if (para.list && ctx.auto_after_list && ctx.auto_after_at + 1 == out.size() && out.back().cell == cell) {
      para.space_before = 0;
      out.back().space_after = 0;
      reduce_to_style(ctx.doc, out.back(), ctx.story_part);
    }
  }
  // Paragraphs of one style that ask for it keep no spacing between them
  // (list items of Word's list style): baked into the spacing they hold.
  const bool contextual = ctx.resolve_styles && look.contextual_spacing.value_or(false);
  if (ctx.resolve_styles && !out.empty() && ctx.auto_after_at + 1 == out.size() && out.back().cell == cell &&
      ctx.context_style == style_id) {
    if (ctx.context_spacing) {
      out.back().space_after = 0;
      reduce_to_style(ctx.doc, out.back(), ctx.story_part);
    }
    if (contextual) para.space_before = 0;
  }
  if (ppr) keep_paragraph_props(ppr, b.para);
  // The wrappers of blocks it (or its table) lies in, and what waited before it.
  {
    auto point = ctx.block_points.begin();
    for (std::size_t depth = 0; depth <= ctx.blocks_around.size(); ++depth) {
      for (; point != ctx.block_points.end() && point->first <= depth; ++point) b.para.within.push(point->second);
      if (depth < ctx.blocks_around.size()) b.para.within.push(ctx.blocks_around[depth]);
    }
    for (; point != ctx.block_points.end(); ++point) b.para.within.push(point->second);
    ctx.block_points.clear();
  }
  // A style the model knows by no name of its own (List Paragraph, Normal
  // (Web), a heading based on Heading 1): its look is the paragraph's, and
  // the file's name for it stays.
  if (auto id = child_val(ppr, "pStyle"); id && ctx.resolve_styles && ctx.doc.file_styles &&
                                          ctx.paragraph_styles.contains(std::string(*id)) &&
                                          (para.style == ParagraphStyle::Normal ||
                                           ctx.doc.file_styles->styles[static_cast<std::size_t>(para.style)].id != *id)) {
    b.para.kept.set("pStyle", kept_markup(ppr.child("pStyle")));
    if (ctx.doc.file_styles->styles[static_cast<std::size_t>(para.style)].id != *id && !ctx.doc.file_styles->named_look(*id)) {
      FileStyle look = file_style_of(ctx, *id);
      look.id = SharedText(std::string(*id));
      ctx.doc.file_styles->named.push_back(std::move(look));
    }
  }
  b.para.bookmarks = std::move(ctx.pending_bookmarks);
  ctx.pending_bookmarks.clear();
  b.base = look.run;
  const bool own_break = b.para.page_break_before;
  read_inline_content(b, p, std::nullopt);
  b.para.normalize_runs();
  // A paragraph of nothing but a page break ends its page, as Word shows it:
  // its mark stays on the page before, not as an empty line atop the next.
  if (b.break_while_empty && !has_text(b.para) && !cell && !ctx.story_part && ctx.resolve_styles &&
      !b.para.section_end) {
    b.para.page_break_before = own_break;
    b.para.break_in_text = 0;
    ctx.breaks_after.push_back(out.size());
  }
  // An empty paragraph takes the size of its mark.
  if (!has_text(b.para) && !b.para.runs.empty()) b.para.runs.front().format = mark;
  // Markup after the paragraph's last text stands after it; in one without
  // text, in it.
  for (auto& [depth, point] : ctx.points) {
    if (has_text(b.para)) {
      std::swap(point->start, point->end);
      b.para.runs.back().format.around.push(point);
    } else {
      b.para.runs.front().format.around.push(point);
    }
  }
  ctx.points.clear();
  reduce_to_style(ctx.doc, b.para, ctx.story_part);
  seal_props(ctx, b.para);
  b.para.normalize_runs();
  // What the paragraph's properties state that its fields hold, with the
  // values read.
  if (ppr && ctx.resolve_styles)
    for (Node c = ppr.first_child(); c; c = c.next_sibling())
      if (c.is_element())
        if (auto values = stated_values(c.local_name(), b.para))
          b.para.stated.set(c.local_name(), stated_entry(*values, kept_element_markup(c, ctx.ids())));
  if (spacing_from_table && cell)
    b.para.stated.set(kSpacingFromTable, stated_entry(*stated_values(kSpacingFromTable, b.para),
                                                      ppr.child("spacing") ? kept_element_markup(ppr.child("spacing"), ctx.ids())
                                                                           : std::string()));
  ctx.auto_after_list = look.auto_after && b.para.list.has_value();
  ctx.auto_after_at = out.size();
  ctx.context_style = style_id;
  ctx.context_spacing = contextual;
  out.push_back(std::move(b.para));
}

// Rows of a table and cells of a row may sit inside content controls or
// custom XML, as forms and cover pages write them: visits every `name`
// element below `parent` through those wrappers, in document order.
template <class Visit>
void for_each_wrapped(Node parent, std::string_view name, Visit&& visit, int depth = 0) {
  constexpr int kMaxWrapperDepth = 64;
  for (Node c = parent.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view n = c.local_name();
    if (n == name) {
      visit(c);
    } else if (depth < kMaxWrapperDepth && n == "sdt") {
      if (Node content = c.child("sdtContent")) for_each_wrapped(content, name, visit, depth + 1);
    } else if (depth < kMaxWrapperDepth && n == "customXml") {
      for_each_wrapped(c, name, visit, depth + 1);
    }
  }
}

// Whether a border element draws a line; art borders LibreOffice leaves out too.
bool border_draws_line(Node side) {
  auto v = side.attr_local("val");
  if (!v) return false;
  static constexpr std::string_view kLines[] = {"single", "thick", "double", "dotted", "dashed", "dotDash",
                                                "dotDotDash", "triple", "wave", "doubleWave", "dashSmallGap",
                                                "threeDEmboss", "threeDEngrave", "outset", "inset"};
  return std::find(std::begin(kLines), std::end(kLines), *v) != std::end(kLines) || v->starts_with("thinThick") ||
         v->starts_with("thickThin");
}

BorderLine border_line(Node side) {
  if (!border_draws_line(side)) return {};
  // Eighths of a point; Word draws the thinnest lines at a quarter point.
  const float w = std::clamp(num_attr(side, "sz").value_or(4) / 8, 0.25f, 12.f);
  return {w, parse_hex_rgb(side.attr_local("color").value_or("")).value_or(Rgb{})};
}

namespace {

bool any_line(Node borders) {
  for (Node c = borders.first_child(); c; c = c.next_sibling())
    if (c.is_element() && border_draws_line(c)) return true;
  return false;
}

}  // namespace

// A table's lines come from its own borders, else from its style's; a table
// with neither has none, as in Word's normal table.
bool table_has_borders(DocxReadContext& ctx, Node tbl) {
  if (!ctx.resolve_styles) return true;
  Node tbl_pr = tbl.child("tblPr");
  if (Node own = tbl_pr.child("tblBorders")) return any_line(own);
  std::string id(child_val(tbl_pr, "tblStyle").value_or(""));
  for (int depth = 0; depth < 16 && !id.empty(); ++depth) {
    auto it = ctx.style_nodes.find(id);
    if (it == ctx.style_nodes.end()) break;
    if (Node b = it->second.child("tblPr").child("tblBorders")) return any_line(b);
    id = std::string(child_val(it->second, "basedOn").value_or(""));
  }
  // Cells may draw lines of their own.
  bool cells = false;
  walk_elements(tbl, [&](Node n) {
    if (cells || n.local_name() == "tbl") return false;
    if (n.local_name() == "tcBorders") cells = any_line(n);
    return !cells;
  });
  return cells;
}

namespace {

// A table's style and the styles it is based on, base first, ending with
// the table's own properties; the file's default table style lies under all.
std::vector<Node> table_props_chain(DocxReadContext& ctx, Node tbl_pr) {
  std::vector<Node> chain{tbl_pr};
  if (!ctx.resolve_styles) return chain;
  std::string id(child_val(tbl_pr, "tblStyle").value_or(""));
  bool reached_default = false;
  for (int depth = 0; depth < 16 && !id.empty(); ++depth) {
    auto it = ctx.style_nodes.find(id);
    if (it == ctx.style_nodes.end()) break;
    reached_default = reached_default || id == ctx.default_table_style;
    chain.push_back(it->second.child("tblPr"));
    std::string based(child_val(it->second, "basedOn").value_or(""));
    if (based == id) break;
    id = std::move(based);
  }
  if (!reached_default)
    if (auto it = ctx.style_nodes.find(ctx.default_table_style); it != ctx.style_nodes.end())
      chain.push_back(it->second.child("tblPr"));
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// A length in twentieths of a point ("dxa", the default), pt; none for
// percentages, automatic or unparsable values.
std::optional<float> twips_attr(Node n) {
  if (!n) return std::nullopt;
  auto type = n.attr_local("type");
  if (type && *type != "dxa" && *type != "nil") return std::nullopt;
  if (type == std::optional<std::string_view>("nil")) return 0.f;
  auto w = num_attr(n, "w");
  if (!w) return std::nullopt;
  return clamp_len(*w / 20, 0, kMaxLength);
}

// Lays the sides a "tblCellMar" or "tcMar" gives over `m`; whether it gave any.
bool apply_margins(Node mar, CellMargins& m) {
  if (!mar) return false;
  bool any = false;
  auto side = [&](std::string_view a, std::string_view b, float& into) {
    Node n = mar.child(a);
    if (!n) n = mar.child(b);
    if (auto v = twips_attr(n)) into = *v, any = true;
  };
  side("top", "top", m.top);
  side("left", "start", m.left);
  side("bottom", "bottom", m.bottom);
  side("right", "end", m.right);
  return any;
}

struct TableLines {
  BorderLine top, left, bottom, right, inside_h, inside_v;
};

// Lays the sides a "tblBorders" or "tcBorders" names over the lines given;
// a side named without a line takes its line away.
void apply_borders(Node borders, std::initializer_list<std::pair<std::string_view, BorderLine*>> sides) {
  if (!borders) return;
  for (auto [name, line] : sides) {
    Node n = borders.child(name);
    if (!n && name == "left") n = borders.child("start");
    if (!n && name == "right") n = borders.child("end");
    if (n) *line = border_line(n);
  }
}

// A cell's background colour; none for none, automatic or white on white.
std::optional<Rgb> cell_fill(Node tc_pr) {
  Node shd = tc_pr.child("shd");
  if (!shd) return std::nullopt;
  auto fill = shd.attr_local("fill");
  if (!fill || *fill == "auto") return std::nullopt;
  return parse_hex_rgb(*fill);
}

std::optional<RowHeight> row_height(Node tr) {
  Node h = tr.child("trPr").child("trHeight");
  auto v = num_attr(h, "val");
  if (!v || !(*v > 0)) return std::nullopt;
  auto rule = h.attr_local("hRule");
  if (rule == std::optional<std::string_view>("auto")) return std::nullopt;
  return RowHeight{clamp_len(*v / 20, 0, kMaxLength),
                   rule == std::optional<std::string_view>("exact") ? RowRule::Exact : RowRule::AtLeast};
}

}  // namespace

void read_table(DocxReadContext& ctx, Node tbl, std::vector<Paragraph>& out) {
  const std::uint32_t id = ctx.next_table_id++;
  std::vector<float> grid;
  if (Node g = tbl.child("tblGrid")) {
    for (Node c = g.child("gridCol"); c; c = c.next_element("gridCol"))
      if (auto w = num_attr(c, "w")) grid.push_back(clamp_len(*w / 20, 0, kMaxLength));
  }
  std::size_t columns = 0;
  std::uint32_t row = 0;
  std::optional<ResolvedStyle> outer = std::move(ctx.table_style);
  ctx.table_style.reset();
  if (auto style = child_val(tbl.child("tblPr"), "tblStyle")) ctx.table_style = resolved_table_style(ctx, *style);
  std::vector<std::vector<std::uint32_t>> spans;
  std::vector<std::vector<std::uint8_t>> valigns;
  // Margins, indent and alignment: the default table style, the table's
  // style chain, then the table's own properties.
  CellMargins margins;
  bool own_margins = false;
  float indent = 0;
  Alignment align = Alignment::Left;
  TableLines lines;
  for (Node pr : table_props_chain(ctx, tbl.child("tblPr"))) {
    own_margins = apply_margins(pr.child("tblCellMar"), margins) || own_margins;
    apply_borders(pr.child("tblBorders"), {{"top", &lines.top}, {"left", &lines.left}, {"bottom", &lines.bottom},
                                          {"right", &lines.right}, {"insideH", &lines.inside_h}, {"insideV", &lines.inside_v}});
    if (auto v = num_attr(pr.child("tblInd"), "w"); v && pr.child("tblInd").attr_local("type").value_or("dxa") == "dxa")
      indent = clamp_len(*v / 20);
    if (auto jc = child_val(pr, "jc"))
      align = *jc == "center" ? Alignment::Center : (*jc == "right" || *jc == "end") ? Alignment::Right : Alignment::Left;
  }
  // A floating table set centred or at the right of the text stands there;
  // the model keeps it in the flow.
  if (auto spec = tbl.child("tblPr").child("tblpPr").attr_local("tblpXSpec")) {
    if (*spec == "center") align = Alignment::Center;
    if (*spec == "right" || *spec == "outside") align = Alignment::Right;
  }
  // Before Word 2013 the indent measured to the first cell's text.
  if (ctx.resolve_styles && ctx.compat_mode < 15) indent -= margins.left;
  std::vector<std::vector<std::optional<CellMargins>>> cell_margins;
  std::vector<std::optional<RowHeight>> heights;
  std::vector<bool> whole_rows;
  std::uint32_t header_rows = 0;
  bool header_ended = false;
  for (Node c = tbl.first_child(); c; c = c.next_sibling()) {
    if (c.is_element() && c.local_name() == "bookmarkStart") add_bookmark(ctx.pending_bookmarks, c), open_bookmark(ctx, c);
    if (c.is_element() && c.local_name() == "bookmarkEnd") close_bookmark(ctx, c);
  }
  // Each cell's lines: the table's outer lines at its edges, its inner ones
  // between cells, then the cell's own. The last row is known only at the end.
  std::vector<std::vector<CellBorders>> cell_borders;
  std::vector<std::vector<Node>> own_borders;
  std::vector<std::vector<std::optional<Rgb>>> fills;
  std::vector<std::optional<KeptElements>> row_kept;
  std::vector<std::vector<KeptElements>> cell_kept;
  auto as_read = std::make_shared<TableAsRead>();
  auto markup_of = [&](Node n) { return n ? kept_element_markup(n, ctx.ids()) : std::string(); };
  if (ctx.resolve_styles) {
    as_read->properties = markup_of(tbl.child("tblPr"));
    as_read->grid = markup_of(tbl.child("tblGrid"));
  }
  std::size_t grid_used = 0;
  for_each_wrapped(tbl, "tr", [&](Node tr) {
    std::uint32_t col = 0;
    cell_borders.emplace_back();
    own_borders.emplace_back();
    fills.emplace_back();
    spans.emplace_back();
    valigns.emplace_back();
    cell_margins.emplace_back();
    heights.push_back(row_height(tr));
    whole_rows.push_back(child_toggle(tr.child("trPr"), "cantSplit").value_or(false));
    // Word repeats only the rows at the top that say so.
    header_ended = header_ended || !child_toggle(tr.child("trPr"), "tblHeader").value_or(false);
    if (!header_ended) ++header_rows;
    for (Node c = tr.first_child(); c; c = c.next_sibling()) {
      if (c.is_element() && c.local_name() == "bookmarkStart") add_bookmark(ctx.pending_bookmarks, c), open_bookmark(ctx, c);
      if (c.is_element() && c.local_name() == "bookmarkEnd") close_bookmark(ctx, c);
    }
    if (ctx.resolve_styles) {
      std::optional<KeptElements> row;
      if (tr.child("trPr")) row = kept_except(ctx, tr.child("trPr"), {"cantSplit", "trHeight", "tblHeader"});
      if (Node ex = tr.child("tblPrEx")) {
        if (!row) row.emplace();
        row->set("tblPrEx", kept_element_markup(ex, ctx.ids()));
      }
      row_kept.push_back(std::move(row));
      cell_kept.emplace_back();
      as_read->rows.push_back(markup_of(tr.child("tblPrEx")) + markup_of(tr.child("trPr")));
      as_read->cell_properties.emplace_back();
    }
    for_each_wrapped(tr, "tc", [&](Node tc) {
      if (ctx.resolve_styles) {
        cell_kept.back().push_back(
            kept_except(ctx, tc.child("tcPr"), {"tcW", "gridSpan", "tcBorders", "shd", "tcMar", "vAlign"}));
        as_read->cell_properties.back().push_back(markup_of(tc.child("tcPr")));
      }
      own_borders.back().push_back(tc.child("tcPr").child("tcBorders"));
      fills.back().push_back(cell_fill(tc.child("tcPr")));
      CellMargins own = margins;
      const bool differs = apply_margins(tc.child("tcPr").child("tcMar"), own) && !(own == margins);
      cell_margins.back().push_back(differs ? std::optional<CellMargins>(own) : std::nullopt);
      const auto v = child_val(tc.child("tcPr"), "vAlign").value_or("top");
      valigns.back().push_back(v == "center" ? 1 : v == "bottom" ? 2 : 0);
      CellRef cell{id, row, col};
      const std::uint32_t span =
          std::clamp<std::uint32_t>(parse_u32(child_val(tc.child("tcPr"), "gridSpan").value_or("1")).value_or(1), 1, 64);
      spans.back().push_back(span);
      const std::size_t before = out.size();
      read_blocks(ctx, tc, cell, out);
      if (out.size() == before && room_for_paragraph(ctx, out)) {
        Paragraph p = Paragraph::empty();
        p.cell = cell;
        out.push_back(std::move(p));
      }
      ++col;
    });
    columns = std::max<std::size_t>(columns, col);
    as_read->cells.push_back(col);
    std::size_t used = 0;
    for (auto n : spans.back()) used += n;
    grid_used = std::max(grid_used, used);
    ++row;
  });
  ctx.table_style = std::move(outer);
  if (columns == 0) return;
  TableDef def;
  def.id = id;
  def.borders = table_has_borders(ctx, tbl);  // a Word file's cells say below
  for (auto& r : valigns) {
    while (!r.empty() && r.back() == 0) r.pop_back();
  }
  while (!valigns.empty() && valigns.back().empty()) valigns.pop_back();
  def.valigns = std::move(valigns);
  // A Word file's cells have Word's margins even where it names none.
  if (own_margins || ctx.resolve_styles) def.margins = margins;
  for (auto& r : cell_margins)
    while (!r.empty() && !r.back()) r.pop_back();
  while (!cell_margins.empty() && cell_margins.back().empty()) cell_margins.pop_back();
  def.cell_margins = std::move(cell_margins);
  while (!heights.empty() && !heights.back()) heights.pop_back();
  def.heights = std::move(heights);
  while (!whole_rows.empty() && !whole_rows.back()) whole_rows.pop_back();
  def.whole_rows = std::move(whole_rows);
  def.indent = indent;
  def.align = align;
  def.header_rows = header_rows;
  if (ctx.resolve_styles) {
    // A left alignment the table states is kept with the rest; another is the model's.
    def.kept = kept_except(ctx, tbl.child("tblPr"), {"tblBorders", "tblCellMar", "tblInd"});
    if (def.align != Alignment::Left) def.kept.set("jc", {});
    for (auto& r : cell_kept)
      while (!r.empty() && r.back().empty()) r.pop_back();
    while (!row_kept.empty() && !row_kept.back() && (cell_kept.empty() || cell_kept.back().empty()))
      row_kept.pop_back(), cell_kept.pop_back();
    while (!cell_kept.empty() && cell_kept.back().empty() && cell_kept.size() > row_kept.size()) cell_kept.pop_back();
    def.row_kept = std::move(row_kept);
    def.cell_kept = std::move(cell_kept);
  }
  if (ctx.resolve_styles) {
    bool any = false;
    for (std::size_t r = 0; r < own_borders.size(); ++r) {
      const std::size_t n = own_borders[r].size();
      for (std::size_t k = 0; k < n; ++k) {
        CellBorders b{r == 0 ? lines.top : lines.inside_h, k == 0 ? lines.left : lines.inside_v,
                      r + 1 == own_borders.size() ? lines.bottom : lines.inside_h, k + 1 == n ? lines.right : lines.inside_v};
        apply_borders(own_borders[r][k], {{"top", &b.top}, {"left", &b.left}, {"bottom", &b.bottom}, {"right", &b.right}});
        any = any || b.top.width > 0 || b.left.width > 0 || b.bottom.width > 0 || b.right.width > 0;
        cell_borders[r].push_back(b);
      }
    }
    def.borders = any;
    if (any) {
      for (auto& r : cell_borders)
        while (!r.empty() && r.back() == CellBorders{}) r.pop_back();
      while (!cell_borders.empty() && cell_borders.back().empty()) cell_borders.pop_back();
      def.cell_borders = std::move(cell_borders);
    }
  }
  for (auto& r : fills)
    while (!r.empty() && !r.back()) r.pop_back();
  while (!fills.empty() && fills.back().empty()) fills.pop_back();
  def.fills = std::move(fills);
  const bool merged = std::any_of(spans.begin(), spans.end(), [](const auto& r) {
    return std::any_of(r.begin(), r.end(), [](std::uint32_t n) { return n != 1; });
  });
  const bool grid_fits = grid.size() == (merged ? grid_used : columns) &&
                         std::all_of(grid.begin(), grid.end(), [](float w) { return w > 2.0f; });
  if (grid_fits) {
    def.widths = std::move(grid);
    // Merged cells cover several grid columns; rows of one cell per column need no entry.
    if (merged) {
      for (auto& r : spans)
        if (std::any_of(r.begin(), r.end(), [](std::uint32_t n) { return n != 1; })) def.spans.push_back(r);
        else def.spans.emplace_back();
    }
    while (!def.spans.empty() && def.spans.back().empty()) def.spans.pop_back();
  } else {
    const float w = text_width(ctx.doc) / static_cast<float>(columns);
    def.widths.assign(columns, w);
  }
  if (ctx.resolve_styles) {
    as_read->fields = def;
    def.as_read = TableMemo(std::move(as_read));
  }
  ctx.doc.tables.push_back(std::move(def));
}

void read_blocks(DocxReadContext& ctx, Node container, const std::optional<CellRef>& cell,
                 std::vector<Paragraph>& out) {
  for (Node c = container.first_child(); c && !ctx.too_many_paragraphs && !ctx.cut; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view name = c.local_name();
    const bool block = name == "p" || name == "tbl" || name == "sdt" || name == "customXml";
    if (block && !cell && (out.size() >= ctx.first_paragraphs || ctx.stopped())) {
      ctx.cut = true;
      break;
    }
    if (name == "p") {
      read_paragraph(ctx, c, cell, out);
    } else if (name == "tbl" && !cell) {
      read_table(ctx, c, out);
    } else if (name == "tbl") {
      // A table inside a cell is flattened into that cell.
      walk_elements(c, [&](Node n) {
        if (n.local_name() != "p") return true;
        read_paragraph(ctx, n, cell, out);
        return false;
      });
    } else if ((name == "sdt" || name == "customXml") && !cell) {
      // A content control or custom XML around blocks stays around them.
      Node content;
      auto wrapper = wrapper_of(ctx, c, content);
      const std::size_t first = out.size();
      ctx.blocks_around.push_back(wrapper);
      read_blocks(ctx, content, cell, out);
      ctx.blocks_around.pop_back();
      if (out.size() == first)
        ctx.block_points.emplace_back(ctx.blocks_around.size(),
                                      ctx.enclose(Enclosure::Kind::Point, wrapper->start + wrapper->end, {}));
    } else if (name == "sdt") {
      if (Node content = c.child("sdtContent")) read_blocks(ctx, content, cell, out);
    } else if (name == "customXml") {
      read_blocks(ctx, c, cell, out);
    } else if (name == "bookmarkStart") {
      add_bookmark(ctx.pending_bookmarks, c);
      open_bookmark(ctx, c);
    } else if (name == "bookmarkEnd") {
      close_bookmark(ctx, c);
    } else if (foreign_wrapper(c, {"p", "tbl", "sdt", "customXml"})) {
      // An element of a namespace the reader does not know gives what it
      // holds, as markup compatibility asks; it stays around it.
      auto wrapper = ctx.enclose(Enclosure::Kind::Wrapper, kept_start_tag(c, ctx.ids()), "</" + std::string(c.name()) + ">");
      const std::size_t first = out.size();
      if (!cell) ctx.blocks_around.push_back(wrapper);
      read_blocks(ctx, c, cell, out);
      if (!cell) ctx.blocks_around.pop_back();
      if (!cell && out.size() == first)
        ctx.block_points.emplace_back(ctx.blocks_around.size(),
                                      ctx.enclose(Enclosure::Kind::Point, wrapper->start + wrapper->end, {}));
    } else if (name != "sectPr" && name != "sdtPr" && name != "sdtEndPr" && name != "customXmlPr" && !cell) {
      // A block the model does not read (a permission's start, an altChunk):
      // kept as read before the next block.
      ctx.block_points.emplace_back(ctx.blocks_around.size(),
                                    ctx.enclose(Enclosure::Kind::Point, kept_element_markup(c, ctx.ids()), {}));
    } else if (name != "sectPr" && name != "tcPr" && name != "sdtPr" && name != "sdtEndPr" && name != "customXmlPr") {
      add_point(ctx, kept_element_markup(c, ctx.ids()));
    }
  }
}

void end_story(DocxReadContext& ctx, std::vector<Paragraph>& out) {
  if (!out.empty())
    for (auto& name : ctx.pending_bookmarks)
      if (std::find(out.back().bookmarks.begin(), out.back().bookmarks.end(), name) == out.back().bookmarks.end())
        out.back().bookmarks.push_back(std::move(name));
  ctx.pending_bookmarks.clear();
  // Fields and bookmarks the story leaves open end with it.
  while (!ctx.fields.empty()) {
    OpenField& f = ctx.fields.back();
    const std::string end = R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";
    if (f.phase == 1 || !f.enclosure) {
      if (f.phase == 1) add_point(ctx, f.start + end);
      ctx.fields.pop_back();
      continue;
    }
    f.enclosure->end = end;
    auto e = f.enclosure;
    ctx.fields.pop_back();
    close_enclosure(ctx, e);
  }
  ctx.open_bookmarks.clear();
  ctx.around.clear();
  if (out.empty()) {
    ctx.points.clear();
    ctx.block_points.clear();
    return;
  }
  // Markup after the last text stands after it.
  Paragraph& last = out.back();
  for (auto& [depth, point] : ctx.points) {
    if (has_text(last)) {
      std::swap(point->start, point->end);
      last.runs.back().format.around.push(point);
    } else {
      last.runs.front().format.around.push(point);
    }
  }
  ctx.points.clear();
  for (auto& [depth, point] : ctx.block_points) {
    std::swap(point->start, point->end);
    last.within.push(point);
  }
  ctx.block_points.clear();
}

}  // namespace vantrel_doc::docx
