// Orbisk, the suite's mail and calendar client.

#include <string>
#include <vector>

#include "orbisk/app/mail_app.hpp"
#include "orbisk/main/standin_shell.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return orbisk_app::mail_main(args, orbisk_main::standin_ui());
}
