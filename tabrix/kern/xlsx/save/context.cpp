/*
 * Holds the state one save accumulates and the text rules its part writers share. Writers trade a
 * cell style or a text for its position in `styles` or `shared_strings`, and hand finished parts
 * to add_part, which queues them in packing order. A hash map beside each of the two vectors finds
 * earlier entries, so map and vector must grow together. The tables are complete only after the
 * sheets are written, which is why the parts that print them come later. Relationship ids are list
 * positions, which ties add_relationship to write_relationships_part.
 */
#include "tabrix/kern/xlsx/save/context.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_kern {

RecalcView recalc_view(const RecalcResult& results) {
  RecalcView view;
  view.computed = [&results](const CellKey& key) { return results.value_at(key); };
  view.spill_area = [&results](const CellKey& key) { return results.spill_area_at(key); };
  // Only the presence of the key counts; what is stored under it is not looked at.
  view.dynamic_mark = [&results](const CellKey& key) { return results.dynamic_marks.find(key) != nullptr; };
  return view;
}

std::string add_relationship(RelList& list, std::string_view type, std::string target) {
  RelEntry entry;
  if (type.find(':') != std::string_view::npos) {
    entry.type = std::string(type);
  } else {
    entry.type = std::string(kNsOfficeRels) + "/" + std::string(type);
  }
  entry.target = std::move(target);
  list.push_back(std::move(entry));
  // The id is the entry's 1-based position, so the first entry gets rId1. write_relationships_part
  // derives the ids from the positions again, so a list may only grow: removing or reordering
  // entries would redirect ids already handed out.
  return "rId" + std::to_string(list.size());
}

std::string write_relationships_part(const RelList& list) {
  std::string out = "<Relationships xmlns=\"";
  out += kNsPackageRels;
  out += "\">";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out += "<Relationship Id=\"rId";
    out += std::to_string(i + 1);
    out += "\" Type=\"";
    out += list[i].type;
    out += "\" Target=\"";
    out += xml_text(list[i].target);
    out += '"';
    if (list[i].external) out += " TargetMode=\"External\"";
    out += "/>";
  }
  out += "</Relationships>";
  return out;
}

namespace {

bool is_ascii(std::string_view text) {
  for (char c : text) {
    // Compared as unsigned char, because a plain char may be signed and a byte such as 0xC3 would
    // then be negative and pass as ASCII.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string xml_text(std::string_view text) {
  if (is_ascii(text)) return xml_escape(text);
  return xml_escape(platform::valid_utf8(text));
}

// Appends depth first, with an element's own text ahead of its children; an element with neither
// is closed within its start tag.
void write_kept(std::string& out, const KeptElement& e) {
  out += "<" + e.name;
  // Kept attributes have their local names; the one of the xml namespace
  // that spreadsheet parts use is xml:space.
  for (const auto& [name, value] : e.attrs)
    out += " " + (name == "space" ? "xml:space" : name) + "=\"" + xml_escape(value) + "\"";
  if (e.children.empty() && e.text.empty()) {
    out += "/>";
    return;
  }
  out += ">" + xml_escape(e.text);
  for (const KeptElement& c : e.children) write_kept(out, c);
  out += "</" + e.name + ">";
}

bool is_hex_escape_at(std::string_view text, std::size_t at) {
  // The first test keeps the unsigned subtraction from wrapping when `at` lies past the end. Seven
  // characters must remain, as in "_x000D_".
  if (at > text.size() || text.size() - at < 7) return false;
  if (text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    char c = text[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

// A reader decodes "_xHHHH_" into one character, so text that merely looks like that gets its
// leading underscore written as an escape itself: "_x000D_" becomes "_x005F_x000D_". Matches may
// share an underscore, so each position is tested: "_x0041_x0042_" matches at 0 and at 6. `text`
// may view `fixed`, which has to live as long.
std::string escape_shared_string(std::string_view raw) {
  std::string fixed;
  if (!is_ascii(raw)) fixed = platform::valid_utf8(raw);
  std::string_view text = fixed.empty() ? raw : std::string_view(fixed);
  bool any = false;
  for (std::size_t i = 0; i + 7 <= text.size() && !any; ++i) any = is_hex_escape_at(text, i);
  if (!any) return xml_escape(text);
  std::string copy;
  copy.reserve(text.size() + 12);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_hex_escape_at(text, i)) copy += "_x005F";
    copy += text[i];
  }
  return xml_escape(copy);
}

std::string double_quotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out;
}

std::string number_text(double x) { return number_literal_text(x, false); }

std::string four_decimals_text(double x) {
  // 0.03125 scales to exactly 312.5, rounds to 313 and gives 0.0313; -0.03125 gives -0.0313.
  double r = std::round(x * 10000.0) / 10000.0;  // std::round takes halves away from zero
  return number_text(r);
}

std::string color_argb_text(const Rgb& color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "FF";
  for (std::uint8_t v : {color.r, color.g, color.b}) {
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
  return out;
}

std::string range_ref_text(const Area& area) {
  std::string out = pos_text(area.r0, area.c0);
  if (area.r0 != area.r1 || area.c0 != area.c1) {
    out += ':';
    out += pos_text(area.r1, area.c1);
  }
  return out;
}

// ---------------------------------------------------------------------------

namespace {

// The result depends on the order of the calls, so the same border on top and at the bottom leads
// to different mixing steps.
inline void mix(std::size_t& h, std::uint64_t v) {
  h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

std::uint64_t border_bits(const Border& b) {
  // Colours without a line compare unequal in the model, so they count here too.
  return std::uint64_t(b.style) | std::uint64_t(b.color.r) << 8 | std::uint64_t(b.color.g) << 16 |
         std::uint64_t(b.color.b) << 24;
}

std::uint64_t rgb_bits(const std::optional<Rgb>& c) {
  // Bit 32 lies above the 24 bits a colour fills, so an absent colour differs from black, which is
  // 0.
  if (!c) return 1ull << 32;
  return std::uint64_t(c->r) | std::uint64_t(c->g) << 8 | std::uint64_t(c->b) << 16;
}

}  // namespace

// Styles that compare equal must hash equal, or style_index would miss them and store duplicates.
// Absent optional values get fixed marks; a mark that coincides with a real value costs only a
// collision, since the map still compares the styles.
std::size_t CellStyleHash::operator()(const CellStyle& s) const {
  std::size_t h = 0;
  if (s.font_size) {
    float f = *s.font_size;
    if (f == 0.0f) f = 0.0f;  // +0 and -0 are equal
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mix(h, bits);
  } else {
    mix(h, 1ull << 40);
  }
  mix(h, border_bits(s.border_top));
  mix(h, border_bits(s.border_bottom));
  mix(h, border_bits(s.border_left));
  mix(h, border_bits(s.border_right));
  // border_bits stays below bit 32 for the colours, so the diagonals at bit 56 do not overlap
  // them.
  mix(h, border_bits(s.border_diagonal) ^ (std::uint64_t(s.diagonals) << 56));
  mix(h, s.font_name ? std::hash<std::string_view>{}(s.font_name->view()) : 7);
  mix(h, s.number_format ? std::hash<std::string_view>{}(s.number_format->view()) : 11);
  mix(h, rgb_bits(s.text_color));
  mix(h, rgb_bits(s.fill_color));
  mix(h, std::uint64_t(s.bold) | std::uint64_t(s.italic) << 1 | std::uint64_t(s.underline) << 2 |
             std::uint64_t(s.strike) << 3 | std::uint64_t(s.wrap) << 4 | std::uint64_t(s.v_align) << 8 |
             std::uint64_t(s.h_align) << 16);
  return h;
}

// Enters the default style in both the vector and the index, so that it has id 0 before any cell
// asks. The workbook and the view are held by reference and must outlive the context.
SaveContext::SaveContext(const Workbook& wb, const RecalcView& rv) : workbook(wb), results(rv) {
  styles.push_back(CellStyle{});
  style_index.emplace(CellStyle{}, 0);
  for (const auto& name : wb.names) used_table_names.push_back(lower_full(name.name));
}

void SaveContext::add_part(std::string name, std::string content_type, std::string content) {
  parts.push_back(PackagePart{std::move(name), std::move(content_type), std::move(content)});
}

// Both normalisations run before the lookup, each by calling again with the field cleared, so a
// call nests at most twice. A style with a NaN size and a General format, but otherwise default,
// ends at id 0.
std::uint32_t SaveContext::style_id(const CellStyle& style) {
  if (style.font_size && !std::isfinite(*style.font_size)) {
    // Written as the default size; and a NaN never equals itself, which
    // would add one format per cell.
    CellStyle sized = style;
    sized.font_size.reset();
    return style_id(sized);
  }
  if (style.number_format && is_general_code(style.number_format->view())) {
    // A stated General is written as the default: no format of its own.
    CellStyle plain = style;
    plain.number_format.reset();
    return style_id(plain);
  }
  auto [it, added] = style_index.try_emplace(style, static_cast<std::uint32_t>(styles.size()));
  if (added) styles.push_back(style);
  return it->second;
}

std::uint32_t SaveContext::shared_string_id(const SharedText& text, std::size_t sheet, Pos pos) {
  ++string_cells;
  // The 0 is a placeholder, replaced below once the text is known to be new. Cells "a", "b", "a"
  // get ids 0, 1, 0 while string_cells reaches 3. Keyed by the uncut text, two long texts that
  // differ only past the limit keep separate entries.
  auto [it, added] = shared_index.try_emplace(std::string(text.view()), 0u);
  if (!added) {
    // The same long text in another cell is cut there too.
    if (shared_strings[it->second].size() != text.size()) losses.push_back({SaveLossKind::TextCut, sheet, pos});
    return it->second;
  }
  it->second = static_cast<std::uint32_t>(shared_strings.size());
  if (auto cut = cut_to_utf16_units(text.view(), kMaxCellTextUnits)) {
    shared_strings.emplace_back(*cut);
    losses.push_back({SaveLossKind::TextCut, sheet, pos});
  } else {
    shared_strings.push_back(text);
  }
  return it->second;
}

Value SaveContext::value_at(std::size_t sheet, std::uint32_t row, std::uint32_t col) const {
  return cell_value(results.computed, workbook, sheet, row, col);
}

std::optional<Area> SaveContext::spill_area_at(std::size_t sheet, std::uint32_t row, std::uint32_t col) const {
  // The callback is optional, and calling an empty std::function would throw.
  if (!results.spill_area) return std::nullopt;
  return results.spill_area(CellKey{sheet, row, col});
}

// The items stand in id order, because cells refer to them by position. `count` is the number of
// cells using the table and `uniqueCount` its length, so both are final only after the last sheet.
std::string write_shared_strings_part(const SaveContext& ctx) {
  std::string out = "<sst xmlns=\"";
  out += kNsMain;
  out += "\" count=\"";
  out += std::to_string(ctx.string_cells);
  out += "\" uniqueCount=\"";
  out += std::to_string(ctx.shared_strings.size());
  out += "\">";
  for (const auto& text : ctx.shared_strings) {
    out += "<si><t xml:space=\"preserve\">";
    out += escape_shared_string(text.view());
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

std::size_t first_shown_sheet(const Workbook& workbook) {
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i)
    if (workbook.sheets[i].file_settings.state == 0) return i;
  return 0;
}

}  // namespace tabrix_kern
