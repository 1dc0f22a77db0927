/*
 * Checks how typed server addresses and company codes are normalised, how the configuration is
 * chosen from the environment, talvo.json, a program's own address and the built-in default, and
 * which bytes are written back. The fixture gives each of its tests an empty folder and clears
 * TALVO_SERVER, so settings of the machine don't leak in. Tests that need the variable set it
 * through a further ScopedEnv. The plain TEST cases use no store folder.
 */
#include "shared/talvo-konto/config.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto/tests/log_capture.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto {
namespace {

// These must match the error texts of normalize_server_address word for word, since the table
// below compares them as strings.
const std::string kAddressError = "Enter just the Talvo address, e.g. talvo.morvane.com";
const std::string kSchemeError = "Enter the Talvo address, e.g. talvo.morvane.com";
const std::string kHttpsError = "Talvo needs a secure (https) address";

TEST(ServerAddress, Normalisation) {
  struct Row {
    std::string typed;
    std::string expected;  // an address, or one of the error texts
  };
  const Row rows[] = {
      {"localhost:8443/", "https://localhost:8443"},
      {"HTTP://LocalHost:3000/Api/", "http://localhost:3000/Api"},
      {"  http://127.0.0.1  ", "http://127.0.0.1"},
      {"http://localhost.localdomain", kHttpsError},
      {"ftp://localhost", kSchemeError},
      {"localhost:123456", kAddressError},
      {"localhost/a//b", kAddressError},
      {"localhost/a/../b", kAddressError},
      {"localhost?x=1", kAddressError},
      {"", kAddressError},
      {"localhost:", "https://localhost:"},
      {"Talvo.Example.COM///", "https://talvo.example.com"},
      {"https://talvo.example.com/a/b_c~d", "https://talvo.example.com/a/b_c~d"},
      {"https://tälvo.example.com", kAddressError},
      {"https://talvo.example.com:44a3", kAddressError},
      {"https://user@talvo.example.com", kAddressError},
      {"\xE2\x84\xAA" "onto.example", "https://konto.example"},  // Kelvin sign lowers to k
  };
  for (const auto& row : rows) {
    auto got = normalize_server_address(row.typed);
    // Address and error text share one column, so a refusal for the wrong reason fails as well.
    EXPECT_EQ(got ? *got : got.error(), row.expected) << row.typed;
  }
}

TEST(ServerAddress, CompanyCode) {
  // Blanks and hyphens are dropped and letters raised, which leaves six characters.
  EXPECT_EQ(normalize_company_code("ab-12 cd"), "AB12CD");
  EXPECT_EQ(normalize_company_code("\t AB12CD\xE2\x80\x83"), "AB12CD");  // em space
  EXPECT_EQ(normalize_company_code("ABCDEFG"), std::nullopt);
  // Five letters and a U umlaut make six characters, yet the code is refused: the right length
  // alone isn't enough.
  EXPECT_EQ(normalize_company_code("ABCDE\xC3\x9C"), std::nullopt);
  EXPECT_EQ(normalize_company_code("ABC_DE"), std::nullopt);
  EXPECT_EQ(normalize_company_code(""), std::nullopt);
}

class ServerConfigTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Declared as a member, so it is in place before a test body runs and outlasts any ScopedEnv
  // made there.
  test::ScopedEnv server{"TALVO_SERVER", std::nullopt};
  void write(const std::string& json) { test::write_file(dir.path() / "talvo.json", json); }
};

TEST_F(ServerConfigTest, NothingConfigured) {
  auto c = load_server_config(dir.path());
  EXPECT_EQ(c.server, "https://talvo.morvane.com");
  EXPECT_EQ(c.company.kind, CompanyState::Kind::NotChosen);
}

TEST_F(ServerConfigTest, FileGivesServerAndCompany) {
  // The file's values are normalised like typed ones: the host is lowered and loses its slash, the
  // code becomes AB12CD and the name loses its outer blanks.
  write(R"({"server":"Firma.Example/","firmencode":"ab-12 cd","firma":"  ACME GmbH  "})");
  auto c = load_server_config(dir.path());
  EXPECT_EQ(c.server, "https://firma.example");
  EXPECT_EQ(c.company, CompanyState::company("AB12CD", "ACME GmbH"));
}

TEST_F(ServerConfigTest, CompanyVariants) {
  // "bad" is too short for a code and the name is empty, so nothing usable remains. Either a code
  // or a name alone is enough for a company, as the next two cases show.
  write(R"({"server":"firma.example","firmencode":"bad","firma":""})");
  EXPECT_EQ(load_server_config(dir.path()).company, CompanyState::no_company());
  write(R"({"server":"firma.example","firma":"Only Name"})");
  EXPECT_EQ(load_server_config(dir.path()).company, CompanyState::company("", "Only Name"));
  write(R"({"server":"firma.example","firmencode":"AB12CD"})");
  EXPECT_EQ(load_server_config(dir.path()).company, CompanyState::company("AB12CD", ""));
}

// The company in the file belongs to the file's server, so it must not be carried over to the one
// from the environment.
TEST_F(ServerConfigTest, EnvironmentWinsAndHasNoCompany) {
  write(R"({"server":"firma.example","firmencode":"AB12CD","firma":"ACME"})");
  test::ScopedEnv env("TALVO_SERVER", "https://other.example");
  auto c = load_server_config(dir.path());
  EXPECT_EQ(c.server, "https://other.example");
  EXPECT_EQ(c.company, CompanyState::no_company());
}

TEST_F(ServerConfigTest, UnusableEnvironmentIsSkipped) {
  write(R"({"server":"firma.example","firma":"ACME"})");
  {
    // Blanks alone count as no address, and the file's server is used.
    test::ScopedEnv env("TALVO_SERVER", "   ");
    EXPECT_EQ(load_server_config(dir.path()).server, "https://firma.example");
  }
  test::LogCapture log("talvo_konto");
  // Plain http to a host that isn't local is refused. The file then supplies the server, and its
  // company counts again.
  test::ScopedEnv env("TALVO_SERVER", "http://plain.example");
  auto c = load_server_config(dir.path());
  EXPECT_EQ(c.server, "https://firma.example");
  EXPECT_EQ(c.company, CompanyState::company("", "ACME"));
  EXPECT_NE(log.all().find("talvo: ignoring the server \"http://plain.example\": Talvo needs a secure (https) address"),
            std::string::npos)
      << log.all();
}

TEST_F(ServerConfigTest, DamagedFileAndProgramAddress) {
  // Broken JSON and valid JSON that is no object are both read as if nothing were configured. With
  // no server from the environment or the file, the program's own address is used, without a
  // company.
  write("not json");
  EXPECT_EQ(load_server_config(dir.path()).company.kind, CompanyState::Kind::NotChosen);
  write("[1]");
  auto c = load_server_config(dir.path(), std::string("prog.example"));
  EXPECT_EQ(c.server, "https://prog.example");
  EXPECT_EQ(c.company, CompanyState::no_company());
}

TEST_F(ServerConfigTest, WriteKeepsOtherMembersAndMatchesPython) {
  // Covers both rules of a rewrite: the unknown member "zusatz" is kept, while the empty code
  // passed below removes the old "firmencode" instead of storing "".
  write(R"({"zusatz":{"b":1,"a":[true,null]},"firmencode":"OLD123","server":"x"})");
  ASSERT_TRUE(write_server_config(dir.path(), {"Bäckerei Ünal", "https://firma.example", ""}));
  const std::string bytes = test::read_file(dir.path() / "talvo.json");
  const std::string python = test::run_capture(
      "python3 -c \"import json,sys; sys.stdout.write(json.dumps({'zusatz':{'b':1,'a':[True,None]},'server':'https://firma.example','firma':'B\\u00e4ckerei \\u00dcnal'}, indent=2, sort_keys=True, ensure_ascii=False))\"");
  EXPECT_EQ(bytes, python);
  EXPECT_EQ(bytes.find("firmencode"), std::string::npos);

  ASSERT_TRUE(write_server_config(dir.path(), {"ACME", "https://firma.example", "AB12CD"}));
  auto c = load_server_config(dir.path());
  EXPECT_EQ(c.company, CompanyState::company("AB12CD", "ACME"));
  EXPECT_NE(test::read_file(dir.path() / "talvo.json").find("\"zusatz\""), std::string::npos);
  // No temporary sibling is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(ServerConfigTest, WriteCreatesTheFolder) {
  // Two levels are missing, so creating just the last folder would not be enough.
  const auto nested = dir.path() / "a" / "b";
  ASSERT_TRUE(write_server_config(nested, {"N", "https://n.example", "ZZ99ZZ"}));
  EXPECT_EQ(test::read_file(nested / "talvo.json"),
            "{\n  \"firma\": \"N\",\n  \"firmencode\": \"ZZ99ZZ\",\n  \"server\": \"https://n.example\"\n}");
}

TEST(DirectoryAddress, EnvironmentReplacesTheBuiltInHost) {
  {
    // This test has no fixture, so it clears the variable itself before looking at the built-in
    // address.
    test::ScopedEnv env("TALVO_LEITSTAND", std::nullopt);
    EXPECT_EQ(directory_address(), "https://verzeichnis.morvane.com/api/app/firma-suchen");
  }
  test::ScopedEnv env("TALVO_LEITSTAND", "http://127.0.0.1:4567/");
  // The slash at the end of the variable's value is dropped before the path is added, so no double
  // slash appears.
  EXPECT_EQ(directory_address(), "http://127.0.0.1:4567/api/app/firma-suchen");
}

}  // namespace
}  // namespace talvo_konto
