// A folder of its own for one test, removed with everything in it, even
// where the test made parts of it read-only.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex::files::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvex-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) ::chmod(entry.path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Makes the directory name (and its parents) inside the folder.
  std::filesystem::path directory(const std::string& name) const {
    const std::filesystem::path made = path_ / name;
    std::filesystem::create_directories(made);
    return made;
  }

  std::filesystem::path write(const std::string& name, std::string_view bytes, mode_t mode = 0644) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    ::chmod(file.c_str(), mode);
    return file;
  }
  // A file's bytes; nothing for a directory or a missing file.
  std::string read(const std::string& name) const {
    if (!std::filesystem::is_regular_file(path_ / name)) return {};
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  mode_t mode(const std::string& name) const {
    struct stat info {};
    return ::stat((path_ / name).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  // Every name below the folder, subfolders' entries as "sub/name".
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
      result.push_back(entry.path().lexically_relative(path_).string());
    std::sort(result.begin(), result.end());
    return result;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace lorvex::files::testing
