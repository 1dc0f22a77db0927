/*
 * Carries out the AI assistant's workbook tools. run_ai_edit picks a handler by the tool's name;
 * the handler reads its JSON arguments through the typed readers, resolves the sheet and area, and
 * then changes the document. Most changes go through doc.edit, while writing cells works on a copy
 * that is committed at the end. An argument of the wrong type counts as missing, and errors travel
 * back as German text in the unexpected value.
 */
#include "tabrix/app/ai_edits.hpp"

#include <algorithm>
#include <cmath>

#include "tabrix/app/panel_edits.hpp"
#include "tabrix/app/sheet_tools.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/fill.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_app {
namespace {

using Json = nlohmann::json;
using Answer = std::expected<std::string, std::string>;
using tabrix_kern::Axis;

std::string fmt1(std::string_view text, const std::string& arg) { return fill_placeholders(text, {arg}); }

// Nothing comes back for a missing key or another type, so callers choose their default with
// value_or. The contains test must come before a[key], because the const operator[] may not be
// given a missing key.
std::optional<std::string> text_arg(const Json& a, const char* key) {
  if (!a.is_object() || !a.contains(key) || !a[key].is_string()) return std::nullopt;
  return a[key].get<std::string>();
}
// NaN and infinity count as missing too, so callers can clamp and cast whatever they get.
std::optional<double> number_arg(const Json& a, const char* key) {
  if (!a.is_object() || !a.contains(key) || !a[key].is_number()) return std::nullopt;
  const double x = a[key].get<double>();
  return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}
std::optional<bool> bool_arg(const Json& a, const char* key) {
  if (!a.is_object() || !a.contains(key) || !a[key].is_boolean()) return std::nullopt;
  return a[key].get<bool>();
}

// Needs r0 <= r1 and c0 <= c1. The product is taken in 64 bits: 1,048,576 rows by 16,384 columns
// are 17,179,869,184 cells, too many for 32 bits.
std::uint64_t cells_of(const Area& a) { return std::uint64_t(a.r1 - a.r0 + 1) * std::uint64_t(a.c1 - a.c0 + 1); }

struct Target {
  std::size_t sheet = 0;
  Area area;
};

// A missing or empty "blatt" means the active sheet. An unknown name is an error and not a
// fallback, so an edit cannot land on a sheet the call did not mean.
std::expected<std::size_t, std::string> sheet_of(const SheetDoc& doc, const Json& a) {
  if (auto name = text_arg(a, "blatt"); name && !name->empty()) {
    if (auto i = doc.workbook.sheet_index_by_name(*name)) return *i;
    return std::unexpected(fmt1("Es gibt kein Blatt „{}“.", *name));
  }
  return doc.active_sheet;
}

// The sheet and the area of `bereich`; areas of 200,000 cells or more end at
// the used area (the first cell on an empty sheet).
std::expected<Target, std::string> target_of(const SheetDoc& doc, const Json& a, const char* key = "bereich") {
  auto sheet = sheet_of(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  const std::string text = text_arg(a, key).value_or("");
  auto area = tabrix_kern::parse_area(text);
  if (!area || area->r1 > kLastRow || area->c1 > kLastCol) return std::unexpected(fmt1("„{}“ ist kein Bereich wie A1:C9.", text));
  Area out = *area;
  // Only the end is cut, the start stays. On a sheet used up to C9, a full-height A:C becomes
  // A1:C9. F:F would end at column C, left of its own start, so it falls back to the single cell
  // F1.
  if (cells_of(out) >= 200'000) {
    const auto used = doc.workbook.sheets[*sheet].used_area();
    out.r1 = std::min(out.r1, used ? used->r1 : 0u);
    out.c1 = std::min(out.c1, used ? used->c1 : 0u);
    if (out.r1 < area->r0 || out.c1 < area->c0) out = Area::cell(area->r0, area->c0);
  }
  return Target{*sheet, out};
}

// Takes six hex digits with or without "#"; the three-digit short form gives nothing.
std::optional<tabrix_kern::Rgb> parse_hex(std::string_view s) {
  if (s.starts_with("#")) s.remove_prefix(1);
  if (s.size() != 6) return std::nullopt;
  unsigned v = 0;
  for (char c : s) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + unsigned(d);
  }
  // The casts keep the low byte: for 1E5E34 the shifts give 0x1E, then 0x1E5E cut to 0x5E, then
  // 0x34.
  return tabrix_kern::Rgb{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// A key that is missing leaves its field empty, so the patch holds just what the call named. An
// alignment word that is not known becomes General.
StylePatch patch_of(const Json& a) {
  StylePatch p;
  p.bold = bool_arg(a, "fett");
  p.italic = bool_arg(a, "kursiv");
  p.underline = bool_arg(a, "unterstrichen");
  p.wrap = bool_arg(a, "umbruch");
  p.font_size = number_arg(a, "groesse");
  if (auto h = text_arg(a, "ausrichtung")) {
    if (*h == "links") p.h_align = HAlign::Left;
    else if (*h == "mitte") p.h_align = HAlign::Center;
    else if (*h == "rechts") p.h_align = HAlign::Right;
    else p.h_align = HAlign::General;
  }
  // An empty code, "Standard" or "General" asks for the format to be cleared, which differs from a
  // missing key: that leaves the format out of the patch.
  if (auto code = text_arg(a, "zahlenformat")) {
    if (code->empty() || *code == "Standard" || *code == "General")
      p.number_format.kind = StylePatch::FormatChange::Kind::Clear;
    else
      p.number_format = {StylePatch::FormatChange::Kind::Set, *code};
  }
  // A colour that cannot be read gives an empty field, the same as no colour given.
  if (auto c = text_arg(a, "fuellfarbe")) p.fill_color = parse_hex(*c);
  if (auto c = text_arg(a, "schriftfarbe")) p.text_color = parse_hex(*c);
  return p;
}

// Works in up to three stages: style and fixed widths in one edit, then fitted widths, then
// borders. A refusal in the first stage ends the call before the other two start.
Answer formatieren(SheetDoc& doc, const Json& a, const ColumnFit& fit) {
  auto t = target_of(doc, a);
  if (!t) return std::unexpected(t.error());
  const StyleOp op = apply_style_patch(patch_of(a));
  // Above 0 it is a width to set, exactly 0 asks for fitted columns, and a negative number changes
  // nothing.
  const std::optional<double> width = number_arg(a, "spaltenbreite");
  std::optional<std::string> refused;
  doc.edit([&](EditScope s) {
    // The error is also kept outside the lambda, because the code after doc.edit needs it to end
    // the call.
    if (auto done = apply_to_range(s.workbook, t->sheet, t->area, op); !done) {
      refused = done.error();
      return s.refuse(done.error());
    }
    if (width && *width > 0) {
      // Widths stop at 4000, and at most 201 columns from the area's left edge get one, so a very
      // wide area does not fill the width map.
      const float w = float(std::min(*width, 4000.0));
      for (std::uint32_t c = t->area.c0; c <= std::min(t->area.c1, t->area.c0 + 200); ++c)
        s.workbook.sheets[t->sheet].col_widths.insert_or_assign(c, w);
    }
  });
  // The refusal goes back to the assistant as the answer, so the notice is taken off the document
  // again.
  if (refused) {
    doc.edit_notice.reset();
    return std::unexpected(*refused);
  }
  // Fitting needs a caller that passed a fit function, as the default is empty. It stops after 61
  // columns, since each fitted column is an edit of its own.
  if (width && *width == 0 && fit) {
    // Each column is fitted to what the one before left, as its own step.
    for (std::uint32_t c = t->area.c0; c <= std::min(t->area.c1, t->area.c0 + 60); ++c)
      if (auto w = fit(t->sheet, c))
        doc.edit([&](EditScope s) { s.workbook.sheets[t->sheet].col_widths.insert_or_assign(c, *w); });
  }
  if (auto frame = text_arg(a, "rahmen")) {
    // Any word other than the three known ones gives "none".
    const std::string kind = *frame == "alle" ? "all" : *frame == "aussen" ? "outside" : *frame == "unten" ? "bottom" : "none";
    // edit_borders is told the area but no sheet, so the target sheet is made active for the call
    // and the former one is put back afterwards.
    const std::uint64_t keep = doc.active_sheet;
    doc.active_sheet = t->sheet;
    doc.edit_borders(t->area, kind, tabrix_kern::Border{0, {0x3A, 0x3A, 0x3C}});
    doc.active_sheet = keep;
  }
  return fmt1("{} formatiert.", tabrix_kern::area_text(t->area));
}

Answer tabelle_erstellen(SheetDoc& doc, const Json& a) {
  auto t = target_of(doc, a);
  if (!t) return std::unexpected(t.error());
  const double style = number_arg(a, "stil").value_or(1);
  const double footer = std::max(0.0, number_arg(a, "fusszeilen").value_or(0));
  const std::string name = text_arg(a, "name").value_or("");
  doc.edit([&](EditScope s) {
    // The style is clamped before the cast, since turning a double outside 0 to 255 into a byte is
    // undefined. The returned index finds the new table for the settings that follow in the same
    // edit.
    const std::size_t i = tabrix_kern::add_table(s.workbook, t->sheet, t->area, std::uint8_t(std::clamp(style, 0.0, 255.0)));
    tabrix_kern::Table& table = s.workbook.sheets[t->sheet].tables[i];
    // Footer rows are rounded down and capped so that at least one row of the area is not a
    // footer: A1:C5 with 9 gives 4, and 2.7 gives 2.
    table.footer_rows = std::uint32_t(std::min<double>(t->area.r1 - t->area.r0, std::floor(footer)));
    if (!name.empty()) table.name = name;
  });
  return fmt1("Tabelle über {} angelegt.", tabrix_kern::area_text(t->area));
}

Answer diagramm_erstellen(SheetDoc& doc, const Json& a) {
  auto t = target_of(doc, a);
  if (!t) return std::unexpected(t.error());
  using tabrix_kern::ChartKind;
  static const std::pair<std::string_view, ChartKind> kinds[] = {
      {"gestapelt", ChartKind::StackedColumn}, {"balken", ChartKind::Bar}, {"linie", ChartKind::Line},
      {"flaeche", ChartKind::Area},           {"kreis", ChartKind::Pie},  {"ring", ChartKind::Donut},
      {"punkte", ChartKind::Scatter}};
  // Stays a column chart when "art" is missing or matches none of the words.
  ChartKind kind = ChartKind::Column;
  const std::string art = text_arg(a, "art").value_or("");
  for (const auto& [word, k] : kinds)
    if (art == word) kind = k;
  const std::string title = text_arg(a, "titel").value_or("");
  doc.edit([&](EditScope s) {
    // The title is set through the returned index inside the same edit, so chart and title are
    // undone together.
    const std::size_t i = tabrix_kern::add_chart(s.workbook, t->sheet, kind, t->area);
    s.workbook.sheets[t->sheet].charts[i].title = title;
  });
  return std::string("Diagramm angelegt.");
}

// "anlegen" adds a sheet and "umbenennen" renames one; any other action, or none, selects the
// sheet.
Answer blatt(SheetDoc& doc, const Json& a) {
  const std::string action = text_arg(a, "aktion").value_or("");
  const std::string name = text_arg(a, "name").value_or("");
  if (action == "anlegen") {
    std::size_t index = 0;
    doc.edit([&](EditScope s) {
      // The new sheet goes right after the active one.
      index = tabrix_kern::add_sheet(s.workbook, s.active_sheet + 1);
      // A refused name is dropped and the sheet keeps the one it was created with. The answer
      // quotes the sheet's actual name, so the assistant sees which it became.
      if (!name.empty()) (void)tabrix_kern::rename_sheet(s.workbook, index, name);
    });
    doc.active_sheet = std::min(index, doc.workbook.sheets.size() - 1);
    return fmt1("Blatt „{}“ angelegt.", doc.sheet().name);
  }
  auto sheet = sheet_of(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  if (action == "umbenennen") {
    if (auto renamed = rename_sheet_tab(doc, *sheet, name); !renamed) return std::unexpected(renamed.error());
    return std::string("Umbenannt.");
  }
  // Selecting changes the active sheet alone and makes no edit.
  doc.active_sheet = *sheet;
  return fmt1("Blatt „{}“ gewählt.", doc.sheet().name);
}

Answer zeilen_spalten(SheetDoc& doc, const Json& a) {
  auto sheet = sheet_of(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  const auto rows_text = text_arg(a, "zeilen"), cols_text = text_arg(a, "spalten");
  if (!rows_text && !cols_text) return std::unexpected("Bitte 'zeilen' (z. B. 5:7) oder 'spalten' (z. B. C:E) angeben.");
  // When both arguments are given, "zeilen" wins and "spalten" is ignored.
  const bool rows = rows_text.has_value();
  const std::string text = rows ? *rows_text : *cols_text;
  auto area = tabrix_kern::parse_area(text);
  if (!area) return std::unexpected(fmt1("„{}“ ist kein Bereich wie A1:C9.", text));
  // Indices count from 0 and both ends are included: "5:7" gives first 4 and last 6, and "C:E"
  // gives 2 and 4.
  const std::uint32_t first = rows ? area->r0 : area->c0, last = rows ? area->r1 : area->c1;
  const std::string action = text_arg(a, "aktion").value_or("");
  const Axis axis = rows ? Axis::Rows : Axis::Columns;
  // shift_cells takes a signed count: for "5:7" inserting passes 3 and deleting passes -3, both at
  // index 4. An action that is neither of these hides the rows or columns for "ausblenden" and
  // shows them for anything else.
  doc.edit([&](EditScope s) {
    if (action == "einfuegen") {
      // As many as a command may insert: an assistant cannot push a sheet's data off its end.
      const std::int64_t n = std::min<std::int64_t>(std::int64_t(last) - first + 1, rows ? 1000 : 100);
      (void)tabrix_kern::shift_cells(s.workbook, *sheet, axis, first, n);
    } else if (action == "loeschen") {
      (void)tabrix_kern::shift_cells(s.workbook, *sheet, axis, first, -(std::int64_t(last) - first + 1));
    } else {
      tabrix_kern::Sheet& sh = s.workbook.sheets[*sheet];
      tabrix_kern::IndexSet& set = rows ? sh.hidden_rows : sh.hidden_cols;
      // At most 10,001 rows or columns are hidden or shown in one call. The sum is made in 64 bits
      // so that it cannot wrap around.
      const std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(last, std::uint64_t(first) + 10'000));
      // The end is tested after the step and not in the loop head, so the counter is not raised
      // past the end, even if that is the largest 32-bit value.
      for (std::uint32_t i = first;; ++i) {
        action == "ausblenden" ? (void)set.insert(i) : (void)set.erase(i);
        if (i == end) break;
      }
    }
  });
  return std::string("Erledigt.");
}

Answer sortieren(SheetDoc& doc, const Json& a) {
  auto t = target_of(doc, a);
  if (!t) return std::unexpected(t.error());
  const auto col = tabrix_kern::parse_column_letters(text_arg(a, "spalte").value_or(""));
  if (!col) return std::unexpected("Die Spalte fehlt (z. B. C).");
  const bool descending = bool_arg(a, "absteigend").value_or(false);
  // The first row counts as a header unless the call says otherwise.
  const bool header = bool_arg(a, "kopfzeile").value_or(true);
  // Sorting compares calculated values. They are read from a copy, so the callback does not depend
  // on doc.results while the edit is running.
  const RecalcResult results = doc.results;
  doc.edit([&](EditScope s) {
    tabrix_kern::sort_range(s.workbook, t->sheet, t->area, *col, !descending, header,
                            [&](const tabrix_kern::CellKey& k) { return results.value_at(k); });
  });
  return std::string("Sortiert.");
}

// Builds the rule first and touches the document afterwards. A rule word that matches nothing
// leaves "made" empty, and the edit then removes the rules that overlap the area instead of adding
// one.
Answer bedingte_formatierung(SheetDoc& doc, const Json& a) {
  auto t = target_of(doc, a);
  if (!t) return std::unexpected(t.error());
  const std::string rule = text_arg(a, "regel").value_or("");
  const std::string colour = text_arg(a, "farbe").value_or("");
  // These colours stay for any colour word other than "gruen" and "gelb". The colour scale and
  // data bar presets do not use them.
  tabrix_kern::DiffFormat look{tabrix_kern::Rgb{0xF9, 0xD7, 0xD5}, tabrix_kern::Rgb{0x9C, 0x1C, 0x14}, false};
  if (colour == "gruen") look = {tabrix_kern::Rgb{0xD5, 0xEE, 0xDC}, tabrix_kern::Rgb{0x1E, 0x5E, 0x34}, false};
  if (colour == "gelb") look = {tabrix_kern::Rgb{0xFC, 0xEF, 0xB5}, tabrix_kern::Rgb{0x7A, 0x5B, 0x00}, false};
  // Numbers may come as numbers or as texts.
  auto value = [&](const char* key) -> std::optional<double> {
    if (auto n = number_arg(a, key)) return n;
    if (auto s = text_arg(a, key))
      if (auto n = tabrix_kern::parse_number_text(*s)) return n->value;
    return std::nullopt;
  };
  std::optional<tabrix_kern::CondFormat> made;
  // Fills "made" and returns nothing, or returns the error text. A missing "wert2" counts as 0; it
  // is passed on for every operator.
  auto compare = [&](const char* op) -> std::optional<std::string> {
    const auto first = value("wert");
    if (!first) return "Der Wert fehlt.";
    made = tabrix_kern::CondFormat{tabrix_kern::cond::CellIs{op, *first, value("wert2").value_or(0)}, look, t->area};
    return std::nullopt;
  };
  std::optional<std::string> error;
  if (rule == "groesser") error = compare(">");
  else if (rule == "kleiner") error = compare("<");
  else if (rule == "gleich") error = compare("=");
  else if (rule == "zwischen") error = compare("between");
  else if (rule == "enthaelt") {
    // The fallback is worked out even when "wert" is a text, so number_arg guards the access to
    // a["wert"]. A number is searched for as its JSON text, 12.5 as "12.5".
    const std::string text = text_arg(a, "wert").value_or(number_arg(a, "wert") ? a["wert"].dump() : "");
    if (text.empty()) error = "Der Wert fehlt.";
    else made = tabrix_kern::CondFormat{tabrix_kern::cond::ContainsText{text}, look, t->area};
  } else if (rule == "obere" || rule == "untere") {
    // Brought to a whole number from 1 to 1000 before the cast: 2.9 gives 2, 0 gives 1, and a
    // missing value gives 10.
    const double rank = std::clamp(std::floor(value("wert").value_or(10)), 1.0, 1000.0);
    made = tabrix_kern::CondFormat{tabrix_kern::cond::Top10{std::uint32_t(rank), rule == "untere"}, look, t->area};
  } else if (rule == "doppelte") {
    made = tabrix_kern::CondFormat{tabrix_kern::cond::DuplicateValues{}, look, t->area};
  } else if (rule == "farbskala") {
    made = rule_preset(RulePreset::Scale, t->area);
  } else if (rule == "datenbalken") {
    made = rule_preset(RulePreset::Bar, t->area);
  }
  // Returns before doc.edit, so a missing value leaves the existing rules as they were.
  if (error) return std::unexpected(*error);
  doc.edit([&](EditScope s) {
    auto& rules = s.workbook.sheets[t->sheet].conditional_formats;
    if (made)
      rules.push_back(*made);
    else
      remove_overlapping_rules(rules, t->area);
  });
  return std::string("Bedingte Formatierung gesetzt.");
}

// Takes the values as an array, where entries that are not texts are skipped, or as one text split
// at semicolons.
Answer dropdown_liste(SheetDoc& doc, const Json& a) {
  auto t = target_of(doc, a);
  if (!t) return std::unexpected(t.error());
  std::vector<std::string> values;
  if (a.contains("werte") && a["werte"].is_array()) {
    for (const auto& v : a["werte"])
      if (v.is_string()) values.push_back(v.get<std::string>());
  } else if (auto text = text_arg(a, "werte")) {
    std::size_t from = 0;
    for (std::size_t at; (at = text->find(';', from)) != std::string::npos; from = at + 1)
      values.push_back(std::string(tabrix_kern::trim_white_space(text->substr(from, at - from))));
    // The piece after the last semicolon, or the whole text if there is none. Empty pieces are
    // kept: "Ja; Nein" gives "Ja" and "Nein", while "Ja;" gives "Ja" and an empty value.
    values.push_back(std::string(tabrix_kern::trim_white_space(text->substr(from))));
  }
  std::size_t total = 0;
  bool comma = false;
  // Counts a separator after each value, the last included, so a total of 256 means 255 joined.
  // "Ja" and "Nein" add up to 3 + 5 = 8 for the 7 of "Ja,Nein".
  for (const auto& v : values) total += v.size() + 1, comma = comma || v.find(',') != std::string::npos;
  if (comma || total > 256)
    return std::unexpected(
        "Die Werte einer Auswahlliste dürfen kein Komma enthalten und zusammen höchstens 255 Zeichen lang sein. Bitte "
        "die Werte in Zellen schreiben und die Liste auf diesen Bereich legen.");
  doc.edit([&](EditScope s) {
    auto& list = s.workbook.sheets[t->sheet].validations;
    // Older rules go first, because validation_allows_value stops at the first rule that covers a
    // cell, and an older one would win over the new one.
    remove_overlapping_validations(list, t->area);
    list.push_back(tabrix_kern::ListValidation{values, std::nullopt, t->area});
  });
  return std::string("Auswahlliste gesetzt.");
}

// Without "bereich" the filter covers the used area. On an empty sheet there is none, and then no
// filter is set.
Answer filter(SheetDoc& doc, const Json& a) {
  auto sheet = sheet_of(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  const bool on = bool_arg(a, "an").value_or(true);
  std::optional<Area> area;
  if (text_arg(a, "bereich")) {
    auto t = target_of(doc, a);
    if (!t) return std::unexpected(t.error());
    area = t->area;
  } else {
    area = doc.workbook.sheets[*sheet].used_area();
  }
  const RecalcResult results = doc.results;
  doc.edit([&](EditScope s) {
    tabrix_kern::Sheet& sh = s.workbook.sheets[*sheet];
    // The old filter goes first, whether the new state is on or off, and every hidden row inside
    // its area is shown again.
    if (sh.filter) {
      // The rows are gathered before any is erased, so the set does not change while it is being
      // walked.
      std::vector<std::uint32_t> hidden;
      for (auto it = sh.hidden_rows.lower_bound(sh.filter->area.r0); it != sh.hidden_rows.end() && *it <= sh.filter->area.r1; ++it)
        hidden.push_back(*it);
      for (auto r : hidden) sh.hidden_rows.erase(r);
      sh.filter.reset();
    }
    // The new filter starts with nothing set but its area.
    if (on && area) sh.filter = tabrix_kern::AutoFilter{{}, *area};
    sheet_tools().apply_filter(s.workbook, results, *sheet);
  });
  return std::string(on ? "Filter eingeschaltet." : "Filter ausgeschaltet.");
}

// Sets both counts at once: a missing one becomes 0, so a call with neither lifts the freeze.
Answer fixieren(SheetDoc& doc, const Json& a) {
  auto sheet = sheet_of(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  auto count = [&](const char* key, double cap) {
    const double x = number_arg(a, key).value_or(0);
    // A negative or fractional count becomes 0, so 2.5 freezes nothing; a count that is too large
    // is cut to the cap before the cast.
    return x < 0 || x != std::floor(x) ? 0u : std::uint32_t(std::min(x, cap));
  };
  const std::uint32_t rows = count("zeilen", 1'048'576), cols = count("spalten", 16'384);
  doc.edit([&](EditScope s) {
    s.workbook.sheets[*sheet].frozen_rows = rows;
    s.workbook.sheets[*sheet].frozen_cols = cols;
  });
  return std::string("Fixiert.");
}

Answer notiz(SheetDoc& doc, const Json& a) {
  auto sheet = sheet_of(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  const auto pos = tabrix_kern::parse_pos(text_arg(a, "zelle").value_or(""));
  if (!pos) return std::unexpected("Die Zelle fehlt.");
  const std::string text = text_arg(a, "text").value_or("");
  doc.edit([&](EditScope s) {
    auto& notes = s.workbook.sheets[*sheet].notes;
    // An empty or missing text removes the note.
    if (text.empty())
      notes.erase(*pos);
    else
      notes.insert_or_assign(*pos, tabrix_kern::SharedText(text));
  });
  return std::string("Notiz gesetzt.");
}

Answer name_definieren(SheetDoc& doc, const Json& a) {
  const std::string name = text_arg(a, "name").value_or("");
  // "bezug" goes before "bereich", and a leading "=" is dropped, so "=A1:B2" and "A1:B2" define
  // the same name.
  std::string ref = text_arg(a, "bezug").value_or(text_arg(a, "bereich").value_or(""));
  if (ref.starts_with("=")) ref.erase(0, 1);
  auto formula = tabrix_kern::parse_formula(ref, false);
  // When the name is missing and the reference is wrong too, the error reported is that of the
  // reference.
  if (name.empty() || !formula) return std::unexpected(formula ? std::string("Der Name fehlt.") : formula.error());
  define_name(doc, name, std::move(*formula));
  return std::string("Name definiert.");
}

// Takes either "zellen", an object from address to value, or "inhalt", rows of values laid out
// from "start" (A1 by default). All cells are gathered first and then stored in order, so a later
// value for the same cell replaces an earlier one.
Answer zellen_schreiben(SheetDoc& doc, const Json& a) {
  auto sheet = sheet_of(doc, a);
  if (!sheet) return std::unexpected(sheet.error());
  std::vector<std::pair<tabrix_kern::Pos, std::string>> cells;
  std::size_t outside = 0;  // given cells past the sheet's edge
  if (a.contains("zellen") && a["zellen"].is_object()) {
    for (const auto& [key, value] : a["zellen"].items()) {
      auto pos = tabrix_kern::parse_pos(key);
      if (!pos) return std::unexpected(fmt1("„{}“ ist kein Bereich wie A1:C9.", key));
      cells.push_back({*pos, value.is_string() ? value.get<std::string>() : value.dump()});
    }
  } else {
    const auto start = tabrix_kern::parse_pos(text_arg(a, "start").value_or("A1"));
    if (!start || !a.contains("inhalt") || !a["inhalt"].is_array()) return std::unexpected("Die Zelle fehlt.");
    // Row and column count in 64 bits, so they can run past the sheet's edge and be compared with
    // it without wrapping.
    std::uint64_t r = start->row;
    for (const auto& row : a["inhalt"]) {
      std::uint64_t c = start->col;
      // An entry that is not an array counts as a row of one cell: ["a", ["b", "c"]] from A1 fills
      // A1, then A2 and B2.
      const Json line = row.is_array() ? row : Json::array({row});
      for (const auto& value : line) {
        // A cell past the edge is counted and skipped and does not fail the call. Within the
        // sheet, null is written as an empty text and other values that are not texts as their
        // JSON text.
        if (r <= kLastRow && c <= kLastCol)
          cells.push_back({{std::uint32_t(r), std::uint32_t(c)},
                           value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump()});
        else
          ++outside;
        ++c;
      }
      ++r;
    }
  }
  // Tested before the workbook is copied. Cells past the edge are not in this count.
  if (cells.size() > 1'000'000) return std::unexpected("Zu viele Zellen.");
  // Everything is stored in the copy. The first cell that fails ends the call with its address and
  // the error, and the document stays as it was.
  Workbook copy = doc.workbook;
  const std::int32_t year = today_local();
  for (const auto& [pos, text] : cells)
    if (auto stored = tabrix_kern::set_cell_input(copy, *sheet, pos.row, pos.col, text, year); !stored)
      return std::unexpected(tabrix_kern::pos_text(pos.row, pos.col) + ": " + stored.error());
  doc.commit_workbook(std::move(copy));
  return cells_written_text(cells.size(), outside);
}

}  // namespace

std::string cells_written_text(std::size_t written, std::size_t outside) {
  std::string text = fmt1("{} Zellen geschrieben.", std::to_string(written));
  // One skipped cell has a sentence of its own, because noun and verbs differ from the plural in
  // German; none adds nothing.
  if (outside == 1) text += " 1 Zelle lag außerhalb des Blatts und wurde nicht geschrieben.";
  else if (outside > 1)
    text += " " + fmt1("{} Zellen lagen außerhalb des Blatts und wurden nicht geschrieben.", std::to_string(outside));
  return text;
}

std::expected<std::string, std::string> run_ai_edit(SheetDoc& doc, std::string_view tool, const Json& args,
                                                    const ColumnFit& fit) {
  // Arguments that are not an object are treated as an empty one, so a handler sees them all as
  // missing.
  const Json a = args.is_object() ? args : Json::object();
  if (tool == "formatieren") return formatieren(doc, a, fit);
  if (tool == "tabelle_erstellen") return tabelle_erstellen(doc, a);
  if (tool == "diagramm_erstellen") return diagramm_erstellen(doc, a);
  if (tool == "blatt") return blatt(doc, a);
  if (tool == "zeilen_spalten") return zeilen_spalten(doc, a);
  if (tool == "sortieren") return sortieren(doc, a);
  if (tool == "bedingte_formatierung") return bedingte_formatierung(doc, a);
  if (tool == "dropdown_liste") return dropdown_liste(doc, a);
  if (tool == "filter") return filter(doc, a);
  if (tool == "fixieren") return fixieren(doc, a);
  if (tool == "notiz") return notiz(doc, a);
  if (tool == "name_definieren") return name_definieren(doc, a);
  if (tool == "zellen_schreiben") return zellen_schreiben(doc, a);
  return std::unexpected("Unbekanntes Werkzeug.");
}

}  // namespace tabrix_app
