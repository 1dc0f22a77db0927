/*
 * Turns the preferences record into JSON and back, and moves that text to and from the data
 * folder. Reading runs through a table of fields, each pairing a reader with the variable it
 * fills; writing lists the same members by hand in the same order, so a change to one side needs
 * the other. Loading always ends in a usable record and failed saving in a log line, so callers
 * get no error to handle. Without a data folder, loading gives defaults and saving does nothing.
 */
#include "orbisk/app/prefs.hpp"

#include <array>
#include <string_view>

#include "orbisk/app/record_json.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/folders.hpp"
#include "shared/platform/log.hpp"

namespace orbisk_app {

namespace {

namespace rj = record_json;

// The index found here is cast to Lang::Value, while to_json writes lang.name(). Order and
// spelling have to agree with both, or a saved language comes back as another one or is not
// recognised.
constexpr std::array<std::string_view, 4> kLangNames = {"De", "En", "Tr", "Pl"};
// In this table and the next two the index is the enum's number in both directions, as "Week" at 2
// is CalendarView::Week. A new enum value needs its name at the same index, or to_json would index
// past the table.
constexpr std::array<std::string_view, 2> kPageNames = {"Mail", "Calendar"};
constexpr std::array<std::string_view, 3> kPaneNames = {"Right", "Bottom", "Off"};
constexpr std::array<std::string_view, 5> kViewNames = {"Day", "WorkWeek", "Week", "Month", "Agenda"};

// The preferences file is small; anything larger is not ours.
constexpr std::size_t kMaxPrefsBytes = 4u << 20;

// The reader keeps references to `out` and `names`, so both must outlive the returned field;
// from_json meets this with a local record and the constant tables above. `out` changes only after
// the text was recognised.
template <class E, std::size_t N>
rj::Field variant_field(std::string_view name, E& out, const std::array<std::string_view, N>& names) {
  return {name, false, [&out, &names](const rj::Value& v) -> rj::Read<void> {
            auto i = rj::read_variant(v, names);
            if (!i) return std::unexpected(i.error());
            out = static_cast<E>(*i);
            return {};
          }};
}

template <class T, class F>
rj::Field plain_field(std::string_view name, T& out, F read) {
  return {name, false, [&out, read](const rj::Value& v) -> rj::Read<void> {
            auto r = read(v);
            if (!r) return std::unexpected(r.error());
            out = std::move(*r);
            return {};
          }};
}

// One entry of another shape rejects the whole list: ["a", "b", "c"] fails on its size. An empty
// list is valid and gives no pairs.
rj::Read<std::vector<std::pair<std::string, std::string>>> read_pairs(const rj::Value& v) {
  if (!v.is_array()) return std::unexpected(rj::Problem("not a list"));
  std::vector<std::pair<std::string, std::string>> out;
  for (const rj::Value& e : v) {
    if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string())
      return std::unexpected(rj::Problem("not a pair of texts"));
    out.emplace_back(e[0].get<std::string>(), e[1].get<std::string>());
  }
  return out;
}

void write_text_list(platform::json::Writer& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const auto& s : list) w.string(s);
  w.end_array();
}

auto logger() { return platform::log::get("orbisk"); }

}  // namespace

std::expected<Prefs, std::string> Prefs::from_json(std::string_view bytes) {
  auto value = rj::parse(bytes);
  if (!value) return std::unexpected(value.error());
  Prefs p;
  std::uint8_t lang = 0;
  // The readers write straight into `p` and `lang`, which stay local until everything has passed,
  // so a failure halfway hands out no half-filled record. The size is spelled out: another member
  // needs an entry here, a higher count and a line in to_json.
  const std::array<rj::Field, 17> fields = {
      rj::Field{"lang", false,
                [&lang](const rj::Value& v) -> rj::Read<void> {
                  auto i = rj::read_variant(v, kLangNames);
                  if (!i) return std::unexpected(i.error());
                  lang = std::uint8_t(*i);
                  return {};
                }},
      variant_field("page", p.page, kPageNames),
      variant_field("reading_pane", p.reading_pane, kPaneNames),
      plain_field("remote_images", p.remote_images, rj::read_bool),
      plain_field("image_senders", p.image_senders, rj::read_text_list),
      plain_field("notify", p.notify, rj::read_bool),
      plain_field("undo_send", p.undo_send, rj::read_u32),
      variant_field("calendar_view", p.calendar_view, kViewNames),
      plain_field("hidden_calendars", p.hidden_calendars, rj::read_text_list),
      plain_field("day_start", p.day_start, rj::read_u32),
      plain_field("day_end", p.day_end, rj::read_u32),
      plain_field("mark_read", p.mark_read, rj::read_bool),
      plain_field("sidebar_width", p.sidebar_width, rj::read_f32),
      plain_field("list_width", p.list_width, rj::read_f32),
      plain_field("favorites", p.favorites, read_pairs),
      plain_field("collapsed", p.collapsed, rj::read_text_list),
      plain_field("lang_chosen", p.lang_chosen, rj::read_bool),
  };
  if (auto r = rj::read_record(*value, fields); !r) return std::unexpected(r.error());
  p.lang = Lang(static_cast<Lang::Value>(lang));
  return p;
}

std::string Prefs::to_json() const {
  auto w = rj::make_writer();
  w.begin_object();
  w.key("lang").string(lang.name());
  w.key("page").string(kPageNames[std::size_t(page)]);
  w.key("reading_pane").string(kPaneNames[std::size_t(reading_pane)]);
  w.key("remote_images").boolean(remote_images);
  w.key("image_senders");
  write_text_list(w, image_senders);
  w.key("notify").boolean(notify);
  w.key("undo_send").unsigned_integer(undo_send);
  w.key("calendar_view").string(kViewNames[std::size_t(calendar_view)]);
  w.key("hidden_calendars");
  write_text_list(w, hidden_calendars);
  w.key("day_start").unsigned_integer(day_start);
  w.key("day_end").unsigned_integer(day_end);
  w.key("mark_read").boolean(mark_read);
  w.key("sidebar_width").number(sidebar_width);
  w.key("list_width").number(list_width);
  w.key("favorites").begin_array();
  for (const auto& [mailbox, folder] : favorites) w.begin_array().string(mailbox).string(folder).end_array();
  w.end_array();
  w.key("collapsed");
  write_text_list(w, collapsed);
  w.key("lang_chosen").boolean(lang_chosen);
  w.end_object();
  // The calls above always form one value and texts are repaired, so the
  // writer cannot refuse.
  return w.finish().value_or("{}");
}

// Only names the folder; save_prefs is what creates it.
std::optional<std::filesystem::path> mail_data_dir() {
  auto base = platform::app_data_folder();
  if (!base) return std::nullopt;
  return *base / "Orbisk";
}

Prefs load_prefs(const std::optional<std::filesystem::path>& data_dir, Lang system_language) {
  Prefs fallback;
  fallback.lang = system_language;
  if (!data_dir) return fallback;
  auto bytes = platform::read_file(*data_dir / "ui.json", kMaxPrefsBytes);
  // A first start has no file, so this case returns without a log line, unlike a file that was
  // read but does not parse.
  if (!bytes) return fallback;
  auto prefs = Prefs::from_json(*bytes);
  if (!prefs) {
    logger()->info("orbisk: ui.json not used: {}", prefs.error());
    return fallback;
  }
  // A language nobody picked was only written down: the environment decides.
  if (!prefs->lang_chosen) prefs->lang = system_language;
  return std::move(*prefs);
}

void save_chosen_language(const std::optional<std::filesystem::path>& data_dir, Lang lang) {
  if (!data_dir) return;
  // When there is no file yet, these defaults are written with the chosen language on top.
  Prefs prefs;
  if (auto bytes = platform::read_file(*data_dir / "ui.json", kMaxPrefsBytes)) {
    auto read = Prefs::from_json(*bytes);
    // A file that cannot be read is left for the normal start to report.
    if (!read) return;
    prefs = std::move(*read);
  }
  prefs.lang = lang;
  // Without this flag the next load_prefs would put the system language back over `lang`.
  prefs.lang_chosen = true;
  save_prefs(data_dir, prefs);
}

void save_prefs(const std::optional<std::filesystem::path>& data_dir, const Prefs& prefs) {
  if (!data_dir) return;
  // The folder has to exist before the file can be put into it, so a failure here ends the
  // attempt.
  if (auto made = platform::create_folders(*data_dir); !made) {
    logger()->warn("orbisk: {}: {}", data_dir->string(), made.error().message);
    return;
  }
  const auto target = *data_dir / "ui.json";
  if (auto r = platform::replace_file(target, prefs.to_json()); !r)
    logger()->warn("orbisk: {}: {}", target.string(), r.error().message);
}

}  // namespace orbisk_app
