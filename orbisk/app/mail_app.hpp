#pragma once
// Orbisk's process entry and the thin application object the GUI frame
// drives: the command line, the window, the backend (demo service or the
// cloud), the preferences, the sign-in link and the platform hooks, then per
// frame the controller's pump and the window shell, and at exit the
// controller's shutdown and the preferences file.
//
// The window shell lives above this library; the program hands it in.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "shared/gui/context.hpp"

namespace talvo_konto {
class Session;
}

namespace orbisk_engine {
class DemoService;
}

namespace orbisk_app {

inline constexpr std::string_view kVersionLine = "Orbisk 0.1.0";

// What the program above this library gives: the window shell and its fonts,
// and how bodies become display models.
struct MailUi {
  std::function<void(gui::Context&)> install_fonts;
  // Draws the whole window from the client state and turns input into
  // controller operations.
  std::function<void(ClientState&, gui::Frame&)> show;
  BodyConverter convert_body;
};

// Width kept free for the window buttons at the right of the title row; 138
// with the own title bar, else 0. Set once at start.
extern std::atomic<float> window_button_reserve;

class MailApp final : public gui::App {
 public:
  // Builds the backend, preferences, sign-in link and client state.
  static std::unique_ptr<MailApp> create(gui::Context& ctx, bool demo, MailUi ui);
  ~MailApp() override;

  void logic(gui::Context& ctx) override;
  void update(gui::Frame& frame) override;
  gui::Rgba clear_color() const override { return {8 / 255.f, 8 / 255.f, 8 / 255.f, 180 / 255.f}; }
  // Shutdown of the controller, the preferences file, the attachments
  // folder; once (the destructor calls it when nobody did).
  void on_exit();

  ClientState& client() { return *client_; }

 private:
  MailApp() = default;
  std::unique_ptr<ClientState> client_;
  std::shared_ptr<talvo_konto::Session> session_;
  MailUi ui_;
  bool persist_ = false;
  Lang session_language_ = Lang::De;
  Lang start_language_ = Lang::De;
  std::shared_ptr<orbisk_engine::DemoService> demo_service_;  // only with --demo

  // The demo service and the platform's messages follow the interface's language.
  void tell_language();
  bool exited_ = false;
};

// The platform hooks of this program (dialogs, opening files and links, no
// desktop notices); the account link and the draft files are added by
// create.
PlatformHooks system_hooks();

// Opens web and mail links ("https://", "http://", "mailto:", any case) and
// refuses everything else with a log line. Answers whether it was passed on.
bool open_with_system(const std::string& link, const std::function<void(const std::string&)>& open);

// The process: "-V" or "--version" prints the version and ends; "--demo"
// runs on the demo service; anything else is ignored. Gives the exit status.
int mail_main(const std::vector<std::string>& args, MailUi ui);

// The program's window icon, 256 x 256 RGBA.
gui::IconData mail_icon();

}  // namespace orbisk_app
