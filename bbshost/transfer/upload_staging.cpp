/*
 * Keeps incoming files in a temporary directory inside the upload directory and moves them out one
 * by one. create opens both directories, and the lookups and moves go through those descriptors
 * instead of path strings. moveIn finds the file, resets its mode and tries names until moveAs
 * lands it under a free one. A non-empty stagingPath_ means that this object owns the directory:
 * remove deletes the tree and clears the path.
 */
#include "bbshost/transfer/upload_staging.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "bbshost/transfer/shown_name.h"

namespace lorvex::transfer {
namespace {

constexpr const char* kStagingPattern = ".lorvex-upload-XXXXXX";

// A NUL would cut the name short where the file system reads it: the file
// moved would not be the one named.
bool plainName(const std::string& name) {
  // The explicit length keeps the NUL in the set; a plain literal would end before it.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool isRegularFile(int directory, const std::string& name, struct stat& status) {
  // A symbolic link does not count as a regular file here, whatever it points to.
  return ::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// The names in the directory the descriptor is open on, sorted.
std::vector<std::string> namesIn(int directory) {
  std::vector<std::string> names;
  // closedir also closes the descriptor given to fdopendir, so it gets a duplicate and the
  // caller's stays open. Both share one read position, which is why the listing is rewound: a
  // second call would otherwise start at the end.
  const int copy = ::dup(directory);
  DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (listing == nullptr) {
    if (copy >= 0) ::close(copy);
    return names;
  }
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

// What a file the host made itself would get: read and write for all, less
// the umask. The mode in the caller's header is the caller's word and none
// of it is kept: no setuid, setgid or sticky bit, no execute bit.
mode_t plainFileMode() {
  // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bbshost::FileDescriptor openDirectory(const char* path, int flags) {
  return bbshost::FileDescriptor(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags));
}

}  // namespace

std::string nameAsLogged(const std::string& name) {
  // "a.txt \r\nb" becomes "a.txt". A name without CR or LF is taken whole but still loses its
  // trailing blanks.
  std::string logged = name.substr(0, name.find_first_of("\r\n"));
  while (!logged.empty() && (logged.back() == ' ' || logged.back() == '\t')) logged.pop_back();
  return logged;
}

std::optional<UploadStaging> UploadStaging::create(const std::filesystem::path& directory, std::string& error) {
  bbshost::FileDescriptor target = openDirectory(directory.c_str(), 0);
  if (!target.valid()) {
    error = "cannot open the directory " + directory.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string pattern = (directory / kStagingPattern).string();
  // mkdtemp writes the chosen name over the X's in place, so from here on pattern holds the real
  // path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot write in " + directory.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  bbshost::FileDescriptor staging = openDirectory(pattern.c_str(), O_NOFOLLOW);
  if (!staging.valid()) {
    error = "cannot open " + pattern + ": " + std::strerror(errno);
    ::rmdir(pattern.c_str());
    return std::nullopt;
  }
  return UploadStaging(std::move(target), std::move(staging), pattern);
}

// The source's path is emptied explicitly, since a moved-from path may still hold text and the
// source's destructor would then delete the directory this object now owns.
UploadStaging::UploadStaging(UploadStaging&& other) noexcept
    : target_(std::move(other.target_)),
      staging_(std::move(other.staging_)),
      stagingPath_(std::exchange(other.stagingPath_, {})) {}

UploadStaging& UploadStaging::operator=(UploadStaging&& other) noexcept {
  if (this != &other) {
    // The old directory has to go while stagingPath_ still names it.
    remove();
    target_ = std::move(other.target_);
    staging_ = std::move(other.staging_);
    stagingPath_ = std::exchange(other.stagingPath_, {});
  }
  return *this;
}

UploadStaging::~UploadStaging() { remove(); }

void UploadStaging::remove() {
  if (stagingPath_.empty()) return;
  std::error_code ignored;
  // The overload with an error code does not throw for file system errors, as this runs in the
  // destructor and in a noexcept assignment.
  std::filesystem::remove_all(stagingPath_, ignored);
  stagingPath_.clear();
}

std::optional<std::string> UploadStaging::moveIn(const std::string& name, std::string& error) {
  const std::optional<std::string> received = plainName(name) ? find(name) : std::nullopt;
  if (!received) {
    error = "not received as a plain file";
    return std::nullopt;
  }
  // Done before the move, so the file does not appear in the upload directory with the caller's
  // mode.
  if (::fchmodat(staging_.get(), received->c_str(), plainFileMode(), 0) != 0) {
    error = std::string("cannot set its mode: ") + std::strerror(errno);
    return std::nullopt;
  }
  const std::string shown = shownName(*received);
  int failure = 0;
  // Attempt -1 is the shown name itself, then come .0 to .999. Only a taken name is worth another
  // try; other errors end the loop.
  for (int attempt = -1; attempt < kMaxRenames; ++attempt) {
    const std::string landed = attempt < 0 ? shown : shown + "." + std::to_string(attempt);
    if (moveAs(*received, landed, failure)) return landed;
    if (failure != EEXIST) break;
  }
  error = failure == EEXIST ? "every name for it is taken" : std::strerror(failure);
  return std::nullopt;
}

std::optional<std::string> UploadStaging::find(const std::string& name) const {
  struct stat status {};
  // The exact name wins. Otherwise the first file in sorted order whose logged form matches is
  // taken, and its full name is returned for the move.
  if (isRegularFile(staging_.get(), name, status)) return name;
  for (const std::string& candidate : namesIn(staging_.get())) {
    if (nameAsLogged(candidate) == name && isRegularFile(staging_.get(), candidate, status)) return candidate;
  }
  return std::nullopt;
}

std::vector<UploadStaging::StagedFile> UploadStaging::files() const {
  std::vector<StagedFile> files;
  for (const std::string& name : namesIn(staging_.get())) {
    struct stat status {};
    if (isRegularFile(staging_.get(), name, status)) files.push_back({name, static_cast<std::uint64_t>(status.st_size)});
  }
  return files;
}

// Without replacing: renameat2 where the file system has it, a hard link
// and an unlink where it does not.
bool UploadStaging::moveAs(const std::string& name, const std::string& landed, int& error) {
  if (::renameat2(staging_.get(), name.c_str(), target_.get(), landed.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  // These two mean that the flag or the call is not supported. linkat also fails with EEXIST on a
  // taken name, so moveIn's loop works the same either way.
  if (error != EINVAL && error != ENOSYS) return false;
  if (::linkat(staging_.get(), name.c_str(), target_.get(), landed.c_str(), 0) != 0) {
    error = errno;
    return false;
  }
  ::unlinkat(staging_.get(), name.c_str(), 0);
  return true;
}

}  // namespace lorvex::transfer
