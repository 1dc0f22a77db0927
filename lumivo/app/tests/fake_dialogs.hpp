#pragma once
// A stand-in for the desktop's dialog program: a script named "zenity" that
// logs its arguments and answers with $FAKE_DIALOG_ANSWER (exit 0), or
// cancels (exit 1) when that is empty. QUENLOFT_DIALOGS points at it for the
// life of the value.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shared/platform/files.hpp"

namespace lumivo_app::test {

struct FakeDialogs {
  platform::TempFolder folder;

  FakeDialogs() {
    folder = std::move(*platform::make_temp_folder("lumivo-dialogs-"));
    const auto script = folder.path() / "zenity";
    (void)platform::replace_file(script,
                                 "#!/bin/sh\n"
                                 "printf '%s\\n' \"$*\" >> \"$FAKE_DIALOG_LOG\"\n"
                                 "if [ -n \"$FAKE_DIALOG_ANSWER\" ]; then printf '%s\\n' \"$FAKE_DIALOG_ANSWER\"; exit 0; fi\n"
                                 "exit 1\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("QUENLOFT_DIALOGS", script.c_str(), 1);
    ::setenv("FAKE_DIALOG_LOG", log().c_str(), 1);
    answer({});
  }
  ~FakeDialogs() {
    ::unsetenv("QUENLOFT_DIALOGS");
    ::unsetenv("FAKE_DIALOG_ANSWER");
    ::unsetenv("FAKE_DIALOG_LOG");
  }
  void answer(const std::string& path) { ::setenv("FAKE_DIALOG_ANSWER", path.c_str(), 1); }
  std::filesystem::path log() const { return folder.path() / "log.txt"; }
  std::string asked() const {
    auto text = platform::read_file(log(), 1 << 20);
    return text ? *text : std::string();
  }
};

}  // namespace lumivo_app::test
