// What a browser may send to the loopback callback: the request target's
// query and the API paths callers hand to the session.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/talvo-konto/handoff.hpp"
#include "shared/talvo-konto/session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvo_konto;
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)query_param(text, "state");
  (void)query_param(text, "ticket");
  (void)percent_decode(text);
  const std::string page = result_page("200 OK", text, text, true);
  if (page.find("<script>alert") != std::string::npos && text.find("<script>alert") != std::string::npos) __builtin_trap();
  (void)is_api_path(text);
  (void)add_email_hint("https://t.example/?a=1", text);
  return 0;
}
