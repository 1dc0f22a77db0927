#pragma once
// Addresses in mail: the one gate every link target passes
// (sanitize_link_target admits web, mail and telephone addresses only), the
// search for web and e-mail addresses in plain text (find_links), and the
// check that compares the host a link's text names with the host it opens
// (link_text_mismatch). Pure text functions, no state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbisk_html {

struct FoundLink {
  std::string target;
  std::size_t start = 0;  // byte offsets into the searched text
  std::size_t end = 0;
  friend bool operator==(const FoundLink&, const FoundLink&) = default;
};

struct LinkMismatch {
  std::string named;   // the host the link's text names
  std::string opened;  // the host the target opens, or the whole target
  friend bool operator==(const LinkMismatch&, const LinkMismatch&) = default;
};

// The most bytes an admitted target has.
inline constexpr std::size_t kMaxLinkBytes = 8192;

// The cleaned target, or none when refused. "mailto:" targets lose their
// attachment parameters, so a link cannot ask the mail program to attach a
// local file.
std::optional<std::string> sanitize_link_target(std::string_view raw);

// The end of a web address starting at `start`, if one starts there.
std::optional<std::size_t> url_end(std::string_view text, std::size_t start, bool allow_www);

// Web addresses (and e-mail addresses when `emails`) in text order.
std::vector<FoundLink> find_links(std::string_view text, bool emails);

// The host of the lower-cased text after a scheme (or a bare text).
std::optional<std::string> host_of(std::string_view rest);

std::optional<LinkMismatch> link_text_mismatch(std::string_view link_text, std::string_view target);

// The 31 file-type words that never count as a host's last label.
bool is_file_type_word(std::string_view label);

}  // namespace orbisk_html
