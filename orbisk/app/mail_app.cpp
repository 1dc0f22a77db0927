/*
 * Starts the mail program and joins its client state to the window, the platform and the
 * preferences. mail_main reads the arguments and runs the window loop, which calls
 * MailApp::create; create chooses the demo or the account backend and hands it to ClientState
 * together with the platform hooks. From then on logic pumps results and follows language changes,
 * and update draws. on_exit shuts the client down before it saves preferences and removes opened
 * attachments.
 */
#include "orbisk/app/mail_app.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <cstdio>
#include <memory>
#include <utility>

#include "orbisk/app/attachments.hpp"
#include "orbisk/app/draft_file.hpp"
#include "orbisk/app/prefs.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/rest/rest_backend.hpp"
#include "shared/platform/command_line.hpp"
#include "shared/platform/dialogs.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/wording.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/talvo-konto/session.hpp"

namespace orbisk_app {

std::atomic<float> window_button_reserve{0};

namespace {

auto logger() { return platform::log::get("orbisk"); }

// Puts a text into quotes so that it stays on one log line and its end is visible. Quotes and
// backslashes get a backslash and control characters become hex: a line feed is written as \x0a.
std::string log_quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
      out += buf;
      continue;
    }
    out += c;
  }
  return out + "\"";
}

Lang lang_of(talvo_konto_ui::Language language) {
  return parse_lang_tag(talvo_konto_ui::language_code(language)).value_or(Lang::De);
}

}  // namespace

// Returns whether the link's kind is accepted, not whether anything opened. Anything but a web or
// mail address is refused and logged, so a link in a message cannot start a local file or another
// scheme.
bool open_with_system(const std::string& link, const std::function<void(const std::string&)>& open) {
  std::string lower = link.substr(0, 8);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  for (std::string_view prefix : {"https://", "http://", "mailto:"}) {
    if (lower.starts_with(prefix)) {
      if (open) open(link);
      return true;
    }
  }
  logger()->warn("refused to open {}", log_quoted(link));
  return false;
}

// The two dialog hooks and take_dialog_failure share one failure slot through a shared_ptr,
// because the hooks outlive this function. A dialog hook's empty answer does not say that the
// dialog failed; the slot does.
PlatformHooks system_hooks() {
  PlatformHooks h;
  // The dialogs block the main thread, which also takes their failure.
  auto failure = std::make_shared<std::optional<platform::ErrorKind>>();
  const auto note = [failure](const platform::Error& error) {
    logger()->warn("the file dialog did not open: {}", error.message);
    *failure = error.kind;
  };
  h.pick_files = [note] {
    auto chosen = platform::dialogs::open_files({});
    if (!chosen) note(chosen.error());
    return chosen ? std::move(*chosen) : std::vector<std::filesystem::path>{};
  };
  h.pick_save_path = [note](const std::string& suggested) -> std::optional<std::filesystem::path> {
    platform::dialogs::FileDialog dialog;
    dialog.suggested_name = suggested;
    auto chosen = platform::dialogs::save_file(dialog);
    if (!chosen) {
      note(chosen.error());
      return std::nullopt;
    }
    return *chosen;
  };
  // Taking the failure also clears it, so each one is reported once. If two dialogs fail before it
  // is taken, the later one remains.
  h.take_dialog_failure = [failure] { return std::exchange(*failure, std::nullopt); };
  // Only files the program wrote itself reach this hook.
  h.show_in_explorer = [](const std::string& path) {
    if (auto r = platform::open_local_file(path); !r) logger()->warn("{}: {}", "xdg-open", r.error().message);
  };
  h.open_with_system = [](const std::string& link) {
    open_with_system(link, [](const std::string& l) {
      if (auto r = platform::open_web_address(l); !r) logger()->warn("{}: {}", "xdg-open", r.error().message);
    });
  };
  h.notify_desktop = [](const std::string&, const std::string&) {};
  return h;
}

// The order matters: the service and the languages must be set before tell_language reads them,
// and the preferences are moved into the client only after their language has been copied.
std::unique_ptr<MailApp> MailApp::create(gui::Context& ctx, bool demo, MailUi ui) {
  if (ui.install_fonts) ui.install_fonts(ctx);
  std::unique_ptr<MailApp> app(new MailApp());
  PlatformHooks hooks = system_hooks();
  Prefs prefs;
  std::unique_ptr<orbisk_engine::MailBackend> backend;
  if (demo) {
    // The demo keeps no preferences, but speaks the language the user chose
    // or the environment's.
    const Prefs saved = load_prefs(mail_data_dir(), lang_of(talvo_konto_ui::language_from_environment()));
    // Only the language fields are taken over; everything else in the demo starts from the
    // defaults.
    prefs.lang = saved.lang;
    prefs.lang_chosen = saved.lang_chosen;
    app->demo_service_ = orbisk_engine::DemoService::create();
    backend = std::make_unique<orbisk_engine::DemoBackend>(app->demo_service_);
  } else {
    const auto data_dir = mail_data_dir();
    prefs = load_prefs(data_dir, lang_of(talvo_konto_ui::language_from_environment()));
    auto started = start_account_link(ctx.waker(), prefs.lang.code());
    app->session_ = started.session;
    hooks.account_link = std::move(started.link);
    // The folder is captured by value because the hooks live on in the client after this function
    // has returned.
    hooks.update_local_drafts = [data_dir](const std::string& account, const std::vector<Draft>& put,
                                           const std::vector<std::string>& drop) {
      update_local_draft(account, put, drop, data_dir);
    };
    hooks.load_local_drafts = [data_dir](const std::string& account) { return load_local_draft(account, data_dir); };
    backend = std::make_unique<orbisk_engine::RestBackend>(orbisk_engine::session_account(started.session));
  }
  app->session_language_ = prefs.lang;
  app->start_language_ = prefs.lang;
  app->tell_language();
  app->persist_ = !demo;
  // The converter is copied out before ui is moved into the app, since afterwards ui can no longer
  // be relied on to hold it.
  BodyConverter convert = ui.convert_body;
  app->ui_ = std::move(ui);
  app->client_ = ClientState::create(std::move(backend), std::move(hooks), std::move(prefs), ctx.waker(),
                                     std::move(convert));
  return app;
}

// on_exit may already have run by now; its exited_ flag makes this second call do nothing.
MailApp::~MailApp() { on_exit(); }

void MailApp::logic(gui::Context& ctx) {
  // The pump comes first so that a language change it brings about is passed on in the same call.
  client_->pump(ctx);
  if (client_->prefs.lang != session_language_) {
    session_language_ = client_->prefs.lang;
    // The demo has no account session, so the pointer is null there.
    if (session_) session_->set_language(session_language_.code());
    tell_language();
  }
}

void MailApp::update(gui::Frame& frame) {
  if (ui_.show) ui_.show(*client_, frame);
  // With the system's own title bar there are no caption buttons or resize border to draw, so the
  // frame is done.
  if (!talvo_konto_ui::use_own_title_bar()) return;
  frame.ui();
  talvo_konto_ui::resize_border(frame);
  const gui::Rect screen = frame.screen_rect();
  // The buttons take a strip 32 high at the top right corner of the screen rectangle. It gets a
  // window of its own without background, so the interface drawn before it shows through.
  const gui::Rect row{{screen.max.x - talvo_konto_ui::kWindowButtonsWidth, screen.min.y}, {screen.max.x, screen.min.y + 32}};
  const auto language = talvo_konto_ui::parse_language_tag(client_->prefs.lang.code())
                            .value_or(talvo_konto_ui::Language::German);
  ImGui::SetNextWindowPos({row.min.x, row.min.y});
  ImGui::SetNextWindowSize({row.width(), 32});
  ImGui::Begin("orbisk-caption", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  talvo_konto_ui::window_buttons(frame, row,
                                 {gui::Color32{21, 38, 65, 255}, gui::Color32{0, 0, 0, 15}, gui::Color32{0, 0, 0, 26}},
                                 std::uint8_t(language));
  ImGui::End();
}

void MailApp::tell_language() {
  // What the platform says (a file that was not saved and why) follows the interface.
  platform::set_message_language(std::uint8_t(
      talvo_konto_ui::parse_language_tag(session_language_.code()).value_or(talvo_konto_ui::Language::German)));
  if (!demo_service_) return;
  // The demo service is shared with the backend that create made from it, so its data is changed
  // only under its lock.
  std::lock_guard g(demo_service_->lock);
  demo_service_->data.english_texts = session_language_ != Lang::De;
}

void MailApp::on_exit() {
  // client_ is still null if create ended early, and then there is nothing to save. Setting the
  // flag before the work keeps a repeated call from shutting down twice.
  if (exited_ || !client_) return;
  exited_ = true;
  client_->shutdown();
  // A normal run saves all preferences. The demo writes only the language, and only when it was
  // chosen and differs from the one at the start, so the rest of the saved preferences is not
  // replaced by demo values.
  if (persist_)
    save_prefs(mail_data_dir(), client_->prefs);
  else if (client_->prefs.lang_chosen && client_->prefs.lang != start_language_)
    save_chosen_language(mail_data_dir(), client_->prefs.lang);
  remove_written_attachments(attachments_temp_dir(), client_->opened_attachments);
}

gui::IconData mail_icon() {
  constexpr int kSide = 256;
  gui::IconData icon;
  icon.width = icon.height = kSide;
  icon.rgba.assign(std::size_t(kSide) * kSide * 4, 0);
  // A rounded square in the accent colour with a white envelope.
  const auto inside_rounded = [](float x, float y, float lo, float hi, float r) {
    // Clamping finds the nearest point of the square shrunk by the radius, and the pixel is inside
    // when it lies within r of it. At 10,10 with lo 8 and r 48 the nearest point is 56,56; the
    // squared distance 4232 exceeds 2304, so the corner stays empty.
    const float cx = std::clamp(x, lo + r, hi - r), cy = std::clamp(y, lo + r, hi - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The test uses the pixel's centre, which keeps the shape symmetric about 128.
      const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      std::uint8_t* p = &icon.rgba[(std::size_t(y) * kSide + std::size_t(x)) * 4];
      // Pixels outside keep the zero alpha from the assign above and stay transparent.
      if (!inside_rounded(fx, fy, 8, 248, 48)) continue;
      p[0] = 0x2A, p[1] = 0x5F, p[2] = 0x9E, p[3] = 255;
      const bool in_envelope = fx >= 52 && fx <= 204 && fy >= 76 && fy <= 180;
      if (!in_envelope) continue;
      // The flap: two lines from the top corners meeting in the middle.
      const float flap_y = 76 + (1 - std::abs(fx - 128) / 76) * 56;
      const bool on_flap = std::abs(fy - flap_y) < 6;
      const bool border = fx < 60 || fx > 196 || fy < 84 || fy > 172;
      const std::uint8_t v = (on_flap || border) ? 0x2A : 255;
      p[0] = v == 255 ? 255 : 0x2A;
      p[1] = v == 255 ? 255 : 0x5F;
      p[2] = v == 255 ? 255 : 0x9E;
      // Where the flap crosses the border, the border colour wins.
      if (on_flap && !border) p[0] = 0x15, p[1] = 0x26, p[2] = 0x41;
      if (!on_flap && !border) p[0] = p[1] = p[2] = 0xFF;
      if (border) p[0] = 0xFF, p[1] = 0xFD, p[2] = 0xF9;
    }
  }
  return icon;
}

int mail_main(const std::vector<std::string>& args, MailUi ui) {
  static constexpr std::string_view kUsage =
      "Usage: orbisk [--demo]\n"
      "\n"
      "  --demo         works on a demo mailbox and calendar of its own, without\n"
      "                 signing in\n"
      "  -V, --version  prints the version and ends\n"
      "  --help         prints this text and ends\n";
  // Help and version are answered before the attachments folder is held or a window is opened, so
  // they leave nothing behind.
  if (platform::print_help_if_asked(args, kUsage)) return 0;
  for (const auto& a : args) {
    if (a == "-V" || a == "--version") {
      std::fputs("Orbisk 0.1.0\n", stdout);
      return 0;
    }
  }
  bool demo = false;
  for (const auto& a : args)
    if (a == "--demo") demo = true;

  // Held until the window is gone: meanwhile no other Orbisk's start
  // removes what this one opened.
  const AttachmentsHold attachments = hold_attachments_folder(attachments_temp_dir());

  gui::Options options;
  options.app_name = "Orbisk";
  options.root.title = "Orbisk";
  options.root.app_id = "com.mail.talvo";
  options.root.inner_size = gui::Vec2{1440, 900};
  options.root.min_inner_size = gui::Vec2{980, 600};
  if (talvo_konto_ui::use_own_title_bar()) {
    options.root.decorations = false;
    // Set before the window loop starts, so the width is already known when the first frame is
    // laid out.
    window_button_reserve = 138;
  }
  options.root.icon = std::make_shared<gui::IconData>(mail_icon());

  auto result = gui::run_native(options, [&](gui::Context& ctx) -> std::unique_ptr<gui::App> {
    // ui is moved out here, so this callback can deliver a complete interface only once.
    return MailApp::create(ctx, demo, std::move(ui));
  });
  if (!result) {
    std::fprintf(stderr, "orbisk: %s\n", result.error().message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace orbisk_app
