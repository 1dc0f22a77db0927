/*
 * Carries sign-in requests from the window to the account session without blocking the window.
 * send() puts a request into a channel, and a detached thread takes them out one at a time and
 * runs the session's slow calls. Results come back by two ways: view() reads the session's state
 * afresh, and error texts pass through a mutex-guarded cell that both sides share. Repaint
 * requests make the window look again.
 */
#include "orbisk/app/account_link.hpp"

#include <mutex>
#include <thread>

#include "shared/platform/channel.hpp"
#include "shared/platform/log.hpp"
#include "shared/talvo-konto/firma.hpp"
#include "shared/talvo-konto/session.hpp"

namespace orbisk_app {

namespace {

using talvo_konto::Session;
using talvo_konto::SignInState;

auto logger() { return platform::log::get("orbisk::account"); }

// The last message a request produced; shared with the thread.
struct MessageCell {
  std::mutex lock;
  std::optional<std::string> text;
  void store(std::optional<std::string> t) {
    std::lock_guard g(lock);
    text = std::move(t);
  }
};

bool signed_in(const Session& s) { return s.state().kind == SignInState::Kind::SignedIn; }

// Runs on the account thread, so its calls may block. A Cancel posted during a company lookup is
// therefore handled after the lookup has returned.
void handle(const AccountRequest& request, Session& session, MessageCell& message) {
  if (auto* r = std::get_if<AccountRequest::ContinueWithEmail>(&request.value)) {
    // A server configured without a company needs no lookup.
    if (session.company().kind == talvo_konto::CompanyState::Kind::NoCompany) {
      session.start_sign_in(true, false);
      return;
    }
    auto found = session.find_company(r->address);
    switch (found.kind) {
      // Nothing to start yet: view() offers the session's company choices, and the answer returns
      // as a ChooseCompany request.
      case talvo_konto::FindCompanyResult::Kind::Several: break;
      case talvo_konto::FindCompanyResult::Kind::Failed:
        message.store(std::string(talvo_konto::company_lookup_error_text(found.error)));
        break;
      case talvo_konto::FindCompanyResult::Kind::One:
        // Checked after the lookup, so a session that is signed in by then doesn't start a second
        // sign-in.
        if (!signed_in(session)) session.start_sign_in(true, false);
        break;
    }
  } else if (auto* c = std::get_if<AccountRequest::ChooseCompany>(&request.value)) {
    auto chosen = session.choose_company(c->index);
    if (!chosen)
      message.store(std::string(talvo_konto::company_lookup_error_text(chosen.error())));
    else if (!signed_in(session))
      session.start_sign_in(true, false);
  } else if (std::holds_alternative<AccountRequest::Cancel>(request.value)) {
    session.cancel_sign_in();
  } else if (std::holds_alternative<AccountRequest::UseBrowser>(request.value)) {
    session.use_browser_instead();
  } else if (std::holds_alternative<AccountRequest::SignOut>(request.value)) {
    session.sign_out();
  }
}

void account_thread_main(platform::Receiver<AccountRequest> requests, std::shared_ptr<MessageCell> message,
                         std::shared_ptr<Session> session, gui::Waker waker) {
  while (auto request = requests.recv()) {
    // Clears the previous request's error first, so it doesn't stay on screen while the new
    // request runs.
    message->store(std::nullopt);
    handle(*request, *session, *message);
    // Storing a message doesn't wake the window by itself, so the repaint comes after handling.
    waker.request_repaint();
  }
}

class SessionLink final : public AccountLink {
 public:
  SessionLink(std::shared_ptr<Session> session, platform::Sender<AccountRequest> requests,
              std::shared_ptr<MessageCell> message)
      : session_(std::move(session)), requests_(std::move(requests)), message_(std::move(message)) {}

  AccountView view() const override {
    // One copy serves the whole switch, so kind and account details belong to the same moment.
    // Signing in and signed in take precedence over a running lookup, and that over open choices.
    const SignInState state = session_->state();
    switch (state.kind) {
      case SignInState::Kind::SigningIn: return {AccountView::SigningIn{state.via_app}};
      case SignInState::Kind::SignedIn: {
        const auto company = session_->company();
        return {AccountView::SignedIn{
            state.account.name, state.account.email,
            company.kind == talvo_konto::CompanyState::Kind::Company ? company.name : std::string()}};
      }
      case SignInState::Kind::NotSignedIn: break;
    }
    if (session_->is_looking_up_company()) return {AccountView::LookingUp{}};
    auto choices = session_->company_choices();
    if (choices.empty()) return {AccountView::SignedOut{}};
    AccountView::ChooseCompany choose;
    // The names keep the session's order, because the request that answers them carries an index.
    // They are moved out of a local list.
    for (auto& c : choices) choose.names.push_back(std::move(c.name));
    return {std::move(choose)};
  }

  std::optional<std::string> message() const override {
    {
      // The inner block releases the lock before the session is asked for its notice, so the two
      // are not held up by each other.
      std::lock_guard g(message_->lock);
      if (message_->text) return message_->text;
    }
    return session_->notice();
  }

  void send(AccountRequest request) override { requests_.send(std::move(request)); }

 private:
  std::shared_ptr<Session> session_;
  mutable platform::Sender<AccountRequest> requests_;
  std::shared_ptr<MessageCell> message_;
};

}  // namespace

std::shared_ptr<AccountLink> make_account_link(std::shared_ptr<Session> session, gui::Waker waker) {
  auto message = std::make_shared<MessageCell>();
  auto [tx, rx] = platform::make_channel<AccountRequest>();
  try {
    // The thread gets its own shared pointers to the cell and the session, so both outlive the
    // link if a request is still running.
    std::thread t(account_thread_main, std::move(rx), message, session, waker);
    // Must precede detach(), after which the handle no longer refers to the thread. Linux allows
    // 15 characters for the name; this one has 13.
    pthread_setname_np(t.native_handle(), "talvo-account");
    t.detach();
  } catch (const std::system_error& e) {
    // The link is still returned: its view keeps working, but no thread carries out requests.
    logger()->error("talvo: couldn't start signing in: {}", e.what());
  }
  return std::make_shared<SessionLink>(std::move(session), std::move(tx), std::move(message));
}

StartedLink start_account_link(gui::Waker waker, std::string_view language_code) {
  auto session = Session::open({"orbisk", "Orbisk", "0.1.0"});
  session->set_language(language_code);
  // Set before the account thread starts, so changes made by its first request already repaint the
  // window.
  session->set_change_callback([waker] { waker.request_repaint(); });
  auto link = make_account_link(session, waker);
  return {std::move(link), std::move(session)};
}

}  // namespace orbisk_app
