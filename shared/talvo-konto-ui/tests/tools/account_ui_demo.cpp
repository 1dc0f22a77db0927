// Shows the account interface in a real window: the title row with the
// account button and its open pop-up, the update strip and the account
// window's content, in one language; takes a screenshot of the screen with
// ImageMagick's `import` and exits. Run under Xvfb by the test suite.
// Usage: talvo_konto_ui_demo <language 0-3> <screenshot.png> [closed]
// ("closed" leaves the pop-up shut, so the update strip shows whole).

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <imgui.h>

#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "shared/talvo-konto-ui/account_fonts.hpp"
#include "shared/talvo-konto-ui/hosting.hpp"
#include "shared/talvo-konto-ui/settings_page.hpp"
#include "shared/talvo-konto-ui/tests/system_fonts.hpp"
#include "shared/gui/tests/xvfb_support.hpp"

extern char** environ;

namespace {

using namespace talvo_konto_ui;

// Draws one fixed scene per frame and counts the frames; main reads that count to decide when to
// take the screenshot.
struct DemoApp : gui::App {
  Language language = Language::English;
  bool open_popup = true;
  int frames = 0;
  bool fonts_loaded = false;
  talvo_konto::UpdateCheck check;
  bool later = false;
  std::optional<platform::Sender<talvo_konto::UpdateMessage>> feed;

  gui::Rgba clear_color() const override { return {1, 1, 1, 1}; }

  void update(gui::Frame& f) override {
    ++frames;
    if (!fonts_loaded) {
      // Set before loading, so a failure is reported once and not in every frame; the demo then
      // carries on without the account fonts.
      fonts_loaded = true;
      if (auto r = test::load_account_system_fonts(f.context()); !r)
        std::fprintf(stderr, "talvo_konto_ui_demo: %s\n", r.error().message.c_str());
    }
    const AccountColors colors = AccountColors::light();

    AccountPanelInput popup_in;
    popup_in.app_name = "Lumivo";
    popup_in.version = "1.0.0";
    popup_in.sign_in = SignInView::not_signed_in();
    popup_in.company = CompanyView::not_chosen();
    popup_in.notice = "We don’t know this e-mail address. Please check the spelling or ask your Talvo administration.";
    popup_in.language = language;

    // Starts as a copy of the pop-up's input, so name, version and language agree. The changes
    // below make it signed in, with a company and no notice, so one picture shows both states.
    AccountPanelInput window_in = popup_in;
    window_in.sign_in = SignInView::signed_in("Anna Berg", "anna.berg@nord.example");
    window_in.company = CompanyView::company("NORD", "Nord AG");
    window_in.notice.reset();
    window_in.theme = kThemeLight;

    // The 36-point row less 7 above and 7 below leaves 22, the size given to the account button.
    gui::Panel::top("title_row")
        .exact_size(36)
        .fill(gui::Color32{243, 243, 243, 255})
        .inner_margin({12, 12, 7, 7})
        .show(f, [&](const gui::Rect& r) {
          text_item(f, "Lumivo — Präsentation1", {account_font(f.context(), 13), straight(colors.text())});
          ImGui::SameLine();
          ImGui::SetCursorScreenPos(ImVec2(r.max.x - 26, r.min.y));
          // The pop-up opens as a click on the button would open it.
          if (frames == 2 && open_popup) {
            // Dear ImGui builds a pop-up's id from the id stack, so this pushed id and the name
            // "popup" must match those used by account_menu_button; otherwise nothing opens.
            ImGui::PushID("talvo_konto_account_button");
            ImGui::OpenPopup("popup");
            ImGui::PopID();
          }
          account_menu_button(f, popup_in, colors, 22);
        });
    show_update_notice(f, check, later, colors, std::uint8_t(language), false, kDownloadPage, [](std::string_view) {});
    gui::CentralPanel().fill(gui::Color32{255, 255, 255, 255}).inner_margin(gui::Margin::same(8)).show(f, [&](const gui::Rect&) {
      account_window(f, window_in, colors);
    });
    // Asks for the next frame after 50 ms until the sixth, the one main waits for; with no input
    // the window might otherwise not draw again.
    if (frames < 6) f.context().request_repaint_after(0.05);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: talvo_konto_ui_demo <language 0-3> <screenshot.png> [closed]\n");
    return 2;
  }
  DemoApp app;
  // atoi yields 0 for text that is no number, so such an argument selects language 0.
  app.language = language_from_byte(std::uint8_t(std::atoi(argv[1])));
  app.open_popup = !(argc > 3 && std::string(argv[3]) == "closed");
  auto [tx, rx] = platform::make_channel<talvo_konto::UpdateMessage>();
  // Sent before the first frame: the message waits in the channel, and the update strip finds it
  // when the check reads the receiver.
  tx.send(std::string("2026.11.28"));
  app.check = talvo_konto::UpdateCheck{std::move(rx), "1.0.0", std::nullopt};

  gui::Options o;
  o.app_name = "talvo konto ui demo";
  o.root.title = "Lumivo";
  o.root.inner_size = gui::Vec2{1280, 800};
  o.root.position = gui::Vec2{0, 0};
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "talvo_konto_ui_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  bool shot = false;
  int passes = 0;
  while ((*ctx)->run_once(app, true)) {
    // An upper limit, so that the demo ends even if the sixth frame never comes; the exit code is
    // then 1.
    if (++passes > 5000) break;
    if (!shot && app.frames >= 6) {
      // The picture is of the real screen, so it has to be taken before the close command goes
      // out.
      shot = gui::testing::screenshot_root(argv[2]);
      if (!shot) std::fprintf(stderr, "talvo_konto_ui_demo: import failed\n");
      (*ctx)->send_viewport_cmd_to(gui::kRootViewport, gui::cmd::Close{});
      (*ctx)->request_repaint_of(gui::kRootViewport);
      // A failed screenshot ends the loop at once; shot is still false, and later passes would try
      // again.
      if (!shot) break;
    }
  }
  std::printf("talvo_konto_ui_demo: %d frames, %s\n", app.frames, shot ? "screenshot taken" : "no screenshot");
  return shot ? 0 : 1;
}
