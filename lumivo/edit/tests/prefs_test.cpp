/*
 * Checks that preferences are written as JSON with exact bytes and read back with strict rules.
 * The writer is compared with a literal, with fragments and with Python's output for the same
 * record; the reader runs through tables of accepted and refused texts, then through the values it
 * delivers. A round trip joins the two sides. The Python comparison starts a process per record
 * and works in a temporary directory.
 */
#include "lumivo/edit/prefs.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumivo_edit {
namespace {

// Fixes the order of the sixteen members, the indent of two spaces, the empty list on one line and
// the missing line break after the last brace. A new member or a changed default has to be entered
// here too.
constexpr std::string_view kDefaultFile =
    "{\n"
    "  \"appearance\": \"System\",\n"
    "  \"design\": \"Talvo\",\n"
    "  \"author\": \"\",\n"
    "  \"recent\": [],\n"
    "  \"notes\": false,\n"
    "  \"outline\": false,\n"
    "  \"navigator\": true,\n"
    "  \"inspector\": \"Format\",\n"
    "  \"presenter_view\": false,\n"
    "  \"guides\": true,\n"
    "  \"autosave\": true,\n"
    "  \"ribbon\": true,\n"
    "  \"asked_layout\": false,\n"
    "  \"grid\": false,\n"
    "  \"snap_grid\": false,\n"
    "  \"lang\": null\n"
    "}";

TEST(LumivoPrefsWriter, DefaultRecordByteExact) { EXPECT_EQ(serialize_prefs(Prefs{}), kDefaultFile); }

TEST(LumivoPrefsWriter, ListsEscapesAndNulls) {
  Prefs p;
  p.appearance = Appearance::Dark;
  p.author = "Ana \"Dok\" Tab\tEnde\x1f";
  p.recent = {"D:\\Vorträge\\Plan.pptx", "/home/a/Team.lumivo"};
  p.inspector = std::nullopt;
  p.lang = "tr";
  const std::string text = serialize_prefs(p);
  EXPECT_NE(text.find("  \"appearance\": \"Dark\",\n"), std::string::npos);
  EXPECT_NE(text.find("  \"author\": \"Ana \\\"Dok\\\" Tab\\tEnde\\u001f\",\n"), std::string::npos);
  // The closing bracket returns to the indent of the key, and the last path has no comma after it.
  EXPECT_NE(text.find("  \"recent\": [\n    \"D:\\\\Vorträge\\\\Plan.pptx\",\n    \"/home/a/Team.lumivo\"\n  ],\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  \"inspector\": null,\n"), std::string::npos);
  EXPECT_NE(text.find("  \"lang\": \"tr\"\n}"), std::string::npos);
  EXPECT_EQ(text.back(), '}');
  // No value in the record contains a space followed by a colon, so a hit could come only from the
  // writer's own punctuation.
  EXPECT_EQ(text.find(" :"), std::string::npos);

  Prefs one;
  one.recent = {"/a.lumivo"};
  // A single path is still spread over lines; just the empty list stays on the line of its key.
  EXPECT_NE(serialize_prefs(one).find("  \"recent\": [\n    \"/a.lumivo\"\n  ],\n"), std::string::npos);
}

TEST(LumivoPrefsWriter, RoundTripsThroughTheReader) {
  Prefs p;
  p.appearance = Appearance::Light;
  p.design = "Nacht";
  p.author = "Jörg";
  p.recent = {"/x/ä.lumivo", "/y/b.pptx"};
  // These flags, like the other members set here, differ from their defaults. A member lost in
  // writing or reading would come back as its default and break the equality below.
  p.notes = p.outline = p.presenter_view = p.asked_layout = p.grid = p.snap_grid = true;
  p.navigator = p.guides = p.autosave = p.ribbon = false;
  p.inspector = InspectorTab::Animate;
  p.lang = "pl";
  auto back = Prefs::deserialize(serialize_prefs(p));
  // Must come before *back is read, since a failed read holds an error and no record.
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, p);
}

TEST(LumivoPrefsReader, Edges) {
  struct Row {
    std::string_view text;
    bool ok;
    const char* why;
  };
  // Looks at acceptance alone; the values are checked in the next test. The long array lists
  // sixteen values in the order of the members, and the 1 at its end is the seventeenth, which
  // makes the reader refuse it.
  const Row rows[] = {
      {"{}", true, "an empty object gives the defaults"},
      {" \t\r\n{}\n ", true, "white space around the object"},
      {R"({"zoom": 2, "notes": true})", true, "unknown keys are skipped"},
      {R"({"zoom": {"a": 1, "a": [1, {"b": null}]}})", true, "whatever an unknown key holds"},
      {R"({"notes": true, "notes": false})", false, "a duplicate key"},
      {R"({"appearance": "dark"})", false, "variant names are case-sensitive"},
      {R"({"appearance": {"Dark": null}})", true, "the enumeration's object form"},
      {R"({"appearance": {"Dark": 1}})", false, "the object form holds null"},
      {R"({"appearance": {"Dark": null, "Light": null}})", false, "one variant only"},
      {R"({"inspector": {"Document": null}})", true, "object form of the tab"},
      {R"({} {})", false, "a second object"},
      {R"({}x)", false, "anything after the object"},
      {R"(["Dark", "Klar"])", true, "the array form"},
      {R"(["System","Talvo","",[],false,false,true,"Format",false,true,true,true,false,false,false,null,1])", false,
       "more values than fields"},
      {R"({"notes": 1})", false, "a number for a boolean"},
      {R"({"design": null})", false, "null for a text that is not optional"},
      {R"({"recent": ["a", 1]})", false, "a number in the recent list"},
      {R"({"lang": 5})", false, "lang is a text or null"},
      {"[", false, "not JSON"},
      {"\"Talvo\"", false, "neither object nor array"},
      {"{\"author\": \"\xff\"}", false, "invalid UTF-8"},
  };
  for (const auto& r : rows) EXPECT_EQ(Prefs::deserialize(r.text).has_value(), r.ok) << r.why;
}

TEST(LumivoPrefsReader, ValuesAndDefaults) {
  auto p = Prefs::deserialize(R"({"zoom": 2, "notes": true})");
  ASSERT_TRUE(p);
  Prefs expected;
  // Comparing the whole record also shows that "zoom" left no trace in another member.
  expected.notes = true;
  EXPECT_EQ(*p, expected);

  auto hidden = Prefs::deserialize(R"({"inspector": null})");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->inspector) << "null hides the inspector";
  // For the inspector a missing key and null differ, Format against no tab. For lang both end as
  // no value, because that is its default.
  EXPECT_EQ(Prefs::deserialize("{}")->inspector, InspectorTab::Format) << "missing shows the format tab";
  EXPECT_FALSE(Prefs::deserialize(R"({"lang": null})")->lang);
  EXPECT_FALSE(Prefs::deserialize("{}")->lang);
  EXPECT_EQ(Prefs::deserialize(R"({"lang": "xx"})")->lang, "xx") << "an unknown code stays";

  // Array values are matched by position: the first is the appearance, the second the design.
  auto array = Prefs::deserialize(R"(["Dark", "Klar"])");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->appearance, Appearance::Dark);
  EXPECT_EQ(array->design, "Klar");
  EXPECT_TRUE(array->navigator) << "missing values at the end keep their defaults";
  EXPECT_EQ(Prefs::deserialize(R"({"appearance": {"Dark": null}})")->appearance, Appearance::Dark);
}

}  // namespace
}  // namespace lumivo_edit

namespace lumivo_edit {
namespace {

// The two members that may be null: the inspector tab (a name, or an
// object whose one key is the name with null) and the language code.
TEST(LumivoPrefsMembers, OptionalTabAndLanguage) {
  // Puts one member into an otherwise empty object and sums up the result as tab/language. The
  // prefix "text " keeps a language code apart from the word used for no value.
  const auto read = [](std::string_view member) -> std::string {
    auto p = Prefs::deserialize("{" + std::string(member) + "}");
    if (!p) return "error";
    return (p->inspector ? std::string(inspector_tab_name(*p->inspector)) : "none") + "/" +
           (p->lang ? "text " + *p->lang : "none");
  };
  const struct {
    std::string_view member;
    std::string_view expect;
  } rows[] = {
      {R"("inspector": null)", "none/none"},
      {"\"inspector\":\n\t\"Animate\"", "Animate/none"},
      {R"("inspector": {"Document": null})", "Document/none"},
      {R"("inspector": { "Format" : null })", "Format/none"},
      {R"("inspector": "Layout")", "error"},
      {R"("inspector": {"format": null})", "error"},
      {R"("inspector": {"Format": 1})", "error"},
      {R"("inspector": {"Format": null, "Animate": null})", "error"},
      {R"("inspector": 5)", "error"},
      {R"("inspector": ["Format"])", "error"},
      {R"("inspector": nu)", "error"},
      {R"("lang": null)", "Format/none"},
      {R"("lang": "de")", "Format/text de"},
      {R"("lang": "t\u00fcr")", "Format/text t\u00fcr"},
      {R"("lang": 5)", "error"},
      {R"("lang": true)", "error"},
  };
  for (const auto& r : rows) EXPECT_EQ(read(r.member), r.expect) << r.member;
}

// python3's json.dumps(d, indent=2, ensure_ascii=False) of the same members in
// the same order is an independent check of every byte.
TEST(LumivoPrefsWriter, SameBytesAsPython) {
  // Record 0 stays untouched and covers the defaults.
  std::vector<Prefs> table(5);
  // Mixes characters that need an escape, such as the backslash, quote, tab and 0x1f, with 0x7f,
  // the slash and the euro sign, which Python leaves as they are.
  table[1].recent = {"C:\\Users\\ana\\Vortr\u00e4ge\\Plan.pptx", "/home/a/\"q\".lumivo", "tab\there", "\x1f\x7f/\u20ac"};
  table[1].author = "Ana \"Dok\" \\ \x01\x08\x0c\r\n";
  table[1].inspector = std::nullopt;
  table[1].appearance = Appearance::Dark;
  table[2].lang = "pl";
  table[2].design = "";
  table[2].inspector = InspectorTab::Document;
  table[2].appearance = Appearance::Light;
  table[3].notes = table[3].outline = table[3].presenter_view = table[3].asked_layout = table[3].grid =
      table[3].snap_grid = true;
  table[3].navigator = table[3].guides = table[3].autosave = table[3].ribbon = false;
  // A list with one empty text must not be written like an empty list.
  table[3].recent = {""};
  table[4].author = "\U0001F600 \u00e9";
  table[4].inspector = InspectorTab::Animate;

  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char dir_template[] = "/tmp/lumivo-prefs-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  for (size_t i = 0; i < table.size(); ++i) {
    const Prefs& p = table[i];
    // The record as python sees it, built by python from a plain listing.
    std::string py = "import json,sys\nd={}\n";
    // Passes a text as hex digits, so quotes, backslashes and control characters need no quoting
    // in the Python source. "é" becomes bytes.fromhex('c3a9').decode('utf-8').
    auto str = [](const std::string& s) {
      std::string out = "bytes.fromhex('";
      static const char* hex = "0123456789abcdef";
      // The unsigned type keeps bytes from 0x80 up positive; a negative value would index outside
      // the digits.
      for (unsigned char c : s) {
        out += hex[c >> 4];
        out += hex[c & 15];
      }
      return out + "').decode('utf-8')";
    };
    auto boolean = [](bool b) { return std::string(b ? "True" : "False"); };
    // Python's dict keeps the order of insertion and json.dumps follows it, so these lines must
    // stay in the order in which the writer puts out its members.
    py += "d['appearance']='" + std::string(appearance_name(p.appearance)) + "'\n";
    py += "d['design']=" + str(p.design) + "\n";
    py += "d['author']=" + str(p.author) + "\n";
    py += "d['recent']=[";
    // Python accepts the comma after the last element, and no paths at all give [].
    for (const auto& r : p.recent) py += str(r) + ",";
    py += "]\n";
    py += "d['notes']=" + boolean(p.notes) + "\n";
    py += "d['outline']=" + boolean(p.outline) + "\n";
    py += "d['navigator']=" + boolean(p.navigator) + "\n";
    py += "d['inspector']=" + (p.inspector ? "'" + std::string(inspector_tab_name(*p.inspector)) + "'" : "None") + "\n";
    py += "d['presenter_view']=" + boolean(p.presenter_view) + "\n";
    py += "d['guides']=" + boolean(p.guides) + "\n";
    py += "d['autosave']=" + boolean(p.autosave) + "\n";
    py += "d['ribbon']=" + boolean(p.ribbon) + "\n";
    py += "d['asked_layout']=" + boolean(p.asked_layout) + "\n";
    py += "d['grid']=" + boolean(p.grid) + "\n";
    py += "d['snap_grid']=" + boolean(p.snap_grid) + "\n";
    py += "d['lang']=" + (p.lang ? str(*p.lang) : "None") + "\n";
    // Writing bytes to the buffer goes around Python's text layer, so the locale's encoding has no
    // influence on the output.
    py += "sys.stdout.buffer.write(json.dumps(d,indent=2,ensure_ascii=False).encode('utf-8'))\n";
    const std::string script = dir + "/p" + std::to_string(i) + ".py";
    const std::string out = dir + "/p" + std::to_string(i) + ".json";
    {
      std::FILE* f = std::fopen(script.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(py.data(), 1, py.size(), f);
      std::fclose(f);
    }
    const std::string cmd = "/usr/bin/python3 " + script + " > " + out;
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "python3 is not available";
    std::string expected;
    {
      std::FILE* f = std::fopen(out.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) expected.append(buf, n);
      std::fclose(f);
    }
    EXPECT_EQ(serialize_prefs(p), expected) << "record " << i;
    std::remove(script.c_str());
    std::remove(out.c_str());
  }
  // A directory can be removed only when empty, which is why the loop deletes both files of each
  // record first.
  std::remove(dir.c_str());
}

// Uses the writer directly, because a preferences record always has members and never reaches this
// case.
TEST(LumivoPrefsWriter, EmptyObjectClosesOnItsLine) {
  PrefsWriter w;
  w.begin_object();
  w.end_object();
  EXPECT_EQ(w.out, "{}");
}

}  // namespace
}  // namespace lumivo_edit
