// The transfer thread's requests through real curl against the loopback
// fake service: what the service receives, and the result of each answer.

#include "lumivo/cloud/transfer.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace lumivo_cloud {
namespace {

using Json = nlohmann::json;
using talvo_konto::test::RecordedRequest;

Json ok(const std::string& body) { return Json{{"status", 200}, {"body", body}}; }
Json status(int code, const std::string& body) { return Json{{"status", code}, {"body", body}}; }

// Opens a session on a stored sign-in for each test. Jobs run on the test's own thread through
// run(), so their requests are recorded by the time it returns.
struct LumivoCloudTransfer : talvo_konto::test::SessionTest {
  std::shared_ptr<talvo_konto::Session> session;
  void SetUp() override {
    SessionTest::SetUp();
    // The expiry lies an hour ahead, so the first request goes out with TOKEN-1 instead of
    // renewing it beforehand.
    store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
    session = open_session();
  }
  void TearDown() override {
    // The session goes first, while what the base fixture set up still stands.
    session.reset();
    SessionTest::TearDown();
  }
  void route(const std::string& method, const std::string& path, const Json& answers,
             const std::optional<std::string>& query = std::nullopt) {
    fake.route(method, path, answers, query);
  }
  // Keeps only the file requests, in the order received. Token renewals go to /auth/v1/token and
  // would otherwise shift the counts and indexes the tests rely on.
  std::vector<RecordedRequest> file_requests() {
    std::vector<RecordedRequest> out;
    for (auto& r : fake.requests())
      if (r.path.starts_with("/api/dateien")) out.push_back(r);
    return out;
  }
  TransferResult run(TransferJob job, TransferLimits limits = {}) {
    return run_transfer_job(session, std::move(job), limits);
  }
  // An upload with an id replaces that file, and `version` is the one the caller last knew; an
  // upload with std::nullopt as its id creates a new file.
  static job::Upload update(std::string id, std::uint64_t version, bool overwrite = false) {
    return job::Upload{"Bericht.pptx", "PK-BYTES", std::move(id), version, overwrite};
  }
};

// Python's urllib.parse.quote(s, safe='-._~') of each line.
std::vector<std::string> python_quote(const std::vector<std::string>& lines) {
  // The names travel in a JSON file rather than on the command line, so the shell does not
  // interpret characters such as & or #. The answer comes back as JSON too, which keeps non-ASCII
  // names intact.
  talvo_konto::test::TempDir dir;
  const auto in = dir.path() / "in.json";
  talvo_konto::test::write_file(in, Json(lines).dump());
  const std::string out = talvo_konto::test::run_capture(
      "/usr/bin/python3 -c \"import json,sys,urllib.parse;print(json.dumps([urllib.parse.quote(s, safe='-._~') for s in "
      "json.load(open(sys.argv[1], encoding='utf-8'))]))\" " +
      in.string());
  return Json::parse(out).get<std::vector<std::string>>();
}

// Five jobs make six requests, because a list job asks for the own files and then for the shared
// ones. Row i of the table describes request i, so the jobs must run in the table's order.
TEST_F(LumivoCloudTransfer, EveryRequestRow) {
  route("GET", "/api/dateien", Json::array({ok(R"({"dateien":[{"id":"a","name":"A.pptx","version":3}]})")}), "app=lumivo");
  route("GET", "/api/dateien/geteilt", Json::array({ok(R"({"dateien":[]})")}), "app=lumivo");
  route("GET", "/api/dateien/f1/inhalt", Json::array({ok("PPTX")}));
  route("POST", "/api/dateien", Json::array({ok(R"({"id":"n1","name":"Neu.pptx","version":1})")}));
  route("PUT", "/api/dateien/f1/inhalt", Json::array({ok(R"({"id":"f1","name":"Bericht.pptx","version":8})")}));

  // std::get throws when the result holds another alternative, so an unexpected outcome fails the
  // test here.
  auto listed = std::get<result::Listed>(run(job::List{}));
  EXPECT_EQ(listed.own, (std::vector<CloudFileEntry>{{"a", "A.pptx", "", 3}}));
  // An empty shared list still counts as an answer: the optional holds a value, with no entries in
  // it.
  ASSERT_TRUE(listed.shared.has_value());
  EXPECT_EQ(std::get<result::Downloaded>(run(job::Download{{"f1", "B.pptx", "", 2}})).bytes, "PPTX");
  EXPECT_EQ(std::get<result::Saved>(run(job::Upload{"Neu.pptx", "PK", std::nullopt, 0, false})).entry.id, "n1");
  // The 8 is taken from the service's answer; the 7 is what the update sends as its If-Match
  // version.
  EXPECT_EQ(std::get<result::Saved>(run(update("f1", 7))).entry.version, 8u);
  EXPECT_EQ(std::get<result::Saved>(run(update("f1", 7, true))).entry.version, 8u);

  const auto reqs = file_requests();
  ASSERT_EQ(reqs.size(), 6u);
  struct Row {
    const char* method;
    // The target includes the query string, so the app filter and the encoded name are compared as
    // well.
    const char* target;
    const char* content_type;
    const char* if_match;
  } rows[] = {
      {"GET", "/api/dateien?app=lumivo", "", ""},
      {"GET", "/api/dateien/geteilt?app=lumivo", "", ""},
      {"GET", "/api/dateien/f1/inhalt", "", ""},
      {"POST", "/api/dateien?app=lumivo&name=Neu.pptx", "application/octet-stream", ""},
      {"PUT", "/api/dateien/f1/inhalt", "application/octet-stream", "\"v7\""},
      {"PUT", "/api/dateien/f1/inhalt", "application/octet-stream", ""},  // overwrite: no version check
  };
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reqs[i].method, rows[i].method);
    EXPECT_EQ(reqs[i].target, rows[i].target);
    EXPECT_EQ(reqs[i].header("Authorization"), "Bearer TOKEN-1");
    if (i != 1) {  // the shared list goes through the session's own cloud request
      EXPECT_EQ(reqs[i].header("User-Agent"), "Lumivo/1.0.0 (Windows)");
      EXPECT_EQ(reqs[i].header("Content-Type"), rows[i].content_type);
      EXPECT_EQ(reqs[i].header("If-Match"), rows[i].if_match);
    }
  }
  EXPECT_EQ(reqs[3].body, "PK");
  EXPECT_EQ(reqs[4].body, "PK-BYTES");
}

// Each name serves once as a file name in a query and once as an id in a path. A slash must become
// %2F: "a/b?c#d%e+f.pptx" turns into "a%2Fb%3Fc%23d%25e%2Bf.pptx" and stays a single path segment.
// No routes are set and the results are dropped, since only the recorded targets count.
TEST_F(LumivoCloudTransfer, IdsAndNamesArePercentEncodedLikePython) {
  const std::vector<std::string> names = {"Quartal 3 & 4.pptx", "Übersicht – Größe.pptx", "a/b?c#d%e+f.pptx",
                                          "~tilde_-.pptx", "日本.pptx"};
  const auto expected = python_quote(names);
  ASSERT_EQ(expected.size(), names.size());
  for (const auto& n : names) {
    (void)run(job::Upload{n, "PK", std::nullopt, 0, false});
    (void)run(job::Download{{n, n, "", 1}});
  }
  const auto reqs = file_requests();
  ASSERT_EQ(reqs.size(), names.size() * 2);
  // Uploads and downloads alternate, so name i has its upload at 2i and its download at 2i + 1:
  // name 2 is found at requests 4 and 5.
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(reqs[2 * i].target, "/api/dateien?app=lumivo&name=" + expected[i]) << names[i];
    EXPECT_EQ(reqs[2 * i + 1].target, "/api/dateien/" + expected[i] + "/inhalt") << names[i];
  }
}

// The first 401 leads to a renewal and one more try with TOKEN-2. The second 401 is final, and its
// error text becomes the result, so a service that keeps refusing cannot cause an endless loop.
TEST_F(LumivoCloudTransfer, TwoRefusedTokensAreTwoRequests) {
  fake.answer("POST", "/auth/v1/token", 200, talvo_konto::test::session_answer("TOKEN-2", "R-2", "u1"));
  // The single listed answer serves both tries.
  route("GET", "/api/dateien/f1/inhalt", Json::array({status(401, R"({"error":"abgelaufen"})")}));
  auto failed = std::get<result::Failed>(run(job::Download{{"f1", "B.pptx", "", 1}}));
  EXPECT_EQ(failed.text, "abgelaufen");
  const auto reqs = file_requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].header("Authorization"), "Bearer TOKEN-1");
  EXPECT_EQ(reqs[1].header("Authorization"), "Bearer TOKEN-2");
}

// Maps each refusal of an update based on version 7 to its result. A 412 reports the service's
// version when it is usable, as with 9; with -1 or an unreadable body it falls back to 7 + 1 = 8.
// The view-only code must match exactly, so the one with a trailing space becomes an ordinary
// failure with the error text. A blank "error" is passed over for "message", then for the general
// text. A 200 without a readable entry is a failed save.
TEST_F(LumivoCloudTransfer, RefusedUpdatesAreClassified) {
  struct Case {
    Json answer;
    TransferResult expected;
  } cases[] = {
      {status(412, R"({"version":9})"), result::Conflict{9}},
      {status(412, R"({"version":-1})"), result::Conflict{8}},
      {status(412, "kein json"), result::Conflict{8}},
      {status(404, "{}"), result::Refused{{talvo_konto_ui::SaveConflict::Gone}}},
      {status(403, R"({"code":"nur_ansehen"})"), result::Refused{{talvo_konto_ui::SaveConflict::ViewOnly}}},
      {status(403, R"({"code":"nur_ansehen ","error":"Kein Zugriff"})"), result::SaveFailed{"Kein Zugriff"}},
      {status(423, "{}"), result::SaveFailed{std::string(texts::kOnHold)}},
      {status(500, R"({"error":"   ","message":"kaputt"})"), result::SaveFailed{"kaputt"}},
      {status(500, R"({"error":" \t "})"), result::SaveFailed{std::string(texts::kCouldNot)}},
      {ok("kein json"), result::SaveFailed{std::string(texts::kNotAccepted)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    // Clears the previous case's route, so each update meets just its own answer.
    fake.reset();
    route("PUT", "/api/dateien/f1/inhalt", Json::array({c.answer}));
    const TransferResult got = run(update("f1", 7));
    // Both sides must hold the same alternative before the blocks below call std::get on the
    // expected one, which would throw otherwise.
    ASSERT_EQ(got.index(), c.expected.index());
    if (auto* conflict = std::get_if<result::Conflict>(&got)) {
      EXPECT_EQ(conflict->version, std::get<result::Conflict>(c.expected).version);
    }
    if (auto* refused = std::get_if<result::Refused>(&got)) {
      EXPECT_EQ(refused->conflict, std::get<result::Refused>(c.expected).conflict);
    }
    if (auto* failed = std::get_if<result::SaveFailed>(&got)) {
      EXPECT_EQ(failed->text, std::get<result::SaveFailed>(c.expected).text);
    }
  }
}

TEST_F(LumivoCloudTransfer, ListsAndDownloadsFailWithTheirTexts) {
  route("GET", "/api/dateien", Json::array({status(423, "{}")}), "app=lumivo");
  // A 423 gives the same on-hold text for lists and downloads as for saves.
  EXPECT_EQ(std::get<result::Failed>(run(job::List{})).text, texts::kOnHold);
  EXPECT_EQ(file_requests().size(), 1u) << "no shared list after a failed own list";
  route("GET", "/api/dateien/f1/inhalt", Json::array({status(423, "{}")}));
  EXPECT_EQ(std::get<result::Failed>(run(job::Download{{"f1", "B.pptx", "", 1}})).text, texts::kOnHold);
  // A 412 is no deck to open, nor a stored new file.
  route("GET", "/api/dateien/f2/inhalt", Json::array({status(412, R"({"error":"Fassung"})")}));
  // Only an update turns a 412 into a version conflict; a download reports the answer's own error
  // text.
  EXPECT_EQ(std::get<result::Failed>(run(job::Download{{"f2", "C.pptx", "", 1}})).text, "Fassung");
  // The body looks like a stored file, but the status decides. It holds no error text, so the
  // general one is used.
  route("POST", "/api/dateien", Json::array({status(412, R"({"id":"n1","name":"N.pptx"})")}));
  EXPECT_EQ(std::get<result::SaveFailed>(run(job::Upload{"N.pptx", "PK", std::nullopt, 0, false})).text, texts::kCouldNot);

  // An answer without its list is no empty cloud: it fails, and the shared
  // list is not asked for.
  for (const char* body : {"<html>", R"({"files":[]})", R"({"dateien":{"id":"a"}})", "[]"}) {
    SCOPED_TRACE(body);
    // Without the reset, the requests of earlier bodies would still be counted and the expected 1
    // would fail from the second round on.
    fake.reset();
    route("GET", "/api/dateien", Json::array({ok(body)}), "app=lumivo");
    EXPECT_EQ(std::get<result::Failed>(run(job::List{})).text, texts::kUnexpected);
    EXPECT_EQ(file_requests().size(), 1u) << "no shared list after an unreadable own list";
  }
}

// The body has 4096 bytes against a limit of 1000, so the job must fail with the size text and not
// hand over a shortened deck.
TEST_F(LumivoCloudTransfer, DownloadsAreCapped) {
  route("GET", "/api/dateien/f1/inhalt", Json::array({ok(std::string(4096, 'x'))}));
  auto failed = std::get<result::Failed>(run(job::Download{{"f1", "B.pptx", "", 1}}, {.max_download_bytes = 1000}));
  EXPECT_EQ(failed.text, texts::kTooLarge);
}

// A process's command line; empty once it is gone. Plain reads: a process
// that ends during the read fails it, which a stream would throw for.
std::string command_line(const char* pid) {
  const int fd = ::open((std::string("/proc/") + pid + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  // Entries of /proc that have no cmdline file end up here and are skipped as empty text.
  if (fd < 0) return {};
  std::string out;
  char buf[4096];
  for (;;) {
    // Arguments are separated by zero bytes, so the data is appended by length; treating it as a C
    // string would keep only the program's name. The loop covers command lines longer than one
    // buffer.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, std::size_t(n));
  }
  ::close(fd);
  return out;
}

// The command lines of every running curl, read while a slow answer keeps
// the request open.
TEST_F(LumivoCloudTransfer, TheTokenNeverShowsInCurlsArguments) {
  // The answer takes three seconds and the loop looks again after pauses of 20 ms, which leaves
  // many chances to catch curl while it waits.
  route("GET", "/api/dateien/f1/inhalt", Json::array({{{"status", 200}, {"body", "PPTX"}, {"delay", 3.0}}}));
  // Atomic because the job's thread sets it while this thread polls it.
  std::atomic<bool> done = false;
  std::thread job([&] {
    (void)run(job::Download{{"f1", "B.pptx", "", 1}});
    done = true;
  });
  // Counts sightings, not processes: one curl is counted again on each pass that finds it.
  int curls = 0;
  bool token_seen = false;
  while (!done) {
    if (DIR* proc = ::opendir("/proc")) {
      while (dirent* e = ::readdir(proc)) {
        const std::string cmdline = command_line(e->d_name);
        // Asking for --config as well leaves out other processes that merely mention curl.
        if (cmdline.find("curl") == std::string::npos || cmdline.find("--config") == std::string::npos) continue;
        ++curls;
        token_seen = token_seen || cmdline.find("TOKEN-1") != std::string::npos;
      }
      ::closedir(proc);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  job.join();
  // Without a sighting the token check below would pass without having looked at anything.
  EXPECT_GT(curls, 0) << "curl was seen running";
  EXPECT_FALSE(token_seen);
}

// The list answer is delayed by half a second and the upload's is not. If the worker ran jobs side
// by side, the upload would finish first; the expected order shows that it takes them one after
// the other.
TEST_F(LumivoCloudTransfer, ThreadAnswersInOrder) {
  auto ctx = talvo_konto_ui::test::headless_context();
  route("GET", "/api/dateien", Json::array({{{"status", 200}, {"body", R"({"dateien":[]})"}, {"delay", 0.5}}}), "app=lumivo");
  route("POST", "/api/dateien", Json::array({ok(R"({"id":"n1","name":"Neu.pptx"})")}));
  std::optional<CloudWorker> slot;
  // Fills the empty slot and returns the worker in it. A second call with the filled slot returns
  // the same pointer instead of starting another worker.
  CloudWorker* worker = CloudWorker::ensure_started(slot, session, *ctx);
  ASSERT_TRUE(worker);
  EXPECT_EQ(CloudWorker::ensure_started(slot, session, *ctx), worker) << "one worker per window";
  EXPECT_TRUE(worker->send_job(job::List{}));
  EXPECT_TRUE(worker->send_job(job::Upload{"Neu.pptx", "PK", std::nullopt, 0, false}));
  std::vector<TransferResult> got;
  ASSERT_TRUE(talvo_konto_ui::test::wait_until([&] {
    // One drain may return no result, one or both, so they are collected until two have arrived.
    for (auto& r : worker->drain()) got.push_back(std::move(r));
    return got.size() == 2;
  }));
  EXPECT_TRUE(std::holds_alternative<result::Listed>(got[0]));
  ASSERT_TRUE(std::holds_alternative<result::Saved>(got[1]));
  EXPECT_EQ(std::get<result::Saved>(got[1]).entry.version, 1u) << "no version: 1";
  // Ends the worker while the session and context it was given still exist.
  slot.reset();
}

// The upload must fail with the sign-in text before any file request leaves. The fixture's own
// session is dropped first, and TALVO_KONTO_DIR points to an empty folder before the new session
// opens, so that session finds no stored sign-in.
TEST_F(LumivoCloudTransfer, WithoutSignInNothingIsSent) {
  session.reset();
  talvo_konto::test::TempDir empty;
  talvo_konto::test::ScopedEnv dir("TALVO_KONTO_DIR", empty.path().string());
  auto gone = sessions_gone();
  auto signed_out = open_session();
  // The failure text follows the session's language, so it is set before the German wording is
  // compared.
  signed_out->set_language("de");
  auto failed = std::get<result::SaveFailed>(run_transfer_job(signed_out, job::Upload{"A.pptx", "PK", std::nullopt, 0, false}));
  EXPECT_EQ(failed.text, "Ihre Anmeldung bei Talvo ist abgelaufen. Bitte melden Sie sich erneut an.");
  EXPECT_TRUE(file_requests().empty());
  signed_out.reset();
}

// A refused renewal ends the sign-in: the list says so in the interface's
// words, German under the German interface, English under the English one.
TEST_F(LumivoCloudTransfer, ARefusedRenewalIsSaidInTheInterfacesLanguage) {
  for (const char* language : {"de", "en"}) {
    SCOPED_TRACE(language);
    session.reset();
    fake.reset();
    // The refused renewal of the previous round ended the sign-in, so each language stores it anew
    // and opens a fresh session. The old session and the fake's routes are cleared before that.
    SetUp();
    fake.answer("POST", "/auth/v1/token", 400, R"({"error":"invalid_grant"})");
    // The 401 starts the renewal, which the 400 above refuses. The result then carries the
    // interface's sentence and not the answer's "token revoked".
    route("GET", "/api/dateien", Json::array({{{"status", 401}, {"body", R"({"error":"token revoked"})"}}}), "app=lumivo");
    session->set_language(language);
    auto failed = std::get<result::Failed>(run(job::List{}));
    EXPECT_EQ(failed.text, std::string(language) == "de"
                               ? "Ihre Anmeldung bei Talvo ist abgelaufen. Bitte melden Sie sich erneut an."
                               : "Your Talvo sign-in has ended. Please sign in again.");
    // The refusal reaches past this one job: the session itself no longer counts as signed in.
    EXPECT_FALSE(signed_in(session));
  }
}

// Of seven elements four survive. Those without a text id are dropped: the numeric id, the missing
// id and the bare string. Bad optional fields fall back instead of losing the file: a version that
// is absent, 2.0 or -3 becomes 1, and a change date that is not text becomes empty.
TEST(LumivoCloudEntries, ReadFromJson) {
  const Json list = Json::parse(R"([{"id":"a","name":"A.pptx","geaendert_am":"2026-05-01T10:00:00Z","version":4},
    {"id":"b","name":"B.pptx"}, {"id":1,"name":"X"}, {"name":"no id"}, {"id":"c","name":"C","version":2.0},
    {"id":"d","name":"D","geaendert_am":5,"version":-3}, "text"])");
  EXPECT_EQ(parse_cloud_file_list(list), (std::vector<CloudFileEntry>{{"a", "A.pptx", "2026-05-01T10:00:00Z", 4},
                                                                       {"b", "B.pptx", "", 1},
                                                                       {"c", "C", "", 1},
                                                                       {"d", "D", "", 1}}));
}

}  // namespace
}  // namespace lumivo_cloud
