#pragma once
// The window host: the application object a document program hands to the
// GUI frame. It keeps several document windows in one process: the root
// window is the frame's own; every further one is a deferred viewport of the
// same context. Each window holds one instance of the program's application
// state (one document with its undo history and view state).
//
// Per pass of the frame (call order):
//   logic    (root pass, before any interface) drains the frame hook and
//            the window requests, opens windows, routes files, sends Quit's
//            Focus+Close pairs, removes closed windows, ends the program
//            when no document is left;
//   update   builds the root window and shows every further window;
//   window_ui  builds one further window (its deferred callback).
//
// Written once against the WindowApp contract below; each program
// instantiates it with its own application type.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/talvo-fenster/window_state.hpp"

namespace talvo_fenster {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What the host needs of a program's application type; the host relies on
// exactly this.
template <class A>
concept WindowApp = requires(A& app, const A& capp, gui::Context& ctx, gui::Frame& frame,
                             gui::RawInput& raw, std::vector<std::string> args,
                             const std::string& path) {
  // A new state from start arguments (an Open request's, or only a routed
  // file's path).
  { A::from_args(ctx, std::move(args)) } -> std::same_as<std::unique_ptr<A>>;
  // The title a new window gets; the program keeps it current afterwards.
  { capp.window_title() } -> std::convertible_to<std::string>;
  // Builds the whole window. To keep the window after a close request the
  // program sends its own viewport CancelClose during this call.
  app.update(frame);
  // One file to open: queue it for the next update and ask for a repaint.
  app.queue_open_file(ctx, path);
  // Rewrites the window's input before its frame.
  app.raw_input_hook(raw);
  // The colour behind the window's content.
  { capp.background_colour() } -> std::same_as<Rgb>;
};

// One event of the host's per-frame logic.
struct HostEvent {
  struct OpenFile {
    std::string path;
  };
  struct Quit {};
  std::variant<OpenFile, Quit> value;

  static HostEvent open_file(std::string path) { return {OpenFile{std::move(path)}}; }
  static HostEvent quit() { return {Quit{}}; }
};

using FrameHook = std::function<std::vector<HostEvent>()>;

// ---------------------------------------------------------------------------
// The window table: per thread, viewport id -> the state of one further
// window. Shared by every host of the thread, so entries are type-erased; an
// entry of another host's type counts as missing. An entry is taken out while
// its application runs and put back afterwards, so application code never
// runs while the table is being changed.

struct WindowEntryBase {
  virtual ~WindowEntryBase() = default;
};

template <class A>
struct WindowEntry final : WindowEntryBase {
  std::unique_ptr<A> app;
  std::vector<std::string> pending;  // paths handed over, not yet given to `app`
  bool closed = false;
};

std::unique_ptr<WindowEntryBase> window_table_take(ViewportId id);
// Puts an entry back; one it displaces is dropped.
void window_table_put(ViewportId id, std::unique_ptr<WindowEntryBase> entry);
void window_table_remove(ViewportId id);

template <class A>
void window_table_insert(ViewportId id, std::unique_ptr<A> app) {
  auto entry = std::make_unique<WindowEntry<A>>();
  entry->app = std::move(app);
  window_table_put(id, std::move(entry));
}

// The id of the n-th further window ever opened (n from 1); never reused.
inline ViewportId further_window_id(std::uint64_t n) {
  return gui::Id::from_text("talvo-fenster").with(n);
}

// Where a new window opens relative to the active one.
inline constexpr float kCascadeOffset = 26;

// The frame options the host asks for: the toolkit's own memory is kept
// between runs in the program's data folder, written at most every 30 seconds
// and at the end. (The host itself saves nothing else.)
inline void keep_toolkit_memory(gui::Options& options, const std::filesystem::path& data_folder) {
  options.memory_file = data_folder / "fenster.ini";
  options.memory_save_interval = 30;
}

// ---------------------------------------------------------------------------

template <WindowApp A>
class Host final : public gui::App {
 public:
  using Factory = std::function<std::unique_ptr<A>(gui::Context&, std::vector<std::string>)>;

  struct HostWindow {
    gui::ViewportBuilder builder;
    ViewportId id;
    bool shown = false;  // shown by a root frame at least once
  };

  // The root window holds `root`; it becomes the active window.
  Host(gui::Context& ctx, std::unique_ptr<A> root, gui::ViewportBuilder root_builder)
      : root_builder_(std::move(root_builder)), root_app_(std::move(root)) {
    set_host_context(ctx);
  }

  // The further windows' states go with the host, not at thread exit when
  // what they refer to may be gone.
  ~Host() override {
    for (const auto& w : windows_) window_table_remove(w.id);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Host& set_frame_hook(FrameHook hook) {
    frame_hook_ = std::move(hook);
    return *this;
  }
  // How further windows' states are made; A::from_args by default.
  Host& set_factory(Factory factory) {
    factory_ = std::move(factory);
    return *this;
  }

  // --- gui::App ---
  void logic(gui::Context& ctx) override;
  void update(gui::Frame& frame) override { root_ui(frame); }
  void raw_input_hook(gui::Context& ctx, gui::RawInput& raw) override;
  gui::Rgba clear_color() const override;

  void root_ui(gui::Frame& frame);
  void window_ui(gui::Frame& frame, ViewportId id);
  void open_window(gui::Context& ctx, std::vector<std::string> args);

  // --- what the host holds (programs and tests look, never change) ---
  const std::vector<HostWindow>& windows() const { return windows_; }
  // Test seam: the root's document and how many windows were ever opened.
  bool root_holds_document() const { return root_app_ != nullptr; }
  A* root_app() { return root_app_.get(); }
  std::uint64_t window_counter() const { return window_counter_; }

 private:
  void deliver(gui::Context& ctx, ViewportId id, std::string path);
  // True when the table holds a not yet closed window of ours under `id`.
  static bool holds_open_window(ViewportId id);

  gui::ViewportBuilder root_builder_;
  std::unique_ptr<A> root_app_;
  std::vector<std::string> root_pending_;
  std::vector<HostWindow> windows_;
  Factory factory_ = [](gui::Context& ctx, std::vector<std::string> args) {
    return A::from_args(ctx, std::move(args));
  };
  FrameHook frame_hook_;
  std::uint64_t window_counter_ = 0;
};

template <WindowApp A>
void Host<A>::open_window(gui::Context& ctx, std::vector<std::string> args) {
  std::unique_ptr<A> app = factory_(ctx, std::move(args));
  if (!app) return;
  ++window_counter_;
  ViewportId id = further_window_id(window_counter_);
  gui::ViewportBuilder builder = root_builder_;
  builder.title = app->window_title();
  if (auto active = active_window()) {
    if (auto info = ctx.viewport_info(*active); info && info->outer_rect)
      builder.position = info->outer_rect->min + gui::Vec2{kCascadeOffset, kCascadeOffset};
  }
  window_table_insert(id, std::move(app));
  windows_.push_back({std::move(builder), id, false});
  set_active_window(id);
  ctx.request_repaint_of(kRootId);
}

template <WindowApp A>
bool Host<A>::holds_open_window(ViewportId id) {
  auto entry = window_table_take(id);
  auto* e = dynamic_cast<WindowEntry<A>*>(entry.get());
  bool open = e && !e->closed;
  if (entry) window_table_put(id, std::move(entry));
  return open;
}

template <WindowApp A>
void Host<A>::deliver(gui::Context& ctx, ViewportId id, std::string path) {
  auto entry = window_table_take(id);
  if (auto* e = dynamic_cast<WindowEntry<A>*>(entry.get())) e->pending.push_back(std::move(path));
  if (entry) window_table_put(id, std::move(entry));
  ctx.send_viewport_cmd_to(id, gui::cmd::Focus{});
  ctx.request_repaint_of(id);
}

template <WindowApp A>
void Host<A>::logic(gui::Context& ctx) {
  std::vector<HostEvent> events;
  if (frame_hook_) events = frame_hook_();

  for (WindowRequest& request : take_window_requests()) {
    if (auto* open = std::get_if<WindowRequest::Open>(&request.value))
      open_window(ctx, std::move(open->args));
    else
      events.push_back(HostEvent::quit());
  }

  for (HostEvent& event : events) {
    if (std::holds_alternative<HostEvent::Quit>(event.value)) {
      std::vector<ViewportId> ids;
      if (root_app_) ids.push_back(kRootId);
      for (const auto& w : windows_) ids.push_back(w.id);
      for (ViewportId id : ids) {
        ctx.send_viewport_cmd_to(id, gui::cmd::Focus{});
        ctx.send_viewport_cmd_to(id, gui::cmd::Close{});
      }
      continue;
    }
    // A window closed in an earlier frame is still listed until the removal
    // below; a file handed to it would be lost with it, so it takes none.
    std::string& path = std::get<HostEvent::OpenFile>(event.value).path;
    auto active = active_window();
    std::optional<ViewportId> last_open;
    bool active_is_further = false;
    for (const auto& w : windows_) {
      if (!holds_open_window(w.id)) continue;
      last_open = w.id;
      if (active && w.id == *active) active_is_further = true;
    }
    if (active_is_further) {
      deliver(ctx, *active, std::move(path));
    } else if (root_app_) {
      root_pending_.push_back(std::move(path));
      ctx.send_viewport_cmd_to(kRootId, gui::cmd::Focus{});
      ctx.request_repaint_of(kRootId);
    } else if (last_open) {
      deliver(ctx, *last_open, std::move(path));
    } else {
      std::vector<std::string> args;
      args.push_back(std::move(path));
      open_window(ctx, std::move(args));
    }
  }

  // Closed windows leave; their states go with them.
  std::vector<ViewportId> removed;
  std::vector<HostWindow> kept;
  for (auto& w : windows_) {
    if (!holds_open_window(w.id))
      removed.push_back(w.id);
    else
      kept.push_back(std::move(w));
  }
  windows_ = std::move(kept);
  for (ViewportId id : removed) {
    window_table_remove(id);
    if (active_window() == id) {
      if (!windows_.empty())
        set_active_window(windows_.back().id);
      else if (root_app_)
        set_active_window(kRootId);
    }
  }

  if (!root_app_ && windows_.empty()) ctx.send_viewport_cmd_to(kRootId, gui::cmd::Close{});

  // A window opened while every window is minimised or hidden would come up
  // behind; bring one of ours back first.
  bool unshown = std::any_of(windows_.begin(), windows_.end(),
                             [](const HostWindow& w) { return !w.shown; });
  if (unshown) {
    bool any_visible = false;
    for (ViewportId id : ctx.viewport_ids()) {
      auto info = ctx.viewport_info(id);
      if (info && info->visible && !info->minimized.value_or(false)) any_visible = true;
    }
    if (!any_visible) {
      std::optional<ViewportId> pick;
      if (root_app_) {
        pick = kRootId;
      } else {
        for (const auto& w : windows_)
          if (w.shown) pick = w.id;
      }
      if (pick) {
        ctx.send_viewport_cmd_to(*pick, gui::cmd::Minimized{false});
        ctx.send_viewport_cmd_to(*pick, gui::cmd::Focus{});
      }
    }
  }

  if (root_app_) {
    auto pending = std::exchange(root_pending_, {});
    for (const auto& path : pending) root_app_->queue_open_file(ctx, path);
  }
}

template <WindowApp A>
void Host<A>::root_ui(gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  if (root_app_) {
    note_focused_window(ctx, kRootId);
    root_app_->update(frame);
    // Closing the root while other windows are open only drops its
    // document; the hidden root keeps carrying the host's logic.
    if (frame.info().close_requested && !frame.close_cancelled() && !windows_.empty()) {
      frame.send(gui::cmd::CancelClose{});
      frame.send(gui::cmd::Visible{false});
      root_app_.reset();
      root_pending_.clear();
      if (active_window() == kRootId) set_active_window(windows_.back().id);
    }
  } else if (frame.info().close_requested && !frame.close_cancelled() && !windows_.empty()) {
    // The root's own Close from a pass with no window left, while a file
    // has opened a new window since: the program goes on.
    frame.send(gui::cmd::CancelClose{});
  }
  for (auto& w : windows_) {
    ctx.show_viewport_deferred(w.id, w.builder,
                               [this, id = w.id](gui::Frame& f) { window_ui(f, id); });
    w.shown = true;
    ctx.request_repaint_of(w.id);
  }
  if (!root_app_ && windows_.empty()) frame.send(gui::cmd::Close{});
}

template <WindowApp A>
void Host<A>::window_ui(gui::Frame& frame, ViewportId id) {
  gui::Context& ctx = frame.context();
  auto entry = window_table_take(id);
  if (!entry) return;
  auto* e = dynamic_cast<WindowEntry<A>*>(entry.get());
  if (e && !e->closed) {
    note_focused_window(ctx, id);
    auto pending = std::exchange(e->pending, {});
    for (const auto& path : pending) e->app->queue_open_file(ctx, path);
    e->app->update(frame);
    if (frame.info().close_requested && !frame.close_cancelled()) {
      e->closed = true;
      frame.send(gui::cmd::Visible{false});
      ctx.request_repaint_of(kRootId);  // its logic removes the window
    }
  }
  window_table_put(id, std::move(entry));
}

template <WindowApp A>
void Host<A>::raw_input_hook(gui::Context&, gui::RawInput& raw) {
  if (raw.viewport == kRootId) {
    if (root_app_) root_app_->raw_input_hook(raw);
    return;
  }
  auto entry = window_table_take(raw.viewport);
  if (!entry) return;
  if (auto* e = dynamic_cast<WindowEntry<A>*>(entry.get()); e && !e->closed)
    e->app->raw_input_hook(raw);
  window_table_put(raw.viewport, std::move(entry));
}

template <WindowApp A>
gui::Rgba Host<A>::clear_color() const {
  if (!root_app_) return {0, 0, 0, 0};
  Rgb c = root_app_->background_colour();
  return {float(c.r) / 255.f, float(c.g) / 255.f, float(c.b) / 255.f, 1.f};
}

// ---------------------------------------------------------------------------
// The program's file-open queue: paths to open that arrive outside a frame
// (from the system or another thread). The host's frame hook empties it
// every frame; a program running without the host empties it itself.

class FileOpenQueue {
 public:
  // Test seam: queues a path as the system's request to open a file would.
  void push(std::string path);
  // Every queued path in order; the queue is left empty.
  std::vector<std::string> take_all();

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

// A frame hook that turns each queued path into an OpenFile event.
FrameHook drain_file_open_queue(FileOpenQueue& queue);

// Starts a program under the host: the root's state from the start
// arguments, the host with the root builder, and the frame hook that
// drains the program's file-open queue.
template <WindowApp A>
std::unique_ptr<Host<A>> create_app(gui::Context& ctx, std::vector<std::string> args,
                                    gui::ViewportBuilder root_builder, FileOpenQueue& queue) {
  auto root = A::from_args(ctx, std::move(args));
  auto host = std::make_unique<Host<A>>(ctx, std::move(root), std::move(root_builder));
  host->set_frame_hook(drain_file_open_queue(queue));
  return host;
}

}  // namespace talvo_fenster
