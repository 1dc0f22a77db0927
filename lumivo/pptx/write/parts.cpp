/*
 * Collects the entries of one export package and hands out the relationship ids that tie them
 * together. Generated XML goes in through add_package_part and media items through add_media_part;
 * both end up in `files`, with their lower-cased names in `lower_names`, against which new media
 * names are checked. Relationship lists grow through add_rel, whose returned id goes into the
 * markup, and pptx_rels_xml later turns the list into text. Entries must not be reordered in
 * between, since one with an empty id is named by its place.
 */
#include "lumivo/pptx/write/parts.hpp"

#include <algorithm>

#include "lumivo/pptx/common/drawingml.hpp"
#include "lumivo/pptx/write/emit.hpp"

namespace lumivo_pptx {

namespace {

// add_rel puts this in front of short type names such as "image" or "hyperlink".
constexpr std::string_view kRelTypePrefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Changes only A to Z, whatever the locale; the bytes of UTF-8 sequences pass through untouched.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

void PackageParts::add_file(std::string name, std::string text) {
  // The name has to be read here, before the next line moves it away.
  lower_names.insert(ascii_lower(name));
  files.push_back({std::move(name), std::move(text), nullptr});
}

std::string office_type(std::string_view suffix) {
  std::string out = "application/vnd.openxmlformats-officedocument.";
  out += suffix;
  return out;
}

void add_package_part(PackageParts& parts, std::string name, std::string content_type, std::string text) {
  // The override builds its own string from the name first, because add_file then takes the name
  // over.
  parts.overrides.emplace_back("/" + name, std::move(content_type));
  parts.add_file(std::move(name), std::move(text));
}

std::string_view media_content_type(std::string_view ext) {
  struct T {
    std::string_view ext, type;
  };
  static constexpr T kTypes[] = {
      {"png", "image/png"},       {"jpg", "image/jpeg"},        {"jpe", "image/jpeg"},
      {"jpeg", "image/jpeg"},     {"gif", "image/gif"},         {"bmp", "image/bmp"},
      {"tif", "image/tiff"},      {"tiff", "image/tiff"},       {"webp", "image/webp"},
      {"svg", "image/svg+xml"},   {"emf", "image/x-emf"},       {"wmf", "image/x-wmf"},
      {"mp4", "video/mp4"},       {"m4v", "video/mp4"},         {"mov", "video/quicktime"},
      {"wmv", "video/x-ms-wmv"},  {"avi", "video/x-msvideo"},   {"mpg", "video/mpeg"},
      {"mpeg", "video/mpeg"},     {"webm", "video/webm"},       {"mp3", "audio/mpeg"},
      {"m4a", "audio/mp4"},       {"wav", "audio/wav"},         {"wma", "audio/x-ms-wma"},
      {"ogg", "audio/ogg"},
  };
  // The match is exact, so "PNG" finds nothing; callers lower-case the extension first.
  for (const auto& t : kTypes)
    if (t.ext == ext) return t.type;
  return {};
}

std::optional<std::string> add_media_part(PackageParts& parts, const lumivo_model::MediaMap& media,
                                          std::string_view name, std::optional<std::string_view> mime) {
  // An item used on several slides is written once; later calls return the same part and ignore
  // `mime`.
  if (auto it = parts.media_parts.find(name); it != parts.media_parts.end()) return it->second;
  auto item = media.find(name);
  // An entry with a null pointer counts as missing, and nothing has been registered at this point.
  if (item == media.end() || !item->second) return std::nullopt;

  std::string file;
  part_name_chars(name, file);
  // "clip" becomes "clip.bin", so the search for the last dot below finds one with an extension
  // after it.
  if (file.find('.') == std::string::npos || file.ends_with('.')) file += ".bin";
  // Part names are compared without letter case; a second item whose name
  // differs only in case gets its own name.
  while (parts.lower_names.contains(ascii_lower("ppt/media/" + file))) file.insert(0, "x");

  std::string ext = ascii_lower(file.substr(file.rfind('.') + 1));
  // A known extension decides the type; the caller's mime only serves for unknown ones, and
  // without it the generic binary type is used.
  std::string type(media_content_type(ext));
  if (type.empty()) type = mime ? std::string(*mime) : "application/octet-stream";
  // Types are held per extension, so the first item with an extension sets its entry and later
  // ones leave it alone.
  parts.defaults.try_emplace(ext, std::move(type));

  std::string part = "ppt/media/" + file;
  parts.lower_names.insert(ascii_lower(part));
  parts.files.push_back({part, {}, item->second});
  parts.media_parts.emplace(std::string(name), part);
  return part;
}

std::string add_rel(std::vector<Rel>& rels, std::string_view type, std::string_view target, bool external) {
  std::string full = type.starts_with("http") ? std::string(type) : std::string(kRelTypePrefix) + std::string(type);
  size_t n = 0;
  // An equal entry is reused whatever its id. If the loop ends without a match, n equals
  // rels.size().
  for (; n < rels.size(); ++n) {
    const Rel& r = rels[n];
    if (r.rel_type == full && r.target == target && r.external == external) return rel_id(rels, n);
  }
  // The entry's place gives its id, unless a relationship kept as read has it.
  std::string id;
  // The search starts one past the list's length, so it cannot meet the positional id of an entry
  // with an empty one. With two entries, the second kept as "rId3", k = 3 is taken and the new
  // entry becomes "rId4".
  for (size_t k = n + 1;; ++k) {
    id = "rId";
    append_uint(id, k);
    if (std::none_of(rels.begin(), rels.end(), [&](const Rel& r) { return r.id == id; })) break;
  }
  rels.push_back({std::move(full), std::string(target), external, id});
  return id;
}

// Needs n below rels.size(). The numbering from one must agree with the one in pptx_rels_xml.
std::string rel_id(const std::vector<Rel>& rels, size_t n) {
  if (!rels[n].id.empty()) return rels[n].id;
  std::string id = "rId";
  append_uint(id, n + 1);
  return id;
}

std::string add_hyperlink_rel(std::vector<Rel>& rels, std::string_view url) {
  std::string target;
  target.reserve(url.size());
  // Only spaces are replaced, so an existing "%20" is not encoded twice, and "a b" and "a%20b" end
  // up sharing one relationship.
  for (char c : url) {
    if (c == ' ') target += "%20";
    else target += c;
  }
  return add_rel(rels, "hyperlink", target, true);
}

std::string pptx_rels_xml(const std::vector<Rel>& rels) {
  std::string out;
  out.reserve(160 + rels.size() * 160);
  out += kXmlDeclaration;
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (size_t i = 0; i < rels.size(); ++i) {
    out += "<Relationship Id=\"";
    if (rels[i].id.empty()) {
      out += "rId";
      append_uint(out, i + 1);
    } else {
      pptx_escape_attr(rels[i].id, out);
    }
    out += "\" Type=\"";
    out += rels[i].rel_type;
    out += "\" Target=\"";
    pptx_escape_attr(rels[i].target, out);
    out += '"';
    if (rels[i].external) out += " TargetMode=\"External\"";
    out += "/>";
  }
  out += "</Relationships>";
  return out;
}

// "ppt/slides/slide1.xml" gives "ppt/slides/_rels/slide1.xml.rels"; an empty name gives
// "_rels/.rels", the relationships of the package itself.
std::string rels_name_of(std::string_view part_name) {
  size_t slash = part_name.rfind('/');
  std::string_view dir = slash == std::string_view::npos ? std::string_view() : part_name.substr(0, slash + 1);
  std::string_view file = slash == std::string_view::npos ? part_name : part_name.substr(slash + 1);
  std::string out(dir);
  out += "_rels/";
  out += file;
  out += ".rels";
  return out;
}

}  // namespace lumivo_pptx
