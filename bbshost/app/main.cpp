// bbshost: runs a PEX plug-in for the sysop on this terminal and one telnet
// caller, or as a BBS door; `bbshost attach` joins a door as its sysop.
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "bbshost/console/attach_command.h"
#include "bbshost/app/exit_status.h"
#include "bbshost/app/host_main.h"
#include "bbshost/app/host_options.h"

namespace {

std::filesystem::path thisBinary(const char* argv0) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv0) : self;
}

// A directory named instead of a socket is looked in for the one socket.
int attach(const lorvex::bbshost::AttachOptions& options) {
  std::error_code error;
  if (options.socket && !std::filesystem::is_directory(*options.socket, error)) {
    const std::vector<std::string> socket{options.socket->string()};
    return lorvex::bbshost::console::attachCommand(socket, options.logs);
  }
  return lorvex::bbshost::console::attachCommand({}, options.socket.value_or(options.logs));
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto command = lorvex::bbshost::parseCommand(argc, argv, exitCode);
  if (!command) return exitCode;
  try {
    if (command->attach) return attach(*command->attach);
    return lorvex::bbshost::runHost(*command->host, thisBinary(argv[0]));
  } catch (const std::exception& error) {
    std::cerr << "bbshost: " << error.what() << "\n";
    return lorvex::bbshost::kExitSetupFailed;
  }
}
