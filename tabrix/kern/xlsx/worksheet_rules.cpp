// The worksheet's rules over areas of cells: list validations, conditional
// formats and the auto filter, which hides the rows its hidden texts hide.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/xlsx/save/context.hpp"
#include "tabrix/kern/xlsx/detail/worksheet_sections.hpp"

namespace tabrix_kern::xlsx {

// [SECTION] validations and conditional formats
// [SECTION] auto filter
// [SECTION] auto filter texts shared with the writer

namespace detail {

// ---------------------------------------------------------------------------
// [SECTION] validations and conditional formats
// ---------------------------------------------------------------------------

namespace {

// Validations and conditional formats kept per sheet at most.
constexpr std::size_t kMaxSheetRules = 100'000;

// Splits a sqref list at XML white space. "A1:B2 D4:D9" gives two areas; a token that parse_area
// rejects is skipped and the others still count. Empty text gives no areas, so a rule without
// sqref adds nothing to the sheet.
std::vector<Area> areas_of(std::string_view text) {
  std::vector<Area> out;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < text.size() && !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n' || text[end] == '\r'))
      ++end;
    if (end > at)
      if (auto a = parse_area(text.substr(at, end - at))) out.push_back(*a);
    at = end;
  }
  return out;
}

}  // namespace

// Handles both shapes a validation takes, since collect_named searches the whole tree: formula and
// sqref directly on the element, or formula1 wrapping an f child with sqref as a child element.
// Types other than list are passed over here because check_losses names them.
void read_validations(const XmlElement& root, Sheet& sheet, LossList& losses) {
  for (const XmlElement* v : collect_named(root, "dataValidation")) {
    if (v->attr("type") != std::optional<std::string_view>("list")) continue;
    // A list keeps its choices; its input prompt and error message it does not.
    for (std::string_view text : {"prompt", "promptTitle", "error", "errorTitle"})
      if (!v->attr(text).value_or("").empty()) add_loss(losses, ImportLoss::Validations);
    const XmlElement* f1 = v->child("formula1");
    if (!f1) continue;
    const XmlElement* f = f1->child("f");
    std::string_view text = trim_unicode(f ? f->text : f1->text);
    std::vector<std::string> items;
    std::optional<std::string> source;
    // A quoted text is a literal list of choices; any other, such as Sheet2!A1:A9, is kept as a
    // source formula with "=" in front.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
      std::string inner(text.substr(1, text.size() - 2));
      std::string unquoted;
      // Doubled quotes stand for one: after a quote is copied, its twin is skipped. So "Yes,5""
      // pipe" becomes Yes,5" pipe before it is split.
      for (std::size_t i = 0; i < inner.size(); ++i) {
        unquoted.push_back(inner[i]);
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
      }
      // Splits at every comma and keeps blanks and empty items: a,,b gives three items, and an
      // empty literal gives one empty item. The items are copied out before the length check
      // below, which may shorten unquoted.
      std::size_t at = 0;
      while (true) {
        auto comma = unquoted.find(',', at);
        items.push_back(unquoted.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      // Longer than a workbook file may hold: the list stays for the
      // program, and a save cannot write it.
      if (cut_to_utf16_units(unquoted, kMaxListFormulaChars)) add_loss(losses, ImportLoss::Validations);
    } else {
      source = "=" + std::string(text);
    }
    std::string_view sqref;
    if (auto s = v->attr("sqref")) sqref = *s;
    else if (const XmlElement* s2 = v->child("sqref")) sqref = s2->text;
    // One record serves as the pattern for all areas of this element; only its area changes
    // between the copies pushed below.
    ListValidation read{items, source, {}};
    read.allow_blank = attr_is_true(v->attr("allowBlank"));
    read.show_error = attr_is_true(v->attr("showErrorMessage"));
    // In the file format a true showDropDown suppresses the in-cell arrow, so the flag is taken
    // over without negation.
    read.hide_drop_down = attr_is_true(v->attr("showDropDown"));
    // Only these two styles are taken over; a missing or different errorStyle leaves the field at
    // its default.
    if (auto style = v->attr("errorStyle"); style == "warning" || style == "information") read.error_style = *style;
    for (const Area& area : areas_of(sqref)) {
      if (sheet.validations.size() >= kMaxSheetRules) return;
      read.area = area;
      sheet.validations.push_back(read);
    }
  }
}

namespace {

// Translates one cfRule into the kind the model holds. No result means the model has no
// equivalent, and the caller then drops the rule and reports the loss.
std::optional<CondKind> read_rule_kind(const XmlElement& rule, const ThemeColors& theme) {
  auto type = rule.attr("type");
  if (!type) return std::nullopt;
  // Only formulas that are finite number literals are collected. A cell reference or expression
  // leaves no entry, so the operand counts checked below also tell whether the rule compares with
  // constants.
  std::vector<double> numbers;
  for (const XmlElement* f : rule.children_named("formula")) {
    if (auto x = parse_f64(f->text); x && std::isfinite(*x)) numbers.push_back(*x);
  }
  if (*type == "cellIs") {
    // An operator absent from this table, such as notBetween, ends the search without a match and
    // the rule is refused.
    static constexpr std::pair<std::string_view, std::string_view> kOps[] = {
        {"equal", "="},      {"notEqual", "<>"},        {"lessThan", "<"},
        {"greaterThan", ">"}, {"lessThanOrEqual", "<="}, {"greaterThanOrEqual", ">="},
        {"between", "between"}};
    auto op = rule.attr("operator");
    if (!op) return std::nullopt;
    for (const auto& [file, ours] : kOps) {
      if (*op != file) continue;
      // Must come before numbers is indexed. A between rule with the operands 5 and $B$1 has
      // collected only {5} and is refused; the other operators need at least one number.
      if (ours == "between" ? numbers.size() != 2 : numbers.empty()) return std::nullopt;
      return cond::CellIs{std::string(ours), numbers[0], numbers.size() > 1 ? numbers[1] : 0.0};
    }
    return std::nullopt;
  }
  if (*type == "containsText") return cond::ContainsText{std::string(rule.attr("text").value_or(""))};
  if (*type == "duplicateValues") return cond::DuplicateValues{};
  if (*type == "top10") {
    // The model's rank is a count of cells, so a percentage rule is refused rather than read as a
    // count.
    if (attr_is_true(rule.attr("percent"))) return std::nullopt;
    return cond::Top10{attr_u32(rule.attr("rank")).value_or(10), attr_is_true(rule.attr("bottom"))};
  }
  if (*type == "colorScale") {
    const XmlElement* scale = rule.child("colorScale");
    if (!scale) return std::nullopt;
    std::vector<Rgb> colors;
    for (const XmlElement* c : scale->children_named("color"))
      if (auto rgb = read_color(*c, theme)) colors.push_back(*rgb);
    // The colours count by position: the first is the low end and the last the high end, with a
    // middle one only when there are three.
    if (colors.size() == 2) return cond::ColorScale{colors[0], std::nullopt, colors[1]};
    if (colors.size() == 3) return cond::ColorScale{colors[0], colors[1], colors[2]};
    return std::nullopt;
  }
  if (*type == "dataBar") {
    const XmlElement* bar = rule.child("dataBar");
    if (!bar) return std::nullopt;
    if (auto c = first_color_child(*bar, theme)) return cond::DataBar{*c};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Rules are first collected from all conditionalFormatting elements, one entry per area, because
// priorities run across the whole sheet and not within one element. They reach the sheet only
// after sorting.
void read_conditional_formats(const XmlElement& root, const SheetReadContext& context, Sheet& sheet,
                              LossList& losses) {
  struct Collected {
    std::uint32_t priority;
    CondFormat format;
  };
  std::vector<Collected> rules;
  // Collected as a flag, so the loss is added once after the loops however many rules are
  // affected.
  bool dropped = false;
  for (const XmlElement* cf : root.children_named("conditionalFormatting")) {
    std::vector<Area> areas = areas_of(cf->attr("sqref").value_or(""));
    for (const XmlElement* rule : cf->children_named("cfRule")) {
      DiffFormat style;
      bool unheld_style = false;
      // A missing or out-of-range dxfId leaves the style empty, and the rule is still kept.
      if (auto dxf = attr_usize(rule->attr("dxfId")); dxf && *dxf < context.styles.diff_formats.size()) {
        style = context.styles.diff_formats[*dxf];
        // The list of unheld formats has its own bound check, as it may be shorter than
        // diff_formats.
        unheld_style = *dxf < context.styles.unheld_diff_formats.size() && context.styles.unheld_diff_formats[*dxf];
      }
      auto kind = read_rule_kind(*rule, context.theme);
      if (!kind) {
        dropped = true;
        continue;
      }
      // Kept with the parts of its format the model holds; the rest is named.
      if (unheld_style) dropped = true;
      // A lower number comes first; a rule without a priority gets the largest value and sorts
      // last.
      std::uint32_t priority = attr_u32(rule->attr("priority")).value_or(4294967295u);
      // Rules times areas could multiply past any use; the list is capped.
      for (const Area& area : areas) {
        // Leaves only the loop over areas: later rules are still examined, so those the model
        // cannot hold still set dropped.
        if (rules.size() >= kMaxSheetRules) break;
        rules.push_back({priority, CondFormat{*kind, style, area}});
      }
    }
  }
  // The sort must be stable so that equal priorities keep file order: 3, 1, none, 1 becomes the
  // first 1, the second 1, 3, none.
  std::stable_sort(rules.begin(), rules.end(),
                   [](const Collected& a, const Collected& b) { return a.priority < b.priority; });
  for (auto& r : rules) sheet.conditional_formats.push_back(std::move(r.format));
  if (dropped) add_loss(losses, ImportLoss::ConditionalFormats);
}

// ---------------------------------------------------------------------------
// [SECTION] auto filter
// ---------------------------------------------------------------------------

namespace {

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters stay intact. Filter values and
// cell texts must both pass through it to compare equal.
std::string fold_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// Expects the autoFilter element itself, the sheet's or a table's, and looks only at its direct
// children.
std::optional<KeptElement> read_sort_state(const XmlElement& auto_filter) {
  const XmlElement* sort = auto_filter.child("sortState");
  if (!sort) return std::nullopt;
  return keep_element(*sort);
}

// One pass over the stored cells of the data rows, so the work grows with the
// cells and rows, never with rows times filter columns. A row without a
// stored cell in a filter column shows the empty text there.
void read_auto_filter(const XmlElement& root, Sheet& sheet, const FormulaReadState& state) {
  // Needs the sheet's cells and the cached formula values in place. The file lists the texts a
  // filter shows while the model holds those it hides, so the distinct texts of each column are
  // gathered first and the listed ones taken out. Rows are then hidden by the result, in addition
  // to any already in hidden_rows.
  const XmlElement* af = root.child("autoFilter");
  if (!af) return;
  auto ref = af->attr("ref");
  if (!ref) return;
  auto area = parse_area(*ref);
  if (!area) return;
  // The last data row, with r0 as the header: the filter's end or the last used row, whichever
  // comes first. With r0 = 0, r1 = 1048575 and cells down to row 19, last is 19. Without used rows
  // below the header it stays r0 and has_rows is false.
  std::uint32_t last = area->r0;
  if (auto used = sheet.used_area(); used && used->r1 >= area->r0) last = used->r1;
  last = std::min(last, area->r1);
  AutoFilter filter;
  filter.area = *area;
  filter.sort_state = read_sort_state(*af);

  // State of one filter column during the pass. distinct keeps the texts in the order first met,
  // and seen holds the same texts for quick lookup.
  struct Work {
    std::uint32_t col_id = 0;
    std::uint32_t abs_col = 0;
    std::unordered_set<std::string> kept;  // folded to lower case (ASCII)
    bool blank = false;
    std::vector<std::string> distinct;
    std::unordered_set<std::string> seen;
    // The first row not yet accounted for; a stored cell further down means that rows in between
    // have none.
    std::uint32_t expect_row = 0;
    void add(const std::string& text) {
      if (seen.insert(text).second) distinct.push_back(text);
    }
  };
  std::vector<Work> works;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> by_col;
  for (const XmlElement* fc : af->children_named("filterColumn")) {
    auto col = attr_u32(fc->attr("colId"));
    const XmlElement* filters = fc->child("filters");
    // Only plain value lists are handled. A column filtered in another way, or with date groups,
    // gets no entry and hides no rows here.
    if (!col || !filters || filters->child("dateGroupItem")) continue;
    // Added in 64 bits: with c0 = 2, a colId of 4294967295 would wrap to column 1 in 32 bits and
    // pass the check.
    std::uint64_t abs_col = std::uint64_t(area->c0) + *col;
    if (abs_col > kLastCol) continue;
    Work w;
    w.col_id = *col;
    w.abs_col = static_cast<std::uint32_t>(abs_col);
    for (const XmlElement* f : filters->children_named("filter"))
      // Writers escape control characters in val as in any text (_x0001_).
      if (auto v = f->attr("val")) w.kept.insert(fold_ascii(decode_x_escapes(*v)));
    w.blank = attr_is_true(filters->attr("blank"));
    w.expect_row = area->r0 + 1;
    // Two filterColumn elements may name the same column, so each column maps to a list. Indexes
    // are stored because works still grows and may move its elements.
    by_col[w.abs_col].push_back(works.size());
    works.push_back(std::move(w));
  }

  // Display texts of the stored cells in filter columns, by row then column.
  struct Shown {
    std::uint32_t row, col;
    std::string text;
  };
  // Filled in the cell map's order, by row and then column; the row loop at the end walks it once
  // and relies on that.
  std::vector<Shown> shown;
  bool has_rows = last > area->r0;
  if (has_rows && !works.empty()) {
    for (auto it = sheet.cells.lower_bound(Pos{area->r0 + 1, 0}); it != sheet.cells.end() && it->first.row <= last;
         ++it) {
      auto found = by_col.find(it->first.col);
      if (found == by_col.end()) continue;
      std::string text = filter_display_text(sheet, state, it->first.row, it->first.col);
      for (std::size_t i : found->second) {
        Work& w = works[i];
        // With expect_row 5 and the next cell in row 8, rows 5 to 7 have no cell, so the empty
        // text joins the column's texts.
        if (it->first.row > w.expect_row) w.add(std::string());
        w.expect_row = it->first.row + 1;
        w.add(text);
      }
      shown.push_back({it->first.row, it->first.col, std::move(text)});
    }
  }
  std::vector<std::unordered_set<std::string>> hidden_sets;
  std::vector<std::uint32_t> hidden_cols_of;  // absolute column of each kept filter column
  for (Work& w : works) {
    // Catches the gap below the column's last stored cell, which no later cell would reveal. A
    // column without any cells is covered too.
    if (has_rows && w.expect_row <= last) w.add(std::string());
    std::vector<std::string> hidden;
    for (auto& text : w.distinct) {
      // The empty text follows the blank flag alone. Others are compared folded: a listed "Paris"
      // also keeps "PARIS", while an unlisted "Rome" goes to the hidden texts.
      bool keep = text.empty() ? w.blank : w.kept.contains(fold_ascii(text));
      if (!keep) hidden.push_back(text);
    }
    // A column that hides nothing is left out, which keeps hidden_sets, hidden_cols_of and
    // filter.columns parallel.
    if (hidden.empty()) continue;
    // The set copies the texts and so must be built before hidden is moved into the filter column
    // below.
    hidden_sets.emplace_back(hidden.begin(), hidden.end());
    hidden_cols_of.push_back(w.abs_col);
    filter.columns.push_back(FilterColumn{w.col_id, std::move(hidden)});
  }

  // Rows to hide: a shown text in a hidden list, or a missing cell in a
  // column whose hidden list holds the empty text.
  if (!filter.columns.empty() && has_rows) {
    std::vector<std::uint32_t> gap_cols;
    for (std::size_t i = 0; i < hidden_sets.size(); ++i)
      if (hidden_sets[i].count(std::string())) gap_cols.push_back(hidden_cols_of[i]);
    // Sorted for the binary search below, and without repeats because present columns are counted
    // against its size: a column listed twice could never reach the count, and every row would be
    // hidden.
    std::sort(gap_cols.begin(), gap_cols.end());
    gap_cols.erase(std::unique(gap_cols.begin(), gap_cols.end()), gap_cols.end());
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> hidden_by_col;
    for (std::size_t i = 0; i < hidden_cols_of.size(); ++i) hidden_by_col[hidden_cols_of[i]].push_back(i);
    std::size_t at = 0;
    for (std::uint32_t r = area->r0 + 1; r <= last; ++r) {
      bool hide = false;
      std::size_t present_gap_cols = 0;
      // Runs through all cells of the row even once hide is set, so that at stands on the next
      // row's first cell afterwards.
      for (; at < shown.size() && shown[at].row == r; ++at) {
        const Shown& cell = shown[at];
        if (std::binary_search(gap_cols.begin(), gap_cols.end(), cell.col)) ++present_gap_cols;
        if (auto found = hidden_by_col.find(cell.col); found != hidden_by_col.end() && !hide)
          for (std::size_t i : found->second)
            if (hidden_sets[i].count(cell.text)) hide = true;
      }
      // With gap columns 1 and 3 and a stored cell only in column 1, the count is 1 of 2: column 3
      // shows the empty text, which is hidden, so the row is too.
      if (present_gap_cols < gap_cols.size()) hide = true;
      if (hide) sheet.hidden_rows.insert(r);
      if (r == kLastRow) break;
    }
  }
  // Set even when no column hides anything, so the filter's area and sort state are kept.
  sheet.filter = std::move(filter);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// [SECTION] auto filter texts shared with the writer
// ---------------------------------------------------------------------------

std::string filter_display_text(const Sheet& sheet, const FormulaReadState& state, std::uint32_t row,
                                std::uint32_t col) {
  // A position without a cell gives the text of an empty value with no number format.
  const SheetCell* cell = sheet.cell_at(row, col);
  if (!cell) return format_value(Value(), std::nullopt).text;
  // The reader does not evaluate formulas, so a formula cell shows the result stored in the file,
  // or an empty value when there is none.
  Value v = cell->content.is_formula() ? state.cached_at(Pos{row, col}) : cell->content.value();
  const auto& code = cell->style->number_format;
  return format_value(v, code ? std::optional<std::string_view>(code->view()) : std::nullopt).text;
}

}  // namespace tabrix_kern::xlsx
