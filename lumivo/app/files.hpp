#pragma once
// Lumivo's edge to the file system and the desktop: the native dialogs with
// their titles and filters, replacing a file whole, the PowerPoint reader's
// errors as user texts, the PDF bytes of a deck with the fallback run, the
// hand-over of a PDF for printing, the clipboard readers and the requests
// for further windows.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/model/deck.hpp"
#include "lumivo/model/fonts.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "shared/gui/context.hpp"
#include "shared/platform/dialogs.hpp"
#include "shared/platform/error.hpp"

namespace lumivo_app {

inline constexpr std::string_view kNativeExtension = "lumivo";

// The dialogs' descriptions (titles and filter names translated).
platform::dialogs::FileDialog open_dialog_spec();
platform::dialogs::FileDialog save_dialog_spec(std::string_view name, const std::optional<std::filesystem::path>& folder,
                                               bool powerpoint);
// Exports start in `folder` (the deck's), as saving under a new name does.
platform::dialogs::FileDialog export_dialog_spec(std::string_view name, std::string_view extension,
                                                 const std::optional<std::filesystem::path>& folder);
platform::dialogs::FileDialog picture_dialog_spec();

// The native dialogs; none when cancelled. A dialog program that cannot be
// started is logged and counts as cancelled, with `failure` set to its text.
std::optional<std::filesystem::path> open_file_dialog(std::string* failure = nullptr);
std::optional<std::filesystem::path> save_file_dialog(std::string_view name,
                                                      const std::optional<std::filesystem::path>& folder,
                                                      bool powerpoint, std::string* failure = nullptr);
std::optional<std::filesystem::path> export_file_dialog(std::string_view name, std::string_view extension,
                                                        const std::optional<std::filesystem::path>& folder,
                                                        std::string* failure = nullptr);

// Replaces the target through a temporary sibling and a rename, so a reader
// sees the old or the complete new file; `stamp` receives the new file's.
platform::Result<void> write_file_bytes(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                        platform::FileStamp* stamp = nullptr);

// The PowerPoint reader's three kinds of failure.
enum class PptxErrorKind : std::uint8_t { NotPowerPoint, Ole, Other };
std::string pptx_error_text(PptxErrorKind kind, std::string_view detail);
// What an import may hold: half of the memory the process may still take.
lumivo_pptx::ImportLimits pptx_import_limits();
// Reads a PowerPoint file; the text says why it does not open (one too large
// for the memory among them). What the model could not keep comes as
// "{label} ({count})" lines, translated.
std::expected<lumivo_edit::ImportedDeck, std::string> open_pptx_file(
    std::span<const std::uint8_t> bytes, const lumivo_pptx::ImportLimits& limits = pptx_import_limits());
std::vector<std::string> lost_content_lines(const lumivo_pptx::LostList& lost);
// The deck as a PowerPoint package; the user text when none could be made.
std::expected<std::vector<std::uint8_t>, std::string> pptx_bytes(const lumivo_model::Deck& deck);
// The writers of a save on its own thread: PowerPoint with text in
// `text_lang`, its failure in German; the file as write_file_bytes writes it.
lumivo_edit::SaveWriters save_writers(std::string text_lang);

// A PDF writer: (deck, fonts, notes pages, fallback: text as outlines and
// every picture decoded) → bytes, or none on failure.
using PdfExport = std::function<std::optional<std::vector<std::uint8_t>>(
    const lumivo_model::Deck&, const lumivo_model::FontCatalog&, bool notes, bool fallback)>;
// The PDF of every slide: once normally, once more in the fallback mode
// when that fails; a user text without fonts, without a writer or when both
// runs fail.
std::expected<std::vector<std::uint8_t>, std::string> deck_pdf_bytes(const lumivo_model::Deck& deck,
                                                                     const lumivo_model::FontCatalog* catalog,
                                                                     bool notes, const PdfExport& writer);

// Writes the PDF as "Lumivo-Druck.pdf" into a new private folder (0700) and
// opens it in the desktop's PDF program, from which the user prints. The
// error text when it cannot be written or the program does not start.
std::expected<std::filesystem::path, std::string> print_via_pdf(std::span<const std::uint8_t> bytes);

// The picture chooser ("Bild einfügen", filter "Bilder").
std::optional<std::filesystem::path> picture_file_dialog(std::string* failure);

struct ClipboardPicture {
  std::vector<std::uint8_t> png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// What a paste reads besides the text: a picture (its first offered type),
// the files a file manager copied (text/uri-list, or GNOME's
// x-special/gnome-copied-files), and a page's HTML where no text came.
std::vector<gui::PasteForm> paste_forms();
// The paste's text; where the clipboard offered only HTML, its text.
std::string pasted_text(const gui::PasteEvent& paste);
// The paste's picture as PNG (decoded within the picture limits, encoded
// again); none for no picture or a damaged one.
std::optional<ClipboardPicture> pasted_picture(const gui::PasteEvent& paste);
// The same for picture bytes already read.
std::optional<ClipboardPicture> clipboard_picture_from_bytes(std::span<const std::uint8_t> bytes);
// The local files of the paste, in their order; empty for none.
std::vector<std::filesystem::path> pasted_files(const gui::PasteEvent& paste);
// The local files of a uri-list text: file:// addresses of this machine,
// percent-decoded; comments, other schemes and other hosts are left out.
std::vector<std::filesystem::path> local_files_of_uri_list(std::string_view text);

// Further windows through the window host's queue: ["--neu", design] and
// [absolute path].
void new_window_with_design(std::string_view design);
void request_window_for_file(const std::filesystem::path& path);

}  // namespace lumivo_app
