#pragma once
// Seeded random shapes of every kind, nested groups included, for round-trip
// tests against the JSON writers and readers and for the benchmark.

#include <cstdint>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_model::samples {

struct RandomShapeOptions {
  // Floats stay where the layouts of our writers and python's repr agree:
  // zero, or magnitudes between 1e-3 and 1e6.
  int max_group_depth = 3;
  bool series_gaps = true;  // NaN values in chart series
};

// `count` shapes from `seed`; the same seed gives the same shapes.
std::vector<Shape> random_shapes(uint64_t seed, size_t count, const RandomShapeOptions& options = {});

}  // namespace lumivo_model::samples
