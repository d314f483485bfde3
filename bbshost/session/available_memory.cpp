/*
 * Finds the memory still to be had, in bytes. availableMemory() reads the kernel's text and
 * availableMemoryIn() only parses it; when that yields no figure, sysinfo's free memory stands in,
 * and 0 is returned if that fails too.
 */
#include "bbshost/session/available_memory.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace lorvex::bbshost {

std::optional<std::uint64_t> availableMemoryIn(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  constexpr std::uint64_t kKibibyte = 1024;
  for (std::size_t start = 0; start < meminfo.size();) {
    // A last line without a newline ends at the text's size; start then passes it and the loop
    // stops.
    const std::size_t end = std::min(meminfo.find('\n', start), meminfo.size());
    std::string_view line = meminfo.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    std::uint64_t kibibytes = 0;
    // Parsing stops at the first non-digit, so "MemAvailable:   2048 kB" gives 2048, returned as
    // 2097152 bytes.
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kibibytes);
    if (error != std::errc() || rest == line.data()) return std::nullopt;
    if (kibibytes > std::numeric_limits<std::uint64_t>::max() / kKibibyte) return std::numeric_limits<std::uint64_t>::max();
    return kibibytes * kKibibyte;
  }
  return std::nullopt;
}

std::uint32_t availableMemory() {
  std::ifstream file("/proc/meminfo");
  const std::string meminfo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::optional<std::uint64_t> bytes = availableMemoryIn(meminfo);
  if (!bytes) {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    bytes = static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
  }
  // 8 GiB comes out as 4294967295 here, where a bare cast would wrap to 0.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(*bytes, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace lorvex::bbshost
