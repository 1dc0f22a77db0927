#include "lumivo/edit/prefs.hpp"

#include <gtest/gtest.h>

namespace lumivo_edit {
namespace {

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
  EXPECT_NE(text.find("  \"recent\": [\n    \"D:\\\\Vorträge\\\\Plan.pptx\",\n    \"/home/a/Team.lumivo\"\n  ],\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  \"inspector\": null,\n"), std::string::npos);
  EXPECT_NE(text.find("  \"lang\": \"tr\"\n}"), std::string::npos);
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(text.find(" :"), std::string::npos);

  Prefs one;
  one.recent = {"/a.lumivo"};
  EXPECT_NE(serialize_prefs(one).find("  \"recent\": [\n    \"/a.lumivo\"\n  ],\n"), std::string::npos);
}

TEST(LumivoPrefsWriter, RoundTripsThroughTheReader) {
  Prefs p;
  p.appearance = Appearance::Light;
  p.design = "Nacht";
  p.author = "Jörg";
  p.recent = {"/x/ä.lumivo", "/y/b.pptx"};
  p.notes = p.outline = p.presenter_view = p.asked_layout = p.grid = p.snap_grid = true;
  p.navigator = p.guides = p.autosave = p.ribbon = false;
  p.inspector = InspectorTab::Animate;
  p.lang = "pl";
  auto back = Prefs::deserialize(serialize_prefs(p));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, p);
}

TEST(LumivoPrefsReader, Edges) {
  struct Row {
    std::string_view text;
    bool ok;
    const char* why;
  };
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
  expected.notes = true;
  EXPECT_EQ(*p, expected);

  auto hidden = Prefs::deserialize(R"({"inspector": null})");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->inspector) << "null hides the inspector";
  EXPECT_EQ(Prefs::deserialize("{}")->inspector, InspectorTab::Format) << "missing shows the format tab";
  EXPECT_FALSE(Prefs::deserialize(R"({"lang": null})")->lang);
  EXPECT_FALSE(Prefs::deserialize("{}")->lang);
  EXPECT_EQ(Prefs::deserialize(R"({"lang": "xx"})")->lang, "xx") << "an unknown code stays";

  auto array = Prefs::deserialize(R"(["Dark", "Klar"])");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->appearance, Appearance::Dark);
  EXPECT_EQ(array->design, "Klar");
  EXPECT_TRUE(array->navigator) << "missing values at the end keep their defaults";
  EXPECT_EQ(Prefs::deserialize(R"({"appearance": {"Dark": null}})")->appearance, Appearance::Dark);
}

}  // namespace
}  // namespace lumivo_edit
