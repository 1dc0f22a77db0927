/*
 * Reads ZIP archives held in memory under size limits, and builds new ones in memory, both through
 * libzip. On the reading side, opening checks the entry count and builds a list of usable entries.
 * Both ways of reading then pass through one gate that checks the entry against the limits and
 * opens it, and the bytes that come out are added to a running total shared by later reads. On the
 * writing side, entries are only copied and queued as they are added. One final call hands the
 * queue to libzip, compresses it and copies the result out, after which the writer accepts nothing
 * more.
 */
#include "shared/platform/zip.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <zip.h>

#include "shared/platform/log.hpp"

namespace platform::zip {
namespace {

// Fixed texts for callers; libzip's own wording goes to the log only.
constexpr const char* kDamaged = "The archive is damaged.";
constexpr const char* kEntryTooLarge = "An entry of the archive is too large.";
constexpr const char* kArchiveTooLarge = "The archive holds too much data.";
constexpr const char* kTooManyEntries = "The archive has too many entries.";
constexpr const char* kEncrypted = "The archive holds encrypted entries, which cannot be read.";
constexpr const char* kMethod = "The archive uses a compression method that cannot be read.";
constexpr const char* kWriteFailed = "The archive could not be written.";

// The smallest first buffer of a whole read; a piecewise read uses a buffer of four chunks, 256
// KiB.
constexpr std::size_t kChunk = 64 * 1024;
// The most a declared entry size makes the reader set aside before a byte is
// inflated.
constexpr std::uint64_t kMaxFirstGuess = 64u << 20;

auto logger() {
  static auto l = log::get("platform::zip");
  return l;
}

// Codes not listed, such as the one for data that is no ZIP at all, count as damage.
Error open_error(int code) {
  switch (code) {
    case ZIP_ER_NOENT:
      return {ErrorKind::NotFound, "The archive was not found."};
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
      return {ErrorKind::Io, "The archive could not be read."};
    case ZIP_ER_MEMORY:
      return {ErrorKind::TooLarge, kArchiveTooLarge};
    default:
      return {ErrorKind::Damaged, kDamaged};
  }
}

// A failed checksum or a broken deflate stream falls to the default and is reported as damage.
// ZIP_ER_MEMORY becomes TooLarge, as a failed allocation does elsewhere here.
Error read_error(int code) {
  switch (code) {
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return {ErrorKind::Unsupported, kEncrypted};
    case ZIP_ER_COMPNOTSUPP:
      return {ErrorKind::Unsupported, kMethod};
    case ZIP_ER_MEMORY:
      return {ErrorKind::TooLarge, kEntryTooLarge};
    default:
      return {ErrorKind::Damaged, kDamaged};
  }
}

}  // namespace

// Checks the name one "/" segment at a time. For "a/../b" the segments start at 0 and 2, and the
// second is "..", so the name is refused; "a..b" is one segment and passes. A trailing slash, as
// in "a/", leaves an empty last segment, which is allowed.
bool is_safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------

struct Reader::Impl {
  // Owned here. zip_discard closes it without writing anything, so each early return that drops
  // the Impl also releases the archive.
  zip_t* archive = nullptr;
  Limits limits;
  ~Impl() {
    if (archive) zip_discard(archive);
  }
};

// The constructor, moves and destructor are defined here because the unique_ptr can destroy an
// Impl only where that type is complete.
Reader::Reader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

Result<Reader> Reader::open_memory(std::span<const std::uint8_t> bytes, const Limits& limits) {
  // Shorter than an end-of-directory record: libzip would take it for a new,
  // empty archive.
  if (bytes.size() < 22) return fail(ErrorKind::Damaged, kDamaged);
  auto impl = std::make_unique<Impl>();
  impl->limits = limits;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the bytes: they stay the caller's.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  if (!src) {
    zip_error_fini(&err);
    return fail(ErrorKind::Io, "The archive could not be read.");
  }
  // On success the archive takes over the source, and closing the archive releases it. On failure
  // the source is still ours and has to be freed by hand.
  impl->archive = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!impl->archive) {
    // The code is taken out before zip_error_fini ends the life of the error.
    int code = zip_error_code_zip(&err);
    logger()->debug("open from memory failed: {}", zip_error_strerror(&err));
    zip_source_free(src);
    zip_error_fini(&err);
    return std::unexpected(open_error(code));
  }
  zip_error_fini(&err);
  return index(std::move(impl));
}

Result<Reader> Reader::index(std::unique_ptr<Impl> impl) {
  zip_int64_t count = zip_get_num_entries(impl->archive, 0);
  if (count < 0) return fail(ErrorKind::Damaged, kDamaged);
  // Checked before the reserve below, so a huge claimed count allocates nothing.
  if (static_cast<std::uint64_t>(count) > impl->limits.max_entries)
    return fail(ErrorKind::TooLarge, kTooManyEntries);
  Reader r(std::move(impl));
  r.entries_.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(r.impl_->archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME) || !st.name)
      return fail(ErrorKind::Damaged, kDamaged);
    // libzip hands out names as C strings, so a name with a NUL arrives cut
    // at the NUL; what is left is checked like any other name.
    std::string name = st.name;
    // Some packagers root their part names ("/word/document.xml"); entries are
    // looked up, never extracted, so the rooted name means the same part.
    if (name.size() > 1 && name.front() == '/') name.erase(0, 1);
    // Only one leading slash was removed, so "//a" is now "/a" and is skipped here, as is a bare
    // "/".
    if (!is_safe_name(name)) {
      logger()->debug("skipping an entry with an unsafe name");
      continue;
    }
    Entry e;
    e.name = std::move(name);
    // Fields libzip does not report become 0. An unknown size therefore passes the early limit
    // checks and is held back only by the counting during the read; an unknown method counts as
    // stored.
    e.declared_size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.compressed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    e.method = (st.valid & ZIP_STAT_COMP_METHOD) ? static_cast<std::uint16_t>(st.comp_method) : 0;
    // Must come before the push: the current size is the index this entry is about to get, and
    // e.name is still there to copy.
    r.by_name_.emplace(e.name, r.entries_.size());  // keeps the first of equal names
    r.entries_.push_back(std::move(e));
    // Grows in step with entries_, since skipped entries shift the numbering. If the second of
    // three entries is skipped, zip_index_ holds 0 and 2, and index 1 here opens libzip's entry 2.
    r.zip_index_.push_back(static_cast<std::uint64_t>(i));
  }
  return r;
}

std::optional<std::size_t> Reader::find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  if (it == by_name_.end()) return std::nullopt;
  return it->second;
}

Result<Bytes> Reader::read(std::string_view name) {
  auto i = find(name);
  if (!i) return fail(ErrorKind::NotFound, "The archive has no such entry.");
  return read(*i);
}

// The checks both ways of reading an entry make, then the entry opened.
// A declared size over the limits is refused at once; a smaller one is
// only a hint, checked against what really comes out.
Result<zip_file*> Reader::open_entry(std::size_t index, std::uint64_t& remaining) {
  if (index >= entries_.size()) return fail(ErrorKind::Invalid, "The archive has no such entry.");
  const Entry& e = entries_[index];
  const Limits& limits = impl_->limits;
  if (e.encrypted) return fail(ErrorKind::Unsupported, kEncrypted);
  if (e.method != ZIP_CM_STORE && e.method != ZIP_CM_DEFLATE) return fail(ErrorKind::Unsupported, kMethod);
  // The test keeps the unsigned subtraction from wrapping around to a huge allowance.
  remaining = limits.max_total_bytes > total_read_ ? limits.max_total_bytes - total_read_ : 0;
  // The entry limit goes first, so an entry over both limits is reported as too large itself.
  if (e.declared_size > limits.max_entry_bytes) return fail(ErrorKind::TooLarge, kEntryTooLarge);
  if (e.declared_size > remaining) return fail(ErrorKind::TooLarge, kArchiveTooLarge);
  zip_file_t* f = zip_fopen_index(impl_->archive, zip_index_[index], 0);
  if (!f) {
    zip_error_t* err = zip_get_error(impl_->archive);
    logger()->debug("opening an entry failed: {}", zip_error_strerror(err));
    // Converted before the clear, because err points into the archive's own error state. Clearing
    // keeps this failure from lingering there for later calls.
    Error e2 = read_error(zip_error_code_zip(err));
    zip_error_clear(impl_->archive);
    return std::unexpected(e2);
  }
  // The caller must close the handle with zip_fclose on every path.
  return f;
}

Result<Bytes> Reader::read(std::size_t index) {
  std::uint64_t remaining = 0;
  auto opened = open_entry(index, remaining);
  if (!opened) return std::unexpected(opened.error());
  zip_file_t* f = *opened;
  const Entry& e = entries_[index];
  const Limits& limits = impl_->limits;
  // Inflated straight into the result, no copy through a chunk. The
  // declared size is the first guess (one byte more, so that a truthful
  // entry ends in one call), bounded so that a false claim costs little;
  // the buffer doubles as needed up to the limits.
  const std::uint64_t cap = std::min<std::uint64_t>(limits.max_entry_bytes, remaining) + 1;
  // With a declared size of 0 the guess is 64 KiB, with 100,000 it is 100,001 bytes, and with 500
  // MiB it stops at 64 MiB. The resize below lowers it further when cap is smaller.
  const std::uint64_t first = std::clamp<std::uint64_t>(e.declared_size + 1, kChunk, kMaxFirstGuess);
  Bytes out;
  std::size_t used = 0;
  std::optional<Error> failure;
  try {
    out.resize(static_cast<std::size_t>(std::min(first, cap)));
  } catch (const std::bad_alloc&) {
    // Recorded instead of returned, so that control still reaches the zip_fclose below.
    failure = Error{ErrorKind::TooLarge, kEntryTooLarge};
  }
  while (!failure) {
    if (used == out.size()) {
      // cap is one byte more than allowed, so a buffer full at cap proves the entry too large,
      // while one of exactly the allowed size still fits. With 1,000 bytes remaining, cap is
      // 1,001: 1,000 bytes succeed, and the 1,001st fails.
      if (out.size() >= cap) {
        // The buffer is exactly cap long here, so it exceeds the entry limit only if that limit
        // set the cap; otherwise the archive's total ran out.
        failure = Error{ErrorKind::TooLarge, out.size() > limits.max_entry_bytes ? kEntryTooLarge : kArchiveTooLarge};
        break;
      }
      try {
        out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t(out.size()) * 2, cap)));
      } catch (const std::bad_alloc&) {
        failure = Error{ErrorKind::TooLarge, kEntryTooLarge};
        break;
      }
    }
    zip_int64_t n = zip_fread(f, out.data() + used, out.size() - used);
    if (n < 0) {
      zip_error_t* err = zip_file_get_error(f);
      logger()->debug("reading an entry failed: {}", zip_error_strerror(err));
      failure = read_error(zip_error_code_zip(err));
      break;
    }
    // Only 0 means the end; a short count just leads to another call.
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (!failure) {
    if (used > limits.max_entry_bytes) failure = Error{ErrorKind::TooLarge, kEntryTooLarge};
    else if (used > remaining) failure = Error{ErrorKind::TooLarge, kArchiveTooLarge};
  }
  zip_fclose(f);
  // The byte that proved an entry too large is not counted.
  total_read_ += std::min<std::uint64_t>(used, cap - 1);
  if (failure) return std::unexpected(*failure);
  out.resize(used);
  // The entry keeps no more than its bytes: a package of many small parts
  // held in memory would otherwise hold a first guess or a doubling each.
  if (out.capacity() - used > used / 8 + 64) {
    try {
      out.shrink_to_fit();
    } catch (const std::bad_alloc&) {
    }
  }
  return out;
}

// The sink receives bytes before the end of the entry has been checked, so a caller must be ready
// to discard what it took when this returns an error.
Result<void> Reader::read_pieces(std::size_t index,
                                 const std::function<bool(std::span<const std::uint8_t>)>& sink) {
  std::uint64_t remaining = 0;
  auto opened = open_entry(index, remaining);
  if (!opened) return std::unexpected(opened.error());
  zip_file_t* f = *opened;
  const Limits& limits = impl_->limits;
  // No extra byte is needed here: the count is checked after each piece arrives, not by a buffer
  // filling up.
  const std::uint64_t cap = std::min<std::uint64_t>(limits.max_entry_bytes, remaining);
  std::vector<std::uint8_t> piece(4 * kChunk);
  std::uint64_t used = 0;
  std::optional<Error> failure;
  while (true) {
    zip_int64_t n = zip_fread(f, piece.data(), piece.size());
    if (n < 0) {
      zip_error_t* err = zip_file_get_error(f);
      logger()->debug("reading an entry failed: {}", zip_error_strerror(err));
      failure = read_error(zip_error_code_zip(err));
      break;
    }
    if (n == 0) break;
    used += std::uint64_t(n);
    // Tested before the sink is called, so the piece that crosses the limit is never delivered.
    // With a cap of 300,000, a first piece of 262,144 goes out; a second of 50,000 makes 312,144
    // and is refused whole.
    if (used > cap) {
      failure = Error{ErrorKind::TooLarge, used > limits.max_entry_bytes ? kEntryTooLarge : kArchiveTooLarge};
      break;
    }
    // The span points into a buffer that the next round overwrites, so a sink has to copy what it
    // wants to keep.
    if (!sink(std::span<const std::uint8_t>(piece.data(), std::size_t(n)))) {
      failure = Error{ErrorKind::Invalid, "Reading the entry was stopped."};
      break;
    }
  }
  zip_fclose(f);
  // Bytes count against the archive's total even when the read failed or the sink stopped it.
  total_read_ += std::min<std::uint64_t>(used, cap);
  if (failure) return std::unexpected(*failure);
  return {};
}

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------

Writer::Writer(WriterOptions options) : options_(options) {}
Writer::Writer(Writer&&) noexcept = default;
Writer& Writer::operator=(Writer&&) noexcept = default;
Writer::~Writer() = default;

Result<void> Writer::add(std::string_view name, std::span<const std::uint8_t> data, Method method,
                         int level) {
  if (finished_) return fail(ErrorKind::Invalid, kWriteFailed);
  if (!is_safe_name(name)) return fail(ErrorKind::Invalid, "The name of an archive entry is not allowed.");
  // The insertion is both the duplicate test and the reservation of the name.
  if (!names_.emplace(name).second)
    return fail(ErrorKind::Invalid, "The archive already has an entry of that name.");
  try {
    // Levels outside the range are pulled in, not refused: 0 becomes 1 and 12 becomes 9.
    pending_.push_back({std::string(name), Bytes(data.begin(), data.end()), method, std::clamp(level, 1, 9)});
  } catch (const std::bad_alloc&) {
    // Gives the name back, so that the entry can be added again after the failed copy.
    names_.erase(std::string(name));
    return fail(ErrorKind::TooLarge, kArchiveTooLarge);
  }
  return {};
}

Result<void> Writer::add(std::string_view name, std::string_view text, Method method, int level) {
  return add(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), method,
             level);
}

Result<Bytes> Writer::finish() {
  if (finished_) return fail(ErrorKind::Invalid, kWriteFailed);
  // Set before any work, so a failed attempt also spends the writer.
  finished_ = true;
  if (pending_.empty()) {
    // libzip writes nothing for an archive without entries; an empty ZIP is
    // just the end-of-directory record.
    Bytes empty(22, 0);
    // These four bytes are the record's signature. The zeros after them state no entries, an empty
    // directory and no comment.
    empty[0] = 'P';
    empty[1] = 'K';
    empty[2] = 5;
    empty[3] = 6;
    return empty;
  }
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!target) {
    zip_error_fini(&err);
    return fail(ErrorKind::Io, kWriteFailed);
  }
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &err);
  if (!za) {
    logger()->warn("starting an archive failed: {}", zip_error_strerror(&err));
    zip_source_free(target);
    zip_error_fini(&err);
    return fail(ErrorKind::Io, kWriteFailed);
  }
  zip_error_fini(&err);
  // The archive took our reference when it opened, and it drops that one when closed or discarded.
  // The extra one lets the target be read afterwards and must be freed once on each way out.
  zip_source_keep(target);  // stays ours after zip_close
  auto give_up = [&](const char* what) -> Result<Bytes> {
    // Logged first, since the message belongs to the archive that the next call destroys.
    logger()->warn("{} failed: {}", what, zip_strerror(za));
    zip_discard(za);
    zip_source_free(target);
    return fail(ErrorKind::Io, kWriteFailed);
  };
  for (auto& p : pending_) {
    // The source only borrows the entry's bytes, and libzip reads them during zip_close. pending_
    // must therefore stay untouched until then.
    zip_source_t* s = zip_source_buffer(za, p.data.data(), p.data.size(), 0);
    if (!s) return give_up("a source");
    zip_int64_t idx = zip_file_add(za, p.name.c_str(), s, ZIP_FL_ENC_GUESS);
    if (idx < 0) {
      // An added source belongs to the archive; one that could not be added is still ours to free.
      zip_source_free(s);
      return give_up("adding an entry");
    }
    auto i = static_cast<zip_uint64_t>(idx);
    bool ok = p.method == Method::Stored ? zip_set_file_compression(za, i, ZIP_CM_STORE, 0) == 0
                                         : zip_set_file_compression(za, i, ZIP_CM_DEFLATE,
                                                                    static_cast<zip_uint32_t>(p.level)) == 0;
    // 1980-01-01 00:00:00, never the time of writing.
    ok = ok && zip_file_set_dostime(za, i, 0x0000, 0x0021, 0) == 0;
    // The mode sits in the upper 16 bits: octal 100644 is 0x81A4, which gives 0x81A40000.
    std::uint32_t attrs = options_.unix_regular_file ? (0100644u << 16) : 0u;
    ok = ok && zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, attrs) == 0;
    if (!ok) return give_up("setting entry fields");
  }
  // Compression and writing happen here. A failed close leaves the archive open, so give_up can
  // still discard it.
  if (zip_close(za) != 0) return give_up("finishing the archive");
  // The entries are in the archive now; their copies go before the archive
  // is copied out, so the two never add up.
  pending_.clear();
  pending_.shrink_to_fit();

  Bytes out;
  bool ok = zip_source_open(target) == 0;
  if (ok) {
    zip_stat_t st;
    zip_stat_init(&st);
    ok = zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
    if (ok) {
      try {
        out.resize(static_cast<std::size_t>(st.size));
      } catch (const std::bad_alloc&) {
        ok = false;
      }
      std::size_t done = 0;
      while (ok && done < out.size()) {
        zip_int64_t n = zip_source_read(target, out.data() + done, out.size() - done);
        // A read may return less than asked, hence the loop. An end before the stated size counts
        // as failure, so a truncated archive is never returned.
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
      }
    }
    zip_source_close(target);
  }
  // Drops the reference kept above, whether or not the copy succeeded.
  zip_source_free(target);
  if (!ok) return fail(ErrorKind::Io, kWriteFailed);
  return out;
}

}  // namespace platform::zip
