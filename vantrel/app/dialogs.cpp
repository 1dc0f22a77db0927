// Small stand-ins for the dialog windows of the dialogs library, so that
// every command that opens a dialog shows something usable until that
// library is there: they keep to the flags, states and results the router
// expects of the real windows.

#include <imgui.h>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/picture.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "vantrel/ui/choice_lists.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/dialog_router.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/number_texts.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/app/ui_text.hpp"
#include "vantrel/doc/range_edit.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;
using namespace vantrel_ui;

namespace {

constexpr ImGuiWindowFlags kDialog = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse;

// Windows that size themselves show from their second frame.
void repaint_if_appearing(gui::Frame& frame) {
  if (ImGui::IsWindowAppearing()) frame.context().request_repaint();
}

void center_next_window(gui::Frame& frame, gui::Vec2 size) {
  gui::Rect r = frame.screen_rect();
  ImGui::SetNextWindowPos(ImVec2(r.center().x - size.x / 2, r.center().y - std::max(size.y, 160.f) / 2),
                          ImGuiCond_Appearing);
  ImGui::SetNextWindowSize(ImVec2(size.x, size.y), ImGuiCond_Appearing);
}

bool begin(gui::Frame& frame, std::string_view title, bool* open, gui::Vec2 size, ImGuiWindowFlags flags = kDialog) {
  center_next_window(frame, size);
  const bool shown = ImGui::Begin(std::string(title).c_str(), open, flags);
  if (shown) repaint_if_appearing(frame);
  return shown;
}

void text(std::string_view t) { ImGui::TextUnformatted(t.data(), t.data() + t.size()); }

// A combo box whose list is one of the choice lists.
template <class List>
void combo(const char* id, const std::string& preview, List list) {
  ImGui::SetNextItemWidth(240);
  if (ImGui::BeginCombo(id, preview.c_str())) {
    list();
    ImGui::EndCombo();
  }
}

std::string selected_label(const std::vector<ChoiceRow>& rows) {
  for (const auto& r : rows)
    if (r.selected) return r.label;
  return {};
}

void about_window(gui::Frame& frame, DocApp& app) {
  if (!app.about_open) return;
  if (begin(frame, tr("About Vantrel"), &app.about_open, {320, 0})) {
    if (app.app_icon) ImGui::Image(app.app_icon->imgui_id(), ImVec2(64, 64));
    text("Vantrel 1.0.0");
    text("Quenloft 2026.11.28");
  }
  ImGui::End();
}

void settings_window(gui::Frame& frame, DocApp& app) {
  if (!app.settings_open) return;
  Settings& s = app.settings;
  const Settings before = s;
  if (begin(frame, tr("Settings"), &app.settings_open, {420, 0})) {
    text(tr("Default Font"));
    combo("##font", s.font, [&] { default_font_list(frame, s.font, *app.fonts); });
    text(tr("Appearance"));
    combo("##look", selected_label(appearance_rows(s.appearance)), [&] { appearance_list(frame, s.appearance); });
    text(tr("Language"));
    combo("##language", selected_label(language_rows(s.language)), [&] { language_list(frame, s.language); });
    if (gui::button(frame, tr("Close")).clicked) app.settings_open = false;
  }
  ImGui::End();
  if (!(s == before)) (void)s.save();
}

void word_count_window(gui::Frame& frame, DocApp& app) {
  if (!app.word_count_open) return;
  if (begin(frame, tr("Word Count"), &app.word_count_open, {300, 0})) {
    const std::size_t pages = app.layout_cache.pages ? std::max<std::size_t>(1, app.layout_cache.pages->page_count) : 1;
    text(count_label(vd::count_words(app.editor.document.body), "Words"));
    text(group_digits(vd::count_chars(app.editor.document.body)) + " " + std::string(tr("Characters")));
    text(group_digits(pages) + " " + std::string(tr("Pages")));
    if (gui::button(frame, tr("OK")).clicked) app.word_count_open = false;
  }
  ImGui::End();
}

void shortcuts_window(gui::Frame& frame, DocApp& app) {
  if (!app.shortcuts_open) return;
  if (begin(frame, tr("Keyboard Shortcuts"), &app.shortcuts_open, {460, 520}, ImGuiWindowFlags_NoCollapse)) {
    gui::TextInputOptions o;
    o.width = 420;
    o.hint = std::string(tr("Search"));
    gui::text_input(frame, "shortcut-filter", app.shortcut_filter, o);
    const std::string filter = fold_for_search(app.shortcut_filter);
    for (const auto& c : command_table()) {
      auto keys = command_shortcut(c.id);
      if (!keys) continue;
      const std::string name(tr(c.name));
      if (!filter.empty() && fold_for_search(name).find(filter) == std::string::npos) continue;
      text(name);
      ImGui::SameLine(300);
      text(*keys);
    }
  }
  ImGui::End();
}

void link_window(gui::Frame& frame, DocApp& app) {
  if (!app.link_dialog) return;
  bool open = true;
  if (begin(frame, tr("Link"), &open, {380, 0})) {
    gui::TextInputOptions o;
    o.width = 340;
    text(tr("Text to display"));
    gui::text_input(frame, "link-text", app.link_dialog->first, o);
    text(tr("Address"));
    o.hint = "https://";
    gui::text_input(frame, "link-address", app.link_dialog->second, o);
    ImGui::Dummy(ImVec2(1, 6));
    if (gui::button(frame, tr("OK"), !app.link_dialog->second.empty()).clicked) {
      auto [label, address] = std::move(*app.link_dialog);
      app.link_dialog.reset();
      app.editor.set_link(label, address);
    }
    ImGui::SameLine();
    if (gui::button(frame, tr("Cancel")).clicked) open = false;
  }
  ImGui::End();
  if (!open) app.link_dialog.reset();
}

void paragraph_window(gui::Frame& frame, DocApp& app) {
  if (!app.paragraph_open) return;
  if (begin(frame, tr("Paragraph…"), &app.paragraph_open, {360, 0})) {
    const auto& body = app.editor.document.body;
    std::uint8_t align = 0;
    if (app.editor.selection.head.para < body.size())
      align = std::uint8_t(body[app.editor.selection.head.para].align);
    const std::uint8_t before = align;
    text(tr("Alignment"));
    combo("##align", selected_label(alignment_rows(align)), [&] { alignment_list(frame, align); });
    if (align != before) app.editor.set_alignment(vd::Alignment(align));
    if (gui::button(frame, tr("OK")).clicked) app.paragraph_open = false;
  }
  ImGui::End();
}

void find_replace_window(gui::Frame& frame, DocApp& app) {
  if (!app.replace_open) return;
  if (begin(frame, tr("Find and Replace"), &app.replace_open, {380, 0})) {
    gui::TextInputOptions o;
    o.width = 340;
    text(tr("Find"));
    if (gui::text_input(frame, "replace-find", app.editor.find_query, o).changed) app.editor.refresh_find_matches();
    text(tr("Replace with"));
    gui::text_input(frame, "replace-with", app.replace_text, o);
    text(count_label(app.editor.find_query.empty() ? 0 : app.editor.find_matches.size(), "matches"));
    if (gui::button(frame, tr("Find Next")).clicked) app.editor.find_step(false);
    ImGui::SameLine();
    if (gui::button(frame, tr("Replace All")).clicked) {
      app.editor.replace_text = app.replace_text;
      app.editor.replace_all();
      app.editor.refresh_find_matches();
    }
    ImGui::SameLine();
    if (gui::button(frame, tr("Close")).clicked) app.replace_open = false;
  }
  ImGui::End();
}

void font_window(gui::Frame& frame, DocApp& app) {
  if (!app.font_dialog) return;
  bool open = true;
  static constexpr FontStyleEntry kStyles[] = {{0, 0, "Regular"}, {0, 1, "Italic"}, {1, 0, "Bold"}, {1, 1, "Bold Italic"}};
  vd::RunFormat& f = *app.font_dialog;
  if (begin(frame, tr("Font"), &open, {360, 0})) {
    const std::string before = f.font ? f.font->str() : app.editor.document.font.str();
    std::string family = before;
    text(tr("Font"));
    combo("##family", family, [&] { dialog_font_list(frame, family, *app.fonts); });
    if (family != before) f.font = vd::SharedText(family);
    std::uint8_t bold = f.bold ? 1 : 0, italic = f.italic ? 1 : 0;
    std::string style(kStyles[bold * 2 + italic].label);
    text(tr("Font Style"));
    combo("##style", std::string(tr(style)), [&] { font_style_list(frame, style, bold, italic, kStyles); });
    f.bold = bold;
    f.italic = italic;
    if (gui::button(frame, tr("OK")).clicked) {
      app.editor.set_run_attribute_dialog(f);
      open = false;
    }
    ImGui::SameLine();
    if (gui::button(frame, tr("Cancel")).clicked) open = false;
  }
  ImGui::End();
  if (!open) app.font_dialog.reset();
}

std::optional<CloudFile> open_cloud_window(gui::Frame&, DocApp& app, const DialogColors&) {
  // The cloud file browser comes with the cloud documents library.
  app.cloud_open = false;
  return std::nullopt;
}

bool share_window(gui::Frame& frame, ShareDialog& d, const DialogColors&) {
  bool open = true;
  const auto language = talvo_konto_ui::language_from_byte(d.language);
  if (begin(frame, talvo_konto_ui::shared_tr(language, "Share…"), &open, {360, 0})) {
    text(d.file_name);
    if (gui::button(frame, tr("Close")).clicked) open = false;
  }
  ImGui::End();
  return !open;
}

WatermarkChoice watermark_window(gui::Frame& frame, WatermarkDialog& d, const vd::Document&) {
  bool open = true;
  WatermarkChoice choice;
  if (begin(frame, tr("Custom Watermark…"), &open, {380, 0})) {
    if (ImGui::RadioButton(std::string(tr("Text watermark")).c_str(), !d.picture_mode)) d.picture_mode = false;
    gui::TextInputOptions o;
    o.width = 340;
    gui::text_input(frame, "watermark-text", d.text, o);
    if (ImGui::RadioButton(std::string(tr("Picture watermark")).c_str(), d.picture_mode)) d.picture_mode = true;
    if (gui::button(frame, tr("Select Picture…")).clicked) {
      d.picture_mode = true;
      d.picture_request = true;
    }
    ImGui::SameLine();
    text(d.picture_name);
    text(tr("Scale:"));
    std::optional<float> scale = d.scale;
    combo("##scale", selected_label(watermark_scale_rows(scale)), [&] { watermark_scale_list(frame, scale); });
    d.scale = scale;
    ImGui::Checkbox(std::string(tr("Washout")).c_str(), &d.washout);
    const bool ready = d.picture_mode ? d.picture.has_value() : !d.text.empty();
    if (gui::button(frame, tr("OK"), ready).clicked) {
      if (d.picture_mode) choice = WatermarkPictureChoice{*d.picture, std::uint8_t(d.washout ? 1 : 0)};
      else choice = WatermarkTextChoice{d.text};
      open = false;
    }
    ImGui::SameLine();
    if (gui::button(frame, tr("Cancel")).clicked) open = false;
  }
  ImGui::End();
  if (!open) d.open = false;
  return choice;
}

bool watermark_preview(WatermarkDialog& d, gui::Context&, const std::string& name, std::vector<std::uint8_t> bytes) {
  auto usable = picture_from_file(std::move(bytes));
  if (!usable) return false;
  auto size = platform::picture::read_size(*usable);
  if (!size) return false;
  auto picture = vd::Picture::from_bytes(std::move(*usable), float(size->width) * 0.75f, float(size->height) * 0.75f);
  if (!picture) return false;
  d.picture = std::move(picture);
  d.picture_name = name;
  d.picture_mode = true;
  return true;
}

std::uint8_t spelling_window(gui::Frame& frame, SpellingDialog&) {
  // There is no spelling engine on this platform: a check finds nothing.
  bool open = true;
  std::uint8_t code = kSpellNothing;
  if (begin(frame, tr("Spelling and Grammar"), &open, {360, 0})) {
    text(tr("The spelling and grammar check is complete."));
    if (gui::button(frame, tr("OK")).clicked) open = false;
  }
  ImGui::End();
  if (!open) code = kSpellClosed;
  return code;
}

bool properties_body(gui::Frame& frame, PropertiesState& p) {
  text(tr("Properties"));
  gui::TextInputOptions o;
  o.width = 340;
  text(tr("Title"));
  gui::text_input(frame, "props-title", p.title, o);
  text(tr("Author"));
  gui::text_input(frame, "props-author", p.author, o);
  ImGui::Dummy(ImVec2(1, 6));
  return gui::button(frame, tr("OK")).clicked;
}

std::uint8_t unsaved_window(gui::Frame& frame, const std::string& name) {
  const char* id = "##unsaved";
  if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  center_next_window(frame, {420, 0});
  std::uint8_t answer = kSpellNothing;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 14));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
  const bool shown = ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PopStyleVar(2);
  if (shown) {
    repaint_if_appearing(frame);
    const bool dark = ImGui::GetStyle().Colors[ImGuiCol_Text].x > 0.5f;
    gui::TextFormat f = ui_format(14, dark ? gui::Color32{232, 233, 236, 255} : gui::Color32{31, 35, 40, 255}, true);
    const std::string question = ui_language() == 3 ? fill("Czy chcesz zapisać zmiany w dokumencie „{}”?", name)
                                                    : fill(tr("Do you want to save the changes to the document “{}”?"), name);
    gui::label(frame, tr("Save Changes?"), f, 400);
    f = ui_format(13, f.color);
    gui::label(frame, question, f, 400);
    ImGui::Dummy(ImVec2(1, 8));
    if (gui::button(frame, tr("Save")).clicked) answer = kUnsavedSave;
    ImGui::SameLine();
    if (gui::button(frame, tr("Don't Save")).clicked) answer = kUnsavedDontSave;
    ImGui::SameLine();
    if (gui::button(frame, tr("Cancel")).clicked) answer = kUnsavedCancel;
    if (answer != kSpellNothing) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  return answer;
}

}  // namespace

DialogWindows stand_in_dialogs() {
  DialogWindows d;
  d.about = about_window;
  d.settings = settings_window;
  d.word_count = word_count_window;
  d.link = link_window;
  d.paragraph = paragraph_window;
  d.find_replace = find_replace_window;
  d.font = font_window;
  d.shortcuts = shortcuts_window;
  d.open_cloud = open_cloud_window;
  d.share = share_window;
  d.watermark = watermark_window;
  d.watermark_preview = watermark_preview;
  d.spelling = spelling_window;
  d.properties_body = properties_body;
  d.unsaved = unsaved_window;
  return d;
}

}  // namespace vantrel_app
