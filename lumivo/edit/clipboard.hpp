#pragma once
// Cut, copy and paste of shapes and text. The system clipboard only ever
// gets plain text; the shapes travel beside it as a payload (compact JSON:
// "media" as [name, base64] pairs, "shapes" as shape objects, keys in
// ascending order) that each copy records in a process-wide list of the last
// eight copies and in an exchange file that other Lumivo processes of the
// same user read. A paste whose clipboard text matches a recorded copy
// pastes its shapes; else a clipboard picture, else the text as a text box.
//
// The exchange file lies in a private folder of the user ($XDG_RUNTIME_DIR,
// else a 0700 folder under the temporary folder), is written 0600 through a
// sibling and a rename and never through a link. Payloads from the clipboard
// and the file are untrusted: size-capped, depth-limited, read value by
// value, and media whose name is not the content name of its bytes is
// dropped. Clipboard failures are silent.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;

inline constexpr std::size_t kMaxRecentCopies = 8;
// Largest payload text read from the clipboard or the exchange file.
inline constexpr std::size_t kMaxPayloadBytes = std::size_t(256) << 20;
inline constexpr std::string_view kExchangeFileName = "lumivo-zwischenablage.json";

// ---- commands
// Code 65: the selected shapes, or the selected characters of the edited text.
void copy_selection(EditState& s, EditHost& host);
// Code 64: copy, then delete the shapes or the selected characters.
void cut_selection(EditState& s, EditHost& host);
// Code 66: typed into the edited text, else slides after the current one,
// shapes, a picture or a text box.
void paste(EditState& s, EditHost& host);
// Code 111: the slide at `index` with the media it uses; the plain text is
// its shapes' texts, or "Folie n" for a slide without text.
void copy_slide(EditState& s, EditHost& host, std::size_t index);

// Inserts the slides after the current one (new ids) and stores their
// media; one undo step. The first of them becomes the current slide. Each
// takes this deck's layout of its own layout's name (or kinds of
// placeholders), else the current slide's, and its placeholders the look
// of that layout where they still had the look of their own.
void paste_slides(EditState& s, std::vector<lumivo_model::Slide> slides,
                  const std::vector<lumivo_model::Layout>& layouts,
                  const std::vector<std::pair<std::string, std::string>>& media);

// Puts the payload's shapes on the current slide (new ids, 12 pt right and
// down) and stores its media; one undo step. Returns the new top-level ids.
std::vector<std::uint64_t> paste_shapes(EditState& s, std::vector<lumivo_model::Shape> shapes,
                                        const std::vector<std::pair<std::string, std::string>>& media);

// ---- the payload
struct ClipboardShapes {
  std::vector<lumivo_model::Shape> shapes;
  std::vector<std::pair<std::string, std::string>> media;  // name, base64
  std::vector<lumivo_model::Slide> slides;                 // copied slides instead of shapes
  std::vector<lumivo_model::Layout> layouts;               // the layouts the slides were made on
};
// The compact payload text of shapes and their media entries.
std::string write_clipboard_payload(const std::vector<lumivo_model::Shape>& shapes,
                                    const std::vector<std::pair<std::string, std::string>>& media);
// None when the text is not JSON (or too large); a member that does not
// read, or a payload nested too deep, reads as empty.
std::optional<ClipboardShapes> read_clipboard_payload(std::string_view text);
// The deck's media that the shapes name in their JSON text, as (name, base64).
std::vector<std::pair<std::string, std::string>> clipboard_media_entries(const lumivo_model::MediaMap& media,
                                                                         const std::vector<lumivo_model::Shape>& shapes);
bool media_used_by_shapes(const std::vector<std::string>& shape_texts, std::string_view name);
// True when the name is the content name Deck::add_media gives these bytes.
bool media_name_matches(std::string_view name, const std::vector<std::uint8_t>& bytes);
// The copied shapes' texts joined by line feeds; else their names.
std::string shapes_plain_text(const std::vector<lumivo_model::Shape>& shapes, const EditHost& host);

// ---- the list of recent copies and the exchange file
void remember_clipboard_copy(std::string plain, std::string payload);
std::optional<std::string> lookup_clipboard_copy(std::string_view clipboard_text);
bool clipboard_text_matches(std::string_view stored, std::string_view clipboard);
std::string normalize_clipboard_text(std::string_view text);
void clipboard_pairs_remove_text(std::vector<std::pair<std::string, std::string>>& list, std::string_view text);
// Test seam: a copy of the list, oldest first, and a fresh start for it;
// the list is process-wide.
std::vector<std::pair<std::string, std::string>> recent_shape_copies();
void clear_recent_shape_copies();
// The exchange file's path; none when no private folder can be had.
std::optional<std::filesystem::path> clipboard_exchange_path();

// ---- base64 (RFC 4648, standard alphabet, padded)
std::string base64_encode(const std::vector<std::uint8_t>& bytes);
// White space is skipped; any other foreign character fails.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace lumivo_edit
