#include "lumivo/model/file/payload.hpp"

#include <utility>

#include "lumivo/model/file/json_core.hpp"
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

// {["layouts": layouts_text,] "media": [...], "<key>": list_text}: the media
// texts, many megabytes of Base64, are copied once instead of passing
// through a tree.
std::string write_payload(std::string_view key, const std::string& list_text, std::span<const MediaPair> media,
                          std::string_view layouts_text = {}) {
  size_t size = list_text.size() + key.size() + layouts_text.size() + 36;
  for (const MediaPair& m : media) size += m.first.size() + m.second.size() + 8;
  std::string out;
  out.reserve(size);
  out += '{';
  if (!layouts_text.empty()) {
    out += "\"layouts\":";
    out += layouts_text;
    out += ',';
  }
  out += "\"media\":[";
  for (size_t i = 0; i < media.size(); ++i) {
    out += i == 0 ? "[" : ",[";
    append_json_string(out, media[i].first);
    out += ',';
    append_json_string(out, media[i].second);
    out += ']';
  }
  out += "],\"";
  out += key;
  out += "\":";
  out += list_text;
  out += '}';
  return out;
}

}  // namespace

std::string write_clipboard_payload(std::span<const Shape> shapes, std::span<const MediaPair> media) {
  // Cannot fail: the tree is well formed and ill-formed UTF-8 is replaced.
  return write_payload("shapes", platform::json::write(shapes_to_json_value(shapes)).value_or("[]"), media);
}

std::string write_clipboard_slides_payload(std::span<const Slide> slides, std::span<const Layout> layouts,
                                           std::span<const MediaPair> media) {
  return write_payload("slides", platform::json::write(list_to_json_array(slides)).value_or("[]"), media,
                       platform::json::write(list_to_json_array(layouts)).value_or("[]"));
}

ClipboardPayload read_clipboard_payload(std::string_view text) {
  // The model's own strict reader: the same tree as the platform's (last of
  // repeated keys, integers unsigned or signed), five times faster on
  // megabytes of Base64 strings.
  JsonTextReader reader(text, kPayloadMaxDepth);
  auto root = reader.parse_value();
  if (!root || !reader.end() || !root->is_object()) return {};
  ClipboardPayload out;
  out.shapes = member_list<Shape>(*root, "shapes");
  out.media = member_list<MediaPair>(*root, "media");
  out.slides = member_list<Slide>(*root, "slides");
  out.layouts = member_list<Layout>(*root, "layouts");
  return out;
}

}  // namespace lumivo_model
