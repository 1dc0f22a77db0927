/*
 * Reads XML through expat, keeps it as a flat tree if wanted, and writes elements back as markup.
 * parse_pieces feeds the input to expat, whose C callbacks find the shared Reading through the
 * user data pointer and pass tags and joined text to a Handler. TreeBuilder is such a handler: it
 * fills a Document's node, attribute and text arrays, and Node walks them by index. The writing
 * side goes over a subtree twice, first to learn which prefixes it uses, then to write it with the
 * namespace bindings it would otherwise lose. Failures come back as Result values, and exceptions
 * from a handler are turned into such failures too.
 */
#include "shared/platform/xml.hpp"

#include <expat.h>

#include <algorithm>

#include <fmt/format.h>

#include "shared/platform/log.hpp"
#include "shared/platform/unicode.hpp"

namespace platform::xml {
namespace {

constexpr std::size_t kMaxInput = 0x7fffffffu;  // offsets in the tree are 32-bit
// The most that one XML_Parse call is given, well within the int that its length parameter is.
constexpr std::size_t kChunk = 1 << 20;

// One read: the expat parser, the caller's handler and what went wrong.
struct Reading {
  XML_Parser parser = nullptr;
  Handler* handler = nullptr;
  Options options;
  // Elements open now: 1 inside the root. on_start raises it and on_end lowers it.
  std::size_t depth = 0;
  // Expat may split one run of text over several calls, for instance at an entity or a line break.
  // The parts gather here until the next tag, so "a&amp;b" reaches the handler as one "a&b".
  // Comments do not end the run either.
  std::string pending_text;
  // Kept between elements so that its storage is reused. The entries point to expat's strings,
  // which last only for the callback, so a handler must copy what it wants to keep.
  std::vector<Attribute> attrs;
  std::optional<std::string> failure;  // our own reason to stop
  // Kept apart from `failure` because a handler that returns false is reported as Invalid, not as
  // damaged XML.
  bool stopped_by_handler = false;

  // The first reason is kept, as later ones may only follow from it. XML_FALSE makes the stop
  // final: the parser cannot be resumed, and XML_Parse returns an error to parse_pieces.
  void stop(std::string why) {
    if (!failure) failure = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }
  // Hands over the gathered text, if there is any, and returns false when the handler wants to
  // stop. Both tag callbacks call it before they report their tag; otherwise text would arrive
  // after the tag it stands in front of.
  bool flush_text() {
    if (pending_text.empty()) return true;
    bool go_on = handler->text(pending_text);
    pending_text.clear();
    return go_on;
  }
  void handler_said_stop() {
    stopped_by_handler = true;
    XML_StopParser(parser, XML_FALSE);
  }
};

Reading& reading(void* data) { return *static_cast<Reading*>(data); }

// Expat is C: nothing may be thrown through it.
template <class Fn>
void guarded(Reading& r, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    r.stop(std::string("a handler failed: ") + e.what());
  } catch (...) {
    r.stop("a handler failed");
  }
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** atts) {
  Reading& r = reading(data);
  // Expat may still make some calls after XML_StopParser, such as the end of an empty element.
  // This test, repeated in the callbacks below, keeps them from the handler.
  if (r.failure || r.stopped_by_handler) return;
  guarded(r, [&] {
    // Tested before the text is flushed and the handler is told. With max_depth 2, <a><b> passes
    // and a third nested element is refused.
    if (++r.depth > r.options.max_depth) {
      r.stop("nesting too deep");
      return;
    }
    if (!r.flush_text()) return r.handler_said_stop();
    // Only attributes written in the tag; defaults from a DTD are ignored.
    int specified = XML_GetSpecifiedAttributeCount(r.parser);
    r.attrs.clear();
    // The count covers names and values, so it is twice the number of attributes: two attributes
    // give 4, and i takes 0 and 2. Expat puts defaulted attributes after the written ones, where
    // this loop does not reach.
    for (int i = 0; i + 1 < specified && atts[i]; i += 2) r.attrs.push_back({atts[i], atts[i + 1]});
    if (!r.handler->start(name, r.attrs)) r.handler_said_stop();
  });
}

void XMLCALL on_end(void* data, const XML_Char* name) {
  Reading& r = reading(data);
  if (r.failure || r.stopped_by_handler) return;
  guarded(r, [&] {
    --r.depth;
    if (!r.flush_text()) return r.handler_said_stop();
    if (!r.handler->end(name)) r.handler_said_stop();
  });
}

void XMLCALL on_text(void* data, const XML_Char* s, int len) {
  Reading& r = reading(data);
  if (r.failure || r.stopped_by_handler) return;
  guarded(r, [&] { r.pending_text.append(s, static_cast<std::size_t>(len)); });
}

// Matters where allow_doctype lets a DTD through: the parse ends at the declaration of an entity,
// so none is ever expanded. The five built in, such as &amp;, need no declaration and still work.
void XMLCALL on_entity_decl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                            const XML_Char*, const XML_Char*, const XML_Char*) {
  reading(data).stop("entity declarations are not allowed");
}

// With a DTD that has external parts which are not read, expat does not treat an unknown entity as
// an error but reports it here and would go on without its text. Stopping keeps that text from
// vanishing silently.
void XMLCALL on_skipped_entity(void* data, const XML_Char*, int) {
  reading(data).stop("undeclared entity reference");
}

int XMLCALL on_external_entity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                               const XML_Char*) {
  // Never fetched; returning an error ends the parse.
  (void)parser;
  return XML_STATUS_ERROR;
}

void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Reading& r = reading(data);
  if (!r.options.allow_doctype) r.stop("document type declarations are not allowed");
}

// Must run before the parser is freed, since the position is read from it. Expat counts lines from
// 1 but columns from 0, hence the + 1. The reason goes to the debug log only; the message for the
// user names just the position.
Error damaged(XML_Parser p, std::string_view why) {
  auto line = XML_GetCurrentLineNumber(p);
  auto column = XML_GetCurrentColumnNumber(p) + 1;
  log::get("platform::xml")->debug("refused at line {}, column {}: {}", line, column, why);
  return Error{ErrorKind::Damaged,
               fmt::format("The XML text is damaged (line {}, column {}).", line, column)};
}

}  // namespace

// Pulls pieces from `next` until an empty one, which marks the end of the input. A piece may break
// off anywhere, even inside a tag or a character, and need only stay valid until `next` is called
// again, because expat keeps a copy of what it could not finish.
Result<void> parse_pieces(const std::function<std::string_view()>& next, Handler& handler,
                          const Options& options) {
  // Naming the encoding here overrides one given in the XML declaration, so the input is read as
  // UTF-8 whatever it says of itself.
  XML_Parser p = XML_ParserCreate("UTF-8");
  if (!p) return fail(ErrorKind::TooLarge, "The XML text is too large.");
  Reading r;
  r.parser = p;
  r.handler = &handler;
  r.options = options;
  XML_SetUserData(p, &r);
  XML_SetElementHandler(p, on_start, on_end);
  XML_SetCharacterDataHandler(p, on_text);
  XML_SetEntityDeclHandler(p, on_entity_decl);
  XML_SetSkippedEntityHandler(p, on_skipped_entity);
  XML_SetExternalEntityRefHandler(p, on_external_entity);
  XML_SetStartDoctypeDeclHandler(p, on_doctype);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);

  Result<void> result;
  std::size_t total = 0;
  std::string_view piece = next();
  while (true) {
    // Checked on the running total before the piece is parsed, so the limit holds for many small
    // pieces as it does for one large one.
    total += piece.size();
    if (total > kMaxInput) {
      result = fail(ErrorKind::TooLarge, "The XML text is too large.");
      break;
    }
    // Expat takes at most an int at a time.
    std::string_view rest = piece;
    bool failed = false;
    // A piece of two and a half chunks makes two calls here and leaves half a chunk for the call
    // below. The test is > and not >=, so a piece that is not empty always leaves something for
    // that call.
    while (rest.size() > kChunk) {
      if (XML_Parse(p, rest.data(), static_cast<int>(kChunk), false) != XML_STATUS_OK) {
        failed = true;
        break;
      }
      rest.remove_prefix(kChunk);
    }
    const bool last = piece.empty();
    // The empty piece is passed on too, with `last` set: only then does expat report input that
    // ends too early, such as an unclosed element or no element at all.
    if (!failed && XML_Parse(p, rest.data(), static_cast<int>(rest.size()), last) != XML_STATUS_OK) failed = true;
    if (failed) {
      // Expat reports just an aborted parse for both kinds of stop, so the flags are asked first;
      // its own error text is used only when neither is set.
      if (r.stopped_by_handler && !r.failure)
        result = fail(ErrorKind::Invalid, "Reading the XML text was stopped.");
      else if (r.failure)
        result = std::unexpected(damaged(p, *r.failure));
      else
        result = std::unexpected(damaged(p, XML_ErrorString(XML_GetErrorCode(p))));
      break;
    }
    if (last) break;
    piece = next();
  }
  XML_ParserFree(p);
  return result;
}

Result<void> parse(std::string_view input, Handler& handler, const Options& options) {
  if (input.size() > kMaxInput) return fail(ErrorKind::TooLarge, "The XML text is too large.");
  bool given = false;
  // Gives the whole input as the first piece and an empty one after it. An empty input therefore
  // ends at once and is refused as having no root element.
  return parse_pieces(
      [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return input;
      },
      handler, options);
}

// "w:p" gives "w"; "p" gives an empty view, which the functions below take as the default
// namespace for elements and as no namespace for attributes.
std::string_view prefix_of(std::string_view name) {
  auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

// ---------------------------------------------------------------------------
// Tree
// ---------------------------------------------------------------------------

class TreeBuilder final : public Handler {
 public:
  Document doc;

  bool start(std::string_view name, std::span<const Attribute> attributes) override {
    auto index = add_node(true, name);
    // This reference stays good below because only attrs_ and pool_ grow, not nodes_. An element's
    // attributes lie next to each other in attrs_, so a start and a count are enough to find them.
    auto& rec = doc.nodes_[index];
    rec.attr_begin = static_cast<std::uint32_t>(doc.attrs_.size());
    rec.attr_count = static_cast<std::uint32_t>(attributes.size());
    for (const auto& a : attributes) doc.attrs_.emplace_back(intern(a.name), intern(a.value));
    open_.push_back(index);
    return true;
  }
  bool end(std::string_view) override {
    open_.pop_back();
    return true;
  }
  bool text(std::string_view text) override {
    // Text outside the root element is never used.
    if (!open_.empty()) add_node(false, text);
    return true;
  }

 private:
  // Appends to the one pool without looking for an equal string already there. Spans are offsets,
  // not pointers, because the pool may move as it grows.
  Document::Span intern(std::string_view s) {
    Document::Span span{static_cast<std::uint32_t>(doc.pool_.size()), static_cast<std::uint32_t>(s.size())};
    doc.pool_.append(s);
    return span;
  }
  // Links the new node as its parent's last child and gives its index. For <a><b/>x</a> the nodes
  // are a 0, b 1 and the text 2, with a's first_child 1, b's next 2 and a's last_child 2. A text
  // node keeps its text in `name`.
  std::uint32_t add_node(bool element, std::string_view name) {
    auto index = static_cast<std::uint32_t>(doc.nodes_.size());
    Document::NodeRec rec;
    rec.element = element;
    rec.name = intern(name);
    if (!open_.empty()) {
      auto parent = open_.back();
      rec.parent = parent;
      // Used up before the push_back below, which may move the nodes and leave this reference
      // dangling.
      auto& p = doc.nodes_[parent];
      if (p.last_child == Document::kNone) {
        p.first_child = index;
      } else {
        doc.nodes_[p.last_child].next = index;
      }
      p.last_child = index;
    } else if (!doc.nodes_.empty()) {
      // A second top-level element: a well-formed reader never gets here.
      rec.parent = Document::kNone;
    }
    doc.nodes_.push_back(rec);
    return index;
  }
  std::vector<std::uint32_t> open_;
};

Result<Document> parse_tree(std::string_view input, const Options& options) {
  TreeBuilder builder;
  auto r = parse(input, builder, options);  // the builder's allocation failures end here as errors
  if (!r) return std::unexpected(r.error());
  return std::move(builder.doc);
}

// The root is node 0, as text outside it gets no node. A Node points to its Document, so it must
// not be used once that Document is moved from or gone.
Node Document::root() const {
  if (nodes_.empty()) return {};
  return Node(this, 0);
}

// False for an empty Node, as is is_text, so a Node can be neither.
bool Node::is_element() const { return doc_ && doc_->nodes_[index_].element; }
bool Node::is_text() const { return doc_ && !doc_->nodes_[index_].element; }

std::string_view Node::name() const {
  if (!is_element()) return {};
  return doc_->view(doc_->nodes_[index_].name);
}

std::string_view Node::local_name() const { return xml::local_name(name()); }

std::string_view Node::namespace_uri() const {
  if (!is_element()) return {};
  return namespace_of(prefix_of(name()));
}

// Looks from this element outwards, or from the parent for a text node, so the nearest declaration
// wins. An empty prefix looks for plain xmlns, and "w" for xmlns:w. A prefix without a declaration
// gives the same empty result as xmlns="".
std::string_view Node::namespace_of(std::string_view prefix) const {
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  for (Node n = is_element() ? *this : parent(); n; n = n.parent()) {
    for (std::size_t i = 0; i < n.attribute_count(); ++i) {
      auto a = n.attribute(i);
      if (prefix.empty() ? a.name == "xmlns" : (prefix_of(a.name) == "xmlns" && xml::local_name(a.name) == prefix))
        return a.value;
    }
  }
  return {};
}

std::string_view Node::text_view() const {
  if (!is_text()) return {};
  return doc_->view(doc_->nodes_[index_].name);
}

// For an element, joins the text of its direct children only: <a>x<b>y</b>z</a> gives "xz".
std::string Node::text() const {
  if (!doc_) return {};
  if (is_text()) return std::string(text_view());
  std::string out;
  for (Node c = first_child(); c; c = c.next_sibling())
    if (c.is_text()) out += c.text_view();
  return out;
}

std::size_t Node::attribute_count() const { return is_element() ? doc_->nodes_[index_].attr_count : 0; }

Attribute Node::attribute(std::size_t i) const {
  if (i >= attribute_count()) return {};
  const auto& [n, v] = doc_->attrs_[doc_->nodes_[index_].attr_begin + i];
  return {doc_->view(n), doc_->view(v)};
}

// Takes the first attribute with this local name whatever its prefix, so of a:id and b:id the one
// written first wins. nullopt means absent, unlike an empty value.
std::optional<std::string_view> Node::attr_local(std::string_view local) const {
  for (std::size_t i = 0; i < attribute_count(); ++i) {
    auto a = attribute(i);
    if (xml::local_name(a.name) == local) return a.value;
  }
  return std::nullopt;
}

Node Node::parent() const {
  if (!doc_) return {};
  auto p = doc_->nodes_[index_].parent;
  return p == Document::kNone ? Node() : Node(doc_, p);
}
Node Node::first_child() const {
  if (!doc_) return {};
  auto c = doc_->nodes_[index_].first_child;
  return c == Document::kNone ? Node() : Node(doc_, c);
}
Node Node::next_sibling() const {
  if (!doc_) return {};
  auto s = doc_->nodes_[index_].next;
  return s == Document::kNone ? Node() : Node(doc_, s);
}

Node Node::child(std::string_view local) const {
  for (Node c = first_child(); c; c = c.next_sibling())
    if (c.is_element() && c.local_name() == local) return c;
  return {};
}

// An empty `local` accepts any element, which makes this a step to the next sibling element past
// text.
Node Node::next_element(std::string_view local) const {
  for (Node s = next_sibling(); s; s = s.next_sibling())
    if (s.is_element() && (local.empty() || s.local_name() == local)) return s;
  return {};
}

// Searches this element itself as well as its descendants, in document order.
Node Node::find(std::string_view local) const {
  if (!is_element()) return {};
  // Nodes are stored in document order, so a subtree is a contiguous run
  // that ends where the first later node outside it begins.
  const auto& nodes = doc_->nodes_;
  std::uint32_t end = static_cast<std::uint32_t>(nodes.size());
  // The first next sibling found on the way up marks the end. In <r><a><b/></a><c/></r>, numbered
  // 0 to 3, b has none but its parent a has c, so a search from b covers only node 2. With none up
  // to the root, the run goes to the last node.
  for (Node n = *this; n; n = n.parent()) {
    if (auto s = nodes[n.index_].next; s != Document::kNone) {
      end = s;
      break;
    }
  }
  for (std::uint32_t i = index_; i < end; ++i)
    if (nodes[i].element && xml::local_name(doc_->view(nodes[i].name)) == local) return Node(doc_, i);
  return {};
}

// ---------------------------------------------------------------------------
// An element as markup
// ---------------------------------------------------------------------------

namespace {

constexpr std::string_view kCompatibilityNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";

bool declares(std::string_view attribute) { return attribute == "xmlns" || prefix_of(attribute) == "xmlns"; }

// Markup compatibility's attributes list prefixes ("w14 wp14") or names
// with them ("w14:para").
bool lists_prefixes(std::string_view local) {
  return local == "Requires" || local == "Ignorable" || local == "ProcessContent" || local == "MustUnderstand" ||
         local == "PreserveElements" || local == "PreserveAttributes";
}

}  // namespace

namespace {

// Shared by markup_of and start_tag_of. Anything but an element gives an empty string. The first
// pass gathers prefixes, the second writes.
std::string markup_or_start_tag(Node element, const MarkupOptions& options, bool start_tag_only) {
  std::string out;
  if (!element.is_element()) return out;
  // The namespace as it is to be written: an empty answer from rename_namespace leaves it
  // unchanged. Lookups in the tree go by the old name, and the options' other callbacks get the
  // new one.
  auto uri_out = [&](std::string_view uri) {
    if (options.rename_namespace) {
      const std::string_view renamed = options.rename_namespace(uri);
      if (!renamed.empty()) return renamed;
    }
    return uri;
  };
  // A reader turns a plain tab or line feed in an attribute value into a blank, so both are
  // written as character references.
  const EscapeSet attribute_set{.quote = true, .tab = true, .line_feed = true};
  // The prefixes the subtree uses, with the default namespace as "".
  std::vector<std::string_view> used;
  auto use = [&](std::string_view prefix) {
    // These two are bound by the XML standard itself and need no declaration.
    if (prefix == "xml" || prefix == "xmlns") return;
    if (std::find(used.begin(), used.end(), prefix) == used.end()) used.push_back(prefix);
  };
  {
    std::vector<Node> stack{element};
    while (!stack.empty()) {
      Node n = stack.back();
      stack.pop_back();
      if (!n.is_element()) continue;
      use(prefix_of(n.name()));
      for (std::size_t i = 0; i < n.attribute_count(); ++i) {
        const auto a = n.attribute(i);
        if (declares(a.name)) continue;
        const std::string_view p = prefix_of(a.name);
        // An attribute without a prefix is in no namespace, so unlike an element's name it does
        // not call for the default one.
        if (!p.empty()) use(p);
        // Choice's Requires has no prefix; mc:Ignorable and the like have.
        const std::string_view ns = p.empty() ? n.namespace_uri() : n.namespace_of(p);
        if (lists_prefixes(xml::local_name(a.name)) && ns == kCompatibilityNs) {
          std::string_view list = a.value;
          while (!list.empty()) {
            const std::size_t space = list.find_first_of(" \t\r\n");
            const std::string_view item = list.substr(0, space);
            // "w14 wp14" adds both, and "w14:para" adds w14. These prefixes stand only inside a
            // value, so without this step their declarations could be lost and the list would name
            // unknown prefixes.
            if (!item.empty()) use(item.find(':') == std::string_view::npos ? item : prefix_of(item));
            if (space == std::string_view::npos) break;
            list.remove_prefix(space + 1);
          }
        }
      }
      if (!start_tag_only)
        for (Node c = n.first_child(); c; c = c.next_sibling()) stack.push_back(c);
    }
  }
  auto open_tag = [&](Node n, bool outermost) {
    out += '<';
    out += n.name();
    for (std::size_t i = 0; i < n.attribute_count(); ++i) {
      const auto a = n.attribute(i);
      // Leaves out a declaration that the surrounding text already makes, but only on the
      // outermost element; those further in are written as they are.
      if (outermost && declares(a.name) && options.declared_outside &&
          options.declared_outside(a.name == "xmlns" ? std::string_view() : xml::local_name(a.name), uri_out(a.value)))
        continue;
      out += ' ';
      out += a.name;
      out += "=\"";
      if (declares(a.name)) {
        append_escaped(out, uri_out(a.value), attribute_set);
      } else {
        const std::string_view p = prefix_of(a.name);
        const std::string_view uri = p.empty() ? std::string_view() : n.namespace_of(p);
        // When options.value returns true, it has dealt with the value and the usual escaping is
        // skipped.
        if (!options.value || !options.value(out, n, a, uri_out(uri))) append_escaped(out, a.value, attribute_set);
      }
      out += '"';
    }
    if (!outermost) return;
    // Bindings from above that the subtree needs and does not make itself.
    for (std::string_view p : used) {
      bool own = false;
      for (std::size_t i = 0; i < n.attribute_count() && !own; ++i) {
        const auto a = n.attribute(i);
        // Looks at the tree, not at the output, so a declaration left out above still counts as
        // the element's own and is not added again.
        own = p.empty() ? a.name == "xmlns" : (prefix_of(a.name) == "xmlns" && xml::local_name(a.name) == p);
      }
      if (own) continue;
      const std::string_view uri = n.namespace_of(p);
      // Nothing is found here for a prefix declared only further in, which keeps its declaration
      // there, or for an element in no namespace.
      if (uri.empty() || (options.bound_outside && options.bound_outside(p, uri_out(uri)))) continue;
      out += p.empty() ? std::string_view(" xmlns=\"") : std::string_view(" xmlns:");
      if (!p.empty()) {
        out += p;
        out += "=\"";
      }
      append_escaped(out, uri_out(uri), attribute_set);
      out += '"';
    }
  };
  // Depth-first without recursion: the end tag of an element follows its
  // last descendant.
  struct Open {
    Node node;
    Node next;  // the next child to write
  };
  std::vector<Open> open;
  open_tag(element, true);
  // Ends in ">" even for an element without children, and options.ended is not called: the content
  // and the end tag are left to the caller.
  if (start_tag_only) return out + '>';
  if (!element.first_child()) {
    out += "/>";
    if (options.ended) options.ended(out, element);
    return out;
  }
  out += '>';
  open.push_back({element, element.first_child()});
  while (!open.empty()) {
    Open& top = open.back();
    if (!top.next) {
      out += "</";
      out += top.node.name();
      out += '>';
      // Copied before pop_back destroys the entry that `top` refers to.
      const Node ended = top.node;
      open.pop_back();
      if (options.ended) options.ended(out, ended);
      continue;
    }
    Node c = top.next;
    // Moved on before the child is pushed, because push_back may reallocate and leave `top`
    // dangling.
    top.next = c.next_sibling();
    if (c.is_text()) {
      append_escaped(out, c.text_view(), {});
      continue;
    }
    open_tag(c, false);
    // An element without children is written in the short form, so <a></a> comes back as <a/>.
    if (!c.first_child()) {
      out += "/>";
      if (options.ended) options.ended(out, c);
      continue;
    }
    out += '>';
    open.push_back({c, c.first_child()});
  }
  return out;
}

}  // namespace

std::string markup_of(Node element, const MarkupOptions& options) { return markup_or_start_tag(element, options, false); }

std::string start_tag_of(Node element, const MarkupOptions& options) {
  return markup_or_start_tag(element, options, true);
}

// ---------------------------------------------------------------------------
// Escaping
// ---------------------------------------------------------------------------

namespace {

// Writes four hex digits from the highest down: 0x1F gives "_x001F_". Four are enough for the
// values append_escaped passes, none of which is above 0xFFFF.
void append_hex_escape(std::string& out, char32_t cp) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 15];
  out += '_';
}

}  // namespace

// Appends `text` to `out` with &, < and > always escaped and the other characters as `set` asks.
// An & that already begins a reference is escaped again, so text must pass through here only once.
void append_escaped(std::string& out, std::string_view text, EscapeSet set) {
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto [cp, n] = next_scalar(text, i);
    if (n == 0) {
      ++i;  // invalid byte: dropped
      continue;
    }
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // A reader turns a plain carriage return into a line feed; only the reference brings it back
      // as it was.
      case '\r':
        if (set.carriage_return) out += "&#13;"; else out += '\r';
        break;
      case '"':
        if (set.quote) out += "&quot;"; else out += '"';
        break;
      case '\'':
        if (set.apostrophe) out += "&apos;"; else out += '\'';
        break;
      case '\t':
        if (set.tab) out += "&#9;"; else out += '\t';
        break;
      case '\n':
        if (set.line_feed) out += "&#10;"; else out += '\n';
        break;
      default:
        // Tab, line feed and carriage return were handled above, so this leaves the control
        // characters that XML cannot hold even as references. Unless forbidden_as_hex is set they
        // are dropped.
        if (cp < 0x20 || cp == 0xfffe || cp == 0xffff) {  // forbidden in XML 1.0
          if (set.forbidden_as_hex) append_hex_escape(out, cp);
          break;
        }
        out.append(text.substr(i, n));
    }
    i += n;
  }
}

}  // namespace platform::xml
