#pragma once
// The spreadsheet's blocking native dialogs: the message box, the
// confirmation box, and the open and save dialogs with Tabrix's file types.
// They are the desktop's own (shared/platform's dialogs) and block the
// frame loop until the user answers. When no dialog program can be started
// the failure is logged: a message box then shows nothing, the file dialogs
// count as cancelled and hand the window a sentence saying why.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix_app {

// A warning box with the title as caption, the text as body and one OK button.
void show_message_box(std::string_view text, std::string_view title);
// A warning box asking `question`; true when the user picks the button
// labelled `confirm` (the other one is "Abbrechen").
bool confirm_dialog(std::string_view question, std::string_view confirm);
// The save prompt of a closing window: 0 save, 1 do not save, 2 cancel
// (also when the box is closed without a choice).
int save_prompt(std::string_view title, std::string_view text, const std::vector<std::string>& buttons);

// The question before a save over the file `name` that another program
// changed since Tabrix read or wrote it.
enum class OutsideChangeAnswer { SaveCopy, Overwrite, Cancel };
OutsideChangeAnswer outside_change_prompt(std::string_view name);

// The open dialog, titled "Öffnen", with the spreadsheet types (xlsx, xlsm, csv, tsv, txt).
// When it cannot be shown, `failure` gets the translated sentence that says
// so (a missing dialog program asks for zenity); a cancel leaves it alone.
std::optional<std::filesystem::path> sheet_open_dialog(std::string* failure = nullptr);
// The save dialog proposing the stem of `proposed_name` (or "Ohne Titel")
// with `extension`, under the filter and title that extension belongs to,
// opened in `folder` when given (the document's own); `failure` as above.
std::optional<std::filesystem::path> sheet_save_dialog(std::string_view proposed_name, std::string_view extension,
                                                       std::string* failure = nullptr,
                                                       std::optional<std::filesystem::path> folder = std::nullopt);
// The file name sheet_save_dialog proposes.
std::string proposed_file_name(std::string_view proposed_name, std::string_view extension);

}  // namespace tabrix_app
