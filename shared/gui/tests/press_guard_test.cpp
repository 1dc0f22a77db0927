// The guard of a command that runs long in its frame: presses made while it
// ran come out in later frames, however late, and run nothing; a press made
// after the quiet time runs it again.

#include "shared/gui/press_guard.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/tests/headless_harness.hpp"

namespace gui {
namespace {

const Modifiers kCtrl = Modifiers::from_keys(false, true, false);

TEST(PressGuard, PressesMadeWhileTheCommandRanRunNothingHoweverLateTheirFramesCome) {
  testing::Harness h;
  PressGuard guard;
  int runs = 0;
  h.whole = [&](Frame& f) {
    if (!f.input().consume_key(Modifiers::cmd(), Key::P)) return;
    guard.run(f.context(), [&] {
      ++runs;
      // A print of two seconds, pressed three more times meanwhile.
      h.hb->advance(2);
      if (runs == 1)
        for (int i = 0; i < 3; ++i) h.hb->press_key(kRootViewport, Key::P, kCtrl);
    });
  };
  h.hb->press_key(kRootViewport, Key::P, kCtrl);
  h.frames(1);
  ASSERT_EQ(runs, 1);
  // One shortcut a frame, each frame a second and a half after the one
  // before: the later ones come long after the quiet time.
  h.frames(1);
  for (int i = 0; i < 6; ++i) {
    h.hb->advance(1.5);
    h.frames(1);
  }
  EXPECT_EQ(runs, 1);
  h.hb->press_key(kRootViewport, Key::P, kCtrl);
  h.frames(2);
  EXPECT_EQ(runs, 2) << "a press after the quiet time runs the command";
}

}  // namespace
}  // namespace gui
