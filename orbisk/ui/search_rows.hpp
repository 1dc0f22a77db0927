#pragma once
// The hits of a search in the message list: one 72 px row per hit with its
// sender, time, folder chip, subject and a snippet whose matching words are
// bold on a highlight. A click reports the hit's mailbox, conversation and
// folder; the list opens it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

using orbisk_app::Lang;

struct HitClick {
  std::string mailbox_id, thread_id, folder_id;
};

void search_hit_rows(const std::vector<orbisk_engine::SearchHit>& hits, Lang lang, orbisk_engine::TimeMs now_ms,
                     orbisk_app::ClientState& client, std::optional<HitClick>& out, gui::Frame& ui);

// ---- for tests

// "Ann" for a received hit, "An Bea" ("To Bea") for an own one, empty
// without a person.
std::string hit_sender_text(const orbisk_engine::SearchHit& hit, Lang lang);
// The chip's folder name; empty when the mailbox or folder is unknown.
std::string hit_folder_label(const orbisk_app::ClientState& client, const orbisk_engine::SearchHit& hit);

// One run of the snippet line: plain, or a match shown bold on a highlight.
struct SnippetSection {
  std::string text;
  bool match = false;
  bool operator==(const SnippetSection&) const = default;
};
// The snippet with line breaks as spaces, cut into runs by the match ranges
// (start, length in characters): sorted, overlapping and out-of-range ones
// skipped, the end cut at the text's end. Ranges near the largest numbers
// do not wrap around.
std::vector<SnippetSection> snippet_sections(std::string_view snippet,
                                             std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges);

}  // namespace orbisk_ui
