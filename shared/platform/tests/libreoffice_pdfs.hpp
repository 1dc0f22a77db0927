#pragma once
// LibreOffice's PDFs of files, for tests that compare against them: made
// once per build folder and kept there under the key of the file's content
// (and of the fonts LibreOffice is given), so a run converts each file at
// most once and reruns only compare. Missing ones are converted by a few
// LibreOffice processes at once (a bounded share of the machine; ctest is
// told the same in cmake/test_weights.cmake), each on small batches so that
// one file LibreOffice hangs on costs only its batch. A file LibreOffice
// cannot convert leaves <key>.failed and is not tried again. Tests of
// several programs may share a cache folder: a lock on it keeps two
// conversions of the same files apart. Header-only; links platform.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace platform::testing {

inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// FNV-1a of `salt` and `bytes`, with the size: a name for a file's content.
inline std::string content_key(std::string_view bytes, std::string_view salt = {}) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char b : salt) h = (h ^ b) * 1099511628211ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  char out[40];
  std::snprintf(out, sizeof out, "%016llx-%zu", static_cast<unsigned long long>(h), bytes.size());
  return out;
}

// How many LibreOffice processes a test runs at once: a quarter of the
// machine, two to four.
inline int libreoffice_jobs() {
  const unsigned n = std::thread::hardware_concurrency();
  return std::clamp(int(n / 4), 2, 4);
}

class LibreOfficePdfs {
 public:
  // `cache`: the folder the PDFs are kept in; `fonts_conf`: a fontconfig
  // file LibreOffice is given (empty: the machine's fonts), part of every key.
  LibreOfficePdfs(std::filesystem::path cache, std::filesystem::path fonts_conf = {})
      : cache_(std::move(cache)), fonts_(std::move(fonts_conf)) {
    if (!fonts_.empty()) salt_ = file_bytes(fonts_);
  }

  // The key under which `file`'s PDF is kept.
  std::string key(const std::filesystem::path& file) const { return content_key(file_bytes(file), salt_); }
  std::filesystem::path pdf(const std::string& key) const { return cache_ / (key + ".pdf"); }

  // Makes the PDFs of `files` that are not kept yet; the kept PDF of each,
  // or none where LibreOffice made none.
  std::vector<std::optional<std::filesystem::path>> convert(const std::vector<std::filesystem::path>& files) {
    std::error_code ec;
    std::filesystem::create_directories(cache_, ec);
    std::vector<std::string> keys;
    for (const auto& f : files) keys.push_back(key(f));
    {
      // Another test converting the same files finishes first; past the
      // wait, this one converts what is still missing itself.
      auto lock = platform::lock_file(cache_ / ".lock",
                                      std::chrono::duration_cast<std::chrono::milliseconds>(patient(600)));
      std::vector<std::size_t> missing;
      for (std::size_t i = 0; i < files.size(); ++i)
        if (!std::filesystem::exists(pdf(keys[i])) && !std::filesystem::exists(cache_ / (keys[i] + ".failed")) &&
            std::find_if(missing.begin(), missing.end(), [&](std::size_t j) { return keys[j] == keys[i]; }) ==
                missing.end())
          missing.push_back(i);
      run_batches(files, keys, missing);
    }
    std::vector<std::optional<std::filesystem::path>> out;
    for (const auto& k : keys)
      out.push_back(std::filesystem::exists(pdf(k)) ? std::optional(pdf(k)) : std::nullopt);
    return out;
  }

  // Removes kept files of keys not in `used`: files or fonts no longer in
  // use.
  void keep_only(const std::vector<std::string>& used) const {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cache_, ec)) {
      std::string stem = e.path().filename().string();
      if (stem.empty() || stem.front() == '.') continue;
      stem = stem.substr(0, stem.find('.'));
      if (std::find(used.begin(), used.end(), stem) == used.end()) std::filesystem::remove(e.path(), ec);
    }
  }

 private:
  static constexpr std::size_t kBatch = 6;

  void run_batches(const std::vector<std::filesystem::path>& files, const std::vector<std::string>& keys,
                   const std::vector<std::size_t>& missing) {
    if (missing.empty()) return;
    auto temp = platform::make_temp_folder("libreoffice-pdfs-");
    if (!temp) return;
    const std::filesystem::path work = temp->path();
    std::atomic<std::size_t> next{0};
    std::mutex failed_mutex;
    const auto worker = [&](int j) {
      const std::filesystem::path own = work / std::to_string(j);
      for (std::size_t start = next.fetch_add(kBatch); start < missing.size(); start = next.fetch_add(kBatch)) {
        const std::filesystem::path in = own / "in", out = own / "out";
        std::error_code ec;
        std::filesystem::remove_all(in, ec);
        std::filesystem::create_directories(in, ec);
        std::filesystem::create_directories(out, ec);
        // A profile per process, so that they and other users never meet.
        std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + (own / "profile").string(),
                                      "--headless", "--convert-to", "pdf", "--outdir", out.string()};
        const std::size_t end = std::min(start + kBatch, missing.size());
        for (std::size_t m = start; m < end; ++m) {
          const std::size_t i = missing[m];
          // Under the key's name: equal stems of different folders never meet.
          const std::filesystem::path copy = in / (keys[i] + files[i].extension().string());
          std::filesystem::copy_file(files[i], copy, std::filesystem::copy_options::overwrite_existing, ec);
          argv.push_back(copy.string());
        }
        platform::RunOptions o;
        o.time_limit = std::chrono::duration_cast<std::chrono::milliseconds>(patient(120 + 30.0 * (end - start)));
        if (!fonts_.empty()) o.extra_env = {{"FONTCONFIG_FILE", fonts_.string()}};
        const auto r = platform::run_program(argv, o);
        for (std::size_t m = start; m < end; ++m) {
          const std::string& k = keys[missing[m]];
          const std::filesystem::path made = out / (k + ".pdf");
          if (std::filesystem::exists(made, ec) && std::filesystem::file_size(made, ec) > 0 && !ec) {
            const auto part = cache_ / (k + ".pdf.part-" + std::to_string(::getpid()));
            std::filesystem::copy_file(made, part, std::filesystem::copy_options::overwrite_existing, ec);
            if (!ec) std::filesystem::rename(part, pdf(k), ec);
            if (ec) std::filesystem::remove(part, ec);
          } else if (r && r->signal == 0) {
            // LibreOffice finished and made nothing: it cannot read the file.
            // A batch killed for its time is tried again next run.
            const std::lock_guard<std::mutex> hold(failed_mutex);
            std::ofstream(cache_ / (k + ".failed")) << files[missing[m]].filename().string() << "\n";
          }
          std::filesystem::remove(made, ec);
        }
      }
    };
    std::vector<std::thread> workers;
    const int jobs = std::min<int>(libreoffice_jobs(), int((missing.size() + kBatch - 1) / kBatch));
    for (int j = 0; j < jobs; ++j) workers.emplace_back(worker, j);
    for (auto& w : workers) w.join();
  }

  std::filesystem::path cache_;
  std::filesystem::path fonts_;
  std::string salt_;
};

}  // namespace platform::testing
