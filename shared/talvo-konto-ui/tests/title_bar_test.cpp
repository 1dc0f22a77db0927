/*
 * Tests the title bar that the program draws itself: the environment switch for it, the window
 * buttons, the title row's drag handling and the resize border. Two fixtures draw the interface:
 * Window with just the row, the buttons and an optional border, and Row with a button and a menu
 * bar in the row as well. Input goes to the headless backend and is handled by the passes run
 * after it, so a test sends input, runs passes and then reads the result. Results come from the
 * viewport info, the accessible nodes, the hit zones, the cursor or the vertices drawn.
 */
#include "shared/talvo-konto-ui/title_bar.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/tests/headless_harness.hpp"

namespace talvo_konto_ui {
namespace {

// White space around the value is ignored, Unicode spaces included. What remains keeps the own
// title bar if it is empty or exactly "0"; "00" and "0 0" already select the system's. Bytes that
// are not valid UTF-8 act like an unset variable.
TEST(TitleBar, SystemTitleBarSwitch) {
  struct Case {
    const char* value;  // nullptr: unset
    bool own;
  };
  // The em space case is written as two adjacent literals because a hex escape takes every hex
  // digit after it: joined, the "0" would become part of \x83.
  const Case cases[] = {
      {nullptr, true},
      {"", true},
      {"0", true},
      {" 0 ", true},
      {"\t0\n", true},
      {"\xE2\x80\x83" "0\xC2\xA0", true},  // em space and no-break space around it
      {"   ", true},
      {"\xFF", true},                      // not valid UTF-8
      {"1", false},
      {"00", false},
      {"0 0", false},
      {"ja", false},
      {"false", false},
  };
  for (const Case& c : cases) {
    // The last argument 1 makes setenv replace the value left by the case before.
    if (c.value)
      setenv("QUENLOFT_SYSTEMLEISTE", c.value, 1);
    else
      unsetenv("QUENLOFT_SYSTEMLEISTE");
    EXPECT_EQ(use_own_title_bar(), c.own) << (c.value ? c.value : "(unset)");
  }
  // The environment belongs to the whole process, so the variable must not stay set for the tests
  // that run after this one.
  unsetenv("QUENLOFT_SYSTEMLEISTE");
}

constexpr float kW = 800, kH = 600, kRow = 32;
// The three colours differ from one another so that vertices() can tell the icon from the fills by
// colour alone.
constexpr gui::Color32 kIcon{20, 20, 20, 255};
constexpr gui::Color32 kHover{10, 200, 10, 255};
constexpr gui::Color32 kPressed{10, 10, 200, 255};

// The fields colors, language and border are read anew in each update, so a test may set them at
// any time and the next pass draws with them.
struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  WindowButtonColors colors{kIcon, kHover, kPressed};
  std::uint8_t language = 0;
  bool border = false;
  // What window_buttons returned in the last pass: the width its buttons take up.
  float width_used = 0;

  Window() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{kW, kH};
    o.root.decorations = false;
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
  }
  void update(gui::Frame& f) override {
    gui::Panel::top("title").exact_size(kRow).inner_margin({}).separator_line(false).show(f, [&](const gui::Rect& r) {
      // The drag region covers the whole row, the part under the buttons included; the buttons
      // have to win there, or a press on them would move the window.
      f.add_hit_region(r, gui::HitRegion::Drag);
      width_used = window_buttons(f, r, colors, language);
    });
    gui::CentralPanel().show(f);
    if (border) resize_border(f);
  }
  void passes(int n = 4) {
    for (int i = 0; i < n; ++i) ctx->run_once(*this, false);
  }
  gui::ViewportInfo info() const { return *ctx->viewport_info(gui::kRootViewport); }
  const gui::AccessRecorder& access() const { return *ctx->last_access(gui::kRootViewport); }
  // Vertices of the last frame in colour `c` inside `r`.
  int vertices(gui::Color32 c, gui::Rect r) const {
    // Counts exact colour matches only, so a vertex of the same hue with another alpha is left
    // out. Looks at the last drawn frame; a pass has to run before the first call.
    int n = 0;
    ImDrawData* dd = ctx->last_draw_data(gui::kRootViewport);
    for (int l = 0; l < dd->CmdListsCount; ++l)
      for (const ImDrawVert& v : dd->CmdLists[l]->VtxBuffer)
        if (v.col == c.to_imgui() && r.contains({v.pos.x, v.pos.y})) ++n;
    return n;
  }
};

// 0 minimise, 1 maximise, 2 close, in a window `width` points wide.
gui::Vec2 centre_of(int kind, float width = kW) {
  // Buttons are 46 wide and counted from the right end. At 800 points the centres are x = 685, 731
  // and 777, with y = 16; after the window changes its width, the new one must be passed in.
  return {width - float(2 - kind) * 46 - 23, kRow / 2};
}
gui::Rect rect_of(int kind) {
  // Takes the default width, so this fits only a window 800 points wide: the close button is x 754
  // to 800, y 0 to 32.
  gui::Vec2 c = centre_of(kind);
  return {{c.x - 23, 0}, {c.x + 23, kRow}};
}
// The button's inside, without the edges it shares with its neighbours.
gui::Rect inside_of(int kind) {
  // Minimise ends at x = 708, where maximise begins, so the corners of one button's fill lie on
  // the other's edge. One point off each side (709 to 753 for maximise) keeps them out of the
  // count.
  gui::Rect r = rect_of(kind);
  return {{r.min.x + 1, r.min.y}, {r.max.x - 1, r.max.y}};
}

TEST(TitleBar, ButtonsSitAtTheRightEndAndNameThemselves) {
  for (std::uint8_t lang : {0, 1, 2, 3}) {
    Window w;
    w.language = lang;
    w.passes(1);
    // Three buttons of 46 points each.
    EXPECT_EQ(w.width_used, 138);
    // The first index is the language byte, the second the button's kind as in centre_of.
    const char* names[4][3] = {{"Minimize", "Maximize", "Close"},
                               {"Minimieren", "Maximieren", "Schließen"},
                               {"Simge Durumuna Küçült", "Ekranı Kapla", "Kapat"},
                               {"Minimalizuj", "Maksymalizuj", "Zamknij"}};
    for (int kind = 0; kind < 3; ++kind) {
      auto node = w.access().find(gui::Role::Button, names[lang][kind]);
      ASSERT_TRUE(node.has_value()) << names[lang][kind];
      EXPECT_EQ(*node->rect, rect_of(kind));
    }
  }
}

TEST(TitleBar, HoverShowsTheTooltipAndTheFill) {
  Window w;
  w.language = 1;
  w.passes(1);
  // With no pointer over the button yet there must be no fill, or the count after the move would
  // prove nothing.
  EXPECT_EQ(w.vertices(kHover, rect_of(0)), 0);
  w.hb->move_pointer(gui::kRootViewport, centre_of(0));
  w.passes(2);
  EXPECT_TRUE(w.access().find(gui::Role::ToolTip, "Minimieren").has_value());
  EXPECT_GT(w.vertices(kHover, rect_of(0)), 0) << "the hover fill";
  EXPECT_EQ(w.vertices(kHover, inside_of(1)), 0);

  w.hb->move_pointer(gui::kRootViewport, centre_of(2));
  w.passes(2);
  EXPECT_TRUE(w.access().find(gui::Role::ToolTip, "Schließen").has_value());
  EXPECT_TRUE(w.access().find(gui::Role::Label, "Schließen").has_value()) << "drawn by the text engine";
  // The red and the white are the close button's own colours; the colours handed to window_buttons
  // contain neither.
  EXPECT_GT(w.vertices({196, 43, 28, 255}, rect_of(2)), 0) << "the close button turns red";
  EXPECT_GT(w.vertices({255, 255, 255, 255}, rect_of(2)), 0) << "with a white cross";
}

TEST(TitleBar, ZeroHoverColourDrawsNoFill) {
  Window w;
  w.colors.hover_fill = {0, 0, 0, 0};
  w.passes(1);
  w.hb->move_pointer(gui::kRootViewport, centre_of(1));
  w.passes(2);
  // The tooltip proves that the pointer is over the button, so the missing fill comes from the
  // zero colour and not from a missed hover.
  EXPECT_TRUE(w.access().find(gui::Role::ToolTip, "Maximize").has_value());
  EXPECT_EQ(w.vertices({0, 0, 0, 0}, rect_of(1)), 0);
  EXPECT_GT(w.vertices(kIcon, rect_of(1)), 0) << "the icon still shows";
}

TEST(TitleBar, ButtonsSendTheirWindowCommands) {
  Window w;
  w.passes(1);
  w.hb->click(gui::kRootViewport, centre_of(1));
  w.passes();
  EXPECT_EQ(w.info().maximized, true);

  // Maximised (the window now fills the screen): the middle button restores.
  float wide = w.info().inner_rect->width();
  w.ctx->request_repaint();  // a frame at the new size first
  w.passes();
  // The buttons follow the right edge, so the restore button is found from the new width.
  w.hb->move_pointer(gui::kRootViewport, centre_of(1, wide));
  w.passes();
  EXPECT_TRUE(w.access().find(gui::Role::ToolTip, "Restore Down").has_value());
  // The same button changes its name while the window is maximised; the old name must be gone.
  EXPECT_FALSE(w.access().find(gui::Role::Button, "Maximize").has_value());
  w.hb->click(gui::kRootViewport, centre_of(1, wide));
  w.passes();
  EXPECT_EQ(w.info().maximized, false);
  EXPECT_EQ(w.info().inner_rect->width(), kW);

  // The window is back at 800 points here, so the default width in centre_of is right again.
  w.hb->click(gui::kRootViewport, centre_of(0));
  w.passes();
  EXPECT_EQ(w.info().minimized, true);

  w.hb->click(gui::kRootViewport, centre_of(2));
  bool running = true;
  // The close may take more than one pass to end the window, so up to six are allowed; the loop
  // stops at the first run_once that returns false.
  for (int i = 0; i < 6 && running; ++i) running = w.ctx->run_once(w, false);
  EXPECT_FALSE(running) << "close ends the lone window";
}

TEST(TitleBar, ButtonsStayClickableInsideTheDragArea) {
  Window w;
  w.passes(1);
  const auto& zones = w.hb->hit_zones(gui::kRootViewport);
  // x = 100 is bare row, far left of the buttons, which begin at 662.
  EXPECT_EQ(gui::hit_test(zones, {100, 10}), gui::HitRegion::Drag);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_EQ(gui::hit_test(zones, centre_of(kind)), gui::HitRegion::Normal);
}

// A title row as the programs build it: the drag area, a button, a menu
// bar in a child window that spans most of the row, the window buttons.
struct Row : gui::testing::Harness {
  int button_clicks = 0;
  // The button moves 110 points right after its first click, as a button
  // beside a title that shrinks.
  bool button_moves = false;
  // The window buttons at the right end of the first row's width, whatever
  // the window's, so that they stay under the pointer when it maximises.
  bool buttons_stay = false;

  Row() : Harness({kW, kH}) {
    whole = [this](gui::Frame& f) {
      gui::Panel::top("title").exact_size(kRow).inner_margin({}).separator_line(false).show(f, [&](const gui::Rect& r) {
        // The drag area is set up before the controls, and its id goes to title_row_handle after
        // all of them. Keep both ends of this order when adding a control to the row.
        const std::uint32_t drag = title_row_drag_area("title-drag", r);
        // The button covers x 100 to 180 and after the move 210 to 290, so a point such as 140 is
        // on it at first and on bare row afterwards.
        ImGui::SetCursorScreenPos({button_moves && button_clicks > 0 ? 210.f : 100.f, 4});
        if (ImGui::Button("Weiter", {80, 24})) ++button_clicks;
        ImGui::SetCursorScreenPos({300, 4});
        // The child window spans x 300 to 600 but its one menu sits at the left, so 320 meets the
        // menu and 520 a bare part of the bar.
        ImGui::BeginChild("menus", {300, 24}, false, ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoBackground);
        if (ImGui::BeginMenuBar()) {
          if (ImGui::BeginMenu("Datei")) ImGui::EndMenu();
          ImGui::EndMenuBar();
        }
        // Dear ImGui wants EndChild whatever BeginChild returned, unlike EndMenuBar and EndMenu,
        // which are called only after a begin that returned true.
        ImGui::EndChild();
        window_buttons(f, buttons_stay ? gui::Rect{r.min, {kW, r.max.y}} : r, {kIcon, kHover, kPressed}, 0);
        title_row_handle(f, r, drag);
      });
      gui::CentralPanel().show(f);
    };
  }
  gui::ViewportInfo info() const { return *ctx->viewport_info(gui::kRootViewport); }
  void double_click(gui::Vec2 at) {
    move(at);
    // The two clicks carry the counts 1 and 2 and are sent with no frames() call between them; the
    // frames after them handle both.
    hb->click(gui::kRootViewport, at, gui::PointerButton::Primary, 1);
    hb->click(gui::kRootViewport, at, gui::PointerButton::Primary, 2);
    frames(4);
  }
  void drag(gui::Vec2 from) {
    move(from);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{from, gui::PointerButton::Primary, true, 1, {}});
    frames(2);
    // Moves in four steps of 10 by 5 points with a frame after each. From {220, 16} the pointer
    // ends at {260, 36}, below the 32-point row, so the drag has to go on outside it. The release
    // is at that last point and adds no movement.
    for (int i = 1; i <= 4; ++i) {
      hb->push(gui::kRootViewport, gui::PointerMovedEvent{{from.x + 10.f * float(i), from.y + 5.f * float(i)}});
      frames(1);
    }
    hb->push(gui::kRootViewport,
             gui::PointerButtonEvent{{from.x + 40, from.y + 20}, gui::PointerButton::Primary, false, 1, {}});
    frames(2);
  }
};

TEST(TitleRowHandle, BareSpaceMovesAndMaximisesTheWindowAControlTakesItsOwnClicks) {
  struct Case {
    const char* what;
    gui::Vec2 at;
    bool bare;
    // A double click presses the button twice, so 2 is expected there: the control gets both
    // clicks and the row neither.
    int button_clicks;
  };
  const Case cases[] = {
      {"bare row", {220, 16}, true, 0},
      {"the bare part of the menu bar's child window", {520, 16}, true, 0},
      {"a button", {140, 16}, false, 2},
      {"a menu", {320, 16}, false, 0},
  };
  for (const Case& c : cases) {
    Row w;
    w.frames(2);
    w.double_click(c.at);
    EXPECT_EQ(w.info().maximized.value_or(false), c.bare) << c.what << ": a double click";
    EXPECT_EQ(w.button_clicks, c.button_clicks) << c.what;
    w.advance(1.0);  // past the double-click time: the next press starts anew
    if (c.bare) {
      // Also brings the window back to its normal size, so that the drag below starts from the
      // same state as in the other cases.
      w.double_click(c.at);
      EXPECT_EQ(w.info().maximized.value_or(false), false) << c.what << ": a second double click restores";
      w.advance(1.0);
    }
    w.drag(c.at);
    // One request for the whole drag, although the pointer moves four times.
    EXPECT_EQ(w.info().move_requests, c.bare ? 1u : 0u) << c.what << ": a drag";
  }

  Row w;
  w.frames(2);
  w.click({220, 16});
  EXPECT_EQ(w.info().move_requests, 0u) << "a click moves nothing";
  EXPECT_FALSE(w.info().maximized.value_or(false)) << "nor does it maximise";
}

// The second press of a double click lands on bare space only after the
// first changed the row: that is no double click on the row. And a double
// click on the maximise button maximises once, whether the button moves
// away with the window's edge or stays under the pointer.
TEST(TitleRowHandle, ADoubleClickActsOnTheRowOnlyWhenBothPressesLandOnBareSpace) {
  {
    Row w;
    w.button_moves = true;
    w.frames(2);
    // The first click lands on the button at 100 to 180 and sends it to 210, so the second finds
    // bare row at 140. Only the first counts as a button click.
    w.double_click({140, 16});
    EXPECT_FALSE(w.info().maximized.value_or(false)) << "the second press met the bare row the button left";
    EXPECT_EQ(w.button_clicks, 1);
  }
  for (const bool stay : {false, true}) {
    Row w;
    w.buttons_stay = stay;
    w.frames(2);
    w.double_click(centre_of(1));
    EXPECT_TRUE(w.info().maximized.value_or(false))
        << (stay ? "the button under both presses" : "the button gone from under the second press");
    w.advance(1.0);
    // Without buttons_stay the restore button sits at the right end of the maximised window, so
    // its place comes from the current width.
    w.double_click(stay ? centre_of(1) : centre_of(1, w.info().inner_rect->width()));
    EXPECT_FALSE(w.info().maximized.value_or(false)) << "a double click on restore restores";
  }
}

TEST(ResizeBorder, EightZonesWithCursorsAndResizeOnPress) {
  Window w;
  w.border = true;
  w.passes(1);
  const auto& zones = w.hb->hit_zones(gui::kRootViewport);
  struct Probe {
    gui::Vec2 at;
    gui::HitRegion region;
    gui::CursorIcon cursor;
    gui::ResizeDirection dir;
  };
  using R = gui::HitRegion;
  using C = gui::CursorIcon;
  using D = gui::ResizeDirection;
  // Several points sit where zones meet. {789, 11} is past the 5-point edge but inside the
  // 12-point corner, and also over the close button: the corner wins. {400, 4} lies in the row's
  // drag area, where the edge wins. {796, 13} is just below the corner and so belongs to the east
  // edge.
  const Probe probes[] = {
      {{2, 2}, R::ResizeNorthWest, C::ResizeNorthWest, D::NorthWest},
      {{kW - 11, 11}, R::ResizeNorthEast, C::ResizeNorthEast, D::NorthEast},
      {{3, kH - 3}, R::ResizeSouthWest, C::ResizeSouthWest, D::SouthWest},
      {{kW - 1, kH - 1}, R::ResizeSouthEast, C::ResizeSouthEast, D::SouthEast},
      {{400, 4}, R::ResizeNorth, C::ResizeNorth, D::North},
      {{400, kH - 2}, R::ResizeSouth, C::ResizeSouth, D::South},
      {{1, 300}, R::ResizeWest, C::ResizeWest, D::West},
      {{kW - 4, 13}, R::ResizeEast, C::ResizeEast, D::East},
  };
  // Grows by one direction per probe and is compared with the full list of requests, so a press
  // that sent none or two would fail at once.
  std::vector<gui::ResizeDirection> want;
  for (const Probe& p : probes) {
    EXPECT_EQ(gui::hit_test(zones, p.at), p.region) << p.at.x << "," << p.at.y;
    w.hb->move_pointer(gui::kRootViewport, p.at);
    w.passes(1);
    EXPECT_EQ(w.hb->cursor(), p.cursor) << p.at.x << "," << p.at.y;
    w.hb->click(gui::kRootViewport, p.at);
    w.passes();
    want.push_back(p.dir);
    EXPECT_EQ(w.info().resize_requests, want);
  }
  // Inside, past the 5-point edge and the 12-point corners: no zone.
  EXPECT_EQ(gui::hit_test(zones, {400, kH - 6}), R::Normal);
  // Level with the west edge's middle, so only the distance from the side counts: 13 points is
  // well inside.
  EXPECT_EQ(gui::hit_test(zones, {13, 300}), R::Normal);
  w.hb->move_pointer(gui::kRootViewport, {400, 300});
  w.passes(1);
  EXPECT_EQ(w.hb->cursor(), C::Default);
}

TEST(ResizeBorder, MaximisedOrFullScreenWindowHasNoZones) {
  for (bool full : {false, true}) {
    Window w;
    w.border = true;
    w.passes(1);
    if (full)
      w.ctx->send_viewport_cmd_to(gui::kRootViewport, gui::cmd::Fullscreen{true});
    else
      w.ctx->send_viewport_cmd_to(gui::kRootViewport, gui::cmd::Maximized{true});
    // The command is only sent above; the repaint and the passes let it take effect before the
    // zones are read.
    w.ctx->request_repaint();
    w.passes();
    // This point is in the west edge of a normal window, so the cursor and the click below would
    // show a zone left behind.
    w.hb->move_pointer(gui::kRootViewport, {1, 300});
    w.passes();
    for (const auto& z : w.hb->hit_zones(gui::kRootViewport))
      EXPECT_TRUE(z.region == gui::HitRegion::Drag || z.region == gui::HitRegion::Normal);
    EXPECT_EQ(w.hb->cursor(), gui::CursorIcon::Default);
    w.hb->click(gui::kRootViewport, {1, 300});
    w.passes();
    EXPECT_TRUE(w.info().resize_requests.empty());
  }
}

}  // namespace
}  // namespace talvo_konto_ui
