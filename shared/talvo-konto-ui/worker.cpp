#include "shared/talvo-konto-ui/worker.hpp"

#include <memory>

#include "shared/platform/threads.hpp"

namespace talvo_konto_ui {

WindowWaker WindowWaker::of(const gui::Context& ctx) {
  const gui::ViewportId current = ctx.current_viewport();
  return {ctx.waker(), current == gui::ViewportId{} ? gui::kRootViewport : current};
}

void WindowWaker::operator()() const { waker.request_repaint_of(viewport); }

platform::Result<void> start_worker(std::string name, WindowWaker wake, std::function<void()> body) {
  // The body is moved into the thread's frame and destroyed there, so its
  // channel sender is gone before the wake.
  auto job = std::make_shared<std::function<void()>>(std::move(body));
  auto thread = platform::start_thread({.name = std::move(name)}, [job, wake]() mutable {
    struct WakeAtEnd {
      WindowWaker w;
      ~WakeAtEnd() { w(); }
    } at_end{wake};
    std::function<void()> run = std::move(*job);
    job.reset();
    run();
  });
  if (!thread) return std::unexpected(thread.error());
  thread->detach();
  return {};
}

}  // namespace talvo_konto_ui
