/*
 * Adds one pair to the shared abbreviation file by locking, rereading, checking and rewriting it;
 * the lock lasts until the function returns.
 */
#include "door/abbrev/abbreviation_saving.h"

#include "door/abbrev/abbreviation_file.h"
#include "files/file_lock.h"
#include "files/file_rewrite.h"

namespace lorvex {

AddResult addToAbbreviationFile(const std::string& path, const Abbreviation& pair, AbbrevTable& table) {
  std::error_code error;
  const auto lock = files::FileLock::acquire(path, error);
  std::string bytes;
  if (!lock || !lock->readAll(bytes, error)) {
    // The table has not been replaced yet, so its earlier pairs survive.
    table.Pairs.push_back(pair);
    return AddResult::kNotSaved;
  }
  table = parseAbbreviationFile(bytes).table;
  if (findAbbreviation(table, pair.Short) != nullptr) return AddResult::kDuplicate;
  // A file that is full already would not read the pair back.
  const bool fits = table.Pairs.size() < kMaxAbbrevs;
  table.Pairs.push_back(pair);
  // With 200 pairs read, the rewrite is skipped and the file stays untouched.
  if (!fits || files::rewriteFile(path, withAddedPair(bytes, pair))) return AddResult::kNotSaved;
  return AddResult::kSaved;
}

}  // namespace lorvex
