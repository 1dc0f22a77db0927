/*
 * Works out how conditional formats change the look of the visible cells. Each rule is cut to the
 * used area and skipped if none of it is visible; otherwise its statistics are taken over the
 * whole cut area and its effects are laid on the visible cells. The rules share one map of
 * overrides and run in stored order, so a later rule can paint over an earlier one. Entries
 * without an effect are dropped at the end. One overload computes the statistics on each call, the
 * other keeps them in a cache tied to a revision, the language and the sheet.
 */
#include "tabrix/kern/tools/conditional.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] statistics of one rule
// ---------------------------------------------------------------------------

namespace {

struct RuleStats {
  Area effective;
  // The infinities are the wrong way round on purpose: without any number, max > min is false and
  // the color scale paints nothing.
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  double median = 0;
  std::optional<double> threshold;                       // top/bottom
  std::unordered_map<std::string, std::uint32_t> counts;  // duplicates, by lower-case display text
};

bool needs_numbers(const CondKind& kind) {
  return std::holds_alternative<cond::Top10>(kind) || std::holds_alternative<cond::ColorScale>(kind) ||
         std::holds_alternative<cond::DataBar>(kind);
}

// Visits every cell of the area that has a value of its own: stored cells
// and the cells of spilled arrays.
template <class F>
void for_each_valued_cell(const Workbook& workbook, const RecalcResult& results, std::size_t sheet, const Area& area,
                          F&& f) {
  for_each_cell_in(workbook.sheets[sheet], area, [&](const Pos& pos, const SheetCell&) { f(pos); });
  // The walk relies on keys ordered by sheet and then row. It starts at the area's first row and
  // passes through whole rows, so columns outside the area have to be skipped one by one.
  const auto& cover = results.spill_cover;
  for (auto it = cover.lower_bound(CellKey{sheet, area.r0, 0});
       it != cover.end() && it->first.sheet == sheet && it->first.row <= area.r1; ++it) {
    if (it->first.col >= area.c0 && it->first.col <= area.c1) f(Pos{it->first.row, it->first.col});
  }
}

// Fills just the fields the rule's kind reads and leaves the others at their defaults. Blank cells
// are not visited, so they count neither as zeros nor as duplicates.
RuleStats compute_stats(const Workbook& workbook, const RecalcResult& results, std::size_t sheet, const CondFormat& rule,
                        const Area& effective) {
  RuleStats stats;
  stats.effective = effective;
  if (needs_numbers(rule.kind)) {
    std::vector<double> numbers;
    for_each_valued_cell(workbook, results, sheet, effective, [&](const Pos& pos) {
      const Value v = cell_value(results, workbook, sheet, pos.row, pos.col);
      if (v.is_number()) numbers.push_back(v.as_number());
    });
    std::sort(numbers.begin(), numbers.end());
    if (!numbers.empty()) {
      stats.min = numbers.front();
      stats.max = numbers.back();
      // An even count takes the upper of the two middle numbers, not their mean: 1, 2, 3, 4 gives
      // 3.
      stats.median = numbers[numbers.size() / 2];
    }
    if (const auto* top = std::get_if<cond::Top10>(&rule.kind); top && !numbers.empty()) {
      const std::size_t n = numbers.size();
      // A rank of 0 counts as 1, and a rank above the count takes in all the numbers. For 10, 20,
      // 30, 40 and rank 2, the top threshold is 30 and the bottom one 20.
      const std::size_t k = std::clamp<std::size_t>(std::max<std::uint32_t>(top->rank, 1), 1, n);
      stats.threshold = top->bottom ? numbers[k - 1] : numbers[n - k];
    }
  }
  if (std::holds_alternative<cond::DuplicateValues>(rule.kind)) {
    const ComputedValues computed = [&results](const CellKey& key) { return results.value_at(key); };
    for_each_valued_cell(workbook, results, sheet, effective, [&](const Pos& pos) {
      const std::string text = cell_display_text(workbook, sheet, pos.row, pos.col, computed);
      // Yes and YES count as the same text, and so do a number and a text that display alike.
      if (!text.empty()) ++stats.counts[lower_full(text)];
    });
  }
  return stats;
}

// The rule's area lowered to the sheet's last used row and column.
std::optional<Area> effective_area(const Area& area, const std::optional<Area>& used) {
  if (!used) return std::nullopt;
  Area out = area;
  out.r1 = std::min(out.r1, used->r1);
  out.c1 = std::min(out.c1, used->c1);
  // A rule on rows 5 to 500 with used rows down to 20 keeps rows 5 to 20; one starting at row 30
  // has nothing left.
  if (out.r1 < out.r0 || out.c1 < out.c0) return std::nullopt;
  return out;
}

std::optional<Area> intersect(const Area& a, const Area& b) {
  const Area out{std::max(a.r0, b.r0), std::max(a.c0, b.c0), std::min(a.r1, b.r1), std::min(a.c1, b.c1)};
  if (out.r0 > out.r1 || out.c0 > out.c1) return std::nullopt;
  return out;
}

bool cell_is(const cond::CellIs& rule, double v) {
  const std::string& op = rule.op;
  if (op == "<") return v < rule.first;
  if (op == ">") return v > rule.first;
  if (op == "=") return v == rule.first;
  if (op == "<=") return v <= rule.first;
  if (op == ">=") return v >= rule.first;
  if (op == "<>") return v != rule.first;
  // Any other operator is taken as "between", with both ends included and the bounds in either
  // order: 10 and 5 accept 5 to 10.
  return std::min(rule.first, rule.second) <= v && v <= std::max(rule.first, rule.second);
}

// Colors are replaced only where the format sets them, and bold is never taken back: a bold red
// fill followed by a plain blue one ends as bold on blue.
void apply_format(CellOverride& entry, const DiffFormat& format) {
  if (format.fill_color) entry.fill = format.fill_color;
  if (format.text_color) entry.text_color = format.text_color;
  entry.bold = entry.bold || format.bold;
}

// Tests the rule on every evaluated cell and lays its effects over the entries.
void evaluate_rule(const Workbook& workbook, const RecalcResult& results, std::size_t sheet, const CondFormat& rule,
                   const RuleStats& stats, const Area& cells, CellOverrides& out) {
  const ComputedValues computed = [&results](const CellKey& key) { return results.value_at(key); };
  std::string needle;
  if (const auto* text = std::get_if<cond::ContainsText>(&rule.kind)) needle = lower_full(text->text);
  // The 64-bit counters let the loops end even if the last row or column is the largest 32-bit
  // number.
  for (std::uint64_t r = cells.r0; r <= cells.r1; ++r) {
    for (std::uint64_t c = cells.c0; c <= cells.c1; ++c) {
      const auto row = std::uint32_t(r), col = std::uint32_t(c);
      // This creates an entry even when the rule does not match, which is why the callers finish
      // with drop_empty.
      CellOverride& entry = out[Pos{row, col}];
      const Value v = cell_value(results, workbook, sheet, row, col);
      const bool number = v.is_number();
      // Means something only when the value is a number, so the numeric kinds test that first.
      const double x = v.as_number();
      std::visit(
          [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, cond::CellIs>) {
              if (number && cell_is(kind, x)) apply_format(entry, rule.style);
            } else if constexpr (std::is_same_v<K, cond::ContainsText>) {
              const std::string shown = lower_full(cell_display_text(workbook, sheet, row, col, computed));
              if (shown.find(needle) != std::string::npos) apply_format(entry, rule.style);
            } else if constexpr (std::is_same_v<K, cond::DuplicateValues>) {
              const std::string shown = cell_display_text(workbook, sheet, row, col, computed);
              // Leaves only the visitor; the loop goes on with the next cell.
              if (shown.empty()) return;
              const auto it = stats.counts.find(lower_full(shown));
              if (it != stats.counts.end() && it->second >= 2) apply_format(entry, rule.style);
            } else if constexpr (std::is_same_v<K, cond::Top10>) {
              if (!number || !stats.threshold) return;
              // The threshold itself matches, so ties can format more cells than the rank says.
              if (kind.bottom ? x <= *stats.threshold : x >= *stats.threshold) apply_format(entry, rule.style);
            } else if constexpr (std::is_same_v<K, cond::ColorScale>) {
              if (!number || !(stats.max > stats.min)) return;
              constexpr double kTiny = 0x1p-52;
              if (kind.mid) {
                // The median splits the scale in two. For 0, 10, 20, 60, 100 the median is 20, so
                // 10 lies halfway from low to mid and 60 halfway from mid to high.
                if (x <= stats.median) {
                  // The lower limit avoids 0 / 0 when the median equals the minimum: in 1, 1, 9
                  // the ones get fraction 0 and the low color.
                  entry.fill = interpolate_color(kind.low, *kind.mid, (x - stats.min) / std::max(stats.median - stats.min, kTiny));
                } else {
                  entry.fill = interpolate_color(*kind.mid, kind.high, (x - stats.median) / std::max(stats.max - stats.median, kTiny));
                }
              } else {
                entry.fill = interpolate_color(kind.low, kind.high, (x - stats.min) / (stats.max - stats.min));
              }
            } else if constexpr (std::is_same_v<K, cond::DataBar>) {
              if (!number) return;
              // Bars grow from zero, or from the minimum if that is negative: with a maximum of 20
              // and no negatives, 5 fills a quarter; from -10 to 30, 10 fills half.
              const double base = std::min(stats.min, 0.0);
              double fraction = stats.max > base ? (x - base) / (stats.max - base) : 0.0;
              // Written as a negation so that NaN becomes 0 too. A bar of length 0 is still
              // stored, so drop_empty keeps its entry.
              if (!(fraction >= 0)) fraction = 0;
              entry.bar = BarOverride{float(std::min(fraction, 1.0)), kind.color};
            }
          },
          rule.kind);
    }
  }
}

void drop_empty(CellOverrides& out) {
  std::erase_if(out, [](const auto& entry) {
    const CellOverride& o = entry.second;
    return !o.bar && !o.fill && !o.text_color && !o.bold;
  });
}

}  // namespace

Rgb interpolate_color(Rgb a, Rgb b, double t) {
  // The negated test also turns NaN into 0. Halfway between channel values 0 and 255 is 127.5,
  // which rounds to 128.
  if (!(t >= 0)) t = 0;
  if (t > 1) t = 1;
  const float tf = float(t);
  auto channel = [tf](std::uint8_t from, std::uint8_t to) {
    const float v = float(from) + (float(to) - float(from)) * tf;
    return std::uint8_t(std::clamp<std::int64_t>(saturating_integer(std::round(double(v))), 0, 255));
  };
  return Rgb{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// ---------------------------------------------------------------------------
// [SECTION] overrides
// ---------------------------------------------------------------------------

struct ConditionalStatsCache::State {
  StatsRevision revision;
  std::uint8_t language = kUnsetLanguage;
  std::size_t sheet = 0;
  // Read when the state is reset and reused until the next reset, so the revision must change
  // whenever the used area does.
  std::optional<Area> used;
  struct Slot {
    // The rule the statistics were computed for. Comparing it with the current rule at the same
    // index reveals edits as well as rules that moved when another was added or removed.
    CondFormat rule;
    std::optional<RuleStats> stats;
  };
  std::vector<Slot> slots;  // by rule index
};

ConditionalStatsCache::ConditionalStatsCache() : state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State type.
ConditionalStatsCache::~ConditionalStatsCache() = default;

CellOverrides conditional_format_overrides(const Workbook& workbook, const RecalcResult& results, std::size_t sheet,
                                           const Area& visible) {
  CellOverrides out;
  const Sheet& s = workbook.sheets[sheet];
  if (s.conditional_formats.empty()) return out;
  const std::optional<Area> used = s.used_area();
  for (const CondFormat& rule : s.conditional_formats) {
    const auto effective = effective_area(rule.area, used);
    if (!effective) continue;
    const auto cells = intersect(*effective, visible);
    if (!cells) continue;
    // Taken over the whole effective area, not the visible part, so a cell keeps its color while
    // the view scrolls.
    const RuleStats stats = compute_stats(workbook, results, sheet, rule, *effective);
    evaluate_rule(workbook, results, sheet, rule, stats, *cells, out);
  }
  drop_empty(out);
  return out;
}

CellOverrides conditional_format_overrides(const Workbook& workbook, const RecalcResult& results, std::size_t sheet,
                                           const Area& visible, ConditionalStatsCache& cache, StatsRevision revision) {
  CellOverrides out;
  const Sheet& s = workbook.sheets[sheet];
  if (s.conditional_formats.empty()) return out;
  ConditionalStatsCache::State& state = *cache.state_;
  // Display texts follow the kernel language, so duplicates do too.
  const std::uint8_t language = std::uint8_t(ui_language());
  // Empty slots mark a state that has not been filled yet, whose used area cannot be relied on
  // even if the other fields happen to match.
  if (state.revision != revision || state.language != language || state.sheet != sheet || state.slots.empty()) {
    state = ConditionalStatsCache::State{};
    state.revision = revision;
    state.language = language;
    state.sheet = sheet;
    state.used = s.used_area();
  }
  // Slots of remaining indexes keep their statistics; added ones start without any.
  state.slots.resize(s.conditional_formats.size());
  for (std::size_t i = 0; i < s.conditional_formats.size(); ++i) {
    const CondFormat& rule = s.conditional_formats[i];
    const auto effective = effective_area(rule.area, state.used);
    if (!effective) continue;
    const auto cells = intersect(*effective, visible);
    if (!cells) continue;
    auto& slot = state.slots[i];
    // Reached only for rules in view, so the statistics of a rule are first computed when it
    // becomes visible and then serve later calls until the rule, its effective area or the state
    // changes.
    if (!slot.stats || !(slot.rule == rule) || !(slot.stats->effective == *effective)) {
      slot.rule = rule;
      slot.stats = compute_stats(workbook, results, sheet, rule, *effective);
    }
    evaluate_rule(workbook, results, sheet, rule, *slot.stats, *cells, out);
  }
  drop_empty(out);
  return out;
}

}  // namespace tabrix_kern
