/*
 * Turns the line the sysop typed into files on disk. splitFileList cuts the line into the names
 * that expandSendList takes; expandSendList globs each name and keeps the regular files in order,
 * without repeats, up to kMaxSendFiles. A name that matches nothing, or a list cut at the limit,
 * leaves a note instead of failing the call.
 */
#include "bbshost/transfer/send_list.h"

#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace lorvex::transfer {
namespace {

// The directory's own '*', '?', '[' and '\' stand for themselves.
std::string escapedForGlob(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string patternFor(const std::string& name, const std::filesystem::path& directory) {
  if (!name.empty() && name.front() == '/') return name;
  std::string base = escapedForGlob(directory.string());
  if (base.empty() || base.back() != '/') base += '/';
  return base + name;
}

std::vector<std::string> globbed(const std::string& pattern) {
  glob_t found{};
  // glob may have allocated paths even when it reports an error, so globfree runs on both returns.
  const std::unique_ptr<glob_t, void (*)(glob_t*)> release(&found, &globfree);
  if (glob(pattern.c_str(), 0, nullptr, &found) != 0) return {};
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
  return paths;
}

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::vector<std::string> splitFileList(std::string_view line) {
  std::vector<std::string> names;
  std::string name;
  bool quoted = false;
  bool started = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      started = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (started) names.push_back(std::exchange(name, {}));
      started = false;
    } else {
      name += c;
      started = true;
    }
  }
  if (started) names.push_back(name);
  // A bare pair of quotes gives an empty name, which would otherwise be looked up as the directory
  // itself.
  std::erase(names, std::string());
  return names;
}

SendList expandSendList(const std::vector<std::string>& names, const std::filesystem::path& filesDirectory) {
  std::error_code error;
  const std::filesystem::path directory =
      std::filesystem::absolute(filesDirectory.empty() ? std::filesystem::path(".") : filesDirectory, error);
  SendList list;
  for (const std::string& name : names) {
    bool matched = false;
    for (const std::string& path : globbed(patternFor(name, directory))) {
      if (!isRegularFile(path)) continue;
      // Set before the duplicate test, so a name whose files are all listed already gets no note.
      matched = true;
      const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
      if (std::find(list.files.begin(), list.files.end(), file) != list.files.end()) continue;
      // Tested after the duplicates, so repeating a listed file does not trip the limit; the first
      // new file past it ends the whole expansion.
      if (list.files.size() == kMaxSendFiles) {
        list.notes.push_back("More than " + std::to_string(kMaxSendFiles) + " files: the rest are left out");
        return list;
      }
      list.files.push_back(file);
    }
    if (!matched) list.notes.push_back("No file matches " + name);
  }
  return list;
}

}  // namespace lorvex::transfer
