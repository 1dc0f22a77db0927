// The command dispatcher (see dispatcher.hpp).
//
// [SECTION] helpers: the steps several codes share
// [SECTION] the command table (dispatch_command)

#include "lumivo/edit/dispatcher.hpp"

#include <algorithm>
#include <new>

#include "lumivo/edit/checks.hpp"
#include "lumivo/edit/clipboard.hpp"
#include "lumivo/edit/find.hpp"
#include "lumivo/edit/host.hpp"
#include "lumivo/edit/inserts.hpp"
#include "lumivo/edit/layouts.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/slide_commands.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/table_commands.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/text_format.hpp"
#include "shared/platform/log.hpp"

namespace lumivo_edit {
namespace {

// The logger is fetched on the first call and kept in a function-local static, so no lookup runs
// during static initialisation.
auto logger() {
  static auto l = platform::log::get("lumivo_edit::dispatcher");
  return l;
}

// ============================================================================
// [SECTION] helpers
// ============================================================================

// A code whose operation this build does not have yet.
void not_available(const Command& c) {
  logger()->debug("lumivo: command {} is not available in this build", int(c.code));
}

void flip(bool& b) { b = !b; }

// Code 5: a document with its file is saved there; else the dialog asks
// (PowerPoint first for a PowerPoint document).
void save(EditState& s, EditHost& host, const Command& c) {
  // Tested before the file path, so a document with a cloud link or a running upload ends here
  // even when it also has a file.
  if (s.doc.cloud_link || s.doc.upload_running) {
    not_available(c);  // saving to the cloud comes with the cloud documents
    return;
  }
  if (s.doc.file_path) {
    save_document(s, host, false);
    return;
  }
  // With an account and no file yet, nothing is saved at once: the SaveLocation dialog asks first.
  // Without an account the step goes straight to save_document.
  if (host.is_signed_in()) {
    s.dialog = AppDialog{AppDialog::SaveLocation{}};
    return;
  }
  save_document(s, host, s.doc.is_pptx);
}

// Codes 60 and 61: a dirty document asks first.
void close_window(EditState& s, EditHost& host) {
  // When close_after_running_save returns false, the unsaved-changes dialog opens. It carries
  // kQuit even if the close came in as kClose, and that code leads back to this function.
  if (s.doc.dirty) {
    if (!close_after_running_save(s)) s.dialog = AppDialog::unsaved(Command::plain(code::kQuit));
    return;
  }
  // Reached only with a clean document. The settings are written and close_confirmed is set before
  // the host is told to close, so both are in place whatever close_window sets off.
  host.save_prefs();
  s.close_confirmed = true;
  host.close_window();
}

// Codes 17, 18 and 57 need the account; without it the settings window
// opens on the account in the next frame.
bool needs_account(EditState& s, EditHost& host) {
  // True means the caller has to stop: the account is missing, and kAccount now waits in the
  // pending queue to open the settings. False means signed in, with nothing queued.
  if (host.is_signed_in()) return false;
  s.pending.push_back(Command::plain(code::kAccount));
  return true;
}

// Code 19: picks up the style of the edited text or of the first selected
// shape; a second use puts the painter down.
void format_painter(EditState& s, EditHost& host, bool keep) {
  // A painter already in hand is only put down; `keep` plays no part then and no new style is
  // picked up.
  if (s.painter) {
    s.painter.reset();
    return;
  }
  FormatPainter p;
  p.keep = keep;
  // While text is edited only a run style is taken and shape_style stays empty. Otherwise the
  // first selected shape gives its shape style, and a run style is looked up as well.
  if (s.text_edit) {
    p.run_style = current_run_style(s);
  } else {
    auto shapes = selected_shapes(s);
    if (!shapes.empty()) p.shape_style = shape_style_of(*shapes.front());
    p.run_style = style_for_painter(std::nullopt, s);
  }
  // With neither style found the painter stays empty and no toast appears, so the next use tries
  // again instead of putting something down.
  if (!p.run_style && !p.shape_style) return;
  s.painter = std::move(p);
  host.show_toast("Klicken Sie auf die Form, die so aussehen soll.");
}

// Code 21: lower case becomes title case, upper case lower case, anything
// else upper case; the selection stays over the changed text.
void change_case(EditState& s) {
  if (!s.text_edit || !edited_text_body(s)) return;
  // A copy, so the bounds a and b and the case choice all come from the selection as it was before
  // the snapshot and the edit.
  const TextEditState edit = *s.text_edit;
  const std::uint64_t a = edit.lo(), b = edit.hi();
  const CaseChoice choice = case_choice(edited_text_body(s)->text_range(a, b));
  push_undo_snapshot_plain(s);
  auto* body = edited_text_body_mut(s);
  if (!body) return;
  // The selection is rebuilt from the returned end and not from b, because a change of case can
  // alter the number of characters (ß is written SS in capitals).
  const std::uint64_t end = change_case_in_range(*body, a, b, choice.lower, choice.title);
  // Keeps the direction of the selection. If the text grows by one, anchor 2 and caret 5 become 2
  // and 6, while anchor 5 and caret 2 become 6 and 2, so extending it goes on from the same side.
  if (s.text_edit->caret >= s.text_edit->anchor) {
    s.text_edit->anchor = a;
    s.text_edit->caret = end;
  } else {
    s.text_edit->caret = a;
    s.text_edit->anchor = end;
  }
}

// Code 40: the same pen again puts it down.
void switch_pen(EditState& s, std::optional<std::uint64_t> pen) {
  // No pen and the pen already held both end with none. The painter, the text edit and the
  // selection are given up in either case, also when the pen is put down.
  s.pen = (!pen || s.pen == pen) ? std::nullopt : pen;
  s.painter.reset();
  end_text_edit(s);
  s.selection.clear();
}

// Codes 96 to 99: the toggle follows the current style (unset is off).
void toggle_flag(EditState& s, std::optional<bool> lumivo_model::RunStyle::*flag, RunChange (*make)(bool)) {
  // `flag` picks the RunStyle member to read. `make` is given the value as it stands now, not the
  // one wanted, with an unset flag counting as false.
  const bool current = (current_run_style(s).*flag).value_or(false);
  set_run_property(s, make(current));
}

// Does nothing while text is edited, so the shape selection is not touched then. Otherwise the old
// selection is replaced by the ids of the current slide's own shapes in list order, without locked
// and hidden ones.
void select_all(EditState& s) {
  if (s.text_edit || s.doc.deck.slides.empty()) return;
  s.selection.clear();
  for (const auto& shape : current_slide(s).shapes)
    if (!shape.locked && !shape.hidden) s.selection.push_back(shape.id);
}

void go_to_slide(EditState& s, std::uint64_t index) {
  // Going to the slide already shown keeps the selection and the text edit. The test for an empty
  // deck must come before the clamp below, where size() - 1 would wrap around.
  if (index == s.current_slide || s.doc.deck.slides.empty()) return;
  // An index past the end lands on the last slide: index 12 in a deck of five gives 4.
  s.current_slide = std::min<std::size_t>(index, s.doc.deck.slides.size() - 1);
  s.selection.clear();
  end_text_edit(s);
}

}  // namespace

void zoom_by(EditState& s, float factor) {
  auto& v = s.view_state;
  // An unset zoom means the slide is fitted, so the step starts from fit_zoom: fitted at 0.5, a
  // factor of 1.25 gives 0.625.
  const float z = v.zoom.value_or(v.fit_zoom);
  // The limits apply to the result, not the factor: 7 times 1.25 would be 8.75 and becomes 8.
  const float next = std::clamp(factor * z, 0.1f, 8.0f);
  v.zoom = next;
  // At or below the fitted size the pan goes back to zero, but the zoom stays a manual one;
  // kZoomFit is what unsets it.
  if (next <= v.fit_zoom) {
    v.pan_x = 0;
    v.pan_y = 0;
  }
}

// The pointers refer into `slides` and own nothing, so they must not be used after the slides or
// their shape lists change.
std::vector<const lumivo_model::Shape*> footer_placeholders(const std::vector<lumivo_model::Slide>& slides) {
  std::vector<const lumivo_model::Shape*> out;
  for (const auto& slide : slides)
    for (const auto& shape : slide.shapes)
      if (shape.placeholder && shape.placeholder->kind == lumivo_model::PhKind::Footer) out.push_back(&shape);
  return out;
}

// The values are matched by position, so their order here has to follow that of ShapeStyle.
ShapeStyle shape_style_of(const lumivo_model::Shape& shape) {
  return ShapeStyle{shape.line, shape.fill, shape.shadow, shape.opacity};
}

// Codes that call save_prefs in their own case, such as kToggleRibbon or kAppearance, are left out
// so the file is not written twice. A new command that changes a setting needs either an entry
// here or its own call. The answer depends on the code alone, so a kInspectorTab with an index out
// of range still writes.
bool writes_settings_after(std::uint8_t c) {
  switch (c) {
    case code::kViewNavigator: case code::kViewSlideOnly: case code::kFormatBackground:
    case code::kToggleOutline: case code::kToggleGrid: case code::kToggleGuides: case code::kToggleSnap:
    case code::kToggleNavigator: case code::kToggleNotes: case code::kInspectorTab:
    case code::kShowInspectorTab:
      return true;
    default: return false;
  }
}

void report_out_of_memory(EditState& s, EditHost& host) {
  // Replaces whatever dialog is open, including one the failed step may have set before it ran out
  // of memory.
  s.dialog = AppDialog::message(std::string(host.translate("Dafür reicht der Arbeitsspeicher nicht.")),
                                std::string(host.translate("Sichern Sie Ihre Arbeit und schließen Sie andere Fenster "
                                                           "oder Programme. Versuchen Sie es dann noch einmal.")));
  host.request_repaint();
}

void run_command(EditState& s, EditHost& host, const Command& command) {
  const std::uint8_t c = command.code;
  // A step the memory does not suffice for ends with a message: the window
  // and its unsaved work stay.
  try {
    // Only std::bad_alloc is caught; other exceptions pass on to the caller. Commands that start
    // another one, such as kOpen with kOpenPath, come through run_command again, so a shortage
    // there is reported by the inner call and the outer one ends normally.
    dispatch_command(s, host, command);
  } catch (const std::bad_alloc&) {
    logger()->warn("lumivo: command {} ran out of memory", int(c));
    report_out_of_memory(s, host);
    return;
  }
  // Not reached after a memory failure, so a step that broke off does not write the settings.
  if (writes_settings_after(c)) host.save_prefs();
}

// ============================================================================
// [SECTION] the command table
// ============================================================================

void dispatch_command(EditState& s, EditHost& host, const Command& c) {
  using lumivo_model::Align;
  // Each case returns, so the log line behind the switch is reached only by a code that has no
  // case. Cases that read a payload here test it first and do nothing when it is of another kind.
  switch (c.code) {
    // ---- files
    case code::kNew: s.start_design = design_by_name(s.prefs.design); return;
    case code::kNewInDesign:
      if (const auto* design = c.text_payload()) new_presentation(s, host, *design);
      return;
    // The chosen path goes back in as kOpenPath, so files from the dialog, from the recent list
    // and from outside share one way of opening. A cancelled dialog gives no path and changes
    // nothing.
    case code::kOpen:
      if (auto path = host.open_file_dialog()) run_command(s, host, Command::path(code::kOpenPath, *path));
      return;
    case code::kOpenPath:
    case code::kOpenDropped:
      // The file is offered as a picture first; open_path runs only when open_picture_path returns
      // false.
      if (const auto* path = c.path_payload(); path && !open_picture_path(s, host, *path)) open_path(s, host, *path);
      return;
    case code::kSave: save(s, host, c); return;
    case code::kSaveAs: save_document(s, host, true); return;
    case code::kExportPdf: host.export_pdf(false); return;
    case code::kExportPdfNotes: host.export_pdf(true); return;
    case code::kOpenRecent:
      // The index is checked against the list as it is now: with three recent files, 0 to 2 open
      // one and 3 does nothing.
      if (const auto* i = c.index_payload(); i && *i < s.prefs.recent.size())
        run_command(s, host, Command::path(code::kOpenPath, s.prefs.recent[*i]));
      return;
    case code::kOpenFromTalvo:
    case code::kOpenFromTalvoDiscarding:
    case code::kSaveToTalvo:
      // Without an account the settings are queued and nothing is logged; with one, the command is
      // only logged.
      if (!needs_account(s, host)) not_available(c);
      return;
    case code::kShare: not_available(c); return;
    case code::kExportImages: s.dialog = AppDialog{AppDialog::ExportPictures{}}; return;
    case code::kPrint: s.dialog = AppDialog{AppDialog::Print{}}; return;
    case code::kExportPptx: host.export_pptx(); return;
    case code::kClose:
      // Only the lowest bit of host_mode counts, so a value of 2 still closes. kQuit goes without
      // this test.
      if (s.host_mode & 1) return;  // the embedding host closes its windows
      close_window(s, host);
      return;
    case code::kQuit: close_window(s, host); return;

    // ---- views and settings
    case code::kViewNavigator:
      s.sorter_view = false;
      s.prefs.navigator = true;
      return;
    case code::kViewSlideOnly:
      s.sorter_view = false;
      s.prefs.navigator = false;
      return;
    case code::kTogglePresenterView:
      flip(s.prefs.presenter_view);
      // Written here because this code is not among those of writes_settings_after; the same holds
      // for the appearance, ribbon and autosave cases.
      host.save_prefs();
      return;
    case code::kAppearance:
      // The bound comes before the cast, so no number above 2 is turned into an Appearance.
      if (const auto* a = c.choice_payload(); a && *a <= 2) {
        s.prefs.appearance = static_cast<Appearance>(*a);
        host.save_prefs();
      }
      return;
    case code::kAccount:
      s.settings_open = true;
      // True turns the settings window to the account, false, as in kSettings, to the other tab.
      s.settings_tab = true;
      return;
    case code::kSettings:
      s.settings_open = true;
      s.settings_tab = false;
      return;
    case code::kAskAi:
      // A missing account has two effects: needs_account queues the settings window and the toast
      // says why. The second toast is for a signed-in user whose host could not open the
      // assistant.
      if (needs_account(s, host))
        host.show_toast("Melden Sie sich bei Talvo an, um Talvo AI zu fragen.");
      else if (!host.open_assistant())
        host.show_toast("Talvo AI steht für Ihr Konto gerade nicht zur Verfügung.");
      return;
    case code::kAbout: s.about_open = true; return;
    case code::kToggleRibbon:
      flip(s.prefs.ribbon);
      host.save_prefs();
      return;
    case code::kToggleSelectionPane: flip(s.selection_pane_open); return;
    case code::kFormatBackground:
      // The selection and the text edit go first, so no shape or text is being worked on when the
      // Format tab comes up. The tab is assigned, not toggled, so a repeated command leaves it
      // open.
      s.selection.clear();
      end_text_edit(s);
      s.prefs.inspector = InspectorTab::Format;
      return;
    case code::kToggleOutline:
      // Only the outline turns over. The navigator is shown and the sorter left each time, even
      // when the outline is being switched off.
      flip(s.prefs.outline);
      s.prefs.navigator = true;
      s.sorter_view = false;
      return;
    case code::kToggleGrid: flip(s.prefs.grid); return;
    case code::kToggleGuides: flip(s.prefs.guides); return;
    case code::kToggleSnap: flip(s.prefs.snap_grid); return;
    case code::kToggleAutosave:
      flip(s.prefs.autosave);
      host.save_prefs();
      return;
    // 1.25 and 0.8 are reciprocals, so one step in and one step out lead back to the same zoom
    // unless a limit was hit between them.
    case code::kZoomIn: zoom_by(s, 1.25f); return;
    case code::kZoomOut: zoom_by(s, 0.8f); return;
    case code::kZoomFit: s.view_state.zoom.reset(); return;
    case code::kZoomActual: s.view_state.zoom = 1.0f; return;
    case code::kToggleNavigator: flip(s.prefs.navigator); return;
    case code::kToggleNotes: flip(s.prefs.notes); return;
    case code::kToggleSorter: flip(s.sorter_view); return;
    case code::kInspectorTab:
      if (const auto* t = c.choice_payload(); t && *t <= 2) {
        const auto tab = static_cast<InspectorTab>(*t);
        // Choosing the tab already shown closes the inspector; kShowInspectorTab below opens the
        // tab and never closes it.
        s.prefs.inspector = s.prefs.inspector == tab ? std::nullopt : std::optional(tab);
      }
      return;
    case code::kShowInspectorTab:
      if (const auto* t = c.choice_payload(); t && *t <= 2) s.prefs.inspector = static_cast<InspectorTab>(*t);
      return;
    case code::kPen:
      // Two levels of absence: a null pointer means the payload does not fit and nothing happens,
      // while an empty optional inside it is a valid request to put the pen down.
      if (const auto* pen = c.optional_index_payload()) switch_pen(s, *pen);
      return;
    case code::kReadingView:
    case code::kRehearse:
    case code::kPlay:
      not_available(c);  // the slide show
      return;

    // ---- undo, selection, formatting
    case code::kUndo:
      // Ended before the deck is changed back, since the edit holds a shape id and text positions
      // that need not fit the restored deck. kRedo does the same.
      end_text_edit(s);
      undo(s);
      return;
    case code::kRedo:
      end_text_edit(s);
      redo(s);
      return;
    case code::kSelectAll: select_all(s); return;
    case code::kFormatPainter:
      if (const auto* keep = c.choice_payload()) format_painter(s, host, *keep != 0);
      return;
    case code::kClearFormatting: set_run_property(s, clear_formatting_change()); return;
    case code::kChangeCase: change_case(s); return;
    case code::kListLevel:
      if (const auto* more = c.choice_payload()) indent_paragraphs(s, *more != 0);
      return;
    case code::kBold: toggle_flag(s, &lumivo_model::RunStyle::bold, bold_change); return;
    case code::kItalic: toggle_flag(s, &lumivo_model::RunStyle::italic, italic_change); return;
    case code::kUnderline: toggle_flag(s, &lumivo_model::RunStyle::underline, underline_change); return;
    case code::kStrike: toggle_flag(s, &lumivo_model::RunStyle::strike, strike_change); return;
    case code::kAlign:
      // Values 0 to 3 are accepted and then cast to Align; a larger one is dropped.
      if (const auto* a = c.choice_payload(); a && *a <= 3) set_paragraph_align(s, static_cast<Align>(*a));
      return;
    case code::kBigger: set_run_property(s, size_step_change(true)); return;
    case code::kSmaller: set_run_property(s, size_step_change(false)); return;

    // ---- slides
    case code::kNewSlide:
      // An empty optional is passed on as it is, so a new slide can be asked for without naming a
      // layout.
      if (const auto* layout = c.optional_index_payload()) new_slide(s, *layout);
      return;
    case code::kDuplicateSlide: duplicate_slide(s); return;
    case code::kGoToSlide:
      if (const auto* i = c.index_payload()) go_to_slide(s, *i);
      return;

    // ---- dialogs
    case code::kAccessibility:
      // The issues are collected once, when the command runs, and handed to the dialog as a
      // finished list.
      s.dialog = AppDialog{AppDialog::Accessibility{accessibility_issues(s.doc.deck, host)}};
      return;
    case code::kLinkDialog:
      // Only the first selected shape counts. Its id travels with the link text, and a shape
      // without a link starts the dialog with an empty field.
      if (auto shapes = selected_shapes(s); !shapes.empty())
        s.dialog = AppDialog{AppDialog::Link{shapes.front()->link.value_or(""), shapes.front()->id}};
      return;

    // ---- clipboard
    case code::kCut: cut_selection(s, host); return;
    case code::kCopy: copy_selection(s, host); return;
    case code::kPaste: paste(s, host); return;
    case code::kCopySlide:
      if (const auto* index = c.index_payload()) copy_slide(s, host, std::size_t(*index));
      return;

    // ---- slides and sections
    case code::kDeleteSlide: delete_slide(s); return;
    case code::kHideSlide: hide_slide(s); return;
    case code::kMoveSlide:
      if (const auto* t = std::get_if<TwoIndices>(&c.payload)) move_slide_command(s, t->first, t->second);
      return;
    case code::kAddSection: add_section_command(s, host); return;
    case code::kRenameSection:
      if (const auto* i = c.index_payload(); i && *i < s.doc.deck.sections.size())
        s.dialog = AppDialog{AppDialog::RenameSection{s.doc.deck.sections[*i].name, *i}};
      return;
    case code::kRemoveSection:
      // Only a flag of exactly 1 counts as set; any other value is passed on as false.
      if (const auto* f = std::get_if<FlagAndIndex>(&c.payload)) remove_section_command(s, f->index, f->flag == 1);
      return;
    case code::kResetSlide: reset_slide_command(s); return;
    case code::kApplyLayout:
      if (const auto* id = c.index_payload()) apply_layout_command(s, *id);
      return;
    case code::kSlideSize:
      if (const auto* size = std::get_if<SlideSize>(&c.payload)) slide_size_command(s, size->width, size->height);
      return;
    case code::kApplyDesign:
      if (const auto* design = c.text_payload()) apply_design(s, host, *design);
      return;
    case code::kHeaderFooter: header_footer_dialog(s); return;

    // ---- shapes
    case code::kDuplicate: duplicate_command(s); return;
    case code::kDelete: delete_selected_shapes(s); return;
    case code::kToFront:
    case code::kToBack:
    case code::kForward:
    // The four codes share one call, which is given the code to tell them apart.
    case code::kBackward: stacking_command(s, c.code); return;
    case code::kGroup: group_command(s); return;
    case code::kUngroup: ungroup_command(s); return;

    // ---- inserts
    case code::kInsertTextBox: insert_text_box(s, host); return;
    case code::kInsertShape:
      if (const auto* p = std::get_if<Preset>(&c.payload)) insert_preset_shape(s, host, p->name);
      return;
    case code::kInsertTable:
      if (const auto* t = std::get_if<TwoIndices>(&c.payload)) insert_table(s, host, t->first, t->second);
      return;
    case code::kInsertChart:
      if (const auto* k = c.choice_payload()) insert_chart(s, host, *k);
      return;
    case code::kInsertPicture:
      // Sent on as kOpenDropped, so a picked picture takes the same way as a dropped one, through
      // open_picture_path first.
      if (auto path = host.picture_file_dialog()) run_command(s, host, Command::path(code::kOpenDropped, *path));
      return;
    case code::kInsertChar:
      if (const auto* ch = std::get_if<char32_t>(&c.payload)) insert_character(s, host, *ch);
      return;
    case code::kInsertDate: insert_date(s, host); return;
    case code::kInsertSlideNumber: insert_slide_number(s); return;
    case code::kInsertComment: insert_comment(s, host); return;
    case code::kInsertTableDialog: s.dialog = AppDialog{AppDialog::InsertTable{}}; return;
    case code::kSymbolDialog: s.dialog = AppDialog{AppDialog::Symbol{}}; return;

    // ---- tables and charts
    case code::kMergeCells: case code::kSplitCells: case code::kDistributeRows: case code::kDistributeColumns:
    case code::kInsertRowColumn: case code::kDeleteRowsColumns: case code::kTableStyle:
      table_command(s, c);
      return;
    case code::kChartData:
      // Needs a chart as the first selected shape; a chart further back in the selection is not
      // looked for. The text is made for the host's language, and the shape's id goes along with
      // it.
      if (auto shapes = selected_shapes(s); !shapes.empty())
        if (const auto* chart = std::get_if<lumivo_model::Chart>(&shapes.front()->kind.v))
          s.dialog = AppDialog{AppDialog::ChartData{chart_data_as_text(*chart, host.ui_language()), shapes.front()->id}};
      return;

    // ---- find, palette
    case code::kFind:
      // 1 opens the dialog with replacing, any other value for searching only.
      if (const auto* r = c.choice_payload()) open_find_dialog(s, *r == 1);
      return;
    case code::kPalette: s.dialog = AppDialog{AppDialog::Palette{}}; return;

    // ---- dialogs of other parts of the program
    case code::kShowSetup: s.dialog = AppDialog{AppDialog::SlideShowSetup{}}; return;
  }
  logger()->warn("lumivo: unknown command code {}", int(c.code));
}

}  // namespace lumivo_edit
