#pragma once
// The process-wide window state: which of the program's windows is active,
// and the queue of requests (open a further window, quit every window) that
// any code and any thread may hand to the window host.
//
// A program that never installs the host stores no context and no active
// window; every query then answers as for a program with a single window.
//
// One mutex guards the state. Each function holds it for one short list or
// field operation and never while it calls into the toolkit.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/viewport.hpp"

namespace talvo_fenster {

using gui::ViewportId;
// The first window of the program; 0 stands for no window.
inline constexpr ViewportId kRootId = gui::kRootViewport;

// A request for the window host. Moved into the queue and out of it, never
// copied.
struct WindowRequest {
  // Open a further document window with these start arguments, exactly as
  // a command line would give them (may be empty).
  struct Open {
    std::vector<std::string> args;
  };
  // Close every window of the program.
  struct Quit {};

  std::variant<Open, Quit> value;

  WindowRequest(Open o) : value(std::move(o)) {}
  WindowRequest(Quit q) : value(q) {}
  WindowRequest(WindowRequest&&) = default;
  WindowRequest& operator=(WindowRequest&&) = default;
  WindowRequest(const WindowRequest&) = delete;
  WindowRequest& operator=(const WindowRequest&) = delete;

  static WindowRequest open(std::vector<std::string> args) { return Open{std::move(args)}; }
  static WindowRequest quit() { return Quit{}; }
  // Test seam: which request this is, for tests of who asked for what.
  bool is_quit() const { return std::holds_alternative<Quit>(value); }
  // Test seam: the arguments of an Open; nullptr for Quit.
  const std::vector<std::string>* open_args() const {
    const Open* o = std::get_if<Open>(&value);
    return o ? &o->args : nullptr;
  }
};

// Keeps a handle that wakes the context's user interface and makes the root
// the active window. The host calls it when it starts.
void set_host_context(const gui::Context& ctx);

// Queues the request and wakes the root window, whose frame drains the
// queue. Any thread. Without a stored context the request just waits.
void push_window_request(WindowRequest request);
void request_quit_all();
// Every queued request in push order; the queue is left empty.
std::vector<WindowRequest> take_window_requests();

std::optional<ViewportId> active_window();
// True when the program runs under the window host.
bool has_active_window();
void set_active_window(std::optional<ViewportId> id);
// True when no window is active (a lone window counts as the active one) or
// when `id` is the active one.
bool is_active_window_id(ViewportId id);
// The same for the window being built by `ctx` (the root between frames).
bool is_active_window(const gui::Context& ctx);
// Makes `id` active when the window being built has the keyboard focus;
// an unknown focus state changes nothing.
void note_focused_window(const gui::Context& ctx, ViewportId id);

namespace detail {
// Test seam: back to the state of a program that never installed the host,
// for tests, which run many programs' worth of scenarios in one process.
void reset_window_state();
}  // namespace detail

}  // namespace talvo_fenster
