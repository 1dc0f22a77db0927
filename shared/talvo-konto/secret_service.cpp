/*
 * Fetches one 32-byte key from the session's keyring, or makes and stores it there, and keeps it
 * in memory for the rest of the process. secret_service_key first has service_runs ask the bus,
 * then looks the entry up by its purpose attribute and turns its Base64 text back into bytes with
 * from_text. One mutex covers the whole path, so threads asking at the same time get the same key.
 */
#include "shared/talvo-konto/secret_service.hpp"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <libsecret/secret.h>
#include <openssl/rand.h>

#include "shared/platform/log.hpp"
#include "shared/talvo-konto/pkce.hpp"

namespace talvo_konto {
namespace {

const SecretSchema* schema() {
  static const SecretSchema s = {
      "com.morvane.Quenloft.TalvoSignIn",
      SECRET_SCHEMA_NONE,
      {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

constexpr const char* kPurpose = "quenloft-talvo-anmeldung";

// Only ask when a Secret Service already owns its bus name: activating one
// that is not installed would wait for the bus's long time-out.
bool service_runs() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return false;
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection) {
    if (error) g_error_free(error);
    return false;
  }
  // NameHasOwner is answered by the bus itself and starts nothing. The wait is capped at 2000 ms;
  // a late or failed reply counts as not running.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
      &error);
  bool owned = false;
  if (reply) {
    gboolean b = FALSE;
    g_variant_get(reply, "(b)", &b);
    owned = b;
    g_variant_unref(reply);
  }
  if (error) g_error_free(error);
  g_object_unref(connection);
  return owned;
}

std::optional<std::array<unsigned char, 32>> from_text(const char* text) {
  if (!text) return std::nullopt;
  auto bytes = account_base64_decode(text);
  // 32 bytes are 44 Base64 characters with padding; text that decodes to any other length is
  // refused.
  if (!bytes || bytes->size() != 32) return std::nullopt;
  std::array<unsigned char, 32> key{};
  std::memcpy(key.data(), bytes->data(), 32);
  return key;
}

}  // namespace

std::optional<std::array<unsigned char, 32>> secret_service_key(bool create, bool* unreachable) {
  if (unreachable) *unreachable = false;
  static std::mutex lock;
  static std::optional<std::array<unsigned char, 32>> cached;
  static std::optional<bool> runs;
  std::lock_guard guard(lock);
  if (cached) return cached;
  // Asked once per process; either answer is then kept.
  if (!runs) runs = service_runs();
  if (!*runs) {
    if (unreachable) *unreachable = true;
    return std::nullopt;
  }

  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "purpose", kPurpose, nullptr);
  // A null result means either no entry or a failed lookup, and only error tells them apart. After
  // a failure no key is made even with create, as storing one could replace a key that is merely
  // locked.
  if (error) {
    platform::log::get("talvo_konto::store")->warn("talvo: the keyring didn't answer: {}", error->message);
    g_error_free(error);
    if (unreachable) *unreachable = true;
    return std::nullopt;
  }
  if (found) {
    cached = from_text(found);
    secret_password_free(found);
    return cached;
  }
  if (!create) return std::nullopt;
  std::array<unsigned char, 32> key{};
  if (RAND_bytes(key.data(), 32) != 1) return std::nullopt;
  const std::string text =
      account_base64_encode(std::span<const std::uint8_t>(key.data(), key.size()), Base64Alphabet::Standard, true);
  // The key is cached and returned only once the keyring has kept it, so nothing gets sealed with
  // a key that dies with the process.
  if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "Quenloft: Talvo sign-in key", text.c_str(),
                                  nullptr, &error, "purpose", kPurpose, nullptr)) {
    if (error) {
      platform::log::get("talvo_konto::store")->warn("talvo: the keyring didn't keep the key: {}", error->message);
      g_error_free(error);
    }
    return std::nullopt;
  }
  cached = key;
  return cached;
}

}  // namespace talvo_konto
