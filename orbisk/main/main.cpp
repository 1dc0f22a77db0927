// Orbisk, the suite's mail and calendar client.

#include <string>
#include <vector>

#include "orbisk/app/mail_app.hpp"
#include "orbisk/html/convert.hpp"
#include "orbisk/html/reading.hpp"
#include "orbisk/ui/calendar_page.hpp"
#include "orbisk/ui/compose_window.hpp"
#include "orbisk/ui/shell.hpp"

namespace {

// What the reading pane needs of compose and the calendar: the compose
// window in its place while a mail is written, and answers to the message
// whose button was clicked.
orbisk_html::ReadingHooks reading_hooks() {
  orbisk_html::ReadingHooks hooks;
  hooks.compose_window = [](orbisk_app::ClientState& c, gui::Frame& f, const gui::Rect& r) {
    orbisk_ui::compose_window(c, f, r, orbisk_html::html_plain_text);
  };
  hooks.open_reply_draft = [](orbisk_app::ClientState& c, const orbisk_engine::Message& m,
                              orbisk_html::ReplyKind kind) {
    c.open_reply_draft(m, orbisk_engine::ReferenceKind(std::uint8_t(kind)));
  };
  hooks.show_in_calendar = [](orbisk_app::ClientState& c, orbisk_engine::TimeMs time) { c.show_in_calendar(time); };
  return hooks;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  orbisk_ui::ShellPages pages = orbisk_ui::calendar_pages(orbisk_ui::mail_pages());
  pages.reading_pane = orbisk_html::reading_pane_area(reading_hooks());
  return orbisk_app::mail_main(args, orbisk_ui::mail_ui(std::move(pages), orbisk_html::convert_body));
}
