// bbshost: runs a PEX plug-in for the sysop on this terminal and one telnet
// caller, or as a BBS door; `bbshost attach` joins a door as its sysop (or
// watches it), `bbshost list` shows the doors running.
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "ansi/locale_charset.h"
#include "bbshost/console/attach_command.h"
#include "bbshost/app/exit_status.h"
#include "bbshost/app/host_main.h"
#include "bbshost/app/host_options.h"
#include "bbshost/local/standard_descriptors.h"

namespace {

std::filesystem::path thisBinary(const char* argv0) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv0) : self;
}

// A directory named instead of a socket is looked in for the doors.
int attach(const lorvex::bbshost::AttachOptions& options) {
  using lorvex::bbshost::console::AttachMode;
  const auto mode = options.watch ? AttachMode::watch : AttachMode::sysop;
  const lorvex::bbshost::console::AttachTerminal terminal{.charset = lorvex::ansi::localeCharset()};
  return lorvex::bbshost::console::attachCommand(options.socket.value_or(options.logs), mode, terminal);
}

}  // namespace

int main(int argc, char** argv) {
  lorvex::bbshost::openClosedStandardDescriptors();
  int exitCode = 0;
  const auto command = lorvex::bbshost::parseCommand(argc, argv, exitCode);
  if (!command) return exitCode;
  try {
    if (command->attach) return attach(*command->attach);
    if (command->list) return lorvex::bbshost::console::listCommand(command->list->directory, std::cout, std::cerr);
    return lorvex::bbshost::runHost(*command->host, thisBinary(argv[0]));
  } catch (const std::exception& error) {
    std::cerr << "bbshost: " << error.what() << "\n";
    return lorvex::bbshost::kExitSetupFailed;
  }
}
