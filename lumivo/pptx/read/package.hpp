#pragma once
// The PowerPoint package in memory: the zip entries as parts with a
// case-insensitive lookup, the content types, relationships and how their
// targets resolve to part names.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lumivo/pptx/read/xml_tree.hpp"

namespace lumivo_pptx {

// Limits of the package, counted on the bytes actually read.
inline constexpr uint64_t kMaxPartBytes = 268'435'456;       // 256 MiB per entry
inline constexpr uint64_t kMaxPackageBytes = 1'073'741'824;  // 1 GiB in all

struct PptxPackage {
  std::unordered_map<std::string, std::vector<uint8_t>> parts;  // entry name without leading '/'
  std::unordered_map<std::string, std::string> lower_names;     // lower-cased -> key of parts
  std::unordered_map<std::string, std::string> overrides;       // part name (lower) -> content type
  std::unordered_map<std::string, std::string> defaults;        // extension (lower) -> content type
  uint64_t skipped = 0;                                         // zip entries not read
  // Parts that parsed into more elements than a tree may hold; each is
  // reported once as a damaged part however often it is asked for.
  mutable std::unordered_set<std::string> over_cap_parts;
};

// The package of a zip archive, or none when the bytes are no zip archive.
// The content types are read too.
// `too_large`, given, tells an archive refused for its size (more entries
// than the reader takes) from one that is no archive.
std::optional<PptxPackage> open_package(std::span<const uint8_t> bytes, bool* too_large = nullptr);

std::optional<std::span<const uint8_t>> get_part(const PptxPackage& pkg, std::string_view name);
std::optional<XmlTree> read_xml_part(const PptxPackage& pkg, std::string_view name);
std::string content_type_of(const PptxPackage& pkg, std::string_view name);
bool is_presentation_main_type(std::string_view content_type);

struct Relationship {
  std::string rel_type;  // last segment of the Type URI
  std::string target;    // resolved part name, or the external target as written
  bool external = false;
  std::string type_uri;  // the whole Type, a Strict one by its Transitional name
};
using RelMap = std::unordered_map<std::string, Relationship>;

// "{folder}/_rels/{file}.rels" of a part; "_rels/.rels" for the empty name.
std::string rels_part_name(std::string_view part);
RelMap read_rels(const PptxPackage& pkg, std::string_view part);
// Resolves an internal target against the folder of `source`.
std::string resolve_target(std::string_view source, std::string_view target);

// Sort key of relationship ids: the number from all ASCII digits (the largest
// value without digits or on overflow), then the text.
std::pair<uint64_t, std::string_view> rel_id_order(std::string_view id);
// Ids of the map in rel_id_order.
std::vector<std::string_view> rel_ids_in_order(const RelMap& rels);

std::optional<std::string> rel_target_by_type(const RelMap& rels, std::string_view type);
// The element's "r:id" resolved to an internal part.
std::optional<std::string> rel_target_of(XmlElement e, const RelMap& rels);

// The main presentation part, tried in the three candidate orders.
std::optional<std::string> find_presentation_part(const PptxPackage& pkg);

}  // namespace lumivo_pptx
