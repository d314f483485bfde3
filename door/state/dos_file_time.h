// A file's modification moment as DOS keeps it: a date word and a time word.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace lorvex {

struct DosFileTime {
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  std::uint16_t time = 0;  // hour << 11 | minute << 5 | seconds / 2
};

// The DOS words of a broken-down local time; moments outside 1980..2107,
// which DOS cannot write, are held at the nearest end of that range.
DosFileTime dosWords(const std::tm& local);

// The DOS words of a regular file's modification time, converted to local
// time with localTime; nothing when the file does not exist.
std::optional<DosFileTime> dosFileTime(const std::string& path,
                                       const std::function<std::tm(std::time_t)>& localTime);

}  // namespace lorvex
