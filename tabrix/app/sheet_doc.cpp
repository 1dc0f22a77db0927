#include "tabrix/app/sheet_doc.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <ctime>
#include <exception>

#include "shared/platform/log.hpp"
#include "shared/platform/threads.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/csv/csv.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

std::atomic<std::uint64_t> g_next_doc_id{1};

SystemClock& recalc_clock() {
  static SystemClock clock = [] { return std::chrono::system_clock::now(); };
  return clock;
}

std::function<void()>& recalc_probe() {
  static std::function<void()> probe;
  return probe;
}

auto logger() { return platform::log::get("tabrix_app::sheet_doc"); }

// Deep formula chains recurse; the stack is reserved address space only.
constexpr std::size_t kRecalcStack = std::size_t(512) << 20;

bool overlaps(const Area& a, const Area& b) {
  return std::max(a.r0, b.r0) <= std::min(a.r1, b.r1) && std::max(a.c0, b.c0) <= std::min(a.c1, b.c1);
}

std::int64_t days_from_civil(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection

Area SheetSelection::area() const { return Area::make(anchor_row, anchor_col, cursor_row, cursor_col); }

SheetSelection SheetSelection::at(std::uint32_t row, std::uint32_t col) {
  row = std::min(row, kLastRow);
  col = std::min(col, kLastCol);
  return {row, col, row, col};
}

// ---------------------------------------------------------------------------
// Construction and the edit entry

SheetDoc::SheetDoc(Workbook wb, std::optional<std::filesystem::path> origin)
    : workbook(std::move(wb)), path(std::move(origin)) {
  if (workbook.sheets.empty()) workbook = Workbook::new_blank();
  doc_id = g_next_doc_id.fetch_add(1);
  save_as_copy = !workbook.import_codes.empty();
  // Texts the reader had to cut: a save over the file would lose their ends.
  if (workbook.cut_cell_texts) {
    save_as_copy = true;
    load_notice = tabrix_kern::csv_cut_message(workbook.cut_cell_texts);
  }
  recalc();
}

std::size_t unshared_bytes(const Workbook& workbook) {
  std::size_t bytes = 0;
  for (const tabrix_kern::Sheet& s : workbook.sheets) {
    bytes += sizeof(tabrix_kern::Sheet) + s.cells.unshared_bytes() + s.notes.unshared_bytes() +
             s.links.unshared_bytes() + s.col_widths.unshared_bytes() + s.row_heights.unshared_bytes() +
             s.hidden_rows.unshared_bytes() + s.hidden_cols.unshared_bytes() + s.auto_height_rows.unshared_bytes() +
             s.row_styles.unshared_bytes() + s.col_styles.unshared_bytes();
  }
  return bytes;
}

namespace {

// Drops the oldest steps past the step and byte bounds.
void trim_history(std::vector<UndoSnapshot>& stack) {
  std::size_t total = 0;
  for (const UndoSnapshot& snap : stack) total += snap.bytes;
  std::size_t drop = stack.size() > kUndoLimit ? stack.size() - kUndoLimit : 0;
  for (std::size_t i = 0; i < drop; ++i) total -= stack[i].bytes;
  while (total > kUndoBytes && stack.size() - drop > 1) total -= stack[drop++].bytes;
  if (drop > 0) stack.erase(stack.begin(), stack.begin() + std::ptrdiff_t(drop));
}

}  // namespace

bool SheetDoc::run_operation(const std::function<void(EditScope)>& operation) {
  undo_stack.push_back(snapshot());
  // The snapshot is the document before the step: nothing of a step that
  // ends early stays.
  auto take_back = [&] {
    UndoSnapshot before = std::move(undo_stack.back());
    undo_stack.pop_back();
    workbook = std::move(before.workbook);
    active_sheet = before.active_sheet;
    selection = before.selection;
    pending_shift.reset();
  };
  std::optional<std::string> refusal;
  try {
    operation(EditScope{workbook, active_sheet, selection, refusal});
  } catch (const std::bad_alloc&) {
    take_back();
    out_of_memory = true;
    return false;
  }
  if (!refusal) return true;
  take_back();
  edit_notice = std::move(refusal);
  return false;
}

void SheetDoc::edit(const std::function<void(EditScope)>& operation) {
  if (run_operation(operation)) finish_edit();
}

void SheetDoc::commit_workbook(Workbook replacement) {
  undo_stack.push_back(snapshot());
  workbook = std::move(replacement);
  finish_edit();
}

void SheetDoc::finish_edit() {
  settle_edit();
  measure_newest(undo_stack);
}

void SheetDoc::settle_edit() {
  redo_stack.clear();
  modified = true;
  cloud_pending = true;
  clamp_active_sheet();
  recalc();
}

namespace {

// A step whose copy of the cells shares less than this with the workbook
// after it is checked for a smaller form.
constexpr std::size_t kLargeStep = std::size_t(4) << 20;

using CellEntry = std::pair<tabrix_kern::Pos, tabrix_kern::SheetCell>;

// What a step keeps instead of its copy of the cells: everything else of its
// workbook, and per sheet the cells that differ from the workbook after it
// (none where the step had no cell there).
struct CellChanges {
  Workbook rest;
  std::vector<std::vector<std::pair<tabrix_kern::Pos, std::optional<tabrix_kern::SheetCell>>>> changes;
};

// An edit of a whole column touches every leaf of the row-ordered cell tree,
// so the step's copy shares almost nothing with the workbook after it,
// though few of its cells differ: the step then keeps only those.
void keep_changed_cells(UndoSnapshot& step, const Workbook& after) {
  if (step.rebuild || step.workbook.sheets.size() != after.sheets.size()) return;
  const std::size_t limit = step.bytes / (2 * sizeof(CellEntry));
  auto kept = std::make_shared<CellChanges>();
  kept->changes.resize(after.sheets.size());
  std::size_t count = 0;
  for (std::size_t s = 0; s < after.sheets.size(); ++s) {
    auto& list = kept->changes[s];
    const bool complete = step.workbook.sheets[s].cells.for_each_difference(
        after.sheets[s].cells, [&](const tabrix_kern::Pos& pos, const CellEntry* mine, const CellEntry*) {
          if (++count > limit) return false;
          list.emplace_back(pos, mine ? std::optional<tabrix_kern::SheetCell>(mine->second) : std::nullopt);
          return true;
        });
    if (!complete) return;
  }
  // What may allocate comes before the step gives up its copy.
  std::function<void(Workbook&)> rebuild = [kept](Workbook& wb) {
    Workbook out = kept->rest;
    for (std::size_t s = 0; s < out.sheets.size() && s < wb.sheets.size(); ++s) {
      tabrix_kern::CellMap cells = wb.sheets[s].cells;
      for (const auto& [pos, cell] : kept->changes[s]) {
        if (cell)
          cells.insert_or_assign(pos, *cell);
        else
          cells.erase(pos);
      }
      out.sheets[s].cells = std::move(cells);
    }
    wb = std::move(out);
  };
  kept->rest = std::move(step.workbook);
  for (tabrix_kern::Sheet& sheet : kept->rest.sheets) sheet.cells.clear();
  step.workbook = Workbook();
  step.bytes = unshared_bytes(kept->rest) + count * sizeof(CellEntry);
  step.rebuild = std::move(rebuild);
}

}  // namespace

void SheetDoc::measure_newest(std::vector<UndoSnapshot>& stack) {
  // After the recalculation, whose own copy of the workbook it replaced:
  // only the history holds the snapshot's changed nodes now. A drag
  // recorded with push_undo may have left one step more.
  if (!stack.empty() && !stack.back().rebuild) {
    UndoSnapshot& step = stack.back();
    step.bytes = unshared_bytes(step.workbook);
    // Keeping only the changed cells saves memory; without the memory for
    // the list the step keeps its whole copy.
    if (step.bytes > kLargeStep) try {
        keep_changed_cells(step, workbook);
      } catch (const std::bad_alloc&) {
      }
  }
  trim_history(stack);
}

void SheetDoc::clamp_active_sheet() {
  // An operation may leave no sheet at all; a window always shows one.
  if (workbook.sheets.empty()) workbook.sheets.push_back(tabrix_kern::Sheet::named(tabrix_kern::next_sheet_name(workbook)));
  active_sheet = std::min<std::uint64_t>(active_sheet, workbook.sheets.size() - 1);
}

UndoSnapshot SheetDoc::snapshot() const {
  UndoSnapshot out;
  out.workbook = workbook;
  out.active_sheet = active_sheet;
  out.selection = selection;
  return out;
}

void SheetDoc::push_undo(UndoSnapshot before) {
  undo_stack.push_back(std::move(before));
  redo_stack.clear();
  modified = true;
  cloud_pending = true;
  recalc();
  // Gestures recorded back to back must not grow the history past its bounds.
  measure_newest(undo_stack);
}

namespace {

void restore(SheetDoc& doc, std::vector<UndoSnapshot>& from, std::vector<UndoSnapshot>& to) {
  if (from.empty()) return;
  UndoSnapshot snap = std::move(from.back());
  from.pop_back();
  to.push_back(doc.snapshot());
  if (snap.rebuild) {
    // The current workbook is the one that followed the step.
    Workbook rebuilt = doc.workbook;
    snap.rebuild(rebuilt);
    doc.workbook = std::move(rebuilt);
  } else {
    doc.workbook = std::move(snap.workbook);
  }
  doc.selection = snap.selection;
  if (doc.workbook.sheets.empty()) doc.workbook = Workbook::new_blank();
  doc.active_sheet = std::min<std::uint64_t>(snap.active_sheet, doc.workbook.sheets.size() - 1);
  doc.modified = true;
  doc.cloud_pending = true;
  doc.recalc();
  doc.measure_newest(to);
}

}  // namespace

namespace {

bool same_formula(const tabrix_kern::Formula& a, const tabrix_kern::Formula& b) {
  return a.legacy == b.legacy && a.array == b.array && a.has_tree() == b.has_tree() && a.same_text(b);
}

bool same_cells(const tabrix_kern::CellMap& a, const tabrix_kern::CellMap& b) {
  if (a.same_tree(b)) return true;
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
    if (x->first != y->first || !(x->second.style == y->second.style)) return false;
    const tabrix_kern::Formula* f = x->second.content.formula();
    const tabrix_kern::Formula* g = y->second.content.formula();
    if ((f == nullptr) != (g == nullptr)) return false;
    if (f ? !same_formula(*f, *g) : !(x->second.content == y->second.content)) return false;
  }
  return true;
}

}  // namespace

bool same_workbook(const Workbook& a, const Workbook& b) {
  if (a.sheets.size() != b.sheets.size() || a.names.size() != b.names.size() || a.import_codes != b.import_codes ||
      a.file_parts.built_in_names != b.file_parts.built_in_names)
    return false;
  for (std::size_t i = 0; i < a.names.size(); ++i)
    if (a.names[i].name != b.names[i].name || !same_formula(a.names[i].formula, b.names[i].formula)) return false;
  for (std::size_t i = 0; i < a.sheets.size(); ++i) {
    const tabrix_kern::Sheet& x = a.sheets[i];
    const tabrix_kern::Sheet& y = b.sheets[i];
    if (!(x.col_widths == y.col_widths && x.row_heights == y.row_heights && x.auto_height_rows == y.auto_height_rows &&
          x.row_styles == y.row_styles && x.col_styles == y.col_styles &&
          x.hidden_rows == y.hidden_rows && x.hidden_cols == y.hidden_cols && x.notes == y.notes &&
          x.note_authors == y.note_authors && x.file_settings == y.file_settings &&
          x.links == y.links && x.name == y.name && x.merges == y.merges && x.tables == y.tables &&
          x.charts == y.charts && x.text_boxes == y.text_boxes && x.validations == y.validations &&
          x.conditional_formats == y.conditional_formats && x.filter == y.filter &&
          x.frozen_rows == y.frozen_rows && x.frozen_cols == y.frozen_cols && x.show_gridlines == y.show_gridlines))
      return false;
    // What notes keep of their file: a shift makes the boxes' drawing anew.
    const bool same_notes_as_read = x.notes_as_read == y.notes_as_read ||
                                    (x.notes_as_read && y.notes_as_read && *x.notes_as_read == *y.notes_as_read);
    if (!same_notes_as_read || x.notes_drawing_as_read != y.notes_drawing_as_read) return false;
    if (!same_cells(x.cells, y.cells)) return false;
  }
  return true;
}

void SheetDoc::edit_keeping_rebuild(const std::function<void(EditScope)>& operation,
                                    std::function<void(Workbook&)> rebuild, const UndoneExactly& exact_check) {
  // Checked on this thread while the recalculation runs on its own: both
  // only read the workbook.
  bool exact = false;
  const std::size_t steps = undo_stack.size() + 1;
  alongside_recalc = [&] {
    if (undo_stack.size() != steps) return;
    if (exact_check) {
      exact = exact_check(undo_stack.back().workbook, workbook);
      return;
    }
    Workbook check = workbook;
    rebuild(check);
    exact = same_workbook(check, undo_stack.back().workbook);
  };
  // As edit, but the step is measured only once it is known what it keeps:
  // a large step would otherwise list its changed cells for nothing.
  if (!run_operation(operation)) {
    alongside_recalc = nullptr;
    return;
  }
  settle_edit();
  alongside_recalc = nullptr;
  if (exact && undo_stack.size() == steps) {
    UndoSnapshot& step = undo_stack.back();
    step.workbook = Workbook();
    step.rebuild = std::move(rebuild);
    step.bytes = sizeof(UndoSnapshot);
  }
  measure_newest(undo_stack);
}

void SheetDoc::undo() { restore(*this, undo_stack, redo_stack); }
void SheetDoc::redo() { restore(*this, redo_stack, undo_stack); }

// ---------------------------------------------------------------------------
// Recalculation

namespace {

// One thread with a large stack runs every recalculation while the calling
// thread waits: starting a thread per edit would cost many times what an
// update of the results costs. Started on first use; a job that cannot be
// handed over runs on the caller.
class RecalcThread {
 public:
  static RecalcThread& instance() {
    static RecalcThread thread;
    return thread;
  }
  RecalcThread(const RecalcThread&) = delete;
  RecalcThread& operator=(const RecalcThread&) = delete;
  ~RecalcThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_) thread_->join();
  }

  // Runs the job there and waits for it, doing `meanwhile` (when set) on
  // this thread in the time; false when there is no thread.
  bool run(const std::function<void()>& job, const std::function<void()>& meanwhile) {
    std::lock_guard one_at_a_time(run_mutex_);
    std::unique_lock lock(mutex_);
    if (!thread_) return false;
    job_ = &job;
    done_.store(false);
    wake_.notify_all();
    lock.unlock();
    if (meanwhile) meanwhile();
    // Most updates take microseconds: watch for the end a little while
    // before sleeping, which saves a wake-up of this thread.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (!done_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
    }
    lock.lock();
    wake_.wait(lock, [&] { return done_.load(); });
    return true;
  }

 private:
  RecalcThread() {
    auto started = platform::start_thread({"tabrix-recalc", kRecalcStack}, [this] { loop(); });
    if (started) thread_.emplace(std::move(*started));
  }

  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || job_ != nullptr; });
      if (stop_) return;
      const std::function<void()>* job = std::exchange(job_, nullptr);
      lock.unlock();
      (*job)();  // catches what it throws
      lock.lock();
      done_.store(true, std::memory_order_release);
      wake_.notify_all();
    }
  }

  std::mutex run_mutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  const std::function<void()>* job_ = nullptr;
  std::atomic<bool> done_{false};
  bool stop_ = false;
  std::optional<platform::Thread> thread_;
};

}  // namespace

void SheetDoc::recalc() {
  ++recalc_count;
  const tabrix_kern::RecalcClock clock{now_serials().first, recalc_seed(recalc_clock()())};
  const auto language = static_cast<tabrix_kern::UiLanguage>(tabrix_kern::ui_language());
  std::function<void()> meanwhile = std::exchange(alongside_recalc, nullptr);
  const std::optional<tabrix_kern::StructureShift> shift = std::exchange(pending_shift, std::nullopt);
  auto on_recalc_thread = [&](const std::function<void()>& job) {
    const std::function<void()> scoped = [&] {
      tabrix_kern::ScopedUiLanguage in_language(language);
      job();
    };
    if (RecalcThread::instance().run(scoped, meanwhile)) return true;
    if (meanwhile) meanwhile();
    return false;
  };

  // The update changes the results in place only once everything is
  // computed; a failure before that leaves them as they were.
  bool done = false;
  const std::function<void()> update = [&] {
    try {
      if (recalc_probe()) recalc_probe()();
      incremental.update(workbook, results, clock, shift ? &*shift : nullptr);
      done = true;
    } catch (const std::exception& e) {
      incremental.reset();
      logger()->warn("tabrix: recalculation failed: {}", e.what());
    } catch (...) {
      incremental.reset();
      logger()->warn("tabrix: recalculation failed");
    }
  };
  on_recalc_thread(update);
  if (!done) update();  // once more on this thread; a second failure keeps the old results
}

void set_recalc_clock(SystemClock clock) {
  recalc_clock() = clock ? std::move(clock) : SystemClock([] { return std::chrono::system_clock::now(); });
}

void set_recalc_probe(std::function<void()> probe) { recalc_probe() = std::move(probe); }

std::uint64_t recalc_seed(std::chrono::system_clock::time_point now) {
  const auto since = now.time_since_epoch();
  if (since.count() < 0) return 7;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

// ---------------------------------------------------------------------------
// Reading the document

const tabrix_kern::Sheet& SheetDoc::sheet() const {
  return workbook.sheets[std::min<std::uint64_t>(active_sheet, workbook.sheets.size() - 1)];
}

tabrix_kern::Value SheetDoc::value_at(std::uint32_t row, std::uint32_t col) const {
  return tabrix_kern::cell_value(results, workbook, active_sheet, row, col);
}

tabrix_kern::ComputedValues SheetDoc::computed() const {
  return [this](const tabrix_kern::CellKey& key) { return results.value_at(key); };
}

std::pair<std::uint32_t, std::uint32_t> SheetDoc::ctrl_arrow_target(std::uint32_t row, std::uint32_t col,
                                                                    int row_step, int col_step) const {
  const tabrix_kern::Sheet& s = sheet();
  auto filled = [&](std::int64_t r, std::int64_t c) {
    const tabrix_kern::SheetCell* cell = s.cell_at(std::uint32_t(r), std::uint32_t(c));
    return cell && !cell->content.is_empty();
  };
  auto inside = [](std::int64_t r, std::int64_t c) { return r >= 0 && c >= 0 && r <= kLastRow && c <= kLastCol; };
  std::int64_t r = row, c = col;
  if (!inside(r + row_step, c + col_step)) return {row, col};

  if (filled(r, c) && filled(r + row_step, c + col_step)) {
    while (inside(r + row_step, c + col_step) && filled(r + row_step, c + col_step)) {
      r += row_step;
      c += col_step;
    }
    return {std::uint32_t(r), std::uint32_t(c)};
  }

  const auto used = s.used_area();
  const std::int64_t last_row = used ? used->r1 : 0;
  const std::int64_t last_col = used ? used->c1 : 0;
  while (true) {
    r += row_step;
    c += col_step;
    if (filled(r, c)) break;
    if (row_step > 0 && r > last_row + 1) break;
    if (row_step <= 0 && col_step > 0 && c > last_col + 1) break;
    if (!inside(r + row_step, c + col_step)) break;
  }
  return {std::uint32_t(r), std::uint32_t(c)};
}

// ---------------------------------------------------------------------------
// Time

std::pair<double, double> serials_of(int year, unsigned month, unsigned day, std::int64_t seconds_of_day) {
  const std::int64_t days = days_from_civil(year, month, day);
  const std::int64_t march_1900 = days_from_civil(1900, 3, 1);
  // The 1900 system counts a 29 February 1900 that never was.
  const std::int64_t base = days >= march_1900 ? days_from_civil(1899, 12, 30) : days_from_civil(1899, 12, 31);
  const double today = double(days - base);
  return {today + double(seconds_of_day) / 86400.0, today};
}

std::pair<double, double> now_serials() { return now_serials(recalc_clock()()); }

std::pair<double, double> now_serials(std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return serials_of(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday),
                    std::int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec);
}

std::int32_t today_local() {
  const std::time_t t = std::chrono::system_clock::to_time_t(recalc_clock()());
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_year + 1900;
}

// ---------------------------------------------------------------------------
// Format edits

Area SheetDoc::style_area() const { return selection.area(); }

void SheetDoc::edit_style(const Area& area, const StyleOp& op) {
  edit([&](EditScope s) {
    if (auto done = apply_to_range(s.workbook, s.active_sheet, area, op); !done) s.refuse(done.error());
  });
}

void SheetDoc::apply_style(const StyleOp& op) { edit_style(style_area(), op); }

void SheetDoc::edit_toggle_style_flag(const Area& area, StyleFlag flag, bool value) {
  edit_style(area, set_style_flag(flag, value));
}

void SheetDoc::edit_change_decimals(const Area& area, std::optional<std::string> code) {
  edit_style(area, set_number_format(std::move(code)));
}

// ---------------------------------------------------------------------------
// Overlap removal

void remove_overlapping_validations(std::vector<tabrix_kern::ListValidation>& validations, const Area& area) {
  std::erase_if(validations, [&](const tabrix_kern::ListValidation& v) { return overlaps(v.area, area); });
}

void remove_overlapping_rules(std::vector<tabrix_kern::CondFormat>& rules, const Area& area) {
  std::erase_if(rules, [&](const tabrix_kern::CondFormat& r) { return overlaps(r.area, area); });
}

}  // namespace tabrix_app
