#include "shared/talvo-fenster/window_state.hpp"

#include <mutex>

namespace talvo_fenster {

namespace {

// `waker` stands for the toolkit context: it is only ever used to wake the
// user interface, and it stays harmless after the context is gone.
struct WindowState {
  std::mutex mutex;
  std::optional<ViewportId> active;
  std::vector<WindowRequest> requests;
  std::optional<gui::Waker> waker;
};

WindowState& state() {
  static WindowState s;
  return s;
}

ViewportId building(const gui::Context& ctx) {
  ViewportId id = ctx.current_viewport();
  return id.value == 0 ? kRootId : id;
}

}  // namespace

void set_host_context(const gui::Context& ctx) {
  gui::Waker waker = ctx.waker();
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.waker = std::move(waker);
  s.active = kRootId;
}

void push_window_request(WindowRequest request) {
  auto& s = state();
  std::optional<gui::Waker> waker;
  {
    std::lock_guard lock(s.mutex);
    s.requests.push_back(std::move(request));
    waker = s.waker;
  }
  // The host drains the queue in the root's pass, so the root is woken,
  // never the window that pushed.
  if (waker) waker->request_repaint_of(kRootId);
}

void request_quit_all() { push_window_request(WindowRequest::quit()); }

std::vector<WindowRequest> take_window_requests() {
  auto& s = state();
  std::vector<WindowRequest> out;
  std::lock_guard lock(s.mutex);
  out.swap(s.requests);
  return out;
}

std::optional<ViewportId> active_window() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.active;
}

bool has_active_window() { return active_window().has_value(); }

void set_active_window(std::optional<ViewportId> id) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.active = id;
}

bool is_active_window_id(ViewportId id) {
  auto active = active_window();
  return !active || *active == id;
}

bool is_active_window(const gui::Context& ctx) {
  // The toolkit is asked first; the two are never consulted under one lock.
  return is_active_window_id(building(ctx));
}

void note_focused_window(const gui::Context& ctx, ViewportId id) {
  auto info = ctx.viewport_info(building(ctx));
  if (!info || info->focused != gui::Focus::Yes) return;
  // A frame in which the focus stays where it was writes nothing.
  if (active_window() == id) return;
  set_active_window(id);
}

namespace detail {
void reset_window_state() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.active.reset();
  s.requests.clear();
  s.waker.reset();
}
}  // namespace detail

}  // namespace talvo_fenster
