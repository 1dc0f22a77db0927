#pragma once
// The Custom Watermark dialog: a picture (scale, washout) or a text as the
// document's watermark. The picture is shown from a preview made within a
// pixel limit and downsized, so a huge picture costs little to show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

struct WatermarkDialog {
  struct Loaded {
    vantrel_doc::PicturePtr picture;  // at its natural size (pixels × 0.75)
    gui::TextureHandle preview;       // "watermark-preview"
    std::string name;
  };
  std::optional<float> scale;  // none: Auto
  std::string text;
  std::optional<Loaded> picture;
  std::uint8_t mode = 0;  // 0 text, 1 picture
  bool washout = true;
  bool picture_request = false;  // "Select Picture…"; the router clears it
  bool open = true;              // cleared when OK or Cancel closes the dialog

  // The state for a document: its text, its picture (under "Current
  // picture") with the listed scale it is nearest to within 0.01, else Auto.
  static WatermarkDialog create(gui::Context& ctx, const vantrel_doc::Document& doc, std::uint8_t start_mode);
};

// Most pixels a picture may have to be previewed (checked from the header
// before decoding).
inline constexpr std::uint64_t kPreviewPixelLimit = 100'000'000;

// Loads embeddable picture bytes (PNG, JPEG, GIF) into the dialog; false,
// leaving the dialog as it was, when they are not a picture it can show.
bool watermark_preview(WatermarkDialog& d, gui::Context& ctx, std::string_view name, std::vector<std::uint8_t> bytes);

struct WatermarkPictureChoice {
  vantrel_doc::PicturePtr picture;
  std::uint8_t flags = 0;  // bit 0: washout
};
struct WatermarkTextChoice {
  std::string text;
};
using WatermarkChoice = std::variant<std::monostate, WatermarkPictureChoice, WatermarkTextChoice>;

// The factor for Auto: the picture as large as the page's text area allows.
float auto_watermark_factor(const vantrel_doc::Document& doc, float width, float height);
// The scale's label: "Auto", else the percentage ("150 %").
std::string scale_label(std::optional<float> scale);
// Whether OK is enabled.
bool watermark_ready(const WatermarkDialog& d);
// What OK gives for the dialog and document.
WatermarkChoice watermark_outcome(const WatermarkDialog& d, const vantrel_doc::Document& doc);

WatermarkChoice watermark_window(gui::Frame& frame, const ChromePalette& pal, WatermarkDialog& d,
                                 const vantrel_doc::Document& doc);

}  // namespace vantrel_ui
