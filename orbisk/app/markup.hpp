#pragma once
// The light markup of mail bodies: "**bold**", "_italic_", "__underline__",
// "~~strike~~", lines starting with "> " (quote), "- " (list), "# " or "## "
// (heading) and "[text](address)" links. The text is stored and sent with
// the markers in it; the compose window's body editor shows them in a light
// colour and styles what they enclose, and its toolbar puts them around the
// selection.
//
// Positions are counted in characters (Unicode scalar values), not bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbisk_app {

// Puts `prefix` and `suffix` around the characters between `a` and `b` (in
// either order, clamped to the text), or with `line_mode` `prefix` in front
// of every line from the start of the first selected line to the selection's
// end. Changes `text` and returns the new selection: the same characters
// between the markers, or in line mode an empty selection after the changed
// lines. Nothing is ever removed: the same markup twice is there twice.
std::pair<std::size_t, std::size_t> insert_markup(std::string& text, std::size_t a, std::size_t b,
                                                  std::string_view prefix, std::string_view suffix, bool line_mode);

enum class MarkupKind : std::uint8_t {
  Text,     // body text, styled by the switches of the run
  Marker,   // "**", "__", "~~" or "_" themselves
  Quote,    // a whole line starting with ">"
  Heading,  // a whole line starting with "# " or "## "
};

// A piece of the text with one look. Concatenated, the runs give the whole
// text back, markers included.
struct MarkupRun {
  std::size_t byte_start = 0, byte_end = 0;
  std::size_t char_start = 0, char_end = 0;
  MarkupKind kind = MarkupKind::Text;
  bool bold = false, italic = false, underline = false, strike = false;
  bool operator==(const MarkupRun&) const = default;
};

// The runs of one line (its closing line feed, when it has one, belongs to
// it); positions count from the line's start. No style reaches the next line.
std::vector<MarkupRun> markup_line_runs(std::string_view line);

}  // namespace orbisk_app
