/*
 * Walks the elements below a node once, in document order, and warns through ctx for each one that
 * stands for something the model cannot keep. Most kinds are settled by classify when an element
 * is entered, from its name, attributes and a few neighbours. VML shapes and complex fields are
 * settled later, when the shape closes or the field's end mark comes, because the answer lies in
 * what is between. The caller owns open_fields, so a field begun in one scan can end in the next,
 * provided the scans run in document order.
 */
#include "vantrel/doc/docx/warning_scan.hpp"

#include <array>

#include "shared/platform/unicode.hpp"

namespace vantrel_doc::docx {

namespace {

constexpr std::string_view kVmlNamespace = "urn:schemas-microsoft-com:vml";

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (auto n : names)
    if (n == name) return true;
  return false;
}

bool is_ppr(Node n) { return n.is_element() && n.local_name() == "pPr"; }

std::optional<std::uint32_t> attr_u32(Node n, std::string_view name) {
  auto v = n.attr_local(name);
  if (!v) return std::nullopt;
  return parse_u32(*v);
}

// The namespace is compared as well because names such as "line" or "rect" are too general to tell
// a VML shape by themselves.
bool is_vml_shape(Node n) {
  return one_of(n.local_name(), {"arc", "rect", "oval", "line", "shape", "curve", "polyline", "roundrect"}) &&
         n.namespace_uri() == kVmlNamespace;
}

bool is_shape_carrier(Node n) { return n.local_name() == "textpath" || n.local_name() == "imagedata"; }

// The kind an element counts as on entry; VML shapes are decided when they
// close, once it is known whether a text path or picture lies below them.
std::optional<ImportWarning> classify(Node n, bool in_cell, const std::vector<std::string>& fields) {
  const std::string_view name = n.local_name();
  if (one_of(name, {"footnoteReference", "endnoteReference"})) return ImportWarning::Notes;
  if (name == "commentReference") return ImportWarning::Comments;
  if (one_of(name, {"ins", "del", "moveTo", "moveFrom", "rPrChange", "pPrChange", "trPrChange", "tcPrChange",
                    "tblPrChange", "sectPrChange"}))
    return ImportWarning::TrackedChanges;
  if (name == "wsp") return ImportWarning::Shapes;
  if (name == "chart" && n.namespace_uri().ends_with("/chart")) return ImportWarning::Objects;
  if (one_of(name, {"relIds", "altChunk", "contentPart", "OLEObject"})) return ImportWarning::Objects;
  if (name == "oMath") return ImportWarning::Equations;
  if (name == "tbl" && in_cell) return ImportWarning::NestedTables;
  // Only the cell that starts a vertical merge counts, so a merge over three rows gives one
  // warning and not three.
  if (name == "vMerge" && n.attr_local("val") == std::optional<std::string_view>("restart"))
    return ImportWarning::MergedCells;
  if (name == "gridSpan") {
    // A span of 1 is an ordinary cell and gives no warning.
    if (auto v = attr_u32(n, "val"); v && *v > 1) return ImportWarning::MergedCells;
  }
  if (name == "trPr") {
    // The first gap found returns, so a row with gaps on both sides is counted once.
    for (std::string_view gap : {"gridBefore", "gridAfter"})
      if (auto v = attr_u32(n.child(gap), "val"); v && *v > 0) return ImportWarning::RowGaps;
  }
  if (name == "br") {
    auto clear = n.attr_local("clear");
    if (n.attr_local("type") == std::optional<std::string_view>("column") || (clear && *clear != "none"))
      return ImportWarning::Breaks;
  }
  // Only a section that ends inside a paragraph's properties counts here; the section properties
  // standing elsewhere, as at the end of the body, do not.
  if (name == "sectPr" && is_ppr(n.parent())) return ImportWarning::Sections;
  if (name == "titlePg") {
    // Without a value the switch is on; only "false" and "0" turn it off.
    auto v = n.attr_local("val");
    if (!v || !(*v == "false" || *v == "0")) return ImportWarning::Sections;
  }
  if (name == "headerReference" || name == "footerReference") {
    auto t = n.attr_local("type");
    if (t && (*t == "even" || *t == "first")) return ImportWarning::Sections;
  }
  if (name == "fldSimple" && !field_supported(n.attr_local("instr").value_or(""), fields))
    return ImportWarning::Fields;
  if (name == "sdt") {
    // A content control that wraps a document part, such as a table of contents, is passed over;
    // one without properties is counted.
    Node pr = n.child("sdtPr");
    if (!pr || !pr.child("docPartObj")) return ImportWarning::ContentControls;
  }
  return std::nullopt;
}

}  // namespace

// Skips leading white space, takes the characters up to the next white space and upper-cases a to
// z only: " page \* MERGEFORMAT" gives "PAGE". A blank instruction gives an empty word.
std::string field_first_word(std::string_view instruction) {
  std::u32string text = platform::decode_utf8_lossy(instruction);
  std::size_t i = 0;
  while (i < text.size() && platform::is_white_space(text[i])) ++i;
  std::size_t j = i;
  while (j < text.size() && !platform::is_white_space(text[j])) ++j;
  std::string word;
  for (std::size_t k = i; k < j; ++k) platform::append_utf8(word, text[k]);
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return word;
}

bool field_supported(std::string_view instruction, const std::vector<std::string>& open_fields) {
  const std::string word = field_first_word(instruction);
  if (word.empty() || word == "TOC" || word == "PAGE" || word == "NUMPAGES") return true;
  // One open TOC at any depth is enough, so the page references and links inside a table of
  // contents raise no warning of their own.
  for (const auto& f : open_fields)
    if (field_first_word(f) == "TOC") return true;
  return false;
}

void scan_unsupported(DocxReadContext& ctx, Node node, bool in_cell, std::vector<std::string>& open_fields) {
  // Iterative, and each element is visited once: the cells above an element
  // are counted on the way down, and a VML shape learns on the way up
  // whether a text path or picture lay below it.
  std::size_t cells = in_cell || node.local_name() == "tc" ? 1 : 0;
  // The last entry belongs to the innermost open shape; enter pushes and leave pops with the same
  // test, which keeps the two in step.
  std::vector<bool> shapes;  // open VML shapes: whether a carrier lies below
  auto enter = [&](Node n) {
    const std::string_view name = n.local_name();
    // Classified before this element's own cell is counted, so the count covers the cells above it
    // alone.
    if (auto kind = classify(n, cells > 0, open_fields)) ctx.warn(*kind);
    if (is_shape_carrier(n) && !shapes.empty()) shapes.back() = true;
    if (name == "fldChar") {
      auto type = n.attr_local("fldCharType");
      if (type == std::optional<std::string_view>("begin")) {
        open_fields.emplace_back();
      } else if (type == std::optional<std::string_view>("end") && !open_fields.empty()) {
        // Taken off the stack before the test, so that only the fields around this one are asked
        // for a TOC.
        std::string instruction = std::move(open_fields.back());
        open_fields.pop_back();
        if (!field_supported(instruction, open_fields)) ctx.warn(ImportWarning::Fields);
      }
    } else if (name == "instrText" && !open_fields.empty()) {
      // Word may split an instruction over several runs; the pieces are joined here and read as a
      // whole at the end mark.
      open_fields.back() += n.text();
    }
    if (is_vml_shape(n)) shapes.push_back(false);
    if (name == "tc") ++cells;
  };
  auto leave = [&](Node n) {
    if (n.local_name() == "tc") --cells;
    if (is_vml_shape(n)) {
      // A shape without a carrier is warned about. One with a carrier passes the mark to the shape
      // around it, so an outer shape is not reported for holding a picture two levels down.
      const bool carried = shapes.back();
      shapes.pop_back();
      if (!carried) ctx.warn(ImportWarning::Shapes);
      else if (!shapes.empty()) shapes.back() = true;
    }
  };
  Node n = node.first_child();
  while (n) {
    // A Fallback repeats what its sibling Choice holds, so going into it would count the same
    // feature twice.
    if (n.is_element() && n.local_name() != "Fallback") {
      enter(n);
      // An element with children is left on the climb below, after its last child; one without is
      // left at once.
      if (Node child = n.first_child()) {
        n = child;
        continue;
      }
      leave(n);
    }
    while (!n.next_sibling()) {
      n = n.parent();
      // The start node is neither entered nor left, which is why a cell given as the start is
      // counted before the walk.
      if (!n || n == node) return;
      leave(n);
    }
    n = n.next_sibling();
  }
}

}  // namespace vantrel_doc::docx
