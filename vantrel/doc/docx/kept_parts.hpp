#pragma once
// The package beyond the model: the parts of a Word file that saving does
// not make from the document (font table, web settings, custom XML, notes,
// the glossary and what they refer to), and the settings and document
// properties beyond what the model reads, kept as read and written back.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/doc/docx/read_context.hpp"

namespace vantrel_doc::docx {

// The Transitional namespace (or relationship type) of a Strict one; empty
// for any other.
std::string_view transitional_uri(std::string_view uri);
// Markup of an element kept as read, in the Transitional namespaces; the
// ids of relationships it names are added to `ids` when given.
std::string kept_element_markup(Node element, std::set<std::string>* ids = nullptr);
// Its start tag alone, in the same form.
std::string kept_start_tag(Node element, std::set<std::string>* ids = nullptr);
// Markup kept as read in pieces around the values of the attributes `cut`
// picks (a picture's relationship id, a drawing's id), which the writer
// gives anew: the pieces, and for each cut what `cut` said of it.
struct CutMarkup {
  std::vector<std::string> pieces;
  std::vector<int> cuts;
};
CutMarkup kept_markup_cut(Node element, const std::function<int(Node, const platform::xml::Attribute&, std::string_view uri)>& cut,
                          std::set<std::string>* ids = nullptr);

// After the main document was read: what the package keeps, with the
// relationships of the main document that kept markup names (`ids`).
// `entries` are the package's part names, `content_types` its declaration
// of types.
FilePackage read_file_package(DocxReadContext& ctx, const std::vector<std::string>& entries,
                              std::string_view content_types, const std::set<std::string>& ids);

// The main document's declarations and ignorable prefixes beyond the
// writer's, as attributes (FilePackage::root_attributes).
std::string root_attributes(Node root);

// The writer's side.
// Relationship ids the kept parts take: the writer numbers its own apart.
std::set<std::string> kept_relationship_ids(const Document& doc);
// The settings part: the file's with the page colour's flag, or the program's.
std::string settings_part(const Document& doc);
std::string core_properties_part(const Document& doc, std::string_view now);
std::string extended_properties_part(const Document& doc);

}  // namespace vantrel_doc::docx
