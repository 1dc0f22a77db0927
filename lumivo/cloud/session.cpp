/*
 * Builds, replaces and shuts down a window's cloud state. start_talvo_session fills it in order:
 * the session first, then the account host and its thread, then the assistant panel, both of which
 * work through that session. close takes the threads down again and serves both destruction and
 * move assignment. The remaining functions build the update check's addresses and turn some
 * account choices into window commands.
 */
#include "lumivo/cloud/session.hpp"

#include "lumivo/cloud/executor.hpp"
#include "lumivo/cloud/tools.hpp"
#include "shared/platform/log.hpp"

#ifndef LUMIVO_UPDATE_FEED_HOST
// Give a replacement without a trailing slash: both paths appended to it begin with one.
#define LUMIVO_UPDATE_FEED_HOST "https://www.quenloft.com"
#endif

namespace lumivo_cloud {

void CloudState::close() {
  // The sender has to go before the account thread, whose reset would otherwise wait for a thread
  // still expecting work.
  docs.worker.reset();
  account.to_session_thread.reset();
  account_thread.reset();
}

CloudState& CloudState::operator=(CloudState&& other) noexcept {
  if (this == &other) return *this;
  close();
  session = std::move(other.session);
  account_thread = std::move(other.account_thread);
  account = std::move(other.account);
  ai = std::move(other.ai);
  update = std::move(other.update);
  update_later = other.update_later;
  docs = std::move(other.docs);
  return *this;
}

bool CloudState::signed_in() const {
  // Without a session this is false, so callers need no null check of their own.
  return session && session->state().kind == talvo_konto::SignInState::Kind::SignedIn;
}

void set_session_language(CloudState& cloud, std::uint8_t language) {
  if (!cloud.session) return;
  const auto lang = talvo_konto_ui::language_from_byte(language);
  cloud.session->set_language(talvo_konto_ui::language_code(lang));
  cloud.session->set_language(lang == talvo_konto_ui::Language::German ? "de" : "en");
  if (cloud.ai) cloud.ai->language = language;
}

talvo_konto_ui::AiPanel make_ai_panel(std::shared_ptr<const talvo_konto_ui::AiBackend> backend,
                                      std::uint8_t language) {
  return talvo_konto_ui::AiPanel(std::string(kAppKey), ai_tool_definitions(), std::move(backend), language,
                                 std::string(kUnknownToolText));
}

CloudState start_talvo_session(gui::Context& ctx, std::uint8_t language) {
  CloudState cloud;
  cloud.session = talvo_konto::Session::open(
      talvo_konto::AppDescriptor{std::string(kAppKey), std::string(kAppName), std::string(kAppVersion)});
  set_session_language(cloud, language);
  // The callback holds a waker of its own instead of a reference to ctx.
  cloud.session->set_change_callback([w = ctx.waker()] { w.request_repaint(); });
  cloud.account.session = cloud.session;
  cloud.account.app_name = std::string(kAppName);
  cloud.account.version = std::string(kAppVersion);
  // A failed start is only logged: the session and the assistant stay usable, while account_thread
  // and the sender remain empty.
  if (auto thread = talvo_konto_ui::start_session_thread(cloud.session)) {
    cloud.account.to_session_thread = std::move(thread->sender);
    cloud.account_thread = std::move(thread->thread);
  } else {
    platform::log::get("lumivo_ui::talvo")->error("talvo: Anmeldung nicht gestartet: {}", thread.error().message);
  }
  // The language is passed here because the set_session_language call above ran before the panel
  // existed.
  cloud.ai.emplace(make_ai_panel(talvo_konto_ui::session_ai_backend(cloud.session), language));
  return cloud;
}

std::string update_feed_address() { return std::string(LUMIVO_UPDATE_FEED_HOST) + std::string(kUpdateFeedPath); }

std::string download_page_address() {
  return std::string(LUMIVO_UPDATE_FEED_HOST) + std::string(kDownloadPagePath);
}

talvo_konto::UpdateCheck start_update_check(gui::Context& ctx) {
  return talvo_konto::start_update_check_thread(kBuildVersion, update_feed_address(),
                                                std::string(kAppName) + "/" + std::string(kAppVersion),
                                                [w = ctx.waker()] { w.request_repaint(); });
}

std::optional<lumivo_edit::Command> account_window_command(const talvo_konto_ui::AccountAction& action) {
  using Kind = talvo_konto_ui::AccountAction::Kind;
  namespace code = lumivo_edit::code;
  switch (action.kind) {
    case Kind::SetTheme: return lumivo_edit::Command::choice(code::kAppearance, action.theme);
    case Kind::ShowAbout: return lumivo_edit::Command::plain(code::kAbout);
    case Kind::OpenAccountSettings: return lumivo_edit::Command::plain(code::kAccount);
    // An empty result tells the caller that the action is not the window's to carry out.
    default: return std::nullopt;
  }
}

}  // namespace lumivo_cloud
