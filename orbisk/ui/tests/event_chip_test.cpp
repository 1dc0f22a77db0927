// A calendar event painted into its chip: a title longer than the chip ends
// in an ellipsis inside it, in the month grid's compact chips and in the
// hour grid's blocks alike.

#include "orbisk/ui/event_chip.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "harness.hpp"

namespace orbisk_ui {
namespace {

TEST(EventChip, ALongTitleEndsInAnEllipsisInsideTheChip) {
  CalendarEvent e;
  e.id = "e";
  e.title = "Baubesprechung Dachsanierung Lindenstraße mit Statiker und Bauherrin";
  e.location = "Baustelle Lindenstraße 12, Hinterhaus";
  e.start = 1'780'000'000'000;
  e.end = e.start + 3'600'000;
  struct Case {
    const char* view;
    gui::Rect chip;
    bool compact;
  };
  const Case cases[] = {{"month", {{40, 40}, {160, 59}}, true}, {"week", {{40, 100}, {150, 160}}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    const ChipPlan plan = chip_plan(e, 0, c.chip.width(), c.chip.height(), c.compact, Lang::De);
    ASSERT_FALSE(plan.lines.empty());
    ChipPlan bare = plan;
    bare.lines.clear();
    // The text's vertices are those the lines add to the bare chip.
    float text_left = 1e9f, text_right = -1e9f;
    int text_vertices = 0;
    test::Harness h;
    h.body = [&](gui::Frame& f) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      const int start = dl->VtxBuffer.Size;
      paint_chip_plan(dl, f.context(), c.chip, bare);
      const int shapes = dl->VtxBuffer.Size - start;
      const int before = dl->VtxBuffer.Size;
      paint_chip_plan(dl, f.context(), c.chip, plan);
      text_left = 1e9f, text_right = -1e9f;
      text_vertices = dl->VtxBuffer.Size - before - shapes;
      for (int i = before + shapes; i < dl->VtxBuffer.Size; ++i) {
        text_left = std::min(text_left, dl->VtxBuffer[i].pos.x);
        text_right = std::max(text_right, dl->VtxBuffer[i].pos.x);
      }
    };
    h.frames(2);
    ASSERT_GT(text_vertices, 0) << "the title is painted";
    const float right = c.chip.max.x - plan.clip_right;
    // Cut by the clip, the letters would run on past the chip's edge.
    EXPECT_LE(text_right, right + 0.5f) << "no letter runs past the chip";
    EXPECT_GE(text_left, c.chip.min.x);
    EXPECT_GT(text_right, right - 16) << "the ellipsis stands at the end";
  }
}

}  // namespace
}  // namespace orbisk_ui
