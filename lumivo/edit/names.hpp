#pragma once
// The names of the open presentation and of the built-in designs: the
// document's display name, the name of a copy of it, the end of its cloud
// link after a local save, and a design's number.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumivo_edit {

struct EditState;
struct Document;
class EditHost;

// The stem of a path's last component ("/" and "\" both separate): without
// its last extension, unless the only dot is the first character; none
// without a last component (empty, a bare root, "..").
std::optional<std::string> file_stem(std::string_view path);

// The cloud file's stem (its whole name when it has none), else the local
// file's stem, else "Ohne Titel" translated.
std::string document_title(const EditState& s, const EditHost& host);
// "{} (Kopie)" of the title, translated.
std::string copy_title(const EditState& s, const EditHost& host);
// The title, or its copy_title for a document that is not the user's own (lost
// content when read, a view-only shared file, a failed cloud save other than
// the user's own deleted file).
std::string copy_name(const EditState& s, const EditHost& host);
// Forgets the cloud file, its shared owner and the cloud save outcome.
void clear_cloud_link(Document& doc);

// The built-in designs in user-interface order.
inline constexpr std::string_view kDesignNames[] = {"Talvo", "Klar",     "Klassisch", "Nacht",
                                                    "Papier", "Wald", "Schiefer",  "Bernstein"};
// Exact, case-sensitive; any other name is 0.
std::size_t design_by_name(std::string_view name);

}  // namespace lumivo_edit
