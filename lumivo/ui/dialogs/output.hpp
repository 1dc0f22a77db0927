#pragma once
// The print and export-pictures dialogs and the work behind them. The work
// runs inside the frame after the dialog showed its busy state for one
// frame; a failure replaces the dialog by a message that names the cause.
//
// The outside services (folder chooser, the system's print hand-off) go
// through `output_services()`, which tests replace.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/edit/state.hpp"
#include "lumivo/ui/dialogs/host.hpp"
#include "lumivo/model/deck.hpp"
#include "lumivo/model/fonts.hpp"

namespace gui {
class Frame;
}
namespace lumivo_app {
class App;
}

namespace lumivo_ui {

struct OutputServices {
  // The chosen folder, none when the user cancelled, or the error text when
  // no chooser could be shown; the chooser starts in `start` when given.
  std::function<std::expected<std::optional<std::filesystem::path>, std::string>(
      std::string_view title, const std::optional<std::filesystem::path>& start)>
      pick_folder;
  // Hands the PDF to the system's printing; the error text on failure.
  std::function<std::expected<void, std::string>(std::span<const std::uint8_t> pdf)> print_pdf;
  // The embedding host's file callback: a window under a host (host mode
  // other than the desktop's) hands printed and exported files to it.
  std::function<std::expected<void, std::string>(const std::string& name, std::span<const std::uint8_t> bytes)>
      host_file;
};
// The desktop's services until a test sets others.
OutputServices& output_services();

// The document title made one file name: separators and control
// characters become "_", leading dots and spaces go, at most 180 bytes
// (cut on a character boundary); "Präsentation" when nothing is left.
std::string safe_file_stem(std::string_view title);

// What an export or a print ended in: the pictures written, or the
// translated text that names why nothing was.
struct OutputResult {
  std::size_t written = 0;
  std::optional<std::string> failure;
};

struct PictureExport {
  bool jpeg = false;
  bool current_only = false;
  std::size_t current_slide = 0;
  std::string title;  // the document's, made safe here
  std::uint32_t width = 1920;
};
// Renders the slides (hidden ones left out), names them "{} Folie {}.{}" and
// writes each through `write`; a picture that cannot be converted or written
// is skipped. `fonts` none: they are still loading.
OutputResult export_pictures(
    const lumivo_model::Deck& deck, const lumivo_model::FontCatalog* fonts, const PictureExport& job,
    const std::function<std::expected<void, std::string>(const std::string& name, std::span<const std::uint8_t>)>&
        write);

// The PDF of the deck for printing (a second try in the fallback mode) or
// the translated cause.
std::expected<std::vector<std::uint8_t>, std::string> print_pdf_bytes(const lumivo_model::Deck& deck,
                                                                      const lumivo_model::FontCatalog* fonts,
                                                                      bool notes_pages, bool print_hidden);

// The dialog bodies, drawn by the dialog host.
void print_dialog(DialogUi& ui, lumivo_edit::AppDialog::Print& d);
void export_pictures_dialog(DialogUi& ui, lumivo_edit::AppDialog::ExportPictures& d);

}  // namespace lumivo_ui
