/*
 * Answers single-key look-ups from one cached file text. Each look-up stats the path first and
 * reads the file again when path or stat differs from the stored ones; findIniKey then scans the
 * text from its start.
 */
#include "bbshost/core/ini_files.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "bbshost/core/ini_lookup.h"

namespace lorvex::bbshost {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

bool IniFiles::readKey(const std::string& path, const char* key, char* buffer, int maxLength) {
  if (key == nullptr || buffer == nullptr || maxLength < 0) return false;
  buffer[0] = '\0';
  const std::string* text = textOf(path);
  if (text == nullptr) return false;
  std::string value;
  // The value is cut to maxLength before the copy, so buffer needs maxLength + 1 bytes: with 0,
  // just the terminator is written.
  if (!findIniKey(*text, key, value, static_cast<std::size_t>(maxLength))) return false;
  std::memcpy(buffer, value.data(), value.size());
  buffer[value.size()] = '\0';
  return true;
}

const std::string* IniFiles::textOf(const std::string& path) {
  struct stat identity {};
  if (::stat(path.c_str(), &identity) != 0 || !S_ISREG(identity.st_mode)) {
    kept_.reset();
    return nullptr;
  }
  if (kept_ && kept_->path == path && sameFile(kept_->identity, identity)) return &kept_->text;
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::ostringstream whole;
  whole << file.rdbuf();  // one bulk read: a settings file may hold a 10 MB line
  // The stat predates the read, so a file changed in between mismatches at the next look-up.
  kept_ = Kept{path, identity, std::move(whole).str()};
  return &kept_->text;
}

}  // namespace lorvex::bbshost
