#include "orbisk/app/draft_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "orbisk/app/tests/harness.hpp"

namespace orbisk_app {
namespace {

using testing::TempDir;

Draft full_draft(std::string id) {
  Draft d = testing::draft(std::move(id));
  d.from = "anna@example.org";
  d.to = {{"Max Müller", "max@example.org"}};
  d.cc = {{"", "cc@example.org"}};
  d.text = "Zeile 1\nZeile \"2\"\t\\ ✓";
  d.attachments = {{"u1", "Plan.pdf", 18446744073709551615ull}};
  d.reference = orbisk_engine::Reference{"m7", orbisk_engine::ReferenceKind::ReplyAll};
  d.importance = orbisk_engine::Importance::High;
  d.send_at = -5;
  d.receipt = true;
  d.changed = 1767225600000;
  return d;
}

TEST(OrbiskDraftFile, NamesOfIdentities) {
  struct Row {
    const char* identity;
    std::optional<std::string> name;
  };
  const Row rows[] = {
      {"Max Müller+Test", "max_müller_test.json"},
      {"  MAX müller+test \t", "max_müller_test.json"},  // case and outer white space share a file
      {"..a..b..", "a..b.json"},
      {"anna.berg@nord.example", "anna.berg@nord.example.json"},
      {"a/b\\c:d\"e*f", "a_b_c_d_e_f.json"},
      {"İ", "i_.json"},  // full lower-casing gives i and a combining dot, which is no letter
      {"٣x", "٣x.json"},                                   // digits of other scripts stay
      {"...", std::nullopt},
      {"  ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(draft_file_name(r.identity), r.name) << r.identity;
  EXPECT_FALSE(draft_file_path("anna@x", std::nullopt));
}

TEST(OrbiskDraftFile, SavesLoadsAndRemoves) {
  TempDir dir;
  std::vector<Draft> drafts = {full_draft("d1"), testing::draft("d2")};
  update_local_draft("Anna@Example.org", drafts, {}, dir.path);
  const auto file = dir.path / "drafts" / "anna@example.org.json";
  ASSERT_TRUE(std::filesystem::exists(file));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(load_local_draft("anna@example.org", dir.path), drafts);
  update_local_draft("anna@example.org", {}, {"d1", "d2"}, dir.path);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(load_local_draft("anna@example.org", dir.path).empty());
  // No name, no file.
  update_local_draft("..", drafts, {}, dir.path);
  EXPECT_TRUE(load_local_draft("..", dir.path).empty());
}

// What one process puts in or takes out leaves the entries of the others
// as the file holds them; a draft put in again takes its own old place's
// content, moved to the end.
TEST(OrbiskDraftFile, UpdatesLeaveWhatOtherProcessesKept) {
  TempDir dir;
  Draft first = testing::draft("a1");
  first.text = "erster Stand";
  update_local_draft("anna@x.de", {first}, {}, dir.path);          // process A
  update_local_draft("anna@x.de", {testing::draft("b1")}, {}, dir.path);  // process B
  first.text = "zweiter Stand";
  update_local_draft("anna@x.de", {first}, {}, dir.path);  // A again
  auto kept = load_local_draft("anna@x.de", dir.path);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, "b1");
  EXPECT_EQ(kept[1].id, "a1");
  EXPECT_EQ(kept[1].text, "zweiter Stand");
  update_local_draft("anna@x.de", {}, {"a1", "unknown"}, dir.path);  // A's was confirmed
  kept = load_local_draft("anna@x.de", dir.path);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].id, "b1");
  update_local_draft("anna@x.de", {}, {"b1"}, dir.path);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "drafts" / "anna@x.de.json"));
}

// Real processes changing the one file at once, each putting its own drafts
// in and taking some out again: every draft that was put in and not taken
// out is in the file afterwards.
TEST(OrbiskDraftFile, ProcessesChangingTheFileAtOnceLoseNothing) {
  TempDir dir;
  constexpr int kProcesses = 4, kDrafts = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < kDrafts; ++i) {
        const std::string id = "p" + std::to_string(p) + "-" + std::to_string(i);
        update_local_draft("anna@x.de", {testing::draft(id)}, {}, dir.path);
        // Every third one is confirmed at once.
        if (i % 3 == 0) update_local_draft("anna@x.de", {}, {id}, dir.path);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> ids;
  for (const auto& d : load_local_draft("anna@x.de", dir.path)) EXPECT_TRUE(ids.insert(d.id).second) << d.id;
  std::set<std::string> expected;
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kDrafts; ++i)
      if (i % 3 != 0) expected.insert("p" + std::to_string(p) + "-" + std::to_string(i));
  EXPECT_EQ(ids, expected);
}

TEST(OrbiskDraftFile, AnotherIdentityWithTheSameNameNeverGetsTheDrafts) {
  TempDir dir;
  update_local_draft("a+b@x.de", {testing::draft("mine")}, {}, dir.path);
  EXPECT_TRUE(load_local_draft("a_b@x.de", dir.path).empty());
  update_local_draft("a_b@x.de", {testing::draft("theirs")}, {}, dir.path);
  EXPECT_EQ(load_local_draft("a+b@x.de", dir.path).at(0).id, "mine");
  EXPECT_EQ(load_local_draft("a_b@x.de", dir.path).at(0).id, "theirs");
  // Removing one identity's drafts leaves the other's.
  update_local_draft("a_b@x.de", {}, {"theirs"}, dir.path);
  EXPECT_EQ(load_local_draft("a+b@x.de", dir.path).size(), 1u);
}

TEST(OrbiskDraftFile, DraftsNeverDependOnTheSideFile) {
  TempDir dir;
  // A file whose side file is gone (or was never written) is still read, and
  // the next save goes into it instead of leaving it behind.
  update_local_draft("anna@x.de", {testing::draft("old")}, {}, dir.path);
  const auto folder = dir.path / "drafts";
  std::filesystem::remove(folder / "anna@x.de.json.identity");
  ASSERT_EQ(load_local_draft("anna@x.de", dir.path), std::vector<Draft>{testing::draft("old")});
  update_local_draft("anna@x.de", {testing::draft("new")}, {}, dir.path);
  EXPECT_EQ(load_local_draft("anna@x.de", dir.path).size(), 2u);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  // Beside the processes' lock, no second file of drafts.
  EXPECT_EQ(files, (std::vector<std::string>{".lock", "anna@x.de.json", "anna@x.de.json.identity"}));

  // An identity so long that its side file's name cannot exist: the drafts
  // are written all the same and read back.
  const std::string long_identity = std::string(246, 'l') + "@x";
  const auto name = draft_file_name(long_identity);
  ASSERT_TRUE(name);
  ASSERT_LE(name->size(), 255u);
  ASSERT_GT(name->size() + std::string(".identity").size(), 255u);
  update_local_draft(long_identity, {testing::draft("kept")}, {}, dir.path);
  EXPECT_TRUE(std::filesystem::exists(folder / *name));
  EXPECT_EQ(load_local_draft(long_identity, dir.path), std::vector<Draft>{testing::draft("kept")});
  update_local_draft(long_identity, {}, {"kept"}, dir.path);
  EXPECT_FALSE(std::filesystem::exists(folder / *name));
}

TEST(OrbiskDraftFile, ADamagedFileIsMovedAsideNotOverwritten) {
  TempDir dir;
  update_local_draft("anna@x.de", {testing::draft("d1")}, {}, dir.path);
  const auto file = dir.path / "drafts" / "anna@x.de.json";
  testing::write_all(file, "[{\"id\": ");
  EXPECT_TRUE(load_local_draft("anna@x.de", dir.path).empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path / "drafts"))
    if (e.path().filename().string().starts_with("anna@x.de.json.damaged-")) {
      ++aside;
      EXPECT_EQ(testing::read_all(e.path()), "[{\"id\": ");
    }
  EXPECT_EQ(aside, 1);
}

TEST(OrbiskDraftFile, ReadingRules) {
  const std::string minimal =
      R"({"id": "d", "mailbox_id": "p1", "from": "", "to": [], "cc": [], "bcc": [], "subject": "", "text": "",
          "attachments": [], "importance": "Normal", "receipt": false, "no_signature": false,
          "keep_attachments": true, "changed": 0})";
  auto read = drafts_from_json("[" + minimal + "]");
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->at(0).reference);
  EXPECT_FALSE(read->at(0).send_at);
  const std::string written = drafts_to_json(*read);
  EXPECT_NE(written.find("\"reference\": null"), std::string::npos);
  EXPECT_NE(written.find("\"send_at\": null"), std::string::npos);

  const auto with = [&](const std::string& from, const std::string& to) {
    std::string s = minimal;
    s.replace(s.find(from), from.size(), to);
    return "[" + s + "]";
  };
  const std::string rejected[] = {
      with(R"(, "changed": 0)", ""),                                   // a required member is missing
      with(R"("importance": "Normal")", R"("importance": "normal")"),
      with(R"("to": [])", R"("to": [{"name": "x"}])"),                  // a person without address
      with(R"("attachments": [])", R"("attachments": [{"id": "u", "name": "n", "size": -1}])"),
      with(R"("from": "")", R"("from": null)"),
      with(R"("changed": 0)", R"("changed": 1.0)"),
      with(R"("changed": 0)", R"("changed": 9223372036854775808)"),
      with(R"("id": "d")", R"("id": "d", "id": "d")"),
      with(R"("receipt": false)", R"("receipt": false, "reference": {"message_id": "m", "kind": "reply"})"),
      "[" + minimal + "] []",
      "{}",
  };
  for (const auto& r : rejected) EXPECT_FALSE(drafts_from_json(r)) << r;
}

TEST(OrbiskDraftFile, WritesPythonsLayout) {
  const std::string ours = drafts_to_json({full_draft("d1"), testing::draft("d2")});
  ASSERT_EQ(drafts_from_json(ours)->at(0), full_draft("d1"));
  auto python = testing::run_python(
      "import json, sys\n"
      "data = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
      "sys.stdout.buffer.write(json.dumps(data, indent=2, ensure_ascii=False).encode('utf-8'))\n",
      ours);
  if (!python) GTEST_SKIP() << "python3";
  EXPECT_EQ(ours, *python);
  EXPECT_EQ(drafts_to_json({}), "[]");
}

}  // namespace
}  // namespace orbisk_app
