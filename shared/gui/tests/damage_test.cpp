// What changed between two frames, from their draw data: nothing for the
// same frame, the old and the new place of what moved and nothing far from
// it, a texture whose pixels changed, the whole window at a new size, few
// rectangles for scattered changes; and the frame hands the renderer that.

#include "shared/gui/damage.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/tests/headless_harness.hpp"

namespace gui {
namespace {

// One draw list of filled rectangles on a 640 x 480 display, as ImGui
// makes them; `texture` for all of them.
struct Drawn {
  ImDrawListSharedData shared;
  ImDrawList list{&shared};
  ImDrawList* lists[1] = {&list};
  ImDrawData data;
  explicit Drawn(const std::vector<Rect>& rects, std::uintptr_t texture = 7, Vec2 size = {640, 480}) {
    shared.TexUvWhitePixel = ImVec2(0, 0);
    list._ResetForNewFrame();
    list.PushClipRect(ImVec2(0, 0), ImVec2(size.x, size.y));
    list.PushTextureID(reinterpret_cast<ImTextureID>(texture));
    for (const Rect& r : rects) list.AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), IM_COL32(200, 0, 0, 255));
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = list.VtxBuffer.Size;
    data.TotalIdxCount = list.IdxBuffer.Size;
    data.DisplayPos = ImVec2(0, 0);
    data.DisplaySize = ImVec2(size.x, size.y);
    data.FramebufferScale = ImVec2(1, 1);
  }
  FramePrint print(std::uint64_t texture_version = 0) const {
    return frame_print(data, [&](std::uintptr_t) { return texture_version; });
  }
};

bool covers(const std::vector<Rect>& areas, Vec2 p) {
  for (const Rect& a : areas)
    if (a.contains(p)) return true;
  return false;
}

TEST(Damage, AreasCoverWhatChangedAndNothingFarFromIt) {
  const Rect still{{20, 20}, {60, 60}};
  const Drawn before({still, Rect{{300, 200}, {340, 240}}});
  EXPECT_TRUE(changed_areas(before.print(), before.print()).empty()) << "the same frame";
  EXPECT_TRUE(changed_areas(before.print(), Drawn({still, Rect{{300, 200}, {340, 240}}}).print()).empty())
      << "drawn alike again";

  const auto moved = changed_areas(before.print(), Drawn({still, Rect{{500, 400}, {540, 440}}}).print());
  ASSERT_FALSE(moved.empty());
  EXPECT_TRUE(covers(moved, {320, 220})) << "where it was";
  EXPECT_TRUE(covers(moved, {520, 420})) << "where it is";
  EXPECT_FALSE(covers(moved, {40, 40})) << "what stayed";

  const auto repainted = changed_areas(before.print(), before.print(1));
  EXPECT_TRUE(covers(repainted, {40, 40}) && covers(repainted, {320, 220})) << "their texture's pixels changed";

  const auto resized = changed_areas(before.print(), Drawn({still}, 7, {800, 600}).print());
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0], (Rect{{0, 0}, {800, 600}})) << "a new size: all of it";
}

// A change in every other tile of a big window is one area around them
// all, found without pairing thousands of areas.
TEST(Damage, AChangeInEveryOtherTileIsOneAreaAroundThem) {
  std::vector<Rect> dots, moved;
  for (float y = 4; y < 2160; y += 64)
    for (float x = 4; x < 3840; x += 64) {
      dots.push_back(Rect{{x, y}, {x + 6, y + 6}});
      moved.push_back(Rect{{x + 1, y}, {x + 7, y + 6}});
    }
  const Vec2 size{3840, 2160};
  const auto areas = changed_areas(Drawn(dots, 7, size).print(), Drawn(moved, 7, size).print(), 4);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_TRUE(covers(areas, {6, 6}) && covers(areas, {3780, 2118}));
}

TEST(Damage, ScatteredChangesComeInAFewRectanglesThatCoverThemAll) {
  std::vector<Rect> dots, moved;
  for (int i = 0; i < 12; ++i) {
    const float x = float(20 + (i * 149) % 600), y = float(20 + (i * 83) % 440);
    dots.push_back(Rect{{x, y}, {x + 6, y + 6}});
    moved.push_back(Rect{{x + 1, y}, {x + 7, y + 6}});
  }
  const auto areas = changed_areas(Drawn(dots).print(), Drawn(moved).print(), 4);
  ASSERT_FALSE(areas.empty());
  EXPECT_LE(areas.size(), 4u);
  for (const Rect& d : moved) EXPECT_TRUE(covers(areas, d.center()));
}

// The frame tells the renderer what changed: all of the first frame, then
// nothing while nothing changes, then the place of a widget that did.
TEST(Damage, AFrameThatChangesNothingGivesTheRendererNothingToDraw) {
  testing::Harness h({640, 480});
  bool lit = false;
  h.whole = [&](Frame& f) {
    f.ui();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(ImVec2(10, 10), ImVec2(50, 50), IM_COL32(0, 0, 200, 255));
    dl->AddRectFilled(ImVec2(400, 300), ImVec2(440, 340), lit ? IM_COL32(255, 200, 0, 255) : IM_COL32(90, 90, 90, 255));
  };
  h.frames(1);
  auto change = h.hb->last_change(kRootViewport);
  ASSERT_TRUE(change);
  EXPECT_TRUE(change->whole) << "the first frame";
  h.frames(2);
  change = h.hb->last_change(kRootViewport);
  ASSERT_TRUE(change);
  EXPECT_FALSE(change->whole);
  EXPECT_TRUE(change->areas.empty()) << "nothing changed";
  lit = true;
  h.frames(1);
  change = h.hb->last_change(kRootViewport);
  ASSERT_TRUE(change);
  EXPECT_TRUE(covers(change->areas, {420, 320}));
  EXPECT_FALSE(covers(change->areas, {30, 30}));
}

}  // namespace
}  // namespace gui
