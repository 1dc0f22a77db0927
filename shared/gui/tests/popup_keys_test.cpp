// The keys that close a window's open pop-ups: Escape the innermost, F10
// all, the window losing the focus all; a modal pop-up and a focused field
// keep theirs.

#include "shared/gui/popup_keys.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/tests/headless_harness.hpp"

namespace gui {
namespace {

// A menu with a submenu, opened by the test; `modal` puts a modal pop-up under them.
struct Menus {
  testing::Harness h;
  bool open_menu = false, open_sub = false, open_modal = false;
  int levels = 0;  // pop-ups open after the frame

  Menus() {
    h.whole = [&](Frame& f) {
      close_popups_by_keys(f);
      f.ui();
      ImGui::SetNextWindowPos({0, 0});
      ImGui::Begin("win");
      if (std::exchange(open_modal, false)) ImGui::OpenPopup("modal");
      const bool modal = ImGui::BeginPopupModal("modal");
      if (std::exchange(open_menu, false)) ImGui::OpenPopup("menu");
      if (ImGui::BeginPopup("menu")) {
        if (std::exchange(open_sub, false)) ImGui::OpenPopup("sub");
        if (ImGui::BeginPopup("sub")) ImGui::EndPopup();
        ImGui::EndPopup();
      }
      if (modal) ImGui::EndPopup();
      ImGui::End();
      levels = ImGui::GetCurrentContext()->OpenPopupStack.Size;
    };
  }
  void open(bool with_modal = false) {
    open_modal = with_modal;
    h.frames(1);
    open_menu = open_sub = true;
    h.frames(2);
  }
  void press(Key k) {
    h.hb->press_key(kRootViewport, k);
    h.frames(1);
  }
};

TEST(PopupKeys, EscapeClosesTheInnermostAndF10All) {
  Menus m;
  m.open();
  ASSERT_EQ(m.levels, 2);
  m.press(Key::Escape);
  EXPECT_EQ(m.levels, 1) << "the submenu";
  m.press(Key::Escape);
  EXPECT_EQ(m.levels, 0) << "a second Escape, the menu";
  m.open();
  m.press(Key::F10);
  EXPECT_EQ(m.levels, 0);
}

TEST(PopupKeys, TheWindowLosingTheFocusClosesThem) {
  Menus m;
  m.open();
  m.h.hb->push(kRootViewport, WindowFocusEvent{false});
  m.h.frames(1);
  EXPECT_EQ(m.levels, 0);
}

TEST(PopupKeys, AModalPopupKeepsItsKeys) {
  Menus m;
  m.open(true);
  ASSERT_EQ(m.levels, 3);
  m.press(Key::F10);
  EXPECT_EQ(m.levels, 1) << "the menus above the modal one close";
  m.press(Key::Escape);
  EXPECT_EQ(m.levels, 1) << "the modal one stays";
}

}  // namespace
}  // namespace gui
