#pragma once
// The user's interface preferences and their file "ui.json" in the program's
// data folder. The start-up reads the file once; the record then lives in the
// client state; the exit writes it back once. Demo mode does neither.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbisk/app/lang.hpp"

namespace orbisk_app {

enum class Page : std::uint8_t { Mail = 0, Calendar = 1 };
enum class ReadingPanePosition : std::uint8_t { Right = 0, Bottom = 1, Off = 2 };
enum class CalendarView : std::uint8_t { Day = 0, WorkWeek = 1, Week = 2, Month = 3, Agenda = 4 };

struct Prefs {
  Lang lang = Lang::De;
  Page page = Page::Mail;
  ReadingPanePosition reading_pane = ReadingPanePosition::Right;
  bool remote_images = false;               // always load pictures from the internet
  std::vector<std::string> image_senders;   // senders whose pictures always load
  bool notify = true;                       // notices of new mail and events
  std::uint32_t undo_send = 10;             // seconds; 0 sends at once
  CalendarView calendar_view = CalendarView::WorkWeek;
  std::vector<std::string> hidden_calendars;
  std::uint32_t day_start = 8;              // working hours in the calendar
  std::uint32_t day_end = 18;
  bool mark_read = true;                    // mark opened conversations read
  float sidebar_width = 232.0f;
  float list_width = 380.0f;
  std::vector<std::pair<std::string, std::string>> favorites;  // (mailbox id, folder key)
  std::vector<std::string> collapsed;       // mailbox ids folded in the sidebar
  // The user picked `lang` (settings or sign-in screen). Until then the
  // language follows TALVO_SPRACHE and the system at every start, whatever
  // `lang` the file holds.
  bool lang_chosen = false;

  // The record of the defaults.
  static Prefs defaults() { return {}; }
  // The whole content of the file; any problem rejects all of it (the text
  // says why, for the log).
  static std::expected<Prefs, std::string> from_json(std::string_view bytes);
  // Two-space indented JSON with all seventeen members in file order.
  std::string to_json() const;

  bool operator==(const Prefs&) const = default;
};

// The program's data folder: "Orbisk" in the APPDATA folder; none when there
// is no such folder.
std::optional<std::filesystem::path> mail_data_dir();

// Start-up: the preferences from "ui.json" in `data_dir` (none: no data
// folder). A file that cannot be parsed, or a missing or unreadable one,
// gives the defaults. The language is `system_language` unless the file
// holds one the user chose.
Prefs load_prefs(const std::optional<std::filesystem::path>& data_dir, Lang system_language);

// Demo mode keeps no preferences but the language the user chose: this
// writes `lang` as chosen into "ui.json", leaving every other member as the
// file holds it.
void save_chosen_language(const std::optional<std::filesystem::path>& data_dir, Lang lang);

// Exit: writes "ui.json" into `data_dir` (created when missing) through a
// temporary sibling and a rename. Failures are only logged.
void save_prefs(const std::optional<std::filesystem::path>& data_dir, const Prefs& prefs);

}  // namespace orbisk_app
