/*
 * Carries what a Word package holds beyond the document model through to the next save.
 * read_file_package starts from the relationships of the main document, the model's header and
 * footer, the package, the settings and the numbering, and follows them through a queue to the
 * parts they reach. XML is rewritten with transitional_options on the way, so Strict namespaces
 * come out as Transitional ones. The markup functions do the same for single elements and collect
 * the relationship ids these name. When saving, the last functions merge the kept settings and
 * properties with the values of the Document.
 */
#include "vantrel/doc/docx/kept_parts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <map>

#include "shared/platform/ooxml_strict.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/docx/write_body.hpp"

namespace vantrel_doc::docx {

namespace {

// Ends in a slash, unlike kRelationships: what follows it is the bare type name, and
// transitional_type puts the slash back.
constexpr std::string_view kStrictRelationships = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Parts a package may hold beyond these are refused from keeping: each costs
// a little in memory and in every save.
constexpr std::size_t kMaxKeptParts = 10000;

// Takes both forms, so the answer does not depend on whether the URI was renamed before.
bool is_relationships_ns(std::string_view uri) {
  return uri == kRelationships || uri == "http://purl.oclc.org/ooxml/officeDocument/relationships";
}

// The relationship type's last segment ("fontTable").
std::string_view type_name(std::string_view type) {
  const auto slash = type.rfind('/');
  return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

// A Strict type ending in "/relationships/image" becomes kRelationships plus "/image". Other types
// come back unchanged, so a second pass does no harm.
std::string transitional_type(std::string_view type) {
  if (type.starts_with(kStrictRelationships))
    return std::string(kRelationships) + "/" + std::string(type.substr(kStrictRelationships.size()));
  return std::string(type);
}

// Relationship types whose parts saving makes from the document, or leaves
// out of a .docx (macros).
bool made_by_writer(std::string_view type) {
  static constexpr std::string_view kMade[] = {
      "styles", "numbering", "settings", "theme", "header", "footer", "hyperlink", "image",
      "vbaProject", "keyMapCustomizations", "attachedToolbars", "officeDocument", "core-properties",
      "metadata/core-properties", "extended-properties", "extendedProperties", "thumbnail", "digital-signature/origin",
      "origin"};
  // Only the last segment counts, so the same type under another namespace is recognised too.
  const std::string_view name = type_name(type);
  return std::find(std::begin(kMade), std::end(kMade), name) != std::end(kMade);
}

// Part names the writer gives its own parts.
bool name_of_writer(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml", "word/document.xml",
      "word/_rels/document.xml.rels", "word/styles.xml", "word/numbering.xml", "word/settings.xml",
      "word/header1.xml", "word/_rels/header1.xml.rels", "word/footer1.xml", "word/_rels/footer1.xml.rels",
      "word/_rels/styles.xml.rels",
      "word/theme/theme1.xml"};
  // Pictures match by prefix alone: "word/media/image-7.png" is the writer's,
  // "word/media/image1.png" is not.
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames) ||
         name.starts_with("word/media/image-");
}

// Changes A to Z only, whatever the locale; the bytes of UTF-8 sequences stay as they are.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The content types of the package. An override for the part wins over the default for its
// extension, and a part with neither has an empty type. of() lower-cases what it looks up, so keys
// must be lower-cased when they are stored.
struct ContentTypes {
  std::map<std::string, std::string> overrides;  // lower-cased part name
  std::map<std::string, std::string> defaults;   // lower-cased extension
  std::string of(std::string_view part) const {
    if (auto it = overrides.find(lower_ascii(part)); it != overrides.end()) return it->second;
    const auto dot = part.rfind('.');
    if (dot != std::string_view::npos)
      if (auto it = defaults.find(lower_ascii(part.substr(dot + 1))); it != defaults.end()) return it->second;
    return {};
  }
};

// Text that does not parse gives empty maps, and every part then has an empty type.
ContentTypes read_content_types(std::string_view text) {
  ContentTypes out;
  auto tree = parse_part(text);
  if (!tree) return out;
  for (Node n = tree->root().first_child(); n; n = n.next_sibling()) {
    if (!n.is_element()) continue;
    const std::string type(n.attr_local("ContentType").value_or(""));
    if (n.local_name() == "Override") {
      // Overrides name parts with a leading slash and percent-encoded, the lookup uses neither:
      // "/word/My%20Part.xml" is stored as "word/my part.xml".
      std::string_view name = n.attr_local("PartName").value_or("");
      while (name.starts_with('/')) name.remove_prefix(1);
      out.overrides[lower_ascii(percent_decoded(name))] = type;
    } else if (n.local_name() == "Default") {
      out.defaults[lower_ascii(n.attr_local("Extension").value_or(""))] = type;
    }
  }
  return out;
}

// `rel.target` keeps the spelling of the file for writing it back, `part` is the resolved name to
// look the part up by.
struct TypedRelationship {
  FilePackage::Relationship rel;
  std::string part;  // the internal target; empty for an external one
};

// Reads the relationships part that belongs to `source`; an empty source stands for the package
// itself. A missing or unparsable part gives an empty list. Types are already Transitional in the
// result, so callers compare one form.
std::vector<TypedRelationship> relationships_of(DocxReadContext& ctx, std::string_view source) {
  std::vector<TypedRelationship> out;
  auto text = part_text(ctx, rels_part_of(source));
  if (!text) return out;
  auto tree = parse_part(*text);
  if (!tree) return out;
  for (Node c = tree->root().first_child(); c; c = c.next_sibling()) {
    if (!c.is_element() || c.local_name() != "Relationship") continue;
    TypedRelationship r;
    r.rel.id = std::string(c.attr_local("Id").value_or(""));
    r.rel.type = transitional_type(c.attr_local("Type").value_or(""));
    r.rel.target = std::string(c.attr_local("Target").value_or(""));
    // A missing TargetMode compares unequal, which makes the target internal.
    r.rel.external = c.attr_local("TargetMode") == std::optional<std::string_view>("External");
    // Without an id nothing can refer to the relationship, and without a target it leads nowhere.
    if (r.rel.id.empty() || r.rel.target.empty()) continue;
    if (!r.rel.external) r.part = resolve_target(source, r.rel.target);
    out.push_back(std::move(r));
  }
  return out;
}

// The name is tested as well because relationships parts are passed in with an empty type.
bool is_xml_part(std::string_view name, std::string_view type) {
  return type.ends_with("+xml") || type.ends_with("/xml") || name.ends_with(".xml") || name.ends_with(".rels");
}

// The bindings of the writer's main document, header and footer parts.
bool bound_by_writer(std::string_view prefix, std::string_view uri) {
  // Looks for the whole declaration up to the closing quote, so the same prefix bound to another
  // URI does not count. An empty prefix, the default namespace, is never taken as bound.
  const std::string want = "xmlns:" + std::string(prefix) + "=\"" + std::string(uri) + "\"";
  return !prefix.empty() && kNamespaces.find(want) != std::string_view::npos;
}

// The basis of all kept markup. `ids` may be null; otherwise it receives the values of attributes
// in the relationships namespace and must outlive the options, because the callback holds the
// pointer. `relationship_types` is meant for relationships parts, whose Type values are URIs
// themselves.
platform::xml::MarkupOptions transitional_options(std::set<std::string>* ids, bool relationship_types) {
  platform::xml::MarkupOptions o;
  o.rename_namespace = [](std::string_view uri) { return transitional_uri(uri); };
  o.value = [ids, relationship_types](std::string& out, Node element, const platform::xml::Attribute& a,
                                      std::string_view uri) {
    if (ids && is_relationships_ns(uri)) ids->insert(std::string(a.value));
    if (relationship_types && a.name == "Type" && element.local_name() == "Relationship") {
      platform::xml::append_escaped(out, transitional_type(a.value), {.quote = true, .tab = true, .line_feed = true});
      return true;
    }
    // False leaves the value to be written as usual; true says that the callback has dealt with
    // it.
    return false;
  };
  return o;
}

// A kept XML part in the Transitional namespaces; as read when it does not parse.
std::string kept_part_bytes(std::string_view name, std::string_view type, const std::string& bytes) {
  // Fonts, pictures and other binary parts go through byte for byte.
  if (!is_xml_part(name, type)) return bytes;
  auto tree = parse_part(bytes);
  if (!tree || !tree->root()) return bytes;
  // The markup begins at the root element, so the declaration has to be put in front again.
  return std::string(kDeclaration) + "\n" +
         platform::xml::markup_of(tree->root(), transitional_options(nullptr, name.ends_with(".rels")));
}

// Cuts the settings in two at the place where settings_part may insert displayBackgroundShape. If
// the part is missing, does not parse or has an empty root, package.settings stays unset and
// settings_part writes its own text.
void read_settings(DocxReadContext& ctx, FilePackage& package) {
  auto text = part_text(ctx, "word/settings.xml");
  if (!text) return;
  auto tree = parse_part(*text);
  if (!tree || !tree->root()) return;
  const Node root = tree->root();
  // The flag stands after the protection, view and zoom settings.
  static constexpr std::string_view kBefore[] = {"writeProtection", "view", "zoom", "removePersonalInformation",
                                                 "removeDateAndTime", "doNotDisplayPageBoundaries"};
  Node last_before;
  for (Node c = root.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    // Tested before the break, because the flag is not in kBefore and ends the walk itself.
    if (c.local_name() == "displayBackgroundShape") package.background_shown = true;
    if (std::find(std::begin(kBefore), std::end(kBefore), c.local_name()) == std::end(kBefore)) break;
    last_before = c;
  }
  auto options = transitional_options(nullptr, false);
  std::size_t split = std::string::npos;
  // Called when an element has been written. The output only grows, so its size at that moment is
  // the offset just behind `last_before` in the finished markup. With no such element `split`
  // stays npos.
  options.ended = [&](const std::string& out, Node e) {
    if (e == last_before) split = out.size();
  };
  std::string markup = platform::xml::markup_of(root, options);
  if (split == std::string::npos) {
    // Right after the root's start tag.
    split = markup.find('>');
    // A slash before the bracket means a self-closing root, which has no inside to split.
    if (split == std::string::npos || markup[split - 1] == '/') return;
    ++split;
  }
  package.settings.emplace(std::string(kDeclaration) + markup.substr(0, split), markup.substr(split));
  package.compat_mode = ctx.compat_mode;
}

// The numbering as read: its pieces around where the writer's own
// definitions and lists go, and the highest ids it gives.
void read_numbering_part(DocxReadContext& ctx, FilePackage& package) {
  // read_file_package skips the relationships of the numbering on the same condition; the two
  // tests must stay alike.
  if (!ctx.resolve_styles) return;
  auto text = part_text(ctx, "word/numbering.xml");
  if (!text) return;
  auto tree = parse_part(*text);
  if (!tree || !tree->root()) return;
  const Node root = tree->root();
  Node last_definition, last_list;
  for (Node c = root.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view name = c.local_name();
    // Picture bullets count as definitions, so the cut falls behind them even in a part that has
    // no abstractNum.
    if (name == "abstractNum" || name == "numPicBullet") last_definition = c;
    if (name == "num") last_list = c;
    if (name == "abstractNum")
      package.numbering_abstracts = std::max(package.numbering_abstracts, parse_u32(c.attr_local("abstractNumId").value_or("")).value_or(0));
    // Lists 1, 7 and 2 give 7. An id that is missing or not a number counts as 0 and leaves the
    // maximum alone.
    if (name == "num") package.numbering_lists = std::max(package.numbering_lists, parse_u32(c.attr_local("numId").value_or("")).value_or(0));
  }
  auto options = transitional_options(nullptr, false);
  std::size_t after_definitions = std::string::npos, after_lists = std::string::npos;
  options.ended = [&](const std::string& out, Node e) {
    if (e == last_definition) after_definitions = out.size();
    if (e == last_list) after_lists = out.size();
  };
  const std::string markup = platform::xml::markup_of(root, options);
  const std::size_t start_end = markup.find('>');
  if (start_end == std::string::npos || markup[start_end - 1] == '/') return;
  // Without definitions the first cut falls right behind the root's start tag.
  if (after_definitions == std::string::npos) after_definitions = start_end + 1;
  // Without lists both cuts fall together: definitions ending at 400 give 400 for the lists too,
  // and the middle piece is empty.
  if (after_lists == std::string::npos) after_lists = std::max(after_definitions, start_end + 1);
  if (after_lists < after_definitions) return;  // lists before definitions: the writer makes its own
  package.numbering = std::array<std::string, 3>{std::string(kDeclaration) + markup.substr(0, after_definitions),
                                                 markup.substr(after_definitions, after_lists - after_definitions),
                                                 markup.substr(after_lists)};
  package.lists = std::move(ctx.file_lists);
}

// Children of a properties part other than those named (by namespace and
// name), each self-contained.
std::vector<std::string> kept_children(DocxReadContext& ctx, std::string_view part,
                                       std::initializer_list<std::pair<std::string_view, std::string_view>> left_out) {
  std::vector<std::string> out;
  auto text = part_text(ctx, part);
  if (!text) return out;
  auto tree = parse_part(*text);
  if (!tree || !tree->root()) return out;
  for (Node c = tree->root().first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    std::string_view ns = c.namespace_uri();
    // Compared in the Transitional form, so `left_out` also matches the elements of a Strict
    // package. A URI without such a form is compared as it stands. Namespace and name must both
    // match for a child to be dropped.
    if (const std::string_view t = transitional_uri(ns); !t.empty()) ns = t;
    if (std::find(left_out.begin(), left_out.end(), std::pair{ns, c.local_name()}) != left_out.end()) continue;
    out.push_back(platform::xml::markup_of(c, transitional_options(nullptr, false)));
  }
  return out;
}

}  // namespace

// An empty result means that there is no Transitional counterpart, and callers then go on with the
// URI they have.
std::string_view transitional_uri(std::string_view uri) { return platform::ooxml::transitional_namespace(uri); }

// The element with its content, to be placed inside the writer's main document, header or footer.
// Prefixes that those parts bind are not declared again, so the text is not complete on its own,
// unlike that of kept_children.
std::string kept_element_markup(Node element, std::set<std::string>* ids) {
  auto options = transitional_options(ids, false);
  options.bound_outside = bound_by_writer;
  return platform::xml::markup_of(element, options);
}

// What the root element the writer makes must declare in addition for kept markup, with a leading
// space, ready to go into its start tag. It takes two passes, since attributes come in any order
// and the Ignorable list can be filtered only when all declared prefixes are known.
std::string root_attributes(Node root) {
  std::string out, ignorable;
  std::set<std::string> declared;
  for (std::size_t i = 0; i < root.attribute_count(); ++i) {
    const auto a = root.attribute(i);
    if (platform::xml::prefix_of(a.name) != "xmlns") continue;
    const std::string prefix(platform::xml::local_name(a.name));
    std::string_view uri = a.value;
    if (const std::string_view t = transitional_uri(uri); !t.empty()) uri = t;
    // A prefix that kNamespaces declares is skipped even if the file binds it to another URI: an
    // attribute given twice makes the XML ill-formed. "mc" is added at the end, and only if
    // something is ignorable.
    if (prefix == "mc" || bound_by_writer(prefix, uri) ||
        kNamespaces.find("xmlns:" + prefix + "=") != std::string_view::npos)
      continue;
    declared.insert(prefix);
    out += " xmlns:" + prefix + "=\"";
    platform::xml::append_escaped(out, uri, {.quote = true, .tab = true, .line_feed = true});
    out += '"';
  }
  for (std::size_t i = 0; i < root.attribute_count(); ++i) {
    const auto a = root.attribute(i);
    // The file may bind the compatibility namespace to a prefix other than "mc", so the URI
    // decides.
    const std::string_view p = platform::xml::prefix_of(a.name);
    if (platform::xml::local_name(a.name) != "Ignorable" || p.empty() ||
        root.namespace_of(p) != "http://schemas.openxmlformats.org/markup-compatibility/2006")
      continue;
    std::string_view list = a.value;
    while (!list.empty()) {
      const auto space = list.find(' ');
      const std::string item(list.substr(0, space));
      // A prefix listed as ignorable must be declared, or the part is invalid. From the list "x y"
      // with only y in `declared`, "y" remains.
      if (declared.contains(item)) ignorable += (ignorable.empty() ? "" : " ") + item;
      if (space == std::string_view::npos) break;
      list.remove_prefix(space + 1);
    }
  }
  if (!ignorable.empty())
    out += R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable=")" + ignorable + "\"";
  return out;
}

// Follows the rules of kept_element_markup but writes the start tag alone; the caller has to add
// the content and the end tag.
std::string kept_start_tag(Node element, std::set<std::string>* ids) {
  auto options = transitional_options(ids, false);
  options.bound_outside = bound_by_writer;
  return platform::xml::start_tag_of(element, options);
}

// Markup with gaps for values to be filled in later. `cut` sees the attributes and returns a
// negative number to keep a value, or a number from 0 on to leave it out and record that number.
// There is always one piece more than there are cuts, and cuts[i] belongs between pieces[i] and
// pieces[i + 1].
CutMarkup kept_markup_cut(Node element, const std::function<int(Node, const platform::xml::Attribute&, std::string_view)>& cut,
                          std::set<std::string>* ids) {
  CutMarkup out;
  auto options = transitional_options(ids, false);
  options.bound_outside = bound_by_writer;
  std::vector<std::size_t> at;
  // Replaces the callback set by transitional_options, so collecting the ids is repeated here. The
  // id in a value that is cut out is not collected.
  options.value = [&](std::string& markup, Node e, const platform::xml::Attribute& a, std::string_view uri) {
    const int c = cut(e, a, uri);
    if (c < 0) {
      if (ids && is_relationships_ns(uri)) ids->insert(std::string(a.value));
      return false;
    }
    // The offset where the missing value would begin. Output is only appended, so the offsets
    // ascend, as the splitting below needs.
    at.push_back(markup.size());
    out.cuts.push_back(c);
    return true;  // the value is left out
  };
  const std::string markup = platform::xml::markup_of(element, options);
  std::size_t from = 0;
  for (std::size_t a : at) {
    out.pieces.push_back(markup.substr(from, a - from));
    from = a;
  }
  // Added even without a cut, when it is the whole markup.
  out.pieces.push_back(markup.substr(from));
  return out;
}

// Relationships are gathered first; their parts pass through `keep` into a queue, which then
// copies each part and follows its own relationships. `ids` are those that make a relationship of
// the main document worth keeping whatever its type. The background, root attributes and lists are
// moved out of `ctx`, so whatever else needs them there must run before.
FilePackage read_file_package(DocxReadContext& ctx, const std::vector<std::string>& entries,
                              std::string_view content_types, const std::set<std::string>& ids) {
  FilePackage package;
  const ContentTypes types = read_content_types(content_types);
  std::set<std::string> present(entries.begin(), entries.end());
  // `seen` holds names as read, relationships parts included; `taken` holds the names given out.
  std::set<std::string> seen, taken;
  // Parts to keep: the name read and the one kept under. A part that has a
  // name the writer gives its own (a first page's header1.xml) is kept
  // beside it under another, in the same folder, so that its own
  // relationships still resolve.
  std::deque<std::pair<std::string, std::string>> queue;
  std::map<std::string, std::string> kept_as;
  // Returns the name a part is kept under and queues it on the first call; empty if the package
  // has no such part. Later calls return the same name, so relationships to one part go on sharing
  // it and parts that refer to each other do not loop.
  auto keep = [&](const std::string& part) -> std::string {
    if (auto it = kept_as.find(part); it != kept_as.end()) return it->second;
    if (part.empty() || !present.contains(part) || !seen.insert(part).second) return {};
    std::string name = part;
    if (name_of_writer(name)) {
      const auto slash = part.rfind('/');
      const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
      const std::string file = part.substr(folder.size());
      // "word/header1.xml" becomes "word/kept-header1.xml" or, if that name is in use,
      // "word/kept2-header1.xml".
      for (int n = 1; name_of_writer(name) || present.contains(name) || taken.contains(name); ++n)
        name = folder + "kept" + (n == 1 ? std::string() : std::to_string(n)) + "-" + file;
    }
    taken.insert(name);
    kept_as.emplace(part, name);
    queue.emplace_back(part, name);
    return name;
  };
  // The writer makes the main document "word/document.xml": targets kept
  // from one elsewhere name their parts from the package's root.
  const bool main_in_word = ctx.main_part.rfind('/') == 4 && ctx.main_part.starts_with("word/");
  for (auto& r : relationships_of(ctx, ctx.main_part)) {
    const bool named = ids.contains(r.rel.id);
    // Headers and footers other than those the model holds (of sections it
    // does not, or of none) are kept as parts.
    const std::string_view type = type_name(r.rel.type);
    const bool story = (type == "header" && r.part != ctx.header_ids.first) ||
                       (type == "footer" && r.part != ctx.footer_ids.first);
    // Being named in `ids` outweighs the type. Without that, relationships the writer makes afresh
    // would appear twice.
    if (!named && !story && (made_by_writer(r.rel.type) || (r.rel.external && type == "hyperlink"))) continue;
    if (!r.rel.external) {
      if (r.part.empty() || !present.contains(r.part)) continue;  // points nowhere
      // Following a link back to the main document would keep a second copy of it beside the one
      // that is written.
      if (r.part == ctx.main_part) continue;
      const std::string name = keep(r.part);
      if (name.empty()) continue;
      // The relative target no longer fits when the part has a new name or the main document moves
      // into "word/". A leading slash makes it resolve from the package root.
      if (name != r.part || !main_in_word) r.rel.target = "/" + name;
    }
    package.document_relationships.push_back(std::move(r.rel));
  }
  // Each pair holds the part's name and the ids its content uses. Here the id alone decides and
  // the type is not looked at.
  for (const auto& [story, into] : {std::pair{&ctx.header_ids, &package.header_relationships},
                                   std::pair{&ctx.footer_ids, &package.footer_relationships}}) {
    if (story->second.empty()) continue;
    for (auto& r : relationships_of(ctx, story->first)) {
      if (!story->second.contains(r.rel.id)) continue;
      if (!r.rel.external) {
        const std::string name = keep(r.part);
        if (name.empty()) continue;
        if (name != r.part) r.rel.target = "/" + name;
      }
      into->push_back(std::move(r.rel));
    }
  }
  for (auto& r : relationships_of(ctx, "")) {
    // A second set of core properties (a damaged package) is kept beside the writer's.
    const bool second_core = type_name(r.rel.type) == "core-properties" && r.part != "docProps/core.xml";
    if ((made_by_writer(r.rel.type) && !second_core) || r.rel.external) continue;
    const std::string name = keep(r.part);
    if (name.empty()) continue;
    // The package's relationships resolve from its root, so the kept name is the target as it is,
    // without a slash.
    r.rel.target = name;
    package.package_relationships.push_back(std::move(r.rel));
  }
  // The settings' own references (an attached template, a mail merge's
  // source) and the numbering's (the pictures of picture bullets).
  for (std::string_view source : {"word/settings.xml", "word/numbering.xml"}) {
    if (source == "word/numbering.xml" && !ctx.resolve_styles) continue;
    const std::string rels = rels_part_of(source);
    if (!present.contains(rels)) continue;
    // Marked so that `keep` does not queue this relationships part again.
    seen.insert(rels);
    // Copied without its source: read_settings and read_numbering_part hold the text of the
    // settings and the numbering themselves.
    if (const std::string* bytes = ctx.parts.bytes(rels)) package.parts.push_back({rels, "", kept_part_bytes(rels, "", *bytes)});
    for (auto& r : relationships_of(ctx, source))
      if (!r.rel.external) keep(r.part);
  }
  // Ends because `keep` queues a part once at most. The limit is tested before a part and its
  // relationships are added together, so 9999 parts can still grow to 10001.
  while (!queue.empty() && package.parts.size() < kMaxKeptParts) {
    // Taken out before pop_front destroys the entry; `keep` appends to the same queue further
    // down.
    const auto [part, name] = std::move(queue.front());
    queue.pop_front();
    const std::string* bytes = ctx.parts.bytes(part);
    if (!bytes) continue;
    // Looked up by the name read, since the content types of the file do not know the new one.
    const std::string type = types.of(part);
    package.parts.push_back({name, type, kept_part_bytes(part, type, *bytes)});
    const std::string rels = rels_part_of(part);
    // A part's relationships are found through its name, so they are renamed along with it:
    // "word/kept-header1.xml" needs "word/_rels/kept-header1.xml.rels".
    if (!present.contains(rels) || !seen.insert(rels).second) continue;
    if (const std::string* r = ctx.parts.bytes(rels))
      package.parts.push_back({rels_part_of(name), "", kept_part_bytes(rels, "", *r)});
    for (auto& r : relationships_of(ctx, part))
      if (!r.rel.external) keep(r.part);
  }
  package.background = std::move(ctx.background);
  package.root_attributes = std::move(ctx.root_attributes);
  read_settings(ctx, package);
  read_numbering_part(ctx, package);
  // The properties left out are those written anew on saving and those that describe the old
  // content, such as page and word counts. The creation date is not among them: it is kept, and
  // core_properties_part looks for it.
  constexpr std::string_view dc = "http://purl.org/dc/elements/1.1/", terms = "http://purl.org/dc/terms/",
                             cp = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties",
                             ep = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
  package.core = kept_children(ctx, "docProps/core.xml",
                               {{dc, "title"}, {dc, "creator"}, {cp, "lastModifiedBy"}, {terms, "modified"}});
  package.extended = kept_children(
      ctx, "docProps/app.xml",
      {{ep, "Application"}, {ep, "AppVersion"}, {ep, "DocSecurity"}, {ep, "TotalTime"}, {ep, "Pages"}, {ep, "Words"},
       {ep, "Characters"}, {ep, "CharactersWithSpaces"}, {ep, "Lines"}, {ep, "Paragraphs"}, {ep, "ScaleCrop"},
       {ep, "LinksUpToDate"}, {ep, "SharedDoc"}, {ep, "HyperlinksChanged"}, {ep, "HeadingPairs"},
       {ep, "TitlesOfParts"}});
  return package;
}

// One set for all three lists, so an id used in the header counts as taken in the main document
// too. Empty for a document without a kept package.
std::set<std::string> kept_relationship_ids(const Document& doc) {
  std::set<std::string> out;
  if (doc.package)
    for (const auto* list : {&doc.package->document_relationships, &doc.package->header_relationships,
                             &doc.package->footer_relationships})
      for (const auto& r : *list) out.insert(r.id);
  return out;
}

std::string settings_part(const Document& d) {
  if (d.package && d.package->settings) {
    const auto& [head, tail] = *d.package->settings;
    // With background_shown the kept text already has the flag, and a second one must not be
    // added. The inserted element declares its own prefix because the kept root may bind the
    // namespace to a different one.
    const bool flag = d.page_color && !d.package->background_shown;
    return head + (flag ? fmt::format(R"(<w:displayBackgroundShape xmlns:w="{}"/>)", kMainNs) : std::string()) + tail;
  }
  // For a document without kept settings. Here kNamespaces binds the prefix, so the flag needs no
  // declaration.
  return fmt::format(
      R"({}<w:settings {}>{}<w:defaultTabStop w:val="709"/><w:compat><w:compatSetting w:name="compatibilityMode" )"
      R"(w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat></w:settings>)",
      kDeclaration, kNamespaces, d.page_color ? "<w:displayBackgroundShape/>" : "");
}

// `now` goes into the markup unescaped and must be a date in W3CDTF form. The author is written
// both as the creator and as the last one to modify the document.
std::string core_properties_part(const Document& d, std::string_view now) {
  const std::string author = escape_xml_text(d.author);
  std::string kept;
  bool created = false;
  if (d.package)
    for (const auto& e : d.package->core) {
      // The text between the opening bracket and the first space, slash or closing bracket. For
      // "dcterms:created" followed by a space at index 16 that is 15 characters, whose local name
      // is "created".
      const std::string_view tag = std::string_view(e).substr(1, e.find_first_of(" />") - 1);
      created = created || platform::xml::local_name(tag) == "created";
      kept += e;
    }
  // A new creation date is written only if `kept` has none, because the properties may hold just
  // one.
  return fmt::format(
      R"({}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
      R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
      R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>{}</dc:title><dc:creator>{}</dc:creator>)"
      R"(<cp:lastModifiedBy>{}</cp:lastModifiedBy>{}<dcterms:modified xsi:type="dcterms:W3CDTF">{}</dcterms:modified>{})"
      R"(</cp:coreProperties>)",
      kDeclaration, escape_xml_text(d.title), author, author,
      created ? std::string() : fmt::format(R"(<dcterms:created xsi:type="dcterms:W3CDTF">{}</dcterms:created>)", now),
      now, kept);
}

// The kept children bring their own namespace declarations, so they fit under this root whatever
// prefixes the file used.
std::string extended_properties_part(const Document& d) {
  std::string kept;
  if (d.package)
    for (const auto& e : d.package->extended) kept += e;
  return fmt::format(R"({}<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
                     R"(<Application>Vantrel</Application><AppVersion>1.0000</AppVersion>{}</Properties>)",
                     kDeclaration, kept);
}

}  // namespace vantrel_doc::docx
