// The host data a PEX reads through its table: who, where, and the items.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/pex_api.h"

namespace lorvex::bbshost {

struct HostData {
  LorvexUserRecord user{};
  std::string sysopName;
  std::string homeDir;  // ends in "/"
  std::string logDir;   // ends in "/"
  std::map<int, std::string> items;  // HostItemText: 11 the BBS name, 12 the host's version
  std::uint16_t chatFlag = 1;
};

}  // namespace lorvex::bbshost
