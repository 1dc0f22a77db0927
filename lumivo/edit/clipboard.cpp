// Clipboard exchange (see clipboard.hpp).
//
// [SECTION] base64
// [SECTION] payload: writing, reading, media
// [SECTION] recent copies and the exchange file
// [SECTION] commands: copy, cut, paste

#include "lumivo/edit/clipboard.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/inserts.hpp"
#include "lumivo/edit/placeholders.hpp"
#include "lumivo/edit/slide_commands.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/file/payload.hpp"
#include "lumivo/model/file/records.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {
namespace {

namespace fs = std::filesystem;
namespace json = platform::json;
using lumivo_model::Shape;

// ============================================================================
// [SECTION] base64
// ============================================================================

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value from 0 to 63 of an alphabet character, or -1. Padding also gives -1, so the decoder
// must handle "=" before calling this.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Three bytes become four characters of 6 bits each, and a remainder of one or two bytes is padded
// with "=". "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==". Empty input gives an empty
// string.
std::string base64_encode(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve(bytes.size() * 4 / 3 + 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // A missing byte counts as zero, so the unused low bits of the last data character are zero.
    // The second byte is read only when there is one.
    const std::uint32_t v = std::uint32_t(bytes[i]) << 16 | (rest == 2 ? std::uint32_t(bytes[i + 1]) << 8 : 0);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Lenient about layout, strict about characters: ASCII white space is skipped and missing padding
// at the end is accepted, but a character outside the alphabet fails the whole text. Both "TQ=="
// and "TQ" give the single byte "M".
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t group = 0;
  int count = 0;      // characters of the current group
  bool ended = false;  // a "=" ended the current group's data
  // Writes the whole bytes the group holds: two characters carry 12 bits and give one byte, three
  // give two, four give three. A lone character has only 6 bits and gives none.
  const auto flush = [&] {
    if (count >= 2) out.push_back(std::uint8_t(group >> 16));
    if (count >= 3) out.push_back(std::uint8_t(group >> 8));
    if (count >= 4) out.push_back(std::uint8_t(group));
  };
  int seen = 0;  // characters of the group including padding
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') continue;
    if (c == '=') {
      ended = true;
    } else {
      const int v = base64_value(c);
      if (v < 0) return std::nullopt;
      // Data after a "=" in the same group is checked but not used. The count is at most 3 here,
      // so the shift runs 18, 12, 6, 0 and does not go negative.
      if (!ended) {
        group |= std::uint32_t(v) << (18 - 6 * count);
        ++count;
      }
    }
    // Counts padding too, so a padded group also closes at four characters. Everything is reset
    // then, which lets encoded pieces joined end to end decode one after the other.
    if (++seen == 4) {
      flush();
      group = 0;
      count = 0;
      seen = 0;
      ended = false;
    }
  }
  // The last group had fewer than four characters, so it has not been written yet.
  if (seen > 0) flush();
  return out;
}

// ============================================================================
// [SECTION] payload
// ============================================================================

bool media_used_by_shapes(const std::vector<std::string>& shape_texts, std::string_view name) {
  // A plain substring search in the JSON text. It can take in too much, as when a shape's visible
  // text happens to hold a media name; the copy then carries an extra entry.
  return std::ranges::any_of(shape_texts, [&](const std::string& t) { return t.find(name) != std::string::npos; });
}

std::vector<std::pair<std::string, std::string>> clipboard_media_entries(const lumivo_model::MediaMap& media,
                                                                         const std::vector<Shape>& shapes) {
  // Each shape is turned into JSON once, before the loop over the media, instead of once for each
  // media entry.
  std::vector<std::string> texts;
  texts.reserve(shapes.size());
  for (const Shape& shape : shapes) texts.push_back(lumivo_model::to_json_text(shape));
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, bytes] : media)
    if (bytes && media_used_by_shapes(texts, name)) out.emplace_back(name, base64_encode(*bytes));
  return out;
}

// Recomputes the name from the bytes and compares, so an entry is accepted only under a name that
// belongs to its content. The form is 16 lower-case hex digits, an optional "-" and number, a dot
// and the extension.
bool media_name_matches(std::string_view name, const std::vector<std::uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint64_t h = lumivo_model::fnv1a64(bytes.data(), bytes.size());
  std::string stem(16, '0');
  // Fills from the right, lowest four bits first; leading places keep their zero. A hash of 0x1f
  // gives fourteen zeros and then "1f".
  for (int i = 0; i < 16; ++i) stem[15 - i] = kHex[(h >> (4 * i)) & 0xF];
  if (!name.starts_with(stem)) return false;
  std::string_view rest = name.substr(stem.size());
  // "<hash>-<n>.<ext>" is the name of colliding bytes.
  if (rest.starts_with('-')) {
    // Starts at 1 to step over the "-". In "-12.png" it ends at 3 and leaves ".png".
    std::size_t digits = 1;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // A "-" with no digit after it is not a collision name.
    if (digits == 1) return false;
    rest.remove_prefix(digits);
  }
  if (!rest.starts_with('.')) return false;
  rest.remove_prefix(1);
  // The extension as add_media makes it: lower case, no path separators.
  return std::ranges::none_of(rest, [](char c) { return c == '/' || c == '\\' || c == '\0' || (c >= 'A' && c <= 'Z'); });
}

std::string write_clipboard_payload(const std::vector<Shape>& shapes,
                                    const std::vector<std::pair<std::string, std::string>>& media) {
  // The namespace is spelled out because this function has the same name; the model's function
  // does the writing.
  return lumivo_model::write_clipboard_payload(shapes, media);
}

std::optional<ClipboardShapes> read_clipboard_payload(std::string_view text) {
  // Text that is not JSON falls through to the picture and the text box; any
  // JSON value is a payload, read as far as it reads.
  if (text.size() > kMaxPayloadBytes || !json::Value::accept(text)) return std::nullopt;
  // Slides and layouts are present when a whole slide was copied; paste looks at the slides to
  // choose its way.
  auto read = lumivo_model::read_clipboard_payload(text);
  ClipboardShapes out{std::move(read.shapes), std::move(read.media), std::move(read.slides),
                      std::move(read.layouts)};
  // Groups can nest in loose shapes, in slides and in layouts, so the depth is capped in all three
  // before the payload leaves this function.
  lumivo_model::cap_group_depth(out.shapes);
  for (auto& slide : out.slides) lumivo_model::cap_group_depth(slide.shapes);
  for (auto& layout : out.layouts) lumivo_model::cap_group_depth(layout.shapes);
  return out;
}

// This text is both what other programs paste and the key by which lookup_clipboard_copy finds the
// shapes again.
std::string shapes_plain_text(const std::vector<Shape>& shapes, const EditHost& host) {
  std::vector<std::string> texts;
  for (const Shape& shape : shapes) collect_shape_texts(shape, texts);
  // Shapes without text fall back to their translated names, since a blank text would not match at
  // paste time. As soon as one shape has text, the names are not used.
  if (texts.empty())
    for (const Shape& shape : shapes) texts.push_back(host.translate_numbered(shape.name));
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += '\n';
    out += texts[i];
  }
  return out;
}

// ============================================================================
// [SECTION] recent copies and the exchange file
// ============================================================================

namespace {

// A static inside a function is made on first use, and that is thread-safe, so the order in which
// globals start does not matter.
std::mutex& copies_mutex() {
  static std::mutex m;
  return m;
}
// Oldest first. Callers hold copies_mutex for as long as they use the reference.
std::vector<std::pair<std::string, std::string>>& copies() {
  static std::vector<std::pair<std::string, std::string>> list;
  return list;
}

// A folder only this user can enter: it exists as a real folder (not a
// link), belongs to the user and grants nobody else anything.
bool private_folder(const fs::path& folder) {
  struct stat st {};
  // lstat describes a link itself, where stat would describe the folder it points to.
  if (::lstat(folder.c_str(), &st) != 0) return false;
  // The mask 077 covers the rights of group and others: mode 0700 passes, while 0750 leaves 050
  // and is refused.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::optional<std::string> read_exchange_file() {
  const auto path = clipboard_exchange_path();
  if (!path) return std::nullopt;
  // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the call from
  // waiting if the name is a pipe without a writer.
  const int fd = ::open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat st {};
  const std::size_t cap = kMaxPayloadBytes * 2 + 4096;  // JSON escapes can double the payload
  // Asks about the open descriptor and not the path, so the file that is checked is the file that
  // is read, even if the name is replaced meanwhile. The size is tested before memory is set aside
  // for it.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && std::size_t(st.st_size) <= cap) {
    std::string bytes;
    bytes.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    // A read may deliver less than asked for, so it repeats until the size is reached, the file
    // ends or an error comes.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) break;
      got += std::size_t(n);
    }
    // Drops the part that was not filled, for example when the file became shorter after the size
    // was taken.
    bytes.resize(got);
    out = std::move(bytes);
  }
  ::close(fd);
  return out;
}

// Passes the latest copy to other running instances. Failures are silent: this process still has
// the copy in its own list.
void write_exchange_file(std::string_view plain, std::string_view payload) {
  const auto path = clipboard_exchange_path();
  if (!path) return;
  struct stat st {};
  // Never written through a link or over something that is not a file.
  if (::lstat(path->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
  // lookup_clipboard_copy reads these two keys, so both sides must keep the same names.
  json::OrderedValue root = json::OrderedValue::object();
  root["shapes"] = std::string(payload);
  root["text"] = std::string(plain);
  auto text = json::write(root);
  if (!text) return;
  platform::ReplaceOptions options;
  // Readable and writable by the owner alone, as the file holds whatever the user copied.
  options.mode = 0600;
  options.sync = false;
  (void)platform::replace_file(*path, *text, options);
}

}  // namespace

// Reader and writer both come through here, so two instances with the same environment meet at the
// same file. The per-user runtime folder is preferred; an unset, empty or non-private one leads to
// the temporary folder. None is returned when no private folder can be had, and the exchange is
// then skipped.
std::optional<fs::path> clipboard_exchange_path() {
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && private_folder(run))
    return fs::path(run) / kExchangeFileName;
  // The overload with an error code does not throw; a failure shows as ec and "/tmp" takes over.
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec || tmp.empty()) tmp = "/tmp";
  // The user id keeps the folders of several users apart in a shared temporary folder.
  const fs::path folder = tmp / ("lumivo-" + std::to_string(::geteuid()));
  if (!private_folder(folder)) {
    // mkdir fails if the name already exists in whatever form, so a folder that did not pass the
    // test is not taken over. A new one must pass the same test before it is used.
    if (::mkdir(folder.c_str(), 0700) != 0 || !private_folder(folder)) return std::nullopt;
  }
  return folder / kExchangeFileName;
}

// Clipboards may hand text back with other line ends or a changed ending, so "A\r\nB\n" and "A\nB"
// both become "A\nB". White space at the start is kept and still counts as a difference.
std::string normalize_clipboard_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out += c;
  return std::string(platform::trim_white_space_end(out));
}

bool clipboard_text_matches(std::string_view stored, std::string_view clipboard) {
  // A blank stored text would match a blank clipboard and bring back unrelated shapes.
  if (platform::trim_white_space(stored).empty()) return false;
  return normalize_clipboard_text(stored) == normalize_clipboard_text(clipboard);
}

void clipboard_pairs_remove_text(std::vector<std::pair<std::string, std::string>>& list, std::string_view text) {
  std::erase_if(list, [&](const auto& pair) { return clipboard_text_matches(pair.first, text); });
}

// A text stands for its newest payload: an older entry with the same text goes before the new one
// is added.
void remember_clipboard_copy(std::string plain, std::string payload) {
  {
    std::lock_guard lock(copies_mutex());
    auto& list = copies();
    clipboard_pairs_remove_text(list, plain);
    // Measured after the removal above, so replacing an entry in a full list does not push out
    // another one. When the list is still full, the oldest entry at the front makes room.
    const bool full = list.size() >= kMaxRecentCopies;
    list.emplace_back(plain, payload);
    if (full) list.erase(list.begin());
  }
  // Outside the lock, so other threads do not wait for the disk. Both strings are still whole here
  // because the list took copies.
  write_exchange_file(plain, payload);
}

// Finds the payload that belongs to a clipboard text: first among this process's copies, then in
// the exchange file, where another instance may have left one. None means the text did not come
// from a remembered copy.
std::optional<std::string> lookup_clipboard_copy(std::string_view clipboard_text) {
  {
    std::lock_guard lock(copies_mutex());
    const auto& list = copies();
    // From the newest to the oldest, so the latest matching copy wins.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (clipboard_text_matches(it->first, clipboard_text)) return it->second;
  }
  const auto file = read_exchange_file();
  if (!file) return std::nullopt;
  json::ReadOptions options;
  options.max_depth = 4;  // the file is one flat object of two strings
  options.duplicates = json::DuplicateKeys::KeepLast;
  auto root = json::read(*file, options);
  if (!root || !root->is_object()) return std::nullopt;
  const auto text = root->find("text");
  const auto shapes = root->find("shapes");
  if (text == root->end() || !text->is_string() || shapes == root->end() || !shapes->is_string()) return std::nullopt;
  // The file may be older than what the clipboard holds now. Without this test, text copied
  // elsewhere since then would paste the old shapes.
  if (!clipboard_text_matches(text->get_ref<const std::string&>(), clipboard_text)) return std::nullopt;
  return shapes->get<std::string>();
}

std::vector<std::pair<std::string, std::string>> recent_shape_copies() {
  // The list is copied while the lock is held, so the caller can use the result without it.
  std::lock_guard lock(copies_mutex());
  return copies();
}

void clear_recent_shape_copies() {
  std::lock_guard lock(copies_mutex());
  copies().clear();
}

// ============================================================================
// [SECTION] commands
// ============================================================================

namespace {

// The edited text body for the clipboard: the shape found on the current
// slide and its text or the edited cell; none when either is missing.
const lumivo_model::TextBody* clipboard_text_body(const EditState& s) {
  if (!s.text_edit) return nullptr;
  const Shape* shape = find_on_current_slide(s, s.text_edit->shape_id);
  if (!shape) return nullptr;
  // An edited cell belongs to a table; if the shape is not one, the shape's own text below is
  // used.
  if (const auto* cell = s.text_edit->target.cell()) {
    if (const auto* table = std::get_if<lumivo_model::Table>(&shape->kind.v)) {
      // A row or column outside the table gives no body instead of a read past the end.
      if (cell->row >= table->rows.size() || cell->col >= table->rows[cell->row].cells.size()) return nullptr;
      return &table->rows[cell->row].cells[cell->col].text;
    }
  }
  return shape->text ? &*shape->text : nullptr;
}

}  // namespace

// While text is edited only the marked range is copied, as plain text. Otherwise the shapes go
// into the remembered copies and the system clipboard gets just their text, which is how paste
// finds them again.
void copy_selection(EditState& s, EditHost& host) {
  if (s.doc.deck.slides.empty()) return;
  if (s.text_edit) {
    const auto* body = clipboard_text_body(s);
    if (!body) return;
    host.copy_text(body->text_range(s.text_edit->lo(), s.text_edit->hi()));
    return;
  }
  std::vector<Shape> shapes;
  for (const Shape* shape : selected_shapes(s)) shapes.push_back(*shape);
  if (shapes.empty()) return;
  const auto media = clipboard_media_entries(s.doc.deck.media, shapes);
  std::string payload = write_clipboard_payload(shapes, media);
  std::string plain = shapes_plain_text(shapes, host);
  // Remembered before the clipboard gets the text, so a paste that follows at once finds the
  // payload. The plain text is copied here because the next line still needs it.
  remember_clipboard_copy(plain, std::move(payload));
  host.copy_text(plain);
}

void cut_selection(EditState& s, EditHost& host) {
  if (s.doc.deck.slides.empty()) return;
  if (!s.text_edit) {
    copy_selection(s, host);
    delete_selected_shapes(s);
    return;
  }
  // Leaves before the undo snapshot, so a cut that has no text to work on adds no undo step.
  if (!clipboard_text_body(s)) return;
  copy_selection(s, host);
  // The copy reads the text before it is removed, and the snapshot is taken before the change so
  // that undo brings the text back.
  push_undo_snapshot_plain(s);
  auto* body = edited_text_body_mut(s);
  if (!body) return;
  const std::uint64_t lo = s.text_edit->lo(), hi = s.text_edit->hi();
  body->replace_range(lo, hi, "", body->style_at(lo));
  // Caret and anchor meet where the text was removed; their old places could lie past the new end.
  s.text_edit->caret = s.text_edit->anchor = lo;
}

namespace {

// Entries are judged one by one: a bad one is left out and the rest are still stored.
void store_pasted_media(lumivo_model::Deck& deck, const std::vector<std::pair<std::string, std::string>>& media) {
  for (const auto& [name, data] : media) {
    auto bytes = base64_decode(data);
    if (!bytes) continue;
    // A name must be the content name of its bytes: anything else could
    // make a picture show under another picture's name.
    if (!media_name_matches(name, *bytes)) continue;
    // A name already in the deck keeps its bytes.
    if (deck.media.contains(name)) continue;
    deck.media.emplace(name, std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
  }
}

}  // namespace

// Puts the slide, its layout and the media it uses into one payload. The layout goes along so that
// a paste into another deck can look for a matching one.
void copy_slide(EditState& s, EditHost& host, std::size_t index) {
  const auto& deck = s.doc.deck;
  if (index >= deck.slides.size()) return;
  const lumivo_model::Slide& slide = deck.slides[index];
  std::vector<std::pair<std::string, std::string>> media;
  // The whole slide is one JSON text, so a media name outside its shapes is found as well.
  const std::vector<std::string> texts{lumivo_model::to_json_text(slide)};
  for (const auto& [name, bytes] : deck.media)
    if (bytes && media_used_by_shapes(texts, name)) media.emplace_back(name, base64_encode(*bytes));
  std::vector<lumivo_model::Layout> layouts;
  for (const auto& l : deck.layouts)
    if (l.id == slide.layout) {
      layouts.push_back(l);
      break;
    }
  std::string payload = lumivo_model::write_clipboard_slides_payload(std::span(&slide, 1), layouts, media);
  std::vector<std::string> parts;
  for (const Shape& shape : slide.shapes) collect_shape_texts(shape, parts);
  // Blank texts go first, so a slide with nothing but empty boxes gets the fallback below and not
  // a blank key.
  std::erase_if(parts, [](const std::string& t) { return platform::trim_white_space(t).empty(); });
  // A slide without text still needs a text the paste can match.
  std::string plain = parts.empty() ? fill_placeholders(host.translate("Folie {}"), {std::to_string(index + 1)}) : "";
  // Does nothing when the fallback was used, since parts is empty then.
  for (std::size_t i = 0; i < parts.size(); ++i) plain += (i > 0 ? "\n" : "") + parts[i];
  remember_clipboard_copy(plain, std::move(payload));
  host.copy_text(plain);
}

// Inserts the slides in order right after the current one and shows the first of them. With
// nothing to paste, or no slide to paste after, it returns before an undo step is made.
void paste_slides(EditState& s, std::vector<lumivo_model::Slide> slides,
                  const std::vector<lumivo_model::Layout>& layouts,
                  const std::vector<std::pair<std::string, std::string>>& media) {
  if (slides.empty() || s.doc.deck.slides.empty()) return;
  // First of all the changes, so one undo takes back the media and all the slides together.
  push_undo_snapshot_plain(s);
  end_text_edit(s);
  s.selection.clear();
  auto& deck = s.doc.deck;
  store_pasted_media(deck, media);
  const std::size_t current = current_slide_index(s);
  const auto layout_with_id = [&](std::span<const lumivo_model::Layout> list,
                                  std::uint64_t id) -> const lumivo_model::Layout* {
    const auto it = std::ranges::find(list, id, &lumivo_model::Layout::id);
    return it == list.end() ? nullptr : &*it;
  };
  // The current slide's layout is the last resort for a pasted slide whose own layout finds no
  // partner.
  const lumivo_model::Layout* layout_here = layout_with_id(deck.layouts, deck.slides[current].layout);
  // The place for the next slide. Moving it on after each insertion keeps the pasted order;
  // inserting at a fixed place would reverse it. With current = 2 the first slide goes to index 3.
  std::size_t at = current + 1;
  for (auto& slide : slides) {
    // Ids are the source deck's: a layout here is known by its name, and a
    // copy without its layout keeps one of the same id.
    const lumivo_model::Layout* source = layout_with_id(layouts, slide.layout);
    // With the source layout at hand a match is sought in this deck; without it, the id is looked
    // up directly.
    const lumivo_model::Layout* target =
        source ? lumivo_model::matching_layout(deck, *source, slide.layout) : layout_with_id(deck.layouts, slide.layout);
    if (!target) target = layout_here;
    // Placeholders are restyled only when both layouts are known, because the step works from one
    // to the other.
    if (source && target) lumivo_model::restyle_placeholders(slide, *source, *target);
    // The current slide's index still holds, as insertions happen behind it.
    slide.layout = target ? target->id : deck.slides[current].layout;
    at = deck.insert_slide_copy(std::move(slide), at) + 1;
  }
  s.current_slide = current + 1;
}

// Returns the new ids in order, which the caller makes the selection.
std::vector<std::uint64_t> paste_shapes(EditState& s, std::vector<Shape> shapes,
                                        const std::vector<std::pair<std::string, std::string>>& media) {
  push_undo_snapshot_plain(s);
  auto& deck = s.doc.deck;
  store_pasted_media(deck, media);
  std::vector<std::uint64_t> ids;
  auto& slide = current_slide(s);
  for (Shape& shape : shapes) {
    // The ids come from the source deck and could clash with those here, so each shape is
    // renumbered before its id is recorded.
    renumber_ids(shape, deck.next_id);
    // Shifts the copy so it does not hide its original. The shift starts from the payload's
    // position each time, so pasting the same copy twice puts both at the same place.
    Shape::translate_visit(shape, 12, 12);
    ids.push_back(shape.id);
    slide.shapes.push_back(std::move(shape));
  }
  return ids;
}

// Tries the richest content first: remembered slides or shapes, then a picture, then a picture
// file, then plain text as a new box. The first that fits ends the search.
void paste(EditState& s, EditHost& host) {
  if (s.doc.deck.slides.empty() || !host.paste_ready()) return;
  if (s.text_edit) {
    // While text is edited, clipboard text goes into it even if it stands for copied shapes. The
    // paste ends here also when nothing is left to type.
    if (auto text = host.read_clipboard_text(); text && !text->empty()) {
      if (auto plain = plain_clipboard_text(std::move(text))) type_text(s, *plain);
      return;
    }
    // No text: a picture or a picture file goes onto the slide beside the
    // text, as it would without the text being edited.
    end_text_edit(s);
  }
  const std::optional<std::string> text = host.read_clipboard_text();
  std::optional<std::string> payload;
  if (text) {
    // A text with the prefix carries the payload itself; other text is just a key to a remembered
    // copy.
    if (text->starts_with(kShapesPayloadPrefix))
      payload = text->substr(kShapesPayloadPrefix.size());
    else
      payload = lookup_clipboard_copy(*text);
  }
  if (payload) {
    // A payload that cannot be read does not end the paste; the picture, file and text steps below
    // still get their turn.
    if (auto read = read_clipboard_payload(*payload)) {
      if (!read->slides.empty())
        paste_slides(s, std::move(read->slides), read->layouts, read->media);
      else
        s.selection = paste_shapes(s, std::move(read->shapes), read->media);
      return;
    }
  }
  // Comes before the text box, so when the clipboard offers both a picture and text, the picture
  // is taken. A picture without width or height is passed over.
  if (auto picture = host.clipboard_image_png(); picture && picture->width > 0 && picture->height > 0) {
    // Media are stored first, because the new shape refers to its picture by the name returned
    // here.
    const std::string name = s.doc.deck.add_media(std::move(picture->png), "png");
    insert_picture_shape(s, host, name, float(picture->width), float(picture->height));
    return;
  }
  // A picture copied in a file manager comes as its file, which is inserted
  // as a dropped one is; another kind of file is refused with the reason.
  if (const auto files = host.clipboard_files(); !files.empty()) {
    // Only the first file is used when several were copied.
    if (!open_picture_path(s, host, files.front())) report_picture_refused(s, host, files.front(), true);
    return;
  }
  if (text && !text->empty()) {
    // Half the slide's width and 40 high; the origin is just a start, as the next call centres the
    // box.
    Shape box = s.doc.deck.new_text_box({0, 0, s.doc.deck.width * 0.5f, 40}, *text, new_text_slot(s));
    insert_shape_centered(s, host, std::move(box), false);
    return;
  }
  // Reached when none of the steps above found something to insert.
  host.show_toast("Die Zwischenablage enthält nichts, was sich einfügen lässt.");
}

}  // namespace lumivo_edit
