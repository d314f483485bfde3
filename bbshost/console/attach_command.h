// The `bbshost attach [SOCKET]` command.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace lorvex::bbshost::console {

// The console sockets of hosts still running in a log directory
// (bbshost-<pid>.sock whose process exists), sorted.
std::vector<std::filesystem::path> findConsoleSockets(const std::filesystem::path& logDirectory);

// Runs the command on this process's terminal. arguments are the words after
// "attach": none (the one console socket in logDirectory) or the socket's path.
// Returns the exit status (see runAttachClient; 2 for a usage error).
int attachCommand(std::span<const std::string> arguments, const std::filesystem::path& logDirectory);

}  // namespace lorvex::bbshost::console
