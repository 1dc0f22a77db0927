#pragma once
// WordprocessingML writers for the model's content: runs, paragraphs with
// lists and hyperlinks, tables, and the main document part.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc::docx {

struct RelationshipEntry {
  std::string id;
  std::string target;  // unescaped
  std::string type;    // "image" or "hyperlink"
  bool external = false;
  bool operator==(const RelationshipEntry&) const = default;
};

// What the parts of one package share: the media entries, the numbering
// instances (all declared in the numbering part) and the drawing ids (unique
// across body, header and footer).
// A level of a Word file's list as saving writes it back.
struct ListForm {
  NumberFormat format = NumberFormat::ByLevel;
  SharedText pattern;
  std::uint32_t start = 1;
  // A bullet of its own: the pattern is its text, in this font.
  bool bullet = false;
  SharedText font;
};

struct PackageWriteState {
  std::vector<std::pair<std::string, PicturePtr>> media;  // name relative to "word/"
  std::vector<std::uint32_t> list_instances;
  // Number forms of Word files' lists, by instance and level: written as
  // overrides of the program's levels.
  std::map<std::uint32_t, std::map<std::uint8_t, ListForm>> list_forms;
  // Instances of bullets with texts of their own: on the bullet levels.
  std::set<std::uint32_t> bullet_lists;
  std::uint32_t drawing_count = 0;
  std::set<std::string> bookmarks;  // names written so far
  // Relationship ids the file's kept parts take; the writer's own avoid them.
  std::set<std::string> taken_ids;
  // Ids of levels' definitions and lists the file's numbering takes: the
  // writer's own come after them.
  std::uint32_t abstract_base = 0, num_base = 0;
};

struct DocxWriteContext {
  explicit DocxWriteContext(PackageWriteState& p, const Document& d) : package(p), document(d) {}
  std::vector<RelationshipEntry> relationships;
  PackageWriteState& package;
  const Document& document;
  std::uint32_t heading_list = 0;
  // A Word file's list keeps one instance however its paragraphs are spread.
  std::map<std::uint32_t, std::uint32_t> file_lists;
  // Its bullets of their own, by list, text and font: one instance each.
  std::map<std::tuple<std::uint32_t, std::string, std::string>, std::uint32_t> file_bullets;
  // The file style of the paragraph being written; its runs say where they differ.
  const FileStyle* look = nullptr;
  ParagraphStyle style = ParagraphStyle::Normal;  // of the paragraph being written
  // Every section names the header and footer, so that each shows them.
  bool with_header = false, with_footer = false;
  // The section that the paragraph being written ends starts on a new page.
  bool section_on_new_page = true;
  // The main document part: markup kept from it may name its relationships.
  bool main_part = false;
  // A paragraph of the story outside tables came before the one being
  // written, and the next one's page break ends it.
  bool after_paragraph = false, break_ends_this = false;
  // Markup kept around text (see Enclosure) open while writing, outermost
  // first, each with whether its start went out (fields and points go out
  // once); the bookmarks open by their ids; and the wrappers of blocks.
  std::vector<std::pair<const Enclosure*, bool>> open, open_blocks;
  std::vector<std::pair<const Enclosure*, std::uint32_t>> open_bookmarks;
  std::set<std::uint32_t> written;
  // Bookmarks some run of the story lies in: written around their text.
  std::set<std::string> range_bookmarks;
  // What the first text after the paragraph being written lies in.
  const Enclosures* next_around = nullptr;
};

// Halves away from zero; NaN gives 0, values past the 64-bit range its ends.
std::int64_t round_i64(float value);
std::int64_t trunc_i64(float value);
std::string twips(float points);

std::string register_relationship(DocxWriteContext& ctx, std::string_view type, std::string target, bool external);
std::string picture_part_name(DocxWriteContext& ctx, const PicturePtr& picture);

// The styles part the program writes for a document of its own (font and size).
std::string program_styles_part(const Document& d);

std::string write_run_props(const RunFormat& format, const FileStyle* look = nullptr);
// A run's properties ("rPr"), each child's name and markup, in the order
// the schema gives them; names it does not order go last.
std::string run_props_in_order(std::vector<std::pair<std::string, std::string>> children);
// A run's properties as its file wrote them while it keeps the format it
// was read as, else as write_run_props makes them.
std::string run_props_markup(const DocxWriteContext& ctx, const RunFormat& format);
std::string write_text_element(std::string& pending);
std::string write_inline(DocxWriteContext& ctx, const TextRun& run);
std::string write_paragraph(DocxWriteContext& ctx, const Paragraph& paragraph, std::uint32_t& list_state);
// What closes and opens before a run that lies in `target`.
std::string move_enclosures(DocxWriteContext& ctx, const Enclosures& target);
// At a paragraph's end: closes what is open except the fields and bookmarks
// the next text (`next`, none: nothing) lies in.
std::string close_enclosures(DocxWriteContext& ctx, const Enclosures* next);
// The paragraphs and tables of a story (the body, a header or a footer),
// with what is kept around them closed at its end.
std::string write_blocks(DocxWriteContext& ctx, const ParagraphList& story);
// A section's properties: the document's page setup, header and footer, and
// the section's columns; a section that runs on says so.
std::string write_section_properties(const DocxWriteContext& ctx, const TextColumns& columns, bool new_page,
                                     const KeptElements* own = nullptr);
// The line around every page the program draws for the page border flag.
std::string program_page_borders();
// "word/document.xml".
std::string write_document_part(DocxWriteContext& ctx, bool with_header, bool with_footer);

// YYYY-MM-DDThh:mm:ssZ for seconds since 1970 (earlier times give 1970).
std::string format_utc(std::int64_t unix_seconds);

// The style id written for a paragraph style (empty for Normal) and its name.
std::string_view style_id(ParagraphStyle style);
std::string_view style_name(ParagraphStyle style);

inline constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
inline constexpr std::string_view kNamespaces =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" )"
    R"(xmlns:v="urn:schemas-microsoft-com:vml" )"
    R"(xmlns:o="urn:schemas-microsoft-com:office:office" )"
    R"(xmlns:w10="urn:schemas-microsoft-com:office:word")";

}  // namespace vantrel_doc::docx
