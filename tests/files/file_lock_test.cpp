/*
 * Checks that FileLock shuts out other openers while it lives, creates a missing file, reports why
 * an open failed, and ends up on the file the path names even after a rewrite has replaced it. Two
 * helpers look from outside: one tries to lock the path afresh, the other compares the locked file
 * with the named one.
 */
#include "files/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <thread>

#include "files/file_rewrite.h"
#include "tests/files/scratch_folder.h"

namespace lorvex::files {
namespace {

using testing::ScratchFolder;

// Whether a second opener of the file could lock it now, without waiting.
bool lockableBySomeoneElse(const std::filesystem::path& path) {
  // flock locks belong to an open file description, not to the process, so this separate open
  // competes with a FileLock held by the same test. LOCK_NB makes it fail at once instead of
  // hanging.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

bool holdsTheNamedFile(const FileLock& lock, const std::filesystem::path& path) {
  // An inode number is unique only within one file system, so the device is compared too.
  struct stat held {};
  struct stat named {};
  return ::fstat(lock.descriptor(), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

TEST(FileLock, KeepsOthersOutUntilItIsReleased) {
  const ScratchFolder folder;
  const auto path = folder.write("LORVEX.ABV", "brb\r\n");
  {
    std::error_code error;
    const auto lock = FileLock::acquire(path, error);
    ASSERT_TRUE(lock.has_value()) << error.message();
    EXPECT_FALSE(lockableBySomeoneElse(path));
    std::string bytes;
    ASSERT_TRUE(lock->readAll(bytes, error));
    EXPECT_EQ(bytes, "brb\r\n");
  }
  EXPECT_TRUE(lockableBySomeoneElse(path));
}

TEST(FileLock, CreatesAMissingFileEmpty) {
  const ScratchFolder folder;
  std::error_code error;
  const auto lock = FileLock::acquire(folder.path() / "LORVEX.ABV", error);
  ASSERT_TRUE(lock.has_value()) << error.message();
  EXPECT_EQ(folder.names(), std::vector<std::string>{"LORVEX.ABV"});
  EXPECT_EQ(folder.read("LORVEX.ABV"), "");
}

TEST(FileLock, SaysWhyWhenTheFileCannotBeOpened) {
  const ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "LORVEX.ABV");
  std::error_code error;
  EXPECT_FALSE(FileLock::acquire(folder.path() / "LORVEX.ABV", error).has_value());
  EXPECT_EQ(error, std::make_error_code(std::errc::is_a_directory));
}

// A waiter that got the lock on the file the holder then replaced takes it
// again on the new one: it reads what the holder wrote, whichever of the two
// came first.
TEST(FileLock, FollowsTheFileARewriteReplaced) {
  const ScratchFolder folder;
  const auto path = folder.write("LORVEX.ABV", "old");
  std::error_code error;
  auto holder = FileLock::acquire(path, error);
  ASSERT_TRUE(holder.has_value());
  std::string seen;
  bool heldTheNamedFile = false;
  // The waiter may open the old file and block on its lock, or start late and open the new one;
  // both orders must pass. It has its own error variable because the main thread is using the
  // other.
  std::thread waiter([&] {
    std::error_code waitError;
    const auto lock = FileLock::acquire(path, waitError);
    if (!lock) return;
    heldTheNamedFile = holdsTheNamedFile(*lock, path);
    lock->readAll(seen, waitError);
  });
  ASSERT_FALSE(rewriteFile(path, "new"));
  // This must come before the join: a waiter blocked on the old file's lock would otherwise never
  // finish.
  holder.reset();
  waiter.join();
  EXPECT_TRUE(heldTheNamedFile);
  EXPECT_EQ(seen, "new");
}

}  // namespace
}  // namespace lorvex::files
