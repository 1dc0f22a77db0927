/*
 * Builds the XML parts for one slide and its notes in memory and adds them to the package in
 * PackageParts. The slide text grows in the order the schema wants: background, shape tree,
 * transition, timing. Whatever links to another part adds a relationship to the writer's list on
 * the way, so the relationship file is written last. Transition and notes come in two forms: the
 * XML kept from reading, used while it still matches the model, or fresh XML made from the model.
 */
#include "lumivo/pptx/write/slide.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/pptx/write/as_read.hpp"
#include "lumivo/pptx/write/comments.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/master.hpp"
#include "lumivo/pptx/write/parts.hpp"
#include "lumivo/pptx/write/shape.hpp"
#include "lumivo/pptx/write/timing.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Dir;
using lumivo_model::TransitionKind;

namespace {

// Seconds to whole milliseconds, so 1.5 gives 1500. NaN is caught first because std::clamp would
// pass it through and it has no integer value. The upper bound is one day, 86400000 ms, which
// still fits in 32 bits.
int64_t ms(float seconds) {
  if (std::isnan(seconds)) return 0;
  return round_i64(static_cast<double>(std::clamp(seconds, 0.0f, 86400.0f)) * 1000);
}

// The child element that names the effect; None gives an empty string. The prefix of the result
// matters to pptx_transition_xml, which looks for "<p14:" to decide whether the fallback branch
// needs another effect.
std::string transition_child(const lumivo_model::Transition& t) {
  // Four spellings of one direction, as the elements differ in what they accept. For Left, d1 is
  // "l", d2 "horz", d3 "vert" and d4 "l". Down is the last case of d1, so a value outside the enum
  // is also written as "d", and d4 turns up and down into "l".
  std::string_view d1 = t.dir == Dir::Left ? "l" : t.dir == Dir::Right ? "r" : t.dir == Dir::Up ? "u" : "d";
  bool across = t.dir == Dir::Left || t.dir == Dir::Right;
  std::string_view d2 = across ? "horz" : "vert";
  std::string_view d3 = across ? "vert" : "horz";
  std::string_view d4 = t.dir == Dir::Right ? "r" : "l";
  auto with = [](std::string_view head, std::string_view attr, std::string_view v) {
    std::string s(head);
    s += ' ';
    s += attr;
    s += "=\"";
    s += v;
    s += "\"/>";
    return s;
  };
  switch (t.kind) {
    case TransitionKind::None: return {};
    case TransitionKind::Fade: return "<p:fade/>";
    case TransitionKind::Push: return with("<p:push", "dir", d1);
    case TransitionKind::Wipe: return with("<p:wipe", "dir", d1);
    case TransitionKind::Cover: return with("<p:cover", "dir", d1);
    case TransitionKind::Reveal: return with("<p:pull", "dir", d1);
    // Split names the line along which the slide parts, not the way the halves move, so it takes
    // the crossed value d3: Left gives orient="vert".
    case TransitionKind::Split: return "<p:split orient=\"" + std::string(d3) + "\" dir=\"out\"/>";
    case TransitionKind::Zoom: return "<p:zoom/>";
    case TransitionKind::Dissolve: return "<p:dissolve/>";
    case TransitionKind::Flip: return with("<p14:flip", "dir", d4);
    case TransitionKind::Cut: return "<p:cut/>";
    case TransitionKind::Flash: return "<p14:flash/>";
    case TransitionKind::RandomBars: return with("<p:randomBar", "dir", d2);
    case TransitionKind::Blinds: return with("<p:blinds", "dir", d2);
    case TransitionKind::Checker: return with("<p:checker", "dir", d2);
    case TransitionKind::Comb: return with("<p:comb", "dir", d2);
    case TransitionKind::Circle: return "<p:circle/>";
    case TransitionKind::Diamond: return "<p:diamond/>";
    case TransitionKind::Doors: return with("<p14:doors", "dir", d2);
    case TransitionKind::Window: return with("<p14:window", "dir", d2);
    case TransitionKind::Gallery: return with("<p14:gallery", "dir", d4);
  }
  return {};
}

// All of the notes master after its opening tag, closing tag included, so write_pptx_notes_master
// appends nothing behind it. The root element there has to declare the prefixes used here.
constexpr std::string_view kNotesMaster =
    "<p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg><p:spTree><p:nvGrpSpPr><p:cNvPr "
    "id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
    "cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr><p:sp><p:nvSpPr>"
    "<p:cNvPr id=\"2\" name=\"Folienbildplatzhalter 1\"/><p:cNvSpPr><a:spLocks noGrp=\"1\" noRot=\"1\" "
    "noChangeAspect=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"sldImg\" idx=\"2\"/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm>"
    "<a:off x=\"685800\" y=\"1143000\"/><a:ext cx=\"5486400\" cy=\"3086100\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom><a:noFill/><a:ln w=\"12700\"><a:solidFill><a:prstClr val=\"black\"/></a:solidFill>"
    "</a:ln></p:spPr></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Notizenplatzhalter 2\"/><p:cNvSpPr><a:spLocks "
    "noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"body\" sz=\"quarter\" idx=\"3\"/></p:nvPr></p:nvSpPr><p:spPr>"
    "<a:xfrm><a:off x=\"685800\" y=\"4400550\"/><a:ext cx=\"5486400\" cy=\"3600450\"/></a:xfrm><a:prstGeom "
    "prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr vert=\"horz\" lIns=\"91440\" tIns=\"45720\" "
    "rIns=\"91440\" bIns=\"45720\" rtlCol=\"0\"/><a:lstStyle/><a:p><a:r><a:rPr lang=\"de-DE\"/><a:t>Textmasterformat "
    "bearbeiten</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" "
    "tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
    "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/><p:notesStyle><a:lvl1pPr marL=\"0\" algn=\"l\" "
    "defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" hangingPunct=\"1\"><a:defRPr sz=\"1200\" "
    "kern=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/><a:ea "
    "typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr></a:lvl1pPr></p:notesStyle></p:notesMaster>";

// Ends inside the open text body of the notes placeholder. pptx_notes_slide_xml adds the
// paragraphs and then closes the elements left open here, so a change in nesting must be made in
// both places.
constexpr std::string_view kNotesHead =
    "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>"
    "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/>"
    "</a:xfrm></p:grpSpPr><p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Folienbildplatzhalter 1\"/><p:cNvSpPr><a:spLocks "
    "noGrp=\"1\" noRot=\"1\" noChangeAspect=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"sldImg\"/></p:nvPr></p:nvSpPr>"
    "<p:spPr/></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Notizenplatzhalter 2\"/><p:cNvSpPr><a:spLocks "
    "noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody>"
    "<a:bodyPr/><a:lstStyle/>";

}  // namespace

// Notes of nothing but spaces or line feeds get no freshly written page, though a page kept as
// read can still be written for them.
bool slide_has_notes(const lumivo_model::Slide& slide) { return !platform::trim_white_space(slide.notes).empty(); }

std::string pptx_transition_xml(const lumivo_model::Transition& t) {
  // No effect, advance on click and no timer is what a slide does without the element. None with a
  // timer or without click advance still goes on: it writes a transition with attributes and no
  // child.
  if (t.kind == TransitionKind::None && t.on_click && !t.after) return {};
  std::string child = transition_child(t);
  // A reader that doesn't know p14 takes the Fallback branch, where a p14 element would mean
  // nothing to it. Such effects become a fade there; the others are the same in both branches.
  std::string fallback = child.starts_with("<p14:") ? std::string("<p:fade/>") : child;
  float d = t.duration;
  std::string attrs = " spd=\"";
  // The coarse speed stands in both branches, while the exact p14:dur is in the Choice only. A
  // duration of 0.5 gives "fast", 0.7 "med" and 1.0 "slow"; NaN counts as fast and has a p14:dur
  // of 0.
  attrs += std::isnan(d) || d < 0.6f ? "fast" : d < 0.9f ? "med" : "slow";
  attrs += '"';
  if (!t.on_click) attrs += " advClick=\"0\"";
  // A timer of 0 is still written, as advTm="0", since the test is whether a value is set and not
  // whether it is above zero.
  if (t.after) append_attr(attrs, "advTm", ms(*t.after));
  std::string out = "<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition";
  out += attrs;
  append_attr(out, "p14:dur", ms(d));
  out += '>';
  out += child;
  out += "</p:transition></mc:Choice><mc:Fallback><p:transition";
  out += attrs;
  out += '>';
  out += fallback;
  out += "</p:transition></mc:Fallback></mc:AlternateContent>";
  return out;
}

// Each line feed ends a paragraph, so "a\n\nb" gives three, the middle one empty. Empty notes
// still give one paragraph, which a text body must have.
std::string pptx_notes_slide_xml(std::string_view notes) {
  std::string out;
  out.reserve(1600 + notes.size() * 2);
  out += kXmlDeclaration;
  out += "<p:notes ";
  out += kNamespaces;
  out += '>';
  out += kNotesHead;
  size_t i = 0;
  while (true) {
    size_t lf = notes.find('\n', i);
    std::string_view piece = notes.substr(i, lf == std::string_view::npos ? std::string_view::npos : lf - i);
    if (piece.empty()) {
      out += "<a:p><a:endParaRPr lang=\"de-DE\"/></a:p>";
    } else {
      out += "<a:p><a:r><a:rPr lang=\"de-DE\" dirty=\"0\"/><a:t>";
      pptx_escape(piece, out);
      out += "</a:t></a:r></a:p>";
    }
    // The test comes after the paragraph is written, so text that ends in a line feed gets a last
    // empty paragraph. There i equals the size of notes, which substr still accepts.
    if (lf == std::string_view::npos) break;
    i = lf + 1;
  }
  out += "</p:txBody></p:sp></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:notes>";
  return out;
}

namespace {

// The notes page as read while the notes are still its text.
const lumivo_model::KeptPart* kept_notes(const lumivo_model::Slide& slide) {
  // The text must match exactly: after an edit the kept page is passed over and a new one is made
  // from the notes. The pointer leads into the slide's own as_read data and is good only as long
  // as that stays unchanged.
  if (!slide.as_read || !slide.as_read->notes || slide.as_read->notes_text != slide.notes) return nullptr;
  return &*slide.as_read->notes;
}

}  // namespace

// Must agree with the two notes branches in write_pptx_slide, which write a page in just these
// cases. A kept page counts even if its text is blank.
bool slide_has_notes_page(const lumivo_model::Slide& slide) { return slide_has_notes(slide) || kept_notes(slide); }

void write_pptx_slide(const lumivo_model::Deck& deck, const lumivo_model::Slide& slide, size_t number,
                      std::string_view layout, std::string_view notes_master, PackageParts& parts,
                      CommentAuthors& authors, const std::unordered_map<uint64_t, std::string>& slide_parts) {
  std::string n;
  append_uint(n, number);
  const std::string name = "ppt/slides/slide" + n + ".xml";
  // One writer serves the whole slide. It gathers the relationships and holds the shape ids that
  // later steps read, so the calls below share it and their order matters.
  PartWriter w = new_part_writer(deck, parts, n);
  w.text_slot = deck.text_slot(slide);
  prepare_kept_elements(slide, w, name, slide_parts);
  add_rel(w.rels, "slideLayout", relative_target(name, layout));

  std::string out;
  out.reserve(8192);
  out += kXmlDeclaration;
  out += "<p:sld ";
  out += kNamespaces;
  // These two prefixes are needed by the transition, whose wrapper uses mc and whose Choice branch
  // requires p14. Without them on the root element the slide would not be well-formed with regard
  // to namespaces.
  out += " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"";
  if (slide.hidden) out += " show=\"0\"";
  out += "><p:cSld>";
  // Without a background of its own the slide gets no p:bg element and shows the one it inherits
  // from its layout or master.
  if (slide.background) {
    out += "<p:bg><p:bgPr>";
    write_pptx_fill(w, out, *slide.background, 1.0f);
    out += "<a:effectLst/></p:bgPr></p:bg>";
  }
  write_pptx_sp_tree(w, out, slide.shapes, false, &slide);
  out += "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>";
  // What was read goes back as read while the slide still shows it.
  const auto* read = slide.as_read ? &*slide.as_read : nullptr;
  // The kept XML is used only if a transition was read and equals the present one. After any
  // change to it the element is built anew from the model.
  if (read && read->transition && *read->transition == slide.transition) out += read->transition_xml;
  else out += pptx_transition_xml(slide.transition);
  // Animations name their shapes by id, so this follows the shape tree and hands w.shape_ids to
  // kept_timing. An empty result means there is no kept timing to use, and the slide's anims are
  // written instead.
  if (auto timing = kept_timing(slide, w.shape_ids); !timing.empty()) out += timing;
  else write_pptx_timing(w, out, slide.anims);
  out += "</p:sld>";

  const std::string notes_name = "ppt/notesSlides/notesSlide" + n + ".xml";
  // A kept page goes first, even when the notes have text. Its XML is reused as it is, but its
  // relationships are made again, with this slide's id mapped to its present part name, so they
  // still fit when the slide has a new number.
  if (const auto* page = kept_notes(slide)) {
    add_package_part(parts, notes_name, office_type("presentationml.notesSlide+xml"), page->xml);
    parts.add_file(rels_name_of(notes_name),
                   pptx_rels_xml(kept_rels(*page, notes_name, {{slide.id, name}}, notes_master)));
    add_rel(w.rels, "notesSlide", relative_target(name, notes_name));
  } else if (slide_has_notes(slide)) {
    add_package_part(parts, notes_name, office_type("presentationml.notesSlide+xml"), pptx_notes_slide_xml(slide.notes));
    std::vector<Rel> notes_rels;
    // A notes page points to its master and back to its slide, and the slide points to the page
    // through w.rels. Both directions are needed to tie the two parts together.
    add_rel(notes_rels, "notesMaster", relative_target(notes_name, notes_master));
    add_rel(notes_rels, "slide", relative_target(notes_name, name));
    parts.add_file(rels_name_of(notes_name), pptx_rels_xml(notes_rels));
    add_rel(w.rels, "notesSlide", relative_target(name, notes_name));
  }
  // Gets w.rels to add to, so it has to come before the slide's relationship file is written
  // below.
  if (!slide.comments.empty()) write_pptx_comment_part(authors, parts, w.rels, slide.comments, number);

  // out is moved from here and must not be read afterwards. The relationships follow as the last
  // step, when the shapes, notes and comments have added theirs.
  add_package_part(parts, name, office_type("presentationml.slide+xml"), std::move(out));
  parts.add_file(rels_name_of(name), pptx_rels_xml(w.rels));
}

void write_pptx_notes_master(const lumivo_model::Deck& deck, PackageParts& parts) {
  std::string out;
  out.reserve(kNotesMaster.size() + 400);
  out += kXmlDeclaration;
  out += "<p:notesMaster ";
  out += kNamespaces;
  out += '>';
  out += kNotesMaster;
  const std::string name(kOwnNotesMaster);
  add_package_part(parts, name, office_type("presentationml.notesMaster+xml"), std::move(out));
  // A design kept as read may have its themes under the names numbered here.
  std::string theme;
  // The empty name forces the first pass, then k rises until the name is free: with theme2.xml and
  // theme3.xml taken the result is theme4.xml. The candidate is all lower case, so it can be
  // looked up in lower_names as it is. Only parts already added are seen, so themes with fixed
  // names must be in the package before this call.
  for (size_t k = 2; theme.empty() || parts.lower_names.contains(theme); ++k) {
    theme = "ppt/theme/theme";
    append_uint(theme, k);
    theme += ".xml";
  }
  add_package_part(parts, theme, office_type("theme+xml"), write_pptx_theme(deck.theme));
  std::vector<Rel> rels;
  add_rel(rels, "theme", relative_target(name, theme));
  parts.add_file(rels_name_of(name), pptx_rels_xml(rels));
}

}  // namespace lumivo_pptx
