// The one entry of every command id: the shell's own ids (files, printing,
// cloud, windows, dialogs, view settings, zoom, table of contents, word
// lists, AI-made documents) are handled here; every other id goes to the
// editor unchanged.

#include <cmath>

#include <nlohmann/json.hpp>

#include "shared/gui/text_edit.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "vantrel/app/assistant.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/fragment.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/doc/markdown.hpp"
#include "vantrel/doc/templates.hpp"
#include "vantrel/layout/page_layout.hpp"
#include "vantrel/layout/view.hpp"
#include "vantrel/ui/edit_dialogs.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWebSite = "https://www.quenloft.com";
// Points to pixels at 96 per inch.
constexpr float kPixelsPerPoint = 4.f / 3.f;

// Built at each call rather than kept, so the labels are translated into the language in use at
// that moment.
FileFilters document_filters() {
  return {{std::string(tr("Documents")), {"docx", "docm", "dotx", "dotm", "txt", "md", "html", "htm"}},
          {std::string(tr("Word Document")), {"docx"}}};
}

// Serves `file.close` and also `app.quit` when no window counts as active. A changed document only
// raises the question and stays open; closing is then up to the answer.
void close_window(DocApp& app, gui::Context& ctx) {
  if (app.editor.dirty) {
    app.unsaved_open = true;
    return;
  }
  app.closing = true;
  ctx.send_viewport_cmd_to(ctx.current_viewport(), gui::cmd::Close{});
}

void print_document(DocApp& app, gui::Context& ctx) {
  // Without an export path the job is a print, which is also how the notices in `run_command` tell
  // the two apart. The notice appears only if the job started.
  if (start_pdf_job(app, ctx, std::nullopt)) app.show_notice(ctx, tr("Printing…"));
}

// The window's content area minus the panels around the page, for the fit zooms.
void fit_zoom(DocApp& app, gui::Context& ctx, bool whole_page) {
  // Used when the viewport reports no inner rectangle.
  gui::Vec2 size{1320, 900};
  if (auto info = ctx.viewport_info(ctx.current_viewport()); info && info->inner_rect) size = info->inner_rect->size();
  const float nav = app.settings.nav ? 230.f : 0.f;
  const vd::Document& doc = app.editor.document;
  // Example: the fallback 1320 wide with the navigation panel open leaves 1320 - 230 - 48 - 16 =
  // 1026 pixels; a page 595 points wide takes about 793, so the factor is 1.29.
  float width = (size.x - nav - 48 - 16) / (doc.page_width * kPixelsPerPoint);
  float factor = width;
  if (whole_page) {
    // For the same window and a page 842 points high: 710 / 1123 = 0.63, smaller than the width's
    // 1.29, so the whole page is shown at 63 %.
    float height = (size.y - 190) / (doc.page_height * kPixelsPerPoint);
    factor = std::isnan(height) ? width : std::min(width, height);
  }
  // `set_zoom` rounds to whole percents, keeps the result within 25 to 500 and turns NaN into 100,
  // so a tiny window or a page of zero size needs no check here.
  app.set_zoom(factor);
}

// Works in two steps: while the layout is out of date or incomplete, the id is only queued again
// and a frame requested, and the work is done when it comes back with every page counted.
void table_of_contents(DocApp& app, gui::Context& ctx, std::string_view id) {
  // Its page numbers need every page counted.
  if (!app.layout_current() || !app.layout_cache.pages->complete) {
    app.editor.set_story(Story::Body, 0);
    app.pending_commands.emplace_back(id);
    ctx.request_repaint();
    return;
  }
  if (id == "toc.update") {
    bool any = false;
    // An update must not create a table where none exists, so it needs at least one paragraph in a
    // TOC style. An insert skips this test.
    for (const auto& p : app.editor.document.body)
      any = any || p.style == vd::ParagraphStyle::TOC1 || p.style == vd::ParagraphStyle::TOC2 ||
            p.style == vd::ParagraphStyle::TOC3;
    if (!any) return;
  }
  // Both ids use the same call; the page numbers come from the finished layout as it was before
  // the table changed.
  app.editor.insert_toc(vantrel_layout::EditorLayout(*app.layout_cache.pages).paragraph_pages());
  // The new table takes up room itself and can push headings onto later pages, so its numbers are
  // made once more. The queued update waits for the new layout through the check at the top and
  // queues nothing further, so this ends after one round.
  if (id == "toc.insert") app.pending_commands.emplace_back("toc.update");
}

// Builds a document from the JSON after the command's prefix, then either puts it into this
// window, if that is untouched, or writes it to a file and asks for a window to open it.
void ai_new_document(DocApp& app, gui::Context& ctx, std::string_view json_text) {
  std::uint64_t number = 0;
  std::string markdown, title;
  // Parses without exceptions: malformed text gives a value that is no object, all three fields
  // keep their defaults, and the result is a blank document.
  nlohmann::json j = nlohmann::json::parse(json_text, nullptr, false);
  if (j.is_object()) {
    // Only an unsigned integer counts; a negative number, a fraction or a string leaves `number`
    // at 0. The other fields are likewise ignored when their type is wrong.
    if (auto it = j.find("vorlage"); it != j.end() && it->is_number_unsigned()) number = it->get<std::uint64_t>();
    if (auto it = j.find("markdown"); it != j.end() && it->is_string()) markdown = it->get<std::string>();
    if (auto it = j.find("titel"); it != j.end() && it->is_string()) title = it->get<std::string>();
  }
  const Settings& s = app.settings;
  vd::Document doc;
  // Markdown without a template becomes the document itself and so needs the font, size, author
  // and language that `new_document` would have given it. In all other cases the template comes
  // first and any Markdown goes after its content.
  if (number == 0 && !markdown.empty()) {
    doc = vd::import_markdown(markdown);
    doc.font = vd::SharedText(s.font);
    doc.font_size = s.size;
    doc.author = s.author;
    doc.language = app.new_document(0).language;
  } else {
    doc = app.new_document(number);
    if (!markdown.empty()) {
      vd::DocPos at = doc.end_pos();
      // Text at the end of the template must not run into the first Markdown paragraph, so a new
      // paragraph is split off; an empty last paragraph is used as it is.
      if (!doc.body.back().is_empty()) at = vd::split_paragraph(doc, at.para, at.offset);
      vd::insert_document(doc, at, vd::import_markdown(markdown));
    }
  }
  // Set last, so a title given in the JSON wins over one from the template or the Markdown.
  if (!title.empty()) doc.title = title;
  vd::ensure_trailing_paragraph(doc);

  if (untouched(app.editor)) {
    // `replace_document` makes a new editor, so `dirty` has to be set after it. The document
    // exists in no file yet, and the flag makes closing ask. The cloud link and share belong to
    // the earlier document and must not receive this one.
    app.replace_document(std::move(doc), std::nullopt);
    app.cloud_link.reset();
    app.shared.reset();
    app.editor.dirty = true;
    app.gallery_open = false;
    return;
  }
  std::string name = title.empty() ? std::string(tr("Document1")) : title;
  // Slashes would turn the title into a path: "Q1/Q2" becomes "Q1-Q2".
  for (char& c : name)
    if (c == '/' || c == '\\') c = '-';
  // The name is reserved in the private folder first, then written over.
  auto reserved = write_private_file(name + ".docx", {});
  // A failure here or in the save ends with a notice; this window's own document is untouched
  // either way.
  if (!reserved) return app.show_notice(ctx, reserved.error().message);
  auto saved = vd::save_document(doc, *reserved);
  if (!saved) return app.show_notice(ctx, saved.error());
  // Opens the path `save_document` returned, not the reserved one.
  talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({saved->string()}));
}

}  // namespace

// The ids this dispatcher handles itself (the rest go to the editor).
bool shell_command(std::string_view id) {
  // `run_command` does not consult this list, so a new shell id has to be added in both places. An
  // id missing here is judged by the editor's `ai_may_run` in `assistant_may_run`, not by the
  // shell's short list.
  static constexpr std::string_view kExact[] = {
      "file.new", "file.gallery", "file.open", "file.save", "file.save_as", "file.pdf", "file.print",
      "file.properties", "file.close", "app.quit", "talvo.open", "talvo.save", "talvo.share", "talvo.account",
      "talvo.ai", "edit.find", "edit.replace", "insert.link", "insert.picture", "insert.table", "link.open",
      "fmt.painter", "fmt.copy_format", "fmt.paste_format", "fmt.font_dialog", "fmt.paragraph",
      "design.watermark_dialog", "design.watermark_picture", "view.zoom_in", "view.zoom_out", "view.zoom_100",
      "view.page_width", "view.one_page", "view.ruler", "view.nav", "view.marks", "view.fullscreen",
      "tools.spelling", "tools.word_count", "tools.smart_quotes", "tools.autoformat", "toc.insert", "toc.update",
      "help.shortcuts", "help.web", "app.about", "app.settings"};
  for (auto e : kExact)
    if (id == e) return true;
  // These ids carry an argument after the prefix, such as a word, a look or an index, so only
  // their start can be compared.
  return id.starts_with(kAiNewDocument) || id.starts_with("view.look.") || id.starts_with("spell.ignore.") ||
         id.starts_with("spell.learn.") || id.starts_with("file.recent.");
}

bool assistant_may_run(std::string_view id) {
  // Of the shell's own ids only those that edit the open document, and the
  // look, which the assistant's tool names as an example.
  static constexpr std::string_view kShellEdits[] = {"toc.insert", "toc.update", "fmt.copy_format",
                                                     "fmt.paste_format"};
  // Has to come before the `shell_command` test, which also matches this prefix and would refuse
  // it.
  if (id.starts_with("view.look.")) return true;
  // Shell ids are refused unless listed: "file.save" gives false, "fmt.copy_format" true. Ids of
  // the editor are left to its own rule.
  if (shell_command(id)) {
    for (auto e : kShellEdits)
      if (id == e) return true;
    return false;
  }
  return vantrel_editor::ai_may_run(id);
}

// False means the id was refused and nothing ran; true means only that it was dispatched, not that
// it had an effect.
bool run_assistant_command(DocApp& app, gui::Context& ctx, std::string_view id) {
  if (!assistant_may_run(id)) return false;
  dispatch_command(app, ctx, id);
  return true;
}

namespace {
void run_command(DocApp& app, gui::Context& ctx, std::string_view id);
}  // namespace

void dispatch_command(DocApp& app, gui::Context& ctx, std::string_view id) {
  // The handlers below have no guard of their own against running out of memory, so `run_command`
  // should be reached only through here. The lambda captures by reference, id included.
  app.editor.within_memory([&] { run_command(app, ctx, id); });
}

namespace {

// The first matching branch wins, so a branch with an extra condition, like `file.pdf` during a
// running job, must stand before the plain one. No branch returns early, because the undo step is
// ended after the chain.
void run_command(DocApp& app, gui::Context& ctx, std::string_view id) {
  Editor& ed = app.editor;
  Settings& s = app.settings;
  auto save_settings = [&] { (void)s.save(); };

  if (id == "file.new") {
    // An untouched window already is the new document, so only the gallery is closed; otherwise
    // another window is requested.
    if (untouched(ed)) app.gallery_open = false;
    else talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({"--leer"}));
  } else if (id == "file.gallery") {
    app.gallery_open = true;
  } else if (id == "file.open") {
    // `open_path` decides whether this window takes the file or another one is requested. No path
    // leads to `tell_dialog_failure`.
    if (auto path = app.services.ask_open(document_filters())) app.open_path(ctx, *path);
    else tell_dialog_failure(app, ctx);
  } else if (id == "file.save") {
    // A cloud document, or one without a path while signed in, goes through `save_flow`. A
    // document with a local path and no cloud link goes to `save_as_flow`, where the flag tells it
    // from "Save as".
    if (app.cloud_link) save_flow(app, ctx);
    else if (!ed.path && app.signed_in()) save_flow(app, ctx);
    else save_as_flow(app, ctx, false);
  } else if (id == "file.save_as") {
    save_as_flow(app, ctx, true);
  } else if (id == "file.pdf" && app.pdf_job) {
    app.show_notice(ctx, tr(app.pdf_job->export_to ? "Exporting the PDF…" : "Printing…"));
  } else if (id == "file.pdf") {
    export_pdf_flow(app, ctx);
  } else if (id == "file.print" && app.pdf_job) {
    // One PDF at a time: presses made meanwhile would each open another viewer.
    app.show_notice(ctx, tr(app.pdf_job->export_to ? "Exporting the PDF…" : "Printing…"));
  } else if (id == "file.print") {
    app.print_guard.run(ctx, [&] { print_document(app, ctx); });
  } else if (id == "file.properties") {
    // Filling this state is what opens the dialog; it edits a copy of title and author, not the
    // document.
    app.properties = PropertiesState{ed.document.title, ed.document.author};
  } else if (id == "file.close") {
    close_window(app, ctx);
  } else if (id == "app.quit") {
    // With an active window the whole program is asked to quit; without one, only this window
    // closes, asking about unsaved changes first.
    if (talvo_fenster::has_active_window()) talvo_fenster::push_window_request(talvo_fenster::WindowRequest::quit());
    else close_window(app, ctx);
  } else if (id == "talvo.open") {
    // Without a cloud the command does nothing. Signed out, it starts the sign-in and leaves the
    // dialog closed.
    if (!app.cloud) {
    } else if (app.cloud->signed_in()) {
      app.cloud->spawn_cloud_open();
      app.cloud_open = true;
    } else {
      app.cloud->start_sign_in();
    }
  } else if (id == "talvo.save") {
    save_flow(app, ctx);
  } else if (id == "talvo.share") {
    share_flow(app, ctx);
  } else if (id == "talvo.account") {
    if (!app.cloud) {
    } else if (app.cloud->signed_in()) {
      app.services.open_web(app.cloud->server());
    } else {
      app.cloud->start_sign_in();
    }
  } else if (id == "talvo.ai") {
    open_ai_panel(app);
  } else if (id.size() >= kAiNewDocument.size() && id.starts_with(kAiNewDocument)) {
    ai_new_document(app, ctx, id.substr(kAiNewDocument.size()));
  } else if (id.starts_with("view.look.")) {
    // 10 is the length of "view.look.", so "view.look.dark" stores "dark". The offsets in the next
    // branches likewise have to match their prefixes.
    s.appearance = std::string(id.substr(10));
    save_settings();
  } else if (id.starts_with("spell.ignore.")) {
    app.spell.ignore_word(id.substr(13));
  } else if (id.starts_with("spell.learn.")) {
    // Unlike ignoring, learning goes through `spelling()`, which first changes the engine if the
    // document's language has changed, so the word is learnt for the language of the text.
    app.spelling().learn_word(id.substr(12));
  } else if (id.starts_with("file.recent.")) {
    // An index that is no number or lies past the end is ignored. `open_path` takes its path by
    // value, so its `add_recent` may change the list meanwhile.
    if (auto i = parse_unsigned(id.substr(12)); i && *i < s.recent.size()) app.open_path(ctx, s.recent[*i]);
  } else if (id == "edit.find") {
    app.search_focus_requested = true;
  } else if (id == "edit.replace") {
    app.replace_open = true;
    // The keys go to its search field, the old search selected: what is
    // typed replaces it, and nothing reaches the page.
    gui::focus_text_input(ctx, vantrel_ui::kFindFieldId);
    // The end of the selection is counted in characters, not bytes: "Größe" is 5 characters but 7
    // bytes in UTF-8.
    gui::select_text_input(ctx, vantrel_ui::kFindFieldId, 0, platform::char_count(ed.find_query));
    ctx.request_repaint();
  } else if (id == "insert.link") {
    auto link = ed.link_at_caret();
    // Without a link at the caret an empty pair is stored, which still opens the dialog, with both
    // fields blank.
    app.link_dialog = link ? *link : std::pair<std::string, std::string>{};
  } else if (id == "insert.picture") {
    // The picked picture arrives in `picture_slot`; the dialog router applies it.
    run_picture_picker(ctx, tr("Pictures"), app.picture_slot, 0);
  } else if (id == "insert.table") {
    // The Insert tab with its table grid open: the grid is where tables are made.
    app.ribbon_tab = 2;
    app.table_picker_requested = 2;
    ctx.request_repaint();
  } else if (id == "link.open") {
    if (auto link = ed.link_at_caret()) app.services.open_web(link->second);
  } else if (id == "fmt.painter") {
    // A second press puts the painter down. It has its own format, apart from the copied one,
    // which pasting does not use up.
    if (app.painter_format) app.painter_format.reset();
    else app.painter_format = ed.current_format();
  } else if (id == "fmt.copy_format") {
    app.copied_format = ed.current_format();
  } else if (id == "fmt.paste_format") {
    if (app.copied_format) ed.apply_format(*app.copied_format);
  } else if (id == "fmt.font_dialog") {
    app.font_dialog = ed.current_format();
  } else if (id == "fmt.paragraph") {
    app.paragraph_open = true;
  } else if (id == "design.watermark_dialog" || id == "design.watermark_picture") {
    // Both ids open the same dialog and differ only in the last argument.
    app.watermark_dialog = WatermarkDialog::create(ctx, ed.document, id == "design.watermark_picture" ? 1 : 0);
  } else if (id == "view.zoom_in") {
    // The stored zoom is brought into range before the step, so a value of 0 starts from 25 %.
    // From 100 % the steps are 110 and 121; at 500 % `set_zoom` holds the result there.
    app.set_zoom(std::min(std::max(s.zoom, 0.25f), 5.0f) * 1.1f);
  } else if (id == "view.zoom_out") {
    app.set_zoom(std::min(std::max(s.zoom, 0.25f), 5.0f) / 1.1f);
  } else if (id == "view.zoom_100") {
    s.zoom = 1.0f;
    save_settings();
  } else if (id == "view.page_width") {
    fit_zoom(app, ctx, false);
  } else if (id == "view.one_page") {
    fit_zoom(app, ctx, true);
  } else if (id == "view.ruler") {
    s.ruler = !s.ruler;
    save_settings();
  } else if (id == "view.nav") {
    s.nav = !s.nav;
    save_settings();
  } else if (id == "view.marks") {
    // Held by the window only: unlike the ruler and the navigation panel, this is not written to
    // the settings.
    app.show_marks = !app.show_marks;
  } else if (id == "view.fullscreen") {
    bool full = false;
    // A viewport that does not report its state counts as not fullscreen, so the command then
    // turns fullscreen on.
    if (auto info = ctx.viewport_info(ctx.current_viewport())) full = info->fullscreen.value_or(false);
    ctx.send_viewport_cmd_to(ctx.current_viewport(), gui::cmd::Fullscreen{!full});
  } else if (id == "tools.spelling") {
    app.open_spelling_dialog();
  } else if (id == "tools.word_count") {
    app.word_count_open = true;
  } else if (id == "tools.smart_quotes") {
    s.smart_quotes = !s.smart_quotes;
    save_settings();
  } else if (id == "tools.autoformat") {
    s.autoformat = !s.autoformat;
    save_settings();
  } else if (id == "toc.insert" || id == "toc.update") {
    table_of_contents(app, ctx, id);
  } else if (id == "help.shortcuts") {
    app.shortcuts_open = true;
  } else if (id == "help.web") {
    app.services.open_web(kWebSite);
  } else if (id == "app.about") {
    app.about_open = true;
  } else if (id == "app.settings") {
    app.settings_open = true;
  } else if (id == "edit.paste") {
    // Read off the window's thread; the paste comes as Ctrl+V's does.
    ctx.request_paste(ctx.current_viewport().value ? ctx.current_viewport() : gui::kRootViewport);
  } else if (id == vantrel_layout::kNothingToPaste) {
    app.show_notice(ctx, tr("The clipboard holds nothing that can be pasted here."));
  } else {
    // Takes whatever no branch above matched, unknown ids included.
    ed.run_command(id);
  }

  // Any command but an edit one ends the running undo step.
  if (!id.starts_with("edit.")) app.editor.history.reset_merge();
}

}  // namespace

}  // namespace vantrel_app
