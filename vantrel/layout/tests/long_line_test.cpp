// A text file of one long line exported to PDF through the program's path
// (vantrel_corpus_tool --pdf): the memory it takes grows with the text by a
// small factor. The peak is the exporting process's own (its maximum resident
// size as the kernel reports it when it ends), above that of a file of one
// short line.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shared/platform/files.hpp"
#include "vantrel/doc/tests/words_line.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Bytes of memory per byte of the line, what the layout and the export may
// take together (the program's own: the sanitizer keeps no freed memory).
constexpr double kBytesPerByte = 130;
constexpr std::size_t kLineBytes = 500'000;

struct Export {
  int status = -1;
  double peak_mb = -1;
};

Export export_pdf(const fs::path& in, const fs::path& out) {
  std::vector<std::string> env;
  bool asan = false;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("ASAN_OPTIONS=", 0) == 0) {
      v += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
      asan = true;
    }
    env.push_back(std::move(v));
  }
  if (!asan) env.push_back("ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string tool = VANTREL_CORPUS_TOOL, mode = "--pdf", a = in.string(), b = out.string();
  char* argv[] = {tool.data(), mode.data(), a.data(), b.data(), nullptr};
  Export r;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid) return r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peak_mb = double(use.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return r;
}

TEST(LongLineTest, ExportMemoryGrowsWithTheLineByASmallFactor) {
  auto folder = platform::make_temp_folder("vantrel-long-line-");
  ASSERT_TRUE(folder.has_value());
  const fs::path dir = folder->path();
  {
    std::ofstream(dir / "short.txt") << "A short line.\n";
    std::ofstream(dir / "long.txt") << vantrel_test::words_line(kLineBytes) << '\n';
  }
  const Export small = export_pdf(dir / "short.txt", dir / "short.pdf");
  const Export big = export_pdf(dir / "long.txt", dir / "long.pdf");
  ASSERT_EQ(small.status, 0);
  ASSERT_EQ(big.status, 0);
  EXPECT_GT(fs::file_size(dir / "long.pdf"), 50'000u) << "the text is in the PDF";
  const double grown = big.peak_mb - small.peak_mb;
  const double limit = kBytesPerByte * double(kLineBytes) / (1024.0 * 1024.0);
  std::printf("peak %.1f MB for a line of %zu bytes, %.1f MB for a short one: %.0f bytes per byte\n", big.peak_mb,
              kLineBytes, small.peak_mb, grown * 1024 * 1024 / double(kLineBytes));
  EXPECT_LE(grown, limit) << "the export of one long line takes " << grown << " MB more than a short one";
}

}  // namespace
