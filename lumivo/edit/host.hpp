#pragma once
// What the command layer needs of the window that holds it. The program's
// window record implements it: texts in the interface language, notices,
// the native dialogs, the file formats it links, the settings file and the
// window host. Tests implement it with a fake.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "shared/platform/error.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_edit {

// A picture taken from the system clipboard: PNG bytes and its pixel size.
struct ClipboardPicture {
  std::vector<std::uint8_t> png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A PowerPoint file as read: the deck and what could not be kept.
struct ImportedDeck {
  lumivo_model::Deck deck;
  std::vector<std::string> lost_content;
};

// A save's file: the deck as it was when the save began, shared with no
// one who changes it.
struct SaveJob {
  std::shared_ptr<const lumivo_model::Deck> deck;
  std::filesystem::path target;
  bool as_pptx = false;
};
// The written file's stamp, or the user text why it was not written.
using SaveOutcome = std::expected<platform::FileStamp, std::string>;

class EditHost {
 public:
  virtual ~EditHost() = default;

  // The German source text in the interface language; a view of a table
  // text or of the key.
  virtual std::string_view translate(std::string_view german) const = 0;
  // A short notice: `german` is translated first; an owned text is shown as
  // it is (it was built from translated templates).
  virtual void show_toast(std::string_view german) = 0;
  virtual void show_toast_owned(std::string text) = 0;
  // "Rechteck 3" with its word part translated and its number kept.
  virtual std::string translate_numbered(std::string_view text) const = 0;
  // The number with `decimals` decimals, the interface language's way.
  virtual std::string format_decimal(double value, int decimals) const = 0;
  // The toolkit's input time of this frame, in seconds (the caret's blink).
  virtual double input_time() const = 0;

  // Native dialogs; none when the user cancels.
  virtual std::optional<std::filesystem::path> open_file_dialog() = 0;
  virtual std::optional<std::filesystem::path> save_file_dialog(
      std::string_view name, const std::optional<std::filesystem::path>& folder, bool powerpoint) = 0;

  // Replaces the file whole (a reader sees the old or the new file);
  // `stamp` receives the new file's stamp.
  virtual platform::Result<void> write_file_bytes(const std::filesystem::path& target,
                                                  std::span<const std::uint8_t> bytes,
                                                  platform::FileStamp* stamp = nullptr) = 0;
  // A PowerPoint file's deck, or the user text why it does not open.
  virtual std::expected<ImportedDeck, std::string> open_pptx_file(std::span<const std::uint8_t> bytes) = 0;
  // A PowerPoint package of the deck, or the user text why none could be
  // made.
  virtual std::expected<std::vector<std::uint8_t>, std::string> pptx_bytes(const lumivo_model::Deck& deck) = 0;
  // Makes the job's bytes and writes its file. A window with a thread for
  // it writes there and hands the outcome to save_finished in a later frame
  // (none now); the default writes here and returns it.
  virtual std::optional<SaveOutcome> start_save(SaveJob job);
  // The export commands with their own dialogs and notices.
  virtual void export_pdf(bool notes) = 0;
  virtual void export_pptx() = 0;

  // Writes the window's settings file (nothing without a settings folder).
  virtual void save_prefs() = 0;
  // Further windows, through the window host's request queue.
  virtual void new_window_with_design(std::string_view design) = 0;
  virtual void request_window_for_file(const std::filesystem::path& path) = 0;
  // Asks the toolkit to close this window.
  virtual void close_window() = 0;
  virtual void request_repaint() = 0;
  // Pictures of the old document are no longer needed.
  virtual void forget_pictures() = 0;
  // Whether the window's account session is signed in.
  virtual bool is_signed_in() const = 0;
  // Opens the assistant's side panel; false when the account offers no
  // assistant.
  virtual bool open_assistant() = 0;

  // ---- clipboard, pictures, language (the defaults have none of them)
  // Whether what a paste reads is there now. A host that reads the
  // clipboard off its thread starts that and answers false: the paste
  // comes again once the clipboard is read.
  virtual bool paste_ready() { return true; }
  // The paste's text; none when the clipboard holds no text.
  virtual std::optional<std::string> read_clipboard_text() { return std::nullopt; }
  // Plain text onto the system clipboard.
  virtual void copy_text(std::string_view) {}
  // The paste's picture, as PNG.
  virtual std::optional<ClipboardPicture> clipboard_image_png() { return std::nullopt; }
  // The local files a file manager copied for the paste, in their order.
  virtual std::vector<std::filesystem::path> clipboard_files() { return {}; }
  // The picture chooser ("Bild einfügen", filter "Bilder"); none when cancelled.
  virtual std::optional<std::filesystem::path> picture_file_dialog() { return std::nullopt; }
  // The interface language byte: 0 English, 1 German, 2 Turkish, 3 Polish.
  virtual std::uint8_t ui_language() const { return 1; }
  // The shared account component's text for "Share" in the interface language.
  virtual std::string share_label() const { return "Share"; }
  // The canvas's picture textures are no longer valid.
  virtual void reload_pictures() { forget_pictures(); }
};

}  // namespace lumivo_edit
