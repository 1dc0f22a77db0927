// One frame's logic of a window, before its interface is laid out: the
// appearance and language, the menu model, the keyboard shortcuts, account
// events, cloud results and the automatic cloud save, the assistant's tool
// calls, the queued commands, the close button and the window title.

#include <algorithm>

#include "shared/gui/input_queue.hpp"
#include "shared/platform/log.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"
#include "shared/talvo-menue/menu_labels.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/app/assistant.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/menu.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/load_save.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;
namespace tk = talvo_konto_ui;

namespace {

// Seconds after the last change before a cloud-linked document is uploaded.
constexpr double kAutosaveDelay = 3.0;
constexpr double kAutosavePoll = 0.8;

// The shortcut rows that match one key press, first row wins: by the key,
// then by the character it gives (Ctrl+] is Ctrl+AltGr+9 on a German
// keyboard).
const ShortcutRow* matching_shortcut(const gui::KeyEvent& press, bool text_field) {
  const auto match = [&](const gui::KeyEvent& k) -> const ShortcutRow* {
    for (const auto& row : shortcut_table()) {
      if (text_field && !row.in_text_fields) continue;
      if (row.key != k.key) continue;
      const bool ctrl = k.modifiers.ctrl || k.modifiers.command;
      if (ctrl == row.ctrl && k.modifiers.shift == row.shift && k.modifiers.alt == row.alt) return &row;
    }
    return nullptr;
  };
  if (const ShortcutRow* row = match(press)) return row;
  const auto named = gui::named_by_character(press);
  return named ? match(*named) : nullptr;
}

std::string conflict_text(Conflict conflict, bool came_through_share, const std::string& name) {
  const tk::Language l = tk::language_from_byte(ui_language());
  switch (conflict) {
    case Conflict::NewerVersion: return std::string(tr("Someone changed it in Talvo meanwhile: saved as")) + " " + name;
    case Conflict::ViewOnly: return tk::save_conflict_text(l, {tk::SaveConflict::ViewOnly}, false) + " (" + name + ")";
    case Conflict::Gone:
      return tk::save_conflict_text(l, {tk::SaveConflict::Gone}, came_through_share) + " (" + name + ")";
    case Conflict::None: break;
  }
  return {};
}

void handle_download(DocApp& app, gui::Context& ctx, cloud_msg::Download& d) {
  // Only the name's last component: a name cannot point outside the folder.
  std::string name = platform::valid_utf8(std::filesystem::path(d.file.name).filename().string());
  auto local = write_private_file(name, d.bytes);
  app.cloud_open = false;
  if (!local) return;
  if (untouched(app.editor)) {
    auto loaded = vd::load_document(*local);
    if (!loaded) return;
    loaded->title = file_stem_text(name);
    app.replace_document(std::move(*loaded), std::nullopt);
    app.cloud_link = CloudLink{d.file.id, d.file.version};
    app.shared = d.share;
    app.saving_revision = app.editor.revision;
    app.gallery_open = false;
    return;
  }
  talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open(cloud_window_args(*local, d.file, d.share)));
  ctx.request_repaint();
}

// Returns whether another upload is wanted.
bool handle_save_outcome(DocApp& app, gui::Context& ctx, cloud_msg::SaveOutcome& o, std::vector<std::string>& texts) {
  const bool again = app.save_again;
  app.uploading = false;
  app.save_again = false;
  if (o.identity != app.editor.instance) return again;
  const bool want = again && app.editor.revision != app.saving_revision;
  if (!o.result) {
    app.share_after_save = false;
    texts.push_back(o.result.error());
    return want;
  }
  const CloudFile& saved = *o.result;
  const bool copy = app.must_save_as_copy();
  if (o.conflict != Conflict::None) texts.push_back(conflict_text(o.conflict, app.shared.has_value(), saved.name));
  if (copy) {
    app.editor.document.import_notes.clear();
    texts.push_back(std::string(tr("Saved as")) + " " + saved.name + ". " + std::string(tr("The original is unchanged.")));
  }
  if (copy || o.conflict != Conflict::None) {
    app.shared.reset();
    app.editor.document.title = file_stem_text(saved.name);
  }
  app.cloud_link = CloudLink{saved.id, saved.version};
  if (app.saving_revision == app.editor.revision) app.editor.dirty = false;
  const bool share = app.share_after_save;
  app.share_after_save = false;
  if (share && !app.shared) open_share_dialog(app, ctx, saved.id, saved.name);
  return want;
}

}  // namespace

MenuState menu_state_of(const DocApp& app) {
  MenuState ms;
  ms.recent = app.settings.recent;
  ms.appearance = app.settings.appearance;
  ms.german = ui_is_german();
  ms.in_table = caret_in_table(app.editor);
  ms.has_selection = !app.editor.selection.empty();
  ms.can_undo = app.editor.history.can_undo();
  ms.can_redo = app.editor.history.can_redo();
  ms.ruler = app.settings.ruler;
  ms.nav = app.settings.nav;
  ms.smart_quotes = app.settings.smart_quotes;
  ms.autoformat = app.settings.autoformat;
  return ms;
}

void DocApp::handle_messages(gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  const double now = frame.time();

  // 1. Appearance.
  if (settings.appearance != applied_appearance || applied_appearance.empty()) {
    applied_appearance = settings.appearance;
    look_white = settings.appearance == "white";
    look_dark = settings.appearance == "dark";
    applied_look = false;
  }

  // 2. Language; 3. the editor's switches.
  const std::uint8_t language = settings_language(settings);
  set_ui_language(language);
  talvo_menue::set_menu_language(language_code(language));
  editor.smart_quotes = settings.smart_quotes;
  editor.auto_lists = settings.autoformat;
  editor.language = language;

  // 4. The menu model.
  menu_state.publish(ctx, menu_bar(menu_state_of(*this)));

  // 5. Keyboard shortcuts, taken out before any widget sees them.
  std::vector<std::string_view> shortcut_ids;
  // Some systems send the key's character too (Ctrl+, gives ","): it goes
  // with the shortcut, not into the document.
  // Input is taken in order: a shortcut after typing or a click in the
  // same frame waits for the next frame, so Ctrl+S saves what was typed
  // before it.
  bool drop_text = false;
  bool earlier_input = false;
  std::vector<gui::Event>& events = frame.input().events;
  for (std::size_t i = 0; i < events.size();) {
    const gui::Event& e = events[i];
    const auto* k = std::get_if<gui::KeyEvent>(&e);
    const ShortcutRow* row = k && k->pressed ? matching_shortcut(*k, text_field_focus) : nullptr;
    if (std::holds_alternative<gui::TextEvent>(e) && std::exchange(drop_text, false)) {
      events.erase(events.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (k && k->pressed) drop_text = false;
    if (!row) {
      earlier_input = earlier_input || gui::is_user_act(e);
      ++i;
      continue;
    }
    if (earlier_input) {
      gui::defer_input_from(frame, i);
      ctx.request_repaint();
      break;
    }
    shortcut_ids.push_back(row->id);
    drop_text = row->ctrl || row->alt;
    events.erase(events.begin() + std::ptrdiff_t(i));
    // A shortcut that puts the keys into a search field: what was typed
    // after it waits for the next frame, where the field holds them, and
    // does not land on the page.
    if (row->id == "edit.find" || row->id == "edit.replace") {
      for (std::size_t j = i; drop_text && j < events.size(); ++j) {
        if (std::holds_alternative<gui::TextEvent>(events[j])) {
          events.erase(events.begin() + std::ptrdiff_t(j));
          break;
        }
        if (const auto* next = std::get_if<gui::KeyEvent>(&events[j]); next && next->pressed) break;
      }
      if (i < events.size()) {
        gui::defer_input_from(frame, i);
        ctx.request_repaint();
      }
      break;
    }
  }
  for (auto id : shortcut_ids) dispatch_command(*this, ctx, id);

  // 6. Revision stamp.
  if (editor.revision != seen_revision) {
    seen_revision = editor.revision;
    last_change_time = now;
  }

  std::vector<std::string> texts;
  bool another_upload = false;
  bool outcome_seen = false;
  if (cloud) {
    // 7. Account events.
    cloud->set_language(language_code(language));
    for (const auto& e : cloud->take_events()) {
      if (e.kind != 0) continue;
      cloud->spawn_cloud_open();
      if (cloud->signed_in() && platform::trim_white_space(settings.author).empty()) {
        if (auto name = cloud->account_name()) {
          settings.author = *name;
          (void)settings.save();
        }
      }
    }
    // 8. Cloud messages.
    for (auto& m : cloud->apply_list()) {
      if (auto* e = std::get_if<cloud_msg::FileListError>(&m)) {
        texts.push_back(e->text);
      } else if (auto* d = std::get_if<cloud_msg::Download>(&m)) {
        handle_download(*this, ctx, *d);
      } else if (auto* o = std::get_if<cloud_msg::SaveOutcome>(&m)) {
        another_upload = handle_save_outcome(*this, ctx, *o, texts);
        outcome_seen = true;
      } else if (auto* a = std::get_if<cloud_msg::AccountOutcome>(&m)) {
        if (a->message) texts.push_back(*a->message);
      }
    }
    // 9. Autosave of an own cloud document.
    if (cloud_link && editor.dirty) {
      const bool due = settings.autosave && editor.document.import_notes.empty() && !shared && cloud->outstanding() == 0 &&
                       now - last_change_time > kAutosaveDelay && saving_revision != editor.revision;
      if (due) save_flow(*this, ctx);
      else ctx.request_repaint_after(kAutosavePoll);
    }
  }

  // 10. Notices, the last one stays; a PDF made meanwhile goes where it was asked to.
  for (const auto& t : texts) show_notice(ctx, t);
  finish_pdf_job(*this, ctx);

  // 11. Save again; 12. close after the upload.
  if (outcome_seen && another_upload && !uploading) save_flow(*this, ctx);
  if (close_after_upload && !uploading) {
    close_after_upload = false;
    if (!editor.dirty) {
      closing = true;
      ctx.send_viewport_cmd_to(ctx.current_viewport(), gui::cmd::Close{});
    }
  }

  // 13. The assistant's tool calls, each on the open document.
  pump_ai_assistant(*this, ctx);

  // 14. Commands queued by the menu bar and the title row.
  for (const auto& id : std::exchange(menu_commands, {})) dispatch_command(*this, ctx, id);

  // 15. The close button.
  if (frame.info().close_requested && !closing) {
    if (editor.dirty) {
      frame.send(gui::cmd::CancelClose{});
      unsaved_open = true;
    } else {
      closing = true;
    }
  }

  // 16. Window title.
  std::string title = window_title();
  if (title != last_title) {
    frame.send(gui::cmd::Title{title});
    last_title = std::move(title);
  }
}

}  // namespace vantrel_app
