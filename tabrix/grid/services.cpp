#include "tabrix/grid/services.hpp"

#include <algorithm>
#include <cmath>

#include "shared/platform/unicode.hpp"

#include "tabrix/grid/geometry.hpp"

namespace tabrix_grid {

namespace {

bool cell_is(const tabrix_kern::cond::CellIs& rule, double x) {
  const std::string& op = rule.op;
  if (op == "=") return x == rule.first;
  if (op == "<>") return x != rule.first;
  if (op == "<") return x < rule.first;
  if (op == ">") return x > rule.first;
  if (op == "<=") return x <= rule.first;
  if (op == ">=") return x >= rule.first;
  if (op == "between") return x >= std::min(rule.first, rule.second) && x <= std::max(rule.first, rule.second);
  return false;
}

tabrix_kern::Area intersect(const tabrix_kern::Area& a, const tabrix_kern::Area& b, bool& any) {
  tabrix_kern::Area r{std::max(a.r0, b.r0), std::max(a.c0, b.c0), std::min(a.r1, b.r1), std::min(a.c1, b.c1)};
  any = r.r0 <= r.r1 && r.c0 <= r.c1;
  return r;
}

CondOverrides overrides(const SheetCells& cells, const tabrix_kern::Area& area) {
  CondOverrides out;
  const auto& sheet = cells.sheet_ref();
  for (const auto& rule : sheet.conditional_formats) {
    bool any = false;
    tabrix_kern::Area part = intersect(rule.area, area, any);
    if (!any) continue;
    if (const auto* bar = std::get_if<tabrix_kern::cond::DataBar>(&rule.kind)) {
      // The bar's length is the value's place between the rule area's smallest and largest number.
      double lo = INFINITY, hi = -INFINITY;
      for (auto it = sheet.cells.lower_bound({rule.area.r0, 0}); it != sheet.cells.end() && it->first.row <= rule.area.r1; ++it) {
        if (it->first.col < rule.area.c0 || it->first.col > rule.area.c1) continue;
        auto v = cells.value(it->first.row, it->first.col);
        if (v.is_number() && std::isfinite(v.as_number())) lo = std::min(lo, v.as_number()), hi = std::max(hi, v.as_number());
      }
      if (lo > hi) continue;
      for (auto it = sheet.cells.lower_bound({part.r0, 0}); it != sheet.cells.end() && it->first.row <= part.r1; ++it) {
        if (it->first.col < part.c0 || it->first.col > part.c1) continue;
        auto v = cells.value(it->first.row, it->first.col);
        if (!v.is_number() || !std::isfinite(v.as_number())) continue;
        double ratio = hi > lo ? (v.as_number() - lo) / (hi - lo) : 1.0;
        out[it->first].bar = std::pair{std::clamp(ratio, 0.0, 1.0), bar->color};
      }
      continue;
    }
    for (auto it = sheet.cells.lower_bound({part.r0, 0}); it != sheet.cells.end() && it->first.row <= part.r1; ++it) {
      if (it->first.col < part.c0 || it->first.col > part.c1) continue;
      auto v = cells.value(it->first.row, it->first.col);
      bool match = false;
      if (const auto* ci = std::get_if<tabrix_kern::cond::CellIs>(&rule.kind)) {
        match = v.is_number() && cell_is(*ci, v.as_number());
      } else if (const auto* ct = std::get_if<tabrix_kern::cond::ContainsText>(&rule.kind)) {
        std::string text = cells.display_text(it->first.row, it->first.col);
        match = !ct->text.empty() && platform::to_lower(text).find(platform::to_lower(ct->text)) != std::string::npos;
      }
      if (!match) continue;
      auto& o = out[it->first];
      if (rule.style.fill_color && !o.fill) o.fill = rule.style.fill_color;
      if (rule.style.text_color && !o.text) o.text = rule.style.text_color;
      o.bold = o.bold || rule.style.bold;
    }
  }
  return out;
}

std::vector<std::string> column_values(const SheetCells& cells, std::uint32_t col) {
  const auto& f = cells.sheet_ref().filter;
  if (!f || col < f->area.c0 || col > f->area.c1) return {};
  std::vector<std::string> out;
  auto used = used_area_of(cells.sheet_ref());
  std::uint32_t last = used ? std::min(f->area.r1, used->r1) : f->area.r0;
  for (std::uint32_t r = f->area.r0 + 1; r <= last; ++r) out.push_back(cells.display_text(r, col));
  if (last < f->area.r1 && f->area.r0 < f->area.r1) out.push_back("");  // the empty rows below
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

SheetTools standin_sheet_tools() { return {overrides, column_values}; }

void apply_filter(tabrix_kern::Workbook& workbook, const tabrix_kern::RecalcResult& results, std::size_t sheet) {
  auto& s = workbook.sheets[sheet];
  if (!s.filter) return;
  const tabrix_kern::Area area = s.filter->area;
  auto used = s.used_area();
  const std::uint32_t last = used ? std::min(area.r1, used->r1) : area.r0;
  std::vector<std::uint32_t> hide, show;
  {
    SheetCells cells{workbook, results, sheet};
    for (std::uint32_t r = area.r0 + 1; r <= last; ++r) {
      bool hidden = false;
      for (const auto& cond : s.filter->columns) {
        if (cond.values.empty() || area.c0 + cond.col > area.c1) continue;
        std::string text = cells.display_text(r, area.c0 + cond.col);
        if (std::find(cond.values.begin(), cond.values.end(), text) != cond.values.end()) hidden = true;
      }
      (hidden ? hide : show).push_back(r);
    }
  }
  for (auto r : show) s.hidden_rows.erase(r);
  for (auto r : hide) s.hidden_rows.insert(r);
}

}  // namespace tabrix_grid
