/*
 * Decides which link targets are kept, finds web and mail addresses in running text, and compares
 * the host a link's text shows with the one its target opens. A scan of text walks the bytes once:
 * url_end fixes where a web address stops and sanitize_link_target has the last word on it, while
 * mail addresses are assembled in the scan itself. The comparison reduces both sides with host_of
 * before it looks at them. Positions are byte offsets into UTF-8, and nothing is kept between
 * calls.
 */
#include "orbisk/html/link.hpp"

#include <algorithm>

#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {

namespace {

namespace text = orbisk_engine::text;

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Only s is folded, so p must be given in lower case.
bool istarts(std::string_view s, std::string_view p) {
  if (s.size() < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (lower(s[i]) != p[i]) return false;
  return true;
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_numeric(char32_t c) {
  using platform::GeneralCategory;
  const auto g = platform::general_category(c);
  return g == GeneralCategory::Nd || g == GeneralCategory::Nl || g == GeneralCategory::No;
}

bool is_letter_or_digit(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return platform::is_alphabetic(c) || is_numeric(c);
}

bool is_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return platform::is_alphabetic(c);
}

// The character at byte i (U+FFFD with length 1 for a bad byte).
platform::Utf8Scalar at(std::string_view s, std::size_t i) {
  auto sc = platform::next_scalar(s, i);
  // Length 1 for a bad byte keeps loops that add the length moving forward.
  if (sc.length == 0) return {0xFFFD, 1};
  return sc;
}

// The start of the character that ends just before byte i.
std::size_t prev_start(std::string_view s, std::size_t i) {
  // Needs i > 0, or the index wraps. The loop steps back over continuation bytes to at most four
  // bytes before i; the decode below then confirms that the character ends exactly at i, and
  // otherwise the last byte counts alone.
  std::size_t j = i - 1;
  while (j > 0 && i - j < 4 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) --j;
  if (platform::next_scalar(s, j).length != i - j) return i - 1;
  return j;
}

std::u32string decode(std::string_view s) { return platform::decode_utf8_lossy(s); }

}  // namespace

// The comparison is exact: callers pass the word in lower case and without its dot.
bool is_file_type_word(std::string_view label) {
  static constexpr std::string_view kWords[] = {
      "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "odt", "ods", "odp", "txt", "csv", "rtf", "jpg", "jpeg", "png",
      "gif", "heic", "htm", "html", "ics", "vcf", "eml", "msg", "rar", "7z", "mp3", "mp4", "wav", "xml", "json"};
  return std::find(std::begin(kWords), std::end(kWords), label) != std::end(kWords);
}

std::optional<std::string> sanitize_link_target(std::string_view raw) {
  std::u32string cs = decode(raw);
  std::size_t a = 0, b = cs.size();
  while (a < b && (platform::is_white_space(cs[a]) || is_control(cs[a]))) ++a;
  while (b > a && (platform::is_white_space(cs[b - 1]) || is_control(cs[b - 1]))) --b;
  std::string t;
  for (std::size_t i = a; i < b; ++i)
    if (!is_control(cs[i])) platform::append_utf8(t, cs[i]);
  if (t.empty() || t.size() > kMaxLinkBytes) return std::nullopt;
  auto more_than = [&](std::size_t n, bool not_slash) {
    return t.size() > n && (!not_slash || t[n] != '/');
  };
  bool mail = false;
  if (istarts(t, "https://")) {
    if (!more_than(8, true)) return std::nullopt;
  } else if (istarts(t, "http://")) {
    if (!more_than(7, true)) return std::nullopt;
  } else if (istarts(t, "mailto:")) {
    if (!more_than(7, false)) return std::nullopt;
    mail = true;
  } else if (istarts(t, "tel:")) {
    if (!more_than(4, false)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (mail) {
    // A mail program may take "attach=" and the like as a local file to add.
    if (auto q = t.find('?'); q != std::string::npos) {
      std::string kept;
      std::size_t i = q + 1;
      // The bound includes t.size() so that a final "?" or "&" yields an empty parameter, which is
      // dropped; after the last one i is t.size() + 1 and the loop ends.
      while (i <= t.size()) {
        std::size_t e = t.find('&', i);
        if (e == std::string::npos) e = t.size();
        std::string_view param(t.data() + i, e - i);
        if (!istarts(param, "attach") && !param.empty()) {
          // The first parameter kept brings the "?", so "?attach=x&subject=hi" becomes
          // "?subject=hi", and with none kept the "?" goes too.
          kept += kept.empty() ? "?" : "&";
          kept += param;
        }
        i = e + 1;
      }
      t = t.substr(0, q) + kept;
    }
  }
  std::string out;
  out.reserve(t.size());
  for (char c : t) {
    if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  return out;
}

// Gives the offset just past the address that begins exactly at start, or none.
std::optional<std::size_t> url_end(std::string_view s, std::size_t start, bool allow_www) {
  if (start >= s.size()) return std::nullopt;
  std::string_view from = s.substr(start);
  std::size_t prefix = 0;
  bool www = false;
  if (istarts(from, "https://")) prefix = 8;
  else if (istarts(from, "http://")) prefix = 7;
  else if (allow_www && istarts(from, "www.")) prefix = 4, www = true;
  else return std::nullopt;
  if (start > 0) {
    char32_t p = at(s, prev_start(s, start)).value;
    if (is_letter_or_digit(p) || p == '.' || p == '/' || p == '@') return std::nullopt;
  }
  std::size_t end = start;
  while (end < s.size()) {
    auto c = at(s, end);
    const char32_t v = c.value;
    if (platform::is_white_space(v) || is_control(v) || v == 0xA0 || v == '"' || v == '<' || v == '>' || v == '`')
      break;
    end += c.length;
  }
  // Trailing punctuation belongs to the sentence; a closing bracket stays
  // when the address opened it.
  auto count = [&](char ch) { return std::count(s.begin() + std::ptrdiff_t(start), s.begin() + std::ptrdiff_t(end), ch); };
  while (end > start) {
    const char c = s[end - 1];
    if (std::string_view("!'*,.:;?_~").find(c) != std::string_view::npos) {
      --end;
      continue;
    }
    char open = 0;
    if (c == ')') open = '(';
    if (c == ']') open = '[';
    if (c == '}') open = '{';
    if (open && count(c) > count(open)) {
      --end;
      continue;
    }
    break;
  }
  if (end <= start + prefix) return std::nullopt;
  if (!is_letter_or_digit(at(s, start + prefix).value)) return std::nullopt;
  if (www && s.substr(start + prefix, end - start - prefix).find('.') == std::string_view::npos) return std::nullopt;
  return end;
}

// Links come out in text order and never overlap; each holds its target and the byte range it
// covers in s.
std::vector<FoundLink> find_links(std::string_view s, bool emails) {
  std::vector<FoundLink> out;
  std::size_t i = 0, last_end = 0;
  while (i < s.size()) {
    const char c = s[i];
    // Stepping by single bytes works because these ASCII values never occur inside a multi-byte
    // character.
    if (c == 'h' || c == 'H' || c == 'w' || c == 'W') {
      if (auto e = url_end(s, i, true)) {
        std::string_view found = s.substr(i, *e - i);
        std::string candidate = found.size() >= 4 && istarts(found, "www.") ? "https://" + std::string(found)
                                                                             : std::string(found);
        if (auto target = sanitize_link_target(candidate)) {
          out.push_back({std::move(*target), i, *e});
          i = last_end = *e;
          continue;
        }
      }
      ++i;
      continue;
    }
    if (emails && c == '@') {
      // The local part, backwards.
      std::size_t ls = i;
      std::size_t n = 0;
      while (ls > last_end && n < 64) {
        std::size_t p = prev_start(s, ls);
        if (p < last_end) break;
        char32_t v = at(s, p).value;
        if (!(is_letter_or_digit(v) || v == '%' || v == '+' || v == '-' || v == '.' || v == '_')) break;
        ls = p;
        ++n;
      }
      while (ls < i && (s[ls] == '%' || s[ls] == '+' || s[ls] == '-' || s[ls] == '.')) ++ls;
      if (ls == i) {
        ++i;
        continue;
      }
      // The domain, forwards.
      std::size_t de = i + 1;
      n = 0;
      while (de < s.size() && n < 253) {
        auto sc = at(s, de);
        if (!(is_letter_or_digit(sc.value) || sc.value == '-' || sc.value == '.')) break;
        de += sc.length;
        ++n;
      }
      while (de > i + 1 && (s[de - 1] == '-' || s[de - 1] == '.')) --de;
      std::string_view domain = s.substr(i + 1, de - i - 1);
      // The search for a dot comes first, so front() is never called on an empty domain.
      bool ok = domain.find('.') != std::string_view::npos && domain.front() != '.' &&
                domain.find("..") == std::string_view::npos;
      if (ok) {
        std::u32string last = decode(domain.substr(domain.rfind('.') + 1));
        ok = last.size() >= 2 && std::all_of(last.begin(), last.end(), is_letter);
      }
      if (ok) {
        // This target skips sanitize_link_target: the characters accepted above include no white
        // space, control character or "?".
        out.push_back({"mailto:" + std::string(s.substr(ls, de - ls)), ls, de});
        i = last_end = de;
        continue;
      }
      ++i;
      continue;
    }
    ++i;
  }
  return out;
}

std::optional<std::string> host_of(std::string_view rest) {
  std::string_view h = rest.substr(0, std::min(rest.find_first_of("/?\\#"), rest.size()));
  if (auto at_sign = h.rfind('@'); at_sign != std::string_view::npos) h = h.substr(at_sign + 1);
  h = h.substr(0, std::min(h.find(':'), h.size()));
  while (!h.empty() && h.back() == '.') h.remove_suffix(1);
  std::string host = platform::to_lower(h);
  if (host.size() > 3 && host.starts_with("www.")) host.erase(0, 4);
  std::vector<std::string_view> labels;
  // The labels are views into host, so it must not change from here on.
  std::string_view hv = host;
  std::size_t s = 0;
  // Running to hv.size() inclusive closes the last label; "a..org" yields an empty one and is
  // refused below.
  for (std::size_t i = 0; i <= hv.size(); ++i) {
    if (i == hv.size() || hv[i] == '.') {
      labels.push_back(hv.substr(s, i - s));
      s = i + 1;
    }
  }
  if (labels.size() < 2) return std::nullopt;
  for (auto l : labels) {
    if (l.empty()) return std::nullopt;
    for (char32_t c : decode(l))
      if (!(is_letter_or_digit(c) || c == '-')) return std::nullopt;
  }
  std::string_view last = labels.back();
  if (!(last.size() > 3 && last.starts_with("xn--"))) {
    std::u32string lc = decode(last);
    if (lc.size() < 2 || !std::all_of(lc.begin(), lc.end(), is_letter)) return std::nullopt;
  }
  return host;
}

std::optional<LinkMismatch> link_text_mismatch(std::string_view link_text, std::string_view target) {
  std::u32string t = decode(text::trim(link_text));
  std::size_t a = 0, b = t.size();
  auto in = [](char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; };
  while (a < b && in(t[a], U"\"(<[")) ++a;
  while (b > a && in(t[b - 1], U".,;:!?)>]\"")) --b;
  if (a == b) return std::nullopt;
  for (std::size_t i = a; i < b; ++i)
    if (platform::is_white_space(t[i])) return std::nullopt;
  const std::string named_text = platform::to_lower(platform::encode_utf8(std::u32string_view(t).substr(a, b - a)));
  std::optional<std::string> named;
  if (named_text.starts_with("https://")) {
    named = host_of(std::string_view(named_text).substr(8));
  } else if (named_text.starts_with("http://")) {
    named = host_of(std::string_view(named_text).substr(7));
  } else {
    std::string_view head = std::string_view(named_text).substr(0, std::min(named_text.find_first_of("/?#"), named_text.size()));
    // Without a scheme, an "@" before the path marks a mail address, whose domain host_of would
    // otherwise report as a named host.
    if (head.find('@') != std::string_view::npos) return std::nullopt;
    named = host_of(named_text);
    if (named && !named_text.starts_with("www.")) {
      std::string_view last = std::string_view(*named).substr(named->rfind('.') + 1);
      if (is_file_type_word(last)) named.reset();
    }
  }
  if (!named) return std::nullopt;
  const std::string_view trimmed = text::trim(target);
  const std::string lowered = platform::to_lower(trimmed);
  std::optional<std::string> opened;
  if (lowered.starts_with("https://")) opened = host_of(std::string_view(lowered).substr(8));
  else if (lowered.starts_with("http://")) opened = host_of(std::string_view(lowered).substr(7));
  if (opened) {
    auto sub = [](const std::string& h, const std::string& parent) {
      // The dot before the parent matters: "mail.example.com" lies under "example.com",
      // "notexample.com" does not.
      return h.size() > parent.size() && h.ends_with(parent) && h[h.size() - parent.size() - 1] == '.';
    };
    if (*opened == *named || sub(*opened, *named) || sub(*named, *opened)) return std::nullopt;
    return LinkMismatch{*named, *opened};
  }
  // With another scheme, or a host that host_of refuses, there is nothing to compare, so the whole
  // trimmed target is reported in its own letter case.
  return LinkMismatch{*named, std::string(trimmed)};
}

}  // namespace orbisk_html
