#pragma once
// The settings window: three appearance cards (follow the system, light,
// dark) and the language switch. A click applies the choice at once and
// stores it in the settings file.

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/app/style.hpp"

struct ImDrawList;

namespace tabrix_app {

// The miniature window of one appearance: body, title band and text lines
// in the given colours, drawn only inside `clip` (and the current clip).
void appearance_preview(ImDrawList* dl, const gui::Rect& rect, const gui::Rect& clip, gui::Color32 body,
                        gui::Color32 band, gui::Color32 lines);

// The small preview of an appearance inside `rect` (window coordinates); the
// system choice shows the light preview left and the dark one right.
void paint_theme_swatch(ImDrawList* dl, const gui::Rect& rect, ThemePreference preference);

// The window's content in `rect`. `embedded`: drawn as a floating window
// inside the main window, with its own "Schließen" button; `open` becomes
// false when that is clicked.
void settings_window_body(const SheetPalette& palette, gui::Frame& frame, SheetApp& app, bool embedded, bool& open,
                          const gui::Rect& rect);

}  // namespace tabrix_app
