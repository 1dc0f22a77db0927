/*
 * Works out what the open document is called and what a copy of it should be called. The title
 * comes from the cloud link first, then the local path, then a translated fallback; the copy names
 * are built on that title, so a change to it reaches them too. copy_name reads the same cloud
 * fields that clear_cloud_link resets.
 */
#include "lumivo/edit/names.hpp"

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/placeholders.hpp"
#include "lumivo/edit/state.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {

std::optional<std::string> file_stem(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last.empty() || last == "..") return std::nullopt;
  const auto dot = last.rfind('.');
  // "a.tar.gz" gives "a.tar", while ".profile" stays whole.
  if (dot == std::string_view::npos || dot == 0) return platform::valid_utf8(last);
  return platform::valid_utf8(last.substr(0, dot));
}

std::string document_title(const EditState& s, const EditHost& host) {
  if (s.doc.cloud_link) {
    if (auto stem = file_stem(s.doc.cloud_link->file_name)) return *stem;
    return s.doc.cloud_link->file_name;
  }
  if (s.doc.file_path)
    if (auto stem = file_stem(s.doc.file_path->string())) return *stem;
  return std::string(host.translate("Ohne Titel"));
}

std::string copy_title(const EditState& s, const EditHost& host) {
  return fill_placeholders(host.translate("{} (Kopie)"), {document_title(s, host)});
}

std::string copy_name(const EditState& s, const EditHost& host) {
  const Document& d = s.doc;
  const bool own = d.lost_content.empty() && (!d.cloud_owner || d.shared_can_edit) &&
                   (!d.cloud_save_outcome || (*d.cloud_save_outcome == 2 && !d.cloud_owner));
  return own ? document_title(s, host) : copy_title(s, host);
}

// All three go together: an outcome left behind could make copy_name treat a locally saved
// document as not the user's own.
void clear_cloud_link(Document& doc) {
  doc.cloud_link.reset();
  doc.cloud_owner.reset();
  doc.cloud_save_outcome.reset();
}

// An unknown name cannot be told from the first design, as both give 0.
std::size_t design_by_name(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kDesignNames); ++i)
    if (kDesignNames[i] == name) return i;
  return 0;
}

}  // namespace lumivo_edit
