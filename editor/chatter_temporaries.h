// The temporary files LORVEX<n>.CFG is saved through, and the clean-up of
// those a run that died left behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace lorvex::editor {

// The saver writes a chatter file to "<name>.<pid>.tmp" beside it and renames
// that over it when it is whole; pid is the saving process. This is the one
// place that knows the form: the clean-up below follows it.
std::filesystem::path temporaryFileOf(const std::filesystem::path& chatterFile, pid_t pid);

// The pid in the name of such a temporary of a chatter file,
// "LORVEX<n>.CFG.<pid>.tmp"; empty for every other name.
std::optional<pid_t> temporaryFileOwner(std::string_view fileName);

// Removes the chatter files' temporaries in folder whose process is gone
// (killed in the middle of a save); a running process's, and every file of
// any other name, stay.
void removeStaleTemporaries(const std::filesystem::path& folder);

}  // namespace lorvex::editor
