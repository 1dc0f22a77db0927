// Answers of the Talvo service and the company directory, and the texts of
// the sign-in store: everything the account client reads from outside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/talvo-konto/firma.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/session.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/update.hpp"

// Feeds the same arbitrary bytes to the parsers of service answers, stored sign-ins, versions,
// addresses and codes, each called on its own with its result discarded. There are no checks on
// the results, so a finding is a crash, an uncaught exception or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvo_konto;
  const std::string text(reinterpret_cast<const char*>(data), size);
  HttpResponse response{200, text};
  (void)error_message_of(response);
  (void)AccountServerError::from_response(response);
  // Only input that parses as JSON gets here; session answers are tried without and with an
  // earlier sign-in.
  if (auto json = parse_json_body(response)) {
    (void)parse_session_answer(*json, std::nullopt);
    (void)parse_session_answer(*json, StoredSignIn{"u", "e", "n", "a", "r", 1});
    (void)company_choice_from(*json);
  }
  (void)StoredSignIn::from_json(text);
  (void)StoredSignIn::decode(text, "/nonexistent");
  (void)account_base64_decode(text);
  (void)parse_known_accounts(text);
  (void)parse_feed_version(text);
  (void)parse_version(text);
  (void)normalize_server_address(text);
  (void)normalize_company_code(text);
  (void)check_email_address(text);
  return 0;
}
