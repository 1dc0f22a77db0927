#pragma once
// Reading the system clipboard, which SDL does only for text that comes in
// one piece: on X11 the CLIPBOARD selection is asked for its targets and
// then for the first wanted one, on a connection of its own, with a time
// limit and a size cap. Large answers arrive in pieces (INCR) and are joined.
// Any thread may read.
//
// A clipboard held by one of this process's windows is not asked: asking it
// would wait for our own event loop.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/input.hpp"

namespace gui {

// Besides its text, a paste may want another form of the clipboard: the
// first of `types` (in this order of preference) that it offers, up to
// `max_bytes`; with `without_text`, only when the clipboard gave no text (a
// page's markup, wanted only where nothing plainer came).
struct PasteForm {
  std::vector<std::string> types;
  std::size_t max_bytes = 0;
  bool without_text = false;
  friend bool operator==(const PasteForm&, const PasteForm&) = default;
};

// What one reading for a paste found: the text (as read_clipboard_text
// gives it, empty without) and the wanted forms offered, in their order.
struct PasteContents {
  std::string text;
  std::vector<ClipboardData> forms;
};

// The first of `types` (in this order of preference) that the clipboard
// offers; none without an X display, when it offers none of them, when its
// owner leaves `limit` without an answer (to a request or between two
// pieces), or when the data is larger than `max_bytes`.
std::optional<ClipboardData> read_clipboard_data(std::span<const std::string_view> types, std::size_t max_bytes,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(3));

// The clipboard's text as UTF-8 (Latin-1 made UTF-8, invalid sequences
// U+FFFD), of any size up to `max_bytes`; none as above, and when it holds
// no text. A reading on another thread ends early, with none, once `stop`
// is set.
std::optional<std::string> read_clipboard_text(std::size_t max_bytes,
                                               std::chrono::milliseconds limit = std::chrono::seconds(3),
                                               const std::atomic<bool>* stop = nullptr);

// The text and the `forms` of the clipboard in one reading, each as the
// functions above read them; a form whose owner stops sending or that is
// larger than its `max_bytes` is left out. Meant for a thread of its own:
// it ends early once `stop` is set.
PasteContents read_clipboard_paste(std::size_t max_text, std::span<const PasteForm> forms,
                                   std::chrono::milliseconds limit = std::chrono::seconds(3),
                                   const std::atomic<bool>* stop = nullptr);

}  // namespace gui
