/*
 * Loads a zip archive into memory as named parts and answers lookups on them by name, content type
 * and relationship. Opening fills the part map first, then the lower-case name index, then the
 * content types, since each step reads what the one before it stored. Relationship targets are
 * resolved to full part names as they are read, so callers can pass them straight back to the part
 * lookup. Because the maps are unordered, the functions that choose among several entries sort or
 * compare them first to give the same answer at each run.
 */
#include "lumivo/pptx/read/package.hpp"

#include <algorithm>

#include "shared/platform/log.hpp"
#include "shared/platform/ooxml_strict.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/zip.hpp"

namespace lumivo_pptx {
namespace {

auto logger() {
  static auto l = platform::log::get("lumivo_pptx::package");
  return l;
}

// Removes all leading slashes, so "/ppt/a.xml" and "ppt/a.xml" give the same key.
std::string_view strip_slashes(std::string_view s) {
  while (!s.empty() && s.front() == '/') s.remove_prefix(1);
  return s;
}

// Keys are stored in lower case, so of two entries that differ only in case the later one wins.
// Without a readable content types part both maps stay empty.
void read_content_types(PptxPackage& pkg) {
  auto tree = read_xml_part(pkg, "[Content_Types].xml");
  if (!tree) return;
  for (XmlElement c : children(tree->root())) {
    auto type = attribute(c, "ContentType");
    if (!type) continue;
    if (c.name() == "Default") {
      pkg.defaults[platform::to_lower(attribute(c, "Extension").value_or(""))] = std::string(*type);
    } else if (c.name() == "Override") {
      pkg.overrides[platform::to_lower(strip_slashes(attribute(c, "PartName").value_or("")))] = std::string(*type);
    }
  }
}

// Gives -1 for a character that is no hex digit, which the caller uses to leave a malformed escape
// alone.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<PptxPackage> open_package(std::span<const uint8_t> bytes, bool* too_large) {
  platform::zip::Limits limits;
  limits.max_entry_bytes = kMaxPartBytes;
  // The budget is kept below; the reader's own total only has to stay out of
  // its way.
  limits.max_total_bytes = kMaxPackageBytes + kMaxPartBytes + 1;
  auto reader = platform::zip::Reader::open_memory(bytes, limits);
  if (!reader) {
    logger()->info("pptx: not a zip archive: {}", reader.error().message);
    // Written only on this failure path, so a caller must set its flag before the call.
    if (too_large) *too_large = reader.error().kind == platform::ErrorKind::TooLarge;
    return std::nullopt;
  }
  PptxPackage pkg;
  auto entries = reader->entries();
  uint64_t total = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    // Folder entries hold no data and are passed over without counting as skipped.
    if (e.name.ends_with('/') || e.name.ends_with('\\')) continue;
    std::string key(strip_slashes(e.name));
    // Tests the declared size before unpacking; an oversized entry costs only itself and the loop
    // goes on.
    if (e.declared_size > kMaxPartBytes) {
      ++pkg.skipped;
      continue;
    }
    // Running out of the package budget ends the loop. The entry at hand and all after it count as
    // skipped: stopping at index 7 of 10 adds 3. The sum cannot wrap, as both terms are already
    // bounded.
    if (e.declared_size + total > kMaxPackageBytes) {
      pkg.skipped += entries.size() - i;
      break;
    }
    auto data = reader->read(i);
    if (!data || data->size() > kMaxPartBytes) {
      logger()->info("pptx: entry {} not read", i);
      ++pkg.skipped;
      continue;
    }
    // The budget is charged with the unpacked size, which may differ from the declared one, so it
    // is tested once more before the part is stored.
    total += data->size();
    if (total > kMaxPackageBytes) {
      pkg.skipped += entries.size() - i;
      break;
    }
    pkg.parts[std::move(key)] = std::move(*data);
  }
  for (const auto& [key, _] : pkg.parts) pkg.lower_names[platform::to_lower(key)] = key;
  // Must follow the two maps above, because it finds its part through them.
  read_content_types(pkg);
  return pkg;
}

// Tries the exact name first and the lower-case index second. The span points into the package, so
// it is valid only as long as that part's bytes stay in place.
std::optional<std::span<const uint8_t>> get_part(const PptxPackage& pkg, std::string_view name) {
  std::string key(name);
  if (auto it = pkg.parts.find(key); it != pkg.parts.end()) return std::span<const uint8_t>(it->second);
  auto lo = pkg.lower_names.find(platform::to_lower(name));
  if (lo == pkg.lower_names.end()) return std::nullopt;
  auto it = pkg.parts.find(lo->second);
  if (it == pkg.parts.end()) return std::nullopt;
  return std::span<const uint8_t>(it->second);
}

std::optional<XmlTree> read_xml_part(const PptxPackage& pkg, std::string_view name) {
  auto bytes = get_part(pkg, name);
  if (!bytes) return std::nullopt;
  XmlParseStatus status = XmlParseStatus::Ok;
  auto tree = parse_xml_tree(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &status, true);
  // Stored in lower case so that one part asked for under different spellings is held once. The
  // set is mutable because readers get the package as const.
  if (status == XmlParseStatus::TooManyElements) pkg.over_cap_parts.insert(platform::to_lower(name));
  return tree;
}

// An override for the whole name beats the default for its extension. The name must come without a
// leading slash, as the override keys have theirs removed. A name without a dot is itself looked
// up as an extension.
std::string content_type_of(const PptxPackage& pkg, std::string_view name) {
  std::string lower = platform::to_lower(name);
  if (auto it = pkg.overrides.find(lower); it != pkg.overrides.end()) return it->second;
  size_t dot = lower.rfind('.');
  std::string ext = dot == std::string::npos ? lower : lower.substr(dot + 1);
  if (auto it = pkg.defaults.find(ext); it != pkg.defaults.end()) return it->second;
  return "application/octet-stream";
}

// Both pieces are needed: the ending alone also occurs in the main types of other Office formats,
// and "presentationml" alone also occurs in slide types.
bool is_presentation_main_type(std::string_view ct) {
  return ct.find(".main+xml") != std::string_view::npos && ct.find("presentationml") != std::string_view::npos;
}

// ============================================================================
// [SECTION] relationships
// ============================================================================

std::string rels_part_name(std::string_view part) {
  size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

// From "ppt/slides/slide1.xml", the target "../media/image%201.png" gives "ppt/media/image 1.png":
// the escape is decoded, the source's folder is split into "ppt" and "slides", and ".." takes
// "slides" off again.
std::string resolve_target(std::string_view source, std::string_view target) {
  std::string bytes;
  bytes.reserve(target.size());
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size()) {
      int h = hex_value(target[i + 1]), l = hex_value(target[i + 2]);
      if (h >= 0 && l >= 0) {
        bytes.push_back(static_cast<char>(h * 16 + l));
        i += 2;
        continue;
      }
    }
    bytes.push_back(target[i]);
  }
  // Decoded escapes can form any bytes, so the text is made valid UTF-8 before it is split.
  std::string text = platform::valid_utf8(bytes);
  size_t cut = text.find_first_of("?#");
  if (cut != std::string::npos) text.resize(cut);

  // The segments are views into the source and the text, so neither may change until the result is
  // joined.
  std::vector<std::string_view> segs;
  std::string_view src(source);
  // A target with a leading slash starts from the package root and ignores the source's folder.
  if (text.empty() || text[0] != '/') {
    size_t slash = src.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : src.substr(0, slash);
    size_t start = 0;
    while (start < folder.size()) {
      size_t end = folder.find('/', start);
      if (end == std::string_view::npos) end = folder.size();
      if (end > start) segs.push_back(folder.substr(start, end - start));
      start = end + 1;
    }
  }
  std::string_view t(text);
  size_t start = 0;
  while (start <= t.size()) {
    size_t end = t.find('/', start);
    if (end == std::string_view::npos) end = t.size();
    std::string_view seg = t.substr(start, end - start);
    if (seg.empty() || seg == ".") {
    } else if (seg == "..") {
      // At the package root there is nothing left to remove, so further ".." segments have no
      // effect.
      if (!segs.empty()) segs.pop_back();
    } else {
      segs.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i) out.push_back('/');
    out.append(segs[i]);
  }
  return out;
}

// A part without a relationships part gives an empty map, not an error. When an id is repeated,
// the last entry stays.
RelMap read_rels(const PptxPackage& pkg, std::string_view part) {
  RelMap map;
  auto tree = read_xml_part(pkg, part.empty() ? std::string("_rels/.rels") : rels_part_name(part));
  if (!tree) return map;
  for (XmlElement c : children(tree->root())) {
    if (c.name() != "Relationship" || c.attribute_count() == 0) continue;
    auto id = attribute(c, "Id");
    auto target = attribute(c, "Target");
    if (!id || !target) continue;
    Relationship r;
    r.external = attribute(c, "TargetMode") == std::optional<std::string_view>("External");
    // Strict types by their Transitional names, which the writer gives them.
    r.type_uri = platform::ooxml::transitional_relationship_type(attribute(c, "Type").value_or(""));
    const std::string_view type = r.type_uri;
    size_t slash = type.rfind('/');
    r.rel_type = std::string(slash == std::string_view::npos ? type : type.substr(slash + 1));
    // External targets keep their text, since they are not part names and must not be resolved
    // against a folder.
    r.target = r.external ? std::string(*target) : resolve_target(part, *target);
    map[std::string(*id)] = std::move(r);
  }
  return map;
}

// "rId12" gives 12 and "r1d2" gives 12 as well; the text then breaks the tie. The returned view
// refers to the caller's id.
std::pair<uint64_t, std::string_view> rel_id_order(std::string_view id) {
  uint64_t n = 0;
  bool any = false, overflow = false;
  for (char c : id) {
    if (c < '0' || c > '9') continue;
    any = true;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so n * 10 + d never wraps.
    if (n > (UINT64_MAX - d) / 10) overflow = true;
    else n = n * 10 + d;
  }
  if (!any || overflow) n = UINT64_MAX;
  return {n, id};
}

// Sorts by number, so "rId2" comes before "rId10". The views point at the map's keys and must not
// outlive them.
std::vector<std::string_view> rel_ids_in_order(const RelMap& rels) {
  std::vector<std::string_view> ids;
  ids.reserve(rels.size());
  for (const auto& [id, _] : rels) ids.push_back(id);
  std::sort(ids.begin(), ids.end(), [](std::string_view a, std::string_view b) { return rel_id_order(a) < rel_id_order(b); });
  return ids;
}

// With several internal matches the lowest id wins: of "rId10" and "rId3" it takes "rId3".
std::optional<std::string> rel_target_by_type(const RelMap& rels, std::string_view type) {
  const std::string* best_id = nullptr;
  const Relationship* best = nullptr;
  for (const auto& [id, r] : rels) {
    if (r.external || r.rel_type != type) continue;
    if (!best_id || rel_id_order(id) < rel_id_order(*best_id)) {
      best_id = &id;
      best = &r;
    }
  }
  if (!best) return std::nullopt;
  return best->target;
}

std::optional<std::string> rel_target_of(XmlElement e, const RelMap& rels) {
  auto id = attribute(e, "r:id");
  if (!id) return std::nullopt;
  auto it = rels.find(std::string(*id));
  if (it == rels.end() || it->second.external) return std::nullopt;
  return it->second.target;
}

// Tries the package relationship, then parts with a presentation content type, then the usual
// path. A candidate counts only if it parses and its root is "presentation", so a wrong pointer
// falls through to the next try.
std::optional<std::string> find_presentation_part(const PptxPackage& pkg) {
  auto is_presentation = [&](const std::string& name) {
    auto tree = read_xml_part(pkg, name);
    return tree && tree->root().name() == "presentation";
  };
  RelMap pkg_rels = read_rels(pkg, "");
  if (auto t = rel_target_by_type(pkg_rels, "officeDocument"); t && is_presentation(*t)) return t;
  std::vector<std::string> candidates;
  for (const auto& [name, type] : pkg.overrides)
    if (is_presentation_main_type(type)) candidates.push_back(name);
  std::sort(candidates.begin(), candidates.end());
  for (const auto& c : candidates) {
    if (!is_presentation(c)) continue;
    // Override names were lower-cased, so this turns the match back into the spelling of the zip
    // entry.
    if (auto it = pkg.lower_names.find(c); it != pkg.lower_names.end()) return it->second;
    return c;
  }
  if (is_presentation("ppt/presentation.xml")) {
    if (pkg.parts.count("ppt/presentation.xml")) return std::string("ppt/presentation.xml");
    if (auto it = pkg.lower_names.find("ppt/presentation.xml"); it != pkg.lower_names.end()) return it->second;
    return std::string("ppt/presentation.xml");
  }
  return std::nullopt;
}

}  // namespace lumivo_pptx
