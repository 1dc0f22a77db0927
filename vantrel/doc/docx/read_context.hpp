#pragma once
// What every part of the DOCX reader shares: the reading context, the kinds
// of Word feature the model cannot keep, and small lookups on the XML tree,
// the package, relationships, numbering and pictures.
//
// Element and attribute names are compared by local name only.

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shared/platform/xml.hpp"
#include "shared/platform/zip.hpp"
#include "vantrel/doc/model.hpp"

namespace vantrel_doc::docx {

using Node = platform::xml::Node;

enum class ImportWarning : std::uint8_t {
  Notes = 0,
  Comments = 1,
  TrackedChanges = 2,
  Shapes = 3,
  Objects = 4,
  Equations = 5,
  NestedTables = 6,
  MergedCells = 7,
  Sections = 8,
  Fields = 9,
  ContentControls = 10,
  Macros = 11,
  Template = 12,
  UnsupportedPictures = 13,
  CustomStyles = 14,
  // Signing covers the package as it was: any saved change breaks it, and
  // the model does not keep the signature parts.
  Signatures = 15,
  // Shown and printed here like any other text.
  HiddenText = 16,
  // Rows that leave grid columns before or after their cells: their cells
  // move to the row's start.
  RowGaps = 17,
  // Column breaks, and line breaks that go below floating pictures: plain
  // line breaks here.
  Breaks = 18,
};

// The levels one numbering instance defines, and which of them are numbered
// (the others are bullets). Fixed size however many instances a file names.
struct NumberingLevels {
  std::bitset<256> defined;
  std::bitset<256> numbered;
  // Number form and label of the first nine levels (the ones lists show).
  std::array<NumberFormat, 9> formats{};
  std::array<SharedText, 9> patterns{};
  std::bitset<9> texts;                // the level has a text (the pattern; a bullet's may be empty)
  std::array<SharedText, 9> fonts{};   // the font the level's text names
  std::array<std::optional<std::pair<float, float>>, 9> indents{};  // left and first-line, pt
  std::array<std::uint32_t, 9> starts{1, 1, 1, 1, 1, 1, 1, 1, 1};
  void set(std::uint8_t level, bool is_numbered) {
    defined.set(level);
    numbered.set(level, is_numbered);
  }
  // Later levels replace earlier ones level by level.
  void overlay(const NumberingLevels& o) {
    numbered = (numbered & ~o.defined) | (o.numbered & o.defined);
    for (std::size_t l = 0; l < formats.size(); ++l)
      if (o.defined.test(l))
        formats[l] = o.formats[l], patterns[l] = o.patterns[l], texts[l] = o.texts[l], fonts[l] = o.fonts[l],
        indents[l] = o.indents[l], starts[l] = o.starts[l];
    defined |= o.defined;
  }
};

// Paragraph and run properties as a style chain resolves them, document
// defaults first. Spacing the chain leaves unset stays none, so that a
// table's style can still give it.
struct ResolvedStyle {
  RunFormat run;
  std::optional<float> before, after;  // pt
  bool auto_before = false, auto_after = false;  // "as a web page": 14 pt
  std::optional<float> line_factor;    // "auto" rule
  std::optional<float> line_points;    // "exact" or "atLeast" rule
  bool line_at_least = false;
  Alignment align = Alignment::Left;
  float indent_left = 0, indent_first = 0, indent_right = 0;
  std::vector<TabStop> tabs;
  std::optional<bool> widow_control;  // none: on, as LibreOffice shows Word files
  std::optional<bool> keep_with_next;
  std::optional<bool> contextual_spacing;  // no spacing between paragraphs of the same style
};

struct ParagraphStyleInfo {
  ParagraphStyle style = ParagraphStyle::Normal;
  std::optional<ListInfo> list;  // none: not a list
};

// Nesting deeper than this is refused by the XML reader, which bounds every
// recursive walk below. Word itself stays far below it.
inline constexpr std::size_t kMaxXmlDepth = 1000;
// Inflation caps: one entry, and everything one file may inflate.
inline constexpr std::uint64_t kMaxPartBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxPackageBytes = 1ull << 30;
// Paragraphs one list (body, header or footer) may take: an empty paragraph
// costs a few bytes in the file and hundreds in memory.
inline constexpr std::size_t kMaxParagraphs = 1'000'000;

// Parts are inflated on first use and kept: the reader touches only what it
// needs (never the macros or unreferenced media).
class PackageParts {
 public:
  PackageParts() = default;
  explicit PackageParts(platform::zip::Reader reader) : reader_(std::move(reader)) {}
  void add(std::string name, std::size_t index) { index_[std::move(name)] = index; }
  bool has(std::string_view name) const { return index_.contains(std::string(name)); }
  // The part's bytes; none when absent or when it cannot be inflated.
  const std::string* bytes(std::string_view name);
  // Test seam: parts held directly, without a package around them.
  void put(std::string name, std::string bytes);

 private:
  std::optional<platform::zip::Reader> reader_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_map<std::string, std::optional<std::string>> cache_;
};

using RelMap = std::unordered_map<std::string, std::string>;

struct DocxReadContext {
  Document doc;  // body emptied when reading starts
  std::optional<std::string> theme_minor_font;
  std::optional<std::string> theme_major_font;
  PackageParts parts;
  // The main document's part, as the package's relationship names it.
  std::string main_part = "word/document.xml";
  RelMap rels;
  std::unordered_map<std::string, ParagraphStyleInfo> paragraph_styles;
  std::unordered_map<std::string, std::string> character_styles;  // id → lower-case name
  std::unordered_map<std::string, NumberingLevels> numbering;  // numId → its levels
  // numId → its list's number in order of first use (saving renumbers the ids).
  mutable std::unordered_map<std::string, std::uint32_t> list_order;
  std::unordered_set<std::string> custom_styles;
  // The styles part, kept while reading: styles resolve on first use.
  std::unique_ptr<platform::xml::Document> styles_tree;
  std::unordered_map<std::string, Node> style_nodes;  // id → paragraph or character style
  std::unordered_map<std::string, ResolvedStyle> resolved_styles;
  ResolvedStyle document_defaults;
  std::string default_paragraph_style;  // id of the style a paragraph without one takes
  std::string default_table_style;      // id of the style a table without one takes
  // Word's compatibility mode from the settings; 0: none given, as older
  // Word files have. From 15 on a table's indent measures to its edge, before
  // to the text of its first cell.
  int compat_mode = 0;
  // Set while reading a header or footer: their paragraphs hold every value
  // themselves, as pages lay them out without the style table.
  bool story_part = false;
  // Off for a file this program wrote: its styles are the program's own, and
  // paragraphs and runs come back holding exactly what they held.
  bool resolve_styles = true;
  // For each section that a paragraph ends, in order: whether the next one
  // starts on a new page; and how many have been passed.
  std::vector<bool> section_breaks;
  std::size_t sections_passed = 0;
  bool break_before_next = false;
  // Body paragraphs that hold nothing but a page break, by place in the
  // output list: Word ends the page after them, so the break goes to the
  // paragraph that follows once the body is read.
  std::vector<std::size_t> breaks_after;
  // The last paragraph read, where its spacing "as a web page" (auto) may
  // still give way to the next one: its place in the output list, and
  // whether it was a list item with auto space after.
  std::size_t auto_after_at = SIZE_MAX;
  bool auto_after_list = false;
  // The paragraph read last (at auto_after_at): its style and whether it
  // drops its spacing next to paragraphs of that style.
  std::string context_style;
  bool context_spacing = false;
  // Paragraph properties of the table being read (its table style).
  std::optional<ResolvedStyle> table_style;
  std::unordered_set<std::string> used_custom_styles;
  std::map<ImportWarning, std::uint64_t> warnings;
  std::map<std::uint8_t, std::uint64_t> undrawn;  // by undrawn_kind
  // Relationships of the main document that markup kept as read names, and
  // of the header or footer being read.
  std::set<std::string> kept_ids, story_ids;
  std::set<std::string>* ids() { return story_part ? &story_ids : &kept_ids; }
  std::string background;  // the page's, as read, where the model holds no colour
  std::string root_attributes;  // see FilePackage
  // The header's and footer's part with the ids markup kept from them names.
  std::pair<std::string, std::set<std::string>> header_ids, footer_ids;
  // Markup kept around text as it is read (see Enclosure): the complex
  // fields begun and not ended, the fields and wrappers open (outermost
  // first), the bookmarks begun and not ended by their ids, markup at
  // points that waits for the next text with the depth it stood at, and the
  // wrappers of blocks.
  struct OpenField {
    std::shared_ptr<Enclosure> enclosure;  // once its result begins
    std::string start;                     // its begin, code and separator
    std::string instruction;
    std::uint8_t phase = 1;  // 1 code, 2 result
    int nested = 0;          // fields begun in its code and not ended
    bool shown = false;      // a page number has given its result run
  };
  std::vector<OpenField> fields;
  std::vector<std::shared_ptr<Enclosure>> around;
  std::vector<std::pair<std::string, std::shared_ptr<Enclosure>>> open_bookmarks;
  std::set<std::string> bookmark_names, duplicate_bookmarks;  // names seen; ids of repeated names open
  std::vector<std::pair<std::size_t, std::shared_ptr<Enclosure>>> points;
  std::vector<std::shared_ptr<Enclosure>> blocks_around;
  std::vector<std::pair<std::size_t, std::shared_ptr<Enclosure>>> block_points;
  std::unordered_set<const Enclosure*> held;  // enclosures some run holds
  Enclosures last_around;                     // what the run read last lies in
  // Runs' properties as read, shared by the runs that have the same: by
  // their markup, and once sealed by markup and style, with whether saving
  // the format makes the same anyway (then none is kept).
  std::unordered_map<std::string, PropsAsRead> props_read;
  std::unordered_map<std::string, std::vector<std::pair<PropsAsRead, bool>>> props_sealed;
  // The file's lists as paragraphs name them (see FilePackage::lists).
  std::map<std::pair<std::uint32_t, std::uint8_t>, std::pair<std::string, ListInfo>> file_lists;
  std::uint32_t next_enclosure = 1;
  std::shared_ptr<Enclosure> enclose(Enclosure::Kind kind, std::string start, std::string end) {
    auto e = std::make_shared<Enclosure>();
    e->kind = kind;
    e->start = std::move(start);
    e->end = std::move(end);
    e->id = next_enclosure++;
    return e;
  }
  // Bookmarks met between paragraphs: they go to the next paragraph read.
  std::vector<SharedText> pending_bookmarks;
  std::uint32_t next_table_id = 1;
  // Pictures made so far, by part, display size, description and title: a
  // picture used many times is held once. Parts that gave no picture are
  // remembered too.
  std::map<std::tuple<std::string, float, float, std::string, std::string>, PicturePtr> pictures;
  std::unordered_set<std::string> unusable_pictures;
  // Bytes copied into pictures; a file may not make more than the budget,
  // however often it refers to a large part at different sizes.
  std::uint64_t picture_bytes = 0;
  std::uint64_t picture_budget = kMaxPackageBytes;
  std::size_t max_paragraphs = kMaxParagraphs;
  bool too_many_paragraphs = false;  // set: reading stopped at the bound
  // A first part only: the blocks outside tables end once this many
  // paragraphs are read, and `cut` says that more followed.
  std::size_t first_paragraphs = SIZE_MAX;
  bool cut = false;
  const std::atomic<bool>* stop = nullptr;  // set: reading gives up
  bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }

  void warn(ImportWarning kind, std::uint64_t n = 1) { warnings[kind] += n; }
};

// Numbers. Decimal only: an optional sign, digits with an optional fraction
// and exponent; infinities, NaN, hex floats and trailing text are refused.
std::optional<float> parse_decimal(std::string_view text);
// Unsigned decimal with an optional leading "+".
std::optional<std::uint8_t> parse_u8(std::string_view text);
std::optional<std::uint32_t> parse_u32(std::string_view text);

// The text columns of a section's properties ("cols"), at most 16; spaces
// and widths bounded by the page width.
TextColumns read_columns(Node sect, float page_width);

// Parses a part: no document type declaration, depth bounded.
platform::Result<platform::xml::Document> parse_part(std::string_view text);

Node child_element(Node node, std::string_view name);
std::optional<std::string_view> child_val(Node node, std::string_view name);

// The part as text, invalid UTF-8 replaced; none when absent.
std::optional<std::string> part_text(DocxReadContext& ctx, std::string_view name);
// The relationships of part `source` (from its part beside it in "_rels"):
// id → target; external targets unchanged, others resolved from the
// source's folder.
RelMap read_relationships(DocxReadContext& ctx, std::string_view source);
// "%xx" escapes decoded.
std::string percent_decoded(std::string_view s);
// The part a relationship of `source` points to, its escapes decoded unless
// told not to; empty when it leaves the package.
std::string resolve_target(std::string_view source, std::string_view target, bool decode = true);
// The relationships part of a part ("word/_rels/document.xml.rels").
std::string rels_part_of(std::string_view part);
// Kind and level of a numbering reference; none for numId "0".
std::optional<ListInfo> list_kind_for(const DocxReadContext& ctx, std::string_view num_id,
                                      std::uint8_t level);
// The left and first-line indents (pt) the program writes for its own list
// items of `level`.
std::pair<float, float> own_list_indent(std::uint8_t level);
// A list item's left and first-line indents (pt) with what an "ind" element
// sets laid over `base`; `base` when it sets neither.
std::optional<std::pair<float, float>> list_indent(Node ind, std::optional<std::pair<float, float>> base);

// Properties the model has no field for, kept as read: the element as
// markup with the "w" prefix, with its attributes and child elements of the
// main namespace; empty for an element of another namespace.
std::string kept_markup(Node element);

// The branch of an "AlternateContent" the reader takes: each Choice needs
// an extension of the format the reader does not know, so markup
// compatibility's rule gives the Fallback (empty when there is none).
Node alternate_branch(Node alternate_content);

std::optional<std::string> picture_rel_id(Node node);
bool is_picture_watermark(Node node);
std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_pixel_size(std::span<const std::uint8_t> bytes);
// A length property of a VML style text, in points.
std::optional<float> css_length(std::string_view style, std::string_view property);

// Visits the elements below `root` in document order without recursion;
// `visit` returns false to skip the element's subtree.
template <class Visit>
void walk_elements(Node root, Visit&& visit) {
  Node n = root.first_child();
  while (n) {
    bool descend = n.is_element() && visit(n);
    if (descend && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      if (n == root) return;
    }
    if (n) n = n.next_sibling();
  }
}

// The first element below `root` (not `root` itself) satisfying `pred`.
template <class Pred>
Node find_descendant(Node root, Pred&& pred) {
  Node found;
  walk_elements(root, [&](Node n) {
    if (found) return false;
    if (pred(n)) {
      found = n;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace vantrel_doc::docx
