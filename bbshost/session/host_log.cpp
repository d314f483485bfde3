#include "bbshost/session/host_log.h"

#include <ctime>
#include <fstream>
#include <string>

namespace lorvex::bbshost {

HostLog::HostLog(std::filesystem::path file) : file_(std::move(file)) {}

void HostLog::write(std::string_view text) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  std::string line = stamp;
  for (const char c : text) line.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  line.push_back('\n');
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace lorvex::bbshost
