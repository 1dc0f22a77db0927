#pragma once
// The two modal windows of the cloud: "Open from Talvo" (the user's own
// documents and those shared with the user; a pick closes it) and the
// share window around the shared share dialog.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

// A list heading: "ui-bold" 11.5 points in the secondary colour, 2 points below it.
void section_heading(gui::Frame& frame, const ChromePalette& pal, std::string_view text);

struct CloudEntry {
  std::string id;
  std::string name;
  std::uint64_t version = 0;
  std::string changed;  // the cloud's time stamp
  bool operator==(const CloudEntry&) const = default;
};

// The account widgets' colours from the palette.
talvo_konto_ui::AccountColors account_colors_of(const ChromePalette& pal);
// "2026-11-10 09:30:00" of "2026-11-10T09:30:00".
std::string change_time_text(std::string_view stamp);

// While `open`: the window for this frame; the entry picked in it (the
// window then closes). Cancel and Escape close it; the backdrop does not.
// The files shared with the user show in the account library's list. A
// `list_error` says that the own list could not be read, and why, with
// "Try again", which sets `*retry`.
std::optional<CloudEntry> open_cloud_window(gui::Frame& frame, const ChromePalette& pal, bool& open,
                                            std::span<const CloudEntry> own,
                                            std::span<const talvo_konto_ui::SharedFile> shared, bool listing,
                                            const std::optional<std::string>& list_error = std::nullopt,
                                            bool* retry = nullptr);

// The share dialog as the window sees it.
class ShareBody {
 public:
  virtual ~ShareBody() = default;
  // 255 while no confirmation question is open.
  virtual std::uint8_t confirmation() const = 0;
  // Draws the dialog; true when its Done was clicked.
  virtual bool show(gui::Frame& frame, const talvo_konto_ui::AccountColors& colors) = 0;
};
// True when the window is to close: Done, or (only while no confirmation
// question was open before drawing) a backdrop click or Escape.
bool share_window(gui::Frame& frame, const ChromePalette& pal, ShareBody& dialog);

}  // namespace vantrel_ui
