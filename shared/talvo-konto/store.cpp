/*
 * Finds the folder of the sign-in store, reads its JSON files leniently and replaces them
 * atomically. Reading turns a missing, oversized or damaged file into an empty result, so callers
 * see no read error; writing reports a platform error or an error text, except when a sign-in is
 * removed. Each change reads the whole file, alters one server's entry and writes the whole file
 * back. None of the writers takes the lock, so a caller must hold store_lock around the change, or
 * an entry another process writes in between is lost.
 */
#include "shared/talvo-konto/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shared/platform/folders.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/log.hpp"
#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/protect.hpp"

namespace talvo_konto {
namespace {

// An empty variable counts as unset, so TALVO_KONTO_DIR="" falls through to the next place. The
// value is copied because a later change of the environment may invalidate getenv's pointer.
std::optional<std::string> env_nonempty(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// The error_code overload doesn't throw; when the configured temp path is not a directory, for
// example, /tmp is used instead.
std::filesystem::path temp_root() {
  std::error_code ec;
  auto t = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : t;
}

// account_dir falls back to this path and account_dir_usable compares against it. Both must use
// the same one, or the fallback would miss the owner and mode check.
std::filesystem::path temp_account_dir() { return temp_root() / "Talvo"; }

// Component-wise comparison, so a trailing separator makes no difference.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Iterating "/tmp/Talvo/" gives "/", "tmp", "Talvo" and an empty last part; dropping the empty
  // part makes it equal to "/tmp/Talvo". The comparison is purely textual: links and ".." are not
  // resolved.
  auto strip = [](std::filesystem::path p) {
    std::filesystem::path out;
    for (const auto& part : p)
      if (!part.empty()) out /= part;
    return out;
  };
  return strip(a) == strip(b);
}

auto log() { return platform::log::get("talvo_konto::store"); }

// Missing bytes, a syntax error and valid JSON that is no object, such as [1], all give none, so
// callers need a single check.
std::optional<nlohmann::json> parse_object(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  try {
    auto json = nlohmann::json::parse(*bytes);
    if (json.is_object()) return json;
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

std::string error_text(const platform::Error& e) { return e.message; }

}  // namespace

// ---------------------------------------------------------------- places

std::filesystem::path account_dir() {
  if (auto v = env_nonempty("TALVO_KONTO_DIR")) return *v;
  if (auto v = platform::app_data_folder()) return *v / "Talvo";
  if (auto v = platform::home_folder()) return *v / "Talvo";
  return temp_account_dir();
}

// The secrets move to the local app data folder only for the default store. With TALVO_KONTO_DIR
// set, or for a store rooted anywhere else, they stay beside the other files, which keeps such a
// store in one folder.
std::filesystem::path secrets_path(const std::filesystem::path& dir) {
  if (env_nonempty("TALVO_KONTO_DIR")) return dir / "anmeldung-geheim.json";
  if (same_path(dir, account_dir())) {
    if (auto local = platform::local_app_data_folder()) return *local / "Talvo" / "anmeldung-geheim.json";
  }
  return dir / "anmeldung-geheim.json";
}

bool account_dir_usable(const std::filesystem::path& dir) {
  if (!same_path(dir, temp_account_dir())) return true;
  // lstat doesn't follow a link, so a link planted at this place fails S_ISDIR even when it leads
  // to a private folder. Any failure other than ENOENT makes the folder unusable.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

platform::Result<void> ensure_account_dir(const std::filesystem::path& dir) {
  // New folders are private; existing ones keep their mode.
  if (auto made = platform::create_folders(dir); !made) return made;
  // is_directory follows links, so a linked folder passes here; for the temp folder the check
  // below still refuses it.
  if (!std::filesystem::is_directory(dir))
    return platform::fail(platform::ErrorKind::Io, "The sign-in folder " + dir.string() + " is not a folder.");
  // This has to come after the creation: account_dir_usable accepts a missing folder, so asking
  // earlier would not show whose folder is there now.
  if (!account_dir_usable(dir)) {
    log()->warn("talvo: the shared temporary sign-in folder is not private, not using it");
    return platform::fail(platform::ErrorKind::PermissionDenied,
                          "The sign-in folder " + dir.string() + " belongs to someone else or is open to others.");
  }
  return {};
}

// ---------------------------------------------------------------- files

std::optional<std::string> read_store_file(const std::filesystem::path& path, std::size_t max_bytes) {
  auto bytes = platform::read_file(path, max_bytes);
  if (!bytes) return std::nullopt;
  // Without the move the contents, up to 4 MiB by default, would be copied into the optional.
  return std::move(*bytes);
}

// The folder is checked again at each write, so a temp folder that is no longer private stops the
// write before any bytes leave. Mode 0600 keeps the file to its owner.
platform::Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  if (auto made = ensure_account_dir(target.parent_path()); !made) return made;
  return platform::replace_file(target, bytes, {.mode = 0600, .sync = true});
}

platform::Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  // O_EXCL makes an existing file an error instead of overwriting it. The umask can still take
  // bits away from `mode`. Unlike write_file_atomically, this writes in place and doesn't flush to
  // disk.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return platform::fail(platform::ErrorKind::Io, std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked: if 4 of 10 go out, `done` becomes 4 and the next
    // round sends the remaining 6 from offset 4.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved first because close and unlink may change it. The partial file is removed,
      // as it would make the next O_EXCL attempt fail.
      int err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return platform::fail(platform::ErrorKind::Io, std::strerror(err));
    }
    done += std::size_t(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0) return platform::fail(platform::ErrorKind::Io, std::strerror(errno));
  return {};
}

std::string dump_indented(const nlohmann::json& value) {
  // The replace handler turns invalid UTF-8 into U+FFFD; the default handler would throw, and a
  // bad byte in a name would then stop the save.
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string dump_compact(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::int64_t unix_now() {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return secs < 0 ? 0 : std::int64_t(secs);
}

// ---------------------------------------------------------------- known accounts

KnownAccounts read_known_accounts(const std::filesystem::path& dir) {
  if (!account_dir_usable(dir)) return {};
  auto bytes = read_store_file(dir / "anmeldung.json");
  return bytes ? parse_known_accounts(*bytes) : KnownAccounts{};
}

KnownAccounts parse_known_accounts(std::string_view bytes) {
  KnownAccounts out;
  auto json = parse_object(std::string(bytes));
  if (!json) return out;
  // The expected shape is {"anmeldungen": {server: {"user_id", "email", "name"}}}. A bad entry is
  // skipped by itself and the others are kept, unlike in read_signed_out_flags and read_map.
  auto list = json->find("anmeldungen");
  if (list == json->end() || !list->is_object()) return out;
  for (const auto& [server, entry] : list->items()) {
    if (!entry.is_object()) continue;
    std::string user_id = platform::json::string_member(entry, "user_id").value_or("");
    if (user_id.empty()) continue;
    out[server] = {std::move(user_id), platform::json::string_member(entry, "email").value_or(""),
                   platform::json::string_member(entry, "name").value_or("")};
  }
  return out;
}

// Gives the text unparsed. An unusable folder, an unreadable file and an empty file all come back
// as "".
std::string read_known_accounts_bytes(const std::filesystem::path& dir) {
  if (!account_dir_usable(dir)) return {};
  return read_store_file(dir / "anmeldung.json").value_or("");
}

platform::Result<void> write_known_accounts(const std::filesystem::path& dir, std::string_view server,
                                            const std::optional<KnownAccount>& account) {
  // The file is rebuilt from the parsed accounts, so skipped entries and members other than the
  // three written below don't survive. It is written even when there was nothing to erase.
  auto accounts = read_known_accounts(dir);
  if (account) accounts[std::string(server)] = *account;
  else accounts.erase(std::string(server));
  nlohmann::json list = nlohmann::json::object();
  for (const auto& [s, a] : accounts) list[s] = {{"user_id", a.user_id}, {"email", a.email}, {"name", a.name}};
  return write_file_atomically(dir / "anmeldung.json", dump_indented({{"anmeldungen", list}}));
}

// ---------------------------------------------------------------- signed-out flags

std::map<std::string, bool> read_signed_out_flags(const std::filesystem::path& dir) {
  std::map<std::string, bool> out;
  if (!account_dir_usable(dir)) return out;
  auto json = parse_object(read_store_file(dir / "automatik.json"));
  if (!json) return out;
  for (const auto& [server, value] : json->items()) {
    // One member that isn't a boolean voids the whole file, including flags already collected.
    if (!value.is_boolean()) return {};
    out[server] = value.get<bool>();
  }
  return out;
}

platform::Result<void> write_signed_out_flag(const std::filesystem::path& dir, std::string_view server, bool flag) {
  auto flags = read_signed_out_flags(dir);
  if (flag) {
    flags[std::string(server)] = true;
  } else if (flags.erase(std::string(server)) == 0) {
    // Nothing was stored, so neither the file nor its folder is created.
    return {};
  }
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [s, v] : flags) object[s] = v;
  return write_file_atomically(dir / "automatik.json", dump_compact(object));
}

// ---------------------------------------------------------------- stored sign-ins

std::string StoredSignIn::to_json() const {
  // The object sorts its members, so the text starts with "access" and ends with "v", whatever the
  // order here.
  nlohmann::json j = {{"v", 1},          {"user_id", user_id}, {"email", email},          {"name", name},
                      {"access", access}, {"refresh", refresh}, {"expires_at", expires_at}};
  return dump_compact(j);
}

std::optional<StoredSignIn> StoredSignIn::from_json(std::string_view text) {
  std::optional<nlohmann::json> json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (!json->is_object()) return std::nullopt;
  // user_id must be a string but may be empty; refresh must also be non-empty. The remaining texts
  // default to "", and "v" is not looked at.
  auto uid = json->find("user_id");
  if (uid == json->end() || !uid->is_string()) return std::nullopt;
  auto refresh = json->find("refresh");
  if (refresh == json->end() || !refresh->is_string() || refresh->get_ref<const std::string&>().empty())
    return std::nullopt;
  StoredSignIn r;
  r.user_id = uid->get<std::string>();
  r.refresh = refresh->get<std::string>();
  r.email = platform::json::string_member(*json, "email").value_or("");
  r.name = platform::json::string_member(*json, "name").value_or("");
  r.access = platform::json::string_member(*json, "access").value_or("");
  if (auto it = json->find("expires_at"); it != json->end()) {
    // The parser stores non-negative integers as unsigned and negative ones as signed, so -5 takes
    // this branch and 1700000000 the next. A fraction, a text or a value above INT64_MAX leaves
    // expires_at at 0.
    if (it->is_number_integer() && !it->is_number_unsigned()) r.expires_at = it->get<std::int64_t>();
    else if (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
      r.expires_at = std::int64_t(it->get<std::uint64_t>());
  }
  return r;
}

platform::Result<std::string> StoredSignIn::encode(const std::filesystem::path& secrets_folder) const {
  auto sealed = protect(to_json(), secrets_folder);
  if (!sealed) return std::unexpected(sealed.error());
  // Base64 carries the sealed bytes through the JSON file intact; as raw bytes, any invalid UTF-8
  // would be replaced by dump_compact.
  return account_base64_encode(*sealed, Base64Alphabet::Standard, true);
}

// Bad Base64, a failed unprotect and an invalid record all give none. A caller that has to tell a
// missing key from a damaged record asks out_of_reach.
std::optional<StoredSignIn> StoredSignIn::decode(std::string_view text, const std::filesystem::path& secrets_folder) {
  auto bytes = account_base64_decode(text);
  if (!bytes) return std::nullopt;
  std::string raw(bytes->begin(), bytes->end());
  if (is_protected(raw)) {
    auto plain = unprotect(raw, secrets_folder);
    if (!plain) return std::nullopt;
    return from_json(*plain);
  }
  return from_json(raw);  // stores written before the protection
}

// ---------------------------------------------------------------- FileSecretStore

std::map<std::string, std::string> FileSecretStore::read_map() {
  std::map<std::string, std::string> out;
  const auto path = secrets_path(dir_);
  // The folder checked is the one holding the secrets file, which can differ from dir_.
  if (!account_dir_usable(path.parent_path())) return out;
  auto json = parse_object(read_store_file(path));
  if (!json) return out;
  for (const auto& [server, value] : json->items()) {
    if (!value.is_string()) return {};
    out[server] = value.get<std::string>();
  }
  return out;
}

std::optional<std::string> FileSecretStore::stored_text(std::string_view server) {
  auto map = read_map();
  auto it = map.find(std::string(server));
  if (it == map.end()) return std::nullopt;
  return it->second;
}

std::optional<StoredSignIn> FileSecretStore::load(std::string_view server) {
  auto text = stored_text(server);
  if (!text) return std::nullopt;
  // Must be the same folder that save hands to encode.
  return StoredSignIn::decode(*text, secrets_path(dir_).parent_path());
}

bool FileSecretStore::out_of_reach(std::string_view server) {
  auto text = stored_text(server);
  if (!text) return false;
  auto bytes = account_base64_decode(*text);
  // Text that can't be decoded is damaged, not out of reach, so it gives false just as a missing
  // entry does.
  if (!bytes) return false;
  return protection_key_unreachable(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::expected<void, std::string> FileSecretStore::save(std::string_view server, const StoredSignIn& record) {
  // Other servers' texts are carried over without being decoded, so they survive even when their
  // key can't be had at the moment.
  auto map = read_map();
  const auto path = secrets_path(dir_);
  if (auto made = ensure_account_dir(path.parent_path()); !made)
    return std::unexpected("Couldn't keep the sign-in: " + error_text(made.error()));
  auto encoded = record.encode(path.parent_path());
  if (!encoded) return std::unexpected("Couldn't keep the sign-in: " + error_text(encoded.error()));
  map[std::string(server)] = *encoded;
  nlohmann::json object(map);
  if (auto written = write_file_atomically(path, dump_compact(object)); !written)
    return std::unexpected("Couldn't keep the sign-in: " + error_text(written.error()));
  return {};
}

void FileSecretStore::remove(std::string_view server) {
  auto map = read_map();
  // Without an entry there is no write. A failed write below is not reported to the caller.
  if (map.erase(std::string(server)) == 0) return;
  nlohmann::json object(map);
  (void)write_file_atomically(secrets_path(dir_), dump_compact(object));
}

// ---------------------------------------------------------------- lock

std::optional<StoreLock> store_lock(const std::filesystem::path& dir, std::chrono::milliseconds max_wait) {
  // The lock file lies in the store folder, so the folder has to exist first.
  if (auto made = ensure_account_dir(dir); !made) {
    log()->warn("talvo: couldn't open the sign-in lock: {}", made.error().message);
    return std::nullopt;
  }
  auto lock = platform::lock_file(dir / "anmeldung.lock", max_wait);
  if (!lock) {
    if (lock.error().kind == platform::ErrorKind::Busy) log()->warn("talvo: couldn't lock the sign-in: {}", lock.error().message);
    else log()->warn("talvo: couldn't open the sign-in lock: {}", lock.error().message);
    return std::nullopt;
  }
  return std::move(*lock);
}

}  // namespace talvo_konto
