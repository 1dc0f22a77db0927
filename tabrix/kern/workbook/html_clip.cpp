#include "tabrix/kern/workbook/html_clip.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "shared/platform/text_encoding.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_kern {

namespace {

// One pass over the markup, no tree: a table copied from a page nests a few
// levels, and what it is cut from may be anything. Text goes into the field
// being read; table rows and cells, blocks and line breaks end fields and
// lines.
class Reader {
 public:
  // The empty fields spanning cells may add: a cell of a few bytes spanning
  // a thousand columns must not turn the clipboard into gigabytes.
  explicit Reader(std::size_t span_budget) : span_budget_(span_budget) {}

  std::string take() {
    end_row();
    end_line();
    return std::move(out_);
  }

  void text(std::string_view s) {
    if (in_row_ && !in_cell_) return;  // white space between a row's cells
    for (char c : s) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        space_ = !field_.empty() && field_.back() != '\n';
      } else {
        if (space_) field_ += ' ';
        space_ = false;
        field_ += c;
      }
    }
  }
  void white_space() { text(" "); }

  void start_row() {
    end_row();
    end_line();
    in_row_ = true;
  }
  void start_cell(std::size_t span) {
    if (!in_row_) start_row();
    end_cell();
    in_cell_ = true;
    span_ = span;
  }
  void end_cell() {
    if (!in_cell_) return;
    in_cell_ = false;
    while (!field_.empty() && field_.back() == '\n') field_.pop_back();
    fields_.push_back(quote_field(field_, '\t'));
    for (std::size_t i = 1; i < span_ && span_budget_ > 0; ++i, --span_budget_) fields_.emplace_back();
    clear_field();
  }
  void end_row() {
    end_cell();
    if (!in_row_) return;
    in_row_ = false;
    if (fields_.empty()) return;
    std::string line;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (i) line += '\t';
      line += fields_[i];
    }
    fields_.clear();
    put_line(line);
  }
  // A paragraph's or a line break's end: a line of its own outside tables,
  // a line of the cell inside one.
  void line_break() {
    if (in_cell_) {
      if (!field_.empty() && field_.back() != '\n') field_ += '\n';
      space_ = false;
    } else if (!in_row_) {
      end_line();
    }
  }

 private:
  void end_line() {
    if (in_row_ || field_.empty()) return;
    put_line(quote_field(field_, '\t'));
    clear_field();
  }
  void put_line(std::string_view line) {
    if (!out_.empty()) out_ += '\n';
    out_ += line;
  }
  void clear_field() {
    field_.clear();
    space_ = false;
    span_ = 1;
  }

  std::string out_;
  std::vector<std::string> fields_;  // the row's fields, quoted
  std::string field_;
  bool space_ = false;  // white space after the field's text, written before more text
  bool in_row_ = false, in_cell_ = false;
  std::size_t span_ = 1;
  std::size_t span_budget_;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

// Elements whose content is no text of the page.
bool raw_text(std::string_view name) {
  return one_of(name, {"script", "style", "title", "template", "noscript", "iframe", "noembed", "noframes", "xmp",
                       "textarea"});
}
bool block(std::string_view name) {
  return one_of(name, {"p", "div", "li", "ul", "ol", "dl", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6", "pre",
                       "blockquote", "section", "article", "header", "footer", "aside", "nav", "main", "hr",
                       "address", "figure", "figcaption", "caption", "center", "form", "fieldset", "details",
                       "summary", "body", "option"});
}

// The named references copied pages use; others stay as written.
constexpr std::array<std::pair<std::string_view, char32_t>, 40> kNamed{{
    {"amp", U'&'},       {"lt", U'<'},        {"gt", U'>'},        {"quot", U'"'},      {"apos", U'\''},
    {"nbsp", U' '},      {"euro", U'€'},      {"copy", U'©'},      {"reg", U'®'},       {"trade", U'™'},
    {"hellip", U'…'},    {"ndash", U'–'},     {"mdash", U'—'},     {"laquo", U'«'},     {"raquo", U'»'},
    {"lsquo", U'‘'},     {"rsquo", U'’'},     {"sbquo", U'‚'},     {"ldquo", U'“'},     {"rdquo", U'”'},
    {"bdquo", U'„'},     {"deg", U'°'},       {"middot", U'·'},    {"times", U'×'},     {"divide", U'÷'},
    {"sect", U'§'},      {"para", U'¶'},      {"auml", U'ä'},      {"ouml", U'ö'},      {"uuml", U'ü'},
    {"Auml", U'Ä'},      {"Ouml", U'Ö'},      {"Uuml", U'Ü'},      {"szlig", U'ß'},     {"pound", U'£'},
    {"yen", U'¥'},       {"cent", U'¢'},      {"plusmn", U'±'},    {"micro", U'µ'},     {"shy", U'\u00AD'},
}};

// The character of the reference at `at` (just after its "&"); none when
// it is no reference. `length` gets the bytes it takes after the "&".
std::optional<char32_t> reference(std::string_view s, std::size_t at, std::size_t& length) {
  if (at < s.size() && s[at] == '#') {
    std::size_t i = at + 1;
    const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
    if (hex) ++i;
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (; i < s.size(); ++i, ++digits) {
      const char c = s[i];
      int d = c >= '0' && c <= '9' ? c - '0' : -1;
      if (hex && d < 0) d = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + std::uint32_t(d);
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && s[i] == ';') ++i;
    length = i - at;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return U'\uFFFD';
    return char32_t(value);
  }
  std::size_t end = at;
  while (end < s.size() && end - at < 10 && name_char(s[end])) ++end;
  if (end >= s.size() || s[end] != ';') return std::nullopt;
  const std::string_view name = s.substr(at, end - at);
  for (const auto& [n, c] : kNamed)
    if (n == name) {
      length = end + 1 - at;
      return c;
    }
  return std::nullopt;
}

// The value of attribute `name` in a start tag's attribute text.
std::string_view attribute(std::string_view tag, std::string_view name) {
  std::size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (is_space(tag[i]) || tag[i] == '/')) ++i;
    const std::size_t start = i;
    while (i < tag.size() && !is_space(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    std::string_view key = tag.substr(start, i - start);
    while (i < tag.size() && is_space(tag[i])) ++i;
    std::string_view value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && is_space(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char q = tag[i++];
        const std::size_t v = i;
        while (i < tag.size() && tag[i] != q) ++i;
        value = tag.substr(v, i - v);
        if (i < tag.size()) ++i;
      } else {
        const std::size_t v = i;
        while (i < tag.size() && !is_space(tag[i])) ++i;
        value = tag.substr(v, i - v);
      }
    }
    if (key.size() == name.size()) {
      bool same = true;
      for (std::size_t k = 0; k < key.size() && same; ++k) same = lower(key[k]) == name[k];
      if (same) return value;
    }
    if (i == start) ++i;
  }
  return {};
}

// How many columns a cell spans: its colspan, 1 to 1000.
std::size_t column_span(std::string_view tag) {
  const std::string_view v = attribute(tag, "colspan");
  std::size_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') break;
    n = std::min<std::size_t>(n * 10 + std::size_t(c - '0'), 1000);
  }
  return std::max<std::size_t>(n, 1);
}

// Where the raw text of element `name` that starts at `from` ends: at its
// end tag, or at the end of the text.
std::size_t raw_text_end(std::string_view s, std::size_t from, std::string_view name) {
  for (std::size_t i = s.find("</", from); i != std::string_view::npos; i = s.find("</", i + 2)) {
    if (i + 2 + name.size() > s.size()) break;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k) same = lower(s[i + 2 + k]) == name[k];
    if (same && (i + 2 + name.size() == s.size() || !name_char(s[i + 2 + name.size()]))) return i;
  }
  return s.size();
}

}  // namespace

std::string html_clip_text(std::string_view html, std::size_t max_bytes) {
  if (html.size() > max_bytes) html = html.substr(0, max_bytes);
  const std::string decoded = platform::decode_text_bytes(html).text;
  const std::string_view s = decoded;
  Reader reader(std::max<std::size_t>(s.size(), 1u << 16));
  std::string run;  // text up to the next tag, its references read
  auto flush = [&] {
    reader.text(run);
    run.clear();
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '&') {
      std::size_t length = 0;
      if (auto ch = reference(s, i + 1, length)) {
        if (*ch == U' ') {
          flush();
          reader.white_space();
        } else if (*ch != U'\u00AD') {
          platform::append_utf8(run, *ch);
        }
        i += 1 + length;
        continue;
      }
      run += c;
      ++i;
      continue;
    }
    if (c != '<') {
      run += c;
      ++i;
      continue;
    }
    // Comments, declarations and processing instructions.
    if (s.compare(i, 4, "<!--") == 0) {
      const std::size_t end = s.find("-->", i + 4);
      i = end == std::string_view::npos ? s.size() : end + 3;
      continue;
    }
    if (i + 1 < s.size() && (s[i + 1] == '!' || s[i + 1] == '?')) {
      const std::size_t end = s.find('>', i + 2);
      i = end == std::string_view::npos ? s.size() : end + 1;
      continue;
    }
    const bool closing = i + 1 < s.size() && s[i + 1] == '/';
    std::size_t n = i + (closing ? 2 : 1);
    std::string name;
    while (n < s.size() && name_char(s[n]) && name.size() < 16) name += lower(s[n++]);
    if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) {
      run += c;  // a "<" that starts no tag is text
      ++i;
      continue;
    }
    while (n < s.size() && name_char(s[n])) ++n;
    // The tag ends at the first ">" outside quotes.
    const std::size_t attrs = n;
    char quote = 0;
    for (; n < s.size(); ++n) {
      if (quote) {
        if (s[n] == quote) quote = 0;
      } else if (s[n] == '"' || s[n] == '\'') {
        quote = s[n];
      } else if (s[n] == '>') {
        break;
      }
    }
    const std::string_view tag = s.substr(attrs, n - attrs);
    i = n < s.size() ? n + 1 : s.size();
    flush();
    if (!closing && raw_text(name)) {
      const std::size_t end = raw_text_end(s, i, name);
      const std::size_t close = s.find('>', end);
      i = close == std::string_view::npos ? s.size() : close + 1;
      continue;
    }
    if (name == "tr") {
      if (closing) reader.end_row();
      else reader.start_row();
    } else if (name == "td" || name == "th") {
      if (closing) reader.end_cell();
      else reader.start_cell(column_span(tag));
    } else if (one_of(name, {"table", "thead", "tbody", "tfoot"})) {
      reader.end_row();
      reader.line_break();
    } else if (name == "br" || block(name)) {
      reader.line_break();
    }
  }
  flush();
  return reader.take();
}

}  // namespace tabrix_kern
