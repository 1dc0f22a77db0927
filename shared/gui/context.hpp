#pragma once
// The application frame: one context per process, one native window (a
// viewport) per document window, each with its own ImGui context and input
// over one shared font atlas and, with SDL, one shared GL context.
//
// Call order of one pass (Context::run_once):
//   1. wait for input, a repaint request or the earliest requested repaint
//      time; route events to their window's pending input;
//   2. the root window's frame, when due: App::logic, then App::update;
//      deferred windows shown in it are opened afterwards, those not shown
//      are closed;
//   3. the frame of every further window that is due (its callback);
//      immediate windows are built inside the frame that shows them;
//   4. after each frame its window commands are carried out. Commands do
//      not ask for a frame (a program sending one every frame must not keep
//      the loop awake), except Close: the next frame reports the request.
// A window's frame: the raw-input hook, the frame's Input, the program's
// code; ImGui sees the events that are left when the code first calls
// Frame::ui() (panels and widgets do so), so events consumed before that
// never reach ImGui.
//
// Only the UI thread touches a Context; other threads hold a Waker.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "shared/gui/accessibility.hpp"
#include "shared/gui/clipboard.hpp"
#include "shared/gui/input.hpp"
#include "shared/gui/store.hpp"
#include "shared/gui/texture.hpp"
#include "shared/gui/types.hpp"
#include "shared/gui/viewport.hpp"
#include "shared/platform/error.hpp"

struct ImGuiContext;
struct ImDrawData;
struct ImDrawList;
struct ImFontAtlas;

namespace gui {

class Context;
class Frame;
class HeadlessBackend;

namespace detail {
class Backend;
struct RepaintHub;
struct Viewport;
struct TextureQueue;
}  // namespace detail

// A cheap, copyable handle that wakes the UI from any thread. It stays safe
// to use after the context is gone (it then does nothing).
class Waker {
 public:
  Waker() = default;
  explicit Waker(std::shared_ptr<detail::RepaintHub> hub) : hub_(std::move(hub)) {}
  // Repaints the window being built at the moment, or the root when none is.
  void request_repaint() const;
  void request_repaint_after(double seconds) const;
  void request_repaint_of(ViewportId id) const;
  bool valid() const { return hub_ != nullptr; }

 private:
  std::shared_ptr<detail::RepaintHub> hub_;
};

// How a text caret blinks: from `start` (input clock) it is on for
// `on_fraction` of each `period`, for `lasts` seconds; then it stays on.
struct CaretBlink {
  double start = 0;
  double lasts = 5;
  double on_fraction = 0.55;
  double period = 1;
  bool on_at(double t) const;
  // When it next turns on or off after `t`; none once it rests.
  std::optional<double> next_change(double t) const;
};

// What a program gives the frame.
class App {
 public:
  virtual ~App() = default;
  // Once per root frame, before any interface is built.
  virtual void logic(Context&) {}
  // Builds the root window.
  virtual void update(Frame& frame) = 0;
  // Rewrites a window's input before its frame (every window, root included).
  virtual void raw_input_hook(Context&, RawInput&) {}
  virtual Rgba clear_color() const { return {0.12f, 0.12f, 0.12f, 1.f}; }
};

struct Options {
  bool headless = false;
  std::string app_name;
  ViewportBuilder root;                // the first window
  Vec2 headless_screen = {1920, 1080}; // the fake screen
  // The font of ImGui's own widgets (labels of buttons, check boxes, menus).
  // Empty: DejaVu Sans when installed, else ImGui's built-in bitmap font.
  std::string imgui_font_path;
  float imgui_font_size = 15;
  float headless_pixels_per_point = 1;
  // Where the root window's toolkit memory (positions, sizes and open states
  // of its inner windows) is kept between runs; empty: not kept. Written when
  // it changed, at most every `memory_save_interval` seconds, and at the end.
  std::filesystem::path memory_file;
  double memory_save_interval = 30;
};

// One frame of one window, handed to the program's code.
class Frame {
 public:
  Context& context() { return ctx_; }
  ViewportId viewport_id() const;
  const ViewportInfo& info() const;
  Input& input();
  std::uint64_t frame_nr() const;  // this window's frames so far, this one included
  double time() const;             // the input clock

  // Starts the ImGui frame with the events left in the input; idempotent.
  void ui();
  // The window's area in points, origin at its top-left corner.
  Rect screen_rect() const;
  // What panels have left of the window so far.
  Rect available_rect() const;
  void set_available_rect(Rect r);

  // A command to this window, carried out after the frame.
  void send(ViewportCommand c);
  // True when a CancelClose for this window was sent in this frame.
  bool close_cancelled() const;

  // The pointer cursor for this frame; ImGui's own choice otherwise.
  void set_cursor(CursorIcon icon);
  // For borderless windows: what a press at `rect` means to the window
  // manager. Zones are collected per frame; later zones lie on top.
  void add_hit_region(Rect rect, HitRegion region);
  // The caret of the focused text field, for the input method's window.
  void set_ime_rect(Rect rect);
  // Draws a blinking text caret, a line from `top` to `bottom`, into `dl`
  // (a window's draw list of this frame). The frame wakes for its blinks by
  // itself: where nothing drawn later covers it, a blink shows the window's
  // last frame with the caret on or off, without running the program. One
  // caret a window; a later call in the same frame replaces it.
  void draw_caret(ImDrawList* dl, Vec2 top, Vec2 bottom, Color32 color, float thickness,
                  const CaretBlink& blink);
  AccessRecorder& access();

 private:
  friend class Context;
  Frame(Context& ctx, detail::Viewport& vp) : ctx_(ctx), vp_(vp) {}
  Context& ctx_;
  detail::Viewport& vp_;
};

class Context {
 public:
  static platform::Result<std::unique_ptr<Context>> create(const Options& options);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // --- the loop ---
  // Runs passes until the root window closes.
  platform::Result<void> run(App& app);
  // One pass. With `wait` false it does not block (tests). Returns false once
  // the program should end.
  bool run_once(App& app, bool wait);
  // Ends the loop after the current pass.
  void quit() { quitting_ = true; }

  // --- repaint ---
  Waker waker() const { return Waker(hub_); }
  void request_repaint() const { waker().request_repaint(); }
  void request_repaint_after(double seconds) const { waker().request_repaint_after(seconds); }
  void request_repaint_of(ViewportId id) const { waker().request_repaint_of(id); }
  double now() const;
  // The input clock of the frame being built (now() between frames).
  double input_time() const;
  // When the oldest input of the frame being built came (Input::arrived;
  // now() between frames).
  double input_arrived() const;
  // The frame number of the window being built (0 between frames).
  std::uint64_t current_frame_nr() const;

  // --- windows ---
  // Keeps a further window open for as long as each root frame shows it;
  // its content is built by `build` in the window's own frames.
  void show_viewport_deferred(ViewportId id, const ViewportBuilder& builder,
                              std::function<void(Frame&)> build);
  // Opens (or keeps) a further window and builds it at once, inside the
  // frame being built, so `build` may use that frame's local state. The
  // window lives as long as each root frame shows it; its own input asks
  // for a frame of the window that shows it.
  void show_viewport_immediate(ViewportId id, const ViewportBuilder& builder,
                               const std::function<void(Frame&)>& build);
  void send_viewport_cmd_to(ViewportId id, ViewportCommand c);
  // Test seam: commands sent to `id` that are not carried out yet (this frame's).
  std::vector<ViewportCommand> pending_commands(ViewportId id) const;
  bool cancel_close_sent(ViewportId id) const;
  std::optional<ViewportInfo> viewport_info(ViewportId id) const;
  // The usable part of the screen the window is on (without panels and
  // docks), screen coordinates like ViewportInfo::inner_rect; a window may
  // reach past it. Asks the window system; none where it cannot tell.
  std::optional<Rect> screen_work_area(ViewportId id) const;
  std::vector<ViewportId> viewport_ids() const;  // root first, then opening order
  // The window whose frame runs now; none (0) between frames.
  ViewportId current_viewport() const;

  // --- shared resources ---
  IdStore& store() { return store_; }
  // The clipboard's text, read on this thread: a clipboard whose owner is
  // slow holds the caller. Pastes read off it (request_paste).
  std::string clipboard_text();
  // A paste asked for by the program (a menu's or a button's Paste): the
  // clipboard is read off this thread, and its PasteEvent joins the
  // window's input in a later frame, as Ctrl+V's does; what comes meanwhile
  // waits behind it.
  void request_paste(ViewportId id);
  // The forms besides the text that every paste reads (in this order), for
  // programs that paste pictures, pages or files.
  void set_paste_forms(std::vector<PasteForm> forms) { paste_forms_ = std::move(forms); }
  void copy_text(std::string_view text);
  // Puts an HTML page and its plain text on the clipboard together (text
  // alone where the window system cannot offer HTML).
  void copy_html(std::string_view html, std::string_view text);
  // Test seam: the one atlas every window's ImGui context draws with.
  ImFontAtlas& font_atlas() { return *atlas_; }
  platform::Result<TextureHandle> load_texture(std::string name, std::span<const std::uint8_t> rgba,
                                               int width, int height, TextureOptions options = {});
  // Replaces a region of a texture's pixels.
  platform::Result<void> update_texture(const TextureHandle& tex, int x, int y, int width,
                                        int height, std::span<const std::uint8_t> rgba);

  // --- for tests and tools: test seams, to script input and read back
  // what a display would show ---
  HeadlessBackend* headless_backend();  // nullptr on a real display
  // Test seam: the last frame's draw lists and accessibility records.
  ImDrawData* last_draw_data(ViewportId id) const;
  const AccessRecorder* last_access(ViewportId id) const;
  ImGuiContext* imgui_context(ViewportId id) const;
  std::uint64_t frame_nr(ViewportId id) const;
  std::uint64_t pass_nr() const { return pass_nr_; }
  // Most frames one window may run in one pass before the rest of its input
  // waits for the next pass; keeps a repaint loop from starving others.
  static constexpr int kMaxFramesPerPass = 1;

 private:
  friend class Frame;
  Context() = default;
  detail::Viewport* find(ViewportId id) const;
  platform::Result<detail::Viewport*> open_viewport(ViewportId id, const ViewportBuilder& b);
  void close_viewport(ViewportId id);
  // A frame that runs out of memory ends as it stood, and another is asked
  // for a moment later: an allocation failure never ends the program.
  void run_frame(detail::Viewport& vp, App& app, bool root,
                 const std::function<void(Frame&)>* build = nullptr);
  void build_frame(detail::Viewport& vp, App& app, bool root, const std::function<void(Frame&)>* build);
  std::uint64_t frames_out_of_memory_ = 0;  // in a row
  void start_imgui(detail::Viewport& vp);
  void apply_commands(std::optional<ViewportId> only = std::nullopt);
  void free_textures();
  double next_timeout(double now) const;
  ImDrawData* finish_caret(detail::Viewport& vp, ImDrawData* dd);
  void blink_carets();
  bool due(const detail::Viewport& vp, double now) const;
  void land_pastes(detail::Viewport& vp);

  std::unique_ptr<detail::Backend> backend_;
  std::shared_ptr<detail::RepaintHub> hub_;
  std::unique_ptr<ImFontAtlas> atlas_;
  std::uintptr_t font_texture_ = 0;
  std::vector<std::unique_ptr<detail::Viewport>> viewports_;  // root first
  struct Deferred {
    ViewportId id;
    ViewportBuilder builder;
    std::function<void(Frame&)> build;
  };
  std::vector<Deferred> shown_;  // deferred windows shown in the current root frame
  bool in_root_frame_ = false;
  std::vector<std::pair<ViewportId, ViewportCommand>> commands_;  // in the order sent
  IdStore store_;
  std::shared_ptr<detail::TextureQueue> texture_queue_;
  std::vector<Deferred> opens_;  // deferred windows asked for outside a root frame
  std::string clipboard_cache_;  // keeps ImGui's clipboard pointer valid
  std::vector<PasteForm> paste_forms_;
  // How often each texture's pixels were set: drawn the same, a texture
  // whose pixels changed still changes the window.
  std::unordered_map<std::uintptr_t, std::uint64_t> texture_versions_;
  detail::Viewport* current_ = nullptr;
  std::uint64_t pass_nr_ = 0;
  bool quitting_ = false;
  App* app_ = nullptr;  // the program of the pass being run
  Options options_;
  double memory_saved_at_ = 0;  // input clock of the last write of the memory file
  void load_memory();
  void save_memory(bool now);
};

// The application frame as a program starts it: opens the first window,
// lets `create` build the program (once, with the context), runs until the
// last window closes. Errors: the display or the window could not be opened.
// Opening the display sets environment variables for SDL (the window class),
// so the program must start no thread of its own before `create` runs.
platform::Result<void> run_native(const Options& options,
                                  const std::function<std::unique_ptr<App>(Context&)>& create);

}  // namespace gui
