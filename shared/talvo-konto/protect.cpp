/*
 * Seals one string into a self-describing record and opens it again. protect asks
 * secret_service_key for a key and falls back to key_file_key; the kind byte it writes tells
 * unprotect which of the two to ask later. Only protect may create a key, while unprotect and
 * protection_key_unreachable just look one up. The first five bytes are authenticated together
 * with the ciphertext, so a record with a changed kind byte fails to open.
 */
#include "shared/talvo-konto/protect.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "shared/platform/log.hpp"
#include "shared/talvo-konto/secret_service.hpp"
#include "shared/talvo-konto/store.hpp"

namespace talvo_konto {
namespace {

constexpr std::string_view kMagic = "QLK1";
constexpr std::size_t kNonce = 12, kTag = 16, kKey = 32;
using Key = std::array<unsigned char, kKey>;

// The key file must be the user's own and closed to everybody else.
std::optional<Key> read_key_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  Key key{};
  // The checks run on the open descriptor, so they hold for the very file that is read, even if
  // the path is replaced meanwhile. Mode 0600 passes, 0640 fails because 0640 & 077 is 040, and
  // the size must be exactly 32.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
            st.st_size == kKey && ::read(fd, key.data(), kKey) == ssize_t(kKey);
  ::close(fd);
  if (!ok) {
    platform::log::get("talvo_konto::store")->warn("talvo: the sign-in key file is not safe to use");
    return std::nullopt;
  }
  return key;
}

platform::Result<Key> key_file_key(const std::filesystem::path& folder, bool create) {
  const auto path = folder / kKeyFileName;
  if (auto key = read_key_file(path)) return *key;
  if (!create) return platform::fail(platform::ErrorKind::NotFound, "The sign-in key is missing.");
  // A file that exists but was turned down by read_key_file is not replaced: a new key could not
  // open records sealed with the old one.
  if (std::filesystem::exists(path)) return platform::fail(platform::ErrorKind::PermissionDenied, "The sign-in key isn't safe to use.");
  Key key{};
  if (RAND_bytes(key.data(), int(kKey)) != 1) return platform::fail(platform::ErrorKind::Io, "No random key could be made.");
  auto written = write_new_file(path, std::string_view(reinterpret_cast<char*>(key.data()), kKey), 0600);
  if (!written) {
    // Another program made it at the same moment: use theirs.
    if (auto theirs = read_key_file(path)) return *theirs;
    return std::unexpected(written.error());
  }
  return key;
}

struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

bool is_protected(std::string_view bytes) {
  // The shortest record is 4 + 1 + 12 + 16 = 33 bytes, the sealed form of an empty string.
  // unprotect relies on this minimum for its offsets.
  return bytes.size() >= kMagic.size() + 1 + kNonce + kTag && bytes.starts_with(kMagic);
}

bool protection_key_unreachable(std::string_view sealed) {
  if (!is_protected(sealed) || sealed[kMagic.size()] != 'S') return false;
  bool unreachable = false;
  // Looks with create off, so asking never makes a key. When there is no key, the flag tells a
  // service that can't answer from one that simply holds none.
  return !secret_service_key(false, &unreachable) && unreachable;
}

platform::Result<std::string> protect(std::string_view plain, const std::filesystem::path& secrets_folder) {
  char kind = 'F';
  Key key{};
  if (auto service_key = secret_service_key(true)) {
    kind = 'S';
    key = *service_key;
  } else {
    auto made = key_file_key(secrets_folder, true);
    if (!made) return std::unexpected(made.error());
    key = *made;
  }
  std::string out(kMagic);
  out += kind;
  unsigned char nonce[kNonce];
  // Each record needs a fresh nonce, because GCM loses its protection when one key is used twice
  // with the same nonce.
  if (RAND_bytes(nonce, int(kNonce)) != 1) return platform::fail(platform::ErrorKind::Io, "No random nonce could be made.");
  out.append(reinterpret_cast<char*>(nonce), kNonce);
  const std::string header = out.substr(0, kMagic.size() + 1);

  CipherCtx c;
  std::string cipher(plain.size() + 16, '\0');
  int len = 0, total = 0;
  // The order matters: cipher, nonce length, key and nonce, then the header with a null output so
  // it is authenticated but not encrypted, then the text itself.
  bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, int(kNonce), nullptr) == 1 &&
            EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
            EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(header.data()),
                              int(header.size())) == 1 &&
            EVP_EncryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                              reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(cipher.data()) + total, &len) == 1;
  total += len;
  unsigned char tag[kTag];
  ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, int(kTag), tag) == 1;
  if (!ok) return platform::fail(platform::ErrorKind::Io, "The sign-in couldn't be protected.");
  // GCM adds no padding, so 100 plain bytes give 100 cipher bytes and a record of 5 + 12 + 100 +
  // 16 = 133.
  out.append(cipher.data(), std::size_t(total));
  out.append(reinterpret_cast<char*>(tag), kTag);
  return out;
}

std::optional<std::string> unprotect(std::string_view sealed, const std::filesystem::path& secrets_folder) {
  if (!is_protected(sealed)) return std::nullopt;
  const char kind = sealed[kMagic.size()];
  std::optional<Key> key;
  if (kind == 'S') {
    key = secret_service_key(false);
  } else if (kind == 'F') {
    if (auto k = key_file_key(secrets_folder, false)) key = *k;
  }
  if (!key) return std::nullopt;
  const std::string_view header = sealed.substr(0, kMagic.size() + 1);
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data() + header.size());
  // For a 133-byte record this is 133 - 5 - 12 - 16 = 100 bytes, starting at offset 17.
  const std::string_view cipher = sealed.substr(header.size() + kNonce, sealed.size() - header.size() - kNonce - kTag);
  std::string tag(sealed.substr(sealed.size() - kTag));

  CipherCtx c;
  std::string plain(cipher.size() + 16, '\0');
  int len = 0, total = 0;
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, int(kNonce), nullptr) == 1 &&
            EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key->data(), nonce) == 1 &&
            EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(header.data()),
                              int(header.size())) == 1 &&
            EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                              reinterpret_cast<const unsigned char*>(cipher.data()), int(cipher.size())) == 1;
  total = len;
  // The tag has to be set before the final call, which compares it. Until that succeeds, plain
  // holds unproven bytes and must not be returned.
  ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, int(kTag), tag.data()) == 1 &&
       EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) == 1;
  if (!ok) return std::nullopt;
  total += len;
  plain.resize(std::size_t(total));
  return plain;
}

}  // namespace talvo_konto
