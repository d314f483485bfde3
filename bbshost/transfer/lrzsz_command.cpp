/*
 * Builds argument lists with the program first, one element per argument, so a file name with
 * blanks stays whole without quoting.
 */
#include "bbshost/transfer/lrzsz_command.h"

namespace lorvex::transfer {

std::vector<std::string> sendCommand(const std::string& program, bool escapeControls,
                                     const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> command{program, "-vv", "-b"};
  // With escapeControls and the file /a/b, the list ends as -vv -b -e -- /a/b.
  if (escapeControls) command.emplace_back("-e");
  command.emplace_back("--");
  for (const std::filesystem::path& file : files) command.push_back(file.string());
  return command;
}

std::vector<std::string> receiveCommand(const std::string& program, bool escapeControls) {
  std::vector<std::string> command{program, "-vv", "-b", "-R", "-E"};
  if (escapeControls) command.emplace_back("-e");
  return command;
}

std::string programFor(const TransferRequest& request) {
  // The direction matters only when the request names no program.
  if (!request.program.empty()) return request.program;
  return request.direction == TransferDirection::send ? "sz" : "rz";
}

}  // namespace lorvex::transfer
