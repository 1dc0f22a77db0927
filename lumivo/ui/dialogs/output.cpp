/*
 * Turns the deck into picture files or a PDF for printing and draws the two dialogs that start
 * this work. A dialog's `busy` field drives it: 0 shows the settings, 1 draws a notice for one
 * frame, 2 does the work and ends the dialog. The results go out through the services of
 * `output_services()` or, for pictures on the desktop, through the app's file writing. The work
 * functions know nothing of the dialogs: they take the deck and a font catalog that may be null,
 * and return translated error texts.
 */
#include "lumivo/ui/dialogs/output.hpp"

#include <imgui.h>

#include <algorithm>

#include "lumivo/app/app.hpp"
#include "lumivo/app/files.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/pdf/export.hpp"
#include "lumivo/ui/dialogs/host.hpp"
#include "lumivo/ui/texts.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/platform/dialogs.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_ui {
namespace {

using Dialog = lumivo_edit::AppDialog;

constexpr std::string_view kFontsLoading = "Die Schriften werden noch geladen. Bitte versuchen Sie es gleich noch einmal.";

// `host_file` stays empty here. hand_to_host tests for that, since calling an empty std::function
// throws.
OutputServices default_services() {
  OutputServices s;
  s.pick_folder = [](std::string_view title, const std::optional<std::filesystem::path>& start)
      -> std::expected<std::optional<std::filesystem::path>, std::string> {
    platform::dialogs::FileDialog dialog;
    dialog.title = std::string(title);
    dialog.start_folder = start;
    auto r = platform::dialogs::pick_folder(dialog);
    if (!r) return std::unexpected(r.error().message);
    return *r;
  };
  s.print_pdf = [](std::span<const std::uint8_t> pdf) -> std::expected<void, std::string> {
    auto r = lumivo_app::print_via_pdf(pdf);
    if (!r) return std::unexpected(r.error());
    return {};
  };
  return s;
}

// Length of the UTF-8 sequence starting with `b` (1 for a stray byte).
std::size_t sequence_length(unsigned char b) {
  // Tested from the highest lead byte down: 0xC3, the start of "ä", gives 2 and 0xE2 gives 3.
  // ASCII and continuation bytes (0x80 to 0xBF) fall through to 1, so a caller moves on by at
  // least one byte.
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

// The frame before the work: the heading and what is being done; the
// next frame runs it. True while showing it.
bool busy_frame(lumivo_app::App& app, gui::Frame& f, const Colors& c, float width, std::string_view heading,
                std::string_view german, std::uint8_t& busy) {
  // False for 0 and for 2, so the caller goes on to its settings or to the work.
  if (busy != 1) return false;
  gui::label(f, std::string(tr(heading)), text_format(c.text, 14, true), width);
  ImGui::Dummy(ImVec2(1, 4));
  gui::label(f, std::string(tr(german)), text_format(c.text_muted, 13), width);
  f.access().record(gui::Role::ProgressBar, std::string(tr(german)));
  ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
  // The work holds up the frame it runs in, so the notice has to be on screen before it starts.
  // The repaint request brings the next frame without waiting for input.
  busy = 2;
  app.request_repaint();
  return true;
}

// A file for the embedding host; an error when none takes files.
std::expected<void, std::string> hand_to_host(const std::string& name, std::span<const std::uint8_t> bytes) {
  if (!output_services().host_file) return std::unexpected(std::string(tr("Kein Programm nimmt die Datei an.")));
  return output_services().host_file(name, bytes);
}

}  // namespace

// One instance, built on the first call. It is handed out by reference, so a service assigned by a
// caller stays in force for later calls.
OutputServices& output_services() {
  static OutputServices services = default_services();
  return services;
}

std::string safe_file_stem(std::string_view title) {
  std::string out;
  for (std::size_t i = 0; i < title.size();) {
    const auto b = static_cast<unsigned char>(title[i]);
    // A sequence cut off at the end of the title is taken as short as it is, so `i` does not run
    // past the end.
    std::size_t n = std::min(sequence_length(b), title.size() - i);
    std::string_view ch = title.substr(i, n);
    i += n;
    // "A/B: C" becomes "A_B_ C". The comparisons are with whole characters, so bytes inside a
    // longer sequence are left alone.
    if (b < 0x20 || b == 0x7F || ch == "/" || ch == "\\" || ch == ":") ch = "_";
    // C1 control characters (U+0080 to U+009F).
    if (n == 2 && b == 0xC2 && static_cast<unsigned char>(ch[1]) < 0xA0) ch = "_";
    // Applies until the first character is kept: "..a.b" gives "a.b". A replaced character ends it
    // too, so "/.a" gives "_.a".
    if (out.empty() && (ch == "." || ch == " ")) continue;
    // Checked before appending, so no character is split: with 179 bytes so far, a two-byte "ä"
    // would make 181 and the name ends at 179. Callers still add a slide number or an extension to
    // the stem.
    if (out.size() + ch.size() > 180) break;
    out += ch;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.empty()) out = std::string(tr("Präsentation"));
  return out;
}

OutputResult export_pictures(
    const lumivo_model::Deck& deck, const lumivo_model::FontCatalog* fonts, const PictureExport& job,
    const std::function<std::expected<void, std::string>(const std::string& name, std::span<const std::uint8_t>)>&
        write) {
  if (!fonts) return {0, std::string(tr(kFontsLoading))};
  lumivo_pdf::PdfExportOptions options;
  // The range excludes its end: slide index 4 gives 4 to 5, which is that one slide.
  if (job.current_only) options.selection = lumivo_pdf::SlideSelection::range(job.current_slide, job.current_slide + 1);
  // Counted before rendering, so that an empty selection gets its own message and not the general
  // one about pictures that could not be created.
  std::size_t selected = 0;
  for (std::size_t i = 0; i < deck.slides.size(); ++i)
    if (lumivo_pdf::slide_selected(options, deck, i)) ++selected;
  if (selected == 0) return {0, std::string(tr("Im gewählten Bereich gibt es keine Folie."))};

  const auto pngs = lumivo_pdf::render_slide_images(deck, *fonts, options, job.width);
  const std::string stem = safe_file_stem(job.title);
  // File names count from 1. For the current slide at index 4 this is 5, and its picture is named
  // "Folie 5".
  const std::size_t first = job.current_only ? job.current_slide + 1 : 1;
  OutputResult result;
  std::optional<std::string> write_error;
  for (std::size_t k = 0; k < pngs.size(); ++k) {
    const auto& png = pngs[k];
    // Skipped pictures still use up their number `k`: if the second of three is empty, the files
    // are numbered 1 and 3.
    if (png.empty()) continue;
    std::vector<std::uint8_t> jpeg;
    if (job.jpeg) {
      auto image = platform::picture::decode(png);
      if (!image) continue;
      auto encoded = platform::picture::encode_jpeg(*image, 75);
      if (!encoded) continue;
      jpeg = std::move(*encoded);
    }
    const std::string name = tr_fill("{} Folie {}.{}", {stem, std::to_string(first + k), job.jpeg ? "jpg" : "png"});
    // The span is a view for the length of the call; `jpeg` ends with this round, so `write` must
    // not hold on to it. A failed write does not stop the loop, and the last error is the one
    // reported.
    if (auto w = write(name, job.jpeg ? std::span<const std::uint8_t>(jpeg) : std::span<const std::uint8_t>(png)); !w) {
      write_error = w.error();
      continue;
    }
    ++result.written;
  }
  // A failure text is set just when nothing was written. With one failed write out of three,
  // `written` is 2 and `failure` stays empty.
  if (result.written == 0) {
    result.failure = write_error ? tr_fill("Die Bilder konnten nicht geschrieben werden: {}", {*write_error})
                                 : std::string(tr("Die Bilder konnten nicht erstellt werden."));
  }
  return result;
}

std::expected<std::vector<std::uint8_t>, std::string> print_pdf_bytes(const lumivo_model::Deck& deck,
                                                                      const lumivo_model::FontCatalog* fonts,
                                                                      bool notes_pages, bool print_hidden) {
  if (!fonts) return std::unexpected(std::string(tr(kFontsLoading)));
  const lumivo_pdf::PdfExportOptions options{.selection = lumivo_pdf::SlideSelection::all(),
                                             .with_notes = notes_pages,
                                             .include_hidden = print_hidden};
  bool any = false;
  for (std::size_t i = 0; i < deck.slides.size() && !any; ++i) any = lumivo_pdf::slide_selected(options, deck, i);
  if (!any) return std::unexpected(std::string(tr("Es gibt keine Folie zum Drucken.")));
  auto bytes = lumivo_pdf::export_pdf(deck, *fonts, options, false);
  // An empty result counts as a failure like an error does, both for the first try and for this
  // second one.
  if (!bytes || bytes->empty()) bytes = lumivo_pdf::export_pdf(deck, *fonts, options, true);
  if (!bytes || bytes->empty()) return std::unexpected(std::string(tr("Die PDF-Datei konnte nicht erstellt werden.")));
  return std::move(*bytes);
}

void print_dialog(DialogUi& ui, Dialog::Print& d) {
  lumivo_app::App& app = ui.app;
  gui::Frame& f = ui.f;
  const Colors& c = ui.c;
  const float width = ui.width;
  if (busy_frame(app, f, c, width, "Drucken", "Die PDF-Datei zum Drucken wird erstellt …", d.busy)) return;
  if (d.busy == 2) {
    auto pdf = print_pdf_bytes(app.doc.deck, app.font_catalog.get(), d.notes_pages, d.print_hidden);
    std::optional<std::string> failure;
    const bool hosted = app.host_mode != lumivo_edit::kDesktopHostMode;
    if (!pdf) {
      failure = pdf.error();
    } else if (hosted) {
      const std::string name = safe_file_stem(lumivo_edit::document_title(app, app)) + ".pdf";
      if (auto r = hand_to_host(name, *pdf); !r) failure = r.error();
      else app.show_toast_owned(std::string(tr("Die PDF-Datei zum Drucken wurde heruntergeladen.")));
    } else if (auto r = output_services().print_pdf(*pdf); !r) {
      failure = r.error();
    }
    // A message takes the place of this dialog in `app.dialog`, so `d` is not used after this
    // point and the return skips the widgets below. Either way the dialog ends, which is why
    // `busy` is not set back.
    if (failure) app.dialog = Dialog::message(std::string(tr("Drucken nicht möglich")), *failure);
    else ui.close();
    return;
  }
  dialog_heading(ui, tr("Drucken"));
  ImGui::Dummy(ImVec2(1, 4));
  if (dialog_radio(ui, "Ganzseitige Folien", !d.notes_pages)) d.notes_pages = false;
  if (dialog_radio(ui, "Notizenseiten", d.notes_pages)) d.notes_pages = true;
  gui::checkbox(f, tr("Ausgeblendete Folien drucken"), d.print_hidden);
  ImGui::Dummy(ImVec2(1, 8));
  const RowButton row[] = {{"Drucken …", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, {}, row);
  // Cancelling is tested first, so Escape wins when Enter arrives in the same frame.
  if (pressed == 1u || ui.escape) {
    ui.close();
  } else if (pressed == 0u || ui.enter) {
    // Nothing is printed yet: the next frame shows the notice and sets 2, and the one after it
    // does the work.
    d.busy = 1;
    app.request_repaint();
  }
}

void export_pictures_dialog(DialogUi& ui, Dialog::ExportPictures& d) {
  lumivo_app::App& app = ui.app;
  gui::Frame& f = ui.f;
  const Colors& c = ui.c;
  const float width = ui.width;
  if (busy_frame(app, f, c, width, "Als Bilder exportieren", "Die Bilder werden exportiert …", d.busy)) return;
  const bool hosted = app.host_mode != lumivo_edit::kDesktopHostMode;
  if (d.busy == 2 && (d.folder || hosted)) {
    // Under a host the path is empty and unused, because the callback below returns through
    // hand_to_host first.
    const std::filesystem::path folder = d.folder.value_or(std::filesystem::path());
    PictureExport job{.jpeg = d.jpeg,
                      .current_only = d.current_only,
                      .current_slide = lumivo_edit::current_slide_index(app),
                      .title = lumivo_edit::document_title(app, app)};
    const auto result = export_pictures(app.doc.deck, app.font_catalog.get(), job,
                                        [&](const std::string& name, std::span<const std::uint8_t> bytes)
                                            -> std::expected<void, std::string> {
                                          if (hosted) return hand_to_host(name, bytes);
                                          auto w = app.write_file_bytes(folder / name, bytes);
                                          if (!w) return std::unexpected(w.error().message);
                                          return {};
                                        });
    if (result.written > 0) {
      app.show_toast_owned(tr_fill("{} Bilder exportiert", {lumivo_app::format_grouped_integer(
                                                               static_cast<std::int64_t>(result.written))}));
      ui.close();
    } else {
      // Each return of export_pictures with nothing written carries a failure text, so the empty
      // default does not show.
      app.dialog = Dialog::message(std::string(tr("Export fehlgeschlagen")), result.failure.value_or(""));
    }
    return;
  }
  dialog_heading(ui, tr("Als Bilder exportieren"));
  ImGui::Dummy(ImVec2(1, 4));
  if (dialog_radio(ui, "PNG", !d.jpeg)) d.jpeg = false;
  ImGui::SameLine();
  if (dialog_radio(ui, "JPEG", d.jpeg)) d.jpeg = true;
  if (dialog_radio(ui, "Alle Folien", !d.current_only)) d.current_only = false;
  if (dialog_radio(ui, "Nur diese Folie", d.current_only)) d.current_only = true;
  ImGui::Dummy(ImVec2(1, 8));
  const RowButton row[] = {{"Exportieren …", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, {}, row);
  if (pressed == 1u || ui.escape) {
    ui.close();
  } else if ((pressed == 0u || ui.enter) && hosted) {
    d.busy = 1;  // the host takes the pictures: no folder to choose
    app.request_repaint();
  } else if (pressed == 0u || ui.enter) {
    auto folder = output_services().pick_folder(tr("Ordner für die Bilder"), lumivo_edit::document_folder(app.doc));
    // Two layers are tested: the expected for an error, then the optional inside it for a
    // cancelled choice. Only a chosen folder is stored and starts the busy frames.
    if (!folder) {
      app.dialog = Dialog::message(std::string(tr("Export fehlgeschlagen")), folder.error());
    } else if (!*folder) {
      ui.close();  // cancelled: nothing to say
    } else {
      d.folder = **folder;
      d.busy = 1;
      app.request_repaint();
    }
  }
}

}  // namespace lumivo_ui
