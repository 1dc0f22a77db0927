// The router's table of dialog windows: the dialogs library's windows
// over the window's state. The About, Settings, Keyboard Shortcuts, cloud
// and unsaved-changes windows are small stand-ins here until theirs come.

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

FramePalette palette_of(const DocApp& app) { return vantrel_ui::chrome_palette(app.look_dark, app.look_white); }

// The palette the router drew this frame with (windows that get no DocApp).
FramePalette frame_chrome(gui::Context& ctx) {
  return ctx.store().get_or_insert_with<FramePalette>(gui::Id::from_text("vantrel-frame-palette"),
                                                      [] { return vantrel_ui::chrome_palette(false, false); });
}

std::size_t page_count(const DocApp& app) {
  return app.layout_cache.pages ? std::max<std::size_t>(1, app.layout_cache.pages->page_count) : 1;
}

}  // namespace

DialogWindows stand_in_dialogs() {
  DialogWindows d;
  d.about = about_window;
  d.settings = settings_window;
  d.shortcuts = shortcuts_window;
  d.open_cloud = open_cloud_window;
  d.share = share_window;
  d.unsaved = unsaved_window;
  d.word_count = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::word_count_window(f, palette_of(app), app.word_count_open, app.editor, page_count(app));
  };
  d.link = [](gui::Frame& f, DocApp& app) { vantrel_ui::link_window(f, palette_of(app), app.link_dialog, app.editor); };
  d.paragraph = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::paragraph_window(f, palette_of(app), app.paragraph_open, app.editor);
  };
  d.find_replace = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::find_replace_window(f, palette_of(app), app.replace_open, app.editor);
  };
  d.font = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::font_window(f, palette_of(app), app.font_dialog, app.editor, *app.fonts);
  };
  d.watermark = [](gui::Frame& f, WatermarkDialog& w, const vd::Document& doc) {
    return vantrel_ui::watermark_window(f, frame_chrome(f.context()), w, doc);
  };
  d.watermark_preview = [](WatermarkDialog& w, gui::Context& ctx, const std::string& name, std::vector<std::uint8_t> bytes) {
    auto usable = picture_from_file(std::move(bytes));
    return usable && vantrel_ui::watermark_preview(w, ctx, name, std::move(*usable));
  };
  d.spelling = [](gui::Frame& f, SpellingDialog& s) {
    vantrel_ui::SpellingState state;
    state.finished = !s.word;
    state.word = s.word.value_or("");
    state.suggestions = s.suggestions;
    state.anchor = s.start;
    state.end = s.end;
    state.chosen = s.selected;
    const std::uint8_t code = vantrel_ui::spelling_window(f, frame_chrome(f.context()), state);
    s.selected = state.chosen;
    return code;
  };
  d.properties_body = [](gui::Frame& f, PropertiesState& p) {
    return vantrel_ui::properties_window(f, frame_chrome(f.context()), p);
  };
  return d;
}

}  // namespace vantrel_app
