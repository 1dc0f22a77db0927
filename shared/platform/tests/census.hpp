#pragma once
// A census of an Office package, for tests that a save without an edit
// keeps what the file held: in every XML part the elements are counted by
// name and the text by character, and the copy must hold at least as many
// of each as the original.
//
// - Parts are grouped by their root element (a worksheet, a slide, the
//   styles), so that a writer may name its parts differently (slide7.xml
//   as slide1.xml) and a macro file's main part is a document's; the group
//   is named by one of its part names in messages. [Content_Types].xml
//   tells which parts are XML.
// - Element names are qualified by their namespace, Transitional and Strict
//   alike ("w:p" for both), so that a Strict file saved as Transitional
//   compares; an unknown namespace stands as "{uri}".
// - The fallback of a markup-compatibility block repeats its choice and is
//   not counted, nor are the block's own wrappers.
// - Text is counted over the whole package, by code point, ASCII blanks
//   left out: text may move between parts (inline strings into a shared
//   string table) but never vanish. A table of shared strings is counted
//   once per distinct text with `distinct_texts`.
// - Each program lists the markup that carries nothing, once, with its
//   reason (`Ignored`); what every writer makes anew (statistics of the
//   extended properties) is listed here.
// Header-only; links platform (zip, xml).

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/xml.hpp"
#include "shared/platform/zip.hpp"

namespace platform::testing::census {

// What a listed element leaves out of the census.
enum class Skip {
  Element,  // the element itself; what it holds is counted
  Text,     // its own text; the element and its children are counted
  Subtree,  // the element and everything inside it
  Markup,   // the element and the elements inside it; their text is counted
  // The element when it holds no text and no element but listed ones that
  // are empty themselves (attributes aside).
  Empty,
  TextOrEmpty,  // its own text, and the element itself when it holds nothing
  // The element where it holds elements and none of them counts (an
  // extension around an ignored id); one that holds none counts.
  Wrapper,
};

struct Ignored {
  std::string_view name;    // qualified as the census names it, e.g. "w:proofErr"
  Skip skip = Skip::Element;
  std::string_view reason;  // why it carries nothing for the user
  std::string_view in = {};  // only in parts of this root element ("x:styleSheet"); empty: everywhere
};

// Written anew by every program from what it holds.
inline constexpr Ignored kPackageIgnored[] = {
    {"ep:Application", Skip::Subtree, "the program that wrote the file"},
    {"ep:AppVersion", Skip::Subtree, "the program that wrote the file"},
    {"ep:DocSecurity", Skip::Subtree, "recomputed from the document"},
    {"ep:TotalTime", Skip::Subtree, "editing minutes, a statistic"},
    {"ep:Pages", Skip::Subtree, "statistic"},
    {"ep:Words", Skip::Subtree, "statistic"},
    {"ep:Characters", Skip::Subtree, "statistic"},
    {"ep:CharactersWithSpaces", Skip::Subtree, "statistic"},
    {"ep:Lines", Skip::Subtree, "statistic"},
    {"ep:Paragraphs", Skip::Subtree, "statistic"},
    {"ep:Slides", Skip::Subtree, "statistic"},
    {"ep:Notes", Skip::Subtree, "statistic"},
    {"ep:HiddenSlides", Skip::Subtree, "statistic"},
    {"ep:MMClips", Skip::Subtree, "statistic"},
    {"ep:PresentationFormat", Skip::Subtree, "statistic"},
    {"ep:ScaleCrop", Skip::Subtree, "thumbnail display flag"},
    {"ep:LinksUpToDate", Skip::Subtree, "recomputed on save"},
    {"ep:SharedDoc", Skip::Subtree, "recomputed on save"},
    {"ep:HyperlinksChanged", Skip::Subtree, "recomputed on save"},
    {"ep:HeadingPairs", Skip::Subtree, "table of contents of the package, recomputed"},
    {"ep:TitlesOfParts", Skip::Subtree, "table of contents of the package, recomputed"},
    {"ep:Template", Skip::Subtree, "name of the template the writing program used"},
    {"ep:Properties", Skip::Element, "the part's root"},
    {"mc:AlternateContent", Skip::Element, "wrapper; its choice is counted"},
    {"mc:Choice", Skip::Element, "wrapper; its content is counted"},
    {"mc:Fallback", Skip::Subtree, "repeats its choice for older readers"},
};

struct Counts {
  // group (content type) -> element -> count
  std::map<std::string, std::map<std::string, long>> elements;
  std::map<std::string, std::string> part_of_group;  // a part name per group
  std::map<char32_t, long> characters;
  std::vector<std::string> unreadable;  // XML parts that do not parse
};

struct Options {
  std::vector<Ignored> ignored;  // kPackageIgnored is always added
  // Parts (by root element) whose text is counted once per distinct text
  // (shared string tables, which a writer may keep without duplicates).
  std::set<std::string, std::less<>> distinct_texts;
  // Text holds the _xHHHH_ escapes of spreadsheet strings, counted as the
  // characters they stand for.
  bool x_escapes = false;
};

namespace detail {

inline std::string_view canonical_prefix(std::string_view uri) {
  static const std::map<std::string_view, std::string_view> known = {
      {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
      {"http://purl.oclc.org/ooxml/wordprocessingml/main", "w"},
      {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
      {"http://purl.oclc.org/ooxml/drawingml/main", "a"},
      {"http://schemas.openxmlformats.org/presentationml/2006/main", "p"},
      {"http://purl.oclc.org/ooxml/presentationml/main", "p"},
      {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", "x"},
      {"http://purl.oclc.org/ooxml/spreadsheetml/main", "x"},
      {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
      {"http://schemas.openxmlformats.org/drawingml/2006/picture", "pic"},
      {"http://purl.oclc.org/ooxml/drawingml/picture", "pic"},
      {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", "wp"},
      {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing", "wp"},
      {"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing", "xdr"},
      {"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing", "xdr"},
      {"http://schemas.openxmlformats.org/drawingml/2006/chart", "c"},
      {"http://purl.oclc.org/ooxml/drawingml/chart", "c"},
      {"http://schemas.openxmlformats.org/drawingml/2006/diagram", "dgm"},
      {"http://purl.oclc.org/ooxml/drawingml/diagram", "dgm"},
      {"http://schemas.openxmlformats.org/officeDocument/2006/math", "m"},
      {"http://purl.oclc.org/ooxml/officeDocument/math", "m"},
      {"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties", "ep"},
      {"http://purl.oclc.org/ooxml/officeDocument/extendedProperties", "ep"},
      {"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties", "op"},
      {"http://purl.oclc.org/ooxml/officeDocument/customProperties", "op"},
      {"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes", "vt"},
      {"http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes", "vt"},
      {"http://schemas.openxmlformats.org/package/2006/metadata/core-properties", "cp"},
      {"http://purl.org/dc/elements/1.1/", "dc"},
      {"http://purl.org/dc/terms/", "dcterms"},
      {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
      {"urn:schemas-microsoft-com:vml", "v"},
      {"urn:schemas-microsoft-com:office:office", "o"},
      {"urn:schemas-microsoft-com:office:word", "w10"},
      {"urn:schemas-microsoft-com:office:excel", "xv"},
      {"urn:schemas-microsoft-com:office:powerpoint", "pvml"},
  };
  auto it = known.find(uri);
  return it == known.end() ? std::string_view{} : it->second;
}

inline std::string qualified(const xml::Node& node) {
  const std::string_view uri = node.namespace_uri();
  if (uri.empty()) return std::string(node.name());
  const std::string_view prefix = canonical_prefix(uri);
  if (!prefix.empty()) return std::string(prefix) + ":" + std::string(node.local_name());
  return "{" + std::string(uri) + "}" + std::string(node.local_name());
}

// Code points of UTF-8 text; a byte that starts no sequence counts as itself.
// Gives how many it counted.
inline long count_characters(std::string_view text, std::map<char32_t, long>& into, bool x_escapes = false) {
  long counted = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    char32_t c = n == 1 ? b : b & (0x7f >> n);
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3f);
    if (x_escapes && b == '_' && i + 7 <= text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        text[i + 6] == '_' && std::all_of(text.begin() + i + 2, text.begin() + i + 6, [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); })) {
      c = static_cast<char32_t>(std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16));
      i += 7;
    } else {
      i += n;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    ++into[c];
    ++counted;
  }
  return counted;
}

// Whether an element holds no text and no element but empty ones that are
// listed as Empty.
template <class Skips>
bool empty(const xml::Node& node, const Skips& skips) {
  for (auto c = node.first_child(); c; c = c.next_sibling()) {
    if (c.is_text()) {
      for (char ch : c.text_view())
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') return false;
      continue;
    }
    const auto it = skips.find(qualified(c));
    if (it == skips.end() || (it->second != Skip::Empty && it->second != Skip::TextOrEmpty) || !empty(c, skips))
      return false;
  }
  return true;
}

// Content type of each part, by override and then by extension.
inline std::map<std::string, std::string> content_types(std::string_view xml_text) {
  std::map<std::string, std::string> overrides, defaults;
  auto doc = xml::parse_tree(xml_text);
  if (!doc) return {};
  for (auto n = doc->root().first_child(); n; n = n.next_sibling()) {
    if (!n.is_element()) continue;
    const auto type = n.attr_local("ContentType").value_or("");
    if (n.local_name() == "Override") {
      std::string name(n.attr_local("PartName").value_or(""));
      if (!name.empty() && name[0] == '/') name.erase(0, 1);
      overrides[name] = std::string(type);
    } else if (n.local_name() == "Default") {
      std::string ext(n.attr_local("Extension").value_or(""));
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      defaults["." + ext] = std::string(type);
    }
  }
  overrides.merge(defaults);  // extensions kept under their own keys
  return overrides;
}

inline std::string type_of(const std::map<std::string, std::string>& types, const std::string& part) {
  if (auto it = types.find(part); it != types.end()) return it->second;
  std::string ext = std::filesystem::path(part).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (auto it = types.find(ext); it != types.end()) return it->second;
  return {};
}

inline bool is_xml_type(std::string_view type, std::string_view part) {
  if (type.empty()) return part.ends_with(".xml") || part.ends_with(".vml");
  if (type.find("relationships") != std::string_view::npos) return false;
  return type.ends_with("+xml") || type.ends_with("/xml") || type.find("vmlDrawing") != std::string_view::npos;
}

}  // namespace detail

// The census of a package in memory; Damaged when it is no ZIP.
inline Result<Counts> count(std::span<const std::uint8_t> package, const Options& options = {}) {
  auto reader = zip::Reader::open_memory(package);
  if (!reader) return std::unexpected(reader.error());
  auto skips_for = [&](std::string_view group) {
    std::map<std::string, Skip, std::less<>> skips;
    for (const auto& i : kPackageIgnored) skips.emplace(std::string(i.name), i.skip);
    for (const auto& i : options.ignored)
      if (i.in.empty() || group == i.in) skips.insert_or_assign(std::string(i.name), i.skip);
    return skips;
  };

  std::map<std::string, std::string> types;
  if (auto ct = reader->read("[Content_Types].xml"))
    types = detail::content_types(std::string_view(reinterpret_cast<const char*>(ct->data()), ct->size()));

  Counts counts;
  std::map<std::string, std::set<std::string>> distinct;  // group -> texts seen
  for (std::size_t i = 0; i < reader->entries().size(); ++i) {
    const std::string part = reader->entries()[i].name;
    if (part == "[Content_Types].xml" || part.ends_with("/")) continue;
    const std::string type = detail::type_of(types, part);
    if (!detail::is_xml_type(type, part)) continue;
    auto bytes = reader->read(i);
    if (!bytes) {
      counts.unreadable.push_back(part);
      continue;
    }
    auto doc = xml::parse_tree(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!doc) {
      counts.unreadable.push_back(part);
      continue;
    }
    const std::string group = detail::qualified(doc->root());
    const auto skips = skips_for(group);
    counts.part_of_group.try_emplace(group, part);
    auto& elements = counts.elements[group];
    const bool once = options.distinct_texts.contains(group);
    // Depth-first without recursion: markup may nest deeply. A wrapper is
    // decided when its subtree is done: counted when anything inside was.
    struct Step {
      xml::Node node;
      bool text_counted;    // the node's own text counts
      std::string wrapper;  // set: the end of this wrapper's subtree
      long before = 0;      // what had been counted when it began
    };
    long counted_so_far = 0;
    std::vector<Step> stack;
    stack.push_back({doc->root(), true, {}, 0});
    while (!stack.empty()) {
      Step step = std::move(stack.back());
      stack.pop_back();
      if (!step.wrapper.empty()) {
        if (counted_so_far > step.before) ++elements[step.wrapper], ++counted_so_far;
        continue;
      }
      const xml::Node node = step.node;
      const bool text_counted = step.text_counted;
      if (node.is_text()) {
        if (!text_counted) continue;
        if (once) {
          if (!distinct[group].insert(std::string(node.text_view())).second) continue;
        }
        counted_so_far += detail::count_characters(node.text_view(), counts.characters, options.x_escapes);
        continue;
      }
      const std::string name = detail::qualified(node);
      const auto skip = skips.find(name);
      const Skip how = skip == skips.end() ? Skip::Text : skip->second;  // Text: a placeholder
      const bool listed = skip != skips.end();
      if (listed && how == Skip::Subtree) continue;
      if (listed && how == Skip::Markup) {
        // Its text still counts: a walk of its own over the text nodes.
        std::vector<xml::Node> inner{node};
        while (!inner.empty()) {
          const xml::Node n = inner.back();
          inner.pop_back();
          if (n.is_text()) {
            if (!once || distinct[group].insert(std::string(n.text_view())).second)
              counted_so_far += detail::count_characters(n.text_view(), counts.characters, options.x_escapes);
            continue;
          }
          for (auto c = n.first_child(); c; c = c.next_sibling()) inner.push_back(c);
        }
        continue;
      }
      bool counted = !listed || how == Skip::Text;
      if (listed && (how == Skip::Empty || how == Skip::TextOrEmpty)) counted = !detail::empty(node, skips);
      if (listed && how == Skip::Wrapper) {
        if (node.first_child()) stack.push_back({node, true, name, counted_so_far});
        else counted = true;
      }
      if (counted) ++elements[name], ++counted_so_far;
      const bool own_text = !listed || (how != Skip::Text && how != Skip::TextOrEmpty);
      std::vector<Step> children;
      for (auto c = node.first_child(); c; c = c.next_sibling()) children.push_back({c, own_text, {}, 0});
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
    }
  }
  return counts;
}

// What the copy lacks of the original, one line each: the group's part, the
// element (or character) and both counts. Empty when nothing is missing.
// `elements` false checks the text alone.
inline std::vector<std::string> shortfalls(const Counts& original, const Counts& copy, bool elements = true) {
  std::vector<std::string> out;
  if (elements) {
    for (const auto& [group, names] : original.elements) {
      const auto it = copy.elements.find(group);
      const std::string part = original.part_of_group.at(group);
      for (const auto& [name, n] : names) {
        const long m = it == copy.elements.end() ? 0 : it->second.contains(name) ? it->second.at(name) : 0;
        if (m < n)
          out.push_back(part + ": " + name + " " + std::to_string(n) + " -> " + std::to_string(m));
      }
    }
    for (const auto& part : copy.unreadable)
      if (std::find(original.unreadable.begin(), original.unreadable.end(), part) == original.unreadable.end())
        out.push_back(part + ": the copy's part does not read");
  }
  long missing = 0;
  std::string sample;
  for (const auto& [c, n] : original.characters) {
    const auto it = copy.characters.find(c);
    const long m = it == copy.characters.end() ? 0 : it->second;
    if (m >= n) continue;
    missing += n - m;
    if (sample.size() < 120) {
      if (c < 0x80) sample += static_cast<char>(c);
      else sample += "U+" + [&] { char buf[16]; std::snprintf(buf, sizeof buf, "%04X", unsigned(c)); return std::string(buf); }() + " ";
    }
  }
  if (missing > 0) out.push_back("text: " + std::to_string(missing) + " characters missing: " + sample);
  return out;
}

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// How a program opened and saved one file.
struct Saved {
  bool opened = false;       // false: the program refused the file (not a census matter)
  bool notes_empty = false;  // the import notes named nothing, so Ctrl+S writes in place
  std::filesystem::path copy;  // the file the save wrote
  std::string error;         // a save that failed
};

// Runs the census over files: `open_and_save` opens a file as the program
// does and saves it without an edit through the program's save path into
// the folder given. Returns one message per file that lost something: the
// file, then its shortfalls. Files whose notes name something are checked
// for text alone, when `text_always`.
inline std::vector<std::string> run(const std::vector<std::filesystem::path>& files,
                                    const std::function<Saved(const std::filesystem::path&, const std::filesystem::path&)>& open_and_save,
                                    const std::filesystem::path& work, const Options& options = {},
                                    bool text_always = false, int* checked = nullptr) {
  std::vector<std::string> failures;
  std::filesystem::create_directories(work);
  for (const auto& file : files) {
    const Saved saved = open_and_save(file, work);
    if (!saved.opened) continue;
    if (!saved.error.empty()) {
      failures.push_back(file.filename().string() + ": the save failed: " + saved.error);
      continue;
    }
    if (!saved.notes_empty && !text_always) continue;
    const auto before_bytes = file_bytes(file);
    auto before = count(before_bytes, options);
    if (!before) continue;  // not a package: the program's own reader took it
    const auto after_bytes = file_bytes(saved.copy);
    auto after = count(after_bytes, options);
    if (!after) {
      failures.push_back(file.filename().string() + ": the copy is no package: " + after.error().message);
      continue;
    }
    if (checked) ++*checked;
    const auto lost = shortfalls(*before, *after, saved.notes_empty);
    if (lost.empty()) continue;
    std::string line = file.filename().string() + (saved.notes_empty ? "" : " (notes named something)") + ":";
    for (const auto& l : lost) line += "\n    " + l;
    failures.push_back(line);
  }
  return failures;
}

// The shared corpus's folder of one kind ("docx", "pptx", "xlsx"), beside
// the repository or, from a work tree, one folder further up; empty when
// neither has it.
inline std::filesystem::path corpus_folder(const std::filesystem::path& source_dir, std::string_view kind) {
  for (const auto& base : {source_dir.parent_path(), source_dir.parent_path().parent_path()})
    if (auto p = base / "shared" / "corpus" / "poi" / kind; std::filesystem::is_directory(p)) return p;
  return {};
}

// The files of a folder with one of the extensions, in name order.
inline std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder,
                                                   std::initializer_list<std::string_view> extensions) {
  std::vector<std::filesystem::path> out;
  if (folder.empty() || !std::filesystem::is_directory(folder)) return out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string ext = e.path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform::testing::census
