#pragma once
// A native presentation whose deck.json is bigger than the reader takes
// (600 MB of JSON, mostly blanks, deflated to well under a megabyte),
// written by Python's zipfile so that the package is one another program
// made. False when python3 is not there.

#include <filesystem>
#include <string>

#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace lumivo_edit::test {

inline bool write_oversized_deck(const std::filesystem::path& file) {
  const std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    z.writestr('mimetype', 'application/vnd.kelid.lumivo+zip')\n"
      "    info = zipfile.ZipInfo('deck.json')\n"
      "    info.compress_type = zipfile.ZIP_DEFLATED\n"
      "    with z.open(info, 'w') as f:\n"
      "        f.write(b'{\"format\":\"lumivo\",\"version\":2,\"deck\":{}}')\n"
      "        blanks = b' ' * (1 << 20)\n"
      "        for _ in range(600):\n"
      "            f.write(blanks)\n";
  platform::RunOptions o;
  o.time_limit = platform::testing::patient(300);
  auto r = platform::run_program({"/usr/bin/python3", "-c", script, file.string()}, o);
  return r && r->exit_code == 0;
}

}  // namespace lumivo_edit::test
