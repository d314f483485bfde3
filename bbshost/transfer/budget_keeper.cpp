/*
 * Keeps a running child within an upload limit: each closed file is counted from staging and the
 * remaining room becomes the child's new file size limit.
 */
#include "bbshost/transfer/budget_keeper.h"

namespace lorvex::transfer {

BudgetKeeper::BudgetKeeper(ChildProcess& child, const UploadStaging& staging, std::uint64_t limit)
    : child_(child), staging_(staging), budget_(limit) {
  child_.limitFileSize(budget_.room());
}

void BudgetKeeper::fileEnded() {
  budget_.hold(staging_.files());
  child_.limitFileSize(budget_.room());
}

void BudgetKeeper::fileBegins() {
  // The first refusal stays, so end() keeps reporting its reason.
  if (stopped_ != BudgetStop::none) return;
  stopped_ = budget_.nextFile();
  if (stopped_ != BudgetStop::none) child_.kill();
}

}  // namespace lorvex::transfer
