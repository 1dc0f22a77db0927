#pragma once
// The per-frame layout of a Tabrix window (SheetApp::update, frame.cpp) and
// the table of painters through which it draws each panel. The panel
// libraries link this one, so the frame cannot call them directly: the
// program's main fills the table with their painters. An empty entry draws
// nothing.
//
// Panels in the order the frame adds them: title 42, update banner, ribbon
// 104, sheet tabs 32, formula bar 34, notice, status 24 (bottom), inspector
// 276 (right), AI panel 340 (right), then the central view.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/app/style.hpp"

namespace tabrix_app {

// Draws one panel's content into its rectangle (window coordinates).
using PanelPainter = std::function<void(SheetApp&, gui::Frame&, const gui::Rect&)>;
// A window or layer drawn on top of the panels (About, help, dialogs).
using LayerPainter = std::function<void(SheetApp&, gui::Frame&)>;

struct SheetPainters {
  PanelPainter title_bar;
  PanelPainter ribbon_panel;
  PanelPainter sheet_tabs_panel;
  PanelPainter formula_bar;
  PanelPainter notice_panel;
  PanelPainter status_bar;
  PanelPainter inspector_panel;
  PanelPainter ai_panel;
  PanelPainter grid_view;
  PanelPainter canvas_view;
  std::function<bool(SheetApp&)> notice_visible;
  std::function<float(SheetApp&, gui::Frame&)> notice_height;
  std::function<bool(SheetApp&)> ai_panel_open;
  LayerPainter presentation_view;  // the whole frame while `presenting`
  LayerPainter help_menu_about;
  LayerPainter help_menu_guide;
  LayerPainter commit_dialog;

  // The grid's services the commands use: the sheet view's block of content
  // around a cell, the bottom of the sheet view's content, and the fitted
  // width of a column of a sheet. Empty entries (windows without the grid)
  // find no block, take 48 as the extent and fit nothing; an empty
  // menu_command_for_key uses the shortcuts listed in shortcuts.hpp.
  std::function<std::optional<Area>(const tabrix_kern::Sheet&, std::uint32_t row, std::uint32_t col)> table_area_at;
  std::function<float(const tabrix_kern::Sheet&)> canvas_extent;
  std::function<std::optional<float>(SheetApp&, gui::Context&, std::size_t sheet, std::uint32_t col)> column_fit_width;
  std::function<std::optional<std::string>(gui::Key, const gui::Modifiers&)> menu_command_for_key;

  // The cloud code's entries: the per-frame poll of its worker's results
  // and the upload of the document (cloud saves happen only while set).
  LayerPainter cloud_status_poll;
  std::function<void(SheetApp&)> save_to_cloud;
  // "file.share": shares the cloud document or explains why it cannot yet.
  std::function<void(SheetApp&, gui::Context&)> share_document;
  // True while the window's share dialog is open (the grid's keys are off).
  std::function<bool(SheetApp&)> share_dialog_open;
};

// The painters a window uses when none were given: an empty table.
std::shared_ptr<const SheetPainters> default_painters();

// The window title text for a document title and its modified flag.
std::string frame_title(const std::string& document_title, bool modified);

}  // namespace tabrix_app
