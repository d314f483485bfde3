// The command lines of sz and rz for a transfer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bbshost/transfer/transfer_request.h"

namespace lorvex::transfer {

// sz -vv -b [-e] -- FILE...: progress on standard error, no line-end
// conversion, every control character escaped when the link is not eight-bit
// clean. The files are absolute paths, so none reads as an option.
std::vector<std::string> sendCommand(const std::string& program, bool escapeControls,
                                     const std::vector<std::filesystem::path>& files);

// rz -vv -b -R -E [-e]: rz's restricted mode stays on and is tightened: no
// absolute or ".." names (the default), no subdirectories and no hidden
// files (-R); a name already taken gets a number (-E). A name rz refuses ends
// the caller's batch there; the host goes on.
std::vector<std::string> receiveCommand(const std::string& program, bool escapeControls);

// The program a request runs: its own, or sz or rz.
std::string programFor(const TransferRequest& request);

}  // namespace lorvex::transfer
