#pragma once
// Lumivo's native presentation file: a ZIP package with the entries
// `mimetype` (stored), `deck.json` (the deck as compact JSON, deflated) and
// one stored `media/<name>` entry per media item the deck references.
//
// Both operations work on byte buffers only; reading and writing the file
// belongs to the open and save commands.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "shared/platform/error.hpp"

namespace lumivo_model {

inline constexpr std::string_view kNativeMimeType = "application/vnd.kelid.lumivo+zip";
inline constexpr uint32_t kNativeFormatVersion = 2;

// Caps of the reader, counted on the bytes actually inflated: a package
// that passes them (a ZIP bomb, or a deck too big for memory) is refused as
// too large.
struct NativeLimits {
  uint64_t deck_json_bytes = 512ull << 20;
  uint64_t media_entry_bytes = (1ull << 30) - 1;
  uint64_t package_bytes = 4ull << 30;  // all entries read together
};

struct NativeLoadError {
  enum class Kind : uint8_t {
    NotNative,        // no ZIP package, or no readable deck.json / presentation.json
    PreviousVersion,  // only presentation.json: a file of the previous program version
    NewerVersion,     // the header's version is above 2
    Damaged,          // deck.json does not read as a deck
    TooLarge,         // deck.json or a media entry inflates past the caps
  };
  Kind kind = Kind::NotNative;
  uint32_t version = 0;  // NewerVersion: the file's format version
  std::string detail;    // Damaged: the reader's message
};

// The package's bytes. Fails only when the ZIP writer does (out of memory).
// Media names that could not be entry names (empty, NUL, backslash, a
// leading "/", a ".." segment) get no entry; groups nested deeper than
// kMaxGroupDepth are written flattened at that depth, so the file reopens.
platform::Result<std::vector<uint8_t>> save_native(const Deck& deck);

// The deck with the media it references, or the reason it does not open.
// Unsafe media names are skipped; a `next_id` below an id in use is raised to
// the largest id in use.
std::expected<Deck, NativeLoadError> load_native(std::span<const uint8_t> bytes,
                                                 const NativeLimits& limits = {});

// The text of deck.json: {"format":"lumivo","version":2,"deck":...}.
std::string write_deck_document(const Deck& deck);
// Reads deck.json in its two stages: the header (errors with line and
// column), then, after the version test, the deck (errors without position).
// The media map of the result is empty.
std::expected<Deck, NativeLoadError> read_deck_document(std::string_view text);

}  // namespace lumivo_model
