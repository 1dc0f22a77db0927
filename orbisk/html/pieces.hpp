#pragma once
// Long blocks cut into pieces on the worker: the reading pane lays out only
// the blocks in view, so a paragraph or a preformatted text of megabytes
// (a log pasted into a mail, a body without one blank line) would be laid
// out whole in every frame that shows a part of it. Its pieces, of about
// kPieceBytes each, follow one another with no space between them and are
// laid out one at a time.

#include <cstddef>

#include "orbisk/html/model.hpp"

namespace orbisk_html {

// A piece holds at least this many bytes of text where its block goes on,
// and at most twice as many.
inline constexpr std::size_t kPieceBytes = 4096;

// Cuts the model's top-level paragraphs and preformatted texts longer than
// twice kPieceBytes (platform::next_text_cut); the pieces keep the runs' formats
// and the block's quote depth and alignment, and each names what stood at
// its cut.
void cut_long_blocks(BodyModel& model);

}  // namespace orbisk_html
