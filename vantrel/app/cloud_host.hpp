#pragma once
// The cloud documents library plugged into the shell: what it needs of the
// program (texts, the command table, authorised requests) and the window's
// CloudState made from its workers.

#include <memory>

#include "shared/gui/context.hpp"
#include "vantrel/app/cloud.hpp"
#include "vantrel/cloud/host.hpp"

namespace vantrel_app {

// The program's side of the cloud documents library for one session;
// without one it answers texts and commands, and every request fails.
std::shared_ptr<vantrel_cloud::Host> cloud_host(std::shared_ptr<talvo_konto::Session> session);

// The window's cloud state on a session that is already open.
std::shared_ptr<CloudState> cloud_state_on(std::shared_ptr<talvo_konto::Session> session, gui::Context& ctx);

// Opens the account session and the window's cloud state on it.
std::shared_ptr<CloudState> open_cloud_state(gui::Context& ctx);

}  // namespace vantrel_app
