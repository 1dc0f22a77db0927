#pragma once
// ZIP packages: a bounded reader and a deterministic writer, both on libzip.
//
// The reader never trusts the sizes an archive declares: every entry is
// inflated through a cap, and the bytes actually produced count against the
// per-entry and the whole-archive limits. Only stored and deflated entries
// are read; encrypted entries and other methods are refused. One leading "/"
// of a name is dropped on read; entries whose names could escape a folder (a
// ".." segment, a backslash) are skipped as if absent.
//
// The writer produces the same bytes for the same input: entries in the
// order added, every entry dated 1980-01-01 00:00:00, no comment, no padding.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "shared/platform/error.hpp"

struct zip_file;  // libzip

namespace platform::zip {

using Bytes = std::vector<std::uint8_t>;

struct Limits {
  std::size_t max_entries = 100'000;                   // entries in the central directory
  std::uint64_t max_entry_bytes = (1ull << 30) - 1;    // largest inflated entry accepted
  std::uint64_t max_total_bytes = 4ull << 30;          // inflated bytes over all reads of one reader
};

enum class Method { Stored, Deflate };

// One entry as the central directory declares it (sizes are claims, not
// facts).
struct Entry {
  std::string name;
  std::uint64_t declared_size = 0;
  std::uint64_t compressed_size = 0;
  bool encrypted = false;
  std::uint16_t method = 0;  // ZIP method number; 0 stored, 8 deflate
};

// True when a name may be written or read: not empty, no NUL, no backslash,
// no leading "/", and no segment that is "..".
bool is_safe_name(std::string_view name);

// One reader serves one thread at a time: reading moves libzip's state and
// the running total. Threads that read the same archive open a reader each.
class Reader {
 public:
  // Opens an archive held in memory. The bytes are borrowed: they must stay
  // alive and unchanged as long as the reader.
  static Result<Reader> open_memory(std::span<const std::uint8_t> bytes, const Limits& limits = {});

  Reader(Reader&&) noexcept;
  Reader& operator=(Reader&&) noexcept;
  ~Reader();

  // Entries in central-directory order, unsafe names left out.
  std::span<const Entry> entries() const { return entries_; }

  // Index into entries() of the first entry with exactly this name.
  std::optional<std::size_t> find(std::string_view name) const;

  // Inflates one entry whole, checksum tested. TooLarge when the entry or
  // the archive's running total would pass the limits, Unsupported for
  // encryption and methods other than stored and deflate, Damaged for
  // corrupt data.
  Result<Bytes> read(std::size_t index);
  // By exact name; NotFound when there is no such entry.
  Result<Bytes> read(std::string_view name);
  // Inflates one entry a piece at a time into `sink`, with the same checks
  // and limits as read; the checksum is tested after the last piece. A sink
  // returning false stops the read (Invalid).
  Result<void> read_pieces(std::size_t index, const std::function<bool(std::span<const std::uint8_t>)>& sink);

  // Inflated bytes read so far (what counts against max_total_bytes).
  std::uint64_t total_read() const { return total_read_; }

 private:
  struct Impl;
  explicit Reader(std::unique_ptr<Impl> impl);
  static Result<Reader> index(std::unique_ptr<Impl> impl);
  Result<zip_file*> open_entry(std::size_t index, std::uint64_t& remaining);

  std::unique_ptr<Impl> impl_;
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> zip_index_;  // libzip's index of each entry
  std::unordered_map<std::string, std::size_t> by_name_;
  std::uint64_t total_read_ = 0;
};

struct WriterOptions {
  // Mark every entry as a regular Unix file rw-r--r-- (mode 100644 in the
  // upper half of the external attributes); off leaves the attributes 0.
  bool unix_regular_file = true;
};

class Writer {
 public:
  explicit Writer(WriterOptions options = {});
  Writer(Writer&&) noexcept;
  Writer& operator=(Writer&&) noexcept;
  ~Writer();

  // Adds an entry after the ones added before; the data is copied. Invalid
  // for an unsafe or repeated name. `level` applies to deflate (1-9).
  Result<void> add(std::string_view name, std::span<const std::uint8_t> data,
                   Method method = Method::Deflate, int level = 6);
  Result<void> add(std::string_view name, std::string_view text, Method method = Method::Deflate,
                   int level = 6);

  // The whole archive. The writer is spent afterwards.
  Result<Bytes> finish();

 private:
  struct Pending {
    std::string name;
    Bytes data;
    Method method;
    int level;
  };
  WriterOptions options_;
  std::vector<Pending> pending_;
  std::unordered_set<std::string> names_;
  bool finished_ = false;
};

}  // namespace platform::zip
