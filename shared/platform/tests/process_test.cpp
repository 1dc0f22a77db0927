/*
 * Starts small real programs through platform::run_program and checks what comes back: output,
 * exit code and signal when the program ran, or an error with a kind when it could not run or
 * broke a limit. Waiting is done by polling with an upper bound, or by sleeping well past the
 * moment that matters. Two tests change state of the whole process, the SIGCHLD handling and an
 * environment variable, and put it back right after the run, so they must not share the process
 * with tests running at the same time. The last tests check which addresses and paths may be
 * handed to a desktop opener.
 */
#include "shared/platform/process.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "shared/platform/files.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ErrorKind;

namespace {

platform::RunOptions limited(std::chrono::milliseconds limit) {
  platform::RunOptions o;
  o.time_limit = limit;
  return o;
}

TEST(Process, ArgumentsReachTheChildVerbatim) {
  // Each of these would do something else if a shell saw it.
  const std::vector<std::string> tricky = {"a;b",        "$(id)",       "with space",
                                           "`uname`",    "x && y | z",  "'quoted\"",
                                           "*",          "~",           "",
                                           "line\nbreak", "--option",   "ünïcødé"};
  // printf repeats its format for each argument left, so every argument comes back in its own
  // brackets. One that was split, dropped or expanded changes the result, and the empty one must
  // appear as [].
  std::vector<std::string> argv = {"printf", "[%s]"};
  argv.insert(argv.end(), tricky.begin(), tricky.end());
  auto r = platform::run_program(argv);
  ASSERT_TRUE(r.has_value()) << r.error().message;
  std::string expected;
  for (const auto& t : tricky) expected += "[" + t + "]";
  EXPECT_EQ(r->out, expected);
  EXPECT_EQ(r->exit_code, 0);
}

TEST(Process, ExitCodeAndStandardError) {
  // A non-zero exit code is a normal result and not an error of the run itself.
  auto r = platform::run_program({"sh", "-c", "echo out; echo err >&2; exit 7"});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->exit_code, 7);
  EXPECT_EQ(r->signal, 0);
  EXPECT_EQ(r->out, "out\n");
  EXPECT_EQ(r->err, "err\n");

  // Death by a signal is a result too; the code of -1 keeps it apart from real exit codes.
  auto killed = platform::run_program({"sh", "-c", "kill -TERM $$"});
  ASSERT_TRUE(killed.has_value());
  EXPECT_EQ(killed->exit_code, -1);
  EXPECT_EQ(killed->signal, SIGTERM);
}

TEST(Process, StandardInputIsDevNull) {
  auto r = platform::run_program({"readlink", "/proc/self/fd/0"});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->out, "/dev/null\n");
}

TEST(Process, NoOtherDescriptorLeaksIntoTheChild) {
  // The listing shows 0, 1, 2 and the descriptor ls itself opens to list.
  auto r = platform::run_program({"ls", "/proc/self/fd"});
  ASSERT_TRUE(r.has_value());
  // ls gets the lowest free number, 3, for the folder it lists. A descriptor leaked from the test
  // process would add a line or push that number up.
  EXPECT_EQ(r->out, "0\n1\n2\n3\n");
}

// Both amounts are far larger than a pipe holds by default, so the child blocks until each stream
// is drained.
TEST(Process, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // Standard error first: a reader that waits for standard output to end
  // before reading standard error would hang here.
  auto r = platform::run_program(
      {"sh", "-c", "head -c 1000000 /dev/zero >&2; head -c 700000 /dev/zero"});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->err.size(), 1000000u);
  EXPECT_EQ(r->out.size(), 700000u);
}

TEST(Process, TooMuchOutputStopsTheChild) {
  // Going over the cap gives an error and not a shortened output that could be taken for the
  // whole.
  auto r = platform::run_program({"head", "-c", "100000", "/dev/zero"}, [] { platform::RunOptions o; o.max_output = 1000; return o; }());
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, ErrorKind::TooLarge);
}

TEST(Process, EndlessOutputIsCutAtTheCapAndOutputUpToTheCapIsKept) {
  platform::RunOptions o;
  o.max_output = 1000;
  auto endless = platform::run_program({"cat", "/dev/zero"}, o);
  ASSERT_FALSE(endless.has_value());
  EXPECT_EQ(endless.error().kind, ErrorKind::TooLarge);

  // Exactly 1000 bytes with a cap of 1000 is still allowed.
  auto exact = platform::run_program({"head", "-c", "1000", "/dev/zero"}, o);
  ASSERT_TRUE(exact.has_value()) << exact.error().message;
  EXPECT_EQ(exact->out.size(), 1000u);
  EXPECT_EQ(exact->exit_code, 0);

  // With the largest possible cap, a sum such as cap + 1 would wrap round to 0 and refuse all
  // output.
  o.max_output = std::numeric_limits<std::size_t>::max();
  auto unlimited = platform::run_program({"head", "-c", "100000", "/dev/zero"}, o);
  ASSERT_TRUE(unlimited.has_value()) << unlimited.error().message;
  EXPECT_EQ(unlimited->out.size(), 100000u);
}

TEST(Process, ChildReapedElsewhereIsAnErrorNotAHang) {
  // With SIGCHLD ignored the kernel reaps children itself, so the exit status
  // is gone; the run must end with an error instead of waiting for ever.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &old);
  auto r = platform::run_program({"true"});
  ::sigaction(SIGCHLD, &old, nullptr);
  // The old handling is already back at this point, because a failing assertion leaves the test
  // and would skip a later restore.
  ASSERT_FALSE(r.has_value());
  EXPECT_FALSE(r.error().message.empty());
}

TEST(Process, TimeLimitTooLongForTheClockIsNoLimit) {
  // Adding this limit to the current time overflows a clock that counts finer units, which could
  // put the deadline in the past. The short sleep gives such a deadline time to strike.
  auto r = platform::run_program({"sh", "-c", "sleep 0.1; echo done"}, limited(std::chrono::milliseconds::max()));
  ASSERT_TRUE(r.has_value()) << r.error().message;
  EXPECT_EQ(r->out, "done\n");
}

TEST(Process, TimeLimitKillsTheChildAndWhatItStarted) {
  auto tmp = platform::make_temp_folder("process-test-");
  ASSERT_TRUE(tmp.has_value());
  const fs::path marker = tmp->path() / "survived";
  // The background job would create the marker after 0.3 s, while the limit ends the run at 0.1 s.
  // Killing only the shell would leave that job alive to write it.
  const std::string script = "(sleep 0.3; touch '" + marker.string() + "') & sleep 30";
  auto r = platform::run_program({"sh", "-c", script}, limited(100ms));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, ErrorKind::TimedOut);
  EXPECT_FALSE(r.error().message.empty());
  // Waits well beyond the 0.3 s, so a missing marker means the job died and is not merely late.
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(fs::exists(marker)) << "the background job outlived the time-out";
}

// A helper (a dialog, a download) must not outlive the program waiting for
// it, even one killed with SIGKILL, which runs no code of its own.
TEST(Process, ChildEndsWhenItsCallerIsKilled) {
  auto tmp = platform::make_temp_folder("process-test-");
  ASSERT_TRUE(tmp.has_value());
  const fs::path pid_file = tmp->path() / "helper.pid";
  const pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  // The forked process plays the caller. exec keeps the shell's process number, so the one written
  // to the file is that of sleep. _exit skips destructors, which would otherwise delete the folder
  // the parent still uses.
  if (caller == 0) {
    (void)platform::run_program({"sh", "-c", "echo $$ > '" + pid_file.string() + "'; exec sleep 120"});
    ::_exit(0);
  }
  pid_t helper = 0;
  // The file may not exist yet or may still be empty, so reading is retried for up to about 30 s.
  for (int i = 0; i < 3000 && helper <= 0; ++i) {
    std::ifstream in(pid_file);
    if (!(in >> helper)) std::this_thread::sleep_for(10ms);
  }
  ASSERT_GT(helper, 0) << "the helper did not start";
  ASSERT_EQ(::kill(caller, SIGKILL), 0);
  ASSERT_EQ(::waitpid(caller, nullptr, 0), caller);
  // Gone, or a zombie waiting for whoever inherited it.
  const auto running = [&] {
    std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The program name stands in parentheses and may contain blanks or a closing parenthesis
    // itself, so the last one is searched. In "123 (sleep) S 1" the state letter is two places
    // after it.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
  };
  for (int i = 0; i < 1000 && running(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(running()) << "the helper outlived its caller";
  // Ends the helper if the check failed, so that it does not linger for its 120 s.
  if (running()) ::kill(helper, SIGKILL);
}

TEST(Process, GrandchildKeepingTheOutputOpenDoesNotHoldTheCaller) {
  // The background sleep inherits standard output and holds it open for 3 s, longer than the 2 s
  // limit. The run therefore has to finish when sh exits, not when the output reaches its end.
  auto r = platform::run_program({"sh", "-c", "sleep 3 & echo hi"}, limited(2s));
  ASSERT_TRUE(r.has_value()) << "waited for the background sleep";
  EXPECT_EQ(r->out, "hi\n");
}

TEST(Process, ExtraEnvironmentIsAddedOrReplaced) {
  ::setenv("QUENLOFT_PROCESS_TEST", "old", 1);
  platform::RunOptions options;
  // The first name replaces the value the parent holds and the second is new; $(x) must arrive as
  // plain text.
  options.extra_env = {{"QUENLOFT_PROCESS_TEST", "new value"}, {"QUENLOFT_PROCESS_NEW", "$(x)"}};
  auto r = platform::run_program({"printenv", "QUENLOFT_PROCESS_TEST", "QUENLOFT_PROCESS_NEW"},
                                 options);
  ::unsetenv("QUENLOFT_PROCESS_TEST");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->out, "new value\n$(x)\n");
}

TEST(Process, EnvironmentEntriesThatWouldSetSomethingElseAreRefused) {
  using Env = std::vector<std::pair<std::string, std::string>>;
  // A name and value are joined by "=", so the first entry would set PATH to "/tmp/evil:=x". A NUL
  // would cut the text short, "cut" being all that is left of the last value. The explicit lengths
  // keep the bytes after the NUL.
  for (const Env& env : {Env{{"PATH=/tmp/evil:", "x"}}, Env{{"", "x"}}, Env{{std::string("A\0B", 3), "x"}},
                         Env{{"QUENLOFT_X", std::string("cut\0here", 8)}}}) {
    platform::RunOptions o;
    o.extra_env = env;
    auto r = platform::run_program({"true"}, o);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::Invalid);
  }
}

TEST(Process, MissingProgramAndBadArgumentsAreErrors) {
  auto missing = platform::run_program({"quenloft-no-such-program"});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
  // The full text is compared, curly quotes included, so rewording the message means changing it
  // here as well.
  EXPECT_EQ(missing.error().message, "The program “quenloft-no-such-program” is not installed.");

  auto empty = platform::run_program({});
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().kind, ErrorKind::Invalid);

  // As a C string the argument would end at the NUL and reach the program as "a".
  auto nul = platform::run_program({"echo", std::string("a\0b", 3)});
  ASSERT_FALSE(nul.has_value());
  EXPECT_EQ(nul.error().kind, ErrorKind::Invalid);

  // A detached launch must report a missing program to its caller too, although it does not wait
  // for the program to finish.
  auto detached = platform::launch_detached({"quenloft-no-such-program"});
  ASSERT_FALSE(detached.has_value());
  EXPECT_EQ(detached.error().kind, ErrorKind::NotFound);
}

TEST(Process, DetachedLaunchRunsOnItsOwn) {
  auto tmp = platform::make_temp_folder("process-test-");
  ASSERT_TRUE(tmp.has_value());
  const fs::path marker = tmp->path() / "started";
  ASSERT_TRUE(platform::launch_detached({"touch", marker.string()}).has_value());
  // Success only says that the program was launched, so the marker is awaited for up to about 5 s.
  for (int i = 0; i < 500 && !fs::exists(marker); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(fs::exists(marker));
}

TEST(Process, WebAddressCheck) {
  // why is printed on failure and tells what the row is about. Web addresses need both slashes and
  // a host, mail addresses a recipient. A blank inside the mail subject is accepted, but one
  // before the scheme is not.
  struct Row {
    std::string address;
    bool allowed;
    const char* why;
  } rows[] = {
      {"https://talvo.example/anmelden?x=1", true, "plain https"},
      {"http://127.0.0.1:4711/talvo-anmeldung", true, "plain http"},
      {"HTTPS://EXAMPLE.COM", true, "schemes are case-insensitive"},
      {"mailto:someone@example.com?subject=a b", true, "mail"},
      {"javascript:alert(1)", false, "script"},
      {"JavaScript:alert(1)", false, "script in mixed case"},
      {" javascript:alert(1)", false, "leading blank"},
      {"file:///etc/passwd", false, "local file through the web opener"},
      {"file:/etc/passwd", false, "short file URL"},
      {"data:text/html,<script>", false, "data"},
      {"vbscript:x", false, "other scheme"},
      {"ftp://example.com", false, "not on the list"},
      {"/etc/passwd", false, "bare path"},
      {"--help", false, "looks like an option"},
      {"https:", false, "no host"},
      {"https://", false, "empty host"},
      {"http:example.com", false, "no slashes"},
      {"https://example.com/\nX-Injected: 1", false, "line break"},
      {"", false, "empty"},
      {"mailto:", false, "no recipient"},
  };
  for (const auto& row : rows) {
    auto r = platform::check_web_address(row.address);
    EXPECT_EQ(r.has_value(), row.allowed) << row.why << ": " << row.address;
    if (!r) {
      EXPECT_EQ(r.error().kind, ErrorKind::Invalid);
    }
  }
}

TEST(Process, LocalFileCheck) {
  // A blank in the name is fine; the path must be absolute and free of line breaks.
  EXPECT_TRUE(platform::check_local_file("/home/u/Bericht 2024.docx").has_value());
  EXPECT_FALSE(platform::check_local_file("Bericht.docx").has_value()) << "relative";
  EXPECT_FALSE(platform::check_local_file("--help").has_value()) << "option-like";
  EXPECT_FALSE(platform::check_local_file("file:///etc/passwd").has_value()) << "URL";
  EXPECT_FALSE(platform::check_local_file("/tmp/a\nb").has_value()) << "line break";
  EXPECT_FALSE(platform::check_local_file("").has_value());
  // The opener refuses before it launches anything.
  auto r = platform::open_web_address("javascript:alert(1)");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, ErrorKind::Invalid);
}

}  // namespace
