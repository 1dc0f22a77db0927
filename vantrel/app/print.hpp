#pragma once
// Printing through a PDF opened in the user's PDF viewer, the private folder
// that print files, downloads and AI-made documents are written to, and the
// picture file picker that feeds a window's picture slot.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/platform/error.hpp"

namespace vantrel_app {

// The program's own folder for files it hands to other programs: created
// once per process under the runtime or temporary folder, mode 0700, kept
// when the program ends (a viewer may still read from it).
platform::Result<std::filesystem::path> private_folder();

// `name` made safe as one file name: no "/" or control characters, no
// leading "-", at most 200 bytes; "." and ".." become "_".
std::string sanitize_file_name(std::string_view name);

// Creates a new file of that (sanitised) name in the private folder with
// O_EXCL, numbering it "name (2).ext" and so on while the name is taken,
// and writes `bytes` into it. Returns the path.
platform::Result<std::filesystem::path> write_private_file(std::string_view name, std::string_view bytes);

inline constexpr std::string_view kPrintOpened = "The PDF opens in your PDF viewer: print it there.";

// Writes the PDF as "<base name>.pdf" into the private folder and opens it
// in the PDF viewer without waiting. The message key, or the error's text.
std::expected<std::string_view, std::string> print_via_pdf(std::string_view pdf, std::string_view base_name);

struct PickedPicture {
  std::string file_name;            // last path component, invalid sequences replaced
  std::uint8_t target = 0;          // 0 insert into the document, 1 the watermark dialog
  std::vector<std::uint8_t> bytes;  // the file as read
};

// The pictures the picker delivered, taken by the dialog router every frame.
struct PictureSlot {
  std::mutex mutex;
  std::vector<PickedPicture> pictures;
};

inline constexpr std::string_view kPictureTypes[] = {"png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff"};
// Largest picture file the picker reads.
inline constexpr std::size_t kMaxPictureFileBytes = 128u << 20;

// Shows the open dialog for pictures and appends the chosen file to the slot.
void run_picture_picker(gui::Context& ctx, std::string_view filter_name, const std::shared_ptr<PictureSlot>& slot,
                        std::uint8_t target);
// The same without the dialog: reads `path` into the slot (false when unreadable).
bool deliver_picture(const std::filesystem::path& path, PictureSlot& slot, std::uint8_t target);

// Decoded picture bytes written as PNG; none when they do not decode.
std::optional<std::vector<std::uint8_t>> reencode_png(const std::vector<std::uint8_t>& bytes);

}  // namespace vantrel_app
