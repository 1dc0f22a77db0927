#pragma once
// The compose window: while the client state holds a compose state, the
// reading-pane column shows this card instead of the open conversation —
// title and status, sender, recipients, subject, notices, the formatting
// toolbar, the body editor (markup shown live), the note on the earlier
// messages, attachments and uploads, and the send row. The card only raises
// requests (changed, attach, send, discard, close); the client state acts on
// them after drawing (ClientState::apply_compose_requests).

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/widgets.hpp"
#include "shared/gui/text_layout.hpp"

namespace orbisk_ui {

// An HTML text as plain text (the program's mail reader has the parser).
using HtmlToText = std::function<std::string(std::string_view html)>;

// The panel, drawn into the reading pane's whole region. `html_text` reads
// a clipboard that holds HTML but no plain text; without it such a paste
// says there is no text.
void compose_window(orbisk_app::ClientState& client, gui::Frame& frame, const gui::Rect& region,
                    const HtmlToText& html_text = {});

// ---- pieces, for tests

// One button of the formatting toolbar and the markup it inserts.
struct FormatButton {
  std::string_view german, english;
  std::uint8_t icon;
  std::string_view prefix, suffix;
  bool line_mode;
};
std::span<const FormatButton> format_buttons();

// The body's look: "hanken" 14.5 px, #152641, rows 21.75 px high.
gui::TextFormat body_format();
// The body editor's styler: one line's markup runs as sections over body_format.
void markup_sections(std::string_view line, std::vector<gui::LayoutSection>& sections);

// The title: "Neue E-Mail", "Antworten", "Allen antworten" or "Weiterleiten".
std::string_view compose_title(orbisk_app::Lang lang, const orbisk_engine::Draft& draft);
// The status next to it: uploading, saving (a change waits, or a save is
// on its way: `saving`), kept on this computer only (its save failed),
// saved, or nothing.
std::string_view compose_status(orbisk_app::Lang lang, const orbisk_app::ComposeState& compose, bool saving);

}  // namespace orbisk_ui
