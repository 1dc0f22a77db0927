#include "orbisk/app/attachments.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "orbisk/engine/model.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/random.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace {

constexpr std::array<std::string_view, 123> kBlocked = {
    "exe", "com", "scr", "pif", "bat", "cmd", "lnk", "url", "scf", "inf", "reg", "cpl", "msc", "dll", "ocx",
    "sys", "drv", "js", "jse", "vbs", "vbe", "vb", "wsf", "wsh", "wsc", "ws", "sct", "hta", "chm", "hlp",
    "msi", "msp", "mst", "msu", "msix", "msixbundle", "appx", "appxbundle", "appinstaller", "application",
    "appref-ms", "gadget", "ps1", "ps1xml", "ps2", "ps2xml", "psc1", "psc2", "psm1", "psd1", "cab",
    "diagcab", "settingcontent-ms", "library-ms", "search-ms", "website", "xll", "wll", "iqy", "slk", "ade",
    "adp", "mde", "accde", "xbap", "jnlp", "jar", "vhd", "vhdx", "app", "command", "terminal", "tool", "dmg",
    "pkg", "mpkg", "workflow", "action", "scpt", "scptd", "applescript", "inetloc", "webloc", "fileloc",
    "prefpane", "mobileconfig", "osx", "sh", "bash", "zsh", "csh", "ksh", "fish", "run", "bin", "out", "elf",
    "desktop", "appimage", "deb", "rpm", "flatpakref", "snap", "py", "pyc", "pyw", "pyz", "pl", "rb", "php",
    "apk", "ipa", "iso", "img", "html", "htm", "xhtml", "xht", "shtml", "mht", "mhtml", "svg", "svgz",
};

bool replaced_char(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F) || platform::is_bidi_control(c)) return true;
  switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
    default: return false;
  }
}

// Shown as nothing: a zero-width space, a byte order mark, a format control.
bool invisible(char32_t c) {
  return platform::is_default_ignorable(c) || platform::general_category(c) == platform::GeneralCategory::Cf;
}

// What may follow an extension without being seen, or is "_" once written
// ("x.html" and a zero-width space, a NUL, a "?"): the desktop would judge
// the file by what it then ends with, not by the extension it shows.
bool hidden_at_end(char32_t c) {
  return replaced_char(c) || invisible(c) || platform::is_white_space(c) || c == U'.';
}

std::u32string_view trim_chars(std::u32string_view s, bool (*drop)(char32_t)) {
  while (!s.empty() && drop(s.front())) s.remove_prefix(1);
  while (!s.empty() && drop(s.back())) s.remove_suffix(1);
  return s;
}

bool is_dot(char32_t c) { return c == '.'; }
bool is_space(char32_t c) { return platform::is_white_space(c); }

std::string errno_text(int e) { return std::strerror(e); }

// An open directory descriptor that closes itself.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The folder must be ours and closed to everyone else: another user could
// otherwise have placed it there to catch what we write.
std::expected<void, std::string> check_private_folder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno_text(errno));
  if (!S_ISDIR(st.st_mode)) return std::unexpected(errno_text(ENOTDIR));
  if (st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) return std::unexpected(errno_text(EACCES));
  return {};
}

}  // namespace

bool is_blocked_extension(std::string_view extension) {
  return std::find(kBlocked.begin(), kBlocked.end(), extension) != kBlocked.end();
}

namespace {

// A long name keeps this much of its stem's end, which tells apart names
// that share their start ("..._Comment005.docx", "..._Comment060.docx").
constexpr std::size_t kKeptStemEnd = 40;
// The mark where a cut name lost the middle of its stem.
constexpr char32_t kCutMark = U'\u2026';

// The name with what hides at its end removed, its characters replaced and
// its ends trimmed, not yet cut.
std::u32string safe_chars(std::string_view name) {
  std::u32string chars = platform::decode_utf8_lossy(name);
  while (!chars.empty() && hidden_at_end(chars.back())) chars.pop_back();
  for (char32_t& c : chars)
    if (replaced_char(c)) c = U'_';
  // Until nothing changes, so that " . . " leaves no blank name behind.
  std::u32string_view s = chars;
  for (std::size_t before = s.size() + 1; s.size() != before;) {
    before = s.size();
    s = trim_chars(trim_chars(s, is_space), is_dot);
  }
  return std::u32string(s);
}

// At most 120 characters; a longer name loses the middle of its stem, not
// its extension, which tells the desktop what the file is, nor the stem's
// end, which tells it from its neighbours.
std::u32string cut_to_limit(std::u32string s) {
  if (s.size() <= kMaxSafeNameChars) return s;
  std::size_t dot = s.rfind(U'.');
  if (dot == std::u32string::npos || dot == 0 || s.size() - dot >= kMaxSafeNameChars / 2) dot = s.size();
  const std::u32string_view stem = std::u32string_view(s).substr(0, dot);
  const std::u32string_view extension = std::u32string_view(s).substr(dot);
  const std::size_t room = kMaxSafeNameChars - extension.size();
  const std::size_t tail = std::min(kKeptStemEnd, room / 2);
  std::u32string_view head = stem.substr(0, room - tail - 1);
  while (!head.empty() && (is_space(head.back()) || is_dot(head.back()))) head.remove_suffix(1);
  std::u32string out(head);
  out += kCutMark;
  out += stem.substr(stem.size() - tail);
  out += extension;
  return out;
}

// The name as the desktop compares it: without invisible characters, in
// compatibility form ("ｈｔｍｌ" is "html"), lower-cased.
std::u32string judged_form(std::u32string_view s) {
  std::u32string seen;
  for (char32_t c : s)
    if (!invisible(c)) seen += c;
  return platform::decode_utf8_lossy(platform::to_lower(platform::to_nfkc(platform::encode_utf8(seen))));
}

// The extension after the last "." of the judged form; empty without one.
std::u32string extension_of(std::u32string_view s) {
  std::u32string judged = judged_form(s);
  while (!judged.empty() && hidden_at_end(judged.back())) judged.pop_back();
  const std::size_t dot = judged.rfind(U'.');
  if (dot == std::u32string::npos || dot == 0) return {};
  return judged.substr(dot + 1);
}

// A name without an extension is judged by its content, which a stranger
// chooses; so is one whose badge (the extension's first three letters)
// names a blocked type, as "HTM" for ".htmx".
bool blocked_type(std::u32string_view extension) {
  if (extension.empty()) return true;
  return is_blocked_extension(platform::encode_utf8(extension)) ||
         is_blocked_extension(platform::encode_utf8(extension.substr(0, 3)));
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::u32string s = safe_chars(name);
  if (s.empty()) return "Datei";
  return platform::encode_utf8(cut_to_limit(std::move(s)));
}

std::string attachment_type(std::string_view name) { return platform::encode_utf8(extension_of(safe_chars(name))); }

std::string attachment_badge_text(std::string_view name) {
  std::u32string letters = extension_of(safe_chars(name));
  if (letters.empty()) letters = judged_form(safe_chars(name));
  return platform::to_upper(platform::encode_utf8(std::u32string_view(letters).substr(0, 3)));
}

std::optional<std::string> attachment_file_name(std::string_view name) {
  // The type is judged on the whole name, before any cut could hide it.
  const std::u32string whole = safe_chars(name);
  if (blocked_type(extension_of(whole))) return std::nullopt;
  std::u32string s = cut_to_limit(whole);
  while (!s.empty() && (s.back() == U'.' || s.back() == U' ')) s.pop_back();
  // And on what is written, so that no step of ours makes a blocked name.
  if (blocked_type(extension_of(s))) return std::nullopt;
  return platform::encode_utf8(s);
}

bool content_is_blocked(std::span<const std::uint8_t> bytes) {
  std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 1024));
  if (head.starts_with("MZ") || head.starts_with("\x7F" "ELF")) return true;  // programs
  // UTF-16 text: its first character, the byte order mark's other half dropped.
  std::string narrow;
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
    const std::size_t low = head.starts_with("\xFF\xFE") ? 0 : 1;
    for (std::size_t i = 2; i + 1 < head.size(); i += 2)
      if (head[i + 1 - low] == '\0') narrow += head[i + low];
    head = narrow;
  }
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty() && (head.front() == ' ' || (head.front() >= '\t' && head.front() <= '\r'))) head.remove_prefix(1);
  // Scripts, desktop launchers, and markup a browser would run (HTML,
  // XHTML, SVG, XML with a style sheet).
  return head.starts_with("#!") || head.starts_with("<") ||
         platform::to_lower(head.substr(0, 15)) == "[desktop entry]";
}

std::filesystem::path attachments_temp_dir() {
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
    std::error_code ec;
    if (std::filesystem::is_directory(run, ec)) return std::filesystem::path(run) / "orbisk";
  }
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return tmp / fmt::format("orbisk-{}", ::geteuid());
}

namespace {

// What a written file's record beside its subfolder holds ("<id>.written").
constexpr std::string_view kRecordSuffix = ".written";
constexpr std::size_t kIdChars = 22;

std::string record_of(const struct stat& st) {
  return fmt::format("{} {} {} {} {} {} {}\n", std::uint64_t(st.st_dev), std::uint64_t(st.st_ino),
                     std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec),
                     std::int64_t(st.st_ctim.tv_sec), std::int64_t(st.st_ctim.tv_nsec));
}

bool is_id(std::string_view name) {
  return name.size() == kIdChars && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

// The names in an open folder, "." and ".." left out; at most `limit` (one
// more tells that there are more).
std::vector<std::string> names_in(int dir_fd, std::size_t limit) {
  std::vector<std::string> out;
  const int copy = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return out;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return out;
  }
  ::rewinddir(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    out.emplace_back(name);
    if (out.size() > limit) break;
  }
  ::closedir(dir);
  return out;
}

// The record of subfolder `id`, when there is one of a sane size.
std::optional<std::string> read_record(int base, const std::string& id) {
  Fd fd(::openat(base, (id + std::string(kRecordSuffix)).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.fd < 0) return std::nullopt;
  char buf[256];
  const ssize_t n = ::read(fd.fd, buf, sizeof buf);
  if (n <= 0 || std::size_t(n) == sizeof buf) return std::nullopt;
  return std::string(buf, std::size_t(n));
}

// Removes subfolder `id` of the open folder `base` when it is empty (a write
// that failed) or holds nothing but the file its record describes, as it was
// written; its record goes with it. Anything else stays as it is.
void remove_if_unchanged(int base, const std::string& id) {
  Fd sub(::openat(base, id.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const std::string record_name = id + std::string(kRecordSuffix);
  if (sub.fd < 0) {
    if (errno == ENOENT) ::unlinkat(base, record_name.c_str(), 0);
    return;
  }
  struct stat st {};
  if (::fstat(sub.fd, &st) != 0 || st.st_uid != ::geteuid()) return;
  const std::vector<std::string> names = names_in(sub.fd, 1);
  if (names.size() == 1) {
    const auto record = read_record(base, id);
    struct stat file {};
    if (!record || ::fstatat(sub.fd, names[0].c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode) ||
        record_of(file) != *record)
      return;
    if (::unlinkat(sub.fd, names[0].c_str(), 0) != 0) return;
  } else if (!names.empty()) {
    return;
  }
  if (::unlinkat(base, id.c_str(), AT_REMOVEDIR) == 0) ::unlinkat(base, record_name.c_str(), 0);
}

// Opens the attachments folder (never through a link) when it is a private
// folder of this user.
int open_private_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!check_private_folder(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

AttachmentsHold& AttachmentsHold::operator=(AttachmentsHold&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

AttachmentsHold::~AttachmentsHold() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the hold
}

AttachmentsHold hold_attachments_folder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Close-on-exec: a viewer started from here must not hold the folder on.
  const int fd = open_private_folder(folder);
  if (fd < 0) return {};
  AttachmentsHold hold(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // No other process holds the folder: what is here, ended ones left.
    for (const std::string& name : names_in(fd, std::numeric_limits<std::size_t>::max()))
      if (is_id(name)) remove_if_unchanged(fd, name);
  }
  // A start that empties the folder holds it alone for that while; wait for
  // it, but not without end.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return hold;
}

void remove_written_attachments(const std::filesystem::path& folder, std::span<const std::filesystem::path> files) {
  if (files.empty()) return;
  const int fd = open_private_folder(folder);
  if (fd < 0) return;
  Fd base(fd);
  for (const auto& file : files) {
    const std::filesystem::path sub = file.parent_path();
    if (sub.parent_path() != folder) continue;  // only what was written here
    const std::string id = sub.filename().string();
    if (is_id(id)) remove_if_unchanged(base.fd, id);
  }
}

std::expected<std::filesystem::path, std::string> write_temp_and_open(const std::filesystem::path& folder,
                                                                      std::string_view name,
                                                                      std::span<const std::uint8_t> bytes) {
  const std::string safe(name);
  if (safe.empty() || safe == "." || safe == ".." || safe.find('/') != std::string::npos)
    return std::unexpected(errno_text(EINVAL));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errno_text(errno));
  Fd base(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (base.fd < 0) return std::unexpected(errno_text(errno));
  if (auto ok = check_private_folder(base.fd); !ok) return std::unexpected(ok.error());

  auto random = platform::random_bytes(22);
  if (!random) return std::unexpected(random.error().message);
  const std::string id = orbisk_engine::bytes_to_id_text(*random);
  if (::mkdirat(base.fd, id.c_str(), 0700) != 0) return std::unexpected(errno_text(errno));
  Fd sub(::openat(base.fd, id.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (sub.fd < 0) return std::unexpected(errno_text(errno));

  Fd file(::openat(sub.fd, safe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.fd < 0) return std::unexpected(errno_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_text(errno));
    }
    done += std::size_t(n);
  }
  struct stat written {};
  const bool stamped = ::fstat(file.fd, &written) == 0;
  if (::close(file.fd) != 0) {
    file.fd = -1;
    return std::unexpected(errno_text(errno));
  }
  file.fd = -1;
  // What the file was once written: the removal keeps it when it changed.
  if (stamped) {
    const std::string record = record_of(written);
    Fd note(::openat(base.fd, (id + std::string(kRecordSuffix)).c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (note.fd >= 0 && ::write(note.fd, record.data(), record.size()) != ssize_t(record.size()))
      ::unlinkat(base.fd, (id + std::string(kRecordSuffix)).c_str(), 0);
  }
  return folder / id / safe;
}

std::expected<orbisk_engine::DecodedPicture, std::string> decode_image(std::span<const std::uint8_t> bytes) {
  namespace pic = platform::picture;
  auto format = pic::detect(bytes);
  if (!format || *format == pic::Format::Tiff) return std::unexpected(std::string("not a picture we show"));
  auto decoded = pic::decode(bytes);  // checks the pixel size before decoding
  if (!decoded) return std::unexpected(decoded.error().message);
  pic::Image image = pic::fit_within(std::move(*decoded), kMaxPictureSide);
  return orbisk_engine::DecodedPicture{image.width, image.height, std::move(image.rgba)};
}

std::string inline_image_key(std::string_view message_id, std::string_view content_id) {
  return fmt::format("{}|cid:{}", message_id, content_id);
}

std::string remote_image_key(std::string_view message_id, std::string_view url) {
  return fmt::format("{}|{}", message_id, url);
}

std::uint64_t picture_digest(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0;
  for (std::uint8_t b : bytes) h = h * 131 + b;
  return h;
}

std::string data_image_key(std::string_view message_id, std::size_t size, std::uint64_t digest) {
  return fmt::format("{}|data:{}:{}", message_id, size, digest);
}

}  // namespace orbisk_app
