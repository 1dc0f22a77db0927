/*
 * Checks the width of the in-cell editor, then runs the real editor in a headless window.
 * EditorApp holds a SheetApp whose editor is open and asks for focus. Each test sets the text,
 * runs frames and sends keys or pointer events between them, as input takes effect only in a later
 * frame.
 */
#include "tabrix/grid/editor.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_grid {
namespace {

TEST(GridEditor, WidthGrowsAndStopsAtTheVisibleEdge) {
  // The text's 200 plus 14, limited by the visible edge at 150 in the next case. The cell's own
  // width is applied last, so it wins over both the text and the edge.
  EXPECT_EQ(editor_width(80, 200, 1, 500), 214);
  EXPECT_EQ(editor_width(80, 200, 1, 150), 150);
  EXPECT_EQ(editor_width(300, 200, 1, 150), 300) << "a wide cell keeps its width";
  EXPECT_EQ(editor_width(80, 10, 1, 500), 80) << "never narrower than the cell";
}

// One frame of an editor over a cell, in the headless frame.
struct EditorApp : gui::App {
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank())};
  EditorApp() {
    app.cell_edit.state = tabrix_app::CellEditorState::State::Open;
    app.cell_edit.want_focus = true;
  }
  // Short names for the editor's state inside app. Members are initialised in order of
  // declaration, so these references have to stay below app.
  std::string& text = app.cell_edit.text;
  bool& focus = app.cell_edit.want_focus;
  void update(gui::Frame& f) override {
    gui::CentralPanel().show(f, [&](const gui::Rect&) {
      cell_editor(app, f, {{100, 100}, {184, 122}}, {{44, 22}, {800, 600}});
    });
  }
};

TEST(GridEditor, FocusRequestPutsTheCaretAtTheEndAndKeepsEmoji) {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{800, 600};
  auto ctx = std::move(*gui::Context::create(o));
  auto* hb = ctx->headless_backend();
  EditorApp app;
  // The emoji takes four bytes in UTF-8 and lies beyond the 16-bit characters, so it would be lost
  // if the field cut the text to 16 bits or put the caret inside it.
  app.text = "=A1&\"😀";
  ctx->run_once(app, false);
  EXPECT_FALSE(app.focus) << "the field took the request";
  EXPECT_TRUE(gui::text_input_has_focus(*ctx, "cell-editor"));
  hb->type_text(gui::kRootViewport, "x");
  ctx->run_once(app, false);
  ctx->run_once(app, false);
  EXPECT_EQ(app.text, "=A1&\"😀x") << "typed at the end; the emoji survives";
}

TEST(GridEditor, ChoosingASuggestionCompletesTheWord) {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{800, 600};
  auto ctx = std::move(*gui::Context::create(o));
  auto* hb = ctx->headless_backend();
  // Has to live as long as the frames run: the suggestion for "summ" is the German name SUMME.
  tabrix_kern::ScopedUiLanguage de(tabrix_kern::UiLanguage::German);
  EditorApp app;
  app.text = "=2*summ";
  ctx->run_once(app, false);
  ctx->run_once(app, false);
  const auto* rec = ctx->last_access(gui::kRootViewport);
  ASSERT_NE(rec, nullptr);
  (void)hb;
  // The suggestions are ImGui buttons below the cell: the first is SUMME.
  gui::Vec2 at{100 + 4 + 80, 122 + 4 + 4 + 11};
  // The point is (184, 141): 19 below the cell's lower edge, made up of two gaps of 4 and half a
  // row of 22. Move, press and release each get a frame of their own, since an ImGui button reacts
  // to a release over the item that was pressed.
  hb->move_pointer(gui::kRootViewport, at);
  ctx->run_once(app, false);
  hb->push(gui::kRootViewport, gui::PointerButtonEvent{at, gui::PointerButton::Primary, true});
  ctx->run_once(app, false);
  hb->push(gui::kRootViewport, gui::PointerButtonEvent{at, gui::PointerButton::Primary, false});
  for (int i = 0; i < 3; ++i) ctx->run_once(app, false);
  // Only the word being typed is replaced, with the opening bracket added; "=2*" before it stays.
  // The field has the focus again, so typing can go on with the arguments.
  EXPECT_EQ(app.text, "=2*SUMME(");
  EXPECT_TRUE(gui::text_input_has_focus(*ctx, "cell-editor"));
}

}  // namespace
}  // namespace tabrix_grid
