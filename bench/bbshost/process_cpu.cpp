#include "bench/bbshost/process_cpu.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace lorvex::bbshost::bench {
namespace {

std::string procFile(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// utime and stime, fields 14 and 15, counted after the command's closing
// parenthesis (the command may hold spaces).
std::chrono::nanoseconds fromStat(pid_t pid) {
  const std::string stat = procFile(pid, "stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i < 14; ++i) fields >> field;
  long long user = 0, system = 0;
  fields >> user >> system;
  const long long perSecond = ::sysconf(_SC_CLK_TCK);
  return std::chrono::nanoseconds((user + system) * 1'000'000'000LL / perSecond);
}

}  // namespace

// bbshost and the minimal server run one thread each: the main thread's
// schedstat is the process's.
std::chrono::nanoseconds processCpu(pid_t pid) {
  std::istringstream schedstat(procFile(pid, "schedstat"));
  long long onCpu = 0;
  if (schedstat >> onCpu && onCpu > 0) return std::chrono::nanoseconds(onCpu);
  return fromStat(pid);
}

}  // namespace lorvex::bbshost::bench
