#pragma once
// How a document program hosts the account panels, written once for the
// three document programs: the panel input built from the session, the
// routing of the panels' actions (window actions back to the program,
// session actions to its session thread), the session thread itself and the
// update notice strip.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shared/platform/channel.hpp"
#include "shared/platform/threads.hpp"
#include "shared/talvo-konto-ui/panel.hpp"
#include "shared/talvo-konto-ui/update_banner.hpp"
#include "shared/talvo-konto/session.hpp"
#include "shared/talvo-konto/update.hpp"

namespace talvo_konto_ui {

// The display form of the session's sign-in state (the user id is dropped).
SignInView sign_in_view(const talvo_konto::SignInState& state);

// The session operations the panels' actions need; the session thread runs
// them through this table so the mapping can be tested without a server.
class AccountOperations {
 public:
  virtual ~AccountOperations() = default;
  virtual talvo_konto::SignInState state() = 0;
  virtual talvo_konto::CompanyState company() = 0;
  virtual bool is_looking_up_company() = 0;
  virtual std::vector<talvo_konto::CompanyChoice> company_choices() = 0;
  virtual void start_sign_in() = 0;  // companion app allowed, not silent
  virtual talvo_konto::FindCompanyResult find_company(std::string_view typed) = 0;
  virtual bool choose_company(std::size_t index) = 0;  // true when it succeeded
  virtual void cancel_sign_in() = 0;
  virtual void use_browser_instead() = 0;
  virtual void sign_out() = 0;
};

// The operations of a real session.
class SessionOperations final : public AccountOperations {
 public:
  explicit SessionOperations(talvo_konto::Session& s) : s_(s) {}
  talvo_konto::SignInState state() override { return s_.state(); }
  talvo_konto::CompanyState company() override { return s_.company(); }
  bool is_looking_up_company() override { return s_.is_looking_up_company(); }
  std::vector<talvo_konto::CompanyChoice> company_choices() override { return s_.company_choices(); }
  void start_sign_in() override { s_.start_sign_in(true, false); }
  talvo_konto::FindCompanyResult find_company(std::string_view typed) override { return s_.find_company(typed); }
  bool choose_company(std::size_t index) override { return s_.choose_company(index).has_value(); }
  void cancel_sign_in() override { s_.cancel_sign_in(); }
  void use_browser_instead() override { s_.use_browser_instead(); }
  void sign_out() override { s_.sign_out(); }

 private:
  talvo_konto::Session& s_;
};

// LookupRunning while a lookup runs; else Choices when the session holds
// company choices; else the session's company state.
CompanyView company_view(AccountOperations& ops);
CompanyView company_view(talvo_konto::Session& session);

// Runs one session action (on the session thread). The window actions
// (SetTheme, ShowAbout, OpenAccountSettings) do nothing here. Failures end
// as session notices.
void run_account_action(AccountOperations& ops, const AccountAction& action);
void run_account_action(talvo_konto::Session& session, const AccountAction& action);

// True for the actions the program carries out on its interface thread.
bool is_window_action(const AccountAction& action);

// The thread that runs the panels' session actions one at a time. It ends
// when every sender is gone or the session is dropped.
struct SessionThread {
  platform::Sender<AccountAction> sender;
  platform::Thread thread;
};
platform::Result<SessionThread> start_session_thread(std::weak_ptr<talvo_konto::Session> session);
// The thread's body.
void session_thread(std::weak_ptr<talvo_konto::Session> session, platform::Receiver<AccountAction> actions);

// What a document window needs to host the panels.
struct AccountHost {
  std::shared_ptr<talvo_konto::Session> session;  // none: no account button
  std::optional<platform::Sender<AccountAction>> to_session_thread;
  std::optional<gui::TextureHandle> app_icon;
  std::string app_name;
  std::string version = "1.0.0";
  bool offer_sign_in = true;
};

// The panel input for this frame, from the session's state.
AccountPanelInput panel_input(const AccountHost& host, ThemeChoice theme, std::uint8_t language);

// A session action clears the session's notice and goes to the session
// thread; a window action is returned for the program to carry out.
std::optional<AccountAction> route_account_action(AccountHost& host, std::optional<AccountAction> action);

// The account button of a document window's title row (size 22) and the
// content of the account window. Each returns only a window action.
std::optional<AccountAction> title_bar_account_button(gui::Frame& ui, AccountHost& host, ThemeChoice theme,
                                                      std::uint8_t language, const AccountColors& colors,
                                                      float size = 22);
std::optional<AccountAction> account_window_contents(gui::Frame& ui, AccountHost& host, ThemeChoice theme,
                                                     std::uint8_t language, const AccountColors& colors);

// Where "Download" leads.
inline constexpr std::string_view kDownloadPage = "https://www.quenloft.com/download";

// The update strip at the top of a window: while `later` is not set it polls
// the check, and when a newer version is known shows the banner in a tinted
// strip. "Download" opens the page (through `open_address`, the browser by
// default); "Later" sets `later` (kept only for the window's life).
std::optional<UpdateChoice> show_update_notice(gui::Frame& ui, talvo_konto::UpdateCheck& check, bool& later,
                                               const AccountColors& colors, std::uint8_t language, bool dark,
                                               std::string_view download_address = kDownloadPage,
                                               const std::function<void(std::string_view)>& open_address = {});

}  // namespace talvo_konto_ui
