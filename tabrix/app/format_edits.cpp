#include "tabrix/app/format_edits.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

using tabrix_kern::Pos;
using tabrix_kern::SheetCell;

std::uint64_t cell_count(const Area& a) {
  if (a.r1 < a.r0 || a.c1 < a.c0) return 0;
  return std::uint64_t(a.r1 - a.r0 + 1) * std::uint64_t(a.c1 - a.c0 + 1);
}

// The last style changed and its result: cells that shared a style share
// the changed one.
struct StyleMemo {
  std::optional<tabrix_kern::StyleRef> from;
  tabrix_kern::StyleRef to;
};

// A formatted position: the stored cell's content with the changed style,
// or nothing when the result is an empty default cell.
std::optional<SheetCell> formatted(const SheetCell* stored, const StyleOp& op, StyleMemo& memo) {
  SheetCell cell = stored ? *stored : SheetCell{};
  if (!memo.from || !(*memo.from == cell.style)) {
    CellStyle style = cell.style;
    op(style);
    memo.from = cell.style;
    memo.to = style;
  }
  cell.style = memo.to;
  if (cell.content.is_empty() && cell.style.is_default()) return std::nullopt;
  return cell;
}

// Rebuilds the whole cell map in one sorted pass: for areas that are large
// against the sheet, cheaper than a lookup and a path copy per position.
void apply_by_rebuild(tabrix_kern::Sheet& sheet, const Area& a, const StyleOp& op) {
  std::vector<std::pair<Pos, SheetCell>> out;
  StyleMemo memo;
  out.reserve(sheet.cells.size() + std::size_t(std::min<std::uint64_t>(cell_count(a), 1u << 24)));
  auto it = sheet.cells.begin();
  const auto end = sheet.cells.end();
  auto copy_until = [&](const Pos& limit) {
    while (it != end && it->first < limit) {
      out.emplace_back(it->first, it->second);
      ++it;
    }
  };
  for (std::uint32_t r = a.r0; r <= a.r1; ++r) {
    for (std::uint32_t c = a.c0; c <= a.c1; ++c) {
      const Pos p{r, c};
      copy_until(p);
      const SheetCell* stored = nullptr;
      if (it != end && it->first == p) {
        stored = &it->second;
      }
      if (auto cell = formatted(stored, op, memo)) out.emplace_back(p, std::move(*cell));
      if (stored) ++it;
      if (c == a.c1) break;
    }
    if (r == a.r1) break;
  }
  copy_until(Pos{tabrix_kern::kMaxRows, 0});
  sheet.cells = tabrix_kern::CellMap::from_sorted(out.begin(), out.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Range apply

void apply_to_range(tabrix_kern::Workbook& workbook, std::size_t sheet_index, Area a, const StyleOp& op) {
  tabrix_kern::Sheet& sheet = workbook.sheets.at(sheet_index);
  if (a.r1 < a.r0 || a.c1 < a.c0) return;
  if (auto used = sheet.used_area(); used && cell_count(a) > kRangeClampCells) {
    a.r1 = std::min(std::max(used->r1, a.r0), a.r1);
    a.c1 = std::min(std::max(used->c1, a.c0), a.c1);
  }
  const tabrix_kern::EditReach reach = tabrix_kern::reach_within(sheet, a);
  if (reach.kind == tabrix_kern::EditReach::Kind::Whole) {
    const std::uint64_t cells = cell_count(reach.bounds);
    if (cells * 8 >= sheet.cells.size() && cells > 64) {
      apply_by_rebuild(sheet, reach.bounds, op);
      return;
    }
  }
  StyleMemo memo;
  reach.for_each([&](std::uint32_t r, std::uint32_t c) {
    const SheetCell* stored = sheet.cell_at(r, c);
    if (auto cell = formatted(stored, op, memo))
      sheet.cells.insert_or_assign(Pos{r, c}, std::move(*cell));
    else if (stored)
      sheet.cells.erase(Pos{r, c});
  });
}

// ---------------------------------------------------------------------------
// Style operations

bool& style_flag(CellStyle& s, StyleFlag flag) {
  switch (flag) {
    case StyleFlag::Bold: return s.bold;
    case StyleFlag::Italic: return s.italic;
    case StyleFlag::Underline: return s.underline;
    case StyleFlag::Strike: return s.strike;
    case StyleFlag::Wrap: break;
  }
  return s.wrap;
}

bool style_flag(const CellStyle& s, StyleFlag flag) { return style_flag(const_cast<CellStyle&>(s), flag); }

StyleOp set_style_flag(StyleFlag flag, bool value) {
  return [flag, value](CellStyle& s) { style_flag(s, flag) = value; };
}
StyleOp set_h_align(HAlign align) {
  return [align](CellStyle& s) { s.h_align = std::uint8_t(align); };
}
StyleOp set_v_align(VAlign align) {
  return [align](CellStyle& s) { s.v_align = std::uint8_t(align); };
}
StyleOp set_font_size(float points) {
  return [points](CellStyle& s) { s.font_size = points; };
}
StyleOp set_text_color(std::optional<Rgb> color) {
  return [color](CellStyle& s) { s.text_color = color; };
}
StyleOp set_fill_color(std::optional<Rgb> color) {
  return [color](CellStyle& s) { s.fill_color = color; };
}
StyleOp set_number_format(std::optional<std::string> code) {
  std::optional<tabrix_kern::SharedText> shared;
  if (code) shared = tabrix_kern::SharedText(*code);
  return [shared](CellStyle& s) { s.number_format = shared; };
}
StyleOp replace_style(CellStyle style) {
  return [style = std::move(style)](CellStyle& s) { s = style; };
}

StyleOp apply_named_style(std::string name, NamedStyleLines lines) {
  constexpr auto rgb = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Rgb{r, g, b}; };
  if (name == "good")
    return [=](CellStyle& s) { s.text_color = rgb(0x00, 0x61, 0x00), s.fill_color = rgb(0xC6, 0xEF, 0xCE); };
  if (name == "bad")
    return [=](CellStyle& s) { s.text_color = rgb(0x9C, 0x00, 0x06), s.fill_color = rgb(0xFF, 0xC7, 0xCE); };
  if (name == "neutral")
    return [=](CellStyle& s) { s.text_color = rgb(0x9C, 0x57, 0x00), s.fill_color = rgb(0xFF, 0xEB, 0x9C); };
  if (name == "title")
    return [](CellStyle& s) {
      s.bold = true;
      s.font_size = 18.0f;
    };
  if (name == "heading")
    return [line = lines.heading](CellStyle& s) {
      s.bold = true;
      s.font_size = 13.0f;
      s.border_bottom = line;
    };
  if (name == "total")
    return [line = lines.total](CellStyle& s) {
      s.bold = true;
      s.border_bottom = line;
    };
  return [](CellStyle& s) {
    CellStyle reset;
    reset.number_format = std::move(s.number_format);
    s = std::move(reset);
  };
}

StyleOp apply_style_patch(StylePatch p) {
  // A size from outside must not make a cell unreadable or a row endless.
  std::optional<float> size;
  if (p.font_size && std::isfinite(*p.font_size)) size = float(std::clamp(*p.font_size, 1.0, 409.0));
  std::optional<tabrix_kern::SharedText> code;
  if (p.number_format.kind == StylePatch::FormatChange::Kind::Set)
    code = tabrix_kern::SharedText(p.number_format.code);
  return [p = std::move(p), size, code](CellStyle& s) {
    if (p.bold) s.bold = *p.bold;
    if (p.italic) s.italic = *p.italic;
    if (p.underline) s.underline = *p.underline;
    if (p.wrap) s.wrap = *p.wrap;
    if (size) s.font_size = *size;
    if (p.h_align) s.h_align = std::uint8_t(*p.h_align);
    if (p.number_format.kind == StylePatch::FormatChange::Kind::Clear) s.number_format.reset();
    if (p.number_format.kind == StylePatch::FormatChange::Kind::Set) s.number_format = code;
    if (p.fill_color) s.fill_color = *p.fill_color;
    if (p.text_color) s.text_color = *p.text_color;
  };
}

// ---------------------------------------------------------------------------
// Values fixed by the commands

float stepped_font_size(const CellStyle& cursor_style, int step) {
  const float base = cursor_style.font_size.value_or(12.0f);
  return std::min(96.0f, std::max(6.0f, base + float(step)));
}

std::string default_date_format() {
  return tabrix_kern::ui_language() == tabrix_kern::UiLanguage::English ? "MM/DD/YYYY" : "DD.MM.YYYY";
}

}  // namespace tabrix_app
