#pragma once
// A browser in which the user signs in at once, for the window tests of the
// four programs: an "xdg-open" of its own, put first on the program's PATH,
// calls the sign-in page's redirect with its state and a ticket, as the
// Talvo page does, and keeps the page the callback answers with. Together
// with `refuse_tickets`, the fake service refusing the ticket as expired:
// a sign-in that fails after the browser's page was answered.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto::test {

class StandInBrowser {
 public:
  explicit StandInBrowser(const std::string& ticket = "ticket-1") {
    const auto script = dir_.path() / "xdg-open";
    write_file(script,
               "#!/usr/bin/env python3\n"
               "import os, sys, urllib.parse, urllib.request\n"
               "page = urllib.parse.urlsplit(sys.argv[1])\n"
               "query = urllib.parse.parse_qs(page.query)\n"
               "back = query['redirect'][0] + '?' + urllib.parse.urlencode(\n"
               "    {'state': query['state'][0], 'ticket': '" + ticket + "'})\n"
               "answer = urllib.request.urlopen(back, timeout=60).read()\n"
               "out = '" + page_file().string() + "'\n"
               "with open(out + '.tmp', 'wb') as f:\n"
               "    f.write(answer)\n"
               "os.rename(out + '.tmp', out)\n");
    ::chmod(script.c_str(), 0700);
  }

  // `env` with the stand-in first on its PATH (the test's own PATH where
  // `env` has none).
  std::vector<std::string> on_path(std::vector<std::string> env) const {
    std::string path;
    for (auto it = env.begin(); it != env.end(); ++it)
      if (it->starts_with("PATH=")) {
        path = it->substr(5);
        env.erase(it);
        break;
      }
    if (path.empty())
      if (const char* own = std::getenv("PATH")) path = own;
    env.push_back("PATH=" + dir_.path().string() + (path.empty() ? "" : ":" + path));
    return env;
  }

  // The page the program's callback answered with, once it came.
  std::optional<std::string> page() const {
    if (!std::filesystem::exists(page_file())) return std::nullopt;
    return read_file(page_file());
  }

 private:
  std::filesystem::path page_file() const { return dir_.path() / "page.html"; }
  TempDir dir_;
};

// The account key, and every ticket refused with 400: "The sign-in expired."
inline void refuse_tickets(FakeTalvo& fake) {
  fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
  fake.answer("POST", "/auth/v1/app-anmeldung/einloesen", 400, R"({"error":"ticket_expired"})");
}

}  // namespace talvo_konto::test
