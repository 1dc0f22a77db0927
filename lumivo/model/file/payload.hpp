#pragma once
// The clipboard payload that carries copied shapes between windows and
// program instances: one JSON object with "media" (the pictures and videos
// the shapes use, as [name, Base64 data] pairs) and "shapes" (the shapes in
// the order they were copied). Written through the tree, so "media" comes
// before "shapes" and every object shows its keys sorted. Copied slides
// travel the same way, under "slides" in place of "shapes", with the
// layouts they were made on under "layouts" (first, by the order of keys),
// so that a paste into another deck can find its own layout for each.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/file/lists.hpp"

namespace lumivo_model {

// Nesting the payload reader accepts: arrays and objects open at once. It
// bounds the recursion of the record readers; groups up to kMaxGroupDepth
// fit well inside it.
inline constexpr size_t kPayloadMaxDepth = 128;

struct ClipboardPayload {
  std::vector<Shape> shapes;
  std::vector<MediaPair> media;
  std::vector<Slide> slides;
  std::vector<Layout> layouts;  // those the slides name
};

// The payload's compact text: the bytes the platform's compact writer makes
// of the tree {"media": [[name, data], ...], "shapes":
// shapes_to_json_value(shapes)}. The media texts, many megabytes of Base64,
// are copied once into an output reserved at its final size instead of
// passing through a tree. Ill-formed UTF-8 becomes U+FFFD.
std::string write_clipboard_payload(std::span<const Shape> shapes, std::span<const MediaPair> media);
// The same with {"layouts": [...], "media": ..., "slides": [...]}.
std::string write_clipboard_slides_payload(std::span<const Slide> slides, std::span<const Layout> layouts,
                                           std::span<const MediaPair> media);

// The payload's lists. Text that is not JSON (ill-formed UTF-8 included),
// nested deeper than kPayloadMaxDepth, or not an object gives two empty lists; a member that is
// missing, not an array, or holds one element that does not read gives an
// empty list for that member alone. The caller bounds the text's size.
ClipboardPayload read_clipboard_payload(std::string_view text);

}  // namespace lumivo_model
