#pragma once
// A text form of a deck for round trips: what the PowerPoint package keeps,
// on the package's own grids (EMU, 1/60000 degree, 1/100000, milliseconds),
// with ids replaced by positions. A deck and the import of its export give
// the same text when nothing was lost; a difference reads as a line diff.

#include <string>

#include "lumivo/model/deck.hpp"

namespace pptx_write_test {

// `original` is true for the deck that went into the export: it is first
// brought into the form the package can hold (opacity folded into colours,
// footer placeholders without text dropped, effects the file cannot tell
// apart merged ...). The imported deck is dumped as it is.
std::string dump_for_round_trip(const lumivo_model::Deck& deck, bool original);

}  // namespace pptx_write_test
