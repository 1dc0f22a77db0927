#pragma once
// The two cards the window shows before the working window: the sign-in
// card (e-mail address, company lookup, company choice, sign-in in the
// Kelid Talvo app or the browser) and the start card (mailboxes loading,
// mail not set up, start failed). Neither changes anything itself: the
// sign-in card sets at most one request for the sign-in link per frame and
// the start card reports its two buttons; the shell acts on them.

#include <optional>
#include <string>

#include "orbisk/app/account_link.hpp"
#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

// The head of both cards: the dark mark and the program name.
void brand_header(gui::Frame& ui);

// The warning box under a card's content, in the danger colour.
void notice_box(gui::Frame& ui, std::string_view message);

// The inside of the sign-in card for the link's four not-signed-in states.
// `email` is the buffer kept in the client state; `request` gets the
// frame's request (the last one set wins); `notice` is the link's message.
void sign_in_card_content(gui::Frame& ui, float card_width, const orbisk_app::AccountView& view, Lang lang,
                          std::string& email, std::optional<orbisk_app::AccountRequest>& request,
                          const std::optional<std::string>& notice);

// The inside of the start card. Without a start error the mailboxes are
// loading; "no mailbox" explains itself; any other error is shown with its
// user text. Sign out is offered only with a sign-in link.
void start_card_content(gui::Frame& ui, float card_width, const std::optional<orbisk_engine::BackendError>& error,
                        Lang lang, bool& try_again, bool has_link, bool& sign_out,
                        const orbisk_app::ClientState& client);

// The id of the e-mail field, for tests that type into it.
inline constexpr std::string_view kEmailFieldId = "sign-in-email";

}  // namespace orbisk_ui
