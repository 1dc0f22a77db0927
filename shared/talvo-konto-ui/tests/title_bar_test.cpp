#include "shared/talvo-konto-ui/title_bar.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"

namespace talvo_konto_ui {
namespace {

TEST(TitleBar, SystemTitleBarSwitch) {
  struct Case {
    const char* value;  // nullptr: unset
    bool own;
  };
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
    if (c.value)
      setenv("QUENLOFT_SYSTEMLEISTE", c.value, 1);
    else
      unsetenv("QUENLOFT_SYSTEMLEISTE");
    EXPECT_EQ(use_own_title_bar(), c.own) << (c.value ? c.value : "(unset)");
  }
  unsetenv("QUENLOFT_SYSTEMLEISTE");
}

constexpr float kW = 800, kH = 600, kRow = 32;
constexpr gui::Color32 kIcon{20, 20, 20, 255};
constexpr gui::Color32 kHover{10, 200, 10, 255};
constexpr gui::Color32 kPressed{10, 10, 200, 255};

struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  WindowButtonColors colors{kIcon, kHover, kPressed};
  std::uint8_t language = 0;
  bool border = false;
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
  return {width - float(2 - kind) * 46 - 23, kRow / 2};
}
gui::Rect rect_of(int kind) {
  gui::Vec2 c = centre_of(kind);
  return {{c.x - 23, 0}, {c.x + 23, kRow}};
}
// The button's inside, without the edges it shares with its neighbours.
gui::Rect inside_of(int kind) {
  gui::Rect r = rect_of(kind);
  return {{r.min.x + 1, r.min.y}, {r.max.x - 1, r.max.y}};
}

TEST(TitleBar, ButtonsSitAtTheRightEndAndNameThemselves) {
  for (std::uint8_t lang : {0, 1, 2, 3}) {
    Window w;
    w.language = lang;
    w.passes(1);
    EXPECT_EQ(w.width_used, 138);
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
  EXPECT_GT(w.vertices({196, 43, 28, 255}, rect_of(2)), 0) << "the close button turns red";
  EXPECT_GT(w.vertices({255, 255, 255, 255}, rect_of(2)), 0) << "with a white cross";
}

TEST(TitleBar, ZeroHoverColourDrawsNoFill) {
  Window w;
  w.colors.hover_fill = {0, 0, 0, 0};
  w.passes(1);
  w.hb->move_pointer(gui::kRootViewport, centre_of(1));
  w.passes(2);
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
  w.hb->move_pointer(gui::kRootViewport, centre_of(1, wide));
  w.passes();
  EXPECT_TRUE(w.access().find(gui::Role::ToolTip, "Restore Down").has_value());
  EXPECT_FALSE(w.access().find(gui::Role::Button, "Maximize").has_value());
  w.hb->click(gui::kRootViewport, centre_of(1, wide));
  w.passes();
  EXPECT_EQ(w.info().maximized, false);
  EXPECT_EQ(w.info().inner_rect->width(), kW);

  w.hb->click(gui::kRootViewport, centre_of(0));
  w.passes();
  EXPECT_EQ(w.info().minimized, true);

  w.hb->click(gui::kRootViewport, centre_of(2));
  bool running = true;
  for (int i = 0; i < 6 && running; ++i) running = w.ctx->run_once(w, false);
  EXPECT_FALSE(running) << "close ends the lone window";
}

TEST(TitleBar, ButtonsStayClickableInsideTheDragArea) {
  Window w;
  w.passes(1);
  const auto& zones = w.hb->hit_zones(gui::kRootViewport);
  EXPECT_EQ(gui::hit_test(zones, {100, 10}), gui::HitRegion::Drag);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_EQ(gui::hit_test(zones, centre_of(kind)), gui::HitRegion::Normal);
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
    w.ctx->request_repaint();
    w.passes();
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
