#pragma once
// The package view of a workbook file: parts read by name from the ZIP
// (exact name first, then ignoring ASCII case), with caps, and the
// relationships that tie the parts together.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/platform/zip.hpp"
#include "tabrix/kern/xlsx/xml_read.hpp"

namespace tabrix_kern::xlsx {

// Largest inflated part accepted: one byte under 2^30.
inline constexpr std::uint64_t kMaxPartBytes = (1ull << 30) - 1;

// The relationship type of the program's own layout part; compared whole.
inline constexpr std::string_view kLayoutRelType = "urn:quenloft:tabrix:layout";

struct Package {
  platform::zip::Reader zip;
  // Over the caller's bytes, which must outlive the package.
  // `max_total_bytes` bounds the inflated bytes of all its reads together.
  static Read<Package> open(std::span<const std::uint8_t> bytes,
                            std::uint64_t max_total_bytes = platform::zip::Limits{}.max_total_bytes);
  std::span<const platform::zip::Entry> entries() const { return zip.entries(); }
  // The exact name first, then the first entry equal ignoring ASCII case.
  std::optional<std::size_t> find_part(std::string_view name);

  // Entry names folded to lower case, built on the first miss: missing parts
  // (most sheets have no relationships) are asked for once per sheet, and a
  // scan of every entry each time would multiply sheets by entries.
  std::unordered_map<std::string, std::size_t> folded = {};
  bool folded_built = false;
};

using PartBytes = std::vector<std::uint8_t>;

// The part's bytes, or none when it is missing. A damaged entry gives the
// damaged-file message; a part larger than `cap` the too-large message.
Read<std::optional<PartBytes>> read_zip_part(Package& package, std::string_view name,
                                             std::uint64_t cap = kMaxPartBytes);

// Runs the event loop over a part while another thread inflates it, piece
// by piece: the whole part is never held. False when the part is missing;
// messages as read_zip_part and run_event_loop give them. `loop` reads the
// pieces (run_event_loop_pieces, or a reader of its own for the part).
using PieceLoop = Read<void> (*)(const std::function<std::string_view()>& next, XmlEventHandler& handler);
Read<bool> stream_zip_part(Package& package, std::string_view name, XmlEventHandler& handler,
                           PieceLoop loop = run_event_loop_pieces);


inline std::string_view as_text(const PartBytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct Relationship {
  std::string id;
  std::string rel_type;
  std::string target;  // a part name, or the raw target of an external one
};

// Everything before the last "/", empty without one.
std::string_view part_folder(std::string_view part_name);
// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for "".
std::string rels_part_name(std::string_view part_name);
std::string resolve_target(std::string_view folder, std::string_view target);

// Empty when the relationship part is missing.
Read<std::vector<Relationship>> read_relationships(Package& package, std::string_view part_name);

// The first relationship whose type ends with the suffix.
const Relationship* rel_by_type_suffix(const std::vector<Relationship>& rels, std::string_view suffix);
// The part of the first relationship whose type ends with the suffix; missing
// when there is none.
Read<std::optional<PartBytes>> read_related_part(const std::vector<Relationship>& rels, Package& package,
                                                 std::string_view suffix, std::uint64_t cap = kMaxPartBytes);
// By the element's attribute with the local name "id" (r:id in files).
const Relationship* rel_by_id(const std::vector<Relationship>& rels, const XmlElement& element);
const Relationship* rel_with_id(const std::vector<Relationship>& rels, std::string_view id);

}  // namespace tabrix_kern::xlsx
