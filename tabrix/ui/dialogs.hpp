#pragma once
// The open dialog (at most one): its window, the bodies of the ten kinds
// and the commit of each kind. A commit is a plain function of the record
// and the document: it applies one edit, or leaves an in-dialog message,
// or asks for a message box, and says whether the dialog stays open.
// Enter and Escape come from the frame's key events; when Escape and a
// commit meet in one frame, the commit decides.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/kern/hilfe/function_help.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;
using tabrix_app::SheetDialog;

// The translated title of a dialog kind.
std::string_view dialog_title(const SheetDialog& dialog);

struct CommitOutcome {
  bool keep_open = true;
  // A refusal shown in a message box (the in-dialog messages go into the record).
  std::optional<std::pair<std::string, std::string>> message_box;  // text, title
};

// Validates and applies a confirmed dialog.
CommitOutcome commit_dialog_record(SheetApp& app, SheetDialog& dialog);

// Names of letters, digits, "_" and "." (any script); no leading digit or
// ".", and nothing an XLSX reader would take for a cell (A1, R1C1, R, C).
bool valid_defined_name(std::string_view name);
// The trimmed, non-empty pieces of a ";" list.
std::vector<std::string> list_items_from_text(std::string_view text);

// ---- find and replace
void find_again(SheetApp& app, tabrix_app::dialog::FindReplace& d);
// Selects the hit at the next index (wrapping) and moves the index on.
void step_to_next_hit(SheetApp& app, tabrix_app::dialog::FindReplace& d);
// "Ersetzen": replaces in the cursor cell when it is a hit, then steps.
void replace_current(SheetApp& app, tabrix_app::dialog::FindReplace& d);
// "Alle ersetzen".
void replace_all_hits(SheetApp& app, tabrix_app::dialog::FindReplace& d);

// ---- function browser
bool function_matches_search(const tabrix_kern::HelpEntry& entry, std::string_view upper_search, bool german);
std::vector<const tabrix_kern::HelpEntry*> function_list_filter(std::span<const tabrix_kern::HelpEntry> table,
                                                                std::size_t category, std::string_view upper_search,
                                                                bool german);
inline constexpr std::size_t kFunctionListCap = 400;

// Once per frame after the panels: draws the open dialog and applies it.
void commit_dialog(SheetApp& app, gui::Frame& frame);

// The body of the dialog; the translated action label, or none.
std::optional<std::string> dialog_body(SheetApp& app, gui::Frame& frame, SheetDialog& dialog, bool first_frame,
                                       bool enter);

}  // namespace tabrix_ui
