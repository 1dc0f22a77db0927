#pragma once
// The "from Talvo" browser: the user's own spreadsheets and those shared
// with the user; a click opens the file here when the window holds an
// untouched document, else in a new window.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tabrix/app/sheet_app.hpp"
#include "tabrix/cloud/cloud_jobs.hpp"

namespace tabrix_cloud {

using CloudPick = std::pair<CloudFileRecord, std::optional<SharedAccess>>;

// The first 16 bytes of an ISO time ("2026-11-10T09:30") with "T" shown as
// a blank; a shorter text, or one cut inside a character, whole.
std::string change_time_text(std::string_view geaendert_am);

// The browser's body (440 points wide); the picked file, already on its way.
std::optional<CloudPick> cloud_file_browser(tabrix_app::SheetApp& app, gui::Frame& frame);

// The browser's window while it is open (called by the per-frame poll).
void cloud_browser_window(tabrix_app::SheetApp& app, gui::Frame& frame);

}  // namespace tabrix_cloud
