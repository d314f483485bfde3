// What the in-memory session tests share: a home of the test's own, and a
// door's body run as a PEX in the session.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bbshost/session/session.h"
#include "host/pex_startup.h"
#include "tests/files/scratch_folder.h"

namespace lorvex::bbshost::testing {

using ScratchHome = files::testing::ScratchFolder;

// A session's setup with its home and its logs in the folder.
inline SessionSetup setupIn(const std::filesystem::path& home) {
  SessionSetup setup;
  setup.homeDir = home.string() + "/";
  setup.logDir = setup.homeDir;
  return setup;
}

inline void runInSession(Session& session, const std::function<void(Host&)>& body) {
  runPex(&session.api(), 0, nullptr, [&](Host& host, const std::vector<std::string>&) {
    body(host);
    return 0;
  });
}

}  // namespace lorvex::bbshost::testing
