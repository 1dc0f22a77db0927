// The editor's command ids: fixed ids first, then the forms with an argument
// after a prefix ("para.line.1.5", "style.3", "insert.symbol.→",
// "design.watermark.ENTWURF", "design.color.FFAA00").

#include <time.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

namespace {

using vantrel_doc::Alignment;
using vantrel_doc::ListKind;

// A decimal float with optional sign, point and exponent, or inf, infinity
// and nan in any case; no spaces.
std::optional<float> parse_float(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::string lower;
  for (char c : s) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  std::string_view body = lower;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  // All three words give plus infinity, whatever the sign and even for nan; the caller has to test
  // for a finite value.
  if (body == "inf" || body == "infinity" || body == "nan") return std::numeric_limits<float>::infinity();
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
  // "+" are refused.
  std::size_t i = 0, digits = 0;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++digits;
  }
  if (!digits) return std::nullopt;
  if (i < body.size() && body[i] == 'e') {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t e = i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i;
    // An exponent needs a digit of its own: "1e+2" passes, "1e" and "1e+" do not.
    if (i == e) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;
  // strtof needs a terminating zero, which a view does not promise, hence the copy.
  return std::strtof(std::string(s).c_str(), nullptr);
}

// Accepts the values 0 to 7, with leading zeros and one plus sign allowed, so "+03" gives 3. The
// limit is tested after each digit, so a long number is refused early and value cannot overflow.
std::optional<std::uint8_t> parse_style(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
    if (value >= 8) return std::nullopt;
  }
  return std::uint8_t(value);
}

std::string date_text(std::chrono::system_clock::time_point now, std::uint8_t language) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Times before the epoch are shown as the epoch.
  if (t < 0) t = 0;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  // Language 0 writes the year first with dashes, the others the day first with points.
  if (language == 0) std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  else std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

bool starts(std::string_view id, std::string_view prefix) { return id.size() > prefix.size() - 1 && id.starts_with(prefix); }

}  // namespace

// True means the id was recognised, not that something changed: "edit.paste" gives true even when
// there was nothing to paste. The fixed ids are looked up before the prefixes, or
// "design.watermark.none" would set a watermark reading "none" and "design.color.none" would be
// read as a hex color.
bool Editor::run_command(std::string_view id) {
  if (id.size() < 6) return false;
  // The actions below index the body with the caret's paragraph, so the selection must lie inside
  // the document first.
  clamp_selection();
  using Action = void (*)(Editor&);
  // Built on the first call and shared by all editors. The lambdas capture nothing, which lets
  // them be plain function pointers; the editor comes in as the argument. The keys view string
  // literals, which outlive the map.
  static const std::map<std::string_view, Action, std::less<>> fixed = {
      {"edit.undo", [](Editor& e) { e.undo_step(false); }},
      {"edit.redo", [](Editor& e) { e.undo_step(true); }},
      {"edit.cut", [](Editor& e) { e.cut(); }},
      {"edit.copy", [](Editor& e) { e.copy_selection(); }},
      {"edit.paste", [](Editor& e) { e.paste_from_clipboard(); }},
      {"edit.delete", [](Editor& e) {
         // With a bare caret this command does nothing, although delete_forward is there for it.
         if (!e.selection.empty()) e.delete_forward(false);
       }},
      {"edit.select_all", [](Editor& e) {
         // Selects the story that is open, since that one sits in the body slot. The text is
         // unchanged, so this asks for scrolling without mark_edited.
         e.selection = {{0, 0}, e.document.end_pos()};
         e.scroll_to_caret = true;
       }},
      {"find.next", [](Editor& e) { e.find_step(false); }},
      {"find.previous", [](Editor& e) { e.find_step(true); }},
      {"fmt.bold", [](Editor& e) { e.toggle_attribute([](const RunFormat& f) { return f.bold; }, [](RunFormat& f, bool v) { f.bold = v; }); }},
      {"fmt.italic", [](Editor& e) { e.toggle_attribute([](const RunFormat& f) { return f.italic; }, [](RunFormat& f, bool v) { f.italic = v; }); }},
      {"fmt.underline", [](Editor& e) { e.toggle_attribute([](const RunFormat& f) { return f.underline; }, [](RunFormat& f, bool v) { f.underline = v; }); }},
      {"fmt.strike", [](Editor& e) { e.toggle_attribute([](const RunFormat& f) { return f.strike; }, [](RunFormat& f, bool v) { f.strike = v; }); }},
      {"fmt.caps", [](Editor& e) { e.toggle_attribute([](const RunFormat& f) { return f.caps; }, [](RunFormat& f, bool v) { f.caps = v; }); }},
      {"fmt.small_caps", [](Editor& e) { e.toggle_attribute([](const RunFormat& f) { return f.small_caps; }, [](RunFormat& f, bool v) { f.small_caps = v; }); }},
      {"fmt.super", [](Editor& e) {
         // Superscript and subscript share vert_align, so turning one on replaces the other, and
         // turning it off goes back to the baseline.
         e.toggle_attribute([](const RunFormat& f) { return f.vert_align == vantrel_doc::VertAlign::Superscript; },
                            [](RunFormat& f, bool v) { f.vert_align = v ? vantrel_doc::VertAlign::Superscript : vantrel_doc::VertAlign::Baseline; });
       }},
      {"fmt.sub", [](Editor& e) {
         e.toggle_attribute([](const RunFormat& f) { return f.vert_align == vantrel_doc::VertAlign::Subscript; },
                            [](RunFormat& f, bool v) { f.vert_align = v ? vantrel_doc::VertAlign::Subscript : vantrel_doc::VertAlign::Baseline; });
       }},
      {"fmt.grow", [](Editor& e) { e.step_font_size(style_text_size(std::uint8_t(e.document.body[e.selection.head.para].style), e.document.font_size), true); }},
      {"fmt.shrink", [](Editor& e) { e.step_font_size(style_text_size(std::uint8_t(e.document.body[e.selection.head.para].style), e.document.font_size), false); }},
      {"fmt.clear", [](Editor& e) {
         e.clear_character_format();
         e.clear_paragraph_format();
       }},
      {"fmt.unlink", [](Editor& e) { e.remove_link(); }},
      {"para.left", [](Editor& e) { e.set_alignment(Alignment::Left); }},
      {"para.center", [](Editor& e) { e.set_alignment(Alignment::Center); }},
      {"para.right", [](Editor& e) { e.set_alignment(Alignment::Right); }},
      {"para.justify", [](Editor& e) { e.set_alignment(Alignment::Justify); }},
      {"para.bullets", [](Editor& e) { e.toggle_list(ListKind::Bullet); }},
      {"para.numbers", [](Editor& e) { e.toggle_list(ListKind::Numbered); }},
      {"para.indent", [](Editor& e) { e.change_indent(1); }},
      {"para.outdent", [](Editor& e) { e.change_indent(-1); }},
      {"para.page_break_before", [](Editor& e) {
         // The caret's paragraph decides for the whole selection, so paragraphs that differed end
         // up alike.
         bool v = !e.document.body[e.selection.head.para].page_break_before;
         e.set_paragraph_attr([v](Paragraph& p) { p.page_break_before = v; });
       }},
      {"insert.page_break", [](Editor& e) { e.insert_page_break(); }},
      {"insert.line_break", [](Editor& e) { e.replace_selection("\n"); }},
      {"insert.date", [](Editor& e) { e.replace_selection(date_text(e.wall_clock(), e.language)); }},
      {"table.row_above", [](Editor& e) { e.table_command(0); }},
      {"table.row_below", [](Editor& e) { e.table_command(1); }},
      {"table.col_left", [](Editor& e) { e.table_command(2); }},
      {"table.col_right", [](Editor& e) { e.table_command(3); }},
      {"table.delete_row", [](Editor& e) { e.table_command(4); }},
      {"table.delete_col", [](Editor& e) { e.table_command(5); }},
      {"table.delete", [](Editor& e) { e.table_command(6); }},
      {"picture.original", [](Editor& e) {
         auto sel = e.selected_picture();
         if (!sel) return;
         // Works from the width stored in the picture data, not the size it is shown at: a width
         // of 400 gives 300. Data whose size cannot be read leaves the picture as it is.
         if (auto size = platform::picture::read_size(sel->second->data)) e.resize_picture(float(size->width) * 0.75f);
       }},
      {"picture.fit", [](Editor& e) {
         if (e.selected_picture())
           e.resize_picture(e.document.page_width - e.document.margin_left - e.document.margin_right);
       }},
      {"story.body", [](Editor& e) { e.set_story(Story::Body, 0); }},
      {"story.header", [](Editor& e) { e.set_story(Story::Header, e.story_page); }},
      {"story.footer", [](Editor& e) { e.set_story(Story::Footer, e.story_page); }},
      {"page.a4", [](Editor& e) { e.set_page_size(21, 29.7f); }},
      {"page.a5", [](Editor& e) { e.set_page_size(14.8f, 21); }},
      {"page.letter", [](Editor& e) { e.set_page_size(21.59f, 27.94f); }},
      {"page.legal", [](Editor& e) { e.set_page_size(21.59f, 35.56f); }},
      {"page.portrait", [](Editor& e) { e.set_orientation(false); }},
      {"page.landscape", [](Editor& e) { e.set_orientation(true); }},
      {"page.margins.normal", [](Editor& e) { e.set_margins(70.866142f, 70.866142f, 56.692913f, 70.866142f); }},
      {"page.margins.narrow", [](Editor& e) { e.set_margins(36, 36, 36, 36); }},
      {"page.margins.moderate", [](Editor& e) { e.set_margins(72, 54.141731f, 72, 54.141731f); }},
      {"page.margins.wide", [](Editor& e) { e.set_margins(72, 144, 72, 144); }},
      {"page.numbers.none", [](Editor& e) { e.set_page_numbers(PageNumbers::None); }},
      {"page.numbers.center", [](Editor& e) { e.set_page_numbers(PageNumbers::Center); }},
      {"page.numbers.right", [](Editor& e) { e.set_page_numbers(PageNumbers::Right); }},
      {"design.color.none", [](Editor& e) { e.set_page_color(std::nullopt); }},
      {"design.border", [](Editor& e) { e.toggle_page_border(); }},
      {"design.watermark.none", [](Editor& e) { e.set_watermark_text(std::nullopt); }},
  };
  if (auto it = fixed.find(id); it != fixed.end()) {
    it->second(*this);
    return true;
  }
  // 255 is no CaseMode; it stands for the cycle and is replaced by a real mode before change_case
  // sees it.
  static const std::pair<std::string_view, std::uint8_t> cases[] = {
      {"case.sentence", 0}, {"case.lower", 1}, {"case.upper", 2}, {"case.title", 3}, {"case.toggle", 4}, {"case.cycle", 255}};
  for (auto [name, mode] : cases) {
    if (id != name) continue;
    // With a bare caret the word range is used as it comes, without the test of caret_word that
    // the caret lies strictly inside.
    auto range = selection.empty() ? vantrel_doc::word_range_at(document.body, selection.head.para, selection.head.offset)
                                   : ordered_selection();
    if (mode == 255) {
      std::u32string t = platform::decode_utf8_lossy(vantrel_doc::plain_text_range(document, range.first, range.second));
      bool lower = false, upper = false, not_upper = false, not_lower = false;
      for (char32_t c : t) {
        if (!platform::is_alphabetic(c)) continue;
        bool lo = platform::is_lowercase(c);
        // A letter counts as upper case if lowering it changes it. Letters of scripts without case
        // are then neither, and set both not_upper and not_lower.
        bool up = platform::encode_utf8(c) != platform::to_lower(platform::encode_utf8(c));
        lower |= lo;
        upper |= up;
        not_upper |= !up;
        not_lower |= !lo;
      }
      std::string text = platform::encode_utf8(t);
      // Mixed case goes to lower, all lower to upper and all upper to title, so "hello" becomes
      // "HELLO", then "Hello", then "hello" again. Text without letters sets none of the flags and
      // takes the second branch.
      if (lower && upper && not_upper) mode = platform::to_lower(text) == text ? 2 : 1;
      else if (!not_lower) mode = 2;
      else if (not_upper) mode = 1;
      else mode = 3;
    }
    push_edit_step();
    vantrel_doc::change_case(document.body, range.first.para, range.first.offset, range.second.para,
                             range.second.offset, vantrel_doc::CaseMode(mode));
    // Changing case can change the length of the text, so the old ends are clamped. Selecting the
    // range also lets a repeated "case.cycle" work on the same text after starting from a bare
    // caret.
    selection.anchor = vantrel_doc::clamp_pos(document, range.first.para, range.first.offset);
    selection.head = vantrel_doc::clamp_pos(document, range.second.para, range.second.offset);
    mark_edited();
    return true;
  }
  if (id == "insert.field.page" || id == "insert.field.pages") {
    push_edit_step();
    delete_selection();
    // Read after the deletion, which moves the caret and may remove paragraphs; a position or
    // reference taken earlier could be wrong.
    DocPos h = selection.head;
    Paragraph& p = document.body[h.para];
    RunFormat f = p.format_at(h.offset);
    std::size_t at = p.split_at(h.offset);
    // The run holds the single character "1" whatever the page, and the caret moves one character
    // on to stand behind it.
    vantrel_doc::TextRun run = vantrel_doc::TextRun::make("1", f);
    run.field = id == "insert.field.page" ? vantrel_doc::FieldKind::Page : vantrel_doc::FieldKind::NumPages;
    p.runs.insert(p.runs.begin() + std::ptrdiff_t(at), run);
    p.normalize_runs();
    set_caret(h.para, h.offset + 1);
    mark_edited();
    return true;
  }
  if (starts(id, "para.line.")) {
    // Factors that are not finite or beyond any real spacing would break the layout.
    if (auto v = parse_float(id.substr(10))) {
      // Zero and negative factors are refused as well, while 100 itself is still allowed. This
      // also catches the infinity that parse_float gives for "nan".
      if (!std::isfinite(*v) || *v <= 0 || *v > 100) return false;
      float f = *v;
      set_paragraph_attr([f](Paragraph& p) {
        p.line_spacing = f;
        // The paragraph's own line height is dropped so that it does not stand beside the new
        // factor.
        p.line_height.reset();
      });
      return true;
    }
  }
  if (starts(id, "style.")) {
    // An argument that is no style falls through the remaining prefixes to the final false.
    if (auto s = parse_style(id.substr(6))) {
      set_paragraph_style(*s);
      return true;
    }
  }
  if (id.starts_with("insert.symbol.")) {
    // 14 is the length of the prefix. The rest goes in as it stands, and an empty rest puts
    // nothing in place of the selection.
    replace_selection(id.substr(14));
    return true;
  }
  if (id.starts_with("design.watermark.")) {
    set_watermark_text(std::string(id.substr(17)));
    return true;
  }
  if (id.starts_with("design.color.")) {
    // Two hash signs in a row are refused here, whatever parse_hex_rgb makes of them.
    if (auto c = vantrel_doc::parse_hex_rgb(id.substr(13)); c && id.substr(13).find("##") == std::string_view::npos) {
      set_page_color(*c);
      return true;
    }
    return false;
  }
  return false;
}

// Finds out whether an id is known by running it on a new blank document, so there is no second
// list to keep in step with run_command and the user's document is not touched. The three
// clipboard ids are turned down before that, and so are not run even on the probe.
bool ai_may_run(std::string_view id) {
  if (id == "edit.copy" || id == "edit.cut" || id == "edit.paste") return false;
  // create gives the empty document one paragraph, which the actions that index the caret's
  // paragraph need.
  Editor probe = Editor::create(Document{});
  return probe.run_command(id);
}

}  // namespace vantrel_editor
