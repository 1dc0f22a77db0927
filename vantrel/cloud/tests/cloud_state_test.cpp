/*
 * Checks how file entries are read from JSON and how the answers of background work reach the
 * state. Each spawn call raises the pending count and returns; the answer waits as a message until
 * apply_list takes it, updates the lists and the count, and hands the message back. The tests
 * therefore drain the messages first and look at the state afterwards.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "vantrel/cloud/cloud_state.hpp"
#include "vantrel/cloud/tests/fake_host.hpp"

namespace vantrel_cloud {
namespace {

using nlohmann::json;
using vantrel_cloud::testing::FakeHost;

// Drains until `count` messages came, waiting generously.
std::vector<CloudMsg> drain(CloudState& state, std::size_t count) {
  std::vector<CloudMsg> all;
  // Gives up after 6000 rounds of 10 ms, about a minute, and returns what has come. The result can
  // hold more than count messages, because each batch is taken whole.
  for (int i = 0; i < 6000 && all.size() < count; ++i) {
    for (auto& m : state.apply_list()) all.push_back(std::move(m));
    if (all.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return all;
}

// An id may be a string or a number, but not negative or a boolean. The extension is added only
// where the name lacks it: "Bericht" becomes "Bericht.docx", "Bericht.DOCX" stays. A version that
// is missing or a string reads as 1, and the time loses its "T" and its seconds.
TEST(CloudState, FromJsonEdgeCases) {
  struct Row {
    json value;
    std::optional<std::string> expect;  // "id|name|changed|version"
  } rows[] = {
      {{{"id", "a"}, {"name", "Bericht.DOCX"}, {"ext", "..docx"}}, "a|Bericht.DOCX||1"},
      {{{"id", "a"}, {"name", "Bericht"}, {"ext", "docx"}}, "a|Bericht.docx||1"},
      {{{"id", 42}, {"name", "x"}, {"version", "3"}}, "42|x||1"},
      {{{"id", 1}, {"name", "x"}, {"version", 8}, {"updated_at", "2026-01-02T03:04:05"}}, "1|x|2026-01-02 03:04|8"},
      {{{"id", -1}, {"name", "x"}}, std::nullopt},
      {{{"id", true}, {"name", "x"}}, std::nullopt},
      {{{"id", "a"}}, std::nullopt},
      {json::array(), std::nullopt},
  };
  for (const auto& row : rows) {
    auto f = CloudFile::from_json(row.value);
    std::optional<std::string> got;
    if (f) got = f->id + "|" + f->name + "|" + f->changed + "|" + std::to_string(f->version);
    EXPECT_EQ(got, row.expect) << row.value.dump();
  }
}

TEST(CloudState, ListsAndPending) {
  talvo_konto::test::FakeTalvo fake;
  auto host = std::make_shared<FakeHost>();
  host->base = fake.base();
  fake.route("GET", "/api/dateien", json::array({{{"status", 200}, {"body", R"({"dateien":[{"id":"a","name":"A"}]})"}},
                                                 {{"status", 500}, {"body", R"({"error":"weg"})"}}}),
             "app=vantrel");
  fake.answer("GET", "/api/dateien/geteilt", 200, R"({"dateien":[{"id":"s","name":"S"}]})");
  // There is no session here; the listings still work because they go through the host.
  CloudState state(host, nullptr, gui::Waker{});
  EXPECT_FALSE(state.signed_in());
  state.spawn_cloud_open();
  // One for each of the two lists, counted at the spawn and before any answer is applied.
  EXPECT_EQ(state.pending, 2u);
  auto msgs = drain(state, 2);
  EXPECT_EQ(msgs.size(), 2u);
  EXPECT_EQ(state.pending, 0u);
  ASSERT_EQ(state.my_files.size(), 1u);
  ASSERT_EQ(state.shared_files.size(), 1u);

  EXPECT_FALSE(state.list_error);

  // A failed listing empties the own files and says why, so no older list
  // shows as if it were current; a failed shared listing empties that list.
  fake.reset();
  fake.answer("GET", "/api/dateien", 500, R"({"error":"weg"})");
  fake.answer("GET", "/api/dateien/geteilt", 500, R"({"error":"weg"})");
  state.spawn_cloud_open();
  msgs = drain(state, 2);
  EXPECT_TRUE(state.my_files.empty());
  EXPECT_EQ(state.list_error, "weg");
  EXPECT_TRUE(state.shared_files.empty());
  EXPECT_EQ(state.pending, 0u);

  // More answers than were counted: pending stays at 0.
  state.pending = 0;
  state.spawn_cloud_save("X", "a.docx", SaveLink{".", 1}, 3);
  // Takes back the count that the spawn has just made, so the answer arrives with nothing
  // outstanding.
  state.pending = 0;
  msgs = drain(state, 1);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(state.pending, 0u);
  auto* saved = std::get_if<cloud_msg::Saved>(&msgs[0]);
  ASSERT_NE(saved, nullptr);
  // The tag given to the save comes back unchanged, also on failure, so an answer can be matched
  // to its request.
  EXPECT_EQ(saved->tag, 3u);
  EXPECT_FALSE(saved->result);
}

TEST(CloudState, AccountWithoutSession) {
  CloudState state(std::make_shared<FakeHost>(), nullptr, gui::Waker{});
  EXPECT_TRUE(std::holds_alternative<account_status::CompanyOther>(state.company_status()));
  state.spawn_account_action("a@b.de");
  // Even without a session the action must send its message, or the pending count would never
  // return to 0.
  auto msgs = drain(state, 1);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_TRUE(std::get<cloud_msg::AccountActionDone>(msgs[0]).error.has_value());
  EXPECT_EQ(state.pending, 0u);
}

}  // namespace
}  // namespace vantrel_cloud
