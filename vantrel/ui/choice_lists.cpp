#include "vantrel/ui/choice_lists.hpp"

#include <cmath>

#include <imgui.h>

#include "vantrel/ui/tr.hpp"
#include "vantrel/ui/text.hpp"

namespace vantrel_ui {

namespace {

constexpr std::string_view kInterfaceFamily = "Inter";

struct ValueChoice {
  std::string_view value;
  std::string_view label;
  bool translate;
};
constexpr ValueChoice kAppearances[] = {
    {"system", "Like the System", true}, {"light", "Light", true}, {"white", "White", true}, {"dark", "Dark", true}};
constexpr ValueChoice kLanguages[] = {{"system", "Like the System", true},
                                      {"de", "Deutsch", false},
                                      {"en", "English", false},
                                      {"tr", "Türkçe", false},
                                      {"pl", "Polski", false}};
constexpr std::string_view kAlignments[] = {"Left", "Centered", "Right", "Justified"};
constexpr float kScales[] = {0.5f, 1.0f, 1.5f, 2.0f, 5.0f};

std::vector<ChoiceRow> value_rows(std::span<const ValueChoice> choices, std::string_view bound) {
  std::vector<ChoiceRow> rows;
  for (const auto& c : choices)
    rows.push_back({std::string(c.translate ? tr(c.label) : c.label), bound == c.value, {}});
  return rows;
}

}  // namespace

std::optional<std::size_t> draw_choice_rows(gui::Frame& frame, const std::vector<ChoiceRow>& rows) {
  std::optional<std::size_t> clicked;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ChoiceRow& r = rows[i];
    ImGui::PushID(int(i));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (r.family.empty()) {
      if (ImGui::Selectable(r.label.c_str(), r.selected)) clicked = i;
    } else if (!ImGui::IsRectVisible(ImVec2(200, 22))) {
      // Rows out of sight keep their height without loading their face.
      if (ImGui::Selectable("##face", r.selected, 0, ImVec2(0, 20))) clicked = i;
    } else {
      // The name in its own face, drawn over an empty selectable row.
      auto g = lay_out(frame.context(), r.label, [&] {
        const ImVec4 t = ImGui::GetStyle().Colors[ImGuiCol_Text];
        gui::TextFormat f = ui_format(14, gui::Color32{std::uint8_t(t.x * 255), std::uint8_t(t.y * 255),
                                                       std::uint8_t(t.z * 255), 255});
        f.family = r.family + "#0";
        return f;
      }());
      if (ImGui::Selectable("##face", r.selected, 0, ImVec2(0, g->size.y + 2))) clicked = i;
      draw_text(frame, *g, {at.x, at.y + 1});
    }
    if (r.selected && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
    frame.access().record(gui::Role::MenuItem, r.label, true,
                          gui::Rect{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                                    {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}});
    ImGui::PopID();
  }
  return clicked;
}

std::vector<std::string_view> listed_families(const vantrel_layout::FontSet& fonts) {
  std::vector<std::string_view> names;
  for (const auto& [name, faces] : fonts.families)
    if (name != kInterfaceFamily) names.push_back(name);
  return names;
}

std::vector<ChoiceRow> family_rows(const vantrel_layout::FontSet& fonts, std::string_view current, bool own_face) {
  std::vector<ChoiceRow> rows;
  for (auto name : listed_families(fonts))
    rows.push_back({std::string(name), name == current, own_face ? std::string(name) : std::string()});
  return rows;
}

std::string font_size_label(float size, std::uint8_t language) {
  if (std::fabs(size - std::trunc(size)) < 0.01f) return std::to_string(int(std::trunc(size)));
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(size));
  std::string out = text;
  if (language != 0)
    for (char& c : out)
      if (c == '.') c = ',';
  return out;
}

std::vector<ChoiceRow> size_rows(float current, std::uint8_t language) {
  std::vector<ChoiceRow> rows;
  for (float s : FONT_SIZES) rows.push_back({font_size_label(s, language), std::fabs(s - current) < 0.01f, {}});
  return rows;
}

std::vector<ChoiceRow> appearance_rows(std::string_view appearance) { return value_rows(kAppearances, appearance); }
std::vector<ChoiceRow> language_rows(std::string_view language) { return value_rows(kLanguages, language); }

std::vector<ChoiceRow> alignment_rows(std::uint8_t alignment) {
  std::vector<ChoiceRow> rows;
  for (std::size_t i = 0; i < std::size(kAlignments); ++i)
    rows.push_back({std::string(tr(kAlignments[i])), alignment == i, {}});
  return rows;
}

std::vector<ChoiceRow> watermark_scale_rows(std::optional<float> scale) {
  std::vector<ChoiceRow> rows{{std::string(tr("Auto")), !scale, {}}};
  for (float s : kScales)
    rows.push_back({std::to_string(int(std::lround(s * 100))) + " %", scale && *scale == s, {}});
  return rows;
}

std::vector<ChoiceRow> font_style_rows(std::span<const FontStyleEntry> entries, std::string_view style) {
  std::vector<ChoiceRow> rows;
  for (const auto& e : entries) {
    if (e.bold == 2) break;
    rows.push_back({std::string(tr(e.label)), style == e.label, {}});
  }
  return rows;
}

void font_family_list(gui::Frame& frame, vantrel_editor::Editor& editor, std::string_view current,
                      const vantrel_layout::FontSet& fonts) {
  if (auto i = draw_choice_rows(frame, family_rows(fonts, current, true)))
    editor.set_font_family(std::string(listed_families(fonts)[*i]));
}

void font_size_list(gui::Frame& frame, vantrel_editor::Editor& editor, float current) {
  if (auto i = draw_choice_rows(frame, size_rows(current, std::uint8_t(current_language())))) editor.set_font_size(FONT_SIZES[*i]);
}

void default_font_list(gui::Frame& frame, std::string& font, const vantrel_layout::FontSet& fonts) {
  if (auto i = draw_choice_rows(frame, family_rows(fonts, font, false))) font = std::string(listed_families(fonts)[*i]);
}

void appearance_list(gui::Frame& frame, std::string& appearance) {
  if (auto i = draw_choice_rows(frame, appearance_rows(appearance))) appearance = std::string(kAppearances[*i].value);
}

void language_list(gui::Frame& frame, std::string& language) {
  if (auto i = draw_choice_rows(frame, language_rows(language))) language = std::string(kLanguages[*i].value);
}

void dialog_font_list(gui::Frame& frame, std::string& family, const vantrel_layout::FontSet& fonts) {
  if (auto i = draw_choice_rows(frame, family_rows(fonts, family, true))) family = std::string(listed_families(fonts)[*i]);
}

void font_style_list(gui::Frame& frame, std::string& style, std::uint8_t& bold, std::uint8_t& italic,
                     std::span<const FontStyleEntry> entries) {
  if (auto i = draw_choice_rows(frame, font_style_rows(entries, style))) {
    style = std::string(entries[*i].label);
    bold = entries[*i].bold;
    italic = entries[*i].italic;
  }
}

void alignment_list(gui::Frame& frame, std::uint8_t& alignment) {
  if (auto i = draw_choice_rows(frame, alignment_rows(alignment))) alignment = std::uint8_t(*i);
}

void watermark_scale_list(gui::Frame& frame, std::optional<float>& scale) {
  if (auto i = draw_choice_rows(frame, watermark_scale_rows(scale))) {
    if (*i == 0) scale.reset();
    else scale = kScales[*i - 1];
  }
}

}  // namespace vantrel_ui
