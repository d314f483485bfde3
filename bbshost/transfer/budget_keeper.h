// rz kept to the upload's budget while it runs.
#pragma once

#include <cstdint>

#include "bbshost/transfer/child_process.h"
#include "bbshost/transfer/transfer_report.h"
#include "bbshost/transfer/upload_budget.h"
#include "bbshost/transfer/upload_staging.h"

namespace lorvex::transfer {

// Each file may hold what is left of the limit: set before a byte of the
// caller's reaches rz, and again as each file ends. rz names the next file
// only after the caller's next ZFILE, which passes the relay after rz's
// closing report, so the staging directory then holds the files written and
// nothing of the next. A file that may not begin stops rz at once.
class BudgetKeeper {
 public:
  BudgetKeeper(ChildProcess& child, const UploadStaging& staging, std::uint64_t limit);

  // rz closed a file: the budget counts what the staging directory holds.
  void fileEnded();
  // rz named the next file: it is killed when the file may not begin.
  void fileBegins();
  BudgetStop stopped() const { return stopped_; }
  // How the transfer ended, once stopped.
  TransferEnd end() const { return stopped_ == BudgetStop::files ? TransferEnd::tooManyFiles : TransferEnd::overLimit; }

 private:
  ChildProcess& child_;
  const UploadStaging& staging_;
  UploadBudget budget_;
  BudgetStop stopped_ = BudgetStop::none;
};

}  // namespace lorvex::transfer
