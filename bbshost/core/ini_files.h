// INI files as a door reads them: one key at a time, dozens of keys in a row.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace lorvex::bbshost {

// HostReadIniKey with the file read once: its text is kept for as long as
// the path names the same file with the same size and modification time, so
// a door that reads 64 keys reads a large file once, and an edited file is
// read again.
class IniFiles {
 public:
  // As readIniKey: false when the file cannot be read or has no such key.
  bool readKey(const std::string& path, const char* key, char* buffer, int maxLength);

 private:
  struct Kept {
    std::string path;
    struct stat identity {};
    std::string text;
  };

  const std::string* textOf(const std::string& path);

  std::optional<Kept> kept_;
};

}  // namespace lorvex::bbshost
