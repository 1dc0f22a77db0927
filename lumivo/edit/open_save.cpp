/*
 * Turns a file's bytes into the window's document and writes the document back. open_path sorts
 * out what to do with a path and open_document loads into a fresh Document, which replaces the
 * window's only on success. Saving goes from save_document or save_copy_of_changed to save_to,
 * which checks the target, records the run in doc.saving and hands the host a job. save_finished
 * takes the outcome, at once or later, and makes the file the document's own. While doc.saving is
 * set, further requests are noted in it and not started.
 */
#include "lumivo/edit/open_save.hpp"

#include <algorithm>
#include <cctype>
#include <new>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

#include "lumivo/edit/names.hpp"
#include "lumivo/edit/placeholders.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {
namespace {

namespace fs = std::filesystem;

auto logger() {
  static auto l = platform::log::get("lumivo_edit::files");
  return l;
}

std::string fill(const EditHost& host, std::string_view german, std::initializer_list<std::string> values) {
  return fill_placeholders(host.translate(german), values);
}

void message(EditState& s, std::string title, std::string text) {
  s.dialog = AppDialog::message(std::move(title), std::move(text));
}

std::string file_name_text(const fs::path& p) { return path_text(p.filename()); }

bool is_powerpoint_extension(std::string_view ext) { return ext == "pptx" || ext == "potx" || ext == "ppsx"; }

// The text must not be empty, because open_document tells failure from success by it. A new Kind
// therefore needs a case of its own here.
std::string native_error_text(const EditHost& host, const lumivo_model::NativeLoadError& e) {
  using Kind = lumivo_model::NativeLoadError::Kind;
  switch (e.kind) {
    case Kind::NotNative: return std::string(host.translate("Die Datei ist keine Lumivo-Präsentation."));
    case Kind::PreviousVersion:
      return std::string(host.translate(
          "Die Datei stammt aus der vorigen Lumivo-Version. Sichern Sie sie dort als PowerPoint-Datei (.pptx) und "
          "öffnen Sie diese hier."));
    case Kind::NewerVersion:
      return fill(host, "Die Datei wurde mit einer neueren Lumivo-Version gesichert (Format {}).",
                  {std::to_string(e.version)});
    case Kind::Damaged: return fill(host, "Die Datei ist beschädigt: {}", {e.detail});
    case Kind::TooLarge: return std::string(host.translate("Die Präsentation ist zu groß, um sie zu öffnen."));
  }
  return {};
}

}  // namespace

std::string path_text(const fs::path& p) { return platform::valid_utf8(p.native()); }

// Normalising works on the text alone: "/a/b/../c" becomes "/a/c" without a look at the disk, and
// symbolic links are not resolved.
fs::path absolute_path(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a.lexically_normal();
}

// A link and the file it points to differ here; same_file_path finds them equal.
bool paths_equal(const fs::path& a, const fs::path& b) { return absolute_path(a) == absolute_path(b); }

bool same_file_path(const fs::path& a, const fs::path& b) {
  // Existing files by their identity: a hard link or a name whose bytes
  // are not UTF-8 is still the same file.
  struct stat sa {}, sb {};
  // stat follows symbolic links, so a link counts as its target. This needs both files to exist; a
  // save target that is still to be created is compared by path below.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  // Resolves the part of the path that exists and keeps the rest, so a new name inside a linked
  // folder still compares correctly.
  fs::path ca = fs::weakly_canonical(a, ea);
  fs::path cb = fs::weakly_canonical(b, eb);
  if (ea || eb) return paths_equal(a, b);
  return ca == cb;
}

// "Deck.v2.PPTX" gives "pptx", and ".pptx" or "Deck." gives an empty text. The result has no dot,
// which the comparisons in this file rely on.
std::string lowercase_extension(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name == "..") return {};
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext = name.substr(dot + 1);
  // Taken as unsigned char because tolower is undefined for negative values, which bytes of UTF-8
  // text can be as plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

bool is_picture_path(const fs::path& path) {
  static constexpr std::string_view kPictures[] = {"png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff"};
  const std::string ext = lowercase_extension(path);
  return std::find(std::begin(kPictures), std::end(kPictures), ext) != std::end(kPictures);
}

// "Show.ppsx" gives "Show.pptx" and true, "Deck.PPTX" keeps its spelling with true, and
// "Deck.lumivo" stays as it is with false. save_to sees from a changed path that the user chose a
// different name.
std::pair<fs::path, bool> pptx_save_target(const fs::path& path) {
  const std::string ext = lowercase_extension(path);
  if (ext == "pptx") return {path, true};
  if (ext == "potx" || ext == "ppsx") {
    fs::path p = path;
    p.replace_extension(".pptx");
    return {p, true};
  }
  return {path, false};
}

// As PowerPoint, "Deck.potx" and "Deck.lumivo" both become "Deck.pptx". As native, "Deck.pptx"
// becomes "Deck.lumivo", while a name without a PowerPoint extension is kept, even one with no
// extension.
std::string cloud_file_name(std::string_view name, bool as_powerpoint) {
  const std::string ext = lowercase_extension(fs::path(std::string(name)));
  const auto dot = name.rfind('.');
  const std::string stem(ext.empty() ? name : name.substr(0, dot));
  if (as_powerpoint) return ext == "pptx" ? std::string(name) : stem + ".pptx";
  return is_powerpoint_extension(ext) ? stem + ".lumivo" : std::string(name);
}

void remove_equal_strings(std::vector<std::string>& list, std::string_view text) {
  std::erase_if(list, [&](const std::string& e) { return e == text; });
}

std::optional<fs::path> document_folder(const Document& doc) { return doc.folder; }

bool source_protected(const Document& doc) {
  return !doc.lost_content.empty() || (doc.cloud_owner && !doc.shared_can_edit);
}

bool open_document(EditState& s, EditHost& host, const fs::path& path, std::span<const std::uint8_t> bytes) {
  const std::string ext = lowercase_extension(path);
  const bool powerpoint = is_powerpoint_extension(ext);
  Document doc;
  std::string failure;
  // A deck the memory does not suffice for is refused as one too large; the
  // open document stays.
  try {
    if (powerpoint) {
      auto imported = host.open_pptx_file(bytes);
      if (imported) {
        doc.deck = std::move(imported->deck);
        doc.lost_content = std::move(imported->lost_content);
      } else {
        failure = imported.error();
      }
    } else {
      auto deck = lumivo_model::load_native(bytes);
      if (deck)
        doc.deck = std::move(*deck);
      else
        failure = native_error_text(host, deck.error());
    }
  } catch (const std::bad_alloc&) {
    // Drops whatever part of the deck was already loaded, giving its memory back before the
    // message is built.
    doc = Document{};
    failure = std::string(host.translate("Die Präsentation ist zu groß, um sie zu öffnen."));
  }
  if (!failure.empty()) {
    logger()->info("lumivo: {} did not open", path_text(path));
    message(s, fill(host, "„{}“ lässt sich nicht öffnen.", {file_name_text(path)}), std::move(failure));
    return false;
  }

  doc.is_pptx = powerpoint;
  // A template or show file is never overwritten; the next save asks.
  if (ext != "potx" && ext != "ppsx") doc.file_path = path;
  // Set for templates and shows too: they have no file_path, but the save dialog can still start
  // in their folder.
  if (path.has_parent_path()) doc.folder = path.parent_path();
  s.doc = std::move(doc);
  // The slide index, selection and text edit refer to the deck just replaced, so they are reset
  // before normalize_state looks at the new one.
  s.current_slide = 0;
  s.selection.clear();
  end_text_edit(s);
  // A file without slides gets its one slide before any panel draws it.
  normalize_state(s);
  host.forget_pictures();

  const std::string text = path_text(path);
  // Removed before it is inserted, so a file opened again moves to the front and is not listed
  // twice. The cut afterwards drops the oldest entries, which are at the end.
  remove_equal_strings(s.prefs.recent, text);
  s.prefs.recent.insert(s.prefs.recent.begin(), text);
  if (s.prefs.recent.size() > kMaxRecent) s.prefs.recent.resize(kMaxRecent);
  host.save_prefs();
  host.request_repaint();
  return true;
}

// False means the save may go on. A document without a file_path has no original here that could
// be overwritten.
bool guard_lossy_pptx_overwrite(EditState& s, EditHost& host, const fs::path& target) {
  if (!s.doc.file_path || !source_protected(s.doc)) return false;
  if (!same_file_path(*s.doc.file_path, target)) return false;
  message(s, std::string(host.translate("Das Original bleibt unverändert.")),
          fill(host,
               "Diese PowerPoint-Datei enthält Inhalte, die Lumivo noch nicht halten kann. Bitte sichern Sie unter "
               "einem anderen Namen, zum Beispiel „{}.pptx“.",
               {copy_name(s, host)}));
  return true;
}

// With both marks cleared source_protected no longer holds, so the next plain save can go to the
// new file without asking for a name.
void report_saved_as_copy(EditState& s, EditHost& host, std::string_view file_name, bool to_cloud) {
  s.doc.lost_content.clear();
  s.doc.cloud_owner.reset();
  const std::string_view templ = to_cloud
                                     ? host.translate("In Talvo als „{}“ gesichert. Das Original bleibt unverändert.")
                                     : host.translate("Als „{}“ gesichert. Das Original bleibt unverändert.");
  host.show_toast_owned(fill_placeholders(templ, {std::string(file_name)}));
}

namespace {

// Writes the document to the chosen path (a PowerPoint show or template
// name becomes .pptx): the checks here, the file on the host's save thread
// where it has one. `as_copy`: the original stays another's, and the notice
// says so. `then` runs once the file is written.
bool save_to(EditState& s, EditHost& host, const fs::path& chosen, bool overwrite_changed, bool as_copy,
             std::optional<Command> then) {
  const auto [target, as_pptx] = pptx_save_target(chosen);
  const std::string heading(host.translate("Die Präsentation konnte nicht gesichert werden."));
  // The user chose another name than the one that will be written, so a file already under that
  // name was not part of the choice and is not replaced.
  if (target != chosen) {
    std::error_code ec;
    // When the check itself fails the save goes on, and an error then comes from the writing.
    if (fs::exists(target, ec) && !ec) {
      message(s, heading,
              fill(host,
                   "Lumivo sichert PowerPoint-Dateien als .pptx, und „{}“ gibt es schon. Bitte wählen Sie einen "
                   "anderen Namen.",
                   {file_name_text(target)}));
      return false;
    }
  }
  // Comes before the question about a changed file and does not look at overwrite_changed, so that
  // answer cannot lift the protection.
  if (guard_lossy_pptx_overwrite(s, host, target)) return false;
  // Another program wrote the file since it was read here: its version is
  // not replaced without asking.
  if (!overwrite_changed && s.doc.file_path && s.doc.disk_stamp && same_file_path(*s.doc.file_path, target) &&
      platform::changed_since(target, *s.doc.disk_stamp)) {
    logger()->info("lumivo: {} changed on disk since it was read", path_text(target));
    // The waiting command moves into the dialog, so it is not lost while the user decides.
    // doc.saving is still unset, as no save has begun.
    s.dialog = AppDialog{AppDialog::ChangedOnDisk{std::move(then)}};
    return false;
  }

  // Set before the deck is copied, so that the file carries the new time.
  s.doc.deck.props.modified = utc_timestamp_now();
  // The file is made from a copy: the window goes on with the deck while a
  // large one is packed and written, and what is edited meanwhile stays for
  // the next save.
  SaveJob job{std::make_shared<const lumivo_model::Deck>(s.doc.deck), target, as_pptx};
  // Must be set before start_save: a host that writes at once returns the outcome here, and
  // save_finished gives up without doc.saving. The revision is that of the copy; if it is 7 now
  // and 8 at the end, the document stays dirty.
  s.doc.saving = SaveInFlight{s.doc.revision, target, as_pptx, as_copy, std::move(then)};
  // An outcome means the writing is over, well or badly. None means it is still running and
  // save_finished is to be called later.
  if (auto outcome = host.start_save(std::move(job))) return save_finished(s, host, std::move(*outcome));
  host.request_repaint();
  return true;
}

// One file at a time: a save asked for while one runs follows it.
bool follow_running_save(EditState& s, bool save_as, std::optional<Command>& then) {
  // When no save runs, `then` is left untouched and the caller goes on using it.
  if (!s.doc.saving) return false;
  SaveInFlight& running = *s.doc.saving;
  running.again = true;
  // Once a save as has been asked for, a later plain save does not take it back.
  running.again_as = running.again_as || save_as;
  // A newer command replaces the one waiting; a request without a command leaves that one in
  // place.
  if (then) running.then = std::move(then);
  return true;
}

}  // namespace

bool save_document(EditState& s, EditHost& host, bool save_as, bool overwrite_changed, std::optional<Command> then) {
  if (follow_running_save(s, save_as, then)) return true;
  // Passed on as `as_copy`, so that save_finished reports a copy and lifts the protection once the
  // file is written.
  const bool was_protected = source_protected(s.doc);
  fs::path chosen;
  if (!save_as && s.doc.file_path && !was_protected) {
    chosen = *s.doc.file_path;
  } else {
    auto picked = host.save_file_dialog(copy_name(s, host), document_folder(s.doc), s.doc.is_pptx);
    if (!picked) return false;
    chosen = absolute_path(*picked);
  }
  return save_to(s, host, chosen, overwrite_changed, was_protected, std::move(then));
}

bool save_copy_of_changed(EditState& s, EditHost& host, std::optional<Command> then) {
  // Follows as a save as, so the user is asked for a name then and the changed file is not simply
  // written over.
  if (follow_running_save(s, true, then)) return true;
  const std::string name = copy_title(s, host);
  auto picked = host.save_file_dialog(name, document_folder(s.doc), s.doc.is_pptx);
  if (!picked) return false;
  // The check below uses the name that will really be written: choosing "Deck.ppsx" would hit an
  // existing "Deck.pptx".
  const fs::path chosen = absolute_path(*picked);
  // The file on disk is the other program's version: a copy never replaces it.
  if (s.doc.file_path && same_file_path(*s.doc.file_path, pptx_save_target(chosen).first)) {
    message(s, std::string(host.translate("Das Original bleibt unverändert.")),
            fill(host,
                 "„{}“ hat ein anderes Programm geändert; die Kopie wird nicht darüber gesichert. Bitte wählen Sie "
                 "einen anderen Namen, zum Beispiel „{}“.",
                 {file_name_text(*s.doc.file_path), name + (s.doc.is_pptx ? ".pptx" : ".lumivo")}));
    return false;
  }
  return save_to(s, host, chosen, false, true, std::move(then));
}

// The document takes over the target, its folder and its format only on success; after a failure
// they stay as they were and the edits still count as unsaved.
bool save_finished(EditState& s, EditHost& host, SaveOutcome outcome) {
  if (!s.doc.saving) return false;  // the document it wrote was replaced
  SaveInFlight run = std::move(*s.doc.saving);
  // Reset before anything else, because the save_document call below would otherwise only queue
  // itself behind a save that is already over.
  s.doc.saving.reset();
  if (!outcome) {
    // A command waiting in run.then is dropped with run: what was to happen after the save, such
    // as quitting, must not happen without the file.
    s.held_command.reset();
    message(s, std::string(host.translate("Die Präsentation konnte nicht gesichert werden.")),
            std::string(host.translate(outcome.error())));
    return false;
  }
  s.doc.file_path = run.target;
  s.doc.folder = run.target.parent_path();
  // The stamp of the file just written, so that the next save does not take this write for another
  // program's change.
  s.doc.disk_stamp = *outcome;
  s.doc.is_pptx = run.as_pptx;
  // An edit made while the file was written waits for the next save.
  s.doc.dirty = s.doc.revision != run.revision;
  clear_cloud_link(s.doc);
  s.held_command.reset();
  if (run.as_copy)
    report_saved_as_copy(s, host, file_name_text(run.target), false);
  else
    host.show_toast("Gesichert");
  // A plain save asked for meanwhile is repeated only if there were edits since; otherwise the
  // file already holds everything. The waiting command goes with the repeated save, or is queued
  // at once when none is needed.
  if (run.again && (run.again_as || s.doc.dirty)) {
    save_document(s, host, run.again_as, false, std::move(run.then));
  } else if (run.then) {
    s.pending.push_back(std::move(*run.then));
  }
  host.request_repaint();
  return true;
}

// The revisions must be equal, as only then does the file being written hold every edit.
bool close_after_running_save(EditState& s) {
  if (!s.doc.saving || s.doc.saving->revision != s.doc.revision) return false;
  SaveInFlight& running = *s.doc.saving;
  const Command quit = Command::plain(code::kQuit);
  // Another command already waits for this save and is not pushed aside; false leaves the decision
  // to the caller. Asking to quit twice is fine.
  if (running.then && *running.then != quit) return false;
  running.then = quit;
  return true;
}

// Works only on the job and the writers, not on the EditState, so it can run while the window goes
// on editing. Errors come back as texts, which save_finished passes through translate.
SaveOutcome write_save_job(const SaveJob& job, const SaveWriters& writers) {
  std::vector<std::uint8_t> bytes;
  if (job.as_pptx) {
    auto pptx = writers.pptx(*job.deck);
    if (!pptx) return std::unexpected(std::move(pptx.error()));
    bytes = std::move(*pptx);
  } else {
    auto native = lumivo_model::save_native(*job.deck);
    if (!native) return std::unexpected(native.error().message);
    bytes = std::move(*native);
  }
  platform::FileStamp stamp;
  if (auto written = writers.file(job.target, bytes, &stamp); !written)
    return std::unexpected(written.error().message);
  return stamp;
}

// This version writes on the calling thread and returns the outcome directly, so save_to finishes
// the save within the same call. The lambdas hold `this` only for that time.
std::optional<SaveOutcome> EditHost::start_save(SaveJob job) {
  return write_save_job(job, {[this](const lumivo_model::Deck& deck) { return pptx_bytes(deck); },
                              [this](const fs::path& target, std::span<const std::uint8_t> bytes,
                                     platform::FileStamp* stamp) { return write_file_bytes(target, bytes, stamp); }});
}

// A window with a file or unsaved edits keeps its document and another window is asked for. An
// untouched, unnamed deck is simply replaced.
void new_presentation(EditState& s, EditHost& host, const std::string& design) {
  if (s.doc.file_path || s.doc.dirty) {
    host.new_window_with_design(design);
    s.start_design.reset();
    return;
  }
  Document doc;
  doc.deck = lumivo_model::new_deck(design, s.prefs.author, utc_timestamp_now());
  s.doc = std::move(doc);
  s.prefs.design = design;
  host.save_prefs();
  s.current_slide = 0;
  s.selection.clear();
  end_text_edit(s);
  // Cleared after the last use of `design`, so a reference into start_design stays valid until
  // then.
  s.start_design.reset();
  host.forget_pictures();
}

namespace {

// The first bytes of a regular file; none when it cannot be opened.
std::optional<std::vector<std::uint8_t>> file_head(const fs::path& path) {
  std::error_code ec;
  // Folders and pipes are turned away before opening, since opening a pipe could wait without end.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> head(8);
  in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
  // A file shorter than the buffer gives only the bytes it has: 3 bytes give a head of 3, and an
  // empty file gives an empty head, which is not the same as none.
  head.resize(std::size_t(in.gcount()));
  return head;
}

bool presentation_magic(const std::vector<std::uint8_t>& head) {
  static constexpr std::uint8_t kZip[] = {'P', 'K'};
  static constexpr std::uint8_t kCompound[] = {0xD0, 0xCF, 0x11, 0xE0};
  // The length is checked first, so a head of one byte matches nothing and is not read past its
  // end.
  const auto starts = [&](std::span<const std::uint8_t> magic) {
    return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
  };
  return starts(kZip) || starts(kCompound);
}

}  // namespace

// True means that the path was dealt with, even if it ended in a message; false is returned for
// pictures alone.
bool open_path(EditState& s, EditHost& host, const fs::path& given) {
  const fs::path path = absolute_path(given);
  if (is_picture_path(path)) return false;  // the picture import inserts these
  if (s.doc.file_path && paths_equal(*s.doc.file_path, path)) return true;
  // The new file would replace this window's document, so it goes to another window.
  if (s.doc.file_path || s.doc.dirty) {
    host.request_window_for_file(path);
    return true;
  }
  // Presentations are ZIP packages (or, refused with their own message, old
  // compound files): anything else is refused from its first bytes, not
  // read whole.
  if (auto head = file_head(path); head && !presentation_magic(*head)) {
    s.start_design.reset();
    // The few bytes are enough for open_document to refuse the file with its usual message. A file
    // without a head takes the way below, where read_file reports what is wrong.
    open_document(s, host, path, *head);
    return true;
  }
  platform::FileStamp stamp;
  auto bytes = platform::read_file(path, kMaxDocumentBytes, &stamp);
  if (!bytes) {
    message(s, std::string(host.translate("Die Datei lässt sich nicht lesen.")), bytes.error().message);
    return true;
  }
  s.start_design.reset();
  // The stamp is stored after open_document, which replaces s.doc and would wipe it. Templates and
  // shows have no file_path and so take no stamp.
  if (open_document(s, host, path, std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())) &&
      s.doc.file_path)
    s.doc.disk_stamp = stamp;
  return true;
}

}  // namespace lumivo_edit
