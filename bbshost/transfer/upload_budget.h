// What one upload may take of the disk: its files' bytes up to the limit,
// each file counted as one block at least, and so many files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bbshost/transfer/transfer_request.h"
#include "bbshost/transfer/upload_staging.h"

namespace lorvex::transfer {

// A file takes this much of the disk whatever its size, and an empty file
// an inode besides: every file counts as this much at least.
inline constexpr std::uint64_t kUploadBlock = 4096;

// Why a file may not begin.
enum class BudgetStop { none, bytes, files };

class UploadBudget {
 public:
  explicit UploadBudget(std::uint64_t limit) : limit_(limit) {}

  // What the upload holds now: every file rz has written, each taking its
  // bytes and kUploadBlock at least.
  void hold(const std::vector<UploadStaging::StagedFile>& files);
  // Whether rz may begin another file: not once the upload holds
  // kMaxUploadFiles, nor when not even a block of the limit is left.
  BudgetStop nextFile() const;
  // The most the next file may hold.
  std::uint64_t room() const { return limit_ - std::min(limit_, charged_); }

 private:
  std::uint64_t limit_;
  std::uint64_t charged_ = 0;
  std::size_t files_ = 0;
};

}  // namespace lorvex::transfer
