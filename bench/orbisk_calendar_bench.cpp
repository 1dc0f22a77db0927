// Orbisk's calendar: one headless frame of the whole window in the week view
// with 200 events (many overlapping, some all-day), and the layout alone
// (split, overlap columns and lanes of that week) without painting.

#include <benchmark/benchmark.h>

#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/ui/calendar_layout.hpp"
#include "orbisk/ui/calendar_page.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/headless.hpp"

namespace {

namespace oe = orbisk_engine;

// 200 events over the week of Monday 1 June 2026: 180 timed blocks of 30 to
// 150 minutes spread over the working day, 20 all-day and multi-day ones.
std::vector<oe::CalendarEvent> week_events() {
  // Everything follows from the index, so both benchmarks get the same week on every run.
  std::vector<oe::CalendarEvent> out;
  const char* calendars[] = {"k1", "k2", "k3"};
  for (int i = 0; i < 200; ++i) {
    oe::CalendarEvent e;
    e.id = "b" + std::to_string(i);
    e.calendar_id = calendars[i % 3];
    e.title = "Termin " + std::to_string(i);
    const unsigned day = unsigned(i % 7);
    if (i >= 180) {
      e.all_day = true;
      // The end is the start of a later day, one to three days on: event 180 covers 6 June alone,
      // while event 188 runs from 7 June to the start of 10 June, past the end of the week.
      e.start = oe::local_date_to_ms({2026, 6, 1 + day}).value();
      e.end = oe::local_date_to_ms({2026, 6, 2 + day + unsigned(i % 3)}).value();
    } else {
      // Starts fall between 7:00 and 17:45 and last at most 150 minutes, so no timed event crosses
      // midnight. Event 10, for example, starts on 4 June at 11:30 and lasts 30 + 130 % 121 = 39
      // minutes.
      e.start = oe::local_to_ms({2026, 6, 1 + day, 7 + unsigned(i * 7 % 11), unsigned(i % 4) * 15, 0, 0}).value();
      e.end = e.start + std::int64_t(30 + (i * 13) % 121) * 60'000;
      if (i % 5 == 0) e.location = "Besprechungsraum " + std::to_string(i % 4);
      if (i % 9 == 0) e.attendees.push_back({{"Anna", "anna@nord.example"}, false, oe::Answer::Open});
      if (i % 11 == 0) e.series_id = "s";
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Owns the whole client and is also the app the context runs: frame() passes it to run_once. The
// constructor does all the loading, so a benchmark times only frames of a filled week.
struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  std::unique_ptr<orbisk_app::ClientState> client;
  // Borrowed: the client owns the pool, so this is valid only as long as the client lives.
  orbisk_app::InlinePool* pool = nullptr;
  orbisk_ui::Shell shell;

  Window() {
    // Comes before any date is converted, so the week does not hang on the machine's own time
    // zone.
    setenv("TZ", "Europe/Berlin", 1);
    shell.pages = orbisk_ui::calendar_pages(orbisk_ui::mail_pages());
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1440, 900};
    ctx = std::move(*gui::Context::create(o));
    orbisk_ui::install_fonts(*ctx);
    auto p = std::make_unique<orbisk_app::InlinePool>(std::make_unique<oe::DemoBackend>(oe::DemoService::create()));
    pool = p.get();
    client = std::make_unique<orbisk_app::ClientState>(std::move(p), orbisk_app::PlatformHooks{}, orbisk_app::Prefs{});
    // Each round runs the queued requests and then draws a frame; several rounds let requests that
    // follow from earlier answers run too.
    for (int i = 0; i < 6; ++i) {
      pool->run_all();
      frame();
    }
    client->prefs.page = orbisk_app::Page::Calendar;
    client->calendar.view = orbisk_app::CalendarView::Week;
    // A Wednesday, inside the week that week_events() fills.
    client->calendar.date = {2026, 6, 3};
    client->load_calendar_range();
    pool->run_all();
    frame();
    // The demo's own answers are run and a frame drawn first, then what is still queued is thrown
    // away; only after that are the events replaced, so a late answer does not overwrite them.
    pool->drop_all();
    client->calendar.events = week_events();
    client->calendar.loading = false;
    // The first frames with the new events are drawn here, outside the timing, with the backend's
    // clock moved on before each.
    for (int i = 0; i < 10; ++i) {
      ctx->headless_backend()->advance(0.1);
      frame();
    }
  }
  void logic(gui::Context& c) override { client->pump(c); }
  void update(gui::Frame& f) override { shell.show(*client, f); }
  void frame() {
    // Nothing changes between the timed frames, so each one has to be asked for.
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(*this, false);
  }
};

void BM_WeekViewFrame200Events(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.frame();
    w.pool->drop_all();  // reminder checks may queue a request now and then
  }
  // The blocks and chips the last frame showed.
  std::size_t shown = 0;
  // Every title from week_events() begins this way, so a count near 0 tells that the time was
  // measured on an empty calendar.
  for (const auto& n : w.ctx->last_access(gui::kRootViewport)->nodes()) shown += n.name.starts_with("Termin ");
  state.counters["events_shown"] = double(shown);
}
BENCHMARK(BM_WeekViewFrame200Events)->Unit(benchmark::kMillisecond);

void BM_WeekLayout200Events(benchmark::State& state) {
  // Set here again because this benchmark makes no Window and may be run alone.
  setenv("TZ", "Europe/Berlin", 1);
  const std::vector<oe::CalendarEvent> events = week_events();
  for (auto _ : state) {
    const auto visible = orbisk_ui::visible_events(events, {});
    // Seven days need eight bounds: the loop below reads starts[j + 1], which for the last day is
    // starts[7].
    const auto starts = orbisk_ui::day_start_list({2026, 6, 1}, 7);
    const auto split = orbisk_ui::split_events(visible);
    auto lanes = orbisk_ui::all_day_lanes(split.all_day, starts);
    std::size_t columns = 0;
    // Holds pointers, not copies, and is declared outside the day loop so that clear() keeps its
    // storage for the next day.
    std::vector<const oe::CalendarEvent*> day;
    for (std::size_t j = 0; j < 7; ++j) {
      day.clear();
      for (const auto* e : split.timed)
        if (orbisk_ui::event_overlaps_range(*e, starts[j], starts[j + 1])) day.push_back(e);
      // The sum only makes use of each slot, so that the column work is not optimized away.
      for (const auto& slot : orbisk_ui::assign_columns(day)) columns += slot.columns;
    }
    benchmark::DoNotOptimize(columns);
    benchmark::DoNotOptimize(lanes);
  }
}
BENCHMARK(BM_WeekLayout200Events)->Unit(benchmark::kMicrosecond);

}  // namespace


