// The names a caller's upload may carry (rz reports them as the caller
// wrote them), against what rz may have left in the staging directory: a
// file, a directory or a symbolic link under any name, and files the upload
// directory holds already. Each name is moved in, and each is looked up as a
// PEX name too. No crash; a name moved in lands as a plain name (no '/', no
// NUL, not "." or "..") of a regular file in the upload directory, holding the
// bytes rz left under that name (or under one it reports so), and is that
// name as shown (control characters and bytes that are not UTF-8 as "?") or
// that with ".0" to ".999"; only regular files move; no file already there
// changes; nothing appears or changes outside the upload directory; a PEX
// found is a regular file directly in the PEX directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bbshost/session/pex_loader.h"
#include "bbshost/transfer/shown_name.h"
#include "bbshost/transfer/upload_staging.h"
#include "fuzz/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using lorvex::transfer::UploadStaging;

void check(bool property) {
  if (!property) std::abort();
}

std::optional<std::string> contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool plain(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// A name the setup may create inside a directory: relative, without "..", NUL or an empty part.
bool creatable(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.find('\0') != std::string::npos || name.front() == '/') return false;
  for (const auto& part : fs::path(name)) {
    if (part == ".." || part == "." || part.empty()) return false;
  }
  return name.back() != '/';
}

// "name.N" for N in 0..999.
bool numberedName(const std::string& landed, const std::string& name) {
  if (!landed.starts_with(name + ".")) return false;
  const std::string number = landed.substr(name.size() + 1);
  if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0')) return false;
  return number.find_first_not_of("0123456789") == std::string::npos;
}

std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) names.insert(entry.path().filename().string());
  return names;
}

// One run: root/uploads (with its staging directory), root/outside with a
// secret file, root/pex with two plug-ins.
class Uploads {
 public:
  Uploads() {
    fs::create_directories(uploads());
    fs::create_directories(outside());
    fs::create_directories(pex());
    write(outside() / "secret", "secret");
    write(pex() / "enterpex.so", "plug-in");
    write(pex() / "lorvex.so", "plug-in");
    std::string error;
    staging_ = UploadStaging::create(uploads(), error);
    check(staging_.has_value());
  }

  // One line of the input: its first byte says what to do with the name
  // that follows: rz left a file, a link out or a directory of that name in
  // staging, the upload directory held a file of that name, rz reported
  // that name as received, or the sysop asked for a PEX of that name.
  void line(unsigned char kind, const std::string& name) {
    const std::string staged = "staged " + std::to_string(++count_);
    switch (kind % 6) {
      case 0:
        if (stage(name, [&](const fs::path& path) { write(path, staged); })) staged_[name] = staged;
        return;
      case 1: stage(name, [](const fs::path& path) { ::symlink("../../outside/secret", path.c_str()); }); return;
      case 2: stage(name, [](const fs::path& path) { fs::create_directory(path); }); return;
      case 3:
        if (plain(name) && name.size() < 200 && !fs::exists(fs::symlink_status(uploads() / name))) {
          write(uploads() / name, "kept " + name);
          kept_[name] = "kept " + name;
        }
        return;
      case 4: moveIn(name); return;
      case 5: lookUpPex(name); return;
    }
  }

  void checkEnd() const {
    check(namesIn(root_.path()) == (std::set<std::string>{"uploads", "outside", "pex"}));
    check(namesIn(outside()) == std::set<std::string>{"secret"});
    check(contents(outside() / "secret") == "secret");
    check(namesIn(pex()) == (std::set<std::string>{"enterpex.so", "lorvex.so"}));
    for (const auto& [name, bytes] : kept_) check(contents(uploads() / name) == bytes);
    std::set<std::string> expected{staging_->path().filename().string()};
    for (const auto& [name, bytes] : kept_) expected.insert(name);
    for (const std::string& name : landed_) expected.insert(name);
    check(namesIn(uploads()) == expected);
  }

 private:
  fs::path uploads() const { return root_.path() / "uploads"; }
  fs::path outside() const { return root_.path() / "outside"; }
  fs::path pex() const { return root_.path() / "pex"; }

  template <typename Make>
  bool stage(const std::string& name, Make make) {
    if (!creatable(name)) return false;
    const fs::path path = staging_->path() / name;
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error))) return false;
    fs::create_directories(path.parent_path(), error);
    if (error) return false;
    make(path);
    return fs::exists(fs::symlink_status(path, error));
  }

  void moveIn(const std::string& name) {
    std::string error;
    const std::optional<std::string> landed = staging_->moveIn(name, error);
    if (!landed) {
      check(!error.empty());
      return;
    }
    check(plain(*landed));
    const auto staged = stagedAs(name);
    check(staged != staged_.end());
    const std::string shown = lorvex::transfer::shownName(staged->first);
    check(*landed == shown || numberedName(*landed, shown));
    check(landed_.insert(*landed).second && kept_.count(*landed) == 0);
    struct stat status {};
    check(::lstat((uploads() / *landed).c_str(), &status) == 0 && S_ISREG(status.st_mode));
    check(contents(uploads() / *landed) == staged->second);
    staged_.erase(staged);
  }

  // The file rz left that a name it reported stands for: the one of that
  // very name, else the first (in byte order) whose name rz would report so.
  std::map<std::string, std::string>::const_iterator stagedAs(const std::string& name) const {
    const auto exact = staged_.find(name);
    if (exact != staged_.end()) return exact;
    return std::find_if(staged_.begin(), staged_.end(), [&name](const auto& entry) {
      return plain(entry.first) && lorvex::transfer::nameAsLogged(entry.first) == name;
    });
  }

  void lookUpPex(const std::string& name) const {
    const std::optional<fs::path> found = lorvex::bbshost::findPex(pex(), name);
    if (!found) return;
    check(found->parent_path() == pex());
    check(fs::is_regular_file(fs::symlink_status(*found)));
  }

  lorvex::fuzzing::ScratchDirectory root_;
  std::optional<UploadStaging> staging_;
  std::map<std::string, std::string> staged_;  // regular files rz left, by name, and their bytes
  std::map<std::string, std::string> kept_;    // files the upload directory held
  std::set<std::string> landed_;
  int count_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Uploads uploads;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (!line.empty()) uploads.line(static_cast<unsigned char>(line[0]), std::string(line.substr(1)));
  }
  uploads.checkEnd();
  return 0;
}
