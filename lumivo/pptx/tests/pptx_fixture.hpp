#pragma once
// Small PowerPoint packages built in the tests: a zip of named parts, and a
// complete minimal deck (one master with title and body placeholders, one
// layout, a theme) whose slides and parts a test replaces as it needs.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/pptx/read/import.hpp"

namespace pptx_test {

inline constexpr std::string_view kNs =
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";
inline constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::vector<uint8_t> make_zip(const std::map<std::string, std::string>& parts);

struct Rel {
  std::string id, type, target;
  bool external = false;
};
// A relationships part; `type` is the last segment ("slide", "image" ...).
std::string rels_xml(const std::vector<Rel>& rels);

// A slide part with the given shape-tree children and extra root children.
std::string slide_xml(std::string_view shapes, std::string_view extra = "", std::string_view root_attrs = "");
// A p:sp text box with id, name, frame in points and body XML (a:p ...).
std::string text_box(int id, std::string_view name, std::string_view paras, double x = 10, double y = 10,
                     double w = 100, double h = 50);

struct Deck {
  std::map<std::string, std::string> parts;
  // Appends slide N+1 (ppt/slides/slideN.xml) with its relationships to the
  // layout and, given, further relationships.
  void add_slide(std::string_view xml, std::vector<Rel> extra_rels = {});
  // Rewrites presentation.xml and its relationships from the slides added.
  void finish(std::string_view presentation_extra = "");
  std::vector<uint8_t> zip() const { return make_zip(parts); }

  int slides = 0;
  std::string sld_id_list_extra;  // more sldId entries for the list
  std::vector<Rel> presentation_rels_extra;
};

// The minimal deck: 720 x 540 pt, layout "Title and Content", theme "Test".
Deck basic_deck();

// A deck as other programs write them, for what a save must keep: runs that
// name no language beside runs that name one, a date field and a slide
// number, an empty table cell covered by a merge that names its language,
// and shapes filled through the theme's style matrix (a title bar drawn by
// the slide's title placeholder through its own style over the master's
// noFill, a decoration of the layout, a shape of the slide).
std::vector<uint8_t> kept_as_read_deck();

// Names every slide, the layout, the master, the theme and the table styles
// with their content types and adds the core properties the package names,
// so that other programs open the deck too.
void name_part_types(Deck& d);

// A table of three rows of 40 pt and two columns of 200 pt at 100, 100 pt,
// with a header row and bands, in a style of the deck's own table styles:
// dark text on light grey fills (a tint of the third accent, a darker one
// in the first band), a grid in the accent.
std::vector<uint8_t> defined_table_style_deck();

// Imports and fails the test on error.
lumivo_pptx::PptxImport import_ok(const std::vector<uint8_t>& bytes);
uint64_t lost_count(const lumivo_pptx::LostList& lost, lumivo_pptx::LostFeature kind);

}  // namespace pptx_test
