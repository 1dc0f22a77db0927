/*
 * Turns settings text into a Prefs record and back. Reading parses the JSON into an ordered tree
 * and hands each value to the reader that fields() holds for its key or position; the readers fill
 * a local record, which is returned when none of them fails. Writing appends to one PrefsWriter,
 * whose level and first_member decide indentation and commas, so begin_object has to come first
 * and end_object last. The keys stand both in fields() and in serialize_prefs, and a setting
 * survives a round trip only if the two agree.
 */
#include "lumivo/edit/prefs.hpp"

#include <array>
#include <functional>

#include "shared/platform/json.hpp"

namespace lumivo_edit {
namespace {

using platform::json::OrderedValue;
using Result = std::expected<void, std::string>;

// Indexed by the enumerator's value in both directions: writing looks the name up, reading casts
// the found position back to the enum. The order must therefore follow the enum.
constexpr std::array<std::string_view, 3> kAppearanceNames = {"System", "Light", "Dark"};
constexpr std::array<std::string_view, 3> kInspectorNames = {"Format", "Animate", "Document"};

// Gives texts such as "notes": not a boolean, with the key in quotes; the 4 in the reserve covers
// the two quotes, the colon and the space.
std::unexpected<std::string> fault(std::string_view key, std::string_view what) {
  std::string text;
  text.reserve(key.size() + what.size() + 4);
  text.append(1, '"').append(key).append("\": ").append(what);
  return std::unexpected(std::move(text));
}

// An enumeration: the variant's name as a string, or an object whose only
// key is the name with a null value.
template <std::size_t N>
std::expected<std::size_t, std::string> read_variant(std::string_view key, const OrderedValue& v,
                                                     const std::array<std::string_view, N>& names) {
  std::string name;
  if (v.is_string()) {
    name = v.get<std::string>();
  } else if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) {
    name = v.begin().key();
  } else {
    return fault(key, "not a variant");
  }
  // The comparison is exact: "Dark" gives 2, while "dark" ends as an unknown variant.
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return i;
  return fault(key, "unknown variant");
}

// No conversion takes place, so 0, 1 or "true" is refused, and out keeps its value on failure.
Result read_bool(std::string_view key, const OrderedValue& v, bool& out) {
  if (!v.is_boolean()) return fault(key, "not a boolean");
  out = v.get<bool>();
  return {};
}

Result read_string(std::string_view key, const OrderedValue& v, std::string& out) {
  if (!v.is_string()) return fault(key, "not a string");
  out = v.get<std::string>();
  return {};
}

// The sixteen fields in file order, each with its reader.
using FieldReader = std::function<Result(Prefs&, const OrderedValue&)>;
// A field's place in the table is also its place in the array form that deserialize accepts, so
// moving a row changes how such arrays are read.
struct Field {
  std::string_view key;
  FieldReader read;
};

// Built on the first call and shared afterwards. The size 16 must change together with the rows:
// one row too many does not compile, while a missing one leaves an entry with an empty key and an
// empty reader.
const std::array<Field, 16>& fields() {
  static const std::array<Field, 16> table = {{
      {"appearance",
       [](Prefs& p, const OrderedValue& v) -> Result {
         auto i = read_variant("appearance", v, kAppearanceNames);
         if (!i) return std::unexpected(i.error());
         p.appearance = static_cast<Appearance>(*i);
         return {};
       }},
      {"design", [](Prefs& p, const OrderedValue& v) { return read_string("design", v, p.design); }},
      {"author", [](Prefs& p, const OrderedValue& v) { return read_string("author", v, p.author); }},
      {"recent",
       [](Prefs& p, const OrderedValue& v) -> Result {
         if (!v.is_array()) return fault("recent", "not an array");
         // Collected aside, so that a bad element in the middle leaves p.recent as it was.
         std::vector<std::string> list;
         for (const auto& e : v) {
           if (!e.is_string()) return fault("recent", "holds a value that is not a string");
           list.push_back(e.get<std::string>());
         }
         p.recent = std::move(list);
         return {};
       }},
      {"notes", [](Prefs& p, const OrderedValue& v) { return read_bool("notes", v, p.notes); }},
      {"outline", [](Prefs& p, const OrderedValue& v) { return read_bool("outline", v, p.outline); }},
      {"navigator", [](Prefs& p, const OrderedValue& v) { return read_bool("navigator", v, p.navigator); }},
      {"inspector",
       [](Prefs& p, const OrderedValue& v) -> Result {
         // null hides the inspector, which differs from a missing key: that keeps the default,
         // Format.
         if (v.is_null()) {
           p.inspector = std::nullopt;
           return {};
         }
         auto i = read_variant("inspector", v, kInspectorNames);
         if (!i) return std::unexpected(i.error());
         p.inspector = static_cast<InspectorTab>(*i);
         return {};
       }},
      {"presenter_view",
       [](Prefs& p, const OrderedValue& v) { return read_bool("presenter_view", v, p.presenter_view); }},
      {"guides", [](Prefs& p, const OrderedValue& v) { return read_bool("guides", v, p.guides); }},
      {"autosave", [](Prefs& p, const OrderedValue& v) { return read_bool("autosave", v, p.autosave); }},
      {"ribbon", [](Prefs& p, const OrderedValue& v) { return read_bool("ribbon", v, p.ribbon); }},
      {"asked_layout",
       [](Prefs& p, const OrderedValue& v) { return read_bool("asked_layout", v, p.asked_layout); }},
      {"grid", [](Prefs& p, const OrderedValue& v) { return read_bool("grid", v, p.grid); }},
      {"snap_grid", [](Prefs& p, const OrderedValue& v) { return read_bool("snap_grid", v, p.snap_grid); }},
      {"lang",
       [](Prefs& p, const OrderedValue& v) -> Result {
         if (v.is_null()) {
           p.lang = std::nullopt;
           return {};
         }
         if (!v.is_string()) return fault("lang", "neither a string nor null");
         p.lang = v.get<std::string>();
         return {};
       }},
  }};
  return table;
}

// Writes the separator in front of a member rather than behind it, so no comma is left after the
// last one. The key is then indented by two spaces for each level.
void member_start(PrefsWriter& w, std::string_view key) {
  if (w.first_member) {
    w.out += '\n';
    w.first_member = false;
  } else {
    w.out += ",\n";
  }
  for (int i = 0; i < w.level; ++i) w.out += "  ";
  platform::json::append_string(w.out, key);
  w.out += ": ";
}

}  // namespace

// The remainder keeps the index inside the three names even for a value outside the enumerators; 3
// would give "System".
std::string_view appearance_name(Appearance a) { return kAppearanceNames[static_cast<std::size_t>(a) % 3]; }
std::string_view inspector_tab_name(InspectorTab t) { return kInspectorNames[static_cast<std::size_t>(t) % 3]; }

std::expected<Prefs, std::string> Prefs::deserialize(std::string_view bytes) {
  platform::json::ReadOptions options;
  // A repeated key is an error here instead of one value silently winning.
  options.duplicates = platform::json::DuplicateKeys::Refuse;
  options.strict_levels = 1;  // values of unknown keys are skipped whatever they hold
  options.max_depth = 64;
  auto tree = platform::json::read_ordered(bytes, options);
  if (!tree) return std::unexpected(tree.error().message);

  Prefs prefs;
  const auto& table = fields();
  if (tree->is_object()) {
    for (auto it = tree->begin(); it != tree->end(); ++it) {
      // A key without a row falls through the loop and is ignored; a field whose key is absent
      // keeps its default.
      for (const Field& f : table) {
        if (f.key != it.key()) continue;
        if (auto r = f.read(prefs, it.value()); !r) return std::unexpected(r.error());
        break;
      }
    }
    return prefs;
  }
  // Values are matched by position: ["Dark", "X"] sets appearance to Dark and design to "X", and
  // an empty array gives the defaults. The size check keeps table[i] in range.
  if (tree->is_array()) {
    // The values in key order; missing ones at the end keep their defaults.
    if (tree->size() > table.size()) return std::unexpected(std::string("too many values"));
    std::size_t i = 0;
    for (const auto& v : *tree) {
      if (auto r = table[i].read(prefs, v); !r) return std::unexpected(r.error());
      ++i;
    }
    return prefs;
  }
  return std::unexpected(std::string("neither an object nor an array"));
}

// Sets the level to 1 instead of raising it, so the writer handles one object and not objects
// within objects.
void PrefsWriter::begin_object() {
  out += '{';
  level = 1;
  has_member = false;
  first_member = true;
}

void PrefsWriter::end_object() {
  level = 0;
  // first_member is still true when nothing was written, which makes an empty object "{}" on one
  // line.
  if (!first_member) out += '\n';
  out += '}';
}

void write_pref_bool(PrefsWriter& w, std::string_view key, bool value) {
  member_start(w, key);
  w.out += value ? "true" : "false";
  w.has_member = true;
}

void write_pref_string(PrefsWriter& w, std::string_view key, std::string_view value) {
  member_start(w, key);
  platform::json::append_string(w.out, value);
  w.has_member = true;
}

void write_pref_appearance(PrefsWriter& w, std::string_view key, Appearance value) {
  write_pref_string(w, key, appearance_name(value));
}

// An absent tab is written as null and not left out, because a missing key would be read back as
// Format.
void write_pref_inspector_tab(PrefsWriter& w, std::string_view key, std::optional<InspectorTab> value) {
  if (value) {
    write_pref_string(w, key, inspector_tab_name(*value));
    return;
  }
  member_start(w, key);
  w.out += "null";
  w.has_member = true;
}

void write_pref_lang(PrefsWriter& w, std::string_view key, const std::optional<std::string>& value) {
  if (value) {
    write_pref_string(w, key, *value);
    return;
  }
  member_start(w, key);
  w.out += "null";
  w.has_member = true;
}

void write_pref_recent(PrefsWriter& w, std::string_view key, const std::vector<std::string>& value) {
  member_start(w, key);
  // Elements stand one level deeper than their key, so with level 1 they get four spaces and the
  // closing bracket two. Each way out must lower the level again, or the following members would
  // be indented too far.
  ++w.level;
  w.has_member = false;
  w.out += '[';
  // An empty list becomes "[]" on one line.
  if (value.empty()) {
    --w.level;
    w.out += ']';
    w.has_member = true;
    return;
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    w.out += i == 0 ? "\n" : ",\n";
    for (int l = 0; l < w.level; ++l) w.out += "  ";
    platform::json::append_string(w.out, value[i]);
    w.has_member = true;
  }
  --w.level;
  w.out += '\n';
  for (int l = 0; l < w.level; ++l) w.out += "  ";
  w.out += ']';
  w.has_member = true;
}

// Writes the members in the order of the fields() table, so the file and the table can be compared
// row by row.
std::string serialize_prefs(const Prefs& p) {
  PrefsWriter w;
  w.out.reserve(128);
  w.begin_object();
  write_pref_appearance(w, "appearance", p.appearance);
  write_pref_string(w, "design", p.design);
  write_pref_string(w, "author", p.author);
  write_pref_recent(w, "recent", p.recent);
  write_pref_bool(w, "notes", p.notes);
  write_pref_bool(w, "outline", p.outline);
  write_pref_bool(w, "navigator", p.navigator);
  write_pref_inspector_tab(w, "inspector", p.inspector);
  write_pref_bool(w, "presenter_view", p.presenter_view);
  write_pref_bool(w, "guides", p.guides);
  write_pref_bool(w, "autosave", p.autosave);
  write_pref_bool(w, "ribbon", p.ribbon);
  write_pref_bool(w, "asked_layout", p.asked_layout);
  write_pref_bool(w, "grid", p.grid);
  write_pref_bool(w, "snap_grid", p.snap_grid);
  write_pref_lang(w, "lang", p.lang);
  w.end_object();
  // w.out is a member and not a local variable of its own, so without the move the text would be
  // copied.
  return std::move(w.out);
}

}  // namespace lumivo_edit
