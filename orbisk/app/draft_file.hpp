#pragma once
// The local draft files: one JSON file per signed-in account in the folder
// "drafts" of the data folder, holding the account's drafts whose saving or
// sending the service has not confirmed, of every Orbisk process of the
// user. The file exists only while there are such drafts.
//
// Several identities can map to one file name (the name keeps only letters,
// digits and "@._-"), so each file has a sidecar "<name>.json.identity" with
// the identity it belongs to; another identity never reads those drafts and
// gets a file of its own. A file that does not parse is moved aside, not
// overwritten.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/engine/model.hpp"

namespace orbisk_app {

using orbisk_engine::Draft;

// The file name of an identity: trimmed, lower-cased, every character but
// letters, digits, "@", ".", "-" and "_" made "_", dots at both ends
// removed, ".json" added; none when nothing is left.
std::optional<std::string> draft_file_name(std::string_view identity);

// The path of the identity's file in `data_dir`/drafts; none without a data
// folder or a name. (The file actually used may be a sibling with a number,
// when another identity holds this one.)
std::optional<std::filesystem::path> draft_file_path(std::string_view identity,
                                                     const std::optional<std::filesystem::path>& data_dir);

// The list as the file holds it (two-space indented JSON array).
std::string drafts_to_json(const std::vector<Draft>& drafts);
// The drafts of a file's bytes; any problem rejects the whole file.
std::optional<std::vector<Draft>> drafts_from_json(std::string_view bytes);

// Changes the identity's file: each draft of `put` takes the place of the
// entry with its id or is added at the end, the entries with an id in
// `drop` are removed, and every other entry stays as the file holds it:
// several Orbisk processes of one user keep their drafts in the one file,
// each changing it under a lock they all take. A file left empty is
// removed. Failures are logged. Safe to call from several threads.
void update_local_draft(std::string_view identity, const std::vector<Draft>& put, const std::vector<std::string>& drop,
                        const std::optional<std::filesystem::path>& data_dir);
// The identity's drafts; empty when it has no file or the file is damaged
// (which is then moved aside and logged).
std::vector<Draft> load_local_draft(std::string_view identity, const std::optional<std::filesystem::path>& data_dir);

}  // namespace orbisk_app
