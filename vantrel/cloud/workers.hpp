#pragma once
// The bodies of the cloud workers and the file calls they make. Each runs
// once on its own thread and answers the one message it sends; they block
// on the network and never touch the window.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "shared/talvo-konto/session.hpp"
#include "vantrel/cloud/cloud_state.hpp"
#include "vantrel/cloud/host.hpp"

namespace vantrel_cloud {

inline constexpr std::string_view kAppKey = "vantrel";

// "/api/dateien/{id}/inhalt" with the id percent-encoded; none for an id
// that would name another path ("", "." or "..").
std::optional<std::string> content_path(std::string_view file_id);
// "/api/dateien?app=vantrel&name={name}" with the name percent-encoded.
std::string new_file_path(std::string_view name);
// "Bericht.docx" and "Kopie" give "Bericht (Kopie).docx".
std::string copy_file_name(std::string_view name, std::string_view copy_word);

cloud_msg::MyFiles list_my_files_worker(Host& host);
cloud_msg::SharedFiles list_shared_worker(Host& host);
CloudMsg download_worker(Host& host, const CloudFile& file);
// `copy_word`: the translated "Copy (file)", taken on the GUI thread.
cloud_msg::Saved save_worker(Host& host, const std::string& bytes, const std::string& name,
                             const std::optional<SaveLink>& link, std::uint64_t tag, const std::string& copy_word);
std::expected<CloudFile, std::string> upload_as_new_file(const std::string& bytes, Host& host, const std::string& name);
cloud_msg::AccountActionDone account_action_worker(talvo_konto::Session& session, const std::string& email);

// The text of a failed company lookup.
std::string_view account_error_text(talvo_konto::CompanyLookupError error);

}  // namespace vantrel_cloud
