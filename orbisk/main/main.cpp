// Orbisk, the suite's mail and calendar client.

#include <string>
#include <vector>

#include "orbisk/app/mail_app.hpp"
#include "orbisk/main/plain_reading_pane.hpp"
#include "orbisk/ui/shell.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  orbisk_ui::ShellPages pages = orbisk_ui::mail_pages();
  pages.reading_pane = orbisk_main::plain_reading_pane;
  return orbisk_app::mail_main(args, orbisk_ui::mail_ui(std::move(pages), orbisk_app::plain_text_display));
}
