/*
 * Parses XML into one flat document and answers lookups on it. The Builder scans the bytes once,
 * appending elements in document order to a node array, attributes to a second array and their
 * strings to a shared pool; an element handle is just a document pointer and an index into these.
 * The lookups and value rules give readers typed access, and the last part writes elements back
 * out, either rebuilt from the tree or cut from the source by the byte offsets the Builder noted.
 * Handles do not keep the document alive, so the tree must outlive them.
 */
#include "lumivo/pptx/read/xml_tree.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "shared/platform/ooxml_strict.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/xml.hpp"

namespace lumivo_pptx {

// ============================================================================
// [SECTION] element handle
// ============================================================================

std::string_view XmlElement::name() const {
  // A handle without a document stands for a missing element and answers with empty results
  // throughout, so lookups can be chained without checks in between.
  if (!doc_) return {};
  const auto& n = doc_->nodes[index_];
  return doc_->str(n.name_off, n.name_len);
}

std::string_view XmlElement::text() const {
  if (!doc_) return {};
  const auto& n = doc_->nodes[index_];
  return doc_->str(n.text_off, n.text_len);
}

size_t XmlElement::attribute_count() const { return doc_ ? doc_->nodes[index_].attr_count : 0; }

std::string_view XmlElement::attribute_name(size_t i) const {
  if (!doc_ || i >= attribute_count()) return {};
  const auto& a = doc_->attrs[doc_->nodes[index_].attr_begin + i];
  return doc_->str(a.name_off, a.name_len);
}

std::string_view XmlElement::attribute_value(size_t i) const {
  if (!doc_ || i >= attribute_count()) return {};
  const auto& a = doc_->attrs[doc_->nodes[index_].attr_begin + i];
  return doc_->str(a.value_off, a.value_len);
}

XmlElement XmlElement::first_child() const {
  if (!doc_) return {};
  const auto& n = doc_->nodes[index_];
  // Nodes lie in document order and end is one past the last descendant, so a first child, if
  // there is one, is the very next node. A leaf has end equal to index + 1.
  if (index_ + 1 < n.end) return XmlElement(doc_, index_ + 1);
  return {};
}

XmlElement XmlElement::next_sibling() const {
  if (!doc_) return {};
  const auto& n = doc_->nodes[index_];
  if (n.parent == XmlDocument::kNone) return {};
  // The next sibling starts where this subtree ends. With a parent ending at 5 and children 1 (end
  // 3) and 3 (end 5), node 1 leads to 3, and 3 has none because 5 is not below 5.
  if (n.end < doc_->nodes[n.parent].end) return XmlElement(doc_, n.end);
  return {};
}

// ============================================================================
// [SECTION] tokenizer
// ============================================================================

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_start(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool is_name_end(char c) { return is_space(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Appends one character reference or predefined entity starting at `s[i]`
// ('&'); returns the index after it. Unknown named entities add nothing; text
// that is no reference at all is copied as it stands.
size_t append_reference(std::string_view s, size_t i, std::string& out) {
  size_t semi = s.find(';', i + 1);
  // Without a semicolon within 40 bytes the ampersand is plain text, and scanning resumes right
  // after it so that a later reference is still seen.
  if (semi == std::string_view::npos || semi - i > 40) {
    out.push_back('&');
    return i + 1;
  }
  std::string_view ref = s.substr(i + 1, semi - i - 1);
  if (ref.empty()) {
    out.push_back('&');
    return i + 1;
  }
  if (ref[0] == '#') {
    uint32_t cp = 0;
    std::from_chars_result r{};
    if (ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X'))
      r = std::from_chars(ref.data() + 2, ref.data() + ref.size(), cp, 16);
    else
      r = std::from_chars(ref.data() + 1, ref.data() + ref.size(), cp, 10);
    // The digits must fill the whole reference: #x41 parses to 65 and gives A, while a bare #x or
    // one with other letters after the digits fails and is copied as written.
    bool whole = r.ec == std::errc() && r.ptr == ref.data() + ref.size() && ref.size() > 1 &&
                 !(ref.size() == 2 && (ref[1] == 'x' || ref[1] == 'X'));
    // Zero is not allowed in XML, and surrogates and values above 0x10FFFF have no UTF-8 form, so
    // such references stay as written.
    if (!whole || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.append(s.substr(i, semi - i + 1));
      return semi + 1;
    }
    platform::append_utf8(out, static_cast<char32_t>(cp));
    return semi + 1;
  }
  if (ref == "lt") out.push_back('<');
  else if (ref == "gt") out.push_back('>');
  else if (ref == "amp") out.push_back('&');
  else if (ref == "quot") out.push_back('"');
  else if (ref == "apos") out.push_back('\'');
  else {
    // A name followed by ';' is an entity reference we do not expand.
    for (char c : ref)
      if (is_space(c) || c == '<' || c == '&') {
        // A blank or markup character before the semicolon means this was loose text, as in "R &
        // D;", where the ampersand is kept and the rest is read on.
        out.push_back('&');
        return i + 1;
      }
  }
  return semi + 1;
}

// Attribute values: references resolved; a value that does not unescape
// cleanly is kept as written.
void unescape_attribute(std::string_view raw, std::string& out) {
  if (raw.find('&') == std::string_view::npos) {
    out.assign(raw);
  } else {
    out.clear();
    for (size_t i = 0; i < raw.size();) {
      if (raw[i] == '&') i = append_reference(raw, i, out);
      else out.push_back(raw[i++]);
    }
  }
  // Only a value with a byte above ASCII needs the UTF-8 check. Bad bytes are repaired here,
  // whereas text_segment rejects them.
  for (unsigned char c : out)
    if (c >= 0x80) {
      if (!platform::is_valid_utf8(out)) out = platform::valid_utf8(out);
      break;
    }
}

// Makes one pass over the input with a stack of open elements. Nodes are appended when a start tag
// is read and completed by close_top, so until then a node's end and text are provisional.
class Builder {
 public:
  explicit Builder(std::string_view in) : in_(in) {}

  XmlParseStatus run(XmlDocument& doc);

 private:
  struct Open {
    uint32_t node;
    // Length of declared_ before this element's own declarations; close_top unwinds back to it.
    size_t ns_mark;
  };
  struct RawAttr {
    std::string_view name;
    std::string value;
  };

  bool text_segment(std::string_view raw);
  bool start_tag();
  bool end_tag();
  bool skip_markup_decl();
  void close_top();
  bool prefix_is_rels(std::string_view prefix) const;
  std::string& top_text() { return texts_[stack_.size() - 1]; }
  void append_name(std::string_view name, uint32_t& off, uint32_t& len);

  std::string_view in_;
  size_t pos_ = 0;
  XmlDocument* doc_ = nullptr;
  std::vector<Open> stack_;
  std::vector<std::string> texts_;  // by depth, reused
  // Prefixes declared by the open elements, innermost last, and for each
  // prefix the stack of what its declarations bound it to.
  std::vector<std::string> declared_;
  // The flag says whether the binding is a relationships namespace, which is all that attribute
  // naming needs to know.
  std::unordered_map<std::string, std::vector<bool>> scopes_;
  std::vector<RawAttr> raw_attrs_;
  uint32_t skipping_ = 0;  // open elements inside an element below the depth limit
  XmlParseStatus status_ = XmlParseStatus::Ok;
};

void Builder::append_name(std::string_view name, uint32_t& off, uint32_t& len) {
  off = static_cast<uint32_t>(doc_->pool.size());
  bool ascii = true;
  for (unsigned char c : name)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii || platform::is_valid_utf8(name)) doc_->pool.append(name);
  else doc_->pool.append(platform::valid_utf8(name));
  len = static_cast<uint32_t>(doc_->pool.size() - off);
}

bool Builder::prefix_is_rels(std::string_view prefix) const {
  auto it = scopes_.find(std::string(prefix));
  // The innermost open declaration decides. An undeclared r still counts as relationships.
  if (it != scopes_.end() && !it->second.empty()) return it->second.back();
  return prefix == "r";
}

bool Builder::text_segment(std::string_view raw) {
  // Text outside any element or inside a skipped one is dropped without being checked.
  if (stack_.empty() || skipping_ > 0 || raw.empty()) return true;
  std::string& out = top_text();
  size_t i = 0;
  while (i < raw.size()) {
    // Plain run up to the next byte that needs attention.
    size_t j = i;
    while (j < raw.size()) {
      unsigned char c = static_cast<unsigned char>(raw[j]);
      if (c == '&' || c == '\r' || c >= 0x80) break;
      ++j;
    }
    out.append(raw.substr(i, j - i));
    i = j;
    if (i >= raw.size()) break;
    unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '&') {
      i = append_reference(raw, i, out);
    } else if (c == '\r') {
      // A carriage return, alone or followed by a line feed, becomes a single line feed, as XML's
      // line-end rule asks.
      out.push_back('\n');
      i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
    } else {
      auto sc = platform::next_scalar(raw, i);
      if (sc.length == 0) return false;  // text must be UTF-8
      out.append(raw.substr(i, sc.length));
      i += sc.length;
    }
  }
  return true;
}

void Builder::close_top() {
  Open o = stack_.back();
  auto& node = doc_->nodes[o.node];
  std::string& t = texts_[stack_.size() - 1];
  if (!t.empty()) {
    // Text reaches the pool only now, since the pieces between child elements gather first: x,
    // then a child, then y is stored as one run xy. Where the children stood in it is not kept.
    node.text_off = static_cast<uint32_t>(doc_->pool.size());
    node.text_len = static_cast<uint32_t>(t.size());
    doc_->pool.append(t);
    t.clear();
  }
  node.end = static_cast<uint32_t>(doc_->nodes.size());
  // Callers move pos_ past the closing tag before they call, because the end of the element's
  // source range is taken from it.
  node.src_end = static_cast<uint32_t>(std::min(pos_, in_.size()));
  // Bindings made by this element are undone, which brings back what an outer element bound the
  // same prefix to.
  while (declared_.size() > o.ns_mark) {
    scopes_[declared_.back()].pop_back();
    declared_.pop_back();
  }
  stack_.pop_back();
}

bool Builder::start_tag() {
  // in_[pos_] == '<', name start checked by the caller
  const size_t tag_begin = pos_;
  size_t p = pos_ + 1;
  size_t name_begin = p;
  while (p < in_.size() && !is_name_end(in_[p])) ++p;
  std::string_view qname = in_.substr(name_begin, p - name_begin);
  // Attributes are gathered first and interpreted after the tag has been scanned, because a prefix
  // may be declared later in the tag than it is used.
  raw_attrs_.clear();
  bool self_closing = false;
  for (;;) {
    while (p < in_.size() && is_space(in_[p])) ++p;
    if (p >= in_.size()) return false;  // unterminated tag
    char c = in_[p];
    if (c == '>') {
      ++p;
      break;
    }
    if (c == '/') {
      if (p + 1 < in_.size() && in_[p + 1] == '>') {
        self_closing = true;
        p += 2;
        break;
      }
      ++p;  // a stray slash: skipped like an unreadable attribute
      continue;
    }
    if (c == '<') return false;
    size_t an = p;
    while (p < in_.size() && !is_name_end(in_[p])) ++p;
    std::string_view aname = in_.substr(an, p - an);
    while (p < in_.size() && is_space(in_[p])) ++p;
    if (p >= in_.size()) return false;
    if (in_[p] != '=' || aname.empty()) {
      if (aname.empty()) ++p;  // a lone '=' or the like
      continue;                // attribute without value: skipped
    }
    ++p;
    while (p < in_.size() && is_space(in_[p])) ++p;
    if (p >= in_.size()) return false;
    char q = in_[p];
    if (q != '"' && q != '\'') {
      // Unquoted value: skipped up to the next blank or tag end.
      while (p < in_.size() && !is_space(in_[p]) && in_[p] != '>' && in_[p] != '/') ++p;
      continue;
    }
    size_t vb = p + 1;
    size_t ve = in_.find(q, vb);
    if (ve == std::string_view::npos) return false;
    p = ve + 1;
    // Attributes of skipped elements are still scanned, so that a > inside quotes does not end the
    // tag, but they are not stored.
    if (skipping_ > 0 || stack_.size() >= kMaxXmlDepth) continue;
    RawAttr a;
    a.name = aname;
    unescape_attribute(in_.substr(vb, ve - vb), a.value);
    raw_attrs_.push_back(std::move(a));
  }
  pos_ = p;

  // Elements past the depth limit are left out with their text. Open ones are counted so that
  // their end tags are matched off and do not close a kept element; a self-closing one has no end
  // tag and is not counted.
  if (skipping_ > 0 || stack_.size() >= kMaxXmlDepth) {
    if (!self_closing) ++skipping_;
    return true;
  }
  if (doc_->nodes.size() >= kMaxXmlElements) {
    status_ = XmlParseStatus::TooManyElements;
    return false;
  }

  size_t ns_mark = declared_.size();
  for (const auto& a : raw_attrs_) {
    const bool declaration = a.name == "xmlns" || a.name.starts_with("xmlns:");
    // One Strict namespace declaration on a kept element marks the whole document, which later
    // turns on the mapping to Transitional values.
    if (declaration && platform::ooxml::mentions_strict(a.value)) doc_->strict = true;
    if (a.name.starts_with("xmlns:") && a.name.size() > 6) {
      declared_.emplace_back(a.name.substr(6));
      // Matched by the end of the URI, so the Transitional and Strict forms of the namespace both
      // count.
      scopes_[declared_.back()].push_back(ends_with(a.value, "/relationships"));
    }
  }

  XmlDocument::Node node;
  node.src_begin = static_cast<uint32_t>(tag_begin);
  node.parent = stack_.empty() ? XmlDocument::kNone : stack_.back().node;
  std::string_view local = qname;
  // Elements are known by local name only: p:transition is stored as transition.
  if (size_t colon = qname.find(':'); colon != std::string_view::npos) local = qname.substr(colon + 1);
  append_name(local, node.name_off, node.name_len);
  node.attr_begin = static_cast<uint32_t>(doc_->attrs.size());
  for (const auto& a : raw_attrs_) {
    if (a.name.starts_with("xmlns:")) continue;
    XmlDocument::Attr at;
    size_t colon = a.name.find(':');
    // Whatever prefix the part binds to relationships is stored as r, so lookups can ask for r:id:
    // with rel bound to that namespace, rel:id becomes r:id. The stored length then covers the two
    // bytes added in front plus the rest.
    if (colon != std::string_view::npos && colon > 0 && a.name.substr(0, colon) != "r" &&
        prefix_is_rels(a.name.substr(0, colon))) {
      at.name_off = static_cast<uint32_t>(doc_->pool.size());
      doc_->pool.append("r:");
      std::string_view rest = a.name.substr(colon + 1);
      uint32_t o, l;
      append_name(rest, o, l);
      at.name_len = l + 2;
    } else {
      append_name(a.name, at.name_off, at.name_len);
    }
    at.value_off = static_cast<uint32_t>(doc_->pool.size());
    doc_->pool.append(a.value);
    at.value_len = static_cast<uint32_t>(a.value.size());
    doc_->attrs.push_back(at);
  }
  node.attr_count = static_cast<uint32_t>(doc_->attrs.size() - node.attr_begin);
  uint32_t index = static_cast<uint32_t>(doc_->nodes.size());
  node.end = index + 1;
  doc_->nodes.push_back(node);
  stack_.push_back({index, ns_mark});
  if (texts_.size() < stack_.size()) texts_.resize(stack_.size());
  if (self_closing) close_top();
  return true;
}

bool Builder::end_tag() {
  size_t gt = in_.find('>', pos_ + 2);
  if (gt == std::string_view::npos) {
    pos_ = in_.size();  // an unterminated end tag at the end closes like EOF
    return true;
  }
  pos_ = gt + 1;
  // End tags of skipped elements only lower the count. Otherwise the innermost open element is
  // closed; the tag's name is not compared.
  if (skipping_ > 0) {
    --skipping_;
    return true;
  }
  if (stack_.empty()) return false;  // an end tag with no open element
  close_top();
  return true;
}

// "<!" that is neither a comment nor CDATA: a document type declaration,
// skipped with its internal subset, unexpanded.
bool Builder::skip_markup_decl() {
  size_t p = pos_ + 2;
  // A > inside the brackets of the internal subset, where single declarations end, must not end
  // the whole declaration; quoted strings are jumped over so that brackets in them do not count.
  int brackets = 0;
  while (p < in_.size()) {
    char c = in_[p];
    if (c == '"' || c == '\'') {
      size_t e = in_.find(c, p + 1);
      if (e == std::string_view::npos) return false;
      p = e + 1;
      continue;
    }
    if (c == '[') ++brackets;
    else if (c == ']') --brackets;
    else if (c == '>' && brackets <= 0) {
      pos_ = p + 1;
      return true;
    }
    ++p;
  }
  return false;
}

XmlParseStatus Builder::run(XmlDocument& doc) {
  doc_ = &doc;
  // The byte order mark is stepped over, not cut off, so node offsets stay valid for the source as
  // given.
  if (in_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
  while (pos_ < in_.size()) {
    const void* lt = std::memchr(in_.data() + pos_, '<', in_.size() - pos_);
    size_t next = lt ? static_cast<size_t>(static_cast<const char*>(lt) - in_.data()) : in_.size();
    if (next > pos_ && !text_segment(in_.substr(pos_, next - pos_))) return XmlParseStatus::Malformed;
    pos_ = next;
    if (pos_ >= in_.size()) break;
    std::string_view rest = in_.substr(pos_);
    if (rest.size() < 2) return XmlParseStatus::Malformed;
    char c = rest[1];
    if (c == '/') {
      if (!end_tag()) return XmlParseStatus::Malformed;
    } else if (c == '?') {
      size_t e = in_.find("?>", pos_ + 2);
      if (e == std::string_view::npos) return XmlParseStatus::Malformed;
      pos_ = e + 2;
    } else if (c == '!') {
      if (rest.starts_with("<!--")) {
        size_t e = in_.find("-->", pos_ + 4);
        if (e == std::string_view::npos) return XmlParseStatus::Malformed;
        pos_ = e + 3;
      } else if (rest.starts_with("<![CDATA[")) {
        size_t b = pos_ + 9;
        size_t e = in_.find("]]>", b);
        if (e == std::string_view::npos) return XmlParseStatus::Malformed;
        // Character data goes in as it stands, without resolving references or changing line ends.
        // Bad UTF-8 is repaired here instead of failing the parse.
        if (!stack_.empty() && skipping_ == 0) {
          std::string_view data = in_.substr(b, e - b);
          if (platform::is_valid_utf8(data)) top_text().append(data);
          else top_text().append(platform::valid_utf8(data));
        }
        pos_ = e + 3;
      } else if (!skip_markup_decl()) {
        return XmlParseStatus::Malformed;
      }
    } else if (is_name_start(static_cast<unsigned char>(c))) {
      if (!start_tag()) return status_ == XmlParseStatus::Ok ? XmlParseStatus::Malformed : status_;
    } else {
      return XmlParseStatus::Malformed;
    }
  }
  while (!stack_.empty()) close_top();
  // Elements still open at the end of input have just been closed, so a part cut off between tags
  // gives the tree read so far. Input without a single element is malformed.
  return doc.nodes.empty() ? XmlParseStatus::Malformed : XmlParseStatus::Ok;
}

}  // namespace

// The status is written on success and failure alike. keep_source must be set for
// element_as_written to work, as it cuts from the stored source and gives nothing when that is
// empty.
std::optional<XmlTree> parse_xml_tree(std::string_view bytes, XmlParseStatus* status, bool keep_source) {
  auto doc = std::make_shared<XmlDocument>();
  // Most parts are a few bytes of markup per element and name.
  doc->nodes.reserve(std::min<size_t>(bytes.size() / 48 + 8, kMaxXmlElements));
  doc->pool.reserve(bytes.size() / 3 + 64);
  Builder b(bytes);
  XmlParseStatus s = b.run(*doc);
  if (status) *status = s;
  if (s != XmlParseStatus::Ok) return std::nullopt;
  doc->nodes.shrink_to_fit();
  if (keep_source) doc->source = bytes;
  return XmlTree{std::move(doc)};
}

// ============================================================================
// [SECTION] lookups
// ============================================================================

XmlElement child(XmlElement e, std::string_view local) {
  for (XmlElement c : children(e))
    if (c.name() == local) return c;
  return {};
}

XmlElement first_descendant(XmlElement e, std::string_view local) {
  if (!e) return {};
  const XmlDocument* d = e.document();
  // A subtree is the contiguous range from index + 1 to end, so a plain scan visits descendants in
  // document order without recursion.
  uint32_t end = d->nodes[e.index()].end;
  for (uint32_t i = e.index() + 1; i < end; ++i) {
    const auto& n = d->nodes[i];
    if (d->str(n.name_off, n.name_len) == local) return XmlElement(d, i);
  }
  return {};
}

XmlElement child_path(XmlElement e, std::initializer_list<std::string_view> path) {
  for (std::string_view step : path) {
    e = child(e, step);
    if (!e) return {};
  }
  return e;
}

std::vector<XmlElement> children_named(XmlElement e, std::string_view local) {
  std::vector<XmlElement> out;
  for (XmlElement c : children(e))
    if (c.name() == local) out.push_back(c);
  return out;
}

void descendants_named(XmlElement e, std::string_view local, std::vector<XmlElement>& out) {
  // Matches are added to what out already holds, so several names can be gathered into one list by
  // repeated calls. Matches nested in other matches are included.
  if (!e) return;
  const XmlDocument* d = e.document();
  uint32_t end = d->nodes[e.index()].end;
  for (uint32_t i = e.index() + 1; i < end; ++i) {
    const auto& n = d->nodes[i];
    if (d->str(n.name_off, n.name_len) == local) out.emplace_back(d, i);
  }
}

std::optional<std::string_view> attribute(XmlElement e, std::string_view name) {
  size_t n = e.attribute_count();
  // The stored name is compared whole, prefix included, so relationship attributes are found under
  // r: whatever prefix the part declared for them.
  for (size_t i = 0; i < n; ++i)
    if (e.attribute_name(i) == name) return e.attribute_value(i);
  return std::nullopt;
}

std::optional<std::string_view> attribute_local(XmlElement e, std::string_view local) {
  size_t n = e.attribute_count();
  for (size_t i = 0; i < n; ++i) {
    std::string_view name = e.attribute_name(i);
    size_t colon = name.find(':');
    // The prefix is ignored: p14:dur answers to dur.
    if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == local) return e.attribute_value(i);
  }
  return std::nullopt;
}

std::optional<bool> attribute_bool(XmlElement e, std::string_view name) {
  auto v = attribute(e, name);
  if (!v) return std::nullopt;
  return xml_bool(*v);
}

// ============================================================================
// [SECTION] value rules
// ============================================================================

bool xml_bool(std::string_view v) { return v == "true" || v == "on" || v == "1"; }

std::optional<double> percent_value(std::optional<std::string_view> v) {
  if (!v) return std::nullopt;
  std::string_view t = platform::trim_white_space(*v);
  // Both notations end as a fraction: 50% and 50000 each give 0.5.
  if (t.ends_with('%')) {
    auto n = xml_number(t.substr(0, t.size() - 1));
    if (!n) return std::nullopt;
    return *n / 100;
  }
  auto n = xml_number(t);
  if (!n) return std::nullopt;
  return *n / 100000;
}

std::optional<double> xml_number(std::string_view v) {
  v = platform::trim_white_space(v);
  if (v.empty()) return std::nullopt;
  bool plus = false;
  // from_chars accepts no leading plus, so it is taken off here; a second sign after it is
  // refused.
  if (v[0] == '+') {
    plus = true;
    v.remove_prefix(1);
    if (v.empty() || v[0] == '-' || v[0] == '+') return std::nullopt;
  }
  (void)plus;
  // from_chars also reads "inf", "nan" and hexadecimal-free forms; only
  // digits, a point, a sign and an exponent make a decimal number here.
  for (char c : v)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  double d = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::general);
  // The whole string must be consumed, which refuses 1.5.2, and a value too large for a double,
  // such as 1e999, is an error too.
  if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<double> attribute_number(XmlElement e, std::string_view name) {
  auto v = attribute(e, name);
  if (!v) return std::nullopt;
  return xml_number(*v);
}

namespace {

constexpr std::string_view kDrawingMl = "http://schemas.openxmlformats.org/drawingml/2006/main";

void escape_xml(std::string_view text, bool attr, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attr ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
}

// Depth is bounded by the tree reader; the walk is still given a limit of
// its own so what it writes stays a small part.
bool append_element(XmlElement e, std::string& out, const OwnElementXml& own, int depth) {
  // A false result travels up and ends the whole write; what out holds then is incomplete and not
  // to be used.
  if (depth > 32) return false;
  std::string_view n = e.name();
  if (n == "extLst") return true;
  // The caller's hook may write an element its own way. It is not asked about the top element, so
  // it sees descendants only.
  if (depth > 0 && own && own(e, out)) return true;
  out += "<a:";
  out += n;
  for (size_t i = 0; i < e.attribute_count(); ++i) {
    std::string_view an = e.attribute_name(i);
    // Namespace declarations belong to the part, not to the element.
    if (an == "xmlns" || an.starts_with("xmlns:") || an.find(':') != std::string_view::npos) continue;
    out += ' ';
    out += an;
    out += "=\"";
    std::optional<std::string> mapped;
    // In a Strict document, a value with a Transitional counterpart is written in that form; the
    // others pass through as they are.
    if (e.document()->strict) mapped = platform::ooxml::transitional_value(kDrawingMl, n, an, e.attribute_value(i));
    escape_xml(mapped ? std::string_view(*mapped) : e.attribute_value(i), true, out);
    out += '"';
  }
  // Built apart first, because only an empty result allows the short closing form. Text comes
  // before the children, as the tree does not hold its position among them.
  std::string inner;
  escape_xml(e.text(), false, inner);
  for (XmlElement c : children(e))
    if (!append_element(c, inner, own, depth + 1)) return false;
  if (inner.empty()) {
    out += "/>";
  } else {
    out += '>';
    out += inner;
    out += "</a:";
    out += n;
    out += '>';
  }
  return true;
}

}  // namespace

bool append_drawingml_xml(XmlElement e, std::string& out, const OwnElementXml& own) {
  return append_element(e, out, own, 0);
}

// ============================================================================
// [SECTION] markup as written
// ============================================================================

namespace {

// The start tag of the node at `begin`: up to its '>' outside quotes.
std::string_view start_tag_text(std::string_view source, size_t begin) {
  // A > inside an attribute value does not end the tag, so the open quote character is tracked;
  // the other kind of quote inside it is plain text. If no end is found the result is empty.
  char quote = 0;
  for (size_t i = begin; i < source.size(); ++i) {
    const char c = source[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return source.substr(begin, i + 1 - begin);
    }
  }
  return {};
}

// The namespace declarations of a start tag: (prefix, URI), "" the default.
std::vector<std::pair<std::string, std::string>> declarations(std::string_view tag) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = tag.find("xmlns"); at != std::string_view::npos; at = tag.find("xmlns", at + 5)) {
    if (at == 0 || !is_space(tag[at - 1])) continue;
    size_t p = at + 5;
    std::string prefix;
    if (p < tag.size() && tag[p] == ':') {
      const size_t b = ++p;
      while (p < tag.size() && !is_name_end(tag[p])) ++p;
      prefix = std::string(tag.substr(b, p - b));
      if (prefix.empty()) continue;
    }
    while (p < tag.size() && is_space(tag[p])) ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && is_space(tag[p])) ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    const size_t e = tag.find(tag[p], p + 1);
    if (e == std::string_view::npos) break;
    out.emplace_back(std::move(prefix), std::string(tag.substr(p + 1, e - p - 1)));
  }
  return out;
}

std::string_view prefix_of(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

// Checks a cut: every prefix it uses declared, no relationship reference,
// no Strict namespace.
class CutCheck : public platform::xml::Handler {
 public:
  std::vector<std::pair<std::string, std::string>> declared;
  std::vector<std::string> used;
  // Declarations and prefixes are gathered over the whole cut without regard to scope. An
  // unprefixed element adds an empty prefix; the xml prefix needs no declaration and is left out.
  bool start(std::string_view name, std::span<const platform::xml::Attribute> attributes) override {
    used.emplace_back(prefix_of(name));
    for (const auto& a : attributes) {
      if (a.name == "xmlns") declared.emplace_back("", std::string(a.value));
      else if (a.name.starts_with("xmlns:")) declared.emplace_back(std::string(a.name.substr(6)), std::string(a.value));
      else if (auto p = prefix_of(a.name); !p.empty() && p != "xml") used.emplace_back(p);
    }
    return true;
  }
  bool end(std::string_view) override { return true; }
  bool text(std::string_view) override { return true; }
};

}  // namespace

// Makes a stretch of the source stand by itself: it is cut out, given the namespace declarations
// it uses from its ancestors, turned from Strict into Transitional where needed, then parsed again
// and its prefixes checked. A step that fails gives nullopt, not partial markup.
std::optional<std::string> element_as_written(XmlElement e, bool relationships) {
  if (!e) return std::nullopt;
  const XmlDocument* d = e.document();
  const std::string_view source = d->source;
  const auto& node = d->nodes[e.index()];
  if (node.src_end <= node.src_begin || node.src_end > source.size()) return std::nullopt;
  const std::string_view cut = source.substr(node.src_begin, node.src_end - node.src_begin);
  const std::string_view own_tag = start_tag_text(source, node.src_begin);
  if (own_tag.empty() || own_tag.size() > cut.size()) return std::nullopt;
  // What the ancestors declare, the nearest first; the element's own
  // declarations stand in its tag already. Strict ones by their
  // Transitional twins: that is how the markup is written.
  std::vector<std::pair<std::string, std::string>> inherited;
  // The walk climbs from the parent, so a prefix already listed came from a nearer element and
  // hides this one.
  auto bound = [&](std::string_view prefix) {
    for (const auto& [p, uri] : inherited)
      if (p == prefix) return true;
    return false;
  };
  const auto own = declarations(own_tag);
  for (uint32_t a = node.parent; a != XmlDocument::kNone; a = d->nodes[a].parent)
    for (auto& [prefix, uri] : declarations(start_tag_text(source, d->nodes[a].src_begin))) {
      bool mine = false;
      for (const auto& o : own) mine = mine || o.first == prefix;
      if (mine || bound(prefix)) continue;
      if (const auto twin = platform::ooxml::transitional_namespace(uri); !twin.empty()) uri = std::string(twin);
      inherited.emplace_back(std::move(prefix), std::move(uri));
    }
  // Only what the cut names: a prefix followed by ':' after a tag opening
  // or a blank, or listed as ignorable.
  auto named = [&](const std::string& prefix) {
    // Unprefixed names cannot be searched for by prefix, so an inherited default namespace is
    // always carried along.
    if (prefix.empty()) return true;
    for (size_t at = cut.find(prefix + ":"); at != std::string_view::npos; at = cut.find(prefix + ":", at + 1)) {
      if (at == 0) continue;
      const char before = cut[at - 1];
      if (before == '<' || before == '/' || is_space(before)) return true;
    }
    // An Ignorable value lists prefixes without a colon, as in Ignorable="p14 a14", and a listed
    // prefix must be declared too. The offset of 10 lands on the opening quote.
    for (size_t at = cut.find("Ignorable="); at != std::string_view::npos; at = cut.find("Ignorable=", at + 1)) {
      const size_t q = at + 10;
      if (q >= cut.size()) break;
      const size_t end = cut.find(cut[q], q + 1);
      const std::string_view list = cut.substr(q + 1, end == std::string_view::npos ? 0 : end - q - 1);
      for (size_t i = 0; i <= list.size();) {
        size_t j = i;
        while (j < list.size() && !is_space(list[j])) ++j;
        if (list.substr(i, j - i) == prefix) return true;
        i = j + 1;
      }
    }
    return false;
  };
  // Every part the writer makes declares these three as PowerPoint does.
  auto standard = [](std::string_view prefix, std::string_view uri) {
    return (prefix == "a" && uri == kDrawingMl) ||
           (prefix == "p" && uri == "http://schemas.openxmlformats.org/presentationml/2006/main") ||
           (prefix == "r" && uri == "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  };
  const bool strict = d->strict;
  std::string head;
  for (const auto& [prefix, uri] : inherited) {
    // A Strict cut is read once more to be written in the Transitional
    // form: then it declares the standard three too, taken off again after.
    if (!named(prefix) || (standard(prefix, uri) && !strict)) continue;
    head += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
    escape_xml(uri, true, head);
    head += '"';
  }
  // Starts past the opening bracket and stops at the end of the element's name, where the extra
  // declarations go in ahead of its own attributes.
  size_t name_end = 1;
  while (name_end < own_tag.size() && !is_name_end(own_tag[name_end])) ++name_end;
  std::string out;
  out.reserve(cut.size() + head.size());
  out.append(cut.substr(0, name_end));
  out += head;
  out.append(cut.substr(name_end));
  if (strict) {
    auto transitional = platform::ooxml::transitional_element(out, standard);
    if (!transitional) return std::nullopt;
    out = std::move(*transitional);
  }

  CutCheck check;
  if (!platform::xml::parse(out, check)) return std::nullopt;
  auto refuse = [&](const std::string& prefix, const std::string& uri) {
    if (platform::ooxml::mentions_strict(uri)) return true;
    // A relationships namespace matters only if its prefix is used, since ids in the cut refer to
    // the relationships of the part it came from. The caller can allow them.
    if (uri.ends_with("/relationships") && !relationships)
      for (const auto& u : check.used)
        if (u == prefix) return true;
    return false;
  };
  for (const auto& [prefix, uri] : check.declared)
    if (refuse(prefix, uri)) return std::nullopt;
  // Inherited standard declarations were left out of the start tag, so they may be absent from
  // check.declared and have to be judged from the inherited list.
  for (const auto& [prefix, uri] : inherited)
    if (standard(prefix, uri) && refuse(prefix, uri)) return std::nullopt;
  // Each prefix in use must be declared in the cut or be one of the standard three, inherited with
  // its usual meaning; otherwise the markup could not be read where it is written.
  for (const auto& u : check.used) {
    if (u.empty()) continue;
    bool found = false;
    for (const auto& [prefix, uri] : check.declared) found = found || prefix == u;
    for (const auto& [prefix, uri] : inherited) found = found || (prefix == u && standard(prefix, uri));
    if (!found) return std::nullopt;
  }
  return out;
}

}  // namespace lumivo_pptx
