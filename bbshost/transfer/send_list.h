// The files the sysop named for sending, found on disk: names relative to
// the files directory or absolute, with wildcards, and no shell involved.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex::transfer {

// More files than this in one batch are left out, with a note.
inline constexpr std::size_t kMaxSendFiles = 500;

// Splits what the sysop typed into names: blanks separate them, and a name
// in double quotes keeps its blanks.
std::vector<std::string> splitFileList(std::string_view line);

struct SendList {
  std::vector<std::filesystem::path> files;  // absolute, regular files, each once, in the order named
  std::vector<std::string> notes;            // names that found nothing, files left out
};

// Expands each name with glob(3); the files directory itself is never taken
// as a pattern. Only regular files (or links to them) are sent.
SendList expandSendList(const std::vector<std::string>& names, const std::filesystem::path& filesDirectory);

}  // namespace lorvex::transfer
