/*
 * Turns raw package parts and loosely formed attribute text into checked values for the DOCX
 * reader. Part bytes go from the cache in PackageParts through part_text and parse_part into an
 * XML tree, which read_relationships reduces to a map of ids to targets. The numbering lookup
 * needs ctx.numbering filled beforehand and hands out list numbers through ctx.list_order, so its
 * results depend on the order of calls. The remaining helpers work on a node, a string or a byte
 * span alone and keep no state. Malformed input mostly comes back as an empty optional, an empty
 * map or a default, so callers decide what a missing value means.
 */
#include "vantrel/doc/docx/read_context.hpp"
#include "vantrel/doc/docx/read_blocks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/docx.hpp"

namespace vantrel_doc::docx {

// The pointer leads into cache_, whose elements stay in place when the map grows, so it outlives
// later calls for other parts. A put under the same name changes the string it points to.
const std::string* PackageParts::bytes(std::string_view name) {
  std::string key(name);
  // An entry without a value records a part that could not be read, so a damaged part is not
  // inflated again. Looking here before the reader is also what makes parts from put work with no
  // reader at all.
  if (auto c = cache_.find(key); c != cache_.end()) return c->second ? &*c->second : nullptr;
  auto it = index_.find(key);
  if (it == index_.end() || !reader_) return nullptr;
  std::optional<std::string> value;
  // A damaged part other than the main document counts as absent.
  if (auto read = reader_->read(it->second)) value.emplace(read->begin(), read->end());
  auto& slot = cache_[key] = std::move(value);
  return slot ? &*slot : nullptr;
}

void PackageParts::put(std::string name, std::string bytes) {
  // The index 0 is a placeholder that lets has() find the name; bytes() finds the cache entry
  // first and does not use it. The name is copied here because the next line moves it away.
  index_[name] = 0;
  cache_[std::move(name)] = std::move(bytes);
}

// Checks the whole text by hand first, then lets from_chars compute the value. "-1.5e2" gives
// -150; "12pt", "1e" and an empty text give none.
std::optional<float> parse_decimal(std::string_view text) {
  // from_chars would take "inf", "nan" and (with hex) "0x1p3"; only plain
  // decimal forms get through here.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
  // "+" do not.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  std::string_view body = text;
  // from_chars accepts a leading minus but no plus, so the plus has to go first.
  if (body.front() == '+') body.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (end != body.data() + body.size()) return std::nullopt;
  // With this error from_chars leaves `value` unset by the text, so it must be settled here:
  // "1e-400" becomes 0 and "1e400" gives none.
  if (ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large is refused rather than made infinite.
    bool tiny = body.find_first_of("eE") != std::string_view::npos &&
                body.find("-", body.find_first_of("eE")) != std::string_view::npos;
    if (!tiny) return std::nullopt;
    value = 0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  // The parse runs in double; this bound lies just under the largest float, so the cast below
  // cannot overflow to infinity.
  if (!std::isfinite(value) || std::fabs(value) > 3.0e38) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit sum cannot wrap however long the text is. "4294967295" passes and "4294967296" gives
    // none.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

// A value above 255 gives none instead of being cut: "256" is refused, not read as 0 or 255.
std::optional<std::uint8_t> parse_u8(std::string_view text) {
  auto v = parse_u32(text);
  if (!v || *v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*v);
}

platform::Result<platform::xml::Document> parse_part(std::string_view text) {
  platform::xml::Options options;
  options.max_depth = kMaxXmlDepth;
  options.allow_doctype = false;
  return platform::xml::parse_tree(text, options);
}

Node child_element(Node node, std::string_view name) { return node.child(name); }

// None means either that the child is absent or that it has no "val"; a caller for which a bare
// element has a meaning must look for the child itself.
std::optional<std::string_view> child_val(Node node, std::string_view name) {
  Node c = node.child(name);
  if (!c) return std::nullopt;
  return c.attr_local("val");
}

std::optional<std::string> part_text(DocxReadContext& ctx, std::string_view name) {
  const std::string* bytes = ctx.parts.bytes(name);
  if (!bytes) return std::nullopt;
  return platform::valid_utf8(*bytes);
}

// Decodes in one pass, so decoded text is not decoded again: "%2541" becomes "%41". A "%" without
// two hex digits after it is copied as it stands.
std::string percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Joins the target to the source's folder, then removes dot segments with a stack. From
// "word/document.xml", "media/a.png" gives "word/media/a.png", "../a.png" gives "a.png" and
// "../../a.png" gives an empty name.
std::string resolve_target(std::string_view source, std::string_view target, bool decode) {
  std::vector<std::string> segments;
  // Decoding comes before the split, so an escaped slash or dot takes part in the segment handling
  // below like a plain one.
  std::string path = decode ? percent_decoded(target) : std::string(target);
  if (path.starts_with('/')) {
    path.erase(0, 1);
  } else {
    const auto slash = source.rfind('/');
    if (slash != std::string_view::npos) path = std::string(source.substr(0, slash + 1)) + path;
  }
  std::size_t at = 0;
  while (at <= path.size()) {
    const auto next = path.find('/', at);
    const std::string seg = path.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (seg == "..") {
      if (segments.empty()) return {};
      segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      // Empty segments are dropped, so doubled and trailing slashes leave no trace in the name,
      // which must match the package's keys exactly.
      segments.push_back(seg);
    }
    if (next == std::string::npos) break;
    at = next + 1;
  }
  std::string out;
  for (const auto& seg : segments) out += (out.empty() ? "" : "/") + seg;
  return out;
}

// An empty `part` gives "_rels/.rels", the relationships of the package itself.
std::string rels_part_of(std::string_view part) {
  const auto slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

// A missing or unparsable relationships part gives an empty map, the same as a part without
// relationships. Entries lacking a target or an id are skipped, and of two with the same id the
// later one stands.
RelMap read_relationships(DocxReadContext& ctx, std::string_view source) {
  RelMap out;
  auto text = part_text(ctx, rels_part_of(source));
  if (!text) return out;
  auto tree = parse_part(*text);
  if (!tree) return out;
  for (Node c = tree->root().first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    auto target = c.attr_local("Target");
    if (!target) continue;
    auto id = c.attr_local("Id");
    if (!id) continue;
    std::string resolved;
    if (c.attr_local("TargetMode") == std::optional<std::string_view>("External")) {
      resolved = std::string(*target);
    } else {
      // The decoded name is preferred. The raw one replaces it just when the package lacks the
      // first and has the second; if neither exists the decoded name is kept, and looking it up
      // later finds no part.
      resolved = resolve_target(source, *target);
      // A name written with its escapes as the package spells it.
      if (!ctx.parts.has(resolved)) {
        const std::string raw = resolve_target(source, *target, false);
        if (ctx.parts.has(raw)) resolved = raw;
      }
    }
    out[std::string(*id)] = std::move(resolved);
  }
  return out;
}

// Looks up the numbering instance and fills in what the paragraph needs to show its label.
// Although ctx is const, a call may add to the mutable ctx.list_order.
std::optional<ListInfo> list_kind_for(const DocxReadContext& ctx, std::string_view num_id, std::uint8_t level) {
  if (num_id == "0") return std::nullopt;
  ListInfo info;
  // The stored level stops at 8, but the lookups below use the level as given. The bit sets cover
  // all 256 values; the nine-entry arrays are guarded by their own size checks.
  info.level = std::min<std::uint8_t>(level, 8);
  auto it = ctx.numbering.find(std::string(num_id));
  // An unknown numId or a level the instance does not define counts as a bullet, not as an error.
  const bool numbered = it != ctx.numbering.end() && it->second.defined.test(level) && it->second.numbered.test(level);
  info.kind = numbered ? ListKind::Numbered : ListKind::Bullet;
  // A file's own number forms; files this program wrote keep their lists as they were.
  if (numbered && ctx.resolve_styles && level < it->second.formats.size()) {
    info.format = it->second.formats[level];
    if (info.format != NumberFormat::ByLevel) info.pattern = it->second.patterns[level];
    info.starts = it->second.starts;
    auto [slot, fresh] = ctx.list_order.try_emplace(std::string(num_id), 0);
    // The new entry is already in the map when its size is taken, so numbers start at 1 and 0 can
    // mean "no instance". Ids met in the order "7", "3", "7" get 1, 2, 1.
    if (fresh) slot->second = static_cast<std::uint32_t>(ctx.list_order.size());
    info.instance = slot->second;
  }
  // A bullet of a text of its own (a check box, a dash, Symbol's dot) keeps
  // it, in files this program wrote too; the program's own bullets stay its.
  if (!numbered && it != ctx.numbering.end() && level < it->second.texts.size() && it->second.defined.test(level) &&
      it->second.texts.test(level)) {
    const SharedText& text = it->second.patterns[level];
    const SharedText& font = it->second.fonts[level];
    // Both text and font must agree: the same character in another font may show a different
    // glyph, so it counts as the list's own bullet.
    const bool program_bullet_of_level =
        text == program_bullet(level) && (font.str().empty() || font == "Arial");
    if (!program_bullet_of_level) {
      info.own_bullet = true;
      info.pattern = text;
      info.bullet_font = font;
      auto [slot, fresh] = ctx.list_order.try_emplace(std::string(num_id), 0);
      if (fresh) slot->second = static_cast<std::uint32_t>(ctx.list_order.size());
      info.instance = slot->second;
    }
  }
  // Any list of another program's file is that file's: saving names it again.
  if (ctx.resolve_styles && info.instance == 0 && it != ctx.numbering.end() && level < it->second.formats.size() &&
      it->second.defined.test(level)) {
    auto [slot, fresh] = ctx.list_order.try_emplace(std::string(num_id), 0);
    if (fresh) slot->second = static_cast<std::uint32_t>(ctx.list_order.size());
    info.instance = slot->second;
  }
  if (ctx.resolve_styles && it != ctx.numbering.end() && level < it->second.indents.size()) {
    // Indents that are the program's own steps (as it writes its lists) are left to them.
    const auto& ind = it->second.indents[level];
    const auto own = own_list_indent(level);
    // Both values must match for the indents to be left out; if one differs, both are stored. At
    // level 0 the pair compared with is 36 and -18.
    if (ind && !(std::fabs(ind->first - own.first) < 0.01f && std::fabs(ind->second - own.second) < 0.01f)) {
      info.indent_left = ind->first;
      info.indent_first = ind->second;
    }
  }
  return info;
}

// A negative first-line indent hangs the label to the left of the text. Level 2 gives 108 and -18.
std::pair<float, float> own_list_indent(std::uint8_t level) { return {36.0f * float(level + 1), -18.0f}; }

// The file's twentieths of a point become points: left 720 with hanging 360 gives 36 and -18. An
// attribute that does not parse counts as absent, so the value from `base` stays; over a base of
// 36 and -18, left 1440 alone gives 72 and -18.
std::optional<std::pair<float, float>> list_indent(Node ind, std::optional<std::pair<float, float>> base) {
  if (!ind) return base;
  auto twips = [&](std::string_view name) -> std::optional<float> {
    auto v = ind.attr_local(name);
    if (!v) return std::nullopt;
    auto f = parse_decimal(*v);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    return std::clamp(*f / 20, -kMaxLength, kMaxLength);
  };
  auto left = twips("left");
  if (!left) left = twips("start");
  auto first = twips("firstLine");
  // Hanging replaces firstLine when both are given, and its sign turns because the model holds one
  // signed first-line value.
  if (auto hanging = twips("hanging")) first = -*hanging;
  if (!left && !first) return base;
  std::pair<float, float> out = base.value_or(std::pair{0.f, 0.f});
  if (left) out.first = *left;
  if (first) out.second = *first;
  return out;
}

namespace {

// The Transitional and Strict forms of the format name the same vocabulary by different
// namespaces, so both must be accepted.
bool in_main_namespace(Node n) {
  const std::string_view ns = n.namespace_uri();
  return ns == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
         ns == "http://purl.oclc.org/ooxml/wordprocessingml/main";
}

// The properties kept are flat or hold one level of sides (borders); what
// lies deeper is no property Word writes and stays behind.
constexpr int kKeptDepth = 4;

// Writes the element again with the "w" prefix, whatever prefix the file bound to the namespace.
// Text between elements is not copied.
void append_kept(std::string& out, Node e, int depth) {
  const std::string_view prefix = platform::xml::prefix_of(e.name());
  out += "<w:";
  out += e.local_name();
  for (std::size_t i = 0; i < e.attribute_count(); ++i) {
    const auto a = e.attribute(i);
    // Attributes are matched by having the element's own prefix. Namespace declarations fall out
    // here too, since their prefix is "xmlns".
    if (a.name == "xmlns" || platform::xml::prefix_of(a.name) != prefix) continue;
    out += " w:";
    out += platform::xml::local_name(a.name);
    out += "=\"";
    out += escape_xml_text(a.value);
    out += '"';
  }
  bool open = false;
  // The element passed in has depth 0, so descendants down to depth 4 are written and anything
  // below them is dropped.
  for (Node c = e.first_child(); c && depth < kKeptDepth; c = c.next_sibling()) {
    if (!c.is_element() || !in_main_namespace(c)) continue;
    // The start tag is closed when the first kept child turns up, so an element whose children are
    // all dropped still ends in the short form.
    if (!open) out += '>';
    open = true;
    append_kept(out, c, depth + 1);
  }
  if (!open) {
    out += "/>";
    return;
  }
  out += "</w:";
  out += e.local_name();
  out += '>';
}

}  // namespace

// The namespace of the outer element is tested here because append_kept tests that of children
// alone.
std::string kept_markup(Node element) {
  std::string out;
  if (element.is_element() && in_main_namespace(element)) append_kept(out, element, 0);
  return out;
}

Node alternate_branch(Node alternate_content) { return alternate_content.child("Fallback"); }

std::optional<std::string> picture_rel_id(Node node) {
  std::optional<std::string> found;
  auto test = [&](Node n) {
    if (n.local_name() == "imagedata") {
      if (auto id = n.attr_local("id")) found = std::string(*id);
    } else if (n.local_name() == "blip") {
      if (auto id = n.attr_local("embed")) found = std::string(*id);
    }
    return found.has_value();
  };
  // walk_elements visits what lies below a node, not the node itself, so the node needs its own
  // test.
  if (node.is_element() && test(node)) return found;
  // Must accept the same elements as `test`, but without recording an id. If it accepted more, a
  // choice could be skipped for a fallback that yields no picture.
  auto is_picture = [](Node n) {
    return (n.local_name() == "imagedata" && n.attr_local("id")) || (n.local_name() == "blip" && n.attr_local("embed"));
  };
  walk_elements(node, [&](Node n) {
    // Returning false skips a subtree without ending the walk, so this check keeps later siblings
    // from replacing the first id found.
    if (found) return false;
    // Of alternative markup, a reader without the choices' extensions shows
    // the fallback (a Mac file's PDF logo has a PNG there); a choice counts
    // only where the fallback has no picture.
    if (n.local_name() == "Choice" && n.parent().local_name() == "AlternateContent") {
      const Node fallback = n.parent().child("Fallback");
      if (fallback && find_descendant(fallback, is_picture)) return false;
    }
    return !test(n);
  });
  return found;
}

bool is_picture_watermark(Node node) {
  if (!node.is_element() || node.local_name() != "shape") return false;
  auto id = node.attr_local("id");
  return id && id->starts_with("WordPictureWatermark");
}

namespace {
// These readers do not check bounds: the caller must make sure that two bytes, or four for be32,
// exist from `i` on.
std::uint32_t be16(std::span<const std::uint8_t> b, std::size_t i) {
  return static_cast<std::uint32_t>(b[i]) << 8 | b[i + 1];
}
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t i) { return be16(b, i) << 16 | be16(b, i + 2); }
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t i) {
  return static_cast<std::uint32_t>(b[i + 1]) << 8 | b[i];
}
}  // namespace

// Reads width and height from the file header of a GIF, JPEG or PNG, recognised by its first bytes
// and not by its name. Sizes are returned as stored, zero included; other formats and headers that
// are too short give none.
std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_pixel_size(std::span<const std::uint8_t> b) {
  const std::size_t n = b.size();
  if (n < 4) return std::nullopt;
  if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
    if (n <= 10) return std::nullopt;
    return std::pair{le16(b, 6), le16(b, 8)};
  }
  if (b[0] == 0xFF && b[1] == 0xD8) {
    if (n <= 11) return std::nullopt;
    std::size_t i = 2;
    while (i + 9 < n) {
      if (b[i] != 0xFF) {
        ++i;
        continue;
      }
      const std::uint8_t marker = b[i + 1];
      // The start-of-frame markers hold the size. C4, C8 and CC lie in the same range but mark
      // other segments.
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        // JPEG stores the height before the width, so the offsets are swapped to return width
        // first.
        return std::pair{be16(b, i + 7), be16(b, i + 5)};
      }
      // The stored length counts its own two bytes but not the marker: a segment of length 16 at 2
      // leads to 20. Even a length of 0 moves on by 2, so the loop ends.
      i += 2 + be16(b, i + 2);
    }
    return std::nullopt;
  }
  if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
    if (n <= 24) return std::nullopt;
    return std::pair{be32(b, 16), be32(b, 20)};
  }
  return std::nullopt;
}

namespace {
std::string_view trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

// Goes through the declarations one by one; the first with this property decides, and if its value
// is unusable the result is none. "width:96px" gives 72, as does "width:1in".
std::optional<float> css_length(std::string_view style, std::string_view property) {
  while (true) {
    std::size_t semi = style.find(';');
    std::string_view piece = trim(style.substr(0, semi));
    if (piece.starts_with(property)) {
      std::string_view rest = trim(piece.substr(property.size()));
      // Requiring the colon keeps a longer name with the same beginning from matching: for
      // "width", a "width-relative" declaration is passed over.
      if (rest.starts_with(':')) {
        std::string_view value = trim(rest.substr(1));
        std::size_t letter = 0;
        while (letter < value.size() &&
               !((value[letter] >= 'a' && value[letter] <= 'z') || (value[letter] >= 'A' && value[letter] <= 'Z')))
          ++letter;
        // The number ends at the first letter, so an exponent is taken for a unit and refused. A
        // percent sign stays in the number and makes parse_decimal refuse it.
        std::string_view number = trim(value.substr(0, letter));
        std::string_view unit = value.substr(letter);
        float factor = 0;
        if (unit.empty() || unit == "px") factor = 0.75f;
        else if (unit == "pt") factor = 1;
        else if (unit == "in") factor = 72;
        else if (unit == "cm") factor = 28.346457f;
        else if (unit == "mm") factor = 2.8346457f;
        else if (unit == "pc") factor = 12;
        else return std::nullopt;
        auto v = parse_decimal(number);
        if (!v) return std::nullopt;
        return *v * factor;
      }
    }
    if (semi == std::string_view::npos) return std::nullopt;
    style.remove_prefix(semi + 1);
  }
}

TextColumns read_columns(Node sect, float page_width) {
  TextColumns c;
  Node cols = sect.child("cols");
  if (!cols) return c;
  // A page width that is negative or not finite becomes 0, which keeps the clamp below valid and
  // reduces the lengths to 0.
  const float most = std::isfinite(page_width) ? std::max(page_width, 0.f) : 0.f;
  auto length = [&](Node n, std::string_view name) -> std::optional<float> {
    auto v = parse_decimal(n.attr_local(name).value_or(""));
    if (!v) return std::nullopt;
    return std::clamp(*v / 20, 0.f, most);
  };
  // "0" becomes 1 and "40" becomes 16, while "300" does not fit parse_u8 and leaves the default
  // count.
  if (auto n = parse_u8(cols.attr_local("num").value_or("1"))) c.count = std::clamp<std::uint8_t>(*n, 1, 16);
  if (auto space = length(cols, "space")) c.space = std::min(*space, most / 2);
  auto sep = cols.attr_local("sep");
  c.line = sep && (*sep == "1" || *sep == "true" || *sep == "on");
  auto equal = cols.attr_local("equalWidth");
  // Single column widths are read just when equal width is switched off explicitly; without the
  // attribute the col elements are ignored.
  if (equal && (*equal == "0" || *equal == "false" || *equal == "off")) {
    for (Node col = cols.child("col"); col && c.widths.size() < 16; col = col.next_element("col"))
      c.widths.emplace_back(length(col, "w").value_or(0), length(col, "space").value_or(0));
    // The listed columns override "num": three of them give a count of 3 even where num says 2.
    // With fewer than two the list is cleared and the count from "num" stands, so a non-empty list
    // matches the count.
    if (c.widths.size() > 1)
      c.count = static_cast<std::uint8_t>(c.widths.size());
    else
      c.widths.clear();
  }
  return c;
}

}  // namespace vantrel_doc::docx
