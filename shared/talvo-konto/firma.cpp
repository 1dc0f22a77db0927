/*
 * Turns what the user typed into a list of companies with their server addresses, using one
 * blocking request to the company directory. find_company_request checks the entry before anything
 * is sent, posts it as JSON, maps the HTTP status to an error and passes the companies of a
 * successful answer through company_choice_from, which drops objects without a usable address.
 * What remains is reduced to one entry per server and reported as one, several or failed. The
 * functions share no state, so a repeated lookup starts afresh.
 */
#include "shared/talvo-konto/firma.hpp"

#include "shared/platform/log.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto {
namespace {

// The first `n` code points of a UTF-8 text.
std::string first_chars(std::string_view s, std::size_t n) {
  // Cuts on a code point boundary, so no multi-byte character is split: with n = 2, "Müller" keeps
  // the three bytes of "Mü".
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size() && count < n; ++count) next_code_point(s, i);
  return std::string(s.substr(0, i));
}

// Drops everything up to "://" and from the next slash on but keeps the port, so "host:8443/x"
// gives "host:8443".
std::string host_and_port(std::string_view server) {
  auto at = server.find("://");
  std::string_view rest = at == std::string_view::npos ? server : server.substr(at + 3);
  return std::string(rest.substr(0, rest.find('/')));
}

}  // namespace

std::string_view company_lookup_error_text(CompanyLookupError error) {
  switch (error) {
    case CompanyLookupError::NoAddress: return "Please enter your e-mail address.";
    case CompanyLookupError::AddressNotFound:
      return "We don\u2019t know this e-mail address. Please check the spelling or ask your Talvo administration.";
    case CompanyLookupError::TooManyAttempts: return "Too many attempts. Please try again in a few minutes.";
    case CompanyLookupError::NoConnection: return "No connection. Please check your internet connection.";
    case CompanyLookupError::Other: return "That didn\u2019t work just now. Please try again in a few minutes.";
    case CompanyLookupError::SignedIn: return "Please sign out first.";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new enumerator lacks a text.
  return "That didn\u2019t work just now. Please try again in a few minutes.";
}

std::optional<std::string> check_email_address(std::string_view typed) {
  const std::string_view text = trim_unicode(typed);
  const auto at = text.find('@');
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view domain = text.substr(at + 1);
  if (domain.find('@') != std::string_view::npos) return std::nullopt;
  if (domain.find('.') == std::string_view::npos) return std::nullopt;
  // Walks the domain piece by piece. For "a@b..de" the second round starts at 2 and finds a dot at
  // 2, so the piece is empty; a leading or trailing dot fails the same way.
  std::size_t start = 0;
  for (;;) {
    auto dot = domain.find('.', start);
    if ((dot == std::string_view::npos ? domain.size() : dot) == start) return std::nullopt;  // empty piece
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // Runs over the whole address, not just the domain: broken UTF-8, inner spaces, control
  // characters and list or bracket punctuation refuse it.
  for (std::size_t i = 0; i < text.size();) {
    auto cp = next_code_point(text, i);
    if (!cp) return std::nullopt;
    if (is_unicode_space(*cp) || *cp <= 0x1F || (*cp >= 0x7F && *cp <= 0x9F) || *cp == '"' || *cp == ',' ||
        *cp == ';' || *cp == '<' || *cp == '>')
      return std::nullopt;
  }
  // Counts bytes, not characters; 254 is the longest accepted.
  if (text.size() >= 255) return std::nullopt;
  return std::string(text);
}

std::optional<CompanyChoice> company_choice_from(const nlohmann::json& company) {
  if (!company.is_object()) return std::nullopt;
  auto talvo = company.find("talvo");
  if (talvo == company.end() || !talvo->is_string()) return std::nullopt;
  auto server = normalize_server_address(talvo->get_ref<const std::string&>());
  if (!server) return std::nullopt;
  CompanyChoice choice;
  choice.server = *server;
  if (auto it = company.find("name"); it != company.end() && it->is_string())
    choice.name = first_chars(trim_unicode(it->get_ref<const std::string&>()), 120);
  // Also covers a name that was only blanks, so a returned choice has something to display.
  if (choice.name.empty()) choice.name = host_and_port(choice.server);
  // An unusable code becomes empty and does not discard the company; only the server address is
  // mandatory.
  if (auto it = company.find("firmencode"); it != company.end() && it->is_string())
    choice.code = normalize_company_code(it->get_ref<const std::string&>()).value_or("");
  return choice;
}

FindCompanyResult find_company_request(std::string_view typed, std::string_view directory_address,
                                       std::string_view user_agent) {
  std::optional<std::string> value = check_email_address(typed);
  // An entry that fails as an e-mail address gets a second chance as a company code; when both
  // checks refuse it, no request is made.
  if (!value) value = normalize_company_code(typed);
  if (!value) return FindCompanyResult::failed(CompanyLookupError::NoAddress);

  const HttpHeaders headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
  // Address and code travel in the same member; the request does not say which of the two it is.
  const std::string body = dump_compact(nlohmann::json{{"firmenemail", *value}});
  const HttpResponse response = http_request("POST", directory_address, headers, body, user_agent, 20);

  if (response.status < 200 || response.status > 299)
    platform::log::get("talvo_konto::firma")
        ->info("talvo: company lookup: {}", AccountServerError::from_response(response).text);
  // Only 200 goes on to the body. Another 2xx is not logged above but still ends as Other.
  switch (response.status) {
    case 0: return FindCompanyResult::failed(CompanyLookupError::NoConnection);
    case 400: return FindCompanyResult::failed(CompanyLookupError::NoAddress);
    case 404: return FindCompanyResult::failed(CompanyLookupError::AddressNotFound);
    case 429: return FindCompanyResult::failed(CompanyLookupError::TooManyAttempts);
    case 200: break;
    default: return FindCompanyResult::failed(CompanyLookupError::Other);
  }

  std::vector<CompanyChoice> choices;
  if (auto json = parse_json_body(response); json && json->is_object()) {
    const nlohmann::json* list = nullptr;
    // Declared outside the branches because list may point to it until the loop below is done.
    nlohmann::json single = nlohmann::json::array();
    if (auto it = json->find("firmen"); it != json->end() && it->is_array()) {
      list = &*it;
    } else if (json->contains("talvo")) {
      single.push_back(*json);
      list = &single;
    }
    if (list) {
      for (const auto& company : *list) {
        // Counts kept companies, so unusable and duplicate entries do not use up the limit.
        if (choices.size() >= kMaxCompanyChoices) break;
        auto choice = company_choice_from(company);
        if (!choice) continue;
        bool known = false;
        // Compares normalised addresses; of several entries for one server the first wins, with
        // its name and code.
        for (const auto& c : choices) known = known || c.server == choice->server;
        if (!known) choices.push_back(std::move(*choice));
      }
    }
  }
  // An unreadable body, an empty list and a list without any usable company all end here, like a
  // 404.
  if (choices.empty()) return FindCompanyResult::failed(CompanyLookupError::AddressNotFound);
  if (choices.size() == 1) return {FindCompanyResult::Kind::One, std::move(choices), CompanyLookupError::Other};
  return {FindCompanyResult::Kind::Several, std::move(choices), CompanyLookupError::Other};
}

}  // namespace talvo_konto
