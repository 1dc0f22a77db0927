#include "lumivo/model/file/payload.hpp"

#include <utility>

#include "shared/platform/json.hpp"

namespace lumivo_model {
namespace {

template <class T>
std::vector<T> member_list(JsonValue& root, const char* key) {
  auto it = root.find(key);
  if (it == root.end()) return {};
  auto list = json_array_to_vec<T>(std::move(*it));
  if (!list) return {};
  return std::move(*list);
}

}  // namespace

std::string write_clipboard_payload(std::span<const Shape> shapes, std::vector<MediaPair> media) {
  JsonValue root = JsonValue::object();
  root.emplace("media", string_pairs_to_json_array(std::move(media)));
  root.emplace("shapes", shapes_to_json_value(shapes));
  // Cannot fail: the tree is well formed and ill-formed UTF-8 is replaced.
  auto text = platform::json::write(root);
  return text ? std::move(*text) : std::string("{\"media\":[],\"shapes\":[]}");
}

ClipboardPayload read_clipboard_payload(std::string_view text) {
  platform::json::ReadOptions options;
  options.max_depth = kPayloadMaxDepth;
  options.duplicates = platform::json::DuplicateKeys::KeepLast;
  options.invalid_utf8 = platform::json::InvalidUtf8::Replace;
  auto root = platform::json::read(text, options);
  if (!root || !root->is_object()) return {};
  ClipboardPayload out;
  out.shapes = member_list<Shape>(*root, "shapes");
  out.media = member_list<MediaPair>(*root, "media");
  return out;
}

}  // namespace lumivo_model
