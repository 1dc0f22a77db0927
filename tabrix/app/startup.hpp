#pragma once
// Starting Tabrix: the interface language before the first window exists,
// the first document from the command line, the main window's options, and
// the program entry that runs the window host until the last window closes.

#include <memory>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/platform/error.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/app/translate.hpp"

namespace tabrix_app {

// The settings' "sprache" when it parses as a language tag, else the
// environment's choice (TALVO_SPRACHE, the system's languages, German).
Language start_language();

// The first document of a window: empty without arguments; the file the
// first argument names (file_to_open; a message box, then an empty
// workbook, when it does not open, or is not there); the sample workbook for
// exactly "--beispiel"; else empty.
SheetDoc initial_document(const std::vector<std::string>& args);

// The main window: "Tabrix", 1240 x 780 points (at least 680 x 440), the
// program icon, the own title bar unless QUENLOFT_SYSTEMLEISTE asks for the
// system's, the interface font for ImGui's widgets, and the toolkit's memory
// kept in the program's settings folder.
gui::Options main_window_options(const std::string& title);

// The program: settings on, language chosen, first document, window host.
// `args` are the arguments after the program path. Returns the toolkit's
// error when it cannot start.
platform::Result<void> spreadsheet_main(std::vector<std::string> args,
                                        std::shared_ptr<const SheetPainters> painters);

}  // namespace tabrix_app
