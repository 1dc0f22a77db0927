// The SDL2 + OpenGL 3.3 backend: one GL context shared by every window,
// ImGui's OpenGL3 renderer per ImGui context, and SDL events translated into
// our own input events (ImGui's SDL backend is not used: it does not know
// which window an event belongs to).

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <map>
#include <utility>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "shared/gui/clipboard.hpp"
#include "shared/gui/detail/backend.hpp"
#include "shared/gui/detail/key_translation.hpp"
#include "shared/gui/detail/x11_errors.hpp"
#include "shared/gui/detail/x11_selection.hpp"
#include "shared/platform/dialogs.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/threads.hpp"

namespace gui::detail {

namespace {

// The clipboard is outside input; bound what we take from it.
constexpr std::size_t kMaxClipboardBytes = 64u << 20;

Modifiers mods_from_sdl(Uint16 m) {
  return Modifiers::from_keys((m & KMOD_ALT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_SHIFT) != 0);
}

SDL_SystemCursor sdl_cursor(CursorIcon c) {
  switch (c) {
    case CursorIcon::Text: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorIcon::PointingHand: return SDL_SYSTEM_CURSOR_HAND;
    case CursorIcon::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorIcon::Move: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorIcon::ResizeHorizontal: case CursorIcon::ResizeEast: case CursorIcon::ResizeWest:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorIcon::ResizeVertical: case CursorIcon::ResizeNorth: case CursorIcon::ResizeSouth:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorIcon::ResizeNeSw: case CursorIcon::ResizeNorthEast: case CursorIcon::ResizeSouthWest:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case CursorIcon::ResizeNwSe: case CursorIcon::ResizeNorthWest: case CursorIcon::ResizeSouthEast:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CursorIcon::NotAllowed: return SDL_SYSTEM_CURSOR_NO;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// SDL has no copy cursor: an arrow with a plus sign, drawn here. '#' is
// black, '.' white, anything else clear.
SDL_Cursor* make_copy_cursor() {
  static const char* kArt[] = {
      "#               ",
      "##              ",
      "#.#             ",
      "#..#            ",
      "#...#           ",
      "#....#          ",
      "#.....#         ",
      "#......#        ",
      "#.......#       ",
      "#....#####      ",
      "#..#..#  #####  ",
      "#.# #..# #...#  ",
      "##  #..###...###",
      "#    ###.......#",
      "        #.......#",
      "        ###...###",
  };
  constexpr int kSize = 16;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      char c = kArt[y][x];
      std::uint8_t* p = px + y * s->pitch + x * 4;
      std::uint8_t v = c == '#' ? 0 : 255;
      p[0] = p[1] = p[2] = v;
      p[3] = (c == '#' || c == '.') ? 255 : 0;
    }
  SDL_Cursor* cur = SDL_CreateColorCursor(s, 0, 0);
  SDL_FreeSurface(s);
  return cur;
}

SDL_HitTestResult sdl_hit(HitRegion r) {
  switch (r) {
    case HitRegion::Drag: return SDL_HITTEST_DRAGGABLE;
    case HitRegion::ResizeNorth: return SDL_HITTEST_RESIZE_TOP;
    case HitRegion::ResizeNorthEast: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HitRegion::ResizeEast: return SDL_HITTEST_RESIZE_RIGHT;
    case HitRegion::ResizeSouthEast: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    case HitRegion::ResizeSouth: return SDL_HITTEST_RESIZE_BOTTOM;
    case HitRegion::ResizeSouthWest: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HitRegion::ResizeWest: return SDL_HITTEST_RESIZE_LEFT;
    case HitRegion::ResizeNorthWest: return SDL_HITTEST_RESIZE_TOPLEFT;
    default: return SDL_HITTEST_NORMAL;
  }
}

SDL_Surface* icon_surface(const IconData& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != std::size_t(icon.width) * std::size_t(icon.height) * 4)
    return nullptr;
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()),
                                            icon.width, icon.height, 32, icon.width * 4,
                                            SDL_PIXELFORMAT_RGBA32);
}

class SdlBackend final : public Backend {
  struct Win;

 public:
  ~SdlBackend() override {
    selection_.reset();
    for (auto& [c, cur] : cursors_) SDL_FreeCursor(cur);
    if (copy_cursor_) SDL_FreeCursor(copy_cursor_);
    for (auto& [id, w] : windows_) {
      if (w->fbo && gl_) {
        SDL_GL_MakeCurrent(w->window, gl_);
        drop_kept(*w);
      }
      SDL_DestroyWindow(w->window);
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    SDL_Quit();
  }

  // SDL falls back from a display it cannot reach to drivers that show
  // nothing; a program running there would wait for input no one can give.
  // A display that hung up on us is tried again a few times first.
  static platform::Result<void> open_display(const SdlOptions& o) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    for (int attempt = 0;; ++attempt) {
      // SDL_Quit forgets the hints.
      SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
      SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
      if (!o.app_name.empty()) SDL_SetHint("SDL_APP_NAME", o.app_name.c_str());
      if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        platform::log::get("gui")->error("gui: SDL_Init failed: {}", SDL_GetError());
        return platform::fail(platform::ErrorKind::Unsupported, "The display cannot be opened.");
      }
      const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      if ((chosen && *chosen) || driver == "x11" || driver == "wayland") return {};
      SDL_Quit();
      if (attempt == 2) {
        platform::log::get("gui")->error("gui: no display to show windows on (SDL chose \"{}\")", driver);
        return platform::fail(platform::ErrorKind::Unsupported, "The display cannot be opened.");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200 * (attempt + 1)));
    }
  }

  platform::Result<void> init(const SdlOptions& o) {
    // SDL 2.26 takes the window class only from these variables, read once
    // when video starts; a value the user set wins.
    if (!o.app_id.empty()) {
      setenv("SDL_VIDEO_X11_WMCLASS", o.app_id.c_str(), 0);
      setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.app_id.c_str(), 0);
    }
    // Before SDL starts, whose own handler passes errors on to ours.
    install_x11_error_handlers();
    if (auto opened = open_display(o); !opened) return opened;
    wake_event_ = SDL_RegisterEvents(1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_StartTextInput();
    // The X server's key events tell what a key gives on the layout in use,
    // which SDL's do not with Ctrl held.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return {};
  }

  bool is_headless() const override { return false; }
  bool draws_parts() const override { return partial_frames_; }

  platform::Result<void> open_window(ViewportId id, const ViewportBuilder& b,
                                     ViewportInfo& info) override {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (b.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!b.decorations) flags |= SDL_WINDOW_BORDERLESS;
    if (!b.visible) flags |= SDL_WINDOW_HIDDEN;
    if (b.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (b.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    // SDL would centre a window without a place on the whole screen, and
    // keep any size: one larger than a small screen had its title row off it.
    const Placement at = place_on(work_area_at(b.position), b.inner_size.value_or(Vec2{800, 600}), b.position,
                                  b.min_inner_size);
    SDL_Window* w = SDL_CreateWindow(b.title.c_str(), int(std::lround(at.position.x)), int(std::lround(at.position.y)),
                                     int(std::lround(at.size.x)), int(std::lround(at.size.y)), flags);
    if (!w) {
      platform::log::get("gui")->error("gui: SDL_CreateWindow failed: {}", SDL_GetError());
      return platform::fail(platform::ErrorKind::Unsupported, "The window cannot be opened.");
    }
    if (!gl_) {
      gl_ = SDL_GL_CreateContext(w);
      if (!gl_) {
        platform::log::get("gui")->error("gui: no OpenGL 3.3 context: {}", SDL_GetError());
        SDL_DestroyWindow(w);
        return platform::fail(platform::ErrorKind::Unsupported,
                              "The graphics driver does not offer OpenGL 3.3.");
      }
    }
    SDL_GL_MakeCurrent(w, gl_);
    SDL_GL_SetSwapInterval(0);  // several windows swap in turn; frames are event-driven anyway
    if (b.min_inner_size)
      SDL_SetWindowMinimumSize(w, int(std::lround(b.min_inner_size->x)),
                               int(std::lround(b.min_inner_size->y)));
    if (b.icon) set_icon(w, *b.icon);
    auto win = std::make_unique<Win>();
    win->window = w;
    win->sdl_id = SDL_GetWindowID(w);
    if (!b.decorations) win->hit_test = SDL_SetWindowHitTest(w, &SdlBackend::hit_test_cb, win.get()) == 0;
    if (b.decorations) {
      win->frame_to_fit = true;
      win->min_size = b.min_inner_size;
      fit_frame(*win);
    }
    by_sdl_id_[win->sdl_id] = id;
    windows_[id] = std::move(win);
    refresh_info(id, info);
    return {};
  }

  // The usable part of the screen that holds `point` (the first screen
  // without one): the window manager's work area (_NET_WORKAREA on X11),
  // else the whole screen.
  static Rect work_area_at(std::optional<Vec2> point) {
    int display = 0;
    if (point) {
      const SDL_Point p{int(std::lround(point->x)), int(std::lround(point->y))};
      display = std::max(SDL_GetPointDisplayIndex(&p), 0);
    }
    SDL_Rect r{};
    if ((SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) &&
        (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0))
      return Rect{{-1e6f, -1e6f}, {1e6f, 1e6f}};  // nothing known: nothing to fit
    return Rect::from_min_size({float(r.x), float(r.y)}, {float(r.w), float(r.h)});
  }

  void close_window(ViewportId id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    if (it->second->fbo) {
      // The framebuffer belongs to the one shared context, not the window.
      SDL_GL_MakeCurrent(it->second->window, gl_);
      drop_kept(*it->second);
    }
    by_sdl_id_.erase(it->second->sdl_id);
    // Dialogs are not attached to a window that is gone.
    if (auto xid = x11_window_id(it->second->window)) platform::dialogs::forget_parent_window(*xid);
    SDL_DestroyWindow(it->second->window);
    windows_.erase(it);
  }

  void init_imgui(ViewportId id) override {
    make_current(id);
    ImGui_ImplOpenGL3_Init("#version 330");
    // The renderer would make its own copy of the shared atlas per window and
    // clear the atlas's texture id when a window closes; we keep one texture.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
  }
  void shutdown_imgui(ViewportId id) override {
    make_current(id);
    ImGui_ImplOpenGL3_Shutdown();
  }
  void new_frame(ViewportId id) override {
    make_current(id);
    ImGui_ImplOpenGL3_NewFrame();
  }
  // A frame to keep goes into the window's own framebuffer, which is then
  // copied to the window: a caret's blink shows it again without drawing it
  // anew. With partial frames every frame goes there, and only what changed
  // since the last is drawn into it and copied to the window: a software
  // renderer's threads shade the pixels of the changed areas, not of the
  // whole window, and a frame that changed nothing costs nothing. Other
  // frames go to the window directly.
  void render(ViewportId id, ImDrawData* data, Rgba clear, ImDrawData* over, bool keep,
              const FrameChange& change) override {
    Win* w = win(id);
    if (!w) return;
    SDL_GL_MakeCurrent(w->window, gl_);
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(w->window, &dw, &dh);
    SDL_GetWindowSize(w->window, &ww, &wh);
    const bool had = w->kept && w->fbo && w->kept_w == dw && w->kept_h == dh;
    const bool kept = (keep || partial_frames_) && keep_frame(*w, dw, dh);
    if (kept && partial_frames_ && had && !change.whole && !w->exposed && data && ww > 0 && wh > 0) {
      render_parts(*w, *data, clear, over, change, float(dw) / float(ww), float(dh) / float(wh));
      return;
    }
    w->kept = kept;
    w->exposed = false;
    w->over_area.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, kept ? w->fbo : 0);
    glViewport(0, 0, dw, dh);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (data) ImGui_ImplOpenGL3_RenderDrawData(data);
    if (kept) {
      // Mesa's software driver learns a window's new size at a swap, which
      // copying parts to the window never does: one swap first, so the
      // frame lands in a buffer of the window's size.
      if (partial_frames_ && (dw != w->shown_w || dh != w->shown_h)) SDL_GL_SwapWindow(w->window);
      present(*w, over);
      if (over) w->over_area = change.over_area;
    } else {
      if (over) ImGui_ImplOpenGL3_RenderDrawData(over);
      SDL_GL_SwapWindow(w->window);
    }
  }

  // An area in points as framebuffer pixels (origin bottom left), a pixel
  // wider on each side; empty when it lies outside.
  struct Pixels {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  static Pixels pixels_of(Rect a, float sx, float sy, int dw, int dh) {
    Pixels p;
    p.x0 = std::clamp(int(std::floor(a.min.x * sx)) - 1, 0, dw);
    p.x1 = std::clamp(int(std::ceil(a.max.x * sx)) + 1, 0, dw);
    p.y0 = std::clamp(dh - (int(std::ceil(a.max.y * sy)) + 1), 0, dh);
    p.y1 = std::clamp(dh - (int(std::floor(a.min.y * sy)) - 1), 0, dh);
    return p;
  }

  // The changed areas drawn again into the kept frame, each with the draw
  // commands that reach into it clipped to it, then shown: those areas
  // and where `over` was and is now, copied alone where GLX can copy part
  // of the back buffer, else the whole kept frame swapped in.
  void render_parts(Win& w, ImDrawData& data, Rgba clear, ImDrawData* over, const FrameChange& change, float sx,
                    float sy) {
    const int dw = w.kept_w, dh = w.kept_h;
    glBindFramebuffer(GL_FRAMEBUFFER, w.fbo);
    glViewport(0, 0, dw, dh);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    std::vector<ImVec4> clips;
    for (int l = 0; l < data.CmdListsCount; ++l)
      for (const ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) clips.push_back(cmd.ClipRect);
    std::vector<ImDrawList*> lists;
    const Vec2 origin{data.DisplayPos.x, data.DisplayPos.y};
    for (const Rect& a : change.areas) {
      const Pixels p = pixels_of(Rect{a.min - origin, a.max - origin}, sx, sy, dw, dh);
      if (p.empty()) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
      // Each command's clip as the renderer cuts its pixels (whole pixels,
      // cut off towards zero), within the area, and back again exactly: a
      // pixel of the area comes out as in a whole frame.
      const ImVec2 o = data.DisplayPos;
      const ImVec2 scale = data.FramebufferScale.x > 0 ? data.FramebufferScale : ImVec2(sx, sy);
      lists.clear();
      std::size_t k = 0;
      for (int l = 0; l < data.CmdListsCount; ++l) {
        bool reaches = false;
        for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
          const ImVec4& c = clips[k++];
          const float min_x = (c.x - o.x) * scale.x, min_y = (c.y - o.y) * scale.y;
          const float max_x = (c.z - o.x) * scale.x, max_y = (c.w - o.y) * scale.y;
          cmd.ClipRect = ImVec4(0, 0, 0, 0);
          if (max_x <= min_x || max_y <= min_y) continue;
          const int x = int(min_x), y = int(float(dh) - max_y);
          const int x0 = std::max(x, p.x0), x1 = std::min(x + int(max_x - min_x), p.x1);
          const int y0 = std::max(y, p.y0), y1 = std::min(y + int(max_y - min_y), p.y1);
          if (x1 <= x0 || y1 <= y0) continue;
          cmd.ClipRect = ImVec4(o.x + float(x0) / scale.x, o.y + float(dh - y1) / scale.y, o.x + float(x1) / scale.x,
                                o.y + float(dh - y0) / scale.y);
          reaches = true;
        }
        if (reaches) lists.push_back(data.CmdLists[l]);
      }
      if (lists.empty()) continue;
      ImDrawData part = data;
      part.CmdLists = lists.data();
      part.CmdListsCount = int(lists.size());
      ImGui_ImplOpenGL3_RenderDrawData(&part);
    }
    std::size_t k = 0;
    for (int l = 0; l < data.CmdListsCount; ++l)
      for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) cmd.ClipRect = clips[k++];

    std::vector<Rect> shown;
    for (const Rect& a : change.areas) shown.push_back(Rect{a.min - origin, a.max - origin});
    if (w.over_area) shown.push_back(*w.over_area);
    if (over && change.over_area) shown.push_back(*change.over_area);
    w.over_area = over ? change.over_area : std::nullopt;
    if (shown.empty()) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
    if (auto copy = copy_sub_buffer()) {
      std::vector<Pixels> copied;
      for (const Rect& a : shown) {
        const Pixels p = pixels_of(a, sx, sy, dw, dh);
        if (p.empty()) continue;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, w.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(p.x0, p.y0, p.x1, p.y1, p.x0, p.y0, p.x1, p.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        copied.push_back(p);
      }
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      if (over) ImGui_ImplOpenGL3_RenderDrawData(over);
      for (const Pixels& p : copied) copy->copy(copy->display(), copy->drawable(), p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
      return;
    }
    present(w, over);
  }

  bool show_kept(ViewportId id, ImDrawData* over, Rect area) override {
    Win* w = win(id);
    if (!w || !w->fbo || !w->kept) return false;
    SDL_GL_MakeCurrent(w->window, gl_);
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(w->window, &dw, &dh);
    SDL_GetWindowSize(w->window, &ww, &wh);
    if (dw != w->kept_w || dh != w->kept_h || ww <= 0 || wh <= 0) return false;
    w->over_area = area;
    // Only the changed pixels, where GLX can copy part of the back buffer
    // to the window: a whole swap of a large window costs a software
    // renderer more than the frame saves.
    const float sx = float(dw) / float(ww), sy = float(dh) / float(wh);
    const int x0 = std::clamp(int(std::floor(area.min.x * sx)) - 1, 0, dw);
    const int x1 = std::clamp(int(std::ceil(area.max.x * sx)) + 1, 0, dw);
    const int y0 = std::clamp(dh - (int(std::ceil(area.max.y * sy)) + 1), 0, dh);
    const int y1 = std::clamp(dh - (int(std::floor(area.min.y * sy)) - 1), 0, dh);
    if (x1 <= x0 || y1 <= y0) return true;
    if (auto copy = copy_sub_buffer()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, w->fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      if (over) ImGui_ImplOpenGL3_RenderDrawData(over);
      copy->copy(copy->display(), copy->drawable(), x0, y0, x1 - x0, y1 - y0);
      return true;
    }
    present(*w, over);
    return true;
  }

  void apply(ViewportId id, const ViewportCommand& c, ViewportInfo& info) override {
    Win* w = win(id);
    if (!w) return;
    SDL_Window* s = w->window;
    if (auto* t = std::get_if<cmd::Title>(&c)) {
      SDL_SetWindowTitle(s, t->title.c_str());
      info.title = t->title;
    } else if (auto* v = std::get_if<cmd::Visible>(&c)) {
      v->visible ? SDL_ShowWindow(s) : SDL_HideWindow(s);
    } else if (std::holds_alternative<cmd::Focus>(c)) {
      SDL_RaiseWindow(s);
    } else if (auto* m = std::get_if<cmd::Minimized>(&c)) {
      Uint32 f = SDL_GetWindowFlags(s);
      if (m->minimized) {
        SDL_MinimizeWindow(s);
      } else if (f & SDL_WINDOW_MINIMIZED) {
        // SDL's restore also ends a maximised state; un-minimising keeps it.
        SDL_RestoreWindow(s);
        if (f & SDL_WINDOW_MAXIMIZED) SDL_MaximizeWindow(s);
      }
    } else if (auto* x = std::get_if<cmd::Maximized>(&c)) {
      // SDL's restore would also un-minimise; only a maximised window is restored.
      if (x->maximized)
        SDL_MaximizeWindow(s);
      else if (SDL_GetWindowFlags(s) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(s);
    } else if (auto* f = std::get_if<cmd::Fullscreen>(&c)) {
      SDL_SetWindowFullscreen(s, f->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (auto* i = std::get_if<cmd::Icon>(&c)) {
      if (i->icon) set_icon(s, *i->icon);
      info.icon = i->icon;
    } else if (auto* z = std::get_if<cmd::MinInnerSize>(&c)) {
      SDL_SetWindowMinimumSize(s, int(std::lround(z->size.x)), int(std::lround(z->size.y)));
      info.min_inner_size = z->size;
    } else if (auto* n = std::get_if<cmd::InnerSize>(&c)) {
      int w = 0, h = 0, x = 0, y = 0;
      SDL_GetWindowSize(s, &w, &h);
      SDL_GetWindowPosition(s, &x, &y);
      // A size asked for (a kept one, a dialog's) fits the screen like a new window's.
      const Placement at = place_on(work_area_at(Vec2{float(x), float(y)}), n->size, Vec2{float(x), float(y)},
                                    info.min_inner_size);
      const int nw = int(std::lround(at.size.x)), nh = int(std::lround(at.size.y));
      if (w != nw || h != nh) {
        SDL_SetWindowSize(s, nw, nh);
        const int nx = int(std::lround(at.position.x)), ny = int(std::lround(at.position.y));
        if (nx != x || ny != y) SDL_SetWindowPosition(s, nx, ny);
      }
    } else if (auto* r = std::get_if<cmd::BeginResize>(&c)) {
      info.resize_requests.push_back(r->direction);
    } else if (std::holds_alternative<cmd::BeginMove>(c)) {
      ++info.move_requests;
      // The window follows the pointer in screen coordinates until the
      // button is let go; this needs no window manager's help.
      int gx = 0, gy = 0, wx = 0, wy = 0;
      if (global_pointer(s, gx, gy)) {
        SDL_GetWindowPosition(s, &wx, &wy);
        w->moving = true;
        w->grab_x = gx - wx;
        w->grab_y = gy - wy;
      }
    }
  }

  void refresh_info(ViewportId id, ViewportInfo& info) override {
    Win* w = win(id);
    if (!w) return;
    Uint32 f = SDL_GetWindowFlags(w->window);
    info.minimized = (f & SDL_WINDOW_MINIMIZED) != 0;
    info.maximized = (f & SDL_WINDOW_MAXIMIZED) != 0;
    info.fullscreen = (f & SDL_WINDOW_FULLSCREEN) != 0;
    info.visible = (f & SDL_WINDOW_SHOWN) != 0 && (f & SDL_WINDOW_HIDDEN) == 0;
    info.focused = (f & SDL_WINDOW_INPUT_FOCUS) ? Focus::Yes : Focus::No;
    int x = 0, y = 0, ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowPosition(w->window, &x, &y);
    SDL_GetWindowSize(w->window, &ww, &wh);
    SDL_GL_GetDrawableSize(w->window, &dw, &dh);
    info.inner_rect = Rect::from_min_size({float(x), float(y)}, {float(ww), float(wh)});
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w->window, &top, &left, &bottom, &right) != 0)
      top = left = bottom = right = 0;
    info.outer_rect = Rect{{float(x - left), float(y - top)}, {float(x + ww + right), float(y + wh + bottom)}};
    info.pixels_per_point = ww > 0 ? float(dw) / float(ww) : 1.f;
  }

  std::optional<Rect> screen_work_area(ViewportId id) override {
    Win* w = win(id);
    if (!w) return std::nullopt;
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(w->window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
      return std::nullopt;
    return Rect::from_min_size({float(usable.x), float(usable.y)}, {float(usable.w), float(usable.h)});
  }

  void set_hit_zones(ViewportId id, std::vector<HitZone> zones) override {
    if (Win* w = win(id)) {
      std::lock_guard lock(w->mutex);
      w->zones = std::move(zones);
    }
  }

  void set_cursor(CursorIcon icon) override {
    if (icon == current_cursor_) return;
    current_cursor_ = icon;
    if (icon == CursorIcon::None) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    if (icon == CursorIcon::Copy) {
      if (!copy_cursor_) copy_cursor_ = make_copy_cursor();
      if (copy_cursor_) {
        SDL_SetCursor(copy_cursor_);
        return;
      }
    }
    auto sc = sdl_cursor(icon);
    auto it = cursors_.find(sc);
    if (it == cursors_.end()) it = cursors_.emplace(sc, SDL_CreateSystemCursor(sc)).first;
    if (it->second) SDL_SetCursor(it->second);
  }

  void set_ime_rect(ViewportId id, std::optional<Rect> r) override {
    Win* w = win(id);
    if (!w || !r || !(SDL_GetWindowFlags(w->window) & SDL_WINDOW_INPUT_FOCUS)) return;
    SDL_Rect sr{int(r->min.x), int(r->min.y), std::max(1, int(r->width())), std::max(1, int(r->height()))};
    SDL_SetTextInputRect(&sr);
  }

  std::vector<BackendEvent> wait(double timeout) override {
    std::vector<BackendEvent> out;
    SDL_Event e;
    bool got = false;
    if (timeout < 0) {
      got = SDL_WaitEvent(&e) == 1;
    } else if (timeout > 0) {
      int ms = int(std::min(std::ceil(timeout * 1000.0), 1e6));
      got = SDL_WaitEventTimeout(&e, ms) == 1;
    } else {
      got = SDL_PollEvent(&e) == 1;
    }
    while (got) {
      translate(e, out);
      got = SDL_PollEvent(&e) == 1;
    }
    release_dropped(out);
    return out;
  }

  void wake() override {
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);
  }

  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  // On X11 the clipboard is read by a connection of our own: SDL takes no
  // text that comes in pieces (above a megabyte). SDL reads what it holds
  // itself, and on other systems.
  std::string clipboard_text() override {
    if (reads_x11()) return gui::read_clipboard_text(kMaxClipboardBytes).value_or(std::string());
    char* t = SDL_GetClipboardText();
    std::string s = t ? sanitize_utf8(t, kMaxClipboardBytes) : std::string();
    SDL_free(t);
    return s;
  }
  std::unique_ptr<ClipboardRead> read_clipboard(std::vector<PasteForm> forms, std::function<void()> done) override {
    // What SDL holds is our own text: nothing to wait for.
    if (!reads_x11()) return std::make_unique<ClipboardReadDone>(PasteContents{clipboard_text(), {}});
    auto read = std::make_unique<ThreadRead>();
    auto shared = read->shared;
    auto thread = platform::start_thread(
        {.name = "clipboard"}, [shared, forms = std::move(forms), done = std::move(done)] {
          PasteContents contents =
              gui::read_clipboard_paste(kMaxClipboardBytes, forms, std::chrono::seconds(3), &shared->stop);
          {
            std::lock_guard lock(shared->mutex);
            shared->contents = std::move(contents);
          }
          shared->done = true;
          if (!shared->stop.load() && done) done();
        });
    // Without a thread the paste gets nothing rather than the window waiting.
    if (!thread) return std::make_unique<ClipboardReadDone>(PasteContents{});
    read->thread = std::move(*thread);
    return read;
  }
  void set_clipboard_text(std::string_view text) override {
    sdl_holds_clipboard_ = !offer_x11(std::string_view(), text);
    if (sdl_holds_clipboard_) SDL_SetClipboardText(std::string(text).c_str());
  }
  void set_clipboard_html(std::string_view html, std::string_view text) override {
    sdl_holds_clipboard_ = !offer_x11(html, text);
    if (sdl_holds_clipboard_) SDL_SetClipboardText(std::string(text).c_str());
  }
  bool reads_x11() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !sdl_holds_clipboard_ && driver && std::string_view(driver) == "x11";
  }
  // On X11 the clipboard is offered by a connection of our own: SDL's hidden
  // clipboard window, once destroyed by another client, would never own the
  // clipboard again, while ours is made anew.
  bool offer_x11(std::string_view html, std::string_view text) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return false;
    if (selection_ && !selection_->alive()) selection_.reset();
    if (!selection_) selection_ = X11Selection::open();
    if (!selection_) return false;
    selection_->offer(html, text);
    return true;
  }

  std::uintptr_t create_texture(int w, int h, const std::uint8_t* rgba, TextureOptions o) override {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    GLint filter = o.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    GLint wrap = o.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return tex;
  }
  void update_texture(std::uintptr_t id, int x, int y, int w, int h,
                      const std::uint8_t* rgba) override {
    glBindTexture(GL_TEXTURE_2D, GLuint(id));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  void destroy_texture(std::uintptr_t id) override {
    GLuint tex = GLuint(id);
    glDeleteTextures(1, &tex);
  }

 private:
  // A reading of the clipboard's text on a thread of its own.
  struct ThreadRead final : ClipboardRead {
    struct Shared {
      std::mutex mutex;
      PasteContents contents;
      std::atomic<bool> done{false};
      std::atomic<bool> stop{false};
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    platform::Thread thread;
    ~ThreadRead() override {
      shared->stop = true;
      if (thread.joinable()) thread.join();
    }
    bool done() const override { return shared->done.load(); }
    PasteContents take() override {
      std::lock_guard lock(shared->mutex);
      return std::move(shared->contents);
    }
  };

  struct LateResize {
    ResizeDirection direction = ResizeDirection::East;
    int press_x = 0, press_y = 0;  // in the window as it was
    int x = 0, y = 0, w = 0, h = 0;  // the window then
  };
  struct Win {
    SDL_Window* window = nullptr;
    Uint32 sdl_id = 0;
    std::mutex mutex;  // the hit test may run inside SDL's event pump
    std::vector<HitZone> zones;
    bool composing = false;
    bool frame_to_fit = false;          // the system's frame is still to be fitted to the screen
    std::optional<Vec2> min_size;       // the window's least inner size
    bool moving = false;      // BeginMove: following the pointer
    bool hit_test = false;    // presses on the zones go to the window manager
    std::optional<LateResize> late_resize;  // a late press on a border zone, until its release
    int grab_x = 0, grab_y = 0;  // the pointer's place in the window when the move began
    GLuint fbo = 0, color = 0;   // the kept frame, kept_w x kept_h pixels
    int kept_w = 0, kept_h = 0;
    bool kept = false;           // the frame on screen is the one in `fbo`
    bool exposed = false;        // the window lost what it showed: all of it is shown anew
    int shown_w = 0, shown_h = 0;  // the size of the last whole frame shown
    std::optional<Rect> over_area;  // where what was drawn over the kept frame is on screen
  };

  // The window's framebuffer at the drawable's size; false where the
  // driver gives none (the frame then goes to the window directly, and a
  // caret blinks by whole frames), or QUENLOFT_KEPT_FRAMES=0 says so (a
  // driver whose framebuffers misbehave; comparing the two ways).
  bool keep_frame(Win& w, int dw, int dh) const {
    if (dw <= 0 || dh <= 0 || !keep_frames_) return false;
    if (w.fbo && w.kept_w == dw && w.kept_h == dh) return true;
    drop_kept(w);
    glGenFramebuffers(1, &w.fbo);
    glGenRenderbuffers(1, &w.color);
    glBindRenderbuffer(GL_RENDERBUFFER, w.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, dw, dh);
    glBindFramebuffer(GL_FRAMEBUFFER, w.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, w.color);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      drop_kept(w);
      return false;
    }
    w.kept_w = dw;
    w.kept_h = dh;
    return true;
  }
  static void drop_kept(Win& w) {
    if (w.fbo) glDeleteFramebuffers(1, &w.fbo);
    if (w.color) glDeleteRenderbuffers(1, &w.color);
    w.fbo = w.color = 0;
    w.kept_w = w.kept_h = 0;
  }
  // GLX_MESA_copy_sub_buffer, when the context is GLX's and offers it.
  struct CopySubBuffer {
    void* (*display)() = nullptr;
    unsigned long (*drawable)() = nullptr;
    void (*copy)(void*, unsigned long, int, int, int, int) = nullptr;
  };
  const CopySubBuffer* copy_sub_buffer() {
    if (!copy_looked_up_) {
      copy_looked_up_ = true;
      CopySubBuffer c;
      c.display = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
      c.drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
      auto extensions = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
      c.copy = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
          SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
      void* dpy = c.display ? c.display() : nullptr;
      const char* names = dpy && extensions ? extensions(dpy, 0) : nullptr;
      if (dpy && c.drawable && c.drawable() && c.copy && names &&
          std::string_view(names).find("GLX_MESA_copy_sub_buffer") != std::string_view::npos)
        copy_ = c;
    }
    return copy_ ? &*copy_ : nullptr;
  }

  // The kept frame to the window, `over` on top of it.
  void present(Win& w, ImDrawData* over) {
    w.shown_w = w.kept_w;
    w.shown_h = w.kept_h;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, w.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w.kept_w, w.kept_h, 0, 0, w.kept_w, w.kept_h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (over) ImGui_ImplOpenGL3_RenderDrawData(over);
    SDL_GL_SwapWindow(w.window);
  }

  // The pointer in screen coordinates; false when the primary button is up.
  // On X11 the server is asked: SDL's global state is not refreshed for
  // every pointer source.
  static bool global_pointer(SDL_Window* window, int& gx, int& gy) {
    if (auto held = x11_pointer(window, gx, gy)) return *held;
    return (SDL_GetGlobalMouseState(&gx, &gy) & SDL_BUTTON_LMASK) != 0;
  }

  // The system's title bar and borders come around the inner area once the
  // window manager has framed the window, which may be after it is shown:
  // asked again at the window's events until the frame is known, then
  // fitted once, so that the frame too lies on the screen.
  static void fit_frame(Win& win) {
    if (!win.frame_to_fit) return;
    SDL_Window* w = win.window;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0 || (top | left | bottom | right) == 0) return;
    win.frame_to_fit = false;
    if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    int x = 0, y = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &ww, &wh);
    Rect work = work_area_at(Vec2{float(x), float(y)});
    work.min = {work.min.x + float(left), work.min.y + float(top)};
    work.max = {work.max.x - float(right), work.max.y - float(bottom)};
    const Placement at = place_on(work, {float(ww), float(wh)}, Vec2{float(x), float(y)}, win.min_size);
    const int nx = int(std::lround(at.position.x)), ny = int(std::lround(at.position.y));
    const int nw = int(std::lround(at.size.x)), nh = int(std::lround(at.size.y));
    if (nw != ww || nh != wh) SDL_SetWindowSize(w, nw, nh);
    if (nx != x || ny != y) SDL_SetWindowPosition(w, nx, ny);
  }

  // One step of a window move: the window goes where the pointer keeps its
  // grab point; the move ends once the primary button is up.
  void follow_pointer(Uint32 sdl_id) {
    auto id = target(sdl_id);
    Win* w = id ? win(*id) : nullptr;
    if (!w || !w->moving) return;
    int gx = 0, gy = 0;
    if (!global_pointer(w->window, gx, gy)) {
      w->moving = false;
      return;
    }
    SDL_SetWindowPosition(w->window, gx - w->grab_x, gy - w->grab_y);
  }

  // A press that waited behind a slow frame (or a held process) may be
  // read after its button was let go: handed to the window manager then, a
  // resize or move would follow the pointer until the next click. Such a
  // press stays with the program (late_drag carries it out).
  static SDL_HitTestResult hit_test_cb(SDL_Window* window, const SDL_Point* p, void* data) {
    auto* w = static_cast<Win*>(data);
    HitRegion region = HitRegion::Normal;
    {
      std::lock_guard lock(w->mutex);
      region = hit_test(w->zones, {float(p->x), float(p->y)});
    }
    if (region == HitRegion::Normal) return SDL_HITTEST_NORMAL;
    int gx = 0, gy = 0;
    if (!global_pointer(window, gx, gy)) return SDL_HITTEST_NORMAL;
    return sdl_hit(region);
  }

  // The resize a late press on a border zone began, carried out from the
  // press to the release as the events tell it (they came while the window
  // kept its place and size); true while the press is taken for it, and
  // then the events of the drag reach the program not at all.
  bool late_drag(Win& w, const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
      w.late_resize.reset();
      std::optional<ResizeDirection> dir;
      {
        std::lock_guard lock(w.mutex);
        dir = resize_direction(hit_test(w.zones, {float(e.button.x), float(e.button.y)}));
      }
      if (!w.hit_test || !dir) return false;
      LateResize r;
      r.direction = *dir;
      r.press_x = e.button.x;
      r.press_y = e.button.y;
      SDL_GetWindowPosition(w.window, &r.x, &r.y);
      SDL_GetWindowSize(w.window, &r.w, &r.h);
      w.late_resize = r;
      return true;
    }
    if (!w.late_resize) return false;
    if (e.type == SDL_MOUSEMOTION) {
      // A release that never came (the pointer grabbed away): the drag ends.
      if ((e.motion.state & SDL_BUTTON_LMASK) == 0) w.late_resize.reset();
      return w.late_resize.has_value();
    }
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
      const LateResize r = *w.late_resize;
      w.late_resize.reset();
      int min_w = 1, min_h = 1;
      SDL_GetWindowMinimumSize(w.window, &min_w, &min_h);
      const Rect to = resized(Rect::from_min_size({float(r.x), float(r.y)}, {float(r.w), float(r.h)}), r.direction,
                              {float(e.button.x - r.press_x), float(e.button.y - r.press_y)},
                              {float(std::max(min_w, 1)), float(std::max(min_h, 1))});
      const int nx = int(std::lround(to.min.x)), ny = int(std::lround(to.min.y));
      const int nw = int(std::lround(to.width())), nh = int(std::lround(to.height()));
      if (nw != r.w || nh != r.h) SDL_SetWindowSize(w.window, nw, nh);
      if (nx != r.x || ny != r.y) SDL_SetWindowPosition(w.window, nx, ny);
      return true;
    }
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
  }

  bool late_drag_of(Uint32 sdl_id, const SDL_Event& e) {
    auto id = target(sdl_id);
    Win* w = id ? win(*id) : nullptr;
    return w && late_drag(*w, e);
  }

  Win* win(ViewportId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
  }
  void make_current(ViewportId id) {
    if (Win* w = win(id)) SDL_GL_MakeCurrent(w->window, gl_);
  }
  void set_icon(SDL_Window* w, const IconData& icon) {
    if (SDL_Surface* s = icon_surface(icon)) {
      SDL_SetWindowIcon(w, s);
      SDL_FreeSurface(s);
    }
  }
  std::optional<ViewportId> target(Uint32 sdl_id) const {
    auto it = by_sdl_id_.find(sdl_id);
    if (it != by_sdl_id_.end()) return it->second;
    return std::nullopt;
  }

  // The modifiers as of the event being translated: as the X server had
  // them after the last key event, else SDL's. SDL_GetModState() gives them
  // as of the last pump, so Shift let go after a wheel step in the same
  // batch would already be up for that step.
  Modifiers mods_now() const {
    if (x_mods_) return *x_mods_;
    return mods_from_sdl(mods_ ? *mods_ : Uint16(SDL_GetModState()));
  }

  // The X server's release of a key that SDL made no event of: a release
  // all the same, of the key its press was.
  void release_dropped(std::vector<BackendEvent>& out) {
    const std::optional<X11Key> x = std::exchange(x_key_, std::nullopt);
    if (!x || x->pressed) return;
    const auto it = x_down_.find(x->keycode);
    if (it == x_down_.end()) return;
    const auto [sdl_id, pressed] = it->second;
    x_down_.erase(it);
    KeyPress release = pressed;
    release.pressed = false;
    release.repeat = false;
    release.modifiers = x->held;
    const auto key = keys_.key(release);
    const auto id = target(sdl_id);
    if (key && id) out.push_back({*id, BackendEvent::Kind::Input, *key, {}});
  }

  void translate(const SDL_Event& e, std::vector<BackendEvent>& out) {
    using K = BackendEvent::Kind;
    // What the X server said belongs to the key event that follows it.
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) release_dropped(out);
    auto push = [&](Uint32 sdl_id, Event ev) {
      if (auto id = target(sdl_id)) out.push_back({*id, K::Input, std::move(ev), {}});
    };
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({kRootViewport, K::Quit, {}, {}});
        break;
      case SDL_WINDOWEVENT: {
        auto id = target(e.window.windowID);
        if (!id) break;
        if (Win* w = win(*id)) fit_frame(*w);
        // What the window showed may be gone (uncovered, resized, shown
        // again): its next frame shows all of it.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          if (Win* w = win(*id)) w->exposed = true;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: out.push_back({*id, K::CloseRequested, {}, {}}); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            mods_.reset();
            x_mods_.reset();
            x_down_.clear();
            push(e.window.windowID, WindowFocusEvent{true});
            // The desktop's dialogs open modal to the window in front.
            if (Win* w = win(*id))
              if (auto xid = x11_window_id(w->window)) platform::dialogs::set_parent_window(*xid);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            mods_.reset();
            x_mods_.reset();
            x_down_.clear();
            push(e.window.windowID, WindowFocusEvent{false});
            break;
          case SDL_WINDOWEVENT_LEAVE: push(e.window.windowID, PointerGoneEvent{}); break;
          default: out.push_back({*id, K::Expose, {}, {}}); break;
        }
        break;
      }
      case SDL_SYSWMEVENT:
        // SDL passes the X server's key event on just before its own.
        if (e.syswm.msg) {
          if (auto x = x11_key(*e.syswm.msg)) {
            x_key_ = *x;
            x_mods_ = x->after;
          }
        }
        return;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        mods_ = e.key.keysym.mod;
        KeyPress press;
        press.keycode = e.key.keysym.sym;
        press.scancode = e.key.keysym.scancode;
        press.pressed = e.type == SDL_KEYDOWN;
        press.repeat = e.key.repeat != 0;
        press.modifiers = mods_from_sdl(e.key.keysym.mod);
        // A press after a release SDL dropped: the release first.
        if (x_key_ && !x_key_->pressed && press.pressed) release_dropped(out);
        if (x_key_ && x_key_->pressed == press.pressed) {
          // The server's word on Shift, Ctrl and Alt, and on whether the
          // key was down already (held, it repeats).
          press.modifiers = x_key_->held;
          press.character = x_key_->character;
          press.character_by_altgr = x_key_->by_altgr;
          if (press.pressed) {
            press.repeat = x_down_.contains(x_key_->keycode);
            x_down_[x_key_->keycode] = {e.key.windowID, press};
          } else {
            x_down_.erase(x_key_->keycode);
          }
        }
        x_key_.reset();
        auto key = keys_.key(press);
        if (!key) break;
        auto id = target(e.key.windowID);
        if (!id) break;
        if (asks_for_paste(*key)) {
          out.push_back({*id, K::PasteAsked, {}, {}});
          break;
        }
        std::vector<Event> events;
        key_events(*key, {}, events);
        for (auto& ev : events) out.push_back({*id, K::Input, std::move(ev), {}});
        break;
      }
      case SDL_TEXTEDITING: {
        auto id = target(e.edit.windowID);
        if (!id) break;
        Win* w = win(*id);
        std::string text = sanitize_utf8(e.edit.text, sizeof(e.edit.text));
        if (!w->composing && !text.empty()) {
          w->composing = true;
          push(e.edit.windowID, ImeEvent{ImeEvent::Kind::Enabled, {}});
        }
        if (w->composing) push(e.edit.windowID, ImeEvent{ImeEvent::Kind::Preedit, text});
        // An emptied composition was cancelled: what is typed next is plain
        // text again, not a commit.
        if (w->composing && text.empty()) {
          w->composing = false;
          push(e.edit.windowID, ImeEvent{ImeEvent::Kind::Disabled, {}});
        }
        break;
      }
      case SDL_TEXTINPUT: {
        auto id = target(e.text.windowID);
        if (!id) break;
        Win* w = win(*id);
        std::string text = sanitize_utf8(e.text.text, sizeof(e.text.text));
        if (!w->composing && !keys_.types(text)) break;
        if (w->composing) {
          w->composing = false;
          push(e.text.windowID, ImeEvent{ImeEvent::Kind::Commit, text});
          push(e.text.windowID, ImeEvent{ImeEvent::Kind::Disabled, {}});
        } else {
          push(e.text.windowID, TextEvent{text});
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (late_drag_of(e.motion.windowID, e)) break;
        follow_pointer(e.motion.windowID);
        push(e.motion.windowID, PointerMovedEvent{{float(e.motion.x), float(e.motion.y)}});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (late_drag_of(e.button.windowID, e)) break;
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
          if (auto id = target(e.button.windowID))
            if (Win* w = win(*id)) w->moving = false;
        PointerButton b;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: b = PointerButton::Primary; break;
          case SDL_BUTTON_RIGHT: b = PointerButton::Secondary; break;
          case SDL_BUTTON_MIDDLE: b = PointerButton::Middle; break;
          case SDL_BUTTON_X1: b = PointerButton::Extra1; break;
          default: b = PointerButton::Extra2; break;
        }
        push(e.button.windowID,
             PointerButtonEvent{{float(e.button.x), float(e.button.y)}, b,
                                e.type == SDL_MOUSEBUTTONDOWN, std::max<int>(1, e.button.clicks),
                                mods_now()});
        break;
      }
      case SDL_MOUSEWHEEL: {
        Modifiers m = mods_now();
        // Touchpads scroll by fractions of a line, which the whole-number
        // fields round away.
        // SDL counts a wheel pushed right as positive; ours, like the
        // toolkit's, counts a push towards the start (left, up) as positive.
        float dx = -e.wheel.preciseX, dy = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
          dx = -dx;
          dy = -dy;
        }
        if (m.ctrl)
          push(e.wheel.windowID, ZoomEvent{std::pow(1.1f, dy)});
        else
          push(e.wheel.windowID, WheelEvent{{dx, dy}, m});
        break;
      }
      case SDL_DROPFILE: {
        if (auto id = target(e.drop.windowID); id && e.drop.file)
          out.push_back({*id, K::FileDropped, {}, std::string(e.drop.file)});
        SDL_free(e.drop.file);
        break;
      }
      default:
        break;
    }
  }

  SDL_GLContext gl_ = nullptr;
  const bool keep_frames_ = [] {
    const char* v = std::getenv("QUENLOFT_KEPT_FRAMES");
    return !v || std::string_view(v) != "0";
  }();
  // Only what changed drawn again: on unless QUENLOFT_PARTIAL_FRAMES=0 (every
  // frame whole, as a comparison) or no frame is kept.
  const bool partial_frames_ = [this] {
    const char* v = std::getenv("QUENLOFT_PARTIAL_FRAMES");
    return keep_frames_ && (!v || std::string_view(v) != "0");
  }();
  bool copy_looked_up_ = false;
  std::optional<CopySubBuffer> copy_;
  Uint32 wake_event_ = 0;
  std::map<ViewportId, std::unique_ptr<Win>> windows_;
  std::map<Uint32, ViewportId> by_sdl_id_;
  std::optional<Uint16> mods_;  // from the last key event; none after a focus change
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;
  SDL_Cursor* copy_cursor_ = nullptr;
  CursorIcon current_cursor_ = CursorIcon::Default;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::unique_ptr<X11Selection> selection_;  // HTML on the clipboard, made on first use
  bool sdl_holds_clipboard_ = false;         // our last copy went through SDL
  KeyTranslation keys_;
  std::optional<X11Key> x_key_;  // of the X event before the next key event
  // Keys down as the X server told it, with the window and the press SDL
  // made of each; the modifiers after the server's last key event.
  std::map<unsigned, std::pair<Uint32, KeyPress>> x_down_;
  std::optional<Modifiers> x_mods_;
};

}  // namespace

platform::Result<std::unique_ptr<Backend>> make_sdl_backend(const SdlOptions& o) {
  auto b = std::make_unique<SdlBackend>();
  if (auto r = b->init(o); !r) return std::unexpected(r.error());
  return std::unique_ptr<Backend>(std::move(b));
}

}  // namespace gui::detail
