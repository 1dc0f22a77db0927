#pragma once
// The window's side of its cloud documents: the worker's ends and the save
// state, applied once per frame. Saves are keyed by the document's id, so a
// late answer never touches a document that replaced the saved one. The
// automatic save of an own linked document waits 3 s after a change, backs
// off after a failed save (3 s doubling to 5 min) and, after a refusal that
// would only repeat, waits for the next edit.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/talvo-konto-ui/share_dialog.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/cloud/cloud_jobs.hpp"

namespace tabrix_cloud {

inline constexpr double kAutosaveDelay = 3.0;
inline constexpr double kFirstRetry = 3.0;
inline constexpr double kLongestRetry = 300.0;

struct SheetCloud {
  std::optional<CloudWorker> worker;
  std::optional<std::uint64_t> share_after_save;
  std::optional<std::uint64_t> save_running;
  bool autosave_armed = false;
  double autosave_since = 0;
  double retry_delay = 0;          // 0: no failed save to back off from
  double retry_not_before = 0;     // GUI time
  std::optional<std::uint64_t> held_until_change;  // recalc count of a lasting refusal
  std::optional<talvo_konto_ui::ShareDialog> share_dialog;
  gui::Vec2 share_window_size;  // of the last frame, while it settles
  std::string email_input;
  std::optional<std::string> last_error;
  std::optional<std::string> saved_name;
  std::optional<CloudJob> queued_job;
  bool busy = false;
  bool popup_open = false;
  bool browser_open = false;
  bool save_again = false;
  std::optional<std::vector<CloudFileRecord>> own_files;  // none: loading
  std::vector<talvo_konto_ui::SharedFile> shared_files;
  std::optional<std::string> shared_error;
  std::optional<std::string> list_error;  // the own list could not be fetched
};

// The window's cloud state, made with its worker on first use; none in a
// window without an account session.
SheetCloud* sheet_cloud(tabrix_app::SheetApp& app, gui::Context& ctx);
// Test seam: the state over channels the test holds the other ends of, in
// place of a worker thread and a server.
void install_sheet_cloud(tabrix_app::SheetApp& app, CloudWorker ends);

// Once per frame: applies the worker's results, sends a queued job, runs
// the automatic save and the assistant.
void cloud_status_poll(tabrix_app::SheetApp& app, gui::Frame& frame);
// The share window and the file browser, over everything else of the frame.
void cloud_windows(tabrix_app::SheetApp& app, gui::Frame& frame);
void apply_cloud_result(tabrix_app::SheetApp& app, gui::Context& ctx, CloudResult result);
// The automatic-save step at GUI time `now`; `pointer_held` postpones it.
void run_autosave(tabrix_app::SheetApp& app, gui::Context& ctx, double now, bool pointer_held);

// Does nothing before the first poll made the state.
void save_to_cloud(tabrix_app::SheetApp& app);
void share_document(tabrix_app::SheetApp& app, gui::Context& ctx);
void open_cloud_browser(tabrix_app::SheetApp& app, gui::Context& ctx);

// The start arguments of a window that opens the file: "--talvo", id,
// version, name, and with access "bearbeiten"/"ansehen" and the owner.
std::vector<std::string> talvo_window_arguments(const CloudFileRecord& file, const std::optional<SharedAccess>& access);
void open_cloud_file_in_new_window(const CloudFileRecord& file, const std::optional<SharedAccess>& access);

}  // namespace tabrix_cloud
