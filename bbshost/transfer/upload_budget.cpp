/*
 * Charges an upload for its staged files. Each hold replaces the earlier totals, so nextFile
 * judges the latest list; an empty file still costs 4096 bytes.
 */
#include "bbshost/transfer/upload_budget.h"

namespace lorvex::transfer {

void UploadBudget::hold(const std::vector<UploadStaging::StagedFile>& files) {
  charged_ = 0;
  for (const UploadStaging::StagedFile& file : files) charged_ += std::max(file.bytes, kUploadBlock);
  files_ = files.size();
}

BudgetStop UploadBudget::nextFile() const {
  if (files_ >= kMaxUploadFiles) return BudgetStop::files;
  if (room() < kUploadBlock) return BudgetStop::bytes;
  return BudgetStop::none;
}

}  // namespace lorvex::transfer
