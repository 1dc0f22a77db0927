/*
 * Turns raw text into the values the mail records need: folder roles, recipients, answer subjects,
 * quoted bodies, ids and folder matches. Bad input shows up as an empty optional or
 * FolderRole::Custom, not as an error code. The functions keep no state between calls, and apart
 * from new_id, which draws random bytes, each result depends on the arguments alone.
 */
#include "orbisk/engine/model.hpp"

#include <array>
#include <random>

#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/random.hpp"

namespace orbisk_engine {

std::string Person::display_text() const {
  if (text::has_non_blank(name)) return name + " <" + address + ">";
  return address;
}

std::string Person::label() const {
  return text::has_non_blank(name) ? name : address;
}

FolderRole role_from_text(std::string_view key) {
  if (key == "eingang") return FolderRole::Inbox;
  if (key == "entwuerfe") return FolderRole::Drafts;
  if (key == "gesendet") return FolderRole::Sent;
  if (key == "archiv") return FolderRole::Archive;
  if (key == "spam") return FolderRole::Spam;
  if (key == "papierkorb") return FolderRole::Trash;
  if (key == "markiert") return FolderRole::Flagged;
  return FolderRole::Custom;
}

namespace {

bool is_list_edge(char c) { return c == ',' || c == ';'; }

std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

bool plausible_address(std::string_view a) {
  const auto at = a.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  if (a.find('.', at + 1) == std::string_view::npos) return false;
  if (a.back() == '.') return false;
  for (char32_t cp : text::decode_utf8(a)) {
    if (text::is_white_space(cp)) return false;
  }
  return true;
}

}  // namespace

std::optional<Person> parse_address(std::string_view entry) {
  std::string_view s = text::trim(entry);
  while (!s.empty() && is_list_edge(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_list_edge(s.back())) s.remove_suffix(1);
  s = text::trim(s);

  std::string_view name;
  std::string_view address = s;
  // Searching from the right lets a name hold angle brackets of its own. Without a proper pair the
  // name stays empty and the whole entry is tested as the address.
  const auto lt = s.rfind('<');
  const auto gt = s.rfind('>');
  if (lt != std::string_view::npos && gt != std::string_view::npos && gt > lt) {
    name = text::trim(strip_quotes(text::trim(s.substr(0, lt))));
    address = text::trim(s.substr(lt + 1, gt - lt - 1));
  }
  if (!plausible_address(address)) return std::nullopt;
  return Person{std::string(name), text::to_lower(address)};
}

std::string bytes_to_id_text(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve(count);
  // The mask drops the top two bits, so the text cannot be turned back into the bytes. As 256 is a
  // multiple of 64, random bytes still give each character the same chance; 22 of them carry 132
  // random bits.
  for (std::size_t i = 0; i < count; ++i) out.push_back(kAlphabet[bytes[i] & 0x3F]);
  return out;
}

std::string bytes_to_id_text(const std::vector<std::uint8_t>& bytes) {
  return bytes_to_id_text(bytes.data(), bytes.size());
}

std::string new_id() {
  std::array<std::uint8_t, 22> bytes{};
  if (!platform::fill_random(bytes)) {
    // The kernel's generator failing is not expected; the random device is
    // the next best source rather than no id at all.
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rd());
  }
  return bytes_to_id_text(bytes.data(), bytes.size());
}

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case.
bool starts_with_ascii_ci(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string reply_subject(ReferenceKind kind, std::string_view subject) {
  const std::string line = platform::one_line(subject);
  const std::string_view s = text::trim(line);
  // A kind looks only for its own prefixes: forwarding "AW: x" gives "WG: AW: x", while replying
  // to "Re: x" leaves it as it is. ReplyAll is handled like Reply.
  if (kind == ReferenceKind::Forward) {
    if (starts_with_ascii_ci(s, "wg:") || starts_with_ascii_ci(s, "fw:") ||
        starts_with_ascii_ci(s, "fwd:")) {
      return std::string(s);
    }
    return "WG: " + std::string(s);
  }
  if (starts_with_ascii_ci(s, "aw:") || starts_with_ascii_ci(s, "re:")) return std::string(s);
  return "AW: " + std::string(s);
}

std::string quote_lines(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    std::string_view line = nl == std::string_view::npos ? text.substr(pos) : text.substr(pos, nl - pos);
    // The carriage return goes only as part of a CRLF ending; a last line without a line feed
    // keeps its own.
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += "> ";
    out += line;
    out += '\n';
    if (nl == std::string_view::npos) break;
    // A final line feed ends the loop here, so "a\n" gives one quoted line and "a\n\nb" gives
    // three. Empty text gives an empty result.
    pos = nl + 1;
  }
  return out;
}

std::string header_safe_file_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\n' || c == '\r' || c == '"') c = '_';
  }
  return out;
}

std::optional<Folder> find_folder(const std::vector<Folder>& folders, std::string_view id) {
  for (const auto& f : folders) {
    // The caller gets a copy, so changing it leaves the mailbox as it was.
    if (f.id == id) return f;
  }
  return std::nullopt;
}

std::optional<Folder> find_folder(const Mailbox& mailbox, std::string_view id) {
  return find_folder(mailbox.folders, id);
}

}  // namespace orbisk_engine
