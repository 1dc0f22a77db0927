/*
 * Checks the path of a link from text to warning: find_links picks addresses out of running text,
 * sanitize_link_target admits or refuses a target and tidies it, and link_text_mismatch compares
 * the host that a link's text names with the one it opens. host_of is checked for the form in
 * which hosts are compared.
 */
#include "orbisk/html/link.hpp"

#include <gtest/gtest.h>

namespace orbisk_html {
namespace {

// Writes each link as "target=text". The text is cut from the input with start and end, which are
// byte offsets with end exclusive, so "ä" counts as two.
std::string found(std::string_view text) {
  std::string out;
  for (const auto& l : find_links(text, true)) {
    if (!out.empty()) out += " ";
    out += l.target + "=" + std::string(text.substr(l.start, l.end - l.start));
  }
  return out;
}

TEST(Links, FindsAddressesWhereTheyEnd) {
  // A closing bracket ends an address only when the address did not open it, and a scheme directly
  // after a letter or slash starts no link.
  const std::pair<const char*, const char*> cases[] = {
      {"see https://a.example/x.", "https://a.example/x=https://a.example/x"},
      {"(https://a.example/x)", "https://a.example/x=https://a.example/x"},
      {"https://en.wiki.example/a_(b)", "https://en.wiki.example/a_(b)=https://en.wiki.example/a_(b)"},
      {"go to www.example.com now", "https://www.example.com=www.example.com"},
      {"www.example", ""},
      {"xhttps://a.example", ""},
      {"/https://a.example", ""},
      {"mail anna@firma.example.", "mailto:anna@firma.example=anna@firma.example"},
      {"..anna@firma.example", "mailto:anna@firma.example=anna@firma.example"},
      {"a@b.c1", ""},
      {"a@b.c", ""},
      {"x https://ä.example/ü", "https://ä.example/ü=https://ä.example/ü"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(found(in), want) << in;
}

TEST(Links, AdmitsOnlyWebMailAndTelephone) {
  EXPECT_FALSE(sanitize_link_target("javascript:alert(1)"));
  EXPECT_FALSE(sanitize_link_target("data:text/html,x"));
  EXPECT_FALSE(sanitize_link_target("https:///x"));
  EXPECT_FALSE(sanitize_link_target("file:///etc/passwd"));
  EXPECT_EQ(*sanitize_link_target(" https://a.example/a b\n"), "https://a.example/a%20b");
  EXPECT_EQ(*sanitize_link_target("tel:+49 30"), "tel:+49%2030");
  EXPECT_FALSE(sanitize_link_target("https://a.example/" + std::string(8200, 'a')));
  // Attachment fields are dropped whatever their case; the other fields and the scheme's own
  // spelling stay.
  EXPECT_EQ(*sanitize_link_target("MAILTO:a@b.example?subject=Hi&attach=/etc/passwd&Attachment=x&body=B"),
            "MAILTO:a@b.example?subject=Hi&body=B");
}

TEST(Links, ComparesTheNamedHostWithTheOpenedOne) {
  EXPECT_EQ(*link_text_mismatch("www.bank.example", "https://evil.example/login"),
            (LinkMismatch{"bank.example", "evil.example"}));
  // A target on a subdomain of the named host is no mismatch.
  EXPECT_FALSE(link_text_mismatch("example.com", "https://login.example.com/a"));
  EXPECT_FALSE(link_text_mismatch("Rechnung.pdf", "https://x.example/r"));
  EXPECT_FALSE(link_text_mismatch("click here", "https://x.example/"));
  EXPECT_FALSE(link_text_mismatch("anna@firma.example", "mailto:anna@firma.example"));
  // With a mail target, the whole address stands in for the opened host, its case unchanged.
  EXPECT_EQ(*link_text_mismatch("firma.example", "mailto:Someone@Else.example"),
            (LinkMismatch{"firma.example", "mailto:Someone@Else.example"}));
  EXPECT_EQ(*host_of("user@www.Example.COM:8080/x"), "example.com");
  EXPECT_EQ(*host_of("xn--bcher-kva.xn--p1ai"), "xn--bcher-kva.xn--p1ai");
  EXPECT_FALSE(host_of("localhost"));
}

}  // namespace
}  // namespace orbisk_html
