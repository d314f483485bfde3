// Fills a host's table from a struct of static operations named as the table's fields.
#pragma once

#include "host/pex_api.h"

namespace lorvex {

// Binds every operation of the table to Operations::<same name>; the host data
// pointers are the caller's to set.
template <class Operations>
void bindOperations(LorvexHostApi& api, void* host) {
  api.size = sizeof(LorvexHostApi);
  api.version = LORVEX_PEX_API_VERSION;
  api.host = host;
  api.HostPutChar = &Operations::HostPutChar;
  api.HostPrint = &Operations::HostPrint;
  api.HostSetColor = &Operations::HostSetColor;
  api.HostGotoXY = &Operations::HostGotoXY;
  api.HostClearToEol = &Operations::HostClearToEol;
  api.HostLocalOutput = &Operations::HostLocalOutput;
  api.HostRemoteOutput = &Operations::HostRemoteOutput;
  api.HostGetKey = &Operations::HostGetKey;
  api.HostKeyWasRemote = &Operations::HostKeyWasRemote;
  api.HostPollKey = &Operations::HostPollKey;
  api.HostWaitForKeys = &Operations::HostWaitForKeys;
  api.HostInputLine = &Operations::HostInputLine;
  api.HostAskYesNo = &Operations::HostAskYesNo;
  api.HostListStart = &Operations::HostListStart;
  api.HostListLine = &Operations::HostListLine;
  api.HostDelay = &Operations::HostDelay;
  api.HostMenuFunction = &Operations::HostMenuFunction;
  api.HostShowScreenFile = &Operations::HostShowScreenFile;
  api.HostReadIniKey = &Operations::HostReadIniKey;
  api.HostLogLine = &Operations::HostLogLine;
  api.HostFreezeTime = &Operations::HostFreezeTime;
  api.HostUnfreezeTime = &Operations::HostUnfreezeTime;
  api.HostInstallKeyHook = &Operations::HostInstallKeyHook;
  api.HostRemoveKeyHook = &Operations::HostRemoveKeyHook;
  api.HostMemoryFree = &Operations::HostMemoryFree;
  api.HostItemText = &Operations::HostItemText;
  api.HostExit = &Operations::HostExit;
}

}  // namespace lorvex
