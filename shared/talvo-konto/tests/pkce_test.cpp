/*
 * Checks the hash, Base64 and verifier functions against known values and against independent
 * programs. Some tests run python3, base64 and basenc through the shell, so those tools must be
 * installed. The tests share no state and can run in any order.
 */
#include "shared/talvo-konto/pkce.hpp"

#include <gtest/gtest.h>

#include <set>

#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto {
namespace {

using test::hex;

// The challenge is the SHA-256 of the verifier's text in unpadded URL-safe Base64, so its 32 bytes
// always give 43 characters.
TEST(Pkce, Rfc7636AppendixB) {
  EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, Sha256NistVectors) {
  struct Row {
    std::string input;
    const char* digest;
  };
  const Row rows[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& row : rows) EXPECT_EQ(hex(sha256(row.input)), row.digest) << row.input.size();
}

// Padding needs at least 9 bytes, so 55 bytes still fit one 64-byte block and 56 need a second.
// Going up to 139 also crosses the next such step, at 119 and 120.
TEST(Pkce, Sha256AgreesWithPythonAcrossBlockBoundaries) {
  // Lengths around the padding boundaries (55/56 and 63/64/65 bytes).
  std::string expected = test::run_capture(
      "python3 -c \"import hashlib\nfor n in range(0,140): print(hashlib.sha256(bytes((i*7+3)%256 for i in range(n))).hexdigest())\"");
  ASSERT_FALSE(expected.empty()) << "python3 is needed for this check";
  std::string ours;
  for (int n = 0; n < 140; ++n) {
    std::string bytes;
    // Must stay the same formula as in the Python command, or the digests differ for no fault of
    // the hash.
    for (int i = 0; i < n; ++i) bytes += char((i * 7 + 3) % 256);
    ours += hex(sha256(bytes)) + "\n";
  }
  EXPECT_EQ(ours, expected);
}

TEST(Pkce, Base64Forms) {
  struct Row {
    std::string input;
    const char* standard;
    const char* url_safe;
  };
  // The last row yields the 6-bit values 62, 63, 62, 63, the only two on which the alphabets
  // differ.
  const Row rows[] = {
      {"", "", ""},
      {"a", "YQ==", "YQ"},
      {"ab", "YWI=", "YWI"},
      {"abc", "YWJj", "YWJj"},
      {"\xfb\xff\xbf", "+/+/", "-_-_"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(account_base64_encode(row.input, Base64Alphabet::Standard, true), row.standard);
    EXPECT_EQ(account_base64_encode(row.input, Base64Alphabet::UrlSafe, false), row.url_safe);
  }
}

TEST(Pkce, Base64AgreesWithCoreutils) {
  test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += char((i * 131 + 17) % 256);
  // The lengths leave every remainder modulo 3, and so every padding form. 57 bytes fill exactly
  // 76 characters, where base64 would wrap its lines without -w0.
  for (std::size_t len : {0u, 1u, 2u, 3u, 4u, 5u, 57u, 58u, 59u, 1000u}) {
    const auto file = dir.path() / ("in" + std::to_string(len));
    test::write_file(file, bytes.substr(0, len));
    std::string standard = test::run_capture("base64 -w0 " + file.string());
    std::string url = test::run_capture("basenc --base64url -w0 " + file.string());
    EXPECT_EQ(account_base64_encode(bytes.substr(0, len), Base64Alphabet::Standard, true), standard) << len;
    // basenc pads; the URL-safe form here never does.
    while (!url.empty() && url.back() == '=') url.pop_back();
    EXPECT_EQ(account_base64_encode(bytes.substr(0, len), Base64Alphabet::UrlSafe, false), url) << len;
    auto decoded = account_base64_decode(standard);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), bytes.substr(0, len));
  }
}

// Padding may be missing or stand anywhere, and both alphabets are accepted. Whitespace is dropped
// at the ends only; inside the text it makes the whole input invalid.
TEST(Pkce, LenientDecode) {
  auto text = [](std::optional<std::vector<std::uint8_t>> v) -> std::optional<std::string> {
    if (!v) return std::nullopt;
    return std::string(v->begin(), v->end());
  };
  EXPECT_EQ(text(account_base64_decode("YQ")), "a");
  EXPECT_EQ(text(account_base64_decode("YQ==")), "a");
  EXPECT_EQ(text(account_base64_decode("Y=Q=")), "a");
  EXPECT_EQ(text(account_base64_decode("-_-_")), text(account_base64_decode("+/+/")));
  EXPECT_EQ(text(account_base64_decode(" \n YWJj\r\n ")), "abc");
  EXPECT_EQ(account_base64_decode("YW Jj"), std::nullopt);
  EXPECT_EQ(account_base64_decode("YW\nJj"), std::nullopt);
  EXPECT_EQ(account_base64_decode("YW*j"), std::nullopt);
  EXPECT_EQ(text(account_base64_decode("Y")), "");  // six bits are no byte
}

TEST(Pkce, RandomVerifierLengthsAndAlphabet) {
  // Each character carries 6 bits, rounded up: 256 bits need 43 characters and 128 bits need 22.
  EXPECT_EQ(random_verifier(32).size(), 43u);
  EXPECT_EQ(random_verifier(16).size(), 22u);
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto v = random_verifier(16);
    EXPECT_EQ(v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    seen.insert(v);
  }
  // With 128 random bits each, a repeat among 50 values would point to a broken generator, not to
  // chance.
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(pkce_challenge(random_verifier(32)).size(), 43u);
}

}  // namespace
}  // namespace talvo_konto
