// files/: rewriting and locking the files a sysop keeps, for the door and
// lorvexcfg alike. It uses nothing of either.
//
// Rewriting a file the way the sysop expects of it.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace lorvex::files {

// Replaces the bytes of the file at path:
// - through a symbolic link, the file it points to is rewritten and the link stays;
// - a read-only file is refused (permission denied): one without a write bit,
//   also for root, or one we may not write;
// - in a directory we cannot write (no write bit, also for root, or not ours
//   to write), an existing file is written in place, its old bytes kept
//   whole when the disk or a size limit refuses the new ones;
// - otherwise the bytes go to a temporary file beside it, are synced and
//   renamed over it, so that a crash or a full disk never leaves half a file.
// The file keeps its permission bits (and its owner, where we may set it); a
// new file gets the usual ones. Empty on success, else what failed; on failure
// no temporary file is left.
std::error_code rewriteFile(const std::filesystem::path& path, std::string_view bytes);

// The file a path names once its symbolic links are followed (the path
// itself when it is none).
std::filesystem::path linkTarget(const std::filesystem::path& path, std::error_code& error);

// The temporary file a rewrite of target writes: "<target>.<pid>.tmp".
std::filesystem::path rewriteTemporary(const std::filesystem::path& target);

}  // namespace lorvex::files
