#pragma once
// The sign-in link: the mail window's only way to the shared account
// session. The session's sign-in operations block (a company lookup is an
// HTTP request, a sign-in starts a callback server and another program), so
// one background thread, "talvo-account", performs every request the sign-in
// screens post; the screens and the controller read a cheap snapshot.
// Demo mode has no link.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shared/gui/context.hpp"

namespace talvo_konto {
class Session;
}

namespace orbisk_app {

// One request of the sign-in screens.
struct AccountRequest {
  struct ContinueWithEmail { std::string address; };
  struct ChooseCompany { std::size_t index = 0; };
  struct Cancel {};
  struct UseBrowser {};
  struct SignOut {};
  std::variant<ContinueWithEmail, ChooseCompany, Cancel, UseBrowser, SignOut> value;
};

// The snapshot the sign-in screens draw from.
struct AccountView {
  struct SignedOut {};
  struct LookingUp {};
  struct ChooseCompany { std::vector<std::string> names; };
  struct SigningIn { bool via_app = false; };  // the desktop app, not the browser, finishes it
  struct SignedIn {
    std::string name;
    std::string email;
    std::string company;  // empty without a company
  };
  std::variant<SignedOut, LookingUp, ChooseCompany, SigningIn, SignedIn> value;

  const SignedIn* signed_in() const { return std::get_if<SignedIn>(&value); }
};

// The link as the controller and the screens hold it; tests give their own.
class AccountLink {
 public:
  virtual ~AccountLink() = default;
  // Cheap; every frame.
  virtual AccountView view() const = 0;
  // The last message a request produced, else the session's own notice.
  virtual std::optional<std::string> message() const = 0;
  // Never blocks; dropped silently when the thread has ended.
  virtual void send(AccountRequest request) = 0;
};

// Opens the session ("orbisk", "Orbisk", "0.1.0"), tells it the language
// code, makes its changes repaint the window and starts the thread.
struct StartedLink {
  std::shared_ptr<AccountLink> link;
  std::shared_ptr<talvo_konto::Session> session;
};
StartedLink start_account_link(gui::Waker waker, std::string_view language_code);

// The link over an existing session (tests give a session of their own).
std::shared_ptr<AccountLink> make_account_link(std::shared_ptr<talvo_konto::Session> session, gui::Waker waker);

}  // namespace orbisk_app
