/*
 * Corrects a path from left to right, so that each directory is searched under its already
 * corrected name. A part that exists as written is kept even when other spellings exist beside it.
 */
#include "bbshost/core/path_case.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace lorvex::bbshost {
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The first name in directory, in sorted order, that matches name.
std::optional<std::string> matchIn(const std::filesystem::path& directory, const std::string& name) {
  std::error_code error;
  std::vector<std::string> matches;
  for (const auto& entry : std::filesystem::directory_iterator(directory.empty() ? "." : directory, error)) {
    const std::string found = entry.path().filename().string();
    if (sameIgnoringCase(found, name)) matches.push_back(found);
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is unspecified, so the smallest name by byte value is taken: with README.TXT
  // and readme.txt both there, ReadMe.txt gives README.TXT.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::filesystem::path findIgnoringCase(const std::filesystem::path& path) {
  std::filesystem::path found;
  bool lost = false;
  for (const auto& part : path) {
    std::error_code error;
    const std::string name = part.string();
    // Once a part has matched nothing, there is no directory to search for the rest, which is
    // appended as written.
    if (lost || name == "/" || name == "." || name == ".." || std::filesystem::exists(found / part, error)) {
      found /= part;
      continue;
    }
    const auto match = matchIn(found, name);
    lost = !match;
    found /= match ? std::filesystem::path(*match) : part;
  }
  return found;
}

}  // namespace lorvex::bbshost
