#pragma once
// Conditional formatting for painting. The rules of a sheet (model.hpp,
// `CondFormat`, in priority order) never change stored styles: whoever paints
// asks for the overrides of the rectangle it is about to paint and lays them
// over each cell's own style. Later rules win where two set the same thing;
// bold only ever adds.
//
// Each rule's area is clipped to the sheet's used area; the statistics of the
// colour scales, data bars and top/bottom rules are taken over that whole
// clipped area, so they do not change while the user scrolls. The grid asks
// every frame: a ConditionalStatsCache keeps the statistics while the
// caller's revision stays the same.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

struct BarOverride {
  float fraction = 0;  // 0 to 1 of the cell's width
  Rgb color;
  friend bool operator==(const BarOverride&, const BarOverride&) = default;
};

// What the rules change in one cell.
struct CellOverride {
  std::optional<BarOverride> bar;
  std::optional<Rgb> fill;
  std::optional<Rgb> text_color;
  bool bold = false;
  friend bool operator==(const CellOverride&, const CellOverride&) = default;
};

struct PosHash {
  std::size_t operator()(const Pos& p) const noexcept {
    std::uint64_t h = (std::uint64_t(p.row) << 14) ^ p.col;
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ULL;
    return std::size_t(h ^ (h >> 29));
  }
};

// Only cells with at least one effect.
using CellOverrides = std::unordered_map<Pos, CellOverride, PosHash>;

// Identifies what the statistics were computed from: a document and a count
// that changes with every change of its workbook or results (the program's
// recalculation count).
struct StatsRevision {
  std::uint64_t document = 0;
  std::uint64_t revision = 0;
  friend bool operator==(const StatsRevision&, const StatsRevision&) = default;
};

class ConditionalStatsCache {
 public:
  ConditionalStatsCache();
  ~ConditionalStatsCache();
  ConditionalStatsCache(const ConditionalStatsCache&) = delete;
  ConditionalStatsCache& operator=(const ConditionalStatsCache&) = delete;
  struct State;

 private:
  friend CellOverrides conditional_format_overrides(const Workbook&, const RecalcResult&, std::size_t,
                                                    const Area&, ConditionalStatsCache&, StatsRevision);
  std::unique_ptr<State> state_;
};

// The overrides of the cells of `visible` (the sheet must exist).
CellOverrides conditional_format_overrides(const Workbook& workbook, const RecalcResult& results,
                                           std::size_t sheet, const Area& visible);
// The same, reusing the statistics kept in `cache` while `revision` stays.
CellOverrides conditional_format_overrides(const Workbook& workbook, const RecalcResult& results,
                                           std::size_t sheet, const Area& visible, ConditionalStatsCache& cache,
                                           StatsRevision revision);

// The colour at t (bounded to 0..1) between a and b, per channel in single
// precision, rounded half away from zero.
Rgb interpolate_color(Rgb a, Rgb b, double t);

}  // namespace tabrix_kern
