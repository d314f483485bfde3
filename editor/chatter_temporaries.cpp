/*
 * Builds the name of a save's temporary file, reads the owning pid back out of such a name, and
 * deletes those files whose owner has ended. The parser eats the name from the front: takeText and
 * takeNumber cut what they match off the view, so the order of the calls is the order of the parts
 * in the name. The clean-up asks the parser for a pid first and the kernel about that process
 * second.
 */
#include "editor/chatter_temporaries.h"

#include <signal.h>

#include <cerrno>
#include <climits>
#include <string>
#include <system_error>

namespace lorvex::editor {
namespace {

constexpr std::string_view kPrefix = "LORVEX";
constexpr std::string_view kChatterSuffix = ".CFG.";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kMostChatterDigits = 3;
constexpr std::size_t kMostPidDigits = 10;

// A decimal number without leading zeros, of at most `most` digits, taken off
// the front of text; empty when text does not start with one.
std::optional<long long> takeNumber(std::string_view& text, std::size_t most) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // A leading zero is refused, and with it the number 0: kill would take pid 0 as the caller's own
  // process group.
  if (digits == 0 || digits > most || text[0] == '0') return std::nullopt;
  long long value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[i] - '0');
  text.remove_prefix(digits);
  return value;
}

bool takeText(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

// kill with signal 0 asks only whether the process is there; EPERM means it
// is, under another user.
bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::filesystem::path temporaryFileOf(const std::filesystem::path& chatterFile, pid_t pid) {
  std::filesystem::path temporary = chatterFile;
  temporary += "." + std::to_string(pid) + std::string(kTemporarySuffix);
  return temporary;
}

std::optional<pid_t> temporaryFileOwner(std::string_view fileName) {
  if (!takeText(fileName, kPrefix) || !takeNumber(fileName, kMostChatterDigits) ||
      !takeText(fileName, kChatterSuffix)) {
    return std::nullopt;
  }
  const std::optional<long long> pid = takeNumber(fileName, kMostPidDigits);
  // Ten digits can exceed INT_MAX: 2147483648 fits the long long and is refused here, before the
  // cast. What is left of the name must be the suffix exactly.
  if (!pid || *pid > INT_MAX || fileName != kTemporarySuffix) return std::nullopt;
  return static_cast<pid_t>(*pid);
}

void removeStaleTemporaries(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::directory_iterator end;
  for (std::filesystem::directory_iterator it(folder, error); !error && it != end; it.increment(error)) {
    const std::optional<pid_t> owner = temporaryFileOwner(it->path().filename().string());
    std::error_code ignored;
    // symlink_status does not follow links, so a symbolic link with a matching name is left alone.
    if (!owner || it->symlink_status(ignored).type() != std::filesystem::file_type::regular) continue;
    if (processIsGone(*owner)) std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace lorvex::editor
