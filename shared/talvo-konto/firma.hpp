#pragma once
// The company lookup: which Talvo server serves the user's company, asked of
// the maker's company directory by e-mail address or company code. The
// session keeps the result (session.hpp); this module holds the exchange.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/talvo-konto/config.hpp"

namespace talvo_konto {

enum class CompanyLookupError {
  NoAddress = 0,
  AddressNotFound = 1,
  TooManyAttempts = 2,
  NoConnection = 3,
  Other = 4,
  SignedIn = 5,
};

// The error's English text; the account interface translates it.
std::string_view company_lookup_error_text(CompanyLookupError error);

struct FindCompanyResult {
  enum class Kind { One, Several, Failed };
  Kind kind = Kind::Failed;
  std::vector<CompanyChoice> choices;  // One: exactly one; Several: 2 to 20
  CompanyLookupError error = CompanyLookupError::Other;  // Failed only

  static FindCompanyResult failed(CompanyLookupError e) { return {Kind::Failed, {}, e}; }
};

// At most this many companies are offered.
inline constexpr std::size_t kMaxCompanyChoices = 20;

// A plausibility check of an e-mail address; the trimmed address or none.
std::optional<std::string> check_email_address(std::string_view typed);

// One company object of the directory's answer, or none when its server
// address is missing or not usable.
std::optional<CompanyChoice> company_choice_from(const nlohmann::json& company);

// Asks the directory; keeps nothing. Blocks for up to the request's 20 s.
FindCompanyResult find_company_request(std::string_view typed, std::string_view directory_address,
                                       std::string_view user_agent);

}  // namespace talvo_konto
