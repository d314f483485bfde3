/*
 * Prepares what a session run in this process needs: demoHomeCopy clones the demo folder into a
 * fresh directory, and demoSessionSetup turns that path into the folders and names the session
 * starts with.
 */
#include "bench/bbshost/demo_session.h"

#include <stdlib.h>

#include <string>

#include "host/host.h"

namespace lorvex::bbshost::bench {

std::filesystem::path demoHomeCopy(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  const std::filesystem::path home = ::mkdtemp(pattern.data());
  for (const auto& entry : std::filesystem::directory_iterator(LORVEX_SOURCE_DIR "/demo")) {
    // Only regular files directly in the demo folder are copied; subfolders are skipped.
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), home / entry.path().filename());
  }
  return home;
}

SessionSetup demoSessionSetup(const std::filesystem::path& home) {
  SessionSetup setup;
  setup.homeDir = home.string() + "/";
  setup.logDir = setup.homeDir;
  setup.pexDir = LORVEX_BINARY_DIR "/pex";
  setup.sysopName = "Hannah Sysop";
  setUserField(setup.user.Name, sizeof setup.user.Name, "John Caller");
  return setup;
}

}  // namespace lorvex::bbshost::bench
