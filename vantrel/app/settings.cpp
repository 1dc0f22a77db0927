/*
 * Converts the settings between their struct and JSON text and keeps that text in one file in the
 * user's configuration folder. Reading is all or nothing: a field of the wrong type discards what
 * was already read and gives the defaults, while a key that is absent keeps its default. Changes
 * to the recent list go through `add_recent`, which writes the whole file again at once.
 */
#include "vantrel/app/settings.hpp"

#include <cstdlib>
#include <optional>

#include "shared/platform/files.hpp"
#include "shared/platform/folders.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/unicode.hpp"

namespace vantrel_app {

namespace {

namespace fs = std::filesystem;
using platform::json::Value;

// A settings file is a few kilobytes; anything far larger is not ours.
constexpr std::size_t kMaxSettingsBytes = 4u << 20;

// A value that is not valid UTF-8 counts as unset, so a bad USER falls through to USERNAME in
// `defaults`. A variable that is set but empty still counts as set.
std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !platform::is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

// One field read from a JSON value; false when the type is wrong.
bool read_text(const Value& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}
bool read_bool(const Value& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}
bool read_float(const Value& v, float& out) {
  if (!v.is_number()) return false;
  out = v.get<float>();
  return true;
}
bool read_paths(const Value& v, std::vector<fs::path>& out) {
  if (!v.is_array()) return false;
  // Collected in a local list first, so `out` stays untouched when a later element is not a
  // string.
  std::vector<fs::path> paths;
  for (const auto& e : v) {
    if (!e.is_string()) return false;
    paths.emplace_back(e.get<std::string>());
  }
  out = std::move(paths);
  return true;
}

// Field number i (declared order) from `v`.
bool read_field(Settings& s, std::size_t i, const Value& v) {
  // The case numbers are the positions in `kKeys`, and also the positions in the array form that
  // `settings_from_json` accepts. A new field needs a case here, a key at the same position there
  // and a line in `settings_json`.
  switch (i) {
    case 0: return read_text(v, s.author);
    case 1: return read_text(v, s.language);
    case 2: return read_text(v, s.appearance);
    case 3: return read_paths(v, s.recent);
    case 4: return read_float(v, s.zoom);
    case 5: return read_bool(v, s.ruler);
    case 6: return read_bool(v, s.nav);
    case 7: return read_bool(v, s.gallery);
    case 8: return read_bool(v, s.smart_quotes);
    case 9: return read_bool(v, s.autoformat);
    case 10: return read_bool(v, s.spell);
    case 11: return read_bool(v, s.autosave);
    case 12: return read_text(v, s.font);
    case 13: return read_float(v, s.size);
    default: return false;
  }
}

constexpr std::string_view kKeys[] = {"author", "language", "appearance", "recent",   "zoom",
                                      "ruler",  "nav",      "gallery",    "smart_quotes", "autoformat",
                                      "spell",  "autosave", "font",       "size"};

// The non-empty components of a path, so "a//b/" and "a/b" agree.
std::vector<fs::path> components(const fs::path& p) {
  // Iterating a path yields an empty last element after a trailing separator, which is dropped
  // here. Components such as "." and ".." are kept as they stand.
  std::vector<fs::path> out;
  for (const auto& c : p)
    if (!c.empty()) out.push_back(c);
  return out;
}

}  // namespace

Settings Settings::defaults() {
  Settings s;
  if (auto user = env_text("USER"))
    s.author = *user;
  else if (auto name = env_text("USERNAME"))
    s.author = *name;
  return s;
}

// Accepts an object with named fields or an array with the fields in declared order, where ["Ann",
// "de"] sets the author and the language and leaves the rest at their defaults. Text that does not
// parse, or any other kind of value, gives the defaults.
Settings settings_from_json(std::string_view text) {
  platform::json::ReadOptions options;
  options.strict_levels = 1;  // a repeated key of ours spoils the file; inside unknown values it does not matter
  auto parsed = platform::json::read(text, options);
  Settings s = Settings::defaults();
  if (!parsed) return s;
  const Value& v = *parsed;
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        // A key that matches no entry runs through the whole loop without effect, so unknown keys
        // are ignored whatever their type.
        if (it.key() != kKeys[i]) continue;
        // `s` may already hold fields from earlier keys, so a fresh set of defaults is returned
        // instead of it.
        if (!read_field(s, i, it.value())) return Settings::defaults();
      }
    }
    return s;
  }
  if (v.is_array()) {
    // An array with more elements than there are fields is refused whole; a shorter one is fine.
    if (v.size() > std::size(kKeys)) return s;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!read_field(s, i, v[i])) return Settings::defaults();
    return s;
  }
  return s;
}

Settings Settings::load() {
  auto text = platform::read_file(settings_file_path(), kMaxSettingsBytes);
  if (!text || !platform::is_valid_utf8(*text)) return defaults();
  return settings_from_json(*text);
}

// The key names must match `kKeys` letter for letter, since the reader silently skips a name it
// does not know and the field would then fall back to its default.
std::string settings_json(const Settings& s) {
  platform::json::WriteOptions options;
  options.layout = platform::json::Layout::TwoSpace;
  platform::json::Writer w(options);
  w.begin_object();
  w.key("author").string(s.author);
  w.key("language").string(s.language);
  w.key("appearance").string(s.appearance);
  w.key("recent").begin_array();
  for (const auto& p : s.recent) w.string(p.string());
  w.end_array();
  w.key("zoom").number(s.zoom);
  w.key("ruler").boolean(s.ruler);
  w.key("nav").boolean(s.nav);
  w.key("gallery").boolean(s.gallery);
  w.key("smart_quotes").boolean(s.smart_quotes);
  w.key("autoformat").boolean(s.autoformat);
  w.key("spell").boolean(s.spell);
  w.key("autosave").boolean(s.autosave);
  w.key("font").string(s.font);
  w.key("size").number(s.size);
  w.end_object();
  auto text = w.finish();
  return text ? *text : std::string();
}

// The result of creating the folder is dropped; the caller sees only the result of the write.
platform::Result<void> Settings::save() const {
  (void)platform::create_folders(config_dir());
  return platform::replace_file(settings_file_path(), settings_json(*this));
}

platform::Result<void> Settings::add_recent(const fs::path& path) {
  // The equal entry goes before the new one is inserted, so the list holds the path once. With 12
  // entries, reopening a listed file gives 11 + 1 = 12 and nothing is cut, while a new file gives
  // 13 and the oldest drops off.
  std::erase_if(recent, [&](const fs::path& p) { return same_path(p, path); });
  recent.insert(recent.begin(), path);
  if (recent.size() > kMaxRecent) recent.resize(kMaxRecent);
  return save();
}

fs::path config_dir() {
  // An APPDATA that is set but empty is treated as unset and the HOME branch is used.
  if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata) return fs::path(appdata) / "Vantrel";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".config/vantrel";
}

fs::path settings_file_path() { return config_dir() / "einstellungen.json"; }

// Compares the written paths only, without looking at the disk: "a//b/" equals "a/b", but "a/../b"
// does not equal "b", and links are not followed.
bool same_path(const fs::path& a, const fs::path& b) {
  if (a.is_absolute() != b.is_absolute()) return false;
  return components(a) == components(b);
}

}  // namespace vantrel_app
