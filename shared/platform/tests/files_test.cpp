/*
 * Checks reading, atomic replacing, version stamps, locks and temporary folders on a real file
 * system, each test in a fresh folder of its own. A replacement writes to a temporary sibling and
 * renames it over the target, so the tests look at three things after each failure: the error, the
 * old content and the folder's full listing, where a leftover would show. Child processes stand in
 * for killed saves, kernel write errors and foreign lock holders. Several steps depend on order,
 * such as waiting for a child before relying on its end.
 */
#include "shared/platform/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The folder belongs to dir_ and is removed with its content when the fixture is destroyed.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = platform::make_temp_folder("files-test-");
    ASSERT_TRUE(made.has_value());
    dir_ = std::move(*made);
  }
  fs::path at(const char* name) const { return dir_.path() / name; }

  static void put(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
  }
  // Caps the read at 1 MiB. A failed read becomes a marker text, so it shows up as a plain
  // mismatch in the comparisons, and the reader thread of the concurrency test counts a missing
  // file as bad.
  static std::string get(const fs::path& p) {
    auto r = platform::read_file(p, 1 << 20);
    return r ? *r : "<unreadable>";
  }
  // Every entry of the folder, so that a leftover temporary file shows.
  std::vector<std::string> entries() const {
    // The iterator gives hidden names too, which matters because the temporary siblings start with
    // a dot. Its order is unspecified, hence the sort.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  platform::TempFolder dir_;
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Reading

TEST_F(FilesTest, ReadsWholeFileWithBinaryBytes) {
  // The length is given because the text contains a zero byte, at which the constructor without a
  // length would stop.
  std::string content("a\0b\xff\n", 5);
  put(at("f"), content);
  // The cap equals the file's size: exactly 5 bytes are still allowed.
  auto r = platform::read_file(at("f"), 5);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, content);
}

TEST_F(FilesTest, ReadRefusesWhatItCannotOrShouldNotRead) {
  put(at("big"), std::string(11, 'x'));
  // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  fs::create_directory(at("sub"));
  struct Row {
    const char* name;
    platform::ErrorKind kind;
    const char* why;
  } rows[] = {
      {"big", platform::ErrorKind::TooLarge, "one byte over the cap"},
      {"missing", platform::ErrorKind::NotFound, "no such file"},
      {"pipe", platform::ErrorKind::Invalid, "a FIFO would block forever"},
      {"sub", platform::ErrorKind::Invalid, "a folder"},
  };
  for (const auto& row : rows) {
    // The cap of 10 is one less than the 11 bytes in "big"; the other rows fail whatever the cap.
    auto r = platform::read_file(at(row.name), 10);
    ASSERT_FALSE(r.has_value()) << row.why;
    EXPECT_EQ(r.error().kind, row.kind) << row.why;
    EXPECT_FALSE(r.error().message.empty());
  }
}

// ---------------------------------------------------------------------------
// Atomic replace

TEST_F(FilesTest, ReplaceCreatesAndReplacesWithChosenModeAndNoLeftovers) {
  ::umask(022);
  // The umask 022 set above removes only write permission for group and others, so neither 0600
  // nor 0644 loses a bit to it and both must come out exactly.
  ASSERT_TRUE(platform::replace_file(at("secret.json"), "one", {.mode = 0600}).has_value());
  EXPECT_EQ(get(at("secret.json")), "one");
  ASSERT_TRUE(platform::replace_file(at("secret.json"), "two", {.mode = 0600}).has_value());
  EXPECT_EQ(get(at("secret.json")), "two");
  struct stat st;
  ASSERT_EQ(::stat(at("secret.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(platform::replace_file(at("plain"), "", {.mode = 0644, .sync = false}).has_value());
  ASSERT_EQ(::stat(at("plain").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // The full listing proves that three replacements left no temporary file behind.
  EXPECT_EQ(entries(), (Names{"plain", "secret.json"}));
}

TEST_F(FilesTest, FailureWhileWritingKeepsOldFileAndLeavesNoTemp) {
  put(at("doc"), "old content");
  // The callback succeeds with one write and then reports an error of its own. That error must
  // reach the caller unchanged, and the half-written content must never take the target's name.
  auto r = platform::replace_file_with(at("doc"), [](platform::FileSink& sink) -> platform::Result<void> {
    if (auto w = sink.write("half of the new"); !w) return w;
    return platform::fail(platform::ErrorKind::Io, "The disk is full.");
  });
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "The disk is full.");
  EXPECT_EQ(get(at("doc")), "old content");
  EXPECT_EQ(entries(), Names{"doc"});
}

TEST_F(FilesTest, ThrowingFillKeepsOldFileLeavesNoTempAndIsAnError) {
  put(at("doc"), "old content");
  // A default result of this type counts as a success, so the check below holds only if the call
  // returned an error and assigned it here.
  platform::Result<void> r;
  EXPECT_NO_THROW(r = platform::replace_file_with(at("doc"), [](platform::FileSink& sink) -> platform::Result<void> {
    (void)sink.write("half of the new");
    throw std::runtime_error("out of patience");
  }));
  ASSERT_FALSE(r.has_value());
  EXPECT_FALSE(r.error().message.empty());
  EXPECT_EQ(get(at("doc")), "old content");
  EXPECT_EQ(entries(), Names{"doc"});
}

// A real write error from the kernel: a file size limit makes write() fail
// with EFBIG partway through. Run in a child so the limit stays there.
TEST_F(FilesTest, KernelWriteErrorKeepsOldFileAndLeavesNoTemp) {
  put(at("doc"), "old content");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child ignores SIGXFSZ, since otherwise the signal would kill it before write() could
  // return EFBIG. It reports through its exit code and leaves with _exit, so neither the test
  // framework's cleanup nor the fixture's destructor runs twice.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 64 bytes against the 4096 to be written: the file can begin, but not be completed.
    struct rlimit lim{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    auto r = platform::replace_file(at("doc"), std::string(4096, 'n'));
    ::_exit(!r.has_value() && r.error().kind == platform::ErrorKind::TooLarge ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the replacement should fail with EFBIG";
  EXPECT_EQ(get(at("doc")), "old content");
  EXPECT_EQ(entries(), Names{"doc"});
}

TEST_F(FilesTest, FailedRenameRemovesTemp) {
  // A regular file cannot be renamed over a directory, so the failure comes at the very last step,
  // when the temporary file is already complete.
  fs::create_directories(at("doc") / "inside");
  auto r = platform::replace_file(at("doc"), "new");
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(fs::is_directory(at("doc") / "inside"));
  EXPECT_EQ(entries(), Names{"doc"});
}

TEST_F(FilesTest, MissingFolderIsAnError) {
  auto r = platform::replace_file(at("nowhere") / "doc", "new");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, platform::ErrorKind::NotFound);
}

TEST_F(FilesTest, SymlinkedTargetIsReplacedThroughTheLink) {
  fs::create_directory(at("real"));
  put(at("real") / "settings.json", "old");
  // The link's text is relative and counts from the folder the link is in, not from the current
  // directory.
  fs::create_symlink("real/settings.json", at("link.json"));
  ASSERT_TRUE(platform::replace_file(at("link.json"), "new").has_value());
  // Renaming over the link itself would have turned it into a regular file and left the real one
  // old.
  EXPECT_TRUE(fs::is_symlink(at("link.json")));
  EXPECT_EQ(get(at("real") / "settings.json"), "new");
  // A dangling link names the file to create.
  fs::create_symlink("real/later.json", at("dangling"));
  ASSERT_TRUE(platform::replace_file(at("dangling"), "made").has_value());
  EXPECT_TRUE(fs::is_symlink(at("dangling")));
  EXPECT_EQ(get(at("real") / "later.json"), "made");
  EXPECT_EQ(entries(), (Names{"dangling", "link.json", "real"}));
}

TEST_F(FilesTest, LinkLoopsAndChainsThroughOtherFolders) {
  fs::create_symlink("b", at("a"));
  fs::create_symlink("a", at("b"));
  // a leads to b and b back to a, so following the links has to give up at some point instead of
  // running forever.
  auto looped = platform::replace_file(at("a"), "new");
  ASSERT_FALSE(looped.has_value());
  EXPECT_FALSE(looped.error().message.empty());
  EXPECT_EQ(entries(), (Names{"a", "b"})) << "nothing created beside the loop";

  // sub/link -> ../real/middle -> data: relative to each link's own folder.
  fs::create_directory(at("sub"));
  fs::create_directory(at("real"));
  put(at("real") / "data", "old");
  fs::create_symlink("data", at("real") / "middle");
  // Seen from sub this leads to real/middle, and from real that leads to real/data. Resolving the
  // second link from sub would look for sub/data.
  fs::create_symlink("../real/middle", at("sub") / "link");
  ASSERT_TRUE(platform::replace_file(at("sub") / "link", "new").has_value());
  EXPECT_TRUE(fs::is_symlink(at("sub") / "link"));
  EXPECT_TRUE(fs::is_symlink(at("real") / "middle"));
  EXPECT_EQ(get(at("real") / "data"), "new");
}

TEST_F(FilesTest, ConcurrentReplacesNeverShowAPartialFile) {
  // Large contents of a single letter each: a mix of the two or a short read equals neither
  // string.
  const std::string a(100000, 'a'), b(100000, 'b');
  put(at("doc"), a);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!stop) {
      auto got = get(at("doc"));
      if (got != a && got != b) ++bad;
    }
  });
  // Each writer's save succeeds: another's clean-up never takes its
  // temporary file for a leftover.
  std::atomic<int> failed{0};
  std::thread w1([&] {
    // The negated result adds 1 for each failed save. Syncing is off because the test is about
    // what a reader sees, not about surviving a power loss.
    for (int i = 0; i < 20; ++i) failed += !platform::replace_file(at("doc"), a, {.sync = false}).has_value();
  });
  std::thread w2([&] {
    for (int i = 0; i < 20; ++i) failed += !platform::replace_file(at("doc"), b, {.sync = false}).has_value();
  });
  w1.join();
  w2.join();
  // The reader stops only after both writers are done, so it watches every replacement.
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(entries(), Names{"doc"});
}

// A process whose save was killed halfway: the old file is whole, its
// temporary sibling is left. The next save removes the siblings that are
// clearly stale (their process is gone, or it is this one) and keeps those a
// live process or a writer holding them may still need.
TEST_F(FilesTest, SiblingsOfAKilledSaveAreRemovedByTheNextSave) {
  put(at("doc"), "old content");
  // The child kills itself from inside the fill callback, when the temporary file exists and the
  // rename has not happened.
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    (void)platform::replace_file_with(at("doc"), [](platform::FileSink& sink) -> platform::Result<void> {
      (void)sink.write("half of the new");
      ::kill(::getpid(), SIGKILL);
      return {};
    });
    ::_exit(0);
  }
  int status = 0;
  // A killed child keeps its pid until it is reaped, so this wait must come before the save that
  // has to find the process gone.
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(get(at("doc")), "old content");
  const Names after_kill = entries();
  // Fatal, because the next line reads the first entry. The temporary name sorts first, as a dot
  // comes before "d".
  ASSERT_EQ(after_kill.size(), 2u);
  EXPECT_TRUE(after_kill[0].starts_with(".doc.tmp-" + std::to_string(killed) + "-")) << after_kill[0];

  const std::string dead = std::to_string(killed);
  // Carries this process's own pid with a number no save here has reached, so it counts as a
  // leftover and is removed.
  const std::string ours = ".doc.tmp-" + std::to_string(::getpid()) + "-999999";
  // Its pid is gone as well, and only the lock taken on it below keeps it from being removed.
  const std::string held = ".doc.tmp-" + dead + "-7";
  const std::string live = ".doc.tmp-1-0";           // pid 1 is always there
  // Belongs to a save of another file, so saving "doc" must leave it alone even though its process
  // is gone.
  const std::string other = ".other.tmp-" + dead + "-0";
  // Without a number at the end the name does not fit the pattern, and a file that merely looks
  // similar is kept.
  const std::string malformed = ".doc.tmp-" + dead + "-";
  for (const auto& name : {ours, held, live, other, malformed}) put(at(name.c_str()), "x");
  // flock locks belong to the open file, not to the process, so this handle blocks the save's own
  // attempt although both run in one process. It is closed only after the save.
  const int hold = ::open(at(held.c_str()).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(hold, LOCK_EX), 0);

  ASSERT_TRUE(platform::replace_file(at("doc"), "new").has_value());
  ::close(hold);
  EXPECT_EQ(get(at("doc")), "new");
  // Missing from this list are the killed child's real leftover and the one with our pid: exactly
  // those two must be gone.
  Names kept{held, live, malformed, other, "doc"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries(), kept);
}

// ---------------------------------------------------------------------------
// Versions of a file

TEST_F(FilesTest, StampsTellAnotherProgramsVersionFromTheOneReadOrWritten) {
  put(at("doc"), "mine");
  // The stamp is filled by the read itself, so it describes the version whose content was returned
  // and not one that came later.
  platform::FileStamp read{};
  ASSERT_TRUE(platform::read_file(at("doc"), 100, &read).has_value());
  EXPECT_EQ(platform::file_stamp(at("doc")), read);
  EXPECT_FALSE(platform::changed_since(at("doc"), read));

  platform::FileStamp written{};
  ASSERT_TRUE(platform::replace_file(at("doc"), "saved", {.stamp = &written}).has_value());
  EXPECT_NE(written, read) << "a save is another file";
  EXPECT_EQ(platform::file_stamp(at("doc")), written);
  EXPECT_FALSE(platform::changed_since(at("doc"), written));

  struct Row {
    const char* why;
    std::function<void()> change;
    bool changed;
  } rows[] = {
      {"replaced through a rename, same size", [&] { ASSERT_TRUE(platform::replace_file(at("doc"), "SAVED")); }, true},
      {"written in place, same size and inode",
       [&] {
         // The byte written is the "s" that "saved" already starts with, so content, size and
         // inode all stay the same. Only the times give the write away.
         const int fd = ::open(at("doc").c_str(), O_WRONLY);
         (void)!::pwrite(fd, "s", 1, 0);
         // The first entry leaves the access time alone; the second sets the modification time
         // five seconds past the saved one, which differs whatever the clock's resolution.
         struct timespec later[2] = {{0, UTIME_OMIT}, {written.modified_ns / 1'000'000'000 + 5, 0}};
         ::futimens(fd, later);
         ::close(fd);
       },
       true},
      {"written in place, same size and inode, its time put back",
       [&] {
         // The system's clock for file times moves in ticks: a change in the
         // tick of the save would carry its time.
         ASSERT_TRUE(platform::testing::wait_until([&] {
           struct timespec now;
           ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
           // The wait ends once the coarse clock has passed the save's change time, so the write
           // below is sure to get a later one.
           return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec > written.changed_ns;
         }, 10));
         const int fd = ::open(at("doc").c_str(), O_WRONLY);
         (void)!::pwrite(fd, "S", 1, 0);
         // Splits the nanosecond count into seconds and remainder; 5'000'000'007 gives 5 and 7.
         // Putting the modification time back does not restore the change time, which the kernel
         // sets itself, so the edit still shows.
         const struct timespec old{written.modified_ns / 1'000'000'000, written.modified_ns % 1'000'000'000};
         struct timespec back[2] = {old, old};
         ::futimens(fd, back);
         ::close(fd);
       },
       true},
      {"appended to", [&] { std::ofstream(at("doc"), std::ios::app) << "+"; }, true},
      {"removed: saving it again loses nothing", [&] { fs::remove(at("doc")); }, false},
  };
  for (const Row& row : rows) {
    // Each row starts from a new save with a new stamp, so the rows do not build on each other's
    // changes.
    ASSERT_TRUE(platform::replace_file(at("doc"), "saved", {.stamp = &written}).has_value());
    row.change();
    EXPECT_EQ(platform::changed_since(at("doc"), written), row.changed) << row.why;
  }
}

// A failed save names the file and the reason the system gave.
TEST_F(FilesTest, FailedSavesSayWhy) {
  fs::create_directories(at("folder") / "inside");
  struct Row {
    fs::path target;
    std::string message;
  } rows[] = {
      {at("nowhere") / "doc",
       "Couldn't save “doc”: the folder “nowhere” doesn't exist (No such file or directory)."},
      {at("folder"), "Couldn't save “folder” (Is a directory)."},
  };
  for (const Row& row : rows) {
    auto r = platform::replace_file(row.target, "new");
    ASSERT_FALSE(r.has_value()) << row.target;
    EXPECT_EQ(r.error().message, row.message);
  }
  // A folder that is there and takes no file of anyone's, though it says
  // "no such file" to root.
  if (fs::is_directory("/proc")) {
    auto r = platform::replace_file("/proc/doc.eml", "new");
    ASSERT_FALSE(r.has_value());
    // Only the beginning is compared, since the system's reason in the brackets is not fixed here.
    EXPECT_TRUE(r.error().message.starts_with("Couldn't save “doc.eml”: the folder “proc” doesn't allow new files ("))
        << r.error().message;
  }

  // A folder that refuses new files: read-only for a user, immutable for root.
  fs::create_directory(at("locked"));
  put(at("locked") / "doc", "old");
  const bool root = ::geteuid() == 0;
  // Permission bits do not stop root, so for root the folder gets the immutable flag through
  // chattr instead. The result is false if either way is refused, for example on a file system
  // without that flag.
  const auto lock = [&](bool on) {
    if (!root) return ::chmod(at("locked").c_str(), on ? 0555 : 0755) == 0;
    auto r = platform::run_program({"chattr", on ? "+i" : "-i", at("locked").string()});
    return r && r->exit_code == 0;
  };
  if (!lock(true)) GTEST_SKIP() << "the folder cannot be made to refuse new files here";
  auto r = platform::replace_file(at("locked") / "doc", "new");
  // Unlocked before any fatal check, or a failing test would leave a folder that the fixture
  // cannot remove.
  lock(false);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, platform::ErrorKind::PermissionDenied);
  // The reason differs by user: the immutable flag gives "Operation not permitted", missing write
  // permission "Permission denied". Both map to the same error kind.
  EXPECT_EQ(r.error().message, std::string("Couldn't save “doc”: the folder “locked” doesn't allow new files (") +
                                   (root ? "Operation not permitted" : "Permission denied") +
                                   "). The file was left as it was; save it in another folder.");
  EXPECT_EQ(get(at("locked") / "doc"), "old");
}

// ---------------------------------------------------------------------------
// Locks

TEST_F(FilesTest, SecondHandleInSameProcessWaitsUntilRelease) {
  auto first = platform::lock_file(at("store.lock"), 0ms);
  ASSERT_TRUE(first.has_value());

  // The lock excludes a second handle even within one process, so threads can rely on it too.
  auto busy = platform::lock_file(at("store.lock"), 50ms);
  ASSERT_FALSE(busy.has_value());
  EXPECT_EQ(busy.error().kind, platform::ErrorKind::Busy);

  std::atomic<bool> released{false};
  std::thread releaser([&] {
    std::this_thread::sleep_for(30ms);
    // Set before the release, so whoever is granted the lock afterwards must see true. The other
    // order could fail by chance.
    released = true;
    first->release();
  });
  auto second = platform::lock_file(at("store.lock"), 60s);
  EXPECT_TRUE(released) << "the lock was granted while the first holder still had it";
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->held());
  releaser.join();
}

TEST_F(FilesTest, EndlessLockWaitWaitsInsteadOfOverflowing) {
  // A timeout of zero means a single try without waiting.
  auto first = platform::lock_file(at("store.lock"), 0ms);
  ASSERT_TRUE(first.has_value());
  std::thread releaser([&] {
    std::this_thread::sleep_for(100ms);
    first->release();
  });
  // Adding the largest millisecond count to the current time overflows; a wrapped deadline lies in
  // the past and would end the wait at once as busy.
  auto second = platform::lock_file(at("store.lock"), std::chrono::milliseconds::max());
  // Joined before the fatal check, because returning with a joinable thread would terminate the
  // program.
  releaser.join();
  ASSERT_TRUE(second.has_value()) << "gave up at once: the deadline overflowed";
  EXPECT_TRUE(second->held());
}

TEST_F(FilesTest, OtherProcessHoldingTheLockMakesUsWaitThenGiveUpOrProceed) {
  const fs::path lock = at("store.lock");
  // One pipe for each direction: the child reports over held that it has the lock, and the parent
  // tells it over go to let go.
  int held[2], go[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child uses flock directly, so the test also shows that lock_file respects other programs
    // that lock the same file this way.
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    char c = 'h';
    (void)!::write(held[1], &c, 1);
    (void)!::read(go[0], &c, 1);  // hold until told
    ::_exit(0);                   // exiting drops the lock
  }
  char c;
  // Blocks until the child has the lock; without it the parent could win the race and the busy
  // check below would fail.
  ASSERT_EQ(::read(held[0], &c, 1), 1);

  auto busy = platform::lock_file(lock, 50ms);
  ASSERT_FALSE(busy.has_value());
  EXPECT_EQ(busy.error().kind, platform::ErrorKind::Busy);

  std::atomic<bool> told{false};
  std::thread teller([&] {
    std::this_thread::sleep_for(30ms);
    told = true;
    (void)!::write(go[1], "g", 1);
  });
  auto mine = platform::lock_file(lock, 60s);
  EXPECT_TRUE(told);
  EXPECT_TRUE(mine.has_value());
  teller.join();
  int status;
  ::waitpid(pid, &status, 0);
  // The child exits with 1 if it could not take the lock, so a zero here confirms that the waiting
  // was for a real holder.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {held[0], held[1], go[0], go[1]}) ::close(fd);
}

TEST_F(FilesTest, LockFileKeepsItsContent) {
  // Taking the lock opens an existing file, which must be neither truncated nor written to.
  put(at("store.lock"), "keep");
  { auto l = platform::lock_file(at("store.lock"), 0ms); ASSERT_TRUE(l.has_value()); }
  EXPECT_EQ(get(at("store.lock")), "keep");
}

// ---------------------------------------------------------------------------
// Temporary folders

TEST_F(FilesTest, TempFolderIsPrivateUnderRuntimeDirAndRemovedWithContent) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  // Declared outside the inner block so that the path is still known after the folder's owner is
  // destroyed at the block's end.
  fs::path where;
  {
    auto t = platform::make_temp_folder("talvo-");
    ASSERT_TRUE(t.has_value());
    where = t->path();
    EXPECT_EQ(where.parent_path(), dir_.path());
    EXPECT_TRUE(where.filename().string().starts_with("talvo-"));
    struct stat st;
    ASSERT_EQ(::stat(where.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A nested folder with a file in it makes sure that the removal is recursive, as a plain rmdir
    // would fail here.
    fs::create_directory(where / "nested");
    put(where / "nested" / "token", "secret");
  }
  EXPECT_FALSE(fs::exists(where));
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else ::unsetenv("XDG_RUNTIME_DIR");

  // The prefix becomes part of a single folder name. One with a path separator could place the
  // folder elsewhere and is refused as invalid.
  auto bad = platform::make_temp_folder("../escape");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, platform::ErrorKind::Invalid);
}

}  // namespace
