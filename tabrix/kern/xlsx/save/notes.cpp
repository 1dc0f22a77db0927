/*
 * Turns a sheet's notes into the two parts that carry them, the comments part with texts and
 * authors and the VML drawing with one box per note, and also supplies the fixed dynamic-array
 * metadata. add_note_parts drives the first two and links them to the sheet. Notes still equal to
 * what was read are written from their kept form; others are built afresh. That comparison is made
 * per note for the comments but for the whole sheet for the drawing.
 */
#include "tabrix/kern/xlsx/save/notes.hpp"

#include <unordered_map>

#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_kern {

namespace {

// Returns the kept form of a note only while both its text and its author are unchanged, otherwise
// null. The pointer leads into the sheet's own map.
const Sheet::NoteAsRead* note_as_read(const Sheet& sheet, Pos pos, std::string_view text) {
  if (!sheet.notes_as_read) return nullptr;
  auto it = sheet.notes_as_read->find(pos);
  if (it == sheet.notes_as_read->end() || it->second.text != text) return nullptr;
  const SharedText* author = sheet.note_authors.get(pos);
  // A missing author counts as an empty one, so a note read without an author still matches.
  return it->second.author == (author ? author->view() : std::string_view()) ? &it->second : nullptr;
}

bool notes_as_read(const Sheet& sheet) {
  // The sizes must agree because the loop sees only the present notes: if one of three was
  // deleted, the other two would still match, yet the old drawing would hold a box too many.
  if (!sheet.notes_as_read || sheet.notes_as_read->size() != sheet.notes.size()) return false;
  for (const auto& [pos, text] : sheet.notes)
    if (!note_as_read(sheet, pos, text.view())) return false;
  return true;
}

}  // namespace

std::string write_comments_part(const Sheet& sheet) {
  // Each note under the author its file gave it, the others under the
  // program's name; authors in the order of their first note.
  std::vector<std::string_view> authors;
  std::unordered_map<std::string_view, std::size_t> author_ids;
  // Collected apart, since the author list precedes the comments in the part but is known only
  // after the loop.
  std::string list;
  for (const auto& [pos, text] : sheet.notes) {
    const SharedText* read = sheet.note_authors.get(pos);
    const std::string_view author = read ? read->view() : std::string_view("Tabrix");
    // The id is the author's position in `authors`: notes by A, B, A get 0, 1, 0. The keys are
    // views into the sheet's texts or a literal, so nothing is copied.
    auto [found, fresh] = author_ids.try_emplace(author, authors.size());
    if (fresh) authors.push_back(author);
    list += "<comment ref=\"" + pos_text(pos.row, pos.col) + "\" authorId=\"" + std::to_string(found->second) + "\">";
    // A note as its file held it keeps its runs and their formats.
    if (const Sheet::NoteAsRead* kept = note_as_read(sheet, pos, text.view()))
      write_kept(list, kept->element);
    else
      list += "<text><t xml:space=\"preserve\">" + escape_shared_string(text.view()) + "</t></text>";
    list += "</comment>";
  }
  std::string out = "<comments xmlns=\"";
  out += kNsMain;
  out += "\"><authors>";
  for (std::string_view author : authors) out += "<author>" + xml_text(author) + "</author>";
  out += "</authors><commentList>" + list + "</commentList></comments>";
  return out;
}

// Builds one hidden box per note, all based on the shape type declared once at the top. Shape ids
// start from the sheet number times 1024, so the first note of sheet 2 is "_x0000_s2049".
std::string write_vml_part(const Sheet& sheet, std::size_t n) {
  std::string out =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
      "data=\"" +
      std::to_string(n) +
      "\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
      "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
      "o:connecttype=\"rect\"/></v:shapetype>";
  std::uint64_t j = 0;
  for (const auto& [pos, text] : sheet.notes) {
    ++j;
    const std::uint64_t row = pos.row;
    const std::uint64_t col = pos.col;
    // The anchor lists column and offset, then row and offset, for the top-left and then the
    // bottom-right corner. Row and column are 0-based: for B3, row 2 and column 1, it reads 2, 15,
    // 2, 2, 4, 15, 5, 16, so the box opens one column to the right of its cell.
    out += "<v:shape id=\"_x0000_s" + std::to_string(n * 1024 + j) +
           "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:80pt;margin-top:2pt;width:108pt;"
           "height:60pt;z-index:" +
           std::to_string(j) +
           ";visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/>"
           "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
           "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
           "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>" +
           std::to_string(col + 1) + ", 15, " + std::to_string(row) + ", 2, " + std::to_string(col + 3) + ", 15, " +
           std::to_string(row + 3) + ", 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" + std::to_string(row) +
           "</x:Row><x:Column>" + std::to_string(col) + "</x:Column></x:ClientData></v:shape>";
  }
  out += "</xml>";
  return out;
}

void add_note_parts(SaveContext& ctx, std::size_t sheet_index, RelList& sheet_rels, std::string& tail) {
  const Sheet& sheet = ctx.workbook.sheets[sheet_index];
  if (sheet.notes.empty()) return;
  const std::string n = std::to_string(sheet_index + 1);
  ctx.add_part("xl/comments" + n + ".xml", "spreadsheetml.comments+xml", write_comments_part(sheet));
  add_relationship(sheet_rels, "comments", "../comments" + n + ".xml");
  // The drawing as read is reused only when no note was changed, added or removed, since its boxes
  // belong to exactly those notes.
  ctx.add_part("xl/drawings/vmlDrawing" + n + ".vml", "vmlDrawing",
               sheet.notes_drawing_as_read && notes_as_read(sheet) ? *sheet.notes_drawing_as_read
                                                                   : write_vml_part(sheet, sheet_index + 1));
  // The worksheet element must name this id, not that of the comments part, which needs no element
  // of its own. Targets are relative to xl/worksheets, hence the "../".
  std::string id = add_relationship(sheet_rels, "vmlDrawing", "../drawings/vmlDrawing" + n + ".vml");
  tail += "<legacyDrawing r:id=\"" + id + "\"/>";
}

// Holds a single cell record: its t counts metadata types from 1 and its v counts the
// future-metadata blocks from 0, so both point at the one entry present.
std::string write_metadata_part() {
  std::string out = "<metadata xmlns=\"";
  out += kNsMain;
  out += "\" xmlns:xda=\"";
  out += kNsDynamicArray;
  out +=
      "\"><metadataTypes count=\"1\"><metadataType name=\"XLDAPR\" minSupportedVersion=\"120000\" copy=\"1\" "
      "pasteAll=\"1\" pasteValues=\"1\" merge=\"1\" splitFirst=\"1\" rowColShift=\"1\" clearFormats=\"1\" "
      "clearComments=\"1\" assign=\"1\" coerce=\"1\" cellMeta=\"1\"/></metadataTypes><futureMetadata "
      "name=\"XLDAPR\" count=\"1\"><bk><extLst><ext uri=\"{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}\">"
      "<xda:dynamicArrayProperties fDynamic=\"1\" fCollapsed=\"0\"/></ext></extLst></bk></futureMetadata>"
      "<cellMetadata count=\"1\"><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata></metadata>";
  return out;
}

}  // namespace tabrix_kern
