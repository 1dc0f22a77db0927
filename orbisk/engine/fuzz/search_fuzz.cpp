// What the user types into the search box and the address fields: parsing
// never fails, crashes or throws.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orbisk/engine/model.hpp"
#include "orbisk/engine/search.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbisk_engine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const Zone zone = find_zone("Europe/Berlin");
  const SearchQuery q = parse_search_query(text, zone);
  Message m;
  m.subject = std::string(text);
  (void)query_matches(q, m);
  (void)query_is_empty(q);
  (void)parse_address(text);
  (void)reply_subject(ReferenceKind::Forward, text);
  (void)quote_lines(text);
  return 0;
}
