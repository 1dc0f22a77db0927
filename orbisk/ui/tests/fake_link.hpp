/*
 * Holds one view and one notice that the getters copy out, and collects each request the screens
 * send for the test to read back through sent(). A request never changes the view, so a test moves
 * the screens to the next state itself with set_view(). The free functions at the end each build
 * the view for one sign-in state.
 */
#pragma once
// A sign-in link with a fixed view, for the screen tests and the demo
// program: it keeps what the screens send instead of signing in.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/account_link.hpp"

namespace orbisk_ui::test {

class FakeLink final : public orbisk_app::AccountLink {
 public:
  explicit FakeLink(orbisk_app::AccountView view, std::optional<std::string> notice = std::nullopt)
      : view_(std::move(view)), notice_(std::move(notice)) {}
  orbisk_app::AccountView view() const override {
    std::lock_guard lock(mutex_);
    return view_;
  }
  std::optional<std::string> message() const override {
    std::lock_guard lock(mutex_);
    return notice_;
  }
  void send(orbisk_app::AccountRequest request) override {
    std::lock_guard lock(mutex_);
    sent_.push_back(std::move(request));
  }
  void set_view(orbisk_app::AccountView v) {
    std::lock_guard lock(mutex_);
    view_ = std::move(v);
  }
  // A copy of the requests in the order they were sent. Reading does not empty the list, so a
  // second call returns the earlier requests again.
  std::vector<orbisk_app::AccountRequest> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  // Guards the three fields below; mutable because the const getters lock it too.
  mutable std::mutex mutex_;
  orbisk_app::AccountView view_;
  std::optional<std::string> notice_;
  std::vector<orbisk_app::AccountRequest> sent_;
};

inline orbisk_app::AccountView signed_out() { return {orbisk_app::AccountView::SignedOut{}}; }
inline orbisk_app::AccountView looking_up() { return {orbisk_app::AccountView::LookingUp{}}; }
inline orbisk_app::AccountView choose(std::vector<std::string> names) {
  return {orbisk_app::AccountView::ChooseCompany{std::move(names)}};
}
inline orbisk_app::AccountView signing_in(bool via_app) { return {orbisk_app::AccountView::SigningIn{via_app}}; }
// The company is always "Nord AG"; name and email are the caller's.
inline orbisk_app::AccountView signed_in(std::string name, std::string email) {
  return {orbisk_app::AccountView::SignedIn{std::move(name), std::move(email), "Nord AG"}};
}

}  // namespace orbisk_ui::test
