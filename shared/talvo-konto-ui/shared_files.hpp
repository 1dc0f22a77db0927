#pragma once
// Two pieces the document programs use around their cloud documents: the
// "Shared with me" list, redrawn every frame from the host's list (which the
// host fetched with fetch_shared_with_me on its own cloud worker), and the
// texts for a refused cloud save. Both keep no state.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace talvo_konto_ui {

// "Shared by {owner} · {Edit|View}", and " · via {titles joined by ", "}"
// when the file reached the user through chats. Names from the service are
// shown as typed, their bidi controls as "_" (platform::shown_name), here and
// in the list.
std::string shared_by_badge(const SharedFile& file, Language language);
// A row's second line: the badge · the change time (an empty time leaves the
// separator at the end).
std::string shared_file_second_line(const SharedFile& file, Language language);
// A row's accessible name: "{name}, {second line}".
std::string label_info_text(const SharedFile& file, Language language);

// The list; the index (into `files`) of the row clicked in this frame. An
// empty list shows "Nothing has been shared with you yet.".
std::optional<std::size_t> shared_with_me_list(gui::Frame& ui, const AccountColors& colors, Language language,
                                               std::span<const SharedFile> files);

// The user's text for a refused save. `no_access` tells a file the user can
// no longer reach from one that was deleted (Gone only).
std::string save_conflict_text(Language language, SaveConflict conflict, bool no_access);

}  // namespace talvo_konto_ui
