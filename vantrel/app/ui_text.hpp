#pragma once
// The interface text of the window's panels (the dialogs library's helpers).

#include "vantrel/ui/text.hpp"

namespace vantrel_app {

using vantrel_ui::draw_text;
using vantrel_ui::draw_text_centred;
using vantrel_ui::lay_out;
using vantrel_ui::ui_format;

}  // namespace vantrel_app
