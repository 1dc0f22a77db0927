#pragma once
// "Suchen" and "Ersetzen" over the texts of every slide. The dialog holds
// the two texts, a status line and the mode; the searching and replacing
// are the editing layer's. Tab moves between the two fields.

#include "lumivo/ui/dialogs/host.hpp"

namespace lumivo_ui {

void find_replace_dialog(DialogUi& ui, AppDialog::Find& d);

}  // namespace lumivo_ui
