/*
 * Turns saving, sharing and opening into jobs for the cloud worker and folds its answers back into
 * the window's document. cloud_status_poll drains the results channel, apply_cloud_result updates
 * SheetCloud and SheetDoc from each answer, and run_autosave may then start the next save through
 * save_to_cloud. One save runs at a time: save_running holds the id of its document, and a request
 * made meanwhile just sets save_again. The state lives type-erased in app.cloud->worker;
 * sheet_cloud creates it on demand, while held looks it up and gives null before that.
 */
#include "tabrix/cloud/cloud_state.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/cloud/assistant.hpp"
#include "tabrix/cloud/browser.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_cloud {

using tabrix_app::SheetApp;
using tabrix_app::SheetDoc;

namespace {

using Holder = std::shared_ptr<SheetCloud>;

SheetCloud* held(SheetApp& app) {
  if (!app.cloud) return nullptr;
  // The pointer form of any_cast gives null for an empty or differently typed value instead of
  // throwing, so callers can ask before the state exists.
  auto* h = std::any_cast<Holder>(&app.cloud->worker);
  return h && *h ? h->get() : nullptr;
}

bool signed_in(const SheetApp& app) { return app.cloud && tabrix_app::cloud_signed_in(*app.cloud); }

std::string tr_shared(std::string_view english) {
  return std::string(talvo_konto_ui::shared_tr(tabrix_app::ui_language(), english));
}

bool is_transfer(const CloudJob& job) {
  return std::holds_alternative<job::List>(job) || std::holds_alternative<job::Open>(job) ||
         std::holds_alternative<job::Save>(job);
}

void send(SheetCloud& cloud, CloudJob job) {
  if (!cloud.worker) return;
  cloud.worker->jobs.send(std::move(job));  // a closed channel drops the job
}

// Derives busy from save_running alone, so an applied answer also ends the busy mark that a List
// or Open job had set. The copy in app.cloud lets the shell see a running upload.
void sync_flags(SheetApp& app, SheetCloud& cloud) {
  cloud.busy = cloud.save_running.has_value();
  if (app.cloud) app.cloud->upload_in_flight = cloud.busy;
}

talvo_konto_ui::AccountColors colours(gui::Context& ctx) {
  return tabrix_app::theme_is_dark(tabrix_app::theme_preference(ctx)) ? talvo_konto_ui::AccountColors::dark()
                                                                       : talvo_konto_ui::AccountColors::light();
}

void open_share_dialog(SheetApp& app, SheetCloud& cloud, gui::Context& ctx, const std::string& id, const std::string& name) {
  if (!app.cloud || !app.cloud->session) return;
  cloud.share_dialog = talvo_konto_ui::ShareDialog::open(talvo_konto_ui::session_share_request(app.cloud->session), id, name,
                                                         tabrix_app::ui_language(), ctx);
}

// Finishes a close that waited for an upload. The wish is used up either way, but the window
// closes only if nothing is pending any more; close_confirmed is set before the Close command goes
// out.
void close_check(SheetApp& app, gui::Context& ctx) {
  if (!app.cloud) return;
  const bool close = std::exchange(app.cloud->close_after_upload, false);
  if (close && !app.doc.cloud_pending) {
    app.close_confirmed = true;
    ctx.send_viewport_cmd_to(ctx.current_viewport(), gui::cmd::Close{});
  }
}

// Compares the answer's token with the current document first, because the flags it depends on are
// cleared right after. An answer for a replaced document changes the save flags but not the new
// document.
void apply_saved(SheetApp& app, SheetCloud& cloud, gui::Context& ctx, result::Saved saved) {
  SheetDoc& doc = app.doc;
  const bool own = saved.doc_token == doc.doc_id;
  const bool share_now = cloud.share_after_save == saved.doc_token && own;
  cloud.save_running.reset();
  cloud.share_after_save.reset();
  const bool was_again = std::exchange(cloud.save_again, false);
  if (!own) {
    // The repeat asked for meanwhile now saves the current document. close_after_upload stays set,
    // so that save's answer decides about closing.
    if (was_again) save_to_cloud(app);
    else close_check(app, ctx);
    return;
  }
  cloud.saved_name = saved.file.name;
  if (app.cloud) app.cloud->upload_failed = false;
  cloud.autosave_armed = false;
  cloud.retry_delay = 0;
  // Read before the next line can drop the owner, since the conflict text depends on it.
  const bool had_owner = doc.shared_owner.has_value();
  // Another id means the save ended in a different file, so the former owner no longer applies.
  // This must compare with the old link, before it is replaced below.
  if (!doc.cloud_file || doc.cloud_file->id != saved.file.id) doc.shared_owner.reset();
  if (saved.conflict)
    app.notice = talvo_konto_ui::save_conflict_text(tabrix_app::ui_language(), *saved.conflict, had_owner);
  if (share_now) {
    // Without a conflict the notice still says that the document is saved first; a conflict text
    // just set must stay readable.
    if (!saved.conflict) app.notice.reset();
    open_share_dialog(app, cloud, ctx, saved.file.id, saved.file.name);
  }
  doc.cloud_file = tabrix_app::CloudFileLink{saved.file.id, saved.file.name, saved.file.version};
  doc.save_as_copy = false;
  // With a local path the modified flag stays, because a cloud save does not update the local
  // file. Without one, only changes since the save began count.
  if (!doc.path) doc.modified = doc.cloud_pending;
  // save_to_cloud cleared cloud_pending when it took its snapshot, so a true value here means the
  // uploaded state is already out of date. Without it the repeat is skipped.
  if (was_again && doc.cloud_pending) {
    save_to_cloud(app);
    return;
  }
  close_check(app, ctx);
}

void apply_opened(SheetApp& app, SheetCloud& cloud, gui::Context& ctx, result::Opened opened) {
  SheetDoc& doc = app.doc;
  // Only a window with no path, no changes and no cloud link takes the file itself. Otherwise a
  // new window is requested from the record alone and the downloaded bytes are dropped.
  if (doc.path || doc.modified || doc.cloud_file) {
    open_cloud_file_in_new_window(opened.file, opened.access);
    return;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(opened.bytes.data());
  auto workbook = tabrix_kern::xlsx::open_xlsx({data, opened.bytes.size()});
  if (!workbook) {
    cloud.last_error = workbook.error();
    if (app.cloud) app.cloud->close_after_upload = false;
    return;
  }
  // The new document is completed before set_document replaces the current one, so unreadable
  // bytes leave the window's content as it was.
  SheetDoc next(std::move(*workbook));
  next.cloud_file = tabrix_app::CloudFileLink{opened.file.id, opened.file.name, opened.file.version};
  if (opened.access) {
    next.shared_owner = tabrix_app::SharedOwner{opened.access->owner, opened.access->may_edit};
    // A file that may only be viewed is saved under a new name; a flag that is already set is
    // kept.
    next.save_as_copy = next.save_as_copy || !opened.access->may_edit;
  }
  app.set_document(ctx, std::move(next));
}

}  // namespace

SheetCloud* sheet_cloud(SheetApp& app, gui::Context& ctx) {
  if (SheetCloud* c = held(app)) return c;
  if (!app.cloud || !app.cloud->session) return nullptr;
  auto cloud = std::make_shared<SheetCloud>();
  if (auto worker = start_cloud_worker_thread(app.cloud->session, ctx.waker())) cloud->worker = std::move(*worker);
  // The file this window was started for becomes a queued job, which cloud_status_poll sends once
  // the user is signed in. r refers into pending_open, so the reset has to come last.
  if (app.cloud->pending_open) {
    const auto& r = *app.cloud->pending_open;
    std::optional<SharedAccess> access;
    if (r.owner) access = SharedAccess{*r.owner, r.may_edit};
    cloud->queued_job = job::Open{{r.file_id, r.file_name, r.modified_text, r.version}, access};
    app.cloud->pending_open.reset();
  }
  app.cloud->worker = cloud;
  return cloud.get();
}

// Needs no session: sheet_cloud returns a state that is already held before it looks for one.
void install_sheet_cloud(SheetApp& app, CloudWorker ends) {
  if (!app.cloud) app.cloud.emplace();
  auto cloud = std::make_shared<SheetCloud>();
  cloud->worker = std::move(ends);
  app.cloud->worker = cloud;
}

void apply_cloud_result(SheetApp& app, gui::Context& ctx, CloudResult r) {
  SheetCloud* cloud = held(app);
  if (!cloud) return;
  if (auto* lists = std::get_if<result::Lists>(&r)) {
    cloud->own_files = std::move(lists->own);
    if (lists->shared) {
      cloud->shared_files = std::move(*lists->shared);
      cloud->shared_error.reset();
    } else {
      cloud->shared_files.clear();
      const std::string& m = lists->shared.error();
      // These two fixed texts have translations; other messages are shown as they arrive.
      const bool known = m == "No connection to Talvo." || m == "Please sign in to Talvo again.";
      cloud->shared_error = known ? tr_shared(m) : m;
    }
  } else if (auto* opened = std::get_if<result::Opened>(&r)) {
    apply_opened(app, *cloud, ctx, std::move(*opened));
  } else if (auto* saved = std::get_if<result::Saved>(&r)) {
    apply_saved(app, *cloud, ctx, std::move(*saved));
  } else if (auto* failed = std::get_if<result::SaveFailed>(&r)) {
    cloud->save_running.reset();
    cloud->save_again = false;
    if (cloud->share_after_save) app.notice.reset();
    cloud->share_after_save.reset();
    if (failed->doc_token == app.doc.doc_id) {
      // save_to_cloud had cleared the flag, so a linked document gets it back and the automatic
      // save can try again. A document without a link is not marked here.
      app.doc.cloud_pending = app.doc.cloud_pending || app.doc.cloud_file.has_value();
      if (app.cloud) app.cloud->upload_failed = true;
      const double now = ctx.now();
      if (failed->lasting) {
        // Remembers the calculation count at the refusal; run_autosave lifts the hold once the
        // count differs.
        cloud->held_until_change = app.doc.recalc_count;
      } else {
        // Failures in a row wait 3, 6, 12, 24, 48, 96 and 192 seconds, then 300, as 384 is over
        // the limit. A successful save sets the delay back to 0.
        cloud->retry_delay = cloud->retry_delay == 0 ? kFirstRetry : std::min(cloud->retry_delay * 2, kLongestRetry);
        cloud->retry_not_before = now + cloud->retry_delay;
      }
    }
    cloud->last_error = failed->message;
    // A failed save shows where the user looks, not only in the pop-up.
    app.notice = failed->message;
    // A close that waited for this upload is asked again: the window now
    // offers a local copy instead of waiting for another upload.
    const bool closing = app.cloud && std::exchange(app.cloud->close_after_upload, false);
    // close_confirmed is not set here, unlike in close_check, so this close is a question and not
    // yet a decision.
    if (closing && failed->doc_token == app.doc.doc_id)
      ctx.send_viewport_cmd_to(ctx.current_viewport(), gui::cmd::Close{});
  } else if (auto* f = std::get_if<result::Failed>(&r)) {
    cloud->last_error = f->message;
    // A missing list stands for loading, so an empty one is put in its place; a list already
    // fetched is left alone.
    if (!cloud->own_files) {
      cloud->own_files.emplace();  // the browser shows the failure, not "loading" for ever
      cloud->list_error = f->message;
    }
    app.notice = f->message;
    if (app.cloud) app.cloud->close_after_upload = false;
  }
  sync_flags(app, *cloud);
}

void run_autosave(SheetApp& app, gui::Context& ctx, double now, bool pointer_held) {
  SheetCloud* cloud = held(app);
  if (!cloud) return;
  const SheetDoc& doc = app.doc;
  if (cloud->held_until_change && *cloud->held_until_change != doc.recalc_count) cloud->held_until_change.reset();
  // An open cell editor postpones the save, and a file with a shared owner is left to manual
  // saving.
  const bool needs = doc.cloud_file && !doc.shared_owner && doc.cloud_pending && !app.cell_edit.open() &&
                     !cloud->held_until_change;
  if (!needs || cloud->busy || cloud->save_running) return;
  // The first frame that finds something to save starts the clock, and later edits do not restart
  // it. Armed at second 10, the save is due just after second 13.
  if (!cloud->autosave_armed) {
    cloud->autosave_armed = true;
    cloud->autosave_since = now;
    // Without input no further frame might come, so the wait asks for its own.
    ctx.request_repaint_after(0.5);
    return;
  }
  // Both waits must be over. If a save fails at second 20 with a delay of 3, autosave_armed stays
  // set and the next try comes from second 23 on.
  const bool waited = now - cloud->autosave_since > kAutosaveDelay && now >= cloud->retry_not_before;
  if (waited && !pointer_held) save_to_cloud(app);
  else ctx.request_repaint_after(0.5);
}

void cloud_status_poll(SheetApp& app, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  SheetCloud* cloud = sheet_cloud(app, ctx);
  const bool in = signed_in(app);
  if (cloud) {
    std::vector<CloudResult> results;
    if (cloud->worker)
      while (auto r = cloud->worker->results.try_recv()) results.push_back(std::move(*r));
    // The channel is emptied before the first answer is applied, so one that arrives during this
    // loop waits for the next poll.
    for (auto& r : results) apply_cloud_result(app, ctx, std::move(r));
    if (in) {
      // While signed out the job stays queued. A transfer marks the state busy, which also keeps
      // run_autosave from starting a save in the same frame.
      if (auto queued = std::exchange(cloud->queued_job, std::nullopt)) {
        if (is_transfer(*queued)) cloud->busy = true;
        send(*cloud, std::move(*queued));
      }
      bool held_down = false;
      for (int b = 0; b < gui::kPointerButtonCount; ++b) held_down = held_down || frame.input().buttons_down[b];
      run_autosave(app, ctx, ctx.now(), held_down);
    }
  }
  // Runs without a cloud state too, and is told whether the user is signed in.
  pump_ai_assistant(app, ctx, in);
}

void cloud_windows(SheetApp& app, gui::Frame& frame) {
  SheetCloud* cloud = held(app);
  if (!cloud) return;
  if (cloud->share_dialog) {
    // A language switch reaches an open dialog at its next frame.
    cloud->share_dialog->language = tabrix_app::ui_language();
    // Taken before show_window, which may change it; the comparison below needs the value from
    // before this frame.
    const bool was_busy = cloud->share_dialog->busy();
    if (cloud->share_dialog->show_window(frame, colours(frame.context()))) {
      cloud->share_dialog.reset();
    } else {
      // An answer changes the content, and the window follows its content's
      // size over the next frames, which nothing else would ask for: draw
      // on until the size holds.
      const ImGuiWindow* w = ImGui::FindWindowByName("talvo_teilen_fenster");
      const gui::Vec2 size = w ? gui::Vec2{w->Size.x, w->Size.y} : gui::Vec2{};
      if (was_busy != cloud->share_dialog->busy() || size != cloud->share_window_size)
        frame.context().request_repaint();
      cloud->share_window_size = size;
    }
  }
  cloud_browser_window(app, frame);
}

void save_to_cloud(SheetApp& app) {
  SheetCloud* cloud = held(app);
  if (!cloud) return;
  // The running save has its own snapshot, so the new request is only noted; apply_saved decides
  // afterwards whether another upload is needed.
  if (cloud->save_running) {
    cloud->save_again = true;
    return;
  }
  SheetDoc& doc = app.doc;
  job::Save s;
  s.copy_name = app.copy_file_name();
  s.workbook = doc.workbook;
  // The worker gets its own copy of the results, so the window can recalculate during the upload.
  s.results = std::make_shared<const tabrix_kern::RecalcResult>(doc.results);
  // Three cases: a linked document marked as a copy takes the copy name and no file_id, a linked
  // one sends id and version, and an unlinked one is named after its title.
  if (doc.cloud_file && doc.save_as_copy) {
    s.name = s.copy_name;
  } else if (doc.cloud_file) {
    s.name = doc.cloud_file->name;
    s.file_id = doc.cloud_file->id;
    s.version = doc.cloud_file->version;
  } else {
    s.name = tabrix_app::xlsx_save_name(app.document_title());
  }
  s.doc_token = doc.doc_id;
  // Cleared when the snapshot is taken, not when the answer comes; otherwise an edit made during
  // the upload would be lost from view.
  doc.cloud_pending = false;
  cloud->save_running = doc.doc_id;
  send(*cloud, std::move(s));
  sync_flags(app, *cloud);
}

void share_document(SheetApp& app, gui::Context& ctx) {
  SheetCloud* cloud = sheet_cloud(app, ctx);
  if (!cloud) return;
  if (!signed_in(app)) {
    cloud->popup_open = true;
    cloud->last_error = tr_shared("Sign in to Talvo to share this document.");
    return;
  }
  SheetDoc& doc = app.doc;
  if (doc.shared_owner) {
    app.notice = tr_shared("Only the person who owns this file can share it.");
    return;
  }
  // A document marked as a copy is saved first, because its link names a file the next save will
  // not write to.
  if (doc.cloud_file && !doc.save_as_copy) {
    open_share_dialog(app, *cloud, ctx, doc.cloud_file->id, doc.cloud_file->name);
    return;
  }
  // Set before the save starts; apply_saved opens the share dialog only if this id, the answer's
  // token and the current document agree.
  cloud->share_after_save = doc.doc_id;
  app.notice = tr_shared("The document is saved to Talvo first, then you can share it.");
  save_to_cloud(app);
}

void open_cloud_browser(SheetApp& app, gui::Context& ctx) {
  SheetCloud* cloud = sheet_cloud(app, ctx);
  if (!cloud) return;
  // No list means loading, so an old list is not shown while the new one is fetched.
  cloud->own_files.reset();
  cloud->list_error.reset();
  cloud->browser_open = true;
  cloud->busy = true;
  send(*cloud, job::List{});
}

// The order carries the meaning. File f1, version 7, named Plan.xlsx with view-only access gives
// "--talvo", "f1", "7", "Plan.xlsx", "ansehen" and the owner; without access the list ends after
// the name.
std::vector<std::string> talvo_window_arguments(const CloudFileRecord& file, const std::optional<SharedAccess>& access) {
  std::vector<std::string> args{"--talvo", file.id, std::to_string(file.version), file.name};
  if (access) {
    args.push_back(access->may_edit ? "bearbeiten" : "ansehen");
    args.push_back(access->owner);
  }
  return args;
}

void open_cloud_file_in_new_window(const CloudFileRecord& file, const std::optional<SharedAccess>& access) {
  talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open(talvo_window_arguments(file, access)));
}

}  // namespace tabrix_cloud
