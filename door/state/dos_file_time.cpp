/*
 * Turns a file's last write time into two packed DOS words: the file clock's value becomes system
 * time, the caller's localTime breaks it down, and dosWords clamps and packs it.
 */
#include "door/state/dos_file_time.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace lorvex {

namespace {

constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 1980 + 127;

std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

DosFileTime dosWords(const std::tm& local) {
  const int year = local.tm_year + 1900;
  if (year < kFirstDosYear) return {word(0 << 9 | 1 << 5 | 1), 0};
  if (year > kLastDosYear) return {word(127 << 9 | 12 << 5 | 31), word(23 << 11 | 59 << 5 | 29)};
  // tm_mon counts from 0 but DOS months from 1. 5 March 2024, 14:30:11 gives 44 << 9 | 3 << 5 | 5
  // = 22629 and 14 << 11 | 30 << 5 | 5 = 29637; the odd second is lost.
  return {word((year - kFirstDosYear) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday),
          word(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2)};
}

std::optional<DosFileTime> dosFileTime(const std::string& path,
                                       const std::function<std::tm(std::time_t)>& localTime) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  const auto moment = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(written));
  return dosWords(localTime(std::chrono::system_clock::to_time_t(moment)));
}

}  // namespace lorvex
