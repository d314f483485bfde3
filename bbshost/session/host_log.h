// The host's own log: one timestamped line per event, in the log directory.
#pragma once

#include <filesystem>
#include <string_view>

namespace lorvex::bbshost {

inline constexpr char kHostLogName[] = "BBSHOST.LOG";

class HostLog {
 public:
  // A log in the file; each line is appended and the file closed again, so
  // a crash never loses what was written before it.
  explicit HostLog(std::filesystem::path file);

  // Appends "YYYY-MM-DD HH:MM:SS text"; control characters become blanks.
  void write(std::string_view text) const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace lorvex::bbshost
