// bbshost/transfer/: ZMODEM transfers with lrzsz over the caller's
// connection. Uses bbshost/local/'s descriptors only.
//
// Menu functions 32 and 33: files to the caller with sz, or from the caller
// with rz, relayed over the caller's connection.
#pragma once

#include "bbshost/transfer/caller_link.h"
#include "bbshost/transfer/progress_sink.h"
#include "bbshost/transfer/transfer_report.h"
#include "bbshost/transfer/transfer_request.h"

namespace lorvex::transfer {

// Runs the transfer to its end and says how it went; never throws. The
// caller's output must be flushed first; bytes the caller sends after the
// transfer's last ones are dropped before it returns, so they do not reach
// the door as keys. While it runs, SIGPIPE is blocked in this thread and the
// link's descriptors are non-blocking; both are put back.
TransferReport runTransfer(const TransferRequest& request, CallerLink& link, ProgressSink& sink);

}  // namespace lorvex::transfer
