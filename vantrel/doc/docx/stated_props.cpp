/*
 * Decides whether paragraph markup read from a file still fits the paragraph. stated_values
 * renders the fields behind a property as text, stated_entry joins that text with the markup, and
 * stated_markup later renders the fields again and gives the markup back if both texts agree. The
 * texts serve for comparison, so reading and checking must go through the same rendering.
 */
#include "vantrel/doc/docx/stated_props.hpp"

#include <fmt/format.h>

namespace vantrel_doc::docx {

namespace {

// Exact, as the values compare.
std::string exact(float v) { return fmt::format("{:a}", v); }
// The dash keeps an unset value distinct from a stated zero.
std::string exact(const std::optional<float>& v) { return v ? exact(*v) : std::string("-"); }

}  // namespace

std::optional<std::string> stated_values(std::string_view name, const Paragraph& p) {
  if (name == "jc") return std::to_string(static_cast<int>(p.align));
  if (name == "widowControl") return std::to_string(p.widow_control);
  if (name == "keepNext") return std::to_string(p.keep_with_next);
  if (name == "pageBreakBefore") return fmt::format("{} {}", p.page_break_before, p.break_in_text);
  if (name == "spacing" || name == kSpacingFromTable) {
    // The suffix tells exact ("e") from at-least ("a") line heights, so changing the rule alone
    // also makes the entry stale.
    std::string s = fmt::format("{} {} {} {}", exact(p.space_before), exact(p.space_after), exact(p.line_spacing),
                                p.line_height ? exact(p.line_height->points) + (p.line_height->exact ? "e" : "a") : "-");
    // What the table's style gives a paragraph of its own style only.
    if (name == kSpacingFromTable) s += fmt::format(" {} {}", static_cast<int>(p.style), p.kept.find("pStyle") ? *p.kept.find("pStyle") : "");
    return s;
  }
  if (name == "ind") {
    std::string s = fmt::format("{} {} {}", exact(p.indent_left), exact(p.indent_first), exact(p.indent_right));
    // The list's own indents count too: a change to them drops the stated "ind" even if the
    // paragraph's indents are untouched.
    if (p.list) s += fmt::format(" {} {}", exact(p.list->indent_left), exact(p.list->indent_first));
    return s;
  }
  if (name == "tabs") {
    // A paragraph without tabs yields an empty string, not none, so it can still match an entry
    // that was made without tabs.
    std::string s;
    for (const auto& t : p.tabs) s += fmt::format("{}:{}:{} ", exact(t.pos), static_cast<int>(t.align), t.leader);
    return s;
  }
  return std::nullopt;
}

// The first newline is where stated_markup splits the entry, so the markup may contain newlines of
// its own.
std::string stated_entry(const std::string& values, const std::string& markup) { return values + '\n' + markup; }

std::optional<std::string> stated_markup(std::string_view name, const std::string& entry, const Paragraph& para) {
  const auto newline = entry.find('\n');
  const auto values = stated_values(name, para);
  // Compares the whole text before the newline, not a prefix: values "1" do not match an entry
  // that starts with "10".
  if (newline == std::string::npos || !values || entry.compare(0, newline, *values) != 0) return std::nullopt;
  return entry.substr(newline + 1);
}

}  // namespace vantrel_doc::docx
