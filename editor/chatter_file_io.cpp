// Loading and saving LORVEX<n>.CFG on disk.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ansi/cp437.h"
#include "chatter/chatter_word_reader.h"
#include "chatter/chatter_writer.h"
#include "editor/chatter_changes.h"
#include "editor/chatter_file.h"
#include "files/file_lock.h"
#include "files/file_rewrite.h"

namespace lorvex::editor {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

std::string displayName(const std::filesystem::path& path) { return path.filename().string(); }

// The file 64 KB at a time; the first read error ends it and is kept.
class FilePieces : public ChatterBytes {
 public:
  explicit FilePieces(std::FILE* file) : file_(file) {}

  std::string_view nextPiece() override {
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (got < buffer_.size() && error_ == 0 && std::ferror(file_) != 0) error_ = errno != 0 ? errno : EIO;
    return {buffer_.data(), got};
  }
  int error() const { return error_; }

 private:
  std::FILE* file_;
  std::vector<char> buffer_ = std::vector<char>(65536);
  int error_ = 0;
};

// What the locked file holds now, with the defaults; nothing when it does not
// read. It is read through a descriptor of its own, from the start: the lock
// stays with the lock's, which stays open.
std::optional<ChatterDef> lockedChatter(const files::FileLock& lock, int chatterNumber) {
  const int copy = ::fcntl(lock.descriptor(), F_DUPFD_CLOEXEC, 0);
  FilePointer file(copy >= 0 ? ::fdopen(copy, "rb") : nullptr);
  if (!file) {
    if (copy >= 0) ::close(copy);
    return std::nullopt;
  }
  std::rewind(file.get());
  FilePieces pieces(file.get());
  ChatterDef chatter;
  ChatterTextProblem bad;
  if (!readChatterText(pieces, chatter, bad) || pieces.error() != 0) return std::nullopt;
  applyChatterDefaults(chatter, chatterNumber);
  return chatter;
}

std::string badNumberReport(const std::filesystem::path& path, const ChatterTextProblem& problem) {
  return displayName(path) + " line " + std::to_string(problem.line) + ": expected a number, found \"" +
         ansi::cp437ToUtf8(problem.found) + "\"";
}

}  // namespace

bool loadChatterFile(const std::filesystem::path& path, int chatterNumber, ChatterDef& chatter,
                     std::string& problem) {
  chatter = ChatterDef{};
  const FilePointer file(std::fopen(path.c_str(), "rb"));
  // A file that is there but cannot be opened is no missing one: its
  // defaults would be saved over it.
  if (!file && errno != ENOENT && errno != ENOTDIR) {
    problem = "cannot read " + displayName(path) + ": " + std::strerror(errno);
    return false;
  }
  if (file) {
    FilePieces pieces(file.get());
    ChatterTextProblem bad;
    const bool read = readChatterText(pieces, chatter, bad);
    if (pieces.error() != 0) {
      problem = "cannot read " + displayName(path) + ": " + std::strerror(pieces.error());
      return false;
    }
    if (!read) {
      problem = badNumberReport(path, bad);
      return false;
    }
  }
  applyChatterDefaults(chatter, chatterNumber);
  return true;
}

bool saveChatterFile(const std::filesystem::path& path, const ChatterDef& chatter, std::string& problem) {
  if (const std::error_code error = files::rewriteFile(path, writeChatterText(chatter))) {
    problem = "cannot write " + displayName(path) + ": " + error.message();
    return false;
  }
  return true;
}

bool saveChatterChanges(const std::filesystem::path& path, int chatterNumber, const ChatterDef& loaded,
                        const ChatterDef& edited, std::string& problem) {
  std::error_code error;
  // The lock would make a missing file, and a door starting meanwhile would
  // read it empty.
  if (!std::filesystem::exists(path, error)) return saveChatterFile(path, edited, problem);
  const auto lock = files::FileLock::acquire(path, error);
  const std::optional<ChatterDef> onDisk = lock ? lockedChatter(*lock, chatterNumber) : std::nullopt;
  if (!onDisk) return saveChatterFile(path, edited, problem);
  return saveChatterFile(path, withChangesOf(loaded, edited, *onDisk), problem);
}

}  // namespace lorvex::editor
