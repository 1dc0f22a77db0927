#pragma once
// The status bar (the selection's address at the left, statistics of its
// cells at the right) and the notice strip (one message about the open
// file: a message left by another part of the program, a shared file of
// someone else, or content the program cannot save).

#include <optional>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;

// "Summe …  Mittelwert …  Min …  Max …  Anzahl …", "Anzahl …" or nothing,
// for the selection of the active sheet (clamped to the used area above
// 199,999 cells; nothing above 400,000).
std::string selection_statistics(const SheetApp& app);
// The same, worked out once per document revision, sheet and selection.
const std::string& cached_selection_statistics(const SheetApp& app, gui::Context& ctx);

struct Notice {
  std::string text;
  std::vector<std::string> details;  // the tooltip's lines
  friend bool operator==(const Notice&, const Notice&) = default;
};

std::optional<Notice> current_notice(const SheetApp& app);
bool has_notice(const SheetApp& app);
// 30 points for one line of the notice at the available width, 44 for two,
// 60 for three and more.
float notice_height(SheetApp& app, gui::Frame& frame);
float notice_height_for_lines(std::size_t lines);

// The "notice" and "status" panels' contents.
void notice_panel(SheetApp& app, gui::Frame& frame, const gui::Rect& panel);
void status_bar(SheetApp& app, gui::Frame& frame, const gui::Rect& panel);

}  // namespace tabrix_ui
