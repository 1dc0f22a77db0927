#include <gtest/gtest.h>

#include "lumivo/app/tests/harness.hpp"

namespace lumivo_app {
namespace {

using test::Window;

TEST(Frame, StartScreenShowsDesigns) {
  Window w;
  w.frames(3);
  for (auto& n : w.access().nodes()) std::printf("%s: %s\n", std::string(gui::role_name(n.role)).c_str(), n.name.c_str());
  EXPECT_TRUE(w.find(gui::Role::Button, "Nacht"));
}

}  // namespace
}  // namespace lumivo_app
