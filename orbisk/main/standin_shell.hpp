#pragma once
// STAND-IN WINDOW. A plain window over the controller until the real mail
// window shell replaces it: mailboxes and folders, the conversations of the
// current folder, the open conversation with plain-text bodies, and the
// toasts. It only reads the client state and calls controller operations.
// To swap it out, hand the shell's own MailUi to mail_main in main.cpp and
// delete this file pair.

#include "orbisk/app/mail_app.hpp"

namespace orbisk_main {

orbisk_app::MailUi standin_ui();

}  // namespace orbisk_main
