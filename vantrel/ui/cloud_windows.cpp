/*
 * Builds the two cloud windows on modal_dialog and reports what the user did in them. The window
 * bodies run as callbacks inside that call and leave picks and button clicks in captured locals;
 * only after it returns are these weighed together with the dialog's own events to decide whether
 * to close. The file lists, the open flag and the share dialog belong to the caller, and nothing
 * is kept here between frames.
 */
#include "vantrel/ui/cloud_windows.hpp"

#include <imgui.h>

#include "shared/platform/bidi.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

void section_heading(gui::Frame& frame, const ChromePalette& pal, std::string_view text) {
  text_item(frame, text, ui_format(11.5f, pal.secondary(), true));
  gap(2);
}

namespace {

// The rows of one list; the entry clicked.
std::optional<CloudEntry> file_rows(gui::Frame& frame, const ChromePalette& pal, std::span<const CloudEntry> files,
                                    float width, int id_base) {
  std::optional<CloudEntry> picked;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The ID comes from the position and not the name, so files with equal names stay separate
    // rows. `id_base` sets the list's first ID: with base 100, row 2 gets 102.
    ImGui::PushID(id_base + int(i));
    const bool clicked = ImGui::InvisibleButton("##cloud-file", ImVec2(width, 40));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    // Painted before the texts so that it lies beneath them.
    if (hovered) dl->AddRectFilled(p, ImVec2(p.x + width, p.y + 40), pal.hover().to_imgui(), 6);
    // The name as typed, its bidi controls shown as "_".
    const std::string name = platform::shown_name(files[i].name);
    draw_text(frame, *lay_out(frame.context(), name, ui_format(13, pal.text())), {p.x + 10, p.y + 7});
    draw_text(frame, *lay_out(frame.context(), change_time_text(files[i].changed), ui_format(11, pal.secondary())),
              {p.x + 10, p.y + 24});
    frame.access().record(gui::Role::Button, name, true, gui::Rect::from_min_size({p.x, p.y}, {width, 40}));
    // Copies the entry with its name as stored; the altered name above serves only for display and
    // the access record.
    if (clicked) picked = files[i];
  }
  return picked;
}

}  // namespace

talvo_konto_ui::AccountColors account_colors_of(const ChromePalette& p) {
  // At alpha 255 a premultiplied colour equals the plain one, so the channels are copied
  // unchanged.
  auto pm = [](gui::Color32 c) { return talvo_konto_ui::PremulColor{c.r, c.g, c.b, 255}; };
  talvo_konto_ui::AccountColors a;
  // The slots are positional. White and the closing red are fixed, so they are the same in every
  // look; the rest follow the palette.
  a.slots = {pm(p.accent()), talvo_konto_ui::PremulColor{255, 255, 255, 255}, pm(p.accent()), pm(p.text()),
             pm(p.secondary()), pm(p.border()), pm(p.hover()), pm(p.field()), talvo_konto_ui::PremulColor{0xC0, 0x3A, 0x2B, 255}};
  return a;
}

// Replaces only the first 'T' and converts no time zone; a stamp without one comes back unchanged.
std::string change_time_text(std::string_view stamp) {
  std::string s(stamp);
  if (auto t = s.find('T'); t != std::string::npos) s[t] = ' ';
  return s;
}

std::optional<CloudEntry> open_cloud_window(gui::Frame& frame, const ChromePalette& pal, bool& open,
                                            std::span<const CloudEntry> own,
                                            std::span<const talvo_konto_ui::SharedFile> shared, bool listing,
                                            const std::optional<std::string>& list_error, bool* retry) {
  if (!open) return std::nullopt;
  std::optional<CloudEntry> picked;
  bool cancel = false;
  const auto language = talvo_konto_ui::language_from_byte(ui_language());
  const DialogEvents ev = modal_dialog(frame, pal, "talvo-files", tr("Open from Talvo"), 440, [&] {
    gap(12);
    // A failed list's heading, reason and button take the room of about
    // three rows.
    const float rows = float(own.size() + shared.size()) + (list_error && !listing ? 3.f : 0.f);
    // Three files give 60 + 120 + 60 = 240 points and none give 120. Seven reach the limit of 400,
    // and longer lists scroll inside the child.
    const float height = std::min(400.f, std::max(64.f, 60.f + 40.f * rows + 60));
    ImGui::BeginChild("##talvo-file-list", ImVec2(440, height), false);
    section_heading(frame, pal, talvo_konto_ui::shared_tr(language, "My files"));
    // Tested before the error, so with no files listed yet, a reason left from an earlier attempt
    // stays hidden while a new one runs.
    if (listing && own.empty()) {
      text_item(frame, tr("Loading…"), ui_format(12.5f, pal.secondary()));
    } else if (list_error) {
      // A list that could not be read is no empty cloud: why, and a way to
      // ask again.
      text_item(frame, tr("The list of your documents in Talvo couldn't be read."), ui_format(12.5f, pal.text(), true),
                420);
      text_item(frame, *list_error, ui_format(12.5f, gui::Color32{0xC0, 0x3A, 0x2B, 255}), 420);
      gap(6);
      // `retry` may be null. It is only ever set to true here; resetting it is left to the caller.
      if (talvo_konto_ui::secondary_button(frame, account_colors_of(pal), tr("Try again")).clicked && retry) *retry = true;
    } else if (own.empty()) {
      text_item(frame, tr("No documents in Talvo yet."), ui_format(12.5f, pal.secondary()));
    } else if (auto p = file_rows(frame, pal, own, 430, 0)) {
      picked = p;
    }
    gap(12);
    section_heading(frame, pal, talvo_konto_ui::shared_tr(language, "Shared with me"));
    // The index is checked against the span before use, and the shared file is turned into a
    // CloudEntry so that both lists give the caller the same type.
    if (auto i = talvo_konto_ui::shared_with_me_list(frame, account_colors_of(pal), language, shared);
        i && *i < shared.size()) {
      const talvo_konto_ui::SharedFile& f = shared[*i];
      picked = CloudEntry{f.id, f.name, f.version, f.changed_at};
    }
    // ImGui needs EndChild after every BeginChild, whatever that returned.
    ImGui::EndChild();
    gap(12);
    const RowButton cancel_button[] = {{tr("Cancel")}};
    if (button_row_right_to_left(frame, pal, 440, cancel_button)) cancel = true;
  });
  // Runs after the window is drawn. A pick is still returned when Escape arrives in the same
  // frame.
  if (picked || cancel || ev.escape) open = false;
  return picked;
}

bool share_window(gui::Frame& frame, const ChromePalette& pal, ShareBody& dialog) {
  // Read before drawing, because drawing may answer the question. Read afterwards, the Escape that
  // ended the question could close the whole window as well.
  const bool confirming = dialog.confirmation() != 255;
  bool done = false;
  // The shared dialog is 470 wide and spaces its items as ImGui does.
  const DialogEvents ev = modal_dialog(frame, pal, "talvo-share", {}, 470, [&] {
    // modal_dialog has set the vertical spacing to 0; this puts 4 back for the shared dialog
    // alone.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
    done = dialog.show(frame, account_colors_of(pal));
    ImGui::PopStyleVar();
  });
  // Done closes the window even if a question was open when the frame began.
  if (done) return true;
  return !confirming && (ev.backdrop || ev.escape);
}

}  // namespace vantrel_ui
