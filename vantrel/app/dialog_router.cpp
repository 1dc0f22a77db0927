// The window's dialogs, drawn last in every frame while their flag or state
// says so, and what they return applied: pictures the picker delivered, the
// document properties and the unsaved-changes question. The other dialogs
// come with the dialogs library; until then their flags open small stand-ins
// or nothing.

#include <imgui.h>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/picture.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/frame.hpp"
#include "vantrel/app/number_texts.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/range_edit.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;

namespace {

// Pixels of a picture to points at 96 per inch.
constexpr float kPointsPerPixel = 0.75f;

void insert_picked(DocApp& app, gui::Context& ctx, PickedPicture picked) {
  if (picked.target & 1) return;  // the watermark dialog is not open: dropped
  auto bytes = picture_from_file(std::move(picked.bytes));
  if (!bytes) return app.show_notice(ctx, tr("This picture format is not supported."));
  auto size = platform::picture::read_size(*bytes);
  if (!size) return app.show_notice(ctx, tr("This picture format is not supported."));
  float w = float(size->width) * kPointsPerPixel, h = float(size->height) * kPointsPerPixel;
  const vd::Document& doc = app.editor.document;
  const float text_width = doc.page_width - doc.margin_left - doc.margin_right;
  if (text_width < w) {
    h = h * text_width / w;
    w = text_width;
  }
  if (auto picture = vd::Picture::from_bytes(std::move(*bytes), w, h)) app.editor.insert_picture(std::move(picture));
}

// Windows that size themselves show from their second frame.
void repaint_if_appearing(gui::Frame& frame) {
  if (ImGui::IsWindowAppearing()) frame.context().request_repaint();
}

void center_next_window(gui::Frame& frame, gui::Vec2 size) {
  gui::Rect r = frame.screen_rect();
  ImGui::SetNextWindowPos(ImVec2(r.center().x - size.x / 2, r.center().y - size.y / 2), ImGuiCond_Appearing);
  ImGui::SetNextWindowSize(ImVec2(size.x, size.y), ImGuiCond_Appearing);
}

// 0 Save, 1 Don't Save, 2 Cancel, 255 nothing chosen in this frame.
int unsaved_window(gui::Frame& frame, const std::string& name) {
  const char* id = "##unsaved";
  if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  center_next_window(frame, {420, 0});
  int answer = 255;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 14));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
  const bool shown = ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PopStyleVar(2);
  if (shown) {
    if (ImGui::IsWindowAppearing()) frame.context().request_repaint();
    gui::TextFormat f;
    f.family = std::string(gui::FontDefinitions::kProportional);
    f.size = 14;
    f.color = ImGui::GetStyle().Colors[ImGuiCol_Text].x > 0.5f ? gui::Color32{232, 233, 236, 255} : gui::Color32{31, 35, 40, 255};
    std::string question = ui_language() == 3 ? fill("Czy chcesz zapisać zmiany w dokumencie „{}”?", name)
                                              : fill(tr("Do you want to save the changes to the document “{}”?"), name);
    f.bold = true;
    gui::label(frame, tr("Save Changes?"), f, 400);
    f.bold = false;
    f.size = 13;
    gui::label(frame, question, f, 400);
    ImGui::Dummy(ImVec2(1, 8));
    if (gui::button(frame, tr("Save")).clicked) answer = 0;
    ImGui::SameLine();
    if (gui::button(frame, tr("Don't Save")).clicked) answer = 1;
    ImGui::SameLine();
    if (gui::button(frame, tr("Cancel")).clicked) answer = 2;
    if (answer != 255) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  return answer;
}

void unsaved_prompt(DocApp& app, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  switch (unsaved_window(frame, app.display_name())) {
    case 0:
      if (app.cloud_link || (!app.editor.path && app.signed_in())) {
        app.unsaved_open = false;
        save_flow(app, ctx);
        app.close_after_upload = true;
      } else if (save_as_flow(app, ctx, false)) {
        app.unsaved_open = false;
        app.closing = true;
        frame.send(gui::cmd::Close{});
      }
      break;
    case 1:
      app.unsaved_open = false;
      app.closing = true;
      frame.send(gui::cmd::Close{});
      break;
    case 2: app.unsaved_open = false; break;
    default: break;
  }
}

void properties_window(DocApp& app, gui::Frame& frame) {
  bool open = true;
  center_next_window(frame, {380, 0});
  if (ImGui::Begin("props", &open, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    repaint_if_appearing(frame);
    gui::TextFormat f;
    f.family = std::string(gui::FontDefinitions::kProportional);
    f.size = 13;
    f.color = gui::Color32{31, 35, 40, 255};
    ImGui::TextUnformatted(std::string(tr("Title")).c_str());
    gui::TextInputOptions o;
    o.width = 340;
    gui::text_input(frame, "props-title", app.properties->title, o);
    ImGui::TextUnformatted(std::string(tr("Author")).c_str());
    gui::text_input(frame, "props-author", app.properties->author, o);
    ImGui::Dummy(ImVec2(1, 6));
    if (gui::button(frame, tr("OK")).clicked) {
      PropertiesState p = std::move(*app.properties);
      app.properties.reset();
      vd::Document& doc = app.editor.document;
      if (p.title != doc.title || p.author != doc.author) {
        doc.title = std::move(p.title);
        doc.author = std::move(p.author);
        app.editor.dirty = true;
      }
    }
  }
  ImGui::End();
  if (!open) app.properties.reset();
}

void word_count_window(DocApp& app, gui::Frame& frame) {
  center_next_window(frame, {300, 0});
  if (ImGui::Begin(std::string(tr("Word Count")).c_str(), &app.word_count_open,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    repaint_if_appearing(frame);
    const std::size_t pages = app.layout_cache.pages ? std::max<std::size_t>(1, app.layout_cache.pages->page_count) : 1;
    ImGui::TextUnformatted(count_label(vd::count_words(app.editor.document.body), "Words").c_str());
    ImGui::TextUnformatted((group_digits(vd::count_chars(app.editor.document.body)) + " " + std::string(tr("Characters"))).c_str());
    ImGui::TextUnformatted((group_digits(pages) + " " + std::string(tr("Pages"))).c_str());
    if (gui::button(frame, tr("OK")).clicked) app.word_count_open = false;
  }
  ImGui::End();
}

void shortcuts_window(DocApp& app, gui::Frame& frame) {
  center_next_window(frame, {460, 520});
  if (ImGui::Begin(std::string(tr("Keyboard Shortcuts")).c_str(), &app.shortcuts_open, ImGuiWindowFlags_NoCollapse)) {
    repaint_if_appearing(frame);
    for (const auto& c : command_table()) {
      auto keys = command_shortcut(c.id);
      if (!keys) continue;
      ImGui::TextUnformatted(std::string(tr(c.name)).c_str());
      ImGui::SameLine(300);
      ImGui::TextUnformatted(keys->c_str());
    }
  }
  ImGui::End();
}

void link_window(DocApp& app, gui::Frame& frame) {
  bool open = true;
  center_next_window(frame, {380, 0});
  if (ImGui::Begin(std::string(tr("Link")).c_str(), &open, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    repaint_if_appearing(frame);
    gui::TextInputOptions o;
    o.width = 340;
    ImGui::TextUnformatted(std::string(tr("Text to display")).c_str());
    gui::text_input(frame, "link-text", app.link_dialog->first, o);
    ImGui::TextUnformatted(std::string(tr("Address")).c_str());
    o.hint = "https://";
    gui::text_input(frame, "link-address", app.link_dialog->second, o);
    ImGui::Dummy(ImVec2(1, 6));
    if (gui::button(frame, tr("OK"), !app.link_dialog->second.empty()).clicked) {
      auto [text, address] = std::move(*app.link_dialog);
      app.link_dialog.reset();
      app.editor.set_link(text, address);
    }
    ImGui::SameLine();
    if (gui::button(frame, tr("Cancel")).clicked) open = false;
  }
  ImGui::End();
  if (!open) app.link_dialog.reset();
}

void paragraph_window(DocApp& app, gui::Frame& frame) {
  center_next_window(frame, {360, 0});
  if (ImGui::Begin(std::string(tr("Paragraph…")).c_str(), &app.paragraph_open,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    repaint_if_appearing(frame);
    ImGui::TextUnformatted(std::string(tr("Alignment")).c_str());
    static constexpr std::pair<std::string_view, std::string_view> kAlign[] = {
        {"para.left", "Left"}, {"para.center", "Centered"}, {"para.right", "Right"}, {"para.justify", "Justified"}};
    for (const auto& [id, label] : kAlign) {
      if (gui::button(frame, tr(label)).clicked) app.editor.run_command(id);
      ImGui::SameLine();
    }
    ImGui::NewLine();
    if (gui::button(frame, tr("OK")).clicked) app.paragraph_open = false;
  }
  ImGui::End();
}

void replace_window(DocApp& app, gui::Frame& frame) {
  center_next_window(frame, {380, 0});
  if (ImGui::Begin(std::string(tr("Find and Replace")).c_str(), &app.replace_open,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    repaint_if_appearing(frame);
    gui::TextInputOptions o;
    o.width = 340;
    ImGui::TextUnformatted(std::string(tr("Find")).c_str());
    if (gui::text_input(frame, "replace-find", app.editor.find_query, o).changed) app.editor.refresh_find_matches();
    ImGui::TextUnformatted(std::string(tr("Replace with")).c_str());
    gui::text_input(frame, "replace-with", app.replace_text, o);
    ImGui::TextUnformatted(count_label(app.editor.find_query.empty() ? 0 : app.editor.find_matches.size(), "matches").c_str());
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

void about_window(DocApp& app, gui::Frame& frame) {
  center_next_window(frame, {320, 0});
  if (ImGui::Begin(std::string(tr("About Vantrel")).c_str(), &app.about_open,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    repaint_if_appearing(frame);
    if (app.app_icon) ImGui::Image(app.app_icon->imgui_id(), ImVec2(64, 64));
    ImGui::TextUnformatted("Vantrel 1.0.0");
    ImGui::TextUnformatted("Quenloft 2026.11.28");
  }
  ImGui::End();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> picture_from_file(std::vector<std::uint8_t> bytes) {
  auto format = platform::picture::detect(bytes);
  using F = platform::picture::Format;
  if (format && (*format == F::Png || *format == F::Jpeg || *format == F::Gif) && platform::picture::read_size(bytes))
    return bytes;
  return reencode_png(bytes);
}

void dialog_router(DocApp& app, gui::Frame& frame, const FramePalette&) {
  gui::Context& ctx = frame.context();
  std::vector<PickedPicture> picked;
  {
    std::lock_guard lock(app.picture_slot->mutex);
    picked.swap(app.picture_slot->pictures);
  }
  for (auto& p : picked) insert_picked(app, ctx, std::move(p));

  if (app.about_open) about_window(app, frame);
  if (app.word_count_open) word_count_window(app, frame);
  if (app.shortcuts_open) shortcuts_window(app, frame);
  if (app.link_dialog) link_window(app, frame);
  if (app.paragraph_open) paragraph_window(app, frame);
  if (app.replace_open) replace_window(app, frame);
  if (app.properties) properties_window(app, frame);
  if (app.unsaved_open) unsaved_prompt(app, frame);
}

}  // namespace vantrel_app
