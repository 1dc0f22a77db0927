// The Format tab's pages for a table, a chart and a picture.

#include <imgui.h>

#include <cmath>

#include "lumivo/edit/command.hpp"
#include "lumivo/edit/inserts.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/ui/inspector/pages.hpp"
#include "lumivo/ui/pickers/colors.hpp"
#include "lumivo/ui/pickers/galleries.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui::inspector {

namespace {

namespace code = lumivo_edit::code;
namespace lm = lumivo_model;
using lumivo_edit::Command;

// A wrapping row of plain buttons, each queueing its command.
void command_buttons(Ctx& x, std::span<const std::pair<std::string_view, Command>> buttons, bool merge_enabled = true) {
  bool first = true;
  for (const auto& [label, command] : buttons) {
    // flow() needs the width before the button is drawn, so it is worked out from the translated
    // label plus the padding on both sides.
    const float width = ImGui::CalcTextSize(std::string(tr(label)).c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
    flow(first, width);
    first = false;
    // `merge_enabled` concerns the merge command alone, and all other buttons stay enabled
    // whatever it says.
    const bool enabled = command.code != code::kMergeCells || merge_enabled;
    if (button(x, label, enabled)) x.app.pending.push_back(command);
    // ImGui reports disabled items as not hovered unless this flag is given, and the hint is meant
    // for just that state.
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      item_tooltip(x.f, x.c, "Zellen mit ⇧-Klick markieren");
  }
}

// Empty both for a missing fill and for one that is not a plain colour, so the swatch then shows
// no colour.
std::optional<lm::Color> solid_color(const std::optional<lm::Fill>& fill) {
  if (!fill) return std::nullopt;
  if (const auto* s = std::get_if<lm::FillSolid>(&fill->v)) return s->color;
  return std::nullopt;
}

// The position in this list is the numeric value of ChartKind. chart_page() casts in both
// directions, so a new kind must take the same place here as in the enum.
constexpr std::string_view kChartKinds[] = {"Säulen", "Balken", "Linie", "Fläche", "Kreis", "Ring|Diagramm",
                                            "Punkte|Diagramm"};

}  // namespace

void table_page(Ctx& x, const lm::Shape& first) {
  // `first` is a copy that format_tab() made for this frame. Controls read from it and change the
  // deck through edit operations, so a change shows in the next frame.
  const auto* table = std::get_if<lm::Table>(&first.kind.v);
  if (!table) return;
  auto& app = x.app;
  section_heading(x.f, x.c, "Tabellenformatvorlagen");
  table_style_swatches(x.f, x.c, x.app.doc.deck.theme, x.c.highlight, x.app.pending);

  bool header = table->header, banded = table->banded, first_col = table->first_col;
  // The results are joined with |= and not with ||, which would stop at the first change and leave
  // the remaining boxes undrawn for that frame.
  bool changed = checkbox(x, "Kopfzeile", header);
  flow(false, 140);
  changed |= checkbox(x, "Gebänderte Zeilen", banded);
  flow(false, 120);
  changed |= checkbox(x, "Erste Spalte", first_col);
  if (changed) {
    // One flag per byte: header at bit 0, banded rows at bit 8, first column at bit 16. Header and
    // first column without banding give 1 + 65536 = 65537. All three are sent even if one changed.
    lumivo_edit::set_table_style_flags(app, std::uint32_t(header) | std::uint32_t(banded) << 8 |
                                                std::uint32_t(first_col) << 16);
    app.pending.push_back(Command::index(code::kTableStyle, 0));
  }

  section_heading(x.f, x.c, "Zeilen und Spalten");
  // Columns are counted in the first row's cells. The column list is asked only when the table has
  // no rows.
  const std::size_t cols = table->rows.empty() ? table->cols.size() : table->rows.front().cells.size();
  text_label(x.f, tr_fill("{} Zeilen, {} Spalten", {std::to_string(table->rows.size()), std::to_string(cols)}),
             text_format(x.c.text_muted, 12));
  using lumivo_edit::TwoChoices;
  // In the insert pairs the first number picks rows (1) or columns (0), the second picks before
  // (0) or after (1). Deleting uses the same 1 for rows and 0 for columns.
  const std::pair<std::string_view, Command> rows_cols[] = {
      {"Oberhalb einfügen", Command::two_choices(code::kInsertRowColumn, TwoChoices{1, 0})},
      {"Unterhalb einfügen", Command::two_choices(code::kInsertRowColumn, TwoChoices{1, 1})},
      {"Links einfügen", Command::two_choices(code::kInsertRowColumn, TwoChoices{0, 0})},
      {"Rechts einfügen", Command::two_choices(code::kInsertRowColumn, TwoChoices{0, 1})},
      {"Zeilen löschen", Command::choice(code::kDeleteRowsColumns, 1)},
      {"Spalten löschen", Command::choice(code::kDeleteRowsColumns, 0)}};
  command_buttons(x, rows_cols);

  section_heading(x.f, x.c, "Zusammenführen und Größe");
  const std::pair<std::string_view, Command> merge[] = {
      {"Zellen verbinden", Command::plain(code::kMergeCells)},
      {"Zellen teilen", Command::plain(code::kSplitCells)},
      {"Zeilen verteilen", Command::plain(code::kDistributeRows)},
      {"Spalten verteilen", Command::plain(code::kDistributeColumns)}};
  // Merging needs a marked cell range that belongs to this very table. A range left over in
  // another shape does not enable the button.
  command_buttons(x, merge, app.cell_range.active && app.cell_range.shape_id == first.id);

  section_heading(x.f, x.c, "Zellen");
  caption(x, "Alle Zellen");
  std::optional<lm::Color> corner;
  // The last cell stands for all cells in the swatch. In a table of several rows and columns it
  // lies outside the header row and the first column. The emptiness checks must come first, as
  // back() on an empty vector is undefined.
  if (!table->rows.empty() && !table->rows.back().cells.empty()) corner = solid_color(table->rows.back().cells.back().fill);
  // `pick.color` may be empty here and is passed on as it is. The swatches of the style page,
  // which pass false as the last argument, insist on a colour.
  if (const ColorChoice pick = theme_color_swatch(x.f, x.c, "cellfill", corner, app.doc.deck.theme, true); pick.chosen)
    lumivo_edit::set_cell_fill(app, lumivo_edit::CellFillTarget{0, 0, 0, pick.color});
  caption(x, "Rahmen|Linie");
  if (const ColorChoice pick = theme_color_swatch(x.f, x.c, "tblborder", table->border.color, app.doc.deck.theme, true);
      pick.chosen)
    lumivo_edit::set_table_border(app, pick.color);
  ImGui::SameLine(0, 8);
  float width = table->border.width;
  if (drag(x, "Rahmenstärke", width, 0.1f, 0, 12, "%.1f pt")) lumivo_edit::set_table_border_width_keyed(app, width);
}

void chart_page(Ctx& x, const lm::Shape& first) {
  const auto* chart = std::get_if<lm::Chart>(&first.kind.v);
  if (!chart) return;
  auto& app = x.app;
  section_heading(x.f, x.c, "Diagrammtyp");
  // A kind beyond the list falls back to the last label, so a value of 9 is shown with entry 6 and
  // does not read past the array.
  const std::size_t kind = std::min<std::size_t>(std::size_t(chart->kind), std::size(kChartKinds) - 1);
  if (const auto chosen = combo(x, "charttype", tr(kChartKinds[kind]), ImGui::GetContentRegionAvail().x, kChartKinds, kind))
    lumivo_edit::set_chart_kind(app, lm::ChartKind(*chosen));

  // The boxes and the title field change this copy, and the whole chart is handed over once at the
  // end if anything changed.
  lm::Chart copy = *chart;
  bool changed = false;
  section_heading(x.f, x.c, "Elemente");
  changed |= checkbox(x, "Legende", copy.legend);
  changed |= checkbox(x, "Datenbeschriftungen", copy.labels);
  // The stacking box appears for these three kinds only. For the others the flag stays in the copy
  // untouched, so it is not lost when another box changes.
  if (copy.kind == lm::ChartKind::Column || copy.kind == lm::ChartKind::Bar || copy.kind == lm::ChartKind::Area)
    changed |= checkbox(x, "Gestapelt", copy.stacked);
  bool titled = copy.title.has_value();
  if (checkbox(x, "Titel", titled)) {
    // The checkbox has already flipped `titled`, so true means the title was just switched on and
    // gets a default text.
    if (titled)
      copy.title = std::string(tr("Diagrammtitel"));
    else
      copy.title.reset();
    changed = true;
  }
  // Tests the copy and not `titled` or the chart, so the field appears or vanishes in the same
  // frame as the click.
  if (copy.title) changed |= text_field(x, "charttitle", *copy.title, 1, "", "Titel");
  if (changed) lumivo_edit::set_chart_keyed(app, copy);
  ImGui::Dummy(ImVec2(1, 6));
  if (button(x, "Daten bearbeiten …")) app.pending.push_back(Command::plain(code::kChartData));
}

std::array<float, 4> limit_crop(std::array<float, 4> crop, std::size_t changed) {
  constexpr float kMostTogether = 0.9f;
  // The finite check has to come before the clamp, because std::clamp passes NaN through. NaN and
  // infinity become 0.
  for (float& side : crop) side = std::clamp(std::isfinite(side) ? side : 0.0f, 0.0f, kMostTogether);
  if (changed < 4) {
    // Sides run left, top, right, bottom, so the opposite one is two places on, modulo four. With
    // left 0.5 and right just set to 0.7, `changed` is 2, the opposite is crop[0], and right
    // becomes 0.9 - 0.5 = 0.4. An index of 4 or more skips this and leaves only the clamp.
    const float opposite = crop[(changed + 2) % 4];
    crop[changed] = std::min(crop[changed], std::max(0.0f, kMostTogether - opposite));
  }
  return crop;
}

void picture_page(Ctx& x, const lm::Shape& first) {
  const auto* picture = std::get_if<lm::KindPicture>(&first.kind.v);
  if (!picture) return;
  auto& app = x.app;
  section_heading(x.f, x.c, "Bild");
  // The 4 is the picture target of this page. The style page passes 2 for a shape's fill and 3 for
  // a slide's background.
  if (button(x, "Ersetzen …")) lumivo_edit::choose_picture_for_selection(app, app, 4);

  section_heading(x.f, x.c, "Zuschneiden");
  // The order is that of the crop array and of limit_crop(), as the loop uses one index for both.
  static constexpr std::string_view kSides[] = {"Links", "Oben", "Rechts", "Unten"};
  std::array<float, 4> crop = picture->crop;
  std::optional<std::size_t> changed_side;
  for (std::size_t side = 0; side < 4; ++side) {
    caption(x, kSides[side]);
    float value = crop[side] * 100;
    if (slider(x, std::string("crop") + std::string(kSides[side]), value, 0, 90, percent_text(value), 76)) {
      crop[side] = value / 100;
      changed_side = side;
    }
  }
  // Each slider alone goes up to 90, so the pair is limited here. Left dragged to 60 with right at
  // 40 comes out as 50, and the right side keeps its value.
  if (changed_side) lumivo_edit::set_picture_crop_keyed(app, limit_crop(crop, *changed_side));

  section_heading(x.f, x.c, "Korrekturen");
  lm::Adjust adjust = first.adjust;
  bool changed = false;
  // The rows hold pointers into the local `adjust`, so moving a slider fills the struct that is
  // sent below as a whole. Stored values run from -1 to 1 and are shown as -100 to 100.
  const std::pair<std::string_view, float*> rows[] = {
      {"Helligkeit", &adjust.brightness}, {"Kontrast", &adjust.contrast}, {"Sättigung", &adjust.saturation}};
  for (const auto& [label, value] : rows) {
    caption(x, label);
    float v = *value * 100;
    if (slider(x, label, v, -100, 100, percent_text(v), 76)) {
      *value = v / 100;
      changed = true;
    }
  }
  changed |= checkbox(x, "Graustufen", adjust.grayscale);
  if (changed) lumivo_edit::set_picture_adjust_keyed(app, adjust);

  if (button(x, "Bild zurücksetzen")) lumivo_edit::reset_picture_adjust(app);
  flow(false, ImGui::CalcTextSize(std::string(tr("Auf Form zuschneiden")).c_str()).x + 12, 6);
  const WidgetResponse menu = gui::button(x.f, tr("Auf Form zuschneiden"));
  // This menu hangs from an ordinary button and not from a combo face, so the button's response is
  // passed to dropdown_toggle() first. begin_dropdown() then sees the new state in the same frame.
  dropdown_toggle("cropshape", menu);
  if (begin_dropdown("cropshape", menu.rect)) {
    shape_gallery(app, x.f, x.c);
    end_dropdown();
  }
  if (button(x, "Zuschnitt zurücksetzen")) lumivo_edit::clear_picture_crop(app);
}

}  // namespace lumivo_ui::inspector
