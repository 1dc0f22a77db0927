/*
 * Checks how command line arguments become a StartMode, and how the arguments for a cloud window
 * are built and read back. The parsed variant is turned into a short string by describe, so each
 * case is one table row whose expected result can be read directly.
 */
#include "vantrel/app/start_mode.hpp"

#include <gtest/gtest.h>

namespace vantrel_app {
namespace {

using Args = std::vector<std::string>;

// Gives each alternative its own wording, so that two different modes cannot pass for each other.
// std::visit needs a call operator for every alternative: one added to StartMode does not compile
// here until it has its own. A share is appended only when present, as in "cloud 'p' abc v7 view
// by 's1'".
std::string describe(const StartMode& m) {
  struct V {
    std::string operator()(const StartMode::Default&) const { return "default"; }
    std::string operator()(const StartMode::Blank&) const { return "blank"; }
    std::string operator()(const StartMode::Template& t) const { return "template " + std::to_string(t.number); }
    std::string operator()(const StartMode::Path& p) const { return "path '" + p.path.string() + "'"; }
    std::string operator()(const StartMode::Cloud& c) const {
      std::string s = "cloud '" + c.path.string() + "' " + c.id + " v" + std::to_string(c.version);
      if (c.share) s += std::string(c.share->editable ? " edit by '" : " view by '") + c.share->owner + "'";
      return s;
    }
  };
  return std::visit(V{}, m.value);
}

struct Row {
  Args args;
  std::string expected;
  const char* why;
};

// Order matters in these rows: a later mode replaces an earlier one, and a new path also drops the
// cloud reference that belonged to the old one. A switch that takes a value consumes the next
// argument whatever it looks like, so "--vorlage a.docx" gives template 0 and no path.
TEST(ShellParseArgs, Table) {
  const Row rows[] = {
      {{}, "default", "nothing given"},
      {{"a.docx", "--leer"}, "blank", "the last mode wins"},
      {{"--leer", "a.docx"}, "path 'a.docx'", "a path after --leer"},
      {{"--vorlage", "3"}, "template 3", ""},
      {{"--vorlage", "+3"}, "template 3", "a leading plus"},
      {{"--vorlage"}, "template 0", "no number"},
      {{"--vorlage", "zwei"}, "template 0", "a word"},
      {{"--vorlage", "-2"}, "template 0", "a negative number is consumed and invalid"},
      {{"--vorlage", "99999999999999999999"}, "template 0", "past 64 bits"},
      {{"--vorlage", "a.docx"}, "template 0", "the file name is consumed as the number"},
      {{"p", "--talvo", "abc:7"}, "cloud 'p' abc v7", ""},
      {{"--talvo", "abc:7", "p"}, "path 'p'", "a cloud reference needs a path before it"},
      {{"p", "--talvo", "a:b:x"}, "cloud 'p' a:b v1", "split at the last colon; a bad version is 1"},
      {{"p", "--talvo", "a:"}, "cloud 'p' a v1", "an empty version is 1"},
      {{"p", "--talvo", "abc"}, "path 'p'", "no colon: ignored"},
      {{"p", "--talvo"}, "path 'p'", "a value-taking switch that stands last"},
      {{"p", "--talvo", "abc:7", "--geteilt", "ansehen:s1"}, "cloud 'p' abc v7 view by 's1'", ""},
      {{"p", "--talvo", "abc:7", "--geteilt", "bearbeiten:"}, "cloud 'p' abc v7 edit by ''", "empty owner"},
      {{"p", "--talvo", "abc:7", "--geteilt", "ansehen:s1", "--geteilt", "lesen:s1"}, "cloud 'p' abc v7",
       "an unknown mode word clears the share"},
      {{"p", "--geteilt", "ansehen:s1"}, "path 'p'", "--geteilt needs a cloud reference"},
      {{"p", "--talvo", "abc:7", "q"}, "path 'q'", "a second path drops the cloud reference"},
      {{"-x", "a.docx", "--unbekannt"}, "path 'a.docx'", "unknown switches are ignored"},
      {{""}, "path ''", "an empty argument is a path"},
      {{"--LEER"}, "default", "switches are case-sensitive"},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
  for (const Row& r : rows) EXPECT_EQ(describe(parse_args(r.args)), r.expected) << r.why;
}

// The invalid byte becomes U+FFFD, which is EF BF BD in UTF-8; the rest of the name is kept.
TEST(ShellParseArgs, WindowArgumentsWithInvalidUtf8BecomeText) {
  StartMode m = parse_window_args({"Bericht\xFF.docx"});
  EXPECT_EQ(describe(m), "path 'Bericht\xEF\xBF\xBD.docx'");
}

// Ties the writer to the parser: a change to the switches or separators on one side only fails
// here. The false in ShareInfo means not editable and is written as "ansehen".
TEST(ShellParseArgs, CloudWindowArgumentsParseBack) {
  CloudFile f{"id9", "Plan.docx", 12};
  auto args = cloud_window_args("/tmp/Plan.docx", f, ShareInfo{"Ana", false});
  EXPECT_EQ(args, (Args{"/tmp/Plan.docx", "--talvo", "id9:12", "--geteilt", "ansehen:Ana"}));
  EXPECT_EQ(describe(parse_args(args)), "cloud '/tmp/Plan.docx' id9 v12 view by 'Ana'");
}

// The share is split at its first colon, so an owner may contain one: "bearbeiten:Ana:B" gives the
// owner "Ana:B". The cloud reference in the table above is split at its last colon instead.
// Without a colon, or with a capital in the mode word, there is no share.
TEST(ShellParseShareArg, Words) {
  EXPECT_EQ(parse_share_arg("bearbeiten:Ana:B"), (ShareInfo{"Ana:B", true}));
  EXPECT_FALSE(parse_share_arg("bearbeiten"));
  EXPECT_FALSE(parse_share_arg("Ansehen:x"));
}

}  // namespace
}  // namespace vantrel_app
