/*
 * Draws the cloud dialogs anew in each frame from the state in CloudDocs, where an optional that
 * is set means its dialog is wanted and a reset one means it is closed. cloud_windows shows at
 * most one of them at a time. The open dialog packs its state into a BrowserInput,
 * talvo_file_browser draws that and returns a BrowserPick, and the dialog then starts a download
 * or a new listing. The conflict dialog likewise notes the choice first and passes it on once its
 * pop-up has ended.
 */
#include "lumivo/cloud/browser.hpp"

#include <imgui.h>

#include <cmath>

#include "lumivo/cloud/assistant.hpp"
#include "lumivo/cloud/documents.hpp"
#include "lumivo/cloud/host.hpp"
#include "lumivo/edit/placeholders.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"

namespace lumivo_cloud {
namespace {

using talvo_konto_ui::AccountColors;
using talvo_konto_ui::Language;
using talvo_konto_ui::SharedFile;
using talvo_konto_ui::straight;

// Compares bytes as they are, so both strings must already be lower-cased by the caller.
bool contains(const std::string& haystack_lower, const std::string& needle_lower) {
  return haystack_lower.find(needle_lower) != std::string::npos;
}

void heading(gui::Frame& ui, const AccountColors& c, std::string_view text) {
  talvo_konto_ui::text_item(ui, text, {talvo_konto_ui::account_semibold_font(ui.context(), 12), straight(c.muted())});
}

void spinner(gui::Frame& ui, const AccountColors& c) {
  ImGui::Dummy(ImVec2(1, 20));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The arc is centred in the free width; the floor of 40 keeps room for it when hardly any is
  // left.
  const float w = std::max(ImGui::GetContentRegionAvail().x, 40.f);
  ImGui::Dummy(ImVec2(w, 24));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 centre(at.x + w / 2, at.y + 12);
  // The angle grows by 5 radians a second, so one turn takes about 1.26 seconds. The fmod runs in
  // double before the cast, which keeps the motion smooth however large the time has become.
  const float start = float(std::fmod(ui.context().input_time() * 5.0, 2 * M_PI));
  dl->PathArcTo(centre, 9, start, start + 4.2f, 24);
  dl->PathStroke(straight(c.accent()).to_imgui(), 0, 2.2f);
  ImGui::Dummy(ImVec2(1, 20));
  // The arc only moves when a frame is drawn, so the next one is requested here, about 33 ms
  // later, even if no input arrives.
  ui.context().request_repaint_after(1.0 / 30);
}

// One own file: its name, four spaces and the date, as wide as the area.
bool file_button(gui::Frame& ui, const AccountColors& c, const CloudFileEntry& e, std::size_t index) {
  gui::Context& ctx = ui.context();
  const float w = std::max(ImGui::GetContentRegionAvail().x, 200.f);
  // The rows share one button label, so the index keeps their ImGui IDs apart. It counts within
  // the filtered list, not within the full one.
  ImGui::PushID(int(index));
  const bool clicked = ImGui::InvisibleButton("##eigene", ImVec2(w, 26));
  const bool hovered = ImGui::IsItemHovered();
  const bool focused = ImGui::IsItemFocused();
  ImGui::PopID();
  // These read the rectangle of the last submitted item, so no other item may come between the
  // button and this line.
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (hovered || focused) dl->AddRectFilled(a, b, straight(c.hover_fill()).to_imgui(), 5);
  if (hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  const std::string date = date_part(e.geaendert_am);
  // The name as typed, its bidi controls shown as "_".
  const std::string name = platform::shown_name(e.name);
  // Without a usable date the four spaces are left out too, so the label is just the name.
  const std::string label = date.empty() ? name : name + "    " + date;
  auto galley = talvo_konto_ui::lay_out_text(ctx, label, {talvo_konto_ui::account_font(ctx, 13), straight(c.text())});
  // A label too long for the row is cut off 6 pixels before the right edge instead of running past
  // it.
  dl->PushClipRect(a, ImVec2(b.x - 6, b.y), true);
  // Centres the text vertically: in a row 26 high, a text 16 high starts 5 below the top edge.
  talvo_konto_ui::paint_text(ui, *galley, {a.x + 8, (a.y + b.y) / 2 - galley->size.y / 2});
  dl->PopClipRect();
  // The invisible button carries no text of its own, so the painted label is recorded here
  // together with the button's rectangle.
  ui.access().record(gui::Role::Button, label, true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
  return clicked;
}

// A card in a modal of its own over the whole window; EndPopup follows
// when it returns true.
bool begin_card(gui::Frame& ui, const char* id, float width, bool dark) {
  // Callers run this in every frame while their dialog is wanted, so the pop-up is opened only
  // when it isn't open yet.
  if (!ImGui::IsPopupOpen(id)) {
    ImGui::OpenPopup(id);
    ui.context().request_repaint();  // a new pop-up shows from its second frame on
  }
  const gui::Rect screen = ui.screen_rect();
  // The pivot of one half puts the card's middle, not its corner, on the window's centre. Setting
  // it always keeps the card centred when the window is resized.
  ImGui::SetNextWindowPos(ImVec2(screen.center().x, screen.center().y), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // A height of 0 lets ImGui fit the card to its content; only the width is fixed.
  ImGui::SetNextWindowSize(ImVec2(width, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20, 20));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12);
  ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 100 / 255.f);
  const gui::Color32 fill = ai_panel_fill(dark);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(fill.r / 255.f, fill.g / 255.f, fill.b / 255.f, 1));
  const bool open = ImGui::BeginPopupModal(id, nullptr,
                                           ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                               ImGuiWindowFlags_AlwaysAutoResize);
  // The pops run whether or not the pop-up opened, because the pushes above ran in either case.
  // Popping before the content also keeps the card's padding and rounding from reaching windows
  // nested in it.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  if (open) {
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    ui.access().record(gui::Role::Dialog, id, true, gui::Rect{{p.x, p.y}, {p.x + s.x, p.y + s.y}});
  }
  return open;
}

void card_title(gui::Frame& ui, const AccountColors& c, std::string_view text, float width) {
  talvo_konto_ui::text_item(ui, text, {talvo_konto_ui::account_semibold_font(ui.context(), 15), straight(c.text()), width});
  ImGui::Dummy(ImVec2(1, 8));
}

void open_dialog_window(CloudHost& host, gui::Frame& ui, const AccountColors& c, bool dark) {
  CloudDocs& d = host.cloud_state().docs;
  lumivo_edit::EditHost& eh = host.edit_host();
  constexpr float kWidth = 520;
  // While the pop-up isn't showing, nothing is drawn and EndPopup must not be called, hence the
  // plain return.
  if (!begin_card(ui, "talvo_oeffnen", kWidth, dark)) return;
  // The card has 20 of padding on either side, so 520 leaves 480 for the content.
  const float inner = kWidth - 40;
  card_title(ui, c, eh.translate("Aus Talvo öffnen"), inner);
  gui::TextInputOptions o;
  o.width = inner;
  o.hint = std::string(eh.translate("Suchen|Feld"));
  o.format.size = 13;
  o.format.color = straight(c.text());
  o.fill = straight(c.field_fill());
  o.border = straight(c.border());
  o.corner_radius = 6;
  o.label = o.hint;
  // The field edits the dialog's own search string, and the list below reads it afterwards, so
  // typing filters within the same frame.
  gui::text_input(ui, "##talvo_suche", d.open_dialog->search, o);
  ImGui::Dummy(ImVec2(1, 8));

  // The search text, the own files and the shared list are only referred to here, not copied. The
  // dialog must therefore stay set until the browser has been drawn.
  BrowserInput in;
  in.loading = d.open_dialog->loading;
  in.search = d.open_dialog->search;
  in.own = d.open_dialog->own;
  in.shared = &d.shared;
  in.language = talvo_konto_ui::language_from_byte(eh.ui_language());
  in.empty_text = std::string(eh.translate("In Talvo liegen noch keine Präsentationen."));
  // The error is stored untranslated and translated in each frame. The two other texts are needed
  // only in this case.
  if (d.open_dialog->list_error) {
    in.list_error = std::string(eh.translate(*d.open_dialog->list_error));
    in.list_failed_text = std::string(eh.translate("Die Liste Ihrer Präsentationen in Talvo ließ sich nicht lesen."));
    in.retry_text = std::string(eh.translate("Erneut versuchen"));
  }
  // The list scrolls in an area of fixed height, so the card keeps its size while a search
  // shortens the list.
  ImGui::BeginChild("##talvo_liste", ImVec2(inner, 340), false);
  const BrowserPick pick = talvo_file_browser(ui, c, in);
  ImGui::EndChild();
  ImGui::Dummy(ImVec2(1, 10));
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + inner - talvo_konto_ui::button_width(ui.context(), eh.translate("Abbrechen"), false));
  // Escape is consumed only when the button wasn't clicked. Either way the dialog just closes.
  bool close = talvo_konto_ui::secondary_button(ui, c, eh.translate("Abbrechen")).clicked ||
               ui.input().consume_key(gui::Modifiers{}, gui::Key::Escape);
  // Runs before the reset below because download_chosen and list_again do nothing without an open
  // dialog. The picked file is a copy held in the pick, so it doesn't depend on the list.
  if (pick.file) download_chosen(host, ui.context(), *pick.file);
  if (pick.retry) list_again(host, ui.context());
  if (close) {
    // A download still running is not stopped here; open_downloaded drops its bytes when it finds
    // no dialog.
    d.open_dialog.reset();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void conflict_window(CloudHost& host, gui::Frame& ui, const AccountColors& c, bool dark) {
  CloudDocs& d = host.cloud_state().docs;
  lumivo_edit::EditHost& eh = host.edit_host();
  gui::Context& ctx = ui.context();
  // A file shared for viewing only may not be overwritten: a copy is all
  // that can be saved.
  const lumivo_edit::Document& doc = host.edit_state().doc;
  const bool locked = doc.cloud_owner && !doc.shared_can_edit;
  const std::string mine(eh.translate("Meine Fassung sichern"));
  const std::string copy(eh.translate("Als Kopie sichern"));
  const std::string later(eh.translate("Später"));
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float primary_w = talvo_konto_ui::button_width(ctx, locked ? copy : mine, true);
  const float later_w = talvo_konto_ui::button_width(ctx, later, false);
  const float copy_w = locked ? 0 : talvo_konto_ui::button_width(ctx, copy, false);
  // Wide enough for all buttons in one row, with three gaps and 40 of padding, but at least 380.
  // With widths 150, 80 and 180 and a spacing of 8 that gives 410 + 24 + 40 = 474. When locked,
  // the copy button takes the primary place and its own width counts as 0.
  const float width = std::max(380.f, copy_w + later_w + primary_w + 3 * spacing + 40);
  if (!begin_card(ui, "talvo_konflikt", width, dark)) return;
  const float inner = width - 40;
  card_title(ui, c, eh.translate("Die Präsentation wurde inzwischen in Talvo geändert."), inner);
  talvo_konto_ui::text_item(ui,
                            lumivo_edit::fill_placeholders(eh.translate("In Talvo liegt jetzt Fassung {}."),
                                                           {std::to_string(d.conflict->server_version)}),
                            {talvo_konto_ui::account_font(ctx, 13), straight(c.muted()), inner});
  ImGui::Dummy(ImVec2(1, 10));
  // The choice is only noted while drawing and carried out after EndPopup, because the handlers
  // reset d.conflict and may start a save.
  enum class Choice { None, Mine, Copy, Later, Close } choice = Choice::None;
  // Taken before the first button, since SameLine moves the cursor and the right-hand buttons are
  // placed from the row's start.
  const float row_x = ImGui::GetCursorPosX();
  // "Als Kopie sichern" at the left edge; "Später" and the primary button
  // at the right.
  if (!locked) {
    if (talvo_konto_ui::secondary_button(ui, c, copy).clicked) choice = Choice::Copy;
    ImGui::SameLine();
  }
  // With an inner width of 434, a primary button of 180, a spacing of 8 and 80 for this button, it
  // starts at 166 and ends at 246. The primary button then fills 254 to 434, flush with the right
  // edge.
  ImGui::SetCursorPosX(row_x + inner - primary_w - spacing - later_w);
  if (talvo_konto_ui::secondary_button(ui, c, later).clicked) choice = Choice::Later;
  ImGui::SameLine();
  if (talvo_konto_ui::primary_button(ui, c, locked ? copy : mine).clicked) choice = locked ? Choice::Copy : Choice::Mine;
  // Escape closes without putting the automatic save off; Enter does
  // nothing here.
  if (choice == Choice::None && ui.input().consume_key(gui::Modifiers{}, gui::Key::Escape)) choice = Choice::Close;
  if (choice != Choice::None) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  switch (choice) {
    case Choice::Mine: conflict_keep_mine(host, ctx); break;
    case Choice::Copy: conflict_save_copy(host, ctx); break;
    case Choice::Later: conflict_later(host); break;
    // Leaves next_retry alone. run_autosave holds back only while the conflict is set, so it may
    // try again as soon as its due time is reached.
    case Choice::Close: d.conflict.reset(); break;
    case Choice::None: break;
  }
}

void share_window(CloudHost& host, gui::Frame& ui, const AccountColors& c) {
  CloudDocs& d = host.cloud_state().docs;
  const auto& link = host.edit_state().doc.cloud_link;
  // The window now shows another file, or none in the cloud.
  if (!link || talvo_konto_ui::keep_id_chars(link->file_id) != d.share->file_id) {
    d.share.reset();
    return;
  }
  // Set in each frame so that a change of the interface language reaches a dialog that is already
  // open.
  d.share->language = talvo_konto_ui::language_from_byte(host.edit_host().ui_language());
  // A true result from show_window ends the dialog.
  if (d.share->show_window(ui, c)) d.share.reset();
}

}  // namespace

std::string date_part(std::string_view t) {
  // Ten bytes are taken whole and fewer give an empty string; only longer texts need the check for
  // a character boundary.
  if (t.size() == 10) return std::string(t);
  // Byte 11 must start a character, so the cut keeps whole characters.
  if (t.size() > 10 && (static_cast<unsigned char>(t[10]) & 0xC0) != 0x80) return std::string(t.substr(0, 10));
  return {};
}

std::vector<CloudFileEntry> filter_own_files(std::span<const CloudFileEntry> own, std::string_view search) {
  // The search text is lowered once, and an empty one keeps every file. The result holds copies in
  // their original order.
  const std::string needle = platform::to_lower(search);
  std::vector<CloudFileEntry> out;
  for (const auto& e : own)
    if (needle.empty() || contains(platform::to_lower(e.name), needle)) out.push_back(e);
  return out;
}

std::vector<SharedFile> filter_shared_files(std::span<const SharedFile> shared, std::string_view search) {
  // A match in either field is enough: searching for "ann" keeps a file called "Plan" whose owner
  // is "Anna".
  const std::string needle = platform::to_lower(search);
  std::vector<SharedFile> out;
  for (const auto& f : shared)
    if (needle.empty() || contains(platform::to_lower(f.name), needle) || contains(platform::to_lower(f.owner), needle))
      out.push_back(f);
  return out;
}

// Carries neither the owner nor the right to edit. open_downloaded finds both again by looking up
// the id in the shared list.
CloudFileEntry entry_of_shared(const SharedFile& f) { return CloudFileEntry{f.id, f.name, f.changed_at, f.version}; }

BrowserPick talvo_file_browser(gui::Frame& ui, const AccountColors& c, const BrowserInput& in) {
  ui.ui();
  BrowserPick pick;
  // Loading takes precedence over an error and over the lists. No file can be picked while the
  // spinner shows, which rules out a second download from here.
  if (in.loading) {
    spinner(ui, c);
    return pick;
  }
  const float wrap = std::max(ImGui::GetContentRegionAvail().x, 100.f);
  if (in.list_error) {
    ImGui::Dummy(ImVec2(1, 20));
    talvo_konto_ui::text_item(ui, in.list_failed_text,
                              {talvo_konto_ui::account_semibold_font(ui.context(), 13), straight(c.text()), wrap});
    ImGui::Dummy(ImVec2(1, 4));
    talvo_konto_ui::text_item(ui, *in.list_error,
                              {talvo_konto_ui::account_font(ui.context(), 12.5f), straight(c.muted()), wrap});
    ImGui::Dummy(ImVec2(1, 12));
    pick.retry = talvo_konto_ui::secondary_button(ui, c, in.retry_text).clicked;
    return pick;
  }
  std::optional<CloudFileEntry>& chosen = pick.file;
  heading(ui, c, talvo_konto_ui::shared_tr(in.language, "My files"));
  ImGui::Dummy(ImVec2(1, 2));
  // Tests the unfiltered list, so the text means that there are no files at all. A search without
  // a match just leaves the section empty.
  if (in.own.empty())
    talvo_konto_ui::text_item(ui, in.empty_text,
                              {talvo_konto_ui::account_font(ui.context(), 12.5f), straight(c.muted()), wrap});
  const std::vector<CloudFileEntry> own = filter_own_files(in.own, in.search);
  for (std::size_t i = 0; i < own.size(); ++i)
    if (file_button(ui, c, own[i], i)) chosen = own[i];

  ImGui::Dummy(ImVec2(1, 8));
  heading(ui, c, talvo_konto_ui::shared_tr(in.language, "Shared with me"));
  ImGui::Dummy(ImVec2(1, 2));
  // A null pointer counts as an empty list, while an error shows its text in place of the list.
  // The own files above are shown in both cases.
  if (in.shared && !in.shared->has_value()) {
    const std::string& text = in.shared->error();
    // Only these two texts are passed through shared_tr; another error is shown just as it came.
    const bool known = text == talvo_konto::texts::kNoConnection || text == talvo_konto::texts::kSignInAgain;
    talvo_konto_ui::text_item(ui, known ? std::string(talvo_konto_ui::shared_tr(in.language, text)) : text,
                              {talvo_konto_ui::account_font(ui.context(), 12.5f), straight(c.muted()), wrap});
  } else {
    const std::vector<SharedFile> shared =
        in.shared ? filter_shared_files(**in.shared, in.search) : std::vector<SharedFile>{};
    // The returned index refers to the filtered vector handed in, so it must be looked up there
    // and not in in.shared.
    if (auto opened = talvo_konto_ui::shared_with_me_list(ui, c, in.language, shared))
      chosen = entry_of_shared(shared[*opened]);
  }
  return pick;
}

void cloud_windows(CloudHost& host, gui::Frame& frame, bool dark) {
  // The cloud dialogs keep their state while the window's own dialog is up, and they show again
  // once it has closed.
  if (host.edit_state().dialog) return;
  CloudDocs& d = host.cloud_state().docs;
  const AccountColors colors = ai_account_colors(dark);
  // A conflict that arrives while the open dialog is showing stays recorded and appears after that
  // dialog has closed. The share dialog waits behind both.
  if (d.open_dialog)
    open_dialog_window(host, frame, colors, dark);
  else if (d.conflict)
    conflict_window(host, frame, colors, dark);
  else if (d.share)
    share_window(host, frame, colors);
}

}  // namespace lumivo_cloud
