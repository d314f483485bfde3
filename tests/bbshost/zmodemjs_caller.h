// A caller whose client is a web BBS client's: zmodem.js's Sentry over a
// telnet connection, under Node.js (tests/xterm/zmodem_caller.mjs). The test
// reads what the Sentry passes to the terminal through libvterm, and what
// zmodem.js did as the script's lines ("offer NAME SIZE", "saved NAME SIZE").
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bbshost/local/file_descriptor.h"
#include "tests/bbshost/vterm_screen.h"

namespace lorvex::bbshost::testing {

class ZmodemJsCaller {
 public:
  // Connects to 127.0.0.1:port; downloads land in directory, uploads are
  // taken from it.
  ZmodemJsCaller(int port, const std::filesystem::path& directory);
  ~ZmodemJsCaller();
  ZmodemJsCaller(const ZmodemJsCaller&) = delete;
  ZmodemJsCaller& operator=(const ZmodemJsCaller&) = delete;

  void type(std::string_view bytes) const;
  // What zmodem.js does next: "accept" or "skip" the host's offers, "upload
  // NAME..." when the host's side asks, "abort-after BYTES" in the next transfer.
  void tell(std::string_view command) const;
  // Reads until done holds; false when it never did.
  bool waitFor(const std::function<bool()>& done);
  bool shows(std::string_view text);
  // Waits for the script to report this line.
  bool said(std::string_view line);

  const VtermScreen& screen() const { return screen_; }
  // Every line the script reported, for a failure message.
  std::string report() const;

 private:
  void readAvailable(int timeoutMs);
  void takeLines();

  pid_t pid_ = -1;
  FileDescriptor commands_;
  FileDescriptor terminal_;
  FileDescriptor lines_;
  VtermScreen screen_;
  std::string pendingLine_;
  std::vector<std::string> said_;
};

}  // namespace lorvex::bbshost::testing
