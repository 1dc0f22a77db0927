/*
 * Builds the account panels' input from the session for a frame and carries the user's choices
 * back to that session. On the interface thread a panel call goes through panel_input to the
 * widget, and its action goes to route_account_action, which either hands it back or sends it down
 * a channel. On the other side session_thread receives the actions one by one, and
 * run_account_action turns each into calls on AccountOperations. The two sides meet only in the
 * session, so the result of an action shows once a later frame reads the state again. The update
 * strip works apart from this, with its own check and the caller's `later` flag.
 */
#include "shared/talvo-konto-ui/hosting.hpp"

#include <imgui.h>

#include "shared/gui/panels.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-konto-ui/settings_page.hpp"

namespace talvo_konto_ui {

SignInView sign_in_view(const talvo_konto::SignInState& s) {
  switch (s.kind) {
    case talvo_konto::SignInState::Kind::SigningIn: return SignInView::signing_in(s.via_app);
    case talvo_konto::SignInState::Kind::SignedIn: return SignInView::signed_in(s.account.name, s.account.email);
    // Any kind without a case of its own is shown as not signed in.
    default: return SignInView::not_signed_in();
  }
}

CompanyView company_view(AccountOperations& ops) {
  if (ops.is_looking_up_company()) return CompanyView::lookup_running();
  if (auto choices = ops.company_choices(); !choices.empty()) {
    std::vector<std::string> names;
    // The names keep the order of the choices, so a position in the view's list is also a valid
    // index for choose_company. The vector is this function's own copy, so moving the names out
    // leaves the session untouched.
    for (auto& c : choices) names.push_back(std::move(c.name));
    return CompanyView::with_choices(std::move(names));
  }
  talvo_konto::CompanyState c = ops.company();
  switch (c.kind) {
    case talvo_konto::CompanyState::Kind::NoCompany: return CompanyView::no_company();
    case talvo_konto::CompanyState::Kind::Company: return CompanyView::company(c.code, c.name);
    default: return CompanyView::not_chosen();
  }
}

CompanyView company_view(talvo_konto::Session& session) {
  // The adapter only borrows the session and lives for this one call.
  SessionOperations ops(session);
  return company_view(ops);
}

// This list decides which thread handles an action. A new window action must be added here, or it
// is sent to the session thread, where the default case of run_account_action drops it.
bool is_window_action(const AccountAction& a) {
  using K = AccountAction::Kind;
  return a.kind == K::SetTheme || a.kind == K::ShowAbout || a.kind == K::OpenAccountSettings;
}

void run_account_action(AccountOperations& ops, const AccountAction& a) {
  using K = AccountAction::Kind;
  // Asks for the state at each call instead of remembering it. The cases below call it after the
  // lookup or choice has returned, so they see the state as it is then.
  auto signed_in = [&] { return ops.state().kind == talvo_konto::SignInState::Kind::SignedIn; };
  switch (a.kind) {
    case K::SignIn:
      // NoCompany counts as a decision, so sign-in may start with it. While the state is NotChosen
      // the action has no effect.
      if (ops.company().kind != talvo_konto::CompanyState::Kind::NotChosen) ops.start_sign_in();
      break;
    case K::FindCompany:
      // Only a single match leads straight on to sign-in; every other result leaves it at the
      // lookup. Someone already signed in is not sent through sign-in again.
      if (ops.find_company(a.text).kind == talvo_konto::FindCompanyResult::Kind::One && !signed_in())
        ops.start_sign_in();
      break;
    case K::ChooseCompany:
      if (ops.choose_company(a.index) && !signed_in()) ops.start_sign_in();
      break;
    case K::CancelSignIn: ops.cancel_sign_in(); break;
    case K::UseBrowserInstead: ops.use_browser_instead(); break;
    case K::SignOut: ops.sign_out(); break;
    case K::SwitchAccount:
      // The order matters: the old account is signed out before the new sign-in starts.
      ops.sign_out();
      ops.start_sign_in();
      break;
    default: break;  // window actions are the program's
  }
}

void run_account_action(talvo_konto::Session& session, const AccountAction& action) {
  SessionOperations ops(session);
  run_account_action(ops, action);
}

void session_thread(std::weak_ptr<talvo_konto::Session> session, platform::Receiver<AccountAction> actions) {
  while (auto action = actions.recv()) {
    // The session is locked for one action at a time. While the thread waits in recv it holds no
    // strong pointer, so it does not keep a dropped session alive. An action received after the
    // session is gone is discarded.
    auto s = session.lock();
    if (!s) return;
    run_account_action(*s, *action);
  }
}

platform::Result<SessionThread> start_session_thread(std::weak_ptr<talvo_konto::Session> session) {
  auto [tx, rx] = platform::make_channel<AccountAction>();
  auto thread = platform::start_thread({.name = "talvo-aktionen"},
                                       [session = std::move(session), rx = std::make_shared<platform::Receiver<AccountAction>>(std::move(rx))]() mutable {
                                         // Both captures are moved out, so the lambda can run only
                                         // once. The shared_ptr around the receiver keeps the
                                         // lambda copyable even though a receiver is moved.
                                         session_thread(std::move(session), std::move(*rx));
                                       });
  if (!thread) return std::unexpected(thread.error());
  return SessionThread{std::move(tx), std::move(*thread)};
}

AccountPanelInput panel_input(const AccountHost& host, ThemeChoice theme, std::uint8_t language) {
  AccountPanelInput in;
  in.app_icon = host.app_icon;
  in.app_name = host.app_name;
  in.version = host.version;
  // Without a session the sign-in, company and notice fields keep the defaults of
  // AccountPanelInput.
  if (host.session) {
    in.sign_in = sign_in_view(host.session->state());
    in.company = company_view(*host.session);
    in.notice = host.session->notice();
  }
  in.offer_sign_in = host.offer_sign_in;
  in.theme = theme;
  in.language = language_from_byte(language);
  return in;
}

std::optional<AccountAction> route_account_action(AccountHost& host, std::optional<AccountAction> action) {
  if (!action) return std::nullopt;
  if (is_window_action(*action)) return action;
  // Clearing comes before sending, so a notice raised by the new action cannot be wiped by this
  // call. Window actions returned above leave the notice standing.
  if (host.session) host.session->clear_notice();
  // A missing sender and a failed send end alike: the action is lost and only the log tells of it.
  if (!host.to_session_thread || !host.to_session_thread->send(std::move(*action)))
    platform::log::get("talvo_konto_ui")->warn("talvo: no session thread takes the account action");
  return std::nullopt;
}

std::optional<AccountAction> title_bar_account_button(gui::Frame& ui, AccountHost& host, ThemeChoice theme,
                                                      std::uint8_t language, const AccountColors& colors,
                                                      float size) {
  // With no session nothing is drawn, whereas account_window_contents still draws its window.
  if (!host.session) return std::nullopt;
  AccountPanelInput in = panel_input(host, theme, language);
  return route_account_action(host, account_menu_button(ui, in, colors, size));
}

std::optional<AccountAction> account_window_contents(gui::Frame& ui, AccountHost& host, ThemeChoice theme,
                                                     std::uint8_t language, const AccountColors& colors) {
  AccountPanelInput in = panel_input(host, theme, language);
  return route_account_action(host, account_window(ui, in, colors));
}

std::optional<UpdateChoice> show_update_notice(gui::Frame& ui, talvo_konto::UpdateCheck& check, bool& later,
                                               const AccountColors& colors, std::uint8_t language, bool dark,
                                               std::string_view download_address,
                                               const std::function<void(std::string_view)>& open_address) {
  if (later) return std::nullopt;
  std::optional<talvo_konto::UpdateInfo> info = check.poll();
  if (!info) return std::nullopt;
  std::optional<UpdateChoice> choice;
  const gui::Color32 fill = dark ? gui::Color32{0x1E, 0x2A, 0x3C, 255} : gui::Color32{0xE8, 0xF0, 0xFB, 255};
  gui::Panel::top("talvo_konto_update_notice")
      .exact_size(30 + 6 + 6 + 2)
      .fill(fill)
      .inner_margin({16, 16, 7, 7})
      .separator_line(false)
      .show(ui, [&](const gui::Rect&) {
        ImVec2 a = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
        ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(a.x + s.x - 0.5f, a.y + s.y - 0.5f),
                                            straight(colors.border()).to_imgui(), 0, 0, 1);
        choice = update_banner(ui, colors, language_from_byte(language), info->own_version, info->new_version);
      });
  // An empty choice equals neither value, so a frame without a click passes through both tests.
  if (choice == UpdateChoice::Download) {
    if (open_address) {
      open_address(download_address);
    } else if (auto r = platform::open_web_address(download_address); !r) {
      platform::log::get("talvo_konto_ui")->warn("talvo: the download page did not open: {}", r.error().message);
    }
  } else if (choice == UpdateChoice::Later) {
    // The flag belongs to the caller and must outlive the frame. This call still returns Later;
    // from the next call on the strip is gone and the check is no longer polled. Download leaves
    // the flag alone, so the strip stays.
    later = true;
  }
  return choice;
}

}  // namespace talvo_konto_ui
