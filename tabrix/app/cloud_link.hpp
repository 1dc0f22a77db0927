#pragma once
// A window's link to the Talvo cloud: its account session, the request to
// open a cloud file that the command line may have given, and the flags the
// window frame reads while an upload runs. The cloud code keeps its worker
// channels, share dialog and file lists in the `worker` slot.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto/session.hpp"
#include "tabrix/app/translate.hpp"

namespace tabrix_app {

// A cloud file to open once the session is signed in.
struct CloudOpenRequest {
  std::string file_id;
  std::string file_name;
  std::string modified_text;  // empty from the command line
  std::uint64_t version = 0;
  std::optional<std::string> owner;  // present for a file shared with the user
  bool may_edit = false;             // meaningful with an owner
  friend bool operator==(const CloudOpenRequest&, const CloudOpenRequest&) = default;
};

// The `--talvo` form of the start arguments: "--talvo", file id (not empty),
// version (unsigned 64-bit decimal, at most one leading "+"), file name;
// with six or more arguments the access mode ("bearbeiten" may edit) and
// the owner's name follow. Anything else gives none.
std::optional<CloudOpenRequest> parse_talvo_form(const std::vector<std::string>& args);

struct CloudLink {
  std::shared_ptr<talvo_konto::Session> session;  // none in windows without an account
  std::optional<CloudOpenRequest> pending_open;
  bool upload_in_flight = false;
  bool transfer_pending = false;
  bool close_after_upload = false;
  bool upload_failed = false;  // the last upload of the open document failed
  std::any worker;  // the cloud code's state (channels, share dialog, lists)
};

// "en", "de", "tr" or "pl"; bytes outside 0..3 count as German.
std::string_view session_language_code(std::uint8_t ui_byte);

// Tells the session the interface language and makes every change of its
// sign-in state repaint the window; returns the link.
CloudLink start_cloud_worker(std::shared_ptr<talvo_konto::Session> session, gui::Context& ctx);

// True while the link's session holds a signed-in user.
bool cloud_signed_in(const CloudLink& link);

}  // namespace tabrix_app
