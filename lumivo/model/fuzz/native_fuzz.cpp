// The native file reader on arbitrary bytes: a package (first byte even) or
// the text of deck.json (first byte odd). No crash, and a deck that opens
// writes a text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lumivo/model/file/native.hpp"
#include "lumivo/model/file/records.hpp"

namespace {

void check_rewrite(const lumivo_model::Deck& deck) {
  const std::string once = lumivo_model::write_deck_document(deck);
  auto again = lumivo_model::read_deck_document(once);
  if (!again) __builtin_trap();
  if (lumivo_model::write_deck_document(*again) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    lumivo_model::NativeLimits limits;
    limits.deck_json_bytes = 8 << 20;
    limits.media_entry_bytes = 8 << 20;
    limits.package_bytes = 32 << 20;
    auto deck = lumivo_model::load_native(rest, limits);
    if (deck) {
      check_rewrite(*deck);
      auto bytes = lumivo_model::save_native(*deck);
      if (!bytes || !lumivo_model::load_native(*bytes)) __builtin_trap();
    }
  } else {
    auto deck = lumivo_model::read_deck_document(
        std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
    if (deck) check_rewrite(*deck);
  }
  return 0;
}
