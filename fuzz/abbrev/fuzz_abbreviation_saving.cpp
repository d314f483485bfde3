// A pair added through Ctrl-L to any LORVEX.ABV on disk, the path being the
// file itself or a symbolic link to it, with a pair as the add screen takes
// it (an abbreviation of 1 to 15 bytes above blank, an expansion of 1 to 40
// bytes from blank up; neither the end mark). No crash; a saved pair leaves
// the file as withAddedPair makes it (every old byte kept, the pair read back
// last, an end mark), through the link, with the file's mode; a duplicate or
// a full table leaves the file as it was; the table is the file's pairs, with
// the new one unless it was a duplicate.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "door/abbrev/abbreviation_file.h"
#include "door/abbrev/abbreviation_saving.h"
#include "fuzz/abbrev/added_pair_check.h"
#include "fuzz/support/input_parts.h"
#include "fuzz/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using lorvex::AddResult;

void check(bool property) {
  if (!property) std::abort();
}

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The text as the add screen's field would leave it: bytes below lowest dropped, at most length kept.
std::string fieldText(std::string_view typed, unsigned char lowest, std::size_t length) {
  std::string text;
  for (const char c : typed) {
    if (static_cast<unsigned char>(c) >= lowest && text.size() < length) text.push_back(c);
  }
  return text;
}

bool sameTable(const lorvex::AbbrevTable& a, const lorvex::AbbrevTable& b) {
  if (a.Pairs.size() != b.Pairs.size()) return false;
  for (std::size_t i = 0; i < a.Pairs.size(); ++i) {
    if (a.Pairs[i].Short != b.Pairs[i].Short || a.Pairs[i].Expansion != b.Pairs[i].Expansion) return false;
  }
  return true;
}

mode_t modeOf(const fs::path& path) {
  struct stat status {};
  check(::stat(path.c_str(), &status) == 0);
  return status.st_mode & 07777;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool throughLink = (data[0] & 1) != 0;
  const mode_t mode = (data[0] & 2) != 0 ? 0640 : 0600;
  const std::vector<std::string_view> parts =
      lorvex::fuzzing::inputParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 3);
  const lorvex::Abbreviation pair{fieldText(parts[0], 0x21, lorvex::kAddedShortLength),
                                  fieldText(parts[1], 0x20, lorvex::kAbbrevLineLength)};
  if (pair.Short.empty() || pair.Expansion.empty() || lorvex::isAbbrevEndMark(pair.Short) ||
      lorvex::isAbbrevEndMark(pair.Expansion)) {
    return 0;
  }
  const std::string before(parts[2]);

  const lorvex::fuzzing::ScratchDirectory home;
  const fs::path file = home.path() / "LORVEX.ABV";
  std::ofstream(file, std::ios::binary).write(before.data(), static_cast<std::streamsize>(before.size()));
  check(::chmod(file.c_str(), mode) == 0);
  const fs::path path = throughLink ? home.path() / "link.abv" : file;
  if (throughLink) fs::create_symlink(file.filename(), path);

  const lorvex::AbbrevTable held = lorvex::parseAbbreviationFile(before).table;
  lorvex::AbbrevTable table;
  const AddResult result = lorvex::addToAbbreviationFile(path.string(), pair, table);
  const std::string after = contents(file);

  check(modeOf(file) == mode);
  check(fs::is_symlink(path) == throughLink);
  lorvex::AbbrevTable withPair = held;
  withPair.Pairs.push_back(pair);
  switch (result) {
    case AddResult::kSaved:
      check(after == lorvex::withAddedPair(before, pair));
      check(lorvex::fuzzing::addedAsPromised(before, after, pair));
      check(sameTable(table, withPair));
      break;
    case AddResult::kDuplicate:
      check(lorvex::findAbbreviation(held, pair.Short) != nullptr);
      check(after == before && sameTable(table, held));
      break;
    case AddResult::kNotSaved:
      check(held.Pairs.size() >= lorvex::kMaxAbbrevs);
      check(after == before && sameTable(table, withPair));
      break;
  }
  return 0;
}
