#include "bbshost/app/page_plan.h"

#include <cmath>
#include <system_error>

#include "ansi/cp437.h"
#include "bbshost/caller/caller_text.h"

namespace lorvex::bbshost {
namespace {

// The attach command names this very program, so it works when no bbshost is on the PATH.
std::string thisProgram() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("bbshost") : self.string();
}

std::chrono::milliseconds limitOf(double minutes) {
  return std::chrono::milliseconds(std::llround(minutes * 60'000.0));
}

}  // namespace

bool pageAsked(const HostOptions& options) { return !options.pageCommand.empty() || options.pageMinutes > 0; }

// The names whole, not cut to the door's record: a page may show them all.
console::DoorIdentity doorIdentity(const HostOptions& options, const DoorPlan& plan) {
  // A BBS fills the options from what the caller typed; the page command may write them to a terminal.
  if (!plan.dropFile) return {0, withoutUtf8Controls(options.userName), withoutUtf8Controls(options.userAlias)};
  const DropFile& dropFile = *plan.dropFile;
  return {dropFile.node, ansi::cp437ToUtf8(dropFile.callerRealName), ansi::cp437ToUtf8(dropFile.callerAlias)};
}

console::PageSettings pagePlan(const HostOptions& options, const DoorPlan& plan, const std::filesystem::path& logs,
                               const std::filesystem::path& socket) {
  console::PageSettings settings;
  if (!options.pageCommand.empty()) {
    settings.command.push_back(options.pageCommand);
    settings.command.insert(settings.command.end(), options.pageArguments.begin(), options.pageArguments.end());
  }
  const console::DoorIdentity caller = doorIdentity(options, plan);
  settings.environment = {
      {"LORVEX_CALLER", caller.caller},
      {"LORVEX_ALIAS", caller.alias},
      {"LORVEX_NODE", caller.node > 0 ? std::to_string(caller.node) : ""},
      {"LORVEX_BBS", options.bbsName},
      {"LORVEX_SOCKET", socket.string()},
      {"LORVEX_ATTACH", console::shellWord(thisProgram()) + " attach " + console::shellWord(socket.string())},
  };
  settings.limit = limitOf(options.pageMinutes);
  settings.chatLog = logs / "LORVEX.LOG";
  return settings;
}

}  // namespace lorvex::bbshost
