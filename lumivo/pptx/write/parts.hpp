#pragma once
// The package registry of one export and the bookkeeping the part writers
// share: generated parts with their content types, media parts made from the
// deck's media map, relationship lists and their .rels parts.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

// One zip entry: generated XML text, or a media item's bytes, shared with
// the deck rather than copied.
struct PackageFile {
  std::string name;  // no leading slash: "ppt/slides/slide1.xml"
  std::string text;
  lumivo_model::MediaBytes media;  // set for media parts; `text` is then empty
};

struct PackageParts {
  std::vector<PackageFile> files;                             // every entry but [Content_Types].xml
  std::vector<std::pair<std::string, std::string>> overrides;  // ("/" + part name, content type)
  std::map<std::string, std::string, std::less<>> media_parts;  // media name -> part name
  std::map<std::string, std::string, std::less<>> defaults;     // extension -> content type, byte order
  uint32_t chart_count = 0;
  uint32_t field_count = 0;
  std::optional<std::string> poster_part;  // the shared poster picture, once written
  std::unordered_set<std::string> lower_names;  // names of `files`, ASCII lower-cased
  std::string text_lang = "de-DE";               // language of text that names none

  void add_file(std::string name, std::string text);
};

// "application/vnd.openxmlformats-officedocument." + suffix.
std::string office_type(std::string_view suffix);

// Registers a generated XML part: an override and the file.
void add_package_part(PackageParts& parts, std::string name, std::string content_type, std::string text);

// The content type of a media extension (lower case); empty when unknown.
std::string_view media_content_type(std::string_view ext);

// The part of a media item ("ppt/media/..."), writing it on first use;
// nothing when the deck's media map has no item of that name.
std::optional<std::string> add_media_part(PackageParts& parts, const lumivo_model::MediaMap& media,
                                          std::string_view name, std::optional<std::string_view> mime = {});

struct Rel {
  std::string rel_type;  // full type URI
  std::string target;
  bool external = false;
  std::string id;  // "" for "rId{n}", n its place in the list
};

// "rId{n}" of the relationship, adding it unless an equal one is listed
// (n its place, or the next number no relationship kept as read has).
// A type without "http" in front is a standard office relationship type.
std::string add_rel(std::vector<Rel>& rels, std::string_view type, std::string_view target, bool external = false);
// The id of entry n.
std::string rel_id(const std::vector<Rel>& rels, size_t n);
// An external hyperlink; spaces in the URL become %20.
std::string add_hyperlink_rel(std::vector<Rel>& rels, std::string_view url);
// The text of a .rels part.
std::string pptx_rels_xml(const std::vector<Rel>& rels);
// "dir/_rels/file.rels" of a part name.
std::string rels_name_of(std::string_view part_name);

}  // namespace lumivo_pptx
