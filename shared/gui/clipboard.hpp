#pragma once
// Reading the system clipboard in a form other than text (a picture), which
// SDL cannot do: on X11 the CLIPBOARD selection is asked for its targets and
// then for the first wanted one, on a connection of its own, with a time
// limit and a size cap. Large answers arrive in pieces (INCR) and are joined.
//
// The clipboard held by this process is not asked: it holds only text, and
// asking it would wait for our own event loop.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gui {

struct ClipboardData {
  std::string type;   // the MIME type that was read
  std::string bytes;
};

// The first of `types` (in this order of preference) that the clipboard
// offers; none without an X display, when it offers none of them, when its
// owner does not answer within `limit`, or when the data is larger than
// `max_bytes`.
std::optional<ClipboardData> read_clipboard_data(std::span<const std::string_view> types, std::size_t max_bytes,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(3));

}  // namespace gui
