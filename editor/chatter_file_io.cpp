// Loading and saving LORVEX<n>.CFG on disk.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ansi/cp437.h"
#include "chatter/chatter_word_reader.h"
#include "chatter/chatter_writer.h"
#include "editor/chatter_file.h"
#include "files/file_rewrite.h"

namespace lorvex::editor {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

std::string displayName(const std::filesystem::path& path) { return path.filename().string(); }

// Reads the whole file; false on a read error.
bool readWhole(std::FILE* file, std::string& text) {
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, got);
    if (got < sizeof buffer) return std::ferror(file) == 0;
  }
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
  if (file) {
    std::string text;
    if (!readWhole(file.get(), text)) {
      problem = "cannot read " + displayName(path) + ": " + std::strerror(errno);
      return false;
    }
    ChatterTextProblem bad;
    if (!readChatterText(text, chatter, bad)) {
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

}  // namespace lorvex::editor
