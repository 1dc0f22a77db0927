#pragma once
// Tabrix's account button at the end of the quick toolbar and its pop-up:
// the whole sign-in flow and, signed in, the cloud commands. The pop-up
// never talks to the network; it yields at most one job for the worker and
// the open, save and share requests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/talvo-konto-ui/panel.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/cloud/cloud_jobs.hpp"

namespace tabrix_cloud {

// Up to two upper-case letters: the first letters of the first two words of
// the name, else of the e-mail's local part split at ".", "-" and "_".
std::string account_initials(std::string_view name, std::string_view email);

// What the pop-up shows of the session.
struct AccountPanelView {
  talvo_konto_ui::SignInView sign_in;
  std::vector<std::string> company_choices;
  bool no_company = false;      // the company setting says none applies
  bool lookup_running = false;
  std::optional<std::string> owner_text;  // the open file is someone else's
  std::optional<std::string> saved_name;
  std::optional<std::string> error;       // last_error, else the session's notice
};

struct AccountPanelOutput {
  std::optional<CloudJob> job;
  bool open_requested = false;
  bool save_requested = false;
  bool share_requested = false;
};

// The pop-up's content; `email` is the field's text.
AccountPanelOutput cloud_account_panel(gui::Frame& ui, const talvo_konto_ui::AccountColors& colors,
                                       const AccountPanelView& view, std::string& email);

// The 26-point account button; runs the pop-up while it is open.
void cloud_sign_in_button(tabrix_app::SheetApp& app, gui::Frame& frame);

}  // namespace tabrix_cloud
