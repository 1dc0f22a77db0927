#pragma once
// The headless window of the widget and screen tests.

#include <imgui.h>

#include "orbisk/ui/fonts.hpp"
#include "shared/gui/tests/headless_harness.hpp"

namespace orbisk_ui::test {

// With Orbisk's fonts and a 10-point margin.
struct Harness : gui::testing::Harness {
  explicit Harness(gui::Vec2 size = {1000, 760}) : gui::testing::Harness(size) {
    install_fonts(*ctx);
    margin = 10;
  }
};

}  // namespace orbisk_ui::test
