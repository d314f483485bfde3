// bbshost: runs a PEX plug-in for the sysop on this terminal and one telnet caller.
#include <exception>
#include <filesystem>
#include <iostream>

#include "bbshost/exit_status.h"
#include "bbshost/host_main.h"
#include "bbshost/host_options.h"

namespace {

std::filesystem::path thisBinary(const char* argv0) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv0) : self;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = lorvex::bbshost::parseHostOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  try {
    return lorvex::bbshost::runHost(*options, thisBinary(argv[0]));
  } catch (const std::exception& error) {
    std::cerr << "bbshost: " << error.what() << "\n";
    return lorvex::bbshost::kExitSetupFailed;
  }
}
