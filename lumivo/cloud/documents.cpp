/*
 * Saves, opens and shares cloud documents by turning commands into jobs for a CloudWorker and
 * applying the results it hands back. poll_talvo_transfers drains those results, passes them to
 * apply_transfer_result and then considers an automatic save. One upload runs at a time: in_flight
 * holds the document revision it was made from, and a save asked for meanwhile only sets
 * save_requested. The link, lost_content, the owner and cloud_save_outcome together decide whether
 * an upload replaces the linked file or becomes a copy. held_command keeps an action back until
 * the document is saved, and a failed save or a conflict drops it.
 */
#include "lumivo/cloud/documents.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/cloud/host.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/placeholders.hpp"
#include "shared/platform/log.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"

namespace lumivo_cloud {
namespace {

using lumivo_edit::Command;
using lumivo_edit::Document;
using lumivo_edit::EditState;
using talvo_konto_ui::SaveConflict;
namespace code = lumivo_edit::code;

auto logger() {
  static auto l = platform::log::get("lumivo_cloud::documents");
  return l;
}

constexpr std::string_view kCopySaved = "In Talvo als „{}“ gesichert. Das Original bleibt unverändert.";

double now_seconds(const EditState& s) { return lumivo_edit::seconds_since_start(s.now()); }

talvo_konto_ui::Language language_of(CloudHost& host) {
  return talvo_konto_ui::language_from_byte(host.edit_host().ui_language());
}

// The title row and the save command read these two flags of the document.
void mirror_flags(CloudHost& host) {
  // The document holds copies of this state, so they are stale until this runs. save_to_talvo,
  // report_save_failure and apply_transfer_result call it after their changes.
  CloudDocs& d = host.cloud_state().docs;
  host.edit_state().doc.upload_running = d.in_flight.has_value();
  host.edit_state().doc.upload_again = d.save_requested;
}

bool signed_in(CloudHost& host) { return host.cloud_state().signed_in(); }

// The linked file may be overwritten: nothing the model lost, the user's own
// file or one they may edit, and no refused save recorded.
bool may_overwrite(const Document& d) {
  // A false result sends the next upload out under a copy name and without a file id.
  // conflict_save_copy relies on this: it records an outcome just to make this false.
  return d.cloud_link && d.lost_content.empty() && (!d.cloud_owner || d.shared_can_edit) && !d.cloud_save_outcome;
}

void show_shared_toast(CloudHost& host, std::string_view english) {
  host.edit_host().show_toast_owned(std::string(talvo_konto_ui::shared_tr(language_of(host), english)));
}

void run_waiting_command(CloudHost& host, gui::Context& ctx) {
  EditState& s = host.edit_state();
  if (!s.held_command) return;
  s.pending.push_back(std::move(*s.held_command));
  // Moving the command out leaves the optional set, so without the reset an emptied command would
  // be queued again after the next save.
  s.held_command.reset();
  ctx.request_repaint();
}

// Asks the transfer thread for the file list the open dialog waits for;
// false when the thread cannot take the job.
bool request_file_list(CloudHost& host, gui::Context& ctx) {
  CloudState& cloud = host.cloud_state();
  // Empties the old list before asking, so neither entries nor an error from an earlier listing
  // show while the new one is on its way.
  cloud.docs.shared = std::vector<talvo_konto_ui::SharedFile>{};
  CloudWorker* w = CloudWorker::ensure_started(cloud.docs.worker, cloud.session, ctx);
  return w && w->send_job(job::List{});
}

void open_command(CloudHost& host, gui::Context& ctx, std::uint8_t c) {
  EditState& s = host.edit_state();
  CloudState& cloud = host.cloud_state();
  // Only the account command is queued. The wish to open is not kept, so the user has to ask again
  // after signing in.
  if (!cloud.session || !cloud.signed_in()) {
    s.pending.push_back(Command::plain(code::kAccount));
    return;
  }
  // The discarding variant of the command skips this question and goes straight on to the dialog.
  if (c == code::kOpenFromTalvo && s.doc.dirty) {
    s.dialog = lumivo_edit::AppDialog::unsaved(Command::plain(code::kOpenFromTalvo));
    return;
  }
  const bool empty_window = !s.doc.dirty && !s.doc.file_path && !s.doc.cloud_link;
  if (!empty_window)
    host.edit_host().show_toast(
        "Die Präsentation aus Talvo öffnet in diesem Fenster, sobald die jetzige gesichert und geschlossen ist.");
  CloudDocs& d = cloud.docs;
  const bool sent = request_file_list(host, ctx);
  // The dialog can be created after the job was sent because results are applied only when
  // poll_talvo_transfers drains them. The discard flag is kept for open_downloaded, which checks
  // for unsaved changes once more.
  d.open_dialog = OpenFromTalvoDialog{.search = {}, .own = {}, .loading = sent, .discard = c == code::kOpenFromTalvoDiscarding};
  // When the job could not be sent, the dialog still opens and shows the error, from where
  // list_again can try anew.
  if (!sent) d.open_dialog->list_error = std::string(texts::kUnreachable);
}

void save_command(CloudHost& host, gui::Context& ctx) {
  if (host.cloud_state().session && host.cloud_state().signed_in()) {
    // Passing false leaves overwriting off, so a newer version on the server can still come back
    // as a conflict.
    save_to_talvo_now(host, ctx, false);
    return;
  }
  host.edit_state().pending.push_back(Command::plain(code::kAccount));
}

void apply_saved(CloudHost& host, gui::Context& ctx, const CloudFileEntry& entry) {
  EditState& s = host.edit_state();
  Document& doc = s.doc;
  CloudDocs& d = host.cloud_state().docs;
  // Edits made during the upload keep the document dirty: if revision 7 was sent and the document
  // is now at 8, the stored file is already behind. The caller has made sure that in_flight is
  // set.
  if (*d.in_flight == doc.revision) doc.dirty = false;
  d.in_flight.reset();
  d.last_failure.reset();
  d.failures = 0;

  const bool had_link = doc.cloud_link.has_value();
  // Must be worked out before set_link replaces the link. A different id means that the upload
  // became a file of its own.
  const bool same_file = had_link && doc.cloud_link->file_id == entry.id;
  std::optional<std::uint8_t> previous;
  if (!same_file) {
    // The recorded outcome belonged to the file linked before. It is kept aside to choose the
    // message below and cleared so that the new file can be overwritten from now on.
    previous = doc.cloud_save_outcome;
    doc.cloud_save_outcome.reset();
  }
  const bool was_shared = doc.cloud_owner.has_value();
  // Has to be read before the owner is reset below. It is true when nothing called for a copy, so
  // a new id in that case earns just a toast.
  const bool plain = doc.lost_content.empty() && !previous && (!doc.cloud_owner || doc.shared_can_edit);
  if (plain && !same_file && had_link)
    host.edit_host().show_toast_owned(
        lumivo_edit::fill_placeholders(host.edit_host().translate(kCopySaved), {entry.name}));
  // The new file is no longer the one shared by somebody else, so the limits of a shared file end
  // with it.
  if (!same_file) doc.cloud_owner.reset();
  // From here on the document belongs to the stored file, so later saves go to the copy and leave
  // the original as it is.
  set_link(host, entry);
  doc.is_pptx = true;

  if (!plain) {
    doc.file_path.reset();
    // No outcome means that lost content or a view-only share led to the copy, and NewerVersion is
    // what conflict_save_copy records. Other kinds come from a refusal by the server, whose reason
    // is shown in the branch below.
    if (!previous || *previous == SaveConflict::NewerVersion) {
      lumivo_edit::report_saved_as_copy(s, host.edit_host(), entry.name, true);
    } else {
      // The link now points to the copy, so the lost content need not block overwriting any more.
      doc.lost_content.clear();
      s.held_command.reset();
      const SaveConflict kind{SaveConflict::Kind(*previous)};
      s.dialog = lumivo_edit::AppDialog::message(
          talvo_konto_ui::save_conflict_text(language_of(host), kind, was_shared), entry.name);
    }
  }

  if (d.save_requested) {
    // Cleared before saving again, otherwise that upload's success would start yet another one.
    // in_flight is already empty here, so save_to_talvo sends at once instead of queueing.
    d.save_requested = false;
    if (doc.dirty)
      save_to_talvo(host, ctx, false);
    else
      run_waiting_command(host, ctx);
  } else if (s.held_command && doc.dirty) {
    // A held command waits for a clean document. If the user typed during the upload, that text is
    // saved first and the command runs after the following success.
    save_to_talvo(host, ctx, false);
  } else {
    run_waiting_command(host, ctx);
  }
}

void run_autosave(CloudHost& host, gui::Context& ctx) {
  const EditState& s = host.edit_state();
  const Document& doc = s.doc;
  const CloudDocs& d = host.cloud_state().docs;
  // The conflict dialog waits for the user: saving again would only meet
  // the newer version once more.
  if (!s.prefs.autosave || !doc.lost_content.empty() || doc.cloud_owner || !doc.cloud_link || !doc.dirty ||
      d.in_flight || d.conflict || !signed_in(host))
    return;
  // The later of the two times counts. After a first failure at second 100, next_retry is 105, so
  // even an older edit waits until then.
  const double due = std::max(doc.last_edit_seconds + kAutosaveDelay, d.next_retry);
  const double now = now_seconds(s);
  if (now >= due)
    save_to_talvo(host, ctx, false);
  else
    ctx.request_repaint_after(due - now);
}

}  // namespace

// ============================================================================
// [SECTION] link and bytes
// ============================================================================

std::uint64_t link_version(CloudHost& host) {
  const auto& link = host.edit_state().doc.cloud_link;
  const auto& known = host.cloud_state().docs.link_version;
  // The version counts only for the file it was stored with. If the ids differ, or nothing is
  // known yet, the upload starts from version 1.
  if (link && known && known->first == link->file_id) return known->second;
  return 1;
}

void set_link(CloudHost& host, const CloudFileEntry& entry) {
  // Link and version are set together, since link_version ignores a version whose id differs from
  // the link's.
  host.edit_state().doc.cloud_link = lumivo_edit::CloudLink{entry.id, entry.name};
  host.cloud_state().docs.link_version = std::pair{entry.id, entry.version};
}

std::string cloud_upload_name(CloudHost& host) {
  EditState& s = host.edit_state();
  // may_overwrite is true only with a link present, which is what permits reading the file name
  // here.
  const std::string base = may_overwrite(s.doc) ? s.doc.cloud_link->file_name
                                                : lumivo_edit::copy_name(s, host.edit_host()) + ".pptx";
  return lumivo_edit::cloud_file_name(base, true);
}

std::expected<std::pair<std::string, std::string>, std::string> document_bytes_for_cloud(CloudHost& host) {
  // The name is settled before the packing, and an error from the packing is returned in place of
  // both.
  std::string name = cloud_upload_name(host);
  auto bytes = host.edit_host().pptx_bytes(host.edit_state().doc.deck);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return std::pair{std::move(name), std::string(bytes->begin(), bytes->end())};
}

bool overwrites_link(CloudHost& host, const std::string& file_name) {
  const Document& d = host.edit_state().doc;
  // The name is compared as well: if cloud_file_name changed the linked name, the upload carries
  // no file id and counts as a new file.
  return may_overwrite(d) && d.cloud_link->file_name == file_name;
}

// ============================================================================
// [SECTION] saving
// ============================================================================

double retry_delay(std::uint32_t failures) {
  // Limits the exponent to 0 through 7, so a count of 0 is treated like 1 and a long row of
  // failures can't make the number huge.
  const std::uint32_t n = std::clamp<std::uint32_t>(failures, 1, 8);
  // Doubles from 5 seconds: 1 failure gives 5, 2 give 10 and 4 give 40. The seventh would give 320
  // and is held at 300.
  return std::min(5.0 * std::ldexp(1.0, int(n) - 1), 300.0);
}

void save_to_talvo(CloudHost& host, gui::Context& ctx, bool overwrite) {
  EditState& s = host.edit_state();
  CloudState& cloud = host.cloud_state();
  CloudDocs& d = cloud.docs;
  if (d.in_flight) {
    // Only the wish to save is remembered, not the overwrite flag. The upload that follows in
    // apply_saved runs with the version check.
    d.save_requested = true;
    mirror_flags(host);
    return;
  }
  job::Upload upload;
  // With a writer the packing is left to the job; without one the bytes are made right here,
  // before the function returns.
  if (PptxWriter writer = host.pptx_writer()) {
    // The media buffers are shared: the copy is cheap, the packing is not.
    upload.file_name = cloud_upload_name(host);
    // The job gets its own constant copy, so the user can go on editing the document while it is
    // being packed.
    upload.deck = std::make_shared<const lumivo_model::Deck>(s.doc.deck);
    upload.writer = std::move(writer);
  } else {
    auto made = document_bytes_for_cloud(host);
    if (!made) {
      report_save_failure(host, ctx, std::move(made.error()));
      return;
    }
    upload.file_name = made->first;
    upload.bytes = std::move(made->second);
  }
  // Without a file id and version the upload is not tied to the linked file, which is how copies
  // and first saves go out.
  if (overwrites_link(host, upload.file_name)) {
    upload.file_id = s.doc.cloud_link->file_id;
    upload.version = link_version(host);
  }
  // A shared file is always overwritten with the version check.
  upload.overwrite = overwrite && !s.doc.cloud_owner;
  if (!cloud.session) {
    report_save_failure(host, ctx, std::string(texts::kUnreachable));
    return;
  }
  CloudWorker* worker = CloudWorker::ensure_started(d.worker, cloud.session, ctx);
  if (!worker || !worker->send_job(std::move(upload))) {
    report_save_failure(host, ctx, std::string(texts::kUnreachable));
    return;
  }
  // Set only after the job was accepted, because a filled in_flight makes further saves wait for a
  // result. It holds the revision of the deck that was just copied, for apply_saved to compare.
  d.in_flight = s.doc.revision;
  mirror_flags(host);
}

void save_to_talvo_now(CloudHost& host, gui::Context& ctx, bool overwrite) {
  // A save the user asked for starts a new count, so its failure is shown again and the wait
  // begins at 5 seconds.
  host.cloud_state().docs.failures = 0;
  save_to_talvo(host, ctx, overwrite);
}

void report_save_failure(CloudHost& host, gui::Context&, std::string text) {
  EditState& s = host.edit_state();
  CloudDocs& d = host.cloud_state().docs;
  // The held command expected a saved document, so it must not run after a failure. The queued
  // save is dropped too; run_autosave may try again at next_retry.
  s.held_command.reset();
  d.in_flight.reset();
  d.save_requested = false;
  d.last_failure = text;
  d.failures += 1;
  // Uses the count after the increment, so the first failure waits 5 seconds and not less.
  d.next_retry = now_seconds(s) + retry_delay(d.failures);
  logger()->info("talvo: cloud save failed ({} in a row)", d.failures);
  // Only the first failure in a row raises a toast, so repeated automatic attempts don't keep
  // interrupting. The later ones still show in cloud_save_status.
  if (d.failures == 1) host.edit_host().show_toast(text);
  mirror_flags(host);
}

// ============================================================================
// [SECTION] results
// ============================================================================

void poll_talvo_transfers(CloudHost& host, gui::Context& ctx) {
  CloudState& cloud = host.cloud_state();
  if (!cloud.session) return;
  if (cloud.docs.worker) {
    std::vector<TransferResult> results = cloud.docs.worker->drain();
    for (TransferResult& r : results) apply_transfer_result(host, ctx, std::move(r));
    // The window's title row and panels were laid out before the results
    // came in: the next frame shows what they changed.
    if (!results.empty()) ctx.request_repaint();
  }
  // Runs after the results have been applied, so it sees whether an upload just ended, failed or
  // met a conflict.
  run_autosave(host, ctx);
}

void apply_transfer_result(CloudHost& host, gui::Context& ctx, TransferResult result) {
  EditState& s = host.edit_state();
  CloudDocs& d = host.cloud_state().docs;
  std::visit(
      [&](auto&& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, result::Listed>) {
          // The shared list is stored even when the dialog has been closed in the meantime; the
          // own files have no place outside it.
          d.shared = std::move(r.shared);
          if (d.open_dialog) {
            d.open_dialog->own = std::move(r.own);
            d.open_dialog->loading = false;
            d.open_dialog->listed = true;
            d.open_dialog->list_error.reset();
          }
        } else if constexpr (std::is_same_v<T, result::Downloaded>) {
          open_downloaded(host, ctx, r.entry, r.bytes);
        } else if constexpr (std::is_same_v<T, result::Failed>) {
          if (d.open_dialog) {
            d.open_dialog->loading = false;
            // Before the list came the failure is the list's: the dialog
            // says so instead of showing an empty cloud.
            if (!d.open_dialog->listed) d.open_dialog->list_error = r.text;
          }
          host.edit_host().show_toast(r.text);
        } else if constexpr (std::is_same_v<T, result::SaveFailed>) {
          // Results of an upload are ignored when none is awaited, here and in the cases below.
          if (d.in_flight) report_save_failure(host, ctx, std::move(r.text));
        } else if constexpr (std::is_same_v<T, result::Conflict>) {
          // This return leaves only the visitor, so mirror_flags at the end still runs.
          if (!d.in_flight) return;
          d.in_flight.reset();
          // Without a recorded outcome the user has to choose, and the held command and queued
          // save are given up. With one, the upload was meant as a copy anyway, so it is sent
          // again without asking.
          if (!s.doc.cloud_save_outcome) {
            s.held_command.reset();
            d.save_requested = false;
            d.conflict = ConflictDialog{r.version};
          } else {
            save_to_talvo(host, ctx, false);
          }
        } else if constexpr (std::is_same_v<T, result::Refused>) {
          if (!d.in_flight) return;
          // The recorded outcome makes may_overwrite false, so the save below goes out as a copy.
          // in_flight has to be emptied before it, or save_to_talvo would only queue the request.
          s.doc.cloud_save_outcome = std::uint8_t(r.conflict.kind);
          d.in_flight.reset();
          if (s.doc.cloud_owner) s.doc.shared_can_edit = false;
          save_to_talvo(host, ctx, false);
        } else if constexpr (std::is_same_v<T, result::Saved>) {
          if (d.in_flight) apply_saved(host, ctx, r.entry);
        }
      },
      std::move(result));
  mirror_flags(host);
}

// ============================================================================
// [SECTION] opening
// ============================================================================

void open_downloaded(CloudHost& host, gui::Context&, const CloudFileEntry& entry, const std::string& bytes) {
  EditState& s = host.edit_state();
  CloudDocs& d = host.cloud_state().docs;
  // A closed dialog means that the user gave up, so the bytes are dropped.
  if (!d.open_dialog) return;
  // The document may have been edited while the download ran. Unless discarding was already agreed
  // to, the user is asked first and the download is not used.
  if (s.doc.dirty && !d.open_dialog->discard) {
    d.open_dialog.reset();
    s.dialog = lumivo_edit::AppDialog::unsaved(Command::plain(code::kOpenFromTalvo));
    return;
  }
  std::optional<std::string> owner;
  bool can_edit = false;
  // Only files shared with the user are found here. An own file, or a shared list that failed to
  // load, leaves the owner empty.
  if (d.shared)
    for (const auto& f : *d.shared)
      if (f.id == entry.id) {
        owner = f.owner;
        can_edit = f.can_edit;
        break;
      }
  // A cloud file is no file on disk: it stays out of the recent list.
  const std::vector<std::string> recent = s.prefs.recent;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const bool opened = lumivo_edit::open_document(s, host.edit_host(), std::filesystem::path(entry.name),
                                                 std::span<const std::uint8_t>(data, bytes.size()));
  if (s.prefs.recent != recent) {
    s.prefs.recent = recent;
    host.edit_host().save_prefs();
  }
  if (!opened) {
    // The dialog stays open with its list, so another file can be picked.
    d.open_dialog->loading = false;
    return;
  }
  // The path given to open_document was only the file's name in the cloud, so it must not remain
  // as a place on disk to save to.
  s.doc.file_path.reset();
  set_link(host, entry);
  s.doc.cloud_owner = owner;
  // False for an own file as well, which does no harm: may_overwrite asks for this flag only when
  // there is an owner.
  s.doc.shared_can_edit = owner && can_edit;
  s.doc.dirty = false;
  d.open_dialog.reset();
}

void download_chosen(CloudHost& host, gui::Context& ctx, const CloudFileEntry& entry) {
  CloudState& cloud = host.cloud_state();
  if (!cloud.session || !cloud.docs.open_dialog) return;
  CloudWorker* w = CloudWorker::ensure_started(cloud.docs.worker, cloud.session, ctx);
  // Loading turns the list into a spinner until a result arrives. If the job wasn't taken, the
  // list stays usable.
  if (w && w->send_job(job::Download{entry})) cloud.docs.open_dialog->loading = true;
}

void list_again(CloudHost& host, gui::Context& ctx) {
  CloudState& cloud = host.cloud_state();
  if (!cloud.session || !cloud.docs.open_dialog) return;
  // The reference stays valid through the request, which replaces the shared list but not the
  // dialog.
  OpenFromTalvoDialog& dialog = *cloud.docs.open_dialog;
  if (request_file_list(host, ctx)) {
    dialog.loading = true;
    dialog.list_error.reset();
  } else {
    dialog.list_error = std::string(texts::kUnreachable);
  }
}

// ============================================================================
// [SECTION] commands and choices
// ============================================================================

bool run_cloud_command(CloudHost& host, gui::Context& ctx, const Command& command) {
  // False means the command was not handled here; a plain save of a document without a cloud link
  // is such a case.
  switch (command.code) {
    case code::kOpenFromTalvo:
    case code::kOpenFromTalvoDiscarding: open_command(host, ctx, command.code); return true;
    case code::kSaveToTalvo: save_command(host, ctx); return true;
    case code::kShare: share_document(host, ctx); return true;
    case code::kSave:
      // A cloud document is saved where it lives.
      if (!host.edit_state().doc.cloud_link) return false;
      save_command(host, ctx);
      return true;
    default: return false;
  }
}

bool save_to_talvo_before(CloudHost& host, gui::Context& ctx, Command then) {
  EditState& s = host.edit_state();
  if (!s.doc.cloud_link) return false;
  // Held before the save starts, because a save that fails at once clears it again. If an upload
  // is already running, the command waits for the queued save as well.
  s.held_command = std::move(then);
  save_to_talvo_now(host, ctx, false);
  return true;
}

void conflict_keep_mine(CloudHost& host, gui::Context& ctx) {
  // Reset first, since a conflict that stays set would keep its dialog up and block the automatic
  // save.
  host.cloud_state().docs.conflict.reset();
  // The overwrite applies to the user's own file only; save_to_talvo turns it off for a document
  // with an owner.
  save_to_talvo_now(host, ctx, true);
}

void conflict_save_copy(CloudHost& host, gui::Context& ctx) {
  host.cloud_state().docs.conflict.reset();
  // This outcome makes the upload take a copy name, and apply_saved recognises it and reports a
  // copy instead of a refusal.
  host.edit_state().doc.cloud_save_outcome = std::uint8_t(SaveConflict::NewerVersion);
  save_command(host, ctx);
}

void conflict_later(CloudHost& host) {
  CloudDocs& d = host.cloud_state().docs;
  d.conflict.reset();
  // Puts the automatic save off for five minutes. A save by command doesn't look at this time and
  // goes out at once.
  d.next_retry = now_seconds(host.edit_state()) + 300;
}

// ============================================================================
// [SECTION] sharing
// ============================================================================

std::pair<std::string, bool> share_hint(CloudHost& host) {
  const Document& doc = host.edit_state().doc;
  // The cases come in the same order as in share_document, so the hint matches what the command
  // will do. Only an owner other than the user gives false; in the other cases the command still
  // leads somewhere.
  if (doc.cloud_owner) return {"Only the person who owns this file can share it.", false};
  if (!signed_in(host)) return {"Sign in to Talvo to share this document.", true};
  if (!doc.cloud_link || !doc.lost_content.empty() || doc.cloud_save_outcome)
    return {"The document is saved to Talvo first, then you can share it.", true};
  return {"Share with people or chats in your organisation", true};
}

void share_document(CloudHost& host, gui::Context& ctx) {
  EditState& s = host.edit_state();
  CloudState& cloud = host.cloud_state();
  if (s.doc.cloud_owner) {
    show_shared_toast(host, "Only the person who owns this file can share it.");
    return;
  }
  if (!cloud.session || !cloud.signed_in()) {
    show_shared_toast(host, "Sign in to Talvo to share this document.");
    s.pending.push_back(Command::plain(code::kAccount));
    return;
  }
  // Sharing needs a stored file that may be overwritten. Otherwise the document is saved first,
  // and after success the held command comes back here and finds a usable link.
  if (!s.doc.cloud_link || !s.doc.lost_content.empty() || s.doc.cloud_save_outcome) {
    show_shared_toast(host, "The document is saved to Talvo first, then you can share it.");
    // Must be set before the save, which clears it again if it fails right away.
    s.held_command = Command::plain(code::kShare);
    cloud.docs.failures = 0;
    save_to_talvo(host, ctx, false);
    return;
  }
  // The dialog is tied to the file linked at this moment; share_window closes it once the
  // document's link names another.
  cloud.docs.share = talvo_konto_ui::ShareDialog::open(share_request_of(cloud.session), s.doc.cloud_link->file_id,
                                                       s.doc.cloud_link->file_name, language_of(host), ctx);
}

std::string cloud_save_status(CloudHost& host) {
  const Document& doc = host.edit_state().doc;
  const CloudDocs& d = host.cloud_state().docs;
  const bool autosave = host.edit_state().prefs.autosave;
  // The order matters: a running upload hides an older failure, and a failure is reported even for
  // a document that has no link yet.
  if (d.in_flight) return "Wird in Talvo gesichert …";
  if (d.last_failure) return doc.dirty ? "Nicht gesichert" : "In Talvo gesichert";
  if (!doc.cloud_link) return {};
  // The short text appears only where the automatic save will take care of the changes. With it
  // turned off, or for a file with another owner, the text says that they are not in the cloud.
  if (doc.dirty) return autosave && !doc.cloud_owner ? "Bearbeitet" : "Bearbeitet, nicht in Talvo gesichert";
  return "In Talvo gesichert";
}

}  // namespace lumivo_cloud
