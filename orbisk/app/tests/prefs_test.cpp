#include "orbisk/app/prefs.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "orbisk/app/tests/harness.hpp"

namespace orbisk_app {
namespace {

using testing::run_python;
using testing::TempDir;

TEST(OrbiskPrefs, ReadsWhatItFinds) {
  EXPECT_EQ(Prefs::from_json("{}").value(), Prefs::defaults());
  auto en = Prefs::from_json(R"({"lang": "En"})").value();
  Prefs want;
  want.lang = Lang::En;
  EXPECT_EQ(en, want);
  // Other members are skipped, the enumeration's object form is taken, and
  // an integer width is a float.
  auto p = Prefs::from_json(
               R"( {"theme": {"a": [1, {"b": null}]}, "page": {"Calendar": null}, "sidebar_width": 300,
                    "favorites": [["p1", "eingang"]], "undo_send": 0} )"
               "\n")
               .value();
  EXPECT_EQ(p.page, Page::Calendar);
  EXPECT_EQ(p.sidebar_width, 300.0f);
  EXPECT_EQ(p.undo_send, 0u);
  ASSERT_EQ(p.favorites.size(), 1u);
  EXPECT_EQ(p.to_json().find("\"theme\""), std::string::npos);
  EXPECT_NE(p.to_json().find("\"sidebar_width\": 300.0"), std::string::npos);
  // The array form in field order, trailing fields left out.
  EXPECT_EQ(Prefs::from_json(R"(["Pl", "Calendar"])").value().lang, Lang::Pl);
}

TEST(OrbiskPrefs, RejectsTheWholeFile) {
  const char* rows[] = {
      R"({"lang": "de"})",                       // a language code, not the variant
      R"({"undo_send": -1})",
      R"({"undo_send": 10.5})",
      R"({"undo_send": 1e1})",
      R"({"undo_send": 4294967296})",
      R"({"page": null})",
      R"({"favorites": [["a", "b", "c"]]})",
      R"({"lang": "En", "lang": "En"})",          // the same key twice
      R"({"notify": 1})",
      R"({"page": {"Mail": null, "Calendar": null}})",
      R"({"sidebar_width": 1e300})",              // no float width
      R"({} {})",
      R"({"lang": "En"} x)",
      R"([1, 2])",
      "{\"lang\": \"\xff\"}",
      "",
  };
  for (const char* r : rows) EXPECT_FALSE(Prefs::from_json(r).has_value()) << r;
}

TEST(OrbiskPrefs, WritesPythonsLayout) {
  Prefs p;
  p.lang = Lang::Tr;
  p.image_senders = {"a@b.de", "Ünal \"Ö\" \\ \t\n\x01\x7f é"};
  p.favorites = {{"p1", "eingang"}, {"p2", "ordner/ä"}};
  p.sidebar_width = 232.5f;
  p.list_width = 1024.0f;
  p.collapsed = {"p2"};
  for (const Prefs& record : {Prefs::defaults(), p}) {
    const std::string ours = record.to_json();
    EXPECT_EQ(Prefs::from_json(ours).value(), record);
    auto python = run_python(
        "import json, sys\n"
        "data = json.loads(sys.stdin.buffer.read().decode('utf-8'), object_pairs_hook=lambda kv: dict(kv))\n"
        "sys.stdout.buffer.write(json.dumps(data, indent=2, ensure_ascii=False).encode('utf-8'))\n",
        ours);
    if (!python) GTEST_SKIP() << "python3";
    EXPECT_EQ(ours, *python);
  }
  EXPECT_NE(Prefs::defaults().to_json().find("  \"image_senders\": [],\n"), std::string::npos);
  EXPECT_NE(Prefs::defaults().to_json().find("  \"sidebar_width\": 232.0,\n"), std::string::npos);
}

TEST(OrbiskPrefs, FileAtStartAndExit) {
  TempDir dir;
  const auto folder = dir.path / "Orbisk";
  // No file or a damaged one: the defaults in the system's language.
  EXPECT_EQ(load_prefs(folder, Lang::Pl).lang, Lang::Pl);
  EXPECT_EQ(load_prefs(std::nullopt, Lang::En).lang, Lang::En);
  Prefs p;
  p.lang = Lang::En;
  p.lang_chosen = true;
  p.undo_send = 30;
  save_prefs(folder, p);
  EXPECT_EQ(load_prefs(folder, Lang::Pl), p) << "a chosen language stays";
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  testing::write_all(folder / "ui.json", "{\"lang\": \"Xx\"}");
  Prefs polish = Prefs::defaults();
  polish.lang = Lang::Pl;
  EXPECT_EQ(load_prefs(folder, Lang::Pl), polish);
}

// The first start writes the language down; it is not a choice, so the next
// start follows TALVO_SPRACHE or the system again.
TEST(OrbiskPrefs, AWrittenLanguageIsNoChoice) {
  TempDir dir;
  const auto folder = dir.path / "Orbisk";
  save_prefs(folder, load_prefs(folder, Lang::De));
  EXPECT_EQ(load_prefs(folder, Lang::En).lang, Lang::En);
  // A file of an earlier version, without the mark.
  testing::write_all(folder / "ui.json", "{\"lang\": \"De\", \"undo_send\": 5}");
  const Prefs old = load_prefs(folder, Lang::Tr);
  EXPECT_EQ(old.lang, Lang::Tr);
  EXPECT_EQ(old.undo_send, 5u);
  // Demo mode writes only the chosen language.
  save_chosen_language(folder, Lang::Pl);
  const Prefs chosen = load_prefs(folder, Lang::En);
  EXPECT_EQ(chosen.lang, Lang::Pl);
  EXPECT_TRUE(chosen.lang_chosen);
  EXPECT_EQ(chosen.undo_send, 5u) << "the rest as it was";
}

}  // namespace
}  // namespace orbisk_app
