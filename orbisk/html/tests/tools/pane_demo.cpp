// Shows the reading pane in Orbisk's real window shell on the demo service,
// with the HTML converter, in one scenario; takes a screenshot of the screen
// with ImageMagick's `import` and exits. Run under Xvfb by the test suite.
//
// Usage: orbisk_html_demo <scenario> <de|en> <screenshot.png>
// Scenarios: empty (nothing open), reply (quotes, a table, attachments),
// earlier (the same with the earlier messages shown), invitation,
// pictures-blocked, pictures-allowed (a newsletter with pictures).

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/html/convert.hpp"
#include "orbisk/html/reading.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/tests/xvfb_support.hpp"

extern char** environ;

namespace {

namespace oe = orbisk_engine;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Plays one scenario through the normal frame loop: wait for the thread list, open the thread,
// wait for its bodies, adjust the messages once, then let the picture settle. Each stage has a
// flag that goes from false to true and stays there, so a stage cannot run twice.
struct DemoApp : gui::App {
  std::string scenario;
  std::unique_ptr<orbisk_app::ClientState> client;
  orbisk_ui::Shell shell;
  bool opened = false, seeded = false, done = false;
  int ready_frames = 0;

  gui::Rgba clear_color() const override { return {0.957f, 0.945f, 0.918f, 1}; }
  void logic(gui::Context& ctx) override { client->pump(ctx); }

  std::string thread() const {
    if (scenario == "invitation") return "t-einladung";
    if (scenario.starts_with("pictures")) return "t-steuer";
    return "t-wendt";
  }

  // Collapsed messages are not waited for. A body that failed to load counts as in, so an error
  // ends up in the screenshot and does not stall the run.
  bool bodies_in() const {
    if (!client->open_conversation || client->open_conversation->loading) return false;
    for (const auto& v : client->open_conversation->messages)
      if (v.expanded && !v.body && !v.body_error) return false;
    return true;
  }

  void update(gui::Frame& f) override {
    // Opening a thread uses the mailbox id, so it waits until the start data and a filled list are
    // there.
    const bool listed = client->start_data && !client->list_loading && !client->threads.empty();
    if (scenario != "empty" && listed && !opened) {
      opened = true;
      client->multi_selection = {thread()};
      client->selected_thread = thread();
      const std::string mailbox = client->mailbox_id;
      client->open_thread(mailbox, thread(), "eingang");
    }
    // In the "empty" scenario nothing is opened, so the list alone decides.
    bool ready = scenario == "empty" ? listed : opened && bodies_in();
    if (ready && !seeded) {
      seeded = true;
      // Stands in for the messages when no conversation is open, so the loop below simply has
      // nothing to do.
      std::vector<orbisk_app::MessageView> none;
      auto& messages = client->open_conversation ? client->open_conversation->messages : none;
      for (auto& v : messages) {
        if (scenario.starts_with("pictures") && v.body) {
          v.body->html = read_text(std::string(ORBISK_HTML_TEST_DATA) + "/pictures.html");
          // The pane draws the converted display, so new HTML needs a new conversion.
          v.display = orbisk_html::convert_body(*v.body);
          v.pictures_allowed = scenario == "pictures-allowed";
        }
        if (scenario == "earlier") v.earlier_shown = true;
        // Expanding messages whose bodies were not loaded makes bodies_in() false again until the
        // requests below are answered.
        if (scenario == "reply") v.expanded = true;
      }
      if (scenario == "reply")
        for (auto& v : messages) client->request_message_body(v.message.id);
    }
    shell.show(*client, f);
    // Asks bodies_in() again, because ready was worked out before the messages were expanded. The
    // count has to pass 45, so fades and late layout are over by the time of the shot.
    if (ready && seeded && bodies_in() && ++ready_frames > 45) done = true;
    // Without an open conversation bodies_in() is false, so the condition above cannot hold here
    // and "empty" needs its own count.
    if (scenario == "empty" && ready && ++ready_frames > 45) done = true;
    // Nothing else would wake an idle window, and the frame count would stop rising.
    f.context().request_repaint_after(0.03);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: orbisk_html_demo <scenario> <de|en> <screenshot.png>\n");
    return 2;
  }
  DemoApp app;
  app.scenario = argv[1];
  orbisk_app::Prefs prefs;
  // An unknown language tag falls back to German.
  prefs.lang = orbisk_app::parse_lang_tag(argv[2]).value_or(orbisk_app::Lang::De);
  prefs.list_width = 340;

  gui::Options o;
  o.app_name = "orbisk html demo";
  o.root.title = "Orbisk";
  o.root.inner_size = gui::Vec2{1280, 800};
  o.root.position = gui::Vec2{0, 0};
  o.root.decorations = false;
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "orbisk_html_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  orbisk_ui::install_fonts(**ctx);
  app.shell.pages.reading_pane = orbisk_html::reading_pane_area();
  auto backend = std::make_unique<oe::DemoBackend>(oe::DemoService::create());
  // The client needs the context's waker, so the context has to exist first.
  app.client = orbisk_app::ClientState::create(std::move(backend), {}, prefs, (*ctx)->waker(),
                                               orbisk_html::convert_body);
  bool shot = false;
  int passes = 0;
  // Time and passes are both limited, so a scenario that never gets ready ends with "no
  // screenshot" and exit code 1.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((*ctx)->run_once(app, true)) {
    if (++passes > 20000 || std::chrono::steady_clock::now() > deadline) break;
    if (app.done) {
      // Taken between two passes, while the window is still open and shows its last frame.
      shot = gui::testing::screenshot_root(argv[3]);
      break;
    }
  }
  // Locals are destroyed in reverse order, so the context goes before the app and its client.
  // Shutting down here stops the client while the context it wakes still exists.
  app.client->shutdown();
  std::printf("orbisk_html_demo: %s, %s\n", app.scenario.c_str(), shot ? "screenshot taken" : "no screenshot");
  return shot ? 0 : 1;
}
