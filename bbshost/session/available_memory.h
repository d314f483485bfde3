// How much memory a program could still get here, for HostMemoryFree.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lorvex::bbshost {

// The MemAvailable line of /proc/meminfo in bytes; nothing when the text
// has none (an old kernel).
std::optional<std::uint64_t> availableMemoryIn(std::string_view meminfo);

// MemAvailable (the free memory and what the kernel can take back from its
// caches), or the free memory where the kernel does not say, clamped to the
// 32 bits the host operation carries.
std::uint32_t availableMemory();

}  // namespace lorvex::bbshost
