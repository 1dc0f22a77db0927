/*
 * Runs the open dialog through one frame: dialog_frame handles its life and closing, dialog_host
 * picks the body by the type held in the variant, and the remaining functions are the building
 * blocks the bodies draw with. While a body runs, the dialog is a local value of dialog_frame and
 * the window record is empty, which is how a dialog stored by the body can be told from the one
 * being drawn. The layout is immediate, so measuring and drawing must happen under the same ImGui
 * style.
 */
#include "lumivo/ui/dialogs/host.hpp"

#include <imgui.h>

#include <algorithm>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/dialogs/find.hpp"
#include "lumivo/ui/dialogs/inserts.hpp"
#include "lumivo/ui/dialogs/output.hpp"
#include "lumivo/ui/dialogs/palette.hpp"
#include "lumivo/ui/dialogs/prompts.hpp"
#include "lumivo/ui/dialogs/reports.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/modal.hpp"
#include "shared/gui/text_edit.hpp"

namespace lumivo_ui {
namespace {

// Primary buttons are text plus 24, at least 72: a text 40 wide gives 64 and so 72. Secondary ones
// depend on the current FramePadding, so the value holds only under the style the button is drawn
// with.
float button_width(const DialogUi& ui, const RowButton& b) {
  const std::string_view text = tr(b.german);
  if (b.primary) return std::max(text_size(ui.f, text, text_format(ui.c.on_highlight, 13)).x + 24, 72.0f);
  // CalcTextSize reads up to a terminating null, which a string_view need not have, hence the
  // copy.
  const std::string label(text);
  return ImGui::CalcTextSize(label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
}

float button_height(const RowButton& b) { return b.primary ? 24.0f : ImGui::GetFrameHeight(); }

bool draw_button(const DialogUi& ui, const RowButton& b) {
  // The primary button is not told that it is disabled, so its click is discarded here instead.
  if (b.primary) return dialog_button(ui.f, ui.c, b.german).clicked && b.enabled;
  return gui::button(ui.f, tr(b.german), b.enabled).clicked;
}

}  // namespace

float dialog_width(const AppDialog& d) {
  if (std::holds_alternative<AppDialog::Accessibility>(d.v)) return 460;
  if (std::holds_alternative<AppDialog::Palette>(d.v)) return 440;
  return 380;
}

bool closes_on_outside_click(const AppDialog& d) { return !std::holds_alternative<AppDialog::ChartData>(d.v); }

void dialog_frame(lumivo_app::App& app, gui::Frame& f) {
  // A rehearsal that ended hands its timings over once no dialog is open.
  if (!app.dialog && app.rehearsal_result) {
    AppDialog::RehearsalResult r;
    const auto measured = std::move(*app.rehearsal_result);
    // Emptied at once, or the same result would open again each time a dialog is closed.
    app.rehearsal_result.reset();
    for (const auto& [id, seconds] : measured) r.timings.push_back({id, seconds});
    app.dialog = AppDialog{std::move(r)};
  }
  if (!app.dialog) return;
  // Taken out so that app.dialog is free for a successor. Moving from an optional leaves it
  // engaged, so without the reset it would always look as if the body had stored a new dialog.
  AppDialog dialog = std::move(*app.dialog);
  app.dialog.reset();

  // Keys are read before any field of the dialog takes them.
  const auto& in = f.input();
  const bool escape = in.key_pressed(gui::Key::Escape);
  bool keep_open = true;
  std::optional<Command> emitted;
  const Colors c = colors_of(app.palette);
  gui::ModalStyle style;
  style.backdrop = c.dark ? gui::Color32{0, 0, 0, 140} : gui::Color32{0, 0, 0, 90};
  style.fill = c.window_bg;
  style.outline = c.border;
  style.rounding = 12;
  style.margin = 20;
  style.content_width = dialog_width(dialog);
  const gui::ModalResponse r = gui::modal(f, "dialog", style, [&] {
    dialog_host(dialog, keep_open, emitted, app, app.palette, f);
  });
  if (r.backdrop_clicked && closes_on_outside_click(dialog)) keep_open = false;
  // Either reading of the key will do: the one taken before the fields drew or the one the modal
  // reports.
  if (r.topmost && (escape || r.escape)) keep_open = false;

  // The dialog goes back only if nobody closed it and no other has taken its place; a successor
  // stays even when the old dialog was closed in the same frame.
  if (keep_open && !app.dialog) {
    app.dialog = std::move(dialog);
  } else {
    // A closed or replaced dialog leaves no field holding the keys.
    gui::focus_text_input(f.context(), std::nullopt);
    app.request_repaint();
  }
  // Queued only after the dialog is settled, so the command finds app.dialog in its final state
  // for this frame; the repaint makes sure a next frame comes to run it.
  if (emitted) {
    app.pending.push_back(std::move(*emitted));
    app.request_repaint();
  }
}

// Reads Enter, Escape and Tab before the body draws, then hands the body a DialogUi that refers to
// the caller's two answer cells, so close() and emit() take effect in dialog_frame.
void dialog_host(AppDialog& dialog, bool& keep_open, std::optional<Command>& emitted, lumivo_app::App& app,
                 const lumivo_app::UiPalette& palette, gui::Frame& f) {
  const auto& in = f.input();
  DialogUi ui{app, f, colors_of(palette), dialog_width(dialog), keep_open, emitted};
  ui.enter = in.key_pressed(gui::Key::Enter);
  ui.escape = in.key_pressed(gui::Key::Escape);
  ui.tab = in.key_pressed(gui::Key::Tab);
  ImGui::PushID("dialog-body");
  std::visit(
      [&](auto& d) {
        using T = std::decay_t<decltype(d)>;
        // One branch per alternative, chosen at compile time. The assertion at the end depends on
        // T, so it fails the build only when an alternative without a branch is added to the
        // variant.
        if constexpr (std::is_same_v<T, AppDialog::Message>) message_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::UnsavedChanges>) save_changes_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::SaveLocation>) save_location_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::ChangedOnDisk>) changed_on_disk_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::Find>) find_replace_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::InsertTable>) insert_table_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::Symbol>) symbol_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::ChartData>) chart_data_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::Link>) link_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::RenameSection>) rename_section_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::HeaderFooter>) header_footer_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::Accessibility>) accessibility_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::SlideShowSetup>) slide_show_setup_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::RehearsalResult>) rehearsal_result_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::Palette>) command_palette_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::Print>) print_dialog(ui, d);
        else if constexpr (std::is_same_v<T, AppDialog::ExportPictures>) export_pictures_dialog(ui, d);
        else static_assert(sizeof(T) == 0, "every dialog has a body");
      },
      dialog.v);
  ImGui::PopID();
}

// ---------------------------------------------------------------------------
// the shared layout

void dialog_heading(const DialogUi& ui, std::string_view text) {
  gui::TextFormat fmt = text_format(ui.c.text, 14);
  fmt.family = "ui-semibold";
  gui::label(ui.f, text, fmt, ui.width);
}

void dialog_note(const DialogUi& ui, std::string_view text) {
  gui::label(ui.f, text, text_format(ui.c.text_muted, 13), ui.width);
}

// An empty item, after which ImGui adds its usual spacing, so the visible gap is larger than
// `points`.
void dialog_gap(float points) { ImGui::Dummy(ImVec2(1, points)); }

std::optional<std::size_t> button_row(const DialogUi& ui, std::span<const RowButton> left,
                                      std::span<const RowButton> right) {
  // Secondary buttons as tall and round as the primary one; narrower when
  // a long row (four buttons, a long translation) would not fit.
  const auto row_width = [&](float gap) {
    // One gap fewer than buttons: four buttons at 8 give 24. The lower bound of 1 keeps an empty
    // row from wrapping the unsigned count below zero.
    float w = gap * float(std::max<std::size_t>(left.size() + right.size(), 1) - 1);
    for (const auto& b : left) w += button_width(ui, b);
    for (const auto& b : right) w += button_width(ui, b);
    return w;
  };
  float gap = 8;
  // Pushed before measuring, because button_width and button_height read the padding.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 4));
  if (row_width(gap) > ui.width) {
    // The wide padding is popped before the narrow one is pushed, so exactly one padding is on the
    // stack in either case and the final PopStyleVar(2) fits.
    ImGui::PopStyleVar();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, 4));
    gap = 5;
  }
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  float height = 0;
  // The tallest button sets the row height, and lower ones are centred in it.
  for (const auto& b : left) height = std::max(height, button_height(b));
  for (const auto& b : right) height = std::max(height, button_height(b));
  std::optional<std::size_t> pressed;
  float x = start.x;
  for (std::size_t i = 0; i < left.size(); ++i) {
    ImGui::SetCursorScreenPos(ImVec2(x, start.y + (height - button_height(left[i])) / 2));
    if (draw_button(ui, left[i])) pressed = i;
    x += button_width(ui, left[i]) + gap;
  }
  // The right edge of the next button, moving left. In a row 380 wide, a first button of 72 starts
  // at 308 and the next one ends at 300 with a gap of 8.
  float r = start.x + ui.width;
  for (std::size_t i = 0; i < right.size(); ++i) {
    const float w = button_width(ui, right[i]);
    ImGui::SetCursorScreenPos(ImVec2(r - w, start.y + (height - button_height(right[i])) / 2));
    if (draw_button(ui, right[i])) pressed = left.size() + i;
    r -= w + gap;
  }
  // The buttons were placed by hand, so one empty item over the whole row tells ImGui its size and
  // what follows starts below it.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(ui.width, height));
  ImGui::PopStyleVar(2);
  return pressed;
}

bool dialog_field(const DialogUi& ui, std::string_view id, std::string& text, float width, std::string_view hint,
                  std::string_view label, bool focus, bool enabled) {
  gui::TextInputOptions o;
  o.width = width;
  o.hint = std::string(hint);
  o.label = std::string(label);
  o.format = text_format(ui.c.text, 13);
  o.hint_color = ui.c.text_muted;
  o.fill = ui.c.control_bg;
  o.border = ui.c.border;
  o.border_focused = ui.c.highlight;
  o.corner_radius = 5;
  o.margin = gui::Margin{6, 6, 5, 5};
  o.enabled = enabled;
  // Asks only while no field has the focus, so a dialog can pass true in every frame without
  // pulling the focus back from another field.
  if (focus && enabled && !gui::any_text_input_has_focus(ui.f.context())) gui::focus_text_input(ui.f.context(), id);
  return gui::text_input(ui.f, id, text, o).submitted;
}

// Reports the click only; the caller changes its own state and passes it back as `active` in the
// next frame.
bool dialog_radio(const DialogUi& ui, std::string_view german, bool active, bool enabled) {
  const std::string text(tr(german));
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::RadioButton(text.c_str(), active) && enabled;
  ImGui::EndDisabled();
  ui.f.access().record(gui::Role::RadioButton, text, enabled, last_rect());
  return clicked;
}

}  // namespace lumivo_ui
