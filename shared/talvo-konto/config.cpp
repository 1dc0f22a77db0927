/*
 * Works out which server and company a program uses, and stores a new choice in the account
 * directory's JSON file. Loading tries the environment variable, then the file, then the program's
 * fixed address, and ends at the built-in one; the first address that `normalize_server_address`
 * accepts wins. Bad input met while loading is logged or passed over, whereas writing reports its
 * errors to the caller. The directory address has an override of its own that goes through the
 * same check.
 */
#include "shared/talvo-konto/config.hpp"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "shared/platform/log.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto {
namespace {

constexpr std::size_t kMaxConfigBytes = 1 << 20;

// Drops a scheme if there is one, then everything from the first colon or slash, so `host:8443/x`
// gives `host`.
std::string_view host_of(std::string_view address) {
  auto at = address.find("://");
  std::string_view rest = at == std::string_view::npos ? address : address.substr(at + 3);
  return rest.substr(0, rest.find_first_of(":/"));
}

std::string address_error() {
  return "Enter just the Talvo address, e.g. " + std::string(host_of(kBuiltinServiceAddress));
}

bool ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Full lower-casing as far as it can matter here: ASCII, and the Kelvin sign,
// the one non-ASCII character whose lower case is an ASCII letter. Anything
// else non-ASCII makes the host invalid anyway.
std::string lower_authority(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s.substr(i).starts_with("\xE2\x84\xAA")) {
      out += 'k';
      i += 3;
    } else {
      char c = s[i++];
      out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
  }
  return out;
}

// Copies the value, because a later change to the environment may invalidate the pointer. Unset
// and set but empty stay distinct.
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();)
    if (!next_code_point(s, i)) return false;
  return true;
}

}  // namespace

// Typed `Host:8443/App/`, the user gets `host:8443/App` behind an https scheme: host in lower
// case, path in its own case, closing slashes gone. The error is a sentence meant for the user.
std::expected<std::string, std::string> normalize_server_address(std::string_view typed) {
  std::string text(trim_unicode(typed));
  while (!text.empty() && text.back() == '/') text.pop_back();
  if (text.find("://") == std::string::npos) text = "https://" + text;
  const auto sep = text.find("://");
  const std::string scheme = text.substr(0, sep);
  const std::string rest = text.substr(sep + 3);
  const auto slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  const std::optional<std::string> path =
      slash == std::string::npos ? std::nullopt : std::optional(rest.substr(slash + 1));
  // The first colon splits host from port, so `user:x@host` leaves `x@host` as the port and an
  // IPv6 literal leaves `[` as the host; both fail the checks below.
  const auto colon = authority.find(':');
  const std::string host = lower_authority(authority.substr(0, colon));
  const std::optional<std::string> port =
      colon == std::string::npos ? std::nullopt : std::optional(authority.substr(colon + 1));

  bool ok = !host.empty();
  for (char c : host) ok = ok && (ascii_alnum(c) || c == '-' || c == '.');
  if (port) {
    ok = ok && port->size() <= 5;
    for (char c : *port) ok = ok && c >= '0' && c <= '9';
  }
  // `a//b` fails for its empty piece and `a/../b` for the two dots. Percent signs, queries and
  // fragments fail the character test.
  if (path) {
    std::size_t start = 0;
    for (;;) {
      auto end = path->find('/', start);
      std::string_view piece = std::string_view(*path).substr(start, end == std::string::npos ? std::string::npos : end - start);
      ok = ok && !piece.empty() && piece != "." && piece != "..";
      for (char c : piece) ok = ok && (ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~');
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if (!ok) return std::unexpected(address_error());

  std::string address = lower_authority(authority);
  if (path) address += "/" + *path;
  const std::string lowered_scheme = ascii_lower(scheme);
  if (lowered_scheme == "https") return "https://" + address;
  if (lowered_scheme == "http") {
    // Plain http is limited to the local machine. The comparison uses the lower-cased host without
    // its port, so `LOCALHOST:8080` passes.
    if (host == "localhost" || host == "127.0.0.1") return "http://" + address;
    return std::unexpected(std::string("Talvo needs a secure (https) address"));
  }
  return std::unexpected("Enter the Talvo address, e.g. " + std::string(host_of(kBuiltinServiceAddress)));
}

// Spaces and hyphens are dropped and letters raised, so `ab-12 cd` becomes `AB12CD`; anything but
// six ASCII letters or digits then gives no code.
std::optional<std::string> normalize_company_code(std::string_view typed) {
  std::string code;
  for (std::size_t i = 0; i < typed.size();) {
    std::size_t from = i;
    auto cp = next_code_point(typed, i);
    if (cp && (is_unicode_space(*cp) || *cp == '-')) continue;
    // Bytes that do not decode are kept, so they make the code fail below instead of vanishing
    // from it.
    code.append(typed.substr(from, i - from));
  }
  code = [&] {
    std::string up = code;
    for (char& c : up)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return up;
  }();
  if (code.size() != 6) return std::nullopt;
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
  return code;
}

// A failed read and an empty file look the same to the caller: an empty string.
std::string read_server_config_bytes(const std::filesystem::path& account_dir) {
  if (!account_dir_usable(account_dir)) return {};
  return read_store_file(account_dir / "talvo.json", kMaxConfigBytes).value_or("");
}

ServerConfig load_server_config(const std::filesystem::path& account_dir,
                                const std::optional<std::string>& fixed_server) {
  // Stays empty when the file cannot be read, does not parse, is not an object or lies in an
  // unusable directory; the other sources are still tried.
  std::optional<nlohmann::json> file;
  if (auto bytes = read_store_file(account_dir / "talvo.json", kMaxConfigBytes);
      bytes && account_dir_usable(account_dir)) {
    try {
      auto json = nlohmann::json::parse(*bytes);
      if (json.is_object()) file = std::move(json);
    } catch (const nlohmann::json::exception&) {
    }
  }

  enum class Source { Env, File, Program };
  struct Candidate {
    Source source;
    std::string text;
  };
  std::vector<Candidate> candidates;
  if (auto v = env("TALVO_SERVER"); v && valid_utf8(*v)) candidates.push_back({Source::Env, *v});
  if (file) {
    auto it = file->find("server");
    if (it != file->end() && it->is_string()) candidates.push_back({Source::File, it->get<std::string>()});
  }
  if (fixed_server) candidates.push_back({Source::Program, *fixed_server});

  for (const auto& candidate : candidates) {
    // A blank entry is skipped silently and a malformed one with a warning; either way the next
    // source gets its turn.
    if (trim_unicode(candidate.text).empty()) continue;
    auto normalised = normalize_server_address(candidate.text);
    if (!normalised) {
      platform::log::get("talvo_konto")
          ->warn("talvo: ignoring the server {}: {}", quote_for_log(candidate.text), normalised.error());
      continue;
    }
    // The stored company belongs to the stored server, so an address from the environment or the
    // program comes without one even if the file names a company.
    if (candidate.source != Source::File) return {*normalised, CompanyState::no_company()};
    std::optional<std::string> code;
    if (auto it = file->find("firmencode"); it != file->end() && it->is_string())
      code = normalize_company_code(it->get_ref<const std::string&>());
    std::string name;
    if (auto it = file->find("firma"); it != file->end() && it->is_string())
      name = std::string(trim_unicode(it->get_ref<const std::string&>()));
    if (code) return {*normalised, CompanyState::company(*code, name)};
    // A name without a valid code still counts as a company, with the code left empty.
    if (!name.empty()) return {*normalised, CompanyState::company("", name)};
    return {*normalised, CompanyState::no_company()};
  }
  // No source gave a usable address, which is kept apart from `no_company`, where one did.
  return {std::string(kBuiltinServiceAddress), CompanyState::not_chosen()};
}

platform::Result<void> write_server_config(const std::filesystem::path& account_dir, const CompanyChoice& choice) {
  // The existing object is the starting point, so keys not set here survive; a file that does not
  // parse is replaced by a fresh object.
  nlohmann::json object = nlohmann::json::object();
  if (auto bytes = read_store_file(account_dir / "talvo.json", kMaxConfigBytes); bytes) {
    try {
      auto json = nlohmann::json::parse(*bytes);
      if (json.is_object()) object = std::move(json);
    } catch (const nlohmann::json::exception&) {
    }
  }
  object["server"] = choice.server;
  object["firma"] = choice.name;
  // A code left from an earlier choice has to go, or the next load would pair it with the new
  // name.
  if (!choice.code.empty()) object["firmencode"] = choice.code;
  else object.erase("firmencode");
  if (auto made = ensure_account_dir(account_dir); !made) return made;
  // Flushed before the rename like the store's files: a crash must not leave
  // every program of the suite without its server.
  return write_file_atomically(account_dir / "talvo.json", dump_indented(object));
}

std::string directory_address() {
  if (auto v = env("TALVO_LEITSTAND"); v && !trim_unicode(*v).empty()) {
    // A malformed override is logged and the built-in base used instead; a blank one counts as
    // unset.
    if (auto base = normalize_server_address(*v)) return *base + std::string(kDirectoryPath);
    platform::log::get("talvo_konto")->warn("talvo: ignoring the directory {}", quote_for_log(*v));
  }
  return std::string(kBuiltinDirectoryBase) + std::string(kDirectoryPath);
}

}  // namespace talvo_konto
