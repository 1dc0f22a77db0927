/*
 * Checks the company lookup from the typed text to the list of choices offered to the user. The
 * address check and the error texts are called as plain functions. The other tests share a fixture
 * that starts a fake service for each test: the test scripts an answer, runs the lookup, then
 * compares the result, the log or the requests the service recorded. The answer has to be scripted
 * before the lookup runs.
 */
#include "shared/talvo-konto/firma.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/log_capture.hpp"

namespace talvo_konto {
namespace {

TEST(CompanyLookup, EmailCheck) {
  struct Row {
    std::string typed;
    // No value means the text is refused; otherwise this is the address after trimming.
    std::optional<std::string> expected;
  };
  // The length limit counts bytes: "@firma.example" has 14, so 240 letters before it make 254 and
  // pass, while 241 make 255 and fail. "ab-12 cd" is refused here although the lookup takes it as
  // a company code.
  const Row rows[] = {
      {"  anna@firma.example ", "anna@firma.example"},
      {"a@b.c", "a@b.c"},
      {"@firma.example", std::nullopt},
      {"anna@firma", std::nullopt},
      {"anna@.firma.example", std::nullopt},
      {"anna@firma.example.", std::nullopt},
      {"anna@firma..example", std::nullopt},
      {"anna@b@firma.example", std::nullopt},
      {"an na@firma.example", std::nullopt},
      {"anna@firma.example\x7f", std::nullopt},
      {"anna\xC2\x85@firma.example", std::nullopt},
      {"<anna@firma.example>", std::nullopt},
      {"anna;x@firma.example", std::nullopt},
      {"ab-12 cd", std::nullopt},
      {std::string(241, 'a') + "@firma.example", std::nullopt},  // 255 bytes
      {std::string(240, 'a') + "@firma.example", std::string(240, 'a') + "@firma.example"},
      {std::string(200, 'a') + "@firma.example", std::string(200, 'a') + "@firma.example"},
      {"jörg@bäckerei.example", "jörg@bäckerei.example"},
  };
  for (const auto& row : rows) EXPECT_EQ(check_email_address(row.typed), row.expected) << row.typed;
}

TEST(CompanyLookup, ErrorTexts) {
  // The escapes are the UTF-8 bytes of the typographic apostrophe U+2019.
  EXPECT_EQ(company_lookup_error_text(CompanyLookupError::Other),
            "That didn\xE2\x80\x99t work just now. Please try again in a few minutes.");
  EXPECT_EQ(company_lookup_error_text(CompanyLookupError::SignedIn), "Please sign out first.");
}

class CompanyLookupFake : public ::testing::Test {
 protected:
  // Its constructor waits for the service's port file, so the address is known before the test
  // body runs.
  test::FakeTalvo fake;
  std::string directory() { return fake.base() + "/api/app/firma-suchen"; }
  FindCompanyResult lookup(const std::string& typed) {
    return find_company_request(typed, directory(), "Lumivo/1.0.0 (Windows)");
  }
};

TEST_F(CompanyLookupFake, SendsTheAddressOrTheCode) {
  // The status plays no part in this test, which looks at what was sent.
  fake.answer("POST", "/api/app/firma-suchen", 404, "{}");
  lookup("  anna@firma.example ");
  lookup("ab-12 cd");
  // Fails before a request goes out, with the same error that status 400 gives.
  EXPECT_EQ(lookup("neither").error, CompanyLookupError::NoAddress);
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 2u) << "text that is neither sends nothing";
  EXPECT_EQ(seen[0].body, R"({"firmenemail":"anna@firma.example"})");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].header("Accept"), "application/json");
  EXPECT_EQ(seen[0].header("User-Agent"), "Lumivo/1.0.0 (Windows)");
  // A code travels in the same field as an address, without its separators and in upper case:
  // "ab-12 cd" becomes "AB12CD".
  EXPECT_EQ(seen[1].body, R"({"firmenemail":"AB12CD"})");
}

TEST_F(CompanyLookupFake, StatusTable) {
  struct Row {
    int status;
    std::string body;
    FindCompanyResult::Kind kind;
    // Compared only when the kind is Failed; in the other rows it is a filler.
    CompanyLookupError error;
  };
  // Only status 200 can succeed: 201 fails even with a usable server in the body. A 200 without a
  // usable server counts as an address not found.
  const Row rows[] = {
      {400, "{}", FindCompanyResult::Kind::Failed, CompanyLookupError::NoAddress},
      {404, "{}", FindCompanyResult::Kind::Failed, CompanyLookupError::AddressNotFound},
      {429, "{}", FindCompanyResult::Kind::Failed, CompanyLookupError::TooManyAttempts},
      {201, R"({"talvo":"a.example"})", FindCompanyResult::Kind::Failed, CompanyLookupError::Other},
      {500, "{}", FindCompanyResult::Kind::Failed, CompanyLookupError::Other},
      {200, "{}", FindCompanyResult::Kind::Failed, CompanyLookupError::AddressNotFound},
      {200, "garbage", FindCompanyResult::Kind::Failed, CompanyLookupError::AddressNotFound},
      {200, R"({"talvo":"ftp://x"})", FindCompanyResult::Kind::Failed, CompanyLookupError::AddressNotFound},
      {200, R"({"talvo":"a.example","name":"A"})", FindCompanyResult::Kind::One, CompanyLookupError::Other},
      {200, R"({"firmen":[{"talvo":"a.example"},{"talvo":"b.example"}]})", FindCompanyResult::Kind::Several,
       CompanyLookupError::Other},
  };
  int n = 0;
  for (const auto& row : rows) {
    // A path of its own for each row, from /dir0 on, keeps the answers of earlier rows out.
    const std::string path = "/dir" + std::to_string(n++);
    fake.answer("POST", path, row.status, row.body);
    auto result = find_company_request("anna@firma.example", fake.base() + path, "ua");
    EXPECT_EQ(result.kind, row.kind) << row.status << " " << row.body;
    if (row.kind == FindCompanyResult::Kind::Failed) {
      EXPECT_EQ(result.error, row.error) << row.status << " " << row.body;
    }
  }
}

TEST_F(CompanyLookupFake, NoConnection) {
  test::LogCapture log("talvo_konto::firma");
  auto result = find_company_request("anna@firma.example", "http://127.0.0.1:1/api/app/firma-suchen", "ua");
  EXPECT_EQ(result.kind, FindCompanyResult::Kind::Failed);
  EXPECT_EQ(result.error, CompanyLookupError::NoConnection);
  // Status 0 stands for no HTTP answer; with no error code, the colon follows a space.
  EXPECT_NE(log.all().find("talvo: company lookup: HTTP 0 : "), std::string::npos) << log.all();
}

TEST_F(CompanyLookupFake, ChoicesAreCleanedAndCapped) {
  // Of these entries the second repeats the first server once case, scheme and slash are evened
  // out, and the fourth and fifth have no usable server.
  nlohmann::json firmen = nlohmann::json::array();
  firmen.push_back({{"talvo", "https://Same.example/"}, {"name", "  First  "}, {"firmencode", "ab-12 cd"}});
  firmen.push_back({{"talvo", "same.example"}, {"name", "Second"}});
  firmen.push_back({{"talvo", "noname.example:8443"}, {"firmencode", "bad"}});
  firmen.push_back({{"name", "No server"}});
  firmen.push_back({{"talvo", 5}});
  firmen.push_back({{"talvo", "long.example"}, {"name", std::string(130, 'x') + "ü"}});
  for (int i = 0; i < 25; ++i) firmen.push_back({{"talvo", "c" + std::to_string(i) + ".example"}});
  fake.answer("POST", "/api/app/firma-suchen", 200, nlohmann::json{{"firmen", firmen}}.dump());
  auto result = lookup("anna@firma.example");
  ASSERT_EQ(result.kind, FindCompanyResult::Kind::Several);
  ASSERT_EQ(result.choices.size(), 20u);
  EXPECT_EQ(result.choices[0], (CompanyChoice{"First", "https://same.example", "AB12CD"}));
  // Without a name the host and port are shown, and an invalid code becomes empty.
  EXPECT_EQ(result.choices[1], (CompanyChoice{"noname.example:8443", "https://noname.example:8443", ""}));
  // The name is cut from 130 letters plus "ü" to 120.
  EXPECT_EQ(result.choices[2].name, std::string(120, 'x'));
  EXPECT_EQ(result.choices[3].server, "https://c0.example");
  // Three named choices leave room for 17 of the 25 numbered ones, c0 to c16, under the cap of 20.
  EXPECT_EQ(result.choices[19].server, "https://c16.example");
}

}  // namespace
}  // namespace talvo_konto
