/*
 * Produces the two strips of text about the document: the status bar with figures on the
 * selection, and the notice with its close button. The figures are costly, so they are kept in the
 * context's store and worked out again only when their key changes. The notice is derived afresh
 * from the app's state on each call, and its height, its panel and the test for its presence all
 * ask the same function, so they agree. The height is computed with the same margins the panel
 * paints with.
 */
#include "tabrix/ui/status_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/gui/text_draw.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"
#include "tabrix/kern/workbook/result_format.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/xlsx/losses.hpp"
#include "tabrix/ui/look.hpp"

namespace tabrix_ui {
namespace {

using tabrix_app::translate_ui;
using tabrix_app::translate_ui_fmt;
using tabrix_kern::Area;

// A selection up to this size is counted as it is; a larger one is first cut to the used area.
constexpr std::uint64_t kClampCells = 199'999;
// If more cells than this remain after the cut, there are no figures at all.
constexpr std::uint64_t kCountLimit = 400'000;
// Up to this size each position is visited; above it, only stored and spilled cells.
constexpr std::uint64_t kWalkStored = 4'096;

// The bounds are inclusive: B2:C4 has 3 rows and 2 columns, so 6 cells. The product is taken in 64
// bits, as a whole sheet could exceed 32.
std::uint64_t cells_of(const Area& a) { return std::uint64_t(a.r1 - a.r0 + 1) * std::uint64_t(a.c1 - a.c0 + 1); }

// The selected rectangle, clamped as the statistics count it.
Area counted_area(const SheetApp& app) {
  // Only the lower and right edges are cut. A whole column on a sheet used down to row 10 becomes
  // ten cells.
  Area a = app.doc.selection.area();
  if (cells_of(a) <= kClampCells) return a;
  const auto used = app.doc.sheet().used_area();
  const std::uint32_t last_row = used ? used->r1 : 0, last_col = used ? used->c1 : 0;
  Area clamped = a;
  clamped.r1 = std::min(a.r1, last_row);
  clamped.c1 = std::min(a.c1, last_col);
  // The selection lies wholly outside the used area. Its first cell stands in, because an end
  // before its start would make the unsigned differences in cells_of wrap round.
  if (clamped.r1 < clamped.r0 || clamped.c1 < clamped.c0) return Area::cell(a.r0, a.c0);
  return clamped;
}

// Everything the cached text is taken to depend on, the language included since labels are
// translated. If the figures come to depend on something else, it belongs here, or the bar goes on
// showing old text.
struct Key {
  std::uint64_t doc = 0, recalc = 0, sheet = 0;
  tabrix_app::SheetSelection selection;
  std::uint8_t language = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Without a key the comparison fails, so the first call always computes.
struct Cache {
  std::optional<Key> key;
  std::string text;
};

}  // namespace

// `count` takes in the cells that aren't empty, `numbers` only the numeric ones. The full line
// needs two numbers, or one number beside another filled cell; two or more filled cells without a
// number give the count alone, and anything less gives an empty text.
std::string selection_statistics(const SheetApp& app) {
  const tabrix_app::SheetDoc& doc = app.doc;
  const Area a = counted_area(app);
  const std::uint64_t n = cells_of(a);
  if (n > kCountLimit) return {};
  const tabrix_kern::ComputedValues computed = doc.computed();
  const std::size_t sheet_index = std::size_t(doc.active_sheet);
  std::vector<double> numbers;
  std::uint64_t count = 0;
  // Rows a filter hides are not counted, as they are not shown. The figures
  // take the format the numbers show with, the general one where their
  // kinds differ.
  const std::vector<std::uint32_t> filtered = doc.sheet().filtered_rows(a.r0, a.r1);
  std::optional<std::string> code;
  bool mixed = false;
  auto kind_of = [](const std::optional<std::string>& c) {
    return tabrix_kern::number_format_kind(c ? std::optional<std::string_view>(*c) : std::nullopt);
  };
  auto take = [&](std::uint32_t r, std::uint32_t c) {
    // The binary search relies on the hidden rows coming in ascending order.
    if (std::binary_search(filtered.begin(), filtered.end(), r)) return;
    const tabrix_kern::Value v = tabrix_kern::cell_value(computed, doc.workbook, sheet_index, r, c);
    if (v.kind() == tabrix_kern::ValueKind::Empty) return;
    ++count;
    if (!v.is_number()) return;
    std::optional<std::string> own = tabrix_kern::shown_number_format(doc.workbook, sheet_index, r, c, v);
    // The first number's format is kept, and later ones are compared by kind, not by code. Two
    // different date codes therefore aren't mixed, and the first one is used.
    if (numbers.empty()) code = std::move(own);
    else if (!mixed && kind_of(own) != kind_of(code)) mixed = true;
    numbers.push_back(v.as_number());
  };
  if (n > kWalkStored) {
    tabrix_kern::for_each_cell_in(doc.sheet(), a, [&](const tabrix_kern::Pos& p, const auto&) { take(p.row, p.col); });
    // Cells a spilled array fills hold no content of their own.
    const auto& cover = doc.results.spill_cover;
    // The range runs in key order, row by row, so it also takes in cells beside the selection. For
    // B2:C4 the cell D2 lies between the two ends, hence the column test in the loop.
    const auto end = cover.upper_bound(tabrix_kern::CellKey{sheet_index, a.r1, a.c1});
    for (auto it = cover.lower_bound(tabrix_kern::CellKey{sheet_index, a.r0, a.c0}); it != end; ++it)
      if (it->first.col >= a.c0 && it->first.col <= a.c1) take(it->first.row, it->first.col);
  } else {
    // The loops stop on equality after the last cell and not with a "<=" condition, which would
    // never end if a bound were the largest 32-bit value.
    for (std::uint32_t r = a.r0;; ++r) {
      for (std::uint32_t c = a.c0;; ++c) {
        take(r, c);
        if (c == a.c1) break;
      }
      if (r == a.r1) break;
    }
  }
  if (numbers.size() >= 2 || (numbers.size() == 1 && count >= 2)) {
    // NaN marks "none yet" for the smallest and largest value. A NaN among the numbers is passed
    // over there, but it still enters the sum and so the average.
    double sum = 0, lo = std::numeric_limits<double>::quiet_NaN(), hi = lo;
    for (double x : numbers) {
      sum += x;
      if (!std::isnan(x)) {
        lo = std::isnan(lo) ? x : std::min(lo, x);
        hi = std::isnan(hi) ? x : std::max(hi, x);
      }
    }
    const std::optional<std::string_view> view = code && !mixed ? std::optional<std::string_view>(*code) : std::nullopt;
    auto shown = [&](double x) { return tabrix_kern::format_value(tabrix_kern::Value::number(x), view).text; };
    // A sum of dates is no date: it shows as a plain number.
    const tabrix_kern::NumberFormatKind kind = tabrix_kern::number_format_kind(view);
    const bool dates = kind == tabrix_kern::NumberFormatKind::Date || kind == tabrix_kern::NumberFormatKind::DateTime;
    const std::string total =
        dates ? tabrix_kern::format_value(tabrix_kern::Value::number(sum), std::nullopt).text : shown(sum);
    // The average divides by the numbers, while "Anzahl" shows all filled cells: 3, 5 and a text
    // give an average of 4 and a count of 3.
    return translate_ui_fmt("Summe {}     Mittelwert {}     Min {}     Max {}     Anzahl {}", total,
                            shown(sum / double(numbers.size())), shown(lo), shown(hi), count);
  }
  if (count >= 2) return translate_ui_fmt("Anzahl {}", count);
  return {};
}

// The result refers to the stored cache entry, whose text is replaced when the key changes.
const std::string& cached_selection_statistics(const SheetApp& app, gui::Context& ctx) {
  Cache& cache = ctx.store().get_or_insert_with<Cache>(gui::Id::from_text("tabrix-status-statistics"), [] { return Cache{}; });
  const Key key{app.doc.doc_id, app.doc.recalc_count, app.doc.active_sheet, app.doc.selection,
                tabrix_app::ui_language_byte()};
  if (cache.key != key) {
    cache.text = selection_statistics(app);
    cache.key = key;
  }
  return cache.text;
}

// The order is the priority. A notice set by the app comes first and shows even after a dismissal;
// the dismissal hides only those derived from the document: first the shared owner, then the
// losses of the import.
std::optional<Notice> current_notice(const SheetApp& app) {
  if (app.notice) return Notice{*app.notice, {}};
  if (app.notice_dismissed) return std::nullopt;
  const tabrix_app::SheetDoc& doc = app.doc;
  if (doc.shared_owner) {
    const talvo_konto_ui::Language language = tabrix_app::ui_language();
    if (!doc.shared_owner->may_edit)
      return Notice{talvo_konto_ui::read_only_copy_text(language, doc.shared_owner->name), {}};
    // A shared document that may be edited but is saved as a copy falls through to the import
    // losses.
    if (!doc.save_as_copy) return Notice{talvo_konto_ui::shared_edit_text(language, doc.shared_owner->name), {}};
  }
  const std::vector<std::uint8_t>& codes = doc.workbook.import_codes;
  if (codes.empty()) return std::nullopt;
  // Each loss as a list item, and as it stands after "mit" in the second notice.
  std::vector<std::string> names, after_with;
  for (std::uint8_t code : codes) {
    const auto loss = tabrix_kern::xlsx::ImportLoss(code);
    std::string name = tabrix_kern::xlsx::import_loss_text(loss);
    std::string with = tabrix_kern::xlsx::import_loss_text_after_with(loss);
    // Formulas that were dropped, or that call what Tabrix lacks, are named
    // by their cells (the first three), so the user can find them.
    const std::vector<std::string>& cells = loss == tabrix_kern::xlsx::ImportLoss::Uncomputed
                                                ? doc.workbook.uncomputed_formula_cells
                                                : doc.workbook.unread_formula_cells;
    // Only these two losses name cells, each from the list picked above. Five cells in that list
    // give the first three and "und mehr" in brackets.
    if ((loss == tabrix_kern::xlsx::ImportLoss::Formulas || loss == tabrix_kern::xlsx::ImportLoss::Uncomputed) &&
        !cells.empty()) {
      std::string listed;
      for (std::size_t i = 0; i < cells.size() && i < 3; ++i) listed += (i ? ", " : "") + cells[i];
      if (cells.size() > 3) listed = translate_ui_fmt("{} und mehr", listed);
      name += " (" + listed + ")";
      with += " (" + listed + ")";
    }
    names.push_back(std::move(name));
    after_with.push_back(std::move(with));
  }
  // The sentence names at most three losses, but the full list goes along as details for the
  // tooltip.
  auto joined_of = [](const std::vector<std::string>& items) {
    std::string joined;
    for (std::size_t i = 0; i < items.size() && i < 3; ++i) joined += (i ? ", " : "") + items[i];
    if (items.size() > 3) joined = translate_ui_fmt("{} und mehr", joined);
    return joined;
  };
  if (doc.save_as_copy)
    return Notice{translate_ui_fmt("Diese Datei enthält, was Tabrix nicht sichern kann: {}. Ihre Änderungen werden als Kopie „{}“ gesichert, das Original bleibt unverändert.",
                                   joined_of(names), app.copy_file_name()),
                  names};
  return Notice{translate_ui_fmt("Ihre Änderungen stehen in „{}“. Das Original mit {} bleibt unverändert.",
                                 app.document_title(), joined_of(after_with)),
                names};
}

bool has_notice(const SheetApp& app) { return current_notice(app).has_value(); }

// Zero lines count as one, and from three lines on the height stays at 60.
float notice_height_for_lines(std::size_t lines) { return lines <= 1 ? 30.0f : lines == 2 ? 44.0f : 60.0f; }

float notice_height(SheetApp& app, gui::Frame& frame) {
  const std::optional<Notice> notice = current_notice(app);
  if (!notice) return 30;
  gui::LayoutJob job;
  job.text = notice->text;
  job.default_format = text_format("proportional", 12, {});
  // The 69 is what notice_panel leaves free beside the text, 30 on the left and 39 on the right.
  // If they differed, the text could wrap into more lines than the height allows for.
  job.wrap_width = std::max(120.0f, frame.available_rect().width() - 69);
  return notice_height_for_lines(gui::text_engine(frame.context()).layout(job)->rows.size());
}

void notice_panel(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddLine({panel.min.x, panel.min.y + 0.25f}, {panel.max.x, panel.min.y + 0.25f}, colour(p, border).to_imgui(), 0.5f);
  const std::optional<Notice> notice = current_notice(app);
  if (!notice) return;
  const float cy = panel.center().y;
  dl->AddCircleFilled({panel.min.x + 18, cy}, 4, rgb(0xD98E04).to_imgui(), 16);

  gui::LayoutJob job;
  job.text = notice->text;
  job.default_format = text_format("proportional", 12, colour(p, text));
  job.wrap_width = std::max(1.0f, panel.max.x - 39 - (panel.min.x + 30));
  const auto galley = gui::text_engine(ctx).layout(job);
  const gui::Vec2 at{panel.min.x + 30, cy - galley->size.y / 2};
  gui::draw_galley(dl, gui::text_engine(ctx), *galley, at, {.pixels_per_point = frame.info().pixels_per_point});
  const gui::Rect text_rect{at, {at.x + galley->size.x, at.y + galley->size.y}};
  frame.access().record(gui::Role::Label, notice->text, true, text_rect);
  // The text is painted and isn't a widget, so hovering is tested against its rectangle.
  if (!notice->details.empty() && ImGui::IsMouseHoveringRect({text_rect.min.x, text_rect.min.y}, {text_rect.max.x, text_rect.max.y})) {
    std::string lines;
    for (const std::string& d : notice->details) lines += (lines.empty() ? "" : "\n") + d;
    ImGui::SetTooltip("%s", lines.c_str());
  }

  // The button is 22 wide and centred 20 from the right edge, so it begins 31 from it. The text
  // ends 39 from the edge at the latest and stays clear of it.
  const gui::Vec2 c{panel.max.x - 20, cy};
  ImGui::SetCursorScreenPos({c.x - 11, c.y - 11});
  const bool clicked = ImGui::InvisibleButton("notice-close", {22, 22});
  const gui::Rect close = last_item_rect();
  if (ImGui::IsItemHovered())
    dl->AddRectFilled({close.min.x, close.min.y}, {close.max.x, close.max.y}, colour(p, hover).to_imgui(), 5);
  const ImU32 ink = colour(p, text_secondary).to_imgui();
  dl->AddLine({c.x - 4, c.y - 4}, {c.x + 4, c.y + 4}, ink, 1.2f);
  dl->AddLine({c.x - 4, c.y + 4}, {c.x + 4, c.y - 4}, ink, 1.2f);
  frame.access().record(gui::Role::Button, "notice-close", true, close);
  // Closing a notice set by the app removes just that one, so a notice derived from the document
  // can appear in its place. Closing that one sets the flag current_notice checks.
  if (clicked) {
    if (app.notice)
      app.notice.reset();
    else
      app.notice_dismissed = true;
  }
}

void status_bar(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddLine({panel.min.x, panel.min.y + 0.25f}, {panel.max.x, panel.min.y + 0.25f}, colour(p, border).to_imgui(), 0.5f);
  const float cy = panel.center().y;
  const std::string& stats = cached_selection_statistics(app, ctx);
  if (!stats.empty()) {
    const gui::Rect r = paint_text(frame, {panel.max.x - 14, cy}, gui::Align::Right, gui::VAlign::Center, stats,
                                   text_format("proportional", 11.5f, colour(p, text_secondary)));
    frame.access().record(gui::Role::Label, stats, true, r);
  }
  // In the sheet view the left side names the sheet; in other view modes it shows the address of
  // the selection.
  const std::string left = app.view_mode == tabrix_app::ViewMode::Sheet ? app.doc.sheet().name
                                                                         : tabrix_kern::area_text(app.doc.selection.area());
  const gui::Rect r = paint_text(frame, {panel.min.x + 14, cy}, gui::Align::Left, gui::VAlign::Center, left,
                                 text_format("proportional", 11.5f, colour(p, text_faint)));
  frame.access().record(gui::Role::Label, left, true, r);
}

}  // namespace tabrix_ui
