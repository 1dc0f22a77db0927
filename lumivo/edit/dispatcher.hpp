#pragma once
// The command dispatcher: every user action of a window arrives as one
// `Command` (menus, shortcuts, panels, dialogs, files handed over or
// dropped) and runs here, against the window's editing state, in the frame
// that took it. One switch over the 111 codes; simple commands (views,
// settings, zoom, dialogs) are carried out in place, the others call the
// operation that does the work (open and save, undo, edits over the
// selection, formatting). A command that needs an answer opens the window's
// dialog, whose buttons queue further commands. Codes whose operations this
// build does not have yet are taken and logged, changing nothing.
//
// Nothing here draws or blocks. A command whose precondition fails (nothing
// selected, no text edited, an index out of range) changes nothing at all.

#include <cstdint>
#include <vector>

#include "lumivo/edit/command.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;
struct ShapeStyle;

// Runs one command; afterwards writes the settings file for the view
// commands that change a setting without writing it themselves.
void run_command(EditState& s, EditHost& host, const Command& command);
// Carries out one command as its code says.
void dispatch_command(EditState& s, EditHost& host, const Command& command);
// The message that the memory did not suffice for a step, which has ended.
void report_out_of_memory(EditState& s, EditHost& host);
// The codes after which run_command writes the settings file.
bool writes_settings_after(std::uint8_t code);

// The top-level shapes with a Footer placeholder, slide by slide.
std::vector<const lumivo_model::Shape*> footer_placeholders(const std::vector<lumivo_model::Slide>& slides);

// The format painter's copy of a shape's line, fill, shadow and opacity.
ShapeStyle shape_style_of(const lumivo_model::Shape& shape);

// Manual zoom by the factor (clamped to 0.1 ... 8); the view is centred
// again when the whole slide fits.
void zoom_by(EditState& s, float factor);

}  // namespace lumivo_edit
