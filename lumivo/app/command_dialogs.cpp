// The dialogs the editing commands open: the command palette, find and
// replace, insert table, symbol, rename section, header and footer, and the
// chart data. Each is drawn inside the window's one modal pop-up
// (frame.cpp's dialog frame) and answers with a follow-up command or an
// edit of its own; true closes the dialog.

#include <imgui.h>

#include <algorithm>

#include "lumivo/app/app.hpp"
#include "lumivo/edit/find.hpp"
#include "lumivo/edit/layouts.hpp"
#include "lumivo/edit/palette.hpp"
#include "lumivo/edit/table_commands.hpp"
#include "lumivo/edit/undo.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
using Dialog = lumivo_edit::AppDialog;

// Built anew in each frame from the current palette, so an open dialog follows a change of theme.
gui::TextFormat dialog_format(const UiPalette& p, float size, bool bold = false) {
  gui::TextFormat f;
  f.family = "sans";
  f.size = size;
  f.color = p.text();
  f.bold = bold;
  return f;
}

// A field that takes the focus when the dialog opens.
bool field(gui::Frame& f, std::string_view id, std::string& text, const gui::TextFormat& format, float width,
           std::string_view label, bool focus_first = false, int rows = 1) {
  gui::TextInputOptions o;
  o.width = width;
  o.format = format;
  o.rows = rows;
  o.label = std::string(label);
  o.hint = std::string(label);
  // Tested in each frame, not just the first: the field takes the focus whenever no text input has
  // it. A click into another field, such as the replacement text, is therefore not undone.
  if (focus_first && !gui::any_text_input_has_focus(f.context())) gui::focus_text_input(f.context(), id);
  return gui::text_input(f, id, text, o).submitted;
}

}  // namespace

// Needs an open dialog, as `dialog` is dereferenced unchecked. The widgets write straight into the
// dialog's own fields, which keep the input between frames; apart from find and replace, the
// document changes only once the user confirms, so cancelling simply drops the fields. `after` is
// set only together with a true result.
bool App::command_dialog(gui::Frame& f, float width, std::optional<Command>& after) {
  const gui::TextFormat heading = dialog_format(palette, 15, true);
  const gui::TextFormat body = dialog_format(palette, 13);
  auto& input = f.input();
  const bool escape = input.key_pressed(gui::Key::Escape);

  if (auto* p = std::get_if<Dialog::Palette>(&dialog->v)) {
    gui::label(f, std::string(translate("Was möchten Sie tun?")), heading, width);
    ImGui::Dummy(ImVec2(1, 4));
    const std::string before = p->query;
    const bool submitted = field(f, "##palette", p->query, body, width, translate("Suchen"), true);
    // A changed query gives a different list, in which the old position would mean another entry,
    // so the highlight returns to the top.
    if (p->query != before) p->highlighted = 0;
    const auto results = lumivo_edit::command_palette_search(p->query, [this](std::string_view label) {
      // The share entry gets its finished wording from share_label(); the other labels go through
      // the translation table. The row text below makes the same distinction.
      return label == lumivo_edit::kShareLabel ? share_label() : std::string(translate(label));
    });
    const std::size_t shown = std::min(results.size(), lumivo_edit::kPaletteRows);
    if (shown > 0) {
      // Inside this block `shown` is at least 1, so `shown - 1` cannot wrap. The highlight stops
      // at both ends: with three rows, Down at index 2 stays at 2 and Up at 0 stays at 0.
      if (input.key_pressed(gui::Key::ArrowDown)) p->highlighted = std::min(p->highlighted + 1, shown - 1);
      if (input.key_pressed(gui::Key::ArrowUp)) p->highlighted = p->highlighted > 0 ? p->highlighted - 1 : 0;
      // Also catches a list that has become shorter although the query is the same.
      p->highlighted = std::min(p->highlighted, shown - 1);
    }
    ImGui::Dummy(ImVec2(1, 4));
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < shown; ++i) {
      const std::string text =
          results[i].label == share_label() ? results[i].label : std::string(translate(results[i].label));
      // The row number keeps two entries with the same text apart for ImGui, which derives its ids
      // from the label.
      ImGui::PushID(int(i));
      if (ImGui::Selectable(text.c_str(), i == p->highlighted, 0, ImVec2(width, 0))) chosen = i;
      ImGui::PopID();
      f.access().record(gui::Role::Button, text);
    }
    if (shown == 0) gui::label(f, std::string(translate("Keine Treffer")), body, width);
    // A clicked row wins over Enter; Enter takes the highlighted row and does nothing when the
    // list is empty.
    if (!chosen && submitted && shown > 0) chosen = p->highlighted;
    if (chosen) {
      after = results[*chosen].command;
      return true;
    }
    return escape;
  }

  if (auto* d = std::get_if<Dialog::Find>(&dialog->v)) {
    gui::label(f, std::string(translate(d->replace ? "Ersetzen" : "Suchen")), heading, width);
    ImGui::Dummy(ImVec2(1, 4));
    const bool submitted = field(f, "##suchen", d->search, body, width, translate("Suchen nach"), true);
    if (d->replace) field(f, "##ersetzen", d->replacement, body, width, translate("Ersetzen durch"));
    if (!d->status.empty()) gui::label(f, d->status, body, width);
    ImGui::Dummy(ImVec2(1, 8));
    // Enter in the search field does the same as the button, and the dialog stays open for the
    // next hit. The status line has already been drawn above, so a new message appears with the
    // next frame.
    if (gui::button(f, std::string(translate("Weitersuchen"))).clicked || submitted) {
      d->status = lumivo_edit::find_next(*this, *this, d->search)
                      ? std::string()
                      : translate_fill("„{}“ kommt nicht vor.", {d->search});
    }
    if (d->replace) {
      ImGui::SameLine();
      if (gui::button(f, std::string(translate("Ersetzen"))).clicked) {
        // Replaces only when the selection is the search text, ignoring case. For "Haus" a
        // selected "haus" is replaced, but "Hausboot" is not; the click then merely moves on to
        // the next hit. After a replacement the search also moves on, so repeated clicks walk
        // through the document.
        if (auto selected = lumivo_edit::selected_edit_text(*this);
            selected && platform::to_lower(*selected) == platform::to_lower(d->search))
          lumivo_edit::type_text(*this, d->replacement);
        d->status = lumivo_edit::find_next(*this, *this, d->search) ? std::string()
                                                                     : std::string(translate("Keine weiteren Stellen."));
      }
      ImGui::SameLine();
      if (gui::button(f, std::string(translate("Alle ersetzen"))).clicked) {
        // The count is taken from the replacement itself, so zero hits are reported as a number
        // too.
        const std::uint64_t n = lumivo_edit::replace_all(*this, d->search, d->replacement);
        d->status = translate_fill("{} ersetzt.", {format_grouped_integer(std::int64_t(n))});
      }
    }
    ImGui::SameLine();
    // The button comes first in the condition so that it is still drawn in the frame in which
    // Escape is pressed.
    return gui::button(f, std::string(translate("Schließen"))).clicked || escape;
  }

  if (auto* t = std::get_if<Dialog::InsertTable>(&dialog->v)) {
    gui::label(f, std::string(translate("Tabelle einfügen")), heading, width);
    ImGui::Dummy(ImVec2(1, 6));
    // Steps a value between 1 and 20: minus does nothing at 1, plus nothing at 20. The id scope is
    // needed because both steppers have buttons labelled "-" and "+". The label is drawn before
    // the buttons act, so it shows the new number one frame later.
    const auto stepper = [&](const char* id, std::string_view name, std::uint64_t& value) {
      ImGui::PushID(id);
      gui::label(f, std::string(translate(name)) + ": " + std::to_string(value), body, 120);
      ImGui::SameLine(140);
      if (gui::button(f, "-").clicked && value > 1) --value;
      ImGui::SameLine();
      if (gui::button(f, "+").clicked && value < 20) ++value;
      ImGui::PopID();
    };
    stepper("zeilen", "Zeilen", t->rows);
    stepper("spalten", "Spalten", t->cols);
    ImGui::Dummy(ImVec2(1, 8));
    if (gui::button(f, "OK").clicked || input.key_pressed(gui::Key::Enter)) {
      // The order is rows, then columns.
      after = Command::two_indices(code::kInsertTable, {t->rows, t->cols});
      return true;
    }
    ImGui::SameLine();
    return gui::button(f, std::string(translate("Abbrechen"))).clicked || escape;
  }

  if (std::holds_alternative<Dialog::Symbol>(dialog->v)) {
    gui::label(f, std::string(translate("Symbol")), heading, width);
    ImGui::Dummy(ImVec2(1, 6));
    static constexpr char32_t kSymbols[] = {U'\u00A9', U'\u00AE', U'\u2122', U'\u20AC', U'\u00A7', U'\u00B0',
                                            U'\u2022', U'\u2026', U'\u2013', U'\u2014', U'\u2192', U'\u2190',
                                            U'\u2713', U'\u2605', U'\u00BD', U'\u00B1', U'\u00D7', U'\u00F7'};
    for (std::size_t i = 0; i < std::size(kSymbols); ++i) {
      std::string text;
      platform::append_utf8(text, kSymbols[i]);
      ImGui::PushID(int(i));
      // Nine symbols to a row: indices 0 and 9 start a new line, the others continue the current
      // one, which makes two full rows of the 18 symbols.
      if (i % 9 != 0) ImGui::SameLine();
      if (gui::button(f, text).clicked) after = Command::character(code::kInsertChar, kSymbols[i]);
      ImGui::PopID();
    }
    // Checked after the loop, so a click does not cut off the buttons that follow it in this
    // frame.
    if (after) return true;
    ImGui::Dummy(ImVec2(1, 8));
    return gui::button(f, std::string(translate("Schließen"))).clicked || escape;
  }

  if (auto* r = std::get_if<Dialog::RenameSection>(&dialog->v)) {
    gui::label(f, std::string(translate("Abschnitt umbenennen")), heading, width);
    ImGui::Dummy(ImVec2(1, 6));
    const bool submitted = field(f, "##abschnitt", r->name, body, width, translate("Name"), true);
    ImGui::Dummy(ImVec2(1, 8));
    if (gui::button(f, "OK").clicked || submitted) {
      // The index was stored when the dialog opened, so it is checked against the sections that
      // exist now. An unchanged name adds no undo step; the dialog closes in either case.
      if (r->index < doc.deck.sections.size() && doc.deck.sections[r->index].name != r->name) {
        // The snapshot has to come before the assignment, otherwise undo would restore the new
        // name.
        lumivo_edit::push_undo_snapshot_plain(*this);
        doc.deck.sections[r->index].name = r->name;
      }
      return true;
    }
    ImGui::SameLine();
    return gui::button(f, std::string(translate("Abbrechen"))).clicked || escape;
  }

  if (auto* h = std::get_if<Dialog::HeaderFooter>(&dialog->v)) {
    gui::label(f, std::string(translate("Kopf- und Fußzeile")), heading, width);
    ImGui::Dummy(ImVec2(1, 6));
    gui::checkbox(f, std::string(translate("Datum")), h->date);
    gui::checkbox(f, std::string(translate("Foliennummer")), h->number);
    gui::checkbox(f, std::string(translate("Fußzeile")), h->footer);
    field(f, "##fusszeile", h->footer_text, body, width, translate("Fußzeile"));
    gui::checkbox(f, std::string(translate("Auf Titelfolie nicht anzeigen")), h->skip_title);
    ImGui::Dummy(ImVec2(1, 8));
    if (gui::button(f, std::string(translate("Für alle übernehmen"))).clicked) {
      // A copy, so that the values stay valid whatever the command does to the window's state, of
      // which the dialog is a part.
      const Dialog::HeaderFooter d = *h;
      lumivo_edit::apply_header_footer_command(*this, *this, d.date, d.number, d.footer, d.footer_text, d.skip_title);
      return true;
    }
    ImGui::SameLine();
    return gui::button(f, std::string(translate("Abbrechen"))).clicked || escape;
  }

  if (auto* c = std::get_if<Dialog::ChartData>(&dialog->v)) {
    gui::label(f, std::string(translate("Diagrammdaten")), heading, width);
    ImGui::Dummy(ImVec2(1, 6));
    // The field has eight rows and its submit result is ignored: only the OK button applies the
    // data.
    field(f, "##diagrammdaten", c->text, body, width, translate("Diagrammdaten"), true, 8);
    ImGui::Dummy(ImVec2(1, 8));
    if (gui::button(f, "OK").clicked) {
      const Dialog::ChartData d = *c;
      lumivo_edit::push_undo_snapshot_plain(*this);
      // current_slide is asked for only when the deck has a slide. The shape is then looked up by
      // its id on that slide and must be a chart; if it is not found there, or is of another kind,
      // no data is written and the dialog still closes.
      if (!doc.deck.slides.empty())
        if (auto* shape = lumivo_edit::current_slide(*this).shape_by_id_mut(d.shape_id))
          if (auto* chart = std::get_if<lumivo_model::Chart>(&shape->kind.v))
            lumivo_edit::chart_data_from_text(*chart, d.text, ui_language());
      return true;
    }
    ImGui::SameLine();
    return gui::button(f, std::string(translate("Abbrechen"))).clicked || escape;
  }
  // Reached for a dialog of a kind not handled above: nothing is drawn for it, and Escape closes
  // it.
  return escape;
}

}  // namespace lumivo_app
