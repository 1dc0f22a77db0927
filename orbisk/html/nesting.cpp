/*
 * Walks HTML text once, left to right, and cuts out tags so that its stack of open elements never
 * grows past a given limit. Pass::run jumps from one '<' to the next; tag() steps over comments
 * and declarations and hands start and end tags to start_element and end_element. Those keep the
 * stack together with a count per name, and the two must change in step. Tags past the limit leave
 * the output through replace(), and dropped_ remembers them so that their end tags go too. Input
 * that needs no change is not copied.
 */
#include "orbisk/html/nesting.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orbisk_html {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool one_of(std::string_view name, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool is_void(std::string_view n) {
  return one_of(n, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img", "input",
                    "keygen", "link", "meta", "param", "source", "track", "wbr"});
}
// Content the parser reads as text up to the matching end tag.
bool is_raw_text(std::string_view n) {
  return one_of(n, {"script", "style", "xmp", "iframe", "noembed", "noframes", "noscript", "textarea", "title",
                    "plaintext"});
}
bool is_formatting(std::string_view n) {
  return one_of(n, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
}
bool closes_p(std::string_view n) {
  return one_of(n, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                    "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol", "p",
                    "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing", "form",
                    "plaintext", "hr", "xmp", "li", "dd", "dt"});
}
bool is_scope_boundary(std::string_view n) {
  return one_of(n, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "button", "svg",
                    "math"});
}
// Leaves foreign (SVG, MathML) content.
bool breaks_out(std::string_view n) {
  return one_of(n, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt", "em", "embed",
                    "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img", "li", "listing", "menu", "meta",
                    "nobr", "ol", "p", "pre", "ruby", "s", "small", "span", "strong", "strike", "sub", "sup", "table",
                    "tt", "u", "ul", "var"});
}
// Elements that break the line when shown. Once their tags are dropped, two neighbouring divs
// holding a and b would read as ab, so a br takes each tag's place.
bool is_block_like(std::string_view n) {
  return closes_p(n) || one_of(n, {"table", "tr", "td", "th", "tbody", "thead", "tfoot", "caption", "nav", "article",
                                   "section", "body", "html", "legend", "figure"});
}

struct Open {
  std::string name;
};

class Pass {
 public:
  Pass(std::string_view in, std::size_t limit) : in_(in), limit_(limit) {}

  // Serves one call per object, since the result is moved out of out_.
  std::optional<std::string> run() {
    std::size_t i = 0;
    while (i < in_.size()) {
      const std::size_t lt = in_.find('<', i);
      if (lt == std::string_view::npos) break;
      i = tag(lt);
    }
    if (!changed_) return std::nullopt;
    out_.append(in_.substr(copied_));
    return std::move(out_);
  }

 private:
  // Keeps the input up to `at`, then writes `replacement` instead of [at, end).
  void replace(std::size_t at, std::size_t end, std::string_view replacement) {
    if (!changed_) {
      changed_ = true;
      out_.reserve(in_.size());
    }
    // Calls must come in input order: at - copied_ is unsigned, so an earlier position would wrap
    // round.
    out_.append(in_.substr(copied_, at - copied_));
    out_.append(replacement);
    copied_ = end;
  }

  // Past the end of a tag's attributes: the index after '>' (or the end), and
  // whether it closed with "/>".
  std::pair<std::size_t, bool> skip_attributes(std::size_t i) {
    while (i < in_.size()) {
      while (i < in_.size() && (is_space(in_[i]) || in_[i] == '/')) {
        // Only a '/' directly before '>' closes the element. In a=b/> the slash belongs to the
        // unquoted value, so the result is false.
        if (in_[i] == '/' && i + 1 < in_.size() && in_[i + 1] == '>') return {i + 2, true};
        ++i;
      }
      if (i >= in_.size()) break;
      if (in_[i] == '>') return {i + 1, false};
      // An attribute name (its first character may be anything but space, / and >).
      ++i;
      while (i < in_.size() && !is_space(in_[i]) && in_[i] != '/' && in_[i] != '>' && in_[i] != '=') ++i;
      std::size_t j = i;
      while (j < in_.size() && is_space(in_[j])) ++j;
      if (j < in_.size() && in_[j] == '=') {
        i = j + 1;
        while (i < in_.size() && is_space(in_[i])) ++i;
        if (i < in_.size() && (in_[i] == '"' || in_[i] == '\'')) {
          // A '>' inside quotes does not end the tag; a quote that is never closed takes the rest
          // of the input.
          const std::size_t close = in_.find(in_[i], i + 1);
          i = close == std::string_view::npos ? in_.size() : close + 1;
        } else {
          while (i < in_.size() && !is_space(in_[i]) && in_[i] != '>') ++i;
        }
      }
    }
    return {in_.size(), false};
  }

  // The end of a raw-text element's content: the index of its "</name".
  std::size_t raw_text_end(std::size_t from, std::string_view name) {
    if (name == "plaintext") return in_.size();
    std::size_t i = from;
    while (true) {
      const std::size_t lt = in_.find("</", i);
      if (lt == std::string_view::npos) return in_.size();
      std::size_t k = 0;
      while (k < name.size() && lt + 2 + k < in_.size() && lower(in_[lt + 2 + k]) == name[k]) ++k;
      const std::size_t after = lt + 2 + k;
      if (k == name.size() && (after >= in_.size() || is_space(in_[after]) || in_[after] == '/' || in_[after] == '>'))
        return lt;
      i = lt + 2;
    }
  }

  std::size_t tag(std::size_t lt) {
    const std::string_view rest = in_.substr(lt);
    if (rest.starts_with("<!--")) {
      const std::size_t end = in_.find("-->", lt + 4);
      return end == std::string_view::npos ? in_.size() : end + 3;
    }
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      const std::size_t end = in_.find('>', lt + 2);
      return end == std::string_view::npos ? in_.size() : end + 1;
    }
    const bool end_tag = rest.size() > 2 && rest[1] == '/' && is_alpha(rest[2]);
    if (!end_tag && !(rest.size() > 1 && is_alpha(rest[1]))) return lt + 1;
    std::size_t i = lt + (end_tag ? 2 : 1);
    std::string name;
    while (i < in_.size() && !is_space(in_[i]) && in_[i] != '/' && in_[i] != '>') name.push_back(lower(in_[i++]));
    auto [after, self_closing] = skip_attributes(i);
    if (end_tag) {
      end_element(lt, after, name);
      return after;
    }
    return start_element(lt, after, name, self_closing);
  }

  // Equals the number of stack entries with this name, which lets callers skip a walk down the
  // stack when there is none.
  std::size_t count_of(const std::string& name) const {
    auto it = open_count_.find(name);
    return it == open_count_.end() ? 0 : it->second;
  }

  void push(std::string name) {
    ++open_count_[name];
    stack_.push_back({std::move(name)});
  }

  // Pops down to and including the entry at `index`; formatting elements
  // above it stay counted, as the parser opens them again.
  void pop_to(std::size_t index) {
    std::vector<std::string> reopen;
    while (stack_.size() > index) {
      std::string n = std::move(stack_.back().name);
      stack_.pop_back();
      --open_count_[n];
      // The entry at index itself is never reopened, even a formatting one. Closing the p in the
      // stack p, b, i collects i and b; pushing them in reverse leaves b, i in their old order.
      if (stack_.size() > index && is_formatting(n)) reopen.push_back(std::move(n));
    }
    for (auto it = reopen.rbegin(); it != reopen.rend(); ++it) push(std::move(*it));
  }

  // The index of the nearest open `name` above any of the stop names.
  std::optional<std::size_t> find_open(std::string_view name, std::initializer_list<std::string_view> stops) const {
    // The name is tested before the stops. For li with the stack ul, li, ul the inner ul stops the
    // search, so a nested list's first item leaves the outer item open.
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (stack_[k].name == name) return k;
      if (one_of(stack_[k].name, stops)) return std::nullopt;
    }
    return std::nullopt;
  }

  // Pops what the parser would close by itself before opening name, so that lists without end tags
  // do not pile up. With ul, li, p open, a new li pops the p, then the old li, and only ul is left
  // below it.
  void implicit_closes(const std::string& name) {
    if (closes_p(name) && count_of("p") > 0) {
      if (auto k = find_open("p", {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template",
                                   "button"}))
        pop_to(*k);
    }
    if (name == "li" && count_of("li") > 0) {
      if (auto k = find_open("li", {"ul", "ol", "menu", "dir", "table", "td", "th"})) pop_to(*k);
    }
    if ((name == "dd" || name == "dt") && (count_of("dd") > 0 || count_of("dt") > 0)) {
      // A dt ends a dd and the other way round, so the nearest of either counts, while find_open
      // looks for one name only.
      for (std::size_t k = stack_.size(); k-- > 0;) {
        if (stack_[k].name == "dd" || stack_[k].name == "dt") {
          pop_to(k);
          break;
        }
        if (stack_[k].name == "dl" || is_scope_boundary(stack_[k].name)) break;
      }
    }
    if ((name == "td" || name == "th" || name == "tr") && (count_of("td") > 0 || count_of("th") > 0)) {
      for (std::size_t k = stack_.size(); k-- > 0;) {
        if (stack_[k].name == "td" || stack_[k].name == "th") {
          pop_to(k);
          break;
        }
        if (stack_[k].name == "table" || stack_[k].name == "tr") break;
      }
    }
    if (name == "tr" && count_of("tr") > 0) {
      if (auto k = find_open("tr", {"table"})) pop_to(*k);
    }
    if ((name == "option" || name == "optgroup") && count_of("option") > 0) {
      if (auto k = find_open("option", {"select"})) pop_to(*k);
    }
  }

  std::size_t start_element(std::size_t lt, std::size_t after, std::string name, bool self_closing) {
    if (name == "html" || name == "head" || name == "body" || is_void(name)) return after;
    if (foreign_ && breaks_out(name)) {
      // pop_to with the top index removes one entry and reopens nothing, so the loop unwinds to
      // the nearest svg or math root and ends.
      while (!stack_.empty() && foreign_) {
        const bool root = stack_.back().name == "svg" || stack_.back().name == "math";
        pop_to(stack_.size() - 1);
        if (root) foreign_ = false;
      }
      foreign_ = false;
    }
    // In foreign content "/>" really closes an element. In HTML the slash is ignored, so a div
    // written that way still counts as open.
    if (foreign_ && self_closing) return after;
    // Comes before the limit test because it may free a place: at full depth a new li first closes
    // the one before it and is then kept.
    implicit_closes(name);
    if (stack_.size() < limit_) {
      // Read before push() moves the name away. In SVG and MathML such names hold ordinary markup,
      // so their content is scanned as usual.
      const bool raw = !foreign_ && is_raw_text(name);
      if (name == "svg" || name == "math") {
        if (self_closing) return after;
        foreign_ = true;
      }
      push(std::move(name));
      if (raw) {
        // Its content is text to the parser: nothing in it opens elements.
        const std::string& n = stack_.back().name;
        // Returns the index of the end tag itself, so tag() sees it next and pops this element.
        return raw_text_end(after, n);
      }
      return after;
    }
    // Past the limit: the tag goes, its text stays.
    if (is_raw_text(name)) {
      const std::size_t end = raw_text_end(after, name);
      // Skips "</" and the name, then the rest of the end tag. As both tags go here, dropped_ is
      // not touched; with no end tag, everything to the end of the input goes.
      const std::size_t close = end < in_.size() ? skip_attributes(end + 2 + name.size()).first : end;
      replace(lt, close, "");
      return close;
    }
    replace(lt, after, is_block_like(name) ? "<br>" : "");
    ++dropped_[name];
    return after;
  }

  void end_element(std::size_t lt, std::size_t after, const std::string& name) {
    // Dropped starts pair up first, as they lie deepest. With limit 2, three nested divs around x
    // become two divs around br, x, br: the first end tag turns into a br and the other two close
    // the kept divs.
    if (auto it = dropped_.find(name); it != dropped_.end() && it->second > 0) {
      --it->second;
      replace(lt, after, is_block_like(name) ? "<br>" : "");
      return;
    }
    if (count_of(name) == 0) return;
    for (std::size_t k = stack_.size(); k-- > 0;) {
      if (stack_[k].name != name) continue;
      const bool root = name == "svg" || name == "math";
      pop_to(k);
      // One svg may lie inside another, so foreign content ends only when no root is left open.
      if (root) foreign_ = std::any_of(stack_.begin(), stack_.end(), [](const Open& o) {
        return o.name == "svg" || o.name == "math";
      });
      break;
    }
  }

  std::string_view in_;
  std::size_t limit_;
  std::string out_;
  std::size_t copied_ = 0;
  bool changed_ = false;
  bool foreign_ = false;
  std::vector<Open> stack_;
  std::unordered_map<std::string, std::size_t> open_count_;
  std::unordered_map<std::string, std::size_t> dropped_;
};

}  // namespace

std::optional<std::string> bound_nesting(std::string_view html, std::size_t limit) {
  return Pass(html, limit).run();
}

}  // namespace orbisk_html
