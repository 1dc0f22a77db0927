#pragma once
// A deck that holds every record kind and every enum variant with data, for
// round-trip tests, the fuzz seeds and the benchmark.

#include "lumivo/model/deck.hpp"

namespace lumivo_model::samples {

Deck every_record_deck();

// A shape nested inside `depth` groups (depth 0: the shape alone) whose
// content is the deepest a shape can hold: a table cell with a coloured run.
Shape deepest_content_shape(Deck& deck, size_t depth);

}  // namespace lumivo_model::samples
