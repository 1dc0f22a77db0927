#pragma once
// A headless window drawing the shell over a client state whose jobs run on
// the test's thread against the demo service, when the test says so.

#include <memory>

#include "fake_link.hpp"
#include "harness.hpp"
#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui::test {

struct ShellFixture {
  Harness h;
  orbisk_app::InlinePool* pool = nullptr;
  std::unique_ptr<orbisk_app::ClientState> client;
  std::shared_ptr<FakeLink> link;
  Shell shell;

  explicit ShellFixture(std::shared_ptr<FakeLink> with_link = nullptr, orbisk_app::Prefs prefs = {},
                        gui::Vec2 size = {1280, 800},
                        std::unique_ptr<orbisk_engine::MailBackend> backend = nullptr)
      : h(size), link(std::move(with_link)) {
    if (!backend) backend = std::make_unique<orbisk_engine::DemoBackend>(orbisk_engine::DemoService::create());
    auto p = std::make_unique<orbisk_app::InlinePool>(std::move(backend));
    pool = p.get();
    orbisk_app::PlatformHooks hooks;
    hooks.account_link = link;
    client = std::make_unique<orbisk_app::ClientState>(std::move(p), std::move(hooks), std::move(prefs));
    h.whole = [this](gui::Frame& f) {
      client->pump(f.context());
      shell.show(*client, f);
    };
  }
  // Runs the queued jobs and frames until nothing is left to do.
  void settle(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      pool->run_all();
      h.frames(1);
    }
  }
};

}  // namespace orbisk_ui::test
