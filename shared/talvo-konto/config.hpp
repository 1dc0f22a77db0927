#pragma once
// Which Talvo server and which company: from TALVO_SERVER, from "talvo.json"
// in the account directory, from the program, or the built-in service. Every
// address goes through one normalisation into the canonical base address
// that keys the sign-in store.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shared/platform/error.hpp"

namespace talvo_konto {

// The maker's service, used when nothing else is configured.
inline constexpr std::string_view kBuiltinServiceAddress = "https://talvo.morvane.com";
// The company directory's base address; the lookup posts to its path below.
inline constexpr std::string_view kBuiltinDirectoryBase = "https://verzeichnis.morvane.com";
inline constexpr std::string_view kDirectoryPath = "/api/app/firma-suchen";

// One company offered by the company directory.
struct CompanyChoice {
  std::string name;
  std::string server;  // normalised
  std::string code;    // canonical, or empty
  bool operator==(const CompanyChoice&) const = default;
};

// The company part of the configuration.
struct CompanyState {
  enum class Kind { NoCompany, Company, NotChosen };
  Kind kind = Kind::NotChosen;
  std::string code;  // Company only: canonical code or empty
  std::string name;  // Company only
  static CompanyState no_company() { return {Kind::NoCompany, {}, {}}; }
  static CompanyState not_chosen() { return {Kind::NotChosen, {}, {}}; }
  static CompanyState company(std::string code, std::string name) {
    return {Kind::Company, std::move(code), std::move(name)};
  }
  bool operator==(const CompanyState&) const = default;
};

struct ServerConfig {
  std::string server;  // normalised base address
  CompanyState company;
  bool operator==(const ServerConfig&) const = default;
};

// The canonical base address of a typed one, or the user-facing error text.
std::expected<std::string, std::string> normalize_server_address(std::string_view typed);

// The canonical six-character code (A-Z, 0-9), or none.
std::optional<std::string> normalize_company_code(std::string_view typed);

// Never fails: a missing or damaged "talvo.json" falls back.
ServerConfig load_server_config(const std::filesystem::path& account_dir,
                                const std::optional<std::string>& fixed_server = std::nullopt);

// Writes the choice into "talvo.json", keeping the file's other members.
platform::Result<void> write_server_config(const std::filesystem::path& account_dir, const CompanyChoice& choice);

// The raw bytes of "talvo.json", empty when it cannot be read.
std::string read_server_config_bytes(const std::filesystem::path& account_dir);

// The company directory address: TALVO_LEITSTAND's base address when it is
// set and usable, else the built-in one, followed by the lookup path.
std::string directory_address();

}  // namespace talvo_konto
