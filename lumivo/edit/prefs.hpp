#pragma once
// Lumivo's settings record and the text of its file, "einstellungen.json":
// one JSON object with sixteen members in a fixed order, two-space
// indentation, no line break after the closing brace.
//
// Reading is all-or-nothing: any fault (a duplicate key, a value of the
// wrong type, "dark" in lower case, a second value after the object) gives
// an error and the caller keeps the default record. Reading and writing here
// work on text only; the file itself belongs to the program.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivo_edit {

enum class Appearance : std::uint8_t { System = 0, Light = 1, Dark = 2 };
enum class InspectorTab : std::uint8_t { Format = 0, Animate = 1, Document = 2 };

// The variant names written to the file ("System", "Format", ...).
std::string_view appearance_name(Appearance a);
std::string_view inspector_tab_name(InspectorTab t);

// At most this many recent files are kept; the menu shows the first ten.
inline constexpr std::size_t kMaxRecent = 12;

struct Prefs {
  Appearance appearance = Appearance::System;
  std::string design = "Talvo";             // design of new presentations
  std::string author;                       // written into new presentations
  std::vector<std::string> recent;          // newest first, no duplicates
  bool notes = false;                       // notes pane
  bool outline = false;                     // navigator shows the outline
  bool navigator = true;
  std::optional<InspectorTab> inspector = InspectorTab::Format;  // none: hidden
  bool presenter_view = false;              // presenter view in its own window
  bool guides = true;
  bool autosave = true;
  bool ribbon = true;
  bool asked_layout = false;
  bool grid = false;
  bool snap_grid = false;
  std::optional<std::string> lang;          // none: follow the environment

  // The record from the file's bytes; an error text (for the log) when any
  // rule is broken.
  static std::expected<Prefs, std::string> deserialize(std::string_view bytes);

  friend bool operator==(const Prefs&, const Prefs&) = default;
};

// The file's text for `prefs`.
std::string serialize_prefs(const Prefs& prefs);

// The writing state the field writers share: the text so far, the nesting
// level (1 inside the settings object), whether the innermost open value
// already has a member, and whether the next member is the object's first.
struct PrefsWriter {
  std::string out;
  int level = 0;
  bool has_member = false;
  bool first_member = true;

  void begin_object();  // "{", level 1, the next member is the first
  void end_object();    // line break (when there are members) and "}", nothing after it
};

// Each appends one member: its line, indented once, the key, ": " and the
// value. None can fail.
void write_pref_bool(PrefsWriter& w, std::string_view key, bool value);
void write_pref_string(PrefsWriter& w, std::string_view key, std::string_view value);
void write_pref_appearance(PrefsWriter& w, std::string_view key, Appearance value);
void write_pref_inspector_tab(PrefsWriter& w, std::string_view key, std::optional<InspectorTab> value);
void write_pref_lang(PrefsWriter& w, std::string_view key, const std::optional<std::string>& value);
void write_pref_recent(PrefsWriter& w, std::string_view key, const std::vector<std::string>& value);

}  // namespace lumivo_edit
