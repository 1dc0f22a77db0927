// The worker's requests against the loopback fake service: the fake's log
// must hold what the service is sent, and each answer the right result.

#include "tabrix/cloud/cloud_jobs.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto/tests/session_fixture.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_cloud {
namespace {

using Json = nlohmann::json;

// Most tests call cloud_file_request directly on the test's own thread, so its result and the
// fake's log can be checked without waiting; only the last one starts the worker.
struct TabrixCloudJobs : talvo_konto::test::SessionTest {
  std::shared_ptr<talvo_konto::Session> session;
  void SetUp() override {
    SessionTest::SetUp();
    store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
    session = open_session({"tabrix", "Tabrix", "1.0.0"});
  }
  void TearDown() override {
    session.reset();
    SessionTest::TearDown();
  }
  // The answers are served in order, one for each request. Without a query the route also matches
  // requests that carry one, as the uploads with "app=tabrix&name=..." do.
  void route(const std::string& method, const std::string& path, const Json& answers,
             const std::optional<std::string>& query = std::nullopt) {
    fake.route(method, path, answers, query);
  }
  // Leaves out the sign-in traffic, such as a token renewal, so that request counts speak of files
  // only.
  std::vector<talvo_konto::test::RecordedRequest> file_requests() {
    std::vector<talvo_konto::test::RecordedRequest> out;
    for (auto& r : fake.requests())
      if (r.path.starts_with("/api/dateien")) out.push_back(r);
    return out;
  }
  // The 7 is the document token, which must come back in the result; the 3 is the version the save
  // is based on, sent as If-Match "v3". Without an id the job stands for a document the service
  // does not have yet.
  job::Save save_job(std::optional<std::string> id) {
    return job::Save{"Neu.xlsx", "Neu (Kopie).xlsx", std::move(id), tabrix_kern::Workbook::new_blank(), nullptr, 7, 3};
  }
};

// The body is plain text, not nested JSON, so a test can also answer with something that does not
// parse.
Json ok(const std::string& body) { return Json{{"status", 200}, {"body", body}}; }
Json status(int code, const std::string& body) { return Json{{"status", code}, {"body", body}}; }

// The PUT is refused with 412 because the stored version is no longer 3. The same job then goes on
// to a POST under the copy name, so the newer version stays and the user's work is kept too.
TEST_F(TabrixCloudJobs, SaveSendsIfMatchAndKeepsACopyOnANewerVersion) {
  // The space in the id "f 1" must arrive as %20, or the route does not match.
  route("PUT", "/api/dateien/f%201/inhalt", Json::array({status(412, R"({"error":"neuer"})")}));
  route("POST", "/api/dateien", Json::array({ok(R"({"id":"c9","name":"Neu (Kopie).xlsx","version":1})")}));
  auto out = cloud_file_request(session, save_job("f 1"));
  ASSERT_TRUE(out);
  auto* saved = std::get_if<result::Saved>(&*out);
  ASSERT_TRUE(saved);
  // The result names the new copy, not the file the save was meant for.
  EXPECT_EQ(saved->file.id, "c9");
  EXPECT_EQ(saved->doc_token, 7u);
  EXPECT_EQ(saved->conflict, talvo_konto_ui::SaveConflict{talvo_konto_ui::SaveConflict::NewerVersion});
  const auto reqs = file_requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "PUT");
  // The quotes are part of the value, since HTTP entity tags are quoted strings.
  EXPECT_EQ(reqs[0].header("If-Match"), "\"v3\"");
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/octet-stream");
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(reqs[0].header("Authorization").rfind("Bearer ", 0), 0u);
  EXPECT_EQ(reqs[0].header("User-Agent"), "Tabrix/1.0.0 (Windows)");
  EXPECT_EQ(reqs[1].method, "POST");
  EXPECT_EQ(reqs[1].query, "app=tabrix&name=Neu%20%28Kopie%29.xlsx");
  EXPECT_GT(reqs[1].body.size(), 100u);  // the xlsx bytes
}

TEST_F(TabrixCloudJobs, SaveAnswersThatAreNotRecords) {
  // The message is the answer's "error", or its "message" when "error" is blank ("  " gives
  // "kaputt"), or a general sentence when the body has neither ("x"). A 200 whose body is not JSON
  // still counts as failed. Only 423 and 413 are lasting. None of these answers leads to a copy as
  // 412 does.
  struct Case {
    Json put;
    std::string message;
    bool lasting;  // the same save would only be refused again
  } cases[] = {
      {ok("kein json"), "Talvo hat unerwartet geantwortet.", false},
      {status(403, R"({"error":"verboten"})"), "verboten", false},
      {status(500, R"({"error":"  ","message":"kaputt"})"), "kaputt", false},
      {status(500, "x"), "Talvo konnte das gerade nicht erledigen.", false},
      {status(423, "{}"), "Talvo hat Ihr Konto gesperrt. Bitte öffnen Sie Talvo.", true},
      {status(413, R"({"error":"Die Datei ist zu groß."})"), "Die Datei ist zu groß.", true},
  };
  tabrix_kern::ScopedUiLanguage de(tabrix_kern::UiLanguage::German);
  for (const Case& c : cases) {
    // Clears the previous row's route, so this save meets its own answer.
    fake.reset();
    route("PUT", "/api/dateien/f1/inhalt", Json::array({c.put}));
    auto out = cloud_file_request(session, save_job("f1"));
    ASSERT_TRUE(out);
    auto* failed = std::get_if<result::SaveFailed>(&*out);
    ASSERT_TRUE(failed) << c.put;
    EXPECT_EQ(failed->message, c.message);
    EXPECT_EQ(failed->doc_token, 7u);
    EXPECT_EQ(failed->lasting, c.lasting) << c.put;
  }
}

// With no file id there is nothing to replace and no version to compare, so the job goes straight
// to the POST and cannot end in a conflict.
TEST_F(TabrixCloudJobs, NewDocumentUploadsWithoutPut) {
  route("POST", "/api/dateien", Json::array({ok(R"({"id":"n1","name":"Neu.xlsx","version":1,"geaendert_am":"heute"})")}));
  auto out = cloud_file_request(session, save_job(std::nullopt));
  auto* saved = std::get_if<result::Saved>(&*out);
  ASSERT_TRUE(saved);
  // The service's "geaendert_am" lands in the third field as sent, here the free text "heute".
  EXPECT_EQ(saved->file, (CloudFileRecord{"n1", "Neu.xlsx", "heute", 1}));
  EXPECT_FALSE(saved->conflict);
  const auto reqs = file_requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
}

TEST_F(TabrixCloudJobs, OneRetryAfterARefusedToken) {
  // Serves the renewal that the 401 below sets off; the second request must then carry TOKEN-2.
  fake.answer("POST", "/auth/v1/token", 200, talvo_konto::test::session_answer("TOKEN-2", "R-2", "u1"));
  route("GET", "/api/dateien/f1/inhalt", Json::array({status(401, "{}"), ok("BYTES")}));
  auto out = cloud_file_request(session, job::Open{{"f1", "A.xlsx", "", 2}, SharedAccess{"Ben", true}});
  auto* opened = std::get_if<result::Opened>(&*out);
  // std::get throws on the wrong alternative, so the message is read only after the check.
  ASSERT_TRUE(opened) << (std::holds_alternative<result::Failed>(*out) ? std::get<result::Failed>(*out).message : "");
  EXPECT_EQ(opened->bytes, "BYTES");
  // The access given with the job is handed through to the result, since the service's answer here
  // holds only the file's bytes.
  EXPECT_EQ(opened->access, (SharedAccess{"Ben", true}));
  auto reqs = file_requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].header("Authorization"), "Bearer TOKEN-1");
  EXPECT_EQ(reqs[1].header("Authorization"), "Bearer TOKEN-2");
  fake.reset();
  fake.answer("POST", "/auth/v1/token", 200, talvo_konto::test::session_answer("TOKEN-3", "R-3", "u1"));
  // One answer is listed but two requests are expected, so the fake repeats its last one. The
  // renewed token is refused as well, and the job must then give up instead of renewing again.
  route("GET", "/api/dateien/f1/inhalt", Json::array({status(401, "{}")}));
  out = cloud_file_request(session, job::Open{{"f1", "A.xlsx", "", 2}, std::nullopt});
  auto* failed = std::get_if<result::Failed>(&*out);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message, "Talvo hat die Anmeldung nicht angenommen.");
  EXPECT_EQ(file_requests().size(), 2u);  // exactly one retry
}

TEST_F(TabrixCloudJobs, AccountJobsGiveNoResultButAFailedLookup) {
  EXPECT_FALSE(cloud_file_request(session, job::CancelSignIn{}));
  // The text is no mail address and no route is set up for it, so the lookup can only fail.
  auto out = cloud_file_request(session, job::FindCompany{"keine adresse"});
  ASSERT_TRUE(out && std::holds_alternative<result::Failed>(*out));
  const std::string& text = std::get<result::Failed>(*out).message;
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find("Invalid"), std::string::npos);  // a sentence for the user, not the kind's name
}

// Percent-encoding leaves dots as they are, so such an id would act as a path step:
// "/api/dateien/../inhalt" resolves to "/api/inhalt". The job must fail before it sends anything,
// with the failure type that fits it.
TEST_F(TabrixCloudJobs, DotIdsNeverReachThePath) {
  for (const char* id : {".", ".."}) {
    auto out = cloud_file_request(session, job::Open{{id, "A.xlsx", "", 1}, std::nullopt});
    EXPECT_TRUE(std::holds_alternative<result::Failed>(*out));
    out = cloud_file_request(session, save_job(id));
    EXPECT_TRUE(std::holds_alternative<result::SaveFailed>(*out));
  }
  EXPECT_TRUE(file_requests().empty());
}

TEST_F(TabrixCloudJobs, ListsOwnAndSharedFiles) {
  // Of three entries two remain: "a" has its version -1 raised to 1, the entry whose id is the
  // number 5 is dropped, and "c" keeps version 4.
  route("GET", "/api/dateien",
        Json::array({ok(R"({"dateien":[{"id":"a","name":"A.xlsx","version":-1},{"id":5,"name":"B"},{"id":"c","name":"C.xlsx","version":4}]})")}),
        "app=tabrix");
  route("GET", "/api/dateien/geteilt", Json::array({ok(R"({"dateien":[{"id":"s1","name":"G.xlsx","version":4}]})")}), "app=tabrix");
  auto out = cloud_file_request(session, job::List{});
  auto* lists = std::get_if<result::Lists>(&*out);
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->own.size(), 2u);
  EXPECT_EQ(lists->own[0].version, 1u);
  EXPECT_EQ(lists->own[1].version, 4u);
  // The shared list comes from a second request and is optional in the result, so its presence is
  // checked before its size.
  ASSERT_TRUE(lists->shared);
  EXPECT_EQ(lists->shared->size(), 1u);
}

// Three jobs are queued before the first result is read. One thread takes them in turn, so the
// list's failure must come before the open's. Signing out stands last because the open still needs
// the sign-in.
TEST_F(TabrixCloudJobs, WorkerAnswersInOrderAndEndsWhenDropped) {
  route("GET", "/api/dateien", Json::array({ok(R"({"unerwartet":1})")}), "app=tabrix");
  route("GET", "/api/dateien/x/inhalt", Json::array({status(404, R"({"error":"weg"})")}));
  auto worker = start_cloud_worker_thread(session, gui::Waker());
  ASSERT_TRUE(worker);
  worker->jobs.send(job::List{});
  worker->jobs.send(job::Open{{"x", "X.xlsx", "", 1}, std::nullopt});
  worker->jobs.send(job::SignOut{});  // gives no result
  auto first = worker->results.recv();
  ASSERT_TRUE(first);
  // An answer without its list is no empty cloud.
  ASSERT_TRUE(std::holds_alternative<result::Failed>(*first));
  EXPECT_EQ(std::get<result::Failed>(*first).message, "Talvo hat unerwartet geantwortet.");
  auto second = worker->results.recv();
  ASSERT_TRUE(second && std::holds_alternative<result::Failed>(*second));
  EXPECT_EQ(std::get<result::Failed>(*second).message, "weg");
  // Assigning a sender from a fresh channel destroys the old one, which is what tells the worker
  // that no more jobs will come.
  worker->jobs = platform::Sender<CloudJob>(platform::make_channel<CloudJob>().first);  // drop the job sender
  // recv waits until a result arrives or the other side closes. An empty return therefore shows
  // that the thread has ended and that the sign-out left no result behind.
  EXPECT_FALSE(worker->results.recv());  // the thread ended and closed its side
}

}  // namespace
}  // namespace tabrix_cloud
