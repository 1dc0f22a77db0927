#pragma once
// The element tree every PPTX part reader works on, built by a tolerant pull
// tokenizer of our own.
//
// Why not expat: real PowerPoint files carry misnamed end tags, unclosed
// elements and the odd DOCTYPE, and expat treats all of them as fatal. Here a
// misnamed end tag closes the innermost element, the end of the input closes
// everything still open, only the predefined and numeric entities resolve
// (a DOCTYPE is skipped unexpanded), elements nested deeper than 100 levels
// are dropped with their content, and every attribute prefix bound to a
// relationships namespace is rewritten to "r:".
//
// The tree is compact: one node array in document order (a node's subtree is
// the range up to its `end`) and one string pool. `XmlElement` is a small
// handle into it that answers empty when it is empty. Handles stay valid as
// long as the document lives; code that keeps elements past the part's read
// keeps the `XmlTree` (a shared handle to the document) with them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumivo_pptx {

// Most elements one part may hold. A part of millions of tiny elements is
// treated as damaged rather than grown into a tree that exhausts memory.
inline constexpr uint32_t kMaxXmlElements = 4'000'000;
// Deepest element kept; the root element is level 1.
inline constexpr uint32_t kMaxXmlDepth = 100;

struct XmlDocument {
  static constexpr uint32_t kNone = 0xffffffffu;
  struct Node {
    uint32_t name_off = 0, name_len = 0;  // local name
    uint32_t parent = kNone;
    uint32_t end = 0;  // one past the last node of the subtree
    uint32_t attr_begin = 0, attr_count = 0;
    uint32_t text_off = 0, text_len = 0;
    uint32_t src_begin = 0, src_end = 0;  // the element's markup in the bytes parsed
  };
  struct Attr {
    uint32_t name_off = 0, name_len = 0;  // qualified, relationship prefixes as "r:"
    uint32_t value_off = 0, value_len = 0;
  };
  std::vector<Node> nodes;
  std::vector<Attr> attrs;
  std::string pool;
  // The bytes parsed, where the caller keeps them alive as long as the tree
  // (a package part during its import); empty otherwise.
  std::string_view source;
  // The part declares an ISO Strict namespace: what is kept of it as read
  // is written in the Transitional form.
  bool strict = false;

  std::string_view str(uint32_t off, uint32_t len) const { return std::string_view(pool).substr(off, len); }
};

// A handle to one element; an empty handle answers every query with empty.
class XmlElement {
 public:
  XmlElement() = default;
  XmlElement(const XmlDocument* doc, uint32_t index) : doc_(doc), index_(index) {}

  explicit operator bool() const { return doc_ != nullptr; }
  std::string_view name() const;  // local name
  // Character data directly inside the element (not its children's).
  std::string_view text() const;

  size_t attribute_count() const;
  std::string_view attribute_name(size_t i) const;
  std::string_view attribute_value(size_t i) const;

  XmlElement first_child() const;
  XmlElement next_sibling() const;

  const XmlDocument* document() const { return doc_; }
  uint32_t index() const { return index_; }
  friend bool operator==(const XmlElement& a, const XmlElement& b) {
    return a.doc_ == b.doc_ && a.index_ == b.index_;
  }

 private:
  const XmlDocument* doc_ = nullptr;
  uint32_t index_ = 0;
};

// Children of an element as a range: `for (XmlElement c : children(e))`.
class ChildRange {
 public:
  class iterator {
   public:
    explicit iterator(XmlElement e) : e_(e) {}
    XmlElement operator*() const { return e_; }
    iterator& operator++() {
      e_ = e_.next_sibling();
      return *this;
    }
    bool operator!=(const iterator& o) const { return !(e_ == o.e_); }

   private:
    XmlElement e_;
  };
  explicit ChildRange(XmlElement parent) : parent_(parent) {}
  iterator begin() const { return iterator(parent_.first_child()); }
  iterator end() const { return iterator(XmlElement()); }

 private:
  XmlElement parent_;
};
inline ChildRange children(XmlElement e) { return ChildRange(e); }

// A parsed part: owns the document, hands out its root element.
struct XmlTree {
  std::shared_ptr<const XmlDocument> doc;
  XmlElement root() const { return doc && !doc->nodes.empty() ? XmlElement(doc.get(), 0) : XmlElement(); }
};

// An element kept beyond the read of its part (theme styles, templates).
struct HeldElement {
  std::shared_ptr<const XmlDocument> doc;
  XmlElement element;
  explicit operator bool() const { return bool(element); }
};

enum class XmlParseStatus : uint8_t { Ok, Malformed, TooManyElements };

// The tree of `bytes`, or none: malformed markup, an end tag with no open
// element, text that is not UTF-8, more than kMaxXmlElements elements, or no
// element at all. `status` (when given) says which.
// `keep_source`: the tree refers to the bytes (XmlDocument::source), which
// the caller keeps alive as long as the tree.
std::optional<XmlTree> parse_xml_tree(std::string_view bytes, XmlParseStatus* status = nullptr,
                                      bool keep_source = false);

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

XmlElement child(XmlElement e, std::string_view local);
// Depth first in document order, below `e` (not `e` itself).
XmlElement first_descendant(XmlElement e, std::string_view local);
XmlElement child_path(XmlElement e, std::initializer_list<std::string_view> path);
std::vector<XmlElement> children_named(XmlElement e, std::string_view local);
void descendants_named(XmlElement e, std::string_view local, std::vector<XmlElement>& out);
// The first attribute with exactly this (qualified) name.
std::optional<std::string_view> attribute(XmlElement e, std::string_view name);
// The first attribute whose name after the prefix is `local` ("p14:dur" for "dur").
std::optional<std::string_view> attribute_local(XmlElement e, std::string_view local);
std::optional<bool> attribute_bool(XmlElement e, std::string_view name);

// Appends `e` and its subtree as XML text in the DrawingML prefix ("a:"),
// without namespace declarations, prefixed attributes and extension lists;
// values Strict writes apart in their Transitional form.
// `own`, when given, is asked first for every element below the top and may
// append an element itself (returning true). False for a subtree deeper
// than 32 levels.
using OwnElementXml = std::function<bool(XmlElement, std::string&)>;
bool append_drawingml_xml(XmlElement e, std::string& out, const OwnElementXml& own = {});

// The element as its part wrote it, for what is kept as read: its markup cut
// from the bytes its tree refers to (XmlDocument::source), with the namespace
// declarations of its ancestors that it uses added to its start tag; ISO
// Strict markup in the Transitional form the rest of the package has. None
// when the cut does not stand as XML of its own (the reader mended the part
// there) or when it refers to relationships of its part (which a new part
// numbers anew, unless `relationships` allows them).
std::optional<std::string> element_as_written(XmlElement e, bool relationships = false);

// ---------------------------------------------------------------------------
// Value rules
// ---------------------------------------------------------------------------

// Exactly "true", "on" or "1".
bool xml_bool(std::string_view v);
// Trimmed of Unicode white space, a decimal number with optional sign,
// fraction and exponent; none unless finite.
std::optional<double> xml_number(std::string_view v);
std::optional<double> attribute_number(XmlElement e, std::string_view name);
// A fraction: "N%" / 100, else thousandths of a percent; none when absent
// or not a number.
std::optional<double> percent_value(std::optional<std::string_view> v);

}  // namespace lumivo_pptx
