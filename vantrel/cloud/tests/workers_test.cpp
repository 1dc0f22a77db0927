/*
 * Runs the cloud workers against a local fake server and checks both what they return and what
 * they sent. A test registers scripted answers for a method and path, calls one worker through a
 * FakeHost pointed at that server, then reads the recorded requests. This covers saving with its
 * conflict copies, downloads, both file lists and the encoding of names and ids. Two cases need no
 * server at all: a port where nothing listens, and a host without an address. The server keeps its
 * requests until it is reset, so loops either reset it or build a new one for each round.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "vantrel/cloud/tests/fake_host.hpp"
#include "vantrel/cloud/workers.hpp"

namespace vantrel_cloud {
namespace {

using nlohmann::json;
using talvo_konto::test::FakeTalvo;
using vantrel_cloud::testing::FakeHost;

// A server and a host that already points at it. The server is declared first, so it exists when
// the constructor asks for its address and outlives the host on destruction.
struct Served {
  FakeTalvo fake;
  FakeHost host;
  Served() { host.base = fake.base(); }
};

// A script with a single answer, of whatever status is given. The body is dumped as JSON, so a
// plain string arrives with its quotes.
json ok(int status, const json& body) { return json::array({{{"status", status}, {"body", body.dump()}}}); }

TEST(Workers, SaveConflictUploadsACopy) {
  Served s;
  s.fake.route("PUT", "/api/dateien/f1/inhalt", ok(412, {{"error", "Neuere Fassung"}}));
  s.fake.route("POST", "/api/dateien",
               ok(201, {{"datei", {{"id", "f2"}, {"name", "Bericht (Copy).docx"}, {"version", 1}}}}));
  // Version 4 in the link must turn up as "v4" in If-Match, and tag 7 must come back unchanged.
  // The 412 makes the worker send the same bytes again as a new file.
  auto saved = save_worker(s.host, "DOCX", "Bericht.docx", SaveLink{"f1", 4}, 7, s.host.tr("Copy (file)"));
  ASSERT_TRUE(saved.result.has_value()) << saved.result.error();
  EXPECT_EQ(saved.result->id, "f2");
  ASSERT_TRUE(saved.conflict);
  EXPECT_EQ(saved.conflict->kind, SaveConflict::NewerVersion);
  EXPECT_EQ(saved.tag, 7u);
  auto reqs = s.fake.requests();
  // Exactly two requests, in this order: the refused PUT, then the POST with the copy. A repeated
  // PUT would show up here.
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].header("If-Match"), "\"v4\"");
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(reqs[0].header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(reqs[0].body, "DOCX");
  EXPECT_EQ(reqs[1].query, "app=vantrel&name=Bericht%20%28Copy%29.docx");
  EXPECT_EQ(reqs[1].body, "DOCX");
}

// The link holds version 4, so a success without a readable entry must count as version 5 under
// the name that was passed in. An entry in the answer overrides that: "Brief" with ext "docx" and
// version 9 gives "f1/9 Brief.docx". A 403 is a conflict with the code "nur_ansehen", but a plain
// error with "gesperrt". The copy's answer has no version, which reads as 1.
TEST(Workers, SaveAnswers) {
  struct Row {
    int status;
    std::string body;
    std::optional<SaveConflict::Kind> conflict;
    std::string expect;  // "id/version" of the result, or the error text
  } rows[] = {
      {204, "", std::nullopt, "f1/5 Brief.docx"},
      {201, R"({"datei":{"id":"f1","name":"Brief","ext":"docx","version":9}})", std::nullopt, "f1/9 Brief.docx"},
      {200, R"({"id":"f1","name":"Brief.docx","version":6})", std::nullopt, "f1/6 Brief.docx"},
      {200, "kein json", std::nullopt, "f1/5 Brief.docx"},
      {403, R"({"code":"gesperrt","error":"Gesperrt"})", std::nullopt, "Gesperrt"},
      {500, "", std::nullopt, "Talvo: 500"},
      {403, R"({"code":"nur_ansehen"})", SaveConflict::ViewOnly, "c9/1 Brief (Kopie).docx"},
      {404, "", SaveConflict::Gone, "c9/1 Brief (Kopie).docx"},
  };
  for (const auto& row : rows) {
    // A new server for each row, so the last recorded request belongs to this row.
    Served s;
    s.host.german = true;
    s.fake.route("PUT", "/api/dateien/f1/inhalt", json::array({{{"status", row.status}, {"body", row.body}}}));
    s.fake.route("POST", "/api/dateien", ok(201, {{"datei", {{"id", "c9"}, {"name", "Brief (Kopie).docx"}}}}));
    auto saved = save_worker(s.host, "X", "Brief.docx", SaveLink{"f1", 4}, 1, s.host.tr("Copy (file)"));
    std::string got = saved.result ? saved.result->id + "/" + std::to_string(saved.result->version) + " " +
                                         saved.result->name
                                   : saved.result.error();
    EXPECT_EQ(got, row.expect) << row.status << " " << row.body;
    // Checked for plain rows too: a success or an ordinary error must not report a conflict.
    EXPECT_EQ(saved.conflict ? std::optional(saved.conflict->kind) : std::nullopt, row.conflict) << row.status;
    if (row.conflict) { EXPECT_EQ(s.fake.requests().back().query, "app=vantrel&name=Brief%20%28Kopie%29.docx"); }
  }
}

TEST(Workers, NamesAndIdsArriveEncoded) {
  Served s;
  // The id is a number here and must come back as the string "1".
  s.fake.route("POST", "/api/dateien", ok(200, {{"datei", {{"id", 1}, {"name", "Mein Brief.docx"}}}}));
  auto saved = save_worker(s.host, "X", "Mein Brief&Co.docx", std::nullopt, 0, "Copy");
  ASSERT_TRUE(saved.result);
  EXPECT_EQ(saved.result->id, "1");
  EXPECT_EQ(s.fake.requests().back().query, "app=vantrel&name=Mein%20Brief%26Co.docx");

  // No answer is scripted for these ids, so the download fails; what counts is the path that
  // reached the server. Unencoded, "a/b" would add a path segment and "x?y=1" would start a query.
  for (std::string id : {"a/b", "x?y=1", "..x"}) {
    s.fake.reset();
    auto msg = download_worker(s.host, CloudFile{id, "n.docx", "", std::nullopt, 1});
    ASSERT_TRUE(std::holds_alternative<cloud_msg::DownloadFailed>(msg));
    auto reqs = s.fake.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path, "/api/dateien/" + talvo_konto::percent_encode(id) + "/inhalt");
    EXPECT_EQ(reqs[0].query, "");
  }
  EXPECT_EQ(content_path("a/b"), "/api/dateien/a%2Fb/inhalt");
  // Dot segments would name another path: refused without a request.
  for (std::string id : {".", "..", ""}) {
    s.fake.reset();
    auto msg = download_worker(s.host, CloudFile{id, "n.docx", "", std::nullopt, 1});
    EXPECT_TRUE(std::holds_alternative<cloud_msg::DownloadFailed>(msg));
    EXPECT_TRUE(s.fake.requests().empty());
  }
}

TEST(Workers, Download) {
  Served s;
  s.fake.route("GET", "/api/dateien/d1/inhalt", ok(200, "INHALT"));
  auto msg = download_worker(s.host, CloudFile{"d1", "a.docx", "", std::nullopt, 3});
  auto* d = std::get_if<cloud_msg::Downloaded>(&msg);
  ASSERT_NE(d, nullptr);
  // The quotes come from ok(), which dumps the string as JSON. They must still be there, because a
  // download hands over the body as received, without parsing it.
  EXPECT_EQ(d->bytes, "\"INHALT\"");
  // The server sent no version; the 3 comes from the CloudFile passed in.
  EXPECT_EQ(d->file.version, 3u);
}

TEST(Workers, ListOwnFiles) {
  // In the first row, "Eins" gains its extension, the time is cut to minutes and the missing
  // version becomes 1. The entries without an id and with the id true are dropped. The id 42
  // becomes text, "Bericht.DOCX" keeps its name since it already has the extension, and the
  // version "3", a string, counts as 1. The 201 row shows that a list is accepted with status 200
  // alone.
  struct Row {
    int status;
    std::string body;
    std::string expect;
  } rows[] = {
      {200,
       R"({"dateien":[{"id":"a","name":"Eins","ext":".docx","geaendert_am":"2026-11-28T10:15:00Z"},
                     {"name":"ohne id"},{"id":true,"name":"x"},{"id":42,"name":"Bericht.DOCX","ext":"..docx","version":"3"}]})",
       "a:Eins.docx:2026-11-28 10:15:1|42:Bericht.DOCX::1|"},
      {200, R"({"dateien":[]})", ""},
      {200, R"({"dateien":{}})", "error:Talvo's answer couldn't be read."},
      {200, R"({"files":[]})", "error:Talvo's answer couldn't be read."},
      {201, R"({"dateien":[]})", "error:Talvo: 201"},
      {200, "{kaputt", "error:Talvo's answer couldn't be read."},
      {401, R"({"error":"Abgemeldet"})", "error:Abgemeldet"},
  };
  for (const auto& row : rows) {
    Served s;
    s.fake.route("GET", "/api/dateien", json::array({{{"status", row.status}, {"body", row.body}}}), "app=vantrel");
    auto m = list_my_files_worker(s.host);
    // Files are flattened to "id:name:changed:version|", so one string comparison covers number,
    // order and fields. An empty list gives "", which stays distinct from the "error:" rows.
    std::string got;
    if (m.files)
      for (const auto& f : *m.files) got += f.id + ":" + f.name + ":" + f.changed + ":" + std::to_string(f.version) + "|";
    else
      got = "error:" + m.files.error();
    EXPECT_EQ(got, row.expect) << row.body;
  }
}

TEST(Workers, ListShared) {
  Served s;
  s.fake.route("GET", "/api/dateien/geteilt",
               ok(200, {{"dateien", json::array({{{"id", "s1"}, {"name", "Plan.docx"}, {"recht", "bearbeiten"},
                                                   {"besitzer", {{"name", "Ada"}}}}})}}),
               "app=vantrel");
  auto m = list_shared_worker(s.host);
  ASSERT_EQ(m.files.size(), 1u);
  EXPECT_EQ(m.files[0].owner, "Ada");
  CloudFile f = CloudFile::from_shared(m.files[0]);
  EXPECT_EQ(f.shared, (std::pair<std::string, std::uint8_t>{"Ada", 1}));
  s.fake.reset();
  s.fake.answer("GET", "/api/dateien/geteilt", 500, R"({"error":"kaputt"})");
  // A failed request looks the same as having no shared files: this worker reports no error.
  EXPECT_TRUE(list_shared_worker(s.host).files.empty());
}

// A loopback port that was free a moment ago: nothing answers there.
int closed_port() {
  // The port in the zeroed address is 0, which asks the system to pick a free one. getsockname
  // then reads the choice, and closing the socket leaves the port without a listener.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

TEST(Workers, NoServer) {
  FakeHost host;
  host.base = "http://127.0.0.1:" + std::to_string(closed_port());
  auto m = list_my_files_worker(host);
  ASSERT_FALSE(m.files);
  EXPECT_EQ(m.files.error(), "No connection to Talvo.");
  auto saved = save_worker(host, "X", "a.docx", SaveLink{"f", 1}, 0, "Copy");
  EXPECT_FALSE(saved.result);
  // Without any answer there is no conflict, so no copy may be attempted either.
  EXPECT_FALSE(saved.conflict);
  FakeHost signed_out;  // no base: the sign-in has ended
  EXPECT_EQ(list_my_files_worker(signed_out).files.error(), "Your Talvo sign-in has ended. Please sign in again.");
}

// The ending is removed as often as it occurs, but only in lower case: "Bericht.DOCX" keeps its
// ending and gets a second one.
TEST(Workers, CopyNames) {
  EXPECT_EQ(copy_file_name("Bericht.docx", "Copy"), "Bericht (Copy).docx");
  EXPECT_EQ(copy_file_name("Bericht.docx.docx", "Kopie"), "Bericht (Kopie).docx");
  EXPECT_EQ(copy_file_name("Bericht.DOCX", "Kopie"), "Bericht.DOCX (Kopie).docx");
  EXPECT_EQ(copy_file_name("Bericht", "Kopie"), "Bericht (Kopie).docx");
}

}  // namespace
}  // namespace vantrel_cloud
