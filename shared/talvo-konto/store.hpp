#pragma once
// The sign-in store shared by the programs of the suite: where its files
// lie, their exact bytes, lenient reading, atomic writing, the protection of
// the refresh tokens and the lock file that lets one process at a time
// change the sign-in.
//
//   anmeldung.json         who is signed in on which server (no secrets)
//   anmeldung-geheim.json  the stored sign-ins, each protected (see protect)
//   automatik.json         servers where the user signed out on purpose
//   anmeldung.lock         empty; only locked
//   talvo.json             server and company (config.hpp)

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shared/platform/error.hpp"
#include "shared/platform/files.hpp"

namespace talvo_konto {

// ---------------------------------------------------------------- places

// TALVO_KONTO_DIR, else APPDATA/Talvo, else HOME/Talvo, else <temp>/Talvo.
std::filesystem::path account_dir();
// Where "anmeldung-geheim.json" lies for a store rooted at `dir`.
std::filesystem::path secrets_path(const std::filesystem::path& dir);

// The folder in the shared temp folder is only used when it is this user's
// own with mode 0700 (another user could have made it first). Every other
// folder is usable. A folder that does not exist yet is usable.
bool account_dir_usable(const std::filesystem::path& dir);
// Creates the folder with its missing parents (new ones 0700) and checks it
// as account_dir_usable does.
platform::Result<void> ensure_account_dir(const std::filesystem::path& dir);

// ---------------------------------------------------------------- files

// Creates a new file that must not exist yet (no link followed) with `mode`
// and writes `bytes`; for request files and keys in private folders.
platform::Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Store files are small; anything larger is treated as damaged.
inline constexpr std::size_t kMaxStoreFileBytes = 4 << 20;

// The file's bytes, or none when it is missing, unreadable or too large.
std::optional<std::string> read_store_file(const std::filesystem::path& path,
                                           std::size_t max_bytes = kMaxStoreFileBytes);

// Creates missing parents, writes a unique temporary sibling (per process
// and thread), flushes it and renames it over the target.
platform::Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Two blanks per level, members in byte order, UTF-8 kept, no final line
// feed: the form of the store's indented files.
std::string dump_indented(const nlohmann::json& value);
// No blanks at all; members in byte order.
std::string dump_compact(const nlohmann::json& value);

// ---------------------------------------------------------------- records

struct KnownAccount {
  std::string user_id;
  std::string email;
  std::string name;
  bool operator==(const KnownAccount&) const = default;
};

using KnownAccounts = std::map<std::string, KnownAccount>;

KnownAccounts read_known_accounts(const std::filesystem::path& dir);
// The same reading over bytes already read.
KnownAccounts parse_known_accounts(std::string_view bytes);
std::string read_known_accounts_bytes(const std::filesystem::path& dir);
// Sets (or, with none, removes) the server's entry and writes the file.
platform::Result<void> write_known_accounts(const std::filesystem::path& dir, std::string_view server,
                                            const std::optional<KnownAccount>& account);

std::map<std::string, bool> read_signed_out_flags(const std::filesystem::path& dir);
// true: sets the member and writes; false: removes it, writing only when
// there was one.
platform::Result<void> write_signed_out_flag(const std::filesystem::path& dir, std::string_view server, bool flag);

struct StoredSignIn {
  std::string user_id;
  std::string email;
  std::string name;
  std::string access;
  std::string refresh;  // never empty in a valid record
  std::int64_t expires_at = 0;
  bool operator==(const StoredSignIn&) const = default;

  // The compact JSON record ("v": 1), unprotected.
  std::string to_json() const;
  // The record as the secrets file holds it: protected, then Base64.
  platform::Result<std::string> encode(const std::filesystem::path& secrets_folder) const;
  // Reads a protected record, or an unprotected one written by older stores.
  static std::optional<StoredSignIn> decode(std::string_view text, const std::filesystem::path& secrets_folder);
  // Reads the compact JSON record.
  static std::optional<StoredSignIn> from_json(std::string_view json);
};

// Seconds since 1970 (0 for a clock set before that).
std::int64_t unix_now();

// ---------------------------------------------------------------- secrets

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual std::optional<StoredSignIn> load(std::string_view server) = 0;
  // A user-facing error text on failure.
  virtual std::expected<void, std::string> save(std::string_view server, const StoredSignIn& record) = 0;
  virtual void remove(std::string_view server) = 0;  // "delete"
  // True when a sign-in is stored for the server but its key can't be had
  // right now (the keyring doesn't answer): load gives none, yet the sign-in
  // is not gone and must not be cleared away.
  virtual bool out_of_reach(std::string_view /*server*/) { return false; }
};

class FileSecretStore final : public SecretStore {
 public:
  explicit FileSecretStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::optional<StoredSignIn> load(std::string_view server) override;
  std::expected<void, std::string> save(std::string_view server, const StoredSignIn& record) override;
  void remove(std::string_view server) override;
  bool out_of_reach(std::string_view server) override;
  // The raw text the file holds for a server (tests look at protection).
  std::optional<std::string> stored_text(std::string_view server);

 private:
  std::map<std::string, std::string> read_map();
  std::filesystem::path dir_;
};

// ---------------------------------------------------------------- lock

// How long store_lock waits for another holder: longer than any holder keeps
// it (a token renewal with its account key fetch takes at most about 60 s).
inline constexpr std::chrono::milliseconds kStoreLockWait{120000};

using StoreLock = platform::FileLock;

// Takes the exclusive lock on "anmeldung.lock", waiting at most `max_wait`;
// none (and a warning) when it cannot be had. A thread must not take it
// twice: the second call would wait for the first.
std::optional<StoreLock> store_lock(const std::filesystem::path& dir,
                                    std::chrono::milliseconds max_wait = kStoreLockWait);

}  // namespace talvo_konto
