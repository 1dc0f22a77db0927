#pragma once
// The headless backend: windows are records, nothing is drawn, time is a fake
// clock and input is scripted. Tests reach it through Context::headless().
//
// Like a window system, it gives the keyboard focus to one window at a time:
// a Focus command or a pushed focus gain takes it from every other window,
// and hiding or minimising a window takes it from that window.
//
// Waiting with a time limit does not sleep: the clock jumps to the end of
// the wait, so a repaint asked for "in 2 seconds" happens in the next pass.
// Waiting without a limit blocks until input is pushed or a repaint is asked
// for, from any thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include <imgui.h>

#include "shared/gui/detail/backend.hpp"

namespace gui {

class HeadlessBackend final : public detail::Backend {
 public:
  explicit HeadlessBackend(Vec2 screen_size = {1920, 1080}, float pixels_per_point = 1);

  // --- scripted input (any thread): test seams, as the whole backend is ---
  void push(ViewportId id, Event e);
  void push_close_request(ViewportId id);  // the user clicked the window's close button
  void push_dropped_file(ViewportId id, std::string path);
  // Test seam conveniences built on push().
  void move_pointer(ViewportId id, Vec2 pos);
  void click(ViewportId id, Vec2 pos, PointerButton b = PointerButton::Primary, int clicks = 1);
  void type_text(ViewportId id, std::string text);
  // Test seam: press and release, as the window system delivers them: a
  // clipboard key (Ctrl+C, Ctrl+X, Ctrl+V, ...) is pressed as its clipboard
  // event; a paste's text is read as the frame asks for it.
  void press_key(ViewportId id, Key key, Modifiers m = {});
  // Test seam: while held, readings of the clipboard's text do not end, as
  // a large text from another program takes its time; letting go ends them
  // with the text each one was asked for.
  void hold_clipboard_reads(bool hold);
  // Test seam: another form on the clipboard beside its text (a picture, a
  // file list), as another program offers it, until the next copy; a
  // paste that asks for its type reads it. The HTML of copy_html is offered
  // as "text/html".
  void offer_clipboard_form(std::string type, std::string bytes);

  // --- the fake clock: test seam for time ---
  void set_time(double t) { time_.store(t); }
  void advance(double dt) { time_.store(time_.load() + dt); }

  // --- what happened: test seams for what a display would show ---
  std::size_t blocking_waits() const { return blocking_waits_.load(); }
  // Test seam: returns once the loop has waited for input without a time
  // limit `n` times (it is blocked then, or has been).
  void await_blocking_waits(std::size_t n) const;
  std::vector<std::uint8_t> texture_pixels(std::uintptr_t id) const;
  // Test seam: the textures alive now, the font atlas among them.
  std::size_t live_textures() const;
  // Test seam: the zones a window system would hit-test.
  const std::vector<HitZone>& hit_zones(ViewportId id) const;
  CursorIcon cursor() const { return cursor_; }
  // The window commands carried out by the backend (Close and CancelClose
  // are the frame's own), in order.
  const std::vector<std::pair<ViewportId, ViewportCommand>>& applied() const { return applied_; }

  // --- detail::Backend ---
  bool is_headless() const override { return true; }
  platform::Result<void> open_window(ViewportId id, const ViewportBuilder& b,
                                     ViewportInfo& info) override;
  void close_window(ViewportId id) override;
  void init_imgui(ViewportId) override {}
  void shutdown_imgui(ViewportId) override {}
  void new_frame(ViewportId) override {}
  void render(ViewportId id, ImDrawData*, Rgba, ImDrawData* over, bool, const detail::FrameChange& change) override {
    keep_over(id, over);
    changes_[id] = change;
  }
  bool draws_parts() const override { return true; }
  // Test seam: what the window's last frame changed, as a renderer that
  // draws parts is told.
  std::optional<detail::FrameChange> last_change(ViewportId id) const {
    auto it = changes_.find(id);
    return it == changes_.end() ? std::nullopt : std::optional(it->second);
  }
  bool show_kept(ViewportId id, ImDrawData* over, Rect) override {
    keep_over(id, over);
    return true;
  }
  // Test seam: the vertices drawn over the window's kept frame (a blinking
  // caret), which the last frame's draw data leaves out.
  std::vector<ImDrawVert> drawn_over(ViewportId id) const;
  void apply(ViewportId id, const ViewportCommand& c, ViewportInfo& info) override;
  void refresh_info(ViewportId id, ViewportInfo& info) override;
  void set_hit_zones(ViewportId id, std::vector<HitZone> zones) override;
  // The whole screen of the constructor.
  std::optional<Rect> screen_work_area(ViewportId) override { return Rect{{0, 0}, screen_}; }
  void set_cursor(CursorIcon icon) override { cursor_ = icon; }
  void set_ime_rect(ViewportId, std::optional<Rect> r) override { ime_rect_ = r; }
  std::optional<Rect> ime_rect() const { return ime_rect_; }
  std::vector<detail::BackendEvent> wait(double timeout) override;
  void wake() override;
  double now() const override { return time_.load(); }
  std::string clipboard_text() override;
  std::unique_ptr<detail::ClipboardRead> read_clipboard(std::vector<PasteForm> forms,
                                                        std::function<void()> done) override;
  void set_clipboard_text(std::string_view text) override;
  void set_clipboard_html(std::string_view html, std::string_view text) override;
  // Test seam: the HTML of the last copy_html, empty after a plain-text copy,
  // which a display's clipboard does not let tests read back.
  std::string clipboard_html() const;
  std::uintptr_t create_texture(int w, int h, const std::uint8_t* rgba, TextureOptions o) override;
  void update_texture(std::uintptr_t id, int x, int y, int w, int h,
                      const std::uint8_t* rgba) override;
  void destroy_texture(std::uintptr_t id) override;

 private:
  struct Tex {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
  };
  Vec2 screen_;
  float ppp_;
  std::atomic<double> time_{0};
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  mutable std::condition_variable blocked_;
  std::deque<detail::BackendEvent> queue_;
  bool woken_ = false;
  std::atomic<std::size_t> blocking_waits_{0};
  std::string clipboard_;
  std::string clipboard_html_;
  struct HeldRead;
  std::vector<ClipboardData> offered_forms_;
  std::deque<std::string> asked_texts_;  // the clipboard at each paste key's press
  bool hold_reads_ = false;
  std::vector<std::shared_ptr<HeldRead>> held_reads_;
  std::map<std::uintptr_t, Tex> textures_;
  std::uintptr_t next_texture_ = 1;
  CursorIcon cursor_ = CursorIcon::Default;
  std::optional<Rect> ime_rect_;
  std::map<ViewportId, std::vector<HitZone>> zones_;
  std::map<ViewportId, std::vector<ImDrawVert>> over_;
  std::map<ViewportId, detail::FrameChange> changes_;
  void keep_over(ViewportId id, ImDrawData* over);
  std::map<ViewportId, Rect> restore_rect_;
  // One window at most has the keyboard focus, as on a real display: the
  // window that gains it takes it from the others.
  std::optional<ViewportId> focused_;
  std::vector<std::pair<ViewportId, ViewportCommand>> applied_;
};

}  // namespace gui
