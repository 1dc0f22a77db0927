#pragma once
// The window's dialogs: each is drawn every frame while its flag or state in
// the window says so, and the router applies what it returns (pictures the
// picker delivered, watermark and spelling choices, the document
// properties, the unsaved-changes answer).
//
// The dialog windows belong to the dialogs library; the router reaches them
// through `DialogWindows` (tests put fakes in).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <filesystem>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/share_dialog.hpp"
#include "vantrel/app/cloud.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/ui/chrome.hpp"
#include "vantrel/ui/edit_dialogs.hpp"
#include "vantrel/ui/watermark_dialog.hpp"

namespace vantrel_app {

struct DocApp;

using vantrel_ui::PropertiesState;
using vantrel_ui::WatermarkChoice;
using vantrel_ui::WatermarkDialog;
using vantrel_ui::WatermarkPictureChoice;
using vantrel_ui::WatermarkTextChoice;

// The Spelling and Grammar dialog. Its starting state: no current word, no
// suggestions, the check from the beginning.
struct SpellingDialog {
  bool open = false;
  bool fresh = false;  // checks from the beginning
  std::optional<std::string> word;
  vantrel_doc::DocPos start, end;  // the misspelled word's range
  std::vector<std::string> suggestions;
  std::size_t selected = 0;  // the chosen suggestion
  vantrel_doc::DocPos from;  // where the next check starts
  bool unavailable = false;  // no spelling engine for the language
  // The state a new check starts from, open or not.
  static SpellingDialog starting(bool open) {
    SpellingDialog d;
    d.open = open;
    d.fresh = true;
    return d;
  }
};

// A save into a format that cannot keep all of the document, waiting for
// the user's answer: keep the format, save as a Word file instead, or not.
struct KeepFormatPrompt {
  std::filesystem::path target;
  vantrel_doc::FileFormat format = vantrel_doc::FileFormat::Docx;
  std::vector<vantrel_doc::FormatLoss> losses;
  bool must_ask = false;     // the save was of a copy (see DocApp::must_save_as_copy)
  bool close_after = false;  // the window closes once it is saved
};

// The message of a failed save, print or export, which stays until it is
// read: the title says what failed, the reason why.
struct FailureMessage {
  std::string title;
  std::string reason;
};

// Where a window keeps the palette its dialogs are drawn with: every
// document window has its own.
inline gui::Id frame_palette_key(const gui::Frame& frame) {
  return gui::Id::from_text("vantrel-frame-palette").with(frame.viewport_id().value);
}

// Codes of the spelling dialog.
inline constexpr std::uint8_t kSpellChange = 0, kSpellIgnore = 1, kSpellIgnoreAll = 2, kSpellLearn = 3,
                              kSpellClosed = 4, kSpellNothing = 255;
// Answers of the unsaved-changes question.
inline constexpr std::uint8_t kUnsavedSave = 0, kUnsavedDontSave = 1, kUnsavedCancel = 2;
// Answers of the question before a save that drops parts of the document.
inline constexpr std::uint8_t kKeepFormat = 0, kKeepUseWord = 1, kKeepCancel = 2;

// The account library's share dialog of a cloud file, while it is open.
using ShareDialog = talvo_konto_ui::ShareDialog;

// Nine colours for the cloud dialogs: the interface palette with opaque
// white second and the error red last.
struct DialogColors {
  std::array<gui::Color32, 9> c{};
};
using FramePalette = vantrel_ui::ChromePalette;
DialogColors dialog_colors(const FramePalette& pal);

struct DialogWindows {
  // Windows that show themselves while their flag is set and apply what
  // they change themselves.
  std::function<void(gui::Frame&, DocApp&)> about, settings, word_count, link, paragraph, find_replace, font,
      shortcuts;
  // The cloud file chosen to open, or none.
  std::function<std::optional<CloudFile>(gui::Frame&, DocApp&, const DialogColors&)> open_cloud;
  // True when the share dialog is finished.
  std::function<bool(gui::Frame&, ShareDialog&, const DialogColors&)> share;
  std::function<WatermarkChoice(gui::Frame&, WatermarkDialog&, const vantrel_doc::Document&)> watermark;
  // Whether the picked picture could be used; keeps it as the dialog's choice.
  std::function<bool(WatermarkDialog&, gui::Context&, const std::string& name, std::vector<std::uint8_t> bytes)>
      watermark_preview;
  // One spelling code per frame.
  std::function<std::uint8_t(gui::Frame&, SpellingDialog&)> spelling;
  // The body of the "props" window; true when OK was pressed.
  std::function<bool(gui::Frame&, PropertiesState&)> properties_body;
  // One of the unsaved-changes answers, or any other value for none yet.
  std::function<std::uint8_t(gui::Frame&, const std::string& name)> unsaved;
  // One of the answers whether to overwrite a file another program
  // changed (vantrel_ui::kChanged...), or any other value for none yet.
  std::function<std::uint8_t(gui::Frame&, const std::string& name)> changed_on_disk;
  // True once the message of a failed save or print was closed.
  std::function<bool(gui::Frame&, const FailureMessage&)> failure;
  // One of the keep-format answers, or any other value for none yet.
  std::function<std::uint8_t(gui::Frame&, const KeepFormatPrompt&)> keep_format;
};
// The dialog windows of the dialogs library (dialogs.cpp).
DialogWindows dialog_windows();

// Draws the open dialogs and applies their results; last in every frame.
void dialog_router(DocApp& app, gui::Frame& frame, const FramePalette& pal);

// Picture bytes made embeddable: PNG, JPEG and GIF as they are, other
// formats decoded within the platform's limits and written as PNG; none
// when nothing reads them.
std::optional<std::vector<std::uint8_t>> picture_from_file(std::vector<std::uint8_t> bytes);

// A picture's size in points at 96 pixels per inch, scaled down to
// `text_width` when it is wider.
std::pair<float, float> picture_display_size(std::uint32_t width_px, std::uint32_t height_px, float text_width);

}  // namespace vantrel_app
