/*
 * Turns a slide's comments and their replies into one comment part and registers it on the slide's
 * relationship list. write_pptx_comment_part walks the comments, and write_pptx_comment appends
 * each entry after looking its author up in the CommentAuthors that the caller passes in for slide
 * after slide. That shared state supplies author ids and running numbers, so a list of authors is
 * complete only once the last slide is written. Dates pass through normalize_comment_date, which
 * the document properties use as well.
 */
#include "lumivo/pptx/write/comments.hpp"

#include <cmath>

#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/parts.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

namespace {

// An unsigned decimal field at [pos, pos + len): digits after an optional
// '+'; none when the text is too short or holds anything else.
std::optional<int> field(std::string_view s, size_t pos, size_t len) {
  // The length is tested first because substr would silently shorten the field, and "2026-03-0"
  // would then pass with day 0 cut from two digits to one.
  if (pos + len > s.size()) return std::nullopt;
  std::string_view f = s.substr(pos, len);
  if (f.starts_with('+')) f.remove_prefix(1);
  if (f.empty()) return std::nullopt;
  int v = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Writes the last two decimal digits, so 7 gives "07". The callers pass values already checked to
// lie between 0 and 59.
void two(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

// Comment positions count eighths of a point: 10.3 becomes 82.4 and is written as 82. NaN gives 0
// through round_i64.
int64_t eighths(float points) {
  return clamp_i64(round_i64(static_cast<double>(points) * 8), -kMaxEmu, kMaxEmu);
}

}  // namespace

std::optional<std::string> normalize_comment_date(std::string_view text) {
  std::string_view t = platform::trim_white_space(text);
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto year = field(t, 0, 4), month = field(t, 5, 2), day = field(t, 8, 2);
  // A leading '+' passes field(), so "+999" reads as 999. The lower bound of 1000 turns it away
  // and ensures that the year below comes out with four digits without padding.
  if (!year || !month || !day || *year < 1000 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
    return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  if (t.size() > 10 && (t[10] == 'T' || t[10] == ' ')) {
    // A part that is missing or not a number counts as 0.
    auto part = [&](size_t pos) {
      // The last field may be a single character: in "2026-03-05 9" the hour is 9, where a fixed
      // length of 2 would run past the end and give 0.
      if (pos >= t.size()) return 0;
      return field(t, pos, std::min<size_t>(2, t.size() - pos)).value_or(0);
    };
    hour = part(11);
    minute = part(14);
    second = part(17);
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  }
  std::string out;
  out.reserve(20);
  append_int(out, *year);
  out += '-';
  two(out, *month);
  out += '-';
  two(out, *day);
  out += 'T';
  two(out, hour);
  out += ':';
  two(out, minute);
  out += ':';
  two(out, second);
  out += 'Z';
  return out;
}

// A word begins at any non-space that follows white space or opens the name, so "ab cd ef gh"
// gives "ace" and an empty name gives an empty text.
std::string author_initials(std::string_view name) {
  std::string out;
  int words = 0;
  bool in_word = false;
  for (size_t i = 0; i < name.size() && words < 3;) {
    auto sc = platform::next_scalar(name, i);
    // A byte that does not decode has length 0; stepping over it as one byte keeps the loop
    // moving.
    size_t n = sc.length ? sc.length : 1;
    bool space = sc.length && platform::is_white_space(sc.value);
    if (!space && !in_word) {
      out.append(name.substr(i, n));
      ++words;
    }
    in_word = !space;
    i += n;
  }
  return out;
}

std::pair<size_t, uint32_t> write_pptx_comment(CommentAuthors& authors, std::string& out, std::string_view author,
                                               std::string_view date, float x, float y, std::string_view text,
                                               std::string_view extension) {
  // The size before the push is the position the new author is about to take. List and index must
  // grow together, or authorId would name somebody else.
  auto [it, fresh] = authors.index.try_emplace(std::string(author), authors.list.size());
  if (fresh) authors.list.push_back({std::string(author), 0});
  size_t a = it->second;
  uint32_t i = ++authors.list[a].comment_count;
  out += "<p:cm";
  append_attr(out, "authorId", static_cast<int64_t>(a));
  if (auto d = normalize_comment_date(date)) {
    out += " dt=\"";
    out += *d;
    out += '"';
  }
  append_attr(out, "idx", i);
  out += "><p:pos";
  append_attr(out, "x", eighths(x));
  append_attr(out, "y", eighths(y));
  out += "/><p:text>";
  pptx_escape(text, out);
  out += "</p:text>";
  if (!extension.empty()) {
    out += "<p:extLst>";
    out += extension;
    out += "</p:extLst>";
  }
  out += "</p:cm>";
  return {a, i};
}

void write_pptx_comment_part(CommentAuthors& authors, PackageParts& parts, RelList& slide_rels,
                             const std::vector<lumivo_model::Comment>& comments, size_t number) {
  std::string out;
  out.reserve(512 + comments.size() * 400);
  out += kXmlDeclaration;
  out += "<p:cmLst ";
  out += kNamespaces;
  out += '>';
  std::string done = "<p:ext uri=\"";
  done += kDoneExtensionUri;
  done += "\"><lv:done xmlns:lv=\"";
  done += kDoneNamespace;
  done += "\"/></p:ext>";
  for (const auto& c : comments) {
    auto [a, i] = write_pptx_comment(authors, out, c.author, c.date, c.x, c.y, c.text,
                                     c.done ? std::string_view(done) : std::string_view());
    // Built after the comment itself, because it points at the author id and idx that call
    // returned. The replies share it and take over the comment's position.
    std::string thread = "<p:ext uri=\"{C676402C-5697-4E1C-873F-D02D1690AC5C}\"><p15:threadingInfo "
                         "xmlns:p15=\"http://schemas.microsoft.com/office/powerpoint/2012/main\" timeZoneBias=\"0\">"
                         "<p15:parentCm";
    append_attr(thread, "authorId", static_cast<int64_t>(a));
    append_attr(thread, "idx", i);
    thread += "/></p15:threadingInfo></p:ext>";
    for (const auto& r : c.replies) write_pptx_comment(authors, out, r.author, r.date, c.x, c.y, r.text, thread);
  }
  out += "</p:cmLst>";
  std::string name = "ppt/comments/comment";
  append_uint(name, number);
  name += ".xml";
  add_package_part(parts, name, office_type("presentationml.comments+xml"), std::move(out));
  // Dropping "ppt/" turns "ppt/comments/comment3.xml" into "../comments/comment3.xml", the target
  // as seen from the slide's folder.
  add_rel(slide_rels, "comments", "../" + name.substr(4));
}

}  // namespace lumivo_pptx
