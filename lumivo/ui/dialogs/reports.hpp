#pragma once
// The dialogs that report rather than ask: a message with "OK", the
// findings of the accessibility check with a way to each, the slide show's
// setup (edited live, one undo step per change) and the end of a rehearsal.

#include <span>
#include <string>

#include "lumivo/ui/dialogs/host.hpp"

namespace lumivo_ui {

void message_dialog(DialogUi& ui, AppDialog::Message& d);
void accessibility_dialog(DialogUi& ui, AppDialog::Accessibility& d);
void slide_show_setup_dialog(DialogUi& ui, AppDialog::SlideShowSetup& d);
void rehearsal_result_dialog(DialogUi& ui, AppDialog::RehearsalResult& d);

// The rehearsal's total as minutes and seconds, each with at least two
// digits ("02:05"); the fraction is dropped, minutes are not capped at 59.
std::string rehearsal_total_text(std::span<const lumivo_edit::RehearsalTiming> timings);
// Each timed slide (found by id) advances automatically after its time,

}  // namespace lumivo_ui
