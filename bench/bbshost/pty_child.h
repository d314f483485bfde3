// A program run on a pseudo-terminal of 80x25, as a sysop runs bbshost in a
// terminal window: the bench reads the terminal's output as that window would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace lorvex::bbshost::bench {

class PtyChild {
 public:
  // Starts program with the arguments, LANG=C.UTF-8; output to the terminal
  // starts to be read only when the bench reads it.
  PtyChild(const std::string& program, const std::vector<std::string>& arguments);
  // Ends the program if it still runs.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The terminal's end the person's window holds: read its output, write keys.
  int terminal() const { return master_; }
  void type(std::string_view bytes) const;
  // What the program wrote that is there now, waiting up to timeoutMs for it;
  // empty when nothing came.
  std::string readSome(int timeoutMs);
  // Nothing holds the terminal open any more: the program has ended.
  bool ended() const { return ended_; }
  // Gives the program up to patience to end, its terminal read meanwhile so
  // that no write of its blocks; then it is killed if it still runs.
  void finish(std::chrono::milliseconds patience);

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
};

}  // namespace lorvex::bbshost::bench
