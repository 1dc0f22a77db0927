/*
 * Checks where the account files lie, what bytes they hold, who may open them and how writers take
 * turns. Known accounts go to anmeldung.json, signed-out flags to automatik.json and the protected
 * sign-in records to anmeldung-geheim.json, with the key in a file beside it. The StorePlaces
 * tests set the environment themselves, because the choice of folder depends on it; the StoreTest
 * ones work in a directory of their own. Several expected texts come from Python's json.dumps, so
 * a change of spacing, key order or escaping shows up as a failure.
 */
#include "shared/talvo-konto/store.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/protect.hpp"
#include "shared/talvo-konto/tests/log_capture.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto {
namespace {

namespace fs = std::filesystem;

// Every test gets its own account directory through TALVO_KONTO_DIR and no
// Secret Service, so the key file is what protects the records.
class StoreTest : public ::testing::Test {
 protected:
  // Must stay the first member: `konto` reads its path on construction, and being destroyed last
  // it outlives the variable that points to it.
  test::TempDir dir;
  test::ScopedEnv konto{"TALVO_KONTO_DIR", dir.path().string()};
  test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
  // `expr` ends up inside a double-quoted shell argument, so double quotes in it need a backslash
  // for the shell. It is written with sys.stdout.write because print would add a newline to the
  // bytes compared.
  std::string python(const std::string& expr) {
    return test::run_capture("python3 -c \"import json,sys; sys.stdout.write(" + expr + ")\"");
  }
};

TEST(StorePlaces, AccountDirChoice) {
  test::TempDir t;
  test::ScopedEnv tmp("TMPDIR", t.path().string());
  struct Row {
    std::optional<std::string> konto, appdata, home;
    std::string expected;
  };
  // APPDATA stands for the settings folder: the variable, else
  // XDG_CONFIG_HOME, else ~/.config.
  test::ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  // An empty variable counts as unset, so the second row skips TALVO_KONTO_DIR and the third goes
  // on to HOME. With nothing set at all, the temporary folder is the last resort.
  const Row rows[] = {
      {"/k", "/a", "/h", "/k"},
      {"", "/a", "/h", "/a/Talvo"},
      {std::nullopt, "", "/h", "/h/.config/Talvo"},
      {std::nullopt, std::nullopt, std::nullopt, (t.path() / "Talvo").string()},
  };
  for (const auto& row : rows) {
    // The three variables last for one row and are put back before the next one.
    test::ScopedEnv a("TALVO_KONTO_DIR", row.konto), b("APPDATA", row.appdata), c("HOME", row.home);
    EXPECT_EQ(account_dir(), row.expected);
  }
}

TEST(StorePlaces, SecretsPath) {
  test::ScopedEnv appdata("APPDATA", "/a"), local("LOCALAPPDATA", "/l"), home("HOME", std::nullopt),
      xdg("XDG_DATA_HOME", std::nullopt);
  {
    // With a directory chosen explicitly, the secrets stay in it although LOCALAPPDATA is set.
    test::ScopedEnv konto("TALVO_KONTO_DIR", "/k");
    EXPECT_EQ(secrets_path("/k"), "/k/anmeldung-geheim.json");
  }
  test::ScopedEnv konto("TALVO_KONTO_DIR", "");
  // Only the default folder below APPDATA has its secrets moved to LOCALAPPDATA, with or without a
  // trailing slash; "/elsewhere" keeps its own.
  EXPECT_EQ(secrets_path("/a/Talvo"), "/l/Talvo/anmeldung-geheim.json");
  EXPECT_EQ(secrets_path("/a/Talvo/"), "/l/Talvo/anmeldung-geheim.json");
  EXPECT_EQ(secrets_path("/elsewhere"), "/elsewhere/anmeldung-geheim.json");
  // With LOCALAPPDATA empty, and HOME and XDG_DATA_HOME unset, there is no local place left, so
  // the secrets stay beside the other account files.
  test::ScopedEnv no_local("LOCALAPPDATA", "");
  EXPECT_EQ(secrets_path("/a/Talvo"), "/a/Talvo/anmeldung-geheim.json");
}

TEST(StorePlaces, SharedTempFolderOnlyWhenPrivate) {
  test::TempDir tmp;
  // Each variable that could name a folder is unset, so account_dir can only fall back to TMPDIR.
  test::ScopedEnv t("TMPDIR", tmp.path().string()), a("TALVO_KONTO_DIR", std::nullopt), b("APPDATA", std::nullopt),
      c("HOME", std::nullopt), d("XDG_CONFIG_HOME", std::nullopt);
  const fs::path talvo = tmp.path() / "Talvo";
  ASSERT_EQ(account_dir(), talvo);
  ::mkdir(talvo.c_str(), 0755);
  ::chmod(talvo.c_str(), 0755);
  // The chmod above sets 0755 exactly, since the umask may trim the mode given to mkdir. A folder
  // that others can enter is refused for writing, reading and locking alike.
  EXPECT_FALSE(write_known_accounts(talvo, "https://s", KnownAccount{"u", "e", "n"}));
  test::write_file(talvo / "anmeldung.json", R"({"anmeldungen":{"https://s":{"user_id":"planted"}}})");
  EXPECT_TRUE(read_known_accounts(talvo).empty()) << "a folder open to others is not read either";
  EXPECT_FALSE(store_lock(talvo, std::chrono::milliseconds(10)));
  ::chmod(talvo.c_str(), 0700);
  // With the mode at 0700 the same folder is accepted, and writing replaces the planted entry for
  // this server.
  EXPECT_TRUE(write_known_accounts(talvo, "https://s", KnownAccount{"u", "e", "n"}));
  EXPECT_EQ(read_known_accounts(talvo).at("https://s").user_id, "u");
}

TEST(StorePlaces, NewTempFolderIsMadePrivate) {
  test::TempDir tmp;
  test::ScopedEnv t("TMPDIR", tmp.path().string()), a("TALVO_KONTO_DIR", std::nullopt), b("APPDATA", std::nullopt),
      c("HOME", std::nullopt), d("XDG_CONFIG_HOME", std::nullopt);
  // The folder doesn't exist yet: this first write has to create it, and with the right mode.
  ASSERT_TRUE(write_signed_out_flag(account_dir(), "https://s", true));
  struct stat st {};
  ASSERT_EQ(::stat((tmp.path() / "Talvo").c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions alone to compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(StoreTest, KnownAccountsBytesMatchPython) {
  // "b" is written before "a" so that sorted keys can be told from insertion order. The names
  // bring in a letter beyond ASCII, kept as it is, and a quote and a tab, which must be escaped.
  ASSERT_TRUE(write_known_accounts(dir.path(), "https://b.example", KnownAccount{"u2", "zoë@b.example", "Zoë \"Z\""}));
  ASSERT_TRUE(write_known_accounts(dir.path(), "https://a.example", KnownAccount{"u1", "a@a.example", "Ann\tTab"}));
  EXPECT_EQ(read_known_accounts_bytes(dir.path()),
            python("json.dumps({'anmeldungen':{'https://b.example':{'user_id':'u2','email':'zo\\u00eb@b.example','name':'Zo\\u00eb \\\"Z\\\"'},"
                   "'https://a.example':{'user_id':'u1','email':'a@a.example','name':'Ann\\tTab'}}}, indent=2, sort_keys=True, ensure_ascii=False)"));
  auto accounts = read_known_accounts(dir.path());
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts.at("https://b.example"), (KnownAccount{"u2", "zoë@b.example", "Zoë \"Z\""}));

  // Passing nullopt removes the server's entry; after the last one the file stays, with an empty
  // object in it.
  ASSERT_TRUE(write_known_accounts(dir.path(), "https://a.example", std::nullopt));
  ASSERT_TRUE(write_known_accounts(dir.path(), "https://b.example", std::nullopt));
  EXPECT_EQ(read_known_accounts_bytes(dir.path()), "{\n  \"anmeldungen\": {}\n}");
}

TEST_F(StoreTest, KnownAccountsReadLeniently) {
  // Only "s1" survives, its numeric email read as empty. "s2" isn't an object, "s3" has an empty
  // user_id and "s4" has none, and each is skipped without harm to the others.
  test::write_file(dir.path() / "anmeldung.json",
                   R"({"anmeldungen":{"s1":{"user_id":"u","email":5},"s2":"x","s3":{"user_id":""},"s4":{"email":"e"}},"extra":1})");
  auto accounts = read_known_accounts(dir.path());
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts.at("s1"), (KnownAccount{"u", "", ""}));
  // An array in place of the object is no error either: it reads as no accounts.
  test::write_file(dir.path() / "anmeldung.json", R"({"anmeldungen":[{"user_id":"u"}]})");
  EXPECT_TRUE(read_known_accounts(dir.path()).empty());
  // Writing keeps only "anmeldungen".
  ASSERT_TRUE(write_known_accounts(dir.path(), "s", KnownAccount{"u", "e", "n"}));
  EXPECT_EQ(read_known_accounts_bytes(dir.path()).find("extra"), std::string::npos);
}

TEST_F(StoreTest, SignedOutFlags) {
  ASSERT_TRUE(write_signed_out_flag(dir.path(), "https://x", false));
  EXPECT_FALSE(fs::exists(dir.path() / "automatik.json")) << "clearing an absent flag writes nothing";
  ASSERT_TRUE(write_signed_out_flag(dir.path(), "https://x", true));
  ASSERT_TRUE(write_signed_out_flag(dir.path(), "https://a", true));
  EXPECT_EQ(test::read_file(dir.path() / "automatik.json"),
            python("json.dumps({'https://x':True,'https://a':True}, separators=(',',':'), sort_keys=True)"));
  ASSERT_TRUE(write_signed_out_flag(dir.path(), "https://x", false));
  EXPECT_EQ(test::read_file(dir.path() / "automatik.json"), R"({"https://a":true})");
  // One value that isn't a boolean discards the whole file: the valid flag for "a" is lost with
  // it.
  test::write_file(dir.path() / "automatik.json", R"({"a":true,"b":1})");
  EXPECT_TRUE(read_signed_out_flags(dir.path()).empty());
  // An entry set to false is still reported, so `count` tells whether a server is listed and not
  // what its value is.
  test::write_file(dir.path() / "automatik.json", R"({"a":false})");
  EXPECT_EQ(read_signed_out_flags(dir.path()).count("a"), 1u);
}

TEST_F(StoreTest, RecordJsonMatchesPython) {
  StoredSignIn r{"uid", "e@x", "Jörg", "acc", "ref", 1767225600};
  // The "v":1 has no counterpart in the fields set above; to_json adds it.
  EXPECT_EQ(r.to_json(),
            python("json.dumps({'v':1,'user_id':'uid','email':'e@x','name':'J\\u00f6rg','access':'acc','refresh':'ref','expires_at':1767225600}, separators=(',',':'), sort_keys=True, ensure_ascii=False)"));
}

TEST_F(StoreTest, RecordsAreProtected) {
  FileSecretStore store(dir.path());
  StoredSignIn r{"uid", "e@x", "N", "access-token-123", "refresh-token-456", 99};
  ASSERT_TRUE(store.save("https://s", r));
  const std::string file = test::read_file(dir.path() / "anmeldung-geheim.json");
  EXPECT_EQ(file.find("refresh-token-456"), std::string::npos);
  auto text = store.stored_text("https://s");
  ASSERT_TRUE(text);
  auto raw = account_base64_decode(*text);
  ASSERT_TRUE(raw);
  // The stored text is base64, in which a plain token wouldn't be found either, so the search has
  // to run on the decoded bytes to mean anything.
  const std::string bytes(raw->begin(), raw->end());
  EXPECT_TRUE(is_protected(bytes));
  EXPECT_EQ(bytes.find("refresh-token-456"), std::string::npos);
  EXPECT_EQ(store.load("https://s"), r);

  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / kKeyFileName).c_str(), &st), 0);
  // Both the key and the secrets must be readable and writable by their owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir.path() / "anmeldung-geheim.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Without the key the record cannot be read: it counts as absent.
  fs::remove(dir.path() / kKeyFileName);
  EXPECT_EQ(store.load("https://s"), std::nullopt);
}

TEST_F(StoreTest, KeyFileOpenToOthersIsNotUsed) {
  FileSecretStore store(dir.path());
  ASSERT_TRUE(store.save("https://s", StoredSignIn{"u", "", "", "", "r", 0}));
  ::chmod((dir.path() / kKeyFileName).c_str(), 0644);
  // Once others can read the key it counts as unusable in both directions: loading finds nothing,
  // and saving fails instead of making a new key.
  EXPECT_EQ(store.load("https://s"), std::nullopt);
  EXPECT_FALSE(store.save("https://s", StoredSignIn{"u", "", "", "", "r", 0}));
}

TEST_F(StoreTest, LegacyPlainRecordIsReadAndRewrittenProtected) {
  const std::string plain1 = R"({"access":"a","email":"e","expires_at":5,"name":"n","refresh":"r1","user_id":"u1","v":1})";
  const std::string plain2 = R"({"refresh":"r2","user_id":"u2"})";
  // One record is in the standard alphabet with padding, the other URL-safe without it; both forms
  // have to be readable.
  const std::string text1 = account_base64_encode(plain1, Base64Alphabet::Standard, true);
  const std::string text2 = account_base64_encode(plain2, Base64Alphabet::UrlSafe, false);
  test::write_file(dir.path() / "anmeldung-geheim.json",
                   R"({"https://one":")" + text1 + R"(","https://two":")" + text2 + R"("})");
  FileSecretStore store(dir.path());
  EXPECT_EQ(store.load("https://one"), (StoredSignIn{"u1", "e", "n", "a", "r1", 5}));
  // The fields this record lacks come back as empty strings and as 0 for the expiry.
  EXPECT_EQ(store.load("https://two"), (StoredSignIn{"u2", "", "", "", "r2", 0}));
  // Loading leaves the stored text alone; it is saving that turns this one record into a protected
  // one.
  ASSERT_TRUE(store.save("https://one", *store.load("https://one")));
  EXPECT_NE(store.stored_text("https://one"), text1);
  EXPECT_EQ(store.stored_text("https://two"), text2) << "other servers keep their text until saved";
  EXPECT_EQ(store.load("https://one"), (StoredSignIn{"u1", "e", "n", "a", "r1", 5}));
}

TEST_F(StoreTest, RecordValidity) {
  auto decode = [](const std::string& json) {
    // The directory doesn't exist, so no key can be found there; plain records decode without one.
    return StoredSignIn::decode(account_base64_encode(json, Base64Alphabet::Standard, true), "/nonexistent");
  };
  // A record needs a user_id that is a string and a refresh token that isn't empty; otherwise it
  // is dropped whole.
  EXPECT_EQ(decode(R"({"user_id":"u","refresh":""})"), std::nullopt);
  EXPECT_EQ(decode(R"({"user_id":"u"})"), std::nullopt);
  EXPECT_EQ(decode(R"({"refresh":"r"})"), std::nullopt);
  EXPECT_EQ(decode(R"({"user_id":5,"refresh":"r"})"), std::nullopt);
  EXPECT_EQ(decode("[1]"), std::nullopt);
  EXPECT_EQ(StoredSignIn::decode("not base64!", "/nonexistent"), std::nullopt);
  // An empty user_id passes here, unlike in the known accounts, where such an entry is skipped.
  EXPECT_EQ(decode(R"({"user_id":"","refresh":"r"})")->user_id, "");
  // A bad expiry doesn't spoil the record, it just becomes 0: a string, a fraction, or a number
  // too large for 64 bits. A negative integer is a valid value and is kept.
  EXPECT_EQ(decode(R"({"user_id":"u","refresh":"r","expires_at":"12"})")->expires_at, 0);
  EXPECT_EQ(decode(R"({"user_id":"u","refresh":"r","expires_at":1.5})")->expires_at, 0);
  EXPECT_EQ(decode(R"({"user_id":"u","refresh":"r","expires_at":99999999999999999999})")->expires_at, 0);
  EXPECT_EQ(decode(R"({"user_id":"u","refresh":"r","expires_at":-7})")->expires_at, -7);
}

TEST_F(StoreTest, DamagedSecretsFileCountsAsEmpty) {
  // The value is a number where text is expected, which makes the file count as empty.
  test::write_file(dir.path() / "anmeldung-geheim.json", R"({"https://s":5})");
  FileSecretStore store(dir.path());
  EXPECT_EQ(store.load("https://s"), std::nullopt);
  ASSERT_TRUE(store.save("https://t", StoredSignIn{"u", "", "", "", "r", 0}));
  auto json = nlohmann::json::parse(test::read_file(dir.path() / "anmeldung-geheim.json"));
  EXPECT_EQ(json.size(), 1u);
  EXPECT_TRUE(json.contains("https://t"));
  store.remove("https://t");
  // Removing the last record leaves an empty object and doesn't delete the file.
  EXPECT_EQ(test::read_file(dir.path() / "anmeldung-geheim.json"), "{}");
}

TEST_F(StoreTest, LockWaitsForAnotherProcess) {
  const fs::path lock = dir.path() / "anmeldung.lock";
  const fs::path started = dir.path() / "started";
  const fs::path release = dir.path() / "release";
  // util-linux flock holds the lock in another process until told to let go
  // (or, should the test die, for at most two minutes).
  std::system(("flock " + lock.string() + " -c 'touch " + started.string() + "; i=0; while [ ! -e " +
               release.string() + " ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done' &")
                  .c_str());
  // The other process creates `started` only once it holds the lock, so seeing the file means the
  // lock is taken. The loop gives it up to 60 seconds, 6000 rounds of 10 ms.
  for (int i = 0; i < 6000 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(started));

  {
    test::LogCapture log("talvo_konto::store");
    // When the wait runs out the result is empty and the reason is logged; nothing is thrown.
    EXPECT_FALSE(store_lock(dir.path(), std::chrono::milliseconds(100)));
    EXPECT_NE(log.all().find("talvo: couldn't lock the sign-in"), std::string::npos);
  }
  // The store waits for the other holder and gets the lock once it lets go.
  auto waiting = std::async(std::launch::async, [&] { return store_lock(dir.path(), std::chrono::seconds(60)); });
  // After 200 ms the call must still be waiting, neither failed nor let in early.
  EXPECT_NE(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
  // The shell loop ends when this file appears, and with it flock's hold on the lock.
  test::write_file(release, "");
  auto held = waiting.get();
  ASSERT_TRUE(held);
  // While we hold it, the other side must wait.
  auto rc = std::system(("flock -n " + lock.string() + " true").c_str());
  // With -n flock gives up at once, so a non-zero exit code means the lock is taken.
  EXPECT_NE(rc, 0);
  held.reset();
  EXPECT_EQ(std::system(("flock -n " + lock.string() + " true").c_str()), 0);
}

TEST_F(StoreTest, LockIsExclusiveBetweenThreads) {
  auto first = store_lock(dir.path());
  ASSERT_TRUE(first);
  // The second attempt comes from the same process on purpose: locks that belong to a process,
  // such as POSIX record locks, would let it through. Only the yes or no leaves the lambda, so a
  // lock won by mistake would be released there.
  auto second = std::async(std::launch::async, [&] { return store_lock(dir.path(), std::chrono::milliseconds(50)).has_value(); });
  EXPECT_FALSE(second.get());
  first.reset();
  EXPECT_TRUE(store_lock(dir.path(), std::chrono::milliseconds(50)));
}

TEST_F(StoreTest, ConcurrentWritersNeverLeaveHalfFiles) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      // Each writer has a letter and a length of its own, from 1000 times "a" to 1003 times "d",
      // so a mix of two writes would show.
      for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(write_file_atomically(dir.path() / "anmeldung.json",
                                          std::string(1000 + t, char('a' + t))));
    });
  for (auto& w : writers) w.join();
  const std::string bytes = test::read_file(dir.path() / "anmeldung.json");
  // Which writer comes last is open, so the four lengths are all accepted; the next check then
  // wants a single letter throughout.
  EXPECT_TRUE(bytes.size() >= 1000 && bytes.size() <= 1003);
  EXPECT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos);
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left";
}

// The value counts seconds since the Unix epoch; the bound catches a clock that returns zero or
// counts from some other start, such as the boot of the machine.
TEST(StoreClock, UnixNowIsPlausible) { EXPECT_GT(unix_now(), 1700000000); }

}  // namespace
}  // namespace talvo_konto
