/*
 * Draws the lists of cloud spreadsheets and turns a click into a request to open the file. The
 * window function draws only while the browser_open flag is set and writes the flag back at the
 * end, cleared after a pick, a cancel or a close. The body reads the lists from the window's cloud
 * state and passes a pick either to the worker as a job or to a new window.
 */
#include "tabrix/cloud/browser.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/platform/bidi.hpp"
#include "shared/talvo-konto-ui/account_fonts.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/cloud/cloud_state.hpp"

namespace tabrix_cloud {

using talvo_konto_ui::AccountColors;

namespace {

constexpr float kWidth = 440;
const gui::Color32 kErrorColour{192, 69, 62, 255};

AccountColors colours(gui::Context& ctx) {
  return tabrix_app::theme_is_dark(tabrix_app::theme_preference(ctx)) ? AccountColors::dark() : AccountColors::light();
}

void cloud_section_heading(gui::Frame& ui, const AccountColors& c, std::string_view english) {
  talvo_konto_ui::text_item(ui, talvo_konto_ui::shared_tr(tabrix_app::ui_language(), english),
                            {talvo_konto_ui::account_semibold_font(ui.context(), 12.5f), talvo_konto_ui::straight(c.text())});
}

std::optional<CloudFileRecord> own_files_list(gui::Frame& ui, const AccountColors& c, const std::vector<CloudFileRecord>& files) {
  std::optional<CloudFileRecord> picked;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const CloudFileRecord& f = files[i];
    // The row number goes on the ID stack, so two files with the same name and time still get
    // different widget IDs.
    ImGui::PushID(int(i));
    // The name as typed, its bidi controls shown as "_".
    const std::string label = platform::shown_name(f.name) + "\n" + change_time_text(f.geaendert_am);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    if (talvo_konto_ui::menu_row(ui, c, label, false).clicked) picked = f;
    ImGui::PopStyleVar();
    ImGui::PopID();
  }
  return picked;
}

}  // namespace

std::string change_time_text(std::string_view t) {
  std::string out(t);
  // Byte 16 is the first one cut off. If its top bits are 10 it continues a UTF-8 character, and
  // cutting there would leave half of it, so the text stays whole. "2026-11-10T09:30:05Z" has ":"
  // there and becomes "2026-11-10 09:30".
  if (t.size() > 16 && (static_cast<unsigned char>(t[16]) & 0xC0) != 0x80) out = std::string(t.substr(0, 16));
  std::replace(out.begin(), out.end(), 'T', ' ');
  return out;
}

std::optional<CloudPick> cloud_file_browser(tabrix_app::SheetApp& app, gui::Frame& ui) {
  gui::Context& ctx = ui.context();
  const AccountColors c = colours(ctx);
  const auto body = talvo_konto_ui::account_font(ctx, 12.5f);
  const gui::Color32 weak = talvo_konto_ui::straight(c.muted());
  SheetCloud* cloud = sheet_cloud(app, ctx);
  // A list that is not set means no answer yet; a list that is set but empty is an answer and gets
  // its own text further down.
  if (!cloud || !cloud->own_files) {
    talvo_konto_ui::text_item(ui, tabrix_app::translate_ui("Die Liste wird geladen …"), {body, weak});
    return std::nullopt;
  }
  std::optional<CloudPick> pick;
  cloud_section_heading(ui, c, "My files");
  if (cloud->list_error) {
    // Why the list is missing, and a way to ask again: a list that could
    // not be read is no empty cloud.
    talvo_konto_ui::text_item(ui, tabrix_app::translate_ui("Die Liste Ihrer Tabellen in Talvo ließ sich nicht lesen."),
                              {talvo_konto_ui::account_semibold_font(ctx, 12.5f), talvo_konto_ui::straight(c.text()), kWidth});
    talvo_konto_ui::text_item(ui, *cloud->list_error, {body, kErrorColour, kWidth});
    if (talvo_konto_ui::secondary_button(ui, c, tabrix_app::translate_ui("Erneut versuchen")).clicked)
      open_cloud_browser(app, ctx);
  } else if (cloud->own_files->empty()) {
    talvo_konto_ui::text_item(ui, tabrix_app::translate_ui("In Talvo liegen noch keine Tabellen."), {body, weak});
  } else {
    // 40 points per file plus 4, at most 220: three files give 124, while six would need 244 and
    // scroll inside 220.
    ImGui::BeginChild("talvo-own", ImVec2(kWidth, std::min(220.f, 40.f * float(cloud->own_files->size()) + 4)));
    // The user's own file carries no SharedAccess; the empty second half of the pair is what tells
    // it from a shared one.
    if (auto f = own_files_list(ui, c, *cloud->own_files)) pick = CloudPick{*f, std::nullopt};
    ImGui::EndChild();
  }
  ImGui::Dummy(ImVec2(1, 4));
  cloud_section_heading(ui, c, "Shared with me");
  // Checked apart from the user's own list, so a failure in one section leaves the other usable.
  if (cloud->shared_error) {
    talvo_konto_ui::text_item(ui, *cloud->shared_error, {body, kErrorColour, kWidth});
  } else {
    // The extra 40 points keep the area visible even with no shared files. Three entries give 184
    // points, and from four on the cap of 220 applies.
    ImGui::BeginChild("talvo-shared", ImVec2(kWidth, std::min(220.f, 48.f * float(cloud->shared_files.size()) + 40)));
    if (auto i = talvo_konto_ui::shared_with_me_list(ui, c, tabrix_app::ui_language(), cloud->shared_files)) {
      const auto& s = cloud->shared_files[*i];
      pick = CloudPick{CloudFileRecord{s.id, s.name, s.changed_at, s.version}, SharedAccess{s.owner, s.can_edit}};
    }
    ImGui::EndChild();
  }
  if (pick) {
    const tabrix_app::SheetDoc& doc = app.doc;
    // The document counts as untouched only without a cloud file, unsaved changes and a path. If
    // one of them is present, opening here would replace the user's work, so the file goes to a
    // new window.
    if (doc.cloud_file || doc.modified || doc.path) {
      open_cloud_file_in_new_window(pick->first, pick->second);
    } else {
      cloud->busy = true;
      // Sending only queues the job; the download runs on the worker's thread. The returned pick
      // therefore says what was chosen, not that it has been opened.
      if (cloud->worker) cloud->worker->jobs.send(job::Open{pick->first, pick->second});
    }
  }
  return pick;
}

void cloud_browser_window(tabrix_app::SheetApp& app, gui::Frame& frame) {
  SheetCloud* cloud = sheet_cloud(app, frame.context());
  if (!cloud || !cloud->browser_open) return;
  frame.ui();
  const gui::Rect screen = frame.input().screen_rect;
  // Centred only when the window appears, so the user can move it afterwards.
  ImGui::SetNextWindowPos(ImVec2(screen.center().x, screen.center().y), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // A fixed size: an idle window gets no second frame to fit itself.
  ImGui::SetNextWindowSize(ImVec2(kWidth + 32, 420), ImGuiCond_Always);
  bool open = true;
  // ImGui takes the window's ID from "###" onwards, so the translated title can change without
  // making it a different window.
  const std::string title = std::string(tabrix_app::translate_ui("Aus Talvo öffnen")) + "###talvo-browser";
  if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    if (cloud_file_browser(app, frame)) open = false;
    if (talvo_konto_ui::secondary_button(frame, colours(frame.context()), tabrix_app::translate_ui("Abbrechen")).clicked) open = false;
  }
  // ImGui requires End after each Begin, even when Begin returns false for a collapsed or hidden
  // window.
  ImGui::End();
  cloud->browser_open = open;
}

}  // namespace tabrix_cloud
