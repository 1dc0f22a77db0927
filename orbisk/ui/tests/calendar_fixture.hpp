#pragma once
// The working window with the calendar's screens over the recording demo
// service, whose jobs run when the test says so; the service can be told to
// refuse changes. Helpers place the pointer on the hour grid and drag.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "orbisk/ui/calendar_grid.hpp"
#include "orbisk/ui/calendar_page.hpp"
#include "recording_backend.hpp"

namespace orbisk_ui::test {

// A local time in the test's zone (TZ is set by each test).
inline TimeMs at(int y, unsigned m, unsigned d, unsigned h, unsigned min = 0) {
  return orbisk_engine::local_to_ms(orbisk_engine::LocalDateTime{y, m, d, h, min, 0, 0}).value();
}

// An event of `minutes` from `start`, titled `title_prefix` and its id.
inline CalendarEvent event_of(std::string id, std::string calendar, TimeMs start, std::int64_t minutes,
                              const std::string& title_prefix) {
  CalendarEvent e;
  e.id = std::move(id);
  e.title = title_prefix + " " + e.id;
  e.calendar_id = std::move(calendar);
  e.start = start;
  e.end = start + minutes * 60'000;
  return e;
}


struct CalendarSwitches {
  std::atomic<bool> refuse_delete{false};
  std::atomic<bool> refuse_save{false};
};

class CalendarBackend : public RecordingBackend {
 public:
  CalendarBackend(std::shared_ptr<orbisk_engine::DemoService> service, std::shared_ptr<CallLog> log,
                  std::shared_ptr<CalendarSwitches> switches)
      : RecordingBackend(service, log), log_(std::move(log)), switches_(std::move(switches)) {}
  std::unique_ptr<orbisk_engine::MailBackend> fork() override {
    return std::make_unique<CalendarBackend>(service(), log_, switches_);
  }
  orbisk_engine::BackendResult<void> delete_event(const orbisk_engine::CalendarEvent& e,
                                                  orbisk_engine::SeriesScope scope) override {
    if (switches_->refuse_delete) {
      log_->note("delete_event " + e.id + " refused");
      return std::unexpected(orbisk_engine::BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
    }
    return RecordingBackend::delete_event(e, scope);
  }
  orbisk_engine::BackendResult<orbisk_engine::CalendarEvent> save_event(const orbisk_engine::CalendarEvent& e,
                                                                        orbisk_engine::SeriesScope scope) override {
    if (switches_->refuse_save) {
      log_->note("save_event " + e.id + " refused");
      return std::unexpected(orbisk_engine::BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
    }
    return RecordingBackend::save_event(e, scope);
  }
  orbisk_engine::BackendResult<void> respond_event(const std::string& id, orbisk_engine::Answer a) override {
    log_->note("respond_event " + id + " " + std::to_string(int(a)));
    return DemoBackend::respond_event(id, a);
  }
  orbisk_engine::BackendResult<orbisk_engine::MailCalendar> save_calendar(const orbisk_engine::MailCalendar& c) override {
    log_->note("save_calendar '" + c.id + "' '" + c.name + "' " + std::to_string(int(c.color)));
    return DemoBackend::save_calendar(c);
  }

 private:
  std::shared_ptr<CallLog> log_;
  std::shared_ptr<CalendarSwitches> switches_;
};

struct CalendarWindow : ShellFixture {
  std::shared_ptr<CallLog> log;
  std::shared_ptr<CalendarSwitches> switches;
  std::vector<orbisk_ui::CalendarHooks> hooks;

  explicit CalendarWindow(orbisk_app::Prefs prefs = {}, gui::Vec2 size = {1280, 800},
                          std::shared_ptr<CallLog> l = std::make_shared<CallLog>(),
                          std::shared_ptr<CalendarSwitches> s = std::make_shared<CalendarSwitches>())
      : ShellFixture(nullptr, std::move(prefs), size,
                     std::make_unique<CalendarBackend>(orbisk_engine::DemoService::create(), l, s)),
        log(std::move(l)),
        switches(std::move(s)) {
    shell.pages = calendar_pages(mail_pages());
    settle();
    log->take();
  }
  orbisk_app::ClientState& c() { return *client; }
  orbisk_app::CalendarState& cal() { return client->calendar; }
  std::vector<std::string> run_jobs() {
    pool->run_all();
    return log->take();
  }
  // The calendar page on `date` in `view`, its range loaded from the service.
  void show(orbisk_engine::LocalDate date, orbisk_app::CalendarView view) {
    client->prefs.page = orbisk_app::Page::Calendar;
    cal().date = date;
    cal().view = view;
    cal().hours_scrolled = false;
    client->load_calendar_range();
    settle();
    h.frames(3);
  }
  std::optional<gui::Rect> rect_of(gui::Role role, std::string_view name) {
    auto n = h.find(role, name);
    if (!n || !n->rect) return std::nullopt;
    return *n->rect;
  }
  // The hour grid's rectangle (all 24 hours, scrolled out parts included).
  gui::Rect grid() { return rect_of(gui::Role::Panel, kHoursGridName).value_or(gui::Rect{}); }
  // The point of day column `column` at `hours` past midnight.
  gui::Vec2 at(int column, double hours) {
    const gui::Rect g = grid();
    const int days = int(orbisk_app::visible_range(cal().date, cal().view).second);
    const float cw = (g.width() - kTimeAxis - kRightRoom) / float(days);
    return {g.min.x + kTimeAxis + cw * (float(column) + 0.5f), g.min.y + float(hours) * kHourHeight};
  }
  void press(gui::Vec2 p) {
    h.move(p);
    h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, 1, {}});
    h.frames(2);
  }
  void release(gui::Vec2 p) {
    h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, 1, {}});
    h.frames(3);
  }
  void drag(gui::Vec2 from, gui::Vec2 to, int steps = 6) {
    press(from);
    for (int i = 1; i <= steps; ++i)
      h.move({from.x + (to.x - from.x) * float(i) / float(steps), from.y + (to.y - from.y) * float(i) / float(steps)});
    release(to);
  }
  // The same as it reaches a slow window: the moves come in one frame with
  // the release.
  void held_drag(gui::Vec2 from, gui::Vec2 to, int steps = 6) {
    press(from);
    for (int i = 1; i <= steps; ++i)
      h.hb->push(gui::kRootViewport, gui::PointerMovedEvent{{from.x + (to.x - from.x) * float(i) / float(steps),
                                                             from.y + (to.y - from.y) * float(i) / float(steps)}});
    release(to);
  }
  // Two clicks at one spot without the clock moving: a double click.
  void double_click(gui::Vec2 p) {
    h.click(p);
    h.click(p);
  }
  // A single click, with the clock moved on so it is not taken as the
  // second half of a double click.
  void click(gui::Vec2 p) {
    h.hb->advance(1.0);
    h.click(p);
  }
};

}  // namespace orbisk_ui::test
