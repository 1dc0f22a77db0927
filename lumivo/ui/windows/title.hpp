#pragma once
// The top of a Lumivo window: the document's name with its save state in the
// title row, the compact toolbar (the toolbar style chosen against the
// ribbon) with its drop-downs and inspector toggles, and the strip that
// warns about the open file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/app/app.hpp"

namespace lumivo_ui {

// ---- decisions

struct SaveStateInput {
  bool cloud_link = false;
  bool dirty = false;
  bool transfer = false;     // a save to Talvo is running
  bool save_failed = false;  // the last save to Talvo failed
  bool autosave = false;
  bool shared_owner = false; // someone else's shared file
  bool saving = false;       // its file is being written
};
// The German text after the name, or none.
std::optional<std::string_view> save_state_text(const SaveStateInput& in);

// Where the name starts: centred (50 pt further left when a state text
// follows it), but never closer than 16 pt to the menu's right edge.
float title_name_x(float centre, float name_width, bool shifted, float menu_right);

struct FileNotices {
  std::vector<std::string> texts;
  bool warning = false;  // the editable-shared-file style (blue); else amber
};
// `language` is the interface language byte (above 3: German).
FileNotices file_notices(const std::optional<std::string>& owner, bool write_access,
                         const std::vector<std::string>& lossy, bool write_block, std::uint8_t language);
std::string lossy_content_notice(const std::vector<std::string>& kinds);

// The toolbar panel's height with the title row: the ribbon's or the
// compact toolbar's.
float toolbar_panel_height(bool ribbon);
// The room before "Abspielen" that centres the middle group.
float middle_group_space(float remaining);

// ---- drawing (hooked into the App's frame)

// The name and its save state in the title row `row`, right of `menu_right`
// and left of `right`.
void title_name(lumivo_app::App& app, gui::Frame& f, const gui::Rect& row, float menu_right, float right);
// The compact toolbar's panel, while the ribbon is off.
void compact_toolbar_panel(lumivo_app::App& app, gui::Frame& f);
// "Format", "Animieren", "Dokument": a click toggles that inspector tab.
void inspector_toggles(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot);
// The strip under the toolbar; nothing without notices.
void file_notice_panel(lumivo_app::App& app, gui::Frame& f);

}  // namespace lumivo_ui
