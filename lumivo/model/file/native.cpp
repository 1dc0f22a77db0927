/*
 * Turns a deck into the bytes of a ZIP package and back. Saving writes the deck as one JSON entry
 * and then each referenced media item as an entry of its own. Loading opens the same bytes twice,
 * once with the limits for the JSON text and once with those for the media, and parses the header
 * before the deck so that the version can be judged first. The media map is filled last, from the
 * names the parsed deck refers to. Both directions use the same name test, so an item that can be
 * saved can also be looked up again.
 */
#include "lumivo/model/file/native.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "lumivo/model/file/json_core.hpp"
#include "lumivo/model/file/records.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/zip.hpp"

namespace lumivo_model {
namespace {

auto logger() {
  static auto l = platform::log::get("lumivo_model::native");
  return l;
}

constexpr std::string_view kDeckEntry = "deck.json";
constexpr std::string_view kPreviousEntry = "presentation.json";
constexpr std::string_view kMediaPrefix = "media/";

// A media name that is also safe as the tail of an entry name.
bool safe_media_name(std::string_view name) {
  // The prefixed form is tested too, because that is the name the ZIP entry really gets.
  return platform::zip::is_safe_name(name) && platform::zip::is_safe_name(std::string(kMediaPrefix) + std::string(name));
}

NativeLoadError error_of(NativeLoadError::Kind kind) { return NativeLoadError{kind, 0, {}}; }

NativeLoadError damaged(std::string detail) {
  return NativeLoadError{NativeLoadError::Kind::Damaged, 0, std::move(detail)};
}

// Raises top and never lowers it, so one variable can be carried through several shape lists and,
// by recursion, through the children of groups.
void max_shape_id(const std::vector<Shape>& shapes, uint64_t& top) {
  for (const Shape& s : shapes) {
    top = std::max(top, s.id);
    if (const auto* kids = s.children()) max_shape_id(*kids, top);
  }
}

// Layouts, slides and the shapes on both are searched together because load_native measures the
// single next_id counter against all of them.
uint64_t largest_id(const Deck& deck) {
  uint64_t top = 0;
  for (const Layout& l : deck.layouts) {
    top = std::max(top, l.id);
    max_shape_id(l.shapes, top);
  }
  for (const Slide& s : deck.slides) {
    top = std::max(top, s.id);
    max_shape_id(s.shapes, top);
  }
  return top;
}

bool exceeds_group_depth(const std::vector<Shape>& shapes) {
  return std::any_of(shapes.begin(), shapes.end(),
                     [](const Shape& s) { return group_depth(s) > kMaxGroupDepth; });
}

}  // namespace

std::string write_deck_document(const Deck& deck) {
  std::string out = "{\"format\":\"lumivo\",\"version\":";
  append_u64(out, kNativeFormatVersion);
  out += ",\"deck\":";
  bool too_deep = false;
  // Once one list is too deep, the short circuit spares the remaining lists the walk.
  for (const Layout& l : deck.layouts) too_deep = too_deep || exceeds_group_depth(l.shapes);
  for (const Slide& s : deck.slides) too_deep = too_deep || exceeds_group_depth(s.shapes);
  if (too_deep) {
    // The reader would refuse the file; the members of the deepest groups
    // are kept, one level up.
    logger()->warn("lumivo: groups nested deeper than {} levels are saved flattened", kMaxGroupDepth);
    // The caller's deck is const and keeps its nesting; the full copy is paid for only when some
    // group is too deep.
    Deck capped = deck;
    for (Layout& l : capped.layouts) cap_group_depth(l.shapes);
    for (Slide& s : capped.slides) cap_group_depth(s.shapes);
    write_json(out, capped);
  } else {
    write_json(out, deck);
  }
  out += '}';
  return out;
}

std::expected<Deck, NativeLoadError> read_deck_document(std::string_view text) {
  // Stage one: the header, with the deck kept as a tree.
  JsonTextReader r(text);
  auto form = r.begin_record("struct Doc");
  if (!form) return std::unexpected(damaged(r.fix_position(form.error()).text()));
  std::optional<std::string> format;
  std::optional<uint64_t> version;
  std::optional<JsonValue> deck_value;
  std::optional<JsonTextError> failure;
  // The numbers 0, 1 and 2 are both the codes of the known keys and the positions in the array
  // form, so the two forms share this function. Any other number skips one value.
  auto read_field = [&](int which) -> std::optional<JsonTextError> {
    switch (which) {
      case 0: {
        auto v = r.parse_string_value();
        if (!v) return v.error();
        format = std::move(*v);
        return std::nullopt;
      }
      case 1: {
        auto v = r.parse_unsigned_value(UINT32_MAX, "u32");
        if (!v) return v.error();
        version = *v;
        return std::nullopt;
      }
      case 2: {
        auto v = r.parse_value();
        if (!v) return v.error();
        deck_value = std::move(*v);
        return std::nullopt;
      }
      default: {
        auto v = r.ignore_value();
        if (!v) return v.error();
        return std::nullopt;
      }
    }
  };
  if (*form) {
    bool first = true;
    for (;;) {
      auto key = r.next_key(first);
      if (!key) {
        failure = key.error();
        break;
      }
      if (!*key) break;
      const std::string& k = **key;
      const int which = k == "format" ? 0 : k == "version" ? 1 : k == "deck" ? 2 : -1;
      // A filled optional means the key was met before, so a second "version" is refused before
      // its value is read. Unknown keys get -1 and may repeat.
      if ((which == 0 && format) || (which == 1 && version) || (which == 2 && deck_value)) {
        failure = JsonTextError{msg_duplicate_field(k)};
        break;
      }
      if (auto c = r.colon(); !c) {
        failure = c.error();
        break;
      }
      if ((failure = read_field(which))) break;
    }
    // Only the first missing key is named, in the order format, version, deck: an empty object
    // reports "format".
    if (!failure) {
      if (!format) {
        failure = JsonTextError{msg_missing_field("format")};
      } else if (!version) {
        failure = JsonTextError{msg_missing_field("version")};
      } else if (!deck_value) {
        failure = JsonTextError{msg_missing_field("deck")};
      }
    }
  } else {
    bool first = true;
    // The array form is ["lumivo",2,{...}]. With ["lumivo"] alone, the second step finds no
    // element and fails with length 1.
    for (int i = 0; i < 3 && !failure; ++i) {
      auto more = r.next_element(first);
      if (!more) {
        failure = more.error();
      } else if (!*more) {
        failure = JsonTextError{msg_invalid_length(static_cast<size_t>(i), "struct Doc with 3 elements")};
      } else {
        failure = read_field(i);
      }
    }
  }
  // The early error is handed over rather than returned, so that end_record can close the record
  // and supply a missing position. Past this point all three optionals are set, which the
  // dereferences below rely on.
  if (auto closed = r.end_record(*form, std::move(failure)); !closed)
    return std::unexpected(damaged(closed.error().text()));
  if (auto end = r.end(); !end) return std::unexpected(damaged(end.error().text()));

  // Tested before the deck is converted, so a version 3 file whose deck no longer fits these
  // records is reported as newer and not as damaged. The cast loses nothing, since the reader
  // capped the number at UINT32_MAX.
  if (*version > kNativeFormatVersion)
    return std::unexpected(NativeLoadError{NativeLoadError::Kind::NewerVersion, static_cast<uint32_t>(*version), {}});

  // Stage two: the deck from the tree.
  auto deck = from_json_value<Deck>(*deck_value);
  if (!deck) return std::unexpected(damaged(std::move(deck.error())));
  return std::move(*deck);
}

platform::Result<std::vector<uint8_t>> save_native(const Deck& deck) {
  platform::zip::Writer zip;
  const std::string json = write_deck_document(deck);
  // Added first and stored, so the type text stands uncompressed at the front of the package.
  if (auto r = zip.add("mimetype", kNativeMimeType, platform::zip::Method::Stored); !r)
    return std::unexpected(r.error());
  if (auto r = zip.add(kDeckEntry, json, platform::zip::Method::Deflate, 6); !r) return std::unexpected(r.error());
  std::set<std::string> written;
  for (const std::string& name : deck.referenced_media()) {
    auto it = deck.media.find(name);
    // A referenced name without data is passed over; the deck is still saved.
    if (it == deck.media.end() || !it->second) continue;
    // deck.json holds the name as written there, repaired when it was not
    // UTF-8; the entry must carry the same name to be found again.
    const std::string entry = repair_utf8(name);
    if (!safe_media_name(entry)) {
      logger()->warn("lumivo: a media item with a name unfit for the package is not saved");
      continue;
    }
    // Two names that differ only in ill-formed bytes can be repaired to the same entry name. The
    // first in referenced order is written, which avoids a duplicate entry.
    if (!written.insert(entry).second) continue;
    if (auto r = zip.add(std::string(kMediaPrefix) + entry, std::span<const uint8_t>(*it->second),
                         platform::zip::Method::Stored);
        !r)
      return std::unexpected(r.error());
  }
  return zip.finish();
}

std::expected<Deck, NativeLoadError> load_native(std::span<const uint8_t> bytes, const NativeLimits& limits) {
  // deck.json has a cap of its own; the second reader counts the media.
  platform::zip::Limits json_limits;
  json_limits.max_entry_bytes = limits.deck_json_bytes;
  json_limits.max_total_bytes = limits.package_bytes;
  auto json_zip = platform::zip::Reader::open_memory(bytes, json_limits);
  if (!json_zip) return std::unexpected(error_of(NativeLoadError::Kind::NotNative));

  std::optional<platform::zip::Bytes> json;
  // Errors other than TooLarge leave json empty and fall through to the test for the previous
  // entry name.
  if (auto read = json_zip->read(kDeckEntry)) {
    json = std::move(*read);
  } else if (read.error().kind == platform::ErrorKind::TooLarge) {
    logger()->warn("lumivo: deck.json inflates past the reader's caps");
    return std::unexpected(error_of(NativeLoadError::Kind::TooLarge));
  }
  if (!json) {
    if (json_zip->read(kPreviousEntry)) return std::unexpected(error_of(NativeLoadError::Kind::PreviousVersion));
    return std::unexpected(error_of(NativeLoadError::Kind::NotNative));
  }

  platform::zip::Limits media_limits;
  media_limits.max_entry_bytes = limits.media_entry_bytes;
  // The media share what the JSON left of the package cap: 4 GiB less a 512 MiB text leaves 3.5
  // GiB. The comparison keeps the unsigned subtraction from wrapping.
  media_limits.max_total_bytes = limits.package_bytes > json->size() ? limits.package_bytes - json->size() : 0;
  auto zip = platform::zip::Reader::open_memory(bytes, media_limits);
  if (!zip) return std::unexpected(error_of(NativeLoadError::Kind::NotNative));

  auto deck =
      read_deck_document(std::string_view(reinterpret_cast<const char*>(json->data()), json->size()));
  // Frees the JSON text before the media are inflated, which lowers the peak memory use.
  json.reset();
  if (!deck) return std::unexpected(deck.error());

  for (const std::string& name : deck->referenced_media()) {
    if (!safe_media_name(name)) continue;
    auto data = zip->read(std::string(kMediaPrefix) + name);
    // An entry that is absent or unreadable leaves its name out of the map and the deck still
    // opens; only exceeding a cap ends the load.
    if (data) {
      deck->media[name] = std::make_shared<const std::vector<uint8_t>>(std::move(*data));
    } else if (data.error().kind == platform::ErrorKind::TooLarge) {
      logger()->warn("lumivo: a media entry inflates past the reader's caps");
      return std::unexpected(error_of(NativeLoadError::Kind::TooLarge));
    }
  }

  // Ids are handed out above next_id: one below an id in use would repeat it.
  const uint64_t top = largest_id(*deck);
  // With 9 as the largest id, a next_id of 5 becomes 9 and one of 12 stays.
  if (deck->next_id < top) deck->next_id = top;
  return std::move(*deck);
}

}  // namespace lumivo_model
