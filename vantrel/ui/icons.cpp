#include "vantrel/ui/icons.hpp"

#include <algorithm>
#include <charconv>

#include <imgui.h>

namespace vantrel_ui {

namespace {

// Path scripts on a 16-unit grid; steps end with ';'.

struct Script {
  std::string_view name, steps;
};

// One script per icon, in the order of VANTREL_ICONS.
constexpr Script kScripts[] = {
    {"icon_new_document", "O 3 1 10 1 13 4 13 15 3 15;L 10 1 10 4 13 4;L 8 7 8 13;L 5 10 11 10;"},
    {"icon_open_file", "O 1 3 6 3 7 5 14 5 14 14 1 14;L 1 8 15 8 14 14;"},
    {"icon_save_disk", "O 2 2 12 2 14 4 14 14 2 14;O 5 2 11 2 11 6 5 6;O 4 9 12 9 12 14 4 14;"},
    {"icon_share", "C 4 8 2;C 12 3.5 2;C 12 12.5 2;L 5.8 7 10.2 4.5;L 5.8 9 10.2 11.5;"},
    {"icon_print", "O 4 1 12 1 12 5 4 5;O 1 5 15 5 15 12 1 12;O 4 9 12 9 12 15 4 15;"},
    {"icon_pdf", "O 3 1 10 1 13 4 13 15 3 15;L 10 1 10 4 13 4;L 5 13 5 8 7 8 7 10.5 5 10.5;L 9 8 11 8;L 9 8 9 13;"},
    {"icon_properties", "O 3 1 13 1 13 15 3 15;L 5 5 11 5;L 5 8 11 8;L 5 11 9 11;"},
    {"icon_keyboard", "O 1 4 15 4 15 12 1 12;L 3 6.5 4 6.5;L 6 6.5 7 6.5;L 9 6.5 10 6.5;L 12 6.5 13 6.5;L 4 9.5 12 9.5;"},
    {"icon_settings",
     "C 8 8 2.5;L 8 1 8 3.5;L 8 12.5 8 15;L 1 8 3.5 8;L 12.5 8 15 8;L 3 3 4.8 4.8;L 11.2 11.2 13 13;L 3 13 4.8 11.2;L 11.2 4.8 13 3;"},
    {"icon_about", "C 8 8 6.5;L 8 7 8 12;F 7.3 4 8.7 4 8.7 5.4 7.3 5.4;"},
    {"icon_paste", "O 3 3 13 3 13 15 3 15;O 6 1 10 1 10 4 6 4;L 5.5 8 10.5 8;L 5.5 11 10.5 11;"},
    {"icon_cut", "C 4.5 12 2;C 11.5 12 2;L 5.8 10.5 12 1;L 10.2 10.5 4 1;"},
    {"icon_copy", "O 5 5 14 5 14 15 5 15;L 11 5 11 1 2 1 2 11 5 11;"},
    {"icon_format_painter", "O 2 1 13 1 13 5 2 5;L 13 3 15 3 15 7 8 7 8 9;O 7 9 9 9 9 15 7 15;"},
    {"icon_grow_font", "L 1 14 5 3 9 14;L 2.5 10 7.5 10;L 10 6 13 3 16 6;"},
    {"icon_shrink_font", "L 1 14 5 3 9 14;L 2.5 10 7.5 10;L 10 3 13 6 16 3;"},
    {"icon_clear_formatting", "L 3 3 13 3;L 8 3 6 14;L 10 9 15 14;L 15 9 10 14;"},
    {"icon_dialog_launcher", "O 2 2 14 2 14 14 2 14;L 7 9 12 14;L 9 14 12 14 12 11;"},
    {"icon_bullets", "F 1 3 3 3 3 5 1 5;F 1 7 3 7 3 9 1 9;F 1 11 3 11 3 13 1 13;L 6 4 15 4;L 6 8 15 8;L 6 12 15 12;"},
    {"icon_numbering", "L 2 2 3 1.5 3 6;L 1.5 9 3.5 9 1.5 13 4 13;L 6 4 15 4;L 6 8 15 8;L 6 12 15 12;"},
    {"icon_outdent", "L 1 2 15 2;L 7 6 15 6;L 7 10 15 10;L 1 14 15 14;L 5 5.5 2 8 5 10.5;"},
    {"icon_indent", "L 1 2 15 2;L 7 6 15 6;L 7 10 15 10;L 1 14 15 14;L 1 5.5 4 8 1 10.5;"},
    {"icon_align_left", "L 1 3 15 3;L 1 6.5 10 6.5;L 1 10 15 10;L 1 13.5 10 13.5;"},
    {"icon_align_center", "L 1 3 15 3;L 3.5 6.5 12.5 6.5;L 1 10 15 10;L 3.5 13.5 12.5 13.5;"},
    {"icon_align_right", "L 1 3 15 3;L 6 6.5 15 6.5;L 1 10 15 10;L 6 13.5 15 13.5;"},
    {"icon_justify", "L 1 3 15 3;L 1 6.5 15 6.5;L 1 10 15 10;L 1 13.5 15 13.5;"},
    {"icon_change_case", "L 1 13 4.5 3 8 13;L 2.2 9.5 6.8 9.5;C 12 10.5 2.5;L 14.5 8 14.5 13;"},
    {"icon_line_spacing", "L 7 3 15 3;L 7 8 15 8;L 7 13 15 13;L 1.5 4 3.5 2 5.5 4;L 3.5 2 3.5 14;L 1.5 12 3.5 14 5.5 12;"},
    {"icon_font_colour", "L 3 13 8 1 13 13;L 5 8.5 11 8.5;"},
    {"icon_highlight", "L 4 12 10 2 14 4.5 8 14.5 4 12;L 4 12 2 15 6 15 8 14.5;"},
    {"icon_chevron_down", "L 3 6 8 11 13 6;"},
    {"icon_page_break", "O 3 1 13 1 13 6 3 6;O 3 10 13 10 13 15 3 15;L 1 8 4 8;L 6 8 10 8;L 12 8 15 8;"},
    {"icon_table", "O 1 2 15 2 15 14 1 14;L 1 6 15 6;L 1 10 15 10;L 6 2 6 14;L 10.5 2 10.5 14;"},
    {"icon_picture", "O 1 2 15 2 15 14 1 14;C 5 6 1.5;L 1 12 6 8 9 11 11 9 15 13;"},
    {"icon_link", "O 1 6 8 6 8 10 1 10;O 8 6 15 6 15 10 8 10;"},
    {"icon_page_number", "O 3 1 10 1 13 4 13 15 3 15;L 10 1 10 4 13 4;L 7 10 8 9.5 8 13;"},
    {"icon_header", "O 3 1 13 1 13 15 3 15;F 3 1 13 1 13 4.5 3 4.5;L 5 8 11 8;L 5 11 11 11;"},
    {"icon_footer", "O 3 1 13 1 13 15 3 15;F 3 11.5 13 11.5 13 15 3 15;L 5 5 11 5;L 5 8 11 8;"},
    {"icon_date", "O 1 3 15 3 15 15 1 15;L 1 6.5 15 6.5;L 5 1 5 4;L 11 1 11 4;L 4 10 6 10;L 10 10 12 10;L 4 12.5 6 12.5;"},
    {"icon_symbol", "L 3 14 6.5 14 6.5 12 3.5 10 3.5 5 6 2.5 10 2.5 12.5 5 12.5 10 9.5 12 9.5 14 13 14;"},
    {"icon_watermark", "O 3 1 10 1 13 4 13 15 3 15;L 10 1 10 4 13 4;L 5 12 11 6;"},
    {"icon_page_colour", "O 3 1 10 1 13 4 13 15 3 15;F 4.5 8 11.5 8 11.5 13.5 4.5 13.5;"},
    {"icon_page_borders", "O 2 1 14 1 14 15 2 15;O 4 3 12 3 12 13 4 13;"},
    {"icon_margins", "O 2 1 14 1 14 15 2 15;L 5 1 5 15;L 11 1 11 15;L 2 4 14 4;L 2 12 14 12;"},
    {"icon_orientation", "O 5 1 11 1 11 9 5 9;O 1 10 12 10 12 15 1 15;L 13 3 15 5 15 8;"},
    {"icon_paper_size", "O 2 3 10 3 10 15 2 15;O 6 1 14 1 14 11 10 11;"},
    {"icon_toc", "L 1 3 11 3;L 13 3 15 3;L 3 7 11 7;L 13 7 15 7;L 3 11 11 11;L 13 11 15 11;L 1 14.5 8 14.5;"},
    {"icon_spelling", "L 1 9 3.5 2 6 9;L 1.8 6.5 5.2 6.5;L 8 9 8 2 10.5 2 11.5 3.5 10.5 5.5 8 5.5;L 4 12 7 15 15 7;"},
    {"icon_word_count", "L 1 3 15 3;L 1 7 15 7;L 1 11 8 11;L 10 10 11.5 9 11.5 15;L 10 15 13 15;"},
    {"icon_find", "C 6.5 6.5 4.5;L 10 10 15 15;"},
    {"icon_replace", "C 5 5 3.5;L 7.5 7.5 10 10;L 9 13 15 13;L 12.5 10.5 15 13 12.5 15.5;"},
    {"icon_ruler", "O 1 5 15 5 15 11 1 11;L 4 5 4 7.5;L 7 5 7 8.5;L 10 5 10 7.5;L 13 5 13 8.5;"},
    {"icon_navigation", "O 1 2 15 2 15 14 1 14;L 6 2 6 14;L 2.5 5 4.5 5;L 2.5 8 4.5 8;L 2.5 11 4.5 11;"},
    {"icon_formatting_marks", "L 10 14 10 2 6.5 2;C 6.5 5 3;L 13 2 13 14;L 8 2 14 2;"},
    {"icon_one_page", "O 4 1 12 1 12 15 4 15;L 1 4 1 12;L 15 4 15 12;"},
    {"icon_page_width", "O 3 1 13 1 13 15 3 15;L 1 8 15 8;L 3 6 1 8 3 10;L 13 6 15 8 13 10;"},
    {"icon_appearance", "C 8 8 6.5;F 8 1.5 10.5 2.2 12.6 3.4 14 5.5 14.5 8 14 10.5 12.6 12.6 10.5 13.8 8 14.5;"},
    {"icon_table_insert", "O 1 1 11 1 11 11 1 11;L 1 6 11 6;L 6 1 6 11;L 13 10 13 16;L 10 13 16 13;"},
    {"icon_table_delete", "O 1 1 11 1 11 11 1 11;L 1 6 11 6;L 6 1 6 11;L 10 10 15 15;L 15 10 10 15;"},
    {"icon_close_header_footer", "O 2 1 14 1 14 15 2 15;L 5 5 11 11;L 11 5 5 11;"},
    {"icon_undo", "L 2 6 12 6 14 8 14 11 12 13 6 13;L 5 3 2 6 5 9;"},
    {"icon_redo", "L 14 6 4 6 2 8 2 11 4 13 10 13;L 11 3 14 6 11 9;"},
    {"icon_zoom_in", "C 6.5 6.5 4.5;L 10 10 15 15;L 4.5 6.5 8.5 6.5;L 6.5 4.5 6.5 8.5;"},
    {"icon_zoom_out", "C 6.5 6.5 4.5;L 10 10 15 15;L 4.5 6.5 8.5 6.5;"},
};

std::string_view script_of(std::string_view name) {
  for (const auto& s : kScripts)
    if (s.name == name) return s.steps;
  return {};
}

void paint(std::string_view name, ImDrawList* dl, gui::Rect r, gui::Color32 c) {
  const float side = std::min(r.width(), r.height());
  const gui::Vec2 at{r.center().x - side / 2, r.center().y - side / 2};
  const ImU32 col = c.to_imgui();
  const float w = icon_stroke(side);
  for (const IconStep& s : icon_steps(script_of(name), side)) {
    std::vector<ImVec2> pts;
    for (auto p : s.points) pts.emplace_back(at.x + p.x, at.y + p.y);
    if (s.kind == 'C') {
      dl->AddCircle(pts[0], s.radius, col, 0, w);
    } else if (s.kind == 'F') {
      dl->AddConvexPolyFilled(pts.data(), int(pts.size()), col);
    } else {
      dl->AddPolyline(pts.data(), int(pts.size()), col, s.kind == 'O' ? ImDrawFlags_Closed : ImDrawFlags_None, w);
    }
  }
}

}  // namespace

float icon_stroke(float side) { return std::max(1.f, side * 0.085f); }

std::vector<IconStep> icon_steps(std::string_view script, float side) {
  std::vector<IconStep> out;
  const float k = side / 16.f;
  while (!script.empty()) {
    const std::size_t end = script.find(';');
    std::string_view step = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
    if (step.empty()) continue;
    IconStep s;
    s.kind = step[0];
    std::vector<float> v;
    const char* p = step.data() + 1;
    const char* e = step.data() + step.size();
    while (p < e) {
      while (p < e && *p == ' ') ++p;
      if (p == e) break;
      float x = 0;
      auto [q, ec] = std::from_chars(p, e, x);
      if (ec != std::errc{}) break;
      v.push_back(x);
      p = q;
    }
    if (s.kind == 'C') {
      if (v.size() != 3) continue;
      s.points.push_back({v[0] * k, v[1] * k});
      s.radius = v[2] * k;
    } else {
      for (std::size_t i = 0; i + 1 < v.size(); i += 2) s.points.push_back({v[i] * k, v[i + 1] * k});
      if (s.points.size() < 2) continue;
    }
    out.push_back(std::move(s));
  }
  return out;
}

#define VANTREL_ICON(name) \
  void name(ImDrawList* dl, gui::Rect r, gui::Color32 c) { paint(#name, dl, r, c); }
VANTREL_ICONS(VANTREL_ICON)
#undef VANTREL_ICON

std::span<const NamedIcon> all_icons() {
#define VANTREL_ICON(name) NamedIcon{#name, &name},
  static const NamedIcon icons[] = {VANTREL_ICONS(VANTREL_ICON)};
#undef VANTREL_ICON
  return icons;
}

}  // namespace vantrel_ui
