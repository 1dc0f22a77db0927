// The modal card's rules, with the event editor and the series question as
// the cards: Escape reaches only the topmost card and not while a
// drop-down is open; a click beside the card dismisses it, one inside not.

#include "orbisk/ui/modal.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "calendar_fixture.hpp"

namespace orbisk_ui {
namespace {

using orbisk_app::CalendarView;
using test::CalendarWindow;

struct ModalRules : ::testing::Test {
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST_F(ModalRules, EscapeGoesToTheTopmostCardAndWaitsForAnOpenDropDown) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(3);
  ASSERT_TRUE(w.h.find(gui::Role::Dialog, "Neuer Termin"));

  // The reminder drop-down is open: Escape does not close the editor.
  w.click(w.rect_of(gui::Role::ComboBox, "15 Minuten vorher")->center());
  ASSERT_TRUE(w.h.find(gui::Role::MenuItem, "1 Stunde vorher"));
  w.h.key(gui::Key::Escape);
  EXPECT_TRUE(w.cal().editor) << "the drop-down takes the Escape";
  // Its list closes with a click beside it; then Escape closes the editor.
  const gui::Rect title = w.rect_of(gui::Role::TextInput, "Titel").value();
  w.click({title.max.x - 5, title.min.y - 14});
  w.h.frames(2);
  EXPECT_FALSE(w.h.find(gui::Role::MenuItem, "1 Stunde vorher"));
  w.h.key(gui::Key::Escape);
  EXPECT_FALSE(w.cal().editor);

  // A question over the editor: Escape closes only the question.
  w.c().new_event();
  w.h.frames(3);
  CalendarEvent member = w.cal().editor->event;
  member.id = "s@1";
  member.series_id = "s";
  w.c().commit_or_ask_scope(member, false);
  w.h.frames(3);
  ASSERT_TRUE(w.h.find(gui::Role::Dialog, "Serientermin ändern"));
  w.h.key(gui::Key::Escape);
  EXPECT_FALSE(w.c().folder_dialog);
  EXPECT_TRUE(w.cal().editor) << "the editor behind stays";
  w.h.frames(2);
  w.h.key(gui::Key::Escape);
  EXPECT_FALSE(w.cal().editor);
}

TEST_F(ModalRules, ClicksBesideAndInsideTheCard) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(3);
  const gui::Rect card = w.rect_of(gui::Role::Dialog, "Neuer Termin").value();
  w.click({card.min.x + 8, card.min.y + 8});
  EXPECT_TRUE(w.cal().editor) << "inside the card";
  w.click({card.min.x - 30, card.center().y});
  EXPECT_FALSE(w.cal().editor) << "on the backdrop";
}

TEST_F(ModalRules, TheCardFadesInOverItsFirstFifthOfASecond) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(1);
  // The backdrop's colour in the first frame: transparent.
  auto backdrop_alpha = [&] {
    const ImDrawData* dd = w.h.ctx->last_draw_data(gui::kRootViewport);
    for (int l = 0; l < dd->CmdListsCount; ++l) {
      const ImDrawList* dl = dd->CmdLists[l];
      if (std::string_view(dl->_OwnerName).find("##modal-backdrop-event-editor") == std::string_view::npos) continue;
      // A fully transparent fill adds no vertices at all.
      return dl->VtxBuffer.Size == 0 ? 0 : int((dl->VtxBuffer[0].col >> IM_COL32_A_SHIFT) & 0xff);
    }
    return -1;
  };
  EXPECT_LE(backdrop_alpha(), 0) << "nothing drawn, or a transparent fill";
  w.h.advance(0.3, 6);
  EXPECT_EQ(backdrop_alpha(), 96);
}

}  // namespace
}  // namespace orbisk_ui
