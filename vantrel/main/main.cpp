// Vantrel, the word processor of the Quenloft suite.
#include <string>
#include <vector>

#include "vantrel/app/program.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return vantrel_app::word_processor_main(args);
}
