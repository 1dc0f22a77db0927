/*
 * Fills in a platform dialog request, runs it and turns the result into a plain answer the caller
 * can act on. The two file dialogs pass their result through one helper, which separates a cancel
 * from a dialog that never opened. The message boxes answer with the index of the chosen button,
 * so the order of the labels carries the meaning. A box that cannot be shown is logged and, where
 * an answer is expected, gives the one that changes nothing.
 */
#include "tabrix/app/native_dialogs.hpp"

#include "shared/platform/dialogs.hpp"
#include "shared/platform/log.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/translate.hpp"

namespace tabrix_app {
namespace dialogs = platform::dialogs;
namespace {

auto logger() { return platform::log::get("tabrix_app::dialogs"); }

// Three results come through here: a path, an empty optional for a cancel, and an error. Only the
// error writes to `failure`, so a caller tells a cancel from a dialog that did not open by whether
// the text was set. `failure` may be null.
std::optional<std::filesystem::path> chosen(const platform::Result<std::optional<std::filesystem::path>>& r,
                                           std::string* failure) {
  if (!r) {
    logger()->warn("tabrix: the file dialog did not open: {}", r.error().message);
    // The message box is the same missing program: the window says it.
    if (failure)
      *failure = r.error().kind == platform::ErrorKind::NotFound
                     ? translate_ui("Es ist kein Programm für Dateifenster installiert. Bitte installieren Sie zenity.")
                     : translate_ui("Das Dateifenster lässt sich nicht öffnen.");
    return std::nullopt;
  }
  return *r;
}

// A menu label as a window title: translated, without its trailing " …".
std::string window_title(std::string_view label) {
  std::string title(translate_ui(label));
  // The suffix is cut after translating and counted in bytes: a space plus a three-byte "…" makes
  // 4, so "Sichern unter …" becomes "Sichern unter". A label without it stays whole.
  if (title.ends_with(" …")) title.resize(title.size() - std::string_view(" …").size());
  return title;
}

}  // namespace

void show_message_box(std::string_view text, std::string_view title) {
  dialogs::MessageBox box;
  box.kind = dialogs::MessageKind::Warning;
  box.title = std::string(title);
  box.text = std::string(text);
  // The log line carries the text too, so a message that could not be shown can still be read
  // there.
  if (auto r = dialogs::message_box(box); !r)
    logger()->warn("tabrix: message box not shown ({}): {}", r.error().message, text);
}

bool confirm_dialog(std::string_view question, std::string_view confirm) {
  dialogs::MessageBox box;
  box.kind = dialogs::MessageKind::Warning;
  box.title = std::string(question);
  box.text = std::string(question);
  box.buttons = {std::string(confirm), std::string(translate_ui("Abbrechen"))};
  // Index 1 is the "Abbrechen" button of the list above, so the two must change together.
  box.cancel_index = 1;
  auto r = dialogs::message_box(box);
  if (!r) logger()->warn("tabrix: confirmation not shown: {}", r.error().message);
  // Only button 0 confirms; a cancel and a box that failed to open both give false.
  return r && *r == 0;
}

int save_prompt(std::string_view title, std::string_view text, const std::vector<std::string>& buttons) {
  dialogs::MessageBox box;
  box.kind = dialogs::MessageKind::Warning;
  box.title = std::string(title);
  box.text = std::string(text);
  box.buttons = buttons;
  // The last button is taken as the cancel one, so callers must put it last: with three buttons
  // the index is 2, the same number the error path returns. The empty list is tested first because
  // size() - 1 would wrap around.
  box.cancel_index = buttons.empty() ? 0 : buttons.size() - 1;
  auto r = dialogs::message_box(box);
  if (!r) {
    logger()->warn("tabrix: save prompt not shown: {}", r.error().message);
    return 2;
  }
  return int(*r);
}

OutsideChangeAnswer outside_change_prompt(std::string_view name) {
  // A copy keeps both versions, so it is the answer Enter gives; a box that
  // cannot be shown overwrites nothing.
  const int choice = save_prompt(
      translate_ui_fmt("„{}“ wurde von einem anderen Programm geändert.", name),
      translate_ui("Seit Tabrix die Datei geöffnet hat, hat ein anderes Programm sie geändert. Überschreiben ersetzt dessen Fassung; eine Kopie lässt beide bestehen."),
      {std::string(translate_ui("Kopie sichern …")), std::string(translate_ui("Überschreiben")),
       std::string(translate_ui("Abbrechen"))});
  // These numbers are positions in the button list above. Anything but 0 and 1, including the 2 of
  // a box that failed to open, ends as Cancel.
  if (choice == 0) return OutsideChangeAnswer::SaveCopy;
  if (choice == 1) return OutsideChangeAnswer::Overwrite;
  return OutsideChangeAnswer::Cancel;
}

std::optional<std::filesystem::path> sheet_open_dialog(std::string* failure) {
  dialogs::FileDialog d;
  d.title = window_title("Öffnen");
  d.filters = {{std::string(translate_ui_in("Tabellen", "files")), {"xlsx", "xlsm", "csv", "tsv", "txt"}}};
  return chosen(dialogs::open_file(d), failure);
}

std::string proposed_file_name(std::string_view proposed_name, std::string_view extension) {
  std::string stem = name_stem(proposed_name).value_or(std::string(translate_ui("Ohne Titel")));
  return stem + "." + std::string(extension);
}

std::optional<std::filesystem::path> sheet_save_dialog(std::string_view proposed_name, std::string_view extension,
                                                       std::string* failure,
                                                       std::optional<std::filesystem::path> folder) {
  dialogs::FileDialog d;
  const std::string ext(extension);
  // Without a title of ours the desktop's dialog program names the window after itself.
  if (ext == "csv") {
    d.title = window_title("Blatt als CSV exportieren …");
    d.filters = {{"CSV", {"csv"}}};
  } else if (ext == "pdf") {
    d.title = window_title("Als PDF exportieren …");
    d.filters = {{"PDF", {"pdf"}}};
  } else {
    d.title = window_title("Sichern unter …");
    d.filters = {{std::string(translate_ui("Excel-Arbeitsmappe")), {ext}}};
  }
  // The extension is given without its dot, which proposed_file_name adds.
  d.suggested_name = proposed_file_name(proposed_name, extension);
  d.start_folder = std::move(folder);
  return chosen(dialogs::save_file(d), failure);
}

}  // namespace tabrix_app
