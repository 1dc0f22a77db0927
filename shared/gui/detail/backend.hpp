#pragma once
// What the frame needs of a window system and a renderer. Two backends exist:
// SDL2 with OpenGL 3.3, and the headless one that tests drive. The frame is
// written once against this interface.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/clipboard.hpp"
#include "shared/gui/input.hpp"
#include "shared/gui/texture.hpp"
#include "shared/gui/viewport.hpp"
#include "shared/platform/error.hpp"

struct ImDrawData;

namespace gui::detail {

struct BackendEvent {
  // PasteAsked: a key press that asks for the clipboard's text (Ctrl+V,
  // Shift+Insert, Paste); the frame reads it and puts the paste in its place.
  enum class Kind : std::uint8_t { Input, CloseRequested, FileDropped, Quit, Expose, PasteAsked };
  ViewportId viewport;
  Kind kind = Kind::Input;
  Event event;
  std::string path;  // FileDropped
};

// A reading of the clipboard for a paste, which may go on off the interface
// thread; ending it stops a reading under way.
class ClipboardRead {
 public:
  virtual ~ClipboardRead() = default;
  virtual bool done() const = 0;
  // Once done: the text (empty when the clipboard held none) and the other
  // forms asked for that it offered.
  virtual PasteContents take() = 0;
};

// A reading that was done at once.
class ClipboardReadDone final : public ClipboardRead {
 public:
  explicit ClipboardReadDone(PasteContents contents) : contents_(std::move(contents)) {}
  bool done() const override { return true; }
  PasteContents take() override { return std::move(contents_); }

 private:
  PasteContents contents_;
};

// What of a window changed since its last frame: the whole of it, or the
// areas in `areas` (window coordinates in points; none: nothing), from the
// frames' prints (damage.hpp). `over_area` is where `over` draws.
struct FrameChange {
  bool whole = true;
  std::vector<Rect> areas;
  std::optional<Rect> over_area;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool is_headless() const = 0;

  virtual platform::Result<void> open_window(ViewportId id, const ViewportBuilder& b,
                                             ViewportInfo& info) = 0;
  virtual void close_window(ViewportId id) = 0;
  // The window's ImGui context is current during these three.
  virtual void init_imgui(ViewportId id) = 0;
  virtual void shutdown_imgui(ViewportId id) = 0;
  virtual void new_frame(ViewportId id) = 0;
  // Draws a frame, `over` (when given) on top of it. With `keep` the frame
  // without `over` is kept for show_kept. A backend that draws only what
  // changed (draws_parts) may leave the rest of the window as it was.
  virtual void render(ViewportId id, ImDrawData* data, Rgba clear, ImDrawData* over, bool keep,
                      const FrameChange& change) = 0;
  // Whether render reads the frame's change (the frame works it out only then).
  virtual bool draws_parts() const = 0;
  // Shows the kept frame again with `over` on top (none: the frame alone);
  // only `area` (window coordinates in points) changed since the last
  // showing. False when no frame is kept for the window as it is now (new,
  // resized).
  virtual bool show_kept(ViewportId id, ImDrawData* over, Rect area) = 0;

  virtual void apply(ViewportId id, const ViewportCommand& c, ViewportInfo& info) = 0;
  virtual void refresh_info(ViewportId id, ViewportInfo& info) = 0;
  virtual void set_hit_zones(ViewportId id, std::vector<HitZone> zones) = 0;
  // The usable part of the screen the window is on, screen coordinates.
  virtual std::optional<Rect> screen_work_area(ViewportId) { return std::nullopt; }
  virtual void set_cursor(CursorIcon icon) = 0;
  // Where an input method should show its window (the caret), or none.
  virtual void set_ime_rect(ViewportId, std::optional<Rect>) {}

  // Waits up to `timeout` seconds (negative: no limit, zero: not at all) for
  // events or a wake() and returns what arrived.
  virtual std::vector<BackendEvent> wait(double timeout) = 0;
  virtual void wake() = 0;  // any thread
  virtual double now() const = 0;  // the input clock; any thread

  // The clipboard's text, read on the calling thread.
  virtual std::string clipboard_text() = 0;
  // Starts reading it for a paste, with the other `forms` the program
  // wants; `done` runs, on any thread, once the reading is done (not when
  // it is ended before). The text alone, at once, unless a backend can do
  // better.
  virtual std::unique_ptr<ClipboardRead> read_clipboard(std::vector<PasteForm> forms, std::function<void()> done) {
    (void)forms;
    (void)done;
    return std::make_unique<ClipboardReadDone>(PasteContents{clipboard_text(), {}});
  }
  virtual void set_clipboard_text(std::string_view text) = 0;
  // HTML with its plain-text alternative in one ownership; backends that
  // cannot offer HTML put the text alone.
  virtual void set_clipboard_html(std::string_view html, std::string_view text) {
    (void)html;
    set_clipboard_text(text);
  }

  virtual std::uintptr_t create_texture(int w, int h, const std::uint8_t* rgba,
                                        TextureOptions o) = 0;
  virtual void update_texture(std::uintptr_t id, int x, int y, int w, int h,
                              const std::uint8_t* rgba) = 0;
  virtual void destroy_texture(std::uintptr_t id) = 0;
};

// Textures freed by handles on any thread, deleted on the UI thread.
struct TextureQueue {
  std::mutex mutex;
  std::vector<std::uintptr_t> freed;
};

struct TextureEntry {
  std::uintptr_t id = 0;
  int width = 0;
  int height = 0;
  TextureOptions options;
  std::string name;
  std::weak_ptr<TextureQueue> queue;
  ~TextureEntry() {
    if (auto q = queue.lock()) {
      std::lock_guard lock(q->mutex);
      q->freed.push_back(id);
    }
  }
};

struct SdlOptions {
  std::string app_name;
  std::string app_id;  // the root window's application id (X11 WM_CLASS, Wayland app id)
};
platform::Result<std::unique_ptr<Backend>> make_sdl_backend(const SdlOptions& o);

}  // namespace gui::detail
