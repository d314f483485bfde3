// A program the host runs: started from an argv, never from a shell line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lorvex::bbshost {

struct SpawnRequest {
  std::vector<std::string> argv;         // the program (looked up on PATH) and its arguments
  std::vector<std::string> environment;  // the whole of it, "NAME=value"
  int input = -1;                        // the program's standard input; -1: /dev/null
  int output = -1;                       // its standard output and error
  int errors = -1;
  std::optional<std::filesystem::path> directory;  // where it starts; the host's own when empty
};

// Starts the program in a session of its own, with no signal blocked and the
// usual ones at their defaults whatever the host does with them, and with no
// descriptor of the host's but its three. The pid, or nothing with a one-line
// error ("cannot run PROGRAM: why").
std::optional<pid_t> spawnProgram(const SpawnRequest& request, std::string& error);

// The host's own environment, "NAME=value" each.
std::vector<std::string> hostEnvironment();

}  // namespace lorvex::bbshost
