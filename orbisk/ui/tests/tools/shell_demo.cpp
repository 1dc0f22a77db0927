// Shows Orbisk's window shell in a real window on the demo service, in one
// scenario and language, takes a screenshot of the screen with ImageMagick's
// `import` and exits. Run under Xvfb by the test suite; the screenshots are
// kept for a person to look at.
//
// Usage: orbisk_ui_demo <scenario> <de|en|tr|pl> <screenshot.png> [state file]
// Scenarios: signin-email, signin-lookup, signin-choose, signin-app,
// signin-browser, signin-notice, start-loading, start-nomailbox, start-error,
// work-right, work-bottom, work-off, icons, search. "search" waits until the
// search box holds typed text ending in an emoji (the test types it with
// xdotool), writes the text to the state file and then takes its shot.

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <imgui.h>

#include "../fake_link.hpp"
#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/icons.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/files.hpp"

extern char** environ;

namespace {

using namespace orbisk_ui;
namespace oe = orbisk_engine;

bool screenshot(const std::string& path) {
  const char* argv[] = {"import", "-window", "root", path.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct DemoApp : gui::App {
  std::string scenario;
  std::string state_file;
  std::unique_ptr<orbisk_app::ClientState> client;
  std::shared_ptr<test::FakeLink> link;
  Shell shell;
  int frames = 0;
  int ready_frames = 0;  // frames since the scene was complete
  double ready_since = -1;  // the input clock when it was
  bool seeded = false;
  bool done = false;
  std::string last_written;

  gui::Rgba clear_color() const override { return {0.957f, 0.945f, 0.918f, 1}; }

  void logic(gui::Context& ctx) override {
    if (client) client->pump(ctx);
  }

  bool working() const { return scenario.starts_with("work") || scenario == "search"; }

  // Forces the start card's case, whatever the demo service answered.
  void hold_start_card() {
    client->start_data.reset();
    if (scenario == "start-loading") {
      client->start_error.reset();
      client->start_loading = true;
    } else if (scenario == "start-nomailbox") {
      client->start_error = oe::BackendError::no_mailbox();
    } else {
      client->start_error = oe::BackendError::unavailable("Talvo ist gerade nicht erreichbar.");
    }
  }

  // The held send and the three kinds of toast of the working-window shots.
  void seed_notices(double now) {
    oe::Draft d;
    d.mailbox_id = client->mailbox_id;
    d.subject = "Angebot";
    client->held_sends.push_back({d, "demo-client-id", now - 3.2});
    client->show_toast(client->lang().text("Einstellungen gespeichert", "Settings saved"));
    orbisk_app::MailToast undo;
    undo.text = std::string(client->lang().text("Konversation archiviert", "Conversation archived"));
    oe::MailAction back;
    back.kind = oe::ActionKind::Move;
    undo.undo = back;
    client->toasts.push_back(undo);
    orbisk_app::MailToast error;
    error.text = orbisk_app::transport_error_text(client->lang(), "Talvo ist gerade nicht erreichbar.");
    error.error = true;
    client->toasts.push_back(error);
  }

  void icons(gui::Frame& f) {
    gui::CentralPanel().fill(straight(palette::kPaper)).inner_margin({}).show(f, [&](const gui::Rect& r) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      for (int i = 0; i < kIconCount; ++i) {
        float x = r.min.x + 30 + float(i % 12) * 100, y = r.min.y + 30 + float(i / 12) * 150;
        paint_text(dl, f.context(), {x + 16, y}, gui::Align::Center, gui::VAlign::Top, std::to_string(i),
                   mono_font(12.5f), palette::kMuted);
        paint_icon(std::uint8_t(i), dl, {{x + 8, y + 24}, {x + 24, y + 40}}, palette::kInk);
        paint_icon(std::uint8_t(i), dl, {{x, y + 56}, {x + 32, y + 88}}, palette::kAccent);
      }
    });
  }

  void update(gui::Frame& f) override {
    ++frames;
    if (scenario == "icons") {
      icons(f);
      if (frames > 3) done = true;
    } else {
      if (scenario.starts_with("start")) hold_start_card();
      bool scene_ready = true;
      if (working()) {
        scene_ready = client->start_data.has_value() && !client->list_loading;
        if (scene_ready && !seeded && scenario != "search") {
          seeded = true;
          seed_notices(f.time());
        }
      }
      shell.show(*client, f);
      if (scenario == "search") {
        if (client->search_text != last_written && !state_file.empty()) {
          last_written = client->search_text;
          std::string tmp = state_file + ".tmp";
          std::ofstream(tmp, std::ios::binary) << last_written;
          std::rename(tmp.c_str(), state_file.c_str());
        }
        // Waits for the typed text and a few frames to show it.
        if (!client->search_text.ends_with("\xF0\x9F\x93\x8E")) ready_frames = 0;
        else if (++ready_frames > 8) done = true;
        if (scene_ready && frames > 4 && !state_file.empty()) {
          std::ofstream(state_file + ".ready") << "ready";
          if (gui::text_input_has_focus(f.context(), kSearchBoxId)) std::ofstream(state_file + ".focused") << "focused";
        }
      } else if (scene_ready) {
        if (ready_since < 0) ready_since = f.time();
        // The entrance fades (0.35 s) have ended: they ask for frames at
        // once, so forty of them may pass well within that time.
        if (++ready_frames > 40 && f.time() - ready_since > 0.6) done = true;
      }
    }
    f.context().request_repaint_after(0.03);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: orbisk_ui_demo <scenario> <de|en|tr|pl> <screenshot.png> [state file]\n");
    return 2;
  }
  DemoApp app;
  app.scenario = argv[1];
  if (argc > 4) app.state_file = argv[4];
  orbisk_app::Prefs prefs;
  prefs.lang = orbisk_app::parse_lang_tag(argv[2]).value_or(orbisk_app::Lang::De);
  if (app.scenario == "work-bottom") prefs.reading_pane = orbisk_app::ReadingPanePosition::Bottom;
  if (app.scenario == "work-off") prefs.reading_pane = orbisk_app::ReadingPanePosition::Off;
  prefs.favorites = {{"p1", "eingang"}, {"p1", "entwuerfe"}};

  gui::Options o;
  o.app_name = "orbisk ui demo";
  o.root.title = "Orbisk";
  o.root.inner_size = gui::Vec2{1280, 800};
  o.root.position = gui::Vec2{0, 0};
  o.root.decorations = false;
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "orbisk_ui_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  install_fonts(**ctx);

  orbisk_app::PlatformHooks hooks;
  const std::string& s = app.scenario;
  if (s.starts_with("signin")) {
    orbisk_app::AccountView view = test::signed_out();
    if (s == "signin-lookup") view = test::looking_up();
    if (s == "signin-choose") view = test::choose({"Nord AG", "Nord Logistik GmbH", "Süd & Partner KG"});
    if (s == "signin-app") view = test::signing_in(true);
    if (s == "signin-browser") view = test::signing_in(false);
    std::optional<std::string> notice;
    if (s == "signin-notice")
      notice = prefs.lang == orbisk_app::Lang::De
                   ? "Diese E-Mail-Adresse kennen wir nicht. Bitte prüfen Sie die Schreibweise."
                   : "We don’t know this e-mail address. Please check the spelling.";
    app.link = std::make_shared<test::FakeLink>(view, notice);
    hooks.account_link = app.link;
  } else if (s == "start-error") {
    app.link = std::make_shared<test::FakeLink>(test::signed_in("Anna Berg", "anna.berg@nord.example"));
    hooks.account_link = app.link;
  }
  auto backend = std::make_unique<oe::DemoBackend>(oe::DemoService::create());
  app.client = orbisk_app::ClientState::create(std::move(backend), std::move(hooks), prefs, (*ctx)->waker());

  bool shot = false;
  int passes = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(s == "search" ? 90 : 40);
  while ((*ctx)->run_once(app, true)) {
    if (++passes > 20000 || std::chrono::steady_clock::now() > deadline) break;
    if (!shot && app.done) {
      shot = screenshot(argv[3]);
      if (!shot) std::fprintf(stderr, "orbisk_ui_demo: import failed\n");
      break;
    }
  }
  app.client->shutdown();
  std::printf("orbisk_ui_demo: %s, %d frames, %s\n", s.c_str(), app.frames, shot ? "screenshot taken" : "no screenshot");
  return shot ? 0 : 1;
}
