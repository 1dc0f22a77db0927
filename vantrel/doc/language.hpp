#pragma once
// The language a document's text is written in, as Word files store it: a
// language tag such as "de-DE" ("w:lang"). It is kept as read, so a file
// goes back out in its own language, and chooses the spelling dictionary.
// The suite's interface languages are numbered 0 English, 1 German,
// 2 Turkish, 3 Polish.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel_doc {

// A tag files may carry: letters, digits and hyphens, starting with a
// letter, at most 35 characters ("de-DE", "sr-Latn-RS").
bool valid_language_tag(std::string_view tag);
// The interface language a tag's first part names (en, de, tr, pl); none
// for every other language and for no tag.
std::optional<std::uint8_t> interface_language_of(std::string_view tag);
// The tag a new document written in an interface language takes: en-US,
// de-DE, tr-TR, pl-PL (values above 3 count as German).
std::string_view language_tag_for(std::uint8_t interface_language);

}  // namespace vantrel_doc
