/*
 * Keeps an identity's drafts as a JSON list on disk. A change takes a mutex and a lock file, loads
 * the whole list, removes or replaces drafts by id and writes the list back. Different identities
 * can map to the same file name, so a side file records the exact owner and `find_slot` chooses
 * the file by it. Reading is strict: one bad draft makes the whole file count as damaged, and it
 * is moved aside.
 */
#include "orbisk/app/draft_file.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>

#include <fmt/format.h>

#include "orbisk/app/record_json.hpp"
#include "orbisk/engine/recur.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/folders.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace {

namespace rj = record_json;
using orbisk_engine::Person;
using orbisk_engine::Reference;
using orbisk_engine::Upload;

// Positions in these two arrays must equal the enum values: writing indexes them by the enum, and
// reading casts the position found back to it. Reordering either side changes what stored files
// mean.
constexpr std::array<std::string_view, 3> kImportance = {"Low", "Normal", "High"};
constexpr std::array<std::string_view, 3> kReplyKind = {"Reply", "ReplyAll", "Forward"};
// Identities whose names meet: the first holds "<name>.json", the others
// "<name>~2.json" and so on ("~" never occurs in a name).
constexpr int kMaxSlots = 16;
constexpr std::size_t kMaxDraftFileBytes = 64u << 20;
// The lock beside the files that every process takes to change one; held
// for one read and one write, so a short wait suffices.
constexpr std::string_view kLockName = ".lock";
constexpr std::chrono::milliseconds kLockWait{2000};

// Orders the threads of this process, while the lock file orders processes. As a local static it
// is built on first use, safely between threads.
std::mutex& file_lock() {
  static std::mutex m;
  return m;
}

auto logger() { return platform::log::get("orbisk"); }

// Makes " Team " and "team" one identity. Both the file name and the side file's content come from
// this form, so a change here cuts existing files off from their owners.
std::string normalized_identity(std::string_view identity) {
  return platform::to_lower(platform::trim_white_space(identity));
}

// Wider than 0-9: digits of any script, Roman numeral characters and fractions such as ½ count too
// and stay in a file name.
bool is_numeric(char32_t c) {
  using platform::GeneralCategory;
  const auto cat = platform::general_category(c);
  return cat == GeneralCategory::Nd || cat == GeneralCategory::Nl || cat == GeneralCategory::No;
}

// ---- writing --------------------------------------------------------------------

void write_person(platform::json::Writer& w, const Person& p) {
  w.begin_object();
  w.key("name").string(p.name);
  w.key("address").string(p.address);
  w.end_object();
}

void write_people(platform::json::Writer& w, const std::vector<Person>& people) {
  w.begin_array();
  for (const auto& p : people) write_person(w, p);
  w.end_array();
}

// Writes the optional members as null when they are empty, and all others with a value, as
// `read_draft` requires. A field added here needs its reader there; if it is required, files
// written before it no longer load.
void write_draft(platform::json::Writer& w, const Draft& d) {
  w.begin_object();
  w.key("id").string(d.id);
  w.key("mailbox_id").string(d.mailbox_id);
  w.key("from").string(d.from);
  w.key("to");
  write_people(w, d.to);
  w.key("cc");
  write_people(w, d.cc);
  w.key("bcc");
  write_people(w, d.bcc);
  w.key("subject").string(d.subject);
  w.key("text").string(d.text);
  w.key("attachments").begin_array();
  for (const auto& u : d.attachments) {
    w.begin_object();
    w.key("id").string(u.id);
    w.key("name").string(u.name);
    w.key("size").unsigned_integer(u.size);
    w.end_object();
  }
  w.end_array();
  w.key("reference");
  if (d.reference) {
    w.begin_object();
    w.key("message_id").string(d.reference->message_id);
    w.key("kind").string(kReplyKind[std::size_t(d.reference->kind)]);
    w.end_object();
  } else {
    w.null();
  }
  w.key("importance").string(kImportance[std::size_t(d.importance)]);
  w.key("send_at");
  if (d.send_at)
    w.integer(*d.send_at);
  else
    w.null();
  w.key("receipt").boolean(d.receipt);
  w.key("no_signature").boolean(d.no_signature);
  w.key("keep_attachments").boolean(d.keep_attachments);
  w.key("changed").integer(d.changed);
  w.end_object();
}

// ---- reading --------------------------------------------------------------------

template <class T, class F>
rj::Field required(std::string_view name, T& out, F read) {
  // The reader keeps a reference to `out`, so the target must outlive the `read_record` call. It
  // is assigned only after its value was read without error.
  return {name, true, [&out, read](const rj::Value& v) -> rj::Read<void> {
            auto r = read(v);
            if (!r) return std::unexpected(r.error());
            out = std::move(*r);
            return {};
          }};
}

rj::Read<Person> read_person(const rj::Value& v) {
  Person p;
  const std::array<rj::Field, 2> fields = {required("name", p.name, rj::read_text),
                                           required("address", p.address, rj::read_text)};
  if (auto r = rj::read_record(v, fields); !r) return std::unexpected(r.error());
  return p;
}

template <class T, class F>
rj::Read<std::vector<T>> read_list(const rj::Value& v, F read) {
  if (!v.is_array()) return std::unexpected(rj::Problem("not a list"));
  std::vector<T> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    auto r = read(e);
    // One bad element fails the whole list; a shortened list would look complete and be saved back
    // without the rest.
    if (!r) return std::unexpected(r.error());
    out.push_back(std::move(*r));
  }
  return out;
}

rj::Read<std::vector<Person>> read_people(const rj::Value& v) { return read_list<Person>(v, read_person); }

rj::Read<Upload> read_upload(const rj::Value& v) {
  Upload u;
  const std::array<rj::Field, 3> fields = {required("id", u.id, rj::read_text), required("name", u.name, rj::read_text),
                                           required("size", u.size, rj::read_u64)};
  if (auto r = rj::read_record(v, fields); !r) return std::unexpected(r.error());
  return u;
}

rj::Read<Reference> read_reference(const rj::Value& v) {
  Reference ref;
  std::size_t kind = 0;
  const std::array<rj::Field, 2> fields = {
      required("message_id", ref.message_id, rj::read_text),
      required("kind", kind, [](const rj::Value& k) { return rj::read_variant(k, kReplyKind); })};
  if (auto r = rj::read_record(v, fields); !r) return std::unexpected(r.error());
  ref.kind = static_cast<orbisk_engine::ReferenceKind>(kind);
  return ref;
}

// An optional member: missing or null is none.
template <class T, class F>
rj::Field optional_field(std::string_view name, std::optional<T>& out, F read) {
  return {name, false, [&out, read](const rj::Value& v) -> rj::Read<void> {
            if (v.is_null()) {
              out.reset();
              return {};
            }
            auto r = read(v);
            if (!r) return std::unexpected(r.error());
            out = std::move(*r);
            return {};
          }};
}

rj::Read<Draft> read_draft(const rj::Value& v) {
  Draft d;
  std::size_t importance = 1;
  const std::array<rj::Field, 16> fields = {
      required("id", d.id, rj::read_text),
      required("mailbox_id", d.mailbox_id, rj::read_text),
      required("from", d.from, rj::read_text),
      required("to", d.to, read_people),
      required("cc", d.cc, read_people),
      required("bcc", d.bcc, read_people),
      required("subject", d.subject, rj::read_text),
      required("text", d.text, rj::read_text),
      required("attachments", d.attachments, [](const rj::Value& a) { return read_list<Upload>(a, read_upload); }),
      optional_field("reference", d.reference, read_reference),
      required("importance", importance, [](const rj::Value& i) { return rj::read_variant(i, kImportance); }),
      optional_field("send_at", d.send_at, rj::read_i64),
      required("receipt", d.receipt, rj::read_bool),
      required("no_signature", d.no_signature, rj::read_bool),
      required("keep_attachments", d.keep_attachments, rj::read_bool),
      required("changed", d.changed, rj::read_i64),
  };
  // `reference` and `send_at` are the only fields that may be missing.
  d.reference.reset();
  d.send_at.reset();
  if (auto r = rj::read_record(v, fields); !r) return std::unexpected(r.error());
  // Set only now, because the field reader fills the local `importance` while the record is read.
  d.importance = static_cast<orbisk_engine::Importance>(importance);
  return d;
}

// ---- files ------------------------------------------------------------------------

struct Slot {
  std::filesystem::path file;
  std::filesystem::path sidecar;
};

// `name` must end in ".json". For "team.json", `k` = 1 keeps the name; `k` = 2 cuts five
// characters and gives "team~2.json" with the side file "team~2.json.identity".
Slot slot_of(const std::filesystem::path& folder, const std::string& name, int k) {
  std::string file = name;
  if (k > 1) {
    const std::string stem = name.substr(0, name.size() - 5);  // without ".json"
    file = fmt::format("{}~{}.json", stem, k);
  }
  return {folder / file, folder / (file + ".identity")};
}

// Looks at a symbolic link itself, so a link whose target is gone still counts as present and its
// name is not taken for free.
bool present(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// The slot that belongs to `norm`: the one its side file names, else a file
// without a side file (written before side files, or when writing the side
// file failed), else for writing the first free one. Drafts are never left
// behind in a file nobody reads.
std::optional<Slot> find_slot(const std::filesystem::path& folder, const std::string& name, const std::string& norm,
                              bool for_write) {
  std::optional<Slot> unowned, free;
  // The search goes on past unowned and free slots, since the identity's own file may lie behind
  // them: slot 1 becomes free when its owner's last draft goes, while slot 2 stays owned.
  for (int k = 1; k <= kMaxSlots; ++k) {
    Slot s = slot_of(folder, name, k);
    if (auto owner = platform::read_file(s.sidecar, 64 * 1024)) {
      if (*owner == norm) return s;
      continue;
    }
    // The side file exists but could not be read. Its owner is unknown, so the slot is neither
    // used nor counted as unowned.
    if (present(s.sidecar)) continue;
    if (present(s.file)) {
      if (!unowned) unowned = s;
    } else if (for_write && !free) {
      free = s;
    }
  }
  return unowned ? unowned : free;
}

// The caller must hold `file_lock()`. It cannot be taken here, because `update_local_draft` calls
// this with the mutex held and `std::mutex` is not recursive.
std::vector<Draft> load_locked(std::string_view identity, const std::optional<std::filesystem::path>& data_dir) {
  auto path = draft_file_path(identity, data_dir);
  if (!path) return {};
  auto slot = find_slot(path->parent_path(), path->filename().string(), normalized_identity(identity), false);
  if (!slot) return {};
  auto bytes = platform::read_file(slot->file, kMaxDraftFileBytes);
  if (!bytes) return {};
  if (auto drafts = drafts_from_json(*bytes)) return std::move(*drafts);
  // Keep the damaged file for the user instead of overwriting it later.
  const auto aside = slot->file.string() + fmt::format(".damaged-{}", orbisk_engine::now_ms());
  std::error_code ec;
  // The time in the name keeps files damaged at different moments apart. The side file stays, so
  // the next save of this identity finds the same slot again.
  std::filesystem::rename(slot->file, aside, ec);
  logger()->warn("drafts: {} could not be read{}", slot->file.string(),
                 ec ? "" : fmt::format(" and was moved to {}", aside));
  return {};
}

void save_locked(std::string_view identity, const std::vector<Draft>& drafts,
                 const std::optional<std::filesystem::path>& data_dir) {
  auto path = draft_file_path(identity, data_dir);
  if (!path) return;
  const std::string norm = normalized_identity(identity);
  const auto folder = path->parent_path();
  const std::string name = path->filename().string();
  std::error_code ec;
  // Without drafts both files go and the slot becomes free. The draft file goes first: a stop
  // between the two steps leaves a side file that still names its owner, not a draft file without
  // one.
  if (drafts.empty()) {
    if (auto slot = find_slot(folder, name, norm, false)) {
      std::filesystem::remove(slot->file, ec);
      std::filesystem::remove(slot->sidecar, ec);
    }
    return;
  }
  (void)platform::create_folders(folder);
  auto slot = find_slot(folder, name, norm, true);
  if (!slot) {
    // A failed save is reported in the log only; callers get no result, here or below.
    logger()->warn("drafts: no free file for another identity named {}", name);
    return;
  }
  platform::ReplaceOptions options;
  options.mode = 0600;  // mail text is private
  if (auto r = platform::replace_file(slot->file, drafts_to_json(drafts), options); !r) {
    logger()->warn("{}: {}", slot->file.string(), r.error().message);
    return;
  }
  // The drafts are safe; a side file that cannot be written leaves the file
  // unowned, and the next load of this identity still finds it.
  if (!present(slot->sidecar))
    if (auto r = platform::replace_file(slot->sidecar, norm, options); !r)
      logger()->warn("{}: {}", slot->sidecar.string(), r.error().message);
}

}  // namespace

// Gives the name of slot 1. "Team A/B" and "team a b" both become "team_a_b.json", which is why
// the side files are needed.
std::optional<std::string> draft_file_name(std::string_view identity) {
  const std::u32string chars = platform::decode_utf8_lossy(normalized_identity(identity));
  std::u32string mapped;
  for (char32_t c : chars) {
    // Path separators become "_", so the name stays within its folder. "~" must not be added to
    // the kept characters: "team~2" would then meet the second slot of "team".
    const bool keep = platform::is_alphabetic(c) || is_numeric(c) || c == U'@' || c == U'.' || c == U'-' || c == U'_';
    mapped.push_back(keep ? c : U'_');
  }
  std::u32string_view s = mapped;
  while (!s.empty() && s.front() == U'.') s.remove_prefix(1);
  while (!s.empty() && s.back() == U'.') s.remove_suffix(1);
  // An empty identity, or one of dots alone, has no name and so no file: loading gives an empty
  // list and saving does nothing.
  if (s.empty()) return std::nullopt;
  return platform::encode_utf8(s) + ".json";
}

std::optional<std::filesystem::path> draft_file_path(std::string_view identity,
                                                     const std::optional<std::filesystem::path>& data_dir) {
  if (!data_dir) return std::nullopt;
  auto name = draft_file_name(identity);
  if (!name) return std::nullopt;
  return *data_dir / "drafts" / *name;
}

std::string drafts_to_json(const std::vector<Draft>& drafts) {
  auto w = rj::make_writer();
  w.begin_array();
  for (const auto& d : drafts) write_draft(w, d);
  w.end_array();
  return w.finish().value_or("[]");
}

std::optional<std::vector<Draft>> drafts_from_json(std::string_view bytes) {
  auto v = rj::parse(bytes);
  // None says the bytes are damaged, while "[]" gives an empty list. `load_locked` moves the file
  // aside only for none.
  if (!v) return std::nullopt;
  auto drafts = read_list<Draft>(*v, read_draft);
  if (!drafts) return std::nullopt;
  return std::move(*drafts);
}

void update_local_draft(std::string_view identity, const std::vector<Draft>& put, const std::vector<std::string>& drop,
                        const std::optional<std::filesystem::path>& data_dir) {
  auto path = draft_file_path(identity, data_dir);
  if (!path || (put.empty() && drop.empty())) return;
  // Taken before the lock file, so that only one thread of this process at a time waits for that
  // lock.
  std::lock_guard g(file_lock());
  // Other Orbisk processes of the user change the file too: what they keep
  // in it between this read and this write would be lost otherwise.
  (void)platform::create_folders(path->parent_path());
  auto held = platform::lock_file(path->parent_path() / kLockName, kLockWait);
  if (!held) logger()->warn("drafts: {} ({}); written without it", "no lock on the drafts", held.error().message);
  std::vector<Draft> drafts = load_locked(identity, data_dir);
  // Stored drafts a, b, c with a new b in `put` and c in `drop` become a, b: the old b and c go
  // here, and the new b is appended below. An id in both lists is therefore kept, in its `put`
  // version.
  std::erase_if(drafts, [&](const Draft& d) {
    return std::ranges::find(drop, d.id) != drop.end() ||
           std::ranges::any_of(put, [&](const Draft& p) { return p.id == d.id; });
  });
  drafts.insert(drafts.end(), put.begin(), put.end());
  save_locked(identity, drafts, data_dir);
}

std::vector<Draft> load_local_draft(std::string_view identity, const std::optional<std::filesystem::path>& data_dir) {
  // Loading needs the mutex too, since it may rename a damaged file.
  std::lock_guard g(file_lock());
  return load_locked(identity, data_dir);
}

}  // namespace orbisk_app
