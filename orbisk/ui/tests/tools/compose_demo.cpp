// The working window on the demo service in a real window, with a new mail
// open in the compose window. Every frame it writes the mail's fields, a
// line each, to the state file when they changed; "<state>.ready" appears
// once the field the typing starts in has the focus.
//
// Without --tab: To holds Anna, the typing starts in the subject, and the
// lines are the subject and the body; it ends when both end in the emoji
// the test types. With --tab: the typing starts in the empty To field, the
// lines are the recipients (their addresses, then what is still typed),
// the subject and the body with its line breaks as "|"; it ends when the
// body ends in "Ende.". Either way after 90 seconds at the latest.
//
// Usage: orbisk_compose_demo <state file> [--tab]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/ui/compose_window.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/text_edit.hpp"

namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80";

struct ComposeApp : gui::App {
  std::string state_file;
  bool tab_mode = false;
  std::unique_ptr<orbisk_app::ClientState> client;
  orbisk_ui::Shell shell;
  std::string written;
  bool opened = false;
  bool ready = false;
  bool done = false;
  int after = 0;

  gui::Rgba clear_color() const override { return {0.957f, 0.945f, 0.918f, 1}; }
  void logic(gui::Context& ctx) override { client->pump(ctx); }
  void update(gui::Frame& f) override {
    if (client->start_data && !opened) {
      opened = true;
      client->open_new_compose();
      if (!tab_mode) {
        client->compose->draft.to = {{"Anna", "anna@beispiel.de"}};
        client->compose->focus_pending = false;
        gui::focus_text_input(f.context(), "compose-subject");
      }
    }
    shell.show(*client, f);
    if (client->compose) {
      const auto& d = client->compose->draft;
      std::string now;
      if (tab_mode) {
        for (const auto& p : d.to) now += p.address + " ";
        std::string body = d.text;
        std::replace(body.begin(), body.end(), '\n', '|');
        now += client->compose->to_input + "\n" + d.subject + "\n" + body + "\n";
      } else {
        now = d.subject + "\n" + d.text + "\n";
      }
      if (now != written) {
        written = now;
        const std::string tmp = state_file + ".tmp";
        std::ofstream(tmp, std::ios::binary) << written;
        std::rename(tmp.c_str(), state_file.c_str());
      }
      if (!ready && gui::text_input_has_focus(f.context(), tab_mode ? "recipient-0" : "compose-subject")) {
        std::ofstream(state_file + ".ready") << "ready";
        ready = true;
      }
      const bool finished =
          tab_mode ? d.text.ends_with("Ende.") : d.subject.ends_with(kEmoji) && d.text.ends_with(kEmoji);
      if (finished && ++after > 8) done = true;
    }
    // While the test types, frames come from its input alone (the deadline
    // is looked at once a second).
    f.context().request_repaint_after(ready && after == 0 ? 1.0 : 0.05);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orbisk_compose_demo <state file> [--tab]\n");
    return 2;
  }
  ComposeApp app;
  app.state_file = argv[1];
  app.tab_mode = argc > 2 && std::string(argv[2]) == "--tab";
  app.shell.pages.reading_pane = [](orbisk_app::ClientState& c, gui::Frame& f, const gui::Rect& r) {
    if (c.compose) orbisk_ui::compose_window(c, f, r);
  };
  gui::Options o;
  o.app_name = "orbisk compose demo";
  o.root.title = "Orbisk";
  o.root.inner_size = gui::Vec2{1280, 800};
  o.root.position = gui::Vec2{0, 0};
  o.root.decorations = false;
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "orbisk_compose_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  orbisk_ui::install_fonts(**ctx);
  auto backend = std::make_unique<orbisk_engine::DemoBackend>(orbisk_engine::DemoService::create());
  app.client = orbisk_app::ClientState::create(std::move(backend), {}, orbisk_app::Prefs{}, (*ctx)->waker());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while ((*ctx)->run_once(app, true) && !app.done && std::chrono::steady_clock::now() < deadline) {
  }
  app.client->compose.reset();  // nothing to save at exit
  app.client->shutdown();
  return app.done ? 0 : 1;
}
