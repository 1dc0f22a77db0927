#pragma once
// What the share dialog's and the assistant's background work has in common:
// each piece of work runs on a short-lived named thread that owns copies of
// its inputs, answers over a channel and then wakes the window that started
// it. Dropping the receiving end cancels: the late answer is discarded.

#include <functional>
#include <string>

#include "shared/gui/context.hpp"
#include "shared/platform/error.hpp"

namespace talvo_konto_ui {

// Asks for a frame of the window that was being built when the work started
// (the root window when none was); safe from any thread and after the
// context is gone.
struct WindowWaker {
  gui::Waker waker;
  gui::ViewportId viewport = gui::kRootViewport;

  static WindowWaker of(const gui::Context& ctx);
  void operator()() const;
};

// Runs `body` on a detached thread called `name`, then wakes the window.
// The wake comes after `body` and everything it captured is gone (also when
// it throws), so the frame sees either the answer or a closed channel. An
// error means the thread did not start; `body` then never runs.
platform::Result<void> start_worker(std::string name, WindowWaker wake, std::function<void()> body);

}  // namespace talvo_konto_ui
