#pragma once
// The cloud side of a Lumivo window: its sign-in session, the thread that
// runs the account actions, the assistant panel with the presentation tools
// and the update check. Every window starts its own; the windows share the
// sign-in through the account store.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lumivo/cloud/documents.hpp"
#include "lumivo/edit/command.hpp"
#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/hosting.hpp"
#include "shared/talvo-konto/session.hpp"
#include "shared/talvo-konto/update.hpp"

namespace lumivo_cloud {

inline constexpr std::string_view kAppKey = "lumivo";
inline constexpr std::string_view kAppName = "Lumivo";
inline constexpr std::string_view kAppVersion = "1.0.0";
// The build date the update feed is compared with.
inline constexpr std::string_view kBuildVersion = "2026.11.28";
inline constexpr std::string_view kUpdateFeedPath = "/talvo/download/mac/quenloft-windows.xml";
// The page the update banner's "Download" opens, on the feed's host.
inline constexpr std::string_view kDownloadPagePath = "/talvo/download/quenloft";

struct CloudState {
  CloudState() = default;
  CloudState(CloudState&&) = default;
  // The account thread ends once its sender is gone: both close the old
  // state's sender before they wait for its thread.
  CloudState& operator=(CloudState&& other) noexcept;
  ~CloudState() { close(); }
  void close();

  std::shared_ptr<talvo_konto::Session> session;  // none: no account, no assistant
  std::optional<platform::Thread> account_thread;
  talvo_konto_ui::AccountHost account;
  std::optional<talvo_konto_ui::AiPanel> ai;
  talvo_konto::UpdateCheck update;
  bool update_later = false;  // "Later": hidden until the program starts again
  CloudDocs docs;             // transfers, save state, cloud dialogs

  bool signed_in() const;
};

// The assistant panel with the presentation tools, asking through `backend`.
talvo_konto_ui::AiPanel make_ai_panel(std::shared_ptr<const talvo_konto_ui::AiBackend> backend,
                                      std::uint8_t language);

// Opens the session (no fixed server), sets its message language, asks for
// a frame on every change, starts the account thread and builds the
// assistant panel with the presentation tools.
CloudState start_talvo_session(gui::Context& ctx, std::uint8_t language);
// The session's messages: German for a German interface, English otherwise.
void set_session_language(CloudState& cloud, std::uint8_t language);
// The update check against the feed (a build setting); nothing when
// QUENLOFT_KEINE_UPDATES is set, also to an empty value.
talvo_konto::UpdateCheck start_update_check(gui::Context& ctx);
std::string update_feed_address();
std::string download_page_address();

// The window command of an account choice that the window carries out
// itself (appearance, about window, account settings); none for the
// account actions, which go to the account thread.
std::optional<lumivo_edit::Command> account_window_command(const talvo_konto_ui::AccountAction& action);

}  // namespace lumivo_cloud
