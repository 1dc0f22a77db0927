#pragma once
// XML reading on expat, and escaping for writers (XML is written by hand).
//
// The reader is closed to the outside: it never loads external entities,
// expands only the five predefined entities and character references, and
// refuses any other entity reference and any entity declaration. Attributes
// that a document type declaration would add by default are ignored. Input
// is UTF-8; nesting deeper than the limit is refused. Names are reported as
// written (prefix included); namespaces are not resolved by the reader.
//
// Two forms: events through a Handler, or a compact tree (Document) whose
// nodes live in one array and are reached through small handles that are
// safe to query when empty.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/error.hpp"

namespace platform::xml {

struct Options {
  std::size_t max_depth = 256;  // elements open at once
  bool allow_doctype = true;    // false: a document type declaration is an error
};

struct Attribute {
  std::string_view name;   // as written, e.g. "r:id"
  std::string_view value;  // references resolved
};

// Receives the events of one document. Adjacent character data (text,
// CDATA, resolved references) arrives as one text event. Return false to
// stop reading; parse then fails with ErrorKind::Invalid.
class Handler {
 public:
  virtual ~Handler() = default;
  virtual bool start(std::string_view name, std::span<const Attribute> attributes) = 0;
  virtual bool end(std::string_view name) = 0;
  virtual bool text(std::string_view text) = 0;
};

// Reads a whole document. Damaged (with line and column in the message) for
// malformed XML, forbidden entities or declarations, and too deep nesting.
Result<void> parse(std::string_view input, Handler& handler, const Options& options = {});
// The same over a document that arrives in pieces: `next` gives the next
// piece, empty at the end; the views need to live only until the next call.
Result<void> parse_pieces(const std::function<std::string_view()>& next, Handler& handler,
                          const Options& options = {});

// The text after the first ':' of a name ("x:sheet" gives "sheet", "a:b:c"
// gives "b:c"); a name without ':' whole.
// Inline: called for every element and attribute of large parts, whose
// names are short enough that a plain loop beats a library search.
inline std::string_view local_name(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] == ':') return name.substr(i + 1);
  return name;
}
// The text before the first ':'; empty without one.
std::string_view prefix_of(std::string_view name);

// ---------------------------------------------------------------------------
// Tree
// ---------------------------------------------------------------------------

class Document;

// A handle to an element or text node. An empty handle (from a lookup that
// found nothing) answers every query with empty.
class Node {
 public:
  Node() = default;

  explicit operator bool() const { return doc_ != nullptr; }
  bool is_element() const;
  bool is_text() const;

  std::string_view name() const;        // as written; empty for text
  std::string_view local_name() const;  // see xml::local_name
  // The namespace bound to the element's prefix (or the default namespace)
  // by xmlns attributes on it or its ancestors; empty when unbound.
  std::string_view namespace_uri() const;

  // A text node's text; for an element, its direct text children joined.
  std::string text() const;
  // A text node's text without copying; empty for elements.
  std::string_view text_view() const;

  std::size_t attribute_count() const;
  Attribute attribute(std::size_t i) const;
  // The first attribute whose local name is this.
  std::optional<std::string_view> attr_local(std::string_view local) const;

  Node parent() const;
  Node first_child() const;  // element or text
  Node next_sibling() const;
  // The first child element whose local name is this.
  Node child(std::string_view local) const;
  // The next sibling element with this local name (any element when empty).
  Node next_element(std::string_view local = {}) const;
  // The first element with this local name in depth-first pre-order, this
  // node first.
  Node find(std::string_view local) const;
  // The namespace bound to a prefix (empty: the default namespace) here or
  // on an ancestor; empty when unbound.
  std::string_view namespace_of(std::string_view prefix) const;

  friend bool operator==(const Node& a, const Node& b) { return a.doc_ == b.doc_ && a.index_ == b.index_; }

 private:
  friend class Document;
  Node(const Document* doc, std::uint32_t index) : doc_(doc), index_(index) {}
  const Document* doc_ = nullptr;
  std::uint32_t index_ = 0;
};

class Document {
 public:
  // The root element; empty for a document that failed or was never read.
  Node root() const;

  // Documents are moved, not copied: handles point at the document.
  Document() = default;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

 private:
  friend class Node;
  friend class TreeBuilder;
  static constexpr std::uint32_t kNone = 0xffffffffu;
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  struct NodeRec {
    bool element = true;
    Span name;  // element name, or the text of a text node
    std::uint32_t parent = kNone;
    std::uint32_t first_child = kNone;
    std::uint32_t last_child = kNone;
    std::uint32_t next = kNone;
    std::uint32_t attr_begin = 0;
    std::uint32_t attr_count = 0;
  };
  std::string_view view(Span s) const { return std::string_view(pool_).substr(s.offset, s.size); }
  std::vector<NodeRec> nodes_;
  std::vector<std::pair<Span, Span>> attrs_;
  std::string pool_;
};

// Reads a whole document into a tree (comments, processing instructions and
// declarations leave no trace; text outside the root element is dropped).
Result<Document> parse_tree(std::string_view input, const Options& options = {});

// ---------------------------------------------------------------------------
// An element as markup
// ---------------------------------------------------------------------------

struct MarkupOptions {
  // A namespace written in place of one read (a Strict namespace as its
  // Transitional twin); empty keeps the one read.
  std::function<std::string_view(std::string_view uri)> rename_namespace;
  // Writes an attribute's value itself, escaped, when it returns true (a
  // relationship id a writer numbers afresh): `out` is the markup so far,
  // `uri` the attribute's namespace.
  std::function<bool(std::string& out, Node element, const Attribute& attribute, std::string_view uri)> value;
  // Bindings the markup's surroundings make (a writer's root element):
  // not declared again.
  std::function<bool(std::string_view prefix, std::string_view uri)> bound_outside;
  // Declarations the outermost element makes itself that its surroundings
  // make too (URI as written out): left out of its start tag.
  std::function<bool(std::string_view prefix, std::string_view uri)> declared_outside;
  // Told of each element's end (its end tag or "/>" written): where a
  // caller may later insert markup between siblings.
  std::function<void(const std::string& out, Node element)> ended;
};
// The element with its attributes, text and descendants as markup, names as
// written. The namespaces its names use, and those markup compatibility's
// attributes name (Requires, Ignorable and the like), are declared on it
// where they are bound above it: the markup stands anywhere. Iterative.
std::string markup_of(Node element, const MarkupOptions& options = {});
// The element's start tag as markup_of writes it, with the declarations its
// own name and attributes need: a writer then writes what it holds.
std::string start_tag_of(Node element, const MarkupOptions& options = {});

// ---------------------------------------------------------------------------
// Escaping for writers
// ---------------------------------------------------------------------------

// Which characters beyond & < > a writer turns into references; each file
// format's writer keeps its own fixed choice. EscapeSet{} suits character
// data: a carriage return becomes &#13; so that it survives reading, and
// characters XML 1.0 forbids (C0 controls other than tab, line feed and
// carriage return; U+FFFE, U+FFFF) and invalid UTF-8 are dropped. An
// attribute value in double quotes also needs " and tab and line feed as
// references (a parser would turn raw ones into spaces).
struct EscapeSet {
  bool quote = false;            // &quot;
  bool apostrophe = false;       // &apos;
  bool tab = false;              // &#9;
  bool line_feed = false;        // &#10;
  bool carriage_return = true;   // &#13;
  // Forbidden characters as _xHHHH_ (upper-case hex, the form OOXML string
  // types decode) instead of dropped; invalid UTF-8 is dropped either way.
  bool forbidden_as_hex = false;
};
void append_escaped(std::string& out, std::string_view text, EscapeSet set);

}  // namespace platform::xml
